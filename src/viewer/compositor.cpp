#include "viewer/compositor.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velmora {

namespace {

constexpr quint32 kWhite = 0xffffffffu;
constexpr quint32 kColourBits = 0x00ffffffu;
constexpr quint32 kTopByte = 0xff000000u;

// The mask AND and the picture XOR fused. Blocks of eight with a fixed trip count let the
// compiler turn the body into vector instructions even at -O2. Where the toolchain can pick
// a version at load time, a second copy for 32-byte vectors roughly halves the frame time.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
__attribute__((target_clones("avx2", "default")))
#endif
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

bool usable(const QImage* image) {
    return image && !image->isNull();
}

// One masked draw after clipping: destination rows [rowBegin, rowEnd) and columns
// [col, col + n); destination row r reads source row r - y, picture from column srcCol,
// mask from column srcCol + w.
struct MaskedSpan {
    const uchar* bits = nullptr;
    qsizetype stride = 0;
    qint64 rowBegin = 0;
    qint64 rowEnd = 0;
    qint64 y = 0;
    qint64 col = 0;
    qint64 srcCol = 0;
    qint64 w = 0;
    qsizetype n = 0;

    void apply(quint32* dstRow, qint64 row) const {
        const auto* srcRow = reinterpret_cast<const quint32*>(bits + (row - y) * stride);
        maskedRow(dstRow + col, srcRow + (srcCol + w), srcRow + srcCol, n);
    }
};

// Column i of the rectangle needs the picture at i and the mask at w + i; both must lie in
// the image, and x + i, y + j in the back buffer. 64-bit so that no sum overflows.
// src must be Format_RGB32. False when nothing is left to draw.
bool clipMasked(QSize back, const QImage& src, int x, int y, int w, int h, MaskedSpan& span) {
    if (src.isNull() || w <= 0 || h <= 0) return false;
    const qint64 colsInSource = std::min<qint64>(w, qint64(src.width()) - w);
    const qint64 rowsInSource = std::min<qint64>(h, src.height());
    const qint64 i0 = std::max<qint64>(0, -qint64(x));
    const qint64 i1 = std::min<qint64>(colsInSource, qint64(back.width()) - x);
    const qint64 j0 = std::max<qint64>(0, -qint64(y));
    const qint64 j1 = std::min<qint64>(rowsInSource, qint64(back.height()) - y);
    if (i0 >= i1 || j0 >= j1) return false;
    span = {src.constBits(), src.bytesPerLine(), y + j0, y + j1, y, x + i0, i0, w, qsizetype(i1 - i0)};
    return true;
}

} // namespace

QImage Compositor::makeBackBuffer() {
    QImage back(kWidth, kHeight, QImage::Format_RGB32);
    clearWhite(back);
    return back;
}

void Compositor::clearWhite(QImage& back) {
    if (back.isNull()) return;
    for (int y = 0; y < back.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(back.scanLine(y));
        std::fill(row, row + back.width(), kWhite);
    }
}

QImage Compositor::toLayerFormat(const QImage& image) {
    if (image.isNull() || image.format() == QImage::Format_RGB32) return image;
    return image.convertToFormat(QImage::Format_RGB32);
}

void Compositor::copyOpaque(QImage& back, const QImage& src) {
    if (back.isNull() || src.isNull()) return;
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
    if (back.isNull() || src.isNull() || w <= 0 || h <= 0) return;
    if (src.format() != QImage::Format_RGB32) {
        drawMasked(back, toLayerFormat(src), x, y, w, h);
        return;
    }
    MaskedSpan span;
    if (!clipMasked(back.size(), src, x, y, w, h, span)) return;
    for (qint64 row = span.rowBegin; row < span.rowEnd; ++row)
        span.apply(reinterpret_cast<quint32*>(back.scanLine(int(row))), row);
}

void Compositor::compose(QImage& back, const FramePlan& plan) {
    if (back.isNull()) return;
    if (back.format() != QImage::Format_RGB32) {
        back = toLayerFormat(back);
    }
    // Images in another format are converted once per frame; the Viewer's never are.
    std::array<QImage, 7> converted;
    int used = 0;
    auto ready = [&](const QImage* image) -> const QImage* {
        if (!usable(image)) return nullptr;
        if (image->format() == QImage::Format_RGB32) return image;
        converted[size_t(used)] = toLayerFormat(*image);
        return &converted[size_t(used++)];
    };
    const QImage* far = plan.farShown ? ready(plan.far) : nullptr;
    const QImage* near = plan.nearShown ? ready(plan.near) : nullptr;

    // The masked draws in their order, clipped once.
    std::array<MaskedSpan, 6> spans;
    int count = 0;
    auto add = [&](const MaskedLayer& layer, const QImage* image) {
        if (layer.shown && image &&
            clipMasked(back.size(), *image, layer.x, layer.y, layer.w, layer.h, spans[size_t(count)]))
            ++count;
    };
    const QImage* station = plan.station.shown ? ready(plan.station.image) : nullptr;
    add(plan.station, station);
    if (plan.stationType == StationType::Outer) add(plan.station, station);
    add(plan.oncoming, plan.oncoming.shown ? ready(plan.oncoming.image) : nullptr);
    add(plan.crew, plan.crew.shown ? ready(plan.crew.image) : nullptr);
    if (plan.stationType == StationType::Inner) add(plan.station, station);
    add(plan.track, plan.track.shown ? ready(plan.track.image) : nullptr);
    if (plan.stationType == StationType::Facing) add(plan.station, station);
    add(plan.light, plan.light.shown ? ready(plan.light.image) : nullptr);

    // Row by row, all passes at once: the destination row stays in the fastest cache while
    // every layer is applied to it, in the same order as whole-image passes would be.
    const int width = back.width();
    const size_t rowBytes = size_t(width) * sizeof(quint32);
    uchar* bits = back.bits();
    const qsizetype stride = back.bytesPerLine();
    for (int row = 0; row < back.height(); ++row) {
        auto* dst = reinterpret_cast<quint32*>(bits + row * stride);
        // An opaque copy that covers the whole row makes everything under it invisible.
        const bool nearCovers = near && row < near->height() && near->width() >= width;
        const bool farCovers = far && row < far->height() && far->width() >= width;
        if (!nearCovers) {
            if (!farCovers) std::fill(dst, dst + width, kWhite);
            if (far && row < far->height())
                std::memcpy(dst, far->constScanLine(row),
                            std::min<size_t>(rowBytes, size_t(far->width()) * 4));
        }
        if (near && row < near->height())
            std::memcpy(dst, near->constScanLine(row), std::min<size_t>(rowBytes, size_t(near->width()) * 4));
        for (int k = 0; k < count; ++k) {
            const MaskedSpan& span = spans[size_t(k)];
            if (row >= span.rowBegin && row < span.rowEnd) span.apply(dst, row);
        }
    }
}

} // namespace velmora
