#pragma once

#include <QObject>

#include <iterator>

class QSettings;

namespace velmora {

// How large the main window's content is drawn: 100 % to 200 % in fixed steps. Every position,
// size and font of the window's content is its layout value times factor(); the Viewer's
// picture is never scaled. The level is kept between runs.
class ZoomLevel : public QObject {
    Q_OBJECT
  public:
    static constexpr int kSteps[] = {100, 125, 150, 175, 200};
    static constexpr int kNormal = 100;

    explicit ZoomLevel(QObject* parent = nullptr) : QObject(parent) {}

    int percent() const { return percent_; }
    double factor() const { return percent_ / 100.0; }
    // A length of the layout (pixels) at this level, rounded to a whole pixel.
    int scaled(int px) const;
    // A length on the screen (pixels at this level) back in layout pixels.
    double unscaled(double px) const { return px / factor(); }

    bool canZoomIn() const { return percent_ < kSteps[std::size(kSteps) - 1]; }
    bool canZoomOut() const { return percent_ > kSteps[0]; }
    // One step larger or smaller; nothing beyond 200 % or below 100 %.
    void zoomIn();
    void zoomOut();
    void reset() { setPercent(kNormal); }
    // Ctrl with the wheel: a notch (120 eighths of a degree) away from the user zooms in, one
    // towards the user zooms out. Smaller deltas (touchpads, free-spinning wheels) add up to a
    // notch; turning the other way starts counting afresh.
    static constexpr int kWheelNotch = 120;
    void wheel(int angleDelta);
    // Any value is taken to the nearest step (ties to the smaller one).
    void setPercent(int percent);

    // The level stored under "view/zoom"; a missing or broken value is 100 %.
    void load(const QSettings& settings);
    void save(QSettings& settings) const;

  signals:
    void changed(int percent);

  private:
    int percent_ = kNormal;
    int wheelRest_ = 0; // eighths of a degree turned since the last step, signed
};

} // namespace velmora
