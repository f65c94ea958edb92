// The oscilloscope's acquisition cycle without any window: the program mode, run/stop/single
// state, command requests and busy flags, the connect, presence check, oscilloscope set-up, mode
// switch, auto-scale and exit sequences, and the graph-timer tick (pending requests, fetch,
// measurements). Each tick publishes a frame to its subscribers (screen, value labels and later
// the spectrum views); what a window must show besides frames (status line, button states,
// captions, messages) goes through ICycleView.
//
// Everything runs on the thread that owns the cycle (the user-interface thread). Waits inside
// the sequences go through an injectable function that keeps that thread's event loop alive.
#ifndef VARNELTA_ACQUISITION_CYCLE_H
#define VARNELTA_ACQUISITION_CYCLE_H

#include "CommandDispatcher.h"
#include "CommandSet.h"
#include "FrameSpectrum.h"
#include "FtdiUSB.h"
#include "Measure.h"
#include "ModeSwitch.h"
#include "ScopeSettings.h"

#include <QString>
#include <QTimer>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace varnelta {

// Values of the upper status line (UpDateDisp).
enum StatusText {
    kStatRun = 0, kStatStop = 1, kStatAutoScale = 2, kStatCapture = 3, kStatReady = 7, kStatRec = 8,
    kStatCollapse = 9, kStatTimeOver = 10, kStatWaiting = 11, kStatAdjusting = 12, kStatFinish = 13,
    kStatReadOutFinish = 14,  // a pre-trigger record read out to its end (shown as "FINISH" too)
    kStatPreCapture = 15, kStatInterrupt = 16, kStatAcqPre = 17, kStatAcqPost = 18, kStatSizeOver = 19,
};
// The text of a status value ("RUN", "STOP", ...; empty for the unused values).
QString statusTextOf(int value);

// propDispWave value that locks the display while a single capture is armed.
constexpr int kDispLockedValue = 3;

// Graph-timer intervals.
constexpr int kGraphIntervalStartMs = 66;
constexpr int kGraphIntervalSlowMs = 50;  // logger, pre-trigger, auto scale
constexpr int kGraphIntervalScopeMs = 1;  // the oscilloscope after start-up: the exchange paces it

// Waits `ms` milliseconds while the calling thread's event loop keeps running (timers, repaints,
// input); without an application object it just sleeps.
void waitWithEvents(int ms);

// Sets a busy flag for the lifetime of the guard, unless it was set already (then acquired() is
// false and nothing is changed or cleared).
class TBusyGuard {
public:
    explicit TBusyGuard(std::atomic<bool>& flag) : m_flag(flag), m_acquired(!flag.exchange(true)) {}
    ~TBusyGuard()
    {
        if (m_acquired)
            m_flag = false;
    }
    TBusyGuard(const TBusyGuard&) = delete;
    TBusyGuard& operator=(const TBusyGuard&) = delete;
    bool acquired() const { return m_acquired; }

private:
    std::atomic<bool>& m_flag;
    bool m_acquired;
};

// The enabled state of the buttons the cycle decides (wave state, run/stop, single capture).
struct TCycleControls {
    bool btnRun = true;
    bool btnStop = true;
    bool btnAutoScale = true;
    bool btnCal = true;
    bool btnSnap = false;
    bool btnCSV = false;
    bool btnExp = false;
    bool btnImp = false;
    bool printMenus = false;        // print and point-detector menus
    bool cmbAttachSensor = true;
    bool ImgCAL = false;            // calibration badge shown
    bool modeMenus = true;          // logger and pre-trigger menu commands usable
    bool operator==(const TCycleControls&) const = default;
};

// What one tick produced: the samples of both channels, the status of the fetch, the settings
// they were taken with and the measurements when they were updated.
struct TScopeFrame {
    uint64_t seq = 0;                      // counts the ticks that published a frame
    int32_t gDataStat = 0;                 // status byte of the last fetched block
    bool bNewWave = false;                 // this tick fetched a block with a new waveform
    bool bEmpty = false;                   // the empty screen: no trace, measurements cleared
    bool bTraces = false;                  // the traces may be drawn
    std::array<uint16_t, kSamplesPerBlock> gRawCH1{};
    std::array<uint16_t, kSamplesPerBlock> gRawCH2{};
    TScopeSettings settings;               // the settings the samples were taken with
    bool bMeasured = false;                // measurements below were updated from these samples
    TMeasureLabels measurements;
    // While a spectrum view is open: the spectra of the last valid waveform (FPEAK and FFTMAX
    // above come from them) and, with the band filter, the filtered traces in counts.
    bool bSpectrum = false;
    TFrameSpectrum spectrum;
};

// What the cycle needs from the window that shows it. Every call comes from the owning thread.
class ICycleView {
public:
    virtual ~ICycleView() = default;
    virtual void statusChanged(int /*value*/) {}                // upper status line
    virtual void controlsChanged(const TCycleControls&) {}     // button states
    virtual void captionChanged(bool /*online*/) {}            // online / offline caption
    virtual void dispWaveRequested(int /*n*/) {}               // restore (0..2) or lock (3)
    virtual void measurementsCleared() {}
    virtual void usedControlDone(const QString& /*name*/) {}   // re-enable the control named
    virtual void beforeOscilloSetup() {}  // trigger-level knob of the source, time-base list
    virtual void afterOscilloSetup() {}   // lower status line and knobs usable again
    // A mode menu command's rate rule changed or will change a rate: the message (MSGIxxxx),
    // shown as an information alert before the switch goes on.
    virtual void modeAlert(const QString& /*msgId*/) {}
    // The link is gone or was never there: show the message (MSGExxxx as an error, MSGIxxxx as
    // an information) and close. Called once.
    virtual void disconnected(const QString& /*msgId*/) {}
    virtual void tickDone() {}
};

class TAcquisitionCycle {
public:
    // link: the device library (or a scripted link in tests). The settings model is the cycle's.
    explicit TAcquisitionCycle(IDeviceLink& link, bool superUser = false);
    ~TAcquisitionCycle();
    TAcquisitionCycle(const TAcquisitionCycle&) = delete;
    TAcquisitionCycle& operator=(const TAcquisitionCycle&) = delete;

    void setView(ICycleView* view) { m_view = view; }
    // Waits of the sequences (connect, presence check, auto scale). The default keeps the event
    // loop of the calling thread running; tests put a no-op here.
    void setWait(std::function<void(int ms)> wait);
    // Number of processors; with one, each tick of a stopped oscilloscope first sleeps briefly
    // (kOneCpuStoppedSleepMs) so that the idle display leaves the processor to the other programs.
    void setCpuCount(int n) { m_iCpuCount = n; }

    // Frames -------------------------------------------------------------------------------------
    using FrameObserver = std::function<void(const TScopeFrame&)>;
    // Adds an observer; returns its id for unsubscribe.
    int subscribe(FrameObserver fn);
    void unsubscribe(int id);
    const TScopeFrame& lastFrame() const { return m_frame; }
    // The FFT viewer or the spectrogram opened, closed or changed what the spectrum needs (window
    // kind, cursor band, filter): frames compute the spectra while the request is on.
    void setSpectrumRequest(const TSpectrumRequest& request)
    {
        m_spectrumReq = request;
        m_bRecompute = true;
    }
    const TSpectrumRequest& spectrumRequest() const { return m_spectrumReq; }
    // A setting that changes what a frame shows was changed: the next frame measures again even
    // without a new waveform.
    void invalidate() { m_bRecompute = true; }

    // State ----------------------------------------------------------------------------------------
    TScopeSettings& settings() { return m_set; }
    const TScopeSettings& settings() const { return m_set; }
    TCommandDispatcher& dispatcher() { return *m_disp; }
    // The logger tab's values the ML and LT commands are built from.
    TLoggerParams& loggerParams() { return m_logger; }
    const TLoggerParams& loggerParams() const { return m_logger; }
    TFtdiUSB& usb() { return *m_usb; }
    const QString& strAck() const { return m_disp->ack(); }
    // The connection's buffers and flags (gRawCH1, gDataStat, gbLinkLost, ...).
    TConnectionState& connection() { return *m_conn; }
    bool ConnectState() const { return m_bOnline; }
    int WaveState() const { return m_RunStop; }
    int mode() const { return m_set.m_iMode; }
    bool isSingleArmed() const { return m_iQuerySingle == 1; }
    bool singleInterrupted() const { return m_iInterruptSng == 1; }
    bool startSinglePending() const { return m_bStartSingle; }
    bool calibrationOn() const { return m_Cal == 1; }
    bool startupDone() const { return m_bStartup; }
    bool unitOpen() const { return m_bUnitOpen; }
    int status() const { return m_iUpDateDisp; }
    const TCycleControls& controls() const { return m_controls; }
    int autoMeasure() const { return m_iAutoMeasure; }
    // The automatic measurement; chosen in the oscilloscope it is also the choice kept for it
    // while another mode measures nothing.
    void setAutoMeasure(int n)
    {
        m_iAutoMeasure = std::clamp(n, 0, 3);
        if (m_set.m_iMode == kModeScope)
            m_iAutoMeasureBk = m_iAutoMeasure;
        m_bRecompute = true;
    }
    int autoMeasureBackup() const { return m_iAutoMeasureBk; }
    void setAutoMeasureBackup(int n) { m_iAutoMeasureBk = std::clamp(n, 0, 3); }
    // The offset knobs may be dragged: running and no single capture armed.
    bool offsetDragAllowed() const { return m_RunStop == 0 && m_iQuerySingle == 0; }
    // Flag of a user command in progress (handlers return at once while it is set).
    std::atomic<bool>& uiBusyFlag() { return gbUiBusy; }
    bool uiBusy() const { return gbUiBusy.load(); }
    bool closing() const { return m_bClosing; }

    // Graph timer ----------------------------------------------------------------------------------
    QTimer& TimerGraph() { return m_timerGraph; }
    // propGTimer: on starts the graph timer (not while closing); off stops it.
    void SetpropGTimer(bool on);

    // Sequences -------------------------------------------------------------------------------------
    // Opens the unit (with the open-time purge). Returns the device library's status.
    int openUnit();
    enum class ConnectOutcome { Online, Offline, PreTriggerHeld, LinkLost };
    // Start-up: open the unit and connect (ConnectState := True), or, when the unit could not be
    // opened or kept sending during the open-time purge, ConnectState := False. reflect shows
    // the settings a pre-trigger record was taken with (see below).
    ConnectOutcome connectAtStartup(IReflectView* reflect = nullptr);
    // ConnectState := True: LS, MG; MW, presence check, oscilloscope set-up. A failed presence
    // check gives Offline with the offline caption, the program goes on.
    // A unit in pre-trigger mode (holding a record or still capturing) resumes that mode
    // (PreTriggerHeld): PK applied to the settings as a settings reply, pre-trigger mode, display
    // locked, online caption, "READY", then PL and OL; no MW, MP or PT, so the capture goes on.
    // The PL reply is resumedPreTrigStatus(): what the window shows and whether it polls.
    ConnectOutcome SetConnectState_True(IReflectView* reflect = nullptr);
    const PreTrigStatus& resumedPreTrigStatus() const { return m_preTrigResume; }
    // The settings read back at the resume: how many fields were applied, all of them or not.
    const ReflectResult& resumedReadBack() const { return m_preTrigReadBack; }
    // ConnectState := False: offline, mode menus off, timer off, the message by precedence,
    // close (through the view). Does nothing more while closing.
    void SetConnectState_False();
    // Oscilloscope set-up (after connect, auto scale and when entering oscilloscope mode).
    void OscilloSetup();
    // Applying the trigger kind (propcmbTrigSet).
    void propcmbTrigSet();
    // The mode switch (the mode menu, the first oscilloscope mode at creation, the pre-trigger
    // mode resumed at connection): the graph timer stopped, pre-trigger mode left (PS), the mode
    // and the timer interval, the mode's commands, then after a pause the sensor (the probe in
    // logger and pre-trigger mode, the listed one back in the oscilloscope) and the automatic
    // measurement (kept while another mode measures nothing, restored on return), and the timer
    // on again. Returns what the window must show.
    //   oscilloscope: MW and the set-up (MO, OT, OR); interval 1 ms after start-up
    //   logger:       MW and ML at the sampling index of the time base; interval 50 ms
    //   pre-trigger:  MW, MP, PT, PL, OL (none when resumed); interval 50 ms
    TModeView switchMode(const TModeRequest& request);
    // The oscilloscope mode is entered: MW when online, then the set-up.
    void enterScopeMode();
    // The logger mode is entered: calibration output forgotten (no command), MW and ML (with the
    // logger values already in loggerParams()) when online.
    void enterLoggerMode();
    // The pre-trigger mode is entered from the menu: calibration output forgotten (OL follows),
    // MW, MP, PT, PL and OL when online. Returns the PL reply (empty offline).
    PreTrigStatus enterPreTriggerMode();
    // Auto scale as a user command (mode 8 and back, busy flag held); nothing while busy.
    TCommandDispatcher::AutoScaleResult autoScale(IReflectView* view);
    // Start-up has finished: the oscilloscope runs with the 1 ms timer.
    void startupFinished();
    // Closing: no more ticks; the final MW (not in pre-trigger mode) and the unit closed. Once.
    void FormDestroy();
    void setClosing() { m_bClosing = true; }

    // User commands --------------------------------------------------------------------------------
    void btnRunClick();
    void btnStopClick();
    void btnCalClick();
    void cmbTrigKindSelect(int kind);
    // "Initialization": defaults, MO and OT requested, calibration output off, single capture
    // ended, the scope running in AUTO. The window places the knobs itself.
    void DoResetAll();
    // After a settings change that restarts the display (offset reset, import): OR requested
    // when online, status RUN, wave state running. No effect in SINGLE for an offset reset.
    void restartDisplay();
    void SetWaveState(int state);
    void UpDateDisp(int value);
    // The FFT trigger has fired or was reset (kept for the spectrum views).
    void setFFTTrigCatch(bool caught) { m_bFFTTrigCatch = caught; }
    bool fftTrigCatch() const { return m_bFFTTrigCatch; }

    // One graph-timer tick.
    void TimerGraphTimer();

    // Command dispatcher (sends only while the unit is open).
    void propSetCom(int n);

private:
    void publish(bool newWave);
    void applyTriggerKind(bool sendCommands);
    void drawEmpty();
    void emitControls();
    void setControls(const std::function<void(TCycleControls&)>& change);
    void wait(int ms);
    void switchToScope(const TModeRequest& request, TModeView& v);
    void switchToLogger(TModeView& v);
    void switchToPreTrigger(const TModeRequest& request, TModeView& v);
    void measureWithProbe(TModeView& v, bool keepChoice);

    TScopeSettings m_set;
    TLoggerParams m_logger;
    TPreTrigParams m_preTrig;
    PreTrigStatus m_preTrigResume;
    ReflectResult m_preTrigReadBack;
    std::unique_ptr<TConnectionState> m_conn;
    std::unique_ptr<TFtdiUSB> m_usb;
    std::unique_ptr<TCommandDispatcher> m_disp;
    ICycleView* m_view = nullptr;
    ICycleView m_noView;
    QTimer m_timerGraph;
    std::function<void(int)> m_wait;
    TAutoMeasure m_autoMeas;
    TScopeFrame m_frame;
    TSpectrumRequest m_spectrumReq;
    std::vector<std::pair<int, FrameObserver>> m_observers;
    int m_nextObserver = 1;
    TCycleControls m_controls;
    bool m_bControlsShown = false;

    bool m_bOnline = false;
    bool m_bUnitOpen = false;
    int m_RunStop = 0;
    int m_iSingle = 0;
    int m_iQuerySingle = 0;
    int m_iInterruptSng = 0;
    bool m_bStartSingle = false;
    std::atomic<bool> m_MyTimer{false};
    std::atomic<bool> m_bOncomm{false};
    std::atomic<bool> gbUiBusy{false};
    bool m_bStartup = false;
    bool m_bClosing = false;
    bool m_bDestroyed = false;
    int m_Cal = 0;
    bool m_bFFTTrigCatch = false;
    // The status byte of the last block that brought a waveform; 0 after an empty screen (a
    // waveform is on the screen while it is not 0).
    int m_iWaveStat = 0;
    bool m_bRecompute = true;  // a setting changed what the measurements or spectra show
    int m_iUpDateDisp = -1;
    int m_iAutoMeasure = kMeasNone;
    int m_iAutoMeasureBk = kMeasNone;
    int m_iCpuCount = 2;

    ICycleView& view() { return m_view ? *m_view : m_noView; }
};

}  // namespace varnelta

#endif
