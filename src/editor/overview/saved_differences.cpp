/*
 * Compares the route on screen with the file in use as read from disk at the moment of refresh,
 * and turns each difference into a jump through OverviewModel. refresh replaces both the change
 * list and the note, so lines and gotoChange see only the result of the last refresh. After a
 * successful read the note is empty only when there are differences.
 */
#include "editor/overview/saved_differences.h"

#include "editor/overview/overview_model.h"
#include "editor/state/editor_state.h"
#include "routefile/route_file.h"

using namespace Qt::Literals::StringLiterals;

namespace velmora {

SavedDifferences::SavedDifferences(EditorState& state, OverviewModel& overview) : state_(state), overview_(overview) {}

void SavedDifferences::refresh() {
    // Cleared first, so a missing file or a failed read leaves an empty list, with the note giving
    // the reason.
    changes_.clear();
    const QString path = state_.currentFile();
    if (path.isEmpty()) {
        note_ = u"保存済みのファイルがありません（読み込みか保存をすると比べられます）"_s;
        return;
    }
    const ReadResult read = readRouteFile(path);
    if (read.error) {
        note_ = read.error->text();
        return;
    }
    changes_ = diffRoutes(read.document, state_.gatherDocument()).changes;
    note_ = changes_.isEmpty() ? u"保存済みのファイルとの違いはありません"_s : QString();
}

QStringList SavedDifferences::lines() const {
    QStringList out;
    for (const RouteChange& c : changes_)
        out << c.text();
    return out;
}

bool SavedDifferences::gotoChange(int index) {
    // A change whose slot is negative names no place of the file and cannot be gone to.
    if (index < 0 || index >= changes_.size() || changes_[index].slot < 0) return false;
    const RouteFileSlot& s = routeFileSlots().at(changes_[index].slot);
    switch (s.kind) {
    case RouteSlotKind::Basic: overview_.gotoBasic(s.basicField); return true;
    case RouteSlotKind::RunningSound: overview_.gotoRunningSound(s.oncoming); return true;
    case RouteSlotKind::Cell: overview_.gotoCell(s.table, s.oncoming, s.row, s.col); return true;
    // A banner slot has no cell or value to move to, so it falls through to false.
    case RouteSlotKind::Banner: break;
    }
    return false;
}

} // namespace velmora
