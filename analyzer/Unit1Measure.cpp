// The Measurement menu and its value labels, the X/Y cursors with their knobs and read-outs, and
// the trigger-level value. The values and texts are TScreenMeasure and RefreshCursorReadouts of
// core/playback.
#include "Unit1.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>

#include "AnalyzerGraph.h"
#include "KnobImage.h"

namespace varnelta::analyzer {

namespace {

// Used here for channel index 1. Unit1Trigger.cpp holds its own constant with the same values for
// the trigger selector, so change both to keep the two panels alike.
const QColor kSkyBlue(166, 202, 240);

}  // namespace

// item indexes the array below and is stored as the mode: 0 none, 1 the first channel, 2 the
// second, 3 both. Without a loaded file only 0 is accepted.
void TForm1::mnuAMxxClick(int item)
{
    if (item != 0 && !m_bFileLoaded) return;
    QAction* items[4] = {m_c.mnuAMNone, m_c.mnuAMCh1, m_c.mnuAMCh2, m_c.mnuAMBoth};
    // A click on the item already chosen can leave its own action unchecked; the second condition
    // lets the loop set the check mark again.
    if (item != m_iAutoMeasure || !items[item]->isChecked()) {
        m_iAutoMeasure = item;
        for (int i = 0; i < 4; ++i) items[i]->setChecked(i == item);
        if (item != 0) {
            m_meas.markFromMenu();
            RefreshMeasurements(m_iSensor);
        } else {
            clearMeasurementTexts();
        }
    }
    layoutMeasurementLabels();
}

void TForm1::clearMeasurementTexts()
{
    for (auto& ch : m_c.lblMeas)
        for (QLabel* l : ch) l->clear();
}

// Measures the screen on display (zelk72dataView), not the one last read, so the values match the
// drawn wave even while Draw holds the view back.
void TForm1::RefreshMeasurements(int sensor)
{
    if (!m_rec.isOpen() || Status == 0) {
        clearMeasurementTexts();
        return;
    }
    TScreenMeasureInput in = screenMeasureInput(m_rec, m_rec.effectiveSensor(sensor), zelk72dataView);
    in.menu = AnalyzerMeasureMenu(m_iAutoMeasure);
    in.spectra = m_fftArrays.get();
    in.binWidthHz = m_rec.binWidthHz();
    in.displayed = {dispstatus.CH1, dispstatus.CH2};
    in.fftOn = m_bFFTOn;
    const TScreenMeasureTexts t = isPointDetector() ? m_pd.RefreshMeasurements(in, m_rec.sampleRateHz(), QLocale())
                                                    : m_meas.RefreshMeasurements(in, QLocale());
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kMeasCount; ++i) {
            QLabel* l = m_c.lblMeas[size_t(ch)][size_t(i)];
            const QString& text = t.ch[size_t(ch)].labels[size_t(i)];
            // Every Draw passes through here, so only labels whose text differs are written.
            if (l->text() != text) l->setText(text);
        }
}

void TForm1::layoutMeasurementLabels()
{
    // Mode 1 gives {true, false}, mode 2 {false, true}, mode 3 both and mode 0 neither.
    const bool show[2] = {m_iAutoMeasure == 1 || m_iAutoMeasure == 3, m_iAutoMeasure == 2 || m_iAutoMeasure == 3};
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kMeasCount; ++i) {
            // These two values come from the spectrum, so their labels stay hidden while the FFT
            // is off.
            const bool fft = i == kMeasFpeak || i == kMeasFMax;
            m_c.lblMeas[size_t(ch)][size_t(i)]->setVisible(show[ch] && (!fft || m_bFFTOn));
        }
    if (isPointDetector()) for (auto& ch : m_c.lblMeas) ch[kMeasAvg]->hide();  // no running average
}

void TForm1::clearRunningAverage()
{
    m_meas.clearAverages();
}

void TForm1::RefreshCursorReadouts(int sensor)
{
    const auto& cp = CurPos[size_t(CursorCH)];
    TCursorLines lines;
    lines.x1 = cp[kCurX1];
    lines.x2 = cp[kCurX2];
    lines.y1 = cp[kCurY1];
    lines.y2 = cp[kCurY2];
    lines.trig = m_c.chkTrigSerch->isChecked();
    // The trigger level belongs to the search channel, which may differ from the channel the
    // cursors are on.
    lines.trigLevel = CurPos[size_t(m_search.channel())][kCurTrigLevel];
    m_c.ImageGraph->drawCursors(lines);

    // With nothing open, the read-outs get a null recording and the plain sensor number;
    // effectiveSensor is asked only of an open recording.
    const bool open = Status != 0 && m_rec.isOpen();
    const TCursorReadouts r = isPointDetector()
        ? pointDetectorCursorReadouts(open ? &m_rec : nullptr, open ? m_rec.effectiveSensor(sensor) : sensor, CurPos, CursorCH, QLocale())
        : ::varnelta::RefreshCursorReadouts(open ? &m_rec : nullptr, open ? m_rec.effectiveSensor(sensor) : sensor, CurPos,
                                          CursorCH, m_c.chkTrigSerch->isChecked(), m_search.channel(), QLocale());
    m_c.lblX1->setText(r.lblX1);
    m_c.lblX2->setText(r.lblX2);
    m_c.lblDX1->setText(r.lblDX1);
    m_c.lblFreqVal->setText(r.lblFreqVal);
    m_c.lblY1->setText(r.lblY1);
    m_c.lblY2->setText(r.lblY2);
    m_c.lblDY1->setText(r.lblDY1);
    m_c.lblTrigVal->setText(r.lblTrigVal);
    // The cursor lines drawn above reach the window only through this compose and its repaint
    // request.
    composeGraph();
}

void TForm1::PlaceCursorKnobs()
{
    const auto& cp = CurPos[size_t(CursorCH)];
    m_c.imgX1->placeCentre(kGraphLeft + cp[kCurX1]);
    m_c.imgX2->placeCentre(kGraphLeft + cp[kCurX2]);
    // Rows count upwards from the bottom of the graph while window coordinates grow downwards: row
    // 0 lands on kGraphTop + 256, row 256 on kGraphTop.
    m_c.imgY1->placeCentre(kGraphTop + kGraphH - cp[kCurY1] - 1);
    m_c.imgY2->placeCentre(kGraphTop + kGraphH - cp[kCurY2] - 1);
    colourMarkerTexts();
}

void TForm1::colourMarkerTexts()
{
    const QColor c = CursorCH == 1 ? kSkyBlue : graph_colour::kCH1;
    const QString sheet = QStringLiteral("color: %1;").arg(c.name());
    for (QLabel* l : m_c.markerTexts) l->setStyleSheet(sheet);
    m_c.cmbCursor->setStyleSheet(selectorSheet(c));
    for (TKnobImage* k : {m_c.imgX1, m_c.imgX2, m_c.imgY1, m_c.imgY2}) k->setColour(c);
}

void TForm1::cmbCursorSelect(int index)
{
    // A combo box reports -1 when it has no selection; clamping keeps CursorCH a valid index into
    // CurPos.
    CursorCH = std::clamp(index, 0, 1);
    {
        // Blocked so that setting the index does not signal a selection change from inside this
        // handler.
        const QSignalBlocker block(m_c.cmbCursor);
        m_c.cmbCursor->setCurrentIndex(CursorCH);
    }
    PlaceCursorKnobs();
    RefreshCursorReadouts(m_iSensor);
    UpDateCtrls();
    if (isPointDetector()) cmbCursorChange();
}

// Call once per window: a second call would add a second connection, and each drag would then be
// handled twice.
void TForm1::bindKnobs()
{
    const std::pair<TKnobImage*, int> knobs[5] = {
        {m_c.imgX1, kCurX1}, {m_c.imgX2, kCurX2}, {m_c.imgY1, kCurY1}, {m_c.imgY2, kCurY2}, {m_c.imgTrig, kCurTrigLevel}};
    for (const auto& [knob, entry] : knobs) {
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        const int e = entry;
        connect(knob, &TKnobImage::dragged, this, [this, e](int pos) { knobDragged(e, pos); });
    }
}

void TForm1::knobDragged(int entry, int pos)
{
    // The knob's centre follows the pointer, kept within columns 0..1023 or rows 0..256.
    if (entry == kCurX1 || entry == kCurX2) {
        const int col = std::clamp(pos - kGraphLeft, 0, kGraphW - 1);
        CurPos[size_t(CursorCH)][size_t(entry)] = col;
    } else {
        // Inverse of the placement in PlaceCursorKnobs: pos kGraphTop gives row 256, and anything
        // below the graph gives 0.
        const int row = std::clamp(kGraphTop + kGraphH - 1 - pos, 0, kGraphH - 1);
        const int ch = entry == kCurTrigLevel ? m_search.channel() : CursorCH;
        CurPos[size_t(ch)][size_t(entry)] = row;
    }
    // Placing the knobs from the clamped values pulls a knob dragged past the edge back onto the
    // graph.
    PlaceCursorKnobs();
    placeTrigKnob();
    RefreshCursorReadouts(m_iSensor);
    // The analysis range, outline, buffer and spectrum follow the X cursors while they move.
    if (isPointDetector() && (entry == kCurX1 || entry == kCurX2) && m_rec.isOpen() && Status != 0) Draw(true);
}

}  // namespace varnelta::analyzer
