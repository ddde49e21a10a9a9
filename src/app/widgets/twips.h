#pragma once

#include <QRect>
#include <QtMath>

namespace velmora {

// Twips are 1/1440 inch: 15 twips to a logical pixel at 96 dots per inch. Qt scales logical
// pixels to the screen's real density, so the window keeps its size on a high-density screen.
constexpr int kTwipsPerPixel = 15;
inline int twipsToPx(int twips) { return qRound(twips / double(kTwipsPerPixel)); }
inline int pxToTwips(int px) { return px * kTwipsPerPixel; }
inline QRect twipsToPx(const QRect& r) {
    return QRect(twipsToPx(r.x()), twipsToPx(r.y()), twipsToPx(r.width()), twipsToPx(r.height()));
}

} // namespace velmora
