/*
 * Compares two routes and reports the differences as change lines and as JSON, and lists one
 * route's set values. diffRoutes aligns each table's rows with alignRoutes, turns a changed
 * table's moved, deleted and inserted rows into row changes, credits them with the references
 * those row shifts renumbered or emptied, then compares every file slot of the aligned A with B
 * for value changes, finding each old text in A through inverted row maps. RouteChange::text and
 * diffJson render that one list.
 */
#include "routediff/route_diff.h"

#include "routediff/row_alignment.h"
#include "routefile/route_check.h"
#include "routefile/route_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// An empty value shows as a marker, so an emptied or newly filled cell still reads clearly in a
// line.
QString shown(const QString& text) { return text.isEmpty() ? u"（空）"_s : text; }

// The oncoming number matters only for oncoming tables; no match falls back to unit 0.
int unitIndex(TableKind kind, int oncoming) {
    for (int u = 0; u < kTableUnits; ++u)
        if (tableUnits()[u].kind == kind && (kind != TableKind::Oncoming || tableUnits()[u].oncoming == oncoming))
            return u;
    return 0;
}

// map.to[r] is the B row of A row r, or -1; the inverse gives each B row its A row, -1 for
// inserted rows: to = {0, 2, -1, 1} gives {0, 3, 1, -1}.
QVector<int> inverse(const RowMap& map) {
    QVector<int> inv(map.to.size(), -1);
    for (int r = 0; r < map.to.size(); ++r)
        if (map.to[r] >= 0) inv[map.to[r]] = r;
    return inv;
}

bool isReferred(TableKind kind) {
    return kind == TableKind::Track || kind == TableKind::Station || kind == TableKind::NearScenery ||
           kind == TableKind::FarScenery;
}

// Route data row 1 holds ID 0, so its row 3 is ID 2; other tables use the row number as the ID.
int idOf(TableKind kind, int row) { return kind == TableKind::RouteData ? row - 1 : row; }

} // namespace

QString RouteChange::text() const {
    QStringList parts;
    if (emptied > 0) parts << u"参照 %1 件を空に"_s.arg(emptied);
    if (references > 0) parts << u"参照 %1 件の番号を変更"_s.arg(references);
    // The reference counts go only into row lines; value lines leave them out.
    const QString refs = parts.isEmpty() ? QString() : u"（%1）"_s.arg(parts.join(u"、"_s));
    switch (kind) {
    case RouteChangeKind::Value:
        return u"%1: %2 → %3"_s.arg(place, shown(oldValue), shown(newValue));
    case RouteChangeKind::RowInserted:
        return u"%1: 行を挿入%2"_s.arg(place, refs);
    case RouteChangeKind::RowDeleted:
        return u"%1: 行を削除%2%3"_s.arg(place, oldValue.isEmpty() ? QString() : u"「%1」"_s.arg(oldValue),
                                        refs);
    case RouteChangeKind::RowMoved:
        return u"%1: 行を移動%2"_s.arg(place, refs);
    }
    return QString();
}

RouteDiff diffRoutes(const RouteDocument& a, const RouteDocument& b) {
    RouteDiff diff;
    const RouteAlignment al = alignRoutes(a, b);
    // Filled for every unit, changed or not, because the value pass below looks old texts up
    // through them.
    std::array<QVector<int>, kTableUnits> inv;
    for (int u = 0; u < kTableUnits; ++u) {
        const TableUnit& unit = tableUnits()[u];
        const RowAlignment& ra = al.tables[u];
        inv[u] = inverse(ra.map);
        if (!ra.changed) continue;
        QList<RouteChange> rows;
        auto rowChange = [&](RouteChangeKind kind, int from, int to) {
            RouteChange c;
            c.kind = kind;
            c.table = unit.kind;
            c.oncoming = unit.oncoming;
            c.fromRow = from;
            c.toRow = to;
            const int last = b.table(unit.kind, unit.oncoming).rows() - 1;
            // The slot points at column 1 of the row in B, or of the A row for a deletion, held to
            // B's last row: deleting the last of A's rows 1..7 points at B's row 6.
            c.slot = cellSlot(unit.kind, unit.oncoming, std::min(to > 0 ? to : from, last), 1);
            return c;
        };
        for (int r : ra.moved) {
            RouteChange c = rowChange(RouteChangeKind::RowMoved, r, ra.map(r));
            c.place = u"%1 → ID %2"_s.arg(rowPlace(unit.kind, unit.oncoming, r), QString::number(idOf(unit.kind, ra.map(r))));
            rows.append(c);
        }
        for (int r : ra.deleted) {
            RouteChange c = rowChange(RouteChangeKind::RowDeleted, r, 0);
            c.place = rowPlace(unit.kind, unit.oncoming, r);
            c.oldValue = a.table(unit.kind, unit.oncoming).cell(r, 1);
            rows.append(c);
        }
        for (int j : ra.inserted) {
            RouteChange c = rowChange(RouteChangeKind::RowInserted, 0, j);
            c.place = rowPlace(unit.kind, unit.oncoming, j);
            rows.append(c);
        }
        // Inserts carry fromRow 0 and deletes toRow 0, so sorting by the larger row puts the lines
        // in table order.
        std::sort(rows.begin(), rows.end(), [](const RouteChange& x, const RouteChange& y) {
            return std::max(x.fromRow, x.toRow) < std::max(y.fromRow, y.toRow);
        });
        if (isReferred(unit.kind)) {
            // Each reference the row commands renumbered or emptied is told on the line of the row
            // change that did it: its own row's, else (a row shifted by an insert or delete above it)
            // the nearest change above.
            const int last = a.table(unit.kind).rows() - 1;
            for (int r = 1; r <= last; ++r) {
                // Only A rows whose number changed have references renumbered or emptied; a map
                // below 1 means the row was deleted, so its references are emptied.
                if (ra.map(r) == r) continue;
                const int n = referenceCount(a, unit.kind, r);
                // A row nobody refers to adds nothing.
                if (n == 0 || rows.isEmpty()) continue;
                RouteChange* owner = nullptr;
                for (RouteChange& c : rows)
                    if (c.fromRow == r) owner = &c;
                // Example: inserting at row 3 moves A row 5 to B row 6; no change has fromRow 5,
                // so the insert, the last change at or above row 5, takes row 5's references.
                if (!owner) {
                    owner = &rows.front();
                    for (RouteChange& c : rows)
                        if (std::max(c.fromRow, c.toRow) <= r) owner = &c;
                }
                (ra.map(r) < 1 ? owner->emptied : owner->references) += n;
            }
        }
        diff.changes += rows;
    }
    const QList<RouteFileSlot>& fileSlots = routeFileSlots();
    for (int s = 0; s < fileSlots.size(); ++s) {
        const RouteFileSlot& slot = fileSlots[s];
        if (slot.kind == RouteSlotKind::Banner) continue;
        // Either the shown text or the file value agreeing counts as equal, so two texts that
        // write the same file value are not reported.
        if (slotText(al.mapped, s) == slotText(b, s) || fileSlotValue(al.mapped, s) == fileSlotValue(b, s)) continue;
        RouteChange c;
        c.slot = s;
        c.place = valuePlace(s, &b);
        c.newValue = slotText(b, s);
        if (slot.kind == RouteSlotKind::Cell) {
            c.table = slot.table;
            c.oncoming = slot.oncoming;
            c.toRow = slot.row;
            // The old text as A held it, before its rows moved (a reference as A numbered it).
            const int u = unitIndex(slot.table, slot.oncoming);
            // The B row's A row; an inserted row gives -1 and so no old text.
            const int fromRow = inv[u].value(slot.row, -1);
            int fromCol = slot.col;
            // Section columns follow the route data rows: B column kFirstSectionCol + 2 is route
            // row 3, and if that was A's route row 5, the old text is in A's column
            // kFirstSectionCol + 4; a new route row leaves the old text empty.
            if (slot.table == TableKind::Oncoming && slot.col >= kFirstSectionCol) {
                const int route = inv[unitIndex(TableKind::RouteData, 0)].value(slot.col - kFirstSectionCol + 1, -1);
                fromCol = route >= 1 ? kFirstSectionCol + route - 1 : -1;
            }
            // -1 becomes 0, which diffJson leaves out of fromId.
            c.fromRow = std::max(fromRow, 0);
            c.oldValue = fromRow >= 1 && fromCol >= 1 ? a.table(slot.table, slot.oncoming).cell(fromRow, fromCol) : QString();
        } else {
            c.oldValue = slotText(a, s);
        }
        diff.changes.append(c);
    }
    return diff;
}

QByteArray diffJson(const RouteDiff& diff) {
    QJsonArray changes;
    const QList<RouteFileSlot>& fileSlots = routeFileSlots();
    for (const RouteChange& c : diff.changes) {
        QJsonObject o;
        // Indexed by int(c.kind), so the names follow the enum's order.
        static const char* const kinds[] = {"value", "inserted", "deleted", "moved"};
        o[u"kind"_s] = QString::fromLatin1(kinds[int(c.kind)]);
        o[u"place"_s] = c.place;
        const RouteFileSlot* slot = c.slot >= 0 ? &fileSlots[c.slot] : nullptr;
        // Basic settings are named by field, running sounds by oncoming table, every other change
        // by table, IDs and, for values, column.
        if (c.kind == RouteChangeKind::Value && slot && slot->kind == RouteSlotKind::Basic) {
            o[u"field"_s] = basicFieldInfo(slot->basicField).name;
        } else if (c.kind == RouteChangeKind::Value && slot && slot->kind == RouteSlotKind::RunningSound) {
            o[u"table"_s] = tableInfo(TableKind::Oncoming).name;
            // Oncoming numbers are 0-based in the change and 1-based in the JSON.
            o[u"oncoming"_s] = slot->oncoming + 1;
            o[u"field"_s] = u"RunningSound"_s;
        } else {
            o[u"table"_s] = tableInfo(c.table).name;
            if (c.table == TableKind::Oncoming) o[u"oncoming"_s] = c.oncoming + 1;
            if (c.fromRow > 0) o[u"fromId"_s] = idOf(c.table, c.fromRow);
            if (c.toRow > 0) o[u"toId"_s] = idOf(c.table, c.toRow);
            if (c.kind == RouteChangeKind::Value && slot) o[u"column"_s] = columnHeader(slot->table, slot->col);
        }
        if (c.kind == RouteChangeKind::Value || c.kind == RouteChangeKind::RowDeleted) o[u"old"_s] = c.oldValue;
        if (c.kind == RouteChangeKind::Value) o[u"new"_s] = c.newValue;
        // references goes with every row change, emptied only with deletions, old with values and
        // deletions.
        if (c.kind != RouteChangeKind::Value) o[u"references"_s] = c.references;
        if (c.kind == RouteChangeKind::RowDeleted) o[u"emptied"_s] = c.emptied;
        o[u"line"_s] = c.text();
        changes.append(o);
    }
    QJsonObject root;
    root[u"equal"_s] = diff.equal();
    root[u"changes"_s] = changes;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString routeLines(const RouteDocument& doc) {
    QString out;
    const QList<RouteFileSlot>& fileSlots = routeFileSlots();
    for (int s = 0; s < fileSlots.size(); ++s) {
        const RouteFileSlot& slot = fileSlots[s];
        if (slot.kind == RouteSlotKind::Banner) continue;
        const QString value = fileSlotValue(doc, s);
        if (value.isEmpty()) continue;
        // A 0 counts as unset except in text and handle fields, where it is listed.
        if (value == u"0"_s && slot.type != RouteFieldType::Text && slot.type != RouteFieldType::Handle) continue;
        out += valuePlace(s, &doc) + u": "_s + slotText(doc, s) + u'\n';
    }
    return out;
}

} // namespace velmora
