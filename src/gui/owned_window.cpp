/*
 * Places owned windows on the screen. besideContent picks a window position 8 pixels right of a
 * content widget, aligned with its top, and clamped into the screen's free area. fitOnItsScreen
 * hands the framed geometry to fitOnScreen and applies only the resize or move that actually
 * changes.
 */
#include "gui/owned_window.h"

#include "screen/window_fit.h"

#include <QScreen>
#include <QStyle>

namespace velmora {

QPoint besideContent(const QWidget* content, QSize windowSize) {
    const QPoint topLeft = content->mapToGlobal(QPoint(0, 0));
    const QPoint topRight = content->mapToGlobal(QPoint(content->width(), 0));
    const QScreen* screen = content->screen();
    const QRect free = screen ? screen->availableGeometry() : QRect(topLeft, windowSize);
    // Right of the content when there is room; otherwise as far right as the screen allows.
    int x = topRight.x() + 8;
    // The right edge stays inside the free area: with a free area spanning x 0 to 1919 and a
    // 400-pixel window, x is at most 1520; the qMax after it puts a window wider than the area at
    // the left edge.
    x = qMin(x, free.right() + 1 - windowSize.width());
    x = qMax(x, free.left());
    int y = qMin(topLeft.y(), free.bottom() + 1 - windowSize.height());
    y = qMax(y, free.top());
    return {x, y};
}

void fitOnItsScreen(QWidget* window, const QWidget* near) {
    const QScreen* screen = near && near->screen() ? near->screen() : window->screen();
    if (!screen) return;
    // An unframed window yields an empty frame (the invalid QSize(), or 0×0 before the window
    // manager frames it), so an estimated border with a title bar is assumed instead.
    QSize frame = window->isVisible() ? window->frameGeometry().size() - window->geometry().size() : QSize();
    if (frame.isEmpty()) frame = QSize(16, 16 + window->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QRect framed(window->pos(), window->size() + frame);
    const QRect to = fitOnScreen(framed, screen->availableGeometry(), window->minimumSize() + frame);
    if (to.size() != framed.size()) window->resize(to.size() - frame);
    if (to.topLeft() != framed.topLeft()) window->move(to.topLeft());
}

} // namespace velmora
