#pragma once

#include <QString>
#include <QtGlobal>

namespace velmora {

// Why a file could not be read or written, as the messages of Save and Load give it: one short
// Japanese reason from a small table of the usual causes, never the system's own (English) text.
// The cause is judged from the file system after the failure, the same way on every platform.
enum class FileProblem {
    NotFound,       // reading: the file does not exist
    FolderNotFound, // writing: the folder to write into does not exist
    NoPermission,   // the file or its folder may not be read or written (a read-only disk included)
    DiskFull,       // the disk has less room than the file needs
    IsFolder,       // the path names a folder
    NotAFile,       // the path names a device, a pipe or another thing that is no ordinary file
    Other,          // none of the above
};

QString fileProblemText(FileProblem problem);

// After a file could not be opened or read.
FileProblem readProblem(const QString& path);
// After a file of bytesNeeded bytes could not be created, written or put in place.
FileProblem writeProblem(const QString& path, qint64 bytesNeeded);

} // namespace velmora
