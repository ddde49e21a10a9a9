#pragma once

#include <QImage>
#include <QString>

namespace velmora {

// Reads a layer image from disk for the Viewer. The size in the file's header is checked
// before any pixel memory is taken, so a bitmap that claims a huge size is refused instead
// of exhausting memory. Every failure gives a null image and no message.
class BitmapLoader {
  public:
    static constexpr int kMaxSide = 16384;
    static constexpr qint64 kMaxPixels = qint64(32) * 1024 * 1024;

    // A Format_RGB32 image, or a null image when path is empty, the file is missing or
    // unreadable, or its size is beyond the limits.
    static QImage load(const QString& path);
};

} // namespace velmora
