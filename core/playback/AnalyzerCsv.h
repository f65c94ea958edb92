#pragma once
// The Data Analyzer's CSV file of the screen on display (File → "CSV Output"): 1,024 rows of
// time, screen values and physical values of the displayed channels, with the spectrum columns of
// bins 0-511 appended to rows 0-511 while the FFT is on.
//
// Numbers always use "." as the decimal point, whatever the locale. Times, values and frequencies
// are exact decimals (a sample row times a full scale from the tables over 256, a bin times a
// rate over 1,024) and are rounded from those exact decimals, half away from zero: the 10 mV range
// puts every odd row on a tie (0.3125 mV), which must read 0.313 on every system. The spectrum in
// dB prints as printf does.

#include "AnalyzerRecording.h"
#include "OutputResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace varnelta {

struct TFFTArrays;

// Everything the CSV writer reads, as plain values.
struct TAnalyzerCsvInput {
    const TScreenBytes* screen = nullptr;  // the view buffer (zelk72dataView)
    double samplePeriodUs = 0;             // sample period of the file's sampling index
    double sampleRateHz = 0;               // sample rate of the file's sampling index
    int sensor = 0;                        // attached sensor after the probe lock, 0-6
    std::array<int, 2> range{0, 0};        // range index 0-7 per channel
    std::array<int, 2> probe{0, 0};        // probe index 0-2 per channel
    std::array<int, 2> zero{255, 255};     // zero line 255 - offset per channel
    int dispWave = 2;                      // Waveform menu: 0 CH1, 1 CH2, 2 BOTH, other none
    const TFFTArrays* spectra = nullptr;   // with the FFT on: gFFTdB1/2 of the view buffer
};

// The inputs for an open recording: the view buffer, the Waveform menu's choice (0 CH1, 1 CH2,
// 2 BOTH) and, with Calculation → FFT on, the spectra of the view buffer (null when off). The
// pointers must outlive the result.
TAnalyzerCsvInput analyzerCsvInput(const TAnalyzerRecording& rec, int sensor,
                                   const TScreenBytes& view, int dispWave,
                                   const TFFTArrays* spectra);

// The lines of the file without their line ends, header first. Empty when no channel is
// displayed. False (and *error) without a screen or a sampling entry.
bool analyzerCsvLines(const TAnalyzerCsvInput& in, QList<QByteArray>* lines,
                      QString* error = nullptr);

// The file's bytes: every line ended by CR LF.
bool analyzerCsvText(const TAnalyzerCsvInput& in, QByteArray* text, QString* error = nullptr);

// WriteCsvFile. Refused (nothing written, no message) when no channel is displayed. The recording
// being played (recordingPath, compared as canonical paths) is never a target: Locked with
// msgId 103 (MSGE0103), the recording untouched. An existing target another program holds is
// Locked with 103 and left alone. Otherwise the text goes to a temporary file renamed over the
// target: Written, or WriteFailed (a previous file of that name stays whole, no new file is left).
// The window shows MSGI0100 ("CSV output completion", caption CAPT0007) on Written only.
TOutputResult WriteCsvFile(const QString& path, const TAnalyzerCsvInput& in,
                           const QString& recordingPath);

} // namespace varnelta
