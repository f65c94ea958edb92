#include "AcquisitionCycle.h"
#include "locale/MsgIds.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace varnelta {

QString statusTextOf(int value)
{
    switch (value) {
    case kStatRun: return QStringLiteral("RUN");
    case kStatStop: return QStringLiteral("STOP");
    case kStatAutoScale: return QStringLiteral("AUTO SCALE");
    case kStatCapture: return QStringLiteral("CAPTURE");
    case kStatReady: return QStringLiteral("READY");
    case kStatRec: return QStringLiteral("REC");
    case kStatCollapse: return QStringLiteral("COLLAPSE");
    case kStatTimeOver: return QStringLiteral("TIMEOVER");
    case kStatWaiting: return QStringLiteral("WAITING..");
    case kStatAdjusting: return QStringLiteral("ADJUSTING..");
    case kStatFinish:
    case kStatReadOutFinish: return QStringLiteral("FINISH");
    case kStatPreCapture: return QStringLiteral("CAPTURE");
    case kStatInterrupt: return QStringLiteral("INTERRUPT");
    case kStatAcqPre: return QStringLiteral("ACQUISITION (PRE)");
    case kStatAcqPost: return QStringLiteral("ACQUISITION (POST)");
    case kStatSizeOver: return QStringLiteral("SIZEOVER");
    default: return QString();
    }
}

namespace {
constexpr int kOneCpuStoppedSleepMs = 33;
}  // namespace

void waitWithEvents(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TAcquisitionCycle::TAcquisitionCycle(IDeviceLink& link, bool superUser)
{
    m_set.m_bSuperU = superUser;
    m_conn = std::make_unique<TConnectionState>();
    m_usb = std::make_unique<TFtdiUSB>(*m_conn, link);
    m_disp = std::make_unique<TCommandDispatcher>(*m_usb, m_set, m_logger, m_preTrig);
    m_disp->onLinkLost = [this] { SetConnectState_False(); };
    setWait(waitWithEvents);
    m_timerGraph.setObjectName(QStringLiteral("TimerGraph"));
    m_timerGraph.setInterval(kGraphIntervalStartMs);
    QObject::connect(&m_timerGraph, &QTimer::timeout, [this] { TimerGraphTimer(); });
}

TAcquisitionCycle::~TAcquisitionCycle()
{
    m_timerGraph.stop();
}

void TAcquisitionCycle::setWait(std::function<void(int)> wait)
{
    m_wait = std::move(wait);
    m_disp->wait = [this](int ms) { this->wait(ms); };
}

void TAcquisitionCycle::wait(int ms)
{
    if (m_wait)
        m_wait(ms);
}

int TAcquisitionCycle::subscribe(FrameObserver fn)
{
    const int id = m_nextObserver++;
    m_observers.emplace_back(id, std::move(fn));
    return id;
}

void TAcquisitionCycle::unsubscribe(int id)
{
    std::erase_if(m_observers, [id](const auto& o) { return o.first == id; });
}

// ---- state shown by the window ------------------------------------------------------------------

void TAcquisitionCycle::UpDateDisp(int value)
{
    m_iUpDateDisp = value;
    view().statusChanged(value);
}

void TAcquisitionCycle::setControls(const std::function<void(TCycleControls&)>& change)
{
    TCycleControls c = m_controls;
    change(c);
    // The first state is always shown: the window's buttons start as its layout made them.
    if (c == m_controls && m_bControlsShown)
        return;
    m_bControlsShown = true;
    m_controls = c;
    view().controlsChanged(m_controls);
}

void TAcquisitionCycle::SetWaveState(int state)
{
    const bool stopped = state != 0;
    m_RunStop = stopped ? 1 : 0;
    setControls([&](TCycleControls& c) {
        c.btnAutoScale = !stopped;
        c.btnSnap = stopped;
        // A waveform is on the screen: the status of the last block that brought one (most polls
        // of a running display find no new waveform, so the last poll's status would not do).
        c.btnCSV = stopped && m_iWaveStat != 0;
        c.btnExp = c.btnImp = state == 1 && m_set.m_icmbTrigKind != kTrigSingle;
        c.printMenus = stopped;
    });
}

void TAcquisitionCycle::SetpropGTimer(bool on)
{
    if (on) {
        if (!m_bClosing)
            m_timerGraph.start();
        return;
    }
    // Everything runs on one thread: a tick still executing can only be the caller's own
    // caller, so it ends when this returns. Stopping the timer is all that is needed.
    m_timerGraph.stop();
}

void TAcquisitionCycle::propSetCom(int n)
{
    if (!m_bUnitOpen)
        return;
    m_disp->propSetCom(n);
}

// ---- connect and disconnect -----------------------------------------------------------------------

int TAcquisitionCycle::openUnit()
{
    const int status = m_usb->Open_USB_Device();
    m_bUnitOpen = status == 0;
    return status;
}

TAcquisitionCycle::ConnectOutcome TAcquisitionCycle::connectAtStartup(IReflectView* reflect)
{
    const int status = openUnit();
    if (status != 0 || m_conn->gbOpenPurgeErr) {
        SetConnectState_False();
        return ConnectOutcome::LinkLost;
    }
    return SetConnectState_True(reflect);
}

TAcquisitionCycle::ConnectOutcome TAcquisitionCycle::SetConnectState_True(IReflectView* reflect)
{
    m_bOnline = true;
    const TCommandDispatcher::ConnectResult r = m_disp->connectSequence(reflect, /*readBackPreTrigger=*/true);
    switch (r.outcome) {
    case TCommandDispatcher::ConnectOutcome::PreTrigger:
        // The unit holds or is still recording a pre-trigger record (PK already applied): the
        // program goes on in pre-trigger mode. MW, MP or PT would idle the unit or change the
        // capture, so none is sent.
        m_preTrigReadBack = r.readBack;
        // The settings came from the unit: nothing to send back (MP or PT would restart the
        // capture's set-up), whatever the read-back requested.
        m_set.m_iM_ComF = 0;
        m_set.m_iOTComF = 0;
        m_set.m_iMode = kModePreTrigger;
        m_timerGraph.setInterval(kGraphIntervalSlowMs);
        m_Cal = 0;
        setControls([](TCycleControls& c) { c.ImgCAL = false; });  // OL follows
        view().dispWaveRequested(kDispLockedValue);
        view().captionChanged(true);
        UpDateDisp(kStatReady);
        m_preTrigResume = m_disp->enterPreTriggerMode(true, /*settingsReadBack=*/true);  // PL, OL
        return m_conn->gbLinkLost ? ConnectOutcome::LinkLost : ConnectOutcome::PreTriggerHeld;
    case TCommandDispatcher::ConnectOutcome::LinkLost:
        if (r.unitMode == kUnitModeFailed) {
            // The dispatcher has reported the lost link already; this says what to do.
            view().disconnected(MsgIds::UsbCommunicationError);
        }
        return ConnectOutcome::LinkLost;
    case TCommandDispatcher::ConnectOutcome::Scope:
        break;
    }
    if (!r.online)
        m_bOnline = false;
    OscilloSetup();
    if (m_conn->gbLinkLost)
        return ConnectOutcome::LinkLost;
    return m_bOnline ? ConnectOutcome::Online : ConnectOutcome::Offline;
}

void TAcquisitionCycle::SetConnectState_False()
{
    if (m_bClosing) {
        m_bOnline = false;
        return;
    }
    view().captionChanged(false);
    m_bOnline = false;
    setControls([](TCycleControls& c) { c.modeMenus = false; });
    m_timerGraph.stop();
    m_bClosing = true;
    view().disconnected(disconnectMessageId(*m_conn, m_set.m_iMode == kModePreTrigger));
}

// ---- oscilloscope set-up and trigger kind ----------------------------------------------------------

void TAcquisitionCycle::OscilloSetup()
{
    view().beforeOscilloSetup();
    m_disp->oscilloscopeSetup(m_bOnline);  // MO, OT, OR and the commands of the trigger kind
    if (m_bOnline) {
        view().captionChanged(true);
        UpDateDisp(kStatRun);
        applyTriggerKind(/*sendCommands=*/false);  // the set-up has sent them
        if (!m_bOnline)
            return;
        view().dispWaveRequested(m_set.m_iDispWave);
        m_bFFTTrigCatch = false;
    } else {
        view().captionChanged(false);
    }
    view().afterOscilloSetup();
}

void TAcquisitionCycle::propcmbTrigSet()
{
    applyTriggerKind(/*sendCommands=*/true);
}

void TAcquisitionCycle::applyTriggerKind(bool sendCommands)
{
    if (m_set.m_icmbTrigKind != kTrigSingle) {
        m_iSingle = 0;
        if (sendCommands)
            m_disp->applyTriggerKindCommands(m_bOnline);  // OR requested for the next tick
        UpDateDisp(kStatRun);
        SetWaveState(0);
        setControls([](TCycleControls& c) { c.btnStop = true; });
        return;
    }
    if (!m_bOnline)
        return;
    SetpropGTimer(false);
    m_iSingle = 1;
    UpDateDisp(kStatStop);
    SetWaveState(2);
    if (sendCommands)
        m_disp->applyTriggerKindCommands(m_bOnline);  // OS and OT at once
    if (!m_bOnline)
        return;
    setControls([](TCycleControls& c) {
        c.btnRun = true;
        c.btnStop = false;
    });
    view().measurementsCleared();
    if (m_bStartup) {
        SetpropGTimer(true);
    } else {
        m_bStartSingle = true;
        setControls([](TCycleControls& c) { c.btnCSV = false; });
    }
}

void TAcquisitionCycle::enterScopeMode()
{
    m_Cal = 0;
    setControls([](TCycleControls& c) { c.ImgCAL = false; });
    m_set.m_iMode = kModeScope;
    if (m_bOnline) {
        propSetCom(kCmdMW);
        if (!m_bOnline)
            return;
    }
    OscilloSetup();
}

void TAcquisitionCycle::enterLoggerMode()
{
    m_Cal = 0;
    setControls([](TCycleControls& c) { c.ImgCAL = false; });
    m_disp->enterLoggerMode(m_bOnline);
}

PreTrigStatus TAcquisitionCycle::enterPreTriggerMode()
{
    m_Cal = 0;
    setControls([](TCycleControls& c) { c.ImgCAL = false; });
    m_timerGraph.setInterval(kGraphIntervalSlowMs);
    return m_disp->enterPreTriggerMode(m_bOnline, /*settingsReadBack=*/false);
}

// ---- mode switch -----------------------------------------------------------------------------------

TModeView TAcquisitionCycle::switchMode(const TModeRequest& request)
{
    const int from = m_set.m_iMode;
    TModeView v;
    v.mode = request.mode;
    v.previous = from;
    // A menu command waits for nothing: it is ignored while another command runs, and the
    // oscilloscope also while a logger or pre-trigger thread runs.
    std::optional<TBusyGuard> busy;
    if (request.menuCommand) {
        if (request.mode == kModeScope && m_conn->gbThreadRun)
            return v;
        busy.emplace(gbUiBusy);
        if (!busy->acquired())
            return v;
    }
    if (request.mode != kModeScope && request.mode != kModeLogger && request.mode != kModePreTrigger)
        return v;  // auto scale is a command of its own (autoScale)

    // The rate rules of the menu commands: told before anything changes.
    TPreTrigRateFit fit;
    QString alert;
    if (request.menuCommand) {
        if (request.mode == kModeScope && from == kModeLogger && loggerTooSlowForScope(request.logSampIdx))
            alert = MsgIds::RateRaisedToLoggerMinimum;
        else if (request.mode == kModeLogger && scopeTooFastForLogger(m_set.m_iSampRate))
            alert = MsgIds::RateLoweredToLoggerMaximum;
        else if (request.mode == kModePreTrigger) {
            fit = fitPreTriggerRate(from == kModeLogger, m_set.m_iSampRate, request.logSampIdx);
            alert = fit.msgId;
        }
        if (!alert.isEmpty())
            view().modeAlert(alert);
    }

    v = modeLookOf(request.mode, from);
    v.alertMsgId = alert;
    if (request.menuCommand && request.mode == kModePreTrigger) {
        v.logSampIdx = fit.logSampIdx;
        m_set.setTimeBase(fit.timeBase);
    }
    SetpropGTimer(false);
    // Leaving pre-trigger mode (or entering it again): the unit stops its capture set-up.
    if (from == kModePreTrigger && !request.resumed) {
        propSetCom(kCmdPS);
        v.leftPreTrigger = true;
    }
    switch (request.mode) {
    case kModeScope: switchToScope(request, v); break;
    case kModeLogger: switchToLogger(v); break;
    default: switchToPreTrigger(request, v); break;
    }
    v.intervalMs = m_timerGraph.interval();
    v.printMenu = v.maintenanceMenus && m_controls.printMenus;
    v.autoMeasureBk = m_iAutoMeasureBk;
    return v;
}

void TAcquisitionCycle::switchToScope(const TModeRequest& request, TModeView& v)
{
    if (m_bStartup)
        m_timerGraph.setInterval(kGraphIntervalScopeMs);
    enterScopeMode();  // MW when online, the oscilloscope set-up
    if (m_bClosing)
        return;
    if (m_bStartup) {
        wait(100);
        // Back from another mode: the sensor chosen in the sensor list applies again.
        if (v.previous != kModeScope)
            m_set.m_iSensor = std::clamp(request.attachedSensor, 0, kSensorCount - 1);
        m_set.applySensor();
        v.selectorsChanged = true;
        if (v.previous != kModeScope) {
            setAutoMeasure(m_iAutoMeasureBk);
            v.autoMeasure = m_iAutoMeasure;
        }
        v.sensorList = true;
        // A microphone shows CH1 only, an accelerometer both channels.
        if (m_set.m_iSensor != 0)
            v.dispWave = m_set.m_iSensor >= 5 ? 0 : 2;
        SetpropGTimer(true);
    }
    if (request.menuCommand) {
        v.roll = m_set.applyRollRule(false);
        m_set.updateRollF();
    }
}

void TAcquisitionCycle::switchToLogger(TModeView& v)
{
    m_timerGraph.setInterval(kGraphIntervalSlowMs);
    m_set.m_iMode = kModeLogger;
    measureWithProbe(v, v.previous == kModeScope);
    v.closeAnalysisWindows = true;
    // The logger starts at the rate of the oscilloscope's time base.
    v.logSampIdx = logSampIdxOfTimeBase(m_set.m_iSampRate);
    m_logger.m_icmbLogSamp = v.logSampIdx;
    enterLoggerMode();  // MW and ML when online
    if (m_bClosing)
        return;
    UpDateDisp(kStatReady);
    v.dispWave = kDispLockedValue;
    SetpropGTimer(true);
}

void TAcquisitionCycle::switchToPreTrigger(const TModeRequest& request, TModeView& v)
{
    m_timerGraph.setInterval(kGraphIntervalSlowMs);
    m_set.m_iMode = kModePreTrigger;
    v.dispWave = kDispLockedValue;
    if (request.resumed) {
        v.preTrig = m_preTrigResume;  // PK, PL and OL were sent by the connect sequence
    } else {
        v.closeAnalysisWindows = true;
        v.preTrig = enterPreTriggerMode();  // MW, MP, PT, PL, OL
        if (m_bClosing)
            return;
    }
    UpDateDisp(kStatReady);
    measureWithProbe(v, v.previous == kModeScope || request.resumed);
    if (m_bStartup)
        SetpropGTimer(true);
}

// Logger and pre-trigger mode record with the voltage probe and measure nothing automatically;
// the sensor list and the kept choice stay for the return to the oscilloscope.
void TAcquisitionCycle::measureWithProbe(TModeView& v, bool keepChoice)
{
    wait(100);
    m_set.m_iSensor = 0;
    m_set.applySensor();
    if (keepChoice)
        m_iAutoMeasureBk = m_iAutoMeasure;
    setAutoMeasure(kMeasNone);
    v.autoMeasure = m_iAutoMeasure;
    v.sensorList = false;
}

void TAcquisitionCycle::startupFinished()
{
    if (m_bClosing)
        return;
    m_bStartup = true;
    m_timerGraph.setInterval(m_set.m_iMode == kModePreTrigger ? kGraphIntervalSlowMs : kGraphIntervalScopeMs);
    SetpropGTimer(true);
}

TCommandDispatcher::AutoScaleResult TAcquisitionCycle::autoScale(IReflectView* reflect)
{
    TCommandDispatcher::AutoScaleResult r;
    const TBusyGuard busy(gbUiBusy);
    if (!busy.acquired())
        return r;
    SetpropGTimer(false);
    m_Cal = 0;
    setControls([](TCycleControls& c) {
        c.btnAutoScale = false;
        c.ImgCAL = false;
    });
    UpDateDisp(kStatAutoScale);
    if (m_bOnline) {
        m_timerGraph.setInterval(kGraphIntervalSlowMs);
        m_set.m_iMode = kModeAutoScale;
        propSetCom(kCmdMW);
        if (m_bOnline)
            r = m_disp->doAutoScale(reflect);
        if (m_bOnline) {
            m_set.m_iMode = kModeScope;
            m_bStartSingle = false;
            // The set-up sends every setting: requests raised while the reply was applied are
            // carried by it. Requests the set-up raises itself (the display rule may move the
            // trigger source off a hidden channel) stay for the next tick.
            m_set.m_iM_ComF = 0;
            m_set.m_iOTComF = 0;
            OscilloSetup();
        }
        m_timerGraph.setInterval(kGraphIntervalScopeMs);
    }
    if (m_bClosing)
        return r;
    UpDateDisp(kStatRun);
    view().captionChanged(true);
    setControls([](TCycleControls& c) { c.btnAutoScale = true; });
    if (m_bStartup)
        SetpropGTimer(true);
    return r;
}

void TAcquisitionCycle::FormDestroy()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    m_bClosing = true;
    m_timerGraph.stop();
    if (m_bUnitOpen) {
        // MW unless in pre-trigger mode (the capture in the unit goes on) or after a read error.
        m_disp->exitSequence(m_bOnline);
        if (!m_bOnline)
            m_usb->Close_USB_Device();
        m_bUnitOpen = false;
    }
    m_bOnline = false;
}

// ---- user commands ------------------------------------------------------------------------------

void TAcquisitionCycle::cmbTrigKindSelect(int kind)
{
    m_set.m_icmbTrigKind = std::clamp(kind, 0, 2);
    m_set.m_UseObjName = QStringLiteral("cmbTrigKind");
    if (m_set.m_icmbTrigKind == kTrigSingle) {
        if (m_iQuerySingle == 1) {
            view().usedControlDone(m_set.m_UseObjName);
            return;
        }
        propcmbTrigSet();
    } else {
        m_bStartSingle = false;
        view().dispWaveRequested(m_set.m_iDispWave);
        propcmbTrigSet();
        setControls([](TCycleControls& c) {
            c.btnRun = c.btnStop = c.btnAutoScale = c.btnCal = true;
            c.cmbAttachSensor = true;
        });
        m_iQuerySingle = 0;
        m_iInterruptSng = 0;
    }
    if (!m_bOnline)
        return;
    m_set.m_iOTComF = 1;
    m_bFFTTrigCatch = false;
    // The roll rule on the new trigger kind: NORMAL or SINGLE at a roll time base leaves roll.
    m_set.applyRollRule(true);
    m_set.updateRollF();
}

void TAcquisitionCycle::btnRunClick()
{
    if (m_set.m_iSimpleComF)
        return;
    const TBusyGuard busy(gbUiBusy);
    if (!busy.acquired())
        return;
    setControls([](TCycleControls& c) { c.btnRun = false; });
    if (m_bOnline)
        m_set.requestSimpleCommand(kCmdOR);
    UpDateDisp(kStatRun);
    SetWaveState(0);
    if (m_set.m_icmbTrigKind == kTrigSingle) {
        m_iInterruptSng = 0;
        m_iQuerySingle = 1;
        setControls([](TCycleControls& c) {
            c.btnStop = true;
            c.btnAutoScale = false;
            c.cmbAttachSensor = false;
        });
        view().dispWaveRequested(kDispLockedValue);
    } else {
        setControls([](TCycleControls& c) { c.btnRun = true; });
    }
    m_bFFTTrigCatch = false;
}

void TAcquisitionCycle::btnStopClick()
{
    if (gbUiBusy)
        return;
    if (m_set.m_icmbTrigKind == kTrigSingle) {
        m_iInterruptSng = 1;
        UpDateDisp(kStatStop);
        if (m_bOnline)
            m_set.requestSimpleCommand(kCmdOS);
        setControls([](TCycleControls& c) {
            c.btnRun = true;
            c.btnStop = false;
            c.btnSnap = true;
            c.btnCSV = false;
            c.printMenus = true;
        });
        return;
    }
    if (m_set.m_iSimpleComF)
        return;
    const TBusyGuard busy(gbUiBusy);
    if (m_bOnline)
        m_set.requestSimpleCommand(kCmdOS);
    UpDateDisp(kStatStop);
    SetWaveState(1);
    setControls([](TCycleControls& c) { c.btnStop = true; });
}

void TAcquisitionCycle::btnCalClick()
{
    if (m_set.m_iSimpleComF)
        return;
    m_Cal = m_Cal ? 0 : 1;
    m_set.requestSimpleCommand(m_Cal ? kCmdOO : kCmdOL);
    setControls([&](TCycleControls& c) { c.ImgCAL = m_Cal == 1; });
    if (!m_Cal && m_RunStop == 0)
        UpDateDisp(kStatRun);
}

void TAcquisitionCycle::DoResetAll()
{
    m_set.DoResetAll();  // defaults; MO and OT requested
    // A single capture armed or pending under the old kind ends with it: the kind is AUTO now.
    m_iQuerySingle = 0;
    m_iInterruptSng = 0;
    m_bStartSingle = false;
    m_bFFTTrigCatch = false;
    m_Cal = 0;
    setControls([](TCycleControls& c) {
        c.ImgCAL = false;
        c.btnRun = c.btnStop = c.btnAutoScale = c.btnCal = true;
        c.cmbAttachSensor = true;
    });
    if (m_bOnline)
        m_set.requestSimpleCommand(kCmdOL);  // calibration output off
    propcmbTrigSet();                         // AUTO: OR follows OL on the same tick
}

void TAcquisitionCycle::restartDisplay()
{
    m_bFFTTrigCatch = false;
    if (m_bOnline)
        m_set.requestSimpleCommand(kCmdOR);
    UpDateDisp(kStatRun);
    SetWaveState(0);
}

// ---- the tick -------------------------------------------------------------------------------------

void TAcquisitionCycle::drawEmpty()
{
    m_iWaveStat = 0;
    m_frame.bEmpty = true;
    m_frame.bTraces = false;
    m_frame.bNewWave = false;
    m_frame.bMeasured = false;
    m_frame.gDataStat = m_conn->gDataStat;
    m_frame.settings = m_set;
    ++m_frame.seq;
    for (auto& [id, fn] : m_observers)
        fn(m_frame);
}

void TAcquisitionCycle::publish(bool newWave)
{
    // A fetch without a new waveform (status 0) keeps the last one: the timer runs much faster
    // than the unit captures. Only NORMAL without a trigger shows the empty screen (the tick
    // decides that).
    const TConnectionState& c = *m_conn;
    const bool valid = c.gDataStat != 0;
    if (valid)
        m_iWaveStat = c.gDataStat;
    TScopeFrame& f = m_frame;
    f.bEmpty = false;
    f.gDataStat = c.gDataStat;
    f.bNewWave = newWave && valid;
    f.bTraces = (valid || m_iWaveStat != 0) && m_iInterruptSng == 0 && !m_bStartSingle && m_bOnline;
    std::copy(std::begin(c.gRawCH1), std::end(c.gRawCH1), f.gRawCH1.begin());
    std::copy(std::begin(c.gRawCH2), std::end(c.gRawCH2), f.gRawCH2.begin());
    f.settings = m_set;
    // Measurements only from a valid block that is drawn, and only when it is new or a setting
    // changed what they show (a stopped display keeps its values).
    f.bMeasured = f.bTraces && valid && m_iAutoMeasure != kMeasNone && (f.bNewWave || m_bRecompute);
    // The spectra of a received waveform, on every drawing while a spectrum view is open; the
    // samples are converted again only while running (a stopped display keeps its input).
    f.bSpectrum = m_spectrumReq.bOn;
    if (m_spectrumReq.bOn && (c.gDataStat == 1 || c.gDataStat == 2) && (f.bNewWave || m_bRecompute || !f.spectrum.bValid))
        ComputeFrameSpectrum(m_set, f.gRawCH1, f.gRawCH2, m_spectrumReq.fft, m_RunStop == 0, f.spectrum);
    m_bRecompute = false;
    if (f.bMeasured) {
        TMeasureFrame mf;
        mf.raw1 = std::span<const uint16_t>(f.gRawCH1);
        mf.raw2 = std::span<const uint16_t>(f.gRawCH2);
        mf.m_iAutoMeasure = m_iAutoMeasure;
        mf.bRunning = m_RunStop == 0;
        mf.bSpectrumOn = m_spectrumReq.bOn && f.spectrum.bValid;
        mf.bFilteredShown = mf.bSpectrumOn && m_spectrumReq.bFilteredShown && f.spectrum.arrays.bIFFTValid;
        mf.spectra = &f.spectrum.arrays;
        f.measurements = m_autoMeas.Update(m_set, mf);
    }
    ++f.seq;
    for (auto& [id, fn] : m_observers)
        fn(f);
}

void TAcquisitionCycle::TimerGraphTimer()
{
    if (m_MyTimer) {
        // A tick re-entered through message processing only gives the used control back.
        if (!m_set.m_UseObjName.isEmpty())
            view().usedControlDone(m_set.m_UseObjName);
        return;
    }
    if (gbUiBusy)
        return;
    const TBusyGuard tick(m_MyTimer);
    bool drawn = false;
    bool fetched = false;
    if (m_bOnline && !m_bOncomm) {
        const TBusyGuard comm(m_bOncomm);
        const TCommandDispatcher::SentRequests sent = m_disp->sendPendingRequests();
        if (sent.settings || sent.trigger)
            view().usedControlDone(m_set.m_UseObjName);
        if (m_bOnline && m_set.m_iMode == kModeScope) {
            if (m_iQuerySingle == 1) {
                propSetCom(kCmdOP);
                if (m_bOnline && readSingleCaptureReply(m_disp->ack())) {
                    view().dispWaveRequested(m_set.m_iDispWave);
                    propSetCom(kCmdOG);
                    if (m_bOnline)
                        propSetCom(kCmdOS);
                    m_bStartSingle = false;
                    m_iQuerySingle = 0;
                    if (m_bOnline) {
                        publish(true);
                        drawn = true;
                        UpDateDisp(kStatStop);
                        SetWaveState(2);
                        setControls([](TCycleControls& c) {
                            c.btnRun = true;
                            c.btnStop = false;
                            c.cmbAttachSensor = true;
                        });
                    }
                } else if (m_bOnline) {
                    m_conn->gDataStat = 0;
                    drawEmpty();
                    view().tickDone();
                    return;
                }
            } else {
                const bool running = m_RunStop == 0;
                if (!running && m_iCpuCount == 1)
                    std::this_thread::sleep_for(std::chrono::milliseconds(kOneCpuStoppedSleepMs));
                m_disp->fetchScopeBlocks(running);
                fetched = running;
            }
        }
    }
    if (m_bOnline && !drawn) {
        if (m_set.m_icmbTrigKind == kTrigNormal && m_conn->gDataStat == 0)
            drawEmpty();
        else
            publish(fetched);
    }
    view().tickDone();
}

}  // namespace varnelta
