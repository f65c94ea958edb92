#include "AdjustProcedure.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "CommandSet.h"

namespace varnelta::maintenance {

namespace {

QString code(int n)
{
    return QLatin1String(kUtilCommandTable[static_cast<size_t>(n)]);
}

// One range (Adjustment). Returns the adjustment order's acknowledgement.
QString adjustRange(int rng, bool admin, IUnitPort& port)
{
    port.sendCommand(commandSelectRange(rng));
    if (port.linkFailed())
        return {};
    port.sendCommand(commandAdjustTrigger(rng));
    if (!port.linkFailed()) {
        port.sendCommand(code(kCmdOR));
        if (!port.linkFailed())
            port.wait(kAdjustRunWaitMs);
    }
    return port.sendCommand(commandAdjustOrder(rng, admin));
}

}  // namespace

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
        r.m_bE500 = n == 500;
        r.message = {QStringLiteral("MSGE%1").arg(n, 4, 10, QLatin1Char('0')), true};
    } else if (stopRequest) {
        r.outcome = TAdjustOutcome::Canceled;
        view.Interrupt();
        r.message = {QStringLiteral("MSGI0504"), false};
    } else {
        r.outcome = TAdjustOutcome::Finished;
        r.message = {QStringLiteral("MSGI0503"), false};
    }

    if (!r.m_bE500) {
        try {
            port.sendCommand(code(kCmdMW));
            const QString ack = port.sendCommand(code(kCmdMT));
            r.stored = !port.linkFailed() && ack.startsWith(QLatin1Char('Y'));
            if (!port.linkFailed())
                port.wait(kAdjustStoreWaitMs);
        } catch (...) {
            r.stored = false;
        }
        if (!r.stored) {
            r.m_bE500 = true;
            r.message = {QStringLiteral("MSGE0500"), true};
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
    b.checks = admin;
    return b;
}

TMainteButtons buttonsWhileBusy()
{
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

// Hands every exchange and every view call to the creating thread and waits for it.
class TSyncPort : public IUnitPort, public IAdjustView {
public:
    TSyncPort(IUnitPort& port, IAdjustView& view, TAdjustOfs& worker, std::function<void(int)> wait)
        : m_port(port), m_view(view), m_worker(worker), m_wait(std::move(wait))
    {
    }

    QString sendCommand(const QString& S) override
    {
        QString ack;
        onContext([&] { ack = m_port.sendCommand(S); });
        return ack;
    }
    bool linkFailed() const override
    {
        bool failed = true;
        onContext([&] { failed = m_port.linkFailed(); });
        return failed;
    }
    void wait(int ms) override
    {
        if (m_wait)
            m_wait(ms);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    void rdy_Adjustment(int rng) override { onContext([&] { m_view.rdy_Adjustment(rng); }); }
    void UpdateGauge(int count) override { onContext([&] { m_view.UpdateGauge(count); }); }
    void Interrupt() override { onContext([&] { m_view.Interrupt(); }); }
    void ShowMessage(const TMainteMessage& m) override { onContext([&] { m_view.ShowMessage(m); }); }

private:
    template <typename F>
    void onContext(F f) const
    {
        m_worker.callOnCreatorThread(f);
    }

    IUnitPort& m_port;
    IAdjustView& m_view;
    TAdjustOfs& m_worker;
    std::function<void(int)> m_wait;
};

}  // namespace

TAdjustOfs::TAdjustOfs(const TAdjustVRng& ranges, bool admin, IUnitPort& port, IAdjustView& view,
                       std::atomic<bool>& stopRequest, std::atomic<bool>& running, QObject* parent)
    : QThread(parent),
      m_ranges(ranges),
      m_admin(admin),
      m_port(port),
      m_view(view),
      m_stop(stopRequest),
      m_running(running)
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        auto* notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &TAdjustOfs::runPendingTask);
    }
    m_running = true;
}

TAdjustOfs::~TAdjustOfs()
{
    wait();
    for (int fd : m_pipe)
        if (fd >= 0)
            ::close(fd);
}

TAdjustResult TAdjustOfs::result() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_result;
}

void TAdjustOfs::callOnCreatorThread(const std::function<void()>& f)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_pipe[1] < 0)
        throw std::runtime_error("no hand-over to the window's thread");
    m_task = f;
    m_taskDone = false;
    lock.unlock();
    const char wake = 1;
    while (::write(m_pipe[1], &wake, 1) < 0 && errno == EINTR) {
    }
    lock.lock();
    m_done.wait(lock, [this] { return m_taskDone; });
}

void TAdjustOfs::runPendingTask()
{
    char buf[64];
    while (::read(m_pipe[0], buf, sizeof buf) > 0) {
    }
    std::function<void()> task;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        task = std::move(m_task);
        m_task = nullptr;
    }
    if (!task)
        return;
    try {
        task();
    } catch (...) {
        // the worker learns of it through the port's link state
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_taskDone = true;
    }
    m_done.notify_all();
}

void TAdjustOfs::run()
{
    TSyncPort sync(m_port, m_view, *this, workerWait);
    const TAdjustResult r = runAdjustment(m_ranges, m_admin, sync, sync, m_stop);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_result = r;
    }
    m_running = false;
}

}  // namespace varnelta::maintenance
