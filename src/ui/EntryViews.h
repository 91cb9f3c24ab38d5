#pragma once
// The two views of the entry list: the grid of names and types
// (ValueListEditor1) and the column of check boxes beside it (JvCheckListBox1).

#include "ui/CheckColumn.h"
#include "ui/EntryGrid.h"
