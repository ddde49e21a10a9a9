// What a screen reader learns through Qt's accessibility interfaces (those Orca reads over
// AT-SPI): a grid move raises focus and selection events, a grid never shown still answers with its
// cells, every control that Tab reaches is named by its label, the 問題 list and the diagram are
// reached by Tab and named, and the diagram is used with the keys, reading each station.
#include "gui_fixture.h"

#include "diagram/route_diagram.h"
#include "editor/editor.h"
#include "editor/overview/overview_model.h"
#include "editor/overview/problems_model.h"
#include "gui/grid_view.h"
#include "gui/main_window.h"
#include "gui/overview_widgets.h"
#include "gui/widget_binder.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QComboBox>
#include <QDockWidget>
#include <QTableView>
#include <QTreeView>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {
struct Heard {
    QAccessible::Event type;
    QObject* object;
    int child;
};
QList<Heard>& heard() {
    static QList<Heard> events;
    return events;
}
void listen(QAccessibleEvent* e) { heard().append({e->type(), e->object(), e->child()}); }
} // namespace

class ScreenReaderTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        root_ = test::makeSampleInstall(dir_);
        QVERIFY2(!root_.isEmpty(), "velmora-sample failed");
        QAccessible::installUpdateHandler(listen);
        QAccessible::setActive(true);
    }
    void init() {
        win_ = std::make_unique<MainWindow>(root_);
        win_->resize(1280, 900);
        win_->show();
        QVERIFY(QTest::qWaitForWindowExposed(win_.get()));
        QApplication::setActiveWindow(win_.get());
        overview_ = win_->findChild<OverviewWidgets*>(u"overview"_s);
        heard().clear();
    }
    void cleanup() {
        win_.reset();
        heard().clear();
    }

    // A grid move reaches the view through its selection model's signals, from which Qt's table
    // tells a screen reader of the focused and selected cell (only a real platform has a reader's
    // bridge: here the signals and the focused cell are checked).
    void gridMovesAreHeard() {
        test::DialogAnswerer answers;
        GridView* g = win_->grid(u"MSFlexGrid5"_s);
        QTableView* view = g->scrollView();
        win_->editor().document().routeData.setCurrent(3, 9);
        view->setFocus(Qt::TabFocusReason);
        QSignalSpy current(view->selectionModel(), &QItemSelectionModel::currentChanged);
        QSignalSpy selected(view->selectionModel(), &QItemSelectionModel::selectionChanged);
        const Table& t = win_->editor().document().routeData;
        const std::pair<int, int> start(t.row(), t.col());
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Right);
        QVERIFY2(current.size() == 2, qPrintable(u"%1,%2 -> %3,%4: %5"_s.arg(start.first).arg(start.second).arg(t.row()).arg(t.col()).arg(current.size())));
        QCOMPARE(selected.size(), 2);
        // A move made by the editor (a click's checks, a jump) is reported the same way.
        win_->editor().document().routeData.setCurrent(8, 9);
        QCOMPARE(current.size(), 3);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
        QVERIFY(table && table->tableInterface());
        const QList<QAccessibleInterface*> cells = table->tableInterface()->selectedCells();
        QCOMPARE(cells.size(), 1);
        QCOMPARE(cells[0]->tableCellInterface()->rowIndex(), t.row() - 1);
        QCOMPARE(cells[0]->tableCellInterface()->columnIndex(), t.col());
    }

    // A grid of a section never scrolled to answers with its cells all the same.
    void unseenGridAnswersWithItsCells() {
        GridView* g = win_->grid(u"MSFlexGrid6"_s);
        QVERIFY(!g->isBuilt());
        win_->editor().document().farScenery.setCell(3, 1, u"遠景ｶﾞｿﾞｳ"_s);
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(g);
        QVERIFY(grid);
        QVERIFY(!g->accessibleName().isEmpty());
        QCOMPARE(grid->text(QAccessible::Name), g->accessibleName());
        QVERIFY(grid->childCount() > 0);
        QAccessibleTableInterface* table = nullptr;
        for (int i = 0; i < grid->childCount() && !table; ++i)
            if (QAccessibleInterface* c = grid->child(i); c && c->object() == g->scrollView()) table = c->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 50);
        QAccessibleInterface* cell = table->cellAt(2, 1);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), u"遠景ｶﾞｿﾞｳ"_s);
    }

    // Every control Tab reaches is named; combo boxes by their label, not their value.
    void everyTabStopIsNamed() {
        win_->findChild<QAction*>(u"mnuProblems"_s)->trigger();
        overview_->problemsList();
        QStringList unnamed;
        QWidget* start = win_->widget(u"Command1"_s);
        start->setFocus(Qt::TabFocusReason);
        QSet<QWidget*> visited;
        for (int i = 0; i < 500; ++i) {
            QWidget* f = QApplication::focusWidget();
            if (visited.contains(f)) break;
            visited.insert(f);
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f);
            if (!a || a->text(QAccessible::Name).trimmed().isEmpty()) unnamed << f->objectName();
            QTest::keyClick(f, Qt::Key_Tab);
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_s)));
        QVERIFY2(visited.size() > 100, qPrintable(QString::number(visited.size())));
        // The 問題 list is one of the stops, after the canvas.
        QVERIFY(visited.contains(overview_->problemsList()));
        Editor& ed = win_->editor();
        ed.combo(u"Combo3(0)"_s).setText(u"先頭車"_s);
        auto* combo = qobject_cast<QComboBox*>(win_->widget(u"Combo3(0)"_s));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(combo);
        QCOMPARE(a->role(), QAccessible::ComboBox);
        QCOMPARE(a->text(QAccessible::Name), combo->accessibleName());
        QVERIFY(!a->text(QAccessible::Name).isEmpty() && a->text(QAccessible::Name) != u"先頭車"_s);
        QCOMPARE(a->text(QAccessible::Value), u"先頭車"_s);
    }

    void problemsListIsNamedAndSaysWhenEmpty() {
        win_->findChild<QAction*>(u"mnuProblems"_s)->trigger();
        overview_->model().checkNow();
        QTreeView* list = overview_->problemsList();
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name), u"問題"_s);
        QVERIFY(list->model()->rowCount() > 0);
        QVERIFY(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Description) != u"問題はありません"_s);
        // A route with no problem: the list says so.
        overview_->problemsModel()->setProblems({}, std::make_shared<const RouteDocument>());
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Description), u"問題はありません"_s);
    }

    // The diagram takes the keys: Tab reaches it, the arrows step from station to station and
    // the description reads the station; Enter goes to its row.
    void diagramIsUsedWithTheKeys() {
        Editor& ed = win_->editor();
        Table& t = ed.document().routeData;
        t.setCell(1, 7, u"甲駅"_s);
        t.setCell(1, 4, u"10"_s);
        t.setCell(2, 7, u"乙駅"_s);
        t.setCell(2, 8, u"800"_s);
        t.setCell(3, 7, u"丙駅"_s);
        t.setCell(3, 8, u"1200"_s);
        overview_->showDiagram();
        QWidget* window = overview_->diagramWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QApplication::setActiveWindow(window);
        auto* view = window->findChild<DiagramView*>(u"picDiagram"_s);
        QCOMPARE(view->focusPolicy(), Qt::StrongFocus);
        view->setFocus(Qt::TabFocusReason);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
        QCOMPARE(a->text(QAccessible::Name), u"路線図"_s);
        QVERIFY(a->text(QAccessible::Description).startsWith(u"駅 1/3 ID 0「甲駅」"_s));
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Right);
        QVERIFY2(a->text(QAccessible::Description).startsWith(u"駅 3/3 ID 2「丙駅」停車 距離 2000 m"_s),
                 qPrintable(a->text(QAccessible::Description)));
        QTest::keyClick(view, Qt::Key_Left);
        QVERIFY(a->text(QAccessible::Description).contains(u"距離 800 m"_s));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(t.row(), 2);
        QCOMPARE(t.col(), 7);
        QCOMPARE(ed.focus(), u"Text8"_s);
    }

  private:
    QTemporaryDir dir_;
    QString root_;
    std::unique_ptr<MainWindow> win_;
    OverviewWidgets* overview_ = nullptr;
};

QTEST_MAIN(ScreenReaderTest)
#include "test_screen_reader.moc"
