// The offset adjustment: range by range, select the range, set its trigger, run, give the
// adjustment order and check the answer; report the outcome and have the unit store the result.
// runAdjustment is the procedure itself (any thread, any port); TAdjustOfs runs it on a worker
// thread that hands every command and every window update to the window's thread and waits.
#ifndef VARNELTA_MAINTE_ADJUST_PROCEDURE_H
#define VARNELTA_MAINTE_ADJUST_PROCEDURE_H

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "MainteCommands.h"
#include "UnitPort.h"

namespace varnelta::maintenance {

constexpr int kAdjustRunWaitMs = 480;  // after OR, before the adjustment order
constexpr int kAdjustStoreWaitMs = 200;  // after MT: the unit stores the trims
constexpr int kAdjustStartWaitMs = 1000; // after the MW that precedes a run

// A message box of the procedures: its id ("MSGI0503", "MSGE0502", ...) and its icon.
struct TMainteMessage {
    QString id;
    bool error = false;
};

// What a run shows. Through TAdjustOfs every call comes on the window's thread.
class IAdjustView {
public:
    virtual ~IAdjustView() = default;
    virtual void rdy_Adjustment(int /*rng*/) {}  // the range being adjusted
    virtual void UpdateGauge(int /*count*/) {}   // ranges finished so far
    virtual void Interrupt() {}                  // the run was stopped by request
    virtual void ShowMessage(const TMainteMessage& /*m*/) {}
};

enum class TAdjustOutcome { Finished, Canceled, Failed };

struct TAdjustResult {
    TAdjustOutcome outcome = TAdjustOutcome::Failed;
    int m_iCnt = 0;        // ranges finished
    int m_iRng = 0;        // range the run ended at
    bool m_bOfsErr = false;
    bool m_bE500 = false;  // the link failed, the unit's answer was not understood, or the store
                           // failed: the tool needs a restart in user mode
    bool stored = false;   // MW and MT were sent and the unit acknowledged the store
    TMainteMessage message;
};

// One run over the selected ranges. stopRequest is polled between ranges. Nothing is stored
// after an E500 failure. The store (MW, MT) comes before the report, so that a store the unit
// did not take is reported as a failure rather than after a finish message.
TAdjustResult runAdjustment(const TAdjustVRng& ranges, bool admin, IUnitPort& port, IAdjustView& view,
                            const std::atomic<bool>& stopRequest);

// Buttons of the window after a run (ResetBtnCtrl), while a run or a factory reset goes on, and
// after a factory reset.
struct TMainteButtons {
    bool lang = true, reset = true, exit = true, start = true, stop = false, checks = true;
};
TMainteButtons buttonsAfterRun(bool admin, bool e500);
TMainteButtons buttonsWhileBusy();
TMainteButtons buttonsAfterFactoryReset(bool done);

// The worker. Construction sets the running flag; it is cleared as the thread's very last step,
// after the last command, so the window enables its buttons on finished() only. sendCommand,
// linkFailed and the view calls are made on the thread that created the worker (the window's),
// which must keep its event loop running; the worker waits for each. The hand-over goes through
// a pipe watched by a socket notifier and a mutex-guarded task slot, so thread checkers see
// every hand-over. Waits run on the worker through workerWait (default: sleep).
class TAdjustOfs : public QThread {
    Q_OBJECT
public:
    TAdjustOfs(const TAdjustVRng& ranges, bool admin, IUnitPort& port, IAdjustView& view,
               std::atomic<bool>& stopRequest, std::atomic<bool>& running, QObject* parent = nullptr);
    ~TAdjustOfs() override;

    std::function<void(int ms)> workerWait;

    // Valid once the thread has finished.
    TAdjustResult result() const;

    // Runs f on the creating thread and waits for it (worker side).
    void callOnCreatorThread(const std::function<void()>& f);

protected:
    void run() override;

private:
    void runPendingTask();

    int m_pipe[2] = {-1, -1};
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    std::function<void()> m_task;
    bool m_taskDone = true;
    TAdjustVRng m_ranges;
    bool m_admin;
    IUnitPort& m_port;
    IAdjustView& m_view;
    std::atomic<bool>& m_stop;
    std::atomic<bool>& m_running;
    TAdjustResult m_result;
};

}  // namespace varnelta::maintenance

#endif
