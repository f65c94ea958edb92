// The adjustment worker on the simulated unit: commands reach the unit from the window's thread,
// the trims really move the zero row, and the stored trims are there in a new process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "AdjustProcedure.h"
#include "UnitPort.h"
#include "SimControl.h"

using namespace varnelta::maintenance;
using varnelta::maintenance::testing::Sim;

extern char** environ;

namespace {

// Runs this test program again with one more environment variable, its standard output in
// outPath; returns the exit status (-1: it did not run or did not exit normally). posix_spawn
// rather than QProcess: QProcess starts its child with vfork semantics (sharing the parent's
// memory until it executes), and the intercepted calls the child makes there corrupt the
// thread checker's state of the parent, which then reports races that are none.
int runSelf(const QString& filter, const char* name, const char* value, const QString& outPath)
{
    const std::string exe = QCoreApplication::applicationFilePath().toStdString();
    const std::string arg = "--gtest_filter=" + filter.toStdString();
    const std::string out = outPath.toStdString();
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
        envText.emplace_back(*e);
    envText.push_back(std::string(name) + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(arg.c_str()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Records the calls and whether each came on the thread that made the view (the test's).
class ThreadView : public IAdjustView {
public:
    QStringList calls;
    bool allOnMainThread = true;
    std::function<void(int)> onGauge;
    void note(const QString& s)
    {
        calls << s;
        if (std::this_thread::get_id() != m_mainThread)
            allOnMainThread = false;
    }
    void rdy_Adjustment(int rng) override { note(QStringLiteral("range %1").arg(rng)); }
    void UpdateGauge(int count) override
    {
        note(QStringLiteral("gauge %1").arg(count));
        if (onGauge)
            onGauge(count);
    }
    void Interrupt() override { note(QStringLiteral("interrupt")); }
    void ShowMessage(const TMainteMessage& m) override
    {
        note(QStringLiteral("msg ") + m.id);
        if (!m.id.isDetached())
            sharedText = true;
    }
    // A message id that arrived sharing its text with another string.
    bool sharedText = false;

private:
    std::thread::id m_mainThread = std::this_thread::get_id();
};

// A port whose link state is asked on the main thread only.
class MainThreadPort : public TUtilUnitPort {
public:
    bool offThread = false;
    // While set, commands must arrive in strings of their own (not shared with the worker's).
    bool expectOwnText = false;
    bool sharedText = false;
    QString sendCommand(const QString& S) override
    {
        check();
        if (expectOwnText && !S.isDetached())
            sharedText = true;
        return TUtilUnitPort::sendCommand(S);
    }
    bool linkFailed() const override
    {
        const_cast<MainThreadPort*>(this)->check();
        return TUtilUnitPort::linkFailed();
    }

private:
    void check()
    {
        if (std::this_thread::get_id() != m_mainThread)
            offThread = true;
    }
    std::thread::id m_mainThread = std::this_thread::get_id();
};

class AdjustWorker : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Sim& sim = Sim::get();
    MainThreadPort port;

    void powerOn(const char* signalText)
    {
        ASSERT_TRUE(sim.reset);
        setenv("VARNELTA_SIM_STATE", statePath().toLocal8Bit().constData(), 1);
        setenv("VARNELTA_SIM", signalText, 1);
        sim.reset();
    }
    void SetUp() override
    {
        powerOn("ch1=dc:0;ch2=dc:0;noise=0;timescale=1000;ofserr1=6");
        ASSERT_EQ(port.open(), 0);
        sim.takeLog();
    }
    void TearDown() override
    {
        port.close();
        unsetenv("VARNELTA_SIM");
        sim.reset();
    }
    QString statePath() const { return dir.filePath(QStringLiteral("unit.state")); }

    TAdjustResult run(const TAdjustVRng& ranges, bool admin, ThreadView& view, std::atomic<bool>& stop)
    {
        std::atomic<bool> running{false};
        TAdjustOfs worker(ranges, admin, port, view, stop, running);
        EXPECT_TRUE(running) << "set when the worker is created";
        worker.workerWait = [](int) {};
        QEventLoop loop;
        bool finished = false;
        QObject::connect(&worker, &TAdjustOfs::finished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        port.expectOwnText = true;
        worker.start();
        EXPECT_TRUE(worker.isRunning());
        loop.exec();
        port.expectOwnText = false;
        EXPECT_TRUE(finished);
        EXPECT_FALSE(worker.isRunning());
        EXPECT_FALSE(running) << "cleared as the worker's last step";
        EXPECT_FALSE(port.offThread) << "every exchange on the window's thread";
        EXPECT_FALSE(port.sharedText) << "commands cross in strings of their own";
        EXPECT_TRUE(view.allOnMainThread);
        EXPECT_FALSE(view.sharedText) << "message ids cross in strings of their own";
        return worker.result();
    }

    // CH1's sample at offset position 127 (row 128) and range r, through the tool's connection.
    int zeroRow(int r = 3)
    {
        const QString h = QString::number(r);
        port.sendCommand(QStringLiteral("MO1000") + h + QStringLiteral("8080"));
        port.sendCommand(QStringLiteral("MO100") + h + h + QStringLiteral("8080"));
        port.sendCommand(QStringLiteral("OT200000"));
        port.sendCommand(QStringLiteral("OR"));
        sim.advance(1.0);
        port.usb().DataGet(QStringLiteral("OG"));
        return port.usb().m_RawCH1[0];
    }
};

TEST_F(AdjustWorker, OneCheckedRangeIsTrimmedStoredAndKeptByANewProcess)
{
    EXPECT_EQ(zeroRow(), 134) << "row 128 + 6 counts of error";
    sim.takeLog();
    std::array<bool, 16> checked{};
    checked[3] = true;  // CH1:100mV
    ThreadView view;
    std::atomic<bool> stop{false};
    const TAdjustResult r = run(TAdjustVRng::fromChecked(checked), true, view, stop);
    EXPECT_EQ(sim.takeLog(), (QStringList{"MO100330000", "OT200000", "OR", "OJ5", "MW", "MT"}));
    EXPECT_EQ(view.calls, (QStringList{"range 3", "gauge 1", "msg MSGI0503"}));
    EXPECT_TRUE(r.stored);
    EXPECT_EQ(zeroRow(), 128);
    EXPECT_EQ(zeroRow(2), 134) << "ranges not checked keep their error";
    port.close();

    // A new process powers the unit on from the state file.
    const QString outPath = dir.filePath(QStringLiteral("child.out"));
    const int status = runSelf(QStringLiteral("NewProcess.ZeroRowAfterPowerOn"), "VARNELTA_EXPECT_ZERO_ROW", "128", outPath);
    QFile outFile(outPath);
    ASSERT_TRUE(outFile.open(QIODevice::ReadOnly));
    const QString out = QString::fromLocal8Bit(outFile.readAll());
    EXPECT_EQ(status, 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    ASSERT_EQ(port.open(), 0);
}

TEST_F(AdjustWorker, UnitRefusingTheThirdRangeStopsTheRunAndStoresTheFirstTwo)
{
    port.close();
    powerOn("ch1=dc:0;ch2=dc:0;noise=0;timescale=1000;ofserr1=6;ofserr1.2=50");
    ASSERT_EQ(port.open(), 0);
    ThreadView view;
    std::atomic<bool> stop{false};
    const TAdjustResult r = run(TAdjustVRng::all(), false, view, stop);
    EXPECT_EQ(view.calls, (QStringList{"range 0", "gauge 1", "range 1", "gauge 2", "range 2", "msg MSGE0501"}));
    const QStringList log = sim.takeLog();
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{"MW", "MT"}));
    EXPECT_FALSE(log.contains(QStringLiteral("MO100330000")));
    EXPECT_TRUE(r.stored);
    port.close();
    powerOn("ch1=dc:0;ch2=dc:0;noise=0;timescale=1000;ofserr1=6;ofserr1.2=50");  // power-cycle
    ASSERT_EQ(port.open(), 0);
    EXPECT_EQ(zeroRow(0), 128);
    EXPECT_EQ(zeroRow(1), 128);
    EXPECT_EQ(zeroRow(2), 178) << "the refused range keeps its error";
}

TEST_F(AdjustWorker, StopRequestFromTheWindowEndsAfterTheCurrentRange)
{
    ThreadView view;
    std::atomic<bool> stop{false};
    view.onGauge = [&](int count) {
        if (count == 2)
            stop = true;
    };
    const TAdjustResult r = run(TAdjustVRng::all(), false, view, stop);
    EXPECT_EQ(r.outcome, TAdjustOutcome::Canceled);
    EXPECT_EQ(r.m_iCnt, 2);
    EXPECT_EQ(view.calls.mid(view.calls.size() - 2), (QStringList{"interrupt", "msg MSGI0504"}));
    const QStringList log = sim.takeLog();
    EXPECT_EQ(log.count(QStringLiteral("OJ1")), 2);
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{"MW", "MT"}));
}

TEST_F(AdjustWorker, WorkerDestroyedWithItsCallsUnservedEndsWithoutReachingTheUnit)
{
    ThreadView view;
    std::atomic<bool> stop{false};
    std::atomic<bool> running{false};
    {
        TAdjustOfs worker(TAdjustVRng::all(), false, port, view, stop, running);
        worker.workerWait = [](int) {};
        worker.start();
        // No event loop runs here, so the worker's first call is never served.
    }
    EXPECT_FALSE(running) << "the thread was joined";
    EXPECT_TRUE(view.calls.isEmpty()) << view.calls.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(sim.takeLog().isEmpty());
    EXPECT_FALSE(port.offThread);
}

// Run by OneCheckedRangeIsTrimmedStoredAndKeptByANewProcess as a child process: a fresh process,
// a fresh unit power-on.
TEST(NewProcess, ZeroRowAfterPowerOn)
{
    const char* expect = std::getenv("VARNELTA_EXPECT_ZERO_ROW");
    if (!expect)
        GTEST_SKIP() << "only as a child process";
    TUtilUnitPort port;
    ASSERT_EQ(port.open(), 0);
    port.sendCommand(QStringLiteral("MO100338080"));
    port.sendCommand(QStringLiteral("OT200000"));
    port.sendCommand(QStringLiteral("OR"));
    Sim::get().advance(1.0);
    port.usb().DataGet(QStringLiteral("OG"));
    EXPECT_EQ(port.usb().m_RawCH1[0], std::atoi(expect));
    port.close();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
