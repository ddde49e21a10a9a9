// Bringing a place of the main window to the user: the one path that Tab, a grid's keys, the
// jumps to a problem or a station, the shortcut column and a find end in. The canvas moves in
// layout pixels (its core's unit), the content area and the grids are asked to scroll
// (ensureVisible, scrollTo), and the editor's other windows step aside from the place.
#include "gui/main_window.h"

#include "document/table.h"
#include "editor/editor.h"
#include "editor/state/controls.h"
#include "editor/help/navigation_controller.h"
#include "gui/grid_view.h"
#include "gui/table_model.h"
#include "gui/twips.h"
#include "gui/widget_binder.h"
#include "screen/window_fit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtMath>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
// Room kept around a place brought into view, in pixels on the screen.
constexpr int kMargin = 4;

// Scrolls a scroll area as little as it must to show rect (in its widget's coordinates); a rect
// larger than the viewport shows its top-left part.
void ensureVisible(QScrollArea* area, QRect rect) {
    const QSize room = area->viewport()->size() - QSize(2 * kMargin, 2 * kMargin);
    rect.setWidth(qMin(rect.width(), qMax(1, room.width())));
    rect.setHeight(qMin(rect.height(), qMax(1, room.height())));
    const QPoint c = rect.center();
    area->ensureVisible(c.x(), c.y(), rect.width() / 2 + kMargin, rect.height() / 2 + kMargin);
}
} // namespace

void MainWindow::bringIntoView(QWidget* target, const QRect& rect) {
    if (!target || target->window() != this || !binder_ || ended_) return;
    const QRect place = rect.isEmpty() ? target->rect() : rect;
    QWidget* canvas = binder_->widget(u"Picture2"_s);
    QWidget* viewport = binder_->widget(u"Picture1"_s);
    if (canvas && viewport && canvas->isAncestorOf(target)) {
        // The canvas's core works in layout pixels; the place on the screen is taken back to them.
        const LayoutScale scale(zoom_.factor());
        const int top = target->mapTo(canvas, place.topLeft()).y();
        editor_->navigation().bringIntoView(qFloor(scale.layoutPx(top)), qCeil(scale.layoutPx(top + place.height())),
                                            qFloor(scale.layoutPx(viewport->height())));
    }
    if (area_ && area_->isAncestorOf(target)) {
        // The content area scrolls to the place, or to what the canvas viewport shows of it.
        QRect inArea(target->mapTo(area_, place.topLeft()), place.size());
        if (viewport && viewport->isAncestorOf(target)) {
            const QRect shown(viewport->mapTo(area_, QPoint(0, 0)), viewport->size());
            if (inArea.intersects(shown)) inArea &= shown;
        }
        ensureVisible(scroll_, inArea);
    }
    if (isMinimized()) showNormal();
    if (!isActiveWindow()) {
        raise();
        activateWindow();
    }
    const QRect seen = visibleRect(target) & place;
    uncover(QRect(target->mapToGlobal(seen.topLeft()), seen.size()));
}

void MainWindow::bringCellIntoView(const QString& gridName, int row, int col) {
    GridView* g = grid(gridName);
    if (!g || !g->isVisibleTo(this)) return;
    QTableView* view = g->scrollToCell(row, col);
    if (!view) {
        bringIntoView(g);
        return;
    }
    const QModelIndex index = g->model()->index(row - 1, col);
    QRect cell = view->visualRect(index);
    bringIntoView(view->viewport(), cell);
    // The box the click readied is brought into view with the cell when both fit the canvas
    // viewport together; otherwise the editor leaves the keys on the grid.
    QWidget* viewport = binder_->widget(u"Picture1"_s);
    QWidget* ready = focusWidget();
    if (ready && viewport && ready != view && viewport->isAncestorOf(ready) && viewport->isAncestorOf(view)) {
        // Both in the canvas viewport's coordinates (each is inside it), then in the box's own.
        const QPoint boxAt = ready->mapTo(viewport, QPoint(0, 0));
        auto bothPlace = [&] {
            return QRect(view->viewport()->mapTo(viewport, cell.topLeft()), cell.size()) | QRect(boxAt, ready->size());
        };
        // The room is what the canvas viewport shows of itself in the content area (at a large
        // zoom the area shows less than the whole viewport).
        const QSize room(qMin(viewport->width(), scroll_->viewport()->width()),
                         qMin(viewport->height(), scroll_->viewport()->height()));
        QRect both = bothPlace();
        if (both.height() + 2 * kMargin > room.height()) {
            // The grid's rows scroll: the cell's row may stand at the grid's edge nearer the box.
            const bool boxAbove = boxAt.y() < view->viewport()->mapTo(viewport, cell.topLeft()).y();
            view->scrollTo(index, boxAbove ? QAbstractItemView::PositionAtTop : QAbstractItemView::PositionAtBottom);
            cell = view->visualRect(index);
            both = bothPlace();
        }
        if (both.height() + 2 * kMargin <= room.height() && both.width() <= room.width()) {
            bringIntoView(ready, both.translated(-boxAt));
            bringIntoView(view->viewport(), cell);
        }
    }
    // The box the jump gave the keys to (a click in the cell readies one) is uncovered as well,
    // so that what the user types is seen where it goes.
    // (The window's own focus child: the window itself may become active only later.)
    QWidget* focus = focusWidget();
    if (focus && focus != view && area_->isAncestorOf(focus)) {
        const QRect seen = visibleRect(view->viewport()) & cell;
        const QRect box = visibleRect(focus);
        if (!seen.isEmpty() && !box.isEmpty())
            uncover(QRect(view->viewport()->mapToGlobal(seen.topLeft()), seen.size()) |
                    QRect(focus->mapToGlobal(box.topLeft()), box.size()));
    }
}

void MainWindow::bringFocusIntoView(QWidget* w) {
    // A grid stands for its current cell with its row's frozen ID cell, each asked of the view that
    // draws it (the scrolling part draws nothing of a frozen column); its views scroll to the cell.
    if (auto* g = w ? qobject_cast<GridView*>(w->parentWidget()) : nullptr) {
        const Table& t = g->control().table();
        if (g->scrollToCell(t.row(), t.col())) {
            if (const QRect place = g->cellPlace(t.row(), t.col()); !place.isEmpty()) {
                bringIntoView(g);
                bringIntoView(g, place);
                // Where the cell and its ID do not fit the window together (a far column at a
                // large zoom), the cell itself wins: the keys act on it.
                if (QTableView* v = g->viewOf(t.col()))
                    bringIntoView(v->viewport(), v->visualRect(g->model()->index(t.row() - 1, t.col())));
                return;
            }
        }
    }
    // A list stands for its current item, or the first one it shows: a wide grid may be
    // wider than what the window shows, its cell never is.
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        const QModelIndex current = view->currentIndex();
        QRect cell = current.isValid() ? view->visualRect(current) : QRect();
        if (!view->viewport()->rect().contains(cell)) cell = view->visualRect(view->indexAt(QPoint(1, 1)));
        if (!cell.isEmpty()) {
            // The whole grid where it fits, and the cell in any case.
            bringIntoView(w);
            bringIntoView(view->viewport(), cell);
            return;
        }
    }
    bringIntoView(w);
}

QRect MainWindow::visibleRect(QWidget* target) const {
    if (!target || target->window() != this) return {};
    QRect r = target->visibleRegion().boundingRect();
    // visibleRegion knows the widgets above; the scrolling area and the canvas viewport clip too.
    for (QWidget* clip : {static_cast<QWidget*>(scroll_ ? scroll_->viewport() : nullptr), binder_->widget(u"Picture1"_s)})
        if (clip && clip->isAncestorOf(target))
            r &= QRect(target->mapFrom(clip, QPoint(0, 0)), clip->size());
    return r;
}

bool MainWindow::wholeInView(QWidget* target) const {
    if (!target || target->window() != this || !target->isVisibleTo(const_cast<MainWindow*>(this))) return false;
    // Clipped by every container it stands in (a slid panel, the canvas viewport, the scrolling
    // area); a neighbour overlapping its frame by a pixel does not hide it.
    QRect r = target->rect();
    for (QWidget* w = target; w->parentWidget() && w != this; w = w->parentWidget()) {
        r.translate(w->pos());
        if (!w->parentWidget()->rect().contains(r)) return false;
    }
    return true;
}

bool MainWindow::rowInView(const QString& gridName, int row, int col) const {
    GridView* g = binder_ ? binder_->grid(gridName) : nullptr;
    if (!g || row < 1) return false;
    for (int c : {col, 0}) {
        QTableView* v = g->viewOf(c);
        if (!v) continue;
        const QRect cell = v->visualRect(g->model()->index(row - 1, c));
        if (!cell.isEmpty() && visibleRect(v->viewport()).contains(cell)) return true;
    }
    return false;
}

void MainWindow::addTabStop(QWidget* w) {
    if (w && !extraTabStops_.contains(w)) extraTabStops_.append(w);
}

void MainWindow::uncover(const QRect& global) {
    if (global.isEmpty()) return;
    const QRect place = global.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible() || w->isMinimized() || w->parentWidget() != this || w->isModal()) continue;
        const QRect frame = w->frameGeometry();
        if (!frame.intersects(place)) continue;
        QScreen* screen = w->screen() ? w->screen() : this->screen();
        if (!screen) continue;
        const QSize border = frame.size() - w->size();
        const QRect to = stepAside(frame, place, screen->availableGeometry(), w->minimumSizeHint().expandedTo(w->minimumSize()) + border);
        if (to == frame) continue;
        if (to.size() != frame.size()) w->resize(to.size() - border);
        w->move(to.topLeft());
    }
}

} // namespace velmora
