/*
 * Converts between raw counts and physical values for labels, cursors and the spectrum. One count
 * is a step of full scale / 256, and zero lies at count 255 minus the channel's offset position.
 * CALC_VOLTAGE uses this to fill the FFT input, and CALC_FILTERCOUNT goes the other way, from
 * filtered output back to counts. CALCULATION derives the cursor, offset, trigger and time texts
 * in one pass, keeping times in microseconds until their unit is chosen.
 */
#include "Measure.h"

#include <algorithm>
#include <cmath>

namespace varnelta {

namespace {

// Unit and divisor of times in microseconds: "uSec" below 1,000, "mSec" below 1,000,000,
// else "Sec".
TUnitScale timeUnitFor(double us)
{
    if (us < 1000.0)
        return {1.0, QStringLiteral("uSec")};
    if (us < 1000000.0)
        return {1000.0, QStringLiteral("mSec")};
    return {1000000.0, QStringLiteral("Sec")};
}

}  // namespace

// Drops the sign of a value that rounds to zero: -0.004 with two decimals reads "0.00", while
// -0.006 keeps its sign as "-0.01". Comparing with a formatted zero makes this work for the signs
// and separators of the given locale.
QString formatFixed(double v, int decimals, const QLocale& locale)
{
    const QString text = locale.toString(v, 'f', decimals);
    if (std::signbit(v)) {
        const QString zero = locale.toString(0.0, 'f', decimals);
        if (text == locale.negativeSign() + zero)
            return zero;
    }
    return text;
}

bool isOscilloscopeMode(int mode) { return mode == kModeScope || mode == kModeAutoScale; }

// Outside the two oscilloscope modes the chosen sensor is ignored and entry 0 applies.
int sensorForMode(const TScopeSettings& s) { return isOscilloscopeMode(s.m_iMode) ? s.m_iSensor : 0; }

double spectrumFactor(const TScopeSettings& s)
{
    return isOscilloscopeMode(s.m_iMode) ? sensorInfo(s.m_iSensor).spectrumFactor : 1.0;
}

// The unit follows the full scale, not the value, so the readings of a channel keep one unit: at
// full scale 2000 a value of 50 becomes 0.05 of the large unit.
TUnitScale unitScaleFor(double fullScale, int sensor)
{
    const SensorEntry& e = sensorInfo(sensor);
    if (fullScale >= 1000.0)
        return {1000.0, QLatin1String(e.unitLarge)};
    return {1.0, QLatin1String(e.unitSmall)};
}

QString countValueText(const TScopeSettings& s, int ch, int count)
{
    // A channel number outside 0 and 1 is taken as the nearer one, which keeps the offset lookup
    // inside its array.
    const int c = std::clamp(ch, 0, 1);
    const int sensor = sensorForMode(s);
    const double fs = fullScaleOfLabel(sensor, c == 0 ? s.m_strcmbCh1Vtxt : s.m_strcmbCh2Vtxt);
    const TUnitScale u = unitScaleFor(fs, sensor);
    const double step = fs / 256.0;
    // With full scale 2560 a step is 10 and the divisor 1000. Offset position 155 puts zero at
    // count 100, so count 150 gives (1500 - 1000) / 1000 = 0.50.
    return formatFixed((step * count - step * (255 - s.m_iOfsPos[size_t(c)])) / u.divisor, 2) + u.unit;
}

void CALC_VOLTAGE(const TScopeSettings& s, std::span<const uint16_t> raw1,
                  std::span<const uint16_t> raw2, TFFTArrays& arrays)
{
    const double factor = spectrumFactor(s);
    for (int ch = 0; ch < 2; ++ch) {
        const std::span<const uint16_t> raw = ch == 0 ? raw1 : raw2;
        auto& in = ch == 0 ? arrays.gFFTIn1 : arrays.gFFTIn2;
        const long double count = (long double)fullScaleOfLabel(s.m_iSensor, s.rangeText(ch)) / 256.0L;
        const int zero = 255 - s.m_iOfsPos[ch];
        // If raw is shorter than the FFT input, the remaining input elements keep their old
        // values.
        const size_t n = std::min(raw.size(), in.size());
        // Full scale 2560, zero count 100 and factor 1 turn count 150 into 50 * 10 / 1000 = 0.5.
        for (size_t i = 0; i < n; ++i)
            in[i] = (long double)(int(raw[i]) - zero) * count / 1000.0L * (long double)factor;
    }
}

void CALC_FILTERCOUNT(const TScopeSettings& s, TFFTArrays& arrays,
                      std::array<int32_t, kSamplesPerBlock>& gIFFTCnt1,
                      std::array<int32_t, kSamplesPerBlock>& gIFFTCnt2)
{
    const double factor = spectrumFactor(s);
    for (int ch = 0; ch < 2; ++ch) {
        auto& out = ch == 0 ? arrays.gIFFTOut1 : arrays.gIFFTOut2;
        auto& cnt = ch == 0 ? gIFFTCnt1 : gIFFTCnt2;
        const double count = fullScaleOfLabel(s.m_iSensor, s.rangeText(ch)) / 256.0;
        const int zero = 255 - s.m_iOfsPos[ch];
        for (int i = 0; i < kSamplesPerBlock; ++i) {
            // Full scale and factor must be chosen as in CALC_VOLTAGE, or the counts no longer
            // match the original trace. With step 10, zero count 100 and factor 1, an output of
            // 0.25 gives y = 500 and count 50 + 100 = 150.
            const double y = out[size_t(i)] * 2000.0 / factor;
            // Clamp before converting, so that a value far off the screen cannot overflow.
            const double c = std::floor(y / count) + zero;
            // NaN is caught first, since clamping would let it through and its conversion to an
            // integer is undefined; it is drawn on the zero line.
            cnt[size_t(i)] = std::isnan(c) ? zero : int32_t(std::clamp(c, 0.0, 255.0));
            // The array is changed in place, and the net effect is a division by factor. Run this
            // once per inverse transform, as a second call would divide again.
            out[size_t(i)] = y / 2000.0;
        }
    }
}

TDerivedLabels CALCULATION(const TScopeSettings& s, const TCursorState& cursor,
                           const TLoggerLabelInput& logger)
{
    TDerivedLabels out;
    const int sensor = sensorForMode(s);
    const double fs[2] = {fullScaleOfLabel(sensor, s.m_strcmbCh1Vtxt),
                          fullScaleOfLabel(sensor, s.m_strcmbCh2Vtxt)};
    const bool loggerMode = (s.m_iMode == kModeLogger);
    // The logger supplies its own time span; the other modes read it from the time base label.
    const uint32_t timescale = loggerMode ? logger.uiTimeScale : timeScaleOfLabel(s.m_strcmbSamptxt);
    out.m_TIMESCALE = timescale;

    // Times in microseconds; screen columns are 1/500 of the span.
    const TInGraphPos& p = cursor.m_tblCurPos;
    const double perColumn = double(timescale) / 500.0;
    double x1 = perColumn * p.CX1;
    double x2 = perColumn * p.CX2;
    double t = perColumn * s.m_iTrigT;
    const double dx = perColumn * (p.CX1 - p.CX2);
    // Two cursors on the same column give a frequency of 0 instead of a division by zero. A
    // distance of 250 microseconds gives 4,000 Hz.
    const double f = dx != 0.0 ? 1.0 / (dx / 1000000.0) : 0.0;
    out.dDeltaXUs = std::fabs(dx);
    out.dFreqHz = std::fabs(f);

    auto levelText = [&](int ch, int height) { return countValueText(s, ch, height); };

    // Cursor channel values.
    const int cc = std::clamp(cursor.iCursorCH, 0, 1);
    const TUnitScale cu = unitScaleFor(fs[cc], sensor);
    // A height at or below 0 counts as 0, the bottom of the scale.
    const double y1 = p.CY1 > 0 ? fs[cc] / 256.0 * p.CY1 : 0.0;
    const double y2 = p.CY2 > 0 ? fs[cc] / 256.0 * p.CY2 : 0.0;
    const double z = fs[cc] / 256.0 * (255 - s.m_iOfsPos[cc]);
    out.dY1 = y1 / cu.divisor - z / cu.divisor;
    out.dY2 = y2 / cu.divisor - z / cu.divisor;

    // Offsets: the distance of the zero line from the screen centre (row 127).
    for (int ch = 0; ch < 2; ++ch) {
        const TUnitScale u = unitScaleFor(fs[ch], sensor);
        // Offset position 27 at full scale 2560 gives 100 * 2560 / 256 / 1000 = 1.00; position 127
        // gives 0.
        const double v = (127 - s.m_iOfsPos[ch]) * fs[ch] / 256.0 / u.divisor;
        (ch == 0 ? out.lblOfsCH1 : out.lblOfsCH2) = formatFixed(v, 2) + u.unit;
    }

    // Trigger levels.
    auto isChannel = [](int src) { return src == kTrigCH1 || src == kTrigCH2; };
    if (!loggerMode) {
        out.bTrigLVSet = true;
        const int src = s.m_icmbTrigCH;
        // The source also indexes the level table, so the channel test must come before the
        // lookup. For other sources the text stays empty.
        out.bTrigLVVisible = isChannel(src);
        if (out.bTrigLVVisible)
            out.lblTrigCh1V = levelText(src, s.m_iTrigLVtbl.m_iLVPos[src]);
    } else {
        if (logger.bStartTrigger) {
            // Set for any start trigger, even when its source is no channel and the text stays
            // empty; the stop trigger below works alike.
            out.bStartValSet = true;
            if (isChannel(logger.iStartCH))
                out.m_strTStartVal =
                    levelText(logger.iStartCH, s.m_iTrigLVtbl.m_iStaLVPos[logger.iStartCH]);
        }
        if (logger.bStopTrigger) {
            out.bStopValSet = true;
            if (isChannel(logger.iStopCH))
                out.m_strTStopVal =
                    levelText(logger.iStopCH, s.m_iTrigLVtbl.m_iStoLVPos[logger.iStopCH]);
        }
    }

    // X1, X2 and T share the unit of the span; X1 and X2 count from the trigger point.
    const TUnitScale tu = timeUnitFor(double(timescale));
    out.m_strTunit = tu.unit;
    x1 /= tu.divisor;
    x2 /= tu.divisor;
    t /= tu.divisor;
    // A span of 5,000 microseconds is shown in mSec, 0.01 per column. With CX1 at 100 and the
    // trigger at column 250, X1 is 1.0 - 2.5 = -1.5.
    x1 -= t;
    x2 -= t;
    out.dX1 = x1;
    out.dX2 = x2;

    const int pattern = cursor.m_iCurPat;
    if (pattern == kCurXOnly || pattern == kCurBoth) {
        out.bXLabels = true;
        out.lblCurX1 = formatFixed(x1, 3) + out.m_strTunit;
        out.lblCurX2 = formatFixed(x2, 3) + out.m_strTunit;
        // The distance and the frequency pick units by their own size, so the distance may show
        // another unit than X1 and X2. It must therefore start from dx, still in microseconds.
        const ScaledValue d = scaleTimeUs(std::fabs(dx));
        out.lblCurDelX = formatFixed(d.value, 3) + d.unit;
        const ScaledValue fr = scaleFrequencyHz(std::fabs(f));
        // Small values get more decimals to keep digits visible: 0.0123 is shown with four, 0.0005
        // with five.
        const int decimals = fr.value >= 1.0 ? 3 : (fr.value >= 0.001 ? 4 : 5);
        out.lblCurFreq = formatFixed(fr.value, decimals) + fr.unit;
    }
    if (pattern == kCurYOnly || pattern == kCurBoth) {
        out.bYLabels = true;
        out.lblCurY1 = formatFixed(out.dY1, 2) + cu.unit;
        out.lblCurY2 = formatFixed(out.dY2, 2) + cu.unit;
        // The offset is contained in both values and cancels out, so moving the zero line leaves
        // the difference unchanged.
        out.lblCurDelY = formatFixed(std::fabs(out.dY1 - out.dY2), 2) + cu.unit;
    }
    return out;
}

}  // namespace varnelta
