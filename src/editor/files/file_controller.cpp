#include "editor/files/file_controller.h"

#include "editor/assets/asset_controller.h"
#include "editor/history/history.h"
#include "editor/history/recovery_keeper.h"
#include "editor/state/editor_state.h"
#include "editor/state/file_watch.h"
#include "routefile/file_problem.h"
#include "routefile/route_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
const QString kFilter = u".csv|*.csv"_s;
constexpr int kSaveSteps = 9 * 10 + 15 + 10 + 50 + 50 + 36;

bool writeAll(QIODevice& file, const QByteArray& bytes) {
    return file.write(bytes) == bytes.size();
}
} // namespace

QString withRouteSuffix(const QString& path) {
    if (path.isEmpty()) return path;
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty() || name.contains(u'.')) return path;
    return path + u".csv"_s;
}

FileController::FileController(EditorState& state, History& history, AssetController& assets,
                               RecoveryKeeper& recovery)
    : ed_(state), history_(history), assets_(assets), recovery_(recovery), writeBytes_(writeAll) {
    connect(&ed_.button(u"Command1"_s), &Button::clicked, this, [this] { load(); });
    connect(&ed_.button(u"Command2"_s), &Button::clicked, this, [this] { save(); });
    connect(&ed_.fileWatch(), &FileWatch::changedExternally, this, &FileController::diskChanged);
    connect(&history_, &History::idle, this, [this] {
        if (diskChangePending_)
            diskChanged();
    });
    // A change on disk seen while a dialog was open is asked about once the dialog has closed.
    ed_.questionGate().onClosed = [this] {
        if (diskChangePending_ && !history_.busy())
            QTimer::singleShot(0, this, [this] {
                if (diskChangePending_)
                    diskChanged();
            });
    };
}

bool FileController::save(const QString& givenPath) {
    // The basic settings are taken before the dialog opens.
    const RouteDocument doc = ed_.gatherDocument();
    const QString path =
        givenPath.isEmpty() ? withRouteSuffix(ed_.ui().fileDialog(FileDialogMode::Save, kFilter)) : givenPath;
    ProgressBar& progress = ed_.progressBar();
    progress.setRange(0, 260);
    auto done = qScopeGuard([&] { progress.setValue(0); });
    if (path.isEmpty())
        return false;
    // Another program wrote the file since this editor read or wrote it: its work is not
    // replaced without a word.
    // Every file this editor read or wrote is known by its bytes, whichever way the save came
    // (the file in use after an undo or a recovery included).
    if (ed_.fileWatch().changedOnDisk(path) &&
        !ed_.ui().question(u"ファイルが他のプログラムで変更されています。上書きしますか？"_s,
                           u"VelmoraMaker"_s))
        return false;

    const WriteResult written = writeRouteFile(doc);
    if (written.error) {
        ed_.ui().message(u"保存できませんでした。"_s + u'\n' + written.error->text(), u"ERROR"_s,
                         MessageIcon::Exclamation);
        return false;
    }
    // Only ordinary files are replaced: the save goes through a temporary file that is renamed
    // over the target, which must never swap out a folder or a device. A name longer than file
    // systems take is refused before trying, the same on every system.
    const QFileInfo target(path);
    if ((target.exists() && !target.isFile()) || nameTooLong(path)) {
        ed_.ui().message(u"保存できませんでした。"_s + u'\n' + QDir::toNativeSeparators(path) + u'\n' +
                             fileProblemText(writeProblem(path, written.bytes.size())),
                         u"ERROR"_s, MessageIcon::Exclamation);
        return false;
    }
    // Through a temporary file: a failed save leaves the file it replaces untouched.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || !writeBytes_(file, written.bytes) || !file.commit()) {
        ed_.ui().message(u"保存できませんでした。"_s + u'\n' + QDir::toNativeSeparators(path) + u'\n' +
                             fileProblemText(writeProblem(path, written.bytes.size())),
                         u"ERROR"_s, MessageIcon::Exclamation);
        return false;
    }
    // The bar is drawn once the handler has returned: its last step is all it ever shows.
    progress.setValue(kSaveSteps);
    // The grids are left on the last cell the save read.
    for (int k = 0; k < kOncomingTables; ++k)
        ed_.document().oncoming[k].setCurrent(10, 44);
    ed_.document().track.setCurrent(15, 7);
    ed_.document().station.setCurrent(10, 5);
    ed_.document().nearScenery.setCurrent(50, 2);
    ed_.document().farScenery.setCurrent(50, 1);
    ed_.document().routeData.setCurrent(36, 98);
    ed_.fileKnown(path, written.bytes);
    // Saving names the file in use but changes no route: no step of its own, and no undo takes
    // the name back.
    history_.takeFileBefore();
    history_.setSaved();
    emit saved(path);
    ed_.ui().message(u"保存しました"_s, u"保存完了"_s, MessageIcon::Information);
    return true;
}

bool FileController::saveOver() { return save(ed_.currentFile()); }

bool FileController::load(const QString& givenPath) {
    // Nothing opens while the session ends.
    if (ed_.questionGate().sessionEnding())
        return false;
    // One step of the history, whoever asked for the load.
    History::Scope action(history_);
    if (!confirmDiscard())
        return false;
    history_.takeFileBefore();
    const QString path =
        givenPath.isEmpty() ? ed_.ui().fileDialog(FileDialogMode::Open, kFilter) : givenPath;
    if (path.isEmpty())
        return false;
    const ReadResult read = readRouteFile(path);
    if (read.error) {
        ed_.ui().message(u"読み込めませんでした。"_s + u'\n' + QDir::toNativeSeparators(path) + u'\n' +
                             read.error->text(),
                         u"ERROR"_s, MessageIcon::Exclamation);
        emit loadRefused(path);
        return false;
    }
    // The pick lists are emptied only once the file has been read whole: a cancelled or refused
    // load keeps every list, combo and value, so the next save does not write the combos empty.
    {
        // The views take the loaded state once, not every clearing and filling on the way.
        ChangeBatch batch;
        assets_.clearRouteLists();
        assets_.clearTrainLists();
        apply(read.document);
    }
    // The bytes just read are what the file holds: it is not read a second time.
    ed_.fileWatch().setFileRead(path, read.bytes);
    ed_.setCurrentFile(path);
    history_.setSaved();
    emit loaded(path);
    return true;
}

void FileController::apply(const RouteDocument& read) {
    ComboBox& combo1 = ed_.combo(u"Combo1"_s);
    combo1.setText(read.basic[RouteFolder]);
    ed_.routeFolder = combo1.text();
    assets_.scanRouteFolder(AssetController::Listing::MayKeep);
    ComboBox& combo2 = ed_.combo(u"Combo2"_s);
    combo2.setText(read.basic[TrainFolder]);
    ed_.trainFolder = combo2.text();
    assets_.scanTrainFolder(AssetController::Listing::MayKeep);

    // In file order, which is also the order the boxes are written in; their change reactions run.
    for (int f = RouteName; f < BasicFieldCount; ++f)
        ed_.setBasicText(f, read.basic[f]);
    for (int k = 0; k < kOncomingTables; ++k)
        ed_.label(EditorState::element(u"Label10"_s, k)).setCaption(read.runningSound[k]);

    RouteDocument& doc = ed_.document();
    auto copyCells = [](Table& to, const Table& from) {
        to.beginBatch();
        to.setDataCells(from);
        to.endBatch();
    };
    // An oncoming table's header names the stations of the route table: written in the same batch
    // as its cells, so that its view takes the load once.
    for (int k = 0; k < kOncomingTables; ++k) {
        Table& t = doc.oncoming[k];
        t.beginBatch();
        copyCells(t, read.oncoming[k]);
        for (int j = 9; j <= 44; ++j)
            t.setCell(0, j, read.routeData.cell(j - 8, 7));
        t.endBatch();
    }
    copyCells(doc.track, read.track);
    copyCells(doc.station, read.station);
    copyCells(doc.nearScenery, read.nearScenery);
    copyCells(doc.farScenery, read.farScenery);
    copyCells(doc.routeData, read.routeData);

    auto nameList = [&](const QString& list, const Table& t) {
        ListBox& l = ed_.list(list);
        for (int r = 1; r < t.rows(); ++r)
            l.setItem(r - 1, t.cell(r, 1));
    };
    nameList(u"List1(14)"_s, doc.station);
    nameList(u"List1(19)"_s, doc.track);
    nameList(u"List1(29)"_s, doc.nearScenery);
    nameList(u"List1(24)"_s, doc.farScenery);

    for (int k = 0; k < kOncomingTables; ++k)
        doc.oncoming[k].setCurrent(0, 44);
    doc.track.setCurrent(15, 1);
    doc.station.setCurrent(10, 1);
    doc.nearScenery.setCurrent(50, 1);
    doc.farScenery.setCurrent(50, 1);
    doc.routeData.setCurrent(36, 7);

    // The next image picked goes after the loaded ones, name and mask columns in step.
    auto fillAfterLast = [&](TableKind kind, std::initializer_list<int> cols) {
        const Table& t = doc.table(kind);
        int last = 0;
        for (int r = 1; r < t.rows(); ++r)
            if (!t.cell(r, 1).isEmpty())
                last = r;
        for (int c : cols)
            ed_.entry().setFillRow(kind, c, last + 1);
    };
    fillAfterLast(TableKind::Track, {1, 4, 5, 6, 7});
    fillAfterLast(TableKind::Station, {1, 4, 5});
    fillAfterLast(TableKind::NearScenery, {1, 2});
    fillAfterLast(TableKind::FarScenery, {1});
    emit applied();
}

bool FileController::confirmDiscard() {
    if (!history_.isModified())
        return true;
    switch (ed_.ui().askSave(u"変更を保存しますか？"_s, u"VelmoraMaker"_s)) {
    case SaveChoice::Save:
        return save();
    case SaveChoice::Discard: {
        // Kept in "discarded" as it is at this moment, in case the answer was a slip.
        const RecoveryStore::WriteOutcome kept = recovery_.keepDiscarded();
        if (kept.ok)
            return true;
        // No copy could be written: said, and asked again, before anything is thrown away.
        if (!ed_.ui().discardAnyway(u"保存しない変更の控えを書き込めません: "_s + kept.reason + u'\n' +
                                        u"控えを残さずに変更を破棄しますか？"_s,
                                    u"VelmoraMaker"_s))
            return false;
        recovery_.discardWithoutCopy();
        return true;
    }
    case SaveChoice::Cancel:
        return false;
    }
    return false;
}

bool FileController::offerRecovery() {
    const auto found = recovery_.takeOffered();
    if (!found)
        return false;
    {
        History::Scope action(history_);
        apply(found->document);
    }
    // The recovered route is in use under its own file, known as the lost editor knew it: saving
    // over a file another program changed meanwhile asks first.
    if (!found->file.isEmpty() && !found->fileDigest.isEmpty())
        ed_.fileWatch().setKnownDigest(found->file, found->fileDigest);
    ed_.setCurrentFile(found->file);
    history_.resetModified();
    recovery_.adopt(*found);
    return true;
}

void FileController::checkDisk() {
    ed_.fileWatch().check(true);
    if (diskChangePending_)
        diskChanged();
}

void FileController::diskChanged() {
    // Not in the middle of another action or dialog: the question waits until it has ended.
    if (history_.busy() || ed_.questionOpen()) {
        diskChangePending_ = true;
        return;
    }
    diskChangePending_ = false;
    const QString path = ed_.fileWatch().path();
    if (path.isEmpty() || !ed_.fileWatch().changedOnDisk())
        return;
    const bool reload =
        ed_.ui().question(u"ファイルが他のプログラムで変更されました。読み込み直しますか？"_s, u"VelmoraMaker"_s);
    // Changes seen while the question was open are answered with it.
    diskChangePending_ = false;
    if (reload)
        load(path);
}

} // namespace velmora
