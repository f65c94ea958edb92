/*
 * Supplies the sampling tables, the scale factors and the number formatting behind the analyzer's
 * read-outs. samplingEntry() serves both tables, which are built once on first use and only read
 * afterwards. The scale functions answer an index out of range with 0, a factor of 1 or an empty
 * text instead of failing. The formatters pick a unit by the size of the value, and zero needs its
 * own path in several of them because it is below every limit.
 */
#include "AnalyzerTexts.h"

#include "DlFile.h"
#include "Measure.h"
#include "PtFile.h"
#include "ScopeTables.h"

#include <cmath>

namespace varnelta {

namespace {

// One logger row without its period, which buildLoggerTable() takes from dlSamplePeriodUs(). The
// rate has to agree with that period and with the texts beside it.
struct TSamplingTexts {
    const char* periodText;
    const char* rateText;
    const char* divText;
    double rateHz;
};

// Logger sampling indexes 0..17 (10 us .. 5 s per sample).
constexpr std::array<TSamplingTexts, kDlSampleIndexCount> kLoggerTexts = {{
    {"10us", "100 KSa/s", "500us/div", 100000},
    {"20us", "50 KSa/s", "1ms/div", 50000},
    {"50us", "20 KSa/s", "2.5ms/div", 20000},
    {"100us", "10 KSa/s", "5ms/div", 10000},
    {"200us", "5 KSa/s", "10ms/div", 5000},
    {"500us", "2 KSa/s", "25ms/div", 2000},
    {"1ms", "1 KSa/s", "50ms/div", 1000},
    {"2ms", "500 Sa/s", "100ms/div", 500},
    {"5ms", "200 Sa/s", "250ms/div", 200},
    {"10ms", "100 Sa/s", "500ms/div", 100},
    {"20ms", "50 Sa/s", "1s/div", 50},
    {"50ms", "20 Sa/s", "2.5s/div", 20},
    {"100ms", "10 Sa/s", "5s/div", 10},
    {"200ms", "5 Sa/s", "10s/div", 5},
    {"500ms", "2 Sa/s", "25s/div", 2},
    {"1s", "1 Sa/s", "50s/div", 1},
    {"2s", "0.5 Sa/s", "100s/div", 0.5},
    {"5s", "0.2 Sa/s", "250s/div", 0.2},
}};

// Pre-trigger sampling indexes 0..22 are the oscilloscope's time bases; only the period texts
// are the analyzer's own.
constexpr std::array<const char*, kPtSampleIndexCount> kPreTriggerPeriodTexts = {
    "10ns", "20ns", "50ns", "100ns", "200ns", "500ns", "1us", "2us", "5us", "10us", "20us",
    "50us", "100us", "200us", "500us", "1ms", "2ms", "5ms", "10ms", "20ms", "50ms", "100ms",
    "200ms"};

// Joins period and texts by position, so row i of kLoggerTexts must describe sampling index i.
std::array<TSamplingEntry, kDlSampleIndexCount> buildLoggerTable()
{
    std::array<TSamplingEntry, kDlSampleIndexCount> t{};
    for (int i = 0; i < kDlSampleIndexCount; ++i) {
        const TSamplingTexts& x = kLoggerTexts[static_cast<size_t>(i)];
        t[static_cast<size_t>(i)] = {dlSamplePeriodUs(i), x.periodText, x.rateText, x.divText,
                                     x.rateHz};
    }
    return t;
}

std::array<TSamplingEntry, kPtSampleIndexCount> buildPreTriggerTable()
{
    std::array<TSamplingEntry, kPtSampleIndexCount> t{};
    for (int i = 0; i < kPtSampleIndexCount; ++i) {
        // Rate, rate text and division text come from the oscilloscope's entry of the same index,
        // so kTimeBases must keep the order of the period texts.
        const TimeBaseEntry& tb = kTimeBases[static_cast<size_t>(i)];
        t[static_cast<size_t>(i)] = {ptSamplePeriodUs(i), kPreTriggerPeriodTexts[static_cast<size_t>(i)],
                                     tb.rateLabel, tb.label, tb.sampleRate};
    }
    return t;
}

bool validSensor(int sensor) { return sensor >= 0 && sensor < kAnalyzerSensorCount; }

} // namespace

const TSamplingEntry* samplingEntry(RecordingKind kind, int sampleTime)
{
    // Function-local statics are built once, even with several threads calling, and live until the
    // program ends, so callers may keep the returned pointer.
    static const auto logger = buildLoggerTable();
    static const auto preTrigger = buildPreTriggerTable();
    if (sampleTime < 0 || sampleTime >= samplingTableSize(kind))
        return nullptr;
    return kind == RecordingKind::Logger ? &logger[static_cast<size_t>(sampleTime)]
                                         : &preTrigger[static_cast<size_t>(sampleTime)];
}

int samplingTableSize(RecordingKind kind)
{
    return kind == RecordingKind::Logger ? kDlSampleIndexCount : kPtSampleIndexCount;
}

double sensorFullScale(int sensor, int range)
{
    // The result is in V or G: a list value of 80 gives 0.08. An invalid sensor or range gives 0,
    // which makes values computed from it 0 as well.
    if (!validSensor(sensor) || range < 0 || range >= kRangeListSize)
        return 0.0;
    // The range list of probe 1:1 holds the 8-division full scales in mV or mG.
    return rangeList(sensor, 0)[static_cast<size_t>(range)].fullScale / 1000.0;
}

double probeFactor(int probe)
{
    switch (probe) {
    case 1: return 10.0;
    case 2: return 100.0;
    default: return 1.0;
    }
}

// The probe setting scales only sensor 0; for the others the factor is 1 whatever the header says.
double sensorProbeFactor(int sensor, int probe) { return sensor == 0 ? probeFactor(probe) : 1.0; }

QString divisionText(int sensor, int range, int probe)
{
    // The probe index is checked for every sensor, even where it is not used, so a bad one gives
    // an empty text there too.
    if (!validSensor(sensor) || range < 0 || range >= kRangeListSize || probe < 0
        || probe >= kProbeCount)
        return {};
    return rangeLabel(sensor, sensor == 0 ? probe : 0, range);
}

double divisionTextFullScale(int sensor, const QString& divText)
{
    if (!validSensor(sensor))
        return 0.0;
    // fullScaleOfLabel gives 1 for a text it does not know; the analyzer measures 0 then.
    bool known = false;
    // The text must match a label exactly. Sensor 0 is looked up in kVoltRanges, the others in
    // their own label list.
    if (sensor == 0) {
        for (const RangeEntry& e : kVoltRanges)
            known = known || divText == QLatin1String(e.label);
    } else {
        known = rangeLabels(sensor, 0).contains(divText);
    }
    return known ? fullScaleOfLabel(sensor, divText) : 0.0;
}

TSensorUnits sensorUnits(int sensor)
{
    const SensorEntry& e = sensorInfo(sensor);
    const bool g = e.kind == SensorKind::Accelerometer;
    return {e.unitSmall, e.unitLarge, g ? "--G" : "--V", e.spectrumUnit};
}

QLocale analyzerTextLocale()
{
    // Qt's C locale leaves out group separators by default; resetting the options brings them
    // back, so 1234.5 can read "1,234.50".
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale;
}

QString formatGrouped(double v, int decimals, const QLocale& locale)
{
    QLocale grouped = locale;
    // Clears just the one flag that suppresses grouping and keeps the caller's other number
    // options.
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return formatFixed(v, decimals, grouped);
}

QString formatTimeText(double us, const QLocale& locale)
{
    // Each unit in turn while the value is not below its limit: the divisor into the unit, the
    // limit below which it is shown, its decimals and text.
    struct Step { double divisor, below; int decimals; const char* unit; };
    static constexpr Step kSteps[] = {
        {1, 1000, 0, " uSec"}, {1000, 1000, 2, " mSec"}, {1000, 60, 2, " Sec"},
        {60, 60, 2, " Min"}, {60, 60, 2, " Hour"},
    };
    double t = us;
    for (const Step& st : kSteps) {
        // The divisions add up from step to step. 90,000,000 us becomes 90,000, then 90, which is
        // not below 60, then 1.5, and reads "1.50 Min". The limit is tested on the absolute value,
        // so negative times scale alike.
        t /= st.divisor;
        if (t != 0.0 && std::fabs(t) < st.below)
            return formatGrouped(t, st.decimals, locale) + QLatin1String(st.unit);
    }
    // Zero, and 60 hours or more: two decimals of what is left, in seconds' unit text.
    return formatGrouped(t, 2, locale) + QStringLiteral(" Sec");
}

QString formatValueText(double x, int sensor, const QLocale& locale)
{
    const TSensorUnits u = sensorUnits(sensor);
    const double m = x * 1000.0;
    // 0.25 reads as 250.00 in the small unit and 1.5 as 1.50 in the large one. Zero is kept out of
    // this branch and reads 0.00 in the large unit.
    if (m != 0.0 && std::fabs(m) < 1000.0)
        return formatGrouped(m, 2, locale) + QLatin1Char(' ') + QLatin1String(u.small);
    return formatGrouped(x, 2, locale) + QLatin1Char(' ') + QLatin1String(u.large);
}

QString formatFrequencyText(double fMHz)
{
    const QLocale c = QLocale::c();
    // The input is in MHz: 0.0005 reads "500.000 Hz", 0.05 reads "50.00 KHz" and 2.5 reads "2.50
    // MHz". Zero fails all three tests and ends at "0.000 Hz".
    const double hz = fMHz * 1e6;
    const double khz = fMHz * 1000.0;
    if (hz != 0.0 && std::fabs(hz) < 1000.0)
        return formatFixed(hz, 3, c) + QStringLiteral(" Hz");
    if (khz != 0.0 && std::fabs(khz) < 1000.0)
        return formatFixed(khz, 2, c) + QStringLiteral(" KHz");
    if (std::trunc(fMHz) != 0.0)
        return formatFixed(fMHz, 2, c) + QStringLiteral(" MHz");
    return formatFixed(0.0, 3, c) + QStringLiteral(" Hz");
}

QString formatLevelText(const QString& levelText, int sensor)
{
    // "mV" has to be searched first, since a search for "V" alone would also find it and lose the
    // factor of 1,000.
    int at = levelText.indexOf(QStringLiteral("mV"));
    const bool milli = at >= 0;
    if (!milli)
        at = levelText.indexOf(QLatin1Char('V'));
    if (at < 0)
        return QStringLiteral("--");
    if (!isAccelerometer(sensor))
        return levelText;
    bool ok = false;
    // Only the part before the unit is read as a number; if it is not one, the level counts as 0.
    double n = levelText.left(at).trimmed().toDouble(&ok);
    if (!ok)
        n = 0.0;
    const QLocale c = QLocale::c();
    // Sensor 1 changes the unit but not the number: "500mV" reads "500.00mG".
    if (sensor == 1)
        return formatFixed(n, 2, c) + (milli ? QStringLiteral("mG") : QStringLiteral("G"));
    // Indexed by sensor; with five entries it covers indexes up to 4, and 0 and 1 have already
    // returned.
    static constexpr double kFactor[] = {0, 0, 2.0, 4.0, 7.4074075};
    n *= kFactor[sensor];
    // For sensor 2, "500mV" becomes 1,000, which is no longer below the limit and reads "1.00G";
    // "200mV" stays at "400.00mG".
    if (milli && n < 1000.0)
        return formatFixed(n, 2, c) + QStringLiteral("mG");
    if (milli)
        n /= 1000.0;
    return formatFixed(n, 2, c) + QStringLiteral("G");
}

TScaledDuration scaleDuration(double us)
{
    // Tested from the largest unit down, so the first match is the right one: 90,000,000 us gives
    // 1.5 and " Min". Zero falls through to " uSec". The unit texts start with a space because
    // headerInfo() appends them directly to the number.
    if (us >= 3.6e9)
        return {us / 3.6e9, QStringLiteral(" Hour")};
    if (us >= 6e7)
        return {us / 6e7, QStringLiteral(" Min")};
    if (us >= 1e6)
        return {us / 1e6, QStringLiteral(" Sec")};
    if (us >= 1000.0)
        return {us / 1000.0, QStringLiteral(" mSec")};
    return {us, QStringLiteral(" uSec")};
}

} // namespace varnelta
