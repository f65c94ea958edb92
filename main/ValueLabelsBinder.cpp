/*
 * Puts derived texts on the value labels without computing any itself. For recompute, the cursor
 * state from the knobs, the settings and, in logger mode, the logger's input go into CALCULATION,
 * and its result is spread over the labels. Frame measurements take a separate path through
 * showMeasurements. Settings and screen are held by reference and must outlive the binder.
 */
#include "ValueLabelsBinder.h"

#include <QLabel>

#include "ScopeScreen.h"
#include "ScopeSettings.h"
#include "MainLayout.h"

namespace varnelta::mainwin {

ValueLabelControls ValueLabelControls::of(const MainControls& ui, QLabel* logStartLevel, QLabel* logStopLevel)
{
    ValueLabelControls c;
    c.lblOfsCH1 = ui.lblOfsCH1;
    c.lblOfsCH2 = ui.lblOfsCH2;
    c.lblOfsCH1_PreT = ui.lblOfsCH1_PreT;
    c.lblOfsCH2_PreT = ui.lblOfsCH2_PreT;
    c.lblTrigCh1V = ui.lblTrigCh1V;
    c.lblTrigCh1V_PreT = ui.lblTrigCh1V_PreT;
    c.lblLogLevel[0] = logStartLevel;
    c.lblLogLevel[1] = logStopLevel;
    c.lblCurX1 = ui.lblCurX1;
    c.lblCurX2 = ui.lblCurX2;
    c.lblCurDelX = ui.lblCurDelX;
    c.lblCurFreq = ui.lblCurFreq;
    c.lblCurY1 = ui.lblCurY1;
    c.lblCurY2 = ui.lblCurY2;
    c.lblCurDelY = ui.lblCurDelY;
    for (int i = 0; i < 2 * kMeasureLabelCount; ++i) c.lblMeas[i] = ui.lblMeas[i];
    return c;
}

TValueLabelsBinder::TValueLabelsBinder(const ValueLabelControls& c, const TScopeSettings& settings,
                                       const TScopeScreen& screen, LoggerInput loggerInput)
    : m_c(c), m_set(settings), m_screen(screen), m_loggerInput(std::move(loggerInput))
{
}

void TValueLabelsBinder::clearMeasurements()
{
    for (QLabel* l : m_c.lblMeas) l->clear();
}

void TValueLabelsBinder::clearMeasurements(int ch)
{
    // The labels lie in one array, channel after channel: with eight per channel, ch 1 and i 2
    // give index 10. A ch other than 0 or 1 would run outside it.
    for (int i = 0; i < kMeasureLabelCount; ++i) m_c.lblMeas[ch * kMeasureLabelCount + i]->clear();
}

void TValueLabelsBinder::clearCursorLabels()
{
    for (QLabel* l : {m_c.lblCurX1, m_c.lblCurX2, m_c.lblCurDelX, m_c.lblCurFreq, m_c.lblCurY1, m_c.lblCurY2, m_c.lblCurDelY})
        l->clear();
}

void TValueLabelsBinder::recompute()
{
    const TScopeKnobs& k = m_screen.knobs();
    TCursorState cs;
    cs.m_tblCurPos = k.m_tblCurPos;
    cs.iCursorCH = k.m_iCurCH;
    cs.m_iCurPat = k.m_iCurPat;
    TLoggerLabelInput li;
    // In the other modes, or without a callback, CALCULATION gets a default-constructed input.
    if (m_set.m_iMode == kModeLogger && m_loggerInput) li = m_loggerInput();
    const TDerivedLabels d = varnelta::CALCULATION(m_set, cs, li);
    m_c.lblOfsCH1->setText(d.lblOfsCH1);
    m_c.lblOfsCH1_PreT->setText(d.lblOfsCH1);
    m_c.lblOfsCH2->setText(d.lblOfsCH2);
    m_c.lblOfsCH2_PreT->setText(d.lblOfsCH2);
    // The offsets above are written on each call, but from here on a flag guards each group. Where
    // it is false, the labels keep their earlier text, and the trigger level also its visibility,
    // so old values stay until a later call or clearCursorLabels replaces them.
    if (d.bTrigLVSet) {
        m_c.lblTrigCh1V->setText(d.lblTrigCh1V);
        m_c.lblTrigCh1V_PreT->setText(d.lblTrigCh1V);
        m_c.lblTrigCh1V->setVisible(d.bTrigLVVisible);
        m_c.lblTrigCh1V_PreT->setVisible(d.bTrigLVVisible);
    }
    if (d.bStartValSet) m_c.lblLogLevel[0]->setText(d.m_strTStartVal);
    if (d.bStopValSet) m_c.lblLogLevel[1]->setText(d.m_strTStopVal);
    if (d.bXLabels) {
        m_c.lblCurX1->setText(d.lblCurX1);
        m_c.lblCurX2->setText(d.lblCurX2);
        m_c.lblCurDelX->setText(d.lblCurDelX);
        m_c.lblCurFreq->setText(d.lblCurFreq);
    }
    if (d.bYLabels) {
        m_c.lblCurY1->setText(d.lblCurY1);
        m_c.lblCurY2->setText(d.lblCurY2);
        m_c.lblCurDelY->setText(d.lblCurDelY);
    }
}

void TValueLabelsBinder::showMeasurements(const TMeasureLabels& m)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kMeasureLabelCount; ++i) {
            QLabel* l = m_c.lblMeas[ch * kMeasureLabelCount + i];
            const QString& text = m.ch[static_cast<size_t>(ch)].labels[static_cast<size_t>(i)];
            // Comparing first spares the label needless updates, as this can run for frame after
            // frame.
            if (l->text() != text) l->setText(text);
        }
}

}  // namespace varnelta::mainwin
