/*
 * Writes an oscilloscope record as comma-separated rows: time, sample codes, converted values and,
 * on request, a frequency column with the spectrum beside it. waveCsvInput() gathers settings and
 * views of the sample arrays into one plain struct, waveCsvLines() checks that struct and builds
 * the rows, and waveCsvText() joins them. WriteWaveCsv() passes that last step to
 * output_detail::writeExport() as a callback. Nothing is kept between calls, and the samples are
 * not copied, so the arrays must stay alive and unchanged until the write returns.
 */
#include "WaveCsv.h"

#include "CsvText.h"
#include "OutputFile.h"
#include "RPMFFT.h"
#include "ScopeSettings.h"
#include "ScopeTables.h"
#include "locale/MsgIds.h"

namespace varnelta {

namespace {

constexpr int kScreenRows = 500;
constexpr int kRecordRows = 1024;
// Half of the 1,024 samples: bins 0..511 cover the frequencies below half the sample rate.
constexpr int kSpectrumRows = 512;
constexpr int kCsvMsgLocked = MsgIds::CsvFileHeld.number();

// One channel's value unit: below a full scale of 1,000 the small unit and values x 1,000.
struct ChannelUnit {
    QByteArray unit;
    bool small;
};

ChannelUnit channelUnit(double fullScale, const SensorEntry& sensor)
{
    // Exactly 1,000 already takes the large unit. The flag travels with the unit text because the
    // header prints one and the rows scale by the other; they have to agree.
    if (fullScale < 1000.0)
        return {QByteArray(sensor.unitSmall), true};
    return {QByteArray(sensor.unitLarge), false};
}

// Frequency column: unit, whether the rate's own unit is one step above it, decimals.
struct FreqFormat {
    QByteArray unit;
    bool stepDown = false;
    int decimals = 2;
};

FreqFormat freqFormat(double viewReso, double sampFreq)
{
    // Undoes the division by 1,024 to get the sample rate in Hz. The column ends near half that
    // rate, so the unit steps down when the half no longer reaches 1 in it: 1,000,000 Hz ends near
    // 500,000 and is shown in KHz, while 2,000,000 Hz stays in MHz.
    const double rate = viewReso * 1024.0;
    FreqFormat f;
    if (rate >= 1000000.0) {
        f.stepDown = rate / 2.0 < 1000000.0;
        f.unit = f.stepDown ? "KHz" : "MHz";
    } else if (rate >= 1000.0) {
        f.stepDown = rate / 2.0 < 1000.0;
        f.unit = f.stepDown ? "Hz" : "KHz";
    } else {
        f.unit = "Hz";
    }
    // Decimals follow the distance between bins, sampFreq / 1,024 in the rate's own unit. At 10 it
    // is about 0.0098 and two decimals do; at 1 it is about 0.00098 and needs three; below 1 it
    // needs four.
    if (f.stepDown)
        f.decimals = 3;
    else if (sampFreq >= 10.0)
        f.decimals = 2;
    else if (sampFreq >= 1.0)
        f.decimals = 3;
    else
        f.decimals = 4;
    return f;
}

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

TWaveCsvInput waveCsvInput(const TScopeSettings& s, std::span<const uint16_t> raw1,
                           std::span<const uint16_t> raw2, const TFFTArrays& arrays, bool spectrum,
                           bool waveReceived)
{
    // The spans are only views, so filling the struct copies no samples.
    TWaveCsvInput in;
    in.gRawCH1 = raw1;
    in.gRawCH2 = raw2;
    in.gFFTIn1 = arrays.gFFTIn1;
    in.gFFTIn2 = arrays.gFFTIn2;
    in.gFFTdB1 = arrays.gFFTdB1;
    in.gFFTdB2 = arrays.gFFTdB2;
    in.m_TIMESCALE = s.m_TIMESCALE;
    in.m_iTrigT = s.m_iTrigT;
    in.m_Rp = s.m_Rp;
    in.m_iSensor = s.m_iSensor;
    in.fullScale1 = s.fullScale(0);
    in.fullScale2 = s.fullScale(1);
    in.m_SAMPFREQ = s.m_SAMPFREQ;
    // The unit of the frequency column comes from this bin width, but its numbers come from
    // m_SAMPFREQ. Both have to describe the same time base, or the header and the column disagree.
    in.m_FFTviewReso = fftBinWidthHz(s.m_iSampRate);
    in.dispWave = s.m_iDispWave;
    in.spectrum = spectrum;
    in.waveReceived = waveReceived;
    return in;
}

bool waveCsvLines(const TWaveCsvInput& in, CsvVariant variant, QList<QByteArray>* lines,
                  QString* error)
{
    // Cleared before any check, so a refusal leaves an empty list and not the lines of an earlier
    // call.
    lines->clear();
    const bool ch1 = in.dispWave == 0 || in.dispWave == 2;
    const bool ch2 = in.dispWave == 1 || in.dispWave == 2;
    if (!ch1 && !ch2)
        return true;   // no channel checked in the Waveform menu: the file stays empty
    const bool full = variant == CsvVariant::FullRecord;
    const int rows = full ? kRecordRows : kScreenRows;
    // These four arrays are checked for both channels even when one is displayed. The spectra are
    // checked only for displayed channels, so the other one may be empty.
    if (in.gRawCH1.size() < kRecordRows || in.gRawCH2.size() < kRecordRows
        || in.gFFTIn1.size() < kRecordRows || in.gFFTIn2.size() < kRecordRows)
        return fail(error, QStringLiteral("a waveform array holds fewer than 1,024 samples"));
    if (in.spectrum && ((ch1 && in.gFFTdB1.size() < kSpectrumRows)
                        || (ch2 && in.gFFTdB2.size() < kSpectrumRows)))
        return fail(error, QStringLiteral("a spectrum holds fewer than 512 bins"));
    // Allows m_Rp from 0 to 524; the default 262 shows indexes 262..761. The full record uses m_Rp
    // only to place time 0, so it is not limited there.
    if (!full && (in.m_Rp < 0 || in.m_Rp + kScreenRows > kRecordRows))
        return fail(error, QStringLiteral("screen start %1 lies outside the record").arg(in.m_Rp));

    const SensorEntry& sensor = sensorInfo(in.m_iSensor);
    const long double factor = sensor.spectrumFactor;
    const ChannelUnit u1 = channelUnit(in.fullScale1, sensor);
    const ChannelUnit u2 = channelUnit(in.fullScale2, sensor);
    const ScaledValue timeUnit = scaleTimeUs(static_cast<double>(in.m_TIMESCALE));
    const QByteArray tunit = timeUnit.unit.toLatin1();
    // Microseconds per time unit; one sample lasts m_TIMESCALE / 500 microseconds.
    const double usPerUnit = tunit == "uSec" ? 1.0 : tunit == "mSec" ? 1000.0 : 1000000.0;
    // Both variants give time 0 to the same sample. With m_iTrigT 250 and m_Rp 262 it is row 250
    // of the screen, which is index 512, and row 512 of the full record.
    const int zeroIndex = full ? in.m_iTrigT + in.m_Rp : in.m_iTrigT;   // row of time 0

    // The stored values carry the sensor's spectrum factor, so it is divided out before the small
    // unit's x 1,000 is applied.
    const auto value = [&](std::span<const long double> fftIn, int index, bool small) {
        long double v = fftIn[static_cast<size_t>(index)] / factor;
        return small ? v * 1000.0L : v;
    };

    QByteArray header = csvWaveHeader(tunit, ch1, ch2, u1.unit, u2.unit);

    QList<QByteArray> rowsText;
    rowsText.reserve(rows);
    for (int k = 0; k < rows; ++k) {
        const int index = full ? k : in.m_Rp + k;
        // One division per row keeps the times exact to the printed digits.
        const double t = static_cast<double>(int64_t{k - zeroIndex} * int64_t{in.m_TIMESCALE})
                         / (500.0 * usPerUnit);
        QByteArray row;
        appendFixed(row, t, 3);
        const auto idx = static_cast<size_t>(index);
        // Both code columns come before both value columns. The header has to keep the same order,
        // so a change here needs one there.
        if (ch1) {
            row += ',';
            appendInt(row, in.gRawCH1[idx]);
        }
        if (ch2) {
            row += ',';
            appendInt(row, in.gRawCH2[idx]);
        }
        if (ch1) {
            row += ',';
            appendFixed(row, value(in.gFFTIn1, index, u1.small), 3);
        }
        if (ch2) {
            row += ',';
            appendFixed(row, value(in.gFFTIn2, index, u2.small), 3);
        }
        rowsText.append(row);
    }

    if (!in.spectrum) {
        lines->append(header);
        lines->append(rowsText);
        return true;
    }

    const FreqFormat ff = freqFormat(in.m_FFTviewReso, in.m_SAMPFREQ);
    const QByteArray sunit(sensor.spectrumUnit);
    header += ",FREQ[" + ff.unit + "]";
    if (ch1)
        header += ",CH1[" + sunit + "]";
    if (ch2)
        header += ",CH2[" + sunit + "]";
    lines->append(header);

    // Despite its name this is the bin width in the column's unit. After a step down the rate is
    // still in the larger unit, hence the x 1,000: a rate of 1 MHz gives 1,000 / 1,024, so bin 1
    // prints 0.977 KHz.
    const long double binHz = ff.stepDown ? in.m_SAMPFREQ * 1000.0L / 1024.0L
                                          : in.m_SAMPFREQ / 1024.0L;
    const auto spectrumText = [&](int j) {
        QByteArray s;
        appendFixed(s, binHz * j, ff.decimals);
        if (ch1) {
            s += ',';
            appendFixed(s, in.gFFTdB1[static_cast<size_t>(j)], 3);
        }
        if (ch2) {
            s += ',';
            appendFixed(s, in.gFFTdB2[static_cast<size_t>(j)], 3);
        }
        return s;
    };
    // Under the waveform columns that have run out, empty fields keep the spectrum in place.
    const QByteArray blank = ch1 && ch2 ? ",,,,," : ",,,";
    // The full record has more rows than bins, so rows 512..1,023 end after the waveform columns.
    if (full) {
        for (int i = 0; i < kRecordRows; ++i)
            lines->append(i < kSpectrumRows ? rowsText[i] + ',' + spectrumText(i) : rowsText[i]);
    } else {
        // The screen has fewer rows than bins, so bins 500..511 get lines of their own. The blank
        // stands for the time and two fields per displayed channel: five commas for both channels,
        // three for one.
        for (int j = 0; j < kSpectrumRows; ++j)
            lines->append(j < kScreenRows ? rowsText[j] + ',' + spectrumText(j)
                                          : blank + spectrumText(j));
    }
    return true;
}

bool waveCsvText(const TWaveCsvInput& in, CsvVariant variant, QByteArray* text, QString* error)
{
    QList<QByteArray> lines;
    // On failure *text keeps what it held and the reason is already in *error.
    if (!waveCsvLines(in, variant, &lines, error))
        return false;
    *text = csvJoinLines(lines);
    return true;
}

TOutputResult WriteWaveCsv(const QString& path, CsvVariant variant, const TWaveCsvInput& in)
{
    return output_detail::writeExport(path, in.waveReceived, kCsvMsgLocked,
                                      [&](QByteArray* text, QString* error) {
                                          return waveCsvText(in, variant, text, error);
                                      });
}

} // namespace varnelta
