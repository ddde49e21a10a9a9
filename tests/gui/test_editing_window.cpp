// Spreadsheet editing in the window: ranges made with the pointer and the keys, Ctrl+C and Ctrl+V
// through the real system clipboard, the keys staying with a box or a list that has the focus,
// and the find bar.
#include "gui_fixture.h"

#include "editor/editing/table_editing.h"
#include "editor/editor.h"
#include "editor/help/navigation_controller.h"
#include "gui/grid_view.h"
#include "gui/main_window.h"
#include "gui/table_model.h"

#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QListWidget>
#include <QTableView>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

class EditingWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void copyAndPasteThroughTheSystemClipboard();
    void dragAndShiftArrowsMakeRanges();
    void gridKeysActOnTheGridInBoxColumns_data();
    void gridKeysActOnTheGridInBoxColumns();
    void editingKeysStayWithLists();
    void aBoxShowsWhatItsCellStores();
    void findBarGoesToEachMatch();
    void rowCommandsTakeTheRangesRows();
    void wholeRowsGrowWithoutScrollingSideways();
    void columnHeaderClickSelectsTheColumn_data();
    void columnHeaderClickSelectsTheColumn();
    void altArrowsMoveTheRangesRows();
    void pasteOfASpreadsheetsHtmlAndText_data();
    void pasteOfASpreadsheetsHtmlAndText();

  private:
    // The viewport of the part that shows a column, and the centre of a cell in it.
    QWidget* viewportOf(int row, int col, QPoint* at) {
        GridView* g = win_->grid(u"MSFlexGrid3"_s);
        QTableView* v = g->viewOf(col);
        *at = g->cellRect(row, col).center();
        return v->viewport();
    }
    void click(int row, int col, Qt::KeyboardModifiers mods = {}) {
        QPoint at;
        QWidget* vp = viewportOf(row, col, &at);
        QTest::mouseClick(vp, Qt::LeftButton, mods, at);
    }
    Table& station() { return win_->editor().document().station; }
    // A press where the user sees a place: the event goes to the widget under the pointer there.
    static QWidget* clickAt(QWidget* w, QPoint at, Qt::KeyboardModifiers mods = {}) {
        const QPoint global = w->mapToGlobal(at);
        QWidget* under = QApplication::widgetAt(global);
        if (!under) return nullptr;
        QTest::mouseClick(under, Qt::LeftButton, mods, under->mapFromGlobal(global));
        return under;
    }
    CellRange range() { return win_->editor().editing().range(win_->editor().grid(u"MSFlexGrid3"_s)); }

    QTemporaryDir dir_;
    QString root_;
    std::unique_ptr<MainWindow> win_;
};

void EditingWindowTest::initTestCase() {
    root_ = test::makeSampleInstall(dir_);
    QVERIFY(!root_.isEmpty());
}

void EditingWindowTest::init() {
    win_ = std::make_unique<MainWindow>(root_);
    win_->resize(1280, 900);
    win_->show();
    QVERIFY(QTest::qWaitForWindowExposed(win_.get()));
    QApplication::setActiveWindow(win_.get());
    // The station section in view, its grid built.
    win_->editor().navigation().shortcutClick(3);
    QTest::qWait(50);
    GridView* g = win_->grid(u"MSFlexGrid3"_s);
    QVERIFY(g && g->scrollView());
}

void EditingWindowTest::cleanup() { win_.reset(); }

void EditingWindowTest::copyAndPasteThroughTheSystemClipboard() {
    Table& t = station();
    t.setCell(1, 4, u"東"_s);
    t.setCell(1, 5, u"a\tb"_s);
    t.setCell(2, 4, u"ｶﾅ"_s);
    t.setCell(2, 5, u"\"q\""_s);
    // The mask columns take no box: the focus stays in the grid after the click.
    click(1, 4);
    click(2, 5, Qt::ShiftModifier);
    QCOMPARE(range(), (CellRange{1, 4, 2, 5}));
    QCOMPARE(t.row(), 1);
    QWidget* view = win_->grid(u"MSFlexGrid3"_s)->scrollView();
    QVERIFY(view->hasFocus() || win_->grid(u"MSFlexGrid3"_s)->viewOf(4)->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"東\t\"a\tb\"\r\nｶﾅ\t\"\"\"q\"\"\"\r\n"_s);

    // Another program's text, LF line ends, a quoted cell, a number with a thousands separator.
    QGuiApplication::clipboard()->setText(u"12\t\"34\"\n-3\t1,234\n"_s);
    click(5, 4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(t.cell(5, 4), u"12"_s);
    QCOMPARE(t.cell(5, 5), u"34"_s);
    QCOMPARE(t.cell(6, 4), u"-3"_s);
    QCOMPARE(t.cell(6, 5), u"1234"_s);
    QCOMPARE(win_->statusBar()->currentMessage(), u"「1,234」を 1234 として貼り付けました"_s);
    QCOMPARE(range(), (CellRange{5, 4, 6, 5}));
    // One step, undone with Ctrl+Z.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(t.cell(6, 5), QString());
    QCOMPARE(t.cell(1, 4), u"東"_s);
}

void EditingWindowTest::dragAndShiftArrowsMakeRanges() {
    QPoint from, to;
    QWidget* vp = viewportOf(3, 4, &from);
    viewportOf(5, 5, &to);
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, vp->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    QCOMPARE(station().row(), 3);
    QCOMPARE(station().col(), 4);
    QCOMPARE(range(), (CellRange{3, 4, 5, 5}));
    // The view shows the range as its selection.
    QTableView* view = win_->grid(u"MSFlexGrid3"_s)->viewOf(4);
    QCOMPARE(view->selectionModel()->selectedIndexes().size(), 6);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(range(), (CellRange{3, 4, 4, 5}));
    // A click collapses it to the clicked cell, as before ranges existed.
    click(2, 4);
    QCOMPARE(range(), (CellRange{2, 4, 2, 4}));
    QCOMPARE(view->selectionModel()->selectedIndexes().size(), 1);
    // The ID cell stands for its row; Ctrl+A for the table.
    click(4, 0);
    QCOMPARE(range(), (CellRange{4, 1, 4, 5}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(range(), (CellRange{1, 1, 10, 5}));
}

// In a column typed through a box the click readies the box, but the grid's keys act on the grid
// until the user types; a block on the clipboard is never pasted into the box.
void EditingWindowTest::gridKeysActOnTheGridInBoxColumns_data() {
    QTest::addColumn<int>("shortcut");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("box");
    QTest::newRow("station X") << 3 << u"MSFlexGrid3"_s << 2 << u"Text6"_s;
    QTest::newRow("station Y") << 3 << u"MSFlexGrid3"_s << 3 << u"Text7"_s;
    QTest::newRow("track Y") << 2 << u"MSFlexGrid2"_s << 3 << u"Text12"_s;
    QTest::newRow("oncoming line name") << 1 << u"MSFlexGrid1(0)"_s << 2 << u"Text1(16)"_s;
    QTest::newRow("oncoming speed") << 1 << u"MSFlexGrid1(0)"_s << 6 << u"Text5"_s;
    QTest::newRow("route station name") << 6 << u"MSFlexGrid5"_s << 7 << u"Text8"_s;
    QTest::newRow("route distance") << 6 << u"MSFlexGrid5"_s << 8 << u"Text9"_s;
}

void EditingWindowTest::gridKeysActOnTheGridInBoxColumns() {
    QFETCH(int, shortcut);
    QFETCH(QString, grid);
    QFETCH(int, col);
    QFETCH(QString, box);
    Editor& ed = win_->editor();
    ed.navigation().shortcutClick(shortcut);
    QTest::qWait(50);
    Table& t = ed.grid(grid).table();
    t.setCell(3, col, u"100"_s);
    t.setCell(3, col + 1, u"200"_s);
    GridView* g = win_->grid(grid);
    QVERIFY(g && g->scrollView());
    g->scrollToCell(3, col);
    QTest::mouseClick(g->viewOf(col)->viewport(), Qt::LeftButton, {}, g->cellRect(3, col).center());
    auto* edit = qobject_cast<QLineEdit*>(win_->widget(box));
    QVERIFY(edit);
    QVERIFY2(edit->hasFocus(), qPrintable(QApplication::focusWidget()->objectName()));

    QGuiApplication::clipboard()->setText(u"stale"_s);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"100\r\n"_s);
    QCOMPARE(win_->statusBar()->currentMessage(), u"1 行 × 1 列をコピーしました"_s);
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(t.cell(3, col), QString());
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(t.cell(3, col), u"100"_s);
    // A block from a spreadsheet goes into the grid at the current cell, not into the box.
    QGuiApplication::clipboard()->setText(u"1\t2\r\n"_s);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(t.cell(3, col), u"1"_s);
    QCOMPARE(t.cell(3, col + 1), u"2"_s);
    QCOMPARE(edit->text(), QString());
    // Typing gives the box to the user: Delete is the box's own again, a block still goes to the grid.
    QTest::keyClicks(edit, u"7"_s);
    QCOMPARE(t.cell(3, col), u"7"_s);
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), QString());
    QCOMPARE(t.cell(3, col), u"7"_s);
    QGuiApplication::clipboard()->setText(u"5\t6\n"_s);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(t.cell(3, col + 1), u"6"_s);
    QCOMPARE(edit->text(), QString());
}

// The keys typed into a box: separators give the number the cell stores, and the box shows it;
// a paste that would make the box longer than a cell takes leaves the box as it was, not cut.
void EditingWindowTest::aBoxShowsWhatItsCellStores() {
    Table& t = station();
    click(3, 2);
    auto* edit = qobject_cast<QLineEdit*>(win_->widget(u"Text6"_s));
    QVERIFY(edit);
    QVERIFY2(edit->hasFocus(), qPrintable(QApplication::focusWidget()->objectName()));
    QTest::keyClicks(edit, u"1,234"_s);
    QCOMPARE(edit->text(), u"1234"_s);
    QCOMPARE(t.cell(3, 2), u"1234"_s);
    QCOMPARE(win_->statusBar()->currentMessage(), u"「1,234」を 1234 として入力しました"_s);
    QGuiApplication::clipboard()->setText(QString(40000, u'駅'));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), u"1234"_s);
    QCOMPARE(t.cell(3, 2), u"1234"_s);
    QVERIFY2(win_->statusBar()->currentMessage().startsWith(u"4,096 文字を超える文字列は入力できません"_s),
             qPrintable(win_->statusBar()->currentMessage()));
}

void EditingWindowTest::editingKeysStayWithLists() {
    Table& t = station();
    t.setCell(3, 2, u"100"_s);
    t.setCell(3, 3, u"200"_s);
    click(3, 2);
    QGuiApplication::clipboard()->setText(u"1\t2\r\n3\t4\r\n"_s);
    // A list with the focus keeps Delete and Ctrl+V: the grid's cells stay as they were.
    auto* list = qobject_cast<QListWidget*>(win_->widget(u"List1(14)"_s));
    QVERIFY(list);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(t.cell(3, 2), u"100"_s);
    QCOMPARE(t.cell(3, 3), u"200"_s);
}

// Rows chosen by their ID cells: 編集 → 行を挿入 inserts as many rows above them, 行を削除 deletes
// as many; each is one step.
void EditingWindowTest::rowCommandsTakeTheRangesRows() {
    Table& t = station();
    for (int r = 1; r <= 4; ++r)
        t.setCell(r, 1, u"駅%1"_s.arg(r));
    click(2, 0);
    click(3, 0, Qt::ShiftModifier);
    QCOMPARE(range(), (CellRange{2, 1, 3, 5}));
    auto* insert = win_->findChild<QAction*>(u"mnuInsertRow"_s);
    auto* remove = win_->findChild<QAction*>(u"mnuDeleteRow"_s);
    QVERIFY(insert && remove);
    insert->trigger();
    QCOMPARE(t.cell(1, 1), u"駅1"_s);
    QCOMPARE(t.cell(2, 1), QString());
    QCOMPARE(t.cell(3, 1), QString());
    QCOMPARE(t.cell(4, 1), u"駅2"_s);
    QCOMPARE(t.cell(6, 1), u"駅4"_s);
    click(4, 0);
    click(5, 0, Qt::ShiftModifier);
    remove->trigger();
    QCOMPARE(t.cell(2, 1), QString());
    QCOMPARE(t.cell(4, 1), u"駅4"_s);
    QCOMPARE(t.cell(5, 1), QString());
    win_->editor().undo();
    QCOMPARE(t.cell(4, 1), u"駅2"_s);
    QCOMPARE(t.cell(5, 1), u"駅3"_s);
    win_->editor().undo();
    QCOMPARE(t.cell(2, 1), u"駅2"_s);
    QCOMPARE(t.cell(3, 1), u"駅3"_s);
}

// Rows taken by their ID cell and grown with Shift+Down keep the columns the view shows.
void EditingWindowTest::wholeRowsGrowWithoutScrollingSideways() {
    win_->editor().navigation().shortcutClick(6);
    QTest::qWait(50);
    GridView* g = win_->grid(u"MSFlexGrid5"_s);
    QVERIFY(g && g->scrollView());
    const QPoint at = g->cellRect(2, 0).center();
    QTest::mouseClick(g->viewOf(0)->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(win_->editor().editing().range(win_->editor().grid(u"MSFlexGrid5"_s)).right, 98);
    const int sideways = g->scrollView()->horizontalScrollBar()->value();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(win_->editor().editing().range(win_->editor().grid(u"MSFlexGrid5"_s)).bottom, 3);
    QCOMPARE(g->scrollView()->horizontalScrollBar()->value(), sideways);
}

void EditingWindowTest::findBarGoesToEachMatch() {
    Editor& ed = win_->editor();
    ed.document().routeData.setCell(12, 7, u"探す駅"_s);
    auto* bar = win_->findChild<QToolBar*>(u"barFind"_s);
    QVERIFY(bar && !bar->isVisible());
    QTest::keyClick(win_.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    auto* text = win_->findChild<QLineEdit*>(u"txtFind"_s);
    QVERIFY(text->hasFocus());
    text->insert(u"探す"_s); // typed through the input method
    QTest::keyClick(text, Qt::Key_Return);
    // The route-data section, its box and the cell, and the cell's input box focused.
    QCOMPARE(ed.document().routeData.row(), 12);
    QCOMPARE(ed.document().routeData.col(), 7);
    QCOMPARE(ed.focus(), u"Text8"_s);
    QVERIFY(win_->widget(u"Text8"_s)->hasFocus());
    QTest::qWait(20);
    GridView* g = win_->grid(u"MSFlexGrid5"_s);
    QVERIFY(g->isVisible() && !g->visibleRegion().isEmpty());
    QVERIFY(g->viewOf(7)->viewport()->rect().contains(g->cellRect(12, 7).center()));
    QCOMPARE(win_->findChild<QLabel*>(u"lblFindStatus"_s)->text(), u"1 / 1　路線データ入力 ID 11 の「駅名」"_s);
}

// A click on a column's header takes the column, its first row current, and leaves the keys on
// the grid even in a column typed through a box; the keys then act on the whole column.
void EditingWindowTest::columnHeaderClickSelectsTheColumn_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("box");
    QTest::newRow("mask width, no box") << 4 << QString();
    QTest::newRow("station X, typed through Text6") << 2 << u"Text6"_s;
    QTest::newRow("station Y, typed through Text7") << 3 << u"Text7"_s;
}

void EditingWindowTest::columnHeaderClickSelectsTheColumn() {
    QFETCH(int, col);
    QFETCH(QString, box);
    Table& t = station();
    for (int r = 1; r <= 10; ++r)
        t.setCell(r, col, QString::number(r * 10));
    t.setCell(4, col + 1, u"隣"_s);
    click(4, col + 1);
    GridView* g = win_->grid(u"MSFlexGrid3"_s);
    QHeaderView* header = g->viewOf(col)->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
    QCOMPARE(clickAt(header->viewport(), at), header->viewport());
    QCOMPARE(range(), (CellRange{1, col, 10, col}));
    QCOMPARE(t.row(), 1);
    QCOMPARE(t.col(), col);
    QWidget* keys = QApplication::focusWidget();
    QVERIFY(keys);
    QVERIFY2(keys->parentWidget() == g, qPrintable(keys->objectName()));
    if (!box.isEmpty()) QVERIFY(!win_->widget(box)->hasFocus());
    QTest::keyClick(keys, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"10\r\n20\r\n30\r\n40\r\n50\r\n60\r\n70\r\n80\r\n90\r\n100\r\n"_s);
    QTest::keyClick(keys, Qt::Key_Delete);
    for (int r = 1; r <= 10; ++r)
        QCOMPARE(t.cell(r, col), QString());
    QCOMPARE(t.cell(4, col + 1), u"隣"_s);
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(t.cell(10, col), u"100"_s);
}

// Alt+Up and Alt+Down move the rows of the range (the range with them); at the table's edge the
// block stays as it is; each move is one step of undo.
void EditingWindowTest::altArrowsMoveTheRangesRows() {
    Table& t = station();
    for (int r = 1; r <= 10; ++r)
        t.setCell(r, 1, u"駅%1"_s.arg(r));
    click(3, 1);
    click(4, 3, Qt::ShiftModifier);
    QWidget* keys = QApplication::focusWidget();
    QVERIFY(keys && keys->parentWidget() == win_->grid(u"MSFlexGrid3"_s));
    QTest::keyClick(keys, Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(t.cell(1, 1), u"駅1"_s);
    QCOMPARE(t.cell(2, 1), u"駅3"_s);
    QCOMPARE(t.cell(3, 1), u"駅4"_s);
    QCOMPARE(t.cell(4, 1), u"駅2"_s);
    QCOMPARE(range(), (CellRange{2, 1, 3, 3}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(range(), (CellRange{1, 1, 2, 3}));
    QCOMPARE(t.cell(1, 1), u"駅3"_s);
    // The first row reached: the block stays, and the status bar says why.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(win_->statusBar()->currentMessage(), u"先頭の行より上へは移動できません"_s);
    QCOMPARE(t.cell(1, 1), u"駅3"_s);
    QCOMPARE(t.cell(2, 1), u"駅4"_s);
    QCOMPARE(range(), (CellRange{1, 1, 2, 3}));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(range(), (CellRange{4, 1, 5, 3}));
    QCOMPARE(t.cell(4, 1), u"駅3"_s);
    QCOMPARE(t.cell(5, 1), u"駅4"_s);
    QCOMPARE(t.cell(1, 1), u"駅1"_s);
    QCOMPARE(t.cell(3, 1), u"駅5"_s);
    // Each move one step: three undos take the block back to rows 1 and 2.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(t.cell(1, 1), u"駅3"_s);
    QCOMPARE(t.cell(3, 1), u"駅1"_s);
}

// What a spreadsheet puts on the clipboard: the table as HTML and as tab-separated text, numbers
// as shown ("1,234"). The paste takes the cells, values as the file stores them, whichever form
// the other program offers.
void EditingWindowTest::pasteOfASpreadsheetsHtmlAndText_data() {
    QTest::addColumn<bool>("withText");
    QTest::newRow("HTML and text") << true;
    QTest::newRow("HTML only") << false;
}

void EditingWindowTest::pasteOfASpreadsheetsHtmlAndText() {
    QFETCH(bool, withText);
    const QString html = u"<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/></head><body>"
                         u"<table cellspacing=\"0\" border=\"0\"><colgroup width=\"85\"></colgroup>"
                         u"<tr><td height=\"17\" align=\"right\" sdval=\"1234\" sdnum=\"1041;0;#,##0\">1,234</td>"
                         u"<td align=\"right\" sdval=\"5\">5</td></tr>"
                         u"<tr><td align=\"right\" sdval=\"-5\">-5</td><td></td></tr></table></body></html>"_s;
    auto* data = new QMimeData;
    data->setHtml(html);
    if (withText) data->setText(u"1,234\t5\n-5\t\n"_s);
    QGuiApplication::clipboard()->setMimeData(data);
    Table& t = station();
    t.setCell(4, 5, u"消える"_s);
    click(3, 4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(t.cell(3, 4), u"1234"_s);
    QCOMPARE(t.cell(3, 5), u"5"_s);
    QCOMPARE(t.cell(4, 4), u"-5"_s);
    // An empty cell of the other program empties its target.
    QCOMPARE(t.cell(4, 5), QString());
    QCOMPARE(range(), (CellRange{3, 4, 4, 5}));
}

QTEST_MAIN(EditingWindowTest)
#include "test_editing_window.moc"
