/*
 * Builds the FFT viewer window in one of two layouts and keeps its chart, dB range, window kind
 * and band filter in step. The spectra are computed elsewhere: the caller hands them in, and this
 * code shows them and signals when the main window has to draw again. Handlers take the user's
 * choice into m_filter or m_range and carry it from there to the chart and the labels. Showing the
 * window sets bRePos; the next chart redraw with a usable plot area then places the knobs and
 * fills the readouts.
 */
#include "AnalyzerFFTViewer.h"

#include "PixelView.h"
#include "locale/LangFile.h"
#include "locale/Relabel.h"
#include "relabel/TWidgetControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

namespace varnelta::analyzer {

namespace {

// Client areas and the places of the controls (Data Analyzer, Point Detector).
constexpr int kDAWidth = 706, kDAHeight = 545;
constexpr int kPDWidth = 745, kPDHeight = 500;
constexpr int kTopPanel = 31;
constexpr int kRightPanel = 86;
constexpr int kBottomPanel = 69;
constexpr int kStripLeft = 44, kStrip1Top = 40, kStrip2Top = 152;
constexpr int kHeatmapWidth = 25, kHeatmapHeight = 256;
constexpr int kPDSeriesLength = 32768;

// The background rule matches by object name, so it depends on the constructor naming the window
// frmFFTViewer.
const char* const kStyle =
    "QWidget#frmFFTViewer { background: black; }"
    "QLabel { color: white; }"
    "QCheckBox { color: white; }";

// Gives the widget its object name and hands the same pointer back, so that creation and naming
// fit in one assignment.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

TfrmFFTViewer::TfrmFFTViewer(TProgramKind program, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_bPD(program == TProgramKind::PointDetector)
{
    setObjectName(QStringLiteral("frmFFTViewer"));
    setWindowTitle(QStringLiteral("FFT Viewer"));
    setStyleSheet(QLatin1String(kStyle));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the black of kStyle would not show.
    setAttribute(Qt::WA_StyledBackground);
    buildWindow();

    // FormCreate: probe lists at "40 dB" and "-80 dB", series and axis at their start.
    m_bUpdating = true;
    // The lists are filled before the positions are set, because an empty combo box keeps index
    // -1.
    FillFFTRangeLists(cmbFFTRMax, cmbFFTRMin, 0);
    cmbFFTRMax->setCurrentIndex(m_range.idBMaxIdx);
    cmbFFTRMin->setCurrentIndex(m_range.idBMinIdx);
    m_bUpdating = false;
    if (m_bPD) {
        // The length comes first, as setSeries sizes its arrays by it. A null pointer with n = 0
        // then gives a flat line of 32768 points at kFFTEmptydB.
        m_iSeriesLength = kPDSeriesLength;
        setSeries(0, nullptr, 0);
        setSeries(1, nullptr, 0);
        m_chart->setRange(-120, 40);
    } else {
        m_chart->setRange(-80, 40);
    }
    // Reads the list positions set above back into m_range and applies them, so it has to follow
    // the filling of the lists.
    propFFTRng(0);
    drawHeatmap();
    m_strips.clear();
    updateFilterControls();
    propFilterBtn(false);
    centreRightPanel();
}

// Creates the child widgets and connects them last, so that setting them up runs no handler.
// Pointers for the Data Analyzer's own controls stay null in the Point Detector, which is why
// methods using them test m_bPD first.
void TfrmFFTViewer::buildWindow()
{
    const int w = m_bPD ? kPDWidth : kDAWidth;
    const int h = m_bPD ? kPDHeight : kDAHeight;
    setFixedSize(w, h);

    // Top panel: WINDOW, MAX, MIN, IFFT.
    Label1 = named(new QLabel(QStringLiteral("WINDOW"), this), "Label1");
    Label1->setGeometry(8, 7, 60, 18);
    cmbWndFunc = named(new QComboBox(this), "cmbWndFunc");
    // The list position is the window kind itself. The list ends at kWndBlackmanHarris, the same
    // upper bound that applyExParam and cmbWndFuncChange clamp to.
    cmbWndFunc->addItems(FFTWindowNames().mid(0, kWndBlackmanHarris + 1));
    cmbWndFunc->setGeometry(70, 4, 130, 23);
    auto* lblMax = new QLabel(QStringLiteral("MAX"), this);
    lblMax->setGeometry(214, 7, 32, 18);
    cmbFFTRMax = named(new QComboBox(this), "cmbFFTRMax");
    cmbFFTRMax->setGeometry(248, 4, 84, 23);
    auto* lblMin = new QLabel(QStringLiteral("MIN"), this);
    lblMin->setGeometry(344, 7, 30, 18);
    cmbFFTRMin = named(new QComboBox(this), "cmbFFTRMin");
    cmbFFTRMin->setGeometry(376, 4, 84, 23);
    auto* lblIfftCaption = new QLabel(QStringLiteral("IFFT"), this);
    lblIfftCaption->setGeometry(476, 7, 32, 18);
    chkFilOn = named(new QCheckBox(this), "chkFilOn");
    chkFilOn->setGeometry(508, 6, 20, 20);

    // The Point Detector's chart fills the height between the panels: 31 + 400 = 431, where the
    // bottom panel begins (500 - 69). The Data Analyzer's chart ends at 264 + 208 = 472, four
    // pixels above its bottom panel at 476.
    const int chartTop = m_bPD ? kTopPanel : 264;
    const int chartWidth = w - kRightPanel - (m_bPD ? 0 : 32);
    const int chartHeight = m_bPD ? 400 : 208;
    m_chart = new TFFTChart(false, this);
    m_chart->graph(1)->setPen(QPen(QColor(0, 255, 255)));  // FFTSeriesCH2 in aqua
    m_chart->setGeometry(0, chartTop, m_bPD ? w - kRightPanel : chartWidth, chartHeight);

    if (!m_bPD) {
        // Spectrogram strips with their channel labels.
        Image1 = named(new TPixelView(m_strips.strip(0), kSpectroWidth, kSpectroHeight, this), "Image1");
        Image1->move(kStripLeft, kStrip1Top);
        Image2 = named(new TPixelView(m_strips.strip(1), kSpectroWidth, kSpectroHeight, this), "Image2");
        Image2->move(kStripLeft, kStrip2Top);
        auto* l1 = new QLabel(QStringLiteral("CH1"), this);
        l1->setGeometry(8, kStrip1Top + kSpectroHeight / 2 - 9, 34, 18);
        l1->setStyleSheet(QStringLiteral("color: rgb(255,255,0);"));
        auto* l2 = new QLabel(QStringLiteral("CH2"), this);
        l2->setGeometry(8, kStrip2Top + kSpectroHeight / 2 - 9, 34, 18);
        l2->setStyleSheet(QStringLiteral("color: rgb(128,255,255);"));
    }

    // Right panel: dB labels and colour scale (Data Analyzer), filter buttons.
    m_rightPanel = new QWidget(this);
    m_rightPanel->setGeometry(w - kRightPanel, kTopPanel, kRightPanel, h - kTopPanel - kBottomPanel);
    if (!m_bPD) {
        lblMaxdB = named(new QLabel(m_rightPanel), "lblMaxdB");
        lblMindB = named(new QLabel(m_rightPanel), "lblMindB");
        m_heatmap.assign(size_t(kHeatmapWidth * kHeatmapHeight), 0xff000000u);
        ImageHeatmap = named(new TPixelView(m_heatmap, kHeatmapWidth, kHeatmapHeight, m_rightPanel),
                             "ImageHeatmap");
    }
    spdBPF = named(new QToolButton(m_rightPanel), "spdBPF");
    spdBPF->setText(QStringLiteral("BPF"));
    spdBEF = named(new QToolButton(m_rightPanel), "spdBEF");
    spdBEF->setText(QStringLiteral("BEF"));
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (QToolButton* b : {spdBPF, spdBEF}) {
        b->setCheckable(true);
        b->setFixedSize(50, 24);
    }
    // The button ids are the filter types, so idClicked can pass its id straight to
    // spdFilterClick.
    group->addButton(spdBPF, kFilterBPF);
    group->addButton(spdBEF, kFilterBEF);
    spdBPF->setChecked(true);

    // Bottom panel: readouts and the filter state.
    auto* bottom = new QWidget(this);
    bottom->setGeometry(0, h - kBottomPanel, w, kBottomPanel);
    bottom->setStyleSheet(QStringLiteral("color: white;"));
    auto* panel = new TFFTReadouts(bottom);
    panel->move(8, 2);
    lblIFFT = named(new QLabel(QStringLiteral("IFFT OFF"), bottom), "lblIFFT");
    lblIFFT->setGeometry(w - 200, 24, 180, 20);
    static const char* const kNames[6] = {"lblCurX1Val", "lblCurX2Val", "lblDeltaXVal",
                                          "lblCurY1Val", "lblCurY2val", "lblDeltaYVal"};
    // A name the panel does not have leaves a null entry, which CurPosCalcFFT skips.
    for (size_t i = 0; i < readouts.size(); ++i)
        readouts[i] = panel->findChild<QLabel*>(QLatin1String(kNames[i]));

    // activated, clicked and idClicked report user actions, not calls of setCurrentIndex or
    // setChecked. Code that changes a control has to call the handler itself when it wants the
    // effect, as setFilterCheck does.
    connect(cmbWndFunc, &QComboBox::activated, this, [this](int i) { cmbWndFuncChange(i); });
    connect(cmbFFTRMax, &QComboBox::activated, this, [this] { cmbFFTRSelect(); });
    connect(cmbFFTRMin, &QComboBox::activated, this, [this] { cmbFFTRSelect(); });
    connect(chkFilOn, &QCheckBox::clicked, this, [this](bool on) { chkFilOnClick(on); });
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { spdFilterClick(id); });
    // Knob placement waits for the chart's first redraw after showing (its plot rectangle).
    connect(m_chart, &QCustomPlot::afterReplot, this, [this] {
        if (bRePos) CurKnobSetpos();
    });
    // The band is remembered even while the filter is off, so that a later move is compared with
    // the knobs' last place and not with an older one.
    connect(m_chart, &TFFTChart::cursorsMoved, this, [this] {
        CurPosCalcFFT(m_iSensor);
        // The filtered waveform follows the band while a frequency knob is dragged (a level knob
        // leaves the band as it is).
        const TFFTband band = m_chart->cursorBand();
        const bool moved = band.iMin != m_band.iMin || band.iMax != m_band.iMax;
        m_band = band;
        if (moved && m_filter.bFilterOn && !bRePos) emit redrawRequested(false);
    });
}

// Stacks the right panel from top to bottom and centres each item. Data Analyzer: upper label at
// 4, scale at 26, lower label at 286, BPF at 312, BEF at 344. Point Detector: the panel is 400
// high, so y = (400 - 48 - 8) / 2 = 172; BEF goes to 204 and ends at 228, which leaves 172 below
// as well. The label widths come from their text, so this has to run again after a text change.
void TfrmFFTViewer::centreRightPanel()
{
    const int w = kRightPanel;
    int y = 4;
    if (!m_bPD) {
        for (QLabel* l : {lblMaxdB, lblMindB}) {
            const int tw = QFontMetrics(l->font()).horizontalAdvance(l->text()) + 4;
            l->resize(tw, 18);
        }
        lblMaxdB->move((w - lblMaxdB->width()) / 2, y);
        y += 22;
        ImageHeatmap->move((w - kHeatmapWidth) / 2, y);
        y += kHeatmapHeight + 4;
        lblMindB->move((w - lblMindB->width()) / 2, y);
        y += 26;
    } else {
        y = (m_rightPanel->height() - 2 * 24 - 8) / 2;
    }
    spdBPF->move((w - spdBPF->width()) / 2, y);
    spdBEF->move((w - spdBEF->width()) / 2, y + 32);
}

void TfrmFFTViewer::drawHeatmap()
{
    if (m_bPD) return;
    // Row i (0 = top) in palette(255 - i): the top shows the highest level.
    for (int i = 0; i < kHeatmapHeight; ++i)
        std::fill_n(m_heatmap.begin() + i * kHeatmapWidth, kHeatmapWidth, SpectroPalette(255 - i));
    ImageHeatmap->changed();
}

void TfrmFFTViewer::applyExParam(const TAnalyzerExParam& ex, bool fromFile)
{
    if (fromFile) {
        move(ex.FFTLeft, ex.FFTTop);
        m_bUpdating = true;
        // Values outside a list are pulled to its nearest end: a WindowFunc of -3 becomes 0.
        cmbWndFunc->setCurrentIndex(std::clamp(ex.WindowFunc, 0, int(kWndBlackmanHarris)));
        // spdFilterClick below ends in updateFilterControls, which sets the combo box from
        // m_filter.iFunc; without this line the kind read from the file would be replaced by the
        // previous one.
        m_filter.iFunc = cmbWndFunc->currentIndex();
        cmbFFTRMin->setCurrentIndex(std::clamp(ex.MinCmbIndex, 0, kFFTRangeCount - 1));
        cmbFFTRMax->setCurrentIndex(std::clamp(ex.MaxCmbIndex, 0, kFFTRangeCount - 1));
        m_bUpdating = false;
        m_range.select(m_iSensor, cmbFFTRMax->currentIndex(), cmbFFTRMin->currentIndex());
        copyRangeTexts();
        applyRange();
        spdFilterClick(ex.Filter == 1 ? kFilterBEF : kFilterBPF);
    } else if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(a.x() + (a.width() - width()) / 2, a.y() + (a.height() - height()) / 2);
    }
    centreRightPanel();
}

void TfrmFFTViewer::storeExParam(TAnalyzerExParam& ex) const
{
    ex.FFTLeft = x();
    ex.FFTTop = y();
    // currentIndex is -1 when nothing is selected; 0 is stored then, which applyExParam can take
    // as a list position.
    ex.WindowFunc = std::max(0, cmbWndFunc->currentIndex());
    ex.Filter = spdBPF->isChecked() ? 0 : 1;
    ex.MinCmbIndex = std::max(0, cmbFFTRMin->currentIndex());
    ex.MaxCmbIndex = std::max(0, cmbFFTRMax->currentIndex());
}

void TfrmFFTViewer::SetLangFFT(const TLangFile& file, const QString& section)
{
    TWidgetControls controls(this);
    relabel::SetLangFFTViewer(controls, file,
                              m_bPD ? TProgramKind::PointDetector : TProgramKind::Analyzer, section);
    if (!m_bPD) centreRightPanel();
}

// The readouts depend on the bin width, so they are recalculated at once while the knobs stay
// where they are.
void TfrmFFTViewer::setHzPerBin(double hz)
{
    m_chart->setHzPerBin(hz);
    CurPosCalcFFT(m_iSensor);
}

void TfrmFFTViewer::DispFFT(const TFFTArrays& arrays, bool ch1Shown, bool ch2Shown)
{
    // Display code for setSpectra: 2 both channels, 0 CH1 alone, 1 CH2 alone, -1 neither.
    const int dispWave = ch1Shown && ch2Shown ? 2 : ch1Shown ? 0 : ch2Shown ? 1 : -1;
    m_chart->setSpectra(arrays.gFFTdB1, arrays.gFFTdB2, dispWave);
}

// Rebuilds the whole series and not just its first n points, so nothing of a longer earlier
// spectrum remains. With 32768 points and n = 100, keys 0..99 take the data and 100..32767 take
// kFFTEmptydB; n = 40000 is cut to 32768. A null dB forces n to 0, and a channel other than 0 or 1
// is ignored.
void TfrmFFTViewer::setSeries(int ch, const double* dB, int n)
{
    if (ch < 0 || ch > 1) return;
    n = std::clamp(n, 0, dB ? m_iSeriesLength : 0);
    QVector<double> keys(m_iSeriesLength), values(m_iSeriesLength, kFFTEmptydB);
    for (int k = 0; k < m_iSeriesLength; ++k) keys[k] = k;
    std::copy_n(dB, n, values.begin());
    // The last argument tells QCustomPlot that the keys are already sorted, which holds because
    // keys[k] = k.
    m_chart->graph(ch)->setData(keys, values, true);
    // A queued replot runs from the event loop, so setting both series one after the other costs
    // one redraw.
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void TfrmFFTViewer::setBottomAxis(double lo, double hi)
{
    m_chart->xAxis->setRange(lo, hi);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
    // The knobs keep their pixel places, so the new range puts other bins under them. pixelToCoord
    // uses the new range at once, without waiting for the queued replot.
    CurPosCalcFFT(m_iSensor);
}

void TfrmFFTViewer::setFilterCheck(bool checked, bool enabled)
{
    // An unchanged state sends no signals, so the caller may repeat the same setting freely.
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
    if (m_bPD) return;
    if (iKind == 0 || iKind == 2) m_strips.clear(0);
    if (iKind == 1 || iKind == 2) m_strips.clear(1);
}

void TfrmFFTViewer::ClearSpectro()
{
    if (m_bPD) return;
    m_strips.clear();
    Image1->changed();
    Image2->changed();
}

void TfrmFFTViewer::propSpectDraw(int v)
{
    // Until setSpectrumSource has supplied the arrays there is nothing to draw. Only their pointer
    // is kept, so they must outlive its use here.
    if (m_bPD || !m_spectra || v < 0 || v > 2) return;
    m_strips.addRow(m_spectra->gFFTdB1, m_spectra->gFFTdB2, m_range.ddBMinVal, m_range.ddBMaxVal,
                    true, v);
    Image1->changed();
    Image2->changed();
}

void TfrmFFTViewer::applyRange()
{
    // Has to come before the limits are read from m_range for the chart.
    m_range.apply(m_iSensor);
    m_chart->setRange(kFFTEmptydB, kFFTEmptydB);
    m_chart->setRange(m_range.ddBMinVal, m_range.ddBMaxVal);
    // While the knobs wait to be placed their positions mean nothing yet; CurKnobSetpos brings the
    // readouts up to date later.
    if (!bRePos) CurPosCalcFFT(m_iSensor);
}

void TfrmFFTViewer::copyRangeTexts()
{
    if (m_bPD) return;
    lblMaxdB->setText(cmbFFTRMax->currentText());
    lblMindB->setText(cmbFFTRMin->currentText());
    centreRightPanel();
}

// Switches to another sensor kind: the lists are refilled for it, the positions they end up with
// are read back into m_range, and the labels and the chart follow from there.
void TfrmFFTViewer::propFFTRng(int sensor)
{
    m_iSensor = sensor;
    m_chart->setSensor(sensor);
    m_bUpdating = true;
    FillFFTRangeLists(cmbFFTRMax, cmbFFTRMin, sensor);
    m_bUpdating = false;
    m_range.idBMaxIdx = cmbFFTRMax->currentIndex();
    m_range.idBMinIdx = cmbFFTRMin->currentIndex();
    copyRangeTexts();
    applyRange();
}

void TfrmFFTViewer::cmbFFTRSelect()
{
    if (m_bUpdating) return;
    m_range.select(m_iSensor, cmbFFTRMax->currentIndex(), cmbFFTRMin->currentIndex());
    applyRange();
    copyRangeTexts();
}

void TfrmFFTViewer::CurKnobSetpos()
{
    const TPlotRect p = m_chart->plotRect();
    // bRePos stays true on this return, so the next redraw of the chart tries again.
    if (!m_chart->isVisible() || p.right - p.left < 30) return;  // not laid out yet
    // Cleared before setKnobs, whose cursorsMoved is then handled like an ordinary move: with the
    // filter on and a changed band it asks for a redraw.
    bRePos = false;
    m_chart->setKnobs(FFTInitialKnobs(p));  // recomputes the readouts (cursorsMoved)
}

void TfrmFFTViewer::CurPosCalcFFT(int iSensor)
{
    const TFFTKnobPos k = m_chart->knobs();
    // A knob's position is its left or top edge; kFFTKnobCentre moves it to the centre before the
    // axis converts it.
    auto bin = [&](int left) { return m_chart->xAxis->pixelToCoord(left + kFFTKnobCentre); };
    auto level = [&](int top) { return m_chart->yAxis->pixelToCoord(top + kFFTKnobCentre); };
    const TAnalyzerFFTReadouts r = AnalyzerFFTReadouts(bin(k.x1Left), bin(k.x2Left), m_chart->hzPerBin(),
                                                       level(k.y1Top), level(k.y2Top), iSensor);
    const QString* texts[6] = {&r.x1, &r.x2, &r.dx, &r.y1, &r.y2, &r.dy};
    for (size_t i = 0; i < readouts.size(); ++i)
        if (readouts[i]) readouts[i]->setText(*texts[i]);
    m_chart->update();
}

void TfrmFFTViewer::updateFilterControls()
{
    m_bUpdating = true;
    cmbWndFunc->setCurrentIndex(m_filter.iFunc);
    m_bUpdating = false;
    cmbWndFunc->setEnabled(m_filter.windowSelectorEnabled());
    lblIFFT->setText(m_filter.label());
    (m_filter.iFilterType == kFilterBEF ? spdBEF : spdBPF)->setChecked(true);
    m_chart->setBands(false, m_filter.bFilterOn, m_filter.iFilterType);
    m_chart->update();
}

// Takes the check box as the input and derives the buttons, the filter state and the display from
// it, so callers must set the box first.
void TfrmFFTViewer::chkIFFTstat()
{
    propFilterBtn(chkFilOn->isChecked());
    m_filter.setFilterOn(chkFilOn->isChecked());
    updateFilterControls();
}

void TfrmFFTViewer::chkFilOnClick(bool checked)
{
    if (chkFilOn->isChecked() != checked) chkFilOn->setChecked(checked);
    chkIFFTstat();
    // Sent after the state is updated, so that a receiver calling filterOn() gets the new value.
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
        // chkIFFTstat reads the check box; left checked, it would pass true to setFilterOn again.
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

void TfrmFFTViewer::spdFilterClick(int type)
{
    m_filter.selectFilterType(type);
    updateFilterControls();
    // The filtered waveform on the main window follows the filter type at once.
    if (m_filter.bFilterOn) emit redrawRequested(false);
}

void TfrmFFTViewer::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Set before applyRange, so that the range is applied without readouts. The queued replot
    // below then leads to CurKnobSetpos, which returns the knobs to their initial places at each
    // showing.
    bRePos = true;
    applyRange();
    ClearSpectro();
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void TfrmFFTViewer::closeEvent(QCloseEvent* e)
{
    // The filter does not stay on behind a closed window: filterSwitched(false) goes out first,
    // then closed.
    if (chkFilOn->isChecked()) {
        chkFilOn->setChecked(false);
        chkIFFTstat();
        emit filterSwitched(false);
    }
    QWidget::closeEvent(e);
    emit closed();
}

}  // namespace varnelta::analyzer
