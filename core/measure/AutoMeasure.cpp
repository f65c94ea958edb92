/*
 * Computes the automatic measurement labels of both channels from one frame. Maximum, minimum and
 * mean come from the raw counts in the window that starts at m_Rp, while RMS and block mean cover
 * the whole block. The block means go into rings that outlive the call, and the average label is
 * the mean of a ring. Both channels are converted first; the second loop then fills only those
 * that are selected and displayed.
 */
#include "Measure.h"

#include <algorithm>
#include <cmath>

namespace varnelta {

const std::array<std::array<const char*, kMeasureLabelCount>, 2> kMeasureLabelNames = {{
    {"lblCH1Max", "lblCH1Min", "lblCH1PP", "lblCH1Mean", "lblCH1RMS", "lblCH1Avg", "lblCH1Fpeak",
     "lblCH1FMax"},
    {"lblCH2Max", "lblCH2Min", "lblCH2PP", "lblCH2Mean", "lblCH2RMS", "lblCH2Avg", "lblCH2Fpeak",
     "lblCH2FMax"},
}};

// The minimum starts high and the maximum low, so that counts from 0 to 255 replace them. The sums
// must restart at 0 because accumulation adds to them.
void InitAutoMValTbl(TAutoMValtbl& t)
{
    t.MINCH1 = t.MINCH2 = 255;
    t.MAXCH1 = t.MAXCH2 = 0;
    t.MEANCH1 = t.MEANCH2 = 0;
}

void AccumulateAutoMValTbl(TAutoMValtbl& t, std::span<const uint16_t> raw1,
                           std::span<const uint16_t> raw2, int m_Rp)
{
    auto scan = [m_Rp](std::span<const uint16_t> raw, int32_t& mn, int32_t& mx, int32_t& sum) {
        // The window is cut to the array at both ends, so a negative or late m_Rp scans fewer
        // samples instead of reading outside the data.
        const int first = std::max(m_Rp, 0);
        const int last = std::min(m_Rp + kScreenPoints, int(raw.size()));
        for (int i = first; i < last; ++i) {
            const int32_t v = raw[size_t(i)];
            mn = std::min(mn, v);
            mx = std::max(mx, v);
            sum += v;
        }
    };
    scan(raw1, t.MINCH1, t.MAXCH1, t.MEANCH1);
    scan(raw2, t.MINCH2, t.MAXCH2, t.MEANCH2);
    // The factor is 1/500 whatever number of samples was scanned: 500 counts adding up to 64,000
    // give a mean of 128.
    t.fdMEANCH1 = t.MEANCH1 * 0.002;
    t.fdMEANCH2 = t.MEANCH2 * 0.002;
}

TMeasureLabels TAutoMeasure::Update(const TScopeSettings& s, const TMeasureFrame& frame,
                                    const QLocale& locale)
{
    TMeasureLabels out;
    const int choice = frame.m_iAutoMeasure;
    if (choice < kMeasCH1 || choice > kMeasBoth)
        return out;  // "None": every label empty, nothing measured
    // Both channels need a full block even when one is selected, because the conversion loop below
    // reads both.
    if (frame.raw1.size() < size_t(kSamplesPerBlock) || frame.raw2.size() < size_t(kSamplesPerBlock))
        return out;

    InitAutoMValTbl(m_AutoMValtbl);
    AccumulateAutoMValTbl(m_AutoMValtbl, frame.raw1, frame.raw2, s.m_Rp);

    const int sensor = sensorForMode(s);
    double fs[2];
    TUnitScale unit[2];
    double blockMean[2], rms[2];
    for (int ch = 0; ch < 2; ++ch) {
        fs[ch] = fullScaleOfLabel(sensor, s.rangeText(ch));
        unit[ch] = unitScaleFor(fs[ch], sensor);
        // RMS and block mean over all 1,024 samples, in the display unit.
        const double fsShown = fs[ch] / unit[ch].divisor;
        // The zero line lies at count 255 minus the offset position. With a full scale of 512 and
        // divisor 1, a step is 2; offset position 127 puts zero at count 128, so count 138 reads
        // 20.
        const double zeroShown = fsShown / 256.0 * (255 - s.m_iOfsPos[ch]);
        const std::span<const uint16_t> raw = ch == 0 ? frame.raw1 : frame.raw2;
        double sum = 0, sumSq = 0;
        for (int i = 0; i < kSamplesPerBlock; ++i) {
            const double v = fsShown / 256.0 * raw[size_t(i)] - zeroShown;
            sum += v;
            sumSq += v * v;
        }
        blockMean[ch] = sum / kSamplesPerBlock;
        rms[ch] = std::sqrt(sumSq / kSamplesPerBlock);
    }
    // Stored before the selection is looked at, so the rings of both channels advance together
    // under one index. Frames shown while stopped or filtered add nothing to the average.
    if (frame.bRunning && !frame.bFilteredShown) {
        m_dMeanAcum1[size_t(m_iMeanAvgCount)] = blockMean[0];
        m_dMeanAcum2[size_t(m_iMeanAvgCount)] = blockMean[1];
        m_iMeanAvgCount = (m_iMeanAvgCount + 1) % kMeanRingSize;
    }

    const double binWidth = timeBase(s.m_iSampRate).sampleRate / kFFTPoints;
    const QString spectrumUnit = QLatin1String(sensorInfo(s.m_iSensor).spectrumUnit);
    for (int ch = 0; ch < 2; ++ch) {
        const bool selected = (choice == ch || choice == kMeasBoth);
        const bool displayed = (s.m_iDispWave == ch || s.m_iDispWave == 2);
        if (!selected || !displayed)
            continue;
        TChannelMeasure& m = out.ch[size_t(ch)];
        m.bFilled = true;

        const int32_t rawMax = ch == 0 ? m_AutoMValtbl.MAXCH1 : m_AutoMValtbl.MAXCH2;
        const int32_t rawMin = ch == 0 ? m_AutoMValtbl.MINCH1 : m_AutoMValtbl.MINCH2;
        const double rawMean = ch == 0 ? m_AutoMValtbl.fdMEANCH1 : m_AutoMValtbl.fdMEANCH2;
        const double count = fs[ch] / 256.0;
        const double d = unit[ch].divisor;
        const double zero = count * (255 - s.m_iOfsPos[ch]) / d;
        m.max = count * rawMax / d - zero;
        m.min = count * rawMin / d - zero;
        m.mean = count * rawMean / d - zero;
        m.pp = std::fabs(m.max - m.min);
        m.rms = rms[ch];
        m.blockMean = blockMean[ch];
        const auto& ring = ch == 0 ? m_dMeanAcum1 : m_dMeanAcum2;
        double ringSum = 0;
        for (double v : ring)
            ringSum += v;
        // Divides by the ring size, not by the number of means stored so far.
        m.avg = ringSum / kMeanRingSize;

        const QString& u = unit[ch].unit;
        // The numeric fields above are filled in either case; a filtered display replaces only the
        // six label texts. The loop relies on the label numbers from kLblMax to kLblAvg being
        // consecutive.
        if (frame.bFilteredShown) {
            for (int l = kLblMax; l <= kLblAvg; ++l)
                m.labels[size_t(l)] = QStringLiteral("---");
        } else {
            m.labels[kLblMax] = formatFixed(m.max, 2) + u;
            m.labels[kLblMin] = formatFixed(m.min, 2) + u;
            m.labels[kLblPP] = formatFixed(m.pp, 2) + u;
            m.labels[kLblMean] = formatFixed(m.mean, 2) + u;
            // RMS and average use the caller's locale; the four labels above use the default of
            // formatFixed.
            m.labels[kLblRMS] = formatFixed(m.rms, 2, locale) + u;
            m.labels[kLblAvg] = formatFixed(m.avg, 2, locale) + u;
        }

        if (frame.bSpectrumOn && frame.spectra) {
            const auto& dB = ch == 0 ? frame.spectra->gFFTdB1 : frame.spectra->gFFTdB2;
            // Also the floor of the search: if no bin exceeds -200, bin 0 is reported with -200.
            double best = -200.0;
            int bin = 0;
            for (int k = 0; k < kFFTShownBins; ++k) {
                if (dB[size_t(k)] > best) {  // strictly larger: the lowest bin wins a tie
                    best = dB[size_t(k)];
                    bin = k;
                }
            }
            m.bPeak = true;
            m.peakBin = bin;
            // With bins 50 Hz apart, bin 10 gives 500 Hz.
            m.fpeakHz = bin * binWidth;
            m.fftMax = best;
            const ScaledValue f = scaleFrequencyHz(m.fpeakHz);
            m.labels[kLblFpeak] = formatFixed(f.value, 2) + f.unit;
            m.labels[kLblFMax] = formatFixed(best, 3) + spectrumUnit;
            out.GSAMPTUNIT = f.unit;
        }
    }
    return out;
}

}  // namespace varnelta
