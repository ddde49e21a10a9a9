#pragma once

#include <QRect>
#include <QWidget>

namespace velmora {

// A window that can bring a place of its content to the user: every path that takes the user
// somewhere (Tab, a grid's keys, a jump to a problem, a diagram click, a find) ends here, so that
// the place is whole inside the visible part of the content at any zoom, its window is active and
// no other window of the editor covers it.
class ContentReveal {
  public:
    virtual ~ContentReveal() = default;
    // rect is in target's own coordinates; an empty rect stands for the whole widget.
    virtual void bringIntoView(QWidget* target, const QRect& rect = QRect()) = 0;
};

// Asks target's window to bring the place into view; a window without the ability does nothing.
inline void bringIntoViewInWindow(QWidget* target, const QRect& rect = QRect()) {
    if (!target) return;
    if (auto* reveal = dynamic_cast<ContentReveal*>(target->window())) reveal->bringIntoView(target, rect);
}

} // namespace velmora
