// The Calculation menu's windows: the FFT viewer (widgets/spectrum's, fed with the spectrum of the
// screen on display; its strips and the band filter's waveform) and the X-Y viewer, the FFT step
// of every redraw and the RAW/IFFT/BOTH selector. The spectrum and the filtered screen are
// core/playback's (computeScreenSpectrum, filteredScreen).
#include "Unit1.h"

#include "AnalyzerFFTView.h"
#include "FFTViewer.h"
#include "FFTViewRules.h"
#include "SpectrumSource.h"
#include "XYViewer.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <array>

namespace varnelta::analyzer {

namespace {

// The viewer's source: the spectra of the screen on display (the window's FFT arrays) and the
// channels the Waveform menu shows. It lives as long as the viewer (its child).
class TScreenSpectrumSource : public QObject, public TSpectrumSource {
public:
    TScreenSpectrumSource(const TFFTArrays* arrays, const TDispStatus& shown, QObject* parent)
        : QObject(parent), m_arrays(arrays), m_shown(shown)
    {
    }
    const TFFTArrays* spectra() const override { return m_arrays; }
    int displayedChannels() const override
    {
        return m_shown.CH1 && m_shown.CH2 ? 2 : m_shown.CH1 ? 0 : m_shown.CH2 ? 1 : -1;
    }

private:
    const TFFTArrays* m_arrays;
    const TDispStatus& m_shown;
};

}  // namespace

QWidget* TForm1::xyViewer() const
{
    return m_xyViewer;
}

void TForm1::createCalcWindows()
{
    m_fftViewer = new TfrmFFTViewer(m_prog.kind, this);
    m_fftViewer->setSource(new TScreenSpectrumSource(m_fftArrays.get(), dispstatus, m_fftViewer));
    connect(m_fftViewer, &TfrmFFTViewer::redrawRequested, this, [this](bool copyScreen) {
        if (hasScreen()) Draw(copyScreen);
    });
    connect(m_fftViewer, &TfrmFFTViewer::filterSwitched, this, [this](bool on) { fftFilterSwitched(on); });
    connect(m_fftViewer, &TfrmFFTViewer::closed, this, [this] { fftViewerClosed(); });

    // The Point Detector's X-Y picture has a 2-pixel dark blue border line.
    m_xyViewer = new TfrmXY(this, isPointDetector() ? TXYBorder{0xff000096u, 2} : TXYBorder{});
    m_xyViewer->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    m_xyViewer->XYChartFrameOnly();
    connect(m_xyViewer, &TfrmXY::closed, this, [this] {
        m_bXYOn = false;
        m_c.mnuXY1->setChecked(false);
        if (!m_bFFTOn) m_c.mnuWCNone->setChecked(true);
    });
}

void TForm1::fftFirstScreen()
{
    const int sensor = m_rec.isOpen() ? m_rec.effectiveSensor(m_iSensor) : m_iSensor;
    m_fftViewer->ClearSpectro();
    m_fftViewer->propFFTRng(sensor);
    if (m_rec.isOpen()) m_fftViewer->setHzPerBin(m_rec.binWidthHz());
    m_fftViewer->CurPosCalcFFT(sensor);
}

void TForm1::drawSpectrum(bool update)
{
    if (m_pointAnalysis && m_pointAnalysis->analysisOn()) return;  // the analysis' long spectrum replaces it
    if (!hasScreen()) return;
    const int sensor = m_rec.effectiveSensor(m_iSensor);
    TFFTRequest req;
    req.iKind = m_fftViewer->windowKind();
    req.iInputDevice = sensor;
    const TFFTband band = m_fftViewer->cursorBand();
    req.iCursorBin1 = band.iMin;
    req.iCursorBin2 = band.iMax;
    req.bFilterOn = m_fftViewer->filterOn();
    req.iFilterType = m_fftViewer->filterType();
    computeScreenSpectrum(m_rec, sensor, zelk72dataView, req, *m_fftArrays);
    m_fftViewer->showSpectrum();
    if (!req.bFilterOn || !filteredScreen(m_rec, sensor, *m_fftArrays, zelk72dataifft))
        zelk72dataifft = zelk72dataView;
    // Spectra of played screens become strip rows (a redraw for another reason adds none).
    const int feed = AnalyzerSpectroFeed(dispstatus.CH1, dispstatus.CH2, update && screenDrawnInRun(), m_bSliderStep);
    if (feed >= 0) m_fftViewer->propSpectDraw(feed);
}

void TForm1::DispFFT()
{
    if (m_bFFTOn && m_fftViewer->isVisible() && hasScreen())
        m_fftViewer->showSpectrum();
}

void TForm1::drawXY()
{
    std::array<uint16_t, kAnalyzerScreenSamples> d1{}, d2{};
    for (int i = 0; i < kAnalyzerScreenSamples; ++i) {
        d1[size_t(i)] = zelk72dataView[size_t(2 * i)];
        d2[size_t(i)] = zelk72dataView[size_t(2 * i + 1)];
    }
    const bool open = m_rec.isOpen();
    m_xyViewer->DISPXY_Tchart(d1, d2, open ? m_rec.offset(0) : 0, open ? m_rec.offset(1) : 0, 0,
                              kAnalyzerScreenSamples);
}

void TForm1::fftViewerClosed()
{
    m_bFFTOn = false;
    m_c.mnuFFT1->setChecked(false);
    for (auto& ch : m_c.lblMeas) {
        ch[kMeasFpeak]->clear();
        ch[kMeasFMax]->clear();
    }
    if (!m_bXYOn) m_c.mnuWCNone->setChecked(true);
    rdbWaveViewClick(kViewRaw);
    UpDateCtrls();
}

void TForm1::fftFilterSwitched(bool on)
{
    propIFFTRdbGrpEnabled(on);
    if (!on) rdbWaveViewClick(kViewRaw);
}

void TForm1::mnuWCNoneClick()
{
    m_c.mnuWCNone->setChecked(true);
    if (m_bFFTOn) m_fftViewer->close();
    if (m_bXYOn) m_xyViewer->close();
    m_bFFTOn = false;
    m_bXYOn = false;
    m_c.mnuFFT1->setChecked(false);
    m_c.mnuXY1->setChecked(false);
    UpDateCtrls();
}

void TForm1::mnuFFT1Click()
{
    if (!m_bFFTOn) {
        m_bFFTOn = true;
        m_c.mnuWCNone->setChecked(false);
        m_c.mnuFFT1->setChecked(true);
        if (m_rec.isOpen()) m_fftViewer->setHzPerBin(m_rec.binWidthHz());
        if (hasScreen()) Draw(false);
        m_fftViewer->show();
        m_fftViewer->raise();
    } else {
        m_fftViewer->close();  // its close handler switches the FFT off (fftViewerClosed)
    }
    UpDateCtrls();
}

void TForm1::mnuXY1Click()
{
    if (!m_bXYOn) {
        m_bXYOn = true;
        drawXY();
        m_c.mnuWCNone->setChecked(false);
        m_c.mnuXY1->setChecked(true);
        if (hasScreen()) Draw(false);
        m_xyViewer->show();
        m_xyViewer->raise();
    } else {
        m_xyViewer->close();
    }
}

void TForm1::rdbWaveViewClick(int view)
{
    // IFFT and BOTH need the FFT viewer's band filter; without it they fall back to RAW.
    view = FFTChooseWaveView(view, m_bFFTOn && m_fftViewer->filterOn());
    m_iWaveView = view;
    QRadioButton* r[3] = {m_c.rdbRawW, m_c.rdbIFFTW, m_c.rdbBothW};
    r[view]->setChecked(true);
    m_bDrawStop = true;
    Draw(true);
    m_bDrawStop = false;
}

void TForm1::propIFFTRdbGrpEnabled(bool on)
{
    m_c.grpIFFTWctrl->setEnabled(on);
    for (QWidget* w : {static_cast<QWidget*>(m_c.rdbRawW), static_cast<QWidget*>(m_c.rdbIFFTW),
                       static_cast<QWidget*>(m_c.rdbBothW), static_cast<QWidget*>(m_c.lblRawW),
                       static_cast<QWidget*>(m_c.lblIFFTW), static_cast<QWidget*>(m_c.lblBothW)})
        w->setEnabled(on);
}

}  // namespace varnelta::analyzer
