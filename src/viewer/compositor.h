#pragma once

#include <QImage>

namespace velmora {

// How the station is drawn a second time, chosen with the Viewer's station-type buttons.
enum class StationType { None, Outer, Inner, Facing }; // empty, "島外", "島内", "対"

// One masked layer of a frame: the image strip (picture left, mask right) and the
// destination rectangle. A null or missing image, or a switch that is off, draws nothing.
struct MaskedLayer {
    const QImage* image = nullptr;
    bool shown = false;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Everything one frame is composed from, already resolved to pixels.
struct FramePlan {
    const QImage* far = nullptr;
    bool farShown = false;
    const QImage* near = nullptr;
    bool nearShown = false;
    MaskedLayer station;
    MaskedLayer oncoming;
    MaskedLayer crew;
    MaskedLayer track;
    MaskedLayer light;
    StationType stationType = StationType::None;
};

// Composes the Viewer's frame into a 32-bit back buffer with the three block-transfer
// operations of the game's renderer: opaque copy, mask AND and picture XOR. The colour
// bits come out exactly as 32-bit AND/XOR give them; the unused top byte stays 0xff so
// that the buffer remains a valid Format_RGB32 image.
class Compositor {
  public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 350;

    // A white 1000 × 350 Format_RGB32 image.
    static QImage makeBackBuffer();

    // Clear, far and near backgrounds, station, oncoming train, crew car, track, light; the
    // station type adds a second station drawing after the station ("島外"), after the crew
    // car ("島内") or after the track ("対").
    static void compose(QImage& back, const FramePlan& plan);

    static void clearWhite(QImage& back);
    // Copies src's top-left corner over back's top-left corner, as far as both reach.
    static void copyOpaque(QImage& back, const QImage& src);
    // Destination (x, y, w, h): AND with the mask taken from (w, 0) of src, then XOR with the
    // picture taken from (0, 0), in one pass. Only pixels whose destination lies in back and
    // whose two source pixels lie in src are touched.
    static void drawMasked(QImage& back, const QImage& src, int x, int y, int w, int h);

    // The loaded layers are kept in this format so that no frame has to convert them.
    static QImage toLayerFormat(const QImage& image);
};

} // namespace velmora
