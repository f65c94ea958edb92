// `varnelta search` and `varnelta measure` as a user runs them, on recorded files written by the
// programs' own writers: the triggers found with the screen shown for each, the end lines, the
// measurement texts of one screen, and the refusals.
#include "DlFile.h"
#include "PtFile.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

using namespace varnelta;

namespace {

// Starts the built command line program as a child process on files made in a temporary directory,
// and compares its exit status, stdout and stderr with values worked out by hand. steps() builds
// interleaved CH1/CH2 bytes whose crossings lie at known samples, the fixture's logger() stores
// bytes as a logger file, and run() returns what the program printed. Two tests search for
// triggers, one reads a screen's measurements, and the last covers refused commands. Screen
// offsets, --from and --at count data bytes, two per sample, while sample numbers count one
// channel.
struct Result {
    int exitCode = -1;
    QString out, err;
};

// Blocks until the program ends or 60 seconds pass. The checks are EXPECT_ because ASSERT_ needs a
// function returning void, so after a failed start the caller still gets a Result to compare.
Result run(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(VARNELTA_CLI_PATH), args);
    EXPECT_TRUE(p.waitForStarted());
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// Records of CH1 at 50 with stretches at 150 (from inclusive, to exclusive), CH2 at `ch2`.
QByteArray steps(int n, std::initializer_list<std::pair<int, int>> highs, char ch2 = '\x07')
{
    QByteArray d;
    for (int i = 0; i < n; ++i) {
        bool high = false;
        for (const auto& [from, to] : highs)
            high = high || (i >= from && i < to);
        // 0x96 is 150 and 0x32 is 50, so {600, 900} crosses a level of 100 upward at sample 600
        // and downward at sample 900. The CH1 byte has to come first in each pair.
        d += high ? '\x96' : '\x32';
        d += ch2;
    }
    return d;
}

class CliAnalyze : public ::testing::Test {
protected:
    QString logger(const char* name, const QByteArray& samples, int knobTop = 139)
    {
        ZELK72PARAM rec;
        rec.SampleTime = 0;
        rec.MesTime = 10;
        rec.MesUnitCode = 1;
        // The default 139 - 12 = 127 puts the zero line at count 128, from which the measurement
        // test counts its rows.
        rec.Offset = {knobTop - 12, knobTop - 12};
        rec.strMesStop = "OK";
        const QString p = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(writeDlFile(p, rec, samples).ok);
        return p;
    }
    // Belongs to the fixture, which is built anew for each test, so files of one test are not seen
    // by another and are removed with it.
    QTemporaryDir dir;
};

TEST_F(CliAnalyze, SearchPrintsEachTriggerWithItsScreenThenTheEnd)
{
    const QString f = logger("steps.dat", steps(8192, {{600, 900}, {1600, 1900}, {2600, 2900}}));
    Result r = run({QStringLiteral("search"), f, QStringLiteral("--level"), QStringLiteral("100")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The crossing at column 512: screen = 2 × sample - 1024.
    EXPECT_EQ(r.out, QStringLiteral("screen 176 sample 600\nscreen 2176 sample 1600\n"
                                    "screen 4176 sample 2600\nend of data\n"));

    // With both edges the fall at 900 counts too, at 2 × 900 - 1024 = 776. The third trigger, at
    // 1600, ends the search before the stretch at 2600, hence the other end line. The level is
    // joined with "=" here to cover that spelling as well.
    r = run({QStringLiteral("search"), f, QStringLiteral("--level=100"), QStringLiteral("--edge"),
             QStringLiteral("both"), QStringLiteral("--mode"), QStringLiteral("single"),
             QStringLiteral("--count"), QStringLiteral("3")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("screen 176 sample 600\nscreen 776 sample 900\n"
                                    "screen 2176 sample 1600\ncount reached\n"));

    // From byte 2000 (sample 1000) a crossing needs 512 samples before it: 1600 is the first.
    r = run({QStringLiteral("search"), f, QStringLiteral("--level"), QStringLiteral("100"),
             QStringLiteral("--edge"), QStringLiteral("fall"), QStringLiteral("--from"), QStringLiteral("2000")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The fall at 900 comes before sample 1000 + 512 = 1512 and is left out; the one at 1900 gives
    // 2 × 1900 - 1024 = 2776.
    EXPECT_EQ(r.out, QStringLiteral("screen 2776 sample 1900\nscreen 4776 sample 2900\nend of data\n"));
}

TEST_F(CliAnalyze, SearchReadsPreTriggerFilesOnEitherChannel)
{
    TPreTPARAM rec;
    rec.SampleTime = 6;
    rec.Offset = {127, 127};
    QByteArray data;
    // CH1 stays at 16, so a search on the wrong channel would find no crossing of 128. CH2 steps
    // from 16 to 240 at sample 3000 and back at 3100, which gives the screens 4976 and 5176.
    for (int i = 0; i < 4096; ++i) {
        data += '\x10';
        data += (i >= 3000 && i < 3100) ? '\xF0' : '\x10';
    }
    const QString f = dir.filePath(QStringLiteral("pt.dat"));
    ASSERT_TRUE(writePtFile(f, rec, data).ok);
    const Result r = run({QStringLiteral("search"), f, QStringLiteral("--channel"), QStringLiteral("ch2"),
                          QStringLiteral("--level"), QStringLiteral("128"), QStringLiteral("--edge"),
                          QStringLiteral("both")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("screen 4976 sample 3000\nscreen 5176 sample 3100\nend of data\n"));
    // Both kinds of file are named ".dat" in these tests, so this checks that the program tells
    // them apart by something other than the extension.
    const Result info = run({QStringLiteral("info"), f});
    EXPECT_TRUE(info.out.contains(QStringLiteral("kind: PT"))) << info.out.toStdString();
}

TEST_F(CliAnalyze, MeasurePrintsTheScreensTexts)
{
    // Range 10 mV/div, zero line 128: CH1 at 255 is 127 rows up, 80/256 × 127 = 39.6875 mV;
    // after one screen the running average holds a 128th of it.
    QByteArray samples;
    for (int i = 0; i < 4096; ++i)
        samples += QByteArray("\xFF\x80", 2);
    const QString f = logger("flat.dat", samples);
    // Byte 2048 is sample 1024, inside the 8,192 data bytes. The signal is flat, so maximum,
    // minimum and mean agree and P-P is zero.
    const Result r = run({QStringLiteral("measure"), f, QStringLiteral("--at"), QStringLiteral("2048")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // AVG is 39.6875 / 128 = 0.31 mV. CH2 sits at 0x80 = 128, on the zero line, so its texts are
    // all zero.
    EXPECT_EQ(r.out, QStringLiteral("screen: 2048\n"
                                    "CH1 MAX: 39.69mV\nCH1 MIN: 39.69mV\nCH1 P-P: 0.00mV\n"
                                    "CH1 MEAN: 39.69mV\nCH1 AVG: 0.31mV\n"
                                    "CH2 MAX: 0.00mV\nCH2 MIN: 0.00mV\nCH2 P-P: 0.00mV\n"
                                    "CH2 MEAN: 0.00mV\nCH2 AVG: 0.00mV\n"));
}

TEST_F(CliAnalyze, RefusalsGoToStderrWithAFailingStatus)
{
    const QString good = logger("good.dat", steps(4096, {}));
    struct Case { QStringList args; int code; const char* err; };
    // Status 2 stands for a command line that cannot be carried out, 1 for a file that is missing
    // or too short. The offset 8192 is the first byte past the 4,096 pairs of good.dat, so it
    // counts as a wrong argument although the file itself is readable.
    const Case cases[] = {
        {{QStringLiteral("search"), dir.filePath(QStringLiteral("none.dat")), QStringLiteral("--level"),
          QStringLiteral("9")}, 1, "The selected file was not found"},
        {{QStringLiteral("search"), good, QStringLiteral("--level"), QStringLiteral("257")}, 2, "--level"},
        {{QStringLiteral("search"), good}, 2, "--level"},
        {{QStringLiteral("search"), good, QStringLiteral("--level"), QStringLiteral("9"),
          QStringLiteral("--edge"), QStringLiteral("up")}, 2, "--edge"},
        {{QStringLiteral("search"), good, QStringLiteral("--level"), QStringLiteral("9"),
          QStringLiteral("--count"), QStringLiteral("0")}, 2, "--count"},
        {{QStringLiteral("search"), logger("short.dat", steps(1024, {})), QStringLiteral("--level"),
          QStringLiteral("9")}, 1, "measurement data size is short"},
        {{QStringLiteral("measure"), good}, 2, "--at"},
        {{QStringLiteral("measure"), good, QStringLiteral("--at"), QStringLiteral("8192")}, 2, "beyond"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.exitCode, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.err))) << r.err.toStdString();
        // Empty stdout matters to a caller that pipes the results: a refusal must not look like
        // output.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

}  // namespace
