// Acquisition cycle: connect and disconnect, the graph timer tick, run/stop/single and the
// calibration output, the wave state and the status texts.
#include "frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QThread>

#include "CommandDispatcher.h"
#include "CommandSet.h"
#include "MainGlobals.h"
#include "MainServices.h"
#include "ScopeScreen.h"

namespace varnelta::mainwin {

namespace {
constexpr int kComMG = 0, kComMO = 1, kComOG = 2, kComOR = 3, kComOS = 4, kComOO = 5, kComOL = 6,
              kComOT = 7, kComOP = 8, kComMW = 9, kComMV = 17, kComLS = 18;
}  // namespace

QString statusTextOf(int value)
{
    switch (value) {
    case 0: return QStringLiteral("RUN");
    case 1: return QStringLiteral("STOP");
    case 2: return QStringLiteral("AUTO SCALE");
    case 3: return QStringLiteral("CAPTURE");
    case 7: return QStringLiteral("READY");
    case 8: return QStringLiteral("REC");
    case 9: return QStringLiteral("COLLAPSE");
    case 10: return QStringLiteral("TIMEOVER");
    case 11: return QStringLiteral("WAITING..");
    case 12: return QStringLiteral("ADJUSTING..");
    case 13:
    case 14: return QStringLiteral("FINISH");
    case 15: return QStringLiteral("CAPTURE");
    case 16: return QStringLiteral("INTERRUPT");
    case 17: return QStringLiteral("ACQUISITION (PRE)");
    case 18: return QStringLiteral("ACQUISITION (POST)");
    case 19: return QStringLiteral("SIZEOVER");
    default: return QString();
    }
}

void TfrmMain::UpDateDisp(int value)
{
    m_iUpDateDisp = value;
    m_ui.lblMsgUp->setText(statusTextOf(value));
    m_ui.lblMsgUp->repaint();
}

void TfrmMain::SetWaveState(int state)
{
    const bool stopped = state != 0;
    m_RunStop = stopped ? 1 : 0;
    m_ui.btnAutoScale->setEnabled(!stopped);
    m_ui.btnSnap->setEnabled(stopped);
    m_ui.btnCSV->setEnabled(stopped && gDataStat != 0);
    const bool expImp = state == 1 && m_set.m_icmbTrigKind != kTrigSingle;
    m_ui.btnExp->setEnabled(expImp);
    m_ui.btnImp->setEnabled(expImp);
    // Printing and the point detector arrive with their own windows; they stay disabled meanwhile.
}

void TfrmMain::SetpropGTimer(bool on)
{
    if (on) {
        if (!m_bClosing) m_timerGraph.start();
        return;
    }
    // Everything runs on the main thread: a tick that is still executing can only be one that
    // called into the code that stops the timer, so it finishes when that code returns. Waiting
    // for it here would never end; stopping the timer is all that is needed.
    m_timerGraph.stop();
}

void TfrmMain::propSetCom(int n)
{
    if (!m_bUnitOpen) return;
    // A failed exchange outside a measurement thread calls back SetConnectState(false) once.
    m_disp->propSetCom(n);
}

int TfrmMain::sendMG()
{
    propSetCom(kComMG);
    return readModeReply(m_strAck, gbComErr);
}

void TfrmMain::enableUsedControl()
{
    const QString& name = m_set.m_UseObjName;
    if (name.isEmpty()) return;
    if (QWidget* w = findChild<QWidget*>(name)) {
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QPushButton*>(w)) w->setEnabled(true);
    }
}

void TfrmMain::SetConnectState(bool online)
{
    if (online) {
        m_bOnline = true;
        propSetCom(kComLS);
        waitMs(500);
        if (!m_bOnline) return;
        const int unitMode = sendMG();
        if (unitMode == kUnitModePreTrigger) {
            // The unit holds or is still recording a pre-trigger record. This window cannot read
            // it out yet; idling the unit would throw the record away. The program tells the user
            // to keep the unit powered and ends without a command, so the record stays intact.
            m_set.m_iMode = kModePreTrigger;
            SendInfoMsg(305);
            close();
            return;
        }
        if (unitMode == kUnitModeFailed) {
            // The dispatcher has already reported the lost link; this box says what to do.
            SendErrMsg(4);
            close();
            return;
        }
        propSetCom(kComMW);
        presenceCheckAndSetup();
        return;
    }
    // Disconnect sequence.
    if (m_bClosing) {
        m_bOnline = false;
        return;
    }
    SetOfflineCaption();
    m_bOnline = false;
    m_ui.mnuLogger->setEnabled(false);
    m_ui.mnuPreT->setEnabled(false);
    m_timerGraph.stop();
    if (gbOpenPurgeErr)
        SendErrMsg(4);
    else if (!gbLinkLost)
        SendErrMsg(1);
    else if (m_set.m_iMode == kModePreTrigger)
        SendInfoMsg(305);
    else
        SendErrMsg(2);
    m_bClosing = true;
    close();
}

void TfrmMain::presenceCheckAndSetup()
{
    if (!m_bOnline) return;
    const bool present = m_disp->presenceCheck();
    if (!m_bOnline) return;
    if (!present) m_bOnline = false;
    OscilloSetup();
}

void TfrmMain::OscilloSetup()
{
    if (m_set.m_icmbTrigCH <= kTrigCH2) {
        m_screen->knobs().SetTrigPos(kLevelTrig, m_set.m_icmbTrigCH);
        m_screen->syncKnobs();
    }
    refillTimeBaseList();
    if (m_bOnline) {
        propSetCom(kComMO);
        if (!m_bOnline) return;
        propSetCom(kComOT);
        if (!m_bOnline) return;
        propSetCom(kComOR);
        if (!m_bOnline) return;
        SetOnlineCaption();
        UpDateDisp(kStatRun);
        propcmbTrigSet();
        propDispWave(m_set.m_iDispWave);
        m_bFFTTrigCatch = false;
    } else {
        SetOfflineCaption();
    }
    m_ui.lblMsgDown->show();
    for (int k : {int(kKnobOfsCH1), int(kKnobOfsCH2), int(kKnobTrigLV)}) m_screen->knob(k)->setEnabled(true);
}

void TfrmMain::propcmbTrigSet()
{
    if (m_set.m_icmbTrigKind != kTrigSingle) {
        m_iSingle = 0;
        if (m_bOnline) m_set.requestSimpleCommand(kComOR);
        UpDateDisp(kStatRun);
        SetWaveState(0);
        m_ui.btnStop->setEnabled(true);
        return;
    }
    if (!m_bOnline) return;
    SetpropGTimer(false);
    m_iSingle = 1;
    UpDateDisp(kStatStop);
    SetWaveState(2);
    propSetCom(kComOS);
    if (!m_bOnline) return;
    propSetCom(kComOT);
    if (!m_bOnline) return;
    m_ui.btnRun->setEnabled(true);
    m_ui.btnStop->setEnabled(false);
    clearMeasurementLabels();
    if (m_bStartup) {
        SetpropGTimer(true);
    } else {
        m_bStartSingle = true;
        m_ui.btnCSV->setEnabled(false);
    }
}

void TfrmMain::cmbTrigKindSelect(int kind)
{
    m_set.m_icmbTrigKind = std::clamp(kind, 0, 2);
    m_ui.cmbTrigKind->setEnabled(false);
    m_set.m_UseObjName = QStringLiteral("cmbTrigKind");
    if (m_set.m_icmbTrigKind == kTrigSingle) {
        if (m_iQuerySingle == 1) {
            m_ui.cmbTrigKind->setEnabled(true);
            return;
        }
        propcmbTrigSet();
    } else {
        m_bStartSingle = false;
        propDispWave(m_set.m_iDispWave);
        propcmbTrigSet();
        m_ui.btnRun->setEnabled(true);
        m_ui.btnStop->setEnabled(true);
        m_ui.btnAutoScale->setEnabled(true);
        m_ui.btnCal->setEnabled(true);
        m_iQuerySingle = 0;
        m_iInterruptSng = 0;
        m_ui.cmbAttachSensor->setEnabled(true);
    }
    if (!m_bOnline) return;
    m_set.m_iOTComF = 1;
    m_bFFTTrigCatch = false;
    applyRollToKnob(m_set.applyRollRule(false));
}

void TfrmMain::btnRunClick()
{
    if (gbUiBusy || m_set.m_iSimpleComF) return;
    m_ui.btnRun->setEnabled(false);
    gbUiBusy = true;
    if (m_bOnline) m_set.requestSimpleCommand(kComOR);
    UpDateDisp(kStatRun);
    SetWaveState(0);
    if (m_set.m_icmbTrigKind == kTrigSingle) {
        m_iInterruptSng = 0;
        m_iQuerySingle = 1;
        m_ui.btnStop->setEnabled(true);
        m_ui.btnAutoScale->setEnabled(false);
        propDispWave(kDispLockedValue);
        m_ui.cmbAttachSensor->setEnabled(false);
    } else {
        m_ui.btnRun->setEnabled(true);
    }
    m_bFFTTrigCatch = false;
    gbUiBusy = false;
}

void TfrmMain::btnStopClick()
{
    if (gbUiBusy) return;
    if (m_set.m_icmbTrigKind == kTrigSingle) {
        m_iInterruptSng = 1;
        UpDateDisp(kStatStop);
        if (m_bOnline) m_set.requestSimpleCommand(kComOS);
        m_ui.btnRun->setEnabled(true);
        m_ui.btnStop->setEnabled(false);
        m_ui.btnSnap->setEnabled(true);
        m_ui.btnCSV->setEnabled(false);
        return;
    }
    if (m_set.m_iSimpleComF) return;
    m_ui.btnStop->setEnabled(false);
    gbUiBusy = true;
    if (m_bOnline) m_set.requestSimpleCommand(kComOS);
    UpDateDisp(kStatStop);
    SetWaveState(1);
    m_ui.btnStop->setEnabled(true);
    gbUiBusy = false;
}

void TfrmMain::btnCalClick()
{
    if (m_set.m_iSimpleComF) return;
    m_Cal = m_Cal ? 0 : 1;
    if (m_Cal) {
        m_set.requestSimpleCommand(kComOO);
        m_ui.ImgCAL->show();
    } else {
        m_set.requestSimpleCommand(kComOL);
        m_ui.ImgCAL->hide();
        if (m_RunStop == 0) UpDateDisp(kStatRun);
    }
}

void TfrmMain::TimerGraphTimer()
{
    if (m_MyTimer == 1) {
        enableUsedControl();
        return;
    }
    if (gbUiBusy) return;
    m_MyTimer = 1;
    bool drawn = false;
    if (m_bOnline && !m_bOncomm) {
        m_bOncomm = true;
        if (m_set.m_iMode == kModeScope) {
            if (m_set.m_iM_ComF) {
                m_set.m_iM_ComF = 0;
                propSetCom(kComMO);
                enableUsedControl();
            }
            if (m_bOnline && m_set.m_iOTComF) {
                m_set.m_iOTComF = 0;
                propSetCom(kComOT);
                enableUsedControl();
            }
            if (m_bOnline && m_set.m_iSimpleComF) {
                m_set.m_iSimpleComF = 0;
                propSetCom(m_set.m_iSimpleCom);
            }
            if (m_bOnline && m_iQuerySingle == 1) {
                propSetCom(kComOP);
                if (m_bOnline && readSingleCaptureReply(m_strAck)) {
                    propDispWave(m_set.m_iDispWave);
                    propSetCom(kComOG);
                    if (m_bOnline) propSetCom(kComOS);
                    m_bStartSingle = false;
                    m_iQuerySingle = 0;
                    if (m_bOnline) {
                        GRAPHDISP();
                        drawn = true;
                        UpDateDisp(kStatStop);
                        SetWaveState(2);
                        m_ui.btnRun->setEnabled(true);
                        m_ui.btnStop->setEnabled(false);
                        m_ui.cmbAttachSensor->setEnabled(true);
                    }
                } else if (m_bOnline) {
                    gDataStat = 0;
                    DrawEmptyScreen();
                    m_bOncomm = false;
                    m_MyTimer = 0;
                    emit tickFinished();
                    return;
                }
            } else if (m_bOnline) {
                if (m_RunStop == 0)
                    propSetCom(kComOG);
                else if (gCpuCount == 1)
                    QThread::msleep(33);
                if (m_bOnline && m_set.m_iRollF == 1) {
                    propSetCom(kComOG);
                    m_set.m_iRollF = 0;
                }
            }
        }
        m_bOncomm = false;
    }
    if (m_bOnline && !m_bdrawing && !m_bOncomm) {
        m_bdrawing = true;
        if (m_set.m_icmbTrigKind == kTrigNormal && gDataStat == 0)
            DrawEmptyScreen();
        else if (!drawn)
            GRAPHDISP();
        m_bdrawing = false;
    }
    m_MyTimer = 0;
    emit tickFinished();
}

void TfrmMain::waitMs(int ms)
{
    if (m_svc.fastWaits) return;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace varnelta::mainwin
