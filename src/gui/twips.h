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

// The one mapping between the layout and the screen at a zoom: the layout's places are twips or
// pixels at 100 % ("layout pixels"); the widgets stand at layout pixels times the zoom. Every
// widget that is placed and every jump that moves the canvas goes through it, so that a place
// worked out in one unit is never compared with one in the other.
class LayoutScale {
  public:
    explicit LayoutScale(double zoom = 1.0) : zoom_(zoom) {}
    double zoom() const { return zoom_; }
    // Layout pixels to pixels on the screen, rounded to whole pixels.
    int px(int layoutPx) const { return qRound(layoutPx * zoom_); }
    QRect px(const QRect& layoutPx) const {
        return QRect(px(layoutPx.x()), px(layoutPx.y()), px(layoutPx.width()), px(layoutPx.height()));
    }
    // Twips to pixels on the screen.
    int pxOfTwips(int twips) const { return qRound(twips * zoom_ / kTwipsPerPixel); }
    // Pixels on the screen back to layout pixels (the canvas's own unit) and to twips.
    double layoutPx(double screenPx) const { return screenPx / zoom_; }
    int twipsOfPx(double screenPx) const { return qRound(screenPx * kTwipsPerPixel / zoom_); }

  private:
    double zoom_;
};

} // namespace velmora
