// What a screen reader learns through Qt's accessibility interfaces (those Orca reads over
// AT-SPI): a grid move raises focus and selection events, a grid never shown still answers with its
// cells, every control that Tab reaches is named by its label, the 問題 list and the diagram are
// reached by Tab and named, and the diagram is used with the keys, reading each station.
#include "gui_fixture.h"

#include "diagram/route_diagram.h"
#include "editor/editor.h"
#include "editor/files/file_controller.h"
#include "editor/overview/overview_model.h"
#include "editor/overview/problems_model.h"
#include "editor/state/controls.h"
#include "gui/control_widgets.h"
#include "gui/grid_view.h"
#include "gui/main_window.h"
#include "gui/overview_widgets.h"
#include "gui/widget_binder.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QTableView>
#include <QTreeView>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {
struct Heard {
    QAccessible::Event type;
    QObject* object;
    int child;
    QObject* keys; // the widget with the keys when it was heard
};
QList<Heard>& heard() {
    static QList<Heard> events;
    return events;
}
void listen(QAccessibleEvent* e) { heard().append({e->type(), e->object(), e->child(), QApplication::focusWidget()}); }
// The focus events heard, each checked to name the control that held the keys then (a grid's cell
// may be told by the view that draws it, whose keys go to the other view); an empty list and a
// failure text otherwise.
QList<Heard> focusHeard(QString* wrong) {
    QList<Heard> focus;
    for (const Heard& h : heard()) {
        if (h.type != QAccessible::Focus) continue;
        auto* w = qobject_cast<QWidget*>(h.object);
        if (h.object != h.keys && !(w && w->focusProxy() && w->focusProxy() == h.keys))
            *wrong += u"%1 (keys in %2); "_s.arg(h.object ? h.object->objectName() + u':' + QString::fromLatin1(h.object->metaObject()->className()) : u"-"_s,
                                                 h.keys ? h.keys->objectName() : u"-"_s);
        focus << h;
    }
    return focus;
}
// The table cell a focus event tells of.
QAccessibleTableCellInterface* cellOf(const Heard& h) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(h.object);
    QAccessibleInterface* cell = table && h.child >= 0 ? table->child(h.child) : nullptr;
    return cell ? cell->tableCellInterface() : nullptr;
}
// The caption of the column a cell stands in, as a reader is told it (the cell's header cell).
QString captionOf(QAccessibleTableCellInterface* cell) {
    const QList<QAccessibleInterface*> headers = cell ? cell->columnHeaderCells() : QList<QAccessibleInterface*>();
    return headers.size() == 1 ? headers.first()->text(QAccessible::Name) : QString();
}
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
        QCOMPARE(captionOf(cells[0]->tableCellInterface()), t.cell(0, t.col()));
    }

    // A reader is told only of the focus that is there: a grid move is one focus event, for the
    // current cell, from the view that draws it; entering a grid by Tab tells its name and then its
    // current cell; a save, a problem jump and a Tab round tell of no control without the keys.
    void focusIsHeardOnlyWhereTheKeysAre() {
        test::DialogAnswerer answers;
        Editor& ed = win_->editor();
        Table& t = ed.document().routeData;
        GridView* g = win_->grid(u"MSFlexGrid5"_s);
        QTableView* view = g->scrollView();
        t.setCurrent(3, 9);
        win_->widget(u"Text1(0)"_s)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        heard().clear();
        view->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), view);
        // What the current cell says, asked of the view that draws it: its value, and as its
        // description the row's ID and the column's caption.
        QAccessibleInterface* shows = QAccessible::queryAccessibleInterface(g->viewOf(t.col()));
        QAccessibleInterface* current = shows->focusChild();
        QVERIFY(current && current->tableCellInterface());
        QCOMPARE(current->tableCellInterface()->rowIndex(), t.row() - 1);
        QCOMPARE(current->text(QAccessible::Name), t.cell(t.row(), t.col()));
        QCOMPARE(current->text(QAccessible::Description), u"ID %1　%2"_s.arg(t.cell(t.row(), 0), t.cell(0, t.col())));
        // The events themselves reach a handler only where a reader's bridge is active (not on
        // the offscreen platform).
        if (!QAccessible::isActive()) QSKIP("accessibility is not active on this platform: focus events are not sent");
        // Tab into the grid: the table, then its current cell.
        QString wrong;
        QList<Heard> focus = focusHeard(&wrong);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY2(focus.size() >= 2, qPrintable(u"%1 focus events"_s.arg(focus.size())));
        QCOMPARE(focus.first().child, -1);
        QAccessibleTableCellInterface* cell = cellOf(focus.last());
        QVERIFY(cell);
        QCOMPARE(cell->rowIndex(), t.row() - 1);
        QCOMPARE(captionOf(cell), t.cell(0, t.col()));
        // Moves, one into the frozen ID column: one event each, for the new current cell.
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Home, Qt::Key_Down}) {
            heard().clear();
            QTest::keyClick(QApplication::focusWidget(), k);
            focus = focusHeard(&wrong);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            QCOMPARE(focus.size(), 1);
            cell = cellOf(focus.first());
            QVERIFY(cell);
            QCOMPARE(cell->rowIndex(), t.row() - 1);
            QCOMPARE(captionOf(cell), t.cell(0, t.col()));
            // The selection that follows the move is told once too, of a cell of the new row.
            QList<Heard> added;
            for (const Heard& h : heard())
                if (h.type == QAccessible::SelectionAdd) added << h;
            QCOMPARE(added.size(), 1);
            QAccessibleTableCellInterface* selected = cellOf(added.first());
            QVERIFY(selected);
            QCOMPARE(selected->rowIndex(), t.row() - 1);
        }
        // A save moves the current cell of every grid while the keys stay in a box: no grid is heard.
        win_->widget(u"Text1(0)"_s)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        heard().clear();
        QVERIFY(ed.files().save(dir_.filePath(u"heard.csv"_s)));
        QCoreApplication::processEvents();
        focusHeard(&wrong);
        QVERIFY2(wrong.isEmpty(), qPrintable(u"save: "_s + wrong));
        // A problem jump from the 問題 list.
        win_->findChild<QAction*>(u"mnuProblems"_s)->trigger();
        overview_->model().checkNow();
        QTreeView* list = overview_->problemsList();
        QVERIFY(list->model()->rowCount() > 0);
        list->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        for (int i = 0; i < qMin(5, list->model()->rowCount()); ++i) {
            heard().clear();
            list->setCurrentIndex(list->model()->index(i, 0));
            QTest::keyClick(list, Qt::Key_Return);
            QCoreApplication::processEvents();
            focusHeard(&wrong);
            QVERIFY2(wrong.isEmpty(), qPrintable(u"problem %1: "_s.arg(i) + wrong));
            list->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
        }
        // A Tab round: each stop tells of itself alone, once (a grid or list: its name, then its
        // current cell or item).
        win_->widget(u"Command1"_s)->setFocus(Qt::TabFocusReason);
        QSet<QWidget*> visited;
        for (int i = 0; i < 500; ++i) {
            QWidget* f = QApplication::focusWidget();
            if (visited.contains(f)) break;
            visited.insert(f);
            heard().clear();
            QTest::keyClick(f, Qt::Key_Tab);
            QCoreApplication::processEvents();
            focus = focusHeard(&wrong);
            QVERIFY2(wrong.isEmpty(), qPrintable(u"Tab from %1: "_s.arg(f->objectName()) + wrong));
            QVERIFY2(focus.size() <= (qobject_cast<QAbstractItemView*>(QApplication::focusWidget()) ? 2 : 1),
                     qPrintable(u"Tab to %1: %2 focus events"_s.arg(QApplication::focusWidget()->objectName()).arg(focus.size())));
        }
        QVERIFY(visited.size() > 100);
    }

    // A grid of a section never scrolled to answers with its cells all the same: without a reader
    // its views wait until it is seen (made when a reader asks), with one they are made ahead,
    // while the window waits for the user.
    void unseenGridAnswersWithItsCells() {
        GridView* g = win_->grid(u"MSFlexGrid6"_s);
        if (QAccessible::isActive())
            QTRY_VERIFY(g->isBuilt());
        else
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
        QAccessibleInterface* cell = nullptr;
        for (int c = 0; c < table->columnCount() && !cell; ++c)
            if (table->columnDescription(c) == win_->editor().document().farScenery.cell(0, 1)) cell = table->cellAt(2, c);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), u"遠景ｶﾞｿﾞｳ"_s);
    }

    // A reader meets each cell of a grid once, from the view that draws it: the tables of the
    // frozen and the scrolling part together hold every cell of the table once, each with its
    // row, its column's caption and its value, and no cell a reader meets is drawn nowhere (the
    // hidden copies in the other part). Frozen parts of one and of three columns; a grid on
    // screen, and one never shown, whose views are made when the reader asks.
    void eachCellIsMetOnce_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("frozen");
        QTest::addRow("route data") << u"MSFlexGrid5"_s << 0;
        QTest::addRow("route data, three frozen") << u"MSFlexGrid5"_s << 3;
        QTest::addRow("far scenery, never shown") << u"MSFlexGrid6"_s << 0;
    }
    void eachCellIsMetOnce() {
        QFETCH(QString, grid);
        QFETCH(int, frozen);
        GridView* g = win_->grid(grid);
        QVERIFY(g);
        Table& t = g->control().table();
        if (frozen > 0) t.setFixedCols(frozen);
        // Values in mixed scripts, one past any column's width.
        t.setCell(2, 1, u"ｶﾅ漢字abc１２"_s);
        t.setCell(t.rows() - 1, t.cols() - 1, QString(300, u'終'));
        QCoreApplication::processEvents();
        QAccessibleInterface* gridReader = QAccessible::queryAccessibleInterface(g);
        QVERIFY(gridReader);
        // What the table holds, each cell once: row, caption, value.
        QHash<QString, int> expected, met;
        for (int r = 1; r < t.rows(); ++r)
            for (int c = 0; c < t.cols(); ++c) ++expected[u"%1|%2|%3"_s.arg(r - 1).arg(t.cell(0, c), t.cell(r, c))];
        int tables = 0, frozenColumns = -1;
        for (int i = 0; i < gridReader->childCount(); ++i) {
            QAccessibleInterface* view = gridReader->child(i);
            if (!view || !view->tableInterface()) continue;
            ++tables;
            if (view->object() == g->frozenView()) frozenColumns = view->tableInterface()->columnCount();
            for (int k = 0; k < view->childCount(); ++k) {
                QAccessibleInterface* cell = view->child(k);
                QVERIFY(cell && cell->isValid());
                QCOMPARE(view->indexOfChild(cell), k);
                if (cell->role() != QAccessible::Cell) continue;
                QAccessibleTableCellInterface* place = cell->tableCellInterface();
                QVERIFY(place);
                const QString key = u"%1|%2|%3"_s.arg(place->rowIndex()).arg(captionOf(place), cell->text(QAccessible::Name));
                QVERIFY2(++met[key] <= expected.value(key), qPrintable(u"met more often than the table holds it: "_s + key));
                QVERIFY2(!cell->rect().isEmpty(), qPrintable(u"drawn nowhere: "_s + key));
            }
        }
        QCOMPARE(tables, 2);
        QCOMPARE(frozenColumns, t.fixedCols());
        QCOMPARE(met, expected);
    }

    // Every control Tab reaches is named, by its label and never by its value, and no two stops
    // of one kind by one name.
    void everyTabStopIsNamed() {
        win_->findChild<QAction*>(u"mnuProblems"_s)->trigger();
        overview_->problemsList();
        // Every pick list holds a value of its own, so that a name taken from the value shows.
        for (ComboBoxWidget* c : win_->findChildren<ComboBoxWidget*>())
            win_->editor().combo(c->objectName()).setText(u"値%1ﾃｽﾄ"_s.arg(c->objectName()));
        QStringList unnamed, byValue, shared;
        QHash<QString, QString> stopNamed; // "button "/"box " + name: the stop's object name
        QWidget* start = win_->widget(u"Command1"_s);
        start->setFocus(Qt::TabFocusReason);
        QSet<QWidget*> visited;
        for (int i = 0; i < 500; ++i) {
            QWidget* f = QApplication::focusWidget();
            if (visited.contains(f)) break;
            visited.insert(f);
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f);
            const QString name = a ? a->text(QAccessible::Name) : QString();
            if (name.trimmed().isEmpty()) unnamed << f->objectName();
            else if ((a->role() == QAccessible::ComboBox || a->role() == QAccessible::EditableText) &&
                     name == a->text(QAccessible::Value))
                byValue << f->objectName() + u": "_s + name;
            // A label's button may share its box's name (it is the box's caption); two buttons or
            // two boxes may not.
            if (a && !name.isEmpty()) {
                const QString key = (a->role() == QAccessible::Button ? u"button "_s : u"box "_s) + name;
                if (stopNamed.contains(key)) shared << stopNamed.value(key) + u" & "_s + f->objectName() + u": "_s + name;
                stopNamed.insert(key, f->objectName());
            }
            QTest::keyClick(f, Qt::Key_Tab);
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(u"unnamed: "_s + unnamed.join(u", "_s)));
        QVERIFY2(byValue.isEmpty(), qPrintable(u"named by the value: "_s + byValue.join(u", "_s)));
        QVERIFY2(shared.isEmpty(), qPrintable(u"one name for two stops: "_s + shared.join(u", "_s)));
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
        // Whether its list is open.
        QVERIFY(a->state().expandable && a->state().collapsed && !a->state().expanded);
        if (combo->isVisible() && combo->count() > 0) { // (an empty list does not open)
            combo->showPopup();
            QTRY_VERIFY(a->state().expanded && !a->state().collapsed);
            combo->hidePopup();
        }
        // A label that takes Enter is a button a reader can press.
        LabelWidget* label = nullptr;
        for (LabelWidget* l : win_->findChildren<LabelWidget*>())
            if (l->focusPolicy() != Qt::NoFocus && l->isVisibleTo(win_.get())) label = l;
        QVERIFY(label);
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(label);
        QCOMPARE(button->role(), QAccessible::Button);
        QVERIFY(!button->text(QAccessible::Name).isEmpty());
        QVERIFY(button->actionInterface());
        QVERIFY(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QSignalSpy pressed(&label->model(), &Label::clicked);
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(pressed.size(), 1);
    }

    // The stops of each of the other windows (the Viewer's scroll area among them) are each
    // named, and differently.
    void ownedWindowStopsAreNamed_data() {
        QTest::addColumn<QString>("opener"); // the button that opens it
        QTest::addColumn<int>("stops");      // at least
        QTest::newRow("Viewer") << u"Command6"_s << 10;
        QTest::newRow("ヘルプ") << u"Command9"_s << 1;
        QTest::newRow("簡易ヘルプ") << u"Command11"_s << 1;
    }
    void ownedWindowStopsAreNamed() {
        QFETCH(QString, opener);
        QFETCH(int, stops);
        QTest::mouseClick(win_->widget(opener), Qt::LeftButton);
        QWidget* window = QApplication::activeWindow() != win_.get() ? QApplication::activeWindow() : nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!window && w != win_.get() && w->isVisible() && w->parentWidget() == win_.get()) window = w;
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QApplication::setActiveWindow(window);
        QWidget* first = window;
        do first = first->nextInFocusChain();
        while (first != window && !(first->focusPolicy() & Qt::TabFocus && first->isVisibleTo(window)));
        QVERIFY(first != window);
        first->setFocus(Qt::TabFocusReason);
        QHash<QString, QWidget*> named;
        QStringList wrong;
        for (int i = 0; i < 100; ++i) {
            QWidget* f = QApplication::focusWidget();
            if (!f || named.values().contains(f)) break;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f);
            const QString name = a ? a->text(QAccessible::Name).trimmed() : QString();
            if (name.isEmpty() || named.contains(name)) wrong << f->objectName() + u": "_s + name;
            named.insert(name, f);
            QTest::keyClick(f, Qt::Key_Tab);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(window->windowTitle() + u": "_s + wrong.join(u", "_s)));
        QVERIFY2(named.size() >= stops, qPrintable(QStringList(named.keys()).join(u',')));
        if (QWidget* scroll = window->findChild<QWidget*>(u"ViewerScroll"_s)) QVERIFY(named.values().contains(scroll));
    }

    // A pick list is named by its caption, never by its value; its value is what it shows, and
    // the item its list marks is that one (or none when the text is not an item); its first
    // child, the list, is named after it.
    void comboSaysItsNameValueAndList_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("marked"); // the list's marked item, empty for none
        QTest::newRow("an item") << u"Combo6(0)"_s << u"一般"_s << u"一般"_s;
        QTest::newRow("text typed, not an item") << u"Combo6(0)"_s << u"一般形ｶﾞﾀ"_s << QString();
        QTest::newRow("half-width, the items full-width") << u"Combo6(1)"_s << u"2"_s << QString();
        QTest::newRow("the last item") << u"Combo6(2)"_s << u"未搭載"_s << u"未搭載"_s;
        QTest::newRow("empty") << u"Combo8(0)"_s << QString() << QString();
    }
    void comboSaysItsNameValueAndList() {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, marked);
        auto* combo = qobject_cast<ComboBoxWidget*>(win_->widget(control));
        QVERIFY(combo);
        ComboBox& model = win_->editor().combo(control);
        model.dropDown();
        if (!marked.isEmpty()) QVERIFY2(model.items().contains(marked), qPrintable(model.items().join(u',')));
        model.setText(text);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(combo);
        QCOMPARE(a->role(), QAccessible::ComboBox);
        const QString name = a->text(QAccessible::Name);
        QVERIFY(!name.isEmpty());
        QCOMPARE(name, combo->accessibleName());
        QCOMPARE(a->text(QAccessible::Value), text);
        // The list, made with the box (a reader's question builds nothing), named after it.
        QAccessibleInterface* list = a->child(0);
        QVERIFY(list && list->object() == combo->view());
        QCOMPARE(list->text(QAccessible::Name), name + u"の一覧"_s);
        QCOMPARE(a->indexOfChild(list), 0);
        // The text it is typed into holds the value (what AT-SPI reads as a combo box's value).
        QAccessibleInterface* entry = a->child(1);
        QVERIFY(entry && entry->textInterface());
        QCOMPARE(entry->textInterface()->text(0, entry->textInterface()->characterCount()), text);
        QCOMPARE(combo->currentIndex() < 0 ? QString() : combo->itemText(combo->currentIndex()), marked);
        // A reader moves the keys to it (AT-SPI's grabFocus is this action).
        QVERIFY(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
        a->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QTRY_COMPARE(QApplication::focusWidget(), combo);
        // Opened, the list marks that item; it says it is expanded, and collapsed when closed.
        QVERIFY(a->state().expandable && a->state().collapsed && !a->state().expanded);
        if (combo->count() > 0) {
            combo->showPopup();
            QTRY_VERIFY(a->state().expanded && !a->state().collapsed);
            QCOMPARE(combo->view()->currentIndex().isValid() ? combo->view()->currentIndex().data().toString() : QString(),
                     marked);
            combo->hidePopup();
            QTRY_VERIFY(a->state().collapsed);
            QCOMPARE(model.text(), text); // opening and closing chose nothing
        }
    }

    // A pick list with no name is unnamed to a reader (which the Tab walk reports), never named
    // by its value; a label that is its buddy names it.
    void unnamedComboIsNotNamedByItsValue() {
        QWidget panel;
        ComboBox model(u"ComboX"_s);
        model.addItems({u"先頭車"_s, u"中間車"_s});
        model.setText(u"先頭車"_s);
        auto* combo = new ComboBoxWidget(model, &panel);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(combo);
        QCOMPARE(a->text(QAccessible::Value), u"先頭車"_s);
        QCOMPARE(a->text(QAccessible::Name), QString());
        auto* label = new QLabel(u"連結車(&R)"_s, &panel);
        label->setBuddy(combo);
        QCOMPARE(a->text(QAccessible::Name), u"連結車(R)"_s);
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

    // Tab and Shift+Tab into a grid alike tell the table and then its current cell; each move, also
    // into and out of the frozen columns, is told once by the view that draws the new cell.
    void everyWayIntoAGridIsHeard_data() {
        QTest::addColumn<int>("reason");
        QTest::newRow("Tab") << int(Qt::TabFocusReason);
        QTest::newRow("Shift+Tab") << int(Qt::BacktabFocusReason);
    }
    void everyWayIntoAGridIsHeard() {
        QFETCH(int, reason);
        if (!QAccessible::isActive()) QSKIP("accessibility is not active on this platform: focus events are not sent");
        test::DialogAnswerer answers;
        Table& t = win_->editor().document().routeData;
        GridView* g = win_->grid(u"MSFlexGrid5"_s);
        t.setCurrent(3, 12);
        win_->widget(u"Text1(0)"_s)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        heard().clear();
        g->scrollView()->setFocus(Qt::FocusReason(reason));
        QCoreApplication::processEvents();
        QString wrong;
        QList<Heard> focus = focusHeard(&wrong);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY2(focus.size() >= 2, qPrintable(u"%1 focus events"_s.arg(focus.size())));
        // A view's table holds only the columns it draws: a cell's index counts those before it.
        const auto shownIndex = [](const QTableView* view, int col) {
            int index = 0;
            for (int c = 0; c < col; ++c) index += view->isColumnHidden(c) ? 0 : 1;
            return index;
        };
        QAccessibleTableCellInterface* cell = cellOf(focus.last());
        QVERIFY(cell);
        QCOMPARE(cell->rowIndex(), 2);
        QCOMPARE(cell->columnIndex(), shownIndex(g->scrollView(), 12));
        QCOMPARE(focus.last().object, g->scrollView());
        // Home goes to the frozen ID column, End back to the last scrolling column.
        for (const auto& [key, col] : {std::pair{Qt::Key_Home, 0}, std::pair{Qt::Key_Right, 1}, std::pair{Qt::Key_End, t.cols() - 1}}) {
            heard().clear();
            QTest::keyClick(QApplication::focusWidget(), key);
            QCOMPARE(t.col(), col);
            focus = focusHeard(&wrong);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            QCOMPARE(focus.size(), 1);
            const QTableView* drawing = !g->frozenView()->isColumnHidden(col) ? g->frozenView() : g->scrollView();
            QCOMPARE(focus.first().object, static_cast<const QObject*>(drawing));
            cell = cellOf(focus.first());
            QVERIFY(cell);
            QCOMPARE(cell->columnIndex(), shownIndex(drawing, col));
        }
    }

    // Each step of the keys along the diagram tells the reader its new description once.
    void diagramStepsAreHeard() {
        if (!QAccessible::isActive()) QSKIP("accessibility is not active on this platform: events are not sent");
        Table& t = win_->editor().document().routeData;
        t.setCell(1, 7, u"甲駅"_s);
        t.setCell(2, 7, u"乙駅"_s);
        t.setCell(2, 8, u"800"_s);
        t.setCell(3, 7, u"丙駅"_s);
        t.setCell(3, 8, u"1200"_s);
        overview_->showDiagram();
        QWidget* window = overview_->diagramWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* view = window->findChild<DiagramView*>(u"picDiagram"_s);
        view->setFocus(Qt::TabFocusReason);
        for (const QString& station : {u"乙駅"_s, u"丙駅"_s}) {
            heard().clear();
            QTest::keyClick(view, Qt::Key_Right);
            QStringList told;
            for (const Heard& h : heard())
                if (h.type == QAccessible::DescriptionChanged && h.object == view)
                    told << QAccessible::queryAccessibleInterface(view)->text(QAccessible::Description);
            QCOMPARE(told.size(), 1);
            QVERIFY2(told[0].contains(station), qPrintable(told[0]));
        }
    }

    // A combo box typed into answers a reader both ways: its child i has index i, the text is
    // the second child, and while it has the keys it is the focused child.
    void comboChildrenAnswerBothWays() {
        int editable = 0;
        for (ComboBoxWidget* combo : win_->findChildren<ComboBoxWidget*>()) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(combo);
            QVERIFY(a);
            for (int i = 0; i < a->childCount(); ++i)
                QCOMPARE(a->indexOfChild(a->child(i)), i);
            if (!combo->isEditable()) continue;
            ++editable;
            QCOMPARE(a->childCount(), 2);
            QCOMPARE(a->child(0)->object(), combo->view());
            QCOMPARE(a->child(1)->object(), combo->lineEdit());
            QCOMPARE(a->indexOfChild(QAccessible::queryAccessibleInterface(combo->lineEdit())), 1);
        }
        QVERIFY(editable > 0);
    }

  private:
    QTemporaryDir dir_;
    QString root_;
    std::unique_ptr<MainWindow> win_;
    OverviewWidgets* overview_ = nullptr;
};

QTEST_MAIN(ScreenReaderTest)
#include "test_screen_reader.moc"
