#pragma once
// What assistive technologies read of the grid and the check column: each is
// a list whose items are its rows, made only when a reader asks for them.

#include <QAccessible>
#include <QString>

namespace tarvik {

class EntryRowsView;

// Hands Qt the views' accessible lists; done once per process, it costs
// nothing until a reader asks.
void installEntryAccess();

// Tells a reader that the row the view points or the line it toggled changed.
void announceRow(EntryRowsView *view, int row, QAccessible::Event event);

} // namespace tarvik
