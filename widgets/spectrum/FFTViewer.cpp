/*
 * One window class serves the main program and the analyzers, and m_bMain and m_bPD choose the
 * path in nearly every handler. Settings live in m_filter, m_range and m_trig; handlers change
 * these and then refresh the controls from them. Spectra come from m_source through
 * showSpectrum(), which in the main program also tests the trigger. Knob moves return through
 * cursorsMoved to CurPosCalcFFT(). Work outside the window, such as a redraw, a run or a new
 * spectrum, is asked for by signals.
 */
#include "FFTViewer.h"

#include "OutputCommands.h"
#include "PixelView.h"
#include "ScopeTables.h"
#include "UiServices.h"
#include "WaveCsv.h"
#include "locale/LangFile.h"
#include "locale/Relabel.h"
#include "locale/TLocale.h"
#include "relabel/TWidgetControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

namespace varnelta {

namespace {

constexpr int kPDSeriesLength = 32768;

// The first rule matches the object name set in the constructor; renaming the widget would lose
// the black background.
const char* const kAnalyzerStyle =
    "QWidget#frmFFTViewer { background: black; }"
    "QLabel { color: white; }"
    "QCheckBox { color: white; }";

// The main program's viewer is an ordinary resizable window. The others have just a title and a
// close button, with a fixed size on Windows.
Qt::WindowFlags viewerWindowFlags(TProgramKind program)
{
    if (program == TProgramKind::Main)
        return Qt::Window;
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
           Qt::MSWindowsFixedSizeDialogHint;
}

}  // namespace

// The builder fills m_c, so the pointer copies and connectControls() have to come after it. The
// main program then finishes its own start and returns; the rest is for the analyzers.
TfrmFFTViewer::TfrmFFTViewer(TProgramKind program, QWidget* parent, MsgLookup messages)
    : QWidget(parent, viewerWindowFlags(program)),
      m_kind(program),
      m_bMain(program == TProgramKind::Main),
      m_bPD(program == TProgramKind::PointDetector),
      m_messages(std::move(messages))
{
    setObjectName(QStringLiteral("frmFFTViewer"));
    if (m_bMain) {
        setWindowTitle(QStringLiteral("FFT viewer"));
        buildMainFFTViewer(this, m_c);
    } else {
        setWindowTitle(QStringLiteral("FFT Viewer"));
        setStyleSheet(QLatin1String(kAnalyzerStyle));
        // A plain QWidget subclass does not paint a style sheet background without this attribute.
        setAttribute(Qt::WA_StyledBackground);
        buildAnalyzerFFTViewer(this, m_bPD, m_c, m_strips, m_heatmap);
    }
    m_chart = m_c.chart;
    cmbWndFunc = m_c.cmbWndFunc;
    cmbFFTRMax = m_c.cmbFFTRMax;
    cmbFFTRMin = m_c.cmbFFTRMin;
    chkFilOn = m_c.chkFilOn;
    spdBPF = m_c.spdBPF;
    spdBEF = m_c.spdBEF;
    Label1 = m_c.Label1;
    lblIFFT = m_c.lblIFFT;
    lblMaxdB = m_c.lblMaxdB;
    lblMindB = m_c.lblMindB;
    Image1 = m_c.Image1;
    Image2 = m_c.Image2;
    ImageHeatmap = m_c.ImageHeatmap;
    readouts = m_c.readouts;
    connectControls();

    if (m_bMain) {
        FillFFTRangeLists(cmbFFTRMax, cmbFFTRMin, m_iSensor);
        // Setting an index from code does not emit activated(), so no handler runs and the range
        // is applied explicitly below.
        cmbFFTRMax->setCurrentIndex(6);  // "40 dB"
        cmbFFTRMin->setCurrentIndex(4);  // "-80 dB"
        m_range.apply(m_iSensor);
        AdjustRange();
        chkIFFTstat();
        showTrigState();
        return;
    }
    // FormCreate: probe lists at "40 dB" and "-80 dB", series and axis at their start.
    m_bUpdating = true;
    FillFFTRangeLists(cmbFFTRMax, cmbFFTRMin, 0);
    cmbFFTRMax->setCurrentIndex(m_range.idBMaxIdx);
    cmbFFTRMin->setCurrentIndex(m_range.idBMinIdx);
    m_bUpdating = false;
    if (m_bPD) {
        // Must precede setSeries(), which sizes both series from it.
        m_iSeriesLength = kPDSeriesLength;
        setSeries(0, nullptr, 0);
        setSeries(1, nullptr, 0);
        m_chart->setRange(-120, 40);
    } else {
        m_chart->setRange(-80, 40);
    }
    // Comes after the selector positions are set, because it reads them back into m_range and
    // applies them.
    propFFTRng(0);
    drawHeatmap();
    m_strips.clear();
    updateFilterControls();
    propFilterBtn(false);
    centreRightPanel();
}

// The connected signals, activated and clicked, report user actions and not changes made from
// code. Refreshing controls therefore cannot loop back here, and code that sets a control has to
// call the handler itself.
void TfrmFFTViewer::connectControls()
{
    connect(cmbFFTRMax, &QComboBox::activated, this, [this] { cmbFFTRSelect(); });
    connect(cmbFFTRMin, &QComboBox::activated, this, [this] { cmbFFTRSelect(); });
    connect(m_c.filterGroup, &QButtonGroup::idClicked, this, [this](int id) { spdFilterClick(id); });
    if (m_bMain) {
        // A knob move changes the cursor band as well as the readouts, so a new spectrum request
        // is announced each time.
        connect(m_chart, &TFFTChart::cursorsMoved, this, [this] {
            CurPosCalcFFT(m_iSensor);
            emit spectrumRequestChanged();
        });
        connect(m_c.chkFFTZoom, &QCheckBox::clicked, this, [this](bool on) { chkFFTZoomClick(on); });
        connect(cmbWndFunc, &QComboBox::activated, this, [this](int i) { cmbWndFuncSelect(i); });
        connect(chkFilOn, &QCheckBox::clicked, this, [this](bool on) { setFilterOn(on); });
        connect(m_c.btnTrigger, &QPushButton::clicked, this, [this] { btnTriggerClick(); });
        connect(m_c.spdFFTTrigSin, &QToolButton::clicked, this, [this] { spdFFTTrigSinClick(); });
        connect(m_c.spdFFTTrigRep, &QToolButton::clicked, this, [this] { spdFFTTrigRepClick(); });
        connect(m_c.rdbCh1, &QRadioButton::clicked, this, [this] { setTrigChannel(kFFTTrigCH1); });
        connect(m_c.rdbCh2, &QRadioButton::clicked, this, [this] { setTrigChannel(kFFTTrigCH2); });
        connect(m_c.rdbBoth, &QRadioButton::clicked, this, [this] { setTrigChannel(kFFTTrigBoth); });
        connect(m_c.cmbSaveLog, &QComboBox::activated, this, [this](int i) { cmbSaveLogSelect(i); });
        return;
    }
    connect(cmbWndFunc, &QComboBox::activated, this, [this](int i) { cmbWndFuncChange(i); });
    connect(chkFilOn, &QCheckBox::clicked, this, [this](bool on) { chkFilOnClick(on); });
    // Knob placement waits for the chart's first redraw after showing (its plot rectangle).
    connect(m_chart, &QCustomPlot::afterReplot, this, [this] {
        if (bRePos) CurKnobSetpos();
    });
    connect(m_chart, &TFFTChart::cursorsMoved, this, [this] {
        CurPosCalcFFT(m_iSensor);
        // The filtered waveform follows the band while a frequency knob is dragged (a level knob
        // leaves the band as it is).
        const TFFTband band = m_chart->cursorBand();
        const bool moved = band.iMin != m_band.iMin || band.iMax != m_band.iMax;
        // Stored even when no redraw is asked for, so that the next move is compared with the
        // latest band.
        m_band = band;
        if (moved && m_filter.bFilterOn && !bRePos) emit redrawRequested(false);
    });
}

// Showing ------------------------------------------------------------------------------------------

void TfrmFFTViewer::showSpectrum()
{
    // With no source or no spectra yet, the chart keeps what it shows.
    const TFFTArrays* a = m_source ? m_source->spectra() : nullptr;
    if (!a)
        return;
    const int dispWave = m_source->displayedChannels();
    if (!m_bMain) {
        m_chart->setSpectra(a->gFFTdB1, a->gFFTdB2, dispWave);
        return;
    }
    // A source that does not know its resolution yet leaves the previous scale in place.
    if (const double hz = m_source->hzPerBin(); hz > 0)
        m_chart->setHzPerBin(hz);
    m_chart->setSpectra(a->gFFTdB1, a->gFFTdB2, dispWave);
    // Goes before the trigger test because it refreshes m_dFFTTrigVal, the level the test compares
    // with.
    CurPosCalcFFT(m_iSensor);
    if (m_trig.bOn)
        testTrigger(*a, dispWave);
}

void TfrmFFTViewer::testTrigger(const TFFTArrays& a, int dispWave)
{
    const bool waveChanged = m_source->takeWaveChanged();
    // Only a channel on the screen may trigger: the displayed waveforms limit the channel.
    const int trigCh = FFTLimitTrigChannel(m_iFFTTrigCH, dispWave);
    // Uses the band the source computed with, since the knobs may have moved since then.
    const bool hit = FFTTriggerHit(a.gFFTdB1, a.gFFTdB2, trigCh, m_source->computedBand(), m_dFFTTrigVal);
    // Without a busy flag the program counts as idle.
    const bool busy = m_busy && m_busy->load();
    const TFFTTrigAction act = m_trig.onSpectrum(hit, waveChanged, busy, m_ring.active());
    if (act.capture)
        emit captureRequested();
    if (act.run)
        emit runRequested();
    if (!act.writeCsv)
        return;
    // No input to save skips this capture and leaves the trigger as it is.
    const std::optional<TWaveCsvInput> in = m_source->captureInput();
    if (!in)
        return;
    const TOutputResult r = m_ring.capture(*in);
    if (!r.ok()) {  // reported once; the repeat has ended
        // Without this the repeat would go on and meet the same failure at later hits.
        m_trig.setKind(kFFTTrigSingle);
        showTrigState();
        if (m_ui) {
            TMessageBoxes boxes(*m_ui, m_messages);
            reportOutput(boxes, r, 0);
        }
    }
}

// Both branches turn knob pixels into texts. In the main program the chart does it with the sensor
// set by setSensor(), so iSensor matters just to the analyzer branch.
void TfrmFFTViewer::CurPosCalcFFT(int iSensor)
{
    if (m_bMain) {
        const TFFTChart::Readouts r = m_chart->readouts();
        m_c.readoutPanel->showReadouts(r);
        m_c.lblTrigVal->setText(r.trig);
        // Until the knobs are placed their pixels mean nothing, so the trigger level is left
        // alone.
        if (m_chart->knobsPlaced())
            m_dFFTTrigVal = r.trigLevel;
        return;
    }
    const TFFTKnobPos k = m_chart->knobs();
    // The same conversion as inside the chart: the knob's edge plus its centre offset, read on the
    // axis.
    auto bin = [&](int left) { return m_chart->xAxis->pixelToCoord(left + kFFTKnobCentre); };
    auto level = [&](int top) { return m_chart->yAxis->pixelToCoord(top + kFFTKnobCentre); };
    const TAnalyzerFFTReadouts r = AnalyzerFFTReadouts(bin(k.x1Left), bin(k.x2Left), m_chart->hzPerBin(),
                                                       level(k.y1Top), level(k.y2Top), iSensor);
    const QString* texts[6] = {&r.x1, &r.x2, &r.dx, &r.y1, &r.y2, &r.dy};
    // A window variant may lack some of these labels, so null entries are skipped; the order has
    // to match texts.
    for (size_t i = 0; i < readouts.size(); ++i)
        if (readouts[i]) readouts[i]->setText(*texts[i]);
    m_chart->update();
}

// Handlers of both ---------------------------------------------------------------------------------

void TfrmFFTViewer::cmbFFTRSelect()
{
    if (m_bMain) {
        // The chart is touched only if select() reports that the choice took effect.
        if (m_range.select(m_iSensor, cmbFFTRMax->currentIndex(), cmbFFTRMin->currentIndex()))
            AdjustRange();
        return;
    }
    // Ignores calls made while code is filling the selectors.
    if (m_bUpdating) return;
    m_range.select(m_iSensor, cmbFFTRMax->currentIndex(), cmbFFTRMin->currentIndex());
    applyRange();
    copyRangeTexts();
}

void TfrmFFTViewer::spdFilterClick(int type)
{
    // The type is stored even while the filter is off; it then takes effect when the filter is
    // switched on.
    m_filter.selectFilterType(type);
    if (m_bMain) {
        chkIFFTstat();
        return;
    }
    updateFilterControls();
    // The filtered waveform on the main window follows the filter type at once.
    if (m_filter.bFilterOn) emit redrawRequested(false);
}

void TfrmFFTViewer::chkIFFTstat()
{
    // The direction differs by program. Here the controls are set from m_filter, while the
    // analyzer branch below sets m_filter from the check box, so analyzer code must put the box
    // right before calling.
    if (m_bMain) {
        mainFilterControls();
        return;
    }
    propFilterBtn(chkFilOn->isChecked());
    m_filter.setFilterOn(chkFilOn->isChecked());
    updateFilterControls();
}

// Main program ------------------------------------------------------------------------------------

void TfrmFFTViewer::FormCreate(const TLangFile* file)
{
    // Without a language file the texts from construction stay.
    if (!file)
        return;
    TWidgetControls controls(this);
    relabel::SetLangFFTViewer(controls, *file, TProgramKind::Main);
}

QString TfrmFFTViewer::msg(TMsgId id) const
{
    return m_messages ? m_messages(id.toString()) : QString();
}

void TfrmFFTViewer::setSensor(int sensor)
{
    m_iSensor = sensor;
    m_chart->setSensor(sensor);
    FillFFTRangeLists(cmbFFTRMax, cmbFFTRMin, m_iSensor);
    // A zoomed range is kept through a change of sensor; otherwise the selected positions are read
    // anew for this sensor's lists.
    if (!m_range.bZoom)
        m_range.apply(sensor);
    AdjustRange();
}

void TfrmFFTViewer::AdjustRange()
{
    m_chart->setRange(m_range.ddBMinVal, m_range.ddBMaxVal);
    cmbFFTRMax->setEnabled(m_range.selectorsEnabled());
    cmbFFTRMin->setEnabled(m_range.selectorsEnabled());
    // Knobs keep their pixels while the scale under them changes. One halfway up reads -20 dB on
    // -80..40 but -40 dB on -120..40.
    CurPosCalcFFT(m_iSensor);
}

void TfrmFFTViewer::selectRange(int maxIdx, int minIdx)
{
    cmbFFTRMax->setCurrentIndex(std::clamp(maxIdx, 0, kFFTRangeCount - 1));
    cmbFFTRMin->setCurrentIndex(std::clamp(minIdx, 0, kFFTRangeCount - 1));
    // Called directly, as setting the indexes does not trigger the handler.
    cmbFFTRSelect();
}

void TfrmFFTViewer::chkFFTZoomClick(bool on)
{
    // Sets the box too, so that a call from code leaves it in the same state as a click.
    m_c.chkFFTZoom->setChecked(on);
    m_range.setZoom(m_iSensor, on);
    m_chart->setZoomAllowed(on);
    AdjustRange();
}

void TfrmFFTViewer::cmbWndFuncSelect(int kind)
{
    cmbWndFunc->setCurrentIndex(kind);
    // The window choice can switch the filter off, so the controls are refreshed afterwards from
    // the resulting state.
    m_filter.selectWindow(kind);
    chkIFFTstat();
}

void TfrmFFTViewer::setFilterOn(bool on)
{
    m_filter.setFilterOn(on);
    chkIFFTstat();
}

// The one place where the main program's filter controls follow m_filter. It announces the group's
// visibility and the spectrum request on every call, changed or not.
void TfrmFFTViewer::mainFilterControls()
{
    chkFilOn->setChecked(m_filter.bFilterOn);
    spdBPF->setEnabled(m_filter.bFilterOn);
    spdBEF->setEnabled(m_filter.bFilterOn);
    (m_filter.iFilterType == kFilterBEF ? spdBEF : spdBPF)->setChecked(true);
    cmbWndFunc->setCurrentIndex(m_filter.iFunc);
    cmbWndFunc->setEnabled(m_filter.windowSelectorEnabled());
    lblIFFT->setText(m_filter.label());
    m_chart->setBands(m_trig.bOn, m_filter.bFilterOn, m_filter.iFilterType);
    emit filterGroupVisible(m_filter.bFilterOn);
    emit spectrumRequestChanged();
}

// Rebuilds the trigger controls from the state. Handlers also call it when they refuse a click,
// since the button has already toggled itself and must be set back.
void TfrmFFTViewer::showTrigState()
{
    m_c.btnTrigger->setChecked(m_trig.bOn);
    for (QWidget* w : {static_cast<QWidget*>(m_c.spdFFTTrigSin), static_cast<QWidget*>(m_c.spdFFTTrigRep),
                       static_cast<QWidget*>(m_c.rdbCh1), static_cast<QWidget*>(m_c.rdbCh2),
                       static_cast<QWidget*>(m_c.rdbBoth)})
        w->setEnabled(m_trig.bOn);
    (m_trig.iKind == kFFTTrigRepeat ? m_c.spdFFTTrigRep : m_c.spdFFTTrigSin)->setChecked(true);
    // The ring size cannot be changed while a repeat is writing to the ring.
    m_c.cmbSaveLog->setEnabled(!(m_trig.bOn && m_trig.iKind == kFFTTrigRepeat && m_ring.active()));
    m_c.lblTrigStat->setText(msg(m_trig.bOn ? MsgIds::TriggerOn : MsgIds::TriggerOff));
    m_c.lblTrig->setText(FFTTrigChannelText(m_iFFTTrigCH));
    (m_iFFTTrigCH == kFFTTrigCH1 ? m_c.rdbCh1 : m_iFFTTrigCH == kFFTTrigCH2 ? m_c.rdbCh2 : m_c.rdbBoth)->setChecked(true);
    m_chart->setBands(m_trig.bOn, m_filter.bFilterOn, m_filter.iFilterType);
}

void TfrmFFTViewer::btnTriggerClick()
{
    // Decided by m_trig and not by the button, whose checked state has already changed with the
    // click.
    if (m_trig.bOn) {
        // Switching off also ends the ring, so a later repeat has to choose its folder again.
        m_trig.switchOff();
        m_ring.stop();
    } else {
        m_trig.bOn = true;
    }
    showTrigState();
}

void TfrmFFTViewer::spdFFTTrigSinClick()
{
    // The ring is stopped only when a repeat was selected; otherwise just the buttons are
    // refreshed.
    if (m_trig.iKind == kFFTTrigRepeat) {
        m_trig.setKind(kFFTTrigSingle);
        m_ring.stop();
    }
    showTrigState();
}

void TfrmFFTViewer::spdFFTTrigRepClick()
{
    // Repeat needs the trigger on, and choosing it twice must not ask for a folder again.
    if (!m_trig.bOn || m_trig.iKind == kFFTTrigRepeat) {
        showTrigState();
        return;
    }
    std::optional<QString> folder;
    // Without UI services the folder stays unset, which is handled like a cancelled dialog.
    if (m_ui)
        folder = m_ui->folderDialog(msg(MsgIds::SelectFolder), QString());
    if (!folder) {  // cancelled: stays single
        showTrigState();
        return;
    }
    // The mode changes only after the ring has started, so a folder that cannot be made leaves the
    // trigger single.
    if (m_ring.start(*folder, QDateTime::currentDateTime()) != TFFTRepeatRing::StartResult::Started) {
        if (m_ui)
            TMessageBoxes(*m_ui, m_messages).SendAlertMsg(MsgIds::LoggerFolderNotMade);
        showTrigState();
        return;
    }
    m_trig.setKind(kFFTTrigRepeat);
    showTrigState();
    emit runRequested();
}

void TfrmFFTViewer::setTrigChannel(int ch)
{
    // The request is limited to what is displayed, because a hidden channel may not trigger.
    m_iFFTTrigCH = FFTLimitTrigChannel(ch, m_iDispWave);
    showTrigState();
}

void TfrmFFTViewer::setDispWave(int dispWave)
{
    m_iDispWave = dispWave;
    // With one channel displayed the trigger follows it; with both (2) the current choice is kept.
    setTrigChannel(dispWave == 2 ? m_iFFTTrigCH : dispWave);
}

void TfrmFFTViewer::cmbSaveLogSelect(int index)
{
    m_c.cmbSaveLog->setCurrentIndex(std::clamp(index, 0, 3));
    m_ring.setRingSize(FFTRingSizeOfIndex(index));
}

TSpectrumRequest TfrmFFTViewer::spectrumRequest() const
{
    TSpectrumRequest r;
    // Spectra are wanted only while the window is open.
    r.bOn = m_bOpen;
    r.fft.iKind = m_filter.iFunc;
    const TFFTband band = m_chart->cursorBand();
    r.fft.iCursorBin1 = band.iMin;
    r.fft.iCursorBin2 = band.iMax;
    r.fft.bFilterOn = m_filter.bFilterOn;
    r.fft.iFilterType = m_filter.iFilterType;
    return r;
}

// Fills the state first and refreshes the controls in the last three calls, so they see a complete
// set. Stored indexes are clamped, and a switch counts as on only when its value is exactly 1.
void TfrmFFTViewer::RestoreState(const TPrmFFTInfo& info)
{
    m_trig.bOn = info.iTrigON == 1;
    m_trig.setKind(kFFTTrigSingle);  // the trigger mode is always applied as single
    m_iFFTTrigCH = FFTLimitTrigChannel(info.iTrigCH, m_iDispWave);
    m_chart->setTrigPosFile(info.iTrigPos);
    cmbSaveLogSelect(info.iAgeIdx);
    m_range.idBMaxIdx = std::clamp(info.idBMaxIdx, 0, kFFTRangeCount - 1);
    m_range.idBMinIdx = std::clamp(info.idBMinIdx, 0, kFFTRangeCount - 1);
    cmbFFTRMax->setCurrentIndex(m_range.idBMaxIdx);
    cmbFFTRMin->setCurrentIndex(m_range.idBMinIdx);
    // Works out the dB limits from the restored positions before zoom is set, so a zoomed chart
    // starts from them too.
    m_range.apply(m_iSensor);
    m_range.bZoom = info.iZoom == 1;
    m_c.chkFFTZoom->setChecked(m_range.bZoom);
    m_chart->setZoomAllowed(m_range.bZoom);
    m_filter.iFunc = std::clamp(info.iFunc, 0, int(kWndFlatTop));
    // Any value other than the band-elimination type falls back to band-pass.
    m_filter.iFilterType = info.iFilterType == kFilterBEF ? kFilterBEF : kFilterBPF;
    m_filter.bFilterOn = false;
    if (info.iFilterOn == 1)
        m_filter.setFilterOn(true);
    AdjustRange();
    chkIFFTstat();
    showTrigState();
}

void TfrmFFTViewer::saveState(TPrmFFTInfo& info) const
{
    info.iFunc = m_filter.iFunc;
    info.iFilterOn = m_filter.bFilterOn ? 1 : 0;
    info.iFilterType = m_filter.iFilterType;
    info.iTrigON = m_trig.bOn ? 1 : 0;
    info.iTrigCH = m_iFFTTrigCH;
    // Written as single, matching RestoreState(), which never resumes a repeat because its folder
    // is not stored.
    info.iTrigMode = 0;
    info.iAgeIdx = m_c.cmbSaveLog->currentIndex();
    info.iZoom = m_range.bZoom ? 1 : 0;
    info.idBMaxIdx = m_range.idBMaxIdx;
    info.idBMinIdx = m_range.idBMinIdx;
    info.iTrigPos = m_chart->trigPosFile();
}

// Analyzers ----------------------------------------------------------------------------------------

void TfrmFFTViewer::centreRightPanel()
{
    // Lays the panel out from top to bottom with y as the running position. The label widths come
    // from their texts, so this has to run again after a text or language change.
    const int w = kFFTRightPanel;
    int y = 4;
    if (!m_bPD) {
        for (QLabel* l : {lblMaxdB, lblMindB}) {
            const int tw = QFontMetrics(l->font()).horizontalAdvance(l->text()) + 4;
            l->resize(tw, 18);
        }
        lblMaxdB->move((w - lblMaxdB->width()) / 2, y);
        y += 22;
        ImageHeatmap->move((w - kFFTHeatmapWidth) / 2, y);
        y += kFFTHeatmapHeight + 4;
        lblMindB->move((w - lblMindB->width()) / 2, y);
        y += 26;
    } else {
        // Just two buttons here, 24 high with a gap of 8: in a panel 200 high, (200 - 48 - 8) / 2
        // = 72, so they start at 72 and 104.
        y = (m_c.rightPanel->height() - 2 * 24 - 8) / 2;
    }
    spdBPF->move((w - spdBPF->width()) / 2, y);
    spdBEF->move((w - spdBEF->width()) / 2, y + 32);
}

void TfrmFFTViewer::drawHeatmap()
{
    if (m_bPD) return;
    // Row i (0 = top) in palette(255 - i): the top shows the highest level.
    for (int i = 0; i < kFFTHeatmapHeight; ++i)
        std::fill_n(m_heatmap.begin() + i * kFFTHeatmapWidth, kFFTHeatmapWidth, SpectroPalette(255 - i));
    // The pixels were written directly into the buffer, so the view has to be told.
    ImageHeatmap->changed();
}

void TfrmFFTViewer::applyExParam(const TAnalyzerExParam& ex, bool fromFile)
{
    if (fromFile) {
        move(ex.FFTLeft, ex.FFTTop);
        // Both selectors are set before the range is applied once, below.
        m_bUpdating = true;
        cmbWndFunc->setCurrentIndex(std::clamp(ex.WindowFunc, 0, int(kWndBlackmanHarris)));
        m_filter.iFunc = cmbWndFunc->currentIndex();
        cmbFFTRMin->setCurrentIndex(std::clamp(ex.MinCmbIndex, 0, kFFTRangeCount - 1));
        cmbFFTRMax->setCurrentIndex(std::clamp(ex.MaxCmbIndex, 0, kFFTRangeCount - 1));
        m_bUpdating = false;
        m_range.select(m_iSensor, cmbFFTRMax->currentIndex(), cmbFFTRMin->currentIndex());
        copyRangeTexts();
        applyRange();
        // Also refreshes the filter controls, which brings the window function set above into
        // view. Whether the filter is on is not part of these settings.
        spdFilterClick(ex.Filter == 1 ? kFilterBEF : kFilterBPF);
    } else if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        // Centres within the area free of task bars: 1920 available and 800 wide gives an offset
        // of 560.
        const QRect a = s->availableGeometry();
        move(a.x() + (a.width() - width()) / 2, a.y() + (a.height() - height()) / 2);
    }
    centreRightPanel();
}

void TfrmFFTViewer::storeExParam(TAnalyzerExParam& ex) const
{
    ex.FFTLeft = x();
    ex.FFTTop = y();
    // An empty selector reports -1, which is stored as 0.
    ex.WindowFunc = std::max(0, cmbWndFunc->currentIndex());
    ex.Filter = spdBPF->isChecked() ? 0 : 1;
    ex.MinCmbIndex = std::max(0, cmbFFTRMin->currentIndex());
    ex.MaxCmbIndex = std::max(0, cmbFFTRMax->currentIndex());
}

void TfrmFFTViewer::SetLangFFT(const TLangFile& file, const QString& section)
{
    TWidgetControls controls(this);
    relabel::SetLangFFTViewer(controls, file, m_kind, section);
    // Translated texts can change the label widths.
    if (!m_bPD) centreRightPanel();
}

void TfrmFFTViewer::setHzPerBin(double hz)
{
    m_chart->setHzPerBin(hz);
    CurPosCalcFFT(m_iSensor);
}

// Replaces the whole series at the fixed length, padding with the empty level after the n given
// values. Channels other than 0 and 1 are ignored.
void TfrmFFTViewer::setSeries(int ch, const double* dB, int n)
{
    if (ch < 0 || ch > 1) return;
    // A null dB forces n to 0, so nothing is copied and the series becomes empty. With a length of
    // 32768, n = 40000 is cut to 32768.
    n = std::clamp(n, 0, dB ? m_iSeriesLength : 0);
    QVector<double> keys(m_iSeriesLength), values(m_iSeriesLength, kFFTEmptydB);
    for (int k = 0; k < m_iSeriesLength; ++k) keys[k] = k;
    std::copy_n(dB, n, values.begin());
    m_chart->graph(ch)->setData(keys, values, true);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void TfrmFFTViewer::setBottomAxis(double lo, double hi)
{
    m_chart->xAxis->setRange(lo, hi);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
    // The knobs stay at their pixels, which now stand for other bins.
    CurPosCalcFFT(m_iSensor);
}

void TfrmFFTViewer::setFilterCheck(bool checked, bool enabled)
{
    // Acts only on a real change, so repeated calls send no signals. The handler is called by hand
    // because setChecked() does not emit clicked().
    if (chkFilOn->isChecked() != checked) {
        chkFilOn->setChecked(checked);
        chkFilOnClick(checked);
    }
    chkFilOn->setEnabled(enabled);
}

void TfrmFFTViewer::propFilterBtn(bool on)
{
    spdBPF->setEnabled(on);
    spdBEF->setEnabled(on);
}

void TfrmFFTViewer::Spectrograminit(int iKind)
{
    if (m_bPD || m_bMain) return;
    // 0 and 1 name one channel's strip, 2 both.
    if (iKind == 0 || iKind == 2) m_strips.clear(0);
    if (iKind == 1 || iKind == 2) m_strips.clear(1);
}

void TfrmFFTViewer::ClearSpectro()
{
    if (m_bPD || m_bMain) return;
    m_strips.clear();
    Image1->changed();
    Image2->changed();
}

void TfrmFFTViewer::propSpectDraw(int v)
{
    const TFFTArrays* spectra = m_source ? m_source->spectra() : nullptr;
    // Needs spectra and a valid channel choice; the main program and the point detector have no
    // strips.
    if (m_bPD || m_bMain || !spectra || v < 0 || v > 2) return;
    // The current dB limits go with the row, so a later range change affects new rows.
    m_strips.addRow(spectra->gFFTdB1, spectra->gFFTdB2, m_range.ddBMinVal, m_range.ddBMaxVal, true, v);
    Image1->changed();
    Image2->changed();
}

void TfrmFFTViewer::applyRange()
{
    m_range.apply(m_iSensor);
    m_chart->setRange(kFFTEmptydB, kFFTEmptydB);
    m_chart->setRange(m_range.ddBMinVal, m_range.ddBMaxVal);
    // While placement is pending the knobs have no valid position to read; CurKnobSetpos() brings
    // the readouts up to date later.
    if (!bRePos) CurPosCalcFFT(m_iSensor);
}

void TfrmFFTViewer::copyRangeTexts()
{
    if (m_bPD) return;
    lblMaxdB->setText(cmbFFTRMax->currentText());
    lblMindB->setText(cmbFFTRMin->currentText());
    centreRightPanel();
}

void TfrmFFTViewer::propFFTRng(int sensor)
{
    m_iSensor = sensor;
    m_chart->setSensor(sensor);
    m_bUpdating = true;
    FillFFTRangeLists(cmbFFTRMax, cmbFFTRMin, sensor);
    m_bUpdating = false;
    // Refilling keeps the selected positions, which are taken over here so that m_range agrees
    // with the new lists.
    m_range.idBMaxIdx = cmbFFTRMax->currentIndex();
    m_range.idBMinIdx = cmbFFTRMin->currentIndex();
    copyRangeTexts();
    applyRange();
}

void TfrmFFTViewer::CurKnobSetpos()
{
    const TPlotRect p = m_chart->plotRect();
    if (!m_chart->isVisible() || p.right - p.left < 30) return;  // not laid out yet
    // Cleared before setKnobs(), which emits cursorsMoved at once, and that handler holds back
    // redraws while bRePos is set. On the early return above it stays set for the next redraw to
    // try again.
    bRePos = false;
    m_chart->setKnobs(FFTInitialKnobs(p));  // recomputes the readouts (cursorsMoved)
}

void TfrmFFTViewer::updateFilterControls()
{
    m_bUpdating = true;
    cmbWndFunc->setCurrentIndex(m_filter.iFunc);
    m_bUpdating = false;
    cmbWndFunc->setEnabled(m_filter.windowSelectorEnabled());
    lblIFFT->setText(m_filter.label());
    (m_filter.iFilterType == kFilterBEF ? spdBEF : spdBPF)->setChecked(true);
    // The trigger band is always off here, as the trigger belongs to the main program.
    m_chart->setBands(false, m_filter.bFilterOn, m_filter.iFilterType);
    m_chart->update();
}

void TfrmFFTViewer::chkFilOnClick(bool checked)
{
    // The box has to be right first, because chkIFFTstat() reads the filter state from it.
    if (chkFilOn->isChecked() != checked) chkFilOn->setChecked(checked);
    chkIFFTstat();
    emit filterSwitched(checked);
    if (m_bPD) emit redrawRequested(true);
}

void TfrmFFTViewer::cmbWndFuncChange(int kind)
{
    if (m_bUpdating) return;
    kind = std::clamp(kind, 0, int(kWndBlackmanHarris));
    const bool wasOn = m_filter.bFilterOn;
    m_filter.selectWindow(kind);  // any kind but Hamming switches the filter off
    if (wasOn && !m_filter.bFilterOn) {
        // Unchecked before chkIFFTstat(), which would otherwise find the box checked and switch
        // the filter on again.
        chkFilOn->setChecked(false);
        chkIFFTstat();
        emit filterSwitched(false);
    }
    updateFilterControls();
    if (m_bPD) {
        emit windowKindChanged(kind);
        emit redrawRequested(true);
    } else {
        emit redrawRequested(false);
    }
}

// Showing and closing ----------------------------------------------------------------------------

void TfrmFFTViewer::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_bMain) {
        // Set before the signals, since spectrumRequest() reports it as bOn.
        m_bOpen = true;
        AdjustRange();
        chkIFFTstat();
        emit spectrumRequestChanged();
        return;
    }
    // Each showing puts the knobs back to their initial places. applyRange() skips the readouts
    // while this is set, and the replot below leads to CurKnobSetpos().
    bRePos = true;
    applyRange();
    ClearSpectro();
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void TfrmFFTViewer::closeEvent(QCloseEvent* e)
{
    if (m_bMain) {
        if (m_trig.iKind == kFFTTrigRepeat) {  // a repeat trigger ends with the window
            m_trig.switchOff();
            m_ring.stop();
            showTrigState();
        }
        emit filterGroupVisible(false);
        QWidget::closeEvent(e);
        // Cleared before the last signals, so that a listener asking for spectrumRequest() finds
        // spectra no longer wanted.
        m_bOpen = false;
        emit closed();
        emit spectrumRequestChanged();
        return;
    }
    if (chkFilOn->isChecked()) {
        // The filter does not outlive the window: the box is cleared, chkIFFTstat() carries that
        // into m_filter, and listeners are told.
        chkFilOn->setChecked(false);
        chkIFFTstat();
        emit filterSwitched(false);
    }
    QWidget::closeEvent(e);
    emit closed();
}

}  // namespace varnelta
