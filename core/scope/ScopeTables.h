// Constant tables of the oscilloscope settings: time bases and the unit's rate codes, voltage
// ranges, accelerometer ranges, sensors, and the display unit rules built on them.
#ifndef VARNELTA_SCOPE_TABLES_H
#define VARNELTA_SCOPE_TABLES_H

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace varnelta {

// Time base ------------------------------------------------------------------------------------

constexpr int kSamplesPerBlock = 1024;  // samples per channel in a data block and a screen record
constexpr int kTimeBaseCount = 23;      // "500ns/div" .. "10s/div"
constexpr int kRateCodeCount = 27;      // the 23 time bases followed by the logger-only 40..43
constexpr int kRollFirstTimeBase = 17;  // "250ms/div": this index and slower roll in AUTO
constexpr int kSamplesPerDiv = 50;

struct TimeBaseEntry {
    const char* label;      // "500ns/div"
    int code;               // the unit's rate code, sent as two hex digits (0x10 -> "10")
    uint32_t spanUs;        // time span of the 10 screen divisions in microseconds
    const char* rateLabel;  // "100 MSa/s"
    double sampleRate;      // samples per second
};

extern const std::array<TimeBaseEntry, kTimeBaseCount> kTimeBases;

// The unit's rate codes, index 0..26 (index 23..26 only reachable from the logger: index + 9).
extern const std::array<int, kRateCodeCount> kRateCodes;

// Entry for a time-base index clamped into 0..22.
const TimeBaseEntry& timeBase(int index);
// Rate code for a code-table index 0..26, or -1 outside.
int rateCode(int index);
// Code-table index of the code text ("00" .. "35", exactly two characters) among the 23
// time bases, or -1 when the text is not one of them.
int timeBaseIndexOfCodeText(QStringView text);
// Time-base index whose label is `label` ("1ms/div"), or -1.
int timeBaseIndexOfLabel(QStringView label);
// Screen span in microseconds looked up from the label; 0 when the label is unknown.
uint32_t timeScaleOfLabel(QStringView label);
// Sample rate expressed in its label's unit: divided by 1e6 from 1 MSa/s, by 1e3 from 1 KSa/s.
double sampFreqInLabelUnit(double sampleRate);
// FFT bin width of a time base: its sample rate / 1,024 Hz.
double fftBinWidthHz(int timeBaseIndex);
// Pre-trigger mode takes rate codes 0x10 (2 MSa/s) to 0x35 (5 Sa/s): a faster time base becomes
// "25us/div" and msgId is set to "MSGI0300"; otherwise the index is kept and msgId left alone.
int fitPreTriggerTimeBase(int timeBaseIndex, QString* msgId = nullptr);
// All 23 labels in order, for the time-base list.
QStringList timeBaseLabels();

// Voltage ranges -------------------------------------------------------------------------------

constexpr int kVoltRangeCount = 14;
constexpr int kRangeListSize = 8;
constexpr int kProbeCount = 3;  // 0 = "1:1", 1 = "10:1", 2 = "100:1"

struct RangeEntry {
    const char* label;  // "2V/div"
    double fullScale;   // 8 divisions in mV (voltage) or mG (acceleration)
};

extern const std::array<RangeEntry, kVoltRangeCount> kVoltRanges;
extern const std::array<const char*, kProbeCount> kProbeLabels;

// Accelerometers ---------------------------------------------------------------------------------

constexpr int kAccelSensorCount = 4;  // sensors 1..4
extern const std::array<std::array<RangeEntry, kRangeListSize>, kAccelSensorCount> kAccelRanges;

// Sensors ----------------------------------------------------------------------------------------

constexpr int kSensorCount = 7;
constexpr int kSensorProbe = 0;  // the sensor index of the probe: no sensor attached

enum class SensorKind { Probe, Accelerometer, Microphone };

struct SensorEntry {
    SensorKind kind;
    const char* unitSmall;     // "mV" / "mG"
    const char* unitLarge;     // "V" / "G"
    const char* spectrumUnit;  // "dBV" / "dB"
    double spectrumFactor;     // multiplies the converted value handed to the spectrum (scope mode)
};

extern const std::array<SensorEntry, kSensorCount> kSensors;

// Sensor entry for an index clamped into 0..6.
const SensorEntry& sensorInfo(int sensor);
bool isAccelerometer(int sensor);
bool isMicrophone(int sensor);

// Range lists and labels --------------------------------------------------------------------------

// The 8 entries of a channel's range list: the sensor's acceleration list for sensors 1..4, the
// voltage table from index 3 x probe for the probe (sensor 0), from index 0 for the microphones.
std::array<RangeEntry, kRangeListSize> rangeList(int sensor, int probe);
QStringList rangeLabels(int sensor, int probe);
// Label of range position `index` (0..7, clamped) in that list.
QString rangeLabel(int sensor, int probe, int index);
// Full scale of a range label for a sensor: sensor 0 searches all 14 voltage entries, sensors 1..4
// their own list, sensors 5 and 6 the first 8 voltage entries. A label not found gives 1.
double fullScaleOfLabel(int sensor, QStringView label);

// Unit rules -------------------------------------------------------------------------------------

struct ScaledValue {
    double value;
    QString unit;
};

// A value below 1,000 in the small unit stays in it; from 1,000 on it is divided by 1,000 and
// given in the large unit.
ScaledValue scaleSmallLarge(double valueSmall, const QString& unitSmall, const QString& unitLarge);
// The same for a sensor's units ("mV"/"V", "mG"/"G").
ScaledValue scaleSensorValue(double valueSmall, int sensor);
// Microseconds: "uSec" below 1,000, "mSec" below 1,000,000, else "Sec".
ScaledValue scaleTimeUs(double us);
// Hertz: "Hz" below 1,000, "KHz" below 1,000,000, else "MHz".
ScaledValue scaleFrequencyHz(double hz);

// Trigger ----------------------------------------------------------------------------------------

enum TriggerSource { kTrigCH1 = 0, kTrigCH2 = 1, kTrigEXT = 2, kTrigEXT2 = 3 };
enum TriggerEdge { kEdgeRise = 0, kEdgeFall = 1, kEdgeBoth = 2 };
enum TriggerKind { kTrigAuto = 0, kTrigNormal = 1, kTrigSingle = 2 };

extern const std::array<const char*, 4> kTriggerSourceNames;  // "CH1", "CH2", "EXT", "EXT2"
extern const std::array<const char*, 3> kTriggerEdgeNames;    // "RISE", "FALL", "BOTH"
extern const std::array<const char*, 3> kTriggerKindNames;    // "AUTO", "NORMAL", "SINGLE"

// Roll display applies at 250 ms/div and slower (index above 16) in AUTO trigger kind.
constexpr bool rollRuleHolds(int sampRate, int trigKind)
{
    return sampRate >= kRollFirstTimeBase && trigKind == kTrigAuto;
}

}  // namespace varnelta

#endif
