#pragma once
// The waveform CSV file of the oscilloscope: the screen variant (the 500 samples on the screen,
// written by the CSV button) and the full-record variant (all 1,024 samples, written by the FFT
// viewer's repeat trigger), each with the spectrum columns appended while the FFT viewer or the
// spectrogram is on.
//
// Numbers are always written with "." as the decimal point, whatever the system's locale: a
// decimal comma would split every number into two columns of a comma-separated file.

#include "OutputResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <span>

namespace varnelta {

struct TScopeSettings;
struct TFFTArrays;

enum class CsvVariant {
    Screen = 0,      // 500 rows: record indexes m_Rp .. m_Rp + 499
    FullRecord = 1,  // 1,024 rows: the whole record, time 0 at index m_iTrigT + m_Rp
};

// Everything the writer reads, as plain values. waveCsvInput() fills it from the settings model.
struct TWaveCsvInput {
    std::span<const uint16_t> gRawCH1;      // 1,024 sample codes 0..255
    std::span<const uint16_t> gRawCH2;
    std::span<const long double> gFFTIn1;   // 1,024 converted values x the sensor's spectrum factor
    std::span<const long double> gFFTIn2;
    std::span<const double> gFFTdB1;        // spectrum in dB; bins 0..511 are written
    std::span<const double> gFFTdB2;
    uint32_t m_TIMESCALE = 0;     // span of the 10 divisions in microseconds
    int m_iTrigT = 250;           // screen column of the trigger time
    int m_Rp = 262;               // record index shown in screen column 0
    int m_iSensor = 0;            // 0..6
    double fullScale1 = 1.0;      // full scale (mV or mG) of CH1's range label for the sensor
    double fullScale2 = 1.0;
    double m_SAMPFREQ = 0.0;      // sample rate in its label's unit (MHz, KHz or Hz)
    double m_FFTviewReso = 0.0;   // FFT viewer: Hz per bin (sample rate / 1,024)
    int dispWave = 2;             // Waveform menu check: 0 CH1, 1 CH2, 2 BOTH; any other: no columns
    bool spectrum = false;        // gbFFTWnd or gbSpectroWnd: append the spectrum columns
    bool waveReceived = false;    // a waveform has been received since the program started
};

// The writer's inputs from the settings the samples were taken with: time scale, trigger column,
// m_Rp, sensor, both full scales, sample rate and bin width of the time base, displayed channels
// (m_iDispWave; a caller whose display is locked passes the Waveform menu's choice instead).
// The spans refer to raw1, raw2 and arrays, which must outlive the result.
TWaveCsvInput waveCsvInput(const TScopeSettings& settings, std::span<const uint16_t> raw1,
                           std::span<const uint16_t> raw2, const TFFTArrays& arrays, bool spectrum,
                           bool waveReceived);

// Lines of the file without their line ends (the header first). Empty when no channel is
// displayed. Refuses (false, *error set) arrays that are too short or a screen window that runs
// outside the record.
bool waveCsvLines(const TWaveCsvInput& in, CsvVariant variant, QList<QByteArray>* lines,
                  QString* error = nullptr);

// The file's bytes: every line ended by CR LF.
bool waveCsvText(const TWaveCsvInput& in, CsvVariant variant, QByteArray* text,
                 QString* error = nullptr);

// Writes the CSV file (WriteWaveCsv of the CSV button and of the repeat trigger): refuses without
// a received waveform; an existing target another program holds is reported as Locked with
// msgId 103 (MSGE0103) and left alone; otherwise the text goes to a temporary file renamed over
// the target, so a failed write leaves any previous file whole and is reported as WriteFailed.
// The completion message (MSGI0100) is the caller's to show on Written.
TOutputResult WriteWaveCsv(const QString& path, CsvVariant variant, const TWaveCsvInput& in);

} // namespace varnelta
