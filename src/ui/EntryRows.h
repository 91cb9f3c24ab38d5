#pragma once
// What the grid and the check column share: rows of one fixed height, painted
// by the view itself, and one vertical scroll position, so that line i of the
// check column always stands beside row i of the grid. No item view, header,
// scroll bar or viewport widget stands behind them: a menu of any size starts
// with two plain widgets that paint the rows in view.

#include "ui/EntryModels.h"

#include <QAccessible>
#include <QColor>
#include <QWidget>

class QWheelEvent;

namespace tarvik {

// The ground of both columns and the line under each row.
inline const QColor kEntryCream{0xff, 0xfb, 0xea};
inline const QColor kEntryCreamLine{0xef, 0xe6, 0xc8};

// A scroll position in pixels, from 0 to a maximum the owning view sets.
class RowScroll : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    int offset() const { return m_offset; }
    int maximum() const { return m_maximum; }
    void setOffset(int offset);
    // Moves the offset within the new range when it falls outside.
    void setMaximum(int maximum);

Q_SIGNALS:
    void moved(int offset);

private:
    int m_offset = 0;
    int m_maximum = 0;
};

class EntryRowsView : public QWidget {
    Q_OBJECT
public:
    // The rows are painted on the view itself: its own surface is what an
    // item view called its viewport, kept for the callers that map through it.
    QWidget *viewport() { return this; }
    const QWidget *viewport() const { return this; }
    int rowHeight(int = 0) const { return kEntryRowHeight; }
    RowScroll *scroll() const { return m_scroll; }
    int scrollOffset() const { return m_scroll->offset(); }
    // Follows the scroll position of another view, which owns its range.
    void followScroll(RowScroll *scroll);
    // What a scroll area asks of a layout: the list panel shares the window
    // between the rows, the status line and the run-all button as it always has.
    QSize sizeHint() const override { return QSize(256, 192); }

    // What assistive technologies read of the rows (EntryAccess).
    int accessibleRows() const { return scrolledRows(); }
    QRect accessibleRect(int row) const { return QRect(0, rowTop(row), width(), kEntryRowHeight); }
    int accessibleRowAt(const QPoint &pos) const;
    virtual int accessibleCurrentRow() const = 0;
    virtual QString accessibleText(int row, QAccessible::Text t) const;
    virtual void accessibleCheckState(int row, QAccessible::State &state) const;

protected:
    explicit EntryRowsView(QWidget *parent);
    // Rows the view can scroll over, when it owns its scroll position.
    virtual int scrolledRows() const = 0;
    void updateScrollRange();
    // The row under a y coordinate of the view, -1 above the first row;
    // it may be past the last row.
    int rowAtY(int y) const;
    int rowTop(int row) const { return row * kEntryRowHeight - m_scroll->offset(); }
    // Rows [first, last] that meet the band [top, bottom] of the view, within
    // `rows`; empty (first > last) when none does.
    std::pair<int, int> rowsIn(int top, int bottom, int rows) const;
    // Scrolls the least that shows the whole row, or its top when the view is
    // shorter than a row.
    void ensureRowVisible(int row);
    // Pixels of wheel turn not yet scrolled, for wheels that turn in small steps.
    int wheelPixels(const QWheelEvent *event);

    void resizeEvent(QResizeEvent *event) override;

private:
    RowScroll *m_scroll;
    bool m_ownsScroll = true;
    double m_wheelRest = 0;
};

} // namespace tarvik
