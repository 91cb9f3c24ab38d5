#include "ui/EntryRows.h"

#include "ui/EntryAccess.h"

#include <QApplication>
#include <QWheelEvent>

namespace tarvik {

void RowScroll::setOffset(int offset)
{
    offset = qBound(0, offset, m_maximum);
    if (offset == m_offset)
        return;
    m_offset = offset;
    Q_EMIT moved(m_offset);
}

void RowScroll::setMaximum(int maximum)
{
    m_maximum = qMax(0, maximum);
    setOffset(m_offset);
}

EntryRowsView::EntryRowsView(QWidget *parent) : QWidget(parent), m_scroll(new RowScroll(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Below the last row the column shows its cream ground.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, kEntryCream);
    setPalette(pal);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    connect(m_scroll, &RowScroll::moved, this, qOverload<>(&QWidget::update));
    installEntryAccess();
}

void EntryRowsView::followScroll(RowScroll *scroll)
{
    if (scroll == m_scroll)
        return;
    if (m_ownsScroll)
        delete m_scroll;
    m_scroll = scroll;
    m_ownsScroll = false;
    connect(m_scroll, &RowScroll::moved, this, qOverload<>(&QWidget::update));
    update();
}

void EntryRowsView::updateScrollRange()
{
    if (m_ownsScroll)
        m_scroll->setMaximum(scrolledRows() * kEntryRowHeight - height());
}

int EntryRowsView::accessibleRowAt(const QPoint &pos) const
{
    const int row = rowAtY(pos.y());
    return rect().contains(pos) && row < accessibleRows() ? row : -1;
}

QString EntryRowsView::accessibleText(int, QAccessible::Text) const { return QString(); }

void EntryRowsView::accessibleCheckState(int, QAccessible::State &) const {}

int EntryRowsView::rowAtY(int y) const
{
    const int at = y + m_scroll->offset();
    return at < 0 ? -1 : at / kEntryRowHeight;
}

std::pair<int, int> EntryRowsView::rowsIn(int top, int bottom, int rows) const
{
    return {qMax(0, rowAtY(top)), qMin(rows - 1, rowAtY(bottom))};
}

void EntryRowsView::ensureRowVisible(int row)
{
    const int top = rowTop(row);
    const int view = height();
    if (top < 0 || kEntryRowHeight > view)
        m_scroll->setOffset(m_scroll->offset() + top);
    else if (top + kEntryRowHeight > view)
        m_scroll->setOffset(m_scroll->offset() + top + kEntryRowHeight - view);
}

int EntryRowsView::wheelPixels(const QWheelEvent *event)
{
    const int delta = event->inverted() ? -event->angleDelta().y() : event->angleDelta().y();
    const double notches = delta / 120.0;
    const int page = height();
    if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
        // A page a turn, whatever the size of the turn.
        m_wheelRest = 0;
        return qBound(-page, int(notches * page), page);
    }
    const double lines = QApplication::wheelScrollLines() * notches * kEntryRowHeight;
    if (m_wheelRest != 0 && lines / m_wheelRest < 0)
        m_wheelRest = 0; // the wheel turned back
    m_wheelRest += lines;
    const int pixels = qBound(-page, int(m_wheelRest), page);
    m_wheelRest -= int(m_wheelRest);
    return pixels;
}

void EntryRowsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateScrollRange();
}

} // namespace tarvik
