#pragma once

// "保存済みとの違い": the differences between the route on screen and the file in use as it is on
// disk now, in the words of `velmora-route diff` (the file is route A, the screen route B), each one
// gone to as a problem is: through OverviewModel's jump to its cell, basic value or running sound.

#include "routediff/route_diff.h"

#include <QString>
#include <QStringList>

namespace velmora {

class EditorState;
class OverviewModel;

class SavedDifferences {
public:
    SavedDifferences(EditorState& state, OverviewModel& overview);

    // Reads the file in use again and compares it with the route on screen.
    void refresh();
    const QList<RouteChange>& changes() const { return changes_; }
    QStringList lines() const;
    // Why the list is empty: no file in use, the file cannot be read (its reason), or no difference.
    QString note() const { return note_; }
    // Goes to the value of change index (a row change: column 1 of its row); false when out of range.
    bool gotoChange(int index);

private:
    EditorState& state_;
    OverviewModel& overview_;
    QList<RouteChange> changes_;
    QString note_;
};

} // namespace velmora
