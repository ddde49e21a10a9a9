#pragma once

// The differences between two routes as an author knows them: by table, row ID and column caption
// with the old and the new value, basic settings and running sounds by name, and rows inserted,
// deleted or moved by the row commands recognised as such (a moved row is one line; the references
// its move renumbered are counted on that line, not listed as changes of their own).
//
// Values are compared as the route file stores them: "01" and "1" in a number column, or an empty
// number cell and "0", are no difference.
//
// The name lists of the route-data boxes and the station names over the oncoming section columns
// are not values of their own: they repeat column 1 of their tables, whose changes are listed.

#include "document/route_document.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace velmora {

enum class RouteChangeKind { Value, RowInserted, RowDeleted, RowMoved };

struct RouteChange {
    RouteChangeKind kind = RouteChangeKind::Value;
    // The value (Value) or column 1 of the row (row changes) in route B, so that a reader can go to
    // it; a deleted row's place is the row now standing where it stood.
    int slot = -1;
    TableKind table = TableKind::Track; // row changes, and Value of a cell
    int oncoming = 0;
    int fromRow = 0; // row of A (moved, deleted, and a changed cell whose row moved), 0 when none
    int toRow = 0;   // row of B (moved, inserted, a changed cell)
    QString place;   // valuePlace / rowPlace of route B ("路線データ入力 ID 5「駅間距離」")
    QString oldValue, newValue; // Value: the texts of A and B; a deleted row: the text in its column 1
    int references = 0; // row changes: references the row commands renumbered with this change
    int emptied = 0;    // a deleted row: references to it the row command emptied

    // One line: "路線データ入力 ID 5「駅間距離」: 1200 → 1350", "駅初期設定 ID 2 → ID 4: 行を移動（参照 3 件の番号を変更）".
    QString text() const;
};

struct RouteDiff {
    // Row changes of each table first (in table order), then the values in file order.
    QList<RouteChange> changes;
    bool equal() const { return changes.isEmpty(); }
};

RouteDiff diffRoutes(const RouteDocument& a, const RouteDocument& b);

// {"equal": bool, "changes": [{"kind": "value"|"inserted"|"deleted"|"moved", "place", "table",
//  "oncoming" (oncoming tables), "fromId", "toId", "column", "old", "new", "references", "line"}]}
QByteArray diffJson(const RouteDiff& diff);

// The readable form of one route for a line-by-line comparison: one line a value the file keeps
// ("路線データ入力 ID 5「駅間距離」: 1350"), in file order, empty values left out.
QString routeLines(const RouteDocument& doc);

} // namespace velmora
