#include "ui/EntryGrid.h"

#include "ui/EntryAccess.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace tarvik {

namespace {

// One cell: the name as a fixed, header-like column with a gradient, the type
// as an ordinary cell; the pointed row is drawn across both, so the whole row
// reads as selected.
void paintCell(QPainter *p, const QRect &r, int column, const QString &s, bool pointed, bool focused,
               const QFont &cellFont, const QColor &accent)
{
    p->save();
    QColor text;
    if (column == 0) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        if (pointed) {
            g.setColorAt(0, focused ? QColor(0x4a, 0x97, 0xe6) : QColor(0x8d, 0xb4, 0xe0));
            g.setColorAt(1, focused ? QColor(0x23, 0x66, 0xb4) : QColor(0x6a, 0x96, 0xc9));
            text = Qt::white;
        } else {
            g.setColorAt(0, QColor(0xfd, 0xfe, 0xff));
            g.setColorAt(1, QColor(0xdc, 0xe4, 0xef));
            text = QColor(0x1b, 0x2b, 0x40);
        }
        p->fillRect(r, g);
        p->setPen(QColor(0xb8, 0xc5, 0xd6));
        p->drawLine(r.topRight(), r.bottomRight());
        p->drawLine(r.bottomLeft(), r.bottomRight());
    } else {
        if (pointed) {
            p->fillRect(r, focused ? accent : QColor(0x7f, 0xa8, 0xd8));
            text = Qt::white;
        } else {
            p->fillRect(r, kEntryCream);
            text = QColor(0x55, 0x4a, 0x2a);
        }
        p->setPen(kEntryCreamLine);
        p->drawLine(r.bottomLeft(), r.bottomRight());
    }
    if (!s.isEmpty()) {
        p->setFont(cellFont);
        p->setPen(text);
        const QRect tr = r.adjusted(6, 0, -4, -1);
        const QString shown = QFontMetrics(cellFont).elidedText(s, Qt::ElideRight, tr.width());
        p->drawText(tr, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
    p->restore();
}

} // namespace

TValueListEditor::TValueListEditor(const EntryList &entries, QWidget *parent)
    : TValueListEditor(new EntryGridModel(entries), parent)
{
    m_model->setParent(this);
}

TValueListEditor::TValueListEditor(EntryGridModel *model, QWidget *parent) : EntryRowsView(parent), m_model(model)
{
    setObjectName(QStringLiteral("ValueListEditor1"));
    watchModel();
    updateScrollRange();
}

void TValueListEditor::watchModel()
{
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        updateScrollRange();
        pointRow(0);
        if (isVisible())
            ensureRowVisible(0);
    });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        updateScrollRange();
        if (m_row > last) {
            pointRow(m_row - (last - first + 1));
        } else if (m_row >= first) {
            // The pointer goes to the row above the removed ones, or to the
            // first one left when none is above.
            pointRow(first > 0 ? first - 1 : 0);
            if (isVisible())
                ensureRowVisible(m_row);
        }
        update();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        updateScrollRange();
        if (m_row >= first)
            pointRow(m_row + (last - first + 1));
        update();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, qOverload<>(&QWidget::update));
}

void TValueListEditor::pointRow(int row)
{
    if (row == m_row)
        return;
    m_row = row;
    update();
    if (hasFocus())
        announceRow(this, row, QAccessible::Focus);
}

void TValueListEditor::setRow(int row)
{
    row = qBound(0, row, m_model->rowCount() - 1);
    pointRow(row);
    ensureRowVisible(row);
}

QModelIndex TValueListEditor::indexAt(const QPoint &pos) const
{
    const int row = rowAtY(pos.y());
    if (row < 0 || row >= RowCount() || pos.x() < 0)
        return QModelIndex();
    for (int column = 0; column < 2; ++column)
        if (pos.x() < columnLeft(column) + m_widths[column])
            return m_model->index(row, column);
    return QModelIndex();
}

QRect TValueListEditor::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != m_model)
        return QRect();
    return QRect(columnLeft(index.column()), rowTop(index.row()), m_widths[index.column()], kEntryRowHeight);
}

QString TValueListEditor::accessibleText(int row, QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return m_model->name(row);
    if (t == QAccessible::Description)
        return m_model->type(row);
    return QString();
}

int TValueListEditor::columnWidth(int column) const { return column == 0 || column == 1 ? m_widths[column] : 0; }

void TValueListEditor::setColumnWidth(int column, int width)
{
    if ((column != 0 && column != 1) || m_widths[column] == width)
        return;
    m_widths[column] = qMax(0, width);
    update();
}

void TValueListEditor::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect area = event->rect();
    const auto [first, last] = rowsIn(area.top(), area.bottom(), RowCount());
    const bool focused = hasFocus();
    const QColor accent = palette().color(QPalette::Active, QPalette::Highlight);
    // The names are bold: one font of each kind for the whole paint.
    const QFont plain = font();
    QFont bold = plain;
    bold.setBold(true);
    for (int row = first; row <= last; ++row) {
        for (int column = 0; column < 2; ++column) {
            const QModelIndex at = m_model->index(row, column);
            const QRect r = visualRect(at);
            if (r.width() <= 0 || !r.intersects(area))
                continue;
            paintCell(&p, r, column, at.data(Qt::DisplayRole).toString(), row == m_row, focused,
                      column == 0 ? bold : plain, accent);
        }
    }
}

void TValueListEditor::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // A right click opens the context menu without moving the pointer.
        event->accept();
        return;
    }
    // Only the type column moves the pointer: the names read as headers.
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && at.column() == 1)
        setRow(at.row());
    setFocus(Qt::MouseFocusReason);
    Q_EMIT pointed();
}

void TValueListEditor::mouseMoveEvent(QMouseEvent *event)
{
    // No drag selection: only a click points a row.
    event->accept();
}

void TValueListEditor::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }

void TValueListEditor::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClickedRow();
}

void TValueListEditor::keyPressEvent(QKeyEvent *event)
{
    const int before = Row();
    int row = before;
    const int page = qMax(1, height() / kEntryRowHeight);
    switch (event->key()) {
    case Qt::Key_Up: row = before - 1; break;
    case Qt::Key_Down: row = before + 1; break;
    case Qt::Key_PageUp: row = before - page; break;
    case Qt::Key_PageDown: row = before + page; break;
    case Qt::Key_Home: row = 0; break;
    case Qt::Key_End: row = m_model->rowCount() - 1; break;
    default:
        // The grid deletes, edits and moves nothing by itself.
        event->ignore();
        return;
    }
    setRow(row);
    if (Row() != before)
        Q_EMIT pointed();
}

void TValueListEditor::wheelEvent(QWheelEvent *event)
{
    // The wheel moves the pointer a row a notch; the view follows it.
    event->accept();
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0)
        return;
    const int before = Row();
    setRow(before - notches);
    if (Row() != before)
        Q_EMIT pointed();
}

} // namespace tarvik
