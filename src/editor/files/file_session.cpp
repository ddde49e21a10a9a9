#include "editor/files/file_session.h"

#include "desktop/licences.h"
#include "editor/assets/asset_controller.h"
#include "editor/files/file_controller.h"
#include "editor/state/editor_state.h"
#include "platform/ui_font.h"
#include "velmora_version.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtGlobal>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
const QString kRecentKey = u"recentFiles"_s;

// One spelling per file, so that a file opened twice stands once in the list.
QString absolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// The recent list as the last load or save left it, before it is written to the settings.
// Writing the settings file is a file write of its own, not to be paid inside the load or the
// save: every session of the process reads the list from here until it is written, shortly
// after, or when a session ends.
struct PendingRecent {
    QStringList list;
    bool pending = false;
};

PendingRecent& pendingRecent() {
    static PendingRecent p;
    return p;
}

void writePendingRecent() {
    PendingRecent& p = pendingRecent();
    if (!p.pending)
        return;
    QSettings().setValue(kRecentKey, p.list);
    p.pending = false;
}

bool samePath(const QString& a, const QString& b) {
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}
} // namespace

FileSession::FileSession(EditorState& editor, FileController& files, AssetController& assets,
                         AssetRootSource source, QObject* parent)
    : QObject(parent), ed_(editor), files_(files), assets_(assets), source_(source), storeTimer_(new QTimer(this)) {
    connect(&files_, &FileController::loaded, this, &FileSession::remember);
    connect(&files_, &FileController::saved, this, &FileSession::remember);
    connect(&ed_, &EditorState::fileInUseChanged, this, &FileSession::currentFileChanged);
    storeTimer_->setSingleShot(true);
    storeTimer_->setInterval(1000);
    connect(storeTimer_, &QTimer::timeout, this, [] { writePendingRecent(); });
}

FileSession::~FileSession() { writePendingRecent(); }

QString FileSession::currentFile() const { return ed_.currentFile(); }

QStringList FileSession::recentFiles() const {
    const PendingRecent& p = pendingRecent();
    QStringList list = p.pending ? p.list : QSettings().value(kRecentKey).toStringList();
    list.removeAll(QString());
    return list.mid(0, kRecentLimit);
}

void FileSession::storeRecent(const QStringList& list) {
    PendingRecent& p = pendingRecent();
    p.list = list;
    p.pending = true;
    storeTimer_->start();
    emit recentFilesChanged();
}

void FileSession::remember(const QString& path) {
    const QString file = absolute(path);
    const QStringList before = recentFiles();
    QStringList list = before;
    list.removeIf([&](const QString& p) { return samePath(p, file); });
    list.prepend(file);
    list = list.mid(0, kRecentLimit);
    // The same file again at the front of the list: nothing to store or show anew.
    if (list != before)
        storeRecent(list);
}

void FileSession::forget(const QString& path) {
    QStringList list = recentFiles();
    list.removeIf([&](const QString& p) { return samePath(p, path); });
    storeRecent(list);
}

void FileSession::open() { files_.load(); }

void FileSession::openFile(const QString& path) {
    if (path.isEmpty())
        return;
    // A route left by an editor that did not end is offered back before another is opened. Taken
    // back, it is this very file with the changes that editor had not saved: opening the file again
    // would only ask whether to throw them away.
    const QString file = absolute(path);
    if (files_.offerRecovery() && !ed_.currentFile().isEmpty() &&
        QFileInfo(ed_.currentFile()) == QFileInfo(file))
        return;
    files_.load(file);
}

void FileSession::openRecent(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        forget(path);
        ed_.ui().message(u"ファイルが見つかりません。最近使ったファイルの一覧から外しました。"_s + u'\n' +
                             QDir::toNativeSeparators(path),
                         u"ERROR"_s, MessageIcon::Exclamation);
        return;
    }
    openFile(path);
}

void FileSession::openDropped(const QStringList& paths) {
    if (paths.size() != 1) {
        ed_.ui().message(u"開けるファイルは一度に1つです。"_s, u"ERROR"_s, MessageIcon::Exclamation);
        return;
    }
    const QString& path = paths.first();
    // Only route files: the suffix the save dialog offers, in any letter case.
    if (path.isEmpty() || !path.endsWith(u".csv"_s, Qt::CaseInsensitive) || !QFileInfo(path).isFile()) {
        ed_.ui().message(u"開けるのは路線データのファイル（.csv）だけです。"_s +
                             (path.isEmpty() ? QString() : u'\n' + QDir::toNativeSeparators(path)),
                         u"ERROR"_s, MessageIcon::Exclamation);
        return;
    }
    openFile(path);
}

void FileSession::save() {
    // Saving to the file in use asks nothing; the file is written through the same procedure.
    files_.saveOver();
}

void FileSession::saveAs() { files_.save(); }

QString FileSession::sampleNote() {
    return u"ゲームのインストールフォルダが見つからないため、サンプルのフォルダを使っています。"_s;
}

QString FileSession::chooseFolderCaption() { return u"インストールフォルダを選択…"_s; }

void FileSession::chooseInstallFolder() {
    const QString folder = ed_.ui().folderDialog(u"インストールフォルダを選択"_s);
    if (!folder.isEmpty())
        setInstallFolder(folder);
}

bool FileSession::setInstallFolder(const QString& folder) {
    const QStringList missing = missingInstallParts(folder);
    if (!missing.isEmpty()) {
        QStringList quoted;
        for (const QString& m : missing)
            quoted << u'「' + m + u'」';
        ed_.ui().message(u"インストールフォルダではありません。%1フォルダがありません。"_s.arg(quoted.join(u"と"_s)) +
                             u'\n' + QDir::toNativeSeparators(folder),
                         u"ERROR"_s, MessageIcon::Exclamation);
        return false;
    }
    const QString root = QDir::toNativeSeparators(absolute(folder));
    storeChosenInstallFolder(root);
    source_ = AssetRootSource::Chosen;
    assets_.changeRoot(root);
    emit installFolderChanged();
    return true;
}

QString FileSession::aboutText() const {
    QString folder = ed_.paths().root();
    if (source_ == AssetRootSource::Sample)
        folder += u"（サンプル）"_s;
    // The face the window is drawn in, where the window's program has looked.
    const QString face = uiFaceNote(uiFaceInUse());
    return u"VelmoraMaker %1\n電車ゲーム Velmora の路線データエディタ\n\n%2\n\n%3\n\nインストールフォルダ:\n%4"_s.arg(
        QStringLiteral(VELMORA_VERSION),
        licenceNotice(QString::fromLatin1(qVersion()), QStringLiteral(VELMORA_BUNDLED_FONT)) +
            (face.isEmpty() ? QString() : u'\n' + face),
        qtNotice(QString::fromLatin1(qVersion())), folder);
}

void FileSession::about() { ed_.ui().message(aboutText(), u"バージョン情報"_s, MessageIcon::Information); }

} // namespace velmora
