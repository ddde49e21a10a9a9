/*
 * Turns the signals that end a session into a Qt signal through a self-pipe. The handler writes
 * the signal number as one byte, the socket notifier wakes the event loop, and take reads the byte
 * back. The pipe ends live at file scope, shared by every instance, so only one instance can work
 * at a time.
 */
#include "desktop/session_signals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velmora {

#ifdef Q_OS_UNIX
namespace {
int pipeFds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onSessionSignal(int sig) {
    // Only what is safe in a signal handler: one byte into the pipe.
    const int saved = errno;
    const char c = char(sig);
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &c, 1);
    errno = saved;
}
} // namespace
#endif

SessionSignals::SessionSignals(QObject* parent) : QObject(parent) {
#ifdef Q_OS_UNIX
    if (::pipe(pipeFds) != 0)
        return;
    for (int fd : pipeFds) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    struct sigaction sa {};
    sa.sa_handler = onSessionSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing.
    sa.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &sa, nullptr);
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        if (const int s = take())
            emit received(s);
    });
#endif
}

SessionSignals::~SessionSignals() {
#ifdef Q_OS_UNIX
    if (pipeFds[0] < 0)
        return;
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int s : kSignals)
        ::sigaction(s, &sa, nullptr);
    delete notifier_;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    // Resetting the ends to -1 lets fd and take see that the pipe is gone.
    pipeFds[0] = pipeFds[1] = -1;
#endif
}

int SessionSignals::fd() const {
#ifdef Q_OS_UNIX
    return pipeFds[0];
#else
    return -1;
#endif
}

int SessionSignals::take() {
#ifdef Q_OS_UNIX
    char c = 0;
    if (pipeFds[0] >= 0 && ::read(pipeFds[0], &c, 1) == 1)
        return int(static_cast<unsigned char>(c));
#endif
    return 0;
}

} // namespace velmora
