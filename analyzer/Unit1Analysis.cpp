// The Point Detector's parts of the window: its smaller client area without the playback and
// trigger-search panels, the Analysis menu, the windowed analysis drawn on the graph (outline,
// raw screen, analysis buffer) and its long spectrum. The analysis itself (range, weights,
// outline, buffer, spectrum, measurements) is TPointAnalysis of core/playback; this file binds
// it to the controls and draws.
#include "Unit1.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include "FFTViewer.h"
#include "AnalyzerGraph.h"
#include "KnobImage.h"
#include "ControlMakers.h"
#include "PointDetectorPrint.h"

namespace varnelta::analyzer {

namespace {

constexpr int kPdClientWidth = 1109;
constexpr int kPdClientHeight = 538;
// Everything below the slider moves up by the height the hidden time labels and slider took.
constexpr int kPdLowerPanelsTop = 340;
constexpr int kPdShift = kClientHeight - kPdClientHeight;

// penFftCh1 / penFftCh2: the raw waveforms while the analysis is on; penMadoArea: the outline;
// the raw layers' brush fills the outline.
const QPen kPenFftCh[2] = {QPen(QColor(60, 60, 20), 4, Qt::SolidLine), QPen(QColor(20, 60, 60), 4, Qt::SolidLine)};
const QPen kPenMadoArea(QColor(27, 12, 27), 4, Qt::SolidLine);
const QColor kLayerBrush(55, 35, 55);
const QColor kLayerPen[2] = {graph_colour::kCH1, graph_colour::kCH2};

}  // namespace

void TForm1::buildPointDetectorControls()
{
    QWidget* client = m_c.client;
    client->setFixedSize(kPdClientWidth, kPdClientHeight);
    for (QWidget* w : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->y() >= kPdLowerPanelsTop) w->move(w->x(), w->y() - kPdShift);
    const int wider = kPdClientWidth - kClientWidth;
    m_c.pnlSetting->resize(kPdClientWidth, m_c.pnlSetting->height());
    m_c.StatusBar1->resize(kPdClientWidth, m_c.StatusBar1->height());
    m_c.StatText->resize(m_c.StatText->width() + wider, m_c.StatText->height());
    m_c.PageControl1->resize(m_c.PageControl1->width() + wider, m_c.PageControl1->height());

    // "Analysis(&R)" between Calculation and Language.
    m_c.menuRepeatAnalysis = controls::submenu(menuBar(), "menuRepeatAnalysis", QStringLiteral("Analysis(&R)"));
    m_c.memuRepeatNone = controls::action(m_c.menuRepeatAnalysis, "memuRepeatNone", QStringLiteral("OFF"), true,
                                          QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F1));
    m_c.memuRepeat1024 = controls::action(m_c.menuRepeatAnalysis, "memuRepeat1024", QStringLiteral("ON"), true,
                                          QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F2));
    m_c.memuRepeatNone->setChecked(true);
    menuBar()->insertMenu(m_c.mnuLang->menuAction(), m_c.menuRepeatAnalysis);
    connect(m_c.memuRepeatNone, &QAction::triggered, this, [this] { memuRepeatNoneClick(); });
    connect(m_c.memuRepeat1024, &QAction::triggered, this, [this] { memuRepeat1024Click(); });
}

void TForm1::pointDetectorCreate()
{
    // No playback, no trigger search: their panels, the time labels, the slider and the trigger
    // knob exist but are never shown.
    if (auto* w = m_c.client->findChild<QWidget*>(QStringLiteral("pnlTrigSearch"))) w->hide();
    for (QWidget* w : {static_cast<QWidget*>(m_c.btnRunStop), static_cast<QWidget*>(m_c.btnPlayFin),
                       static_cast<QWidget*>(m_c.cmbSpeed), static_cast<QWidget*>(m_c.Label1),
                       static_cast<QWidget*>(m_c.TrackBar1), static_cast<QWidget*>(m_c.TrackBar1Sel),
                       static_cast<QWidget*>(m_c.imgTrig)})
        w->hide();
    for (QLabel* l : m_c.lblTime) l->hide();
    // No running average: the AVG captions and values are not shown.
    for (const char* name : {"LabelAvg1", "LabelAvg2"})
        if (auto* w = m_c.client->findChild<QWidget*>(QLatin1String(name))) w->hide();
    for (auto& ch : m_c.lblMeas) ch[kMeasAvg]->hide();
    // After the settings files: "WindowFunc" of ex_paramPD.vqz is the analysis window.
    m_pd.repeatAreaSize = kRepeatAreaDefault;
    m_pd.selectedMado = m_fftViewer->windowKind();
    // The viewer's window kind is the analysis window (its own redraw request follows).
    connect(m_fftViewer, &TfrmFFTViewer::windowKindChanged, this, [this](int kind) { m_pd.selectedMado = kind; });
    pointDetectorFileState();
}

void TForm1::pointDetectorFileState()
{
    const TRepeatMenuState s = m_pd.menuState(m_bFileLoaded && m_rec.isOpen());
    m_c.menuRepeatAnalysis->menuAction()->setEnabled(s.menuEnabled);
    m_c.memuRepeatNone->setChecked(s.offChecked);
    m_c.memuRepeat1024->setChecked(s.onChecked);
    // One screen, nothing to play: the playback controls and time labels stay off.
    m_c.btnRunStop->setEnabled(false);
    m_c.btnPlayFin->setEnabled(false);
    m_c.cmbSpeed->setEnabled(false);
    m_c.TrackBar1->setEnabled(false);
    for (QLabel* l : m_c.lblTime) l->hide();
    for (auto& ch : m_c.lblMeas) ch[kMeasAvg]->hide();
}

void TForm1::memuRepeat1024Click()
{
    m_pd.memuRepeat1024Click();
    pointDetectorFileState();
    pointDetectorFilterState();
    RepeatAreaFftUpdate();
    Draw(true);
}

void TForm1::memuRepeatNoneClick()
{
    m_pd.memuRepeatNoneClick();
    pointDetectorFilterState();
    Draw(true);
    pointDetectorFileState();
}

void TForm1::cmbCursorChange()
{
    RepeatAreaFftUpdate();
    if (m_rec.isOpen() && Status != 0) Draw(true);
}

void TForm1::drawAnalysisLayers()
{
    if (!m_rec.isOpen() || Status == 0) return;
    if (m_pd.m_bAnalysis) {
        m_pd.UpdateAnalysisArea(CurPos, CursorCH, zelk72data, m_rec);
        QPolygon outline(kMadoPointCount);
        for (int j = 0; j < kMadoPointCount; ++j) outline[j] = QPoint(m_pd.madoPt[size_t(j)].x, m_pd.madoPt[size_t(j)].y);
        const int outlineLayer = dispstatus.CH1 ? kLayerCH1 : kLayerCH2;
        QPolygon raw(kScreenSamples), analysis(m_pd.repeatAreaSize);
        for (int ch = 0; ch < 2; ++ch) {
            QImage& img = m_c.ImageGraph->layerImage(kLayerCH1 + ch);
            img.fill(Qt::black);
            QPainter p(&img);
            if (kLayerCH1 + ch == outlineLayer) {
                p.setPen(kPenMadoArea);
                p.setBrush(kLayerBrush);
                p.drawPolygon(outline);
            }
            for (int i = 0; i < kScreenSamples; ++i) raw[i] = QPoint(i, 256 - int(zelk72dataView[size_t(2 * i + ch)]));
            p.setPen(kPenFftCh[ch]);
            p.drawPolyline(raw);
            for (int i = 0; i < m_pd.repeatAreaSize; ++i)
                analysis[i] = QPoint(m_pd.analysisColumn(i), 256 - m_pd.analysisValue(i, ch));
            p.setPen(QPen(kLayerPen[ch], 1, Qt::SolidLine));
            p.drawPolyline(analysis);
        }
    }
    pointDetectorSpectrum();
}

int TForm1::pointDetectorWindowKindOfViewer() const
{
    return m_fftViewer->windowKind();
}

void TForm1::pointDetectorFilterState()
{
    // With the analysis on the band filter is off and locked (IFFT and BOTH fall back to RAW).
    m_fftViewer->setFilterCheck(m_pd.m_bAnalysis ? false : m_fftViewer->filterOn(), !m_pd.m_bAnalysis);
}

void TForm1::showSpectrumInViewer()
{
    // DispFFT_LONG with the analysis on, the ordinary spectra (DispFFT) otherwise.
    m_fftViewer->setBottomAxis(0, 512);
    if (m_pd.m_bAnalysis) {
        const bool shown[2] = {dispstatus.CH1, dispstatus.CH2};
        for (int ch = 0; ch < 2; ++ch) {
            const std::vector<double> dB = m_pd.DispFFT_LONG(ch, shown[ch], m_pd.repeatAreaSize);
            m_fftViewer->setSeries(ch, dB.data(), int(dB.size()));
        }
    } else if (m_bFFTOn) {
        m_fftViewer->showSpectrum();
    }
}

void TForm1::RepeatAreaFftUpdate()
{
    if (m_rec.isOpen()) m_fftViewer->setHzPerBin(m_pd.fftBinWidthHz(m_rec.sampleRateHz()));
    showSpectrumInViewer();
}

void TForm1::pointDetectorSpectrum()
{
    // The FFT step of a redraw with the analysis on: the long spectrum of the windowed range.
    if (!m_bFFTOn || !m_pd.m_bAnalysis) return;
    m_pd.CALC_FFT_LONG(m_rec, m_rec.effectiveSensor(m_iSensor), zelk72data, pointDetectorWindowKindOfViewer());
    showSpectrumInViewer();
}

QList<TPrtPage> TForm1::pointDetectorCapture(bool mono)
{
    // The status bar shows no hint on paper.
    propObjHint(false);
    auto sizeOf = [](const TRgbImage& p) { return TPixelSize{p.width, p.height}; };
    std::vector<TRgbImage> pictures{grabPrintPicture(centralWidget(), TPrtSource::Main, false, {})};
    std::optional<TPixelSize> fft, xy;
    for (TPrtSource src : {TPrtSource::FFT, TPrtSource::XY}) {
        QWidget* w = printWindow(src);
        if (!w || !w->isVisible()) continue;
        pictures.push_back(grabPrintPicture(w, src, false, {}));
        (src == TPrtSource::FFT ? fft : xy) = sizeOf(pictures.back());
    }
    const TPdPrintPage page = pointDetectorPrintPage(sizeOf(pictures.front()), fft, xy);
    const TRgbImage picture = composePointDetectorPage(page, pictures, mono, mainPrintAreas());
    const TPrtPage p = printPageOf(picture, QSize(page.size.width, page.size.height));
    return p.image.isNull() ? QList<TPrtPage>{} : QList<TPrtPage>{p};
}

}  // namespace varnelta::analyzer
