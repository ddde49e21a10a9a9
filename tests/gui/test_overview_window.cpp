// The problems panel, the route diagram window and their menu items on the real window.
#include "diagram/route_diagram.h"
#include "editor/editor.h"
#include "editor/help/navigation_controller.h"
#include "editor/overview/overview_model.h"
#include "gui/main_window.h"
#include "gui/overview_widgets.h"
#include "gui_fixture.h"

#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSignalSpy>
#include <QTreeView>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

class OverviewWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        root_ = test::makeSampleInstall(dir_);
        QVERIFY2(!root_.isEmpty(), "velmora-sample failed");
    }
    void init() {
        win_ = std::make_unique<MainWindow>(root_);
        win_->show();
        QVERIFY(QTest::qWaitForWindowExposed(win_.get()));
        overview_ = win_->findChild<OverviewWidgets*>(u"overview"_s);
        QVERIFY(overview_);
    }
    void cleanup() { win_.reset(); }

    void viewMenuFollowsFileAndShowsBoth() {
        QStringList titles;
        for (QAction* a : win_->menuBar()->actions())
            titles << a->text();
        QVERIFY(titles.indexOf(u"ファイル(&F)"_s) == 0 && titles.indexOf(u"表示(&V)"_s) > 0);
        auto* view = win_->menuBar()->findChild<QMenu*>(u"mnuView"_s);
        QVERIFY(view);
        QStringList items;
        for (QAction* a : view->actions())
            items << a->text();
        items.removeAll(QString());
        QCOMPARE(items.mid(items.size() - 3), (QStringList{u"問題"_s, u"路線図"_s, u"保存済みとの違い"_s}));
        // A menu made later by another part lands in its place, not at the end.
        QMenu* help = findOrCreateMenu(win_->menuBar(), u"mnuHelp"_s, u"ヘルプ"_s);
        QMenu* edit = findOrCreateMenu(win_->menuBar(), u"mnuEdit"_s, u"編集"_s);
        QCOMPARE(findOrCreateMenu(win_->menuBar(), u"mnuView"_s, u"x"_s), view);
        titles.clear();
        for (QAction* a : win_->menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{u"ファイル(&F)"_s, u"編集(&E)"_s, u"表示(&V)"_s, u"ヘルプ(&H)"_s}));
        Q_UNUSED(help);
        Q_UNUSED(edit);

        QVERIFY(!overview_->problemsDock()->isVisible());
        const QList<QAction*> mine = view->actions().mid(view->actions().size() - 3);
        mine[0]->trigger();
        QVERIFY(overview_->problemsDock()->isVisible());
        QCOMPARE(overview_->problemsDock()->windowTitle(), u"問題"_s);
        mine[1]->trigger();
        QWidget* diagram = overview_->diagramWindow();
        QVERIFY(QTest::qWaitForWindowExposed(diagram));
        QCOMPARE(diagram->windowTitle(), u"路線図"_s);
        QCOMPARE(diagram->parentWidget(), win_.get());
    }

    void panelAndStatusFollowAnEditAndLeadToTheValue() {
        // A fresh editor: five warnings, no error.
        QTRY_COMPARE(overview_->statusLabel()->text(), u"エラー 0　警告 5"_s);
        QTreeView* list = overview_->problemsList();
        QCOMPARE(list->model()->rowCount(), 5);
        Editor& ed = win_->editor();
        ed.setBasicText(AtcSound2, u"ATC9"_s);
        QTRY_COMPARE(overview_->statusLabel()->text(), u"エラー 1　警告 4"_s);
        list = overview_->problemsList();
        QModelIndex item;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            if (list->model()->index(i, 2).data().toString() == u"ATC動作音2"_s) item = list->model()->index(i, 0);
        QVERIFY(item.isValid());
        QCOMPARE(item.data().toString(), u"基本初期設定"_s);
        QVERIFY2(item.siblingAtColumn(3).data().toString().endsWith(u"「列車/ATC9.wav」がありません"_s),
                 qPrintable(item.siblingAtColumn(3).data().toString()));
        // Going there: the route section first, so that the move shows.
        ed.navigation().shortcutClick(6);
        list->setCurrentIndex(item);
        emit list->activated(item);
        QCOMPARE(ed.picture(u"Picture2"_s).top(), 0);
        QCOMPARE(ed.focus(), u"Combo4(2)"_s);
    }

    // A re-check keeps the current problem (and its selection) while that problem is still there,
    // even when another before it goes; the panel is never emptied and refilled.
    void recheckKeepsTheCurrentProblem() {
        Editor& ed = win_->editor();
        ed.document().track.setCell(15, 1, u"線路\""_s);
        ed.document().routeData.setCell(36, 7, u"終点\""_s);
        win_->findChild<QAction*>(u"mnuProblems"_s)->trigger();
        overview_->model().checkNow();
        QTreeView* list = overview_->problemsList();
        const int count = list->model()->rowCount();
        QModelIndex last = list->model()->index(count - 1, 0);
        QVERIFY(last.siblingAtColumn(0).data().toString().startsWith(u"路線データ"_s));
        list->setCurrentIndex(last);
        const QString message = last.siblingAtColumn(3).data().toString();
        QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
        ed.document().track.setCell(15, 1, QString());
        overview_->model().checkNow();
        QCOMPARE(list->model()->rowCount(), count - 1);
        QCOMPARE(list->currentIndex().row(), count - 2);
        QCOMPARE(list->currentIndex().siblingAtColumn(3).data().toString(), message);
        QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(reset.size(), 0);
    }

    void clickOnAStationGoesToItsRow() {
        overview_->showDiagram();
        QWidget* diagram = overview_->diagramWindow();
        QVERIFY(QTest::qWaitForWindowExposed(diagram));
        auto* view = diagram->findChild<DiagramView*>(u"picDiagram"_s);
        QVERIFY(view);
        // The editor starts empty: two stations 800 m apart.
        Editor& ed = win_->editor();
        ed.document().routeData.setCell(1, 7, u"甲"_s);
        ed.document().routeData.setCell(2, 7, u"乙"_s);
        ed.document().routeData.setCell(2, 8, u"800"_s);
        overview_->model().checkNow();
        const DiagramLayout l = layoutDiagram(overview_->model().diagram(), QRectF(view->rect()));
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(qRound(l.x(800)), qRound(l.limits.center().y())));
        const Table& t = ed.document().routeData;
        // The jump comes after the mouse event, not inside it.
        QTRY_COMPARE(t.row(), 2);
        QCOMPARE(t.col(), 7);
        QCOMPARE(ed.picture(u"Picture2"_s).top(), -47880);
        QCOMPARE(ed.focus(), u"Text8"_s);
    }

    // Stations at one distance: a click on their tick goes to each in turn, a click on a name to
    // its own station, and the keys reach each.
    void clickOnAStackCyclesThroughIt() {
        overview_->showDiagram();
        QWidget* diagram = overview_->diagramWindow();
        QVERIFY(QTest::qWaitForWindowExposed(diagram));
        auto* view = diagram->findChild<DiagramView*>(u"picDiagram"_s);
        Editor& ed = win_->editor();
        Table& t = ed.document().routeData;
        t.setCell(1, 7, u"甲"_s);
        t.setCell(2, 7, u"乙"_s);
        t.setCell(2, 8, u"800"_s);
        t.setCell(3, 7, u"丙"_s); // 0 m after 乙: at one distance (an error the check reports)
        overview_->model().checkNow();
        const RouteDiagram& d = overview_->model().diagram();
        QCOMPARE(d.stations.size(), 3);
        for (int expected : {2, 3, 2}) {
            // (The window may have stepped aside and shrunk after the jump before.)
            const DiagramLayout l = layoutDiagram(d, QRectF(view->rect()));
            QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(qRound(l.x(800)), qRound(l.limits.center().y())));
            QTRY_COMPARE(t.row(), expected);
            QCOMPARE(d.stations[view->currentStation()].row, expected);
        }
        // A click on a name: that station, wherever the keys stand.
        for (int i : {2, 1}) {
            const QList<DiagramNamePlace> names =
                placeStationNames(d, layoutDiagram(d, QRectF(view->rect())), diagramFont(view->font()));
            QCOMPARE(names.size(), 3);
            QTest::mouseClick(view, Qt::LeftButton, {}, names[i].box.boundingRect().center().toPoint());
            QTRY_COMPARE(t.row(), d.stations[i].row);
        }
        // The keys step onto each of the stack.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Home);
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(view->currentStation(), 1);
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(view->currentStation(), 2);
        QVERIFY2(view->accessibleDescription().contains(u"「丙」"_s), qPrintable(view->accessibleDescription()));
    }

    // The window at the smallest size it allows: the lane captions 線路/近景/遠景 are whole and
    // clear of each other, as drawn at the size the diagram then has.
    void laneCaptionsApartInTheSmallestWindow() {
        Table& t = win_->editor().document().routeData;
        t.setCell(1, 7, u"甲"_s);
        t.setCell(2, 7, u"乙"_s);
        t.setCell(2, 8, u"800"_s);
        t.setCell(1, 28, u"1"_s); // a special track band: the lane has content
        t.setCell(1, 30, u"500"_s);
        overview_->showDiagram();
        QWidget* window = overview_->diagramWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->resize(1, 1);
        QTRY_COMPARE(window->size(), window->minimumSizeHint().expandedTo(window->minimumSize()));
        overview_->model().checkNow();
        auto* view = window->findChild<DiagramView*>(u"picDiagram"_s);
        QImage image(view->size(), QImage::Format_RGB32);
        QPainter p(&image);
        p.setFont(view->font());
        QHash<QString, QRectF> captions;
        paintRouteDiagram(p, QRectF(image.rect()), overview_->model().diagram(), std::nullopt, [&](const DiagramText& d) {
            if (d.text == u"線路"_s || d.text == u"近景"_s || d.text == u"遠景"_s)
                captions.insert(d.text, QFontMetricsF(d.font).boundingRect(d.text).translated(d.at));
        });
        QCOMPARE(captions.size(), 3);
        const QList<QRectF> boxes = captions.values();
        for (int i = 0; i < boxes.size(); ++i)
            for (int j = i + 1; j < boxes.size(); ++j)
                QVERIFY2(!boxes[i].intersects(boxes[j]), qPrintable(u"%1 px high"_s.arg(view->height())));
    }

  private:
    QTemporaryDir dir_;
    QString root_;
    std::unique_ptr<MainWindow> win_;
    OverviewWidgets* overview_ = nullptr;
};

QTEST_MAIN(OverviewWindowTest)
#include "test_overview_window.moc"
