// The editor window through its real widgets: names and captions, grid clicks and frozen
// columns, typing, list double-clicks, dialogs, help and Viewer windows, the end of the program.
#include "gui_fixture.h"

#include "editor/editor.h"
#include "editor/state/window_layout.h"
#include "gui/control_widgets.h"
#include "gui/grid_view.h"
#include "gui/help_windows.h"
#include "gui/main_window.h"
#include "gui/table_model.h"
#include "gui/viewer_window.h"
#include "gui/widget_ui.h"
#include "viewer/viewer.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyControlHasItsWidgetNameAndCaption();
    void startUpNotesAndOnePanelInView();
    void helpLabelStandsOverTheBoxItExplains_data();
    void helpLabelStandsOverTheBoxItExplains();
    void oncomingTableLabelsStandAtTheirTops();
    void gridClickReachesHandlerWithRowAndColumn();
    void gridDoubleClickRaisesClickOnceThenDblClick();
    void currentCellMovedByTheEditorIsTheOneSelected();
    void typingIntoTextBoxWritesTheCell();
    void listDoubleClickWritesItsValue();
    void extendedListDoubleClickLeavesOnlyThatItem();
    void frozenAndLeftColumns_data();
    void frozenAndLeftColumns();
    void userScrollKeepsLeftColAndRaisesScroll();
    void pagingButtonsMoveTopRow();
    void tableModelPassesTheModelTester();
    void comboDropDownThenChoose();
    void dialogsShowTitleIconAndButtons();
    void helpWindowsOpenShowTextAndClose();
    void viewerWindowOpensAndCloses();
    void canvasPressOnBareCanvasOnly();
    void quitClosesEveryWindow();
    void editMenuUndoesTypingAndTitleMarksIt();
    void closingAModifiedRouteAsks();

private:
    template <typename T> T* w(const QString& name) {
        auto* widget = qobject_cast<T*>(win_->widget(name));
        if (!widget)
            qFatal("no widget %s of that kind", qPrintable(name));
        return widget;
    }
    void clickCell(GridView* g, int row, int col, bool dbl = false);
    void doubleClick(QWidget* target, QPoint at);

    QTemporaryDir dir_;
    QString root_;
    std::unique_ptr<MainWindow> win_;
};

void WindowTest::initTestCase() {
    root_ = test::makeSampleInstall(dir_);
    QVERIFY2(!root_.isEmpty(), "velmora-sample failed");
}

void WindowTest::init() {
    win_ = std::make_unique<MainWindow>(root_);
    win_->resize(1280, 900);
    win_->show();
    QVERIFY(QTest::qWaitForWindowExposed(win_.get()));
}

void WindowTest::cleanup() { win_.reset(); }

void WindowTest::clickCell(GridView* g, int row, int col, bool dbl) {
    QTableView* v = g->viewOf(col);
    QVERIFY2(v, "column not shown");
    const QRect r = g->cellRect(row, col);
    QVERIFY(r.isValid());
    if (dbl)
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
    else
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
}

void WindowTest::doubleClick(QWidget* target, QPoint at) {
    // A pointer's double-click: press and release, then the double-click press and its release.
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QTest::mouseDClick(target, Qt::LeftButton, {}, at);
}

void WindowTest::everyControlHasItsWidgetNameAndCaption() {
    const Editor& ed = win_->editor();
    int shown = 0;
    for (const ControlSpec& spec : mainWindowLayout()) {
        QWidget* widget = win_->widget(spec.name);
        QVERIFY2(widget, qPrintable(spec.name));
        QCOMPARE(widget->objectName(), spec.name);
        QCOMPARE(win_->findChild<QWidget*>(spec.name), widget);
        if (auto* b = qobject_cast<QPushButton*>(widget))
            QCOMPARE(b->text(), spec.caption);
        if (auto* l = qobject_cast<QLabel*>(widget))
            QCOMPARE(l->text(), ed.label(spec.name).caption());
        if (!spec.toolTip.isEmpty())
            QCOMPARE(widget->toolTip(), spec.toolTip);
        if (!spec.geometry.isNull()) {
            ++shown;
            QVERIFY2(widget->isVisibleTo(win_.get()), qPrintable(spec.name));
        }
    }
    QVERIFY(shown > 300);
    // A few captions that matter to the user, as the window shows them.
    const std::pair<QString, QString> captions[] = {
        {u"Command1"_s, u"読み込み"_s}, {u"Command13(1)"_s, u"Ｌ"_s},     {u"Command7(6)"_s, u"路線"_s},
        {u"Label3"_s, u"ＳＣ"_s},      {u"Label8(6)"_s, u"路線データ入力"_s}, {u"Label5(7)"_s, u"退避車(単線用)"_s},
        {u"Label1(1)"_s, u"路線ﾌｫﾙﾀﾞ名"_s}, {u"Label2(18)"_s, u"速度制限データＢＯＸ"_s}, {u"Label6(10)"_s, u"No11"_s},
        {u"Command10(0)"_s, u"∧"_s}};
    for (const auto& [name, caption] : captions) {
        QWidget* widget = win_->widget(name);
        const QString text = qobject_cast<QLabel*>(widget) ? qobject_cast<QLabel*>(widget)->text()
                                                           : qobject_cast<QPushButton*>(widget)->text();
        QCOMPARE(text, caption);
    }
    QCOMPARE(win_->widget(u"Command10(1)"_s)->toolTip(), u"18～35"_s);
    // Shown as "VelmoraMaker": the placeholder is where the modified mark goes.
    QCOMPARE(win_->windowTitle(), u"VelmoraMaker[*]"_s);
    QVERIFY(!win_->isWindowModified());
    QVERIFY(!(win_->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(win_->menuBar()->actions().first()->text(), u"ファイル(&F)"_s);
    QCOMPARE(win_->findChild<QAction*>(u"mnuExit"_s)->text(), u"終了"_s);
    QVERIFY(win_->menuBar()->toolTip().contains(QDir::toNativeSeparators(root_)));
    // The grid views show their tables' headers.
    QCOMPARE(win_->grid(u"MSFlexGrid5"_s)->model()->headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(),
             u"駅名"_s);
}

void WindowTest::startUpNotesAndOnePanelInView() {
    QVERIFY(w<QLabel>(u"Label9"_s)->text().startsWith(u"※乗務車両及びライト画像をViewerで確認する場合は"_s));
    QCOMPARE(w<QLabel>(u"Label12"_s)->text(), u"※ATC動作音2及びATC動作音3は必ず設定してください(HelpWindow参照)"_s);
    // Only one oncoming panel and one route-data box stand inside the viewport's width.
    QWidget* viewport = win_->widget(u"Picture1"_s);
    auto inView = [&](const QString& name) {
        QWidget* box = win_->widget(name);
        return box->mapTo(viewport, QPoint(0, 0)).x() < viewport->width();
    };
    int panels = 0, boxes = 0;
    for (int k = 0; k < 9; ++k)
        panels += inView(Editor::element(u"Picture11"_s, k));
    for (int i = 0; i < 6; ++i)
        boxes += inView(Editor::element(u"Picture4"_s, i));
    QCOMPARE(panels, 1);
    QCOMPARE(boxes, 1);
    QVERIFY(inView(u"Picture11(0)"_s));
    QVERIFY(inView(u"Picture4(0)"_s));
    // The boxes follow their models: a panel moved by program moves on the canvas.
    win_->editor().picture(u"Picture11(3)"_s).setLeft(8);
    QCOMPARE(win_->widget(u"Picture11(3)"_s)->x(), 8);
    win_->editor().picture(u"Picture2"_s).setTop(-10440);
    QCOMPARE(win_->widget(u"Picture2"_s)->y(), -696);
}

void WindowTest::helpLabelStandsOverTheBoxItExplains_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("helpPart");
    QTest::newRow("oncoming Y box") << u"Text5"_s << u"Label1(34)"_s << u"各対向、併走列車の高さ"_s;
    QTest::newRow("track Y box") << u"Text12"_s << u"Label1(28)"_s << u"各線路の高さ"_s;
}

// The label right above a box, in the same entry box and column, is the one whose help explains it.
void WindowTest::helpLabelStandsOverTheBoxItExplains() {
    QFETCH(QString, box);
    QFETCH(QString, label);
    QFETCH(QString, helpPart);
    QWidget* b = win_->widget(box);
    QLabel* above = nullptr;
    for (QLabel* l : b->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QRect g = l->geometry();
        if (g.left() == b->x() && g.bottom() < b->y() && (!above || g.bottom() > above->geometry().bottom()))
            above = l;
    }
    QVERIFY(above);
    QCOMPARE(above->objectName(), label);
    QVERIFY(b->y() - above->geometry().bottom() <= 8);
    win_->editor().label(label).mouseMove();
    QVERIFY2(win_->editor().helpText.contains(helpPart), qPrintable(win_->editor().helpText));
}

// The nine table labels: the first four evenly from 11400 to 12480 twips, the other five evenly
// from 12840 to 14760, below the caption "本線" and its lines.
void WindowTest::oncomingTableLabelsStandAtTheirTops() {
    const int twips[] = {11400, 11760, 12120, 12480, 12840, 13320, 13800, 14280, 14760};
    for (int k = 0; k < 9; ++k) {
        QWidget* l = win_->widget(Editor::element(u"Label5"_s, k));
        QCOMPARE(l->parentWidget()->objectName(), u"Picture2"_s);
        QCOMPARE(l->y() * 15, twips[k]); // 15 twips to a pixel
    }
    // The caption "本線" and its lines stand beside the main-line five and overlap no table label.
    const QRect group2 =
        win_->widget(u"Label5(4)"_s)->geometry().united(win_->widget(u"Label5(8)"_s)->geometry());
    for (const QString& name : {u"Line2"_s, u"Label11"_s, u"Line3"_s}) {
        const QRect g = win_->widget(name)->geometry();
        QVERIFY2(g.right() < group2.left() && g.top() >= group2.top() && g.bottom() <= group2.bottom(),
                 qPrintable(name));
    }
}

void WindowTest::gridClickReachesHandlerWithRowAndColumn() {
    GridView* g = win_->grid(u"MSFlexGrid5"_s);
    GridControl& grid = win_->editor().grid(u"MSFlexGrid5"_s);
    QList<std::pair<int, int>> seen;
    connect(&grid, &GridControl::clicked, this, [&] { seen.append({grid.table().row(), grid.table().col()}); });
    clickCell(g, 4, 9);
    QCOMPARE(seen, (QList<std::pair<int, int>>{{4, 9}}));
    // The route-data click handler took that cell as the pick column and the fill rows.
    QCOMPARE(win_->editor().entry().routePickColumn, 9);
    QCOMPARE(win_->editor().entry().fillRow(TableKind::RouteData, 9), 4);
    // The ID column (frozen) is clickable too and the selection shows the current cell.
    clickCell(g, 2, 0);
    QCOMPARE(seen.last(), std::make_pair(2, 0));
    QCOMPARE(g->scrollView()->selectionModel()->currentIndex(), g->model()->index(1, 0));
}

void WindowTest::currentCellMovedByTheEditorIsTheOneSelected() {
    GridView* g = win_->grid(u"MSFlexGrid5"_s);
    Table& t = win_->editor().grid(u"MSFlexGrid5"_s).table();
    QItemSelectionModel* sel = g->scrollView()->selectionModel();
    clickCell(g, 4, 9);
    // Moves made by the editor (a save leaves every grid on the last cell it read), the same cell
    // twice, and back to a cell clicked before: one selected cell, the current one.
    for (const auto& [row, col] : {std::pair{36, 98}, std::pair{36, 98}, std::pair{4, 9}}) {
        t.setCurrent(row, col);
        const QModelIndex cell = g->model()->index(row - 1, col);
        QCOMPARE(sel->currentIndex(), cell);
        QCOMPARE(sel->selectedIndexes(), QModelIndexList{cell});
    }
    // A current cell in the ID column stands for its whole row.
    t.setCurrent(1, 0);
    QCOMPARE(sel->currentIndex(), g->model()->index(0, 0));
    QCOMPARE(sel->selectedIndexes().size(), t.cols());
    for (const QModelIndex& i : sel->selectedIndexes())
        QCOMPARE(i.row(), 0);
    // Row 0 is the header: nothing is selected.
    t.setCurrent(0, 5);
    QVERIFY(!sel->currentIndex().isValid());
    QVERIFY(!sel->hasSelection());
    // A click after a move by the editor still selects the clicked cell.
    clickCell(g, 3, 9);
    QCOMPARE(sel->selectedIndexes(), QModelIndexList{g->model()->index(2, 9)});
}

void WindowTest::gridDoubleClickRaisesClickOnceThenDblClick() {
    GridView* g = win_->grid(u"MSFlexGrid3"_s);
    GridControl& grid = win_->editor().grid(u"MSFlexGrid3"_s);
    QStringList events;
    connect(&grid, &GridControl::clicked, this, [&] { events << u"Click %1,%2"_s.arg(grid.table().row()).arg(grid.table().col()); });
    connect(&grid, &GridControl::doubleClicked, this, [&] { events << u"DblClick"_s; });
    clickCell(g, 2, 2);
    clickCell(g, 2, 2, true);
    QCOMPARE(events, (QStringList{u"Click 2,2"_s, u"DblClick"_s}));
}

void WindowTest::typingIntoTextBoxWritesTheCell() {
    test::DialogAnswerer answers;
    // A click on column 2 of the station table points Text6 at that row and focuses it.
    clickCell(win_->grid(u"MSFlexGrid3"_s), 3, 2);
    QCOMPARE(win_->editor().entry().boxRow(u"Text6"_s), 3);
    auto* box = w<QLineEdit>(u"Text6"_s);
    QCOMPARE(win_->editor().focus(), u"Text6"_s);
    QTest::keyClicks(box, u"245"_s);
    QCOMPARE(win_->editor().textBox(u"Text6"_s).text(), u"245"_s);
    QCOMPARE(win_->editor().document().station.cell(3, 2), u"245"_s);
    // The cell shows in the grid at once.
    QCOMPARE(win_->grid(u"MSFlexGrid3"_s)->model()->index(2, 2).data().toString(), u"245"_s);
    // A value written by program shows in the box.
    win_->editor().textBox(u"Text6"_s).setText(u"12"_s);
    QCOMPARE(box->text(), u"12"_s);
}

void WindowTest::listDoubleClickWritesItsValue() {
    test::DialogAnswerer answers;
    clickCell(win_->grid(u"MSFlexGrid5"_s), 5, 9);
    auto* list = w<QListWidget>(u"List1(8)"_s);
    QListWidgetItem* pass = list->findItems(u"通過"_s, Qt::MatchExactly).value(0);
    QVERIFY(pass);
    doubleClick(list->viewport(), list->visualItemRect(pass).center());
    QCOMPARE(win_->editor().document().routeData.cell(5, 9), u"通過"_s);
    QCOMPARE(win_->editor().list(u"List1(8)"_s).text(), u"通過"_s);
}

void WindowTest::extendedListDoubleClickLeavesOnlyThatItem() {
    test::DialogAnswerer answers;
    Editor& ed = win_->editor();
    ed.combo(u"Combo1"_s).dropDown();
    const int i = ed.combo(u"Combo1"_s).items().indexOf(u"サンプル線"_s);
    QVERIFY(i >= 0);
    ed.combo(u"Combo1"_s).choose(i);
    // Scanning the route folder filled the station image list.
    auto* list = w<QListWidget>(u"List1(5)"_s);
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    ListBox& model = ed.list(u"List1(0)"_s);
    model.addItems({u"a"_s, u"b"_s, u"c"_s});
    auto* multi = w<QListWidget>(u"List1(0)"_s);
    const int base = multi->count() - 3;
    QTest::mouseClick(multi->viewport(), Qt::LeftButton, {}, multi->visualItemRect(multi->item(base)).center());
    QTest::mouseClick(multi->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      multi->visualItemRect(multi->item(base + 2)).center());
    QCOMPARE(model.selection(), (QVector<int>{base, base + 2}));
    QSignalSpy dbl(&model, &ListBox::doubleClicked);
    doubleClick(multi->viewport(), multi->visualItemRect(multi->item(base + 1)).center());
    QCOMPARE(dbl.size(), 1);
    QCOMPARE(model.selection(), (QVector<int>{base + 1}));
}

void WindowTest::frozenAndLeftColumns_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("fixedCols");
    QTest::addColumn<int>("leftCol");
    QTest::addColumn<QList<int>>("frozen");
    QTest::addColumn<int>("firstScrolled");
    QTest::newRow("route data, ID only") << u"MSFlexGrid5"_s << 1 << -1 << QList<int>{0} << 1;
    QTest::newRow("route data, times frozen, track group") << u"MSFlexGrid5"_s << 9 << 15
                                                           << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8} << 15;
    QTest::newRow("route data, speed limits") << u"MSFlexGrid5"_s << 9 << 78 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}
                                              << 78;
    QTest::newRow("oncoming, ID and name frozen") << u"MSFlexGrid1(4)"_s << 2 << 20 << QList<int>{0, 1} << 20;
    QTest::newRow("oncoming, nothing frozen") << u"MSFlexGrid1(0)"_s << 0 << -1 << QList<int>{} << 0;
}

void WindowTest::frozenAndLeftColumns() {
    QFETCH(QString, grid);
    QFETCH(int, fixedCols);
    QFETCH(int, leftCol);
    QFETCH(QList<int>, frozen);
    QFETCH(int, firstScrolled);
    GridView* g = win_->grid(grid);
    Table& t = win_->editor().grid(grid).table();
    t.setFixedCols(fixedCols);
    if (leftCol >= 0)
        t.setLeftCol(leftCol);
    QCOMPARE(g->frozenColumns(), frozen);
    QCOMPARE(g->firstScrolledColumn(), firstScrolled);
    // Widths are the table's twips at 15 to a pixel, wider only where a caption or ID needs it.
    QVERIFY(g->scrollView()->columnWidth(firstScrolled) >= qRound(t.colWidth(firstScrolled) / 15.0));
    QVERIFY(g->scrollView()->columnWidth(firstScrolled) <= qRound(t.colWidth(firstScrolled) / 15.0) + 8);
    // A frozen column keeps its place while the rest scrolls.
    if (!frozen.isEmpty())
        QCOMPARE(g->cellRect(1, frozen.first()).x(), 0);
}

void WindowTest::userScrollKeepsLeftColAndRaisesScroll() {
    GridView* g = win_->grid(u"MSFlexGrid1(2)"_s);
    GridControl& grid = win_->editor().grid(u"MSFlexGrid1(2)"_s);
    QSignalSpy scrolled(&grid, &GridControl::scrolled);
    QScrollBar* bar = g->scrollView()->horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(g->scrollView()->horizontalHeader()->sectionPosition(12));
    QVERIFY(scrolled.size() >= 1);
    // The table holds what the user sees; with the oncoming handler, all nine freeze ID and name.
    QCOMPARE(g->firstScrolledColumn(), grid.table().leftCol());
    QVERIFY(grid.table().leftCol() >= 10);
    // Setting the same LeftCol again by program brings the view back to it.
    grid.table().setLeftCol(grid.table().fixedCols());
    QCOMPARE(g->firstScrolledColumn(), grid.table().fixedCols());
}

void WindowTest::pagingButtonsMoveTopRow() {
    GridView* g = win_->grid(u"MSFlexGrid5"_s);
    Table& t = win_->editor().grid(u"MSFlexGrid5"_s).table();
    t.setTopRow(35);
    // As far down as the view goes: row 36 is in view at the bottom.
    QVERIFY(g->firstScrolledRow() > 1);
    QCOMPARE(g->scrollView()->verticalScrollBar()->value(), g->scrollView()->verticalScrollBar()->maximum());
    t.setTopRow(1);
    QCOMPARE(g->firstScrolledRow(), 1);
    // The buttons reach the model; the paging itself is the navigation's.
    QSignalSpy down(&win_->editor().button(u"Command10(1)"_s), &Button::clicked);
    QTest::mouseClick(w<QPushButton>(u"Command10(1)"_s), Qt::LeftButton);
    QCOMPARE(down.size(), 1);
}

void WindowTest::tableModelPassesTheModelTester() {
    Table table(11, 45);
    TableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 10);
    QCOMPARE(model.columnCount(), 45);
    table.setCell(0, 3, u"速度"_s);
    table.setCell(2, 3, u"90"_s);
    table.setCellAlignment(2, 3, 4);
    QCOMPARE(model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), u"速度"_s);
    QCOMPARE(model.index(1, 3).data().toString(), u"90"_s);
    QCOMPARE(model.index(1, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(model.index(1, 4).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    // A load writes many cells in one batch: one reset-free repaint, no per-cell signal.
    QSignalSpy cells(&model, &QAbstractItemModel::dataChanged);
    table.beginBatch();
    for (int r = 1; r < 11; ++r)
        for (int c = 1; c < 45; ++c)
            table.setCell(r, c, QString::number(r * c));
    table.endBatch();
    QCOMPARE(cells.size(), 1);
    // A table of another shape (a loaded copy) resets the model.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    table = Table(16, 8);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.rowCount(), 15);
}

void WindowTest::comboDropDownThenChoose() {
    auto* combo = qobject_cast<ComboBoxWidget*>(win_->widget(u"Combo2"_s));
    ComboBox& model = win_->editor().combo(u"Combo2"_s);
    QSignalSpy dropped(&model, &ComboBox::droppedDown);
    QSignalSpy chosen(&model, &ComboBox::chosen);
    combo->showPopup();
    QCOMPARE(dropped.size(), 1);
    const int i = combo->findText(u"サンプル電車"_s);
    QVERIFY(i >= 0);
    combo->hidePopup();
    emit combo->activated(i);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(model.text(), u"サンプル電車"_s);
    // The train scan filled the train lists and the combos show them.
    QVERIFY(qobject_cast<QComboBox*>(win_->widget(u"Combo5(0)"_s))->findText(u"ドア開"_s) >= 0);
    // Typed text reaches the model.
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), u"x"_s);
    QCOMPARE(model.text(), u"x"_s);
}

void WindowTest::dialogsShowTitleIconAndButtons() {
    QCOMPARE(WidgetUi::qtFilter(u".csv|*.csv"_s), u".csv (*.csv)"_s);
    {
        test::DialogAnswerer answers;
        win_->ui().message(u"保存しました"_s, u"保存"_s, MessageIcon::Information);
        win_->ui().message(u"数値を入力してください"_s, u"ERROR"_s, MessageIcon::Exclamation);
        QCOMPARE(answers.seen, (QStringList{u"保存: 保存しました"_s, u"ERROR: 数値を入力してください"_s}));
        QCOMPARE(answers.icons, (QList<QMessageBox::Icon>{QMessageBox::Information, QMessageBox::Warning}));
    }
    {
        test::DialogAnswerer no(QMessageBox::No);
        QVERIFY(!win_->ui().question(u"表示しますか"_s, u"警告設定"_s));
    }
    {
        test::DialogAnswerer yes(QMessageBox::Yes);
        QVERIFY(win_->ui().question(u"表示しますか"_s, u"警告設定"_s));
    }
}

void WindowTest::helpWindowsOpenShowTextAndClose() {
    HelpTextWindow* help = win_->helpWindow();
    QVERIFY(!help->isVisible());
    QTest::mouseClick(w<QPushButton>(u"Command9"_s), Qt::LeftButton);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), u"HelpWindow"_s);
    QCOMPARE(help->box()->objectName(), u"Text20"_s);
    QCOMPARE(help->box()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Moving the pointer over a label writes its help text into the box.
    QTest::mouseMove(w<QLabel>(u"Label1(0)"_s), QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), QPointF(6, 6), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w<QLabel>(u"Label1(0)"_s), &move);
    QVERIFY(help->box()->toPlainText().startsWith(u"路線名\n▼▼▼▼▼▼▼\n路線名を入力します。"_s));
    help->close();
    QVERIFY(!help->isVisible());

    HelpTextWindow* simple = win_->simpleHelpWindow();
    QTest::mouseClick(w<QPushButton>(u"Command11"_s), Qt::LeftButton);
    QVERIFY(simple->isVisible());
    QCOMPARE(simple->windowTitle(), u"簡易ヘルプ"_s);
    QVERIFY(!simple->box()->toPlainText().isEmpty());
    QVERIFY(simple->box()->palette().color(QPalette::Base) != help->box()->palette().color(QPalette::Base));
    simple->close();
    QVERIFY(win_->isVisible());
}

void WindowTest::viewerWindowOpensAndCloses() {
    ViewerWindow* viewer = win_->viewerWindow();
    QVERIFY(!viewer->isVisible());
    QTest::mouseClick(w<QPushButton>(u"Command6"_s), Qt::LeftButton);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), u"Viewer"_s);
    QCOMPARE(viewer->display()->toolTip(), u"メイン画面です"_s);
    QCOMPARE(viewer->button(10)->text(), u"全非表示"_s);
    QCOMPARE(viewer->button(14)->objectName(), u"Command1(14)"_s);
    // The compose cycle shows its frames in the display.
    QTRY_VERIFY(!viewer->display()->pixmap().isNull());
    QCOMPARE(viewer->display()->pixmap().size(), QSize(1000, 350));
    // Closing it tells the model: the layers are switched off and ViewerOpen cleared.
    viewer->close();
    QVERIFY(!viewer->isVisible());
    QVERIFY(win_->editor().viewerModel().viewerClosed());
    QCOMPARE(win_->editor().viewerOpen, 0);
    // It opens again.
    QTest::mouseClick(w<QPushButton>(u"Command6"_s), Qt::LeftButton);
    QVERIFY(viewer->isVisible());
}

void WindowTest::canvasPressOnBareCanvasOnly() {
    Picture& canvas = win_->editor().picture(u"Picture2"_s);
    QSignalSpy pressed(&canvas, &Picture::pressed);
    QSignalSpy released(&canvas, &Picture::released);
    // A press on a box standing on the canvas is not a press on the canvas.
    QTest::mousePress(win_->widget(u"Picture7(0)"_s), Qt::LeftButton, {}, QPoint(300, 5));
    QTest::mouseRelease(win_->widget(u"Picture7(0)"_s), Qt::LeftButton, {}, QPoint(300, 5));
    QCOMPARE(pressed.size(), 0);
    QTest::mousePress(win_->widget(u"Picture2"_s), Qt::LeftButton, {}, QPoint(1200, 300));
    QCOMPARE(pressed.size(), 1);
    QCOMPARE(pressed.first().first().toDouble(), 300.0);
    QTest::mouseRelease(win_->widget(u"Picture2"_s), Qt::LeftButton, {}, QPoint(1200, 300));
    QCOMPARE(released.size(), 1);
}

void WindowTest::quitClosesEveryWindow() {
    QTest::mouseClick(w<QPushButton>(u"Command6"_s), Qt::LeftButton);
    QTest::mouseClick(w<QPushButton>(u"Command9"_s), Qt::LeftButton);
    QVERIFY(win_->viewerWindow()->isVisible());
    test::DialogAnswerer answers;
    QAction* quit = win_->findChild<QAction*>(u"mnuExit"_s);
    QVERIFY(quit);
    quit->trigger();
    QVERIFY(win_->ended());
    QVERIFY(!win_->isVisible());
    QVERIFY(!win_->viewerWindow()->isVisible());
    QVERIFY(!win_->helpWindow()->isVisible());
    QVERIFY(answers.seen.isEmpty());
}

void WindowTest::editMenuUndoesTypingAndTitleMarksIt() {
    win_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(win_.get()));
    QCOMPARE(win_->windowTitle(), u"VelmoraMaker[*]"_s);
    QVERIFY(!win_->isWindowModified());
    // The menus stand in their order, 編集 after ファイル.
    const QList<QAction*> menus = win_->menuBar()->actions();
    QCOMPARE(menus.value(0)->menu()->objectName(), u"mnuFile"_s);
    QCOMPARE(menus.value(1)->menu()->objectName(), u"mnuEdit"_s);
    auto* undo = win_->findChild<QAction*>(u"mnuUndo"_s);
    auto* redo = win_->findChild<QAction*>(u"mnuRedo"_s);
    QVERIFY(undo && redo);
    QCOMPARE(undo->text(), u"元に戻す"_s);
    QCOMPARE(redo->text(), u"やり直し"_s);
    QVERIFY(!undo->isEnabled());

    auto* box = w<QLineEdit>(u"Text1(0)"_s);
    box->setFocus();
    QTest::keyClicks(box, u"abc"_s);
    QCOMPARE(win_->editor().textBox(u"Text1(0)"_s).text(), u"abc"_s);
    QVERIFY(win_->isWindowModified());
    QVERIFY(undo->isEnabled());
    // Ctrl+Z in the box is the editor's undo, not the box's own: the typing is one step.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), QString());
    QVERIFY(!win_->isWindowModified());
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(box->text(), u"abc"_s);
    QVERIFY(win_->isWindowModified());
}

void WindowTest::closingAModifiedRouteAsks() {
    win_->editor().textBox(u"Text1(0)"_s).setText(u"線"_s);
    {
        test::DialogAnswerer answers(QMessageBox::Cancel);
        QVERIFY(!win_->close());
        QCOMPARE(answers.seen, QStringList{u"VelmoraMaker: 変更を保存しますか？"_s});
    }
    QVERIFY(win_->isVisible());
    QVERIFY(!win_->ended());
    test::DialogAnswerer answers(QMessageBox::Discard);
    QVERIFY(win_->close());
    QVERIFY(win_->ended());
}

QTEST_MAIN(WindowTest)
#include "test_window.moc"
