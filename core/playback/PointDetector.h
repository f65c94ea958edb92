#pragma once
// The Point Detector's windowed analysis of a point-data file (".rep", kind "OS"): the stretch of
// the screen between the two X cursors weighted with the FFT viewer's window, the window's drawn
// outline, the windowed screen (analysis buffer), the variable-length spectrum of that stretch,
// the Analysis menu, and the measurements and cursor read-outs where they differ from the Data
// Analyzer's. The window and the command-line tool (`varnelta spectrum`) drive this one state.

#include "AnalyzerRecording.h"
#include "RPMFFT.h"
#include "ScreenMeasure.h"

#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace varnelta {

inline constexpr int kRepeatAreaDefault = 1024;    // repeatAreaSize at start-up and by "ON"
inline constexpr int kMadoPointCount = 2 * kAnalyzerScreenSamples;   // outline polygon points
inline constexpr int kOutlineCentreRow = 128;      // the outline is centred on this graph row
inline constexpr double kLongSpectrumEmpty = -240.0;   // a long-spectrum bin not computed or hidden

// A name typed without extension opens the ".rep" file of that name.
QString pointDataPath(const QString& chosen);

// One point of the outline polygon madoPt (x = column, y = row from the graph's top).
struct TMadoPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const TMadoPoint&) const = default;
};

// The Analysis menu "Analysis(&R)" with its items "OFF" (memuRepeatNone) and "ON"
// (memuRepeat1024), and the FFT viewer's band-filter box as the menu leaves it.
struct TRepeatMenuState {
    bool menuEnabled = false;    // only while a file is open
    bool offChecked = true;
    bool onChecked = false;
    bool filterEnabled = true;   // chkFilOn: unchecked and disabled while the analysis is on
};

class TPointAnalysis {
public:
    TPointAnalysis();

    // "ON": analysis on, repeatAreaSize 1024; the window then unchecks and disables chkFilOn,
    // runs RepeatAreaFftUpdate and redraws. "OFF": analysis off; the window enables chkFilOn and
    // redraws. Neither depends on a file: the state survives opening another file.
    void memuRepeat1024Click();
    void memuRepeatNoneClick();
    TRepeatMenuState menuState(bool fileOpen) const;

    // RepeatAreaFftUpdate's bin width: sample rate / repeatAreaSize with the analysis on, sample
    // rate / 1,024 otherwise.
    double fftBinWidthHz(double sampleRateHz) const;

    // UpdateAnalysisArea, at the start of every redraw while the analysis is on: the range from
    // the cursor channel's X1 and X2, the window weights (selectedMado), the outline and the
    // analysis buffer from the screen. Offsets are the header's (knob top minus 12, -12..255).
    void UpdateAnalysisArea(const TAnalyzerCurPos& curPos, int cursorCh, const TScreenBytes& screen,
                            const std::array<int, 2>& offsets);
    void UpdateAnalysisArea(const TAnalyzerCurPos& curPos, int cursorCh, const TScreenBytes& screen,
                            const TAnalyzerRecording& rec);

    // The row the analysis buffer rests on where the weight is 0: one above the zero line
    // 255 - Offset, with the zero line kept within 0..255 (so 1..256).
    static int restRow(int offset);

    // CALC_FFT_LONG on the screen: its physical values (as the analyzer's FFT takes them) weighted
    // by window `mado` over the current range; stores mado in selectedMado and writes the long
    // spectra (repeatAreaSize bins each). False when nothing could be computed.
    bool CALC_FFT_LONG(const TAnalyzerRecording& rec, int sensor, const TScreenBytes& screen,
                       int mado);

    // DispFFT_LONG: the FFT viewer's series of a channel, bins 0 .. length/2 - 1 of its long
    // spectrum when the channel is displayed, else -240 in every point.
    std::vector<double> DispFFT_LONG(int ch, bool displayed, int length) const;

    // Column of analysis-buffer record i in the drawn waveform: floor(i × 1024 / repeatAreaSize).
    int analysisColumn(int i) const;
    // Analysis-buffer value of record i of channel ch.
    int analysisValue(int i, int ch) const;

    // MAX, MIN and P-P over the analysis buffer while the analysis is on (else the screen), MEAN
    // over the screen, no running average; FPEAK and FFTMAX from bins 1-511 of the long spectra
    // (analysis on) or of `in.spectra` (off), at the bin width of fftBinWidthHz.
    TScreenMeasureTexts RefreshMeasurements(TScreenMeasureInput in, double sampleRateHz,
                                            const QLocale& locale = analyzerTextLocale()) const;

    bool m_bAnalysis = false;
    int32_t repeatAreaSize = kRepeatAreaDefault;
    int32_t x1pos_fft_area = 0, x2pos_fft_area = 0;
    int32_t x_data_start = 0, x_data_width = 0;
    int32_t selectedMado = kWndNone;
    // Weight table w of the last UpdateAnalysisArea: 0 outside the range.
    std::array<long double, kAnalyzerScreenSamples> weight{};
    std::array<TMadoPoint, kMadoPointCount> madoPt{};
    // The windowed screen, CH1 and CH2 interleaved like a screen; wider than a byte, since a
    // value may be 256 (the rest row of a zero line at the top).
    std::vector<int16_t> zelk72datafftView;
    // The long spectra of CH1 and CH2 in dB (repeatAreaSize bins used), -240 until computed.
    std::vector<double> m_longdB1, m_longdB2;
};

// Time text of the Point Detector's X read-outs (microseconds): below 1 µs (not 0) the time in
// nanoseconds with thousands separators and no decimals, " nSec"; below 1,000 µs two decimals
// and " uSec"; longer times as the analyzer's time text rule.
QString pointDetectorTimeText(double us, const QLocale& locale = analyzerTextLocale());
// lblFreqVal: "--- Hz" when Δ is below 0.01 µs, else 1/Δ by the frequency text rule.
QString pointDetectorFrequencyText(double dtUs);

// The cursor read-outs of the Point Detector: filled only while a file is open, the trigger value
// the sensor's no-value text, X times (X - 512) × the sample period in the texts above.
TCursorReadouts pointDetectorCursorReadouts(const TAnalyzerRecording* rec, int sensor,
                                            const TAnalyzerCurPos& curPos, int cursorCh,
                                            const QLocale& locale = analyzerTextLocale());

// Window kind by the name of the FFT viewer's selector ("None", "Hanning", "Hamming",
// "Blackman", "Blackman-Harris"; any letter case); -1 for any other name.
int pointDetectorWindowKind(const QString& name);

} // namespace varnelta
