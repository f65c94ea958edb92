// The pre-trigger mode of the main window: the switch into it (with the sampling rate fitted into
// its range) and out of it, the "Pre-Trigger" tab, arming with the start question, the progress
// polled from the unit on two gauges and a percentage, the read-out into a "PT" file, the resume at
// connection when the unit is already in this mode, and the close that leaves the capture running.
// The exchanges, the polling step, the pollers and the read-out are the engines of core/pretrigger.
#include "frmMain.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include "FileDialogs.h"
#include "MainGlobals.h"
#include "MainServices.h"
#include "ScopeScreen.h"
#include "ScopeTables.h"
#include "UiServices.h"

namespace varnelta::mainwin {

namespace {
constexpr int kFull = 100;
constexpr int kProgressGap = 16;  // percentage label: pixels right of the status text
}  // namespace

// ---- set-up ----------------------------------------------------------------------------------------

void TfrmMain::buildPreTrig()
{
    buildPreTrigControls(m_ui, m_pui);
    TCommandDispatcher& disp = m_cycle.dispatcher();
    m_prePol = std::make_unique<TPreTrigPol>(disp, this);
    m_win2kPol = std::make_unique<TWin2KPreTrigPol>(disp, this);
    m_preRead = std::make_unique<TPreTDataGet>(disp, m_set.m_bSuperU, this);
    m_prePol->onPolled = [this](const TPreTrigView& v) { applyPreTrigView(v); };
    m_prePol->onFinished = [this](TPreTrigPollEnd e, const TPreTrigView& v) { preTrigPollEnded(e, v); };
    m_win2kPol->onPolled = m_prePol->onPolled;
    m_win2kPol->onFinished = m_prePol->onFinished;
    m_preRead->onProgress = [this](int pages, int max) {
        m_pui.GaugePreTrig->setMaximum(max);
        m_pui.GaugePreTrig->setValue(pages);
    };
    m_preRead->onFinished = [this](const TPreTReadResult& r) { preTrigReadEnded(r); };

    connect(m_ui.mnuPreT, &QAction::triggered, this, [this] {
        mnuPreTClick();
        m_ui.mnuPreT->setChecked(m_set.m_iMode == kModePreTrigger);
    });
    connect(m_pui.btnPreTStart, &QPushButton::clicked, this, &TfrmMain::btnPreTStartClick);
    connect(m_pui.btnPreTInterr, &QPushButton::clicked, this, &TfrmMain::btnPreTInterrClick);
    connect(m_pui.btnPreTRead, &QPushButton::clicked, this, &TfrmMain::btnPreTReadClick);
}

// ---- mode switch ---------------------------------------------------------------------------------

void TfrmMain::mnuPreTClick()
{
    const TBusyGuard busy(m_cycle.uiBusyFlag());
    if (!busy.acquired()) return;
    // Pre-trigger mode records at 2 MSa/s to 5 Sa/s; from logger mode at the logger's rate.
    const TPreTrigRateFit fit = fitPreTriggerRate(m_set.m_iMode == kModeLogger, m_set.m_iSampRate, m_log.m_icmbLogSamp);
    if (!fit.msgId.isEmpty()) SendInfoAlertMsg(fit.msgId.mid(4).toInt());
    m_log.m_icmbLogSamp = fit.logSampIdx;
    m_set.setTimeBase(fit.timeBase);
    propMode(kModePreTrigger);
}

// Leaving pre-trigger mode, or entering it again: PS, the mode's buttons and notes put away.
void TfrmMain::leavePreTrigMode(int nextMode)
{
    if (nextMode == kModeScope) m_bPreTLbl = true;
    if (m_set.m_iMode != kModePreTrigger) return;
    m_b1stPreT = false;
    m_cycle.propSetCom(kCmdPS);
    m_ui.lblPreTProgess->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{m_pui.btnPreTStart, m_pui.btnPreTInterr, m_pui.btnPreTRead,
                                                      m_pui.lblPreTMsg1, m_pui.lblPreTMsg2})
        w->hide();
    for (int k : {int(kKnobOfsCH1), int(kKnobOfsCH2), int(kKnobTrigLV)}) m_screen->knob(k)->setEnabled(true);
    m_ui.cmbTrigCH->setEnabled(true);
}

void TfrmMain::propModePreTrig()
{
    const int previous = m_set.m_iMode;
    m_cycle.TimerGraph().setInterval(kGraphIntervalSlowMs);
    m_set.m_iMode = kModePreTrigger;
    propDispWave(kDispLockedValue);
    ImgObjEnable(false);
    propBtnVisible(6);
    propMainteMenu(false);
    propTEdgeVisible(true);
    propTabs(6);
    propChkModeMnu(6);

    m_screen->setCursorPattern(0);
    for (QLabel* l : {m_ui.lblCurX1, m_ui.lblCurX2, m_ui.lblCurDelX, m_ui.lblCurFreq, m_ui.lblCurY1, m_ui.lblCurY2, m_ui.lblCurDelY})
        l->clear();
    DispLCurLabel();
    for (int k : {int(kKnobTrigLV), int(kKnobTrigStaLV), int(kKnobTrigStoLV), int(kKnobTrigT)}) m_screen->knob(k)->hide();

    // The notes of the tab in the language of the message table (a language file may give none).
    m_pui.lblPreTMsg1->setText(m_svc.lookupMsg(QStringLiteral("MSGI0355")));
    m_pui.lblPreTMsg2->setText(m_svc.lookupMsg(QStringLiteral("MSGI0356")));
    m_ui.lblPreT_Caution->setText(m_svc.lookupMsg(QStringLiteral("MSGI0357")));

    PreTrigStatus st;
    if (m_b1stPreT) {
        st = m_cycle.resumedPreTrigStatus();  // PK, PL and OL were sent by the connect sequence
    } else {
        CloseAuxWindows();
        st = m_cycle.enterPreTriggerMode();  // MW, MP, PT, PL, OL
        if (m_bClosing) return;
    }
    GoPreTrigMode(st);

    waitMs(100);
    // The record is taken with the voltage probe; the sensor list keeps the attached sensor for
    // the return to the oscilloscope.
    m_set.m_iSensor = 0;
    m_set.applySensor();
    if (previous == kModeScope || m_b1stPreT) m_view.m_iAutoMeasureBk = m_view.m_iAutoMeasure;
    propAutoMeasure(kMeasNone);
    m_ui.cmbAttachSensor->hide();
    CALCULATION();
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui.cmbCh1V, m_ui.cmbCh2V, m_ui.cmbProbeScale1, m_ui.cmbProbeScale2,
                                                      m_ui.cmbACDC1, m_ui.cmbACDC2})
        w->setEnabled(false);
    DrawEmptyScreen();
    if (m_cycle.startupDone() && !m_bClosing) SetpropGTimer(true);
}

// The settings are shown as they are recorded with, none can be changed; then the first PL's view.
void TfrmMain::GoPreTrigMode(const PreTrigStatus& st)
{
    m_cycle.UpDateDisp(kStatReady);
    refillTimeBaseList();  // the time base fitted into the mode's range, with its rate text
    m_ui.lblMsgDown->show();
    if (QWidget* caption = findChild<QWidget*>(QStringLiteral("lblTrigSrcCaption"))) caption->show();
    m_ui.cmbTrigCH->show();
    m_ui.cmbTrigCH->setEnabled(false);
    SetTrigInfo();  // the labels of the tab and the edge of the trigger channel
    const int source = std::clamp(m_set.m_icmbTrigCH, 0, 3);
    const int edge = m_set.m_iTrigEdge[source];
    QPushButton* const edges[3] = {m_ui.btnRise, m_ui.btnFall, m_ui.btnBoth};
    for (int i = 0; i < 3; ++i) {
        edges[i]->setVisible(i == edge);
        edges[i]->setEnabled(false);
    }
    for (int k : {int(kKnobOfsCH1), int(kKnobOfsCH2)}) {
        m_screen->knob(k)->show();
        m_screen->knob(k)->setEnabled(false);
    }
    TKnobImage* level = m_screen->knob(kKnobTrigLV);
    if (source <= kTrigCH2) {
        m_screen->knobs().SetTrigPos(kLevelTrig, source);
        m_screen->syncKnobs();
        level->show();
    } else {
        level->hide();
    }
    level->setEnabled(false);
    m_ui.cmbSamp->show();
    m_ui.cmbLogSamp->hide();
    m_pui.GaugePreTrig->setValue(0);
    for (QLabel* l : {m_ui.lblOfsCH1_PreT, m_ui.lblOfsCH2_PreT}) l->setVisible(m_bPreTLbl);
    for (const char* name : {"lblOfsCH1_Name_PreT", "lblOfsCH2_Name_PreT"})
        if (QWidget* w = findChild<QWidget*>(QLatin1String(name))) w->setVisible(m_bPreTLbl);
    m_ui.lblPreT_Caution->show();
    applyPreTrigEntry(preTrigEntryOf(st), m_b1stPreT);
}

// The unit was found in pre-trigger mode at connection (PK applied, PL answered).
void TfrmMain::resumePreTrigMode()
{
    m_b1stPreT = true;
    m_bPreTLbl = false;
    propModePreTrig();
}

// ---- the tab's state ---------------------------------------------------------------------------------

void TfrmMain::setPreTStatus(int v)
{
    m_iPreTStatus = v;
    const TPreTButtons b = preTButtons(v);
    m_pui.btnPreTRead->setEnabled(b.read);
    m_pui.btnPreTStart->setEnabled(b.start);
    m_pui.btnPreTInterr->setEnabled(b.interr);
    m_pui.btnPreTRead->show();
    // Start and interrupt share their place: the one in use is in front.
    const bool capturing = v == kPreTCapturing;
    m_pui.btnPreTStart->setVisible(!capturing);
    m_pui.btnPreTInterr->setVisible(capturing);
    (capturing ? m_pui.btnPreTInterr : m_pui.btnPreTStart)->raise();
}

void TfrmMain::placePreTProgress()
{
    QLabel* up = m_ui.lblMsgUp;
    QLabel* pct = m_ui.lblPreTProgess;
    const int x = up->x() + up->fontMetrics().horizontalAdvance(up->text()) + kProgressGap;
    if (x + pct->width() <= kClientWidth) {
        pct->move(x, up->y());
    } else {
        // No room beside a long status text: right-aligned on the rate line below it.
        pct->move(kClientWidth - pct->width() - 8, m_ui.lblMsgDown->y());
    }
    pct->raise();
}

void TfrmMain::applyPreTrigView(const TPreTrigView& v)
{
    if (m_bClosing) return;
    m_ui.lblPreTProgess->setText(QStringLiteral("%1 %").arg(v.percent));
    if (v.statusDisplay >= 0) {
        m_cycle.UpDateDisp(v.statusDisplay);
        m_pui.Gauge1->setValue(std::clamp(v.gauge1, 0, kFull));
        m_pui.Gauge2->setValue(std::clamp(v.gauge2, 0, kFull));
    }
    if (v.percentVisible) placePreTProgress();
    m_ui.lblPreTProgess->setVisible(v.percentVisible);
}

void TfrmMain::applyPreTrigEntry(const TPreTrigEntry& e, bool resumed)
{
    applyPreTrigView(e.view);
    if (e.preTStatus == kPreTAvailable) {
        preTrigComplete();
        return;
    }
    setPreTStatus(e.preTStatus);
    if (e.preTStatus != kPreTCapturing) return;
    // A capture under way: followed until it ends; the mode menu waits for it.
    m_ui.mnuMode->menuAction()->setEnabled(false);
    m_ui.lblPreT_Caution->hide();
    m_pui.lblPreTMsg1->show();
    m_pui.lblPreTMsg2->show();
    if (e.startPolling) startPreTrigPolling(resumed || gOsKind != 0);
}

void TfrmMain::startPreTrigPolling(bool thread)
{
    if (thread) {
        if (!m_prePol->start()) preTrigIdle();
    } else {
        m_win2kPol->Initpolling();
    }
}

// The record is held in the unit: it can be read out (or replaced by a new start).
void TfrmMain::preTrigComplete()
{
    m_cycle.UpDateDisp(kStatPreCapture);
    setPreTStatus(kPreTAvailable);
    m_ui.mnuMode->menuAction()->setEnabled(true);
    m_ui.lblPreTProgess->hide();
    m_pui.Gauge1->setValue(kFull);
    m_pui.Gauge2->setValue(kFull);
    m_pui.lblPreTMsg1->hide();
    m_pui.lblPreTMsg2->hide();
    m_ui.lblPreT_Caution->show();
}

// No capture (interrupted, or the unit holds none any more).
void TfrmMain::preTrigIdle()
{
    setPreTStatus(kPreTIdle);
    m_ui.mnuMode->menuAction()->setEnabled(true);
    m_ui.lblPreTProgess->hide();
    m_cycle.UpDateDisp(kStatReady);
    m_pui.Gauge1->setValue(0);
    m_pui.Gauge2->setValue(0);
    m_pui.lblPreTMsg1->hide();
    m_pui.lblPreTMsg2->hide();
    m_ui.lblPreT_Caution->show();
}

// FinPolling of either poller.
void TfrmMain::preTrigPollEnded(TPreTrigPollEnd end, const TPreTrigView&)
{
    // A failed PL has taken the lost-link path: the message is shown and the window closes.
    if (m_bClosing || end == TPreTrigPollEnd::LinkLost) return;
    if (end == TPreTrigPollEnd::Complete)
        preTrigComplete();
    else
        preTrigIdle();
}

// ---- start, interrupt, read-out ------------------------------------------------------------------

void TfrmMain::btnPreTStartClick()
{
    const TBusyGuard busy(m_cycle.uiBusyFlag());
    if (!busy.acquired()) return;
    const QString question = preTStartQuestion(m_pui.btnPreTRead->isEnabled());
    if (msgBoxes().ask(question, MsgButtons::OkCancel, MsgAnswer::Cancel) != MsgAnswer::Ok) return;
    m_pui.Gauge1->setValue(0);
    m_pui.Gauge2->setValue(0);
    m_pui.GaugePreTrig->setValue(0);
    if (m_b1stPreT) {
        // Resumed at connection: this program has not sent the acquisition and trigger settings
        // it shows, and a unit that was restarted meanwhile may hold others. The new capture
        // takes the ones on the screen.
        for (int n : {kCmdMP, kCmdPT}) {
            m_cycle.propSetCom(n);
            if (m_bClosing) return;
        }
        m_b1stPreT = false;
    }
    const TPreTrigStart s = startPreTrigCapture(m_cycle.dispatcher());  // PL, PS unless idle, PR
    if (s.linkLost || m_bClosing) return;
    if (!s.started) {
        SendErrMsg(s.msgId.mid(4).toInt());
        return;
    }
    m_ui.lblPreT_Caution->hide();
    ImgObjEnable(false);
    for (int k : {int(kKnobOfsCH1), int(kKnobOfsCH2), int(kKnobTrigLV)}) m_screen->knob(k)->setEnabled(false);
    m_cycle.UpDateDisp(kStatAcqPre);
    m_ui.mnuMode->menuAction()->setEnabled(false);
    setPreTStatus(kPreTCapturing);
    m_ui.lblPreTProgess->setText(QStringLiteral("0 %"));
    placePreTProgress();
    m_ui.lblPreTProgess->show();
    startPreTrigPolling(gOsKind != 0);
    m_pui.lblPreTMsg1->show();
    m_pui.lblPreTMsg2->show();
}

void TfrmMain::btnPreTInterrClick()
{
    if (m_cycle.uiBusy()) return;
    if (msgBoxes().ask(QStringLiteral("MSGI0303"), MsgButtons::OkCancel, MsgAnswer::Cancel) != MsgAnswer::Ok) return;
    const TBusyGuard busy(m_cycle.uiBusyFlag());
    if (m_prePol->running()) {
        m_prePol->interrupt();  // stops the thread (its end shows the idle tab), then PS
    } else {
        if (m_win2kPol->ExecWin2KPol()) m_win2kPol->FinPolling();
        m_cycle.propSetCom(kCmdPS);
    }
    if (m_bClosing) return;
    preTrigIdle();
}

void TfrmMain::btnPreTReadClick()
{
    if (m_preRead->running()) return;
    const TBusyGuard busy(m_cycle.uiBusyFlag());
    if (!busy.acquired()) return;
    const QString file = fileDialog(true, kSavePreTrigData, proposedFileName());
    if (file.isEmpty()) return;
    m_sPreTFName = file;
    m_ui.mnuMode->menuAction()->setEnabled(false);
    setPreTStatus(kPreTReading);
    m_pui.GaugePreTrig->setValue(0);
    // The file test, PK and the header; then the thread reads the 32 pages.
    const TPreTReadResult r = m_preRead->start(file);
    if (r.end != TPreTReadEnd::Started) preTrigReadEnded(r);
}

void TfrmMain::preTrigReadEnded(const TPreTReadResult& r)
{
    if (m_bClosing) return;
    switch (r.end) {
    case TPreTReadEnd::Started:
        return;
    case TPreTReadEnd::Finished:
        m_cycle.UpDateDisp(kStatFinish + 1);
        m_pui.GaugePreTrig->setValue(m_pui.GaugePreTrig->maximum());
        break;
    case TPreTReadEnd::LinkLost:
        return;  // the lost-link path shows its message and closes the window
    case TPreTReadEnd::Canceled:
        break;
    case TPreTReadEnd::BadSettings:
        // The record stays in the unit; the user is told that nothing was read.
        m_svc.ui().message(MsgIcon::Error, m_svc.lookupMsg(QStringLiteral("CAPT0001")),
                           m_svc.lookupMsg(QStringLiteral("MSGE0903")) + QLatin1Char('\n') + r.detail);
        break;
    case TPreTReadEnd::FileError:
        m_svc.ui().message(MsgIcon::Error, m_svc.lookupMsg(QStringLiteral("CAPT0001")),
                           m_svc.lookupMsg(r.msgId) + QLatin1Char('\n') + r.detail);
        break;
    case TPreTReadEnd::FileLocked:
    case TPreTReadEnd::ReadError:
        SendErrMsg(r.msgId.mid(4).toInt());
        break;
    }
    if (r.end != TPreTReadEnd::Finished) m_pui.GaugePreTrig->setValue(0);
    // The record stays in the unit: it can be read again.
    setPreTStatus(kPreTAvailable);
    m_ui.mnuMode->menuAction()->setEnabled(true);
}

// ---- closing ---------------------------------------------------------------------------------------

// The capture goes on in the unit: polling stops (with the note to keep the unit powered); a
// read-out under way is finished first.
void TfrmMain::stopPreTrigAtClose()
{
    if (m_set.m_iMode != kModePreTrigger || !m_prePol) return;
    // After a lost link its own message has been shown already.
    const bool online = m_cycle.ConnectState();
    if (m_win2kPol->ExecWin2KPol()) {
        m_win2kPol->FinPolling();
        if (online) SendInfoMsg(305);
    } else if (m_prePol->running()) {
        m_prePol->stopAndWait();
        if (online) SendInfoMsg(305);
    } else if (m_preRead->running()) {
        m_preRead->waitForEnd();
    }
}

}  // namespace varnelta::mainwin
