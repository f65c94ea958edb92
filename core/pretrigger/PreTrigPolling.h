// Pre-trigger mode without a window: the file header from the unit's settings answer, what the
// tab shows for a unit status, the polling step shared by the thread and the timer poller, and the
// polling thread TPreTrigPol. Every command goes through the one dispatcher on its owner's thread.
#ifndef VARNELTA_PRETRIG_POLLING_H
#define VARNELTA_PRETRIG_POLLING_H

#include "CommandDispatcher.h"
#include "UnitWorker.h"
#include "PtFile.h"

#include <QString>
#include <QTimer>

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

// The question before a start: "MSGI0304" (the record in the unit is deleted) while a record can
// be read, else "MSGI0302".
QString preTStartQuestion(bool readEnabled);

// btnPreTStartClick after the question: PL; PS first unless the unit is idle ("Y0"); PR. Returns
// an empty id when the unit took the start (acknowledge exactly "Y"), "MSGE0600" when it did not,
// and an empty id with linkLost when an exchange failed (the dispatcher's link-lost path has run).
struct TPreTrigStart {
    bool started = false;
    bool linkLost = false;
    QString msgId;
};
TPreTrigStart startPreTrigCapture(TCommandDispatcher& disp);

// What entering the mode (GoPreTrigMode) or finding the unit in it at connection shows for the
// status of the first PL: "Y0" idle (propPreTStatus 0, READY); "Y4" a record is held (3, CAPTURE,
// both gauges full); any other a capture under way (1, the state's view with the percentage of its
// progress byte, without the over-100 rule) and a poller to start.
struct TPreTrigEntry {
    int preTStatus = kPreTIdle;
    bool startPolling = false;
    TPreTrigView view;
};
TPreTrigEntry preTrigEntryOf(const PreTrigStatus& st);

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
class TPreTrigPol : public TUnitWorker {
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

// The timer poller (TWin2KPreTrigPol), the choice for systems where the thread is not used: one
// polling step per tick of its 100 ms timer on the owner's thread, while ExecWin2KPol is set and
// the status is not "Y4". Same callbacks and ends as the thread (it also ends at "Y0"); a failed
// PL has already taken the dispatcher's link-lost path (no thread runs), and the timer stops.
class TWin2KPreTrigPol : public QObject {
    Q_OBJECT
public:
    explicit TWin2KPreTrigPol(TCommandDispatcher& disp, QObject* parent = nullptr);

    std::function<void(const TPreTrigView&)> onPolled;
    std::function<void(TPreTrigPollEnd, const TPreTrigView&)> onFinished;

    void setIntervalMs(int ms) { m_timer.setInterval(ms); }
    // Initpolling (status "Y1", no offset, the over-100 rule off, m_bExecute set) and the timer.
    void Initpolling();
    // Clears m_bExecute and stops the timer; onFinished with Stopped, or Complete at "Y4".
    void FinPolling();
    bool ExecWin2KPol() const { return m_bExecute; }
    const QString& strPolAck() const { return m_poll.strPolAck(); }

private:
    void TimerPreTrigPolingTimer();

    TCommandDispatcher& m_disp;
    TPreTrigPolling m_poll;
    QTimer m_timer;
    bool m_bExecute = false;
};

} // namespace varnelta

#endif
