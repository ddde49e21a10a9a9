#pragma once

// The three-way merge of a route by cell. Each side's rows are aligned with the base's
// (row_alignment.h); rows one side inserted, deleted or moved in a table move the other side's rows of
// that table, and renumber its references, through the editor's own row commands; then every value
// is merged by itself: changed on one side, or alike on both, it is taken; changed differently on both
// it is a conflict. A conflict is also:
//   - both sides rearranging the rows of one table differently;
//   - one side deleting a row (or letting an insert push it off the end) that the other changed, or
//     that a reference the other side wrote names;
//   - a merge of two routes without errors of the route check that has one (two cells each taken
//     rightly but wrong together, such as a "No" naming a row whose name the other side emptied).
// Values are compared as the file stores them.

#include "document/route_document.h"

#include <QList>
#include <QString>

namespace velmora {

enum class MergePreference { None, Ours, Theirs };

struct MergeConflict {
    int slot = -1;     // the value in the merged rows (routeFileSlots()), -1 for a whole row or table
    QString place;     // "路線データ入力 ID 5「駅間距離」", "駅初期設定 ID 3", "駅初期設定"
    QString base, ours, theirs; // the values, or what each side did to the row
    QString reason;             // a problem of the route check only the merge has, else empty
    bool resolvable = true;     // a preference decides it (not so for rows rearranged on both sides)
    // "路線データ入力 ID 5「駅間距離」: 元 1200、ours 1300、theirs 1350"
    QString text() const;
};

struct MergeResult {
    RouteDocument merged;           // valid when conflicts is empty, or all resolved by a preference
    QList<MergeConflict> conflicts; // also those a preference resolved
    bool written() const;           // merged is the result to keep
    MergePreference preference = MergePreference::None;
};

MergeResult mergeRoutes(const RouteDocument& base, const RouteDocument& ours, const RouteDocument& theirs,
                        MergePreference preference = MergePreference::None);

} // namespace velmora
