/*
 * Adjusts the ranges marked as present one after another, then has the unit store the trims and
 * shows a closing message. The sequence itself knows nothing of threads: it talks to a port and a
 * view. On the worker, both are a proxy that places each call in a single slot, wakes the creating
 * thread through a pipe and blocks until the reply is there. The creating thread serves the slot
 * from its event loop, so the real port and view are used on that thread alone. One mutex guards
 * the slot, the reply, the result and the end flag.
 */
#include "AdjustProcedure.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

#include "CommandSet.h"
#include "locale/MsgIds.h"

namespace varnelta::maintenance {

namespace {

// No range check is made, so n must be a valid index of kUtilCommandTable.
QString code(int n)
{
    return QLatin1String(kUtilCommandTable[static_cast<size_t>(n)]);
}

// One range (Adjustment). Returns the adjustment order's acknowledgement. A failed link ends the
// range at the failing command: nothing more goes to the unit, which may still be listening
// (an answer that came garbled or too long fails the link as well).
QString adjustRange(int rng, bool admin, IUnitPort& port)
{
    port.sendCommand(commandSelectRange(rng));
    if (port.linkFailed())
        return {};
    port.sendCommand(commandAdjustTrigger(rng));
    if (port.linkFailed())
        return {};
    port.sendCommand(code(kCmdOR));
    if (port.linkFailed())
        return {};
    port.wait(kAdjustRunWaitMs);
    return port.sendCommand(commandAdjustOrder(rng, admin));
}

}  // namespace

// A stop request is looked at between ranges only; a range under way is finished first. With
// ranges 0 and 2 present, m_iRng takes the values 0 and 2 at the adjustments while the gauge
// receives 1 and 2.
TAdjustResult runAdjustment(const TAdjustVRng& ranges, bool admin, IUnitPort& port, IAdjustView& view,
                            const std::atomic<bool>& stopRequest)
{
    TAdjustResult r;
    QString lastAck;
    try {
        for (r.m_iRng = 0; r.m_iRng < kAdjustRangeCount && !stopRequest; ++r.m_iRng) {
            if (!ranges.iArrExist[static_cast<size_t>(r.m_iRng)])
                continue;
            view.rdy_Adjustment(r.m_iRng);
            lastAck = adjustRange(r.m_iRng, admin, port);
            if (port.linkFailed() || !isAdjustSuccess(lastAck))
                r.m_bOfsErr = true;
            // Leaving before the increment keeps m_iRng on the failed range, which the
            // unknown-answer message names.
            if (r.m_bOfsErr)
                break;
            ++r.m_iCnt;
            if (!stopRequest)
                view.UpdateGauge(r.m_iCnt);
        }
    } catch (...) {
        // A run that broke off cannot be trusted: report it and store nothing.
        r.m_bOfsErr = true;
        r.m_bE500 = true;
    }

    if (r.m_bOfsErr) {
        r.outcome = TAdjustOutcome::Failed;
        const int n = r.m_bE500 ? 500 : adjustErrorNumber(port.linkFailed(), lastAck);
        // An error number of 500 counts as a broken-off run too and suppresses the store step
        // below. The number is padded to four digits, so 500 gives "MSGE0500".
        r.m_bE500 = n == 500;
        if (n == kAdjustUnknownAnswer)
            r.message = {MsgIds::AdjustUnknownAnswer, true, {adjustRangeName(r.m_iRng), lastAck}};
        else
            r.message = {QStringLiteral("MSGE%1").arg(n, 4, 10, QLatin1Char('0')), true, {}};
    } else if (stopRequest) {
        r.outcome = TAdjustOutcome::Canceled;
        view.Interrupt();
        r.message = {MsgIds::AdjustCancelled, false, {}};
    } else {
        r.outcome = TAdjustOutcome::Finished;
        r.message = {MsgIds::AdjustFinished, false, {}};
    }

    // Finished and cancelled runs both get here, and so do failures with a number other than 500.
    if (!r.m_bE500) {
        try {
            // MT only after an MW that went through: the unit stores the trims on MT.
            port.sendCommand(code(kCmdMW));
            const QString ack = port.linkFailed() ? QString() : port.sendCommand(code(kCmdMT));
            r.stored = !port.linkFailed() && ack.startsWith(QLatin1Char('Y'));
            if (!port.linkFailed())
                port.wait(kAdjustStoreWaitMs);
        } catch (...) {
            // The wait can throw after stored was already set, so it is cleared again here.
            r.stored = false;
        }
        // A failed store overrides the outcome and message chosen above, even those of a finished
        // or cancelled run.
        if (!r.stored) {
            r.outcome = TAdjustOutcome::Failed;
            r.m_bOfsErr = true;
            r.m_bE500 = true;
            r.message = {MsgIds::AdjustFailed, true, {}};
        }
    }
    view.ShowMessage(r.message);
    return r;
}

TMainteButtons buttonsAfterRun(bool admin, bool e500)
{
    TMainteButtons b;
    if (!admin && e500) {
        b = {false, false, true, false, false, false};
    }
    // Set last, so that the replacement above cannot change it.
    b.checks = admin;
    return b;
}

TMainteButtons buttonsWhileBusy()
{
    // The values are positional: reordering the fields of TMainteButtons would silently change
    // which buttons are enabled.
    return {false, false, false, false, true, false};
}

TMainteButtons buttonsAfterFactoryReset(bool done)
{
    if (done)
        return {true, true, true, true, false, true};
    return {true, false, false, false, false, true};
}

// Worker -------------------------------------------------------------------------------------------

namespace {

// A copy with storage of its own: the string data is never shared between the threads.
QString ownCopy(const QString& s)
{
    // The constructor taking a pointer and a size copies the characters, whereas a plain QString
    // copy would share them by reference count. Null stays null.
    return s.isNull() ? QString() : QString(s.constData(), s.size());
}

// The run's port and view on the worker: every exchange and every view call goes through
// TAdjustOfs::call to the creating thread; waits stay on the worker.
class TSyncPort : public IUnitPort, public IAdjustView {
public:
    using Kind = TAdjustOfs::TCall::Kind;

    TSyncPort(TAdjustOfs& worker, std::function<void(int)> wait) : m_worker(worker), m_wait(std::move(wait)) {}

    QString sendCommand(const QString& S) override
    {
        return m_worker.call({Kind::Send, ownCopy(S), 0, false, {}}).ack;
    }
    bool linkFailed() const override { return m_worker.call({Kind::LinkFailed, QString(), 0, false, {}}).failed; }
    void wait(int ms) override
    {
        if (m_wait)
            m_wait(ms);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    void rdy_Adjustment(int rng) override { m_worker.call({Kind::RangeReady, QString(), rng, false, {}}); }
    void UpdateGauge(int count) override { m_worker.call({Kind::Gauge, QString(), count, false, {}}); }
    void Interrupt() override { m_worker.call({Kind::Interrupt, QString(), 0, false, {}}); }
    void ShowMessage(const TMainteMessage& m) override
    {
        QStringList args;
        for (const QString& a : m.args)
            args.append(ownCopy(a));
        m_worker.call({Kind::Message, ownCopy(m.id), 0, m.error, std::move(args)});
    }

private:
    TAdjustOfs& m_worker;
    std::function<void(int)> m_wait;
};

}  // namespace

// The port, view and both flags are held by reference and must outlive this object. The creating
// thread needs an event loop, since the notifier delivers the worker's calls there.
TAdjustOfs::TAdjustOfs(const TAdjustVRng& ranges, bool admin, IUnitPort& port, IAdjustView& view,
                       std::atomic<bool>& stopRequest, std::atomic<bool>& running, QObject* parent)
    : QObject(parent),
      m_ranges(ranges),
      m_admin(admin),
      m_port(port),
      m_view(view),
      m_stop(stopRequest),
      m_running(running)
{
    // Non-blocking mode lets the draining loop in onWake end once the pipe is empty, and keeps a
    // full pipe from holding up the worker.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        auto* notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &TAdjustOfs::onWake);
    } else {
        m_pipe[0] = m_pipe[1] = -1;
    }
    m_running = true;
}

TAdjustOfs::~TAdjustOfs()
{
    // The worker may be waiting for a reply that only this thread can give, so joining without
    // abandoning the calls first would deadlock. The pipe is closed after the join because the
    // worker still writes to it.
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_abandoned = true;
        }
        m_replied.notify_all();
        m_thread.join();
    }
    for (int fd : m_pipe)
        if (fd >= 0)
            ::close(fd);
}

// Takes effect once; later calls return at once. Without a pipe or a thread, it blocks for the
// whole run.
void TAdjustOfs::start()
{
    if (m_started)
        return;
    m_started = true;
    if (m_pipe[1] >= 0) {
        try {
            m_thread = std::thread([this] {
                TSyncPort sync(*this, workerWait);
                threadMain(sync, sync);
            });
            return;
        } catch (const std::system_error&) {
            // no thread to be had: run here as below
        }
    }
    // No way to wake this thread or no thread: run here, on the real port and view, and report
    // the end from the event loop as the thread would.
    threadMain(m_port, m_view);
    QMetaObject::invokeMethod(this, &TAdjustOfs::onWake, Qt::QueuedConnection);
}

void TAdjustOfs::threadMain(IUnitPort& port, IAdjustView& view)
{
    TAdjustResult r;
    try {
        r = runAdjustment(m_ranges, m_admin, port, view, m_stop);
    } catch (...) {
        r.outcome = TAdjustOutcome::Failed;
        r.m_bOfsErr = true;
        r.m_bE500 = true;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_result = std::move(r);
        m_ended = true;
    }
    // Cleared after the result is in place, so whoever sees false can already fetch it.
    m_running = false;
    wake();
}

TAdjustResult TAdjustOfs::result() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_result;
}

void TAdjustOfs::wake()
{
    if (m_pipe[1] < 0)
        return;
    const char byte = 1;
    // Only an interrupted write is repeated. If the pipe is full, the bytes already in it wake the
    // reader anyway.
    while (::write(m_pipe[1], &byte, 1) < 0 && errno == EINTR) {
    }
}

// Runs on the worker and must not be called from the creating thread, which would then wait for
// itself. The slot holds one call, which suffices as the worker blocks until it is answered.
TAdjustOfs::TReply TAdjustOfs::call(TCall c)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_abandoned)
        return {};
    m_reply.reset();
    m_call.emplace(std::move(c));
    lock.unlock();
    wake();
    lock.lock();
    // The reply may arrive before the lock is taken again; the predicate then holds at once and no
    // notification is missed.
    m_replied.wait(lock, [this] { return m_reply.has_value() || m_abandoned; });
    if (!m_reply) {
        m_call.reset();
        return {};
    }
    TReply reply = std::move(*m_reply);
    m_reply.reset();
    return reply;
}

// Called without the mutex held, as a port or view call may take long. After an exception, the
// reply goes back as far as it was filled, so the worker is released in any case.
TAdjustOfs::TReply TAdjustOfs::serve(TCall& c)
{
    TReply reply;
    try {
        switch (c.kind) {
        case TCall::Kind::Send:
            reply.ack = ownCopy(m_port.sendCommand(c.text));
            break;
        case TCall::Kind::LinkFailed:
            reply.failed = m_port.linkFailed();
            break;
        case TCall::Kind::RangeReady:
            m_view.rdy_Adjustment(c.number);
            break;
        case TCall::Kind::Gauge:
            m_view.UpdateGauge(c.number);
            break;
        case TCall::Kind::Interrupt:
            m_view.Interrupt();
            break;
        case TCall::Kind::Message:
            m_view.ShowMessage(TMainteMessage{std::move(c.text), c.flag, std::move(c.args)});
            break;
        }
    } catch (...) {
        // The run learns of a broken port through its link state; a view that failed to show
        // something does not stop it.
    }
    return reply;
}

// Acts on the shared state, not on the number of bytes read, so several wakes may merge into one.
void TAdjustOfs::onWake()
{
    if (m_pipe[0] >= 0) {
        char buf[64];
        while (::read(m_pipe[0], buf, sizeof buf) > 0) {
        }
    }
    std::optional<TCall> pending;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_call && !m_reply) {
            pending.emplace(std::move(*m_call));
            // Moving from an optional does not empty it. Without the reset, a nested onWake during
            // serving would take the same call again.
            m_call.reset();
        }
    }
    if (pending) {
        TReply reply = serve(*pending);
        pending.reset();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_reply.emplace(std::move(reply));
        }
        m_replied.notify_all();
    }
    bool ended = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ended = m_ended;
    }
    // The end can be noticed on a wake meant for an earlier call, and the end's own byte then
    // wakes once more; m_finished keeps the signal to one emission.
    if (!ended || m_finished)
        return;
    if (m_thread.joinable())
        m_thread.join();
    m_finished = true;
    emit finished();
}

}  // namespace varnelta::maintenance
