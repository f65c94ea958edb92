// The main window of the main program: the oscilloscope screen with its controls, bound to the
// acquisition cycle of core (TAcquisitionCycle), which owns the mode, the run/stop/single state,
// the command sequences and the graph-timer tick. The window forwards user actions to the cycle
// and renders what it publishes (frames, status, button states). Split by concern:
//   MainLayout.cpp   controls and menus at their pixel positions
//   frmMain.cpp         creation, showing, the mode binder, message boxes, the window's own
//                       bindings, the cycle's view (status line, button states, frames on the
//                       screen), close and destroy
// and binders of their own, which get what they need of the window through hooks or the
// IMainTabHost interface:
//   TriggerBinder.*        trigger sources and edges, trigger information
//   ScopeSettingsBinder.*  settings selectors, display, cursors, knobs, a settings reply shown
//   SettingsFileBinder.*   the settings file, its export and import, the file dialogs
//   ValueLabelsBinder.*    the value labels
//   MainHints.*            hints of the controls and the input filter
//   LoggerTabBinder.*      the data-logger tab and the record / interrupt buttons
//   LoggerLiveBinder.*     the live view of a logger run
//   PreTrigTabBinder.*     the pre-trigger tab, arming, polling, read-out and resume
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
#include "MainLayout.h"
#include "LoggerTabBinder.h"
#include "MainHints.h"
#include "MainTabHost.h"
#include "PreTrigTabBinder.h"
#include "PrmFile.h"
#include "PrmMainMap.h"
#include "ScopeSettings.h"
#include "ScopeSettingsBinder.h"
#include "SettingsFileBinder.h"
#include "TriggerBinder.h"
#include "ValueLabelsBinder.h"
#include "locale/MsgIds.h"

namespace varnelta {
class TScopeScreen;
class TMessageBoxes;
}

namespace varnelta::mainwin {

class MainServices;

class TfrmMain : public QMainWindow, private ICycleView, private IMainTabHost {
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

    void SendInfoMsg(TMsgId id);
    void SendErrMsg(TMsgId id);
    void SendAlertMsg(TMsgId id);
    void SendInfoAlertMsg(TMsgId id);

    // Hints of the controls and the application-wide input filter (MainHints.*).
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

    // --- triggering (TriggerBinder.*) and auto scale
    TTriggerBinder& trigger() { return *m_trigger; }
    void SetTrigInfo() { m_trigger->SetTrigInfo(); }
    void propTEdgeVisible(bool b) { m_trigger->propTEdgeVisible(b); }
    void btnAutoScaleClick();

    // --- settings selectors, display and knobs (ScopeSettingsBinder.*), the settings file (SettingsFileBinder.*)
    TScopeSettingsBinder& scopeSettings() { return *m_scope; }
    TSettingsFileBinder& settingsFile() { return *m_file; }
    // Forwarded for the logger and pre-trigger modes' code.
    void propDispWave(int n) { m_scope->propDispWave(n); }
    void refillTimeBaseList() { m_scope->refillTimeBaseList(); }

    // --- the data-logger and pre-trigger tabs (binders of their own)
    TLoggerTabBinder& loggerTab() { return *m_logTab; }
    TPreTrigTabBinder& preTrigTab() { return *m_preTab; }

    // --- drawing and the value labels (ValueLabelsBinder.*)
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

    // IMainTabHost
    QString saveFileName(int kind, const QString& name) override { return fileDialog(true, kind, name); }
    void recalculateLabels() override { CALCULATION(); }
    void settingChanged() override { settingsChanged(); }
    void setKnobPicturesEnabled(bool on) override { ImgObjEnable(on); }
    void setEdgeButtonsVisible(bool on) override { propTEdgeVisible(on); }
    void showDispWave(int n) override { propDispWave(n); }
    void refillTimeBases() override { refillTimeBaseList(); }
    void showTrigInfo() override { SetTrigInfo(); }
    void switchMode(int mode, bool menuCommand, bool resumed) override
    {
        TModeRequest r = modeRequest(mode, menuCommand);
        r.resumed = resumed;
        applyModeView(m_cycle.switchMode(r));
    }
    bool closing() const override { return m_bClosing; }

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

    // The data-logger and pre-trigger tabs.
    std::unique_ptr<TLoggerTabBinder> m_logTab;
    std::unique_ptr<TPreTrigTabBinder> m_preTab;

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
