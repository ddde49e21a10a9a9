/*
 * Keeps the zoom level on one of the fixed steps. Setting a value directly, stepping up or down,
 * the wheel, reset and load all end in setPercent, which snaps the value to the nearest step and
 * emits changed only when the level actually moves. The wheel banks partial deltas in wheelRest_
 * and takes one step per full notch.
 */
#include "zoom/zoom_level.h"

#include <QSettings>
#include <QtMath>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
const QString kKey = u"view/zoom"_s;
}

int ZoomLevel::scaled(int px) const {
    return qRound(px * factor());
}

void ZoomLevel::setPercent(int percent) {
    int best = kSteps[0];
    for (int step : kSteps)
        if (std::abs(step - percent) < std::abs(best - percent)) best = step;
    if (best == percent_) return;
    percent_ = best;
    emit changed(percent_);
}

void ZoomLevel::zoomIn() {
    for (int step : kSteps)
        if (step > percent_) return setPercent(step);
}

void ZoomLevel::zoomOut() {
    for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it)
        if (*it < percent_) return setPercent(*it);
}

void ZoomLevel::wheel(int angleDelta) {
    if (angleDelta == 0) return;
    // A turn the other way throws away the rest banked so far; for example, a rest of 60 followed
    // by a delta of -30 becomes -30, not 30.
    if ((angleDelta > 0) != (wheelRest_ > 0)) wheelRest_ = 0;
    wheelRest_ += angleDelta;
    while (wheelRest_ >= kWheelNotch) {
        wheelRest_ -= kWheelNotch;
        zoomIn();
    }
    while (wheelRest_ <= -kWheelNotch) {
        wheelRest_ += kWheelNotch;
        zoomOut();
    }
}

void ZoomLevel::load(const QSettings& settings) {
    bool ok = false;
    const int stored = settings.value(kKey, kNormal).toInt(&ok);
    setPercent(ok ? stored : kNormal);
}

void ZoomLevel::save(QSettings& settings) const {
    settings.setValue(kKey, percent_);
}

} // namespace velmora
