// Faults of the window's newer layers, each caught through the real widgets:
// - a grid whose views are made late shows the table's current cell when it first comes into view;
// - the 問題 panel shows each problem at its hand-counted place (table, ID, column), and a jump from
//   it lands on that cell and readies that box;
// - the 問題 panel shown after edits made while it was hidden shows the problems after them;
// - velmora-maker --version prints the project's version as CMake hands it to this test.
#include "gui_fixture.h"

#include "editor/editor.h"
#include "editor/files/file_session.h"
#include "editor/state/controls.h"
#include "fault_route.h"
#include "gui/grid_view.h"
#include "gui/main_window.h"
#include "gui/table_model.h"

#include <algorithm>
#include <QAbstractItemView>
#include <QAction>
#include <QBuffer>
#include <QDockWidget>
#include <QImage>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

// The grid that holds a place of the 問題 panel.
QString gridOfTable(const QString& table) {
    if (table == u"線路初期設定") return u"MSFlexGrid2"_s;
    if (table == u"駅初期設定") return u"MSFlexGrid3"_s;
    if (table == u"近景初期設定") return u"MSFlexGrid4"_s;
    if (table == u"遠景初期設定") return u"MSFlexGrid6"_s;
    if (table == u"路線データ入力") return u"MSFlexGrid5"_s;
    if (table == u"対向併走車「対向車2」") return u"MSFlexGrid1(2)"_s;
    return {};
}

QString focusChain(QWidget* w) {
    QStringList names;
    for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty()) names << w->objectName();
    return names.join(u" < "_s);
}

} // namespace

class FaultKindsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lateGridShowsTheCurrentCell_data();
    void lateGridShowsTheCurrentCell();
    void panelPlacesAndJumps();
    void panelShownAfterHiddenEdits();
    void editorVersionIsTheProjects();

  private:
    QAbstractItemView* problemsView() const { return win_->findChild<QAbstractItemView*>(u"lstProblems"_s); }
    QAction* problemsAction() const { return win_->findChild<QAction*>(u"mnuProblems"_s); }
    QString statusText() const {
        auto* l = win_->findChild<QLabel*>(u"lblProblems"_s);
        return l ? l->text() : QString();
    }
    // The panel's rows as "表|ID|列|内容", its columns found by their captions.
    QStringList panelRows() const;
    void setPanelShown(bool shown);
    void clickCell(const QString& gridName, int row, int col);
    void typeInto(const QString& box, const QString& text);

    QTemporaryDir dir_;
    QString root_;
    std::unique_ptr<MainWindow> win_;
    std::unique_ptr<test::DialogAnswerer> answerer_;
};

void FaultKindsWindowTest::initTestCase() {
    QVERIFY(dir_.isValid());
    root_ = dir_.filePath(u"root"_s);
    QVERIFY(faults::writeInstall(root_, [](const QString& path) {
        if (!path.endsWith(u".bmp"_s)) return QByteArray();
        QImage image(16, 8, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return bytes;
    }));
}

void FaultKindsWindowTest::init() {
    answerer_ = std::make_unique<test::DialogAnswerer>();
    win_ = std::make_unique<MainWindow>(root_);
    win_->resize(1280, 900);
    win_->show();
    QVERIFY(QTest::qWaitForWindowExposed(win_.get()));
}

void FaultKindsWindowTest::cleanup() {
    win_.reset();
    answerer_.reset();
}

QStringList FaultKindsWindowTest::panelRows() const {
    QAbstractItemView* view = problemsView();
    if (!view || !view->model()) return {u"no panel"_s};
    const QAbstractItemModel* m = view->model();
    QList<int> cols;
    for (const QString& caption : {u"表"_s, u"ID"_s, u"列"_s, u"内容"_s}) {
        int found = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == caption) found = c;
        cols << found;
    }
    QStringList rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c : cols)
            cells << (c < 0 ? u"?"_s : m->data(m->index(r, c)).toString());
        rows << cells.join(u'|');
    }
    return rows;
}

void FaultKindsWindowTest::setPanelShown(bool shown) {
    QAction* action = problemsAction();
    QVERIFY(action);
    if (action->isChecked() != shown) action->trigger();
    auto* dock = win_->findChild<QDockWidget*>(u"dockProblems"_s);
    QVERIFY(dock);
    QTRY_COMPARE(dock->isVisible(), shown);
}

void FaultKindsWindowTest::clickCell(const QString& gridName, int row, int col) {
    GridView* g = win_->grid(gridName);
    QTableView* v = g->viewOf(col);
    QVERIFY2(v, "column not shown");
    v->scrollTo(g->model()->index(row - 1, col));
    const QRect r = g->cellRect(row, col);
    QVERIFY(r.isValid());
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
}

void FaultKindsWindowTest::typeInto(const QString& box, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(win_->widget(box));
    QVERIFY2(edit, qPrintable(box));
    edit->setFocus();
    // Japanese text arrives from the input method as one commit.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(edit, &commit);
}

// The table's current cell is moved while its grid stands out of sight (a load, a save and a jump
// move it by program); the user then brings the section into view with its shortcut button (and
// an oncoming table's panel with its label). The grid shows that cell selected the first time it
// is painted.
void FaultKindsWindowTest::lateGridShowsTheCurrentCell_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("shortcut");
    QTest::addColumn<QString>("panelLabel");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::newRow("track") << u"MSFlexGrid2"_s << 2 << QString() << 7 << 3;
    QTest::newRow("station") << u"MSFlexGrid3"_s << 3 << QString() << 4 << 2;
    QTest::newRow("near scenery") << u"MSFlexGrid4"_s << 4 << QString() << 12 << 1;
    QTest::newRow("far scenery") << u"MSFlexGrid6"_s << 5 << QString() << 3 << 1;
    QTest::newRow("route data, scrolled part") << u"MSFlexGrid5"_s << 6 << QString() << 5 << 8;
    QTest::newRow("route data, frozen ID") << u"MSFlexGrid5"_s << 6 << QString() << 9 << 0;
    // The panel's label readies the line-name box, whose own cell (its row, column 2) becomes current.
    QTest::newRow("oncoming panel slid in") << u"MSFlexGrid1(4)"_s << 1 << u"Label5(4)"_s << 6 << 2;
}

void FaultKindsWindowTest::lateGridShowsTheCurrentCell() {
    QFETCH(QString, grid);
    QFETCH(int, shortcut);
    QFETCH(QString, panelLabel);
    QFETCH(int, row);
    QFETCH(int, col);
    QTest::qWait(50);
    Table& t = win_->editor().grid(grid).table();
    t.setCurrent(row, col);
    if (!panelLabel.isEmpty()) win_->editor().entry().setBoxRow(u"Text1(16)"_s, row, 4);
    QTest::mouseClick(win_->widget(u"Command7(%1)"_s.arg(shortcut)), Qt::LeftButton);
    if (!panelLabel.isEmpty()) {
        QTest::qWait(50);
        QWidget* label = win_->widget(panelLabel);
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    }
    GridView* g = win_->grid(grid);
    QTRY_VERIFY(g->isVisible() && !g->visibleRegion().isEmpty());
    QTest::qWait(100); // painted
    QItemSelectionModel* sel = g->scrollView()->selectionModel();
    const QModelIndex cell = g->model()->index(row - 1, col);
    QCOMPARE(sel->currentIndex(), cell);
    // A current cell in the ID column stands for its whole row.
    QModelIndexList wanted{cell};
    if (col == 0) {
        wanted.clear();
        for (int c = 0; c < g->model()->columnCount(); ++c)
            wanted << g->model()->index(row - 1, c);
    }
    QModelIndexList got = sel->selectedIndexes();
    std::sort(got.begin(), got.end());
    std::sort(wanted.begin(), wanted.end());
    QCOMPARE(got, wanted);
    QCOMPARE(g->frozenView()->selectionModel(), sel);
}

// The route with a problem of every kind, opened as a file: each row of the panel names the place
// counted out by hand, and Enter on it moves the grid's current cell there and readies its box.
void FaultKindsWindowTest::panelPlacesAndJumps() {
    const QString path = dir_.filePath(u"every-kind.csv"_s);
    {
        QFile f(path);
        const QByteArray bytes = faults::everyKindFile();
        QVERIFY(!bytes.isEmpty());
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    win_->session().openFile(path);
    QTRY_COMPARE(statusText(), u"エラー 14　警告 6"_s);
    setPanelShown(true);
    const QList<faults::Expected> expected = faults::everyKindProblems();
    const QStringList rows = panelRows();
    QCOMPARE(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        const faults::Expected& e = expected[i];
        const QString place = QString::fromUtf8(e.table) + u'|' + QString::fromUtf8(e.rowId) + u'|' +
                              QString::fromUtf8(e.column) + u'|';
        QVERIFY2(rows[i].startsWith(place), qPrintable(QString::fromUtf8(e.place) + u": "_s + rows[i]));
    }

    win_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(win_.get()));
    QAbstractItemView* view = problemsView();
    Editor& ed = win_->editor();
    for (int i = 0; i < expected.size(); ++i) {
        const faults::Expected& e = expected[i];
        const QString what = QString::fromUtf8(e.place);
        const QModelIndex index = view->model()->index(i, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        QCOMPARE(view->currentIndex().row(), i);
        QTest::keyClick(view, Qt::Key_Return);
        QTest::qWait(20);
        if (e.box) {
            QWidget* box = win_->widget(QString::fromUtf8(e.box));
            QWidget* focus = win_->focusWidget();
            QVERIFY2(focus && (focus == box || box->isAncestorOf(focus)),
                     qPrintable(what + u": focus on "_s + focusChain(focus) + u", not "_s + QString::fromUtf8(e.box)));
        } else if (e.row > 0) {
            // No box shows the cell: the keys stay on its grid, never on a box of another cell.
            QWidget* focus = win_->focusWidget();
            GridView* g = win_->grid(gridOfTable(QString::fromUtf8(e.table)));
            QVERIFY2(focus && g && g->isAncestorOf(focus), qPrintable(what + u": focus on "_s + focusChain(focus)));
        }
        if (e.row > 0) {
            const QString gridName = gridOfTable(QString::fromUtf8(e.table));
            const Table& t = ed.grid(gridName).table();
            QVERIFY2(t.row() == e.row && t.col() == e.col,
                     qPrintable(what + u": current cell %1,%2"_s.arg(t.row()).arg(t.col())));
            GridView* g = win_->grid(gridName);
            QTRY_VERIFY(g->isVisible() && !g->visibleRegion().isEmpty());
            QCOMPARE(g->scrollView()->selectionModel()->currentIndex(), g->model()->index(e.row - 1, e.col));
        }
    }
}

// Edits made while the panel is hidden, before it was ever shown and after: each time it is shown
// it lists the problems of the route as it is then (the status bar, which follows every check, says
// when the check has run).
void FaultKindsWindowTest::panelShownAfterHiddenEdits() {
    // A fresh editor: the two folders, the handle and two ATC sounds.
    QTRY_COMPARE(statusText(), u"エラー 0　警告 5"_s);
    // Hidden from the start: a station name in row 20 brings three problems of that row.
    QTest::mouseClick(win_->widget(u"Command7(6)"_s), Qt::LeftButton);
    clickCell(u"MSFlexGrid5"_s, 20, 7);
    typeInto(u"Text8"_s, u"中間"_s);
    QTRY_COMPARE(statusText(), u"エラー 1　警告 7"_s);
    setPanelShown(true);
    QStringList rows = panelRows();
    QCOMPARE(rows.size(), 8);
    QCOMPARE(rows.filter(u"路線データ入力|19|"_s).size(), 3);

    // Hidden again, its distance typed: the error of that row is gone when it is shown.
    setPanelShown(false);
    clickCell(u"MSFlexGrid5"_s, 20, 8);
    typeInto(u"Text9"_s, u"1200"_s);
    QTRY_COMPARE(statusText(), u"エラー 0　警告 7"_s);
    setPanelShown(true);
    rows = panelRows();
    QCOMPARE(rows.size(), 7);
    QCOMPARE(rows.filter(u"路線データ入力|19|駅間距離|"_s), QStringList());

    // Hidden once more: an edit that changes a problem's text without changing the count.
    setPanelShown(false);
    win_->editor().setBasicText(AtcSound2, u"ATC9"_s);
    QTRY_COMPARE(statusText(), u"エラー 1　警告 6"_s);
    setPanelShown(true);
    rows = panelRows();
    QCOMPARE(rows.size(), 7);
    const QStringList atc = rows.filter(u"基本初期設定||ATC動作音2|"_s);
    QCOMPARE(atc.size(), 1);
    QVERIFY2(atc[0].endsWith(u"「列車/ATC9.wav」がありません"_s), qPrintable(atc[0]));
}

void FaultKindsWindowTest::editorVersionIsTheProjects() {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELMORA_MAKER), {u"--version"_s});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
             u"VelmoraMaker "_s + QStringLiteral(VELMORA_PROJECT_VERSION) + u'\n');
}

QTEST_MAIN(FaultKindsWindowTest)
#include "test_fault_kinds_window.moc"
