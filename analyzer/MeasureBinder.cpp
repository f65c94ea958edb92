/*
 * Turns the screen on display into measurement texts, and knob drags into cursor positions, lines
 * and read-outs. Positions are kept per channel and entry in m_curPos, the state that knob
 * placement, line drawing and read-outs work from, so a drag or a channel change stores first and
 * then redraws. The Measurement menu's choice decides which value labels are visible and is handed
 * to the measuring code. The host callbacks supply the screen, spectra and sensor, and take over
 * the measuring when the Point Detector is active.
 */
#include "MeasureBinder.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLocale>

#include <algorithm>

#include "AnalyzerGraph.h"
#include "KnobImage.h"
#include "PlaybackSession.h"
#include "PointDetector.h"
#include "ScreenGeometry.h"

namespace varnelta::analyzer {

namespace {

const QColor kSkyBlue(166, 202, 240);

}  // namespace

MeasureControls MeasureControls::of(const Form1Controls& c)
{
    MeasureControls m;
    m.menu = {c.mnuAMNone, c.mnuAMCh1, c.mnuAMCh2, c.mnuAMBoth};
    m.lblMeas = c.lblMeas;
    m.lblX1 = c.lblX1;
    m.lblX2 = c.lblX2;
    m.lblDX1 = c.lblDX1;
    m.lblFreqVal = c.lblFreqVal;
    m.lblY1 = c.lblY1;
    m.lblY2 = c.lblY2;
    m.lblDY1 = c.lblDY1;
    m.lblTrigVal = c.lblTrigVal;
    m.markerTexts = c.markerTexts;
    m.cmbCursor = c.cmbCursor;
    m.imgX1 = c.imgX1;
    m.imgX2 = c.imgX2;
    m.imgY1 = c.imgY1;
    m.imgY2 = c.imgY2;
    m.imgTrig = c.imgTrig;
    m.ImageGraph = c.ImageGraph;
    return m;
}

// Each knob reports its drags with its own cursor entry, so one handler serves all five. The knob
// is also the context object of its connection, which therefore ends with the knob.
TMeasureBinder::TMeasureBinder(const MeasureControls& controls, const TPlaybackSession& session, TMeasureHost host)
    : m_c(controls), m_session(session), m_host(std::move(host))
{
    const std::pair<TKnobImage*, int> knobs[5] = {
        {m_c.imgX1, kCurX1}, {m_c.imgX2, kCurX2}, {m_c.imgY1, kCurY1}, {m_c.imgY2, kCurY2}, {m_c.imgTrig, kCurTrigLevel}};
    for (const auto& [knob, entry] : knobs) {
        const int e = entry;
        QObject::connect(knob, &TKnobImage::dragged, knob, [this, e](int pos) { knobDragged(e, pos); });
    }
}

// Without a file only None is accepted; another item returns before the check marks or labels
// change. Choosing the item already in force measures again only if its check mark has been lost.
void TMeasureBinder::menuClicked(int item, bool fileShown)
{
    const int none = int(AnalyzerMeasureMenu::None);
    if (item != none && !fileShown) return;
    if (item != m_menuItem || !m_c.menu[size_t(item)]->isChecked()) {
        m_menuItem = item;
        for (int i = 0; i < 4; ++i) m_c.menu[size_t(i)]->setChecked(i == item);
        if (item != none) {
            // Must come before the refresh, which would otherwise enter the screen already shown
            // into the running average again.
            m_meas.markFromMenu();
            refreshMeasurements(m_host.sensor());
        } else {
            clearTexts();
        }
    }
    layoutLabels();
}

void TMeasureBinder::clearTexts()
{
    for (auto& ch : m_c.lblMeas)
        for (QLabel* l : ch) l->clear();
}

void TMeasureBinder::clearSpectrumTexts()
{
    for (auto& ch : m_c.lblMeas) {
        ch[kMeasFpeak]->clear();
        ch[kMeasFMax]->clear();
    }
}

void TMeasureBinder::refreshMeasurements(int sensor)
{
    if (!m_host.hasScreen()) {
        clearTexts();
        return;
    }
    const TAnalyzerRecording& rec = m_session.recording();
    TScreenMeasureInput in = screenMeasureInput(rec, rec.effectiveSensor(sensor), m_host.viewScreen());
    in.menu = AnalyzerMeasureMenu(m_menuItem);
    in.spectra = m_host.spectra();
    in.binWidthHz = rec.binWidthHz();
    const std::array<bool, 2> shown = m_host.displayed();
    in.displayed = {shown[0], shown[1]};
    in.fftOn = m_host.fftOn();
    // The Point Detector's path bypasses m_meas, so its screens leave the running average
    // untouched.
    const TScreenMeasureTexts t = m_host.pointDetector ? m_host.pointMeasure(in) : m_meas.RefreshMeasurements(in, QLocale());
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kMeasCount; ++i) {
            QLabel* l = m_c.lblMeas[size_t(ch)][size_t(i)];
            const QString& text = t.ch[size_t(ch)].labels[size_t(i)];
            if (l->text() != text) l->setText(text);
        }
}

void TMeasureBinder::layoutLabels()
{
    const auto menu = AnalyzerMeasureMenu(m_menuItem);
    const bool both = menu == AnalyzerMeasureMenu::Both;
    const bool show[2] = {both || menu == AnalyzerMeasureMenu::CH1, both || menu == AnalyzerMeasureMenu::CH2};
    const bool fftOn = m_host.fftOn();
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kMeasCount; ++i) {
            // These two values come from the spectrum, so they need FFT on as well as their
            // channel chosen: with CH1 chosen and FFT off, CH1 shows its other values and CH2
            // none.
            const bool fft = i == kMeasFpeak || i == kMeasFMax;
            m_c.lblMeas[size_t(ch)][size_t(i)]->setVisible(show[ch] && (!fft || fftOn));
        }
    // Has to follow the loop, which may just have made this label visible.
    if (m_host.pointDetector) for (auto& ch : m_c.lblMeas) ch[kMeasAvg]->hide();  // no running average
}

void TMeasureBinder::refreshCursorReadouts(int sensor)
{
    const auto& cp = m_curPos[size_t(m_cursorCh)];
    // The level line belongs to the channel being searched, which can differ from the cursor
    // channel.
    const int trigCh = m_session.search().channel();
    const bool trig = m_host.trigLineShown();
    TCursorLines lines;
    lines.x1 = cp[kCurX1];
    lines.x2 = cp[kCurX2];
    lines.y1 = cp[kCurY1];
    lines.y2 = cp[kCurY2];
    lines.trig = trig;
    lines.trigLevel = m_curPos[size_t(trigCh)][kCurTrigLevel];
    m_c.ImageGraph->drawCursors(lines);

    const bool open = m_host.hasScreen();
    // Without a screen the read-outs get a null recording and the sensor as passed in.
    const TAnalyzerRecording* rec = open ? &m_session.recording() : nullptr;
    const int s = open ? m_session.recording().effectiveSensor(sensor) : sensor;
    const TCursorReadouts r = m_host.pointDetector
        ? pointDetectorCursorReadouts(rec, s, m_curPos, m_cursorCh, QLocale())
        : ::varnelta::RefreshCursorReadouts(rec, s, m_curPos, m_cursorCh, trig, trigCh, QLocale());
    m_c.lblX1->setText(r.lblX1);
    m_c.lblX2->setText(r.lblX2);
    m_c.lblDX1->setText(r.lblDX1);
    m_c.lblFreqVal->setText(r.lblFreqVal);
    m_c.lblY1->setText(r.lblY1);
    m_c.lblY2->setText(r.lblY2);
    m_c.lblDY1->setText(r.lblDY1);
    m_c.lblTrigVal->setText(r.lblTrigVal);
    m_host.composeGraph();
}

void TMeasureBinder::placeCursorKnobs()
{
    const auto& cp = m_curPos[size_t(m_cursorCh)];
    m_c.imgX1->placeCentre(kGraphLeft + cp[kCurX1]);
    m_c.imgX2->placeCentre(kGraphLeft + cp[kCurX2]);
    // Y positions count upward from the graph's bottom row while window coordinates grow downward:
    // 0 lands on kGraphTop + 256 and 256 on kGraphTop. knobDragged applies the inverse, so both
    // must change together.
    m_c.imgY1->placeCentre(kGraphTop + kGraphH - cp[kCurY1] - 1);
    m_c.imgY2->placeCentre(kGraphTop + kGraphH - cp[kCurY2] - 1);
    colourMarkerTexts();
}

void TMeasureBinder::colourMarkerTexts()
{
    const QColor c = m_cursorCh == 1 ? kSkyBlue : graph_colour::kCH1;
    const QString sheet = QStringLiteral("color: %1;").arg(c.name());
    for (QLabel* l : m_c.markerTexts) l->setStyleSheet(sheet);
    m_c.cmbCursor->setStyleSheet(selectorSheet(c));
    for (TKnobImage* k : {m_c.imgX1, m_c.imgX2, m_c.imgY1, m_c.imgY2}) k->setColour(c);
}

void TMeasureBinder::cursorSelected(int index)
{
    // A combo box reports -1 when nothing is selected; that becomes channel 0, keeping the index
    // into m_curPos valid.
    m_cursorCh = std::clamp(index, 0, 1);
    {
        // Keeps the selector from signalling a change that is already being handled here.
        const QSignalBlocker block(m_c.cmbCursor);
        m_c.cmbCursor->setCurrentIndex(m_cursorCh);
    }
    placeCursorKnobs();
    refreshCursorReadouts(m_host.sensor());
    m_host.updateControls();
    if (m_host.pointDetector) m_host.cursorChannelChanged();
}

void TMeasureBinder::followChannels(int item)
{
    if (item == kDispCH1 || item == kDispCH2) {
        m_c.cmbCursor->setCurrentIndex(item);
        m_c.cmbCursor->setEnabled(false);
        // Called explicitly because setCurrentIndex signals nothing when the index is already
        // item.
        cursorSelected(item);
    } else {
        m_c.cmbCursor->setEnabled(true);
    }
}

void TMeasureBinder::restartChoice(bool fileShown)
{
    if (m_menuItem == 0) return;
    // Saved because the pass through None overwrites m_menuItem. That pass is needed, as
    // menuClicked does not measure again for an item still in force and checked. If fileShown is
    // false, the second call returns early and None stays chosen.
    const int item = m_menuItem;
    menuClicked(0, fileShown);
    menuClicked(item, fileShown);
}

void TMeasureBinder::knobDragged(int entry, int pos)
{
    // The knob's centre follows the pointer, kept within columns 0..1023 or rows 0..256.
    if (entry == kCurX1 || entry == kCurX2) {
        // A pointer 1500 pixels right of kGraphLeft gives column 1023, and one left of it gives 0.
        const int col = std::clamp(pos - kGraphLeft, 0, kGraphW - 1);
        m_curPos[size_t(m_cursorCh)][size_t(entry)] = col;
    } else {
        const int row = std::clamp(kGraphTop + kGraphH - 1 - pos, 0, kGraphH - 1);
        const int ch = entry == kCurTrigLevel ? m_session.search().channel() : m_cursorCh;
        m_curPos[size_t(ch)][size_t(entry)] = row;
    }
    // Knobs are placed from the stored positions, so one dragged past the edge stops at the limit.
    placeCursorKnobs();
    m_host.placeTrigKnob();
    refreshCursorReadouts(m_host.sensor());
    // The analysis range, outline, buffer and spectrum follow the X cursors while they move.
    if (m_host.pointDetector && (entry == kCurX1 || entry == kCurX2) && m_host.hasScreen()) m_host.xCursorMoved();
}

}  // namespace varnelta::analyzer
