/*
 * Runs an engine's body on a thread of its own while the owner's event loop carries out the calls
 * that thread hands over. A call is left in a slot and announced by a byte in a pipe; onWake runs
 * it and signals the sleeping thread. The end of the body takes the same path, and onWake then
 * joins the thread and runs the engine's end.
 */
#include "UnitWorker.h"

#include <QEventLoop>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

namespace varnelta {

TUnitWorker::TUnitWorker(TConnectionState& st, QObject* parent) : QObject(parent), m_st(st)
{
    // Non-blocking, because onWake reads until the pipe is empty and would otherwise hang there. A
    // write to a full pipe may fail, as the unread bytes already wake the owner.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        auto* notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &TUnitWorker::onWake);
    } else {
        m_pipe[0] = m_pipe[1] = -1;
    }
}

TUnitWorker::~TUnitWorker()
{
    if (m_thread.joinable()) {
        // The derived engine is already destroyed here, so onWake must not call the pure virtual
        // threadFinished.
        m_destroying = true;
        stopAndWait();
    }
    for (int fd : m_pipe)
        if (fd >= 0)
            ::close(fd);
}

bool TUnitWorker::startThread(std::function<void()> body)
{
    if (m_pipe[1] < 0 || m_thread.joinable())
        return false;
    gbMeasEnd = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_threadDone = false;
        m_call = nullptr;
    }
    // Set before the thread exists, so its body sees the flag from the start; taken back if
    // creation fails.
    m_st.gbThreadRun = true;
    m_running = true;
    try {
        m_thread = std::thread([this, body = std::move(body)] {
            body();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_threadDone = true;
            }
            wake();   // the end is handled on the owner's thread
        });
    } catch (const std::system_error&) {
        m_st.gbThreadRun = false;
        m_running = false;
        return false;
    }
    return true;
}

void TUnitWorker::requestStop()
{
    {
        // Without the lock, the notification could fall between pauseMs testing the flag and going
        // to sleep, and the pause would run its full time.
        std::lock_guard<std::mutex> lock(m_mutex);
        gbMeasEnd = true;
    }
    m_changed.notify_all();
}

void TUnitWorker::pauseMs(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return gbMeasEnd.load(); });
}

void TUnitWorker::wake()
{
    const char byte = 1;
    while (::write(m_pipe[1], &byte, 1) < 0 && errno == EINTR) {
    }
}

void TUnitWorker::runOnOwner(const std::function<void()>& fn)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_call = &fn;
    m_served = false;
    lock.unlock();
    wake();
    lock.lock();
    // requestStop notifies the same condition, but only m_served ends this wait: a stop never
    // abandons a call in progress. Called on the owner's own thread, this would wait forever.
    m_changed.wait(lock, [this] { return m_served; });
    m_call = nullptr;
}

void TUnitWorker::onWake()
{
    char buf[64];
    // Emptied before the slot is read: a byte written after this wakes the owner again, so no call
    // is missed.
    while (::read(m_pipe[0], buf, sizeof buf) > 0) {
    }
    const std::function<void()>* call = nullptr;
    bool done = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_call && !m_served)
            call = m_call;
        done = m_threadDone;
    }
    if (call) {
        // The thread waits for this call, so what it refers to stays alive until it is served.
        (*call)();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_served = true;
        }
        m_changed.notify_all();
    }
    if (!done || !m_thread.joinable())
        return;
    m_thread.join();
    if (!m_destroying)
        threadFinished();
    // Cleared before the signal, so a receiver of ended() sees running() as false and may start a
    // new thread.
    m_running = false;
    emit ended();
}

void TUnitWorker::waitForEnd()
{
    if (!m_thread.joinable())
        return;
    // A plain join could deadlock: the thread may be waiting for a call that only this thread's
    // event loop can serve.
    QEventLoop loop;
    connect(this, &TUnitWorker::ended, &loop, &QEventLoop::quit);
    // The end may already be waiting in the pipe: the loop handles it, and it quits the loop.
    while (m_thread.joinable())
        loop.exec();
}

} // namespace varnelta
