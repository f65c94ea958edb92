/*
 * Starts a pre-trigger capture in the unit, turns the unit's state answers Y0 to Y4 into what the
 * window shows, and polls until the capture ends or the link fails. An answer is read from ack()
 * only after comErr() came back false for that command. One status exchange lives in
 * TPreTrigPolling; TPreTrigPol repeats it from a worker thread and TWin2KPreTrigPol from a QTimer.
 * Both hand views to onPolled and finish through onFinished, on Y4, Y0, a stop or a lost link.
 */
#include "PreTrigPolling.h"

#include "AcquisitionCycle.h"
#include "ScreenGeometry.h"
#include "locale/MsgIds.h"

namespace varnelta {

namespace {
constexpr int kFull = 100;
// The offset-knob top is the graph's top + 250 - the unit's offset code.
constexpr int kKnobTopBase = kGraphTop + 250;
} // namespace

TPreTButtons preTButtons(int preTStatus)
{
    switch (preTStatus) {
    case kPreTCapturing:
        return {false, false, true};
    case kPreTReading:
        return {false, false, false};
    case kPreTAvailable:
        return {true, true, false};
    default:
        return {false, true, false};
    }
}

// The answer is parsed into locals and *rec is assigned last, so a rejected answer leaves the
// caller's record as it was.
bool preTParamFromSettings(QStringView answer, bool superUser, TPreTPARAM* rec)
{
    TSettingsBody b;
    if (!parseSettingsBody(answer, superUser, &b))
        return false;
    TPreTPARAM r;
    r.SampleTime = b.timeBaseIndex;
    r.MesTime = kPtSamplesPerChannel;
    r.VRangeIdx = {b.range[0], b.range[1]};
    // A higher offset code gives a smaller top: code 250 puts the knob at kGraphTop, stored as
    // kGraphTop - kPtOffsetBias.
    for (int ch = 0; ch < 2; ++ch)
        r.Offset[static_cast<size_t>(ch)] = kKnobTopBase - b.offsetCode[ch] - kPtOffsetBias;
    r.TrigCh = b.trigSource();
    r.TrigEdge = b.trigEdge();
    // One code covers both channels: 1 sets CH1, 2 sets CH2, 3 sets both, and other values leave
    // both at 0.
    r.Ch1Coupling = (b.coupling == 1 || b.coupling == 3) ? 1 : 0;
    r.Ch2Coupling = (b.coupling == 2 || b.coupling == 3) ? 1 : 0;
    r.ProbeIdx = {b.probe[0], b.probe[1]};
    *rec = r;
    return true;
}

// The first gauge stays full once Y1 is over: Y3 at 40 percent gives gauge1 100 and gauge2 40. An
// unlisted state keeps the default gauges and status; the percentage is not clamped here.
TPreTrigView preTrigViewOf(const QString& state, int percent)
{
    TPreTrigView v;
    v.state = state;
    v.percent = percent;
    if (state == u"Y1") {
        v.gauge1 = percent;
        v.statusDisplay = kStatAcqPre;
        v.percentVisible = true;
    } else if (state == u"Y2") {
        v.gauge1 = kFull;
        v.statusDisplay = kStatWaiting;
    } else if (state == u"Y3") {
        v.gauge1 = kFull;
        v.gauge2 = percent;
        v.statusDisplay = kStatAcqPost;
        v.percentVisible = true;
    } else if (state == u"Y4") {
        v.gauge1 = v.gauge2 = kFull;
        v.statusDisplay = kStatPreCapture;
    }
    return v;
}

QString preTStartQuestion(bool readEnabled)
{
    return readEnabled ? MsgIds::PreTrigStartDeletesRecord : MsgIds::PreTrigStartQuestion;
}

TPreTrigStart startPreTrigCapture(TCommandDispatcher& disp)
{
    TPreTrigStart r;
    const auto failed = [&] { return disp.comErr(); };
    disp.propSetCom(kCmdPL);
    if (failed()) {
        r.linkLost = true;
        return r;
    }
    // Any state but Y0, a finished Y4 included, is stopped before the start command. The stop's
    // own answer is not examined, only the link.
    if (readPreTrigStatus(disp.ack()).state != u"Y0") {
        disp.propSetCom(kCmdPS);
        if (failed()) {
            r.linkLost = true;
            return r;
        }
    }
    disp.propSetCom(kCmdPR);
    if (failed()) {
        r.linkLost = true;
        return r;
    }
    // A refusal sets msgId and leaves linkLost false, so the caller can tell it from a broken
    // link.
    r.started = disp.ack() == u"Y";
    if (!r.started)
        r.msgId = MsgIds::PreTrigStartFailed;
    return r;
}

TPreTrigEntry preTrigEntryOf(const PreTrigStatus& st)
{
    TPreTrigEntry e;
    // Handled apart because preTrigViewOf has no case for Y0 and would not set the ready status.
    if (st.state == u"Y0") {
        e.view.state = st.state;
        e.view.statusDisplay = kStatReady;
        return e;
    }
    if (st.state == u"Y4") {
        e.preTStatus = kPreTAvailable;
        e.view = preTrigViewOf(st.state, kFull);
        return e;
    }
    e.preTStatus = kPreTCapturing;
    e.startPolling = true;
    e.view = preTrigViewOf(st.state, st.percent());
    return e;
}

void TPreTrigPolling::Initpolling()
{
    // Y1 stands in until the first answer; a Y4 kept from the previous run would make the timer
    // handler return without polling.
    m_strRet = QStringLiteral("Y1");
    m_progress = TPreTrigProgress();
}

// On a lost link both *view and the stored state keep their earlier values.
bool TPreTrigPolling::polling(TCommandDispatcher& disp, TPreTrigView* view)
{
    disp.propSetCom(kCmdPL);
    if (disp.comErr())
        return false;
    const PreTrigStatus st = readPreTrigStatus(disp.ack());
    m_strRet = st.state;
    *view = preTrigViewOf(m_strRet, m_progress.update(st.percent()));
    return true;
}

// ---- The polling thread -----------------------------------------------------------------------

TPreTrigPol::TPreTrigPol(TCommandDispatcher& disp, QObject* parent)
    : TUnitWorker(disp.usb().state(), parent), m_disp(disp)
{
}

TPreTrigPol::~TPreTrigPol() { stopAndWait(); }

bool TPreTrigPol::start()
{
    if (running())
        return false;
    m_poll.Initpolling();
    m_end = TPreTrigPollEnd::Stopped;
    return startThread([this] { Execute(); });
}

void TPreTrigPol::Execute()
{
    bool failed = false;
    for (;;) {
        bool ok = true;
        TPreTrigView view;
        // The lambda writes ok and view by reference, so it must have finished before the loop
        // goes on.
        runOnOwner([&] {
            ok = m_poll.polling(m_disp, &view);
            if (ok && onPolled)
                onPolled(view);
        });
        if (!ok) {
            failed = true;
            break;
        }
        m_last = view;
        // The unit holds the record, or holds no capture any more (stopped elsewhere, switched
        // off): either way there is nothing left to poll for.
        if (view.state == u"Y4" || view.state == u"Y0" || gbMeasEnd)
            break;
        // The end flag is tested again after the pause, so a stop during it causes no further
        // exchange.
        pauseMs(m_intervalMs);
        if (gbMeasEnd)
            break;
    }
    m_end = failed ? TPreTrigPollEnd::LinkLost
                   : m_last.state == u"Y4" ? TPreTrigPollEnd::Complete : TPreTrigPollEnd::Stopped;
    // The link-lost path and FinPolling run once no measurement thread counts as running.
    m_st.gbThreadRun = false;
}

void TPreTrigPol::threadFinished()
{
    // The link is declared lost before onFinished, so the callback already finds that state.
    if (m_end == TPreTrigPollEnd::LinkLost)
        m_disp.declareLinkLost();
    const TPreTrigView view = m_end == TPreTrigPollEnd::Complete
                                  ? preTrigViewOf(QStringLiteral("Y4"), kFull)
                                  : m_last;
    if (onFinished)
        onFinished(m_end, view);
}

void TPreTrigPol::interrupt()
{
    // The thread is stopped first so that no status poll can overlap or follow the stop command.
    stopAndWait();
    m_disp.propSetCom(kCmdPS);
}

// ---- The timer poller -------------------------------------------------------------------------

namespace {
constexpr int kWin2KIntervalMs = 100;
} // namespace

TWin2KPreTrigPol::TWin2KPreTrigPol(TCommandDispatcher& disp, QObject* parent) : QObject(parent), m_disp(disp)
{
    m_timer.setInterval(kWin2KIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { TimerPreTrigPolingTimer(); });
}

void TWin2KPreTrigPol::Initpolling()
{
    m_poll.Initpolling();
    m_bExecute = true;
    // The first exchange comes one interval later, not at once.
    m_timer.start();
}

void TWin2KPreTrigPol::FinPolling()
{
    // Polling is shut down before the callback, which may therefore start a new run.
    m_bExecute = false;
    m_timer.stop();
    const bool complete = m_poll.strPolAck() == u"Y4";
    if (onFinished)
        onFinished(complete ? TPreTrigPollEnd::Complete : TPreTrigPollEnd::Stopped,
                   preTrigViewOf(m_poll.strPolAck(), complete ? kFull : 0));
}

void TWin2KPreTrigPol::TimerPreTrigPolingTimer()
{
    if (!m_bExecute || m_poll.strPolAck() == u"Y4")
        return;
    TPreTrigView view;
    // On failure the callback receives a default view, since polling left it untouched.
    if (!m_poll.polling(m_disp, &view)) {
        m_bExecute = false;
        m_timer.stop();
        if (onFinished)
            onFinished(TPreTrigPollEnd::LinkLost, view);
        return;
    }
    if (onPolled)
        onPolled(view);
    // The last state has already gone to onPolled, so the end is reported after it.
    if (view.state == u"Y4" || view.state == u"Y0")
        FinPolling();
}

} // namespace varnelta
