/*
 * Keeps the Calculation menu's check marks, the on/off flags and the wave view in step with two
 * viewer windows that are hidden and shown again, not rebuilt. spectrumStep() turns the displayed
 * bytes into m_arrays, which the FFT viewer reads through a source object, and into m_ifft, the
 * filtered waveform. Switching off goes through each viewer's closed signal, so the menu and the
 * window's own close button end in the same handlers. The callbacks in TCalcWindowsHost are called
 * without a check, so they must be set.
 */
#include "CalcWindowsBinder.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "AnalyzerFFTView.h"
#include "AnalyzerGraph.h"
#include "FFTViewRules.h"
#include "FFTViewer.h"
#include "ScreenMeasure.h"
#include "SpectrumSource.h"
#include "XYViewer.h"

namespace varnelta::analyzer {

namespace {

// The viewer's source: the spectra of the screen on display and the channels the Waveform menu
// shows. It lives as long as the viewer (its child).
class TScreenSpectrumSource : public QObject, public TSpectrumSource {
public:
    // Keeps the address of the arrays, not a copy, so the viewer sees each new spectrum without
    // another setSource(). The arrays must outlive the viewer's use of them.
    TScreenSpectrumSource(const TFFTArrays* arrays, std::function<std::array<bool, 2>()> shown, QObject* parent)
        : QObject(parent), m_arrays(arrays), m_shown(std::move(shown))
    {
    }
    const TFFTArrays* spectra() const override { return m_arrays; }
    int displayedChannels() const override
    {
        // Asked anew at each call, so a menu change needs no notice here. {true, true} gives 2,
        // {true, false} 0, {false, true} 1 and {false, false} -1.
        const std::array<bool, 2> s = m_shown();
        return s[0] && s[1] ? 2 : s[0] ? 0 : s[1] ? 1 : -1;
    }

private:
    const TFFTArrays* m_arrays;
    std::function<std::array<bool, 2>()> m_shown;
};

}  // namespace

CalcWindowsControls CalcWindowsControls::of(const Form1Controls& c)
{
    CalcWindowsControls k;
    k.mnuWCNone = c.mnuWCNone;
    k.mnuFFT1 = c.mnuFFT1;
    k.mnuXY1 = c.mnuXY1;
    k.grpIFFTWctrl = c.grpIFFTWctrl;
    k.rdbView = {c.rdbRawW, c.rdbIFFTW, c.rdbBothW};
    k.lblView = {c.lblRawW, c.lblIFFTW, c.lblBothW};
    return k;
}

// m_arrays is created in the initializer list because the spectrum source takes its address in the
// body.
TCalcWindowsBinder::TCalcWindowsBinder(const CalcWindowsControls& controls, TCalcWindowsHost host)
    : m_c(controls), m_host(std::move(host)), m_arrays(std::make_unique<TFFTArrays>()), m_waveView(kViewRaw)
{
    QWidget* window = m_host.window;
    m_fftViewer = new TfrmFFTViewer(m_host.kind, window);
    m_fftViewer->setSource(new TScreenSpectrumSource(m_arrays.get(), m_host.displayed, m_fftViewer));
    // A redraw requested while no screen is on display is dropped.
    QObject::connect(m_fftViewer, &TfrmFFTViewer::redrawRequested, window, [this](bool copyScreen) {
        if (m_host.hasScreen()) m_host.redraw(copyScreen);
    });
    QObject::connect(m_fftViewer, &TfrmFFTViewer::filterSwitched, window, [this](bool on) { filterSwitched(on); });
    QObject::connect(m_fftViewer, &TfrmFFTViewer::closed, window, [this] { fftViewerClosed(); });

    // The Point Detector's X-Y picture has a 2-pixel dark blue border line.
    m_xyViewer = new TfrmXY(window, m_host.kind == TProgramKind::PointDetector ? TXYBorder{0xff000096u, 2} : TXYBorder{});
    // Qt::Window makes the child a top-level window, and CustomizeWindowHint drops the default
    // title bar buttons, so the close button has to be named.
    m_xyViewer->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    m_xyViewer->XYChartFrameOnly();
    QObject::connect(m_xyViewer, &TfrmXY::closed, window, [this] {
        m_xyOn = false;
        m_c.mnuXY1->setChecked(false);
        if (!m_fftOn) m_c.mnuWCNone->setChecked(true);
    });

    // The window is the connections' context: it disconnects them before its parts go.
    QObject::connect(m_c.mnuWCNone, &QAction::triggered, window, [this] { noneClicked(); });
    QObject::connect(m_c.mnuFFT1, &QAction::triggered, window, [this] { fftClicked(); });
    QObject::connect(m_c.mnuXY1, &QAction::triggered, window, [this] { xyClicked(); });
    // clicked comes from the user and not from setChecked(), so waveViewClicked() can check a
    // button without being called again.
    for (int view : {kViewRaw, kViewIFFT, kViewBoth})
        QObject::connect(m_c.rdbView[size_t(view)], &QRadioButton::clicked, window, [this, view] { waveViewClicked(view); });
}

// Defined here because destroying the unique_ptr needs the complete TFFTArrays, which the header
// only declares.
TCalcWindowsBinder::~TCalcWindowsBinder() = default;

QWidget* TCalcWindowsBinder::xyViewer() const
{
    return m_xyViewer;
}

int TCalcWindowsBinder::effectiveSensor() const
{
    const TAnalyzerRecording& rec = m_host.recording();
    return rec.isOpen() ? rec.effectiveSensor(m_host.sensor()) : m_host.sensor();
}

void TCalcWindowsBinder::firstScreen()
{
    const TAnalyzerRecording& rec = m_host.recording();
    const int sensor = effectiveSensor();
    m_fftViewer->ClearSpectro();
    m_fftViewer->propFFTRng(sensor);
    // Without an open recording the viewer is given no new bin width.
    if (rec.isOpen()) m_fftViewer->setHzPerBin(rec.binWidthHz());
    m_fftViewer->CurPosCalcFFT(sensor);
}

void TCalcWindowsBinder::sensorChanged()
{
    m_fftViewer->propFFTRng(effectiveSensor());
}

// The order matters: the request is read from the viewer, computeScreenSpectrum() fills m_arrays,
// and the chart, the filter and the strips then use that result. An early return leaves m_arrays
// and m_ifft as the last call left them.
void TCalcWindowsBinder::spectrumStep(bool update)
{
    if (m_host.analysisOn()) return;  // the analysis' long spectrum replaces it
    if (!m_host.hasScreen()) return;
    const TAnalyzerRecording& rec = m_host.recording();
    const int sensor = rec.effectiveSensor(m_host.sensor());
    const TScreenBytes& view = m_host.viewScreen();
    TFFTRequest req;
    req.iKind = m_fftViewer->windowKind();
    req.iInputDevice = sensor;
    const TFFTband band = m_fftViewer->cursorBand();
    req.iCursorBin1 = band.iMin;
    req.iCursorBin2 = band.iMax;
    req.bFilterOn = m_fftViewer->filterOn();
    req.iFilterType = m_fftViewer->filterType();
    computeScreenSpectrum(rec, sensor, view, req, *m_arrays);
    m_fftViewer->showSpectrum();
    // With the filter off filteredScreen() is not called; when it returns false, the unfiltered
    // bytes are taken as well. Either way m_ifft belongs to this screen.
    if (!req.bFilterOn || !filteredScreen(rec, sensor, *m_arrays, m_ifft)) m_ifft = view;
    // Spectra of played screens become strip rows (a redraw for another reason adds none).
    const std::array<bool, 2> shown = m_host.displayed();
    const int feed = AnalyzerSpectroFeed(shown[0], shown[1], update && m_host.drawnInRun(), m_host.sliderStep());
    if (feed >= 0) m_fftViewer->propSpectDraw(feed);
}

void TCalcWindowsBinder::refreshChart()
{
    if (m_fftOn && m_fftViewer->isVisible() && m_host.hasScreen()) m_fftViewer->showSpectrum();
}

void TCalcWindowsBinder::drawXY()
{
    const TScreenBytes& view = m_host.viewScreen();
    std::array<uint16_t, kAnalyzerScreenSamples> d1{}, d2{};
    // The bytes are interleaved by channel: sample 3 takes channel 1 from view[6] and channel 2
    // from view[7].
    for (int i = 0; i < kAnalyzerScreenSamples; ++i) {
        d1[size_t(i)] = view[size_t(2 * i)];
        d2[size_t(i)] = view[size_t(2 * i + 1)];
    }
    const TAnalyzerRecording& rec = m_host.recording();
    const bool open = rec.isOpen();
    m_xyViewer->DISPXY_Tchart(d1, d2, open ? rec.offset(0) : 0, open ? rec.offset(1) : 0, 0, kAnalyzerScreenSamples);
}

// Also runs when the menu closes the viewer. None is checked only if X-Y is off too, so that it
// never stands beside an active item.
void TCalcWindowsBinder::fftViewerClosed()
{
    m_fftOn = false;
    m_c.mnuFFT1->setChecked(false);
    m_host.spectrumClosed();
    if (!m_xyOn) m_c.mnuWCNone->setChecked(true);
    waveViewClicked(kViewRaw);
    m_host.updateControls();
}

void TCalcWindowsBinder::filterSwitched(bool on)
{
    // Switching the filter on only unlocks the selector and keeps the current view.
    setWaveViewEnabled(on);
    if (!on) waveViewClicked(kViewRaw);
}

void TCalcWindowsBinder::noneClicked()
{
    m_c.mnuWCNone->setChecked(true);
    // The flags are still true here, and the closed handlers clear them. The assignments below set
    // the same final state again.
    if (m_fftOn) m_fftViewer->close();
    if (m_xyOn) m_xyViewer->close();
    m_fftOn = false;
    m_xyOn = false;
    m_c.mnuFFT1->setChecked(false);
    m_c.mnuXY1->setChecked(false);
    m_host.updateControls();
}

void TCalcWindowsBinder::fftClicked()
{
    if (!m_fftOn) {
        // Set before the redraw so that currentSpectra() already returns the arrays while the host
        // draws. The viewer is shown after that.
        m_fftOn = true;
        m_c.mnuWCNone->setChecked(false);
        m_c.mnuFFT1->setChecked(true);
        const TAnalyzerRecording& rec = m_host.recording();
        if (rec.isOpen()) m_fftViewer->setHzPerBin(rec.binWidthHz());
        if (m_host.hasScreen()) m_host.redraw(false);
        m_fftViewer->show();
        m_fftViewer->raise();
    } else {
        m_fftViewer->close();  // its close handler switches the FFT off (fftViewerClosed)
    }
    m_host.updateControls();
}

void TCalcWindowsBinder::xyClicked()
{
    if (!m_xyOn) {
        m_xyOn = true;
        drawXY();
        m_c.mnuWCNone->setChecked(false);
        m_c.mnuXY1->setChecked(true);
        if (m_host.hasScreen()) m_host.redraw(false);
        m_xyViewer->show();
        m_xyViewer->raise();
    } else {
        // The flag and the check mark are reset by the closed handler connected in the
        // constructor.
        m_xyViewer->close();
    }
}

void TCalcWindowsBinder::waveViewClicked(int view)
{
    // The view may come back changed: IFFT requested while the FFT is off ends as RAW. Checking
    // the button afterwards moves the selector to the view really used.
    view = FFTChooseWaveView(view, m_fftOn && m_fftViewer->filterOn());
    m_waveView = view;
    m_c.rdbView[size_t(view)]->setChecked(true);
    m_host.redrawView();
}

void TCalcWindowsBinder::setWaveViewEnabled(bool on)
{
    m_c.grpIFFTWctrl->setEnabled(on);
    for (QRadioButton* r : m_c.rdbView) r->setEnabled(on);
    for (QLabel* l : m_c.lblView) l->setEnabled(on);
}

}  // namespace varnelta::analyzer
