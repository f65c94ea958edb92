// The FFT viewer TfrmFFTViewer of every program: both spectra on the chart TFFTChart with cursor
// knobs and readouts, the dB range lists, the window-function list and the band filter (BPF/BEF).
// The program chooses the window's layout and parts:
//  - main program: zoom, the FFT trigger with single and repeat capture into CSV files, the
//    settings file's FFT lines; laid out in boxes;
//  - Data Analyzer: the two spectrogram strips (one row per played screen) with their colour
//    scale, the window at its fixed size;
//  - Point Detector: a larger chart for the long spectrum instead of the strips.
// The window never computes a spectrum: showSpectrum() shows what its TSpectrumSource holds, and
// the window tells through signals which of its settings changed. Rules and texts are
// core/spectrum's.
#pragma once

#include "AnalyzerFFTView.h"
#include "AnalyzerSettings.h"
#include "FFTChart.h"
#include "FFTRepeatRing.h"
#include "FFTViewRules.h"
#include "FFTViewerLayout.h"
#include "FrameSpectrum.h"
#include "PrmFile.h"
#include "RPMFFT.h"
#include "SpectroStrips.h"
#include "SpectrumSource.h"
#include "UiServices.h"
#include "locale/MsgIds.h"
#include "locale/TLocale.h"

#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

class TLangFile;

namespace varnelta {

class TfrmFFTViewer : public QWidget {
    Q_OBJECT
public:
    // Created hidden; `program` chooses the main program's, the Data Analyzer's or the Point
    // Detector's window. `messages`: the message table of the main program's texts and message
    // boxes (the analyzers' viewer shows none).
    explicit TfrmFFTViewer(TProgramKind program = TProgramKind::Main, QWidget* parent = nullptr,
                           MsgLookup messages = {});

    bool pointDetector() const { return m_bPD; }
    // What showSpectrum() reads (not owned; nullptr: nothing is shown).
    void setSource(TSpectrumSource* source) { m_source = source; }
    TSpectrumSource* source() const { return m_source; }
    // The spectra of the source into the chart (a channel not displayed at -240 dB). In the main
    // program also the bin width, the readouts, the trigger test and the captures.
    void showSpectrum();

    // --- main program
    // Folder browser and message boxes of the repeat capture (nullptr: none can be shown).
    void setUiServices(TUiServices* ui) { m_ui = ui; }
    // The program-wide busy flag (a menu action or a single command in progress): a single FFT
    // trigger does not stop the display meanwhile. The cycle's uiBusyFlag().
    void setBusyFlag(const std::atomic<bool>* busy) { m_busy = busy; }
    // While `waiting` answers true (the main window waits for a single shot) no knob can be
    // gripped.
    void setSingleWaitQuery(std::function<bool()> waiting) { m_chart->setKnobsLocked(std::move(waiting)); }
    // FormCreate's relabelling from the language file's section "FFT_FORM" (no file: the
    // built-in texts stay).
    void FormCreate(const TLangFile* file);
    // Settings file lines of the viewer (m_fftInfo) in and out; the trigger knob's top is
    // iTrigPos (FFTTrigPosToFile).
    void RestoreState(const TPrmFFTInfo& info);
    void saveState(TPrmFFTInfo& info) const;
    // propFFTRng: probe (0) or sensor lists, keeping the selected positions.
    void setSensor(int sensor);
    // Displayed waveforms (0 CH1, 1 CH2, 2 both), from the main window's Waveform menu: the
    // trigger channel follows them (CH1 only: CH1; CH2 only: CH2).
    void setDispWave(int dispWave);
    // What the spectrum computation must use for the next frames.
    TSpectrumRequest spectrumRequest() const;
    // propFFTTrig: -1 trigger off, else the trigger channel 0/1/2.
    int propFFTTrig() const { return m_trig.bOn ? m_iFFTTrigCH : -1; }
    bool triggerOn() const { return m_trig.bOn; }
    int triggerKind() const { return m_trig.iKind; }
    const TFFTRepeatRing& repeatRing() const { return m_ring; }
    // A range chosen elsewhere (in the spectrogram) becomes the viewer's: both indexes stored,
    // applied unless zoom is on.
    void selectRange(int maxIdx, int minIdx);
    // Handlers (also reached by the controls).
    void btnTriggerClick();
    void spdFFTTrigRepClick();
    void spdFFTTrigSinClick();
    void cmbWndFuncSelect(int kind);
    void setFilterOn(bool on);
    void chkFFTZoomClick(bool on);
    void setTrigChannel(int ch);
    void cmbSaveLogSelect(int index);

    // --- analyzers
    // FormCreate step 6: with fromFile the window goes to FFTLeft/FFTTop and takes WindowFunc,
    // MinCmbIndex, MaxCmbIndex and Filter (1 presses BEF); otherwise it is centred on the screen.
    void applyExParam(const TAnalyzerExParam& ex, bool fromFile);
    // FFTLeft, FFTTop, WindowFunc, Filter (1 when BPF is not pressed), MinCmbIndex, MaxCmbIndex.
    void storeExParam(TAnalyzerExParam& ex) const;
    // Section "FFT_FORM": CAPT0001 the caption, CAPT0002 the "WINDOW" label (when not empty).
    void SetLangFFT(const TLangFile& file, const QString& section);
    void setHzPerBin(double hz);
    double hzPerBin() const { return m_chart->hzPerBin(); }
    // propFilterBtn: both filter buttons enabled or not.
    void propFilterBtn(bool on);
    // One spectrogram row of the source's spectra: v 0 CH1 (the CH2 strip is cleared), 1 CH2
    // (the CH1 strip is cleared), 2 both.
    void propSpectDraw(int v);
    void propSpectInit(int kind) { Spectrograminit(kind); }
    // The dB range lists of the sensor kind (probe for 0), keeping the positions; range applied.
    void propFFTRng(int sensor);
    void Spectrograminit(int iKind);  // 0 CH1, 1 CH2, 2 both strips to the background
    void ClearSpectro();
    // The readouts of the knobs (the analyzers' with the sensor's units).
    void CurPosCalcFFT(int iSensor);
    void CurKnobSetpos();
    // Main program: the filter controls from the filter state (and the request re-read);
    // analyzers: the filter state from the check box.
    void chkIFFTstat();
    // Point Detector: the first n points of a series (x = point index) take dB[0..n); the points
    // after them show -240 dB. n is clamped to the series' length (32,768; 512 elsewhere).
    void setSeries(int ch, const double* dB, int n);
    void setBottomAxis(double lo, double hi);
    // The Analysis menu's control of the filter box: checked state (switching it like a click)
    // and whether the user may change it.
    void setFilterCheck(bool checked, bool enabled);
    void cmbWndFuncChange(int kind);
    void chkFilOnClick(bool checked);

    // --- state
    int windowKind() const { return m_filter.iFunc; }
    bool filterOn() const { return m_filter.bFilterOn; }
    int filterType() const { return m_filter.iFilterType; }
    const TFFTFilterState& filterState() const { return m_filter; }
    // The window kind (iFunc) and the dB range (idBMaxIdx, idBMinIdx) of the FFT settings, which
    // the main program's spectrogram shares.
    const TFFTRangeState& rangeState() const { return m_range; }
    double ddBMaxVal() const { return m_range.ddBMaxVal; }
    double ddBMinVal() const { return m_range.ddBMinVal; }
    // The band of the frequency knobs in bins (ordered), for the band filter.
    TFFTband cursorBand() const { return m_chart->cursorBand(); }
    const TSpectroStrips& strips() const { return m_strips; }
    int sensor() const { return m_iSensor; }
    TFFTChart* chart() const { return m_chart; }

    // Handlers of both.
    void spdFilterClick(int type);  // kFilterBPF or kFilterBEF
    void cmbFFTRSelect();

    // Controls by their names (those of another program's layout are null).
    QComboBox* cmbWndFunc = nullptr;
    QComboBox* cmbFFTRMax = nullptr;
    QComboBox* cmbFFTRMin = nullptr;
    QCheckBox* chkFilOn = nullptr;
    QToolButton* spdBPF = nullptr;
    QToolButton* spdBEF = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblIFFT = nullptr;
    QLabel* lblMaxdB = nullptr;  // Data Analyzer only
    QLabel* lblMindB = nullptr;
    TPixelView* Image1 = nullptr;  // CH1 strip (Data Analyzer only)
    TPixelView* Image2 = nullptr;  // CH2 strip
    TPixelView* ImageHeatmap = nullptr;
    std::array<QLabel*, 6> readouts{};  // analyzers: lblCurX1Val, lblCurX2Val, lblDeltaXVal,
                                        // lblCurY1Val, lblCurY2val, lblDeltaYVal

signals:
    // Main program: the spectrum request changed (re-read spectrumRequest()).
    void spectrumRequestChanged();
    // Single trigger hit: show "CAPTURE" unless "STOP" and stop the acquisition.
    void captureRequested();
    // Repeat hit, or repeat started: show "RUN" (the acquisition runs on).
    void runRequested();
    // Show or hide the main window's IFFT waveform selector group.
    void filterGroupVisible(bool visible);
    // Analyzers: the main window must redraw: copyScreen false keeps the screen on display (the
    // spectrum or the filtered waveform changes), true redraws completely (Point Detector).
    void redrawRequested(bool copyScreen);
    // Analyzers: the window kind changed (Point Detector: selectedMado).
    void windowKindChanged(int kind);
    // Analyzers: the band filter was switched: the main window enables its RAW/IFFT/BOTH
    // selector with it and selects RAW when it is off.
    void filterSwitched(bool on);
    // The window was closed by the user or the program (FormClose).
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void connectControls();
    // main program
    void AdjustRange();
    void showTrigState();
    void testTrigger(const TFFTArrays& a, int dispWave);
    void mainFilterControls();
    QString msg(TMsgId id) const;
    // analyzers
    void applyRange();
    void copyRangeTexts();
    void drawHeatmap();
    void updateFilterControls();
    void centreRightPanel();

    TProgramKind m_kind;
    bool m_bMain = false;
    bool m_bPD = false;
    TFFTViewerControls m_c;
    TFFTChart* m_chart = nullptr;
    TSpectrumSource* m_source = nullptr;
    TFFTRangeState m_range;
    TFFTFilterState m_filter;
    int m_iSensor = 0;

    // main program
    MsgLookup m_messages;
    TUiServices* m_ui = nullptr;
    const std::atomic<bool>* m_busy = nullptr;
    TFFTTrigger m_trig;
    TFFTRepeatRing m_ring;
    int m_iFFTTrigCH = kFFTTrigCH1;
    int m_iDispWave = 2;
    double m_dFFTTrigVal = 40;
    bool m_bOpen = false;  // shown and not closed: the spectra are wanted

    // analyzers
    bool bRePos = false;       // the knobs are placed at the next chart redraw
    bool m_bUpdating = false;  // the program sets a control: its handler does nothing
    TSpectroStrips m_strips;
    std::vector<uint32_t> m_heatmap;
    TFFTband m_band;  // the frequency knobs' band at their last move
    int m_iSeriesLength = kFFTShownBins;
};

}  // namespace varnelta
