/*
 * Implements the editor's model controls: objects holding a control's text, items, selection and
 * looks, whose setters return early on no change and otherwise call notifyChanged. While any
 * ChangeBatch is alive, each control's changed signal is held back and sent once when the
 * outermost batch ends, in the order the controls first changed. Text setters also emit
 * textChanging before and textChanged after a real change; the quiet setters send only changed.
 * List, combo and grid controls also offer input paths (choose, step, keySelect, click, keyMove)
 * that act as the user would and emit the matching user signals.
 */
#include "editor/state/controls.h"

#include "document/table.h"
#include "routefile/value_rules.h"

#include <QPointer>
#include <QVector>

#include <algorithm>

namespace velmora {

namespace {
// Counts the ChangeBatch objects alive at once; held changes are sent only when it returns to
// zero.
int batchDepth = 0;
QVector<QPointer<Control>>& pendingChanges() {
    // QPointer turns null when its control is destroyed, so a control deleted while its change is
    // held is skipped at the flush.
    static QVector<QPointer<Control>> pending;
    return pending;
}
} // namespace

void Control::notifyChanged() {
    if (batchDepth == 0) {
        emit changed();
        return;
    }
    // changePending_ keeps a control in the list once per batch, however many of its setters run.
    if (!changePending_) {
        changePending_ = true;
        pendingChanges().append(this);
    }
}

ChangeBatch::ChangeBatch() { ++batchDepth; }

ChangeBatch::~ChangeBatch() {
    // Only the outermost batch sends the held changes; an inner one ending just lowers the depth.
    if (--batchDepth > 0)
        return;
    QVector<QPointer<Control>>& pending = pendingChanges();
    // A view that reacts may change another control: it is taken in the same pass.
    for (qsizetype i = 0; i < pending.size(); ++i) {
        Control* c = pending[i];
        if (!c)
            continue;
        c->changePending_ = false;
        emit c->changed();
    }
    pending.clear();
}

Control::Control(const QString& name, ControlKind kind, QObject* parent)
    : QObject(parent), name_(name), base_(name), kind_(kind) {
    setObjectName(name);
    // A name such as "Combo4(2)" splits into base "Combo4" and index 2; a name with no '(' after
    // its first character or not ending in ')' keeps the whole name as base and leaves the index
    // as initialised, and a non-numeric inside such as "X(a)" gives index 0.
    const qsizetype open = name.indexOf(u'(');
    if (open > 0 && name.endsWith(u')')) {
        base_ = name.left(open);
        index_ = name.mid(open + 1, name.size() - open - 2).toInt();
    }
}

void Control::setToolTip(const QString& tip) {
    if (tip == toolTip_)
        return;
    toolTip_ = tip;
    notifyChanged();
}

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    notifyChanged();
}

void TextBox::setTextQuietly(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    notifyChanged();
}

void TextBox::setText(const QString& text) {
    if (text == text_)
        return;
    // Sent while the old text is still in place, so a listener can read it before it changes.
    emit textChanging();
    text_ = text;
    notifyChanged();
    emit textChanged();
}

bool TextBox::edit(const QString& text) {
    // Text longer than kMaxCellText is refused whole rather than cut, and the box keeps its old
    // text.
    if (text.size() > kMaxCellText) {
        notifyChanged(); // a view that already shows the refused text shows the box's own again
        emit editRefused();
        return false;
    }
    setText(text);
    return true;
}

ListBox::ListBox(const QString& name, bool multiSelect, QObject* parent)
    : Control(name, ControlKind::ListBox, parent), multi_(multiSelect) {}

void ListBox::addItem(const QString& text) {
    items_.append(text);
    // selected_ is kept parallel to items_, one flag per item.
    selected_.append(false);
    notifyChanged();
}

void ListBox::addItems(const QStringList& texts) {
    if (texts.isEmpty())
        return;
    items_.append(texts);
    // resize adds false flags, so the appended items start unselected.
    selected_.resize(items_.size());
    notifyChanged();
}

void ListBox::setItem(int i, const QString& text) {
    if (i < 0)
        return;
    // An index past the end pads with empty items up to it: with 2 items, setItem(4, "x") adds two
    // empty items and then "x" at 4, all unselected.
    if (i >= items_.size()) {
        while (items_.size() < i)
            items_.append(QString());
        items_.append(text);
        selected_.resize(items_.size());
    } else if (items_[i] == text) {
        return;
    } else {
        items_[i] = text;
    }
    notifyChanged();
}

void ListBox::clear() {
    // An empty list with no current item is left alone, so no change is reported.
    if (items_.isEmpty() && listIndex_ < 0)
        return;
    items_.clear();
    selected_.clear();
    listIndex_ = -1;
    notifyChanged();
}

void ListBox::restore(const State& s) {
    if (state() == s)
        return;
    items_ = s.items;
    selected_ = s.selected;
    listIndex_ = s.listIndex;
    notifyChanged();
}

void ListBox::setListIndex(int i) {
    // An out-of-range index is stored as -1, meaning no current item.
    i = (i >= 0 && i < items_.size()) ? i : -1;
    if (i == listIndex_)
        return;
    listIndex_ = i;
    notifyChanged();
}

QVector<int> ListBox::selection() const {
    QVector<int> out;
    for (int i = 0; i < selected_.size(); ++i)
        if (selected_[i])
            out.append(i);
    return out;
}

void ListBox::setSelected(int i, bool on) {
    if (i < 0 || i >= selected_.size() || selected_[i] == on)
        return;
    // In a single-select list turning one item on clears all the others first; turning one off
    // never touches the rest.
    if (!multi_ && on)
        std::fill(selected_.begin(), selected_.end(), false);
    selected_[i] = on;
    notifyChanged();
}

// Unlike the other setters this always reports a change, even when the selection was already this
// one item.
void ListBox::selectOnly(int i) {
    std::fill(selected_.begin(), selected_.end(), false);
    if (i >= 0 && i < selected_.size())
        selected_[i] = true;
    listIndex_ = (i >= 0 && i < items_.size()) ? i : -1;
    notifyChanged();
}

void ListBox::setSelection(const QVector<int>& items) {
    std::fill(selected_.begin(), selected_.end(), false);
    for (int i : items)
        if (i >= 0 && i < selected_.size())
            selected_[i] = true;
    // The current item moves to the last index given unless that lies past the items; an empty
    // list of indices clears the selection and keeps the current item.
    if (!items.isEmpty())
        listIndex_ = items.last() < this->items_.size() ? items.last() : listIndex_;
    notifyChanged();
}

void ListBox::keySelect(const QVector<int>& items, int listIndex) {
    const QVector<int> before = selection();
    setSelection(items);
    setListIndex(listIndex);
    // clicked is emitted only when the selection differs, so moving the current item alone stays
    // quiet.
    if (selection() != before) emit clicked();
}

void ListBox::keyActivate() {
    // With no current item nothing happens; otherwise that item alone is selected before
    // doubleClicked is emitted.
    if (listIndex_ < 0) return;
    selectOnly(listIndex_);
    emit doubleClicked();
}

void ComboBox::addItem(const QString& text) {
    items_.append(text);
    // itemsRevision_ counts every change of the items, so a view can tell an item change from a
    // text change.
    ++itemsRevision_;
    notifyChanged();
}

void ComboBox::addItems(const QStringList& texts) {
    if (texts.isEmpty())
        return;
    items_.append(texts);
    ++itemsRevision_;
    notifyChanged();
}

void ComboBox::clear() {
    const bool hadText = !text_.isEmpty();
    if (items_.isEmpty() && !hadText)
        return;
    // Emptying the text is a text change like any other: announced before, reported after.
    if (hadText)
        emit textChanging();
    items_.clear();
    ++itemsRevision_;
    text_.clear();
    notifyChanged();
    if (hadText)
        emit textChanged();
}

void ComboBox::setItemsQuietly(const QStringList& items) {
    // The text is left as it is, whether or not it is still one of the new items.
    if (items == items_)
        return;
    items_ = items;
    ++itemsRevision_;
    notifyChanged();
}

void ComboBox::clearItems() {
    if (items_.isEmpty())
        return;
    items_.clear();
    ++itemsRevision_;
    notifyChanged();
}
void ComboBox::setText(const QString& text) {
    if (text == text_)
        return;
    emit textChanging();
    text_ = text;
    notifyChanged();
    emit textChanged();
}

void ComboBox::setTextQuietly(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    notifyChanged();
}

void ComboBox::choose(int i) {
    if (i < 0 || i >= items_.size())
        return;
    // aboutToChoose and chosen are sent even when the item equals the current text, in which case
    // setText sends nothing between them.
    emit aboutToChoose();
    setText(items_[i]);
    emit chosen();
}

void ComboBox::step(int delta) {
    const QString before = text_;
    dropDown();
    if (items_.isEmpty()) return;
    const qsizetype at = items_.indexOf(before);
    // From a text that is no item, a step down takes the first item and a step up the last.
    const qsizetype from = at >= 0 ? at : (delta > 0 ? -1 : items_.size());
    // With items a, b, c and text b, step(+1) chooses c; another step(+1) clamps to c, equal to
    // at, so nothing is chosen. From text x, step(-1) starts at 3 and chooses c.
    const qsizetype to = std::clamp<qsizetype>(from + delta, 0, items_.size() - 1);
    if (to != at) choose(int(to));
}

void Label::setCaption(const QString& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    notifyChanged();
}

void Label::setBackColor(const QColor& c) {
    if (c == back_)
        return;
    back_ = c;
    notifyChanged();
}

void Label::setForeColor(const QColor& c) {
    if (c == fore_)
        return;
    fore_ = c;
    notifyChanged();
}

void Button::setCaption(const QString& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    notifyChanged();
}

void GridControl::click(int row, int col) {
    table_->setCurrent(row, col);
    emit clicked();
}

void GridControl::dblClick(int row, int col) {
    click(row, col);
    // The Click may have moved the current cell (a check, a hand-over); the double-click acts on
    // the cell double-clicked, as a real pointer's second press does.
    secondClick(row, col);
}

void GridControl::secondClick(int row, int col) {
    table_->setCurrent(row, col);
    emit doubleClicked();
}

void GridControl::keyMove(Key key, int pageRows) {
    const int rows = table_->rows();
    const int cols = table_->cols();
    // Moves keep the current row in 1 to rows-1, so a grid needs a row past row 0 and at least one
    // column.
    if (rows < 2 || cols < 1) return;
    // A current row of 0 counts as 1, so Up from it stays on row 1.
    int row = std::max(table_->row(), 1);
    int col = table_->col();
    pageRows = std::max(pageRows, 1);
    switch (key) {
    case Key::Up:
        --row;
        break;
    case Key::Down:
        ++row;
        break;
    case Key::Left:
        --col;
        break;
    case Key::Right:
        ++col;
        break;
    case Key::PageUp:
        row -= pageRows;
        break;
    case Key::PageDown:
        row += pageRows;
        break;
    case Key::Home:
        col = 0;
        break;
    case Key::End:
        col = cols - 1;
        break;
    case Key::First:
        row = 1;
        col = 0;
        break;
    case Key::Last:
        row = rows - 1;
        col = cols - 1;
        break;
    }
    // Both ends are clamped: with 10 rows, PageDown by 20 from row 3 lands on row 9, and Left from
    // column 0 stays there.
    table_->setCurrent(std::clamp(row, 1, rows - 1), std::clamp(col, 0, cols - 1));
}

void Picture::setLeft(int left) {
    if (left == left_)
        return;
    left_ = left;
    notifyChanged();
}

void Picture::setTop(int top) {
    if (top == top_)
        return;
    top_ = top;
    notifyChanged();
}

void ProgressBar::setRange(int min, int max) {
    if (min == min_ && max == max_)
        return;
    min_ = min;
    max_ = max;
    // The current value is pulled into the new range: range 0 to 5 with value 8 leaves 5.
    value_ = std::clamp(value_, min_, max_);
    notifyChanged();
}

void ProgressBar::setValue(int value) {
    // Clamped before the comparison, so a value beyond the range while already at that end reports
    // no change.
    value = std::clamp(value, min_, max_);
    if (value == value_)
        return;
    value_ = value;
    notifyChanged();
}

} // namespace velmora
