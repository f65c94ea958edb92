// A logger measurement against the simulated unit through the device library: each way a run
// ends (size, stop trigger, interrupt, time over, collapse, lost link), the data file's bytes, the
// history file and the leftover file; and the rules around it (disk check, file numbers, history
// encoding).
#include "AcquisitionCycle.h"
#include "LoggerTestSession.h"
#include "LoggerHistory.h"
#include "LoggerRun.h"
#include "QtTestBasics.h"
#include "sim_api.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <dlfcn.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace varnelta;

namespace {

struct LoggerFaults {
    void (*extraBytes)(unsigned) = nullptr;
    void (*stall)(int) = nullptr;
    static LoggerFaults& get()
    {
        static LoggerFaults f = [] {
            LoggerFaults r;
            void* lib = dlopen(std::getenv("VARNELTA_FTD2XX"), RTLD_NOW | RTLD_NOLOAD);
            if (lib) {
                r.extraBytes = reinterpret_cast<void (*)(unsigned)>(dlsym(lib, "SimFaultLoggerExtraBytes"));
                r.stall = reinterpret_cast<void (*)(int)>(dlsym(lib, "SimFaultLoggerStall"));
            }
            return r;
        }();
        return f;
    }
};

std::vector<std::string> lines(const std::string& text)
{
    return SimApi::lines(text);
}

// What the measurement asks of its window (LoggerTestSession.h).
using logger_test::RecordingView;

// DC inputs: CH1 reads kDc1, CH2 kDc2 (LoggerTestSession.h).
using logger_test::kDc1;
using logger_test::kDc2;
constexpr int kRate1k = 6;     // 1 KSa/s
constexpr int kRate10 = 12;    // 10 Sa/s
constexpr int kTickMs = 20;    // the monitor's "second" in these tests

class LoggerRunTest : public logger_test::DcSessionTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DcSessionTest::SetUp());
        run = logger_test::newRun(*cycle, home.path(), view, kTickMs);
    }
    void TearDown() override
    {
        run.reset();
        if (LoggerFaults::get().extraBytes)
            LoggerFaults::get().extraBytes(0);
        DcSessionTest::TearDown();  // closes the unit, as the program does
    }

    // Enters logger mode at the sampling index and builds the plan of a run. Time scale: one
    // monitor tick (kTickMs) is one second of the unit's time.
    TLoggerPlan plan(int sampIdx, int daqPat, int measPat, int32_t measTimeMs, uint32_t samples, uint32_t limit = 0)
    {
        return logger_test::enterLoggerMode(*cycle, {sampIdx, daqPat, measPat, measTimeMs, samples, limit}, kTickMs);
    }
    // Runs the event loop until the measurement has ended (at most 60 s).
    bool waitEnded() { return logger_test::waitEnded(view, 60000); }
    // Runs the event loop until pred holds (at most 30 s).
    template <typename Pred>
    bool waitFor(Pred pred)
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (pred())
                loop.quit();
        });
        poll.start(5);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        if (!pred())
            loop.exec();
        return pred();
    }
    QStringList dmpFiles() { return QDir(home.path()).entryList({QStringLiteral("*.dmp")}, QDir::Files); }
    static void expectDcPairs(const QByteArray& data)
    {
        ASSERT_EQ(data.size() % 2, 0);
        for (qsizetype i = 0; i < data.size(); i += 2) {
            ASSERT_EQ(static_cast<uint8_t>(data[i]), kDc1) << "CH1 byte at " << i;
            ASSERT_EQ(static_cast<uint8_t>(data[i + 1]), kDc2) << "CH2 byte at " << i + 1;
        }
    }

    std::unique_ptr<TLoggerRun> run;
    RecordingView view;
};

}  // namespace

TEST_F(LoggerRunTest, OneSecondAt1kSaEndsOkWithTheExpectedBytesHeaderAndHistory)
{
    const QString chosen = home.filePath(QStringLiteral("run.csv"));  // another extension
    ASSERT_EQ(run->startSingle(plan(kRate1k, 0, kMeasPatTime, 1000, 1000), chosen), 0);
    ASSERT_TRUE(waitEnded());

    const QString file = home.filePath(QStringLiteral("run.dat"));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("run")))) << "the twin without extension is renamed";
    const QByteArray bytes = readAll(file);
    ASSERT_EQ(bytes.size(), 72 + 2000);
    EXPECT_EQ(bytes.left(4), "DL06");
    EXPECT_EQ(bytes.mid(4, 8), "000003E8") << "measurement time 1000";
    EXPECT_EQ(bytes.mid(13, 8), "650700AC") << "ranges 6, 5; knob tops 100 + 12 and 160 + 12";
    EXPECT_EQ(bytes.mid(70, 2), "OK");
    expectDcPairs(bytes.mid(72));

    ASSERT_EQ(view.files.size(), 1u);
    EXPECT_EQ(view.files[0].endStatus, "OK");
    EXPECT_EQ(view.files[0].bytes, 2000);
    // 1,000 Sa/s x 1 s x 2 channels x 1 byte = 2,000 bytes expected.
    EXPECT_EQ(view.files[0].expectedBytes, 2000);
    EXPECT_EQ(run->lastEndStatus(), "OK");
    // What the gauge and the command line's percentage are made of: the same 2,000 expected bytes
    // on every monitor tick, the received bytes never beyond them, no file number in single mode.
    // (On a busy machine the whole second can arrive before the first tick reports; the
    // repetition test below always sees ticks and pins the figures there too.)
    for (const TLoggerProgress& p : view.progressCalls) {
        EXPECT_EQ(p.expectedBytes, 2000);
        EXPECT_EQ(p.fileNumber, 0);
        EXPECT_GE(p.bytes, 0);
        EXPECT_LE(p.bytes, 2000);
    }
    EXPECT_EQ(view.messages, std::vector<std::string>{"MSGI0200"});
    EXPECT_EQ(view.looks, (std::vector<int>{0, 1}));
    ASSERT_FALSE(view.status.empty());
    EXPECT_EQ(view.status.front(), kStatRec);
    EXPECT_EQ(view.status.back(), kStatReady);
    EXPECT_TRUE(dmpFiles().isEmpty()) << "nothing came after the end";

    const QStringList h = history();
    ASSERT_EQ(h.size(), 1);
    EXPECT_TRUE(h[0].startsWith(QStringLiteral("run.dat,OK,0,1000,"))) << h[0].toStdString();
    EXPECT_TRUE(h[0].contains(QStringLiteral(",2000,2000,0,"))) << h[0].toStdString();

    const auto log = lines(sim().log());
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "LT0008080000003E800000000");
    EXPECT_EQ(log[1], "LR");
    EXPECT_EQ(log.back(), "LS");
}

TEST_F(LoggerRunTest, SineOnCh1ArrivesWholeAndInOrder)
{
    // 10 Hz, 1 V peak at 1 KSa/s on 32 counts/V: neighbouring samples differ by at most
    // 2 pi x 10 x 32 / 1000 = 2.0 counts; a lost or doubled byte would swap in CH2's 96.
    ASSERT_EQ(sim().SimConfigure("ch1=sine:10:1.0;ch2=dc:-1.0;noise=0"), 0);
    ASSERT_EQ(run->startSingle(plan(kRate1k, 0, kMeasPatTime, 10000, 10000), home.filePath(QStringLiteral("sine"))), 0);
    ASSERT_TRUE(waitEnded());
    const QByteArray data = readAll(home.filePath(QStringLiteral("sine.dat"))).mid(72);
    ASSERT_EQ(data.size(), 20000);
    int lo = 255, hi = 0, maxStep = 0;
    for (qsizetype i = 0; i < data.size(); i += 2) {
        const int v = static_cast<uint8_t>(data[i]);
        ASSERT_EQ(static_cast<uint8_t>(data[i + 1]), kDc2) << "CH2 byte at " << i + 1;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        if (i >= 2)
            maxStep = std::max(maxStep, std::abs(v - static_cast<uint8_t>(data[i - 2])));
    }
    EXPECT_NEAR(hi, 132, 1);
    EXPECT_NEAR(lo, 68, 1);
    EXPECT_LE(maxStep, 3);
}

TEST_F(LoggerRunTest, AFileAnotherProgramHoldsIsRefusedAndLeftAlone)
{
    const QString path = home.filePath(QStringLiteral("held.dat"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's data");
    }
    HeldFile other(path);
    ASSERT_TRUE(other.isHeld());
    EXPECT_EQ(run->startSingle(plan(kRate1k, 0, kMeasPatTime, 1000, 1000), path), 732);
    EXPECT_FALSE(run->running());
    EXPECT_EQ(readAll(path), "the user's data");
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("held")))) << "no orphan file";
    EXPECT_TRUE(lines(sim().log()).empty()) << "nothing was sent";
}

TEST_F(LoggerRunTest, InterruptWritesIrAndKeepsNoLeftoverFile)
{
    ASSERT_EQ(run->startSingle(plan(kRate10, 0, kMeasPatTime, 3600000, 36000), home.filePath(QStringLiteral("irq"))), 0);
    ASSERT_TRUE(waitFor([&] { return run->progress().bytes >= 20; }));
    run->btnLogStopClick();
    ASSERT_TRUE(waitEnded());
    const QByteArray bytes = readAll(home.filePath(QStringLiteral("irq.dat")));
    EXPECT_EQ(bytes.mid(70, 2), "IR");
    EXPECT_GE(bytes.size(), 72 + 20);
    expectDcPairs(bytes.mid(72));
    EXPECT_TRUE(dmpFiles().isEmpty());
    EXPECT_EQ(view.status.back(), kStatReady);
    EXPECT_EQ(view.looks.back(), 1);
    EXPECT_EQ(lines(sim().log()).back(), "LS");
}

// A run that a crash could end at any moment: its file reads as interrupted from the start, the
// data reaches it long before a ring buffer fills (64 KiB here take over a minute) and its data area
// always ends on a whole sample pair; the end writes the real status over "IR".
TEST_F(LoggerRunTest, WhileItRunsTheFileReadsInterruptedAndHoldsItsDataOnWholePairs)
{
    const QString bare = home.filePath(QStringLiteral("live"));
    ASSERT_EQ(run->startSingle(plan(kRate10, 0, kMeasPatTime, 3600000, 36000), bare), 0);
    {
        QFile f(bare);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(72);
        ASSERT_EQ(head.size(), 72);
        EXPECT_EQ(head.mid(70, 2), "IR");
    }
    // 10 Sa/s at 50 times the unit's speed: 1,000 bytes a second.
    ASSERT_TRUE(waitFor([&] { return run->progress().bytes >= 400; }));
    const int64_t received = run->progress().bytes;
    QElapsedTimer clock;
    clock.start();
    std::vector<int64_t> sizes;
    ASSERT_TRUE(waitFor([&] {
        sizes.push_back(QFileInfo(bare).size() - 72);
        return sizes.back() >= received - 1;
    }));
    EXPECT_LT(clock.elapsed(), 5000) << "the data waited far longer than a second";
    for (const int64_t n : sizes)
        EXPECT_EQ(n % 2, 0) << n;
    const QByteArray live = readAll(bare);
    EXPECT_EQ(live.mid(70, 2), "IR");
    expectDcPairs(live.mid(72));

    run->btnLogStopClick();
    ASSERT_TRUE(waitEnded());
    ASSERT_EQ(view.files.size(), 1u);
    const QByteArray done = readAll(home.filePath(QStringLiteral("live.dat")));
    EXPECT_EQ(done.size(), 72 + view.files[0].bytes);
    EXPECT_TRUE(done.startsWith(live.left(70)));
    EXPECT_EQ(done.mid(70, 2), "IR");
}

// The interrupt button is live from the moment it is enabled, the real one-second pause before LT
// included: at 0.3 s and 1.0 s (inside or at the end of the pause) and 2.0 s (streaming) after the
// record button the run ends "IR" with its file completed and its history line, long before the
// 200 s (4 s here) it would otherwise record.
TEST_F(LoggerRunTest, AnInterruptAtAnyMomentOfTheStartEndsTheRunIr)
{
    for (const int delayMs : {300, 1000, 2000}) {
        SCOPED_TRACE(delayMs);
        view = RecordingView();
        run->setStartWait(waitWithEvents);
        QTimer::singleShot(delayMs, [this] { run->btnLogStopClick(); });
        const QString name = QStringLiteral("irq%1").arg(delayMs);
        ASSERT_EQ(run->startSingle(plan(kRate10, 0, kMeasPatTime, 200000, 2000), home.filePath(name)), 0);
        ASSERT_TRUE(waitEnded());
        ASSERT_EQ(view.files.size(), 1u);
        EXPECT_EQ(view.files[0].endStatus, "IR");
        EXPECT_LT(view.files[0].bytes, view.files[0].expectedBytes);
        const QByteArray bytes = readAll(home.filePath(name + QStringLiteral(".dat")));
        ASSERT_GE(bytes.size(), 72);
        EXPECT_EQ(bytes.mid(70, 2), "IR");
        expectDcPairs(bytes.mid(72));
        EXPECT_FALSE(QFile::exists(home.filePath(name))) << "the file got its extension";
        EXPECT_TRUE(history().constLast().startsWith(name + QStringLiteral(".dat,IR,"))) << history().constLast().toStdString();
        EXPECT_EQ(view.looks.back(), 1);
        const auto log = lines(sim().log());
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(log[0].substr(0, 2), "LT");
        EXPECT_EQ(log[1], "LR");
        EXPECT_EQ(log.back(), "LS");
        sim().log(true);
    }
}

// In repetition mode the pause before the next file's LT is part of the run as well: an interrupt
// there ends that file "IR" and no further file follows.
TEST_F(LoggerRunTest, AnInterruptDuringTheNextRepetitionsStartEndsItIr)
{
    const QString parent = home.filePath(QStringLiteral("series"));
    ASSERT_TRUE(QDir().mkpath(parent));
    run->setStartWait(waitWithEvents);
    bool armed = false;
    view.onFile = [&] {
        if (armed)
            return;
        armed = true;  // the first file is done; its successor's start wait comes next
        QTimer::singleShot(300, [this] { run->btnLogStopClick(); });
    };
    ASSERT_EQ(run->startRepetition(plan(kRate1k, 0, kMeasPatTime, 5000, 5000), parent), 0);
    ASSERT_TRUE(waitEnded());
    ASSERT_EQ(view.files.size(), 2u);
    EXPECT_EQ(view.files[0].endStatus, "OK");
    EXPECT_EQ(view.files[1].endStatus, "IR");
    EXPECT_EQ(QDir(run->selectedFolder()).entryList(QDir::Files, QDir::Name), (QStringList{"1.dat", "2.dat"}));
    EXPECT_EQ(readAll(QDir(run->selectedFolder()).filePath(QStringLiteral("2.dat"))).mid(70, 2), "IR");
    EXPECT_EQ(history().size(), 2);
}

// Closing the program inside the pause before LT cannot wait for the stream there (the start is
// further down the stack): the run is marked, the caller closes again once the start is over, and
// the run then ends "IR" with its history line while the unit is still open.
TEST_F(LoggerRunTest, ClosingDuringTheStartWaitEndsIrAfterTheStart)
{
    run->setStartWait(waitWithEvents);
    int closedEarly = -1, closedLater = -1;
    QObject::connect(run.get(), &TLoggerRun::startSequenceDone, run.get(),
                     [&] { closedLater = run->closeDuringRun() ? 1 : 0; }, Qt::QueuedConnection);
    QTimer::singleShot(300, [&] {
        EXPECT_TRUE(run->inStartWait());
        closedEarly = run->closeDuringRun() ? 1 : 0;
    });
    ASSERT_EQ(run->startSingle(plan(kRate10, 0, kMeasPatTime, 200000, 2000), home.filePath(QStringLiteral("closing"))), 0);
    EXPECT_EQ(closedEarly, 0);
    ASSERT_TRUE(waitFor([&] { return closedLater >= 0; }));
    EXPECT_EQ(closedLater, 1);
    EXPECT_FALSE(run->running());
    EXPECT_EQ(readAll(home.filePath(QStringLiteral("closing.dat"))).mid(70, 2), "IR");
    ASSERT_EQ(history().size(), 1);
    EXPECT_TRUE(history()[0].startsWith(QStringLiteral("closing.dat,IR,")));
    const auto log = lines(sim().log());
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[1], "LR");
    EXPECT_EQ(log.back(), "LS");
}

TEST_F(LoggerRunTest, StopTriggerEndsTrAfterFourSilentSeconds)
{
    // CH1 a 1 Hz square of 1 V: 68 and 132 on range 6, zero row 100; the stop trigger rises
    // through level 128.
    ASSERT_EQ(sim().SimConfigure("ch1=square:1:1.0;ch2=dc:-1.0;noise=0"), 0);
    cycle->settings().m_iTrigStoEdge[0] = 0;
    cycle->settings().m_iTrigLVtbl.m_iStoLVPos[0] = 128;
    cycle->loggerParams().m_icmbStopTCH = 0;
    ASSERT_EQ(run->startSingle(plan(kRate10, 2, kMeasPatStop, 1000, 864000, 864000), home.filePath(QStringLiteral("stop"))), 0);
    ASSERT_TRUE(waitEnded());
    const QByteArray bytes = readAll(home.filePath(QStringLiteral("stop.dat")));
    EXPECT_EQ(bytes.mid(70, 2), "TR");
    EXPECT_GT(bytes.size(), 72);
    EXPECT_LE(bytes.size(), 72 + 2 * 20) << "the edge comes within two seconds";
    EXPECT_EQ(lines(sim().log())[0].substr(0, 5), "LT802");
}

TEST_F(LoggerRunTest, NoStartTriggerWithinTheLimitEndsOs)
{
    cycle->settings().m_iTrigStaEdge[0] = 0;
    cycle->settings().m_iTrigLVtbl.m_iStaLVPos[0] = 200;  // CH1 stays at 116
    cycle->loggerParams().m_icmbStartTCH = 0;
    TLoggerPlan p = plan(kRate10, 1, kMeasPatStartLimited, 1000, 10);
    p.iStaLimSec = 2;
    ASSERT_EQ(run->startSingle(p, home.filePath(QStringLiteral("nostart"))), 0);
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(readAll(home.filePath(QStringLiteral("nostart.dat"))), readAll(home.filePath(QStringLiteral("nostart.dat"))).left(72));
    EXPECT_EQ(readAll(home.filePath(QStringLiteral("nostart.dat"))).mid(70, 2), "OS");
    EXPECT_EQ(view.status.front(), kStatWaiting);
    EXPECT_EQ(view.status.back(), kStatTimeOver);
    EXPECT_GE(view.last.staWaitSec, 3);
    EXPECT_EQ(view.messages, std::vector<std::string>{"MSGI0200"});
}

TEST_F(LoggerRunTest, StopTriggerLimitReachedFirstEndsTe)
{
    // The stop trigger never comes (CH1 stays at 116 below level 200): the unit sends its limit
    // of 1,000 pairs and the run ends with the expected size in a stop-trigger pattern.
    cycle->settings().m_iTrigStoEdge[0] = 0;
    cycle->settings().m_iTrigLVtbl.m_iStoLVPos[0] = 200;
    cycle->loggerParams().m_icmbStopTCH = 0;
    ASSERT_EQ(run->startSingle(plan(kRate1k, 2, kMeasPatStop, 1000, 1000, 1000), home.filePath(QStringLiteral("te"))), 0);
    ASSERT_TRUE(waitEnded());
    const QByteArray bytes = readAll(home.filePath(QStringLiteral("te.dat")));
    EXPECT_EQ(bytes.mid(70, 2), "TE");
    EXPECT_EQ(bytes.size(), 72 + 2000);
}

TEST_F(LoggerRunTest, NoDataAfterTheMeasurementTimeEndsOv)
{
    ASSERT_NE(LoggerFaults::get().stall, nullptr);
    ASSERT_EQ(run->startSingle(plan(kRate1k, 0, kMeasPatTime, 1000, 1000), home.filePath(QStringLiteral("ov"))), 0);
    LoggerFaults::get().stall(1);  // after LT (which resets the unit's stream): the unit hangs
    ASSERT_TRUE(waitEnded());
    LoggerFaults::get().stall(0);
    EXPECT_EQ(readAll(home.filePath(QStringLiteral("ov.dat"))).mid(70, 2), "OV");
    EXPECT_EQ(view.status.back(), kStatTimeOver);
    EXPECT_GT(view.last.elapsedMs, 1000) << "the measurement time had passed";
    EXPECT_EQ(view.messages, std::vector<std::string>{"MSGI0200"});
}

TEST_F(LoggerRunTest, ExpectedSizeLongBeforeTheMeasurementTimeCollapsesCo)
{
    // 200 s at 1 KSa/s; the unit's clock runs ten times faster than the monitor's seconds, so all
    // 400,000 bytes are in after about 20 s of the monitor: far less than 90 % of 200 s.
    TLoggerPlan p = plan(kRate1k, 0, kMeasPatTime, 200000, 200000);
    sim().SimSetTimeScale(10 * 1000.0 / kTickMs);
    ASSERT_EQ(run->startSingle(p, home.filePath(QStringLiteral("co"))), 0);
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(readAll(home.filePath(QStringLiteral("co.dat"))).mid(70, 2), "CO");
    EXPECT_EQ(view.status.back(), kStatCollapse);
    EXPECT_EQ(view.collapseNotices, 1);
}

TEST_F(LoggerRunTest, BytesAfterTheEndCollapseTheRunAndAreKept)
{
    ASSERT_NE(LoggerFaults::get().extraBytes, nullptr);
    LoggerFaults::get().extraBytes(100);
    ASSERT_EQ(run->startSingle(plan(kRate1k, 0, kMeasPatTime, 1000, 1000), home.filePath(QStringLiteral("extra"))), 0);
    ASSERT_TRUE(waitEnded());
    const QByteArray bytes = readAll(home.filePath(QStringLiteral("extra.dat")));
    const QByteArray status = bytes.mid(70, 2);
    const QStringList dmp = dmpFiles();
    if (status == "CQ") {
        // The extra bytes came after the expected ones had been counted: they are in the
        // leftover file, not in the data file.
        EXPECT_EQ(bytes.size(), 72 + 2000);
        ASSERT_EQ(dmp.size(), 1);
        EXPECT_EQ(readAll(QDir(home.path()).filePath(dmp[0])).size(), 100);
    } else {
        // They came with the last of the expected ones (some or all of them): more data than
        // expected, all of it kept in the file.
        EXPECT_EQ(status, "CP");
        EXPECT_GT(bytes.size(), 72 + 2000);
        EXPECT_LE(bytes.size(), 72 + 2100);
    }
    EXPECT_EQ(view.collapseNotices, 1);
    EXPECT_EQ(view.status.back(), kStatCollapse);
    EXPECT_EQ(view.messages, std::vector<std::string>{"MSGI0200"});
    EXPECT_TRUE(view.looks == std::vector<int>{0}) << "a collapse keeps the measuring look";
}

TEST_F(LoggerRunTest, UnitUnpluggedMidStreamEndsCrWithTheLinkMessage)
{
    ASSERT_EQ(run->startSingle(plan(kRate10, 0, kMeasPatTime, 3600000, 36000), home.filePath(QStringLiteral("unplug"))), 0);
    ASSERT_TRUE(waitFor([&] { return run->progress().bytes >= 20; }));
    sim().SimFaultUnplugAfter(0);
    ASSERT_TRUE(waitEnded());
    const QByteArray bytes = readAll(home.filePath(QStringLiteral("unplug.dat")));
    EXPECT_EQ(bytes.mid(70, 2), "CR");
    EXPECT_GE(bytes.size(), 72 + 20) << "what arrived before is kept";
    expectDcPairs(bytes.mid(72));
    ASSERT_FALSE(view.messages.empty());
    EXPECT_EQ(view.messages.back(), "MSGE0212");
}

TEST_F(LoggerRunTest, AUnitGoneBeforeTheStartEndsCrAndTheDataStaysBesideAnotherFile)
{
    // The chosen name has another extension and a file with the final name exists already: the
    // data stays under the name without extension and the other file is left alone.
    {
        QFile other(home.filePath(QStringLiteral("gone.dat")));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("another file");
    }
    sim().SimFaultUnplugAfter(0);
    ASSERT_EQ(run->startSingle(plan(kRate1k, 0, kMeasPatTime, 1000, 1000), home.filePath(QStringLiteral("gone.txt"))), 0);
    ASSERT_TRUE(waitEnded());
    ASSERT_EQ(view.files.size(), 1u);
    EXPECT_EQ(view.files[0].endStatus, "CR");
    EXPECT_FALSE(view.files[0].renamed);
    EXPECT_EQ(view.files[0].path, home.filePath(QStringLiteral("gone")));
    EXPECT_EQ(readAll(home.filePath(QStringLiteral("gone"))).mid(70, 2), "CR");
    EXPECT_EQ(readAll(home.filePath(QStringLiteral("gone.dat"))), "another file");
    ASSERT_FALSE(view.messages.empty());
    EXPECT_EQ(view.messages.back(), "MSGE0212");
}

TEST_F(LoggerRunTest, RepetitionNumbersFilesOneToEightAndTheNinthReplacesTheFirst)
{
    const QString parent = home.filePath(QStringLiteral("series"));
    ASSERT_TRUE(QDir().mkpath(parent));
    EXPECT_EQ(run->startRepetition(plan(kRate1k, 0, kMeasPatTime, 4999, 4999), parent), 214);
    // The file number the progress shows when each file is finished (its last monitor tick).
    std::vector<int> numberShown;
    std::vector<int64_t> expectedShown;
    view.onFile = [&] {
        numberShown.push_back(view.last.fileNumber);
        expectedShown.push_back(view.last.expectedBytes);
    };
    ASSERT_EQ(run->startRepetition(plan(kRate1k, 0, kMeasPatTime, 5000, 5000), parent), 0);
    const QString folder = run->selectedFolder();
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(parent).absoluteFilePath());
    ASSERT_TRUE(waitFor([&] { return view.files.size() >= 9; }));
    run->btnLogStopClick();
    ASSERT_TRUE(waitEnded());
    ASSERT_GE(view.files.size(), 10u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(view.files[i].endStatus, "OK") << i;
        EXPECT_EQ(QFileInfo(view.files[i].path).fileName(), QStringLiteral("%1.dat").arg(i % 8 + 1)) << i;
    }
    EXPECT_EQ(view.files.back().endStatus, "IR");
    // While file N.dat is written the progress names N: 1 to 8, then 1 again for the ninth run,
    // which replaces 1.dat. Each run expects 1,000 Sa/s x 5 s x 2 channels = 10,000 bytes.
    ASSERT_GE(numberShown.size(), 9u);
    EXPECT_EQ(std::vector<int>(numberShown.begin(), numberShown.begin() + 9),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 1}));
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(expectedShown[i], 10000) << i;
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(names, (QStringList{"1.dat", "2.dat", "3.dat", "4.dat", "5.dat", "6.dat", "7.dat", "8.dat"}));
    EXPECT_EQ(history().size(), static_cast<int>(view.files.size()));
    EXPECT_EQ(view.messages, std::vector<std::string>{"MSGI0200"}) << "one message, after the interrupted run";
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("?")}, QDir::Files).isEmpty()) << "no file left without extension";
}

TEST(LoggerRules, DiskCheckComparesInTheUnitOfTheFreeSpace)
{
    constexpr uint64_t KiB = 1024, MiB = 1024 * 1024;
    struct Case {
        uint64_t need, free;
        int expected;
    } cases[] = {
        {100, 500, 208},            // under 1 KiB free: never enough to log
        {600, 500, 206},
        {10 * KiB, 500 * KiB, 208},
        {500 * KiB + 10, 500 * KiB + 900, 206},  // the same whole kilobyte
        {MiB, 100 * MiB, 208},      // exactly 100 MB free with a small measurement
        {MiB, 101 * MiB, 0},
        {101 * MiB + 5, 101 * MiB, 0},  // whole megabytes: 101 <= 101
        {102 * MiB, 101 * MiB, 206},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loggerDiskCheck(c.need, c.free), c.expected) << c.need << " of " << c.free;
}

TEST(LoggerRules, FileNumbersDataWaitAndNeededBytes)
{
    EXPECT_EQ(clampLoggerAge(9), 1);
    EXPECT_EQ(clampLoggerAge(0), 8);
    EXPECT_EQ(clampLoggerAge(-3), 8);
    EXPECT_EQ(clampLoggerAge(5), 5);
    EXPECT_EQ(loggerDataWaitMax(0), 4);
    EXPECT_EQ(loggerDataWaitMax(15), 4);
    EXPECT_EQ(loggerDataWaitMax(16), 8);
    EXPECT_EQ(loggerDataWaitMax(17), 20);
    TLoggerPlan p;
    p.uiSendSamp = 1000;
    p.uiSendLim = 1073741824u;
    p.iMeasPat = kMeasPatStart;
    EXPECT_EQ(loggerNeededBytes(p), 2000u);
    p.iMeasPat = kMeasPatStop;
    EXPECT_EQ(loggerNeededBytes(p), 2147483648ull) << "2 GB does not wrap in 32 bits";
}

TEST(LoggerHistory, LinesAreUtf16WithMarkAndTheOldestGoesAfterTenThousand)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DLSYS.log"));
    const QString line = historyLine(QStringLiteral("a.dat"), "OK", 0, 1000, 2000, 4294967296ll, 2000, 0,
                                     QDateTime(QDate(2026, 12, 15), QTime(9, 5, 7)));
    EXPECT_EQ(line, QStringLiteral("a.dat,OK,0,1000,2000,4294967296,2000,0,2026/12/15 09:05:07"));
    THistoryFile h(path);
    ASSERT_TRUE(h.load());
    for (int i = 0; i < 10001; ++i)
        h.append(QString::number(i));
    ASSERT_TRUE(h.save());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.left(6), QByteArray("\xFF\xFE" "1\0", 4) + QByteArray("\r\0", 2)) << "mark, then line \"1\"";
    THistoryFile again(path);
    ASSERT_TRUE(again.load());
    ASSERT_EQ(again.lines().size(), 10000);
    EXPECT_EQ(again.lines().front(), QStringLiteral("1"));
    EXPECT_EQ(again.lines().back(), QStringLiteral("10000"));
}

TEST(LoggerHistory, AFileThatIsNotUtf16TextIsNotOverwritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DLSYS.log"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("plain 8-bit text\n");
    }
    THistoryFile h(path);
    EXPECT_FALSE(h.load());
    h.append(QStringLiteral("x"));
    EXPECT_FALSE(h.save());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "plain 8-bit text\n");
}
