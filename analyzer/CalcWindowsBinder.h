// The Calculation menu of the analyzer window and its two viewers: the FFT viewer of
// widgets/spectrum (TfrmFFTViewer with the Data Analyzer's or the Point Detector's layout) fed
// through a spectrum source with the spectra of the screen on display and the channels the
// Waveform menu shows, and the X-Y viewer TfrmXY fed with the whole screen. It owns the menu
// items "None", "FFT" and "X-Y", the RAW/IFFT/BOTH selector, the screen's spectra and the band
// filter's waveform (the FFT step of every redraw). The rest of the window comes through
// TCalcWindowsHost.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "AnalyzerRecording.h"
#include "AnalyzerProgram.h"
#include "AnalyzerWindowLayout.h"

class QAction;
class QGroupBox;
class QLabel;
class QRadioButton;
class QWidget;

namespace varnelta {
class TfrmFFTViewer;
class TfrmXY;
struct TFFTArrays;
}  // namespace varnelta

namespace varnelta::analyzer {

struct CalcWindowsControls {
    QAction *mnuWCNone = nullptr, *mnuFFT1 = nullptr, *mnuXY1 = nullptr;
    QGroupBox* grpIFFTWctrl = nullptr;
    std::array<QRadioButton*, 3> rdbView{};   // rdbRawW, rdbIFFTW, rdbBothW (kViewRaw .. kViewBoth)
    std::array<QLabel*, 3> lblView{};         // lblRawW, lblIFFTW, lblBothW

    static CalcWindowsControls of(const Form1Controls& c);
};

struct TCalcWindowsHost {
    QWidget* window = nullptr;                        // parent of both viewers
    TProgramKind kind = TProgramKind::Analyzer;
    std::function<bool()> hasScreen;                  // a recording's screen is on display
    std::function<const TAnalyzerRecording&()> recording;
    std::function<int()> sensor;                      // the attached sensor selected
    std::function<const TScreenBytes&()> viewScreen;  // the screen on display
    std::function<std::array<bool, 2>()> displayed;   // the Waveform menu's channels
    // The Point Detector's analysis is on: its long spectrum replaces the screen's.
    std::function<bool()> analysisOn;
    // The screen being drawn was read by a run (a strip row) or by a slider move while stopped.
    std::function<bool()> drawnInRun;
    std::function<bool()> sliderStep;
    std::function<void(bool copyScreen)> redraw;      // the screen drawn anew (copyScreen: the read buffer first)
    std::function<void()> redrawView;                 // the screen on display drawn anew as it is
    std::function<void()> spectrumClosed;             // the spectrum read-outs cleared
    std::function<void()> updateControls;
};

class TCalcWindowsBinder {
public:
    TCalcWindowsBinder(const CalcWindowsControls& controls, TCalcWindowsHost host);
    ~TCalcWindowsBinder();

    // Both viewers exist from the start (never null), hidden; isVisible() tells whether one shows.
    TfrmFFTViewer* fftViewer() const { return m_fftViewer; }
    QWidget* xyViewer() const;
    bool fftOn() const { return m_fftOn; }
    bool xyOn() const { return m_xyOn; }
    // The spectra of the screen on display (gFFTdB1/2): filled while the FFT is on.
    const TFFTArrays& arrays() const { return *m_arrays; }
    const TFFTArrays* currentSpectra() const { return m_fftOn ? m_arrays.get() : nullptr; }
    const TScreenBytes& screenIfft() const { return m_ifft; }
    int waveView() const { return m_waveView; }

    // Calculation > None, FFT, X-Y.
    void noneClicked();
    void fftClicked();
    void xyClicked();
    // The RAW/IFFT/BOTH selector: IFFT and BOTH need the band filter, else RAW.
    void waveViewClicked(int view);
    void setWaveViewEnabled(bool on);

    // The FFT step of a redraw: spectra, series, strips and the filtered screen. update: a newly
    // read screen (a played one becomes a strip row).
    void spectrumStep(bool update);
    // The spectra into the chart while the viewer shows, a hidden channel's series at -240 dB.
    void refreshChart();
    void drawXY();
    // A file's first screen: strips cleared, dB ranges, bin width, read-outs.
    void firstScreen();
    // The dB range lists of the sensor kind.
    void sensorChanged();

private:
    int effectiveSensor() const;
    void fftViewerClosed();
    void filterSwitched(bool on);

    CalcWindowsControls m_c;
    TCalcWindowsHost m_host;
    TfrmFFTViewer* m_fftViewer = nullptr;   // child of the window
    TfrmXY* m_xyViewer = nullptr;           // child of the window
    std::unique_ptr<TFFTArrays> m_arrays;
    TScreenBytes m_ifft{};
    int m_waveView = 0;
    bool m_fftOn = false;
    bool m_xyOn = false;
};

}  // namespace varnelta::analyzer
