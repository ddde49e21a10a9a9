#pragma once

// Which row of one route became which row of another: the rows of each table of route A matched
// with the rows of route B, so that rows inserted, deleted and moved by the editor's row commands
// are recognised as such. The diff and the three-way merge both stand on it.
//
// The tables are aligned in an order where each one's references are already renumbered: first the
// tables the route data's "No" columns name (track, station, near and far scenery), then the route
// data (its references compared after those tables' rows moved), then the oncoming tables (their
// section columns moved with the route-data rows). Each alignment is applied to a copy of A with the
// editor's own row commands (applyRowMap), so that A in B's rows (`mapped`) is what the editor would
// hold after the same inserts, deletes and moves.

#include "document/route_document.h"
#include "editing/row_edit.h"

#include <QList>
#include <QString>
#include <array>

namespace velmora {

// One table of the route: its kind and, for an oncoming table, which of the nine.
struct TableUnit {
    TableKind kind = TableKind::Track;
    int oncoming = 0;
};
constexpr int kTableUnits = 5 + kOncomingTables;
// The tables in the order they are aligned (referred tables, route data, oncoming tables).
const std::array<TableUnit, kTableUnits>& tableUnits();

// The value a cell holds as the file stores it: a number column's text as its whole value ("01",
// "1.2" and "1" are one value, the empty text is 0), any other text as it is.
QString fileCellValue(TableKind kind, int col, const QString& text);
// The same for every value of the route by its slot (routeFileSlots()): basic reals and the Handle
// as the file writes them, texts as they are.
QString fileSlotValue(const RouteDocument& doc, int slot);
// The text of a slot's value as the editor holds it (cell, basic value or running sound).
const QString& slotText(const RouteDocument& doc, int slot);
void setSlotText(RouteDocument& doc, int slot, const QString& text);

// A row holds nothing the file keeps.
bool rowIsEmpty(const Table& t, TableKind kind, int row);

struct RowAlignment {
    // Row of A -> row of B (-1: gone). When no row of A that holds anything changes its place the map
    // is the identity and `changed` is false: a row filled into an empty place is a change of cells.
    RowMap map;
    bool changed = false;
    QList<int> moved;    // rows of A matched out of order (a move), when changed
    QList<int> deleted;  // rows of A holding something that are gone, when changed
    QList<int> inserted; // rows of B holding something that come from no row of A, when changed
};

struct RouteAlignment {
    std::array<RowAlignment, kTableUnits> tables; // by the index into tableUnits()
    RouteDocument mapped; // A with every changed alignment applied by applyRowMap, in B's rows
};

RouteAlignment alignRoutes(const RouteDocument& a, const RouteDocument& b);

// The references (route-data cells) whose "No" names `row` of table in doc.
int referenceCount(const RouteDocument& doc, TableKind table, int row);

// "路線データ入力 ID 5", "対向併走車「対向車1」ID 3", "背景初期設定（近景）ID 7".
QString rowPlace(TableKind kind, int oncoming, int row);
// A value's place as a line of the diff says it: "路線データ入力 ID 5「駅間距離」",
// "基本初期設定「加速度」", "対向併走車「対向車1」の走行音"; the column by the header doc shows.
QString valuePlace(int slot, const RouteDocument* doc);

} // namespace velmora
