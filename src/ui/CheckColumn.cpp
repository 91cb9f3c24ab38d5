#include "ui/CheckColumn.h"

#include "ui/EntryAccess.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QWheelEvent>

namespace tarvik {

TJvCheckListBox::TJvCheckListBox(QWidget *parent) : TJvCheckListBox(new CheckListModel, parent)
{
    m_model->setParent(this);
    m_model->lines = {CheckLine{QStringLiteral("0"), false}};
    updateScrollRange();
}

TJvCheckListBox::TJvCheckListBox(CheckListModel *model, QWidget *parent) : EntryRowsView(parent), m_model(model)
{
    setObjectName(QStringLiteral("JvCheckListBox1"));
    watchModel();
    updateScrollRange();
}

void TJvCheckListBox::watchModel()
{
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_current = -1;
        m_pressed = -1;
        updateScrollRange();
        update();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        const int n = last - first + 1;
        if (m_current >= first)
            m_current += n;
        if (m_pressed >= first)
            m_pressed += n;
        updateScrollRange();
        update();
    });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        const int n = last - first + 1;
        if (m_pressed > last)
            m_pressed -= n;
        else if (m_pressed >= first)
            m_pressed = -1;
        updateScrollRange();
        if (m_current > last) {
            m_current -= n;
        } else if (m_current >= first) {
            // As a list does: the line above goes current, or the first one
            // left below when none is above.
            m_current = -1;
            setCurrentLine(first > 0 ? first - 1 : (first < Count() ? first : -1), true);
        }
        update();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, qOverload<>(&QWidget::update));
    connect(m_model, &CheckListModel::toggled, this, [this](int row) {
        setCurrentLine(row, true);
        announceRow(this, row, QAccessible::StateChanged);
        Q_EMIT ClickCheck(row);
    });
}

void TJvCheckListBox::setCurrentLine(int line, bool show)
{
    if (line == m_current)
        return;
    m_current = line;
    if (show && line >= 0 && isVisible())
        ensureRowVisible(line);
    if (hasFocus())
        announceRow(this, line, QAccessible::Focus);
}

void TJvCheckListBox::accessibleCheckState(int row, QAccessible::State &state) const
{
    state.checkable = true;
    state.checked = Checked(row);
}

int TJvCheckListBox::lineAt(const QPoint &pos) const
{
    const int line = rowAtY(pos.y());
    return pos.x() >= 0 && pos.x() < width() && line >= 0 && line < Count() ? line : -1;
}

QModelIndex TJvCheckListBox::indexAt(const QPoint &pos) const
{
    const int line = lineAt(pos);
    return line < 0 ? QModelIndex() : m_model->index(line);
}

QRect TJvCheckListBox::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != m_model)
        return QRect();
    return QRect(0, rowTop(index.row()), width(), kEntryRowHeight);
}

void TJvCheckListBox::toggle(int line)
{
    const QModelIndex at = m_model->index(line);
    const bool on = at.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    m_model->setData(at, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void TJvCheckListBox::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect area = event->rect();
    // The box is drawn as an item view would draw it: the widget's state, its
    // palette's active colours, no focus mark.
    QStyleOptionViewItem box;
    box.initFrom(this);
    box.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    if (!hasFocus())
        box.state &= ~QStyle::State_Active;
    box.font = font();
    box.widget = this;
    if (box.state & QStyle::State_Enabled)
        box.palette.setCurrentColorGroup(QPalette::Active);
    const QStyle::State state = box.state;
    const auto [first, last] = rowsIn(area.top(), area.bottom(), Count());
    for (int line = first; line <= last; ++line) {
        const QModelIndex at = m_model->index(line);
        const QRect r = visualRect(at);
        p.fillRect(r, kEntryCream);
        p.setPen(kEntryCreamLine);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        box.state = state | (at.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        const int side = qMin(13, r.height() - 4);
        box.rect = QRect(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2, side, side);
        style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, &p, this);
    }
}

void TJvCheckListBox::mousePressEvent(QMouseEvent *event)
{
    // Any button makes the line under it current, where it stands: the
    // line does not move under the mouse.
    m_pressed = lineAt(event->position().toPoint());
    if (m_pressed >= 0)
        setCurrentLine(m_pressed, false);
}

void TJvCheckListBox::mouseMoveEvent(QMouseEvent *event) { event->accept(); }

void TJvCheckListBox::mouseReleaseEvent(QMouseEvent *event)
{
    const int line = lineAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && line >= 0 && line == m_pressed)
        toggle(line);
}

void TJvCheckListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int line = lineAt(event->position().toPoint());
    if (line < 0 || line != m_pressed) {
        mousePressEvent(event);
        return;
    }
    // The second click of a double-click toggles again, as a box does.
    if (event->button() == Qt::LeftButton)
        toggle(line);
    m_pressed = -1;
}

void TJvCheckListBox::keyPressEvent(QKeyEvent *event)
{
    const int last = Count() - 1;
    const int page = qMax(1, height() / kEntryRowHeight);
    const int from = m_current;
    int to = from;
    switch (event->key()) {
    case Qt::Key_Up: to = from < 0 ? 0 : qMax(0, from - 1); break;
    case Qt::Key_Down: to = from < 0 ? 0 : qMin(last, from + 1); break;
    case Qt::Key_PageUp: to = from < 0 ? 0 : qMax(0, from - page); break;
    case Qt::Key_PageDown: to = from < 0 ? 0 : qMin(last, from + page); break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = last; break;
    case Qt::Key_Space:
    case Qt::Key_Select:
        if (m_current >= 0 && m_current < Count())
            toggle(m_current);
        event->accept();
        return;
    default: {
        // Plain typing stays in the column, as in a list; keys with Ctrl or
        // Alt go on to the window.
        const bool modified = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!event->text().isEmpty() && !modified && event->text().at(0).isPrint())
            event->accept();
        else
            event->ignore();
        return;
    }
    }
    if (to == from || to < 0 || to > last) {
        // At an end the key goes on to the window.
        event->ignore();
        return;
    }
    setCurrentLine(to, true);
}

void TJvCheckListBox::wheelEvent(QWheelEvent *event)
{
    // The wheel scrolls both columns without moving any line.
    const int before = scrollOffset();
    scroll()->setOffset(before - wheelPixels(event));
    event->setAccepted(scrollOffset() != before);
}

void TJvCheckListBox::focusInEvent(QFocusEvent *event)
{
    EntryRowsView::focusInEvent(event);
    // Reached by Tab, the column makes its first line current, so that Space
    // has a line to toggle.
    if (event->reason() != Qt::MouseFocusReason && m_current < 0 && Count() > 0)
        setCurrentLine(0, true);
}

void TJvCheckListBox::setText(int i, const QString &text) { m_model->lines[i].text = text; }

void TJvCheckListBox::setChecked(int i, bool on)
{
    m_model->lines[i].checked = on;
    const QModelIndex at = m_model->index(i);
    Q_EMIT m_model->dataChanged(at, at, {Qt::CheckStateRole});
}

QStringList TJvCheckListBox::Texts() const
{
    QStringList out;
    out.reserve(m_model->lines.size());
    for (const auto &l : m_model->lines)
        out << l.text;
    return out;
}

void TJvCheckListBox::setTexts(const QStringList &texts)
{
    m_model->lines.clear();
    m_model->lines.reserve(texts.size());
    for (const QString &t : texts)
        m_model->lines.push_back(CheckLine{t, false});
    m_model->resetLines();
}

void TJvCheckListBox::checkFromTexts(int count)
{
    count = qMin(count, Count());
    for (int i = 0; i < count; ++i)
        m_model->lines[i].checked = m_model->lines[i].text == QLatin1String("-1");
    if (count > 0)
        Q_EMIT m_model->dataChanged(m_model->index(0), m_model->index(count - 1), {Qt::CheckStateRole});
}

void TJvCheckListBox::Add(const QString &text) { Insert(Count(), text); }

void TJvCheckListBox::Insert(int i, const QString &text) { m_model->insertLine(i, CheckLine{text, false}); }

void TJvCheckListBox::Delete(int i)
{
    if (i < 0 || i >= Count())
        return;
    m_model->removeLine(i);
}

void TJvCheckListBox::Clear()
{
    m_model->lines.clear();
    m_model->resetLines();
}

void TJvCheckListBox::reorder(const QVector<int> &order)
{
    QVector<CheckLine> moved = m_model->lines;
    for (int i = 0; i < order.size() && i < moved.size(); ++i)
        if (order[i] < m_model->lines.size())
            moved[i] = m_model->lines[order[i]];
    m_model->lines = moved;
    m_model->resetLines();
}

int CountJvChecked(const TJvCheckListBox &list)
{
    // Straight from the lines: the menu counts them at every start and
    // every toggle, a thousand model look-ups each time otherwise.
    int n = 0;
    for (int i = 0; i < list.Count(); ++i)
        n += list.Checked(i) ? 1 : 0;
    return n;
}

} // namespace tarvik
