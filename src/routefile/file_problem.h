#pragma once

#include <QString>
#include <QtGlobal>

namespace velmora {

// Why a file could not be read or written, as the messages of Save and Load give it: one short
// Japanese reason from a small table of the usual causes, never the system's own (English) text.
// The cause is judged from the file system after the failure, the same way on every platform; on
// Windows the file is also opened once more for writing, and the system's error code of that open
// names what only Windows knows (another program holding the file open).
enum class FileProblem {
    NotFound,       // reading: the file does not exist
    FolderNotFound, // writing: the folder to write into does not exist
    NoPermission,   // the file or its folder may not be read or written (a read-only disk included)
    DiskFull,       // the disk has less room than the file needs
    InUse,          // writing: another program holds the file open and does not share it
    PathTooLong,    // a name in the path is longer than file systems take (255 characters)
    IsFolder,       // the path names a folder
    NotAFile,       // the path names a device, a pipe or another thing that is no ordinary file
    Other,          // none of the above
};

QString fileProblemText(FileProblem problem);

// The problem a Windows error code (GetLastError) of a file operation stands for, Other for codes
// outside the table. Plain numbers, so the table is the same on every system.
FileProblem problemOfWindowsError(quint32 code);

// Whether a name in the path is longer than file systems take (255 characters on Windows, 255
// bytes on Linux). Saves refuse such a path before trying: Wine cuts the name short and writes.
bool nameTooLong(const QString& path);

// After a file could not be opened or read.
FileProblem readProblem(const QString& path);
// After a file of bytesNeeded bytes could not be created, written or put in place.
FileProblem writeProblem(const QString& path, qint64 bytesNeeded);

} // namespace velmora
