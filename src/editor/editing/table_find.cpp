#include "editor/editing/table_find.h"

#include "editor/editing/table_editing.h"
#include "editor/overview/overview_model.h"
#include "editor/state/editor_state.h"
#include "routefile/route_check.h"
#include "routefile/route_file.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

TableFind::TableFind(EditorState& editor, OverviewModel& overview, QObject* parent)
    : QObject(parent), ed_(editor), overview_(overview) {}

void TableFind::collect() {
    matches_.clear();
    current_ = -1;
    if (text_.isEmpty()) return;
    auto has = [&](const QString& value) { return value.contains(text_, Qt::CaseInsensitive); };
    auto cells = [&](TableKind kind, int oncoming) {
        const Table& t = ed_.document().table(kind, oncoming);
        for (int r = 1; r < t.rows(); ++r) {
            const QString* row = t.rowCells(r);
            for (int c = 1; c < t.cols(); ++c)
                if (!row[c].isEmpty() && has(row[c])) matches_.append(cellSlot(kind, oncoming, r, c));
        }
    };
    // Top to bottom of the canvas: the basic settings, the oncoming tables (each with its running
    // sound), track, station, near and far scenery, the route data.
    for (int f = 0; f < BasicFieldCount; ++f)
        if (has(ed_.basicText(f))) matches_.append(basicSlot(f));
    for (int k = 0; k < kOncomingTables; ++k) {
        if (has(ed_.label(EditorState::element(u"Label10"_s, k)).caption())) matches_.append(runningSoundSlot(k));
        cells(TableKind::Oncoming, k);
    }
    for (TableKind kind : {TableKind::Track, TableKind::Station, TableKind::NearScenery, TableKind::FarScenery,
                           TableKind::RouteData})
        cells(kind, 0);
}

int TableFind::find(const QString& text) {
    text_ = text;
    collect();
    wrapped_ = 0;
    if (!matches_.isEmpty()) {
        int start = -1;
        if (const GridControl* g = editing_ ? editing_->activeGrid() : nullptr) {
            const Table& t = g->table();
            const auto [kind, oncoming] = TableEditing::tableOf(*g);
            if (t.row() >= 1) start = cellSlot(kind, oncoming, t.row(), std::max(t.col(), 1));
        }
        // The matches stand in file order, which is the order of the slots.
        const auto from = std::lower_bound(matches_.cbegin(), matches_.cend(), start);
        wrapped_ = start >= 0 && from == matches_.cend() ? 1 : 0;
        current_ = wrapped_ ? 0 : int(from - matches_.cbegin());
        go();
    }
    return int(matches_.size());
}

bool TableFind::next() { return step(+1); }
bool TableFind::previous() { return step(-1); }

bool TableFind::step(int delta) {
    // The route may have changed since: the matches are taken again, from the place gone to last.
    const int wasIndex = current_;
    const int wasSlot = current_ >= 0 && current_ < matches_.size() ? matches_[current_] : -1;
    collect();
    if (matches_.isEmpty()) return false;
    const int n = int(matches_.size());
    const int at = int(matches_.indexOf(wasSlot));
    wrapped_ = 0;
    if (at >= 0) {
        wrapped_ = at + delta >= n ? 1 : at + delta < 0 ? -1 : 0;
        current_ = (at + delta + n) % n;
    }
    else if (wasIndex < 0)
        current_ = delta > 0 ? 0 : n - 1;
    else
        current_ = std::clamp(delta > 0 ? wasIndex : wasIndex - 1, 0, n - 1);
    go();
    return true;
}

void TableFind::go() {
    const RouteFileSlot& s = routeFileSlots()[matches_[current_]];
    switch (s.kind) {
    case RouteSlotKind::Basic: overview_.gotoBasic(s.basicField); break;
    case RouteSlotKind::RunningSound: overview_.gotoRunningSound(s.oncoming); break;
    case RouteSlotKind::Cell: overview_.gotoCell(s.table, s.oncoming, s.row, s.col); break;
    default: break;
    }
}

QString TableFind::status() const {
    if (text_.isEmpty()) return QString();
    if (matches_.isEmpty()) return u"見つかりません"_s;
    // Going round is said either way: past the last match to the first, before the first to the last.
    const QString round = wrapped_ > 0 ? u"　先頭に戻りました"_s : wrapped_ < 0 ? u"　末尾に戻りました"_s : QString();
    return u"%1 / %2"_s.arg(current_ + 1).arg(matches_.size()) + round;
}

QString TableFind::currentPlace() const {
    if (current_ < 0 || current_ >= matches_.size()) return QString();
    return routeSlotPlace(routeFileSlots()[matches_[current_]], &ed_.document());
}

} // namespace velmora
