#include "viewer/compositor.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

constexpr quint32 kWhite = 0xffffffffu;
constexpr quint32 kColourBits = 0x00ffffffu;
constexpr quint32 kTopByte = 0xff000000u;

// The mask AND and the picture XOR fused. Blocks of eight with a fixed trip count let the
// compiler turn the body into vector instructions even at -O2.
void maskedRow(quint32* __restrict dst, const quint32* __restrict mask, const quint32* __restrict pic,
               qsizetype n) {
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        for (int k = 0; k < 8; ++k)
            dst[i + k] = (dst[i + k] & (mask[i + k] | kTopByte)) ^ (pic[i + k] & kColourBits);
    }
    for (; i < n; ++i)
        dst[i] = (dst[i] & (mask[i] | kTopByte)) ^ (pic[i] & kColourBits);
}

bool usable(const QImage* image) { return image && !image->isNull(); }

void drawLayer(QImage& back, const MaskedLayer& layer) {
    if (layer.shown && usable(layer.image))
        Compositor::drawMasked(back, *layer.image, layer.x, layer.y, layer.w, layer.h);
}

} // namespace

QImage Compositor::makeBackBuffer() {
    QImage back(kWidth, kHeight, QImage::Format_RGB32);
    clearWhite(back);
    return back;
}

void Compositor::clearWhite(QImage& back) {
    if (back.isNull())
        return;
    for (int y = 0; y < back.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(back.scanLine(y));
        std::fill(row, row + back.width(), kWhite);
    }
}

QImage Compositor::toLayerFormat(const QImage& image) {
    if (image.isNull() || image.format() == QImage::Format_RGB32)
        return image;
    return image.convertToFormat(QImage::Format_RGB32);
}

void Compositor::copyOpaque(QImage& back, const QImage& src) {
    if (back.isNull() || src.isNull())
        return;
    if (src.format() != QImage::Format_RGB32) {
        copyOpaque(back, toLayerFormat(src));
        return;
    }
    const int w = std::min(back.width(), src.width());
    const int h = std::min(back.height(), src.height());
    for (int y = 0; y < h; ++y)
        std::memcpy(back.scanLine(y), src.constScanLine(y), size_t(w) * sizeof(quint32));
}

void Compositor::drawMasked(QImage& back, const QImage& src, int x, int y, int w, int h) {
    if (back.isNull() || src.isNull() || w <= 0 || h <= 0)
        return;
    if (src.format() != QImage::Format_RGB32) {
        drawMasked(back, toLayerFormat(src), x, y, w, h);
        return;
    }
    // Column i of the rectangle needs the picture at i and the mask at w + i; both must lie
    // in the image, and x + i, y + j in the back buffer. 64-bit so that no sum overflows.
    const qint64 colsInSource = std::min<qint64>(w, qint64(src.width()) - w);
    const qint64 rowsInSource = std::min<qint64>(h, src.height());
    const qint64 i0 = std::max<qint64>(0, -qint64(x));
    const qint64 i1 = std::min<qint64>(colsInSource, qint64(back.width()) - x);
    const qint64 j0 = std::max<qint64>(0, -qint64(y));
    const qint64 j1 = std::min<qint64>(rowsInSource, qint64(back.height()) - y);
    if (i0 >= i1 || j0 >= j1)
        return;
    const qsizetype n = i1 - i0;
    for (qint64 j = j0; j < j1; ++j) {
        const auto* srcRow = reinterpret_cast<const quint32*>(src.constScanLine(int(j)));
        auto* dstRow = reinterpret_cast<quint32*>(back.scanLine(int(y + j)));
        maskedRow(dstRow + (x + i0), srcRow + (w + i0), srcRow + i0, n);
    }
}

void Compositor::compose(QImage& back, const FramePlan& plan) {
    clearWhite(back);
    if (plan.farShown && usable(plan.far))
        copyOpaque(back, *plan.far);
    if (plan.nearShown && usable(plan.near))
        copyOpaque(back, *plan.near);
    drawLayer(back, plan.station);
    if (plan.stationType == StationType::Outer)
        drawLayer(back, plan.station);
    drawLayer(back, plan.oncoming);
    drawLayer(back, plan.crew);
    if (plan.stationType == StationType::Inner)
        drawLayer(back, plan.station);
    drawLayer(back, plan.track);
    if (plan.stationType == StationType::Facing)
        drawLayer(back, plan.station);
    drawLayer(back, plan.light);
}

} // namespace velmora
