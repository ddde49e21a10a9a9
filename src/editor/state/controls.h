#pragma once

#include <algorithm>

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

namespace velmora {

class Table;

enum class ControlKind { TextBox, ListBox, ComboBox, Label, Button, Grid, Picture, ProgressBar };

// One control of the main window as a model: what it shows and the events it raises.
// The widgets only mirror a model and forward the user's events to it, so tests and the
// script runner drive exactly what the window drives.
class Control : public QObject {
    Q_OBJECT
public:
    Control(const QString& name, ControlKind kind, QObject* parent = nullptr);

    const QString& name() const { return name_; }
    ControlKind kind() const { return kind_; }
    // "List1(38)" is element 38 of the array List1; a plain control has index -1.
    const QString& baseName() const { return base_; }
    int index() const { return index_; }

    const QString& toolTip() const { return toolTip_; }
    void setToolTip(const QString& tip);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

signals:
    // Something a view shows has changed; within a ChangeBatch, once when the batch ends.
    void changed();

protected:
    void notifyChanged();

private:
    friend class ChangeBatch;
    QString name_;
    QString base_;
    int index_ = -1;
    ControlKind kind_;
    QString toolTip_;
    bool enabled_ = true;
    bool changePending_ = false;
};

// While one lives, the controls that change raise `changed` once each when the outermost batch
// ends, instead of on every change: a load writes many controls many times (lists emptied and
// refilled, texts cleared and set), and their views need only the state the handler leaves.
// The change reactions (textChanged and the other events) still run at once.
class ChangeBatch {
public:
    ChangeBatch();
    ~ChangeBatch();
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;
};

// A text box. Its change reaction runs whenever the content actually changes,
// whether the user typed or a procedure wrote it.
class TextBox : public Control {
    Q_OBJECT
public:
    explicit TextBox(const QString& name, QObject* parent = nullptr) : Control(name, ControlKind::TextBox, parent) {}
    const QString& text() const { return text_; }
    void setText(const QString& text);
    // Undo writes back an earlier text: views follow, no change reaction runs.
    void setTextQuietly(const QString& text);
    // The user's own change (typing, a paste into the box). A box takes at most what a table cell
    // takes: a longer text is refused whole, the box keeps its text (views follow it back) and
    // editRefused says so. The editor's setText has no limit, so a loaded value is never cut.
    bool edit(const QString& text);

signals:
    // Raised before the text changes, so that the text before an action can be kept.
    void textChanging();
    void textChanged();
    void editRefused();

private:
    QString text_;
};

// A list box, single or extended multi-select.
class ListBox : public Control {
    Q_OBJECT
public:
    ListBox(const QString& name, bool multiSelect, QObject* parent = nullptr);

    bool multiSelect() const { return multi_; }
    const QStringList& items() const { return items_; }
    int count() const { return int(items_.size()); }
    QString item(int i) const { return i >= 0 && i < items_.size() ? items_[i] : QString(); }
    void addItem(const QString& text);
    void addItems(const QStringList& texts);
    // Writes item i; a list shorter than i is extended with empty items first.
    void setItem(int i, const QString& text);
    void clear();

    // The item with the focus (-1 when none) and the selection.
    int listIndex() const { return listIndex_; }
    void setListIndex(int i);
    QString text() const { return item(listIndex_); }
    bool isSelected(int i) const { return i >= 0 && i < selected_.size() && selected_[i]; }
    QVector<int> selection() const;
    void setSelected(int i, bool on);
    void selectOnly(int i);
    void setSelection(const QVector<int>& items);

    // Events, as the user raises them.
    void click() { emit clicked(); }
    void dblClick() { emit doubleClicked(); }
    // The user moved the selection with the keyboard: Click is raised whenever the selected
    // items changed, as a click with the pointer would raise it.
    void keySelect(const QVector<int>& items, int listIndex);
    // Enter on the item with the focus: that item alone is selected, then DblClick.
    void keyActivate();

    // Items, selection and the current item together, as undo takes and gives them back
    // (views hear of it; no event is raised).
    struct State {
        QStringList items;
        QVector<bool> selected;
        int listIndex = -1;
        // Compared element by element: QList's own comparison hands memcmp the null data of an
        // empty list, which the sanitizer rightly refuses.
        bool operator==(const State& o) const {
            return listIndex == o.listIndex && items == o.items &&
                   std::equal(selected.begin(), selected.end(), o.selected.begin(), o.selected.end());
        }
    };
    State state() const { return {items_, selected_, listIndex_}; }
    void restore(const State& s);

signals:
    void clicked();
    void doubleClicked();

private:
    bool multi_;
    QStringList items_;
    QVector<bool> selected_;
    int listIndex_ = -1;
};

// An editable drop-down combo box: a list of items and a free text.
class ComboBox : public Control {
    Q_OBJECT
public:
    explicit ComboBox(const QString& name, QObject* parent = nullptr) : Control(name, ControlKind::ComboBox, parent) {}

    const QStringList& items() const { return items_; }
    int count() const { return int(items_.size()); }
    // Changes with every change of the items: a view compares its items only when it moved.
    quint64 itemsRevision() const { return itemsRevision_; }
    void addItem(const QString& text);
    void addItems(const QStringList& texts);
    // Empties the list and its text, as the platform's combo box does.
    void clear();
    // Empties the list but keeps the text, which may be a value of the route.
    void clearItems();

    const QString& text() const { return text_; }
    // Writing the text by program raises no choice reaction.
    void setText(const QString& text);

    // Events: the drop-down opens; an entry is chosen (its text is taken first).
    // The items as undo gives them back (views hear of it; no event is raised).
    void setItemsQuietly(const QStringList& items);

    void dropDown() { emit droppedDown(); }
    void choose(int i);
    // The closed box stepped by the keyboard or the wheel: the list opens (DropDown, whose
    // handler may fill it) and the item `delta` places from the current text is chosen, so the
    // reactions run in the same order as for a pick from the opened list. Nothing happens on
    // an empty list or when the step would not move.
    void step(int delta);
    // Undo writes back an earlier text: views follow, no change reaction runs.
    void setTextQuietly(const QString& text);

signals:
    void droppedDown();
    // Raised before a choice takes its text, so that the text and the choice are one action.
    void aboutToChoose();
    void chosen();
    void textChanging();
    void textChanged();

private:
    QStringList items_;
    quint64 itemsRevision_ = 0;
    QString text_;
};

// A label: a caption with colours; clicks, double-clicks and the mouse passing over it.
class Label : public Control {
    Q_OBJECT
public:
    explicit Label(const QString& name, QObject* parent = nullptr) : Control(name, ControlKind::Label, parent) {}
    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);
    QColor backColor() const { return back_; }
    void setBackColor(const QColor& c);
    QColor foreColor() const { return fore_; }
    void setForeColor(const QColor& c);

    void click() { emit clicked(); }
    void dblClick() { emit doubleClicked(); }
    void mouseMove() { emit hovered(); }

signals:
    void clicked();
    void doubleClicked();
    void hovered();

private:
    QString caption_;
    QColor back_;
    QColor fore_;
};

class Button : public Control {
    Q_OBJECT
public:
    explicit Button(const QString& name, QObject* parent = nullptr) : Control(name, ControlKind::Button, parent) {}
    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);
    void click() { emit clicked(); }

signals:
    void clicked();

private:
    QString caption_;
};

// A grid view over one table of the route; the table holds the cells and the view state.
class GridControl : public Control {
    Q_OBJECT
public:
    GridControl(const QString& name, Table* table, QObject* parent = nullptr)
        : Control(name, ControlKind::Grid, parent), table_(table) {}
    Table& table() const { return *table_; }

    // The user clicks a cell: the current cell moves there, then Click.
    void click(int row, int col);
    // A double-click raises Click first, then DblClick.
    void dblClick(int row, int col);
    // The second press of a double-click whose first press has already raised Click, as a
    // real pointer delivers it: the current cell moves there, then DblClick only.
    void secondClick(int row, int col);
    void scroll() { emit scrolled(); }
    // A keyboard move: the current cell moves among the data cells (rows 1 and on), and no
    // Click is raised; pageRows is how many rows Page Up and Page Down move.
    enum class Key { Up, Down, Left, Right, PageUp, PageDown, Home, End, First, Last };
    void keyMove(Key key, int pageRows);

signals:
    void clicked();
    void doubleClicked();
    void scrolled();

private:
    Table* table_;
};

// A picture box used as a container: the canvas and the sliding panels. Positions in pixels.
class Picture : public Control {
    Q_OBJECT
public:
    explicit Picture(const QString& name, QObject* parent = nullptr) : Control(name, ControlKind::Picture, parent) {}
    int left() const { return left_; }
    int top() const { return top_; }
    void setLeft(int left);
    void setTop(int top);

    // The mouse on the picture itself, at a height in its own coordinates.
    void mouseDown(double y) { emit pressed(y); }
    void mouseMove(double y) { emit moved(y); }
    void mouseUp() { emit released(); }
    // The mouse wheel turned over the picture (eighths of a degree, positive away from the
    // user), and Page Up (-1) or Page Down (+1) pressed while it has the focus.
    void wheelTurn(int angleDelta) { emit wheelTurned(angleDelta); }
    void pageKey(int pages) { emit pageKeyPressed(pages); }

signals:
    void pressed(double y);
    void moved(double y);
    void released();
    void wheelTurned(int angleDelta);
    void pageKeyPressed(int pages);

private:
    int left_ = 0;
    int top_ = 0;
};

class ProgressBar : public Control {
    Q_OBJECT
public:
    explicit ProgressBar(const QString& name, QObject* parent = nullptr)
        : Control(name, ControlKind::ProgressBar, parent) {}
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    int value() const { return value_; }
    void setRange(int min, int max);
    void setValue(int value);

private:
    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
};

} // namespace velmora
