#pragma once

#include "desktop/install_folder.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace velmora {

class AssetController;
class EditorState;
class FileController;

// The editor as a desktop application: the route file in use, the recent files, the ways of
// opening a route (the file menu, the recent list, a dropped file, the command line), saving
// over the file in use, and the install folder chosen in the window.
//
// Opening and saving run the editor's own "読み込み" and "保存" procedures (FileController),
// with the path standing in for the dialog's answer where there is one already, so whatever
// those procedures do before they read or write applies to every way in.
class FileSession : public QObject {
    Q_OBJECT
public:
    // The recent list holds this many routes, the last opened or saved first.
    static constexpr int kRecentLimit = 8;

    FileSession(EditorState& editor, FileController& files, AssetController& assets, AssetRootSource source,
                QObject* parent = nullptr);
    ~FileSession() override;

    // The file in use, as the editor holds it (the title's, undo's and recovery's too).
    QString currentFile() const;
    // From the settings, so that every window of the editor shares one list.
    QStringList recentFiles() const;

    // "開く…": the "読み込み" procedure with its dialog.
    void open();
    // A route named on the command line: "読み込み" without its dialog. A file that cannot be
    // read gives the load's message.
    void openFile(const QString& path);
    // An entry of the recent list; one that no longer exists is said so and taken off the list.
    void openRecent(const QString& path);
    // Files dropped on the window (a path each; empty for what is not a local file): one .csv
    // file is opened, anything else refused with a message.
    void openDropped(const QStringList& paths);
    // "上書き保存": to the file in use without a dialog; without one, as "保存".
    void save();
    // "名前を付けて保存…": "保存" with its dialog.
    void saveAs();

    // "インストールフォルダを選択…": a folder dialog, then setInstallFolder.
    void chooseInstallFolder();
    // Takes folder as the install folder for this and later runs when it holds "路線素材" and
    // "列車"; otherwise says what is missing and changes nothing. True when taken.
    bool setInstallFolder(const QString& folder);
    AssetRootSource rootSource() const { return source_; }
    // The note under the command bar while the sample folder stands in for the game's.
    bool sampleNoteShown() const { return source_ == AssetRootSource::Sample; }
    static QString sampleNote();
    static QString chooseFolderCaption();

    // "バージョン情報".
    QString aboutText() const;
    void about();

signals:
    void currentFileChanged();
    void recentFilesChanged();
    void installFolderChanged();

private:
    void remember(const QString& path);
    void forget(const QString& path);
    void storeRecent(const QStringList& list);

    EditorState& ed_;
    FileController& files_;
    AssetController& assets_;
    AssetRootSource source_;
    // Writes the recent list to the settings once the editor has been idle for a moment.
    QTimer* storeTimer_;
};

} // namespace velmora
