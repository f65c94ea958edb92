/*
 * Weights the stretch of screen between the two X cursors with a window and derives the outline, a
 * windowed copy of the screen, a long spectrum and the read-outs from it. UpdateAnalysisArea turns
 * the cursors into a start and width that CALC_FFT_LONG hands to the FFT engine, so the range must
 * be current before the spectrum is computed. In the other direction, CALC_FFT_LONG stores the
 * window kind that the next UpdateAnalysisArea weights with. DispFFT_LONG and RefreshMeasurements
 * just read what those two left behind.
 */
#include "PointDetector.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

namespace varnelta {

namespace {

// The analysis length the engine accepts: a power of two of 1 .. 1,024 (1,024 is the only length
// the menu sets).
int usableLength(int32_t size)
{
    // size & (size - 1) is 0 for a power of two: 512 & 511 gives 0 and passes, while 1000 & 999
    // gives 992 and falls back to 1,024. repeatAreaSize is a public field, so its value is checked
    // where it is used, not where it is set.
    if (size < 1 || size > kAnalyzerScreenSamples || (size & (size - 1)) != 0)
        return kRepeatAreaDefault;
    return size;
}

int roundToInt(long double v) { return static_cast<int>(std::lround(static_cast<double>(v))); }

} // namespace

QString pointDataPath(const QString& chosen)
{
    // suffix() is the part after the last dot, so "run" becomes "run.rep" but "run.1" keeps its
    // name. An empty choice stays empty.
    if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        return chosen + QStringLiteral(".rep");
    return chosen;
}

// Start 0 with the full screen width lets CALC_FFT_LONG cover the whole screen even before the
// first UpdateAnalysisArea.
TPointAnalysis::TPointAnalysis()
    : x_data_width(kAnalyzerScreenSamples),
      m_longdB1(kAnalyzerScreenSamples, kLongSpectrumEmpty),
      m_longdB2(kAnalyzerScreenSamples, kLongSpectrumEmpty)
{
}

void TPointAnalysis::memuRepeat1024Click()
{
    // The buffer and the long spectra keep their old contents here; they follow the switch when
    // UpdateAnalysisArea and CALC_FFT_LONG next run.
    m_bAnalysis = true;
    repeatAreaSize = kRepeatAreaDefault;
}

void TPointAnalysis::memuRepeatNoneClick() { m_bAnalysis = false; }

TRepeatMenuState TPointAnalysis::menuState(bool fileOpen) const
{
    TRepeatMenuState s;
    s.menuEnabled = fileOpen;
    s.offChecked = !m_bAnalysis;
    s.onChecked = m_bAnalysis;
    s.filterEnabled = !m_bAnalysis;
    return s;
}

double TPointAnalysis::fftBinWidthHz(double sampleRateHz) const
{
    const int n = m_bAnalysis ? usableLength(repeatAreaSize) : kAnalyzerScreenSamples;
    return sampleRateHz / n;
}

int TPointAnalysis::restRow(int offset)
{
    // A header offset field below 12 would put the zero line 255 - Offset above the top row.
    const int zero = 255 - std::clamp(offset, 0, 255);
    return zero + 1;
}

void TPointAnalysis::UpdateAnalysisArea(const TAnalyzerCurPos& curPos, int cursorCh,
                                        const TScreenBytes& screen,
                                        const std::array<int, 2>& offsets)
{
    const auto& cur = curPos[cursorCh == 1 ? 1 : 0];
    x1pos_fft_area = cur[kCurX1];
    x2pos_fft_area = cur[kCurX2];
    // Both cursor columns belong to the range, hence the + 1: X1 = 100 and X2 = 355 give start 100
    // and width 256, in either cursor order. The 64-bit difference cannot overflow.
    const int64_t width = std::llabs(int64_t{x1pos_fft_area} - x2pos_fft_area) + 1;
    x_data_width = static_cast<int32_t>(std::min<int64_t>(width, kAnalyzerScreenSamples));
    x_data_start = std::max<int32_t>(std::min(x1pos_fft_area, x2pos_fft_area), 0);

    FFTRangeWindow(selectedMado, x_data_start, x_data_width, weight, true);

    constexpr int n = kAnalyzerScreenSamples;
    for (int j = 0; j < n; ++j) {
        // The first half of the polygon runs left to right above the centre row, the second half
        // back from right to left below it. A weight of 1 gives rows 0 and 256, a weight of 0.5
        // rows 64 and 192.
        madoPt[static_cast<size_t>(j)] = {j, kOutlineCentreRow - roundToInt(128.0L * weight[size_t(j)])};
        madoPt[static_cast<size_t>(n + j)] = {
            n - j, kOutlineCentreRow + roundToInt(128.0L * weight[size_t(n - 1 - j)])};
    }

    const int length = usableLength(repeatAreaSize);
    zelk72datafftView.assign(static_cast<size_t>(2 * length), 0);
    for (int k = 0; k < 2; ++k) {
        const int rest = restRow(offsets[size_t(k)]);
        for (int j = 0; j < length; ++j) {
            const int s = screen[static_cast<size_t>(2 * j + k)];
            // The weight shrinks the distance to the rest row, not the sample itself. With offset
            // 127 the rest row is 129, so a sample of 201 at weight 0.5 becomes 72 × 0.5 + 129 =
            // 165.
            const long double v = (s - rest) * weight[size_t(j)] + rest;
            zelk72datafftView[static_cast<size_t>(2 * j + k)] = static_cast<int16_t>(roundToInt(v));
        }
    }
}

void TPointAnalysis::UpdateAnalysisArea(const TAnalyzerCurPos& curPos, int cursorCh,
                                        const TScreenBytes& screen, const TAnalyzerRecording& rec)
{
    UpdateAnalysisArea(curPos, cursorCh, screen, {rec.offset(0), rec.offset(1)});
}

bool TPointAnalysis::CALC_FFT_LONG(const TAnalyzerRecording& rec, int sensor,
                                   const TScreenBytes& screen, int mado)
{
    selectedMado = mado;
    const int length = usableLength(repeatAreaSize);
    auto arrays = std::make_unique<TFFTArrays>();
    screenSpectrumInput(rec, sensor, screen, *arrays);
    // The vectors grow but do not shrink: after a shorter length, the bins past it keep older
    // values, so readers must limit themselves to the current length.
    m_longdB1.resize(std::max<size_t>(m_longdB1.size(), size_t(length)), kLongSpectrumEmpty);
    m_longdB2.resize(std::max<size_t>(m_longdB2.size(), size_t(length)), kLongSpectrumEmpty);
    const auto n = static_cast<size_t>(length);
    TFFTLongRequest rq{x_data_start,
                       x_data_width,
                       std::span<const long double>(arrays->gFFTIn1.data(), n),
                       std::span<const long double>(arrays->gFFTIn2.data(), n),
                       std::span<double>(m_longdB1.data(), n),
                       std::span<double>(m_longdB2.data(), n)};
    return TRPMFFT(FFTProgram::Analyzer).CALC_FFT_LONG(mado, length, rq);
}

std::vector<double> TPointAnalysis::DispFFT_LONG(int ch, bool displayed, int length) const
{
    const auto& dB = ch == 1 ? m_longdB2 : m_longdB1;
    // Half the length is plotted, 512 points for 1,024. A negative length gives an empty series,
    // and one beyond the stored bins is cut to their count.
    const size_t points = static_cast<size_t>(std::clamp(length, 0, static_cast<int>(dB.size())) / 2);
    std::vector<double> series(points, kLongSpectrumEmpty);
    if (displayed)
        std::copy_n(dB.begin(), points, series.begin());
    return series;
}

int TPointAnalysis::analysisColumn(int i) const
{
    // With 256 records, record 3 lands on column 3 × 1024 / 256 = 12.
    return static_cast<int>(int64_t{i} * kAnalyzerScreenSamples / usableLength(repeatAreaSize));
}

int TPointAnalysis::analysisValue(int i, int ch) const
{
    // A negative i wraps to a huge index, so it fails the size test like one past the end and
    // reads as 0, as does the buffer before its first update.
    const size_t at = static_cast<size_t>(2 * i + (ch == 1 ? 1 : 0));
    return at < zelk72datafftView.size() ? zelk72datafftView[at] : 0;
}

TScreenMeasureTexts TPointAnalysis::RefreshMeasurements(TScreenMeasureInput in,
                                                        double sampleRateHz,
                                                        const QLocale& locale) const
{
    in.binWidthHz = fftBinWidthHz(sampleRateHz);
    // Declared outside the branch because in.spectra points into it until the measurement below
    // has finished.
    std::unique_ptr<TFFTArrays> longSpectra;
    if (m_bAnalysis) {
        in.extremeRecords = zelk72datafftView;
        if (in.fftOn) {
            // FPEAK and FFTMAX search bins 1-511 of the long spectra.
            longSpectra = std::make_unique<TFFTArrays>();
            // Bins past the copied length stay at -240, below the -200 where the peak search
            // starts, so they cannot be picked as the peak.
            longSpectra->gFFTdB1.fill(kLongSpectrumEmpty);
            longSpectra->gFFTdB2.fill(kLongSpectrumEmpty);
            const size_t n = std::min({m_longdB1.size(), m_longdB2.size(),
                                       longSpectra->gFFTdB1.size(),
                                       static_cast<size_t>(usableLength(repeatAreaSize))});
            std::copy_n(m_longdB1.begin(), n, longSpectra->gFFTdB1.begin());
            std::copy_n(m_longdB2.begin(), n, longSpectra->gFFTdB2.begin());
            in.spectra = longSpectra.get();
        }
    }
    TScreenMeasure measure;   // a fresh state: the Point Detector has no running average
    TScreenMeasureTexts t = measure.RefreshMeasurements(in, locale);
    for (TAnalyzerChannelMeasure& c : t.ch) {
        c.labels[kAnaLblAvg].clear();
        c.avg = 0;
    }
    return t;
}

QString pointDetectorTimeText(double us, const QLocale& locale)
{
    const double a = std::fabs(us);
    // The magnitude selects the unit and the sign stays in the text: 0.25 gives 250 nSec, -12.5
    // gives -12.50 uSec. Exactly 0 goes to the shared rule at the end.
    if (a > 0.0 && a < 1.0)
        return formatGrouped(us * 1000.0, 0, locale) + QStringLiteral(" nSec");
    if (a > 0.0 && a < 1000.0)
        return formatGrouped(us, 2, locale) + QStringLiteral(" uSec");
    return formatTimeText(us, locale);
}

QString pointDetectorFrequencyText(double dtUs)
{
    // Written as a negated >= so that a NaN difference also gets the dashes.
    if (!(dtUs >= 0.01))
        return QStringLiteral("--- Hz");
    return formatFrequencyText(1.0 / dtUs);
}

TCursorReadouts pointDetectorCursorReadouts(const TAnalyzerRecording* rec, int sensor,
                                            const TAnalyzerCurPos& curPos, int cursorCh,
                                            const QLocale& locale)
{
    TCursorReadouts r = RefreshCursorReadouts(rec, sensor, curPos, cursorCh, false, 0, locale);
    if (!rec || !rec->isOpen())
        return r;
    const auto& cur = curPos[cursorCh == 1 ? 1 : 0];
    // Δ from the column difference: the same time, without the cancellation of t1 - t2.
    r.dtUs = std::fabs(double(int64_t{cur[kCurX1]} - cur[kCurX2])) * rec->samplePeriodUs();
    r.lblX1 = pointDetectorTimeText(r.t1Us, locale);
    r.lblX2 = pointDetectorTimeText(r.t2Us, locale);
    r.lblDX1 = pointDetectorTimeText(r.dtUs, locale);
    // Replaces the shared read-out's frequency, which is 0 below 1 µs: a Δ of 0.5 µs gives 2 MHz
    // here.
    r.fMHz = r.dtUs >= 0.01 ? 1.0 / r.dtUs : 0.0;
    r.lblFreqVal = pointDetectorFrequencyText(r.dtUs);
    return r;
}

int pointDetectorWindowKind(const QString& name)
{
    // The position in this table is the kind returned ("Hamming" gives 2), so the order must not
    // change.
    static const char* const kNames[] = {"none", "hanning", "hamming", "blackman",
                                         "blackman-harris"};
    for (int i = 0; i < 5; ++i)
        if (name.compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace varnelta
