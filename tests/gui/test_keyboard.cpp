// The window without a pointer, and what the pointer must not change by passing: the wheel over
// boxes, typed combo text, keyboard moves in grids and lists, the tab order and the canvas that
// follows the focus, the help box's scroll position, accessible names and the Viewer's cycle.
#include "gui_fixture.h"

#include "editor/editor.h"
#include "editor/help/help_controller.h"
#include "gui/control_widgets.h"
#include "gui/grid_view.h"
#include "gui/help_windows.h"
#include "gui/main_window.h"
#include "gui/table_model.h"
#include "gui/viewer_window.h"
#include "viewer/viewer.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {
// Counts the wheel events that reach a widget, on their way up from a child too.
class WheelCounter : public QObject {
  public:
    // Wheel events seen by the watched widget; the test expects it to rise by one for each notch
    // sent to a child.
    int count = 0;
    // Returning false only watches: the event still reaches the widget it was sent to, so counting
    // changes nothing in what the canvas does.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Wheel) ++count;
        return false;
    }
};

// A wheel notch as the window system delivers it: an event the box ignores goes on to its parents.
void wheel(QWidget* w, int notch) {
    // The point is taken in the widget's own coordinates and mapped to global coordinates, so the
    // event lands in the middle of the box, as a pointer resting over it would.
    const QPointF at = QRectF(w->rect()).center();
    // Only the angle delta is set, vertically: 120 is one notch, and a negative value turns the
    // wheel towards the user. The empty pixel delta and NoScrollPhase match a plain mouse wheel
    // rather than a touchpad.
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // The event is marked spontaneous, so QApplication::notify handles it as window-system input,
    // with the passing on to parents that the comment above describes.
    QSpontaneKeyEvent::setSpontaneous(&e);
    // Delivered synchronously, so any propagation has finished when the function returns and the
    // caller can count at once.
    QApplication::instance()->notify(w, &e);
}
} // namespace

// initTestCase builds one sample install for the whole run, while init and cleanup give each slot
// a fresh, shown MainWindow. Focus, scroll positions and editor state therefore never carry over
// from one test to the next.
class KeyboardTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void wheelOverUnfocusedBoxGoesOnToTheCanvas_data();
    void wheelOverUnfocusedBoxGoesOnToTheCanvas();
    void focusedComboStepsWithDropDownFirst();
    void typedComboTextIsNoChoice_data();
    void typedComboTextIsNoChoice();
    void pickFromOpenedListIsAChoice();
    void gridKeysMoveTheCurrentCell();
    void listKeysRaiseClickAndEnterDoubleClicks();
    void tabOrderReadsTheBasicSection();
    void tabScrollsTheCanvasAndSkipsParkedPanels();
    void switchLabelsTakeEnterAndSpace();
    void helpBoxKeepsItsScrollPosition();
    void accessibleNames();
    void viewerCycleRunsOnlyWhileOpen();

  private:
    // Looks a widget up by name and casts it; qFatal stops the whole run when the name is missing
    // or the widget is of another kind, rather than letting a test dereference null.
    template <typename T> T* w(const QString& name) {
        auto* widget = qobject_cast<T*>(win_->widget(name));
        if (!widget) qFatal("no widget %s of that kind", qPrintable(name));
        return widget;
    }
    void chooseRouteFolder();
    bool shown(QWidget* widget) const;

    // The temporary directory lives as long as the test object, so root_ stays valid for every
    // slot.
    QTemporaryDir dir_;
    QString root_;
    // Replaced in each init and destroyed in cleanup.
    std::unique_ptr<MainWindow> win_;
};

// Runs once; the extra folder gives typedComboTextIsNoChoice an existing name to type that differs
// from the chosen one.
void KeyboardTest::initTestCase() {
    root_ = test::makeSampleInstall(dir_);
    QVERIFY2(!root_.isEmpty(), "velmora-sample failed");
    // A second route folder to type.
    QVERIFY(QDir().mkpath(root_ + u"/路線素材/別線"_s));
}

// Made the active window, so keyboard focus and key clicks go to it and not to another top-level
// window.
void KeyboardTest::init() {
    win_ = std::make_unique<MainWindow>(root_);
    win_->resize(1280, 900);
    win_->show();
    QVERIFY(QTest::qWaitForWindowExposed(win_.get()));
    QApplication::setActiveWindow(win_.get());
}

// The window is destroyed before the next init builds a new one.
void KeyboardTest::cleanup() {
    win_.reset();
}

// Drops the list down before choosing, the same order focusedComboStepsWithDropDownFirst expects
// from a real step. Several tests rely on the filled bell list that follows this choice.
void KeyboardTest::chooseRouteFolder() {
    ComboBox& combo = win_->editor().combo(u"Combo1"_s);
    combo.dropDown();
    combo.choose(int(combo.items().indexOf(u"サンプル線"_s)));
    QCOMPARE(combo.text(), u"サンプル線"_s);
}

// Whether a widget stands wholly inside the canvas viewport.
bool KeyboardTest::shown(QWidget* widget) const {
    // The widget's origin is mapped into viewport coordinates; contains demands the whole
    // rectangle, so a control that is partly clipped counts as not shown.
    QWidget* viewport = win_->widget(u"Picture1"_s);
    const QRect r(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
    return viewport->rect().contains(r);
}

// Two combos and one list; a combo and a list check different signals below.
void KeyboardTest::wheelOverUnfocusedBoxGoesOnToTheCanvas_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("route folder combo") << u"Combo1"_s;
    QTest::newRow("motor type combo") << u"Combo6(0)"_s;
    QTest::newRow("time list") << u"List1(10)"_s;
}

void KeyboardTest::wheelOverUnfocusedBoxGoesOnToTheCanvas() {
    QFETCH(QString, box);
    // A folder is chosen first so the boxes hold items that a stray wheel step could change.
    chooseRouteFolder();
    Editor& ed = win_->editor();
    // A combo that is still empty gets item 1, so a step caused by the wheel would show as a
    // change; with one item or fewer it is left alone.
    if (auto* c = qobject_cast<ComboBox*>(ed.control(box)); c && c->text().isEmpty() && c->count() > 1)
        c->choose(1);
    QWidget* target = win_->widget(box);
    // Focus is put in a text box so the wheel meets an unfocused target.
    w<QLineEdit>(u"Text1(0)"_s)->setFocus();
    QVERIFY(!target->hasFocus());
    WheelCounter canvas;
    // The canvas is expected to receive each notch the box passes on.
    win_->widget(u"Picture2"_s)->installEventFilter(&canvas);
    QSignalSpy changed(ed.control(box), &Control::changed);
    QList<QSignalSpy*> events;
    // Combos are watched for both a choice and a drop-down, lists for a click; the spies are
    // heap-allocated and deleted in the checking loop.
    if (auto* c = qobject_cast<ComboBox*>(ed.control(box))) {
        events << new QSignalSpy(c, &ComboBox::chosen) << new QSignalSpy(c, &ComboBox::droppedDown);
    } else {
        auto* l = qobject_cast<ListBox*>(ed.control(box));
        events << new QSignalSpy(l, &ListBox::clicked);
    }
    // The bell list count serves as a check that no rescan ran behind the scenes.
    const int bellsBefore = ed.list(u"List1(38)"_s).count();
    // -1 only stands in for non-list targets; the scroll value is compared only when the target is
    // a QListWidget.
    int listScroll = -1;
    if (auto* l = qobject_cast<QListWidget*>(target)) listScroll = l->verticalScrollBar()->value();
    // Two notches down and one up: three events, each of which should reach the canvas once.
    for (int notch : {-120, -120, 120})
        wheel(target, notch);
    QCOMPARE(changed.size(), 0);
    for (QSignalSpy* s : events) {
        QCOMPARE(s->size(), 0);
        delete s;
    }
    if (auto* l = qobject_cast<QListWidget*>(target)) QCOMPARE(l->verticalScrollBar()->value(), listScroll);
    QCOMPARE(ed.list(u"List1(38)"_s).count(), bellsBefore);
    QCOMPARE(canvas.count, 3);
    // The wheel does not take the focus either.
    QVERIFY(!target->hasFocus());
}

void KeyboardTest::focusedComboStepsWithDropDownFirst() {
    chooseRouteFolder();
    Editor& ed = win_->editor();
    ComboBox& model = ed.combo(u"Combo1"_s);
    auto* combo = w<ComboBoxWidget>(u"Combo1"_s);
    const int bells = ed.list(u"List1(38)"_s).count();
    QVERIFY(bells > 0);
    QStringList order;
    // Both signals append to one list, so the comparison proves the drop-down came before the
    // choice.
    connect(&model, &ComboBox::droppedDown, this, [&] { order << u"DropDown"_s; });
    connect(&model, &ComboBox::chosen, this, [&] { order << u"Click "_s + model.text(); });
    combo->setFocus();
    // Steps down when there is a next item and up at the last one. With 3 items and the current
    // one at index 2, down is false, the wheel sends +120 and next is items[1].
    const qsizetype at = model.items().indexOf(model.text());
    const bool down = at + 1 < model.count();
    // Unlike the unfocused case, a focused combo takes the wheel.
    wheel(combo, down ? -120 : 120);
    const QString next = model.items()[down ? at + 1 : at - 1];
    QCOMPARE(order, (QStringList{u"DropDown"_s, u"Click "_s + next}));
    QCOMPARE(combo->currentText(), next);
    // Back with the arrow key: the lists were emptied before each scan, never doubled.
    QTest::keyClick(combo, down ? Qt::Key_Up : Qt::Key_Down);
    // Stepping back restores the chosen folder, and an equal bell count shows the list was
    // refilled, not appended to.
    QCOMPARE(model.text(), u"サンプル線"_s);
    QCOMPARE(ed.list(u"List1(38)"_s).count(), bells);
}

void KeyboardTest::typedComboTextIsNoChoice_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Tab") << int(Qt::Key_Tab);
}

void KeyboardTest::typedComboTextIsNoChoice() {
    QFETCH(int, key);
    // Records every dialog the editor raises; an empty record at the end means typing raised none.
    test::DialogAnswerer answers;
    chooseRouteFolder();
    Editor& ed = win_->editor();
    ComboBox& model = ed.combo(u"Combo1"_s);
    // Snapshots taken before typing, to show no rescan replaced them.
    const QStringList bells = ed.list(u"List1(38)"_s).items();
    const QStringList sounds = ed.combo(u"Combo8(0)"_s).items();
    QSignalSpy chosen(&model, &ComboBox::chosen);
    QSignalSpy text(&model, &ComboBox::textChanged);
    auto* combo = w<ComboBoxWidget>(u"Combo1"_s);
    combo->setFocus();
    // Selecting everything first makes the typed text replace the folder name rather than join it.
    combo->lineEdit()->selectAll();
    // Typed as an input method commits it (the test's key clicks carry ASCII only).
    QTest::sendKeyEvent(QTest::Click, combo->lineEdit(), Qt::Key_unknown, u"別線"_s, Qt::NoModifier);
    QTest::keyClick(combo->lineEdit(), Qt::Key(key));
    // Lets any queued handling of the key run before the checks.
    QCoreApplication::processEvents();
    QCOMPARE(chosen.size(), 0);
    QVERIFY(text.size() >= 1);
    QCOMPARE(model.text(), u"別線"_s);
    QCOMPARE(combo->currentText(), u"別線"_s);
    // The typed name appears in the box but the editor's folder stays the chosen one: typing is
    // not a choice.
    QCOMPARE(ed.routeFolder, u"サンプル線"_s);
    QCOMPARE(ed.list(u"List1(38)"_s).items(), bells);
    QCOMPARE(ed.combo(u"Combo8(0)"_s).items(), sounds);
    QVERIFY(answers.seen.isEmpty());
}

void KeyboardTest::pickFromOpenedListIsAChoice() {
    Editor& ed = win_->editor();
    ComboBox& model = ed.combo(u"Combo1"_s);
    QSignalSpy chosen(&model, &ComboBox::chosen);
    QSignalSpy dropped(&model, &ComboBox::droppedDown);
    auto* combo = w<ComboBoxWidget>(u"Combo1"_s);
    combo->setFocus();
    // Alt+Down opens a QComboBox popup from the keyboard; that opening counts as the single
    // drop-down.
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(combo->view()->isVisible());
    QCOMPARE(dropped.size(), 1);
    const int i = combo->findText(u"サンプル線"_s);
    // The popup's current row is set directly, then Return in the view picks it, the keyboard form
    // of picking from the list.
    combo->view()->setCurrentIndex(combo->model()->index(i, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(model.text(), u"サンプル線"_s);
    // A filled bell list shows that the pick ran the same scan a choice does.
    QVERIFY(ed.list(u"List1(38)"_s).count() > 0);
}

void KeyboardTest::gridKeysMoveTheCurrentCell() {
    test::DialogAnswerer answers;
    chooseRouteFolder();
    Editor& ed = win_->editor();
    GridView* g = win_->grid(u"MSFlexGrid5"_s);
    GridControl& grid = ed.grid(u"MSFlexGrid5"_s);
    Table& t = grid.table();
    // The bell box brings the bell columns in; a click on (3,76).
    QTest::mouseClick(w<QLabel>(u"Label2(17)"_s), Qt::LeftButton);
    QTest::mouseClick(g->scrollView()->viewport(), Qt::LeftButton, {}, g->cellRect(3, 76).center());
    QCOMPARE(std::pair(t.row(), t.col()), std::pair(3, 76));
    QSignalSpy clicks(&grid, &GridControl::clicked);
    QTableView* view = g->scrollView();
    view->setFocus();
    // Table rows start at 1 and model rows at 0, so table row r is model row r-1; the cell must
    // also lie fully inside the viewport.
    auto check = [&](int row, int col) {
        QCOMPARE(std::pair(t.row(), t.col()), std::pair(row, col));
        QCOMPARE(view->selectionModel()->currentIndex(), g->model()->index(row - 1, col));
        QVERIFY(view->viewport()->rect().contains(g->cellRect(row, col)));
    };
    QTest::keyClick(view, Qt::Key_Right);
    check(3, 77);
    // A bell double-clicked now lands in the highlighted column.
    QListWidget* bells = w<QListWidget>(u"List1(38)"_s);
    QListWidgetItem* bell = bells->findItems(u"発車ベル"_s, Qt::MatchExactly).value(0);
    QVERIFY(bell);
    // Computed before the double-click: the row where the bell is expected to land in column 77.
    const int fill = ed.entry().fillRow(TableKind::RouteData, 77);
    // Column 76 is saved, starting at row 1, so column76[r-1] holds row r; the loop at the end
    // shows the bell did not go there.
    QStringList column76;
    for (int r = 1; r < t.rows(); ++r)
        column76 << t.cell(r, 76);
    // A click comes before the double-click, since QTest sends only the double-click event itself.
    QTest::mouseClick(bells->viewport(), Qt::LeftButton, {}, bells->visualItemRect(bell).center());
    QTest::mouseDClick(bells->viewport(), Qt::LeftButton, {}, bells->visualItemRect(bell).center());
    QCOMPARE(t.cell(fill, 77), u"発車ベル"_s);
    for (int r = 1; r < t.rows(); ++r)
        QCOMPARE(t.cell(r, 76), column76[r - 1]);
    view->setFocus();
    // Eighteen steps down from row 3 end on row 21.
    for (int i = 0; i < 18; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    check(21, 77);
    // The length of a page depends on the viewport height, so only the direction is checked.
    QTest::keyClick(view, Qt::Key_PageDown);
    QVERIFY(t.row() > 21);
    check(t.row(), 77);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    // rows() and cols() count from 0, so the last cell is (rows()-1, cols()-1).
    check(t.rows() - 1, t.cols() - 1);
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    // Ctrl+Home stops at row 1, and Up there stays put: no key reaches row 0.
    QCOMPARE(std::pair(t.row(), t.col()), std::pair(1, 0));
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(t.row(), 1);
    // Keys are no clicks; typing a letter does not move the highlight either.
    QTest::keyClick(view, Qt::Key_A);
    // Model index (0,0) is table cell (1,0), unchanged by the letter.
    QCOMPARE(view->selectionModel()->currentIndex(), g->model()->index(0, 0));
    QCOMPARE(clicks.size(), 0);
}

void KeyboardTest::listKeysRaiseClickAndEnterDoubleClicks() {
    test::DialogAnswerer answers;
    Editor& ed = win_->editor();
    GridView* g = win_->grid(u"MSFlexGrid5"_s);
    // Clicking cell (2,1) makes column 1, row 2, the target of the later Enter.
    QTest::mouseClick(g->viewOf(1)->viewport(), Qt::LeftButton, {}, g->cellRect(2, 1).center());
    auto* list = w<QListWidget>(u"List1(10)"_s);
    ListBox& model = ed.list(u"List1(10)"_s);
    QSignalSpy clicks(&model, &ListBox::clicked);
    QSignalSpy dbl(&model, &ListBox::doubleClicked);
    // The click on item 23 counts once; Down then moves to item 24, whose value raises the
    // recorded error.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(23)).center());
    QCOMPARE(clicks.size(), 1);
    QVERIFY(answers.seen.isEmpty());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(clicks.size(), 2);
    QCOMPARE(model.text(), u"24"_s);
    QCOMPARE(answers.seen, QStringList{u"ERROR: 時間は０時から２３時の間で入力してください"_s});
    // A key that does not move the selection raises nothing.
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(clicks.size(), 3);
    // Enter is the double-click: "00" goes into the clicked cell's column.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(dbl.size(), 1);
    // Enter on the first item writes it into the cell clicked at the start.
    QCOMPARE(ed.document().routeData.cell(2, 1), u"00"_s);
}

void KeyboardTest::tabOrderReadsTheBasicSection() {
    w<ComboBoxWidget>(u"Combo1"_s)->setFocus();
    QStringList seen{u"Combo1"_s};
    // Fifteen Tabs after Combo1 give the sixteen names compared below.
    for (int i = 0; i < 15; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, (QStringList{u"Combo1"_s, u"Combo2"_s, u"Text1(0)"_s, u"Text1(1)"_s, u"Text1(2)"_s,
                                u"Text1(3)"_s, u"Combo3(0)"_s, u"Text10(0)"_s, u"Text11(0)"_s, u"Text2(0)"_s,
                                u"Text3(0)"_s, u"Combo3(1)"_s, u"Text10(1)"_s, u"Text11(1)"_s, u"Text2(1)"_s,
                                u"Text3(1)"_s}));
    // Shift+Tab goes back the same way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"Text2(1)"_s);
}

void KeyboardTest::tabScrollsTheCanvasAndSkipsParkedPanels() {
    Editor& ed = win_->editor();
    // From the last control of the basic data into the oncoming section.
    QWidget* last = win_->widget(u"Text1(15)"_s);
    last->setFocus();
    QStringList seen;
    // At most 40 Tabs, stopping once the first oncoming grid takes focus, so a broken order fails
    // rather than looping.
    for (int i = 0; i < 40 && !seen.contains(u"MSFlexGrid1(0)"_s); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* f = QApplication::focusWidget();
        // A grid's focus lands on its inner table view, so the parent's name is recorded instead.
        const QString name = qobject_cast<QTableView*>(f) ? f->parentWidget()->objectName() : f->objectName();
        seen << name;
        // Each widget that receives focus must be wholly visible, which is only true if the canvas
        // scrolled to follow it.
        QVERIFY2(shown(f), qPrintable(name));
    }
    QCOMPARE(seen.first(), u"Label5(0)"_s);
    QVERIFY(ed.picture(u"Picture2"_s).top() < 0);
    QVERIFY(seen.contains(u"Text1(16)"_s));
    QVERIFY(seen.contains(u"MSFlexGrid1(0)"_s));
    // Of the nine oncoming grids, only index 0 may take focus.
    for (int k = 1; k < 9; ++k)
        QVERIFY(!seen.contains(u"MSFlexGrid1(%1)"_s.arg(k)));
    // Tab at the bottom of the route data and on round to the command bar: the canvas follows.
    win_->grid(u"MSFlexGrid5"_s)->scrollView()->setFocus();
    // Three Tabs from the route data grid reach the command bar, outside the canvas.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"Command1"_s);
    QVERIFY(!win_->widget(u"Picture1"_s)->isAncestorOf(QApplication::focusWidget()));
    // Shift+Tab goes back into the canvas, which must show the control that gets focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(shown(QApplication::focusWidget()));
}

void KeyboardTest::switchLabelsTakeEnterAndSpace() {
    Editor& ed = win_->editor();
    auto* boxLabel = w<QLabel>(u"Label2(18)"_s);
    QCOMPARE(boxLabel->focusPolicy(), Qt::StrongFocus);
    boxLabel->setFocus();
    // Space on a focused label acts as a click: the checks read the panel position and the
    // editor's focus afterwards.
    QTest::keyClick(boxLabel, Qt::Key_Space);
    QCOMPARE(ed.picture(u"Picture4(5)"_s).left(), 232);
    QCOMPARE(ed.focus(), u"Text21"_s);
    auto* tableLabel = w<QLabel>(u"Label5(3)"_s);
    tableLabel->setFocus();
    // Return acts the same on a table label and selects oncoming table 3.
    QTest::keyClick(tableLabel, Qt::Key_Return);
    QCOMPARE(ed.entry().currentOncoming, 3);
    auto* columnLabel = w<QLabel>(u"Label1(48)"_s);
    QCOMPARE(columnLabel->focusPolicy(), Qt::StrongFocus);
    // A label that only names something stays out of the tab order.
    QCOMPARE(w<QLabel>(u"Label1(0)"_s)->focusPolicy(), Qt::NoFocus);
}

void KeyboardTest::helpBoxKeepsItsScrollPosition() {
    QTest::mouseClick(w<QPushButton>(u"Command11"_s), Qt::LeftButton);
    HelpTextWindow* simple = win_->simpleHelpWindow();
    QScrollBar* bar = simple->box()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    // Half the range gives a position that is neither the top nor the bottom; at > 0 ensures the
    // text overflows.
    bar->setValue(bar->maximum() / 2);
    const int at = bar->value();
    QVERIFY(at > 0);
    // Setting the same text again must not move the scroll bar.
    simple->setHelpText(simple->helpText());
    QCOMPARE(bar->value(), at);

    QTest::mouseClick(w<QPushButton>(u"Command9"_s), Qt::LeftButton);
    HelpTextWindow* help = win_->helpWindow();
    // A bare mouse move at (6,6), with no buttons, sent directly to the label, is what changes the
    // help text.
    auto hover = [&](const QString& label) {
        QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), QPointF(6, 6), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(win_->widget(label), &move);
    };
    hover(u"Label8(0)"_s);
    const QString first = help->box()->toPlainText();
    // A fixed height of 60 makes the text overflow, so there is a position to keep.
    help->box()->setFixedHeight(60);
    QTRY_VERIFY(help->box()->verticalScrollBar()->maximum() > 0);
    help->box()->verticalScrollBar()->setValue(help->box()->verticalScrollBar()->maximum());
    const int scrolled = help->box()->verticalScrollBar()->value();
    // The same label again gives the same text, and the position is kept.
    hover(u"Label8(0)"_s);
    QCOMPARE(help->box()->verticalScrollBar()->value(), scrolled);
    // Another text starts at the top.
    hover(u"Label1(0)"_s);
    QVERIFY(help->box()->toPlainText() != first);
    QCOMPARE(help->box()->verticalScrollBar()->value(), 0);
}

void KeyboardTest::accessibleNames() {
    const std::pair<QString, QString> names[] = {{u"Text1(0)"_s, u"基本データ 路線名"_s},
                                                 {u"Combo1"_s, u"路線ﾌｫﾙﾀﾞ名"_s},
                                                 {u"Combo5(0)"_s, u"ドア開音"_s},
                                                 {u"Text10(1)"_s, u"運転用機関車2 Ｘ座標"_s},
                                                 {u"List1(10)"_s, u"時：分：秒"_s},
                                                 {u"Text9"_s, u"駅間距離入力"_s},
                                                 {u"MSFlexGrid5"_s, u"路線データの表"_s},
                                                 {u"MSFlexGrid1(7)"_s, u"退避車(単線用)の表"_s}};
    QStringList wrong;
    for (const auto& [control, name] : names) {
        QWidget* widget = win_->widget(control);
        // A grid's name is read from its scroll view, where the name is expected to be set.
        if (auto* g = qobject_cast<GridView*>(widget)) widget = g->scrollView();
        // All mismatches are collected so one failure lists every wrong name.
        if (widget->accessibleName() != name) wrong << control + u": "_s + widget->accessibleName();
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", "_s)));
    // Read through QAccessible, the name a screen reader would get, not just the widget property.
    QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(win_->widget(u"Combo6(0)"_s));
    QVERIFY(combo);
    QCOMPARE(combo->text(QAccessible::Name), u"モーター種類"_s);
    // Every box, combo, list and grid that stands in the window has a name.
    for (QWidget* widget : win_->findChildren<QWidget*>()) {
        if (qobject_cast<TextBoxWidget*>(widget) || qobject_cast<ComboBoxWidget*>(widget) ||
            qobject_cast<ListBoxWidget*>(widget) || qobject_cast<GridView*>(widget))
            if (widget->isVisibleTo(win_.get()))
                QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
    }
}

void KeyboardTest::viewerCycleRunsOnlyWhileOpen() {
    Viewer& viewer = win_->editor().viewerModel();
    ViewerWindow* window = win_->viewerWindow();
    QTest::mouseClick(w<QPushButton>(u"Command6"_s), Qt::LeftButton);
    // Opening the Viewer starts the cycle, and the first frame fills the display.
    QVERIFY(viewer.cycle().isRunning());
    QTRY_VERIFY(!window->display()->pixmap().isNull());
    // Minimised: frames are not converted for a display nobody sees.
    window->setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(window->isMinimized());
    // The display is cleared so that a null pixmap after two frames shows none was drawn while
    // minimised.
    window->display()->clear();
    QSignalSpy frames(&viewer, &Viewer::frameReady);
    QTRY_VERIFY(frames.size() >= 2);
    QVERIFY(window->display()->pixmap().isNull());
    window->setWindowState(Qt::WindowNoState);
    QTRY_VERIFY(!window->display()->pixmap().isNull());
    // Closing stops the cycle, and no frame arrives within the next 100 ms.
    window->close();
    QVERIFY(!viewer.cycle().isRunning());
    frames.clear();
    QTest::qWait(100);
    QCOMPARE(frames.size(), 0);
    // Opening again restarts the cycle, with frames flowing once more.
    QTest::mouseClick(w<QPushButton>(u"Command6"_s), Qt::LeftButton);
    QVERIFY(viewer.cycle().isRunning());
    QTRY_VERIFY(frames.size() >= 1);
}

// Creates the application object and runs every private slot, with init and cleanup around each
// one.
QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
