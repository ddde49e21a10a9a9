#include "viewer/viewer_placement.h"

#include <algorithm>

namespace velmora {

QRect viewerPlacement(const QRect& onScreen, const QRect& screen, const QRect& available) {
    QRect r = onScreen.translated(screen.topLeft());
    const QRect area = available.isValid() ? available : screen;
    // Too wide or too tall for the area: its top-left corner stays in the area.
    r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() + 1 - r.width())));
    r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() + 1 - r.height())));
    return r;
}

} // namespace velmora
