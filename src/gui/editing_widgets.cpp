/*
 * Builds the 編集 menu's clipboard and row commands, the find items and a find bar along the
 * window's bottom, and passes each one to the editor's TableEditing or to a TableFind. An
 * application-wide event filter watches this window's line edits that write a cell. A box that the
 * editor focused after a grid click counts as readied. Until the user types or clicks in it, copy,
 * cut, select all, Delete, Ctrl+D and Shift+arrows act on the grid's range instead of the box. The
 * find bar starts a new search when its text has changed and otherwise steps forward or back, then
 * shows the finder's status.
 */
#include "gui/editing_widgets.h"

#include "editor/editing/table_editing.h"
#include "editor/editing/table_find.h"
#include "editor/editor.h"
#include "gui/grid_view.h"
#include "gui/main_window.h"
#include "gui/overview_widgets.h"
#include "gui/table_model.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// rowCommand takes these as an int and casts back; CommandCount lies past every command, so it
// falls to the switch's default and does nothing.
enum Command { Cut, Copy, Paste, Delete, SelectAll, FillDown, InsertRow, DeleteRow, MoveUp, MoveDown, CommandCount };

} // namespace

EditingWidgets::EditingWidgets(MainWindow& window, Editor& editor, OverviewModel& overview)
    : QObject(&window), window_(window), ed_(editor) {
    setObjectName(u"editing"_s);
    find_ = new TableFind(editor, overview, this);
    find_->startAtCurrentCell(&ed_.editing());
    // The editing layer copies and pastes through the system clipboard, which boxKey also reads to
    // decide whether a paste belongs to the box or the grid.
    ed_.editing().setClipboard(systemClipboard());

    editMenu_ = findOrCreateMenu(window.menuBar(), u"mnuEdit"_s, u"編集"_s);
    editMenu_->addSeparator();
    struct Item {
        Command command;
        const char16_t* caption;
        const char16_t* name;
        QKeySequence keys;
    };
    const Item items[] = {
        {Cut, u"切り取り", u"mnuCut", QKeySequence::Cut},
        {Copy, u"コピー", u"mnuCopy", QKeySequence::Copy},
        {Paste, u"貼り付け", u"mnuPaste", QKeySequence::Paste},
        {Delete, u"内容を削除", u"mnuDelete", QKeySequence(Qt::Key_Delete)},
        {SelectAll, u"表全体を選択", u"mnuSelectAll", QKeySequence::SelectAll},
        {FillDown, u"下方向へコピー", u"mnuFillDown", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {InsertRow, u"上に行を挿入", u"mnuInsertRow", QKeySequence()},
        {DeleteRow, u"行を削除", u"mnuDeleteRow", QKeySequence()},
        {MoveUp, u"行を上へ移動", u"mnuMoveRowUp", QKeySequence(Qt::ALT | Qt::Key_Up)},
        {MoveDown, u"行を下へ移動", u"mnuMoveRowDown", QKeySequence(Qt::ALT | Qt::Key_Down)},
    };
    for (const Item& item : items) {
        // The separator splits the clipboard commands above from the row commands that start at
        // InsertRow.
        if (item.command == InsertRow) editMenu_->addSeparator();
        QAction* a = editMenu_->addAction(QString::fromUtf16(item.caption));
        a->setObjectName(QString::fromUtf16(item.name));
        // The key is shown in the menu; the grid with the focus takes it (GridView), so that a box
        // or a list keeps its own keys.
        a->setShortcut(item.keys);
        a->setShortcutContext(Qt::WidgetShortcut);
        const Command c = item.command;
        // The command is captured by value because the loop's item no longer exists when the
        // action fires.
        connect(a, &QAction::triggered, this, [this, c] { rowCommand(c); });
        commands_.append(a);
    }

    editMenu_->addSeparator();
    QAction* findAction = editMenu_->addAction(u"検索…"_s);
    findAction->setObjectName(u"mnuFind"_s);
    findAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    QAction* nextAction = editMenu_->addAction(u"次を検索"_s);
    nextAction->setObjectName(u"mnuFindNext"_s);
    nextAction->setShortcut(QKeySequence(Qt::Key_F3));
    QAction* previousAction = editMenu_->addAction(u"前を検索"_s);
    previousAction->setObjectName(u"mnuFindPrevious"_s);
    previousAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    // Unlike the row commands, these keys work wherever the focus is in the application, so F3
    // steps on even from inside the find box.
    for (QAction* a : {findAction, nextAction, previousAction})
        a->setShortcutContext(Qt::ApplicationShortcut);
    connect(findAction, &QAction::triggered, this, &EditingWidgets::showFindBar);
    connect(nextAction, &QAction::triggered, this, [this] { findFromBar(1); });
    connect(previousAction, &QAction::triggered, this, [this] { findFromBar(-1); });

    // The find bar, under the content.
    findBar_ = new QToolBar(u"検索"_s, &window);
    findBar_->setObjectName(u"barFind"_s);
    findBar_->setMovable(false);
    findBar_->addWidget(new QLabel(u"検索: "_s, findBar_));
    findText_ = new QLineEdit(findBar_);
    findText_->setObjectName(u"txtFind"_s);
    findText_->setAccessibleName(u"検索する文字"_s);
    findText_->setClearButtonEnabled(true);
    findText_->setMinimumWidth(220);
    findBar_->addWidget(findText_);
    QAction* previous = findBar_->addAction(u"前へ"_s);
    previous->setObjectName(u"cmdFindPrevious"_s);
    QAction* next = findBar_->addAction(u"次へ"_s);
    next->setObjectName(u"cmdFindNext"_s);
    findStatus_ = new QLabel(findBar_);
    findStatus_->setObjectName(u"lblFindStatus"_s);
    findStatus_->setContentsMargins(8, 0, 8, 0);
    findBar_->addWidget(findStatus_);
    QAction* close = findBar_->addAction(u"閉じる"_s);
    close->setObjectName(u"cmdFindClose"_s);
    window.addToolBar(Qt::BottomToolBarArea, findBar_);
    findBar_->hide();
    connect(previous, &QAction::triggered, this, [this] { findFromBar(-1); });
    connect(next, &QAction::triggered, this, [this] { findFromBar(1); });
    connect(close, &QAction::triggered, findBar_, &QWidget::hide);
    connect(findText_, &QLineEdit::returnPressed, this, [this] {
        // The modifiers are read when returnPressed fires, so Shift+Enter searches backwards and
        // Enter forwards.
        findFromBar(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier ? -1 : 1);
    });
    // An old result is cleared as soon as the text changes, so it never describes text that was
    // not searched.
    connect(findText_, &QLineEdit::textChanged, this, [this] { findStatus_->clear(); });
    // Installed on the application, so the filter sees each widget's events before the widget
    // does; returning false lets them through unchanged.
    qApp->installEventFilter(this);
}

bool EditingWidgets::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only these three event types matter here; every other event passes through untouched.
    if (type != QEvent::KeyPress && type != QEvent::FocusIn && type != QEvent::MouseButtonPress) return false;
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Only a line edit in this window whose name the entry says writes a cell is handled; other
    // boxes keep all their keys.
    if (!box || box->window() != &window_ || !ed_.entry().writesCell(box->objectName())) return false;
    if (type == QEvent::FocusIn) {
        // Readied by the editor (a click in its column), not reached by Tab or the pointer.
        readied_ = static_cast<QFocusEvent*>(event)->reason() == Qt::OtherFocusReason ? box : nullptr;
        return false;
    }
    // A click in the box hands it to the user, so later keys are the box's own.
    if (type == QEvent::MouseButtonPress) {
        readied_ = nullptr;
        return false;
    }
    // Returning true swallows the key, so the box never sees it.
    return boxKey(box, static_cast<QKeyEvent*>(event));
}

bool EditingWidgets::boxKey(QWidget* box, QKeyEvent* k) {
    TableEditing& e = ed_.editing();
    const QString name = box->objectName();
    // The grid whose current cell the box shows, if any.
    GridControl* g = e.activeGrid();
    if (g) {
        const Table& t = g->table();
        const auto [kind, oncoming] = TableEditing::tableOf(*g);
        // The grid is dropped when the box does not show the grid's current cell (another column
        // or table), and the key then stays with the box.
        if (!ed_.entry().boxShowsCell(name, kind, oncoming, t.row(), t.col())) g = nullptr;
    }
    if (!g) return false;
    // A block (a tab or a line break) is never one cell's text: it goes into the grid.
    if (k->matches(QKeySequence::Paste)) {
        const QString text = e.clipboard().text();
        // A readied box sends any paste to the grid. A box the user is typing in sends only
        // multi-cell text there: "a\tb" fills two cells, while "abc" goes into the box.
        if (readied_ == box || text.contains(u'\t') || text.contains(u'\n') || text.contains(u'\r')) {
            e.paste();
            return true;
        }
        return false;
    }
    if (readied_ != box) return false;
    // The keypad flag is removed, so the keypad's Delete counts as a plain Delete.
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    // The comma runs the command and then yields true, which swallows the key.
    if (k->matches(QKeySequence::Copy)) return rowCommand(Copy), true;
    if (k->matches(QKeySequence::Cut)) return rowCommand(Cut), true;
    if (k->matches(QKeySequence::SelectAll)) return rowCommand(SelectAll), true;
    if (k->key() == Qt::Key_Delete && mods == Qt::NoModifier) return rowCommand(Delete), true;
    if (k->key() == Qt::Key_D && mods == Qt::ControlModifier) return rowCommand(FillDown), true;
    if (mods == Qt::ShiftModifier &&
        (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_Left || k->key() == Qt::Key_Right)) {
        // Shift+Up gives rows -1 and cols 0; Shift+Right gives rows 0 and cols 1.
        const int rows = k->key() == Qt::Key_Up ? -1 : k->key() == Qt::Key_Down ? 1 : 0;
        const int cols = k->key() == Qt::Key_Left ? -1 : k->key() == Qt::Key_Right ? 1 : 0;
        e.extendBy(*g, rows, cols);
        // The range is the grid's: the keys follow it there.
        if (GridView* view = window_.grid(g->name())) view->scrollView()->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // A key that types gives the box to the user.
    if (!k->text().isEmpty() && !(mods & (Qt::ControlModifier | Qt::AltModifier))) readied_ = nullptr;
    return false;
}

EditingWidgets::~EditingWidgets() = default;

void EditingWidgets::rowCommand(int which) {
    TableEditing& e = ed_.editing();
    GridControl* g = e.activeGrid();
    // Every command needs a grid's range, so with no active grid nothing happens.
    if (!g) return;
    switch (Command(which)) {
    case Cut: e.cut(); break;
    case Copy: e.copy(); break;
    case Paste: e.paste(); break;
    case Delete: e.deleteRange(); break;
    case SelectAll: e.selectAll(*g); break;
    case FillDown: e.fillDown(); break;
    case InsertRow: e.insertRangeRows(); break;
    case DeleteRow: e.deleteRangeRows(); break;
    case MoveUp: e.moveRangeRows(-1); break;
    case MoveDown: e.moveRangeRows(1); break;
    default: break;
    }
    // The current cell stays in view when its row moved.
    if (which == MoveUp || which == MoveDown)
        if (GridView* view = window_.grid(g->name()); view && g->table().row() >= 1 && !view->scrollView()->isColumnHidden(g->table().col()))
            view->scrollView()->scrollTo(view->model()->index(g->table().row() - 1, g->table().col()));
}

void EditingWidgets::showFindBar() {
    findBar_->show();
    // Selecting all lets the next keystroke replace the previous search text.
    findText_->setFocus(Qt::ShortcutFocusReason);
    findText_->selectAll();
}

void EditingWidgets::findFromBar(int direction) {
    const QString text = findText_->text();
    // Empty text does not search; it only opens the bar and focuses it.
    if (text.isEmpty()) {
        showFindBar();
        return;
    }
    // Changed text starts a new search from the finder's place, while the same text steps by
    // direction.
    if (text != find_->text())
        find_->find(text);
    else
        direction > 0 ? find_->next() : find_->previous();
    showFindStatus();
}

void EditingWidgets::showFindStatus() {
    const QString place = find_->currentPlace();
    // The place is joined to the status with a full-width space, and an empty place leaves the
    // status alone.
    findStatus_->setText(place.isEmpty() ? find_->status() : find_->status() + u"　"_s + place);
}

} // namespace velmora
