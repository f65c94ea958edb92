/*
 * Runs a body on a std::thread and brings its end back to the owner's thread. The last act there
 * is to queue onThreadEnded(), which joins, calls threadFinished() and emits ended(). That and
 * runOnOwner() need the owner's event loop, so waitForEnd() spins a loop; a plain join would
 * deadlock with a body waiting in runOnOwner().
 */
#include "PreTrigWorker.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <system_error>

namespace varnelta {

TPreTrigWorker::TPreTrigWorker(TConnectionState& st, QObject* parent) : QObject(parent), m_st(st) {}

TPreTrigWorker::~TPreTrigWorker()
{
    if (m_thread.joinable()) {
        // The derived part is already gone here, so onThreadEnded() must skip the virtual
        // threadFinished().
        m_destroying = true;
        stopAndWait();
    }
}

bool TPreTrigWorker::startThread(std::function<void()> body)
{
    gbMeasEnd = false;
    m_st.gbThreadRun = true;
    m_running = true;
    try {
        m_thread = std::thread([this, body = std::move(body)] {
            body();
            // The end is handled on the owner's thread; the thread itself ends here.
            QMetaObject::invokeMethod(this, [this] { onThreadEnded(); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        m_st.gbThreadRun = false;
        m_running = false;
        return false;
    }
    return true;
}

void TPreTrigWorker::requestStop()
{
    {
        // Setting the flag under the mutex keeps pauseMs() from missing the wake-up between its
        // test and its sleep.
        std::lock_guard<std::mutex> lock(m_pauseMutex);
        gbMeasEnd = true;
    }
    m_pauseEnd.notify_all();
}

void TPreTrigWorker::pauseMs(int ms)
{
    std::unique_lock<std::mutex> lock(m_pauseMutex);
    m_pauseEnd.wait_for(lock, std::chrono::milliseconds(ms), [this] { return gbMeasEnd.load(); });
}

void TPreTrigWorker::runOnOwner(const std::function<void()>& fn)
{
    // A blocking queued call to the current thread would deadlock.
    if (QThread::currentThread() == thread())
        fn();
    else
        QMetaObject::invokeMethod(this, fn, Qt::BlockingQueuedConnection);
}

void TPreTrigWorker::onThreadEnded()
{
    if (!m_thread.joinable())
        return;
    m_thread.join();
    if (!m_destroying)
        threadFinished();
    m_running = false;
    emit ended();
}

void TPreTrigWorker::waitForEnd()
{
    if (!m_thread.joinable())
        return;
    QEventLoop loop;
    connect(this, &TPreTrigWorker::ended, &loop, &QEventLoop::quit);
    // The end may already be queued: the loop runs it, and it quits the loop.
    while (m_thread.joinable())
        loop.exec();
}

} // namespace varnelta
