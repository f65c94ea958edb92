// The main window of the main program: the oscilloscope screen with its controls, bound to the
// acquisition cycle of core (TAcquisitionCycle), which owns the mode, the run/stop/single state,
// the command sequences and the graph-timer tick. The window forwards user actions to the cycle
// and renders what it publishes (frames, status, button states). Split by concern:
//   frmMainLayout.cpp   controls and menus at their pixel positions
//   frmMain.cpp         creation, showing, the mode binder, message boxes, the window's own
//                       bindings, the cycle's view (status line, button states, frames on the
//                       screen), close and destroy
// and binders of their own, which get what they need of the window through hooks:
//   frmMainTrigger.*    trigger sources and edges, trigger information
//   frmMainSettings.*   settings selectors, display, cursors, knobs, a settings reply shown
//   frmMainSettingsFile.* the settings file, its export and import, the file dialogs
//   frmMainValueLabels.* the value labels
//   frmMainHints.*      hints of the controls and the input filter
//   frmMainLogger.cpp   the data-logger mode, its tab and the record / interrupt buttons
//   frmMainLoggerLive.* the live view of a logger run (a binder of its own)
//   frmMainPreTrig.cpp  the pre-trigger mode, its tab, arming, polling, read-out and resume
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>

#include "AcquisitionCycle.h"
#include "FileLock.h"
#include "LoggerRun.h"
#include "LoggerSettings.h"
#include "PrmFile.h"
#include "PrmMainMap.h"
#include "ScopeSettings.h"
#include "frmMainHints.h"
#include "frmMainLayout.h"
#include "frmMainLogger.h"
#include "frmMainLoggerLive.h"
#include "frmMainPreTrig.h"
#include "frmMainSettings.h"
#include "frmMainSettingsFile.h"
#include "frmMainTrigger.h"
#include "frmMainValueLabels.h"

namespace varnelta {
class TScopeScreen;
class TMessageBoxes;
}

namespace varnelta::mainwin {

class MainServices;

class TfrmMain : public QMainWindow, private ICycleView, private ILoggerView {
    Q_OBJECT
public:
    // services must outlive the window.
    TfrmMain(MainServices& services, bool superUser, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // --- start-up and shutdown
    void FormCreate();        // creation checks, settings file, initial set-up
    void FormShowOnce();      // splash, connect, graph timer on (first showing)
    bool startupFailed() const { return m_bFileErr || !m_bPrmFRight; }
    void FormDestroy();       // final command and closing of the unit (once)

    void SendInfoMsg(int iKind);
    void SendErrMsg(int iKind);
    void SendAlertMsg(int iKind);
    void SendInfoAlertMsg(int iKind);

    // Hints of the controls and the application-wide input filter (frmMainHints.*).
    TMainHints& hints() { return *m_hints; }
    void propObjHint(bool on) { m_hints->propObjHint(on); }
    void propHintStr(const QString& text) { m_hints->propHintStr(text); }

    void SetOnlineCaption();
    void SetOfflineCaption();

    // The mode switch of the cycle (not a menu command) and what it decided, on the screen.
    void propMode(int mode);
    void applyModeView(const TModeView& v);
    void ImgObjEnable(bool b);
    // The controls of a mode: buttons, tabs, the checked mode menu item.
    void propBtnVisible(ScopeMode v);
    void propTabs(ScopeMode v);
    void propChkModeMnu(ScopeMode v);
    void propMainteMenu(bool b);
    void CloseAuxWindows();
    void mnuOscilloClick();

    // --- the acquisition cycle, forwarded
    TAcquisitionCycle& cycle() { return m_cycle; }
    bool ConnectState() const { return m_cycle.ConnectState(); }
    int WaveState() const { return m_cycle.WaveState(); }
    void SetpropGTimer(bool on) { m_cycle.SetpropGTimer(on); }
    void TimerGraphTimer() { m_cycle.TimerGraphTimer(); }
    void btnRunClick() { m_cycle.btnRunClick(); }
    void btnStopClick() { m_cycle.btnStopClick(); }
    void btnCalClick() { m_cycle.btnCalClick(); }

    // --- triggering (frmMainTrigger.*) and auto scale
    TTriggerBinder& trigger() { return *m_trigger; }
    void SetTrigInfo() { m_trigger->SetTrigInfo(); }
    void propTEdgeVisible(bool b) { m_trigger->propTEdgeVisible(b); }
    void btnAutoScaleClick();

    // --- settings selectors, display and knobs (frmMainSettings.*), the settings file (frmMainSettingsFile.*)
    TScopeSettingsBinder& scopeSettings() { return *m_scope; }
    TSettingsFileBinder& settingsFile() { return *m_file; }
    // Forwarded for the logger and pre-trigger modes' code.
    void propDispWave(int n) { m_scope->propDispWave(n); }
    void refillTimeBaseList() { m_scope->refillTimeBaseList(); }

    // --- data-logger mode (frmMainLogger.cpp)
    void mnuLoggerClick();
    void GoLoggerMode();
    void propcmbDAQPat(int pat);
    void propcmbTrigSetL(int v);
    void propLogTrigCH(int kind, int ch);  // propLogTrigCHSta (kind 0), propLogTrigCHSto (kind 1)
    void cmbLogSampSelect(int index);
    void cmbLogTrigCHSelect(int kind, int index);
    void logEdgeButtonClick(int kind, int edge);
    void SetLogTrigInfo();
    // CheckMeasTime on the tab: 0 measurement time, 1 start-trigger limit, 2 stop-trigger limit.
    void checkLogTime(int kind, bool bMsg);
    void btnRecClick();
    void btnLogStopClick();
    TLoggerSettings& loggerSettings() { return m_log; }
    LoggerControls& lui() { return m_lui; }
    TLoggerRun& loggerRun() { return *m_logRun; }
    TLoggerLiveBinder& liveView() { return *m_live; }

    // --- pre-trigger mode (frmMainPreTrig.cpp)
    void mnuPreTClick();
    void GoPreTrigMode(const PreTrigStatus& st);
    void btnPreTStartClick();
    void btnPreTInterrClick();
    void btnPreTReadClick();
    int propPreTStatus() const { return m_iPreTStatus; }
    PreTrigControls& pui() { return m_pui; }

    // --- drawing and the value labels (frmMainValueLabels.*)
    void DrawEmptyScreen();
    // The band filter's waveform view (kViewRaw, kViewFiltered, kViewBoth): the frame on the
    // screen is drawn again in it, without a new waveform.
    void setWaveView(int view);
    void CALCULATION() { m_labels->recompute(); }
    void clearMeasurementLabels() { m_labels->clearMeasurements(); }
    TValueLabelsBinder& valueLabels() { return *m_labels; }

    // State access for tests and the benchmark.
    TScopeSettings& settings() { return m_set; }
    MainControls& ui() { return m_ui; }
    TScopeScreen& screen() { return *m_screen; }
    QTimer& TimerGraph() { return m_cycle.TimerGraph(); }
    bool isSingleArmed() const { return m_cycle.isSingleArmed(); }
    bool singleInterrupted() const { return m_cycle.singleInterrupted(); }
    int lastStatusValue() const { return m_cycle.status(); }
    int traceDrawCount() const { return m_iTraceDraws; }
    int emptyDrawCount() const { return m_iEmptyDraws; }
    int screenRepaintCount() const { return m_iRepaints; }
    const QString& strPrmFPath() const { return m_strPrmFPath; }
    bool startupDone() const { return m_cycle.startupDone(); }
    int autoMeasure() const { return m_cycle.autoMeasure(); }
    const QString& strAck() const { return m_cycle.strAck(); }

signals:
    void tickFinished();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // ICycleView
    void statusChanged(int value) override;
    void controlsChanged(const TCycleControls& c) override;
    void captionChanged(bool online) override;
    void dispWaveRequested(int n) override;
    void measurementsCleared() override { clearMeasurementLabels(); }
    void usedControlDone(const QString& name) override;
    void beforeOscilloSetup() override;
    void afterOscilloSetup() override;
    void disconnected(const QString& msgId) override;
    void tickDone() override { emit tickFinished(); }
    void modeAlert(const QString& msgId) override;
    TModeRequest modeRequest(int mode, bool menuCommand) const;

    // ILoggerView (frmMainLogger.cpp)
    void UpDateDisp(int value) override;
    void MeasCtrlState(int kind) override;
    void runTimes(const QString& start, const QString& end) override;
    void setRecEnabled(bool on) override;
    void setLogStopEnabled(bool on) override;
    void setRepModeEnabled(bool on) override;
    void showMessage(LogMsgKind kind, const QString& msgId) override;
    void collapseNotice() override;
    void reapplyPattern() override;
    void progress(const TLoggerProgress& p) override;
    void fileFinished(const TLoggerFileResult& r) override;

    // Logger tab (frmMainLogger.cpp)
    void buildLogger();
    void applyDAQPatIcons();
    void connectLoggerSignals();
    void placeLevelKnob(int kind);
    void colourLogGroup(int kind, const QColor& c);
    void enableLogGroup(int kind, bool on);
    void setLogEdgeProp(int kind, int source, int edge);
    void syncLoggerFromUi();
    void refreshLoggerControls();
    void syncLoggerParams();
    void logTimeTextChanged(int kind);
    QLineEdit* logTimeEdit(int kind) const;
    QComboBox* logTimeUnit(int kind) const;
    int logTimeEditKind(QObject* o) const;
    bool loggerEditEvent(QObject* watched, QEvent* e);
    QString loggerHintSuffix(QObject* o) const;
    void checkLogTimesAtClose();

    // Pre-trigger mode (frmMainPreTrig.cpp)
    void buildPreTrig();
    void resumePreTrigMode();
    void setPreTStatus(int v);
    void applyPreTrigView(const TPreTrigView& v);
    void applyPreTrigEntry(const TPreTrigEntry& e, bool resumed);
    void startPreTrigPolling(bool thread);
    void preTrigPollEnded(TPreTrigPollEnd end, const TPreTrigView& v);
    void preTrigComplete();
    void preTrigIdle();
    void preTrigReadEnded(const TPreTReadResult& r);
    void placePreTProgress();
    void stopPreTrigAtClose();
    // Connects with the read-back of a pre-trigger record shown like a settings reply.
    TAcquisitionCycle::ConnectOutcome connectWithReadBack();

    void onFrame(const TScopeFrame& f);
    void flushFrameIfDue();
    void flushFrame();
    void settingsChanged();
    void connectSignals();
    void waitMs(int ms);
    void progressWait(int ms, int from, const QString& message);
    void refreshAfterSettings();
    void RestoreWindowLayout();  // the four windows at their stored places, the analysis windows opened
    void buildLanguageMenu();
    TMessageBoxes msgBoxes() const;
    QString fileDialog(bool save, int kind, const QString& proposedName) { return m_file->fileDialog(save, kind, proposedName); }

    MainServices& m_svc;
    MainControls m_ui;
    TAcquisitionCycle m_cycle;
    TScopeSettings& m_set;
    TScopeScreen* m_screen = nullptr;
    std::unique_ptr<TValueLabelsBinder> m_labels;
    std::unique_ptr<TTriggerBinder> m_trigger;
    std::unique_ptr<TScopeSettingsBinder> m_scope;
    std::unique_ptr<TSettingsFileBinder> m_file;
    std::unique_ptr<TMainHints> m_hints;
    TMainViewPrm m_view;
    HeldFile m_heldPrm;

    // Data logger.
    LoggerControls m_lui;
    TLoggerSettings m_log;
    std::unique_ptr<TLoggerRun> m_logRun;
    std::unique_ptr<TLoggerLiveBinder> m_live;   // the run's live chart and values
    bool m_bEditEnter = false;    // a digit was typed into a time edit and not yet checked

    // Pre-trigger mode.
    PreTrigControls m_pui;
    std::unique_ptr<TPreTrigPol> m_prePol;          // the polling thread
    std::unique_ptr<TWin2KPreTrigPol> m_win2kPol;   // the timer poller (gOsKind 0)
    std::unique_ptr<TPreTDataGet> m_preRead;        // the read-out thread
    int m_iPreTStatus = kPreTIdle;                  // propPreTStatus
    bool m_b1stPreT = false;   // the mode was resumed at connection: no MW, MP, PT on entering it
    bool m_bPreTLbl = true;    // show the offset labels on the tab
    QString m_sPreTFName;      // the file being read out into

    // Screen updates: a new waveform or a changed setting is drawn, with the value labels, at
    // most at the display's refresh rate (the newest frame wins); fetches without a new waveform
    // draw nothing.
    bool m_bScreenDirty = true;
    bool m_bEmptyShown = false;
    bool m_bFramePending = false;
    bool m_bLabelsPending = false;
    TScopeFrame m_pendingFrame;
    TMeasureLabels m_pendingLabels;
    QElapsedTimer m_lastRepaint;
    QTimer m_repaintTimer;
    int m_iRepaintIntervalMs = 16;
    int m_iWaveView = kViewRaw;  // traces drawn when the frame carries filtered ones
    int m_iTraceDraws = 0;
    int m_iEmptyDraws = 0;
    int m_iRepaints = 0;

    // Start-up and shutdown.
    bool m_bFileErr = false;
    bool m_bPrmFRight = true;
    bool m_bDestroyed = false;
    bool m_bShown = false;
    bool m_bClosing = false;
    QString m_strPrmFPath;
    QString m_strVerInfo;
};

}  // namespace varnelta::mainwin
