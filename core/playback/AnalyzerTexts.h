#pragma once
// Tables and text rules of the analyzers' displays: the sampling tables of logger and pre-trigger
// files, the full-scale tables of the probe and the sensors, the volts-per-division texts, and
// the rules that turn times, values, frequencies and trigger-level texts into the texts the
// window shows. Every text the analyzers show of a recording comes from here.

#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>

namespace varnelta {

// The two kinds of recording the analyzer opens (the window's m_iMode).
enum class RecordingKind : int { Logger = 0, PreTrigger = 1 };

// Screen geometry shared by playback, trigger search and measurements.
inline constexpr int kAnalyzerScreenSamples = 1024;   // records per screen
inline constexpr int64_t kAnalyzerScreenBytes = 2048;  // bytes per screen (CH1, CH2 interleaved)
inline constexpr int kAnalyzerCentreColumn = 512;      // the trigger column of a screen
inline constexpr int kAnalyzerGraphHeight = 257;       // graph rows (H)
inline constexpr int kAnalyzerSensorCount = 7;         // attached sensor 0 probe, 1-4 acc., 5-6 mic.

// One entry of a sampling table: the sample period, its texts and the sample rate.
struct TSamplingEntry {
    double periodUs = 0;          // sample period in microseconds
    const char* periodText = "";  // "10us"
    const char* rateText = "";    // "100 KSa/s"
    const char* divText = "";     // time per division (50 samples): "500us/div"
    double rateHz = 0;            // sample rate, for the FFT bin width
};

// The sampling entry of index sampleTime of a recording kind (logger 0-17, pre-trigger 0-22);
// nullptr outside the table.
const TSamplingEntry* samplingEntry(RecordingKind kind, int sampleTime);
int samplingTableSize(RecordingKind kind);

// Full scale (8 divisions) of range index 0-7 for a sensor: volts for 0, 5, 6; G for 1-4.
// 0 for an index outside the tables.
double sensorFullScale(int sensor, int range);
// Probe factor 1, 10, 100 of probe index 0, 1, 2 (1 for any other index).
double probeFactor(int probe);
// What the conversions multiply the full scale with: the probe factor for sensor 0, else 1.
double sensorProbeFactor(int sensor, int probe);

// Volts-per-division text of a channel ("10mV/div" .. "200V/div", or the sensor's G list); the
// probe counts for sensor 0 only. Empty for an index outside the lists.
QString divisionText(int sensor, int range, int probe);
// Full scale in mV or mG that the automatic measurements read back from a division text (first
// match of the sensor's list, 0 when the text is not in it).
double divisionTextFullScale(int sensor, const QString& divText);

// Unit texts of a sensor.
struct TSensorUnits {
    const char* small;   // "mV" / "mG"
    const char* large;   // "V" / "G"
    const char* none;    // "--V" / "--G"
    const char* fft;     // "dBV" / "dB"
};
TSensorUnits sensorUnits(int sensor);

// The locale the texts use when the caller gives none: C conventions with the thousands separator
// shown ("1,234.50").
QLocale analyzerTextLocale();
// v with `decimals` decimals and thousands separators of `locale` (group separator forced on); a
// value that rounds to zero prints without a minus sign.
QString formatGrouped(double v, int decimals, const QLocale& locale = analyzerTextLocale());

// Time text rule (logger axis labels, X-cursor read-outs). Input in microseconds: below 1000 µs
// " uSec" without decimals, then " mSec", " Sec", " Min", " Hour" with two decimals; 0 (and
// anything of 60 hours or more) reads in " Sec" ("0.00 Sec").
QString formatTimeText(double us, const QLocale& locale = analyzerTextLocale());

// Value text rule (Y cursors, trigger value, channel positions): |x × 1000| below 1000 and not 0
// shows x × 1000 and the small unit, otherwise x and the large unit; two decimals, a blank
// between ("12.50 mV", "0.00 V").
QString formatValueText(double x, int sensor, const QLocale& locale = analyzerTextLocale());

// Frequency text rule. Input in MHz: " Hz" with three decimals, " KHz" or " MHz" with two; 0
// reads "0.000 Hz".
QString formatFrequencyText(double fMHz);

// Level text rule (the start and stop trigger levels of a logger header): the number before "mV"
// (or else "V") of the text, converted for accelerometers; "--" when neither unit is present.
QString formatLevelText(const QString& levelText, int sensor);

// Scaled duration of an axis: the unit (" Hour", " Min", " Sec", " mSec", " uSec") chosen by the
// duration in microseconds and the duration divided into it.
struct TScaledDuration {
    double value = 0;
    QString unit;
};
TScaledDuration scaleDuration(double us);

} // namespace varnelta
