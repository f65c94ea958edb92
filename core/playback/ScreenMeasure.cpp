/*
 * Turns the raw bytes of one screen into measurement texts, cursor read-outs and the input of the
 * FFT, and turns filtered FFT output back into screen bytes. The conversions share one rule:
 * subtract the channel's zero level and multiply by the full scale per row. screenMeasureInput
 * gathers the scales from the recording, and TScreenMeasure works from that input alone, keeping a
 * ring of recent means between calls. Spectrum work starts with screenSpectrumInput, which must
 * fill the arrays before the engine runs; filteredScreen then undoes the same scaling.
 */
#include "ScreenMeasure.h"

#include "Measure.h"
#include "ScopeTables.h"

#include <algorithm>
#include <cmath>

namespace varnelta {

// One row per channel, in the order MAX, MIN, P-P, MEAN, AVG, FPEAK, FMAX. The average names are
// spelled with a lower-case h, so a lookup must match them exactly.
const std::array<std::array<const char*, kAnalyzerMeasureLabelCount>, 2> kAnalyzerMeasureLabels = {{
    {"lblCH1Max", "lblCH1Min", "lblCH1PP", "lblCH1Mean", "lblCh1Avg", "lblCH1Fpeak", "lblCH1FMax"},
    {"lblCH2Max", "lblCH2Min", "lblCH2PP", "lblCH2Mean", "lblCh2Avg", "lblCH2Fpeak", "lblCH2FMax"},
}};

TScreenMeasureInput screenMeasureInput(const TAnalyzerRecording& rec, int sensorIn,
                                       const TScreenBytes& screen)
{
    TScreenMeasureInput in;
    // Held by pointer, so the screen must outlive the returned input. The menu, the displayed
    // channels and the spectra are left for the caller to set.
    in.screen = &screen;
    in.sensor = rec.effectiveSensor(sensorIn);
    for (int ch = 0; ch < 2; ++ch) {
        in.divText[static_cast<size_t>(ch)] =
            divisionText(in.sensor, rec.rangeIndex(ch), rec.probeIndex(ch));
        in.zero[static_cast<size_t>(ch)] = rec.zeroLevel(ch);
    }
    in.binWidthHz = rec.binWidthHz();
    return in;
}

namespace {

// A channel's full scale in the unit of its texts: mV (mG) below 1,000, else V (G).
struct TDisplayScale {
    double fullScale = 0;   // 8 divisions in the display unit
    double zeroTerm = 0;    // full scale / 256 × zero line, display unit
    QString unit;
};

TDisplayScale displayScale(int sensor, const QString& divText, int zero)
{
    TDisplayScale d;
    const double f = divisionTextFullScale(sensor, divText);
    // The unit follows the channel's full scale, not the single value, so the level texts of a
    // channel share one unit and a small reading does not switch to a finer one.
    const TUnitScale u = unitScaleFor(f, sensor);
    d.fullScale = f / u.divisor;
    d.zeroTerm = d.fullScale / 256.0 * zero;
    d.unit = u.unit;
    return d;
}

// Takes no locale, unlike MEAN and AVG, which are formatted with the caller's.
QString valueUnit(double v, int decimals, const QString& unit)
{
    return formatFixed(v, decimals) + unit;
}

} // namespace

void TScreenMeasure::clearAverages()
{
    // The slots must be zeroed along with the index, because the average sums the whole ring
    // however few screens it has seen.
    m_dMeanAcum1.fill(0.0);
    m_dMeanAcum2.fill(0.0);
    m_iMeanAvgCount = 0;
}

TScreenMeasureTexts TScreenMeasure::RefreshMeasurements(const TScreenMeasureInput& in,
                                                        const QLocale& locale)
{
    TScreenMeasureTexts out;
    if (!in.screen || in.menu == AnalyzerMeasureMenu::None) {
        // The mark is dropped even when nothing is measured, so it cannot carry over to a later
        // screen. The ring is left as it is.
        m_bAutoMFromMnu = false;
        return out;
    }
    const TScreenBytes& s = *in.screen;
    std::array<TDisplayScale, 2> scale;
    for (size_t k = 0; k < 2; ++k)
        scale[k] = displayScale(in.sensor, in.divText[k], in.zero[k]);

    const bool both = in.menu == AnalyzerMeasureMenu::Both;
    std::array<bool, 2> measured{in.menu == AnalyzerMeasureMenu::CH1 || both,
                                 in.menu == AnalyzerMeasureMenu::CH2 || both};
    std::array<bool, 2> filled{measured[0] && in.displayed[0], measured[1] && in.displayed[1]};

    // AutoMeasureMeanEx: the means of both channels and the running average, when a measured
    // channel is shown ("BOTH" always computes them).
    if (both || filled[0] || filled[1]) {
        // Both channels enter the ring even when the menu measures one, so the two rings stay in
        // step on the shared index.
        std::array<double, 2> mean{};
        for (size_t k = 0; k < 2; ++k) {
            double sum = 0;
            for (int i = 0; i < kAnalyzerScreenSamples; ++i)
                sum += scale[k].fullScale / 256.0 * s[static_cast<size_t>(2 * i) + k]
                       - scale[k].zeroTerm;
            mean[k] = sum / kAnalyzerScreenSamples;
        }
        if (m_bAutoMFromMnu) {
            // A marked call measures a screen without counting it as a new one: the ring stays as
            // it is, except at index 0, where the mean goes into slot 0 without advancing and the
            // next counted screen overwrites it.
            if (m_iMeanAvgCount == 0) {
                m_dMeanAcum1[0] = mean[0];
                m_dMeanAcum2[0] = mean[1];
            }
        } else {
            m_dMeanAcum1[static_cast<size_t>(m_iMeanAvgCount)] = mean[0];
            m_dMeanAcum2[static_cast<size_t>(m_iMeanAvgCount)] = mean[1];
            m_iMeanAvgCount = (m_iMeanAvgCount + 1) % kAnalyzerMeanRingSize;
        }
        for (size_t k = 0; k < 2; ++k) {
            const auto& ring = k == 0 ? m_dMeanAcum1 : m_dMeanAcum2;
            double total = 0;
            for (double v : ring)
                total += v;
            TAnalyzerChannelMeasure& c = out.ch[k];
            c.mean = mean[k];
            // Divided by the ring size, not by the screens seen so far: after clearAverages a
            // steady signal's average climbs towards its mean as the slots fill.
            c.avg = total / kAnalyzerMeanRingSize;
            if (filled[k]) {
                c.labels[kAnaLblMean] = formatGrouped(c.mean, 2, locale) + scale[k].unit;
                c.labels[kAnaLblAvg] = formatGrouped(c.avg, 2, locale) + scale[k].unit;
            }
        }
    }
    // The mark holds for one call.
    m_bAutoMFromMnu = false;

    for (size_t k = 0; k < 2; ++k) {
        if (!filled[k])
            continue;
        TAnalyzerChannelMeasure& c = out.ch[k];
        int hi = 0, lo = 255;
        if (in.extremeRecords.size() >= 2) {
            // Seeded from the first record because these values can exceed a byte: if each record
            // were 256, a minimum starting at 255 would be wrong. The size test above ensures that
            // both channels have a first record.
            hi = lo = in.extremeRecords[k];
            for (size_t i = k; i < in.extremeRecords.size(); i += 2) {
                hi = std::max<int>(hi, in.extremeRecords[i]);
                lo = std::min<int>(lo, in.extremeRecords[i]);
            }
        } else {
            for (int i = 0; i < kAnalyzerScreenSamples; ++i) {
                const int v = s[static_cast<size_t>(2 * i) + k];
                hi = std::max(hi, v);
                lo = std::min(lo, v);
            }
        }
        const double step = scale[k].fullScale / 256.0;
        c.filled = true;
        c.max = step * hi - scale[k].zeroTerm;
        c.min = step * lo - scale[k].zeroTerm;
        c.pp = std::fabs(c.max - c.min);
        c.labels[kAnaLblMax] = valueUnit(c.max, 2, scale[k].unit);
        c.labels[kAnaLblMin] = valueUnit(c.min, 2, scale[k].unit);
        c.labels[kAnaLblPP] = valueUnit(c.pp, 2, scale[k].unit);

        if (!in.fftOn || !in.spectra)
            continue;
        const auto& db = k == 0 ? in.spectra->gFFTdB1 : in.spectra->gFFTdB2;
        // A bin must exceed -200 to count. If none does, bin 0 remains and the texts show 0 Hz and
        // -200. The search skips bin 0, the constant part of the signal, and on a tie keeps the
        // lower bin.
        double best = -200.0;
        int bin = 0;
        for (int b = 1; b < kAnalyzerScreenSamples / 2; ++b) {
            if (db[static_cast<size_t>(b)] > best) {
                best = db[static_cast<size_t>(b)];
                bin = b;
            }
        }
        c.peak = true;
        c.peakBin = bin;
        // Bin 10 at a width of 976.5625 Hz is 9765.625 Hz, which the steps below turn into
        // 9.765625 with the unit KHz.
        c.fpeakHz = bin * in.binWidthHz;
        c.fftMax = best;
        QString unit = QStringLiteral("Hz");
        double f = c.fpeakHz;
        if (f >= 1e6) {
            f /= 1e6;
            unit = QStringLiteral("MHz");
        } else if (f >= 1000.0) {
            f /= 1000.0;
            unit = QStringLiteral("KHz");
        }
        c.labels[kAnaLblFpeak] = valueUnit(f, 2, unit);
        c.labels[kAnaLblFMax] = valueUnit(best, 3, QLatin1String(sensorUnits(in.sensor).fft));
    }
    return out;
}

double analyzerRowValue(const TAnalyzerRecording& rec, int sensorIn, int ch, int row)
{
    // RefreshCursorReadouts passes a sensor that has already been through effectiveSensor, so
    // mapping a sensor twice must give the same result as mapping it once.
    const int sensor = rec.effectiveSensor(sensorIn);
    return sensorFullScale(sensor, rec.rangeIndex(ch)) / (kAnalyzerGraphHeight - 1)
           * (row - rec.zeroLevel(ch)) * sensorProbeFactor(sensor, rec.probeIndex(ch));
}

TCursorReadouts RefreshCursorReadouts(const TAnalyzerRecording* rec, int sensorIn,
                                      const TAnalyzerCurPos& curPos, int cursorCh,
                                      bool trigSearchOn, int trigCh, const QLocale& locale)
{
    TCursorReadouts r;
    if (!rec || !rec->isOpen()) {
        // The texts become dashes while the numeric fields keep their defaults, so callers should
        // not read those as measured values.
        const QString dash = QStringLiteral("--");
        r.lblX1 = r.lblX2 = r.lblDX1 = r.lblFreqVal = r.lblY1 = r.lblY2 = r.lblDY1 = dash;
        r.lblTrigVal = QStringLiteral("--V");   // the settings bar's no-file text
        return r;
    }
    const int sensor = rec->effectiveSensor(sensorIn);
    const int k = cursorCh == 1 ? 1 : 0;
    const auto& cur = curPos[static_cast<size_t>(k)];
    r.y1 = analyzerRowValue(*rec, sensor, k, cur[kCurY1]);
    r.y2 = analyzerRowValue(*rec, sensor, k, cur[kCurY2]);
    r.lblY1 = formatValueText(r.y1, sensor, locale);
    r.lblY2 = formatValueText(r.y2, sensor, locale);
    r.lblDY1 = formatValueText(std::fabs(r.y1 - r.y2), sensor, locale);

    if (trigSearchOn) {
        // The trigger level is read and scaled with the search's channel, which may differ from
        // the one the cursors are on.
        const int t = trigCh == 1 ? 1 : 0;
        r.trigValue = analyzerRowValue(*rec, sensor, t, curPos[static_cast<size_t>(t)][kCurTrigLevel]);
        r.lblTrigVal = formatValueText(r.trigValue, sensor, locale);
    } else {
        r.lblTrigVal = QLatin1String(sensorUnits(sensor).none);
    }

    const double period = rec->samplePeriodUs();
    // Times are relative to the centre column: 100 columns to its right at 0.5 µs per sample is 50
    // µs, and columns to its left are negative.
    r.t1Us = (cur[kCurX1] - kAnalyzerCentreColumn) * period;
    r.t2Us = (cur[kCurX2] - kAnalyzerCentreColumn) * period;
    r.dtUs = std::fabs(r.t1Us - r.t2Us);
    r.lblX1 = formatTimeText(r.t1Us, locale);
    r.lblX2 = formatTimeText(r.t2Us, locale);
    r.lblDX1 = formatTimeText(r.dtUs, locale);
    // Truncation makes a difference below 1 µs count as 0, which also keeps a zero difference out
    // of the division. Since the time is in µs, its inverse is in MHz: 4 µs gives 0.25.
    r.fMHz = std::trunc(r.dtUs) != 0.0 ? 1.0 / r.dtUs : 0.0;
    r.lblFreqVal = formatFrequencyText(r.fMHz);
    return r;
}

double analyzerSpectrumFactor(int sensor, int probe)
{
    // Sensor 0 scales with the probe setting; the others have a fixed factor and ignore the probe.
    if (sensor == 0)
        return probeFactor(probe);
    return sensorInfo(sensor).spectrumFactor;
}

void screenSpectrumInput(const TAnalyzerRecording& rec, int sensorIn, const TScreenBytes& screen,
                         TFFTArrays& arrays)
{
    const int sensor = rec.effectiveSensor(sensorIn);
    for (int ch = 0; ch < 2; ++ch) {
        auto& in = ch == 0 ? arrays.gFFTIn1 : arrays.gFFTIn2;
        // Value of one row. With a full scale of 8, a factor of 1 and zero level 128, a byte of
        // 192 becomes 64 × 8 / 256 = 2. filteredScreen divides by the same product, so the two
        // must change together.
        const long double step = static_cast<long double>(sensorFullScale(sensor, rec.rangeIndex(ch)))
                                 / 256.0L * analyzerSpectrumFactor(sensor, rec.probeIndex(ch));
        const int zero = rec.zeroLevel(ch);
        for (int i = 0; i < kAnalyzerScreenSamples; ++i)
            in[static_cast<size_t>(i)] = (screen[static_cast<size_t>(2 * i + ch)] - zero) * step;
    }
}

TFFTband computeScreenSpectrum(const TAnalyzerRecording& rec, int sensorIn,
                               const TScreenBytes& screen, const TFFTRequest& request,
                               TFFTArrays& arrays)
{
    const int sensor = rec.effectiveSensor(sensorIn);
    screenSpectrumInput(rec, sensor, screen, arrays);
    // Works on a copy because the sensor in the caller's request is replaced by the effective one,
    // which keeps the engine's device in line with the scaling of the input.
    TFFTRequest req = request;
    req.iInputDevice = sensor;
    TRPMFFT fft(FFTProgram::Analyzer);
    return fft.CALC_FFT(req, arrays);
}

bool filteredScreen(const TAnalyzerRecording& rec, int sensorIn, const TFFTArrays& arrays,
                    TScreenBytes& out)
{
    // Without a valid inverse transform, out is left untouched, so the caller must check the
    // result before drawing it.
    if (!arrays.bIFFTValid)
        return false;
    const int sensor = rec.effectiveSensor(sensorIn);
    for (int ch = 0; ch < 2; ++ch) {
        const auto& filtered = ch == 0 ? arrays.gIFFTOut1 : arrays.gIFFTOut2;
        const double step = sensorFullScale(sensor, rec.rangeIndex(ch)) / 256.0
                            * analyzerSpectrumFactor(sensor, rec.probeIndex(ch));
        const int zero = rec.zeroLevel(ch);
        for (int i = 0; i < kAnalyzerScreenSamples; ++i) {
            // A step of 0 would divide by zero; the channel is then drawn flat at its zero level.
            const double rows = step != 0.0 ? filtered[static_cast<size_t>(i)] / step : 0.0;
            // The row count is doubled and then rounded down, also for negative values: 16 rows at
            // zero level 128 give 160, and -0.2 rows give 127. The clamp must come before the
            // cast, since converting an out-of-range double to a byte is undefined.
            const double v = std::floor(2.0 * rows) + zero;
            out[static_cast<size_t>(2 * i + ch)] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
        }
    }
    return true;
}

} // namespace varnelta
