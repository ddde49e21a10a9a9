#pragma once

#include <QRect>
#include <QSize>

// Where the editor's windows stand on a screen: each opens within the screen's free area (the
// screen without its panels) and none hides the place the user has just been taken to.
namespace velmora {

// A window (its frame included) moved within the free area and made no larger than it. A window
// whose content cannot fit then scrolls; minimum is the smallest size it can take.
QRect fitOnScreen(const QRect& window, const QRect& available, const QSize& minimum = QSize());

// A window (frame included) that covers a place the user has been taken to steps aside: it moves
// to the side of the place (above, below, left or right of it, within the free area) nearest its
// present place, keeping its size where a side has room for it and otherwise taking the largest
// side, down to its minimum. A window that covers nothing stays; one that fits no side stays too.
QRect stepAside(const QRect& window, const QRect& place, const QRect& available, const QSize& minimum);

} // namespace velmora
