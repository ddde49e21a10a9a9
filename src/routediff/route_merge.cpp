#include "routediff/route_merge.h"

#include "routediff/row_alignment.h"
#include "routefile/route_check.h"
#include "routefile/route_file.h"

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

QString shown(const QString& text) { return text.isEmpty() ? u"（空）"_s : text; }

QString sectionPlace(const TableUnit& unit) {
    return unit.kind == TableKind::Oncoming ? u"対向併走車「%1」"_s.arg(oncomingCaption(unit.oncoming))
                                            : routeSectionName(unit.kind);
}

QVector<int> inverse(const RowMap& map) {
    QVector<int> inv(map.to.size(), -1);
    for (int r = 0; r < map.to.size(); ++r)
        if (map.to[r] >= 0) inv[map.to[r]] = r;
    return inv;
}

RowMap identity(int rows) {
    RowMap m;
    m.to.resize(rows);
    for (int r = 0; r < rows; ++r)
        m.to[r] = r;
    return m;
}

// Where each document's rows of one table go in the merged route.
struct Layouts {
    RowMap base, ours, theirs;
};

// Both sides inserted or deleted rows of one table (neither moved one): the base's rows in their
// order without those either side deleted, each side's inserted rows after the base row they follow.
// Rows inserted by both sides after the same row have no order: nullopt, as for rows that no longer fit.
std::optional<Layouts> composeLayouts(const RouteDocument& base, const RouteDocument& ours, const RouteDocument& theirs,
                                      const TableUnit& unit, const RowMap& mo, const RowMap& mt) {
    const int rows = int(mo.to.size());
    auto inserts = [&](const RouteDocument& side, const RowMap& m) {
        QVector<QList<int>> after(rows);
        const QVector<int> from = inverse(m);
        int anchor = 0;
        for (int j = 1; j < rows; ++j) {
            if (from[j] >= 1)
                anchor = from[j];
            else if (!rowIsEmpty(side.table(unit.kind, unit.oncoming), unit.kind, j))
                after[anchor].append(j);
        }
        return after;
    };
    const QVector<QList<int>> io = inserts(ours, mo), it = inserts(theirs, mt);
    struct Entry {
        int base = -1, ours = -1, theirs = -1;
    };
    QList<Entry> order;
    for (int a = 0; a < rows; ++a) {
        if (a >= 1 && mo(a) >= 1 && mt(a) >= 1) order.append({a, mo(a), mt(a)});
        if (!io[a].isEmpty() && !it[a].isEmpty()) return std::nullopt;
        for (int j : io[a])
            order.append({-1, j, -1});
        for (int j : it[a])
            order.append({-1, -1, j});
    }
    // Empty rows of the base give way from the end, as rows an insert pushes off.
    const Table& bt = base.table(unit.kind, unit.oncoming);
    for (qsizetype i = order.size() - 1; i >= 0 && order.size() > rows - 1; --i)
        if (order[i].base >= 1 && rowIsEmpty(bt, unit.kind, order[i].base)) order.removeAt(i);
    if (order.size() > rows - 1) return std::nullopt;
    Layouts l;
    for (RowMap* m : {&l.base, &l.ours, &l.theirs}) {
        m->to.fill(-1, rows);
        m->to[0] = 0;
    }
    for (int i = 0; i < order.size(); ++i) {
        if (order[i].base >= 1) l.base.to[order[i].base] = i + 1;
        if (order[i].ours >= 1) l.ours.to[order[i].ours] = i + 1;
        if (order[i].theirs >= 1) l.theirs.to[order[i].theirs] = i + 1;
    }
    return l;
}

// The rows of a side that its layout drops (the other side deleted them, or pushed them off the end
// with an insert): each one the side changed (its cells, its oncoming section column, a reference it
// wrote to it) would be lost without a word. `fromBase` takes the side's rows back to the base's.
void droppedRowConflicts(const RouteDocument& base, const RouteDocument& side, const TableUnit& unit,
                         const RowMap& fromBase, const RowMap& routeFromBase, const RowMap& layout, bool sideIsOurs,
                         QList<MergeConflict>& out) {
    const Table& bt = base.table(unit.kind, unit.oncoming);
    const Table& st = side.table(unit.kind, unit.oncoming);
    const QVector<int> was = inverse(fromBase);
    const QVector<int> routeWas = inverse(routeFromBase); // the side's route-data rows in the base's
    const QString dropped = u"行を削除（または挿入で押し出し）"_s;
    for (int j = 1; j < st.rows(); ++j) {
        if (layout(j) >= 1) continue;
        const int r = was.value(j, -1);
        bool changed = false;
        if (r < 1) {
            changed = !rowIsEmpty(st, unit.kind, j);
        } else {
            for (int c = 1; c < st.cols() && !changed; ++c)
                changed = fileCellValue(unit.kind, c, st.cell(j, c)) != fileCellValue(unit.kind, c, bt.cell(r, c));
            if (unit.kind == TableKind::RouteData)
                for (int k = 0; k < kOncomingTables && !changed; ++k)
                    for (int orow = 1; orow < base.oncoming[k].rows() && !changed; ++orow)
                        changed = base.oncoming[k].cell(orow, kFirstSectionCol + r - 1) !=
                                  side.oncoming[k].cell(orow, kFirstSectionCol + j - 1);
        }
        if (changed) {
            MergeConflict c;
            c.place = rowPlace(unit.kind, unit.oncoming, r >= 1 ? r : j);
            c.base = r >= 1 ? bt.cell(r, 1) : QString();
            (sideIsOurs ? c.ours : c.theirs) = u"行を変更"_s;
            (sideIsOurs ? c.theirs : c.ours) = dropped;
            out.append(c);
        }
        for (const QPoint& ref : referencesTo(side, unit.kind, j)) {
            const QString& mine = side.routeData.cell(ref.y(), ref.x());
            const int baseRow = routeWas.value(ref.y(), -1);
            const QString before = baseRow >= 1 ? base.routeData.cell(baseRow, ref.x()) : QString();
            // Unchanged when the base named the row this one was.
            if (r >= 1 && baseRow >= 1 && fileCellValue(TableKind::RouteData, ref.x(), before) == QString::number(r))
                continue;
            MergeConflict c;
            c.slot = cellSlot(TableKind::RouteData, 0, ref.y(), ref.x());
            c.place = valuePlace(c.slot, &side);
            c.base = before;
            (sideIsOurs ? c.ours : c.theirs) = mine;
            (sideIsOurs ? c.theirs : c.ours) = u"%1 の%2"_s.arg(rowPlace(unit.kind, 0, r >= 1 ? r : j), dropped);
            out.append(c);
        }
    }
}

} // namespace

QString MergeConflict::text() const {
    if (!reason.isEmpty())
        return u"%1: 結合すると「%2」（元 %3、ours %4、theirs %5）"_s.arg(place, reason, shown(base), shown(ours),
                                                                           shown(theirs));
    return u"%1: 元 %2、ours %3、theirs %4"_s.arg(place, shown(base), shown(ours), shown(theirs));
}

bool MergeResult::written() const {
    for (const MergeConflict& c : conflicts)
        if (!c.resolvable || preference == MergePreference::None) return false;
    return true;
}

MergeResult mergeRoutes(const RouteDocument& base, const RouteDocument& ours, const RouteDocument& theirs,
                        MergePreference preference) {
    MergeResult result;
    result.preference = preference;
    const RouteAlignment ao = alignRoutes(base, ours);
    const RouteAlignment at = alignRoutes(base, theirs);
    // The three routes brought into the merged rows, table by table in the order of the alignment.
    RouteDocument b = base, o = ours, t = theirs;
    // Tables whose rows the sides rearranged each in its own way: their values stand in no common
    // rows, so that conflict is the one told for them.
    QList<QPair<TableKind, int>> unmatched;
    for (int u = 0; u < kTableUnits; ++u) {
        const TableUnit& unit = tableUnits()[u];
        const RowAlignment& mo = ao.tables[u];
        const RowAlignment& mt = at.tables[u];
        if (!mo.changed && !mt.changed) continue;
        const int rows = int(mo.map.to.size());
        // Each document's rows to the merged rows: a side that rearranged nothing stands in the base's
        // rows; a side whose rearrangement is the merged one stands in the merged rows already.
        Layouts layouts;
        if (mo.changed && mt.changed && mo.map.to != mt.map.to) {
            std::optional<Layouts> both;
            if (mo.moved.isEmpty() && mt.moved.isEmpty()) both = composeLayouts(b, o, t, unit, mo.map, mt.map);
            if (!both) {
                MergeConflict c;
                c.place = sectionPlace(unit);
                c.ours = u"行の挿入・削除・移動"_s;
                c.theirs = u"別の行の挿入・削除・移動"_s;
                c.resolvable = false;
                result.conflicts.append(c);
                unmatched.append({unit.kind, unit.oncoming});
                // Both sides stand in ours' rows from here on; the result is not kept.
                layouts = {mo.map, identity(rows), identity(rows)};
            } else {
                layouts = *both;
            }
        } else if (mo.changed && mt.changed) {
            layouts = {mo.map, identity(rows), identity(rows)}; // the same rearrangement on both sides
        } else if (mo.changed) {
            layouts = {mo.map, identity(rows), mo.map};
        } else {
            layouts = {mt.map, mt.map, identity(rows)};
        }
        // The route data (aligned after the tables its "No" columns name) tells where a reference stood.
        const int routeUnit = 4;
        droppedRowConflicts(b, o, unit, mo.map, ao.tables[routeUnit].map, layouts.ours, true, result.conflicts);
        droppedRowConflicts(b, t, unit, mt.map, at.tables[routeUnit].map, layouts.theirs, false, result.conflicts);
        auto apply = [&](RouteDocument& d, const RowMap& m) {
            if (m.to != identity(rows).to) applyRowMap(d, unit.kind, unit.oncoming, m);
        };
        apply(b, layouts.base);
        apply(o, layouts.ours);
        apply(t, layouts.theirs);
    }

    RouteDocument merged = b;
    const QList<RouteFileSlot>& fileSlots = routeFileSlots();
    for (int s = 0; s < fileSlots.size(); ++s) {
        if (fileSlots[s].kind == RouteSlotKind::Banner) continue;
        if (fileSlots[s].kind == RouteSlotKind::Cell && unmatched.contains(qMakePair(fileSlots[s].table, fileSlots[s].oncoming)))
            continue;
        const QString& bt = slotText(b, s);
        const QString& ot = slotText(o, s);
        const QString& tt = slotText(t, s);
        if (ot == bt && tt == bt) continue;
        const QString bv = fileSlotValue(b, s), ov = fileSlotValue(o, s), tv = fileSlotValue(t, s);
        const bool oursChanged = ov != bv, theirsChanged = tv != bv;
        if (oursChanged && theirsChanged && ov != tv) {
            MergeConflict c;
            c.slot = s;
            c.place = valuePlace(s, &o);
            c.base = bt;
            c.ours = ot;
            c.theirs = tt;
            result.conflicts.append(c);
            if (preference != MergePreference::None)
                setSlotText(merged, s, preference == MergePreference::Ours ? ot : tt);
        } else if (oursChanged) {
            setSlotText(merged, s, ot);
        } else if (theirsChanged) {
            setSlotText(merged, s, tt);
        }
    }

    // Two routes that pass the route check merge into one that passes it: an error only the merge
    // has is a conflict of its own (a reference to a row whose name the other side emptied, ...).
    if (result.written()) {
        auto errors = [](const RouteDocument& d) {
            QList<RouteProblem> list;
            for (const RouteProblem& p : checkRoute(d))
                if (p.severity == CheckSeverity::Error) list.append(p);
            return list;
        };
        // Each check only when the one before left the guarantee standing (a side with an error
        // has none to keep).
        const QList<RouteProblem> mergedErrors =
            errors(ours).isEmpty() && errors(theirs).isEmpty() ? errors(merged) : QList<RouteProblem>();
        for (const RouteProblem& p : mergedErrors) {
            MergeConflict c;
            c.slot = p.slot;
            c.place = p.slot >= 0 ? valuePlace(p.slot, &merged) : u"路線"_s;
            c.base = p.slot >= 0 ? slotText(b, p.slot) : QString();
            c.ours = p.slot >= 0 ? slotText(o, p.slot) : QString();
            c.theirs = p.slot >= 0 ? slotText(t, p.slot) : QString();
            c.reason = p.message();
            c.resolvable = false;
            result.conflicts.append(c);
        }
    }
    result.merged = merged;
    return result;
}

} // namespace velmora
