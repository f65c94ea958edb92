/*
 * Turns SIGINT and SIGTERM into a callback run from the Qt event loop, where it may do work a
 * signal handler must not; without a running loop the callback is not reached.
 */
#include "StopSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace varnelta::cli {

namespace {
int gPipe[2] = {-1, -1};

void onSignal(int)
{
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &b, 1);
}
}  // namespace

StopSignals::StopSignals(std::function<void()> onStop, QObject* parent) : QObject(parent), m_onStop(std::move(onStop))
{
    // The pipe is process-wide and reused by a later object; if it cannot be made, no handler is
    // installed.
    if (gPipe[0] < 0 && ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char buf[16];
        // Emptying the pipe merges signals that arrived together into one call.
        while (::read(gPipe[0], buf, sizeof buf) > 0) {
        }
        if (m_onStop)
            m_onStop();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

StopSignals::~StopSignals()
{
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
}

}  // namespace varnelta::cli
