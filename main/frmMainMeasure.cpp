// Drawing of the screen and the value labels derived from the settings and the samples.
#include "frmMain.h"

#include <QLabel>

#include "ScopeScreen.h"

namespace varnelta::mainwin {

// The value labels are emptied together with the traces, so no reading of an earlier waveform
// stays beside an empty grid.
void TfrmMain::DrawEmptyScreen()
{
    m_screen->DrawEmptyScreen();
    ++m_iEmptyDraws;
    clearMeasurementLabels();
}

// An emptied label differs from any non-empty text, so the next updateMeasurements fills it again
// despite its comparison.
void TfrmMain::clearMeasurementLabels()
{
    for (QLabel* l : m_ui.lblMeas) l->clear();
}

void TfrmMain::CALCULATION()
{
    const TScopeKnobs& k = m_screen->knobs();
    TCursorState cs;
    cs.m_tblCurPos = k.m_tblCurPos;
    cs.iCursorCH = k.m_iCurCH;
    cs.m_iCurPat = k.m_iCurPat;
    // Outside logger mode this keeps its initial state; the logger tab's settings are read in that
    // mode alone.
    TLoggerLabelInput li;
    if (m_set.m_iMode == kModeLogger) {
        const TLoggerSettings& log = m_logTab->settings();
        li.uiTimeScale = loggerTimeScaleUs(log.m_icmbLogSamp);
        li.bStartTrigger = log.hasStartTrigger();
        li.iStartCH = log.channelAllowed(log.m_icmbStartTCH);
        li.bStopTrigger = log.hasStopTrigger();
        li.iStopCH = log.channelAllowed(log.m_icmbStopTCH);
    }
    // The namespace must be spelled out: the plain name would find this member, which takes no
    // arguments.
    const TDerivedLabels d = varnelta::CALCULATION(m_set, cs, li);
    m_ui.lblOfsCH1->setText(d.lblOfsCH1);
    m_ui.lblOfsCH1_PreT->setText(d.lblOfsCH1);
    m_ui.lblOfsCH2->setText(d.lblOfsCH2);
    m_ui.lblOfsCH2_PreT->setText(d.lblOfsCH2);
    // When the flag is false, both trigger level labels keep their former text and visibility.
    if (d.bTrigLVSet) {
        m_ui.lblTrigCh1V->setText(d.lblTrigCh1V);
        m_ui.lblTrigCh1V_PreT->setText(d.lblTrigCh1V);
        m_ui.lblTrigCh1V->setVisible(d.bTrigLVVisible);
        m_ui.lblTrigCh1V_PreT->setVisible(d.bTrigLVVisible);
    }
    if (d.bStartValSet) m_logTab->setLevelText(0, d.m_strTStartVal);
    if (d.bStopValSet) m_logTab->setLevelText(1, d.m_strTStopVal);
    // Without new cursor values the old texts stay, so a caller wanting blanks clears them itself,
    // as propModePreTrig does.
    if (d.bXLabels) {
        m_ui.lblCurX1->setText(d.lblCurX1);
        m_ui.lblCurX2->setText(d.lblCurX2);
        m_ui.lblCurDelX->setText(d.lblCurDelX);
        m_ui.lblCurFreq->setText(d.lblCurFreq);
    }
    if (d.bYLabels) {
        m_ui.lblCurY1->setText(d.lblCurY1);
        m_ui.lblCurY2->setText(d.lblCurY2);
        m_ui.lblCurDelY->setText(d.lblCurDelY);
    }
}

// The automatic measurements of a frame; a label is set only when its text changed.
void TfrmMain::updateMeasurements(const TMeasureLabels& m)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kMeasureLabelCount; ++i) {
            // Both channels share one flat array: channel 0 starts at index 0, channel 1 at
            // kMeasureLabelCount, so it needs twice that many entries.
            QLabel* l = m_ui.lblMeas[ch * kMeasureLabelCount + i];
            const QString& text = m.ch[static_cast<size_t>(ch)].labels[static_cast<size_t>(i)];
            if (l->text() != text) l->setText(text);
        }
}

}  // namespace varnelta::mainwin
