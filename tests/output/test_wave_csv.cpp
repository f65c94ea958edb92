// The waveform CSV file: lines of a known frame worked out by hand from the file layout, in both
// variants, for one channel and both, with and without the spectrum, and under a German locale.
#include "Measure.h"
#include "RPMFFT.h"
#include "ScopeSettings.h"
#include "WaveCsv.h"

#include "FileLock.h"
#include "TestFiles.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <string>

using namespace varnelta;
using testfiles::readAll;

namespace {

// The known frame: "100us/div" (screen span 1,000 us, one sample 2 us, time unit "mSec"), trigger
// column 250 (m_Rp 262), offsets 127 (zero line at code 128). CH1 "100mV/div" (full scale 800 mV,
// 3.125 mV per count, written in mV); CH2 with a 10:1 probe at "20V/div" (160,000 mV, 0.625 V per
// count, written in V). Every code is 128 except the few below.
struct KnownFrame {
    TScopeSettings s;
    std::array<uint16_t, 1024> raw1{};
    std::array<uint16_t, 1024> raw2{};
    TFFTArrays arrays;

    KnownFrame()
    {
        s.setTimeBase(7);
        s.setProbe(1, 1);
        s.setRange(0, 3);
        s.setRange(1, 7);
        s.m_iTrigT = 250;
        s.m_Rp = 262;
        s.m_iDispWave = 2;
        raw1.fill(128);
        raw2.fill(128);
        raw1[262] = 130;   //  +2 counts:   6.250 mV
        raw2[262] = 126;   //  -2 counts:  -1.250 V
        raw1[512] = 100;   // -28 counts: -87.500 mV
        raw1[761] = 255;   // +127 counts: 396.875 mV
        raw2[1023] = 0;    // -128 counts: -80.000 V
        arrays.gFFTdB1[0] = -6.021;
        arrays.gFFTdB1[1] = -40.5;
        arrays.gFFTdB1[500] = -100.125;
        arrays.gFFTdB1[511] = -120.0;
        arrays.gFFTdB2[1] = 3.75;
        arrays.gFFTdB2[511] = -0.5;
        arrays.gFFTdB1[512] = 99.0;   // beyond the written bins
    }

    TWaveCsvInput input(int dispWave, bool spectrum)
    {
        s.m_iDispWave = dispWave;
        CALC_VOLTAGE(s, raw1, raw2, arrays);
        return waveCsvInput(s, raw1, raw2, arrays, spectrum, true);
    }
};

QList<QByteArray> linesOf(const TWaveCsvInput& in, CsvVariant v)
{
    QList<QByteArray> lines;
    QString error;
    EXPECT_TRUE(waveCsvLines(in, v, &lines, &error)) << error.toStdString();
    return lines;
}

struct LineCase {
    const char* name;
    CsvVariant variant;
    int dispWave;
    bool spectrum;
    int lineCount;
    // (line number counted from 1, expected text)
    std::vector<std::pair<int, const char*>> lines;
};

class WaveCsvLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(WaveCsvLines, KnownFrame)
{
    const LineCase& c = GetParam();
    KnownFrame f;
    const QList<QByteArray> lines = linesOf(f.input(c.dispWave, c.spectrum), c.variant);
    ASSERT_EQ(lines.size(), c.lineCount);
    for (const auto& [n, text] : c.lines)
        EXPECT_EQ(lines[n - 1].toStdString(), text) << "line " << n;
}

const char* kHeadBoth =
    "Time[mSec],CH1[coordinate value],CH2[coordinate value],CH1[mV],CH2[V]";

INSTANTIATE_TEST_SUITE_P(
    Layout, WaveCsvLines,
    ::testing::Values(
        // Screen: row k is record index 262 + k at (k - 250) x 2 us.
        LineCase{"ScreenBoth", CsvVariant::Screen, 2, false, 501,
                 {{1, kHeadBoth},
                  {2, "-0.500,130,126,6.250,-1.250"},
                  {3, "-0.498,128,128,0.000,0.000"},
                  {252, "0.000,100,128,-87.500,0.000"},
                  {501, "0.498,255,128,396.875,0.000"}}},
        LineCase{"ScreenCH1", CsvVariant::Screen, 0, false, 501,
                 {{1, "Time[mSec],CH1[coordinate value],CH1[mV]"},
                  {2, "-0.500,130,6.250"},
                  {252, "0.000,100,-87.500"}}},
        LineCase{"ScreenCH2", CsvVariant::Screen, 1, false, 501,
                 {{1, "Time[mSec],CH2[coordinate value],CH2[V]"}, {2, "-0.500,126,-1.250"}}},
        // Full record: line i + 2 is record index i, time 0 at index 250 + 262 = 512.
        LineCase{"FullBoth", CsvVariant::FullRecord, 2, false, 1025,
                 {{1, kHeadBoth},
                  {2, "-1.024,128,128,0.000,0.000"},
                  {264, "-0.500,130,126,6.250,-1.250"},
                  {514, "0.000,100,128,-87.500,0.000"},
                  {1025, "1.022,128,0,0.000,-80.000"}}},
        // Spectrum at 500 KSa/s: unit KHz, A = 500, bin j at 500 / 1,024 x j written "%.2f".
        LineCase{"ScreenBothSpectrum", CsvVariant::Screen, 2, true, 513,
                 {{1, "Time[mSec],CH1[coordinate value],CH2[coordinate value],CH1[mV],CH2[V],"
                      "FREQ[KHz],CH1[dBV],CH2[dBV]"},
                  {2, "-0.500,130,126,6.250,-1.250,0.00,-6.021,0.000"},
                  {3, "-0.498,128,128,0.000,0.000,0.49,-40.500,3.750"},
                  {501, "0.498,255,128,396.875,0.000,243.65,0.000,0.000"},
                  {502, ",,,,,244.14,-100.125,0.000"},
                  {513, ",,,,,249.51,-120.000,-0.500"}}},
        LineCase{"ScreenCH2Spectrum", CsvVariant::Screen, 1, true, 513,
                 {{1, "Time[mSec],CH2[coordinate value],CH2[V],FREQ[KHz],CH2[dBV]"},
                  {3, "-0.498,128,0.000,0.49,3.750"},
                  {513, ",,,249.51,-0.500"}}},
        LineCase{"FullCH1Spectrum", CsvVariant::FullRecord, 0, true, 1025,
                 {{1, "Time[mSec],CH1[coordinate value],CH1[mV],FREQ[KHz],CH1[dBV]"},
                  {2, "-1.024,128,0.000,0.00,-6.021"},
                  {513, "-0.002,128,0.000,249.51,-120.000"},
                  {514, "0.000,100,-87.500"},
                  {1025, "1.022,128,0.000"}}}),
    [](const ::testing::TestParamInfo<LineCase>& i) { return std::string(i.param.name); });

TEST(WaveCsv, ScreenSpectrumRowsBeyondTheWaveformStartWithEmptyFields)
{
    KnownFrame f;
    const QList<QByteArray> lines = linesOf(f.input(2, true), CsvVariant::Screen);
    ASSERT_EQ(lines.size(), 513);
    for (int n = 502; n <= 513; ++n)
        EXPECT_TRUE(lines[n - 1].startsWith(",,,,,") && !lines[n - 1].startsWith(",,,,,,"))
            << "line " << n;
    EXPECT_FALSE(lines[500].startsWith(","));
}

TEST(WaveCsv, FullRecordTimeZeroIsTheTriggerSampleWhereverTheKnobIs)
{
    KnownFrame f;
    for (int trigT : {0, 137, 499}) {
        f.s.m_iTrigT = trigT;
        f.s.m_Rp = 512 - trigT;
        const QList<QByteArray> lines = linesOf(f.input(0, false), CsvVariant::FullRecord);
        ASSERT_EQ(lines.size(), 1025);
        EXPECT_EQ(lines[513].toStdString(), "0.000,100,-87.500") << "trigger column " << trigT;
    }
}

// Frequency unit and the text of bin 1 by time base; the time unit of the header.
struct FreqCase {
    int timeBase;
    const char* freqHeader;
    const char* bin1;
    const char* timeUnit;
};

class WaveCsvFrequency : public ::testing::TestWithParam<FreqCase> {};

TEST_P(WaveCsvFrequency, UnitAndDigits)
{
    const FreqCase& c = GetParam();
    KnownFrame f;
    f.s.setTimeBase(c.timeBase);
    const QList<QByteArray> lines = linesOf(f.input(0, true), CsvVariant::Screen);
    ASSERT_EQ(lines.size(), 513);
    EXPECT_EQ(lines[0].toStdString(),
              std::string("Time[") + c.timeUnit + "],CH1[coordinate value],CH1[mV],FREQ["
                  + c.freqHeader + "],CH1[dBV]");
    const QList<QByteArray> fields = lines[2].split(',');
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fields[3].toStdString(), c.bin1);
}

INSTANTIATE_TEST_SUITE_P(
    TimeBases, WaveCsvFrequency,
    ::testing::Values(
        FreqCase{0, "MHz", "0.10", "uSec"},     // 100 MSa/s: A = 100 MHz / 1,024
        FreqCase{6, "KHz", "0.977", "uSec"},    // 1 MSa/s: KHz one step below the rate's MHz
        FreqCase{9, "KHz", "0.10", "mSec"},     // 100 KSa/s: A = 100
        FreqCase{15, "Hz", "0.977", "mSec"},    // 1 KSa/s: Hz one step below the rate's KHz
        FreqCase{16, "Hz", "0.49", "Sec"},      // 500 Sa/s: A = 500 Hz
        FreqCase{22, "Hz", "0.005", "Sec"}));   // 5 Sa/s: A = 5, three decimals

TEST(WaveCsv, AccelerometerValuesInItsUnits)
{
    // Sensor 2: "100mG/div" (800 mG: 3.125 mG per count, written in mG) on CH1 and "200mG/div"
    // (1,600 mG: 6.25 mG per count, written in G) on CH2; code 136 is 8 counts above the zero.
    KnownFrame f;
    f.s.m_iSensor = 2;
    f.s.applySensor();
    f.s.setRange(0, 2);
    f.s.setRange(1, 3);
    f.raw1[262] = 136;
    f.raw2[262] = 136;
    const QList<QByteArray> lines = linesOf(f.input(2, true), CsvVariant::Screen);
    ASSERT_EQ(lines.size(), 513);
    EXPECT_EQ(lines[0].toStdString(),
              "Time[mSec],CH1[coordinate value],CH2[coordinate value],CH1[mG],CH2[G],FREQ[KHz],"
              "CH1[dB],CH2[dB]");
    EXPECT_TRUE(lines[1].startsWith("-0.500,136,136,25.000,0.050,")) << lines[1].toStdString();
}

TEST(WaveCsv, NoChannelCheckedGivesAnEmptyFile)
{
    KnownFrame f;
    QByteArray text = "x";
    ASSERT_TRUE(waveCsvText(f.input(3, true), CsvVariant::Screen, &text));
    EXPECT_TRUE(text.isEmpty());
}

TEST(WaveCsv, LinesEndInCarriageReturnLineFeed)
{
    KnownFrame f;
    QByteArray text;
    ASSERT_TRUE(waveCsvText(f.input(1, false), CsvVariant::Screen, &text));
    EXPECT_TRUE(text.startsWith("Time[mSec],CH2[coordinate value],CH2[V]\r\n-0.500,126,-1.250\r\n"));
    EXPECT_TRUE(text.endsWith("0.498,128,0.000\r\n"));
    EXPECT_EQ(text.count('\n'), 501);
    EXPECT_EQ(text.count('\r'), 501);
}

TEST(WaveCsv, RefusesArraysThatCannotMakeTheFile)
{
    KnownFrame f;
    TWaveCsvInput in = f.input(2, false);
    QList<QByteArray> lines;
    in.gRawCH2 = std::span<const uint16_t>(f.raw2.data(), 1000);
    EXPECT_FALSE(waveCsvLines(in, CsvVariant::Screen, &lines));
    in = f.input(2, false);
    in.m_Rp = 600;   // 600 + 499 lies beyond the record
    EXPECT_FALSE(waveCsvLines(in, CsvVariant::Screen, &lines));
    EXPECT_TRUE(waveCsvLines(in, CsvVariant::FullRecord, &lines));   // the full record has no window
}

// A locale whose decimal point is a comma for the C library, the C++ streams and Qt alike.
class GermanLocale {
public:
    GermanLocale()
    {
        m_oldC = std::setlocale(LC_ALL, nullptr);
        m_oldCpp = std::locale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
            // Build the locale into a folder of the test's own when the system has none.
            if (m_dir.isValid()) {
                const std::string dir = m_dir.path().toStdString();
                const std::string cmd =
                    "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
                if (std::system(cmd.c_str()) == 0) {
                    ::setenv("LOCPATH", dir.c_str(), 1);
                    std::setlocale(LC_ALL, "de_DE.UTF-8");
                }
            }
        }
    }
    ~GermanLocale()
    {
        std::setlocale(LC_ALL, m_oldC.c_str());
        ::unsetenv("LOCPATH");
        std::locale::global(m_oldCpp);
        QLocale::setDefault(QLocale::c());
    }
    // The C library formats with a comma now.
    static bool cLibraryUsesComma()
    {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.3f", 1.5);
        return std::string(buf) == "1,500";
    }

private:
    struct CommaPoint : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    std::string m_oldC;
    std::locale m_oldCpp;
    QTemporaryDir m_dir;
};

TEST(WaveCsv, DecimalPointStaysAPointUnderAGermanLocale)
{
    KnownFrame f;
    QList<QByteArray> plain = linesOf(f.input(2, true), CsvVariant::Screen);
    QList<QByteArray> german;
    {
        GermanLocale de;
        if (!GermanLocale::cLibraryUsesComma())
            GTEST_SKIP() << "no German locale can be made here";
        EXPECT_EQ(QLocale().toString(1.5, 'f', 3).toStdString(), "1,500");
        german = linesOf(f.input(2, true), CsvVariant::Screen);
    }
    ASSERT_EQ(german.size(), 513);
    EXPECT_EQ(german[1].toStdString(), "-0.500,130,126,6.250,-1.250,0.00,-6.021,0.000");
    EXPECT_EQ(german, plain);
    for (const QByteArray& l : german)
        EXPECT_EQ(l.count(','), 7) << l.toStdString();
}

// ---- Writing the file ----------------------------------------------------------------------

TEST(WriteWaveCsv, WritesTheTextAndReportsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    KnownFrame f;
    const TWaveCsvInput in = f.input(0, false);
    const QString path = dir.filePath("20260101120000.csv");
    const TOutputResult r = WriteWaveCsv(path, CsvVariant::Screen, in);
    EXPECT_EQ(r.status, OutputStatus::Written) << r.error.toStdString();
    EXPECT_EQ(r.msgId, 0);
    QByteArray expected;
    ASSERT_TRUE(waveCsvText(in, CsvVariant::Screen, &expected));
    EXPECT_EQ(readAll(path), expected);
    EXPECT_TRUE(readAll(path).startsWith("Time[mSec],CH1[coordinate value],CH1[mV]\r\n"));
}

TEST(WriteWaveCsv, NothingWithoutAReceivedWaveform)
{
    QTemporaryDir dir;
    KnownFrame f;
    TWaveCsvInput in = f.input(2, false);
    in.waveReceived = false;
    const QString path = dir.filePath("a.csv");
    const TOutputResult r = WriteWaveCsv(path, CsvVariant::FullRecord, in);
    EXPECT_EQ(r.status, OutputStatus::NoWaveform);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(QFile::exists(path));
}

TEST(WriteWaveCsv, HeldTargetIsLockedWithMessage103AndKeepsItsContents)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("held.csv");
    testfiles::writeFile(path, "old");
    HeldFile held(path);
    ASSERT_TRUE(held.isHeld());
    KnownFrame f;
    const TOutputResult r = WriteWaveCsv(path, CsvVariant::Screen, f.input(2, false));
    EXPECT_EQ(r.status, OutputStatus::Locked);
    EXPECT_EQ(r.msgId, 103);
    held.release();
    EXPECT_EQ(readAll(path), "old");
}

TEST(WriteWaveCsv, FailedWriteIsReportedAndLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("no/such/folder/a.csv");
    KnownFrame f;
    const TOutputResult r = WriteWaveCsv(path, CsvVariant::Screen, f.input(2, false));
    EXPECT_EQ(r.status, OutputStatus::WriteFailed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST(WriteWaveCsv, ReplacesAnExistingFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("again.csv");
    testfiles::writeFile(path, QByteArray(100000, 'x'));
    KnownFrame f;
    const TWaveCsvInput in = f.input(1, false);
    ASSERT_TRUE(WriteWaveCsv(path, CsvVariant::Screen, in).ok());
    QByteArray expected;
    ASSERT_TRUE(waveCsvText(in, CsvVariant::Screen, &expected));
    EXPECT_EQ(readAll(path), expected);
}

} // namespace
