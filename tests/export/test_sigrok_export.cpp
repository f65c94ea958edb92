// Sigrok sessions read back by sigrok-cli (installed by the test set-up): the rate, the channels
// and the sample count of --show, the values of its CSV output against the recording's volts
// worked out per count, the archive's members, and chunked members read in order.
#include "ExportTestFiles.h"
#include "RecordingExport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <zip.h>

#include <cmath>

using namespace varnelta;
using namespace varnelta::testing;

namespace {

// With 100 samples per sine period and 256 per ramp, 3000 records hold 30 full periods of CH1 and
// more than eleven ramps of CH2, so CH2 takes each possible count.
constexpr int kRecords = 3000;

// The sine has a period of 100 samples and swings 100 counts around 128: sample 25 gives 228 and
// sample 75 gives 28. The result stays inside a byte, so the cast cannot wrap.
uint8_t sineCount(int64_t i)
{
    return static_cast<uint8_t>(std::lround(128 + 100 * std::sin(2 * M_PI * double(i) / 100.0)));
}

// CH1 10 mV/div (0.3125 mV per count, zero at 128), CH2 0.2 V/div (1.6 V full scale: 6.25 mV per
// count, zero at 100).
double volts(int ch, uint8_t count)
{
    // The count is promoted to int before the subtraction, so counts below the zero position give
    // negative volts. CH1 count 228 is 100 * 0.3125 mV = 31.25 mV; CH2 count 0 is -100 * 6.25 mV =
    // -0.625 V.
    return ch == 0 ? (count - 128) * 0.08 / 256 : (count - 100) * 1.6 / 256;
}

class SigrokExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        cli = QStandardPaths::findExecutable(QStringLiteral("sigrok-cli"));
        // Skipping returns from SetUp and keeps the test body from running, so no test starts
        // without a program to call.
        if (cli.isEmpty())
            GTEST_SKIP() << "sigrok-cli is not installed (scripts/test.sh installs it)";
        // The two channels are interleaved, CH1 first: record i sits at samples[2 * i] and
        // samples[2 * i + 1]. The tests index the array this way when they work out the expected
        // volts.
        samples = pairs(kRecords, sineCount, [](int64_t i) { return uint8_t(i % 256); });
        source = dir.filePath(QStringLiteral("rec.dat"));
        ASSERT_TRUE(writeDlFile(source, loggerRecord(0, {0, 4}, {0, 0}, {139, 167}), samples).ok);
    }
    // The default chunk of 2^26 samples is far above the 3000 records, so each channel fits in one
    // member unless a test passes a smaller chunk.
    QString exportSession(const char* name, ExportChannels channels, int64_t chunk = int64_t{1} << 26)
    {
        TExportRequest req;
        req.source = source;
        req.target = dir.filePath(QLatin1String(name));
        req.format = ExportFormat::Sigrok;
        req.channels = channels;
        req.sigrokChunkSamples = chunk;
        const TExportResult r = exportRecording(req);
        EXPECT_TRUE(r.ok()) << r.msgId << " " << r.detail.toStdString();
        return req.target;
    }
    // Returns standard output only. The exit status tells a crash from a normal end; whether the
    // command printed the right thing is left to the checks of the caller.
    QString sigrok(const QStringList& args)
    {
        QProcess p;
        p.start(cli, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QString cli;
    QTemporaryDir dir;
    QByteArray samples;
    QString source;
};

// The members of a zip archive and the text of one of them.
QStringList members(const QString& path, QByteArray* metadata = nullptr)
{
    // Names are collected in archive index order, so comparing the list with an expected one
    // checks the order of the members as well as their names.
    QStringList names;
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za) {
        ADD_FAILURE() << "not a zip archive: " << path.toStdString();
        return names;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names << QString::fromUtf8(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
    if (metadata) {
        // A member that cannot be opened gives n = -1 and leaves the caller's array as it was. One
        // read of up to 1024 bytes is enough for the metadata expected here, which is 100 bytes
        // long.
        zip_file_t* f = zip_fopen(za, "metadata", 0);
        char buf[1024];
        const zip_int64_t n = f ? zip_fread(f, buf, sizeof buf) : -1;
        if (n > 0)
            *metadata = QByteArray(buf, static_cast<qsizetype>(n));
        if (f)
            zip_fclose(f);
    }
    // Names and metadata are copied into Qt objects before this point, because the strings libzip
    // hands out belong to the archive and end with it.
    zip_close(za);
    return names;
}

// "CH1: 39.6875 mV DC" -> channel 1, the value in volts and half a unit of its last printed digit.
bool analogLine(const QString& line, int* ch, double* v, double* halfDigit)
{
    // The example splits into "CH1:", "39.6875" and "mV". Lines of another shape return false
    // before an output is written, so the caller must test the result first.
    const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.size() < 3 || !w[0].startsWith(QStringLiteral("CH")) || !w[0].endsWith(QLatin1Char(':')))
        return false;
    *ch = w[0].mid(2, 1).toInt();
    bool ok = false;
    double value = w[1].toDouble(&ok);
    // The digits after the point set the rounding error: "39.6875" has four, so half a digit is
    // 0.00005 mV, or 5e-8 V once scaled. A value without a point gives half a unit.
    const qsizetype point = w[1].indexOf(QLatin1Char('.'));
    double half = 0.5 * std::pow(10.0, point < 0 ? 0.0 : -double(w[1].size() - point - 1));
    const QString unit = w[2];
    // A unit without a known prefix keeps the scale 1. Micro is accepted as the micro sign, the
    // Greek letter mu or a plain u, since the three look alike but are different characters.
    double scale = 1;
    if (unit.startsWith(QLatin1Char('m')))
        scale = 1e-3;
    else if (unit.startsWith(QChar(0x00B5)) || unit.startsWith(QChar(0x03BC)) || unit.startsWith(QLatin1Char('u')))
        scale = 1e-6;
    else if (unit.startsWith(QLatin1Char('k')))
        scale = 1e3;
    *v = value * scale;
    *halfDigit = half * scale;
    return ok;
}

} // namespace

TEST_F(SigrokExport, SigrokCliShowsTheRateChannelsAndCount)
{
    const QString both = exportSession("both.sr", ExportChannels::Both);
    const QString show = sigrok({QStringLiteral("-i"), both, QStringLiteral("--show")});
    EXPECT_TRUE(show.contains(QStringLiteral("Samplerate: 100000"))) << show.toStdString();
    EXPECT_TRUE(show.contains(QStringLiteral("- CH1: analog")));
    EXPECT_TRUE(show.contains(QStringLiteral("- CH2: analog")));
    EXPECT_TRUE(show.contains(QStringLiteral("Analog sample count: %1").arg(kRecords)));

    QByteArray metadata;
    // The last two numbers of a member name are the channel and the chunk, so an unchunked export
    // ends in 1 for both channels.
    EXPECT_EQ(members(both, &metadata),
              (QStringList{QStringLiteral("version"), QStringLiteral("metadata"), QStringLiteral("analog-1-1-1"),
                           QStringLiteral("analog-1-2-1")}));
    EXPECT_EQ(metadata, "[global]\nsigrok version=0.5.2\n\n[device 1]\nsamplerate=100 kHz\ntotal analog=2\n"
                        "analog1=CH1\nanalog2=CH2\n");

    // A single exported channel keeps its own name: CH2 must not turn into CH1 because it is the
    // only one left.
    const QString one = exportSession("ch2.sr", ExportChannels::Ch2);
    const QString showOne = sigrok({QStringLiteral("-i"), one, QStringLiteral("--show")});
    EXPECT_TRUE(showOne.contains(QStringLiteral("- CH2: analog"))) << showOne.toStdString();
    EXPECT_FALSE(showOne.contains(QStringLiteral("CH1")));
}

TEST_F(SigrokExport, SigrokCliCsvGivesTheRecordingsVolts)
{
    const QString both = exportSession("both.sr", ExportChannels::Both);
    const QStringList lines = sigrok({QStringLiteral("-i"), both, QStringLiteral("-O"), QStringLiteral("csv")})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int row = 0;
    for (const QString& line : lines) {
        const QStringList cols = line.split(QLatin1Char(','));
        bool ok1 = false, ok2 = false;
        // QStringList::value gives an empty string for a missing column, which fails the
        // conversion, so short lines reach the filter below instead of indexing past the end.
        const double v1 = cols.value(0).toDouble(&ok1);
        const double v2 = cols.value(1).toDouble(&ok2);
        if (cols.size() != 2 || !ok1 || !ok2)
            continue;   // comments, the units line and the per-channel lines
        // Stops the test before a surplus row could index past the recording.
        ASSERT_LT(row, kRecords);
        // The tolerance of 1 µV is far below one count of either channel (312.5 µV and 6250 µV),
        // so a value that is off by one count fails.
        EXPECT_NEAR(v1, volts(0, uint8_t(samples[2 * row])), 1e-6) << row;
        EXPECT_NEAR(v2, volts(1, uint8_t(samples[2 * row + 1])), 1e-6) << row;
        ++row;
    }
    EXPECT_EQ(row, kRecords);
}

TEST_F(SigrokExport, ChunkedMembersAreReadInOrder)
{
    // 700 samples per member: five chunks per channel, the last one of 200.
    const QString chunked = exportSession("chunked.sr", ExportChannels::Both, 700);
    // The expected order is the chunks of channel 1 followed by those of channel 2, not the two
    // channels in turn.
    QStringList expected{QStringLiteral("version"), QStringLiteral("metadata")};
    for (int ch = 1; ch <= 2; ++ch)
        for (int c = 1; c <= 5; ++c)
            expected << QStringLiteral("analog-1-%1-%2").arg(ch).arg(c);
    EXPECT_EQ(members(chunked), expected);

    const QString show = sigrok({QStringLiteral("-i"), chunked, QStringLiteral("--show")});
    EXPECT_TRUE(show.contains(QStringLiteral("Analog sample count: %1").arg(kRecords))) << show.toStdString();
    // The analog output prints each channel's samples in the order the reader takes them.
    std::array<int, 2> seen{0, 0};
    for (const QString& line : sigrok({QStringLiteral("-i"), chunked, QStringLiteral("-O"), QStringLiteral("analog")})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        int ch = 0;
        double v = 0, half = 0;
        if (!analogLine(line, &ch, &v, &half) || ch < 1 || ch > 2)
            continue;
        // Each channel has its own position, so the check does not depend on how the output mixes
        // the channels. The third CH2 value has k = 2 and is compared with samples[5].
        int& k = seen[static_cast<size_t>(ch - 1)];
        ASSERT_LT(k, kRecords);
        // The analog output rounds to a few digits.
        EXPECT_NEAR(v, volts(ch - 1, uint8_t(samples[2 * k + ch - 1])), half + 1e-9) << line.toStdString();
        ++k;
    }
    // Catches samples missing at the end, which the loop cannot notice. Swapped chunks show in the
    // CH2 ramp: a chunk of 700 is seven whole sine periods, but the second chunk starts the ramp
    // at 700 % 256 = 188.
    EXPECT_EQ(seen, (std::array<int, 2>{kRecords, kRecords}));
}
