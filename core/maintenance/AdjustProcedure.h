// The offset adjustment: range by range, select the range, set its trigger, run, give the
// adjustment order and check the answer; report the outcome and have the unit store the result.
// runAdjustment is the procedure itself (any thread, any port); TAdjustOfs runs it on a worker
// thread that hands every command and every window update to the window's thread and waits.
#ifndef VARNELTA_MAINTE_ADJUST_PROCEDURE_H
#define VARNELTA_MAINTE_ADJUST_PROCEDURE_H

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "MainteCommands.h"
#include "UnitPort.h"

namespace varnelta::maintenance {

constexpr int kAdjustRunWaitMs = 480;  // after OR, before the adjustment order
constexpr int kAdjustStoreWaitMs = 200;  // after MT: the unit stores the trims
constexpr int kAdjustStartWaitMs = 1000; // after the MW that precedes a run

// A message box of the procedures: its id ("MSGI0503", "MSGE0502", ...), its icon, and what
// goes into the text's %1, %2 ... places.
struct TMainteMessage {
    QString id;
    bool error = false;
    QStringList args;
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
// after an E500 failure. A refusal (501-503, or "Y" with a number the tool does not know) ends
// the run at that range and the ranges before it are stored; an unknown number is reported as
// MSGE0900 with the range's name and the answer. The store (MW, MT) comes before the report, so
// that a store the unit did not take is reported as a failure rather than after a finish message.
// A failed link stops the run at the failing command: no command of the range, no MW, no MT
// follows it.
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

// The worker. Construction sets the running flag; the thread clears it after the last command,
// just before it signals its end, so the window enables its buttons on finished() only. sendCommand,
// linkFailed and the view calls are made on the thread that created the worker (the window's),
// which must keep its event loop running; the worker waits for each.
//
// The run goes on a std::thread. Each call is handed over in a slot guarded by a std::mutex and
// answered through a std::condition_variable; a pipe watched by a socket notifier wakes the
// window's thread, for every call and once more at the end, when the thread is joined and
// finished() is emitted. Texts cross in copies of their own (never a shared QString), so no
// string data is ever referenced from both threads. Waits run on the worker through workerWait
// (default: sleep).
class TAdjustOfs : public QObject {
    Q_OBJECT
public:
    TAdjustOfs(const TAdjustVRng& ranges, bool admin, IUnitPort& port, IAdjustView& view,
               std::atomic<bool>& stopRequest, std::atomic<bool>& running, QObject* parent = nullptr);
    // A run still going is abandoned: calls not yet served are answered as a failed link without
    // reaching the port or the view, and the thread is joined.
    ~TAdjustOfs() override;

    std::function<void(int ms)> workerWait;

    // Starts the run (once). Without a pipe or a thread the run goes on the calling thread, and
    // finished() still comes from the event loop.
    void start();
    // Started and finished() not yet emitted.
    bool isRunning() const { return m_started && !m_finished; }

    // Valid once finished() has been emitted.
    TAdjustResult result() const;

    // A call of the run, made on the worker and served on the creating thread.
    struct TCall {
        enum class Kind { Send, LinkFailed, RangeReady, Gauge, Interrupt, Message };
        Kind kind = Kind::LinkFailed;
        QString text;  // command or message id
        int number = 0;
        bool flag = false;
        QStringList args;  // a message's %1, %2 ...
    };
    struct TReply {
        QString ack;
        bool failed = true;
    };
    // Worker side: hands c to the creating thread and waits for the reply. Once the worker is
    // abandoned it answers at once: a failed link, no acknowledgement.
    TReply call(TCall c);

signals:
    // On the creating thread, after the thread has been joined.
    void finished();

private:
    void threadMain(IUnitPort& port, IAdjustView& view);
    void onWake();
    TReply serve(TCall& c);
    void wake();

    int m_pipe[2] = {-1, -1};
    mutable std::mutex m_mutex;
    std::condition_variable m_replied;
    std::optional<TCall> m_call;    // guarded
    std::optional<TReply> m_reply;  // guarded
    bool m_abandoned = false;       // guarded
    bool m_ended = false;           // guarded
    TAdjustResult m_result;         // guarded
    std::thread m_thread;
    bool m_started = false;   // creating thread only
    bool m_finished = false;  // creating thread only
    TAdjustVRng m_ranges;
    bool m_admin;
    IUnitPort& m_port;
    IAdjustView& m_view;
    std::atomic<bool>& m_stop;
    std::atomic<bool>& m_running;
};

}  // namespace varnelta::maintenance

#endif
