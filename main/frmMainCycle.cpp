// The acquisition cycle's view: status line, button states, captions, messages and the frames it
// publishes, drawn on the screen and in the value labels.
#include "frmMain.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include "MainServices.h"
#include "ScopeScreen.h"
#include "UiServices.h"

namespace varnelta::mainwin {

void TfrmMain::statusChanged(int value)
{
    m_ui.lblMsgUp->setText(statusTextOf(value));
    m_ui.lblMsgUp->repaint();
}

void TfrmMain::controlsChanged(const TCycleControls& c)
{
    m_ui.btnRun->setEnabled(c.btnRun);
    m_ui.btnStop->setEnabled(c.btnStop);
    m_ui.btnAutoScale->setEnabled(c.btnAutoScale);
    m_ui.btnCal->setEnabled(c.btnCal);
    m_ui.btnSnap->setEnabled(c.btnSnap);
    m_ui.btnCSV->setEnabled(c.btnCSV);
    m_ui.btnExp->setEnabled(c.btnExp);
    m_ui.btnImp->setEnabled(c.btnImp);
    m_ui.cmbAttachSensor->setEnabled(c.cmbAttachSensor);
    m_ui.ImgCAL->setVisible(c.ImgCAL);
    m_ui.mnuLogger->setEnabled(c.modeMenus);
    m_ui.mnuPreT->setEnabled(c.modeMenus);
    m_ui.mnuPrint->setEnabled(c.printMenus);
}

void TfrmMain::captionChanged(bool online)
{
    if (online)
        SetOnlineCaption();
    else
        SetOfflineCaption();
}

void TfrmMain::dispWaveRequested(int n)
{
    m_scope->propDispWave(n);
}

void TfrmMain::usedControlDone(const QString& name)
{
    if (name.isEmpty()) return;
    if (QWidget* w = findChild<QWidget*>(name)) {
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QPushButton*>(w)) w->setEnabled(true);
    }
}

void TfrmMain::beforeOscilloSetup()
{
    if (m_set.m_icmbTrigCH <= kTrigCH2) {
        m_screen->knobs().SetTrigPos(kLevelTrig, m_set.m_icmbTrigCH);
        m_screen->syncKnobs();
    }
    m_scope->refillTimeBaseList();
}

void TfrmMain::afterOscilloSetup()
{
    m_ui.lblMsgDown->show();
    for (int k : {int(kKnobOfsCH1), int(kKnobOfsCH2), int(kKnobTrigLV)}) m_screen->knob(k)->setEnabled(true);
    settingsChanged();
}

void TfrmMain::disconnected(const QString& msgId)
{
    m_bClosing = true;
    TMessageBoxes boxes = msgBoxes();
    const int n = msgId.mid(4).toInt();
    if (msgId.startsWith(QLatin1String("MSGI")))
        boxes.SendInfoMsg(n);
    else
        boxes.SendErrMsg(n);
    close();
}

// ---- frames -------------------------------------------------------------------------------------

void TfrmMain::DrawEmptyScreen()
{
    m_screen->DrawEmptyScreen();
    ++m_iEmptyDraws;
    clearMeasurementLabels();
}

void TfrmMain::settingsChanged()
{
    m_bScreenDirty = true;
    m_cycle.invalidate();
}

void TfrmMain::onFrame(const TScopeFrame& f)
{
    // Logger and pre-trigger mode fetch no waveform: the screen stays empty (grid and level lines).
    if (f.bEmpty || m_set.m_iMode == kModeLogger || m_set.m_iMode == kModePreTrigger) {
        // The empty screen is drawn once; further empty frames leave it as it is.
        m_bFramePending = m_bLabelsPending = false;
        if (!m_bEmptyShown || m_bScreenDirty) {
            DrawEmptyScreen();
            m_bEmptyShown = true;
        } else {
            ++m_iEmptyDraws;
        }
        m_bScreenDirty = false;
        return;
    }
    // A fetch without a new waveform and no changed setting: the screen already shows it.
    const bool show = f.bNewWave || m_bScreenDirty || m_bEmptyShown;
    if (show) {
        m_pendingFrame = f;
        m_bFramePending = true;
    }
    if (f.bMeasured) {
        m_pendingLabels = f.measurements;
        m_bLabelsPending = true;
    }
    m_bScreenDirty = false;
    if (show || f.bMeasured) flushFrameIfDue();
}

void TfrmMain::flushFrameIfDue()
{
    // The newest frame is drawn at most at the display's refresh rate; frames in between are
    // measured by the cycle but not drawn.
    if (!m_lastRepaint.isValid() || m_lastRepaint.elapsed() >= m_iRepaintIntervalMs)
        flushFrame();
    else if (!m_repaintTimer.isActive())
        m_repaintTimer.start(int(m_iRepaintIntervalMs - m_lastRepaint.elapsed()));
}

void TfrmMain::flushFrame()
{
    m_lastRepaint.restart();
    if (m_bFramePending) {
        m_bFramePending = false;
        m_bEmptyShown = false;
        TGraphDispInput in;
        in.bTraces = m_pendingFrame.bTraces;
        // The band filter's output while a spectrum view runs it (drawn when the waveform view
        // asks for the filtered traces).
        if (m_pendingFrame.bSpectrum && filteredTracesAvailable(m_pendingFrame.spectrum)) {
            in.filtered[0] = m_pendingFrame.spectrum.gIFFTCnt1.data();
            in.filtered[1] = m_pendingFrame.spectrum.gIFFTCnt2.data();
            in.iWaveView = m_iWaveView;
        }
        if (m_screen->GRAPHDISP(m_pendingFrame.gRawCH1.data(), m_pendingFrame.gRawCH2.data(), in, /*repaint=*/false))
            ++m_iTraceDraws;
        ++m_iRepaints;
        m_screen->update();
    }
    if (m_bLabelsPending) {
        m_bLabelsPending = false;
        m_labels->showMeasurements(m_pendingLabels);
    }
}

void TfrmMain::setWaveView(int view)
{
    m_iWaveView = view;
    // Only a screen with traces changes: the empty screen has none to draw again.
    if (m_bEmptyShown || m_iRepaints == 0) return;
    m_bFramePending = true;
    flushFrame();
}

// ---- settings replies ---------------------------------------------------------------------------

TAcquisitionCycle::ConnectOutcome TfrmMain::connectWithReadBack()
{
    // The settings of a pre-trigger record found at connection are applied like a settings reply.
    return m_cycle.connectAtStartup(&m_scope->replyView());
}

void TfrmMain::btnAutoScaleClick()
{
    if (m_cycle.uiBusy()) return;
    // MW, MS with its retries (MW before each retry), the reply applied to the window through
    // the reflect view, back to oscilloscope mode and its set-up.
    m_cycle.autoScale(&m_scope->replyView());
    if (m_bDestroyed || m_bClosing) return;
    SetTrigInfo();
    CALCULATION();
    settingsChanged();
}

void TfrmMain::waitMs(int ms)
{
    if (!m_svc.fastWaits) waitWithEvents(ms);
}

}  // namespace varnelta::mainwin
