#pragma once

namespace velmora {

// What a screen reader is told beyond Qt's own: a grid answers with its cells even before it was
// first shown (its views are made when a reader asks), and a combo box is named by the label
// beside it, as a text box is, not by its value. Installed once, by the first main window.
void installAccessibility();

} // namespace velmora
