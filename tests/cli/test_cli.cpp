// `varnelta` as a user runs it, in a process of its own on the simulated unit: a logger run to its
// exact size, its progress line on a terminal (a pseudo-terminal as stderr), an interrupt by SIGTERM, the refusals of its command line, the lock it shares with
// the programs, and `info` on good and damaged files.
#include "DlFile.h"
#include "SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <QRegularExpression>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

using namespace varnelta;

namespace {

struct Result {
    int exitCode = -1;
    QString out, err;
};

class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(runtime.isValid());
        // The lock lives in a folder of this test's own.
        qputenv("VARNELTA_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    QProcessEnvironment env(const QString& sim) const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("VARNELTA_SIM"), sim);
        e.insert(QStringLiteral("VARNELTA_RUNTIME_DIR"), runtime.path());
        // The unit's memory (a pre-trigger capture) outlives each process: a state file of this
        // test's own.
        e.insert(QStringLiteral("VARNELTA_SIM_STATE"), runtime.filePath(QStringLiteral("unit.state")));
        return e;
    }
    void start(QProcess& p, const QStringList& args, const QString& sim = QStringLiteral("timescale=100"))
    {
        p.setProcessEnvironment(env(sim));
        p.start(QStringLiteral(VARNELTA_CLI_PATH), args);
        ASSERT_TRUE(p.waitForStarted());
    }
    Result run(const QStringList& args, const QString& sim = QStringLiteral("timescale=100"))
    {
        QProcess p;
        start(p, args, sim);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }
    QString path(const char* name) const { return home.filePath(QString::fromLatin1(name)); }
    QStringList homeArgs() const { return {QStringLiteral("--home"), home.path()}; }

    QTemporaryDir home;
    QTemporaryDir runtime;
};

}  // namespace

TEST_F(Cli, SixtySecondsAt100kSaWriteExactlyTwelveMillionBytesEndingOk)
{
    const Result r = run(QStringList{QStringLiteral("log")} + homeArgs() +
                         QStringList{QStringLiteral("--rate"), QStringLiteral("0"), QStringLiteral("--time"),
                                     QStringLiteral("60s"), path("run")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("status: OK"))) << r.out.toStdString();
    EXPECT_EQ(QFileInfo(path("run.dat")).size(), 72 + 12000000);

    const Result info = run({QStringLiteral("info"), path("run.dat")});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("kind: DL"))) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("sampling index: 0 (10us, 100 KSa/s)")));
    EXPECT_TRUE(info.out.contains(QStringLiteral("measurement time: 60 Sec")));
    EXPECT_TRUE(info.out.contains(QStringLiteral("end status: OK")));
    EXPECT_TRUE(info.out.contains(QStringLiteral("samples per channel: 6000000")));
    EXPECT_TRUE(QFile::exists(path("DLSYS.log")));
    // stderr was a pipe: no progress line.
    EXPECT_FALSE(r.err.contains(QStringLiteral("bytes of"))) << r.err.toStdString();
}

// The progress line prints only when stderr is a terminal: here the command's stderr is the
// slave side of a pseudo-terminal and the test reads the master side. Three seconds at
// 100 KSa/s in real time: 100,000 Sa/s x 3 s x 2 channels x 1 byte = 600,000 bytes expected, and
// the bytes grow by about 200,000 a second.
TEST_F(Cli, OnATerminalTheProgressLineShowsTheBytesAgainstTheExpectedAndThePercentage)
{
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0) << std::strerror(errno);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    QProcess p;
    p.setChildProcessModifier([slave] { ::dup2(slave, STDERR_FILENO); });
    start(p, QStringList{QStringLiteral("log")} + homeArgs() +
                 QStringList{QStringLiteral("--rate"), QStringLiteral("0"), QStringLiteral("--time"), QStringLiteral("3s"),
                             path("tty")},
          QStringLiteral("timescale=1"));
    ::close(slave);
    QByteArray tty;
    const auto drain = [&](int timeoutMs) {
        pollfd pfd{master, POLLIN, 0};
        while (::poll(&pfd, 1, timeoutMs) > 0) {
            char buf[4096];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                return;   // EIO: the command has closed its terminal
            tty.append(buf, n);
            timeoutMs = 0;
        }
    };
    QElapsedTimer t;
    t.start();
    while (!p.waitForFinished(0) && t.elapsed() < 60000)
        drain(200);
    drain(0);
    ::close(master);
    ASSERT_EQ(p.state(), QProcess::NotRunning);
    EXPECT_EQ(p.exitCode(), 0) << tty.toStdString();
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("status: OK"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("expected: 600000"))) << out.toStdString();

    // "REC" padded to 10, the monitor's seconds, the bytes received, the expected bytes and the
    // percentage of them, each line started with a carriage return.
    static const QRegularExpression kLine(
        QStringLiteral("^REC {9}(\\d+) s  (\\d+) bytes of 600000 \\((\\d+) %\\) *$"));
    int shown = 0;
    for (const QString& line : QString::fromLocal8Bit(tty).split(QRegularExpression(QStringLiteral("[\r\n]")))) {
        const QRegularExpressionMatch m = kLine.match(line);
        if (!m.hasMatch())
            continue;
        ++shown;
        const int seconds = m.captured(1).toInt();
        const qint64 bytes = m.captured(2).toLongLong();
        const int percent = m.captured(3).toInt();
        SCOPED_TRACE(line.toStdString());
        EXPECT_GE(seconds, 1);
        EXPECT_LE(bytes, 600000);
        // 200,000 bytes a second, within the start-up and scheduling slack of a real-time run.
        EXPECT_GE(bytes, 120000 * seconds);
        EXPECT_LE(bytes, 280000 * seconds);
        // The percentage of 600,000, rounded down: 6,000 bytes make one per cent.
        EXPECT_EQ(percent, int(bytes / 6000));
    }
    EXPECT_GE(shown, 1) << tty.toStdString();
    // The line is wiped before the command ends: the last thing on the terminal is blank.
    EXPECT_TRUE(tty.endsWith(QByteArray("\r") + QByteArray(70, ' ') + "\r")) << tty.toStdString();
    EXPECT_EQ(QFileInfo(path("tty.dat")).size(), 72 + 600000);
}

TEST_F(Cli, SigtermInterruptsAndCompletesTheFile)
{
    QProcess p;
    start(p, QStringList{QStringLiteral("log")} + homeArgs() +
                 QStringList{QStringLiteral("--rate"), QStringLiteral("0"), QStringLiteral("--time"), QStringLiteral("10min"),
                             path("long")},
          QStringLiteral("timescale=1"));
    // The run is on once the file without extension holds data beyond its header (the first
    // 64 KiB buffer: a third of a second at 100 KSa/s).
    QElapsedTimer t;
    t.start();
    while (QFileInfo(path("long")).size() <= 72 && t.elapsed() < 30000)
        p.waitForFinished(50);
    ASSERT_GT(QFileInfo(path("long")).size(), 72);
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("status IR")));
    QFile f(path("long.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(72);
    EXPECT_EQ(head.mid(70, 2), "IR");
    EXPECT_EQ(f.size() % 2, 0);
}

// SIGINT at 0.3 s and 1.0 s (in the one-second pause before the unit is told to start) and at
// 2.0 s (streaming) after the run began: each run ends as an interrupt within a second or so,
// with its file completed, instead of recording its 30 s.
TEST_F(Cli, SigintAtAnyMomentOfTheStartEndsTheRunIr)
{
    for (const int delayMs : {300, 1000, 2000}) {
        SCOPED_TRACE(delayMs);
        const QString name = QStringLiteral("start%1").arg(delayMs);
        QProcess p;
        start(p, QStringList{QStringLiteral("log")} + homeArgs() +
                     QStringList{QStringLiteral("--rate"), QStringLiteral("6"), QStringLiteral("--time"),
                                 QStringLiteral("30s"), home.filePath(name)},
              QStringLiteral("timescale=1"));
        // The run has begun once its file without extension exists (made just before the pause).
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(home.filePath(name)) && t.elapsed() < 30000)
            p.waitForFinished(10);
        ASSERT_TRUE(QFileInfo::exists(home.filePath(name)));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(static_cast<pid_t>(p.processId()), SIGINT);
        ASSERT_TRUE(p.waitForFinished(10000)) << "the run went on after the interrupt";
        EXPECT_EQ(p.exitCode(), 1);
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QStringLiteral("status: IR"))) << out.toStdString();
        QFile f(home.filePath(name + QStringLiteral(".dat")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.read(72).mid(70, 2), "IR");
        EXPECT_EQ(f.size() % 2, 0);
    }
}

TEST_F(Cli, RefusesBadLinesExistingFilesAndAHeldUnit)
{
    struct Case {
        QStringList args;
        const char* says;
    } cases[] = {
        {{QStringLiteral("log"), QStringLiteral("--rate"), QStringLiteral("18"), path("x")}, "--rate"},
        {{QStringLiteral("log"), QStringLiteral("--time"), QStringLiteral("1.5s"), path("x")}, "--time"},
        {{QStringLiteral("log"), QStringLiteral("--start"), QStringLiteral("ch3:rise:10"), path("x")}, "--start"},
        {{QStringLiteral("log"), QStringLiteral("--start"), QStringLiteral("ch1:rise:256"), path("x")}, "--start"},
        {{QStringLiteral("log"), QStringLiteral("--bogus"), path("x")}, "unknown option"},
        {{QStringLiteral("log")}, "OUTPUT"},
        // 4,999 ms at 0.2 Sa/s is shorter than one sample.
        {{QStringLiteral("log"), QStringLiteral("--rate"), QStringLiteral("17"), QStringLiteral("--time"),
          QStringLiteral("4999ms"), path("x")},
         "shorter than the sampling time"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args + homeArgs());
        EXPECT_EQ(r.exitCode, 2) << c.says;
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.says))) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("x.dat")));
    EXPECT_FALSE(QFile::exists(path("x")));

    {
        QFile f(path("mine.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    const Result exists = run(QStringList{QStringLiteral("log")} + homeArgs() + QStringList{path("mine")});
    EXPECT_EQ(exists.exitCode, 2);
    QFile f(path("mine.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep me");

    SingleInstanceGuard other{QString::fromLatin1(kUnitMutexName)};
    ASSERT_TRUE(other.tryAcquire());
    const Result held = run(QStringList{QStringLiteral("log")} + homeArgs() + QStringList{path("y")});
    EXPECT_EQ(held.exitCode, 1);
    EXPECT_TRUE(held.err.contains(QStringLiteral("another program"))) << held.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("y")));
}

TEST_F(Cli, InfoNamesTheDamagedField)
{
    // A header whose CH2 range digit is not hexadecimal.
    // Kind, index, time, unit, ranges 6 and "X", knob tops, pattern, start edge and channel.
    QByteArray header = QByteArray("DL") + "06" + "000003E8" + "0" + "6" + "X" + "070" + "0AC" + "0" + "0" + "0";
    header.append(QByteArray(20, '\0')).append("00").append(QByteArray(20, '\0')).append("0000OK");
    ASSERT_EQ(header.size(), 72);
    {
        QFile f(path("bad.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(header + QByteArray(2000, '\x80'));
    }
    const Result r = run({QStringLiteral("info"), path("bad.dat")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("header field: CH2 range"))) << r.err.toStdString();
    const Result missing = run({QStringLiteral("info"), path("none.dat")});
    EXPECT_EQ(missing.exitCode, 1);
}

TEST_F(Cli, PreTriggerArmStatusAndReadInSeparateProcessesGiveTheRecord)
{
    const QStringList home = homeArgs();
    // Without noise: on the falling half of the sine, noise alone can step 127 -> 128 and trigger
    // a rising edge, as it would on the unit, and the record's centre would not show the rise.
    const QString fast = QStringLiteral("timescale=1000;noise=0");
    Result r = run(QStringList{QStringLiteral("pretrigger"), QStringLiteral("status")} + home, fast);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("state: idle")));

    r = run(QStringList{QStringLiteral("pretrigger"), QStringLiteral("arm")} + home, fast);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("The maximum frequency is up to 2MSa/s")))
        << "the default time base is too fast for a capture: " << r.err.toStdString();

    // 524,288 samples at 2 MSa/s are a quarter second of the unit's time: a quarter millisecond here.
    r = run(QStringList{QStringLiteral("pretrigger"), QStringLiteral("status")} + home, fast);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("state: complete"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("percent: 100")));

    r = run(QStringList{QStringLiteral("pretrigger"), QStringLiteral("read"), path("cap")} + home, fast);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(path("cap.ptr"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), 26 + 1048576);
    EXPECT_EQ(bytes.left(2), "PT");
    // The default CH1 sine (1 kHz) rises through the trigger level 128 at the record's centre.
    const auto ch1 = [&bytes](int i) { return static_cast<uint8_t>(bytes[26 + 2 * i]); };
    EXPECT_LT(ch1(262143), 128);
    EXPECT_GE(ch1(262144), 128);
    EXPECT_LT(ch1(262144 - 200), ch1(262144 + 200)) << "rising";

    r = run(QStringList{QStringLiteral("pretrigger"), QStringLiteral("read"), path("cap")} + home, fast);
    EXPECT_EQ(r.exitCode, 2) << "an existing file is not replaced without --overwrite";
    r = run(QStringList{QStringLiteral("pretrigger"), QStringLiteral("stop")} + home, fast);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = run(QStringList{QStringLiteral("pretrigger"), QStringLiteral("status")} + home, fast);
    EXPECT_TRUE(r.out.contains(QStringLiteral("state: idle"))) << r.out.toStdString();

    const Result info = run({QStringLiteral("info"), path("cap.ptr")});
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_TRUE(info.out.contains(QStringLiteral("kind: PT")));
    EXPECT_TRUE(info.out.contains(QStringLiteral("samples per channel: 524288")));
}
