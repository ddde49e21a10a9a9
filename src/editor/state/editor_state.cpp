/*
 * Builds and holds the editor's model of the main window. Each non-grid entry of the main window
 * layout becomes a control object, and each route table gets one grid control. All of them are
 * kept by name and in creation order, and are reached through typed lookups. The basic settings
 * live in the texts of text boxes and combo boxes, so gatherDocument copies them, with the
 * running-sound captions, over a copy of the tables. The state also tracks the file in use for the
 * title and the file watch, and forwards calls to the Viewer. It moves the keyboard focus so that
 * typed keys stay in sight, asking the window's views when there are any and the layout geometry
 * otherwise.
 */
#include "editor/state/editor_state.h"

#include "editor/state/window_layout.h"
#include "routefile/value_rules.h"
#include "viewer/viewer.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

EditorState::EditorState(EditorUi& ui, const QString& assetRoot, QObject* parent)
    : QObject(parent), ui_(ui), paths_(assetRoot) {
    createControls();
    // viewer_ starts as the model itself; setViewer can later put a recorder in its place, while
    // viewerModel_ keeps ownership.
    viewerModel_ = std::make_unique<Viewer>(static_cast<ViewerHost&>(*this));
    viewer_ = viewerModel_.get();
    fileWatch_ = std::make_unique<FileWatch>();
}

EditorState::~EditorState() = default;

// For example, base "Text13" with index 2 gives "Text13(2)".
QString EditorState::element(const QString& base, int index) {
    return base + u'(' + QString::number(index) + u')';
}

void EditorState::createControls() {
    for (const ControlSpec& spec : mainWindowLayout()) {
        Control* c = nullptr;
        switch (spec.kind) {
        case ControlKind::TextBox: {
            auto* t = new TextBox(spec.name, this);
            // Said without the length: a view may have cut a longer paste before the box saw it.
            connect(t, &TextBox::editRefused, this, [this] {
                ui_.statusMessage(u"%1 文字を超える文字列は入力できません（1 つのボックスとセルに入るのは %1 文字までです）。ボックスは元のままです"_s.arg(
                    countText(kMaxCellText)));
            });
            c = t;
            break;
        }
        case ControlKind::ListBox: c = new ListBox(spec.name, spec.multiSelect, this); break;
        case ControlKind::ComboBox: c = new ComboBox(spec.name, this); break;
        case ControlKind::Label: {
            auto* l = new Label(spec.name, this);
            l->setCaption(spec.caption);
            // Only valid layout colours are applied, so a label without one keeps its default
            // QColor.
            if (spec.back.isValid())
                l->setBackColor(spec.back);
            if (spec.fore.isValid())
                l->setForeColor(spec.fore);
            c = l;
            break;
        }
        case ControlKind::Button: {
            auto* b = new Button(spec.name, this);
            b->setCaption(spec.caption);
            c = b;
            break;
        }
        case ControlKind::Picture: {
            // A box starts where the layout puts it (the canvas's top in twips, boxes in pixels).
            auto* p = new Picture(spec.name, this);
            // The raw layout numbers are kept; wholeInView divides them by 15 only for specs in
            // twips.
            p->setLeft(spec.geometry.x());
            p->setTop(spec.geometry.y());
            c = p;
            break;
        }
        case ControlKind::ProgressBar: c = new ProgressBar(spec.name, this); break;
        // Layout entries of kind Grid make no control here: the grids are created below, each
        // bound to a table of doc_.
        case ControlKind::Grid: break;
        }
        if (!c)
            continue;
        c->setToolTip(spec.toolTip);
        // controls_ serves lookups by name, while order_ keeps creation order for controls().
        controls_.insert(spec.name, c);
        order_.append(c);
    }
    auto addGrid = [&](const QString& name, Table& t) {
        auto* g = new GridControl(name, &t, this);
        controls_.insert(name, g);
        order_.append(g);
    };
    // Creates MSFlexGrid1(0) up to MSFlexGrid1(kOncomingTables-1), element k viewing
    // doc_.oncoming[k].
    for (int k = 0; k < kOncomingTables; ++k)
        addGrid(element(u"MSFlexGrid1"_s, k), doc_.oncoming[k]);
    addGrid(u"MSFlexGrid2"_s, doc_.track);
    addGrid(u"MSFlexGrid3"_s, doc_.station);
    addGrid(u"MSFlexGrid4"_s, doc_.nearScenery);
    addGrid(u"MSFlexGrid5"_s, doc_.routeData);
    addGrid(u"MSFlexGrid6"_s, doc_.farScenery);
}

// qobject_cast yields null both for an unknown name and for a control of another kind; qFatal
// stops there, so callers never get a null reference.
template <typename T> T& EditorState::typed(const QString& name) const {
    auto* c = qobject_cast<T*>(controls_.value(name));
    if (!c)
        qFatal("no control %s of that kind", qPrintable(name));
    return *c;
}

TextBox& EditorState::textBox(const QString& name) const { return typed<TextBox>(name); }
ListBox& EditorState::list(const QString& name) const { return typed<ListBox>(name); }
ComboBox& EditorState::combo(const QString& name) const { return typed<ComboBox>(name); }
Label& EditorState::label(const QString& name) const { return typed<Label>(name); }
Button& EditorState::button(const QString& name) const { return typed<Button>(name); }
GridControl& EditorState::grid(const QString& name) const { return typed<GridControl>(name); }
Picture& EditorState::picture(const QString& name) const { return typed<Picture>(name); }
ProgressBar& EditorState::progressBar() const { return typed<ProgressBar>(u"ProgressBar1"_s); }

GridControl& EditorState::gridOf(TableKind kind, int oncoming) const {
    if (kind == TableKind::Oncoming)
        return grid(element(u"MSFlexGrid1"_s, oncoming));
    return grid(tableInfo(kind).gridBase);
}

// Controls of any other kind, and unknown names (null from control), give an empty string.
QString EditorState::controlText(const QString& name) const {
    Control* c = control(name);
    if (auto* t = qobject_cast<TextBox*>(c))
        return t->text();
    if (auto* cb = qobject_cast<ComboBox*>(c))
        return cb->text();
    return {};
}

QString EditorState::basicText(int field) const { return controlText(basicFieldInfo(field).control); }

// setText runs the box's change reactions; a field whose control is neither a text box nor a combo
// box is left untouched.
void EditorState::setBasicText(int field, const QString& text) {
    Control* c = control(basicFieldInfo(field).control);
    if (auto* t = qobject_cast<TextBox*>(c))
        t->setText(text);
    else if (auto* cb = qobject_cast<ComboBox*>(c))
        cb->setText(text);
}

RouteDocument EditorState::gatherDocument() const {
    // The tables come from doc_ as they are; only the basic fields and the running sounds are
    // replaced by what the controls show.
    RouteDocument d = doc_;
    for (int f = 0; f < BasicFieldCount; ++f)
        d.basic[f] = basicText(f);
    for (int k = 0; k < kOncomingTables; ++k)
        d.runningSound[k] = label(element(u"Label10"_s, k)).caption();
    return d;
}

void EditorState::setUpControls() {
    // The route tables and the entry state, then the panels at their places.
    doc_.setUp();
    entry_.reset();
    // The first element of each panel array gets its own left; every other element is set to 950.
    for (int i = 0; i < 6; ++i)
        picture(element(u"Picture4"_s, i)).setLeft(i == 0 ? 232 : 950);
    for (int k = 0; k < kOncomingTables; ++k)
        picture(element(u"Picture11"_s, k)).setLeft(k == 0 ? 8 : 950);
    combo(u"Combo6(0)"_s).addItems({u"VVVF"_s, u"一般"_s});
    combo(u"Combo6(1)"_s).addItems({u"１"_s, u"２"_s});
    combo(u"Combo6(2)"_s).addItems({u"搭載"_s, u"未搭載"_s});
    // "０" is not one of the items just added to Combo6(1); a text written by program raises no
    // choice reaction.
    combo(u"Combo6(1)"_s).setText(u"０"_s);
}

void EditorState::setCurrentFile(const QString& path) {
    // The same path again leaves the watch alone and emits no signals.
    if (path == currentFile_)
        return;
    currentFile_ = path;
    // The watch takes up what this editor last knew of the file (or its content now).
    fileWatch_->use(path);
    emit titleChanged();
    emit fileInUseChanged();
}

void EditorState::fileKnown(const QString& path, const QByteArray& bytes) {
    // The bytes are stored before setCurrentFile, so use(path) already finds them; for the path
    // already in use the watch is still updated, though no signal follows.
    fileWatch_->setFile(path, bytes);
    setCurrentFile(path);
}

QString EditorState::windowTitle() const {
    if (currentFile_.isEmpty())
        return u"VelmoraMaker[*]"_s;
    // For example, ".../route.csv" gives "route.csv[*] - VelmoraMaker".
    return QFileInfo(currentFile_).fileName() + u"[*] - VelmoraMaker"_s;
}

std::optional<FileWatch::Content> EditorState::knownOfFileInUse() const {
    // With no file in use the watch is not asked at all.
    return currentFile_.isEmpty() ? std::nullopt : fileWatch_->known(currentFile_);
}

void EditorState::callViewerMain() {
    if (viewer_)
        viewer_->main();
}

void EditorState::callViewerIndexLoad() {
    if (viewer_)
        viewer_->indexLoad();
}

void EditorState::setFocus(const QString& name) {
    focus_ = name;
    ui_.focusChanged(name);
}

void EditorState::keepKeysInSight(const GridControl& grid) {
    // During a jump, the jump decides the focus once, after its place is in view.
    if (jumpDepth_ > 0) return;
    const Table& t = grid.table();
    // The table is found by address; RouteData is the fallback when no oncoming, track, station or
    // scenery table matches.
    TableKind kind = TableKind::RouteData;
    int oncoming = 0;
    for (int k = 0; k < kOncomingTables; ++k)
        if (&doc_.oncoming[size_t(k)] == &t) kind = TableKind::Oncoming, oncoming = k;
    for (TableKind k : {TableKind::Track, TableKind::Station, TableKind::NearScenery, TableKind::FarScenery})
        if (&doc_.table(k) == &t) kind = k;
    // The grid is asked again even when it was the last to have the keys: a list or a window
    // the user acted in since may hold them now.
    if (entry_.boxShowsCell(focus_, kind, oncoming, t.row(), t.col()) && wholeInView(focus_)) return;
    setFocus(grid.name());
}

bool EditorState::keysToBox(const QString& box) {
    // The focus moves to the box first, so the checks below judge the box the user asked for.
    if (focus_ != box) setFocus(box);
    // Inside a jump the jump's own click chooses the cell and decides once.
    if (jumpDepth_ > 0) return true;
    // A box that writes no cell (a basic setting, Text21 before a limit is chosen) changes
    // nothing out of sight.
    const std::optional<EntryState::BoxCell> cell = entry_.boxCell(box);
    if (!cell) return true;
    GridControl& grid = gridOf(cell->table, cell->oncoming);
    // The cell becomes current before the window scrolls to it, so keepKeysInSight checks the same
    // cell the box writes.
    grid.table().setCurrent(cell->row, cell->col);
    ui_.showCell(grid.name(), cell->row, cell->col);
    keepKeysInSight(grid);
    // The box in view but its row not (they do not fit the window together): the grid's keys.
    if (focus_ == box && !ui_.rowInView(grid.name(), cell->row, cell->col).value_or(true)) setFocus(grid.name());
    return focus_ == box;
}

bool EditorState::wholeInView(const QString& name) {
    // The window's views answer first; the layout below is used only when they give no answer.
    if (const std::optional<bool> seen = ui_.wholeInView(name)) return *seen;
    // The layout in layout pixels: each control within every container it stands in, at the
    // place the containers stand now (the canvas scrolled, the panels slid).
    static const QHash<QString, const ControlSpec*> byName = [] {
        QHash<QString, const ControlSpec*> h;
        for (const ControlSpec& spec : mainWindowLayout()) h.insert(spec.name, &spec);
        return h;
    }();
    auto place = [&](const ControlSpec& spec) {
        QRect r = spec.geometry;
        if (spec.kind == ControlKind::Picture) r.moveTo(picture(spec.name).left(), picture(spec.name).top());
        // Twips become pixels at 15 per pixel: a spec at x 3000 twips lands at x 200.
        if (geometryInTwips(spec)) r = QRect(r.x() / 15, r.y() / 15, r.width() / 15, r.height() / 15);
        return r;
    };
    const ControlSpec* spec = byName.value(name);
    // An unknown name or an empty geometry counts as not in view.
    if (!spec || spec->geometry.isEmpty()) return false;
    QRect r = place(*spec);
    // r is relative to its container; it must fit inside the container's own size at the origin,
    // then it is moved into the container's parent coordinates. A child at (10,10) of width 50
    // inside a container 40 wide fails, since its right edge reaches 60.
    while (!spec->parent.isEmpty()) {
        const ControlSpec* parent = byName.value(spec->parent);
        if (!parent) return false;
        const QRect p = place(*parent);
        if (!QRect(QPoint(0, 0), p.size()).contains(r)) return false;
        r.translate(p.topLeft());
        spec = parent;
    }
    return true;
}

} // namespace velmora
