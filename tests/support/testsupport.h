#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

namespace velmora::test {

// Writes a 24-bit Windows bitmap of the given size (picture left half, mask right half
// are the caller's business; the content is a simple gradient).
bool writeBitmap(const QString& path, int width, int height);
// Writes a short 16-bit mono PCM wave file.
bool writeWave(const QString& path, int milliseconds = 50);
// Creates every parent folder and an empty file.
bool touch(const QString& path, const QByteArray& content = {});
QByteArray readAll(const QString& path);

} // namespace velmora::test
