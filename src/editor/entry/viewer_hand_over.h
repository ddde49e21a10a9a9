#pragma once

#include "document/route_document.h"

#include <QString>

namespace velmora {

class EditorState;

// Writes the Viewer scene for the entry procedures, keeping the one rule of every hand-over:
// row, name and mask sizes first, then the layer switch and Main only while the Viewer is open
// and the name is not empty.
class ViewerHandOver {
  public:
    explicit ViewerHandOver(EditorState& editor) : ed_(editor) {}

    // A click in column 1 of a table's grid hands that row over. The masked tables (oncoming, track,
    // station) first write "0" into an empty mask cell, so the table shows what the Viewer gets.
    // The grid's current cell ends on (row, 1).
    void tableRow(TableKind kind, int row);
    // The number-list link: the row of a table by its ID with the name from the name list; the
    // mask cells are read as they are.
    void namedRow(TableKind kind, int row, const QString& name);
    // The current row's layer on and Main, when the Viewer is open and the row has a name.
    void showIfOpen(TableKind kind);
    // The X or Y box of crew vehicle i changed.
    void crewPosition(int vehicle);

  private:
    void write(TableKind kind, int row, const QString& name, bool fillEmptyMasks);

    EditorState& ed_;
};

} // namespace velmora
