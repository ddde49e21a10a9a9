#include "routediff/route_merge.h"

#include "routediff/row_alignment.h"
#include "routefile/route_check.h"
#include "routefile/route_file.h"

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

QString shown(const QString& text) { return text.isEmpty() ? u"（空）"_s : text; }

bool sameRow(const Table& x, const Table& y, TableKind kind, int row) {
    for (int c = 1; c < x.cols(); ++c)
        if (x.cell(row, c) != y.cell(row, c) &&
            fileCellValue(kind, c, x.cell(row, c)) != fileCellValue(kind, c, y.cell(row, c)))
            return false;
    return true;
}

QString sectionPlace(const TableUnit& unit) {
    return unit.kind == TableKind::Oncoming ? u"対向併走車「%1」"_s.arg(oncomingCaption(unit.oncoming))
                                            : routeSectionName(unit.kind);
}

// The rows the layout `map` drops from a side that kept them: each one the side changed (its cells,
// its oncoming section column, a reference it wrote to it) would be lost without a word.
void droppedRowConflicts(const RouteDocument& base, const RouteDocument& side, const TableUnit& unit,
                         const RowMap& map, bool sideIsOurs, QList<MergeConflict>& out) {
    const Table& bt = base.table(unit.kind, unit.oncoming);
    const Table& st = side.table(unit.kind, unit.oncoming);
    const QString dropped = u"行を削除（または挿入で押し出し）"_s;
    for (int r = 1; r < bt.rows(); ++r) {
        if (map(r) >= 1) continue;
        bool changed = !sameRow(bt, st, unit.kind, r);
        if (unit.kind == TableKind::RouteData)
            for (int k = 0; k < kOncomingTables && !changed; ++k)
                for (int orow = 1; orow < base.oncoming[k].rows() && !changed; ++orow) {
                    const int col = kFirstSectionCol + r - 1;
                    changed = base.oncoming[k].cell(orow, col) != side.oncoming[k].cell(orow, col);
                }
        if (changed) {
            MergeConflict c;
            c.place = rowPlace(unit.kind, unit.oncoming, r);
            c.base = bt.cell(r, 1);
            (sideIsOurs ? c.ours : c.theirs) = u"行を変更"_s;
            (sideIsOurs ? c.theirs : c.ours) = dropped;
            out.append(c);
        }
        for (const QPoint& ref : referencesTo(side, unit.kind, r)) {
            const QString& mine = side.routeData.cell(ref.y(), ref.x());
            const QString& was = base.routeData.cell(ref.y(), ref.x());
            if (fileCellValue(TableKind::RouteData, ref.x(), mine) == fileCellValue(TableKind::RouteData, ref.x(), was))
                continue;
            MergeConflict c;
            c.slot = cellSlot(TableKind::RouteData, 0, ref.y(), ref.x());
            c.place = valuePlace(c.slot, &side);
            c.base = was;
            (sideIsOurs ? c.ours : c.theirs) = mine;
            (sideIsOurs ? c.theirs : c.ours) = u"%1 の%2"_s.arg(rowPlace(unit.kind, 0, r), dropped);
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
    for (int u = 0; u < kTableUnits; ++u) {
        const TableUnit& unit = tableUnits()[u];
        const RowAlignment& mo = ao.tables[u];
        const RowAlignment& mt = at.tables[u];
        if (!mo.changed && !mt.changed) continue;
        RowMap layout;
        bool oursMoves = false, theirsMoves = false; // the side's rows still stand as in the base
        if (mo.changed && mt.changed) {
            if (mo.map.to != mt.map.to) {
                MergeConflict c;
                c.place = sectionPlace(unit);
                c.ours = u"行の挿入・削除・移動"_s;
                c.theirs = u"別の行の挿入・削除・移動"_s;
                c.resolvable = false;
                result.conflicts.append(c);
            }
            // Both sides stand in ours' rows from here on; the result is not kept when they differ.
            layout = mo.map;
        } else if (mo.changed) {
            layout = mo.map;
            theirsMoves = true;
        } else {
            layout = mt.map;
            oursMoves = true;
        }
        if (oursMoves) droppedRowConflicts(b, o, unit, layout, true, result.conflicts);
        if (theirsMoves) droppedRowConflicts(b, t, unit, layout, false, result.conflicts);
        applyRowMap(b, unit.kind, unit.oncoming, layout);
        if (oursMoves) applyRowMap(o, unit.kind, unit.oncoming, layout);
        if (theirsMoves) applyRowMap(t, unit.kind, unit.oncoming, layout);
    }

    RouteDocument merged = b;
    const QList<RouteFileSlot>& fileSlots = routeFileSlots();
    for (int s = 0; s < fileSlots.size(); ++s) {
        if (fileSlots[s].kind == RouteSlotKind::Banner) continue;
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
