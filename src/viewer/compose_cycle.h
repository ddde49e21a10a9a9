#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace velmora {

// Paces the Viewer's frames on the user-interface thread: a single-shot timer wakes the
// cycle, which composes only when the millisecond clock has moved at least 25 ms past the
// last frame, so the event loop runs freely between frames. The clock can be replaced so
// that tests decide when time passes.
class ComposeCycle : public QObject {
    Q_OBJECT
  public:
    using Clock = std::function<quint32()>;
    static constexpr quint32 kIntervalMs = 25;

    explicit ComposeCycle(std::function<void()> composeFrame, QObject* parent = nullptr);

    // A monotonic millisecond count as a 32-bit value that wraps, like the system tick count.
    static quint32 systemTicks();
    void setClock(Clock clock) {
        clock_ = std::move(clock);
        steady_ = false;
    }

    // Starts the cycle unless it is already running; once running it never stops by itself.
    void start();
    void stop();
    bool isRunning() const { return running_; }

    // One check of the clock: composes a frame and returns true when one is due.
    bool poll();
    // Milliseconds until the next frame is due (0 when due now).
    int msUntilDue() const;
    quint32 lastFrameTick() const { return lastFrame_; }
    // When the last frame began, on the steady clock in nanoseconds (0 before the first).
    qint64 lastFrameSteadyNs() const { return lastFrameNs_; }

  private:
    void onTimer();
    void schedule();

    std::function<void()> composeFrame_;
    Clock clock_;
    QTimer timer_;
    quint32 lastFrame_ = 0;
    bool running_ = false;
    // With the system clock, whole milliseconds hide up to one millisecond: frames 25 ticks
    // apart may lie 24.x ms apart. The steady clock's nanoseconds hold them 25 ms apart too.
    bool steady_ = true;
    qint64 lastFrameNs_ = 0;
};

} // namespace velmora
