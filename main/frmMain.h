// The main window of the main program: the oscilloscope screen with its controls, the
// acquisition cycle driven by the graph timer, triggering and auto scale, the modes, start-up
// and shutdown. The behaviour is split over several source files by concern:
//   frmMainLayout.cpp   controls and menus at their pixel positions
//   frmMainCycle.cpp    connect/disconnect, graph timer tick, run/stop/single/calibration
//   frmMainTrigger.cpp  trigger sources and edges, trigger information, auto scale
//   frmMainSettings.cpp settings selectors, display, cursors, knobs, settings file
//   frmMainMeasure.cpp  drawing and the value labels
//   frmMainStartup.cpp  creation, showing, modes, message boxes, hints, close and destroy
//   frmMainSignals.cpp  binding of controls, menus, timer and screen signals
#pragma once

#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>

#include "FileLock.h"
#include "FtdiUSB.h"
#include "Measure.h"
#include "PrmFile.h"
#include "ScopeSettings.h"
#include "frmMainLayout.h"

namespace varnelta {
class TCommandDispatcher;
struct TLoggerParams;
struct TPreTrigParams;
class TScopeScreen;
class TMessageBoxes;
}

namespace varnelta::mainwin {

class MainServices;

// Upper status line values (UpDateDisp).
enum StatusText {
    kStatRun = 0, kStatStop = 1, kStatAutoScale = 2, kStatCapture = 3, kStatReady = 7, kStatRec = 8,
    kStatCollapse = 9, kStatTimeOver = 10, kStatWaiting = 11, kStatAdjusting = 12, kStatFinish = 13,
    kStatPreCapture = 15, kStatInterrupt = 16, kStatAcqPre = 17, kStatAcqPost = 18, kStatSizeOver = 19,
};
QString statusTextOf(int value);

constexpr int kDispLockedValue = 3;  // propDispWave: display locked

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // services must outlive the window.
    TfrmMain(MainServices& services, bool superUser, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // --- start-up and shutdown (frmMainStartup.cpp)
    void FormCreate();        // creation checks, settings file, initial set-up
    void FormShowOnce();      // splash, connect, graph timer on (first showing)
    bool startupFailed() const { return m_bFileErr || !m_bPrmFRight; }
    void FormDestroy();       // final command and closing of the unit (once)

    void SendInfoMsg(int iKind);
    void SendErrMsg(int iKind);
    void SendAlertMsg(int iKind);
    void SendInfoAlertMsg(int iKind);

    void propObjHint(bool on);
    void propHintStr(const QString& text);

    void SetOnlineCaption();
    void SetOfflineCaption();

    void propMode(int mode);
    void ImgObjEnable(bool b);
    void propBtnVisible(int v);
    void propTabs(int v);
    void propChkModeMnu(int v);
    void propMainteMenu(bool b);
    void CloseAuxWindows();
    void mnuOscilloClick();

    // --- acquisition cycle (frmMainCycle.cpp)
    void SetConnectState(bool online);
    bool ConnectState() const { return m_bOnline; }
    void SetWaveState(int state);
    int WaveState() const { return m_RunStop; }
    void SetpropGTimer(bool on);
    void UpDateDisp(int value);
    void propSetCom(int n);
    void OscilloSetup();
    void propcmbTrigSet();
    void TimerGraphTimer();
    void btnRunClick();
    void btnStopClick();
    void btnCalClick();
    void cmbTrigKindSelect(int kind);

    // --- triggering and auto scale (frmMainTrigger.cpp)
    void SetTrigCH();
    void SetTrigInfo();
    void setTrigEdgeProp(int source, int edge);
    void propTEdgeVisible(bool b);
    void propTEdgeEnable(bool b);
    void edgeButtonClick(int edge);
    void cmbTrigCHSelect(int index);
    void btnAutoScaleClick();
    void doAutoScale();

    // --- settings selectors, display and knobs (frmMainSettings.cpp)
    void cmbSampSelect(int index);
    void cmbVSelect(int ch, int index);
    void cmbACDCSelect(int ch, int index);
    void cmbProbeScaleSelect(int ch, int index);
    void cmbAttachSensorSelect(int index);
    void propDispWave(int n);
    void dispButtonClick();
    void propAutoMeasure(int n);
    void SetLCursor(int pat);
    void cmbCurDispCHSelect(int ch);
    void offsetReset(int ch);
    void mnuResetAllClick();
    void refillTimeBaseList();
    void refreshSelectorsFromSettings();
    bool LoadPrmFile(const QString& path, int mode);
    bool WritePrmFile(const QString& path);
    void btnExpClick();
    void btnImpClick();

    // --- drawing and value labels (frmMainMeasure.cpp)
    void GRAPHDISP();
    void DrawEmptyScreen();
    void CALCULATION();
    void clearMeasurementLabels();

    // State access for tests and the benchmark.
    TScopeSettings& settings() { return m_set; }
    MainControls& ui() { return m_ui; }
    TScopeScreen& screen() { return *m_screen; }
    QTimer& TimerGraph() { return m_timerGraph; }
    bool isSingleArmed() const { return m_iQuerySingle == 1; }
    bool singleInterrupted() const { return m_iInterruptSng == 1; }
    int lastStatusValue() const { return m_iUpDateDisp; }
    int traceDrawCount() const { return m_iTraceDraws; }
    int emptyDrawCount() const { return m_iEmptyDraws; }
    const QString& strPrmFPath() const { return m_strPrmFPath; }
    bool startupDone() const { return m_bStartup; }
    int autoMeasure() const { return m_iAutoMeasure; }
    const QString& strAck() const { return m_strAck; }

    // Hints of the controls and the application-wide input filter.
    bool eventFilter(QObject* watched, QEvent* e) override;

signals:
    void tickFinished();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    class ReflectView;
    friend class ReflectView;

    void connectSignals();
    void installHints();
    void enableUsedControl();
    void presenceCheckAndSetup();
    void waitMs(int ms);
    void progressWait(int ms, int from, const QString& message);
    void applyRollToKnob(RollChange roll);
    void DispLCurLabel();
    void applyPrmRecord(const TPrmRecord& r);
    TPrmRecord collectPrmRecord() const;
    void refreshAfterSettings();
    void updateMeasurements();
    int sendMG();
    void buildLanguageMenu();
    TMessageBoxes msgBoxes() const;
    QString fileDialog(bool save, int kind, const QString& proposedName);

    MainServices& m_svc;
    MainControls m_ui;
    TScopeSettings m_set;
    QString m_strAck;
    std::unique_ptr<TFtdiUSB> m_usb;
    std::unique_ptr<TLoggerParams> m_logger;
    std::unique_ptr<TPreTrigParams> m_preTrig;
    std::unique_ptr<TCommandDispatcher> m_disp;
    TScopeScreen* m_screen = nullptr;
    QTimer m_timerGraph;
    TPrmRecord m_prm;
    HeldFile m_heldPrm;
    TAutoMeasure m_autoMeas;

    // Acquisition cycle.
    bool m_bOnline = false;
    bool m_bUnitOpen = false;
    int m_RunStop = 0;
    int m_iSingle = 0;
    int m_iQuerySingle = 0;
    int m_iInterruptSng = 0;
    bool m_bStartSingle = false;
    int m_MyTimer = 0;
    bool m_bOncomm = false;
    bool m_bdrawing = false;
    bool m_bStartup = false;
    int m_Cal = 0;
    bool m_bFFTTrigCatch = false;
    int m_iUpDateDisp = -1;
    int m_iTraceDraws = 0;
    int m_iEmptyDraws = 0;
    bool m_bHaveWave = false;  // a valid waveform was drawn since the last empty screen

    // Start-up and shutdown.
    bool m_bFileErr = false;
    bool m_bPrmFRight = true;
    bool m_bPrmFReading = false;
    bool m_bDestroyed = false;
    bool m_bShown = false;
    bool m_bClosing = false;
    bool m_bLinkReported = false;
    QString m_strPrmFPath;
    QString m_strVerInfo;
    QString m_LocaleKind = QStringLiteral("English");
    int m_iAutoMeasure = 3;
    int m_iAutoMeasureBk = 3;
    int m_iLCursorInfo = 0;
    int m_ActiveTab = 1;
    int m_iPresetCurCH = 0;
};

}  // namespace varnelta::mainwin
