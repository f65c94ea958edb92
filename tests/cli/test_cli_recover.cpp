// A logger run of `varnelta log` killed with SIGKILL, then `varnelta recover`: the file the run left
// reads as interrupted and holds its data up to the last second on whole sample pairs; recovery
// names it, appends its history line and says what it found. And the refusals of recover.
#include "DlFile.h"
#include "LoggerHistory.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

using namespace varnelta;

namespace {

// Checks what a logger run leaves behind when it is killed, and what the recover command makes of
// it. The fixture gives the program a home directory for data files and history and a separate
// runtime directory for the simulated unit. The first test kills a live run, keeps a copy of the
// bytes left, and derives the expected recovery report from their size. The second skips the live
// run and writes files directly, to cover an odd data byte and the refusals. The order matters
// there, as one refusal uses the file the recovery has just produced.
struct Result {
    int exitCode = -1;
    QString out, err;
};

class CliRecover : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the program is not started with an
    // empty home or runtime path.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(runtime.isValid());
    }
    // insert() replaces values inherited from the caller's environment, so the tests use their own
    // simulator settings. A timescale of 1 keeps the unit in real time, which the five-second wait
    // before the kill relies on.
    QProcessEnvironment env() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("VARNELTA_SIM"), QStringLiteral("timescale=1"));
        e.insert(QStringLiteral("VARNELTA_RUNTIME_DIR"), runtime.path());
        e.insert(QStringLiteral("VARNELTA_SIM_STATE"), runtime.filePath(QStringLiteral("unit.state")));
        return e;
    }
    // Waits for the program to end, so it suits info and recover; the run that gets killed needs a
    // QProcess of its own.
    Result run(const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(env());
        p.start(QStringLiteral(VARNELTA_CLI_PATH), args);
        EXPECT_TRUE(p.waitForStarted());
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }
    QString path(const char* name) const { return home.filePath(QString::fromLatin1(name)); }
    // Gives an empty list when the history file cannot be opened, so a missing history shows up as
    // a wrong line count.
    QStringList history() const
    {
        QFile f(path("DLSYS.log"));
        QStringList l;
        if (f.open(QIODevice::ReadOnly))
            decodeHistory(f.readAll(), &l);
        return l;
    }
    QTemporaryDir home;
    QTemporaryDir runtime;
};

}  // namespace

TEST_F(CliRecover, ARunKilledAfterFiveSecondsIsRecoveredWithItsSamples)
{
    // 1 KSa/s in the unit's real time: 2,000 bytes a second, far less than one ring buffer.
    QProcess p;
    p.setProcessEnvironment(env());
    p.start(QStringLiteral(VARNELTA_CLI_PATH), {QStringLiteral("log"), QStringLiteral("--home"), home.path(),
                                               QStringLiteral("--rate"), QStringLiteral("6"), QStringLiteral("--time"),
                                               QStringLiteral("60s"), path("run")});
    ASSERT_TRUE(p.waitForStarted());
    // The run makes its file once the unit is connected; five seconds from then it is killed.
    QElapsedTimer t;
    t.start();
    // waitForFinished(10) serves as the pause between looks and also lets QProcess notice an early
    // exit. The loop ends on the file, on an exit or after 30 seconds, and the assertion after it
    // tells these apart.
    while (!QFile::exists(path("run")) && t.elapsed() < 30000 && p.state() == QProcess::Running)
        p.waitForFinished(10);
    ASSERT_TRUE(QFile::exists(path("run"))) << QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
    // The timeout is the expected result here: returning true would mean the 60-second run ended
    // by itself.
    EXPECT_FALSE(p.waitForFinished(5000)) << QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    // Collects the killed process, so nothing writes to the file any more when it is read below.
    // SIGKILL cannot be caught, hence CrashExit and no closing work by the program.
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);

    // Read before recover runs, because the later checks compute their sample count, duration and
    // file size from it.
    const QByteArray left = [&] {
        QFile f(path("run"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Fatal, since the checks below index into the 72-byte header and subtract its length.
    ASSERT_GE(left.size(), 72);
    EXPECT_FALSE(QFile::exists(path("run.dat")));
    // The killed program had no chance to write this afterwards, so the header must carry "IR"
    // while the run is still going. The status is the last two bytes of the header.
    EXPECT_EQ(left.mid(70, 2), "IR");
    EXPECT_EQ((left.size() - 72) % 2, 0);
    // The start takes a second (the pause before LT); the last second may be lost: 3 s at least.
    EXPECT_GE(left.size() - 72, 2 * 3000);

    const Result r = run({QStringLiteral("recover"), QStringLiteral("--home"), home.path(), path("run")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("file: %1").arg(path("run.dat")))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("status: IR")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("samples per channel: %1").arg((left.size() - 72) / 2)));
    // At 1,000 samples a second, 8,000 data bytes would be 4,000 samples per channel and
    // "duration: 4 s".
    EXPECT_TRUE(r.out.contains(QStringLiteral("duration: %1 s").arg(double((left.size() - 72) / 2) / 1000.0)));
    EXPECT_EQ(QFileInfo(path("run.dat")).size(), left.size());
    const QStringList h = history();
    // Exactly one line: the killed run left none and recover added one. Its 60000 matches the 60 s
    // asked for, in milliseconds, not the shorter time recorded.
    ASSERT_EQ(h.size(), 1);
    EXPECT_TRUE(h[0].startsWith(QStringLiteral("run.dat,IR,0,60000,"))) << h[0].toStdString();

    const Result info = run({QStringLiteral("info"), path("run.dat")});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("end status: IR")));
}

TEST_F(CliRecover, CutsAnOddByteAndRefusesWhatARunDidNotLeave)
{
    ZELK72PARAM rec;
    rec.SampleTime = 0;
    rec.MesTime = 10;
    rec.MesUnitCode = 1;
    rec.Offset = {127, 127};
    rec.strMesStop = "IR";
    // "cut" and "fine" differ only in the end status, so that alone decides that one is recovered
    // and the other refused. Both hold 2,001 bytes, a thousand pairs and one byte over.
    ASSERT_TRUE(writeDlFile(path("cut"), rec, QByteArray(2001, '\x40')).ok);
    rec.strMesStop = "OK";
    ASSERT_TRUE(writeDlFile(path("fine"), rec, QByteArray(2001, '\x40')).ok);

    const Result r = run({QStringLiteral("recover"), QStringLiteral("--home"), home.path(), path("cut")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("samples per channel: 1000")));
    // Sampling index 0 is 100 KSa/s, so 1,000 samples last 0.01 s.
    EXPECT_TRUE(r.out.contains(QStringLiteral("duration: 0.01 s")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("cut: 1 byte")));
    EXPECT_EQ(QFileInfo(path("cut.dat")).size(), 72 + 2000);

    // "cut.dat" is the result of the recovery above, so this also covers recovering the same
    // recording twice. The empty argument list leaves out FILE and is a command line error, status
    // 2, unlike the file errors with 1.
    struct Case {
        QStringList args;
        int exitCode;
        const char* says;
    } cases[] = {
        {{path("fine")}, 1, "not a logger data file left by a recording that did not end"},
        {{path("cut.dat")}, 1, "not a logger data file left by a recording that did not end"},
        {{path("none")}, 1, "was not found"},
        {{}, 2, "FILE"},
    };
    for (const Case& c : cases) {
        const Result x = run(QStringList{QStringLiteral("recover"), QStringLiteral("--home"), home.path()} + c.args);
        EXPECT_EQ(x.exitCode, c.exitCode) << c.says;
        EXPECT_TRUE(x.err.contains(QString::fromLatin1(c.says))) << x.err.toStdString();
    }
    // Refusals must leave no trace: the history still has the one line from "cut", and "fine"
    // keeps its odd byte.
    EXPECT_EQ(history().size(), 1);
    EXPECT_EQ(QFileInfo(path("fine")).size(), 72 + 2001);
}
