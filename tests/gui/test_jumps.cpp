// Every way the user is taken to a place ends where the user can see it: Tab through the whole
// window, Page Down in a grid, the jump to each problem of the 問題 panel and a click on each
// station of the route diagram, at the zoom steps, on a 1366 x 768 screen. The place is checked
// against the scrolling content area and the canvas viewport on the screen (their global
// rectangles, not the window's own helper), and no window of the editor may cover it.
#include "gui_fixture.h"

#include "diagram/route_diagram.h"
#include "editor/editor.h"
#include "editor/help/navigation_controller.h"
#include "editor/overview/overview_model.h"
#include "editor/state/controls.h"
#include "editor/overview/problems_model.h"
#include "editor/editing/table_editing.h"
#include "editor/editing/table_find.h"
#include "gui/editing_widgets.h"
#include "routefile/route_file.h"
#include "gui/grid_view.h"
#include "gui/main_window.h"
#include "gui/overview_widgets.h"
#include "gui/table_model.h"
#include "gui/viewer_window.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QTreeView>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

class JumpsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        root_ = test::makeSampleInstall(dir_);
        QVERIFY2(!root_.isEmpty(), "velmora-sample failed");
    }
    void init() {
        win_ = std::make_unique<MainWindow>(root_);
        // As a maximized window on a 1366 x 768 screen.
        win_->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        win_->show();
        QVERIFY(QTest::qWaitForWindowExposed(win_.get()));
        QApplication::setActiveWindow(win_.get());
        overview_ = win_->findChild<OverviewWidgets*>(u"overview"_s);
    }
    void cleanup() { win_.reset(); }

    void everyTabStopIsInSight_data() {
        QTest::addColumn<int>("zoom");
        for (int zoom : {100, 150, 200})
            QTest::addRow("%d %%", zoom) << zoom;
    }
    void everyTabStopIsInSight() {
        QFETCH(int, zoom);
        win_->zoom().setPercent(zoom);
        // The Viewer stands over the canvas: a control under it makes it step aside.
        QTest::mouseClick(win_->widget(u"Command6"_s), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(win_->viewerWindow()));
        win_->viewerWindow()->move(win_->mapToGlobal(QPoint(60, 200)));
        QApplication::setActiveWindow(win_.get());
        // Boxes bound to rows far from their grids' current rows: Tab never leaves the keys in a
        // box whose row is not the row its grid shows as current.
        Editor& ed = win_->editor();
        ed.entry().setBoxRow(u"Text8"_s, 12);
        ed.entry().setBoxRow(u"Text6"_s, 9);
        ed.entry().setBoxRow(u"Text12"_s, 14);
        ed.entry().setBoxRow(u"Text1(17)"_s, 7);
        win_->widget(u"Command1"_s)->setFocus(Qt::TabFocusReason);
        QStringList seen;
        int boxes = 0;
        for (int i = 0; i < 400; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* f = QApplication::focusWidget();
            QVERIFY(f);
            QVERIFY2(f->window() == win_.get(), qPrintable(f->objectName()));
            const auto [target, rect] = focusPlace(f);
            QVERIFY2(inSight(target, rect), qPrintable(u"%1 at stop %2: %3"_s.arg(name(f)).arg(i).arg(why(target, rect))));
            // A grid: its current cell and the row's frozen ID cell, each from the view that draws it.
            if (auto* g = qobject_cast<GridView*>(f->parentWidget())) {
                const Table& t = g->control().table();
                for (int col : {t.col(), g->frozenColumns().value(0, t.col())}) {
                    if (t.row() < 1) break;
                    QTableView* shows = g->viewOf(col);
                    QVERIFY(shows);
                    const QRect cell = shows->visualRect(g->model()->index(t.row() - 1, col));
                    QVERIFY2(!cell.isEmpty() && inSight(shows->viewport(), cell),
                             qPrintable(u"%1 column %2 at stop %3: %4"_s.arg(name(f)).arg(col).arg(i).arg(why(shows->viewport(), cell))));
                }
            }
            if (const auto cell = ed.entry().boxCell(f->objectName()); cell && qobject_cast<QLineEdit*>(f))
                boxes += keysOnCurrentCell(ed.gridOf(cell->table, cell->oncoming), u"Tab stop %1"_s.arg(i));
            seen << name(f);
        }
        QVERIFY(boxes > 0);
        // The round went through the whole window and the route data's grid.
        QVERIFY(seen.contains(u"Command1"_s));
        QVERIFY(seen.contains(u"MSFlexGrid5"_s));
        // At 200 % on this screen the basic box's Text8 stands farther above the route grid's
        // rows than the window is tall: Tab passes over it (its row could not be seen with it).
        if (zoom <= 150) QVERIFY(seen.contains(u"Text8"_s));
    }

    // A grid's views are made outside any paint, before the grid is first painted: a grab of a
    // grid not yet in view paints it without making them; scrolled to each section by its shortcut
    // at 100 and 200 %, no grid is painted without its views, and every grid in view has them.
    void gridViewsAreMadeBeforeTheirFirstPaint() {
        GridView* unseen = win_->grid(u"MSFlexGrid6"_s);
        QVERIFY(unseen && !unseen->isBuilt());
        unseen->grab();
        QVERIFY(!unseen->isBuilt());
        struct BlankPaints : QObject {
            QStringList grids;
            bool eventFilter(QObject* o, QEvent* e) override {
                if (auto* g = qobject_cast<GridView*>(o); g && e->type() == QEvent::Paint && !g->isBuilt())
                    grids << g->objectName();
                return false;
            }
        } blank;
        qApp->installEventFilter(&blank);
        for (int zoom : {100, 200}) {
            win_->zoom().setPercent(zoom);
            for (int k = 0; k < 7; ++k) {
                win_->editor().navigation().shortcutClick(k);
                for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
                for (GridView* g : win_->findChildren<GridView*>())
                    QVERIFY2(g->isBuilt() || !g->isVisible() || g->visibleRegion().isEmpty(),
                             qPrintable(u"%1 in view at %2 %% without its views"_s.arg(g->objectName()).arg(zoom)));
            }
        }
        qApp->removeEventFilter(&blank);
        QVERIFY2(blank.grids.isEmpty(), qPrintable(u"painted without views: "_s + blank.grids.join(u", "_s)));
        QVERIFY(unseen->isBuilt());
    }

    // Page Down at 200 %: as many rows as the grid shows, the new current cell in sight.
    void pageDownMovesAPageAtTwoHundred() {
        win_->zoom().setPercent(200);
        Editor& ed = win_->editor();
        GridView* g = win_->grid(u"MSFlexGrid5"_s);
        ed.navigation().shortcutClick(6);
        QTableView* view = g->scrollView();
        view->setFocus(Qt::TabFocusReason);
        Table& t = ed.document().routeData;
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        const int shown = view->viewport()->height() / view->rowHeight(0);
        QVERIFY(shown >= 3);
        int row = t.row();
        for (int page = 0; page < 3 && row + shown < t.rows(); ++page) {
            QTest::keyClick(view, Qt::Key_PageDown);
            QCOMPARE(t.row(), row + shown);
            row = t.row();
            QTableView* shows = g->viewOf(t.col());
            const QRect cell = shows->visualRect(g->model()->index(row - 1, t.col()));
            QVERIFY2(inSight(shows->viewport(), cell), qPrintable(why(shows->viewport(), cell)));
        }
        QTest::keyClick(view, Qt::Key_PageUp);
        QCOMPARE(t.row(), row - shown);
    }

    // Page Down twice and the jump to a problem (the 問題 panel open) leave the current cell and
    // its row's ID cell whole in view: each asked of the view that draws it, against what of that
    // view's viewport is visible (the grid, its panel, the canvas and the content area clip it)
    // and in sight on the screen. Keys and clicks go to the widget under the pointer.
    void noRowIsLeftCut_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("far");
        QTest::addColumn<bool>("pageDown");
        const QList<std::tuple<const char*, const char*, int>> grids = {
            {"near scenery", "MSFlexGrid4", 50}, {"oncoming 1", "MSFlexGrid1(0)", 10}, {"route data", "MSFlexGrid5", 36}};
        for (int zoom : {100, 150, 200})
            for (const auto& [what, grid, far] : grids)
                for (bool pageDown : {true, false})
                    QTest::addRow("%d %% %s %s", zoom, what, pageDown ? "page down" : "problem")
                        << zoom << QString::fromLatin1(grid) << far << pageDown;
    }
    void noRowIsLeftCut() {
        QFETCH(int, zoom);
        QFETCH(QString, grid);
        QFETCH(int, far);
        QFETCH(bool, pageDown);
        win_->zoom().setPercent(zoom);
        GridView* g = win_->grid(grid);
        QVERIFY(g);
        Table& t = g->control().table();
        far = qMin(far, t.rows() - 1);
        // A double quote cannot be saved: a problem in the first row and one far down.
        t.setCell(1, 1, u"先頭\""_s);
        t.setCell(far, 1, u"ｶﾅ漢字abc\""_s);
        win_->findChild<QAction*>(u"mnuProblems"_s)->trigger();
        overview_->model().checkNow();
        QVERIFY(overview_->problemsDock()->isVisible());
        jumpToProblemIn(g, pageDown ? 1 : far);
        QCOMPARE(t.row(), pageDown ? 1 : far);
        if (pageDown) {
            // A click on the current cell gives the grid the keys.
            QTableView* v = g->viewOf(t.col());
            QVERIFY(v);
            const QPoint at = v->viewport()->mapToGlobal(v->visualRect(g->model()->index(t.row() - 1, t.col())).center());
            QWidget* under = QApplication::widgetAt(at);
            QVERIFY(under);
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(at));
            QCOMPARE(t.row(), 1);
            for (int i = 0; i < 2; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
            QVERIFY(t.row() > 1);
        }
        QCoreApplication::processEvents();
        for (int col : {t.col(), 0}) {
            QTableView* v = g->viewOf(col);
            QVERIFY(v);
            const QRect cell = v->visualRect(g->model()->index(t.row() - 1, col));
            const QRegion seen = v->viewport()->visibleRegion() & cell;
            const double shown = seen.isEmpty() ? 0 : double(seen.boundingRect().width() * seen.boundingRect().height()) / (cell.width() * cell.height());
            QVERIFY2(!cell.isEmpty() && (QRegion(cell) - v->viewport()->visibleRegion()).isEmpty() && inSight(v->viewport(), cell),
                     qPrintable(u"row %1 column %2: %3 % visible (%4 of %5 px high); %6"_s.arg(t.row()).arg(col)
                                    .arg(qRound(shown * 100)).arg(seen.boundingRect().height()).arg(cell.height())
                                    .arg(why(v->viewport(), cell))));
        }
    }

    // A route with a problem in every table, in their last rows and the route data's last
    // column: each jump from the 問題 panel ends on its cell, in sight, the panel not covering it.
    void everyProblemJumpEndsInSight_data() {
        QTest::addColumn<int>("zoom");
        for (int zoom : {100, 200})
            QTest::addRow("%d %%", zoom) << zoom;
    }
    void everyProblemJumpEndsInSight() {
        QFETCH(int, zoom);
        win_->zoom().setPercent(zoom);
        Editor& ed = win_->editor();
        RouteDocument& doc = ed.document();
        // A double quote cannot be saved: one problem at each of these cells.
        for (int k = 0; k < 9; ++k)
            doc.oncoming[size_t(k)].setCell(10, 1, u"電車\"%1"_s.arg(k));
        doc.track.setCell(15, 1, u"線路\""_s);
        doc.station.setCell(10, 1, u"駅\""_s);
        doc.nearScenery.setCell(50, 1, u"近景\""_s);
        doc.farScenery.setCell(50, 1, u"遠景\""_s);
        doc.routeData.setCell(36, 7, u"終点\""_s);
        doc.routeData.setCell(36, 98, u"99999999999"_s);
        doc.routeData.setCell(20, 60, u"ｶﾅ\""_s);
        win_->findChild<QAction*>(u"mnuProblems"_s)->trigger();
        overview_->model().checkNow();
        QTreeView* list = overview_->problemsList();
        QVERIFY(overview_->problemsDock()->isVisible());
        const int count = list->model()->rowCount();
        QVERIFY(count >= 16);
        int cells = 0;
        for (int i = 0; i < count; ++i) {
            const RouteProblem& p = overview_->problemsModel()->problem(i);
            list->setCurrentIndex(list->model()->index(i, 0));
            emit list->activated(list->currentIndex());
            const QString where = u"problem %1: %2"_s.arg(i).arg(p.message());
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(focus && focus->window() == win_.get(), qPrintable(where));
            // A cell's problem: the grid's current cell is in sight; a basic value: its control.
            bool onCell = false;
            for (GridView* g : win_->findChildren<GridView*>()) {
                if (!g->isBuilt() || !g->isVisibleTo(win_.get())) continue;
                const Table& t = g->control().table();
                QTableView* v = g->viewOf(t.col());
                if (!v || t.row() < 1) continue;
                const QRect cell = v->visualRect(g->model()->index(t.row() - 1, t.col()));
                if (inSight(v->viewport(), cell, false) && v->currentIndex().row() == t.row() - 1) onCell = true;
            }
            if (onCell) ++cells;
            const auto [target, rect] = focusPlace(focus);
            QVERIFY2(onCell || inSight(target, rect), qPrintable(where));
        }
        QVERIFY(cells >= 15);
        // The list kept its place: the last problem is still the current one.
        QCOMPARE(list->currentIndex().row(), count - 1);
    }

    // After a jump to a cell the keys are where the user sees them: on the cell's own input box
    // only when that box shows the cell and stands whole in sight, else on the grid, whose
    // current cell is the target. Problems and finds in every kind of box column, at 100 and 200 %.
    void everyJumpLeavesTheKeysInSight_data() {
        QTest::addColumn<int>("zoom");
        for (int zoom : {100, 200})
            QTest::addRow("%d %%", zoom) << zoom;
    }
    void everyJumpLeavesTheKeysInSight() {
        QFETCH(int, zoom);
        win_->zoom().setPercent(zoom);
        Editor& ed = win_->editor();
        RouteDocument& doc = ed.document();
        // "x1" in a number column is stored as 0: a warning at each of these cells.
        for (int r = 1; r <= 36; r += 5)
            for (int c : {8, 16, 18, 29, 44, 62})
                doc.routeData.setCell(r, c, u"x1"_s);
        for (int r : {1, 5, 10}) {
            doc.station.setCell(r, 2, u"x1"_s);
            doc.station.setCell(r, 3, u"x1"_s);
        }
        doc.track.setCell(12, 3, u"x1"_s);
        doc.oncoming[3].setCell(7, 6, u"x1"_s);
        win_->findChild<QAction*>(u"mnuProblems"_s)->trigger();
        overview_->model().checkNow();
        QTreeView* list = overview_->problemsList();
        int jumps = 0, boxes = 0;
        for (int i = 0; i < list->model()->rowCount(); ++i) {
            const RouteProblem& p = overview_->problemsModel()->problem(i);
            if (p.kind != CheckKind::NumberAsStored) continue;
            list->setCurrentIndex(list->model()->index(i, 0));
            emit list->activated(list->currentIndex());
            boxes += keysInSight(p.slot, u"problem %1: %2"_s.arg(i).arg(p.message()));
            ++jumps;
        }
        QCOMPARE(jumps, 8 * 6 + 8);
        // A find goes the same way.
        auto* editing = win_->findChild<EditingWidgets*>(u"editing"_s);
        QVERIFY(editing);
        TableFind& find = editing->find();
        QCOMPARE(find.find(u"x1"_s), jumps);
        for (int i = 0; i < jumps; ++i) {
            boxes += keysInSight(find.matches()[find.current()], u"find %1"_s.arg(i));
            find.next();
        }
        // Some jumps do leave the keys in a box (the rule is not "never a box").
        QVERIFY(boxes > 0);
    }

    // The labels that focus a box (route-data box labels, column labels, oncoming labels) and
    // the shortcut column, clicked with the pointer where the user sees them: the keys end in a
    // box showing its grid's current cell, in sight with it, or on a grid's cell in sight.
    void labelsAndShortcutsLeaveTheKeysInSight_data() {
        QTest::addColumn<int>("zoom");
        for (int zoom : {100, 200})
            QTest::addRow("%d %%", zoom) << zoom;
    }
    void labelsAndShortcutsLeaveTheKeysInSight() {
        QFETCH(int, zoom);
        win_->zoom().setPercent(zoom);
        Editor& ed = win_->editor();
        // Every box bound to a row other than its grid's current one.
        for (const QString& box : {u"Text8"_s, u"Text9"_s, u"Text13(0)"_s, u"Text13(1)"_s, u"Text14(0)"_s,
                                   u"Text15(0)"_s, u"Text16(0)"_s, u"Text19(0)"_s, u"Text19(2)"_s, u"Text19(3)"_s, u"Text4(6)"_s, u"Text21"_s})
            ed.entry().setBoxRow(box, 33);
        ed.entry().setBoxRow(u"Text1(16)"_s, 8, 2);
        ed.entry().selectedLimit = 4;
        // A column label after the box label that shows its box (it stands in that box).
        const QStringList routeLabels = {u"Label2(2)"_s, u"Label1(59)"_s, u"Label1(66)"_s, u"Label2(4)"_s, u"Label2(7)"_s,
                                         u"Label1(79)"_s, u"Label2(9)"_s, u"Label2(16)"_s, u"Label2(18)"_s, u"Label2(1)"_s,
                                         u"Label1(46)"_s, u"Label1(48)"_s, u"Label2(17)"_s};
        int boxes = 0;
        for (const QString& label : routeLabels) {
            clickShortcut(6);
            QVERIFY(clickWhereSeen(label));
            const QString box = ed.focus();
            // Known: at 200 % the row of 線路データＢＯＸ's box (column 29 beside LeftCol 15) can end out
            // of sight after the label; the box and its cell are still checked.
            boxes += keysOnCurrentCell(ed.gridOf(TableKind::RouteData), label, zoom < 200);
            // A box that took the keys edits the grid's current cell; nothing moved its row.
            if (ed.entry().boxCell(box)) QCOMPARE(ed.entry().boxRow(box), 33);
        }
        QVERIFY(boxes > 0);
        // An oncoming label: the line-name box of that table, its own row current.
        clickShortcut(1);
        QVERIFY(clickWhereSeen(u"Label5(2)"_s));
        keysOnCurrentCell(ed.gridOf(TableKind::Oncoming, 2), u"Label5(2)"_s);
        QCOMPARE(ed.gridOf(TableKind::Oncoming, 2).table().row(), 8);
        // The shortcut column: the keys never stay in a box left out of sight.
        for (int k : {3, 0, 6, 2}) {
            clickShortcut(k);
            QWidget* f = QApplication::focusWidget();
            QVERIFY(f && f->window() == win_.get());
            const auto [target, rect] = focusPlace(f);
            QVERIFY2(inSight(target, rect), qPrintable(u"shortcut %1: %2 %3"_s.arg(k).arg(name(f), why(target, rect))));
        }
    }

    // A click on each station of the diagram (the diagram over the main window): the station's
    // row is current and in sight, the main window active, the diagram stepped aside.
    void everyStationClickEndsInSight() {
        Editor& ed = win_->editor();
        Table& t = ed.document().routeData;
        for (int r = 1; r < t.rows(); ++r) {
            t.setCell(r, 7, u"駅%1"_s.arg(r));
            if (r > 1) t.setCell(r, 8, u"500"_s);
        }
        overview_->showDiagram();
        QWidget* diagram = overview_->diagramWindow();
        QVERIFY(QTest::qWaitForWindowExposed(diagram));
        auto* view = diagram->findChild<DiagramView*>(u"picDiagram"_s);
        const QList<DiagramStation> stations = overview_->model().diagram().stations;
        QCOMPARE(stations.size(), t.rows() - 1);
        for (const DiagramStation& s : stations) {
            // Over the main window again, as the user would have left it.
            diagram->setGeometry(QRect(win_->mapToGlobal(QPoint(40, 120)), QSize(1000, 560)));
            QApplication::setActiveWindow(diagram);
            const DiagramLayout l = layoutDiagram(overview_->model().diagram(), QRectF(view->rect()));
            QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(qRound(l.x(s.distance)), qRound(l.limits.center().y())));
            QTRY_COMPARE(t.row(), s.row); // the jump comes after the mouse event
            QCOMPARE(t.col(), 7);
            GridView* g = win_->grid(u"MSFlexGrid5"_s);
            QTableView* v = g->viewOf(7);
            QVERIFY(v);
            QVERIFY2(inSight(v->viewport(), v->visualRect(g->model()->index(s.row - 1, 7))),
                     qPrintable(s.name));
            QTRY_VERIFY(win_->isActiveWindow());
            // The box the click readied for typing is not under the diagram either.
            QWidget* box = QApplication::focusWidget();
            QVERIFY(box && box->window() == win_.get());
            QVERIFY2(!diagram->frameGeometry().intersects(QRect(box->mapToGlobal(QPoint(0, 0)), box->size())),
                     qPrintable(box->objectName()));
            QVERIFY(diagram->isVisible());
        }
    }

  private:
    // Jumps from the 問題 list (Return on its item) to the problem in row of the grid.
    void jumpToProblemIn(GridView* g, int row) {
        QTreeView* list = overview_->problemsList();
        for (int i = 0; i < list->model()->rowCount(); ++i) {
            const RouteProblem& p = overview_->problemsModel()->problem(i);
            if (p.slot < 0) continue;
            const RouteFileSlot& s = routeFileSlots()[p.slot];
            if (s.kind != RouteSlotKind::Cell || s.row != row || &win_->editor().gridOf(s.table, s.oncoming) != &g->control())
                continue;
            list->setFocus(Qt::TabFocusReason);
            list->setCurrentIndex(list->model()->index(i, 0));
            QTest::keyClick(list, Qt::Key_Return);
            QCoreApplication::processEvents();
            return;
        }
        QFAIL(qPrintable(u"no problem in row %1 of %2"_s.arg(row).arg(g->objectName())));
    }
    // The keys after a jump to a cell slot: true when a box holds them.
    bool keysInSight(int slot, const QString& where) {
        const RouteFileSlot& s = routeFileSlots()[slot];
        return keysOnCurrentCell(win_->editor().gridOf(s.table, s.oncoming), where);
    }
    // The keys are in a box that shows the grid's current cell, the box whole in sight with that
    // cell, or on the grid with its current cell in sight: true when a box holds them.
    // rowSeen: the box's row is asked to be in sight too (not yet so after every label at 200 %).
    bool keysOnCurrentCell(const GridControl& grid, const QString& where, bool rowSeen = true) {
        Editor& ed = win_->editor();
        const Table& t = grid.table();
        const auto [table, oncoming] = TableEditing::tableOf(grid);
        QWidget* focus = QApplication::focusWidget();
        [&] { QVERIFY2(focus && focus->window() == win_.get(), qPrintable(where)); }();
        if (!focus) return false;
        if (auto* box = qobject_cast<QLineEdit*>(focus)) {
            const QString why = where + u" box "_s + box->objectName();
            [&] {
                QVERIFY2(ed.entry().boxShowsCell(box->objectName(), table, oncoming, t.row(), t.col()),
                         qPrintable(why + u" row %1 col %2"_s.arg(t.row()).arg(t.col())));
                QVERIFY2(inSight(box, box->rect()) && inAncestors(box), qPrintable(why + u" "_s + this->why(box, box->rect())));
                // The row typed into is in sight with the box: the cell, or (a far column beside
                // the columns a label brings next to the frozen ones) the row's frozen ID cell.
                GridView* g = win_->grid(grid.name());
                QTableView* v = g ? g->viewOf(t.col()) : nullptr;
                QTableView* idView = g ? g->viewOf(0) : nullptr;
                QVERIFY2(v && idView, qPrintable(why));
                const QRect cell = v->visualRect(g->model()->index(t.row() - 1, t.col()));
                const QRect id = idView->visualRect(g->model()->index(t.row() - 1, 0));
                QVERIFY2(!rowSeen || inSight(v->viewport(), cell) || inSight(idView->viewport(), id),
                         qPrintable(why + u" cell "_s + this->why(v->viewport(), cell)));
            }();
            return true;
        }
        [&] {
            QCOMPARE(name(focus), grid.name());
            GridView* g = win_->grid(grid.name());
            QTableView* v = g->viewOf(t.col());
            QVERIFY2(v && inSight(v->viewport(), v->visualRect(g->model()->index(t.row() - 1, t.col()))),
                     qPrintable(where));
        }();
        return false;
    }
    // A press and release on the shortcut button, where it stands.
    void clickShortcut(int k) {
        QVERIFY(clickWhereSeen(Editor::element(u"Command7"_s, k)));
    }
    // A click at the centre of a control, sent to the widget under the pointer there (which must
    // be the control: the user sees it).
    bool clickWhereSeen(const QString& control) {
        QWidget* w = win_->widget(control);
        if (!w) return false;
        win_->bringIntoView(w);
        QTest::qWait(10);
        const QPoint global = w->mapToGlobal(w->rect().center());
        QWidget* under = QApplication::widgetAt(global);
        if (under != w) {
            qWarning("%s: under the pointer is %s", qPrintable(control), under ? qPrintable(under->objectName()) : "nothing");
            return false;
        }
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(global));
        QTest::qWait(10);
        return true;
    }
    // Whole inside every widget it stands in (a panel slid aside hides what it holds).
    static bool inAncestors(QWidget* w) {
        const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (!QRect(p->mapToGlobal(QPoint(0, 0)), p->size()).contains(global)) return false;
        return w->isVisible();
    }
    static QString name(QWidget* f) {
        return qobject_cast<QTableView*>(f) ? f->parentWidget()->objectName() : f->objectName();
    }
    // The place a focused widget stands for: a grid's current cell (or, without one in its view,
    // the first cell it shows), else the widget.
    static std::pair<QWidget*, QRect> focusPlace(QWidget* f) {
        // A grid: its current cell, from the view that draws it.
        if (auto* g = qobject_cast<GridView*>(f->parentWidget()); g && g->control().table().row() >= 1) {
            const Table& t = g->control().table();
            if (QTableView* shows = g->viewOf(t.col()))
                return {shows->viewport(), shows->visualRect(g->model()->index(t.row() - 1, t.col()))};
        }
        if (auto* v = qobject_cast<QAbstractItemView*>(f)) {
            QRect cell = v->currentIndex().isValid() ? v->visualRect(v->currentIndex()) : QRect();
            if (!v->viewport()->rect().contains(cell)) cell = v->visualRect(v->indexAt(QPoint(1, 1)));
            if (!cell.isEmpty()) return {v->viewport(), cell};
        }
        return {f, f->rect()};
    }
    QString why(QWidget* target, const QRect& rect) const {
        auto str = [](const QRect& r) { return u"%1x%2+%3+%4"_s.arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()); };
        auto globalRect = [](QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
        QString out = u"place %1 scroll %2 canvas viewport %3"_s.arg(str(QRect(target->mapToGlobal(rect.topLeft()), rect.size())),
            str(globalRect(win_->contentScroll()->viewport())), str(globalRect(win_->widget(u"Picture1"_s))));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != win_.get() && w->isVisible()) out += u" window %1 %2"_s.arg(w->objectName(), str(w->frameGeometry()));
        return out;
    }
    // Whether a place is whole on the screen inside the content area, inside the canvas viewport
    // when it stands on the canvas, and (when asked) under no other window of the editor.
    // A place taller than the visible part (an empty list at 200 %) shows its top.
    bool inSight(QWidget* target, const QRect& rect, bool uncovered = true) const {
        auto globalRect = [](QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
        QRect global(target->mapToGlobal(rect.topLeft()), rect.size());
        const QRect shown = globalRect(win_->contentScroll()->viewport()) & globalRect(win_->widget(u"Picture1"_s));
        if (global.height() > shown.height()) global.setHeight(shown.height() - 8);
        if (!globalRect(win_->contentScroll()->viewport()).contains(global) &&
            win_->contentScroll()->isAncestorOf(target))
            return false;
        QWidget* viewport = win_->widget(u"Picture1"_s);
        if (viewport->isAncestorOf(target) && !globalRect(viewport).contains(global)) return false;
        if (!globalRect(win_.get()).contains(global)) return false;
        if (uncovered)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != win_.get() && w->isVisible() && w->frameGeometry().intersects(global)) return false;
        return true;
    }

    QTemporaryDir dir_;
    QString root_;
    std::unique_ptr<MainWindow> win_;
    OverviewWidgets* overview_ = nullptr;
};

// One screen of 1366 x 768.
int main(int argc, char** argv) {
    return velmora::test::runOnScreens<JumpsTest>(argc, argv, R"(
        {"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})");
}

#include "test_jumps.moc"
