// The analyzer programs' FFT viewer TfrmFFTViewer: the spectrum chart of the main window's
// redraw (TFFTChart of widgets/spectrum: series, knobs, cursor lines, filter band), the window
// kind, the dB range selectors and the band filter (IFFT) with its BPF/BEF buttons. In the Data
// Analyzer it also holds the two spectrogram strips (one row per played screen) with their colour
// scale; the Point Detector's window has a larger chart for the long spectrum instead. The window
// never computes a spectrum: the main window does, writes the series and asks for rows; the
// window tells the main window through signals when it must redraw. Rules and texts are
// core/spectrum's.
#pragma once

#include "AnalyzerFFTView.h"
#include "AnalyzerSettings.h"
#include "FFTChart.h"
#include "FFTViewRules.h"
#include "RPMFFT.h"
#include "SpectroStrips.h"
#include "locale/TLocale.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class TLangFile;

namespace varnelta {
class TPixelView;
}

namespace varnelta::analyzer {

class TfrmFFTViewer : public QWidget {
    Q_OBJECT
public:
    // Created hidden; `program` chooses the Data Analyzer's or the Point Detector's window.
    explicit TfrmFFTViewer(TProgramKind program, QWidget* parent = nullptr);

    bool pointDetector() const { return m_bPD; }

    // --- settings and language
    // FormCreate step 6: with fromFile the window goes to FFTLeft/FFTTop and takes WindowFunc,
    // MinCmbIndex, MaxCmbIndex and Filter (1 presses BEF); otherwise it is centred on the screen.
    void applyExParam(const TAnalyzerExParam& ex, bool fromFile);
    // FFTLeft, FFTTop, WindowFunc, Filter (1 when BPF is not pressed), MinCmbIndex, MaxCmbIndex.
    void storeExParam(TAnalyzerExParam& ex) const;
    // Section "FFT_FORM": CAPT0001 the caption, CAPT0002 the "WINDOW" label (when not empty).
    void SetLangFFT(const TLangFile& file, const QString& section);

    // --- from the main window
    // The ordinary spectra (bins 0..511 of gFFTdB1/2) that propSpectDraw reads.
    void setSpectrumSource(const TFFTArrays* arrays) { m_spectra = arrays; }
    void setHzPerBin(double hz);
    double hzPerBin() const { return m_chart->hzPerBin(); }
    // DispFFT: bins 0..511 of both spectra into the series, -240 dB for a channel not displayed.
    void DispFFT(const TFFTArrays& arrays, bool ch1Shown, bool ch2Shown);
    // propFilterBtn: both filter buttons enabled or not.
    void propFilterBtn(bool on);
    // One spectrogram row of the ordinary spectra: v 0 CH1 (the CH2 strip is cleared), 1 CH2
    // (the CH1 strip is cleared), 2 both.
    void propSpectDraw(int v);
    void propSpectInit(int kind) { Spectrograminit(kind); }
    // The dB range lists of the sensor kind (probe for 0), keeping the positions; range applied.
    void propFFTRng(int sensor);
    void Spectrograminit(int iKind);  // 0 CH1, 1 CH2, 2 both strips to the background
    void ClearSpectro();
    void CurPosCalcFFT(int iSensor);
    void CurKnobSetpos();
    void chkIFFTstat();

    // --- Point Detector
    int windowKind() const { return m_filter.iFunc; }
    // The first n points of a series (x = point index) take dB[0..n); the points after them show
    // -240 dB. n is clamped to the series' length (32,768; 512 in the Data Analyzer).
    void setSeries(int ch, const double* dB, int n);
    void setBottomAxis(double lo, double hi);
    // The Analysis menu's control of the filter box: checked state (switching it like a click)
    // and whether the user may change it.
    void setFilterCheck(bool checked, bool enabled);

    // --- state
    bool filterOn() const { return m_filter.bFilterOn; }
    int filterType() const { return m_filter.iFilterType; }
    const TFFTFilterState& filterState() const { return m_filter; }
    const TFFTRangeState& rangeState() const { return m_range; }
    double ddBMaxVal() const { return m_range.ddBMaxVal; }
    double ddBMinVal() const { return m_range.ddBMinVal; }
    // The band of the frequency knobs in bins (ordered), for the band filter.
    TFFTband cursorBand() const { return m_chart->cursorBand(); }
    const TSpectroStrips& strips() const { return m_strips; }
    int sensor() const { return m_iSensor; }
    TFFTChart* chart() const { return m_chart; }

    // Handlers (also reached through the controls).
    void cmbWndFuncChange(int kind);
    void chkFilOnClick(bool checked);
    void spdFilterClick(int type);  // kFilterBPF or kFilterBEF
    void cmbFFTRSelect();

    // Controls by their names.
    QComboBox* cmbWndFunc = nullptr;
    QComboBox* cmbFFTRMax = nullptr;
    QComboBox* cmbFFTRMin = nullptr;
    QCheckBox* chkFilOn = nullptr;
    QToolButton* spdBPF = nullptr;
    QToolButton* spdBEF = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblIFFT = nullptr;
    QLabel* lblMaxdB = nullptr;  // Data Analyzer only (else null)
    QLabel* lblMindB = nullptr;
    TPixelView* Image1 = nullptr;  // CH1 strip (Data Analyzer only)
    TPixelView* Image2 = nullptr;  // CH2 strip
    TPixelView* ImageHeatmap = nullptr;
    std::array<QLabel*, 6> readouts{};  // lblCurX1Val, lblCurX2Val, lblDeltaXVal, lblCurY1Val,
                                        // lblCurY2val, lblDeltaYVal

signals:
    // The main window must redraw: copyScreen false keeps the screen on display (the spectrum
    // or the filtered waveform changes), true redraws completely (Point Detector).
    void redrawRequested(bool copyScreen);
    // The window kind changed (Point Detector: selectedMado).
    void windowKindChanged(int kind);
    // The band filter was switched: the main window enables its RAW/IFFT/BOTH selector with it
    // and selects RAW when it is off.
    void filterSwitched(bool on);
    // The window was closed by the user or the program (FormClose).
    void closed();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildWindow();
    void applyRange();
    void copyRangeTexts();
    void drawHeatmap();
    void updateFilterControls();
    void centreRightPanel();

    bool m_bPD = false;
    int m_iSensor = 0;
    bool bRePos = false;  // the knobs are placed at the next chart redraw
    bool m_bUpdating = false;  // the program sets a control: its handler does nothing
    TFFTChart* m_chart = nullptr;
    TFFTRangeState m_range;
    TFFTFilterState m_filter;
    TSpectroStrips m_strips;
    std::vector<uint32_t> m_heatmap;
    const TFFTArrays* m_spectra = nullptr;
    TFFTband m_band;  // the frequency knobs' band at their last move
    int m_iSeriesLength = kFFTShownBins;
    QWidget* m_rightPanel = nullptr;
};

}  // namespace varnelta::analyzer
