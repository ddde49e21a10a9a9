#pragma once

#include "document/route_document.h"

#include <QObject>

namespace velmora {

class BoxEntry;
class EditorState;

// Clicks and double-clicks on the six kinds of grid: the rows the pick lists and boxes write to
// next, the remembered columns, the box that gets the focus, what a double-click empties, and
// the hand-over of a name-column click to the Viewer.
class GridClicks : public QObject {
    Q_OBJECT
  public:
    GridClicks(EditorState& editor, BoxEntry& boxes);

  private:
    void oncomingClick(int grid);
    void oncomingDblClick(int grid);
    void trackClick();
    void trackDblClick();
    void stationClick();
    void stationDblClick();
    void sceneryClick(TableKind kind);
    void sceneryDblClick(TableKind kind);
    void routeClick();
    void routeDblClick();

    // Empties a name-list item; an item the list does not have yet stays missing.
    void emptyNameItem(const QString& list, int item);
    void stepBack(TableKind kind, std::initializer_list<int> cols, int oncoming = -1);

    EditorState& ed_;
    BoxEntry& boxes_;
};

} // namespace velmora
