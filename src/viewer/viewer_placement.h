#pragma once

#include <QRect>

namespace velmora {

// Where the Viewer window stands. Its places are given from the top-left corner of a screen:
// they are taken on the screen that holds the main window (screen, in the desktop's
// coordinates), and the window is moved, never resized, so that it stays within that screen's
// available area (the screen without its panels) wherever it fits.
QRect viewerPlacement(const QRect& onScreen, const QRect& screen, const QRect& available);

} // namespace velmora
