// `varnelta export` as a user runs it: a logger run of the simulated unit (CH1 a 1 kHz sine of
// 1 V peak at 100 KSa/s) exported to CSV, WAV and a sigrok session and read back (the sine's
// period of 100 samples, its amplitude, the WAV bytes against the data area, sigrok-cli's rate and
// count), the CSV the same under a German locale, SIGTERM during an export, the refusals of the
// command line, and `info` printing the volts per count.
#include "DlFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <charconv>
#include <csignal>
#include <cstdlib>

using namespace varnelta;

namespace {

struct Result {
    int exitCode = -1;
    QString out, err;
};

class CliExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(runtime.isValid());
    }
    QProcessEnvironment env() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("VARNELTA_SIM"), QStringLiteral("timescale=100"));
        e.insert(QStringLiteral("VARNELTA_RUNTIME_DIR"), runtime.path());
        e.insert(QStringLiteral("VARNELTA_SIM_STATE"), runtime.filePath(QStringLiteral("unit.state")));
        return e;
    }
    Result run(const QStringList& args, const QProcessEnvironment& e)
    {
        QProcess p;
        p.setProcessEnvironment(e);
        p.start(QStringLiteral(VARNELTA_CLI_PATH), args);
        EXPECT_TRUE(p.waitForStarted());
        EXPECT_TRUE(p.waitForFinished(180000));
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }
    Result run(const QStringList& args) { return run(args, env()); }
    QString path(const char* name) const { return home.filePath(QString::fromLatin1(name)); }
    // A logger file written by the core writer: 10 mV/div, zero at 128, sampling index idx.
    QString logger(const char* name, int idx, int64_t records)
    {
        ZELK72PARAM rec;
        rec.SampleTime = idx;
        rec.MesTime = 1;
        rec.MesUnitCode = 1;
        rec.Offset = {127, 127};
        rec.strMesStop = "OK";
        QByteArray samples(static_cast<qsizetype>(2 * records), '\0');
        for (int64_t i = 0; i < 2 * records; ++i)
            samples[static_cast<qsizetype>(i)] = static_cast<char>(i * 13);
        EXPECT_TRUE(writeDlFile(path(name), rec, samples).ok);
        return path(name);
    }
    QStringList files() const
    {
        return QDir(home.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir home;
    QTemporaryDir runtime;
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

uint32_t u32(const QByteArray& b, qsizetype at)
{
    return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16
           | uint32_t(uint8_t(b[at + 3])) << 24;
}

}  // namespace

TEST_F(CliExport, ASimulatedSineReadsBackFromCsvWavAndSigrok)
{
    // Ten seconds at 100 KSa/s: 1,000,000 samples per channel.
    const Result log = run({QStringLiteral("log"), QStringLiteral("--home"), home.path(), QStringLiteral("--rate"),
                            QStringLiteral("0"), QStringLiteral("--time"), QStringLiteral("10s"), path("run")});
    ASSERT_EQ(log.exitCode, 0) << log.err.toStdString();
    const QByteArray dat = readAll(path("run.dat"));
    ASSERT_EQ(dat.size(), 72 + 2000000);

    // CSV: a line per sample; CH1 rises through 0 V every 100 samples and peaks near 1 V.
    const Result csv = run({QStringLiteral("export"), path("run.dat"), path("run.csv")});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    EXPECT_TRUE(csv.out.contains(QStringLiteral("samples: 1000000"))) << csv.out.toStdString();
    const QList<QByteArray> lines = readAll(path("run.csv")).split('\n');
    ASSERT_EQ(lines.size(), 1000002);   // header, samples, and nothing after the last CR LF
    EXPECT_EQ(lines[0], "Time[Sec],CH1[V],CH2[V]\r");
    EXPECT_TRUE(lines.last().isEmpty());
    double prev = 0, max = -10, min = 10;
    std::vector<int64_t> rising;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> c = lines[i].chopped(1).split(',');
        ASSERT_EQ(c.size(), 3) << lines[i].constData();
        double t = 0, v = 0;
        std::from_chars(c[0].constData(), c[0].constData() + c[0].size(), t);
        std::from_chars(c[1].constData(), c[1].constData() + c[1].size(), v);
        ASSERT_NEAR(t, double(i - 1) * 1e-5, 1e-9);
        max = std::max(max, v);
        min = std::min(min, v);
        if (i > 1 && prev < 0 && v >= 0)
            rising.push_back(i - 1);
        prev = v;
    }
    EXPECT_NEAR(max, 1.0, 0.06);
    EXPECT_NEAR(min, -1.0, 0.06);
    ASSERT_GT(rising.size(), 9000u);
    for (size_t k = 1; k < rising.size(); ++k)
        EXPECT_NEAR(double(rising[k] - rising[k - 1]), 100.0, 2.0) << k;
    EXPECT_NEAR(double(rising.back() - rising.front()) / double(rising.size() - 1), 100.0, 0.01);

    // WAV: 100,000 frames per second of both channels, the data area byte for byte.
    const Result wav = run({QStringLiteral("export"), path("run.dat"), path("run.wav")});
    ASSERT_EQ(wav.exitCode, 0) << wav.err.toStdString();
    const QByteArray w = readAll(path("run.wav"));
    ASSERT_GE(w.size(), 44);
    EXPECT_EQ(w.left(4), "RIFF");
    EXPECT_EQ(u32(w, 24), 100000u);
    EXPECT_TRUE(w.endsWith(dat.mid(72)));
    EXPECT_EQ(u32(w, w.size() - 2000000 - 4), 2000000u);   // the data chunk's size

    // Sigrok session: sigrok-cli sees the rate, both channels and every sample.
    const Result sr = run({QStringLiteral("export"), path("run.dat"), path("run.sr")});
    ASSERT_EQ(sr.exitCode, 0) << sr.err.toStdString();
    const QString cli = QStandardPaths::findExecutable(QStringLiteral("sigrok-cli"));
    if (cli.isEmpty())
        GTEST_SKIP() << "sigrok-cli is not installed (scripts/test.sh installs it)";
    QProcess p;
    p.start(cli, {QStringLiteral("-i"), path("run.sr"), QStringLiteral("--show")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString show = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(show.contains(QStringLiteral("Samplerate: 100000"))) << show.toStdString();
    EXPECT_TRUE(show.contains(QStringLiteral("- CH1: analog")));
    EXPECT_TRUE(show.contains(QStringLiteral("Analog sample count: 1000000")));
}

TEST_F(CliExport, CsvIsTheSameUnderAGermanLocale)
{
    const QString src = logger("r.dat", 0, 5000);
    ASSERT_EQ(run({QStringLiteral("export"), src, path("c.csv")}).exitCode, 0);
    QTemporaryDir loc;
    QProcessEnvironment e = env();
    e.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    const std::string cmd = "localedef -i de_DE -f UTF-8 '" + loc.path().toStdString() + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) == 0)
        e.insert(QStringLiteral("LOCPATH"), loc.path());
    const Result g = run({QStringLiteral("export"), src, path("g.csv"), QStringLiteral("--from"), QStringLiteral("0")}, e);
    ASSERT_EQ(g.exitCode, 0) << g.err.toStdString();
    EXPECT_EQ(readAll(path("g.csv")), readAll(path("c.csv")));
    EXPECT_TRUE(readAll(path("g.csv")).contains("\r\n0.00001,"));
}

TEST_F(CliExport, RangeAndChannelsChooseTheLines)
{
    const QString src = logger("r.dat", 3, 100);   // 100 us per sample
    const Result r = run({QStringLiteral("export"), src, path("part.txt"), QStringLiteral("--format"),
                          QStringLiteral("csv"), QStringLiteral("--from"), QStringLiteral("0.0002"),
                          QStringLiteral("--to"), QStringLiteral("0.0004"), QStringLiteral("--channels"),
                          QStringLiteral("ch2")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Records 2, 3, 4: CH2 bytes (2i + 1) x 13 mod 256 = 65, 91, 117; 0.3125 mV per count from 128.
    EXPECT_EQ(readAll(path("part.txt")),
              "Time[Sec],CH2[V]\r\n0.0002,-0.0196875\r\n0.0003,-0.0115625\r\n0.0004,-0.0034375\r\n");
}

TEST_F(CliExport, RefusalsExplainAndLeaveNoFile)
{
    const QString src = logger("r.dat", 0, 100);
    const QString slow = logger("slow.dat", 16, 100);   // 0.5 Sa/s
    struct Case {
        QStringList args;
        int exitCode;
        const char* says;
    } cases[] = {
        {{src, path("x.bin")}, 2, "--format"},
        {{src, path("x.csv"), QStringLiteral("--format"), QStringLiteral("xls")}, 2, "csv, wav or sr"},
        {{src, path("x.csv"), QStringLiteral("--channels"), QStringLiteral("ch3")}, 2, "ch1, ch2 or both"},
        {{src, path("x.csv"), QStringLiteral("--from"), QStringLiteral("1,5")}, 2, "--from"},
        {{src}, 2, "FILE and OUTPUT"},
        {{slow, path("x.wav")}, 1, "Please export to CSV"},
        {{slow, path("x.sr")}, 1, "Please export to CSV"},
        {{src, path("x.csv"), QStringLiteral("--from"), QStringLiteral("1")}, 1, "holds no samples"},
        {{path("none.dat"), path("x.csv")}, 1, "was not found"},
        {{src, src, QStringLiteral("--format"), QStringLiteral("csv")}, 1, "into itself"},
    };
    for (const Case& c : cases) {
        const Result r = run(QStringList{QStringLiteral("export")} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.says;
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.says))) << r.err.toStdString();
    }
    EXPECT_EQ(files(), (QStringList{QStringLiteral("r.dat"), QStringLiteral("slow.dat")}));
    // The slow recording goes to CSV.
    EXPECT_EQ(run({QStringLiteral("export"), slow, path("slow.csv")}).exitCode, 0);
}

TEST_F(CliExport, SigtermStopsAnExportAndLeavesNoFile)
{
    // 40 million samples per channel: long enough to be stopped halfway.
    const QString src = logger("big.dat", 0, 40000000);
    QProcess p;
    p.setProcessEnvironment(env());
    p.start(QStringLiteral(VARNELTA_CLI_PATH), {QStringLiteral("export"), src, path("big.sr")});
    ASSERT_TRUE(p.waitForStarted());
    // The temporary file appears once the export runs (the signals are caught from before that).
    QElapsedTimer t;
    t.start();
    bool partial = false;
    while (!partial && t.elapsed() < 30000 && p.state() == QProcess::Running) {
        for (const QString& f : files())
            partial = partial || f.startsWith(QStringLiteral("big.sr.part-"));
        if (!partial)
            p.waitForFinished(5);
    }
    ASSERT_TRUE(partial) << "no temporary file seen";
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("export stopped")));
    EXPECT_EQ(files(), QStringList{QStringLiteral("big.dat")});
}

TEST_F(CliExport, InfoPrintsVoltsPerCountAndZeroLevel)
{
    const Result r = run({QStringLiteral("info"), logger("r.dat", 0, 10)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // 10 mV/div: 80 mV over 256 counts; knob top 139: 0 V at count 128.
    EXPECT_TRUE(r.out.contains(QStringLiteral("ch1 volts per count: 0.0003125 V"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("ch1 zero level: 128")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("ch2 volts per count: 0.0003125 V")));
}
