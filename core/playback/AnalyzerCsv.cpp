/*
 * Writes the recording screen on display as comma-separated rows, with spectrum columns when
 * spectra are given. Times, values and frequencies are kept as integer fractions and turned into
 * text by appendRatio(), so their rounding does not depend on floating point; only the dB figures
 * are printed from doubles. analyzerCsvInput() collects the settings, analyzerCsvLines() builds
 * the rows, analyzerCsvText() joins them, and WriteCsvFile() refuses unsuitable targets before
 * passing the work on. The screen and the spectra are held by pointer and must outlive the input.
 */
#include "AnalyzerCsv.h"

#include "CsvText.h"
#include "OutputFile.h"
#include "RPMFFT.h"
#include "locale/MsgIds.h"

#include <QFileInfo>

#include <cmath>
#include <cstdint>

namespace varnelta {

namespace {

constexpr int kCsvMsgLocked = MsgIds::CsvFileHeld.number();
constexpr int kSpectrumRows = 512;

using Int = __int128;

// Exact in integers; a count of 0 or less gives 1.
Int pow10(int n)
{
    Int p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The exact decimal num / den with `decimals` decimals, rounded half away from zero ("." point).
void appendRatio(QByteArray& out, Int num, Int den, int decimals)
{
    // The sign is moved to the numerator and then set aside, because integer division cuts toward
    // zero and rounding has to work on the magnitude.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool negative = num < 0;
    const Int scaled = (negative ? -num : num) * pow10(decimals);
    // Adds one half before dividing, with both sides doubled to stay whole: 5 / 2 with no decimals
    // is (10 + 2) / 4 = 3, and -5 / 2 gives -3.
    const Int q = (2 * scaled + den) / (2 * den);
    // A negative number that rounds to zero gets no sign: -1 / 10,000 with three decimals prints
    // 0.000.
    if (negative && q != 0)
        out += '-';
    const Int unit = pow10(decimals);
    out += QByteArray::number(static_cast<qlonglong>(q / unit));
    if (decimals > 0) {
        const QByteArray frac = QByteArray::number(static_cast<qlonglong>(q % unit));
        out += '.';
        // Puts back the leading zeros a plain number loses: a remainder of 5 with three decimals
        // prints as 005.
        out += QByteArray(decimals - frac.size(), '0');
        out += frac;
    }
}

// A channel's value column: full scale in 1e-8 V (or G) times the probe factor for the probe;
// below 1 V (1 G) the small unit and values x 1000.
struct ValueColumn {
    Int num = 0;   // value = row x num / den
    Int den = 1;
    QByteArray unit;
};

ValueColumn valueColumn(const TAnalyzerCsvInput& in, int ch)
{
    const TSensorUnits units = sensorUnits(in.sensor);
    const auto c = static_cast<size_t>(ch);
    // Both factors are rounded to integers here, so later arithmetic is exact; the probe factor
    // has to be a whole number to survive this.
    const Int fs = static_cast<Int>(std::llround(sensorFullScale(in.sensor, in.range[c]) * 1e8))
                   * static_cast<Int>(std::llround(sensorProbeFactor(in.sensor, in.probe[c])));
    const bool small = fs < static_cast<Int>(100000000);
    // The full scale spans 256 codes. With 0.5 V and a probe factor of 1, fs is 50,000,000, so the
    // small unit applies and a difference of 128 codes gives 128 x 50,000,000,000 / 25,600,000,000
    // = 250.
    return {small ? fs * 1000 : fs, static_cast<Int>(256) * 100000000,
            QByteArray(small ? units.small : units.large)};
}

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

TAnalyzerCsvInput analyzerCsvInput(const TAnalyzerRecording& rec, int sensor,
                                   const TScreenBytes& view, int dispWave,
                                   const TFFTArrays* spectra)
{
    TAnalyzerCsvInput in;
    in.screen = &view;
    in.samplePeriodUs = rec.samplePeriodUs();
    in.sampleRateHz = rec.sampleRateHz();
    in.sensor = rec.effectiveSensor(sensor);
    for (int ch = 0; ch < 2; ++ch) {
        const auto c = static_cast<size_t>(ch);
        in.range[c] = rec.rangeIndex(ch);
        in.probe[c] = rec.probeIndex(ch);
        in.zero[c] = rec.zeroLevel(ch);
    }
    in.dispWave = dispWave;
    in.spectra = spectra;
    return in;
}

bool analyzerCsvLines(const TAnalyzerCsvInput& in, QList<QByteArray>* lines, QString* error)
{
    lines->clear();
    const bool ch1 = in.dispWave == 0 || in.dispWave == 2;
    const bool ch2 = in.dispWave == 1 || in.dispWave == 2;
    if (!ch1 && !ch2)
        return true;
    if (!in.screen)
        return fail(error, QStringLiteral("no screen is on display"));
    // Written as "not greater than zero" so that a NaN is refused as well.
    if (!(in.samplePeriodUs > 0) || !(in.sampleRateHz > 0))
        return fail(error, QStringLiteral("the recording has no sampling entry"));

    // Time of row i: i x the period, in picoseconds, shown in uSec, mSec or Sec.
    const Int periodPs = std::llround(in.samplePeriodUs * 1e6);
    const char* timeUnit = "mSec";
    Int timeDen = 1000000000;
    // The unit follows the time of one row, not of the whole screen, so later rows may pass 1,000.
    // A period of 2 microseconds selects uSec and row 3 prints 6.000; exactly 1,000 microseconds
    // selects mSec.
    if (in.samplePeriodUs < 1000.0) {
        timeUnit = "uSec";
        timeDen = 1000000;
    } else if (in.samplePeriodUs >= 1000000.0) {
        timeUnit = "Sec";
        timeDen = 1000000000000;
    }

    const ValueColumn v1 = valueColumn(in, 0);
    const ValueColumn v2 = valueColumn(in, 1);
    const TScreenBytes& screen = *in.screen;

    QByteArray header = csvWaveHeader(timeUnit, ch1, ch2, v1.unit, v2.unit);

    QList<QByteArray> rows;
    rows.reserve(kAnalyzerScreenSamples);
    for (int i = 0; i < kAnalyzerScreenSamples; ++i) {
        // The two channels alternate in the screen bytes, CH1 first: row 3 reads bytes 6 and 7.
        const int s1 = screen[static_cast<size_t>(2 * i)];
        const int s2 = screen[static_cast<size_t>(2 * i + 1)];
        QByteArray row;
        appendRatio(row, periodPs * i, timeDen, 3);
        if (ch1) {
            row += ',';
            appendInt(row, s1);
        }
        if (ch2) {
            row += ',';
            appendInt(row, s2);
        }
        if (ch1) {
            row += ',';
            // The zero level is taken off in codes before scaling, so a sample at that level
            // prints exactly 0.000.
            appendRatio(row, v1.num * (s1 - in.zero[0]), v1.den, 3);
        }
        if (ch2) {
            row += ',';
            appendRatio(row, v2.num * (s2 - in.zero[1]), v2.den, 3);
        }
        rows.append(row);
    }

    if (in.spectra) {
        // Frequency unit and decimals from the sample rate R (in mHz, exact).
        const Int rate = std::llround(in.sampleRateHz * 1000.0);
        const char* unit = "Hz";
        Int unitHz = 1;
        bool fine = false;
        // The rate is in mHz, so these limits are 1 MHz and 1 kHz. The smaller unit is used when
        // half the rate does not exceed 1 in the larger one; exactly 2 MHz is still shown in KHz.
        if (rate >= static_cast<Int>(1000000) * 1000) {
            fine = rate <= static_cast<Int>(2000000) * 1000;   // R / 2 not above 1 MHz
            unit = fine ? "KHz" : "MHz";
            unitHz = fine ? 1000 : 1000000;
        } else if (rate >= static_cast<Int>(1000) * 1000) {
            fine = rate <= static_cast<Int>(2000) * 1000;      // R / 2 not above 1 kHz
            unit = fine ? "Hz" : "KHz";
            unitHz = fine ? 1 : 1000;
        }
        int decimals = 3;
        // A rate of 20 MHz gets two decimals and 5 MHz three. Four are reached only below 1 Hz,
        // since the larger units are chosen at 1 or more.
        if (!fine)   // by the rate in its unit, R': 10 or more, 1 or more, below 1
            decimals = rate >= 10 * 1000 * unitHz ? 2 : rate >= 1000 * unitHz ? 3 : 4;
        const QByteArray fftUnit(sensorUnits(in.sensor).fft);
        header += ",FREQ[" + QByteArray(unit) + "]";
        if (ch1)
            header += ",CH1[" + fftUnit + "]";
        if (ch2)
            header += ",CH2[" + fftUnit + "]";
        // Bin j lies at j x rate / 1,024; the other factors turn mHz into the column's unit. At 1
        // MHz the unit is KHz and bin 1 is 1,000,000,000 / 1,024,000,000, printed as 0.977.
        const Int freqDen = static_cast<Int>(1024) * 1000 * unitHz;
        // Appends to rows already built, so the screen must have at least 512 of them. Rows after
        // the last bin keep only their waveform columns.
        for (int j = 0; j < kSpectrumRows; ++j) {
            QByteArray& row = rows[j];
            row += ',';
            appendRatio(row, rate * j, freqDen, decimals);
            if (ch1) {
                row += ',';
                appendFixed(row, in.spectra->gFFTdB1[static_cast<size_t>(j)], 3);
            }
            if (ch2) {
                row += ',';
                appendFixed(row, in.spectra->gFFTdB2[static_cast<size_t>(j)], 3);
            }
        }
    }
    // The caller's list is filled only after the checks have passed, so a refusal leaves it empty.
    lines->append(header);
    lines->append(rows);
    return true;
}

bool analyzerCsvText(const TAnalyzerCsvInput& in, QByteArray* text, QString* error)
{
    QList<QByteArray> lines;
    if (!analyzerCsvLines(in, &lines, error))
        return false;
    *text = csvJoinLines(lines);
    return true;
}

TOutputResult WriteCsvFile(const QString& path, const TAnalyzerCsvInput& in,
                           const QString& recordingPath)
{
    TOutputResult r;
    r.path = path;
    // Refused here because analyzerCsvLines() accepts such a choice and returns no lines, which
    // would give an empty file.
    if (in.dispWave < 0 || in.dispWave > 2) {
        r.status = OutputStatus::Refused;
        r.error = QStringLiteral("no waveform is displayed");
        return r;
    }
    // Canonical paths resolve symbolic links, so the recording is recognised under another name
    // too. The path is empty for a file that does not exist, and a new target therefore passes.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (!target.isEmpty() && !recordingPath.isEmpty()
        && target == QFileInfo(recordingPath).canonicalFilePath()) {
        r.status = OutputStatus::Locked;
        // The same message number as for a target held by another program, so the caller handles
        // both alike.
        r.msgId = kCsvMsgLocked;
        r.error = QStringLiteral("%1 is the recording on display").arg(path);
        return r;
    }
    // The constant true stands where the oscilloscope's writer passes its waveform-received flag;
    // a recording has no such condition.
    return output_detail::writeExport(path, true, kCsvMsgLocked,
                                      [&](QByteArray* text, QString* error) {
                                          return analyzerCsvText(in, text, error);
                                      });
}

} // namespace varnelta
