#include "ui/EntryAccess.h"

#include "ui/EntryRows.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace tarvik {

namespace {

// One row of a view, read live: after a rebuild it tells the row now there.
class RowAccess : public QAccessibleInterface {
public:
    RowAccess(EntryRowsView *view, int row) : m_view(view), m_row(row) {}

    bool isValid() const override { return m_view && m_row < m_view->accessibleRows(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? parent()->window() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override { return isValid() ? m_view->accessibleText(m_row, t) : QString(); }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect r = m_view->accessibleRect(m_row);
        return QRect(m_view->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.selectable = true;
        s.focusable = true;
        const bool current = m_view->accessibleCurrentRow() == m_row;
        s.selected = current;
        s.focused = current && m_view->hasFocus();
        const QRect r = m_view->accessibleRect(m_row);
        s.offscreen = s.invisible = !m_view->rect().intersects(r);
        m_view->accessibleCheckState(m_row, s);
        return s;
    }

private:
    QPointer<EntryRowsView> m_view;
    int m_row;
};

// The view as a list of its rows. The rows' interfaces are registered with
// Qt, which deletes them with the list.
class RowsAccess : public QAccessibleWidget {
public:
    explicit RowsAccess(EntryRowsView *view) : QAccessibleWidget(view, QAccessible::List) {}
    ~RowsAccess() override
    {
        for (const QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return view()->accessibleRows(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (const auto found = m_rows.constFind(index); found != m_rows.cend())
            return QAccessible::accessibleInterface(*found);
        auto *row = new RowAccess(view(), index);
        m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const int row = view()->accessibleRowAt(view()->mapFromGlobal(QPoint(x, y)));
        return row < 0 ? nullptr : child(row);
    }
    QAccessibleInterface *focusChild() const override
    {
        return view()->hasFocus() ? child(view()->accessibleCurrentRow()) : nullptr;
    }

private:
    EntryRowsView *view() const { return static_cast<EntryRowsView *>(widget()); }
    mutable QHash<int, QAccessible::Id> m_rows;
};

QAccessibleInterface *entryAccess(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<EntryRowsView *>(object))
        return new RowsAccess(view);
    return nullptr;
}

} // namespace

void installEntryAccess()
{
    static const bool installed = (QAccessible::installFactory(entryAccess), true);
    Q_UNUSED(installed);
}

void announceRow(EntryRowsView *view, int row, QAccessible::Event event)
{
    if (!QAccessible::isActive() || row < 0)
        return;
    if (event == QAccessible::StateChanged) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent e(view, changed);
        e.setChild(row);
        QAccessible::updateAccessibility(&e);
        return;
    }
    QAccessibleEvent e(view, event);
    e.setChild(row);
    QAccessible::updateAccessibility(&e);
}

} // namespace tarvik
