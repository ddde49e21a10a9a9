/*
 * Builds the main window's controls from a layout table plus one grid per route table, and ties
 * the history, the controllers, the file watch and the recovery store together around the route
 * document doc_. Controls are looked up by name strings of the form "Base(index)" and cast to
 * their kind; a missing name or a wrong kind aborts the program. The history wraps every control
 * event, attached before the controllers and after them, and its signals drive the title, the
 * recovery timer and the deferred reload question. formLoad is meant to run once after
 * construction, so that the start values are not recorded as a change.
 */
#include "app/editor.h"

#include "app/window_layout.h"
#include "assets/asset_controller.h"
#include "editing/table_editing.h"
#include "entry/entry_controller.h"
#include "help/help_controller.h"
#include "help/navigation_controller.h"
#include "history/file_watch.h"
#include "history/history.h"
#include "history/recovery_store.h"
#include "routefile/file_controller.h"
#include "sound/sound_controller.h"
#include "viewer/viewer.h"

#include <QFileInfo>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

Editor::Editor(EditorUi& ui, const QString& assetRoot, QObject* parent)
    : QObject(parent), ui_(ui), paths_(assetRoot) {
    // The controls must exist before anything else, since button() below looks them up by name and
    // aborts on a missing one.
    createControls();
    // The history sees each control event before any handler and after all of them.
    history_ = std::make_unique<History>(*this);
    history_->attachFirst();
    // viewer_ is a plain alias of the owned viewer; the callViewer methods test it before use.
    viewerModel_ = std::make_unique<Viewer>(static_cast<ViewerHost&>(*this));
    viewer_ = viewerModel_.get();
    // Construction order is the order in which handlers of a shared event run.
    assets_ = std::make_unique<AssetController>(*this);
    files_ = std::make_unique<FileController>(*this);
    entryController_ = std::make_unique<EntryController>(*this);
    sound_ = std::make_unique<SoundController>(*this);
    navigation_ = std::make_unique<NavigationController>(*this);
    help_ = std::make_unique<HelpController>(*this);
    editing_ = std::make_unique<TableEditing>(*this);
    for (int i = 0; i < 6; ++i)
        connect(&button(element(u"AllClear"_s, i)), &Button::clicked, this, [this, i] { allClearClick(i); });
    connect(&button(u"Command6"_s), &Button::clicked, this, [this] {
        viewerOpen = 1;
        callViewerMain();
    });
    // Attached after every handler above, including these lambdas, so the history sees the end of
    // each event.
    history_->attachLast();

    fileWatch_ = std::make_unique<FileWatch>();
    connect(fileWatch_.get(), &FileWatch::changedExternally, this, &Editor::diskChanged);
    connect(history_.get(), &History::modifiedChanged, this, [this](bool modified) {
        // Back to the saved route: nothing is left to recover.
        if (!modified && recovery_)
            recovery_->remove();
        emit modifiedChanged(modified);
        emit titleChanged();
    });
    connect(history_.get(), &History::routeChanged, this, &Editor::routeChanged);
    // The flag is cleared before diskChanged runs, so a question that must wait again can set it
    // anew.
    connect(history_.get(), &History::idle, this, [this] {
        if (std::exchange(diskChangePending_, false))
            diskChanged();
    });
    // At most one recovery write every 30 seconds while the route is modified.
    recoveryTimer_ = new QTimer(this);
    // Single-shot and only started when idle (see routeChanged): edits made within 30 seconds
    // share one write.
    recoveryTimer_->setSingleShot(true);
    recoveryTimer_->setInterval(30'000);
    connect(recoveryTimer_, &QTimer::timeout, this, [this] { writeRecovery(); });
}

Editor::~Editor() = default;

// element(u"Label10"_s, 2) gives "Label10(2)".
QString Editor::element(const QString& base, int index) { return base + u'(' + QString::number(index) + u')'; }

void Editor::createControls() {
    for (const ControlSpec& spec : mainWindowLayout()) {
        Control* c = nullptr;
        switch (spec.kind) {
        case ControlKind::TextBox: c = new TextBox(spec.name, this); break;
        case ControlKind::ListBox: c = new ListBox(spec.name, spec.multiSelect, this); break;
        case ControlKind::ComboBox: c = new ComboBox(spec.name, this); break;
        case ControlKind::Label: {
            auto* l = new Label(spec.name, this);
            l->setCaption(spec.caption);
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
            p->setLeft(spec.geometry.x());
            p->setTop(spec.geometry.y());
            c = p;
            break;
        }
        case ControlKind::ProgressBar: c = new ProgressBar(spec.name, this); break;
        // Grid entries of the layout create nothing here; the grids are added below, each bound to
        // a table of doc_.
        case ControlKind::Grid: break;
        }
        if (!c)
            continue;
        c->setToolTip(spec.toolTip);
        controls_.insert(spec.name, c);
        order_.append(c);
    }
    auto addGrid = [&](const QString& name, Table& t) {
        auto* g = new GridControl(name, &t, this);
        controls_.insert(name, g);
        order_.append(g);
    };
    // The grids hold pointers into doc_, so edits in a grid change the document directly.
    for (int k = 0; k < kOncomingTables; ++k)
        addGrid(element(u"MSFlexGrid1"_s, k), doc_.oncoming[k]);
    addGrid(u"MSFlexGrid2"_s, doc_.track);
    addGrid(u"MSFlexGrid3"_s, doc_.station);
    addGrid(u"MSFlexGrid4"_s, doc_.nearScenery);
    addGrid(u"MSFlexGrid5"_s, doc_.routeData);
    addGrid(u"MSFlexGrid6"_s, doc_.farScenery);
}

template <typename T> T& Editor::typed(const QString& name) const {
    // qobject_cast gives null both for an unknown name and for a control of another kind; either
    // ends in qFatal.
    auto* c = qobject_cast<T*>(controls_.value(name));
    if (!c)
        qFatal("no control %s of that kind", qPrintable(name));
    return *c;
}

TextBox& Editor::textBox(const QString& name) const { return typed<TextBox>(name); }
ListBox& Editor::list(const QString& name) const { return typed<ListBox>(name); }
ComboBox& Editor::combo(const QString& name) const { return typed<ComboBox>(name); }
Label& Editor::label(const QString& name) const { return typed<Label>(name); }
Button& Editor::button(const QString& name) const { return typed<Button>(name); }
GridControl& Editor::grid(const QString& name) const { return typed<GridControl>(name); }
Picture& Editor::picture(const QString& name) const { return typed<Picture>(name); }
ProgressBar& Editor::progressBar() const { return typed<ProgressBar>(u"ProgressBar1"_s); }

GridControl& Editor::gridOf(TableKind kind, int oncoming) const {
    if (kind == TableKind::Oncoming)
        return grid(element(u"MSFlexGrid1"_s, oncoming));
    return grid(tableInfo(kind).gridBase);
}

// Only text boxes and combo boxes carry text; any other kind, or an unknown name, gives an empty
// string.
QString Editor::controlText(const QString& name) const {
    Control* c = control(name);
    if (auto* t = qobject_cast<TextBox*>(c))
        return t->text();
    if (auto* cb = qobject_cast<ComboBox*>(c))
        return cb->text();
    return {};
}

QString Editor::basicText(int field) const { return controlText(basicFieldInfo(field).control); }

// A basic field bound to any other kind of control is left unchanged without notice.
void Editor::setBasicText(int field, const QString& text) {
    Control* c = control(basicFieldInfo(field).control);
    if (auto* t = qobject_cast<TextBox*>(c))
        t->setText(text);
    else if (auto* cb = qobject_cast<ComboBox*>(c))
        cb->setText(text);
}

// The tables already live in doc_ through the grids; the basic fields and the running sounds live
// only in controls, so they are copied in here.
RouteDocument Editor::gatherDocument() const {
    RouteDocument d = doc_;
    for (int f = 0; f < BasicFieldCount; ++f)
        d.basic[f] = basicText(f);
    for (int k = 0; k < kOncomingTables; ++k)
        d.runningSound[k] = label(element(u"Label10"_s, k)).caption();
    return d;
}

void Editor::setUpControls() {
    // The route tables and the entry state, then the panels at their places.
    doc_.setUp();
    entry_.reset();
    for (int i = 0; i < 6; ++i)
        picture(element(u"Picture4"_s, i)).setLeft(i == 0 ? 232 : 950);
    for (int k = 0; k < kOncomingTables; ++k)
        picture(element(u"Picture11"_s, k)).setLeft(k == 0 ? 8 : 950);
    combo(u"Combo6(0)"_s).addItems({u"VVVF"_s, u"一般"_s});
    combo(u"Combo6(1)"_s).addItems({u"１"_s, u"２"_s});
    combo(u"Combo6(2)"_s).addItems({u"搭載"_s, u"未搭載"_s});
    // The shown text is set to a value that is not among the two items just added.
    combo(u"Combo6(1)"_s).setText(u"０"_s);
}

void Editor::formLoad() {
    // The start values are no change of the route.
    history_->begin();
    setUpControls();
    assets_->listAssetFolders();
    label(u"Label9"_s).setCaption(
        u"※乗務車両及びライト画像をViewerで確認する場合は,Viewerを起動後、再度コンボボックス内の各ファイルをクリックしてください"_s);
    label(u"Label12"_s).setCaption(u"※ATC動作音2及びATC動作音3は必ず設定してください(HelpWindow参照)"_s);
    history_->end();
    history_->stack().clear();
    // Without a data folder there is no recovery store, and every recovery step below does
    // nothing.
    if (!dataDir_.isEmpty())
        recovery_ = std::make_unique<RecoveryStore>(dataDir_);
}

void Editor::quit() {
    if (!confirmDiscard())
        return;
    // Stopped first, so no timed recovery write starts while the store is being emptied.
    recoveryTimer_->stop();
    if (recovery_) {
        // A route thrown away on purpose is still kept among the discarded ones.
        if (isModified())
            recovery_->discardOwn();
        else
            recovery_->remove();
        // Waits for the store's pending work before the window quits.
        recovery_->wait();
    }
    ui_.quit();
}

bool Editor::isModified() const {
    return history_->isModified();
}

bool Editor::confirmDiscard() {
    if (!isModified())
        return true;
    switch (ui_.askSave(u"変更を保存しますか？"_s, u"VelmoraMaker"_s)) {
    case SaveChoice::Save:
        // A failed save returns false, so the caller keeps the route open.
        return files_->save();
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        return false;
    }
    return false;
}

void Editor::setCurrentFile(const QString& path) {
    if (path == currentFile_)
        return;
    currentFile_ = path;
    // The watch is reset only when the path differs from the watched one, which keeps the bytes
    // fileKnown has just handed over.
    if (path.isEmpty())
        fileWatch_->clear();
    else if (path != fileWatch_->path())
        fileWatch_->setFileAsOnDisk(path);
    emit titleChanged();
}

void Editor::fileKnown(const QString& path, const QByteArray& bytes) {
    // Set before setCurrentFile, so that call finds the path already watched and does not read it
    // from disk again.
    fileWatch_->setFile(path, bytes);
    setCurrentFile(path);
}

QString Editor::windowTitle() const {
    if (currentFile_.isEmpty())
        return u"VelmoraMaker[*]"_s;
    // "[*]" marks where the modified sign goes: "/r/a.csv" gives "a.csv[*] - VelmoraMaker", shown
    // by displayTitle as "a.csv* - VelmoraMaker" while modified.
    return QFileInfo(currentFile_).fileName() + u"[*] - VelmoraMaker"_s;
}

QString Editor::displayTitle() const {
    QString t = windowTitle();
    t.replace(u"[*]"_s, isModified() ? u"*"_s : QString());
    return t;
}

void Editor::undo() {
    history_->undo();
}
void Editor::redo() {
    history_->redo();
}

void Editor::routeChanged() {
    // Does not restart a running timer, so continued editing cannot put the write off
    // indefinitely.
    if (recovery_ && isModified() && !recoveryTimer_->isActive())
        recoveryTimer_->start();
}

void Editor::writeRecovery(bool wait) {
    if (!recovery_)
        return;
    // An unmodified route leaves nothing to recover, so its saved copy is removed instead.
    if (isModified())
        recovery_->write(gatherDocument(), currentFile_);
    else
        recovery_->remove();
    if (wait)
        recovery_->wait();
}

void Editor::offerRecovery() {
    if (!recovery_)
        return;
    const auto found = recovery_->takeAbandoned();
    if (!found)
        return;
    // Both a refused offer and a copy that could not be read are discarded, so they are not
    // offered again.
    if (!ui_.question(u"前回保存されなかった変更があります。復元しますか？"_s, u"VelmoraMaker"_s)) {
        recovery_->discardFound(*found);
        return;
    }
    if (!found->error.isEmpty()) {
        ui_.message(u"復元できませんでした。"_s + u'\n' + found->error, u"ERROR"_s, MessageIcon::Exclamation);
        recovery_->discardFound(*found);
        return;
    }
    {
        // The restored document is applied as one history action, which ends at the close of this
        // block before the current file is set.
        History::Scope action(*history_);
        files_->apply(found->document);
    }
    setCurrentFile(found->file);
    history_->resetModified();
    recovery_->adopt(*found);
}

void Editor::checkDisk() {
    fileWatch_->check();
}

void Editor::diskChanged() {
    // Not in the middle of another action: the question waits until it has ended.
    if (history_->busy()) {
        diskChangePending_ = true;
        return;
    }
    const QString path = fileWatch_->path();
    if (path.isEmpty() ||
        !ui_.question(u"ファイルが他のプログラムで変更されました。読み込み直しますか？"_s, u"VelmoraMaker"_s))
        return;
    // A declined question or an unwatched route leaves the route as it is.
    files_->load(path);
}

void Editor::callViewerMain() {
    if (viewer_)
        viewer_->main();
}

void Editor::callViewerIndexLoad() {
    if (viewer_)
        viewer_->indexLoad();
}

void Editor::setFocus(const QString& name) {
    focus_ = name;
    ui_.focusChanged(name);
}

void Editor::setSoundBackend(SoundBackend* backend) { sound_->setBackend(backend); }

void Editor::allClearClick(int i) {
    const int current = entry_.currentOncoming;
    // The section is cleared in the oncoming table being edited; for section 0 only that table's
    // running-sound label is emptied, yet the fill rows of every oncoming table go back to row 1.
    clearSection(doc_, i, current);
    auto resetFill = [&](TableKind kind, std::initializer_list<int> cols) {
        for (int c : cols)
            entry_.setFillRow(kind, c, 1);
    };
    switch (i) {
    case 0:
        label(element(u"Label10"_s, current)).setCaption(QString());
        for (int k = 0; k < kOncomingTables; ++k)
            for (int c : {1, 7, 8})
                entry_.setFillRow(TableKind::Oncoming, c, 1, k);
        break;
    case 1:
        resetFill(TableKind::Track, {1, 4, 5, 6, 7});
        entry_.setBoxRow(u"Text12"_s, 1);
        break;
    case 2: resetFill(TableKind::Station, {1, 4, 5}); break;
    case 3: resetFill(TableKind::NearScenery, {1}); break;
    case 5: resetFill(TableKind::FarScenery, {1}); break;
    // Section 4 clears the document but moves no entry position.
    default: break;
    }
}

} // namespace velmora
