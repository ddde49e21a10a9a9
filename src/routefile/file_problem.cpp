#include "routefile/file_problem.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

using namespace Qt::Literals::StringLiterals;

#ifdef Q_OS_WIN
#include <windows.h>
// Makes QFileInfo consult the access rights of NTFS, not only the read-only attribute.
extern Q_CORE_EXPORT int qt_ntfs_permission_lookup;
#endif

namespace velmora {

namespace {

// Access rights are looked up for the checks below only: on Windows the lookup is slow.
struct PermissionLookup {
#ifdef Q_OS_WIN
    PermissionLookup() {
        ++qt_ntfs_permission_lookup;
    }
    ~PermissionLookup() {
        --qt_ntfs_permission_lookup;
    }
#endif
};

// A file with the read-only mark, which Windows does not let a save replace; the access rights
// looked up above do not show the mark.
bool readOnlyMarked([[maybe_unused]] const QString& path) {
#ifdef Q_OS_WIN
    const DWORD a = GetFileAttributesW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()));
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) && !(a & FILE_ATTRIBUTE_DIRECTORY);
#else
    return false;
#endif
}

// Room kept free beyond the file itself: blocks, the temporary file's name and the file system's
// own records.
constexpr qint64 kSpareBytes = 64 * 1024;

} // namespace

QString fileProblemText(FileProblem problem) {
    switch (problem) {
    case FileProblem::NotFound:
        return u"ファイルが見つかりません"_s;
    case FileProblem::FolderNotFound:
        return u"保存先のフォルダが見つかりません"_s;
    case FileProblem::NoPermission:
        return u"アクセスが許可されていません"_s;
    case FileProblem::DiskFull:
        return u"ディスクの空き容量が足りません"_s;
    case FileProblem::IsFolder:
        return u"ファイルではなくフォルダです"_s;
    case FileProblem::NotAFile:
        return u"ファイルではありません"_s;
    case FileProblem::Other:
        break;
    }
    return u"ファイルを読み書きできませんでした"_s;
}

FileProblem readProblem(const QString& path) {
    [[maybe_unused]] const PermissionLookup lookup;
    const QFileInfo info(path);
    if (info.isDir()) return FileProblem::IsFolder;
    if (!info.exists()) return FileProblem::NotFound;
    if (!info.isFile()) return FileProblem::NotAFile;
    if (!info.isReadable()) return FileProblem::NoPermission;
    return FileProblem::Other;
}

FileProblem writeProblem(const QString& path, qint64 bytesNeeded) {
    [[maybe_unused]] const PermissionLookup lookup;
    const QFileInfo info(path);
    if (info.isDir()) return FileProblem::IsFolder;
    if (info.exists() && !info.isFile()) return FileProblem::NotAFile;
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir()) return FileProblem::FolderNotFound;
    const QStorageInfo disk(folder.absoluteFilePath());
    if (!folder.isWritable() || (info.exists() && !info.isWritable()) || readOnlyMarked(path) ||
        (disk.isValid() && disk.isReadOnly()))
        return FileProblem::NoPermission;
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < bytesNeeded + kSpareBytes)
        return FileProblem::DiskFull;
    return FileProblem::Other;
}

} // namespace velmora
