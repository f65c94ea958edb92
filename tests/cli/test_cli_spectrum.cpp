// `varnelta spectrum` as a user runs it, on a point-data file written by the main program's
// writer: the windowed spectrum of a sampled 1 kHz sine peaks at its bin, the same as the Point
// Detector's engine computes, a sine on an exact bin at the level its amplitude gives, with "." as decimal point under any locale; refusals.
#include "OsFile.h"
#include "PointDetector.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cmath>

using namespace varnelta;

namespace {

struct Result {
    int exitCode = -1;
    QString out, err;
};

Result run(const QStringList& args, const QString& locale = QStringLiteral("C"))
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VARNELTA_CLI_PATH), args);
    EXPECT_TRUE(p.waitForStarted());
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

class CliSpectrum : public ::testing::Test {
protected:
    // 1 kHz on CH2 sampled at 10 kSa/s (sampling index 12, 100 us): ten samples a period. CH1 flat.
    QString sineFile()
    {
        TPreTPARAM rec = pointDataRecord();
        rec.SampleTime = 12;
        rec.VRangeIdx = {6, 6};
        rec.Offset = {128, 128};
        std::array<uint16_t, 1024> ch1{}, ch2{};
        for (size_t i = 0; i < 1024; ++i) {
            ch1[i] = 127;
            ch2[i] = uint16_t(127 + std::lround(100 * std::sin(2 * M_PI * double(i) / 10.0)));
        }
        const QString p = dir.filePath(QStringLiteral("sine.rep"));
        EXPECT_TRUE(writeOsFile(p, rec, ch1, ch2).ok);
        return p;
    }
    QTemporaryDir dir;
};

// Bin with the highest level among bins 1-511 of the printed lines "FREQ DB".
std::pair<int, QStringList> peakLine(const QString& out)
{
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int best = 1;
    for (int k = 1; k < lines.size(); ++k)
        if (lines[k].section(QLatin1Char(' '), 1).toDouble()
            > lines[best].section(QLatin1Char(' '), 1).toDouble())
            best = k;
    return {best, lines};
}

} // namespace

TEST_F(CliSpectrum, SinePeaksAtItsBinAsTheEngineComputes)
{
    const QString f = sineFile();
    // 100 whole periods (columns 12 .. 1011), Hanning. Bin width 10,000 / 1,024 = 9.765625 Hz;
    // 1 kHz is bin 1,000 × 1,024 / 10,000 = 102.4, so bin 102 at 996.094 Hz.
    for (const QString& locale : {QStringLiteral("C"), QStringLiteral("de_DE.UTF-8")}) {
        SCOPED_TRACE(locale.toStdString());
        const Result r = run({QStringLiteral("spectrum"), f, QStringLiteral("--from"),
                              QStringLiteral("1011"), QStringLiteral("--to=12"),
                              QStringLiteral("--window"), QStringLiteral("Hanning"),
                              QStringLiteral("--channel"), QStringLiteral("ch2")},
                             locale);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const auto [peak, lines] = peakLine(r.out);
        ASSERT_EQ(lines.size(), 512);
        EXPECT_EQ(peak, 102);
        EXPECT_TRUE(lines[102].startsWith(QStringLiteral("996.094 "))) << lines[102].toStdString();
        EXPECT_EQ(lines[1].section(QLatin1Char(' '), 0, 0), QStringLiteral("9.766"));
        EXPECT_FALSE(r.out.contains(QLatin1Char(',')));

        // The same numbers as the Point Detector's engine.
        TAnalyzerRecording rec;
        ASSERT_EQ(rec.open(f, RecordingSource::PointData).msgId, 0);
        TScreenBytes screen;
        ASSERT_EQ(rec.readScreen(0, screen), 2048);
        TPointAnalysis a;
        a.memuRepeat1024Click();
        a.selectedMado = kWndHanning;
        TAnalyzerCurPos cur{};
        cur[1][kCurX1] = 12;
        cur[1][kCurX2] = 1011;
        a.UpdateAnalysisArea(cur, 1, screen, rec);
        ASSERT_TRUE(a.CALC_FFT_LONG(rec, 0, screen, kWndHanning));
        EXPECT_EQ(lines[102].section(QLatin1Char(' '), 1),
                  QString::number(a.m_longdB2[102], 'f', 3));
    }
    // CH1 is flat: its bin 102 is empty (-120 dB).
    const Result flat = run({QStringLiteral("spectrum"), f, QStringLiteral("--from"),
                             QStringLiteral("12"), QStringLiteral("--to"), QStringLiteral("1011"),
                             QStringLiteral("--window"), QStringLiteral("hanning")});
    ASSERT_EQ(flat.exitCode, 0) << flat.err.toStdString();
    EXPECT_EQ(peakLine(flat.out).second[102], QStringLiteral("996.094 -120.000"));
}

// The printed level against the signal: 1,250 Hz at 10 kSa/s (eight samples a period) is exactly
// bin 128 (128 x 9.765625 Hz = 1,250 Hz). The samples 127 + round(100 sin(2 pi n / 8)) hold a
// fundamental of (2/8)(4 x 71 x sin 45 deg + 2 x 100) = 100.2046 counts, at "1V/div" (8 V over
// 256 counts) 3.13139 V. Divided by the window's coherent gain (1 rectangular, 0.5 Hanning) and
// raised by 12.05 dB, both windows read 20 log10(3.13139 / 2) + 12.05 = 15.944 dB there.
TEST_F(CliSpectrum, ASineOnAnExactBinPrintsItsAmplitudeInDb)
{
    TPreTPARAM rec = pointDataRecord();
    rec.SampleTime = 12;
    rec.VRangeIdx = {6, 6};
    rec.Offset = {128, 128};   // zero line at count 127
    std::array<uint16_t, 1024> ch1{}, ch2{};
    for (size_t i = 0; i < 1024; ++i) {
        ch1[i] = 127;
        ch2[i] = uint16_t(127 + std::lround(100 * std::sin(2 * M_PI * double(i) / 8.0)));
    }
    const QString f = dir.filePath(QStringLiteral("exact.rep"));
    ASSERT_TRUE(writeOsFile(f, rec, ch1, ch2).ok);
    for (const char* window : {"None", "Hanning"}) {
        SCOPED_TRACE(window);
        const Result r = run({QStringLiteral("spectrum"), f, QStringLiteral("--from"), QStringLiteral("0"),
                              QStringLiteral("--to"), QStringLiteral("1023"), QStringLiteral("--window"),
                              QLatin1String(window), QStringLiteral("--channel"), QStringLiteral("ch2")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const auto [peak, lines] = peakLine(r.out);
        ASSERT_EQ(lines.size(), 512);
        EXPECT_EQ(peak, 128);
        EXPECT_EQ(lines[128], QStringLiteral("1250.000 15.944"));
    }
}

TEST_F(CliSpectrum, RefusesAWrongLineWithTwoAndAFileItCannotShowWithOne)
{
    const QString f = sineFile();
    const QString from = QStringLiteral("--from"), to = QStringLiteral("--to"),
                  window = QStringLiteral("--window");
    const QStringList wrongLines[] = {
        {f, to, QStringLiteral("10"), window, QStringLiteral("None")},             // no --from
        {f, from, QStringLiteral("1024"), to, QStringLiteral("10"), window, QStringLiteral("None")},
        {f, from, QStringLiteral("-1"), to, QStringLiteral("10"), window, QStringLiteral("None")},
        {f, from, QStringLiteral("0"), to, QStringLiteral("10"), window, QStringLiteral("flat top")},
        {f, from, QStringLiteral("0"), to, QStringLiteral("10")},                  // no --window
        {f, from, QStringLiteral("0"), to, QStringLiteral("10"), window, QStringLiteral("None"),
         QStringLiteral("--channel"), QStringLiteral("ch3")},
        {from, QStringLiteral("0"), to, QStringLiteral("10"), window, QStringLiteral("None")},
    };
    for (const QStringList& line : wrongLines) {
        SCOPED_TRACE(line.join(QLatin1Char(' ')).toStdString());
        const Result r = run(QStringList{QStringLiteral("spectrum")} + line);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(QStringLiteral("spectrum --help"))) << r.err.toStdString();
    }
    // A pre-trigger file named ".rep" and a missing file: refused with the reader's message.
    QByteArray pt;
    TPreTPARAM rec;
    ASSERT_TRUE(formatPtHeader(rec, &pt).ok);
    QFile file(dir.filePath(QStringLiteral("pt.rep")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pt + QByteArray(2048, '\x10'));
    file.close();
    const struct {
        const char* name;
        const char* message;
    } refused[] = {
        {"pt.rep", "The selected file cannot be playing because the selected file is collapsd"},
        {"none.rep", "The selected file was not found"},
    };
    for (const auto& c : refused) {
        const QString name = QString::fromLatin1(c.name);
        const Result r = run({QStringLiteral("spectrum"), dir.filePath(name), from,
                              QStringLiteral("0"), to, QStringLiteral("10"), window,
                              QStringLiteral("None")});
        EXPECT_EQ(r.exitCode, 1) << name.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(name)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << r.err.toStdString();
    }
}
