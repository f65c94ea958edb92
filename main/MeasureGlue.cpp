/*
 * Passes settings, cursor and raw samples to the measurement library and writes the returned texts
 * into the labels. derivedLabels computes afresh on each call, while measure goes through one
 * TAutoMeasure object that lives as long as the glue.
 */
#include "MeasureGlue.h"

#include <QLabel>

#include "Measure.h"
#include "frmMainLayout.h"

namespace varnelta::mainwin {

struct MeasureGlue::Impl {
    TAutoMeasure auto_;
};

MeasureGlue::MeasureGlue() : d(std::make_unique<Impl>()) {}
MeasureGlue::~MeasureGlue() = default;

void MeasureGlue::derivedLabels(const TScopeSettings& s, const CursorInput& cursor, MainControls& ui)
{
    TCursorState cs;
    cs.m_tblCurPos = {cursor.CX1, cursor.CX2, cursor.CY1, cursor.CY2};
    cs.iCursorCH = cursor.channel;
    cs.m_iCurPat = cursor.pattern;
    const TDerivedLabels d = CALCULATION(s, cs);
    ui.lblOfsCH1->setText(d.lblOfsCH1);
    ui.lblOfsCH1_PreT->setText(d.lblOfsCH1);
    ui.lblOfsCH2->setText(d.lblOfsCH2);
    ui.lblOfsCH2_PreT->setText(d.lblOfsCH2);
    // Each flag guards its group: when it is false, those labels keep their earlier text.
    if (d.bTrigLVSet) {
        ui.lblTrigCh1V->setText(d.lblTrigCh1V);
        ui.lblTrigCh1V_PreT->setText(d.lblTrigCh1V);
        ui.lblTrigCh1V->setVisible(d.bTrigLVVisible);
        ui.lblTrigCh1V_PreT->setVisible(d.bTrigLVVisible);
    }
    if (d.bXLabels) {
        ui.lblCurX1->setText(d.lblCurX1);
        ui.lblCurX2->setText(d.lblCurX2);
        ui.lblCurDelX->setText(d.lblCurDelX);
        ui.lblCurFreq->setText(d.lblCurFreq);
    }
    if (d.bYLabels) {
        ui.lblCurY1->setText(d.lblCurY1);
        ui.lblCurY2->setText(d.lblCurY2);
        ui.lblCurDelY->setText(d.lblCurDelY);
    }
}

void MeasureGlue::measure(const TScopeSettings& s, const uint16_t* raw1, const uint16_t* raw2, int autoMeasure,
                          bool running, MainControls& ui)
{
    TMeasureFrame f;
    // The spans copy nothing and check nothing: both pointers must give kRecordPoints readable
    // samples until Update returns.
    f.raw1 = std::span<const uint16_t>(raw1, kRecordPoints);
    f.raw2 = std::span<const uint16_t>(raw2, kRecordPoints);
    f.m_iAutoMeasure = autoMeasure;
    f.bRunning = running;
    const TMeasureLabels m = d->auto_.Update(s, f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kMeasureLabelCount; ++i) {
            // CH1's labels come first, then CH2's: with eight per channel, ch 1 and i 2 give index
            // 10.
            QLabel* l = ui.lblMeas[ch * kMeasureLabelCount + i];
            const QString& text = m.ch[static_cast<size_t>(ch)].labels[static_cast<size_t>(i)];
            if (l->text() != text) l->setText(text);
        }
}

}  // namespace varnelta::mainwin
