/*
 * Holds the lookup tables for time bases, ranges, sensors and trigger names, with the functions
 * that search them and format values for display. Tables are addressed by position, and several
 * functions depend on the order of the entries, so an insertion or reordering changes what a
 * stored index means. Index lookups either clamp or return -1, while label lookups compare the
 * exact text and fall back to -1, 0 or 1.0. The range functions first pick a table by sensor and
 * then, for the probe alone, shift the starting entry by the ratio.
 */
#include "ScopeTables.h"
#include "locale/MsgIds.h"

#include <algorithm>

namespace varnelta {

// Ordered from fastest to slowest, which the roll rule needs because it compares indices. Each row
// describes 50 samples per division and 10 divisions: at "1ms/div", 50 samples in 1 ms make 50
// KSa/s and the span is 10000 microseconds.
const std::array<TimeBaseEntry, kTimeBaseCount> kTimeBases = {{
    {"500ns/div", 0x00, 5, "100 MSa/s", 100000000.0},
    {"1us/div", 0x01, 10, "50 MSa/s", 50000000.0},
    {"2.5us/div", 0x02, 25, "20 MSa/s", 20000000.0},
    {"5us/div", 0x03, 50, "10 MSa/s", 10000000.0},
    {"10us/div", 0x04, 100, "5 MSa/s", 5000000.0},
    {"25us/div", 0x10, 250, "2 MSa/s", 2000000.0},
    {"50us/div", 0x11, 500, "1 MSa/s", 1000000.0},
    {"100us/div", 0x12, 1000, "500 KSa/s", 500000.0},
    {"250us/div", 0x13, 2500, "200 KSa/s", 200000.0},
    {"500us/div", 0x20, 5000, "100 KSa/s", 100000.0},
    {"1ms/div", 0x21, 10000, "50 KSa/s", 50000.0},
    {"2.5ms/div", 0x22, 25000, "20 KSa/s", 20000.0},
    {"5ms/div", 0x23, 50000, "10 KSa/s", 10000.0},
    {"10ms/div", 0x24, 100000, "5 KSa/s", 5000.0},
    {"25ms/div", 0x25, 250000, "2 KSa/s", 2000.0},
    {"50ms/div", 0x26, 500000, "1 KSa/s", 1000.0},
    {"100ms/div", 0x27, 1000000, "500 Sa/s", 500.0},
    {"250ms/div", 0x30, 2500000, "200 Sa/s", 200.0},
    {"500ms/div", 0x31, 5000000, "100 Sa/s", 100.0},
    {"1s/div", 0x32, 10000000, "50 Sa/s", 50.0},
    {"2.5s/div", 0x33, 25000000, "20 Sa/s", 20.0},
    {"5s/div", 0x34, 50000000, "10 Sa/s", 10.0},
    {"10s/div", 0x35, 100000000, "5 Sa/s", 5.0},
}};

// The first 23 codes repeat the code column of kTimeBases in the same order, so a change to one
// table has to be made in both.
const std::array<int, kRateCodeCount> kRateCodes = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x10, 0x11, 0x12, 0x13, 0x20, 0x21, 0x22, 0x23, 0x24,
    0x25, 0x26, 0x27, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x40, 0x41, 0x42, 0x43};

// Full scale is 8 divisions, so 50 mV per division gives 400. The steps run 1-2-5, so three
// entries further on is exactly ten times the range; rangeList relies on this for the probe
// ratios.
const std::array<RangeEntry, kVoltRangeCount> kVoltRanges = {{
    {"10mV/div", 80.0},
    {"20mV/div", 160.0},
    {"50mV/div", 400.0},
    {"100mV/div", 800.0},
    {"200mV/div", 1600.0},
    {"500mV/div", 4000.0},
    {"1V/div", 8000.0},
    {"2V/div", 16000.0},
    {"5V/div", 40000.0},
    {"10V/div", 80000.0},
    {"20V/div", 160000.0},
    {"50V/div", 400000.0},
    {"100V/div", 800000.0},
    {"200V/div", 1600000.0},
}};

const std::array<const char*, kProbeCount> kProbeLabels = {"1:1", "10:1", "100:1"};

// The row is the sensor index minus 1. In the last row the labels are rounded, so full scale is
// not exactly 8 times the printed number: 8 x 74.07 is 592.56, while the entry holds 592.59.
const std::array<std::array<RangeEntry, kRangeListSize>, kAccelSensorCount> kAccelRanges = {{
    {{{"10mG/div", 80.0},
      {"20mG/div", 160.0},
      {"50mG/div", 400.0},
      {"100mG/div", 800.0},
      {"200mG/div", 1600.0},
      {"500mG/div", 4000.0},
      {"1G/div", 8000.0},
      {"2G/div", 16000.0}}},
    {{{"20mG/div", 160.0},
      {"40mG/div", 320.0},
      {"100mG/div", 800.0},
      {"200mG/div", 1600.0},
      {"400mG/div", 3200.0},
      {"1G/div", 8000.0},
      {"2G/div", 16000.0},
      {"4G/div", 32000.0}}},
    {{{"40mG/div", 320.0},
      {"80mG/div", 640.0},
      {"200mG/div", 1600.0},
      {"400mG/div", 3200.0},
      {"800mG/div", 6400.0},
      {"2G/div", 16000.0},
      {"4G/div", 32000.0},
      {"8G/div", 64000.0}}},
    {{{"74.07mG/div", 592.59},
      {"148.2mG/div", 1185.19},
      {"370.4mG/div", 2962.96},
      {"740.7mG/div", 5925.93},
      {"1.481G/div", 11851.85},
      {"3.704G/div", 29629.63},
      {"7.407G/div", 59259.26},
      {"14.81G/div", 118518.51}}},
}};

// Positions must agree with isAccelerometer (1 to 4) and isMicrophone (5 and 6), which test the
// index and not the kind stored here.
const std::array<SensorEntry, kSensorCount> kSensors = {{
    {SensorKind::Probe, "mV", "V", "dBV", 1.0},
    {SensorKind::Accelerometer, "mG", "G", "dB", 980000.0},
    {SensorKind::Accelerometer, "mG", "G", "dB", 980000.0},
    {SensorKind::Accelerometer, "mG", "G", "dB", 980000.0},
    {SensorKind::Accelerometer, "mG", "G", "dB", 980000.0},
    {SensorKind::Microphone, "mV", "V", "dB", 143266.5},
    {SensorKind::Microphone, "mV", "V", "dB", 46296.3},
}};

const std::array<const char*, 4> kTriggerSourceNames = {"CH1", "CH2", "EXT", "EXT2"};
const std::array<const char*, 3> kTriggerEdgeNames = {"RISE", "FALL", "BOTH"};
const std::array<const char*, 3> kTriggerKindNames = {"AUTO", "NORMAL", "SINGLE"};

const TimeBaseEntry& timeBase(int index)
{
    return kTimeBases[static_cast<size_t>(std::clamp(index, 0, kTimeBaseCount - 1))];
}

int rateCode(int index)
{
    // Unlike timeBase, an index outside the table is reported as -1 and not clamped.
    if (index < 0 || index >= kRateCodeCount)
        return -1;
    return kRateCodes[static_cast<size_t>(index)];
}

int timeBaseIndexOfCodeText(QStringView text)
{
    if (text.size() != 2)
        return -1;
    for (int i = 0; i < kTimeBaseCount; ++i) {
        const int code = kTimeBases[static_cast<size_t>(i)].code;
        // Adding a nibble to '0' gives the right digit only up to 9, which holds for the codes in
        // kTimeBases: 0x35 becomes '3' and '5'.
        const char hi = static_cast<char>('0' + (code >> 4));
        const char lo = static_cast<char>('0' + (code & 0xF));
        if (text[0] == QLatin1Char(hi) && text[1] == QLatin1Char(lo))
            return i;
    }
    return -1;
}

int timeBaseIndexOfLabel(QStringView label)
{
    for (int i = 0; i < kTimeBaseCount; ++i)
        if (label == QLatin1String(kTimeBases[static_cast<size_t>(i)].label))
            return i;
    return -1;
}

uint32_t timeScaleOfLabel(QStringView label)
{
    const int i = timeBaseIndexOfLabel(label);
    // An unknown label must be caught here, since -1 cast to size_t would index far outside the
    // table.
    return i < 0 ? 0u : kTimeBases[static_cast<size_t>(i)].spanUs;
}

double sampFreqInLabelUnit(double sampleRate)
{
    // The larger threshold is tested first, so 2000000 gives 2 and 500000 gives 500. The unit
    // itself is not returned.
    if (sampleRate >= 1000000.0)
        return sampleRate / 1000000.0;
    if (sampleRate >= 1000.0)
        return sampleRate / 1000.0;
    return sampleRate;
}

double fftBinWidthHz(int timeBaseIndex)
{
    // At index 0 this is 100000000 / 1024 = 97656.25 Hz. An index outside the table is clamped by
    // timeBase.
    return timeBase(timeBaseIndex).sampleRate / 1024.0;
}

int fitPreTriggerTimeBase(int timeBaseIndex, QString* msgId)
{
    constexpr int kFastestCode = 0x10;
    constexpr int kSlowestCode = 0x35;
    const int i = std::clamp(timeBaseIndex, 0, kTimeBaseCount - 1);
    // The limits are compared as rate codes, which works because codes rise with the index. Index
    // 2 has code 0x02, below 0x10, so the result is index 5, "25us/div".
    const int code = kTimeBases[static_cast<size_t>(i)].code;
    if (code < kFastestCode) {
        if (msgId)
            *msgId = MsgIds::RateFittedToMaximum;
        return timeBaseIndexOfCodeText(u"10");
    }
    if (code > kSlowestCode) {
        if (msgId)
            *msgId = MsgIds::RateFittedToMinimum;
        return kTimeBaseCount - 1;
    }
    return i;
}

QStringList timeBaseLabels()
{
    QStringList out;
    for (const auto& e : kTimeBases)
        out << QLatin1String(e.label);
    return out;
}

const SensorEntry& sensorInfo(int sensor)
{
    return kSensors[static_cast<size_t>(std::clamp(sensor, 0, kSensorCount - 1))];
}

bool isAccelerometer(int sensor) { return sensor >= 1 && sensor <= 4; }
bool isMicrophone(int sensor) { return sensor == 5 || sensor == 6; }

std::array<RangeEntry, kRangeListSize> rangeList(int sensor, int probe)
{
    if (isAccelerometer(sensor))
        return kAccelRanges[static_cast<size_t>(sensor - 1)];
    // Each probe step skips three entries, a factor of ten. Ratio 2 starts at entry 6 and ends at
    // 13, the last one in the table, so the clamp also keeps the copy below within bounds. The
    // microphones ignore the ratio.
    const int first = sensor == 0 ? 3 * std::clamp(probe, 0, kProbeCount - 1) : 0;
    std::array<RangeEntry, kRangeListSize> out{};
    for (int i = 0; i < kRangeListSize; ++i)
        out[static_cast<size_t>(i)] = kVoltRanges[static_cast<size_t>(first + i)];
    return out;
}

QStringList rangeLabels(int sensor, int probe)
{
    QStringList out;
    for (const auto& e : rangeList(sensor, probe))
        out << QLatin1String(e.label);
    return out;
}

QString rangeLabel(int sensor, int probe, int index)
{
    const auto list = rangeList(sensor, probe);
    // The list is a local copy, but its labels point to string literals and the returned QString
    // holds its own text.
    return QLatin1String(list[static_cast<size_t>(std::clamp(index, 0, kRangeListSize - 1))].label);
}

double fullScaleOfLabel(int sensor, QStringView label)
{
    auto search = [&](const RangeEntry* first, int count) -> double {
        for (int i = 0; i < count; ++i)
            if (label == QLatin1String(first[i].label))
                return first[i].fullScale;
        return 1.0;
    };
    if (isAccelerometer(sensor))
        return search(kAccelRanges[static_cast<size_t>(sensor - 1)].data(), kRangeListSize);
    // Microphones are limited to the eight entries their list offers, so "5V/div" gives 1.0 here
    // but 40000 for sensor 0.
    if (isMicrophone(sensor))
        return search(kVoltRanges.data(), kRangeListSize);
    // The ratio is not passed in, so the whole table is searched. That is unambiguous because no
    // voltage label occurs twice.
    if (sensor == 0)
        return search(kVoltRanges.data(), kVoltRangeCount);
    return 1.0;
}

ScaledValue scaleSmallLarge(double valueSmall, const QString& unitSmall, const QString& unitLarge)
{
    // The comparison is signed: 999 stays in the small unit, 1000 becomes 1 in the large one, and
    // a negative value keeps the small unit whatever its size.
    if (valueSmall < 1000.0)
        return {valueSmall, unitSmall};
    return {valueSmall / 1000.0, unitLarge};
}

ScaledValue scaleSensorValue(double valueSmall, int sensor)
{
    // The units come from the clamped sensor entry: 2500 for sensor 2 becomes 2.5 "G".
    const SensorEntry& s = sensorInfo(sensor);
    return scaleSmallLarge(valueSmall, QLatin1String(s.unitSmall), QLatin1String(s.unitLarge));
}

ScaledValue scaleTimeUs(double us)
{
    // Limits are tested in ascending order, so 10000 becomes 10 "mSec" and 2500000 becomes 2.5
    // "Sec".
    if (us < 1000.0)
        return {us, QStringLiteral("uSec")};
    if (us < 1000000.0)
        return {us / 1000.0, QStringLiteral("mSec")};
    return {us / 1000000.0, QStringLiteral("Sec")};
}

ScaledValue scaleFrequencyHz(double hz)
{
    // An exact limit moves to the next unit: 1000 gives 1 "KHz", and 97656.25 gives 97.65625
    // "KHz".
    if (hz < 1000.0)
        return {hz, QStringLiteral("Hz")};
    if (hz < 1000000.0)
        return {hz / 1000.0, QStringLiteral("KHz")};
    return {hz / 1000000.0, QStringLiteral("MHz")};
}

}  // namespace varnelta
