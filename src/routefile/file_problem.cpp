#include "routefile/file_problem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <string>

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

// The longest name one folder entry may have, on NTFS and on the usual Linux file systems alike
// (there counted in bytes of the name's local encoding).
constexpr qsizetype kLongestName = 255;

} // namespace

bool nameTooLong(const QString& path) {
    for (const QString& part : QDir::fromNativeSeparators(path).split(u'/', Qt::SkipEmptyParts)) {
#ifdef Q_OS_WIN
        if (part.size() > kLongestName) return true;
#else
        if (QFile::encodeName(part).size() > kLongestName) return true;
#endif
    }
    return false;
}

namespace {

#ifdef Q_OS_WIN
// The long form of a path, as Qt opens files: no limit of 260 characters.
std::wstring longForm(const QString& path) {
    const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    return (native.startsWith(u"\\\\"_s) ? u"\\\\?\\UNC\\"_s + native.mid(2) : u"\\\\?\\"_s + native).toStdWString();
}

// Tries what a save does, without touching the file: opens it for writing and for replacing (which
// needs the right to delete it), and writes bytesNeeded bytes into a new file beside it that goes
// again when closed. The system's error code of the first step that fails, 0 when all succeed.
DWORD windowsWriteError(const QString& path, qint64 bytesNeeded) {
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    if (QFileInfo::exists(path)) {
        HANDLE h = CreateFileW(longForm(path).c_str(), GENERIC_WRITE | DELETE, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return GetLastError();
        CloseHandle(h);
    }
    const QString probe = QFileInfo(path).absolutePath() + u"/~velmora-probe-%1.tmp"_s.arg(GetCurrentProcessId());
    HANDLE h = CreateFileW(longForm(probe).c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return GetLastError();
    DWORD error = 0;
    const std::string block(64 * 1024, '\0');
    for (qint64 left = bytesNeeded; left > 0 && error == 0;) {
        const DWORD n = DWORD(qMin<qint64>(left, qint64(block.size())));
        DWORD written = 0;
        if (!WriteFile(h, block.data(), n, &written, nullptr) || written != n)
            error = GetLastError() ? GetLastError() : ERROR_DISK_FULL;
        left -= n;
    }
    if (error == 0 && !FlushFileBuffers(h)) error = GetLastError();
    CloseHandle(h);
    return error;
}
#endif

} // namespace

FileProblem problemOfWindowsError(quint32 code) {
    switch (code) {
    case 2:    // ERROR_FILE_NOT_FOUND
        return FileProblem::NotFound;
    case 3:    // ERROR_PATH_NOT_FOUND
        return FileProblem::FolderNotFound;
    case 5:    // ERROR_ACCESS_DENIED
    case 19:   // ERROR_WRITE_PROTECT
        return FileProblem::NoPermission;
    case 32:   // ERROR_SHARING_VIOLATION
    case 33:   // ERROR_LOCK_VIOLATION
    case 1224: // ERROR_USER_MAPPED_FILE
        return FileProblem::InUse;
    case 39:   // ERROR_HANDLE_DISK_FULL
    case 112:  // ERROR_DISK_FULL
    case 1295: // ERROR_DISK_QUOTA_EXCEEDED
        return FileProblem::DiskFull;
    case 111:  // ERROR_BUFFER_OVERFLOW (a file name too long)
    case 206:  // ERROR_FILENAME_EXCED_RANGE
        return FileProblem::PathTooLong;
    default:
        return FileProblem::Other;
    }
}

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
    case FileProblem::InUse:
        return u"ほかのプログラムがこのファイルを使っています。そのプログラムで閉じてから保存してください"_s;
    case FileProblem::PathTooLong:
        return u"ファイル名かフォルダ名が長すぎます"_s;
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
    if (nameTooLong(path)) return FileProblem::PathTooLong;
    const QFileInfo info(path);
    if (info.isDir()) return FileProblem::IsFolder;
    if (info.exists() && !info.isFile()) return FileProblem::NotAFile;
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir()) return FileProblem::FolderNotFound;
#ifdef Q_OS_WIN
    // Another program's handle that shares no writing is seen only by opening the file.
    if (const FileProblem p = problemOfWindowsError(windowsWriteError(path, bytesNeeded)); p != FileProblem::Other)
        return p;
#endif
    const QStorageInfo disk(folder.absoluteFilePath());
    if (!folder.isWritable() || (info.exists() && !info.isWritable()) || readOnlyMarked(path) ||
        (disk.isValid() && disk.isReadOnly()))
        return FileProblem::NoPermission;
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < bytesNeeded + kSpareBytes)
        return FileProblem::DiskFull;
    return FileProblem::Other;
}

} // namespace velmora
