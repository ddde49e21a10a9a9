/*
 * Records each user action as one undoable step and replays it. attachFirst hooks each control's
 * opening signals to begin, which snapshots the tables, the text controls, four name lists, the
 * entry rows and the current file. attachLast hooks the closing signals to end, which diffs the
 * document against that snapshot into a Step. When the route changed, end pushes a StepCommand
 * onto the QUndoStack. Nested begin/end pairs are counted in depth_, so only the outermost pair
 * records. Undo and redo go through apply, which writes back the before or after values while
 * restoring_ makes begin and end do nothing.
 */
#include "history/history.h"

#include "app/editor.h"
#include "assets/asset_controller.h"
#include "entry/viewer_hand_over.h"

#include <QUndoCommand>
#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// tableAt reads kinds[i - kOncomingTables], so every index below this count must land inside the
// five kinds. A CellChange stores the index as quint8.
constexpr int kTables = 14;

Table& tableAt(RouteDocument& doc, int i) {
    if (i < kOncomingTables)
        return doc.oncoming[i];
    static constexpr TableKind kinds[] = {TableKind::Track, TableKind::Station, TableKind::NearScenery,
                                          TableKind::FarScenery, TableKind::RouteData};
    return doc.table(kinds[i - kOncomingTables]);
}

// One step: the cells and texts it changed, with the entry rows and current cells around it.
class StepCommand : public QUndoCommand {
public:
    StepCommand(History& history, History::Step step, int mergeId)
        : history_(history), step_(std::move(step)), mergeId_(mergeId) {}

    // Steps not made by typing get -1. QUndoStack merges only commands with equal ids other than
    // -1, so those steps always stand alone.
    int id() const override { return mergeId_; }
    void undo() override { history_.apply(step_, true); }
    void redo() override {
        // Pushing the step runs redo once; the action has already done its work.
        if (std::exchange(fresh_, false))
            return;
        history_.apply(step_, false);
    }
    // Typing into one box: the first keystroke's before, the last one's after.
    bool mergeWith(const QUndoCommand* other) override {
        // The stack calls this on the top step when a new step has the same id. Each change keeps
        // its first before and takes the later after; changes new to the chain are appended.
        // Example: typing "a" then "b" into an empty box gives one text change from "" to "ab".
        const auto* o = static_cast<const StepCommand*>(other);
        for (const History::CellChange& c : o->step_.cells) {
            auto it = std::find_if(step_.cells.begin(), step_.cells.end(), [&](const History::CellChange& m) {
                return m.table == c.table && m.row == c.row && m.col == c.col;
            });
            if (it == step_.cells.end())
                step_.cells.append(c);
            else
                it->after = c.after;
        }
        for (const History::ListChange& l : o->step_.lists) {
            auto it = std::find_if(step_.lists.begin(), step_.lists.end(),
                                   [&](const History::ListChange& m) { return m.list == l.list; });
            if (it == step_.lists.end())
                step_.lists.append(l);
            else
                it->after = l.after;
        }
        for (const History::TextChange& t : o->step_.texts) {
            auto it = std::find_if(step_.texts.begin(), step_.texts.end(),
                                   [&](const History::TextChange& m) { return m.control == t.control; });
            if (it == step_.texts.end())
                step_.texts.append(t);
            else
                it->after = t.after;
        }
        // entryBefore and currentBefore stay those of the first keystroke.
        step_.entryAfter = o->step_.entryAfter;
        step_.currentAfter = o->step_.currentAfter;
        return true;
    }

private:
    History& history_;
    History::Step step_;
    int mergeId_;
    bool fresh_ = true;
};

} // namespace

// The clean state is the saved one. Leaving it reports modified, and coming back to it, by undo
// too, reports not modified.
History::History(Editor& editor) : ed_(editor) {
    // Every step is kept: a step holds only the values it changed.
    connect(&stack_, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

History::~History() {
    // The stack reports itself clean as it goes; the editor that listens is being torn down and
    // must hear nothing (its recovery store may already be gone). An ended editor leaves its
    // recovery file as it was, as a crash would.
    disconnect(&stack_, nullptr, this, nullptr);
}

void History::attachFirst() {
    // The order of these four lists is the index that a ListChange and a snapshot's lists use.
    for (const char16_t* name : {u"List1(14)", u"List1(19)", u"List1(29)", u"List1(24)"})
        nameLists_.append(&ed_.list(QString::fromUtf16(name)));
    QVector<QString> routeControls;
    for (int f = 0; f < BasicFieldCount; ++f)
        routeControls << basicFieldInfo(f).control;
    for (Control* c : ed_.controls()) {
        // textControls_ and routeText_ run in parallel: a TextChange's control indexes both. Only
        // a changed text flagged here makes the step route-changing.
        const bool text = c->kind() == ControlKind::TextBox || c->kind() == ControlKind::ComboBox;
        const bool sound = c->kind() == ControlKind::Label && c->name().startsWith(u"Label10("_s);
        if (text || sound) {
            textControls_.append(c);
            routeText_.append(sound || routeControls.contains(c->name()));
        }
        // Qt calls slots in the order they were connected, so begin runs before other handlers of
        // a signal only if it was connected earlier than they were.
        auto first = [this, c](bool typing) { return [this, c, typing] { onControlEvent(c, typing); }; };
        if (auto* t = qobject_cast<TextBox*>(c)) {
            connect(t, &TextBox::textChanging, this, first(true));
        } else if (auto* cb = qobject_cast<ComboBox*>(c)) {
            connect(cb, &ComboBox::textChanging, this, first(true));
            connect(cb, &ComboBox::aboutToChoose, this, first(false));
            connect(cb, &ComboBox::droppedDown, this, first(false));
        } else if (auto* l = qobject_cast<ListBox*>(c)) {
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
    // A signal hooked here and in attachFirst, such as droppedDown, runs both begin and end. That
    // pair records a step only if the route changed in between.
    auto last = [this] { end(); };
    for (Control* c : ed_.controls()) {
        if (auto* t = qobject_cast<TextBox*>(c)) {
            connect(t, &TextBox::textChanged, this, last);
        } else if (auto* cb = qobject_cast<ComboBox*>(c)) {
            // A choice's own text change is inside it; the choice ends with chosen.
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

void History::onControlEvent(Control* c, bool typing) {
    begin(c->name(), typing);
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
    // The tables are shared copies: nothing is copied until the action writes a cell.
    Snapshot s;
    RouteDocument& doc = ed_.document();
    for (int i = 0; i < kTables; ++i)
        s.tables[i] = tableAt(doc, i);
    s.texts.reserve(textControls_.size());
    for (int i = 0; i < textControls_.size(); ++i)
        s.texts.append(textOf(i));
    for (const ListBox* l : nameLists_)
        s.lists.append(l->items());
    s.entry = ed_.entry();
    s.file = ed_.currentFile();
    return s;
}

void History::begin(const QString& source, bool typing) {
    // Only the outermost begin of nested signals takes the snapshot; every begin counts up depth_,
    // which end counts down.
    if (restoring_)
        return;
    if (depth_++ > 0)
        return;
    // Another control ends the typing that the top step could still take in.
    if (source != typingBox_)
        typingBox_.clear();
    source_ = source;
    typing_ = typing;
    before_ = snapshot();
}

void History::end() {
    if (restoring_ || depth_ == 0)
        return;
    // Inner ends only count down; the outermost one compares and records.
    if (--depth_ > 0)
        return;
    Step step;
    bool routeChanged = false;
    RouteDocument& doc = ed_.document();
    for (int i = 0; i < kTables; ++i) {
        const Table& now = tableAt(doc, i);
        const Table& was = before_.tables[i];
        // Current cells are kept as (column, row) points for every table, changed or not.
        step.currentBefore[i] = QPoint(was.col(), was.row());
        step.currentAfter[i] = QPoint(now.col(), now.row());
        now.forEachDifference(was, [&](int r, int c) {
            step.cells.append({quint8(i), quint8(r), quint8(c), was.cell(r, c), now.cell(r, c)});
            // Headers follow the route (the station names): they alone are no change.
            routeChanged = routeChanged || r > 0;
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
    // List changes and a file change do not set routeChanged. They are recorded only inside a step
    // that also changes the route.
    for (int i = 0; i < nameLists_.size(); ++i)
        if (nameLists_[i]->items() != old.lists[i])
            step.lists.append({i, old.lists[i], nameLists_[i]->items()});
    const QString file = ed_.currentFile();
    step.fileStep = file != before_.file;
    step.fileBefore = before_.file;
    step.fileAfter = file;
    step.entryBefore = std::move(before_.entry);
    step.entryAfter = ed_.entry();
    // The snapshot is emptied so its shared table copies are released before the next write.
    before_ = Snapshot();
    if (routeChanged) {
        int id = -1;
        // Typed steps in a row in one box share chainId_ and merge. A new box, or a stack with
        // undone steps (index below count), starts a new chain. Example: keystrokes in Text3,
        // Text3, then Text4 give ids 5, 5, 6.
        if (typing_) {
            if (typingBox_ != source_ || stack_.index() != stack_.count()) {
                typingBox_ = source_;
                ++chainId_;
            }
            id = chainId_;
        } else {
            typingBox_.clear();
        }
        stack_.push(new StepCommand(*this, std::move(step), id));
    }
    // When setSaved was called during this action, clean is marked only now, after the action's
    // step is pushed, so the saved state includes it.
    if (std::exchange(savePending_, false))
        stack_.setClean();
    if (routeChanged)
        emit this->routeChanged();
    emit idle();
}

void History::takeFileBefore() {
    // Only inside an action: takes the file at this moment as the action's starting file, so a
    // file change made earlier in it is not recorded.
    if (depth_ > 0)
        before_.file = ed_.currentFile();
}

void History::undo() {
    if (busy() || !stack_.canUndo())
        return;
    // Undo and redo end any typing chain, so the next keystroke starts a new step.
    typingBox_.clear();
    stack_.undo();
    emit routeChanged();
}

void History::redo() {
    if (busy() || !stack_.canRedo())
        return;
    typingBox_.clear();
    stack_.redo();
    emit routeChanged();
}

void History::setSaved() {
    typingBox_.clear();
    if (busy())
        savePending_ = true;
    else
        stack_.setClean();
}

void History::resetModified() {
    typingBox_.clear();
    savePending_ = false;
    // resetClean leaves no clean index, so the route counts as modified until the next save. The
    // signal is sent directly.
    stack_.clear();
    stack_.resetClean();
    emit modifiedChanged(true);
}

void History::apply(const Step& step, bool undo) {
    // While restoring_ is set, begin and end return at once, so replaying a step records nothing.
    restoring_ = true;
    RouteDocument& doc = ed_.document();
    auto pick = [undo](const QString& before, const QString& after) -> const QString& {
        return undo ? before : after;
    };

    // Folders first: a rescan refills the pick lists and combos before their texts come back.
    bool routeFolder = false, trainFolder = false;
    for (const TextChange& t : step.texts) {
        const QString& name = textControls_[t.control]->name();
        routeFolder = routeFolder || name == basicFieldInfo(RouteFolder).control;
        trainFolder = trainFolder || name == basicFieldInfo(TrainFolder).control;
    }
    // Texts are written first so that basicText reads the restored folders. After a rescan they
    // are written again, so each text ends as the step's value.
    for (const TextChange& t : step.texts)
        setTextQuietly(t.control, pick(t.before, t.after));
    if (routeFolder) {
        ed_.routeFolder = ed_.basicText(RouteFolder);
        ed_.assets().clearRouteLists();
        ed_.assets().scanRouteFolder();
    }
    if (trainFolder) {
        ed_.trainFolder = ed_.basicText(TrainFolder);
        ed_.assets().clearTrainLists();
        ed_.assets().scanTrainFolder();
    }
    if (routeFolder || trainFolder)
        for (const TextChange& t : step.texts)
            setTextQuietly(t.control, pick(t.before, t.after));

    std::array<bool, kTables> touched{};
    // beginBatch and endBatch run once per table the step touches, around all of its cell writes.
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

    for (const ListChange& l : step.lists) {
        ListBox& list = *nameLists_[l.list];
        list.clear();
        list.addItems(undo ? l.before : l.after);
    }

    // The entry rows, every table's current cell and the file name are taken from the side being
    // restored.
    ed_.entry().restoreRows(undo ? step.entryBefore : step.entryAfter);
    const auto& current = undo ? step.currentBefore : step.currentAfter;
    for (int i = 0; i < kTables; ++i)
        tableAt(doc, i).setCurrent(current[i].y(), current[i].x());
    if (step.fileStep)
        ed_.setCurrentFile(pick(step.fileBefore, step.fileAfter));

    // The Viewer shows the restored scene: crew positions are handed over again.
    ViewerHandOver handOver(ed_);
    // Crew positions are handed over for each element 0 to 3 of Text10 or Text11 whose text the
    // step changed.
    for (const TextChange& t : step.texts) {
        const QString& name = textControls_[t.control]->name();
        for (int v = 0; v < 4; ++v)
            if (name == Editor::element(u"Text10"_s, v) || name == Editor::element(u"Text11"_s, v))
                handOver.crewPosition(v);
    }
    if (ed_.viewerOpen)
        ed_.callViewerMain();
    restoring_ = false;
}

} // namespace velmora
