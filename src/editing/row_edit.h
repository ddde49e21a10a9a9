#pragma once

// Inserting, deleting and moving rows of a table with everything that names a row following it:
// the route-data "No" columns (the columns the route check knows) keep naming the same row, and
// the oncoming tables' section columns ("1" to "36", one per route-data row) move with the
// route-data rows. Pure functions of the document, so that tests and tools share them with the
// editor.

#include "document/route_document.h"

#include <QList>
#include <QPoint>
#include <QVector>

namespace velmora {

// The tables whose rows can be inserted, deleted and moved.
bool rowsEditable(TableKind table);

// The column of an oncoming table that belongs to route-data row 1 (its section "1"); row r's is
// kFirstSectionCol + r - 1.
constexpr int kFirstSectionCol = 9;

// Where each row of a table goes: map[old] is the new row, -1 for a row that is gone; rows 0 (the
// header) stays 0. A FillRow, a BoxRow or a current cell follows rowFollowing().
struct RowMap {
    QVector<int> to;
    int operator()(int row) const { return row >= 0 && row < to.size() ? to[row] : row; }
    // Where a row pointer goes: the row it named, or (that row gone) the row now in its place.
    int rowFollowing(int row) const;
};
RowMap insertMap(int rows, int at);        // an empty row at `at`; the last row falls off
RowMap deleteMap(int rows, int at);        // row `at` goes; an empty row comes in at the end
RowMap moveMap(int rows, int from, int to); // two neighbouring rows change places

// The last row holds nothing the file would keep (texts empty, numbers 0); for the route data also
// its section column in every oncoming table. An insert needs it.
bool lastRowEmpty(const RouteDocument& doc, TableKind table, int oncoming);

// The route-data cells (x = column, y = row) whose "No" names row `row` of table.
QList<QPoint> referencesTo(const RouteDocument& doc, TableKind table, int row);

// Moves the data cells of a table by the map (new rows empty), renumbers the references to its
// rows (a reference to a row that is gone is emptied) and moves the oncoming section columns with
// route-data rows.
void applyRowMap(RouteDocument& doc, TableKind table, int oncoming, const RowMap& map);

} // namespace velmora
