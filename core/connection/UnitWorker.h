// The thread under the engines that talk to the unit beside the window: the logger's stream
// thread, the pre-trigger poller TPreTrigPol and the read-out TPreTDataGet.
// The engine object lives on the thread that owns the command dispatcher (the window's thread, or
// the command-line tool's main thread), which must run a Qt event loop while the thread runs. The
// thread never sends a command itself: every exchange and every update for the owner is handed to
// the owner's thread and waited for, as the thread class's synchronised call did. When the thread
// has ended, the owner's thread joins it and runs the engine's end.
//
// The hand-over: the call waits in a slot guarded by a std::mutex and is answered through a
// std::condition_variable; a pipe watched by a QSocketNotifier wakes the owner's event loop, for
// each call and once more at the end. Everything that crosses between the threads does so under
// that mutex or through the join.
#ifndef VARNELTA_UNIT_WORKER_H
#define VARNELTA_UNIT_WORKER_H

#include "FtdiUSB.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace varnelta {

class TUnitWorker : public QObject {
    Q_OBJECT
public:
    // An engine's own destructor stops and waits for its thread (stopAndWait) while its members
    // still exist; this one only covers an engine that did not.
    ~TUnitWorker() override;

    // The thread is running (started and its end not yet handled on the owner's thread).
    bool running() const { return m_running.load(); }
    // gbMeasEnd: the thread leaves at its next step (a pause ends at once).
    void requestStop();
    // Returns once the thread has ended and its end was handled, serving the thread's calls
    // meanwhile (owner's thread only, never from inside one of the engine's callbacks). Returns
    // at once when no thread runs.
    void waitForEnd();
    // requestStop, then waitForEnd.
    void stopAndWait()
    {
        requestStop();
        waitForEnd();
    }

    std::atomic<bool> gbMeasEnd{false};

signals:
    // Emitted on the owner's thread once the thread has ended and the engine's end has run.
    void ended();

protected:
    TUnitWorker(TConnectionState& st, QObject* parent);

    // Sets gbThreadRun and runs body on a new thread; false (nothing started, gbThreadRun clear)
    // when no thread or no wake-up pipe can be had.
    bool startThread(std::function<void()> body);
    // Thread side: runs fn on the owner's thread and waits for it.
    void runOnOwner(const std::function<void()>& fn);
    // Thread side: waits ms milliseconds, or less when a stop is requested.
    void pauseMs(int ms);
    // Owner's thread, after the join.
    virtual void threadFinished() = 0;

    TConnectionState& m_st;

private:
    void onWake();
    void wake();

    int m_pipe[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const std::function<void()>* m_call = nullptr;   // guarded: the call waiting for the owner
    bool m_served = false;                            // guarded: m_call has run
    bool m_threadDone = false;                        // guarded: the thread's body has returned
    std::atomic<bool> m_running{false};
    bool m_destroying = false;   // owner's thread: the engine's end must not run any more
};

} // namespace varnelta

#endif
