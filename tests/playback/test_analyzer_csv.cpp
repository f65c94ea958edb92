// The Data Analyzer's CSV file of the screen on display. Expected lines are worked out by hand:
// value = (sample - zero line) x full scale / 256 (x probe factor for the probe), in the small
// unit x 1000 below a full scale of 1; time = row x sample period; frequency = rate / 1024 x bin.

#include "AnalyzerCsv.h"
#include "FileLock.h"
#include "PlaybackFixtures.h"
#include "RPMFFT.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <memory>

using namespace varnelta;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A screen whose every sample is (ch1, ch2), with a few rows set apart.
struct Screen {
    TScreenBytes bytes{};
    Screen(uint8_t ch1, uint8_t ch2)
    {
        for (int i = 0; i < kAnalyzerScreenSamples; ++i) {
            bytes[static_cast<size_t>(2 * i)] = ch1;
            bytes[static_cast<size_t>(2 * i + 1)] = ch2;
        }
    }
    void set(int row, uint8_t ch1, uint8_t ch2)
    {
        bytes[static_cast<size_t>(2 * row)] = ch1;
        bytes[static_cast<size_t>(2 * row + 1)] = ch2;
    }
};

// Logger sampling index 0: 10 us, 100 KSa/s. CH1 10 mV/div (0.08 V full scale), zero line 128;
// CH2 2 V/div (16 V), zero line 100.
TAnalyzerCsvInput loggerInput(const Screen& s)
{
    TAnalyzerCsvInput in;
    in.screen = &s.bytes;
    in.samplePeriodUs = 10;
    in.sampleRateHz = 100000;
    in.sensor = 0;
    in.range = {0, 7};
    in.probe = {0, 0};
    in.zero = {128, 100};
    in.dispWave = 2;
    return in;
}

QList<QByteArray> lines(const TAnalyzerCsvInput& in)
{
    QList<QByteArray> out;
    QString error;
    EXPECT_TRUE(analyzerCsvLines(in, &out, &error)) << error.toStdString();
    return out;
}

class GermanLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The C library's locale too, where the system has it (the writer must ignore both).
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
            if (std::setlocale(LC_ALL, name))
                break;
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
    }
};

} // namespace

TEST_F(GermanLocale, BothChannelsWithoutSpectrum)
{
    Screen s(128, 100);
    s.set(0, 129, 100);   // CH1 one row up: 0.08 / 256 V = 0.3125 mV -> 0.313
    s.set(1, 127, 116);   // CH1 -0.3125 mV; CH2 16 rows x 16 / 256 V = 1 V
    s.set(2, 128, 101);   // CH2 one row: 0.0625 V -> 0.063
    s.set(3, 255, 0);     // CH1 127 rows: 39.6875 mV; CH2 -100 rows: -6.25 V
    const QList<QByteArray> l = lines(loggerInput(s));
    ASSERT_EQ(l.size(), 1025);
    EXPECT_EQ(l[0], "Time[uSec],CH1[coordinate value],CH2[coordinate value],CH1[mV],CH2[V]");
    EXPECT_EQ(l[1], "0.000,129,100,0.313,0.000");
    EXPECT_EQ(l[2], "10.000,127,116,-0.313,1.000");
    EXPECT_EQ(l[3], "20.000,128,101,0.000,0.063");
    EXPECT_EQ(l[4], "30.000,255,0,39.688,-6.250");
    EXPECT_EQ(l[1024], "10230.000,128,100,0.000,0.000");
}

TEST_F(GermanLocale, SpectrumColumnsOnTheFirst512Rows)
{
    Screen s(128, 100);
    auto spectra = std::make_unique<TFFTArrays>();
    spectra->gFFTdB1[0] = -20.25;
    spectra->gFFTdB2[0] = 3.14159;
    spectra->gFFTdB1[1] = -240;
    spectra->gFFTdB2[1] = -0.0004;
    spectra->gFFTdB1[511] = 12.3456;
    spectra->gFFTdB2[511] = -80.5;
    TAnalyzerCsvInput in = loggerInput(s);
    in.spectra = spectra.get();
    const QList<QByteArray> l = lines(in);
    ASSERT_EQ(l.size(), 1025);
    // 100,000 / 2 is above 1000: KHz, R' = 100, frequencies "%.2f" of 100 / 1024 x bin.
    EXPECT_EQ(l[0], "Time[uSec],CH1[coordinate value],CH2[coordinate value],CH1[mV],CH2[V],"
                    "FREQ[KHz],CH1[dBV],CH2[dBV]");
    EXPECT_EQ(l[1], "0.000,128,100,0.000,0.000,0.00,-20.250,3.142");
    EXPECT_EQ(l[2], "10.000,128,100,0.000,0.000,0.10,-240.000,-0.000");
    EXPECT_TRUE(l[33].endsWith(",3.13,0.000,0.000")) << l[33].data();   // bin 32: 3.125
    EXPECT_EQ(l[512], "5110.000,128,100,0.000,0.000,49.90,12.346,-80.500");  // bin 511: 49.902
    EXPECT_EQ(l[513], "5120.000,128,100,0.000,0.000");   // no trailing separators
    EXPECT_EQ(l[1024], "10230.000,128,100,0.000,0.000");
}

TEST(AnalyzerCsv, OneChannelAndTheUnitsOfTheSampling)
{
    Screen s(130, 90);
    auto spectra = std::make_unique<TFFTArrays>();
    spectra->gFFTdB1[1] = -1.5;
    spectra->gFFTdB2[1] = -2.5;
    spectra->gFFTdB1[3] = 7.0;
    spectra->gFFTdB2[3] = 8.0;

    // Logger index 6: 1 ms, 1 KSa/s. 1000 / 2 is not above 1000: Hz with three decimals.
    TAnalyzerCsvInput in = loggerInput(s);
    in.samplePeriodUs = 1000;
    in.sampleRateHz = 1000;
    in.dispWave = 0;
    in.spectra = spectra.get();
    QList<QByteArray> l = lines(in);
    ASSERT_EQ(l.size(), 1025);
    EXPECT_EQ(l[0], "Time[mSec],CH1[coordinate value],CH1[mV],FREQ[Hz],CH1[dBV]");
    EXPECT_EQ(l[2], "1.000,130,0.625,0.977,-1.500");
    EXPECT_EQ(l[4], "3.000,130,0.625,2.930,7.000");
    EXPECT_EQ(l[600], "599.000,130,0.625");

    // CH2 only: "CH2" columns, CH2's unit (16 V full scale: V).
    in.dispWave = 1;
    l = lines(in);
    EXPECT_EQ(l[0], "Time[mSec],CH2[coordinate value],CH2[V],FREQ[Hz],CH2[dBV]");
    EXPECT_EQ(l[4], "3.000,90,-0.625,2.930,8.000");

    // Seconds and slow rates: 5 s per sample, 0.2 Sa/s: Hz, R' below 1: four decimals.
    in.samplePeriodUs = 5000000;
    in.sampleRateHz = 0.2;
    l = lines(in);
    EXPECT_EQ(l[0], "Time[Sec],CH2[coordinate value],CH2[V],FREQ[Hz],CH2[dBV]");
    EXPECT_EQ(l[2], "5.000,90,-0.625,0.0002,-2.500");
    EXPECT_TRUE(l[6].startsWith("25.000,90,-0.625,0.0010,")) << l[6].data();

    struct Rate {
        double hz;
        const char* unit;
        const char* bin1;   // frequency of bin 1
    };
    const Rate rates[] = {
        {1, "Hz", "0.001"},             // R' = 1: three decimals
        {10, "Hz", "0.01"},             // R' = 10: two
        {2000, "Hz", "1.953"},          // 2000 / 2 is not above 1000: Hz, fine
        {5000, "KHz", "0.005"},         // 5000 / 2 is above 1000: KHz, R' = 5: three decimals
        {2000000, "KHz", "1.953"},      // 2 MHz / 2 is not above 1 MHz: KHz, fine
        {5000000, "MHz", "0.005"},      // R' = 5: three decimals
        {100000000, "MHz", "0.10"},     // R' = 100: two decimals
    };
    for (const Rate& r : rates) {
        in.sampleRateHz = r.hz;
        l = lines(in);
        EXPECT_TRUE(l[0].endsWith(QByteArray(",FREQ[") + r.unit + "],CH2[dBV]")) << r.hz;
        EXPECT_EQ(l[2].split(',')[3], QByteArray(r.bin1)) << r.hz;
    }
}

TEST(AnalyzerCsv, ValueUnitsOfSensorsAndProbes)
{
    struct Case {
        int sensor;
        int range;
        int probe;
        const char* unit;
        const char* fftUnit;
        const char* oneRow;   // value of one row above the zero line
    };
    const Case cases[] = {
        {0, 0, 1, "mV", "dBV", "3.125"},     // 0.08 V x 10 = 0.8 V: mV, 3.125
        {0, 0, 2, "V", "dBV", "0.031"},      // 8 V: V, 0.03125
        {0, 4, 0, "V", "dBV", "0.006"},      // 1.6 V: 0.00625
        {0, 3, 0, "mV", "dBV", "3.125"},     // 0.8 V
        {1, 0, 2, "mG", "dB", "0.313"},      // probe counts for the probe only: 0.08 G
        {2, 7, 0, "G", "dB", "0.125"},       // 32 G
        {4, 0, 0, "mG", "dB", "2.315"},      // 0.59259 G: 2.3148046875 mG
        {4, 1, 0, "G", "dB", "0.005"},       // 1.18519 G: 0.00462964...
        {5, 0, 0, "mV", "dB", "0.313"},
        {6, 7, 0, "V", "dB", "0.063"},
    };
    Screen s(129, 129);
    auto spectra = std::make_unique<TFFTArrays>();
    for (const Case& c : cases) {
        TAnalyzerCsvInput in;
        in.screen = &s.bytes;
        in.samplePeriodUs = 10;
        in.sampleRateHz = 100000;
        in.sensor = c.sensor;
        in.range = {c.range, c.range};
        in.probe = {c.probe, c.probe};
        in.zero = {128, 130};
        in.dispWave = 2;
        in.spectra = spectra.get();
        const QList<QByteArray> l = lines(in);
        ASSERT_EQ(l.size(), 1025);
        const QByteArray u(c.unit), f(c.fftUnit);
        EXPECT_EQ(l[0], "Time[uSec],CH1[coordinate value],CH2[coordinate value],CH1[" + u + "],CH2["
                            + u + "],FREQ[KHz],CH1[" + f + "],CH2[" + f + "]")
            << c.sensor << "/" << c.range << "/" << c.probe;
        EXPECT_EQ(l[1], "0.000,129,129," + QByteArray(c.oneRow) + ",-" + c.oneRow
                            + ",0.00,0.000,0.000")
            << c.sensor << "/" << c.range << "/" << c.probe;
    }
}

TEST(AnalyzerCsv, InputFromAnOpenRecording)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.dat"));
    playbacktest::DlHeader h;
    h.range2 = "7";
    h.offset2 = "070";   // knob top 112: offset 100, zero line 155
    h.probe2 = "1";
    playbacktest::writeFile(path, h.bytes() + QByteArray(4096, '\x80'));
    TAnalyzerRecording rec;
    ASSERT_EQ(rec.open(path).msgId, 0);
    Screen s(129, 156);
    const TAnalyzerCsvInput in = analyzerCsvInput(rec, 3, s.bytes, 2, nullptr);
    EXPECT_EQ(in.sensor, 0) << "a 10:1 probe locks the sensor to the probe";
    const QList<QByteArray> l = lines(in);
    // CH2: 16 V x 10 = 160 V full scale, one row = 0.625 V.
    EXPECT_EQ(l[0], "Time[uSec],CH1[coordinate value],CH2[coordinate value],CH1[mV],CH2[V]");
    EXPECT_EQ(l[2], "10.000,129,156,0.313,0.625");
}

TEST(AnalyzerCsv, NoChannelDisplayed)
{
    Screen s(128, 128);
    TAnalyzerCsvInput in = loggerInput(s);
    in.dispWave = 3;
    EXPECT_TRUE(lines(in).isEmpty());

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.csv"));
    const TOutputResult r = WriteCsvFile(target, in, QString());
    EXPECT_EQ(r.status, OutputStatus::Refused);
    EXPECT_FALSE(QFile::exists(target));
}

class AnalyzerCsvFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Screen s{130, 100};
    TAnalyzerCsvInput in = loggerInput(s);
};

TEST_F(AnalyzerCsvFile, WrittenWithCrLfAndNoTemporaryFileLeft)
{
    const QString target = dir.filePath(QStringLiteral("20260101120000.csv"));
    const TOutputResult r = WriteCsvFile(target, in, dir.filePath(QStringLiteral("rec.dat")));
    ASSERT_EQ(r.status, OutputStatus::Written) << r.error.toStdString();
    EXPECT_EQ(r.msgId, 0);
    const QByteArray text = readAll(target);
    EXPECT_TRUE(text.startsWith("Time[uSec],CH1[coordinate value],CH2[coordinate value],CH1[mV],"
                                "CH2[V]\r\n0.000,130,100,0.625,0.000\r\n10.000,130,100,0.625,0.000\r\n"));
    EXPECT_TRUE(text.endsWith("\r\n10230.000,130,100,0.625,0.000\r\n"));
    EXPECT_EQ(text.count('\n'), 1025);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"20260101120000.csv"});
}

TEST_F(AnalyzerCsvFile, TheRecordingOnDisplayIsNeverATarget)
{
    const QString recPath = dir.filePath(QStringLiteral("rec.dat"));
    const QByteArray recording = playbacktest::DlHeader{}.bytes() + QByteArray(4096, '\x81');
    playbacktest::writeFile(recPath, recording);
    const QString link = dir.filePath(QStringLiteral("link.csv"));
    ASSERT_TRUE(QFile::link(recPath, link));
    const QString dotted = dir.path() + QStringLiteral("/./sub/../rec.dat");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));

    for (const QString& target : {recPath, link, dotted}) {
        // Compared by path, also when nothing holds the recording.
        const TOutputResult r = WriteCsvFile(target, in, recPath);
        EXPECT_EQ(r.status, OutputStatus::Locked) << target.toStdString();
        EXPECT_EQ(r.msgId, 103);
    }
    // And while the analyzer plays it.
    TAnalyzerRecording rec;
    ASSERT_EQ(rec.open(recPath).msgId, 0);
    const TOutputResult r = WriteCsvFile(recPath, in, rec.path());
    EXPECT_EQ(r.status, OutputStatus::Locked);
    EXPECT_EQ(r.msgId, 103);
    EXPECT_EQ(readAll(recPath), recording);
}

TEST_F(AnalyzerCsvFile, HeldTargetAndFailedWrite)
{
    const QString held = dir.filePath(QStringLiteral("held.csv"));
    playbacktest::writeFile(held, "old contents");
    {
        HeldFile other(held);
        ASSERT_TRUE(other.isHeld());
        const TOutputResult r = WriteCsvFile(held, in, QString());
        EXPECT_EQ(r.status, OutputStatus::Locked);
        EXPECT_EQ(r.msgId, 103);
    }
    EXPECT_EQ(readAll(held), QByteArray("old contents"));

    const QString missing = dir.filePath(QStringLiteral("no/such/folder/out.csv"));
    const TOutputResult r = WriteCsvFile(missing, in, QString());
    EXPECT_EQ(r.status, OutputStatus::WriteFailed);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
}
