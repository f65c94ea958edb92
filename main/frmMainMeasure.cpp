// Drawing of the screen and the value labels derived from the settings and the samples.
#include "frmMain.h"

#include <QLabel>

#include "FtdiUSB.h"
#include "MainGlobals.h"
#include "MeasureGlue.h"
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
    CursorInput c;
    c.CX1 = k.m_tblCurPos.CX1;
    c.CX2 = k.m_tblCurPos.CX2;
    c.CY1 = k.m_tblCurPos.CY1;
    c.CY2 = k.m_tblCurPos.CY2;
    c.channel = k.m_iCurCH;
    c.pattern = k.m_iCurPat;
    m_meas->derivedLabels(m_set, c, m_ui);
}

void TfrmMain::updateMeasurements()
{
    m_meas->measure(m_set, gRawCH1, gRawCH2, m_iAutoMeasure, m_RunStop == 0, m_ui);
}

}  // namespace varnelta::mainwin
