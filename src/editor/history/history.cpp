#include "editor/history/history.h"

#include "editor/entry/viewer_hand_over.h"
#include "editor/state/editor_state.h"
#include "routefile/route_dump.h"

#include <QUndoCommand>
#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

constexpr int kTables = 14;

Table& tableAt(RouteDocument& doc, int i) {
    if (i < kOncomingTables)
        return doc.oncoming[i];
    static constexpr TableKind kinds[] = {TableKind::Track, TableKind::Station, TableKind::NearScenery,
                                          TableKind::FarScenery, TableKind::RouteData};
    return doc.table(kinds[i - kOncomingTables]);
}


// Merges the changes of a later step into an earlier one: the first before, the last after.
template <typename Change, typename Key> void mergeChanges(QVector<Change>& into, const QVector<Change>& from, Key key) {
    for (const Change& c : from) {
        auto it = std::find_if(into.begin(), into.end(), [&](const Change& m) { return key(m) == key(c); });
        if (it == into.end())
            into.append(c);
        else
            it->after = c.after;
    }
}

// One step: the difference of the editor state it made.
class StepCommand : public QUndoCommand {
public:
    StepCommand(History& history, History::Step step, int mergeId)
        : history_(history), step_(std::move(step)), mergeId_(mergeId) {}

    int id() const override { return mergeId_; }
    const History::Step& step() const { return step_; }
    void undo() override { history_.apply(step_, true); }
    void redo() override {
        // Pushing the step runs redo once; the action has already done its work.
        if (std::exchange(fresh_, false))
            return;
        history_.apply(step_, false);
    }
    // Typing into one box: the first keystroke's before, the last one's after.
    bool mergeWith(const QUndoCommand* other) override {
        const History::Step& o = static_cast<const StepCommand*>(other)->step_;
        Q_ASSERT(step_.tables.isEmpty() && o.tables.isEmpty());
        mergeChanges(step_.cells, o.cells, [](const History::CellChange& c) {
            return (int(c.table) << 16) | (int(c.row) << 8) | int(c.col);
        });
        mergeChanges(step_.texts, o.texts, [](const History::TextChange& t) { return t.control; });
        mergeChanges(step_.lists, o.lists, [](const History::ListChange& l) { return l.list; });
        mergeChanges(step_.combos, o.combos, [](const History::ComboChange& c) { return c.combo; });
        step_.entryAfter = o.entryAfter;
        step_.currentAfter = o.currentAfter;
        step_.routeFolderAfter = o.routeFolderAfter;
        step_.trainFolderAfter = o.trainFolderAfter;
        if (o.fileStep) {
            if (!step_.fileStep)
                step_.fileBefore = o.fileBefore;
            step_.fileStep = true;
            step_.fileAfter = o.fileAfter;
        }
        return true;
    }

private:
    History& history_;
    History::Step step_;
    int mergeId_;
    bool fresh_ = true;
};

} // namespace

History::History(EditorState& editor) : ed_(editor) {}

History::~History() = default;

void History::attachFirst() {
    QVector<QString> routeControls;
    for (int f = 0; f < BasicFieldCount; ++f)
        routeControls << basicFieldInfo(f).control;
    for (Control* c : ed_.controls()) {
        const bool text = c->kind() == ControlKind::TextBox || c->kind() == ControlKind::ComboBox;
        const bool sound = c->kind() == ControlKind::Label && c->name().startsWith(u"Label10("_s);
        if (text || sound) {
            textControls_.append(c);
            routeText_.append(sound || routeControls.contains(c->name()));
        }
        auto first = [this, c](bool typing) { return [this, c, typing] { open(c, c->name(), typing); }; };
        if (auto* t = qobject_cast<TextBox*>(c)) {
            connect(t, &TextBox::textChanging, this, first(true));
        } else if (auto* cb = qobject_cast<ComboBox*>(c)) {
            combos_.append(cb);
            connect(cb, &ComboBox::textChanging, this, first(true));
            connect(cb, &ComboBox::aboutToChoose, this, first(false));
            connect(cb, &ComboBox::droppedDown, this, first(false));
        } else if (auto* l = qobject_cast<ListBox*>(c)) {
            lists_.append(l);
            connect(l, &ListBox::clicked, this, first(false));
            connect(l, &ListBox::doubleClicked, this, first(false));
        } else if (auto* lb = qobject_cast<Label*>(c)) {
            connect(lb, &Label::clicked, this, first(false));
            connect(lb, &Label::doubleClicked, this, first(false));
        } else if (auto* b = qobject_cast<Button*>(c)) {
            connect(b, &Button::clicked, this, first(false));
        } else if (auto* g = qobject_cast<GridControl*>(c)) {
            connect(g, &GridControl::clicked, this, first(false));
            connect(g, &GridControl::doubleClicked, this, first(false));
        }
    }
}

void History::attachLast() {
    for (Control* c : ed_.controls()) {
        auto last = [this, c] { close(c); };
        if (auto* t = qobject_cast<TextBox*>(c)) {
            connect(t, &TextBox::textChanged, this, last);
        } else if (auto* cb = qobject_cast<ComboBox*>(c)) {
            // A choice's own text change is inside it; the choice ends with chosen. A combo
            // emptied by the program raises textChanged alone: that end has no beginning and
            // closes nothing.
            connect(cb, &ComboBox::textChanged, this, last);
            connect(cb, &ComboBox::chosen, this, last);
            connect(cb, &ComboBox::droppedDown, this, last);
        } else if (auto* l = qobject_cast<ListBox*>(c)) {
            connect(l, &ListBox::clicked, this, last);
            connect(l, &ListBox::doubleClicked, this, last);
        } else if (auto* lb = qobject_cast<Label*>(c)) {
            connect(lb, &Label::clicked, this, last);
            connect(lb, &Label::doubleClicked, this, last);
        } else if (auto* b = qobject_cast<Button*>(c)) {
            connect(b, &Button::clicked, this, last);
        } else if (auto* g = qobject_cast<GridControl*>(c)) {
            connect(g, &GridControl::clicked, this, last);
            connect(g, &GridControl::doubleClicked, this, last);
        }
    }
}

QString History::textOf(int i) const {
    // Taken for every text control at the start and the end of each action: by its kind, not
    // by looking the control up by its name again.
    const Control* c = textControls_[i];
    switch (c->kind()) {
    case ControlKind::Label: return static_cast<const Label*>(c)->caption();
    case ControlKind::TextBox: return static_cast<const TextBox*>(c)->text();
    case ControlKind::ComboBox: return static_cast<const ComboBox*>(c)->text();
    default: return {};
    }
}

void History::setTextQuietly(int i, const QString& text) {
    Control* c = textControls_[i];
    if (auto* t = qobject_cast<TextBox*>(c))
        t->setTextQuietly(text);
    else if (auto* cb = qobject_cast<ComboBox*>(c))
        cb->setTextQuietly(text);
    else if (auto* l = qobject_cast<Label*>(c))
        l->setCaption(text);
}

History::Snapshot History::snapshot() const {
    // Tables and lists are shared copies: nothing is copied until the action writes.
    Snapshot s;
    RouteDocument& doc = ed_.document();
    for (int i = 0; i < kTables; ++i)
        s.tables[i] = tableAt(doc, i);
    s.texts.reserve(textControls_.size());
    for (int i = 0; i < textControls_.size(); ++i)
        s.texts.append(textOf(i));
    s.lists.reserve(lists_.size());
    for (const ListBox* l : lists_)
        s.lists.append(l->state());
    s.comboItems.reserve(combos_.size());
    for (const ComboBox* c : combos_)
        s.comboItems.append(c->items());
    s.entry = ed_.entry();
    s.routeFolder = ed_.routeFolder;
    s.trainFolder = ed_.trainFolder;
    s.file = ed_.currentFile();
    return s;
}

void History::begin(const QString& source, bool typing) { open(this, source, typing); }

void History::end() {
    // The program's bracket: closes it with whatever a control left open inside it.
    const qsizetype at = open_.lastIndexOf(this);
    if (restoring_ || at < 0)
        return;
    open_.resize(at + 1);
    close(this);
}

void History::open(const void* token, const QString& source, bool typing) {
    if (restoring_)
        return;
    open_.append(token);
    if (open_.size() > 1)
        return;
    // Another control ends the typing that the top step could still take in.
    if (source != typingBox_)
        typingBox_.clear();
    source_ = source;
    typing_ = typing;
    before_ = snapshot();
}

void History::close(const void* token) {
    if (restoring_ || open_.isEmpty() || open_.last() != token)
        return;
    open_.removeLast();
    if (open_.isEmpty())
        finish();
}

void History::finish() {
    Step step;
    bool routeChanged = false;
    RouteDocument& doc = ed_.document();
    for (int i = 0; i < kTables; ++i) {
        const Table& now = tableAt(doc, i);
        const Table& was = before_.tables[i];
        step.currentBefore[i] = QPoint(was.col(), was.row());
        step.currentAfter[i] = QPoint(now.col(), now.row());
        int changed = 0;
        bool dataChanged = false;
        now.forEachDifference(was, [&](int r, int) {
            ++changed;
            // Headers follow the route (the station names): they alone are no change.
            dataChanged = dataChanged || r > 0;
        });
        if (changed == 0)
            continue;
        routeChanged = routeChanged || dataChanged;
        // A change per cell costs about 56 bytes a cell besides the texts, and a load keeps one
        // for every cell of the route: past half the table, the two tables are kept instead.
        // Typing keeps its cells, so that its steps still merge cell by cell.
        if (!typing_ && changed * 2 > now.rows() * now.cols()) {
            Table& live = tableAt(doc, i);
            shareHeldCells(i, live);
            step.tables.append({quint8(i), was, live});
            continue;
        }
        now.forEachDifference(was, [&](int r, int c) {
            step.cells.append({quint8(i), quint8(r), quint8(c), was.cell(r, c), now.cell(r, c)});
        });
    }
    const Snapshot& old = before_;
    for (int i = 0; i < textControls_.size(); ++i) {
        const QString now = textOf(i);
        if (now != old.texts[i]) {
            step.texts.append({i, old.texts[i], now});
            routeChanged = routeChanged || routeText_[i];
        }
    }
    for (int i = 0; i < lists_.size(); ++i) {
        ListBox::State now = lists_[i]->state();
        if (!(now == old.lists[i]))
            step.lists.append({i, old.lists[i], std::move(now)});
    }
    for (int i = 0; i < combos_.size(); ++i)
        if (combos_[i]->items() != old.comboItems[i])
            step.combos.append({i, old.comboItems[i], combos_[i]->items()});
    step.routeFolderBefore = old.routeFolder;
    step.routeFolderAfter = ed_.routeFolder;
    step.trainFolderBefore = old.trainFolder;
    step.trainFolderAfter = ed_.trainFolder;
    const QString file = ed_.currentFile();
    step.fileStep = file != old.file;
    step.fileBefore = old.file;
    step.fileAfter = file;
    step.entryBefore = std::move(before_.entry);
    step.entryAfter = ed_.entry();
    before_ = Snapshot();
    // A load of the same route from another file is a step too: undo gives back the file.
    const bool made = routeChanged || step.fileStep;
    if (made) {
        int id = -1;
        if (typing_ && !step.fileStep) {
            if (typingBox_ != source_ || stack_.index() != stack_.count()) {
                typingBox_ = source_;
                ++chainId_;
            }
            id = chainId_;
        } else {
            typingBox_.clear();
        }
        stack_.push(new StepCommand(*this, std::move(step), id));
        updateModified();
        emit this->routeChanged();
    }
    emit idle();
}

void History::shareHeldCells(int table, Table& live) {
    // The same cells again (a route loaded again, "All Clear" after a load and its undo): the
    // copy the history already holds is taken, so that each further step of the kind costs the
    // history no memory for its cells. The latest steps only: that is where an equal table is.
    constexpr int kSearched = 16;
    for (int k = stack_.index() - 1; k >= 0 && k >= stack_.index() - kSearched; --k) {
        const Step& held = static_cast<const StepCommand*>(stack_.command(k))->step();
        for (const TableChange& c : held.tables) {
            if (c.table != table)
                continue;
            for (const Table* t : {&c.after, &c.before})
                if (t->sameCells(live)) {
                    // The route a load marked as the file's takes the same copy: the fresh one is
                    // freed, and comparing the route with it stays a comparison of pointers.
                    const QString* fresh = live.rowCells(0);
                    for (RouteDocument& saved : saved_)
                        if (Table& s = tableAt(saved, table); s.rows() > 0 && s.rowCells(0) == fresh)
                            s.shareCells(*t);
                    live.shareCells(*t);
                    return;
                }
        }
    }
}

void History::takeFileBefore() {
    if (busy())
        before_.file = ed_.currentFile();
}

void History::undo() {
    if (busy() || !stack_.canUndo())
        return;
    typingBox_.clear();
    stack_.undo();
    updateModified();
    emit routeChanged();
}

void History::redo() {
    if (busy() || !stack_.canRedo())
        return;
    typingBox_.clear();
    stack_.redo();
    updateModified();
    emit routeChanged();
}

void History::updateModified() {
    auto it = saved_.constFind(ed_.currentFile());
    const bool modified = it == saved_.cend() || !sameDump(ed_.gatherDocument(), *it);
    if (modified == modified_)
        return;
    modified_ = modified;
    emit modifiedChanged(modified_);
}

void History::setSaved() {
    typingBox_.clear();
    saved_.insert(ed_.currentFile(), ed_.gatherDocument());
    updateModified();
}

void History::resetModified() {
    typingBox_.clear();
    stack_.clear();
    saved_.remove(ed_.currentFile());
    modified_ = false;
    updateModified();
}

void History::apply(const Step& step, bool undo) {
    restoring_ = true;
    RouteDocument& doc = ed_.document();
    auto pick = [undo](const auto& before, const auto& after) -> const auto& { return undo ? before : after; };

    // Everything goes back as it was, without the change reactions: the folders, the pick
    // lists and combos as the scans had filled them, the texts, the cells.
    ed_.routeFolder = pick(step.routeFolderBefore, step.routeFolderAfter);
    ed_.trainFolder = pick(step.trainFolderBefore, step.trainFolderAfter);
    for (const ComboChange& c : step.combos)
        combos_[c.combo]->setItemsQuietly(pick(c.before, c.after));
    for (const ListChange& l : step.lists)
        lists_[l.list]->restore(pick(l.before, l.after));
    for (const TextChange& t : step.texts)
        setTextQuietly(t.control, pick(t.before, t.after));

    std::array<bool, kTables> touched{};
    for (const TableChange& c : step.tables) {
        Table& t = tableAt(doc, c.table);
        t.beginBatch();
        touched[c.table] = true;
        // Every cell, the header row and the ID column included, as the step's side holds it:
        // shared with that copy, so that nothing is copied.
        const Table& to = pick(c.before, c.after);
        for (int r = 0; r < t.rows(); ++r)
            for (int col = 0; col < t.cols(); ++col)
                t.setCell(r, col, to.cell(r, col));
    }
    for (const CellChange& c : step.cells) {
        Table& t = tableAt(doc, c.table);
        if (!touched[c.table])
            t.beginBatch();
        touched[c.table] = true;
        t.setCell(c.row, c.col, pick(c.before, c.after));
    }
    for (int i = 0; i < kTables; ++i)
        if (touched[i])
            tableAt(doc, i).endBatch();

    ed_.entry().restoreRows(undo ? step.entryBefore : step.entryAfter);
    const auto& current = undo ? step.currentBefore : step.currentAfter;
    for (int i = 0; i < kTables; ++i)
        tableAt(doc, i).setCurrent(current[i].y(), current[i].x());
    if (step.fileStep) {
        ed_.setCurrentFile(pick(step.fileBefore, step.fileAfter));
        // Another program may have changed it while it was not in use: compared, and asked about.
        ed_.fileWatch().lookAgain();
    }

    // The Viewer shows the restored scene: crew positions are handed over again.
    ViewerHandOver handOver(ed_);
    for (const TextChange& t : step.texts) {
        const QString& name = textControls_[t.control]->name();
        for (int v = 0; v < 4; ++v)
            if (name == EditorState::element(u"Text10"_s, v) || name == EditorState::element(u"Text11"_s, v))
                handOver.crewPosition(v);
    }
    if (ed_.viewerOpen)
        ed_.callViewerMain();
    restoring_ = false;
}

} // namespace velmora
