/*
 * Carries termination signals into the Qt event loop through one process-wide pipe, which the
 * first SignalCloser creates and later ones reuse. The handler writes, the notifier wakes, and
 * onSignal empties the pipe and closes the window.
 */
#include "SignalCloser.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace varnelta {

namespace {

int gSignalPipe[2] = {-1, -1};

extern "C" void onTerminateSignal(int)
{
    const char b = 1;
    // Nothing more is safe here; a full pipe only means a close is already pending.
    [[maybe_unused]] ssize_t n = ::write(gSignalPipe[1], &b, 1);
}

}  // namespace

SignalCloser::SignalCloser(QWidget* window, QObject* parent) : QObject(parent), m_window(window)
{
    if (gSignalPipe[0] < 0) {
        // Non-blocking on both ends: the handler can never hang on a full pipe, and the read loop
        // in onSignal ends once the pipe is empty.
        if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            gSignalPipe[0] = gSignalPipe[1] = -1;
            // m_notifier stays null, so installed() reports false and no handler is set.
            return;
        }
    }
    m_notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalCloser::onSignal);
    struct sigaction sa = {};
    sa.sa_handler = onTerminateSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

SignalCloser::~SignalCloser()
{
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

void SignalCloser::onSignal()
{
    char buf[16];
    while (::read(gSignalPipe[0], buf, sizeof buf) > 0) {
    }
    if (m_window) m_window->close();
}

}  // namespace varnelta
