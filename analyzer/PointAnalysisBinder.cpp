/*
 * Ties the windowed analysis held in m_pd to its menu, the graph's two channel layers and the FFT
 * viewer. A menu click or cursor change updates m_pd or the viewer and then asks the window for a
 * redraw through m_view. drawAnalysisLayers, the analysis part of that redraw, sets the range from
 * the cursors, paints the layers and finishes with the long spectrum. m_bAnalysis in m_pd is the
 * shared switch that decides between the analysis path and the ordinary one.
 */
#include "PointAnalysisBinder.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPolygon>

#include "FFTViewer.h"
#include "AnalyzerGraph.h"
#include "ControlMakers.h"

namespace varnelta::analyzer {

namespace {

// penFftCh1 / penFftCh2: the raw waveforms while the analysis is on; penMadoArea: the outline;
// the raw layers' brush fills the outline.
const QPen kPenFftCh[2] = {QPen(QColor(60, 60, 20), 4, Qt::SolidLine), QPen(QColor(20, 60, 60), 4, Qt::SolidLine)};
const QPen kPenMadoArea(QColor(27, 12, 27), 4, Qt::SolidLine);
const QColor kLayerBrush(55, 35, 55);
const QColor kLayerPen[2] = {graph_colour::kCH1, graph_colour::kCH2};

}  // namespace

TPointAnalysisBinder::TPointAnalysisBinder(TPointAnalysisView view, QMenuBar* menuBar, QAction* beforeMenu,
                                           TAnalyzerGraph& graph, TfrmFFTViewer& viewer, QObject* parent)
    : QObject(parent), m_view(std::move(view)), m_graph(graph), m_viewer(viewer)
{
    // "Analysis(&R)" between Calculation and Language.
    m_c.menuRepeatAnalysis = controls::submenu(menuBar, "menuRepeatAnalysis", QStringLiteral("Analysis(&R)"));
    m_c.memuRepeatNone = controls::action(m_c.menuRepeatAnalysis, "memuRepeatNone", QStringLiteral("OFF"), true,
                                          QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F1));
    m_c.memuRepeat1024 = controls::action(m_c.menuRepeatAnalysis, "memuRepeat1024", QStringLiteral("ON"), true,
                                          QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F2));
    m_c.memuRepeatNone->setChecked(true);
    menuBar->insertMenu(beforeMenu, m_c.menuRepeatAnalysis);
    // setChecked does not emit triggered, so the checks set by showFileState cannot re-enter the
    // click handlers.
    connect(m_c.memuRepeatNone, &QAction::triggered, this, [this] { memuRepeatNoneClick(); });
    connect(m_c.memuRepeat1024, &QAction::triggered, this, [this] { memuRepeat1024Click(); });
}

// Each call adds another windowKindChanged connection, so this belongs to set-up; later file
// changes need only showFileState.
void TPointAnalysisBinder::start()
{
    // After the settings files: "WindowFunc" of ex_paramPD.vqz is the analysis window.
    m_pd.repeatAreaSize = kRepeatAreaDefault;
    m_pd.selectedMado = m_viewer.windowKind();
    // The viewer's window kind is the analysis window (its own redraw request follows).
    connect(&m_viewer, &TfrmFFTViewer::windowKindChanged, this, [this](int kind) { m_pd.selectedMado = kind; });
    showFileState();
}

void TPointAnalysisBinder::showFileState()
{
    const TRepeatMenuState s = m_pd.menuState(m_view.fileLoaded() && m_view.recording());
    m_c.menuRepeatAnalysis->menuAction()->setEnabled(s.menuEnabled);
    // A checkable action has already toggled itself when its click arrives, so clicking the ticked
    // entry would untick it. Setting both checks from m_pd puts that right.
    m_c.memuRepeatNone->setChecked(s.offChecked);
    m_c.memuRepeat1024->setChecked(s.onChecked);
    m_view.keepPlaybackOff();
}

void TPointAnalysisBinder::memuRepeat1024Click()
{
    m_pd.memuRepeat1024Click();
    showFileState();
    showFilterState();
    RepeatAreaFftUpdate();
    // The redraw comes last, so it runs with the filter already locked and the new bin width in
    // the viewer.
    m_view.redraw();
}

void TPointAnalysisBinder::memuRepeatNoneClick()
{
    m_pd.memuRepeatNoneClick();
    showFilterState();
    m_view.redraw();
    showFileState();
}

void TPointAnalysisBinder::cursorChanged()
{
    RepeatAreaFftUpdate();
    // The viewer is refreshed in either case, but the graph only when a recording is open and one
    // of its screens is shown.
    if (m_view.recording() && m_view.screenShown()) m_view.redraw();
}

void TPointAnalysisBinder::drawAnalysisLayers()
{
    const TAnalyzerRecording* rec = m_view.recording();
    if (!rec || !m_view.screenShown()) return;
    if (m_pd.m_bAnalysis) {
        const int cursorCh = m_view.cursorChannel();
        // Has to come first: the outline and the analysis curve below are read from m_pd for the
        // range set here.
        m_pd.UpdateAnalysisArea(m_view.cursors(), cursorCh, m_view.screenRead(), *rec);
        QPolygon outline(kMadoPointCount);
        for (int j = 0; j < kMadoPointCount; ++j) outline[j] = QPoint(m_pd.madoPt[size_t(j)].x, m_pd.madoPt[size_t(j)].y);
        // Only one layer carries the outline: CH1 when that channel is shown, otherwise CH2.
        const int outlineLayer = m_view.channelShown(0) ? kLayerCH1 : kLayerCH2;
        const TScreenBytes& view = m_view.screenView();
        QPolygon raw(kScreenSamples), analysis(m_pd.repeatAreaSize);
        for (int ch = 0; ch < 2; ++ch) {
            QImage& img = m_graph.layerImage(kLayerCH1 + ch);
            img.fill(Qt::black);
            QPainter p(&img);
            // The outline is painted first so that the waveforms lie over it. Its brush stays set
            // in the painter, but drawPolyline does not fill.
            if (kLayerCH1 + ch == outlineLayer) {
                p.setPen(kPenMadoArea);
                p.setBrush(kLayerBrush);
                p.drawPolygon(outline);
            }
            // The two channels' bytes alternate, so sample 3 of CH2 is byte 7. Rows count
            // downwards, so the value is subtracted: 0 lands on row 256, 255 on row 1.
            for (int i = 0; i < kScreenSamples; ++i) raw[i] = QPoint(i, 256 - int(view[size_t(2 * i + ch)]));
            p.setPen(kPenFftCh[ch]);
            p.drawPolyline(raw);
            for (int i = 0; i < m_pd.repeatAreaSize; ++i)
                analysis[i] = QPoint(m_pd.analysisColumn(i), 256 - m_pd.analysisValue(i, ch));
            // One pixel wide over the four-pixel raw trace, which stays visible around it.
            p.setPen(QPen(kLayerPen[ch], 1, Qt::SolidLine));
            p.drawPolyline(analysis);
        }
    }
    // Also reached with the analysis off; drawSpectrum tests that itself.
    drawSpectrum();
}

void TPointAnalysisBinder::showFilterState()
{
    // With the analysis on the band filter is off and locked (IFFT and BOTH fall back to RAW).
    m_viewer.setFilterCheck(m_pd.m_bAnalysis ? false : m_viewer.filterOn(), !m_pd.m_bAnalysis);
}

void TPointAnalysisBinder::showSpectrumInViewer()
{
    // DispFFT_LONG with the analysis on, the ordinary spectra (DispFFT) otherwise.
    m_viewer.setBottomAxis(0, 512);
    // With both the analysis and the viewer's FFT off neither branch runs, and no new series is
    // set.
    if (m_pd.m_bAnalysis) {
        // A hidden channel is not skipped; its shown flag goes to DispFFT_LONG and its series is
        // still set.
        for (int ch = 0; ch < 2; ++ch) {
            const std::vector<double> dB = m_pd.DispFFT_LONG(ch, m_view.channelShown(ch), m_pd.repeatAreaSize);
            m_viewer.setSeries(ch, dB.data(), int(dB.size()));
        }
    } else if (m_view.fftOn()) {
        m_viewer.showSpectrum();
    }
}

void TPointAnalysisBinder::RepeatAreaFftUpdate()
{
    // The bin width needs the recording's sample rate, so without a recording it is left as it
    // was.
    if (const TAnalyzerRecording* rec = m_view.recording()) m_viewer.setHzPerBin(m_pd.fftBinWidthHz(rec->sampleRateHz()));
    showSpectrumInViewer();
}

void TPointAnalysisBinder::drawSpectrum()
{
    // The FFT step of a redraw with the analysis on: the long spectrum of the windowed range.
    if (!m_view.fftOn() || !m_pd.m_bAnalysis) return;
    // Dereferenced without a test because drawAnalysisLayers, the only caller, returns early when
    // there is no recording.
    const TAnalyzerRecording& rec = *m_view.recording();
    m_pd.CALC_FFT_LONG(rec, rec.effectiveSensor(m_view.sensor()), m_view.screenRead(), m_viewer.windowKind());
    showSpectrumInViewer();
}

}  // namespace varnelta::analyzer
