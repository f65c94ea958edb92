// The pre-trigger mode's tab: its state after the cycle's switch into it (the rate fit and the
// commands are the cycle's), arming with the start question, the progress polled from the unit on
// two gauges and a percentage, the read-out into a "PT" file, the resume at connection when the
// unit is already in this mode, and the close that leaves the capture running. The exchanges, the
// polling step, the pollers and the read-out are the engines of core/pretrigger.
#include "PreTrigTabBinder.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

#include "AcquisitionCycle.h"
#include "FileDialogs.h"
#include "MainServices.h"
#include "ScopeScreen.h"
#include "ScopeTables.h"
#include "UiServices.h"
#include "MainLayout.h"

namespace varnelta::mainwin {

namespace {
constexpr int kFull = 100;
constexpr int kProgressGap = 16;  // percentage label: pixels right of the status text
}  // namespace

// ---- set-up ----------------------------------------------------------------------------------------

TPreTrigTabBinder::TPreTrigTabBinder(MainServices& services, IMainTabHost& host, MainControls& ui,
                                     TAcquisitionCycle& cycle, TScopeScreen& screen, QObject* parent)
    : QObject(parent), m_svc(services), m_host(host), m_ui(ui), m_cycle(cycle), m_set(cycle.settings()),
      m_screen(screen)
{
    buildPreTrigControls(m_ui, m_c);
    TCommandDispatcher& disp = m_cycle.dispatcher();
    m_prePol = std::make_unique<TPreTrigPol>(disp, this);
    m_win2kPol = std::make_unique<TWin2KPreTrigPol>(disp, this);
    m_preRead = std::make_unique<TPreTDataGet>(disp, m_set.m_bSuperU, this);
    m_prePol->onPolled = [this](const TPreTrigView& v) { applyPreTrigView(v); };
    m_prePol->onFinished = [this](TPreTrigPollEnd e, const TPreTrigView& v) { preTrigPollEnded(e, v); };
    m_win2kPol->onPolled = m_prePol->onPolled;
    m_win2kPol->onFinished = m_prePol->onFinished;
    m_preRead->onProgress = [this](int pages, int max) {
        m_c.GaugePreTrig->setMaximum(max);
        m_c.GaugePreTrig->setValue(pages);
    };
    m_preRead->onFinished = [this](const TPreTReadResult& r) { preTrigReadEnded(r); };

    connect(m_ui.mnuPreT, &QAction::triggered, this, [this] {
        m_host.switchMode(kModePreTrigger, /*menuCommand=*/true, /*resumed=*/false);
        m_ui.mnuPreT->setChecked(m_set.m_iMode == kModePreTrigger);
    });
    connect(m_c.btnPreTStart, &QPushButton::clicked, this, &TPreTrigTabBinder::btnPreTStartClick);
    connect(m_c.btnPreTInterr, &QPushButton::clicked, this, &TPreTrigTabBinder::btnPreTInterrClick);
    connect(m_c.btnPreTRead, &QPushButton::clicked, this, &TPreTrigTabBinder::btnPreTReadClick);
}

TPreTrigTabBinder::~TPreTrigTabBinder() = default;

TMessageBoxes TPreTrigTabBinder::msgBoxes() const
{
    return TMessageBoxes(m_svc.ui(), [this](const QString& id) { return m_svc.lookupMsg(id); });
}

// ---- mode switch ---------------------------------------------------------------------------------

void TPreTrigTabBinder::modeSwitched(const TModeView& v)
{
    if (v.leftPreTrigger) {
        m_b1stPreT = false;
        m_ui.lblPreTProgess->hide();
        for (QWidget* w : std::initializer_list<QWidget*>{m_c.btnPreTStart, m_c.btnPreTInterr, m_c.btnPreTRead,
                                                          m_c.lblPreTMsg1, m_c.lblPreTMsg2})
            w->hide();
        for (int k : {int(kKnobOfsCH1), int(kKnobOfsCH2), int(kKnobTrigLV)}) m_screen.knob(k)->setEnabled(true);
        m_ui.cmbTrigCH->setEnabled(true);
    }
    if (v.mode == kModeScope) m_bPreTLbl = true;
}

void TPreTrigTabBinder::GoPreTrigMode(const PreTrigStatus& st)
{
    // The notes of the tab in the language of the message table (a language file may give none).
    m_c.lblPreTMsg1->setText(m_svc.lookupMsg(MsgIds::PreTrigNoteUsbCable));
    m_c.lblPreTMsg2->setText(m_svc.lookupMsg(MsgIds::PreTrigNotePowerOn));
    m_ui.lblPreT_Caution->setText(m_svc.lookupMsg(MsgIds::PreTrigNoteSettings));
    m_host.refillTimeBases();  // the time base fitted into the mode's range, with its rate text
    m_ui.lblMsgDown->show();
    if (QWidget* caption = m_ui.client->findChild<QWidget*>(QStringLiteral("lblTrigSrcCaption"))) caption->show();
    m_ui.cmbTrigCH->show();
    m_ui.cmbTrigCH->setEnabled(false);
    m_host.showTrigInfo();  // the labels of the tab and the edge of the trigger channel
    const int source = std::clamp(m_set.m_icmbTrigCH, int(kTrigCH1), int(kTrigEXT2));
    const int edge = m_set.m_iTrigEdge[source];
    QPushButton* const edges[3] = {m_ui.btnRise, m_ui.btnFall, m_ui.btnBoth};
    for (int i = 0; i < 3; ++i) {
        edges[i]->setVisible(i == edge);
        edges[i]->setEnabled(false);
    }
    for (int k : {int(kKnobOfsCH1), int(kKnobOfsCH2)}) {
        m_screen.knob(k)->show();
        m_screen.knob(k)->setEnabled(false);
    }
    TKnobImage* level = m_screen.knob(kKnobTrigLV);
    if (source <= kTrigCH2) {
        m_screen.knobs().SetTrigPos(kLevelTrig, source);
        m_screen.syncKnobs();
        level->show();
    } else {
        level->hide();
    }
    level->setEnabled(false);
    m_c.GaugePreTrig->setValue(0);
    for (QLabel* l : {m_ui.lblOfsCH1_PreT, m_ui.lblOfsCH2_PreT}) l->setVisible(m_bPreTLbl);
    for (const char* name : {"lblOfsCH1_Name_PreT", "lblOfsCH2_Name_PreT"})
        if (QWidget* w = m_ui.client->findChild<QWidget*>(QLatin1String(name))) w->setVisible(m_bPreTLbl);
    applyPreTrigEntry(preTrigEntryOf(st), m_b1stPreT);
}

void TPreTrigTabBinder::resume()
{
    m_b1stPreT = true;
    m_bPreTLbl = false;
    m_host.switchMode(kModePreTrigger, /*menuCommand=*/false, /*resumed=*/true);
}

// ---- the tab's state ---------------------------------------------------------------------------------

void TPreTrigTabBinder::setPreTStatus(int v)
{
    m_iPreTStatus = v;
    const TPreTButtons b = preTButtons(v);
    m_c.btnPreTRead->setEnabled(b.read);
    m_c.btnPreTStart->setEnabled(b.start);
    m_c.btnPreTInterr->setEnabled(b.interr);
    m_c.btnPreTRead->show();
    // Start and interrupt share their place: the one in use is in front.
    const bool capturing = v == kPreTCapturing;
    m_c.btnPreTStart->setVisible(!capturing);
    m_c.btnPreTInterr->setVisible(capturing);
    (capturing ? m_c.btnPreTInterr : m_c.btnPreTStart)->raise();
}

void TPreTrigTabBinder::placePreTProgress()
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

void TPreTrigTabBinder::applyPreTrigView(const TPreTrigView& v)
{
    if (m_host.closing()) return;
    m_ui.lblPreTProgess->setText(QStringLiteral("%1 %").arg(v.percent));
    if (v.statusDisplay >= 0) {
        m_cycle.UpDateDisp(v.statusDisplay);
        m_c.Gauge1->setValue(std::clamp(v.gauge1, 0, kFull));
        m_c.Gauge2->setValue(std::clamp(v.gauge2, 0, kFull));
    }
    if (v.percentVisible) placePreTProgress();
    m_ui.lblPreTProgess->setVisible(v.percentVisible);
}

void TPreTrigTabBinder::applyPreTrigEntry(const TPreTrigEntry& e, bool resumed)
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
    m_c.lblPreTMsg1->show();
    m_c.lblPreTMsg2->show();
    if (e.startPolling) startPreTrigPolling(resumed || !m_bTimerPolling);
}

void TPreTrigTabBinder::startPreTrigPolling(bool thread)
{
    if (thread) {
        if (!m_prePol->start()) preTrigIdle();
    } else {
        m_win2kPol->Initpolling();
    }
}

// The record is held in the unit: it can be read out (or replaced by a new start).
void TPreTrigTabBinder::preTrigComplete()
{
    m_cycle.UpDateDisp(kStatPreCapture);
    setPreTStatus(kPreTAvailable);
    m_ui.mnuMode->menuAction()->setEnabled(true);
    m_ui.lblPreTProgess->hide();
    m_c.Gauge1->setValue(kFull);
    m_c.Gauge2->setValue(kFull);
    m_c.lblPreTMsg1->hide();
    m_c.lblPreTMsg2->hide();
    m_ui.lblPreT_Caution->show();
}

// No capture (interrupted, or the unit holds none any more).
void TPreTrigTabBinder::preTrigIdle()
{
    setPreTStatus(kPreTIdle);
    m_ui.mnuMode->menuAction()->setEnabled(true);
    m_ui.lblPreTProgess->hide();
    m_cycle.UpDateDisp(kStatReady);
    m_c.Gauge1->setValue(0);
    m_c.Gauge2->setValue(0);
    m_c.lblPreTMsg1->hide();
    m_c.lblPreTMsg2->hide();
    m_ui.lblPreT_Caution->show();
}

// FinPolling of either poller.
void TPreTrigTabBinder::preTrigPollEnded(TPreTrigPollEnd end, const TPreTrigView&)
{
    // A failed PL has taken the lost-link path: the message is shown and the window closes.
    if (m_host.closing() || end == TPreTrigPollEnd::LinkLost) return;
    if (end == TPreTrigPollEnd::Complete)
        preTrigComplete();
    else
        preTrigIdle();
}

// ---- start, interrupt, read-out ------------------------------------------------------------------

void TPreTrigTabBinder::btnPreTStartClick()
{
    const TBusyGuard busy(m_cycle.uiBusyFlag());
    if (!busy.acquired()) return;
    const QString question = preTStartQuestion(m_c.btnPreTRead->isEnabled());
    if (msgBoxes().ask(question, MsgButtons::OkCancel, MsgAnswer::Cancel) != MsgAnswer::Ok) return;
    m_c.Gauge1->setValue(0);
    m_c.Gauge2->setValue(0);
    m_c.GaugePreTrig->setValue(0);
    if (m_b1stPreT) {
        // Resumed at connection: this program has not sent the acquisition and trigger settings
        // it shows, and a unit that was restarted meanwhile may hold others. The new capture
        // takes the ones on the screen.
        for (int n : {kCmdMP, kCmdPT}) {
            m_cycle.propSetCom(n);
            if (m_host.closing()) return;
        }
        m_b1stPreT = false;
    }
    const TPreTrigStart s = startPreTrigCapture(m_cycle.dispatcher());  // PL, PS unless idle, PR
    if (s.linkLost || m_host.closing()) return;
    if (!s.started) {
        msgBoxes().SendMsg(MsgIcon::Error, s.msgId);
        return;
    }
    m_ui.lblPreT_Caution->hide();
    m_host.setKnobPicturesEnabled(false);
    for (int k : {int(kKnobOfsCH1), int(kKnobOfsCH2), int(kKnobTrigLV)}) m_screen.knob(k)->setEnabled(false);
    m_cycle.UpDateDisp(kStatAcqPre);
    m_ui.mnuMode->menuAction()->setEnabled(false);
    setPreTStatus(kPreTCapturing);
    m_ui.lblPreTProgess->setText(QStringLiteral("0 %"));
    placePreTProgress();
    m_ui.lblPreTProgess->show();
    startPreTrigPolling(!m_bTimerPolling);
    m_c.lblPreTMsg1->show();
    m_c.lblPreTMsg2->show();
}

void TPreTrigTabBinder::btnPreTInterrClick()
{
    if (m_cycle.uiBusy()) return;
    if (msgBoxes().ask(MsgIds::PreTrigStopQuestion, MsgButtons::OkCancel, MsgAnswer::Cancel) != MsgAnswer::Ok) return;
    const TBusyGuard busy(m_cycle.uiBusyFlag());
    if (m_prePol->running()) {
        m_prePol->interrupt();  // stops the thread (its end shows the idle tab), then PS
    } else {
        if (m_win2kPol->ExecWin2KPol()) m_win2kPol->FinPolling();
        m_cycle.propSetCom(kCmdPS);
    }
    if (m_host.closing()) return;
    preTrigIdle();
}

void TPreTrigTabBinder::btnPreTReadClick()
{
    if (m_preRead->running()) return;
    const TBusyGuard busy(m_cycle.uiBusyFlag());
    if (!busy.acquired()) return;
    const QString file = m_host.saveFileName(kSavePreTrigData, proposedFileName());
    if (file.isEmpty()) return;
    m_sPreTFName = file;
    m_ui.mnuMode->menuAction()->setEnabled(false);
    setPreTStatus(kPreTReading);
    m_c.GaugePreTrig->setValue(0);
    // The file test, PK and the header; then the thread reads the 32 pages.
    const TPreTReadResult r = m_preRead->start(file);
    if (r.end != TPreTReadEnd::Started) preTrigReadEnded(r);
}

void TPreTrigTabBinder::preTrigReadEnded(const TPreTReadResult& r)
{
    if (m_host.closing()) return;
    switch (r.end) {
    case TPreTReadEnd::Started:
        return;
    case TPreTReadEnd::Finished:
        m_cycle.UpDateDisp(kStatReadOutFinish);
        m_c.GaugePreTrig->setValue(m_c.GaugePreTrig->maximum());
        break;
    case TPreTReadEnd::LinkLost:
        return;  // the lost-link path shows its message and closes the window
    case TPreTReadEnd::Canceled:
        break;
    case TPreTReadEnd::BadSettings:
        // The record stays in the unit; the user is told that nothing was read.
        m_svc.ui().message(MsgIcon::Error, m_svc.lookupMsg(QStringLiteral("CAPT0001")),
                           m_svc.lookupMsg(MsgIds::ReadoutSettingsUnreadable) + QLatin1Char('\n') + r.detail);
        break;
    case TPreTReadEnd::FileError:
        m_svc.ui().message(MsgIcon::Error, m_svc.lookupMsg(QStringLiteral("CAPT0001")),
                           m_svc.lookupMsg(r.msgId) + QLatin1Char('\n') + r.detail);
        break;
    case TPreTReadEnd::FileLocked:
    case TPreTReadEnd::ReadError:
        msgBoxes().SendMsg(MsgIcon::Error, r.msgId);
        break;
    }
    if (r.end != TPreTReadEnd::Finished) m_c.GaugePreTrig->setValue(0);
    // The record stays in the unit: it can be read again.
    setPreTStatus(kPreTAvailable);
    m_ui.mnuMode->menuAction()->setEnabled(true);
}

// ---- closing ---------------------------------------------------------------------------------------

void TPreTrigTabBinder::stopAtClose()
{
    if (m_set.m_iMode != kModePreTrigger || !m_prePol) return;
    // After a lost link its own message has been shown already.
    const bool online = m_cycle.ConnectState();
    if (m_win2kPol->ExecWin2KPol()) {
        m_win2kPol->FinPolling();
        if (online) msgBoxes().SendInfoMsg(MsgIds::PreTrigKeepPowerOn);
    } else if (m_prePol->running()) {
        m_prePol->stopAndWait();
        if (online) msgBoxes().SendInfoMsg(MsgIds::PreTrigKeepPowerOn);
    } else if (m_preRead->running()) {
        m_preRead->waitForEnd();
    }
}

}  // namespace varnelta::mainwin
