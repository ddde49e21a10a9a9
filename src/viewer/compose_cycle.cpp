/*
 * Only the timer drives frames: onTimer calls poll, which composes when msUntilDue reaches 0 and
 * stamps both clocks, then schedule rearms the single-shot timer for the remaining wait, never
 * less than 1 ms. Nothing is timed before start, and stop cancels the pending wake-up; poll may
 * also be called directly, running or not.
 */
#include "viewer/compose_cycle.h"

#include <algorithm>
#include <chrono>

namespace velmora {

ComposeCycle::ComposeCycle(std::function<void()> composeFrame, QObject* parent)
    : QObject(parent), composeFrame_(std::move(composeFrame)), clock_(&ComposeCycle::systemTicks) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ComposeCycle::onTimer);
}

quint32 ComposeCycle::systemTicks() {
    using namespace std::chrono;
    return quint32(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void ComposeCycle::start() {
    if (running_) return;
    running_ = true;
    schedule();
}

void ComposeCycle::stop() {
    running_ = false;
    timer_.stop();
}

namespace {
qint64 steadyNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

int ComposeCycle::msUntilDue() const {
    // Unsigned difference: the comparison stays right when the 32-bit count wraps.
    const quint32 elapsed = clock_() - lastFrame_;
    if (elapsed < kIntervalMs) return int(kIntervalMs - elapsed);
    if (steady_) {
        // Example: 25 ticks have passed but the steady clock shows 24.6 ms, so left is 400000 ns,
        // rounded up to 1 ms still to wait.
        const qint64 left = qint64(kIntervalMs) * 1000000 - (steadyNs() - lastFrameNs_);
        if (left > 0) return int((left + 999999) / 1000000);
    }
    return 0;
}

bool ComposeCycle::poll() {
    if (msUntilDue() > 0) return false;
    lastFrame_ = clock_();
    lastFrameNs_ = steadyNs();
    if (composeFrame_) composeFrame_();
    return true;
}

void ComposeCycle::onTimer() {
    if (!running_) return;
    poll();
    schedule();
}

void ComposeCycle::schedule() {
    // The 1 ms floor keeps a due frame from arming a zero timer; the next onTimer composes it.
    if (running_) timer_.start(std::max(1, msUntilDue()));
}

} // namespace velmora
