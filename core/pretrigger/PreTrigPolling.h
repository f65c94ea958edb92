// Pre-trigger mode without a window: the file header from the unit's settings answer, what the
// tab shows for a unit status, the polling step shared by the thread and the timer poller, and the
// polling thread TPreTrigPol. Every command goes through the one dispatcher on its owner's thread.
#ifndef VARNELTA_PRETRIG_POLLING_H
#define VARNELTA_PRETRIG_POLLING_H

#include "CommandDispatcher.h"
#include "PreTrigWorker.h"
#include "PtFile.h"

#include <QString>

#include <functional>

namespace varnelta {

// propPreTStatus values.
enum PreTStatus : int { kPreTIdle = 0, kPreTCapturing = 1, kPreTReading = 2, kPreTAvailable = 3 };

// Enabled state of btnPreTRead, btnPreTStart and btnPreTInterr for a propPreTStatus value.
struct TPreTButtons {
    bool read = false;
    bool start = true;
    bool interr = false;
};
TPreTButtons preTButtons(int preTStatus);

// PreT_PARAM_WRITE's parsing: the settings answer ("PK" acknowledge without its "Y") read as a
// whole (every field present and in range, EXT2 only in super-user mode) and turned into the
// file header: time-base index, the ranges, offset-knob tops graph top + 250 - offset code, the
// trigger channel and edge (0 rise, 1 fall, 2 both), the couplings from the coupling digit, the
// probes. False when the answer does not parse; *rec is then untouched.
bool preTParamFromSettings(QStringView answer, bool superUser, TPreTPARAM* rec);

// What the tab shows for a unit status.
struct TPreTrigView {
    QString state;           // m_strRet: the first two characters of the PL acknowledge
    int percent = 0;         // lblPreTProgess (shown followed by " %")
    bool percentVisible = false;
    int gauge1 = 0;          // Gauge1 and Gauge2, 0..100 (100: full)
    int gauge2 = 0;
    int statusDisplay = -1;  // UpDateDisp value, -1 leaves the status line as it is
};
// "Y1": Gauge1 the percentage, status 17 with the percentage; "Y2": Gauge1 full, status 11
// without it; "Y3": Gauge1 full, Gauge2 the percentage, status 18 with it; "Y4": both full,
// status 15 without it. Anything else leaves status and gauges (percentage hidden).
TPreTrigView preTrigViewOf(const QString& state, int percent);

// The polling step of both pollers (polling): PL, the status and the percentage with the over-100
// rule. Missing or non-hexadecimal progress digits read as 0.
class TPreTrigPolling {
public:
    // Initpolling: status "Y1", no offset, the over-100 rule off.
    void Initpolling();
    // One PL; false when the exchange failed (gbComErr), the view then unchanged.
    bool polling(TCommandDispatcher& disp, TPreTrigView* view);
    const QString& strPolAck() const { return m_strRet; }

private:
    QString m_strRet = QStringLiteral("Y1");
    TPreTrigProgress m_progress;
};

// How a polling thread ended.
enum class TPreTrigPollEnd {
    Complete,  // "Y4": the record is held; read-out possible
    Stopped,   // stopped by request (interrupt, closing) or the unit holds no capture any more
    LinkLost,  // PL failed: the link was declared lost through the dispatcher
};

// The polling thread: PL after PL until the record is complete ("Y4"), a stop request, or a failed
// exchange. Each PL runs on the owner's thread; the step's view goes to onPolled, the end to
// onFinished (FinPolling), both on the owner's thread. A failed PL ends in the dispatcher's
// link-lost path once the thread has ended (gbThreadRun clear), not in a silent stop.
class TPreTrigPol : public TPreTrigWorker {
    Q_OBJECT
public:
    explicit TPreTrigPol(TCommandDispatcher& disp, QObject* parent = nullptr);
    ~TPreTrigPol() override;

    std::function<void(const TPreTrigView&)> onPolled;
    std::function<void(TPreTrigPollEnd, const TPreTrigView&)> onFinished;

    // Pause between two PL, on the thread (default 50 ms, the graph timer's pace in this mode);
    // a stop request ends it at once.
    void setIntervalMs(int ms) { m_intervalMs = ms; }

    // Initpolling and the thread (sets gbThreadRun); false when it could not be started.
    bool start();
    // btnPreTInterrClick after the question: stops the thread (waiting for its end), then PS.
    void interrupt();

    TPreTrigPollEnd result() const { return m_end; }

protected:
    void threadFinished() override;

private:
    void Execute();

    TCommandDispatcher& m_disp;
    TPreTrigPolling m_poll;
    TPreTrigView m_last;
    TPreTrigPollEnd m_end = TPreTrigPollEnd::Stopped;
    int m_intervalMs = 50;
};

} // namespace varnelta

#endif
