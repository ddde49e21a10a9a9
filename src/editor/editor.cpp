#include "editor/editor.h"

#include "editor/assets/asset_controller.h"
#include "editor/editing/table_editing.h"
#include "editor/entry/entry_controller.h"
#include "editor/files/file_controller.h"
#include "editor/help/help_controller.h"
#include "editor/help/navigation_controller.h"
#include "editor/history/history.h"
#include "editor/history/recovery_store.h"
#include "editor/sound/sound_controller.h"
#include "editor/state/file_watch.h"
#include "editor/state/window_layout.h"
#include "viewer/viewer.h"

#include <QFileInfo>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

Editor::Editor(EditorUi& ui, const QString& assetRoot, QObject* parent)
    : QObject(parent), ui_(ui), paths_(assetRoot) {
    createControls();
    // The history sees each control event before any handler and after all of them.
    history_ = std::make_unique<History>(*this);
    history_->attachFirst();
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
    connect(history_.get(), &History::idle, this, [this] {
        if (diskChangePending_)
            diskChanged();
    });
    // A change on disk seen while a dialog was open is asked about once the dialog has closed.
    ui_.onClosed = [this] {
        if (diskChangePending_ && !history_->busy())
            QTimer::singleShot(0, this, [this] {
                if (diskChangePending_)
                    diskChanged();
            });
    };
    // The recovery file is written at most a few seconds after the change that made it due.
    recoveryTimer_ = new QTimer(this);
    recoveryTimer_->setSingleShot(true);
    recoveryTimer_->setInterval(kRecoveryDelayMs);
    connect(recoveryTimer_, &QTimer::timeout, this, [this] { writeRecovery(); });
}

Editor::~Editor() = default;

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
    for (int k = 0; k < kOncomingTables; ++k)
        addGrid(element(u"MSFlexGrid1"_s, k), doc_.oncoming[k]);
    addGrid(u"MSFlexGrid2"_s, doc_.track);
    addGrid(u"MSFlexGrid3"_s, doc_.station);
    addGrid(u"MSFlexGrid4"_s, doc_.nearScenery);
    addGrid(u"MSFlexGrid5"_s, doc_.routeData);
    addGrid(u"MSFlexGrid6"_s, doc_.farScenery);
}

template <typename T> T& Editor::typed(const QString& name) const {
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

QString Editor::controlText(const QString& name) const {
    Control* c = control(name);
    if (auto* t = qobject_cast<TextBox*>(c))
        return t->text();
    if (auto* cb = qobject_cast<ComboBox*>(c))
        return cb->text();
    return {};
}

QString Editor::basicText(int field) const { return controlText(basicFieldInfo(field).control); }

void Editor::setBasicText(int field, const QString& text) {
    Control* c = control(basicFieldInfo(field).control);
    if (auto* t = qobject_cast<TextBox*>(c))
        t->setText(text);
    else if (auto* cb = qobject_cast<ComboBox*>(c))
        cb->setText(text);
}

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
    history_->setSaved();
    if (!dataDir_.isEmpty()) {
        recovery_ = std::make_unique<RecoveryStore>(dataDir_);
        // The outcome of a write on the worker thread is looked at on this one.
        recovery_->setOnWritten([this] { QMetaObject::invokeMethod(this, [this] { reportRecoveryWrite(); }, Qt::QueuedConnection); });
    }
}

void Editor::quit() {
    if (!confirmDiscard())
        return;
    recoveryTimer_->stop();
    if (recovery_) {
        // Saved, or kept among the discarded ones by the answer: nothing is left to recover.
        recovery_->remove();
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
        return files_->save();
    case SaveChoice::Discard:
        // Kept in "discarded" as it is at this moment, in case the answer was a slip.
        if (recovery_)
            recovery_->keepDiscarded(gatherDocument(), currentFile_, knownOfFileInUse());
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
    // The watch takes up what this editor last knew of the file (or its content now).
    fileWatch_->use(path);
    emit titleChanged();
    emit fileInUseChanged();
}

void Editor::fileKnown(const QString& path, const QByteArray& bytes) {
    fileWatch_->setFile(path, bytes);
    setCurrentFile(path);
}

QString Editor::windowTitle() const {
    if (currentFile_.isEmpty())
        return u"VelmoraMaker[*]"_s;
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
    if (recovery_ && isModified() && !recoveryTimer_->isActive()) {
        recoveryTimer_->start();
        recoveryDue_.start();
    }
}

std::optional<FileWatch::Content> Editor::knownOfFileInUse() const {
    return currentFile_.isEmpty() ? std::nullopt : fileWatch_->known(currentFile_);
}

void Editor::writeRecovery(bool wait) {
    if (!recovery_)
        return;
    recoveryTimer_->stop();
    if (isModified())
        recovery_->write(gatherDocument(), currentFile_, knownOfFileInUse());
    else
        recovery_->remove();
    if (wait) {
        recovery_->wait();
        reportRecoveryWrite();
    }
}

void Editor::writeRecoveryNow() {
    if (!recovery_)
        return;
    recoveryTimer_->stop();
    if (isModified())
        recovery_->writeNow(gatherDocument(), currentFile_, knownOfFileInUse());
    else
        recovery_->wait();
    reportRecoveryWrite();
}

void Editor::pollRecovery() {
    if (recoveryTimer_->isActive() && recoveryDue_.isValid() && recoveryDue_.hasExpired(kRecoveryDelayMs))
        writeRecovery();
    reportRecoveryWrite();
}

void Editor::reportRecoveryWrite() {
    if (!recovery_)
        return;
    const auto outcome = recovery_->takeOutcome();
    if (!outcome)
        return;
    if (outcome->ok) {
        recoveryFailureShown_ = false;
        return;
    }
    // Said once until a write succeeds again; the writes go on being tried.
    if (!std::exchange(recoveryFailureShown_, true))
        ui_.statusMessage(u"復元用ファイルを書き込めません: "_s + outcome->reason);
    if (isModified() && !recoveryTimer_->isActive()) {
        recoveryTimer_->start();
        recoveryDue_.start();
    }
}

void Editor::offerRecovery() {
    if (!recovery_ || std::exchange(recoveryOffered_, true))
        return;
    const auto found = recovery_->takeAbandoned();
    if (!found)
        return;
    const QString when = found->written.toLocalTime().toString(u"M月d日 H:mm"_s);
    const QString name = QFileInfo(found->file).fileName();
    const QString text = name.isEmpty()
                             ? u"保存されなかった変更があります（%1）。復元しますか？"_s.arg(when)
                             : u"「%1」の保存されなかった変更があります（%2）。復元しますか？"_s.arg(name, when);
    if (!ui_.question(text, u"VelmoraMaker"_s)) {
        recovery_->discardFound(*found);
        return;
    }
    if (!found->error.isEmpty()) {
        ui_.message(u"復元できませんでした。"_s + u'\n' + found->error, u"ERROR"_s, MessageIcon::Exclamation);
        recovery_->discardFound(*found);
        return;
    }
    {
        History::Scope action(*history_);
        files_->apply(found->document);
    }
    // The recovered route is in use under its own file, known as the lost editor knew it: saving
    // over a file another program changed meanwhile asks first.
    if (!found->file.isEmpty() && !found->fileDigest.isEmpty())
        fileWatch_->setKnownDigest(found->file, found->fileDigest);
    setCurrentFile(found->file);
    history_->resetModified();
    recovery_->adopt(*found);
}

void Editor::checkDisk() {
    fileWatch_->check(true);
    if (diskChangePending_)
        diskChanged();
}

void Editor::diskChanged() {
    // Not in the middle of another action or dialog: the question waits until it has ended.
    if (history_->busy() || ui_.isOpen()) {
        diskChangePending_ = true;
        return;
    }
    diskChangePending_ = false;
    const QString path = fileWatch_->path();
    if (path.isEmpty() || !fileWatch_->changedOnDisk())
        return;
    const bool reload =
        ui_.question(u"ファイルが他のプログラムで変更されました。読み込み直しますか？"_s, u"VelmoraMaker"_s);
    // Changes seen while the question was open are answered with it.
    diskChangePending_ = false;
    if (reload)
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
    default: break;
    }
}

} // namespace velmora
