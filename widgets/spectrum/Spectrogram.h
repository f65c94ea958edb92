// The spectrogram TfrmSpectro: the history strips of CH1 (Image1) and CH2 (Image2), newest row at
// the bottom, the colour scale ImageHeatmap between lblMaxdB and lblMindB, and below the current
// spectrum on the chart with cursor knobs and readouts (no trigger). Fed one frame at a time
// (SpectrogramDraw); the strips, palette and levels are core/spectrum's (SpectroStrips.h).
#pragma once

#include "AcquisitionCycle.h"
#include "FFTChart.h"
#include "FFTViewRules.h"
#include "SpectroStrips.h"

#include <QWidget>

#include <functional>

class QComboBox;
class TLangFile;
class QLabel;

namespace varnelta {

class TPixelView;

class TfrmSpectro : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSpectro(QWidget* parent = nullptr);

    // A new frame: the spectra into the chart and one row into both strips (stopped: grey row).
    // `running`: the acquisition runs.
    void SpectrogramDraw(const TScopeFrame& frame, bool running);
    // Both strips back to the background colour.
    void Spectrograminit();
    // propFFTRng: probe (0) or sensor lists, keeping the selected positions.
    void setSensor(int sensor);
    // The window kind chosen in the FFT viewer (its name is shown) and the stored range of the
    // shared FFT settings.
    void UpdateChartRng(int windowKind, int maxIdx, int minIdx);
    // A range chosen in the selectors: applied, and rangeSelected() tells the shared settings.
    void cmbFFTRSelect();
    // FormCreate's relabelling from the language file's section "FFT_FORM": only the
    // window-function names (no file: the built-in texts stay).
    void FormCreate(const TLangFile* file);
    // While `waiting` answers true (the main window waits for a single shot) no knob can be
    // gripped.
    void setSingleWaitQuery(std::function<bool()> waiting) { m_chart->setKnobsLocked(std::move(waiting)); }

    const TSpectroStrips& strips() const { return m_strips; }
    TFFTChart* chart() const { return m_chart; }
    bool isOpen() const { return m_bOpen; }

signals:
    // The user chose a range (indexes into the MAX and MIN lists): it belongs to the FFT settings
    // the FFT viewer shares.
    void rangeSelected(int maxIdx, int minIdx);
    void closed();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void CurPosCalcFFT();
    void applyRange();

    TFFTChart* m_chart;
    TPixelView* Image1;
    TPixelView* Image2;
    QLabel* ImageHeatmap;
    QLabel* lblMaxdB;
    QLabel* lblMindB;
    QLabel* lblWndFuncName;
    QComboBox* cmbFFTRMax;
    QComboBox* cmbFFTRMin;
    QComboBox* cmbWndFunc;
    TFFTReadouts* m_readouts;
    TSpectroStrips m_strips;
    TFFTRangeState m_range;
    int m_iSensor = 0;
    bool m_bOpen = false;
};

}  // namespace varnelta
