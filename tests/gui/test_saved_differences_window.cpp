// "保存済みとの違い" on the real window: the lines between the route on screen and the file in use,
// and a line leading to its cell.
#include "editor/editor.h"
#include "editor/files/file_session.h"
#include "gui/main_window.h"
#include "gui/saved_differences_window.h"
#include "gui_fixture.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

class SavedDifferencesWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        root_ = test::makeSampleInstall(dir_);
        QVERIFY2(!root_.isEmpty(), "velmora-sample failed");
    }

    void listsTheEditsAndGoesToTheirCells() {
        MainWindow win(root_);
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        auto* item = win.menuBar()->findChild<QMenu*>(u"mnuView"_s)->findChild<QAction*>(u"mnuSavedDifferences"_s);
        QVERIFY(item);
        QCOMPARE(item->text(), u"保存済みとの違い"_s);
        auto* ui = win.findChild<SavedDifferencesWindow*>(u"savedDifferences"_s);
        QVERIFY(ui);

        // No file in use yet: said so, nothing listed.
        item->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(ui->window()));
        QCOMPARE(ui->window()->windowTitle(), u"保存済みとの違い"_s);
        QCOMPARE(ui->list()->count(), 0);
        QVERIFY(ui->note()->text().startsWith(u"保存済みのファイルがありません"_s));

        QTemporaryDir tmp;
        const QString path = tmp.filePath(u"route.csv"_s);
        QVERIFY(QFile::copy(root_ + u"/サンプル路線.csv"_s, path));
        test::DialogAnswerer answers;
        win.session().openFile(path);
        Editor& ed = win.editor();
        item->trigger();
        QCOMPARE(ui->list()->count(), 0);
        QCOMPARE(ui->note()->text(), u"保存済みのファイルとの違いはありません"_s);

        // Two edits on screen: a basic value and a distance.
        const QString distance = ed.document().routeData.cell(2, 8);
        ed.setBasicText(RouteName, u"改名線"_s);
        ed.document().routeData.setCell(2, 8, u"1350"_s);
        item->trigger();
        QCOMPARE(ui->list()->count(), 2);
        QCOMPARE(ui->list()->item(0)->text(), u"基本初期設定「路線名」: サンプル線 → 改名線"_s);
        QCOMPARE(ui->list()->item(1)->text(), u"路線データ入力 ID 1「駅間距離」: %1 → 1350"_s.arg(distance));
        QCOMPARE(ui->note()->text(), u"2 件の違い（行を選んで Enter かダブルクリックでその値へ）"_s);

        // Enter on the distance's line: the route-data grid's current cell is that value.
        ui->list()->setCurrentRow(1);
        emit ui->list()->itemActivated(ui->list()->item(1));
        QCOMPARE(ed.gridOf(TableKind::RouteData).table().row(), 2);
        QCOMPARE(ed.gridOf(TableKind::RouteData).table().col(), 8);
        QCOMPARE(answers.seen, QStringList());
    }

  private:
    QTemporaryDir dir_;
    QString root_;
};

QTEST_MAIN(SavedDifferencesWindowTest)
#include "test_saved_differences_window.moc"
