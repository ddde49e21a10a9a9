#include "app/widgets/owned_window.h"

#include <QScreen>

namespace velmora {

QPoint besideContent(const QWidget* content, QSize windowSize) {
    const QPoint topLeft = content->mapToGlobal(QPoint(0, 0));
    const QPoint topRight = content->mapToGlobal(QPoint(content->width(), 0));
    const QScreen* screen = content->screen();
    const QRect free = screen ? screen->availableGeometry() : QRect(topLeft, windowSize);
    // Right of the content when there is room; otherwise as far right as the screen allows.
    int x = topRight.x() + 8;
    x = qMin(x, free.right() + 1 - windowSize.width());
    x = qMax(x, free.left());
    int y = qMin(topLeft.y(), free.bottom() + 1 - windowSize.height());
    y = qMax(y, free.top());
    return {x, y};
}

} // namespace velmora
