// The adjustment worker on the simulated unit: commands reach the unit from the window's thread,
// the trims really move the zero row, and the stored trims are there in a new process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "AdjustProcedure.h"
#include "UnitPort.h"
#include "SimControl.h"

using namespace varnelta::maintenance;
using varnelta::maintenance::testing::Sim;

namespace {


// Records the calls and the thread each came on.
class ThreadView : public IAdjustView {
public:
    QStringList calls;
    bool allOnMainThread = true;
    std::function<void(int)> onGauge;
    void note(const QString& s)
    {
        calls << s;
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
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
    void ShowMessage(const TMainteMessage& m) override { note(QStringLiteral("msg ") + m.id); }
};

// A port whose link state is asked on the main thread only.
class MainThreadPort : public TUtilUnitPort {
public:
    bool offThread = false;
    QString sendCommand(const QString& S) override
    {
        check();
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
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offThread = true;
    }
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
        QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
        worker.start();
        loop.exec();
        worker.wait();
        EXPECT_FALSE(running) << "cleared as the worker's last step";
        EXPECT_FALSE(port.offThread) << "every exchange on the window's thread";
        EXPECT_TRUE(view.allOnMainThread);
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
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VARNELTA_EXPECT_ZERO_ROW"), QStringLiteral("128"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=NewProcess.ZeroRowAfterPowerOn")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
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

// Run by the test above as a child process: a fresh process, a fresh unit power-on.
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
