#pragma once

class QAccessibleInterface;

namespace velmora {

class GridTableView;

// One view of a grid as a reader meets it: a table of the columns that view shows and the rows
// of the table, with the column captions as its header row. The frozen part shows the first
// columns and hides the others, the scrolling part the reverse; a reader meets each cell once,
// from the view that draws it, and never the hidden copies.
QAccessibleInterface* makeGridTableAccessible(GridTableView* view);

} // namespace velmora
