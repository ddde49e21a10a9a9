#pragma once

#include <QObject>

class QSocketNotifier;

namespace velmora {

// The signals by which a session ends a program — SIGTERM (a logout, a shutdown), SIGHUP (the
// terminal went away), SIGINT (Ctrl+C) — brought into the event loop through a self-pipe: the
// handler only writes the signal's number into the pipe, and everything else runs on the thread
// that reads it, where the editor may write its recovery file. One instance per process. Where
// these signals do not exist (Windows) it does nothing and received() never comes.
class SessionSignals : public QObject {
    Q_OBJECT
public:
    explicit SessionSignals(QObject* parent = nullptr);
    ~SessionSignals() override;

    // The pipe's reading end, for a loop that waits on it by hand (-1: none).
    int fd() const;
    // The number of a signal that arrived and was not yet taken (0: none).
    int take();

signals:
    void received(int signal);

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace velmora
