/*
 * Keeps window rectangles inside a screen's free area. clampInto moves a rectangle of a given size
 * the least distance needed to lie inside an area; fitOnScreen first shrinks the window to the
 * area, but not below its minimum, then clamps it; stepAside tries the four bands of the area
 * around a place, clamps a size-limited copy of the window into each, and keeps the cheapest.
 */
#include "screen/window_fit.h"

#include <QList>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <tuple>

namespace velmora {

namespace {
// The nearest place for a rectangle of size inside area, from where it stands now.
QPoint clampInto(const QPoint& at, const QSize& size, const QRect& area) {
    // area.right() + 1 - width is the last left edge that keeps the rectangle inside: with area
    // 0..1919 and width 800, x lies in 0..1120; the max keeps the bounds ordered for a wider
    // rectangle, which then sits at the left edge.
    const int x = std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    const int y = std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    return {x, y};
}
} // namespace

QRect fitOnScreen(const QRect& window, const QRect& available, const QSize& minimum) {
    if (available.isEmpty()) return window;
    // The minimum wins over the area, so a window with a 300-pixel minimum in a 200-pixel area
    // stays 300 wide and sticks out past the right edge.
    const QSize size(std::max(std::min(window.width(), available.width()), minimum.width()),
                     std::max(std::min(window.height(), available.height()), minimum.height()));
    return QRect(clampInto(window.topLeft(), size, available), size);
}

QRect stepAside(const QRect& window, const QRect& place, const QRect& available, const QSize& minimum) {
    if (!window.intersects(place) || available.isEmpty()) return window;
    // Above, below, left and right of place within the area; when place touches an edge, its band
    // comes out empty or inverted, and the size check in the loop skips it.
    const QList<QRect> sides = {
        QRect(QPoint(available.left(), available.top()), QPoint(available.right(), place.top() - 1)),
        QRect(QPoint(available.left(), place.bottom() + 1), QPoint(available.right(), available.bottom())),
        QRect(QPoint(available.left(), available.top()), QPoint(place.left() - 1, available.bottom())),
        QRect(QPoint(place.right() + 1, available.top()), QPoint(available.right(), available.bottom())),
    };
    QRect best = window;
    // A side that holds the whole window comes before any that makes it smaller; then the
    // shortest move, then the largest area.
    auto cost = [&](const QRect& r) {
        const bool whole = r.size() == window.size();
        const qint64 move = std::abs(r.x() - window.x()) + std::abs(r.y() - window.y());
        // Tuples compare element by element: a whole window ranks by its move, and a shrunken one
        // by negative area, so larger goes first, with ties broken by move.
        return std::tuple(whole ? 0 : 1, whole ? move : -qint64(r.width()) * r.height(), move);
    };
    // A first element of 2 is above any real cost, so the first side that qualifies replaces it.
    auto bestCost = std::tuple(2, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max());
    for (const QRect& side : sides) {
        // max(1, ...) rejects empty bands even when the minimum is zero.
        if (side.width() < std::max(1, minimum.width()) || side.height() < std::max(1, minimum.height())) continue;
        const QSize size(std::min(window.width(), side.width()), std::min(window.height(), side.height()));
        const QRect r(clampInto(window.topLeft(), size, side), size);
        if (const auto c = cost(r); c < bestCost) {
            bestCost = c;
            best = r;
        }
    }
    return best;
}

} // namespace velmora
