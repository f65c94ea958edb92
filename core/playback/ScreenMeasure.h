#pragma once
// Measurements of the screen on display in the analyzers: MAX, MIN, P-P, MEAN, the running
// average AVG over 128 screens, FPEAK and FFTMAX from the screen's spectrum; the X/Y cursor
// read-outs and the trigger-level value; the screen's spectrum and its filtered signal back in
// screen values. Every text is returned exactly as the window shows it.

#include "AnalyzerCursors.h"
#include "AnalyzerRecording.h"
#include "RPMFFT.h"

#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace varnelta {

// Measurement menu: "None", "CH1", "CH2", "BOTH".
enum class AnalyzerMeasureMenu : int { None = 0, CH1 = 1, CH2 = 2, Both = 3 };

// The seven value labels of a channel, in window order; their names in kAnalyzerMeasureLabels.
enum AnalyzerMeasureLabel : int {
    kAnaLblMax, kAnaLblMin, kAnaLblPP, kAnaLblMean, kAnaLblAvg, kAnaLblFpeak, kAnaLblFMax,
};
inline constexpr int kAnalyzerMeasureLabelCount = 7;
// lblCH1Max, lblCH1Min, lblCH1PP, lblCH1Mean, lblCh1Avg, lblCH1Fpeak, lblCH1FMax (then CH2).
extern const std::array<std::array<const char*, kAnalyzerMeasureLabelCount>, 2>
    kAnalyzerMeasureLabels;

inline constexpr int kAnalyzerMeanRingSize = 128;

// What a refresh of the measurements reads besides the screen.
struct TScreenMeasureInput {
    const TScreenBytes* screen = nullptr;       // the screen on display (zelk72data)
    int sensor = 0;                             // attached sensor (after the probe lock)
    // The channel's division-label text (lblCh1Div / lblCh2Div) and zero line 255 - Offset.
    std::array<QString, 2> divText;
    std::array<int, 2> zero{255, 255};
    AnalyzerMeasureMenu menu = AnalyzerMeasureMenu::None;
    std::array<bool, 2> displayed{true, true};  // Waveform menu: channel shown
    bool fftOn = false;                         // Calculation → FFT: FPEAK and FFTMAX
    const TFFTArrays* spectra = nullptr;        // gFFTdB1/2 of this screen (with fftOn)
    double binWidthHz = 0;                      // sample rate / 1,024
    // Point Detector with its analysis on: MAX, MIN and P-P are taken over these records (CH1,
    // CH2 interleaved, values 0..256) instead of the screen; MEAN stays the screen's.
    std::span<const int16_t> extremeRecords;
};

// The input of a refresh for an open recording: division texts and zero lines from it.
TScreenMeasureInput screenMeasureInput(const TAnalyzerRecording& rec, int sensor,
                                       const TScreenBytes& screen);

// Values behind the texts of one channel (display unit: the small or large unit of the text).
struct TAnalyzerChannelMeasure {
    std::array<QString, kAnalyzerMeasureLabelCount> labels;   // empty: label cleared
    bool filled = false;   // MAX, MIN, P-P computed
    double max = 0, min = 0, pp = 0, mean = 0, avg = 0;
    bool peak = false;     // FPEAK, FFTMAX computed
    int peakBin = 0;
    double fpeakHz = 0, fftMax = 0;
};

struct TScreenMeasureTexts {
    std::array<TAnalyzerChannelMeasure, 2> ch;
};

// The measurement state of the window: the AVG rings and the *from menu* mark.
class TScreenMeasure {
public:
    // RefreshMeasurements: the fourteen texts for the menu choice and displayed channels; MEAN
    // and AVG use `locale`'s thousands separators (the window passes the user's).
    TScreenMeasureTexts RefreshMeasurements(const TScreenMeasureInput& in,
                                            const QLocale& locale = analyzerTextLocale());
    // Clears the rings (file open, return to start, first start after the end of the file).
    void clearAverages();
    // The next refresh comes from a menu change, not a new screen: the ring does not advance.
    void markFromMenu() { m_bAutoMFromMnu = true; }

    std::array<double, kAnalyzerMeanRingSize> m_dMeanAcum1{};
    std::array<double, kAnalyzerMeanRingSize> m_dMeanAcum2{};
    int m_iMeanAvgCount = 0;
    bool m_bAutoMFromMnu = false;
};

struct TCursorReadouts {
    QString lblX1, lblX2, lblDX1, lblFreqVal;   // times relative to column 512, Δ, 1/Δ
    QString lblY1, lblY2, lblDY1;               // values of the cursor channel
    QString lblTrigVal;                         // trigger-level value, or the no-value text
    double t1Us = 0, t2Us = 0, dtUs = 0, fMHz = 0, y1 = 0, y2 = 0, trigValue = 0;
};

// RefreshCursorReadouts. rec null (no file): the seven Markers read-outs "--", lblTrigVal the
// settings bar's no-file "--V". trigSearchOn: the trigger-
// search check box is checked (else lblTrigVal shows the sensor's no-value text).
TCursorReadouts RefreshCursorReadouts(const TAnalyzerRecording* rec, int sensor,
                                      const TAnalyzerCurPos& curPos, int cursorCh,
                                      bool trigSearchOn, int trigCh,
                                      const QLocale& locale = analyzerTextLocale());

// Physical value of a row (0..256 from the bottom) of a channel: full scale / 256 × (row - zero)
// × probe factor (sensor 0 only), in V or G.
double analyzerRowValue(const TAnalyzerRecording& rec, int sensor, int ch, int row);

// ---- Spectrum of a screen -------------------------------------------------------------------

// Factor from the sensor table's units to the spectrum's input: the probe factor for sensor 0,
// 980,000 for the accelerometers, 143,266.5 and 46,296.3 for the microphones.
double analyzerSpectrumFactor(int sensor, int probe);

// Converts the screen into arrays.gFFTIn1/2: rows above the zero line × full scale / 256 × factor.
void screenSpectrumInput(const TAnalyzerRecording& rec, int sensor, const TScreenBytes& screen,
                         TFFTArrays& arrays);

// Converts the screen into arrays.gFFTIn1/2 (screenSpectrumInput) and runs the FFT engine of the analyzers (window kind, band filter of the request).
TFFTband computeScreenSpectrum(const TAnalyzerRecording& rec, int sensor,
                               const TScreenBytes& screen, const TFFTRequest& request,
                               TFFTArrays& arrays);

// The filtered signal of the last computation back into screen values (zelk72dataifft): rows =
// value / (full scale / 256 × factor), screen value = floor(2 × rows) + zero, clamped to 0..255.
// Returns false (out untouched) when the engine did not filter.
bool filteredScreen(const TAnalyzerRecording& rec, int sensor, const TFFTArrays& arrays,
                    TScreenBytes& out);

} // namespace varnelta
