// Drawing of the screen and the value labels derived from the settings and the samples.
#include "frmMain.h"

#include <QLabel>

#include "FtdiUSB.h"
#include "MainGlobals.h"
#include "ScopeScreen.h"

namespace varnelta::mainwin {

void TfrmMain::GRAPHDISP()
{
    TGraphDispInput in;
    // Traces when no single capture was interrupted, SINGLE was not chosen without a capture,
    // and the unit is online. A fetch that found no new waveform (status 0) keeps showing the
    // last one: the graph timer runs much faster than the unit captures, and blanking the trace
    // on those ticks would make it flicker or vanish. Only NORMAL trigger, where status 0 means
    // no trigger came, shows the empty screen (the tick decides that).
    const bool valid = gDataStat != 0;
    if (valid) m_bHaveWave = true;
    in.bTraces = (valid || m_bHaveWave) && m_iInterruptSng == 0 && !m_bStartSingle && m_bOnline;
    const bool drawn = m_screen->GRAPHDISP(gRawCH1, gRawCH2, in);
    if (drawn) ++m_iTraceDraws;
    // Measurements only from a valid new block; otherwise they keep their texts.
    if (drawn && valid && m_iInterruptSng == 0 && m_iAutoMeasure != 3 && !m_bStartSingle) updateMeasurements();
}

void TfrmMain::DrawEmptyScreen()
{
    m_screen->DrawEmptyScreen();
    m_bHaveWave = false;
    ++m_iEmptyDraws;
    clearMeasurementLabels();
}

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
    const TDerivedLabels d = varnelta::CALCULATION(m_set, cs);
    m_ui.lblOfsCH1->setText(d.lblOfsCH1);
    m_ui.lblOfsCH1_PreT->setText(d.lblOfsCH1);
    m_ui.lblOfsCH2->setText(d.lblOfsCH2);
    m_ui.lblOfsCH2_PreT->setText(d.lblOfsCH2);
    if (d.bTrigLVSet) {
        m_ui.lblTrigCh1V->setText(d.lblTrigCh1V);
        m_ui.lblTrigCh1V_PreT->setText(d.lblTrigCh1V);
        m_ui.lblTrigCh1V->setVisible(d.bTrigLVVisible);
        m_ui.lblTrigCh1V_PreT->setVisible(d.bTrigLVVisible);
    }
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

// The automatic measurements after a drawing of a valid waveform; a label is set only when its
// text changed.
void TfrmMain::updateMeasurements()
{
    TMeasureFrame f;
    f.raw1 = std::span<const uint16_t>(gRawCH1, kRecordPoints);
    f.raw2 = std::span<const uint16_t>(gRawCH2, kRecordPoints);
    f.m_iAutoMeasure = m_iAutoMeasure;
    f.bRunning = m_RunStop == 0;
    const TMeasureLabels m = m_autoMeas.Update(m_set, f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kMeasureLabelCount; ++i) {
            QLabel* l = m_ui.lblMeas[ch * kMeasureLabelCount + i];
            const QString& text = m.ch[static_cast<size_t>(ch)].labels[static_cast<size_t>(i)];
            if (l->text() != text) l->setText(text);
        }
}

}  // namespace varnelta::mainwin
