#pragma once

#include "document/route_document.h"

#include <QObject>
#include <QString>

namespace velmora {

class EditorState;
class ListBox;

// The pick lists beside the tables: a double-click writes the chosen items down a column from
// that column's FillRow; single clicks check an hour or link a number list to its name list and
// the Viewer.
class PickListEntry : public QObject {
    Q_OBJECT
  public:
    explicit PickListEntry(EditorState& editor);

    // Writes the selected items of a list into a column from its FillRow on, one row each, and
    // stops silently past the last row. The grid's current cell ends on the last cell written.
    void writeColumn(ListBox& list, TableKind kind, int col, int lastRow);

  private:
    void fillFixedLists();
    void routeList(int list, int col, int leftCol = 0);
    void stopPassDblClick();
    void timeClick();
    void timeDblClick();
    void speedLimitDblClick();
    void bellDblClick();
    void numberListClick(int list);

    EditorState& ed_;
};

} // namespace velmora
