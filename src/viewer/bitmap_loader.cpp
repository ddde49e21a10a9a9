#include "viewer/bitmap_loader.h"

#include "viewer/compositor.h"

#include <QImageReader>

namespace velmora {

QImage BitmapLoader::load(const QString& path) {
    if (path.isEmpty()) return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QSize size = reader.size();
    // A bitmap whose rows are stored top-down has a negative height in its header.
    if (size.width() > 0 && size.height() < 0)
        size.setHeight(-size.height());
    if (!size.isValid() || size.isEmpty() || size.width() > kMaxSide || size.height() > kMaxSide ||
        qint64(size.width()) * size.height() > kMaxPixels)
        return {};
    // The header may lie about what the decoder will allocate; the reader's own limit
    // (in megabytes) is the second fence.
    reader.setAllocationLimit(int(kMaxPixels * 4 / (1024 * 1024)) + 1);
    QImage image;
    if (!reader.read(&image)) return {};
    return Compositor::toLayerFormat(image);
}

} // namespace velmora
