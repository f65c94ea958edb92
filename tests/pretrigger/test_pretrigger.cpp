// Pre-trigger mode without a window: the file header from the unit's settings answer, what the tab
// shows for a status, and the polling and read-out threads against the simulated unit through the
// device library and the one dispatcher (capture, progress, the record in the file with its
// trigger at the centre, and each way a read-out or a poll can fail).
#include "FileLock.h"
#include "PreTrigPolling.h"
#include "PreTrigTestSession.h"
#include "PreTrigReadout.h"
#include "PtFile.h"
#include "sim_api.h"

#include "AcquisitionCycle.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <string>
#include <vector>

using namespace varnelta;

namespace {

// ---- Without the unit ---------------------------------------------------------------------------

// The settings answer "2130564A0B19A4012": rate code 21 (time base 10), both AC, ranges 0 and 5,
// offset codes 0x64 and 0xA0, EXT on both edges, NORMAL, levels 0x9A and 0x40, probes 10:1 and
// 100:1. Knob tops 17 + 250 - 100 = 167 (0A7) and 17 + 250 - 160 = 107 (06B).
TEST(PreTrigHeader, SettingsAnswerBecomesTheFileHeader)
{
    TPreTPARAM rec;
    ASSERT_TRUE(preTParamFromSettings(u"2130564A0B19A4012", false, &rec));
    QByteArray header;
    ASSERT_TRUE(formatPtHeader(rec, &header).ok);
    EXPECT_EQ(header, QByteArray("PT0A000800000" "50A706B" "221112"));
    EXPECT_EQ(rec.Offset[0], 167 - 12);
    EXPECT_EQ(rec.TrigCh, 2);
    EXPECT_EQ(rec.TrigEdge, 2);
}

TEST(PreTrigHeader, CouplingDigitsAndEdges)
{
    struct Case {
        const char16_t* answer;
        int cpl1, cpl2, ch, edge;
    } cases[] = {
        {u"200658080208080" u"00", 0, 0, 0, 0},  // CH1 rise
        {u"201658080508080" u"00", 1, 0, 1, 1},  // CH2 fall
        {u"202658080308080" u"00", 0, 1, 0, 2},  // CH1 both
        {u"203658080A08080" u"00", 1, 1, 2, 0},  // EXT rise
    };
    for (const Case& c : cases) {
        TPreTPARAM rec;
        ASSERT_TRUE(preTParamFromSettings(QStringView(c.answer), false, &rec));
        EXPECT_EQ(rec.Ch1Coupling, c.cpl1);
        EXPECT_EQ(rec.Ch2Coupling, c.cpl2);
        EXPECT_EQ(rec.TrigCh, c.ch);
        EXPECT_EQ(rec.TrigEdge, c.edge);
    }
}

TEST(PreTrigHeader, UnparsableAnswersAreRefusedAndChangeNothing)
{
    const TPreTPARAM untouched;
    for (const char16_t* answer : {u"2006580A02", u"", u"5F0658080208080" u"00",
                                   u"200658080008080" u"00",    // trigger code without edge bits
                                   u"200658080208080" u"03",    // probe 3
                                   u"200658080E08080" u"00"}) { // EXT2 outside super-user mode
        TPreTPARAM rec;
        EXPECT_FALSE(preTParamFromSettings(QStringView(answer), false, &rec))
            << QString::fromUtf16(answer).toStdString();
        EXPECT_EQ(rec, untouched);
    }
    TPreTPARAM rec;
    EXPECT_TRUE(preTParamFromSettings(u"200658080E08080" u"00", true, &rec)) << "EXT2 in super-user mode";
    EXPECT_EQ(rec.TrigCh, 3);
}

TEST(PreTrigView, StatusesAsTheTabShowsThem)
{
    struct Case {
        const char* state;
        int gauge1, gauge2, display;
        bool percent;
    } cases[] = {
        {"Y1", 37, 0, kStatAcqPre, true},
        {"Y2", 100, 0, kStatWaiting, false},
        {"Y3", 100, 37, kStatAcqPost, true},
        {"Y4", 100, 100, kStatPreCapture, false},
        {"N", 0, 0, -1, false},
    };
    for (const Case& c : cases) {
        const TPreTrigView v = preTrigViewOf(QString::fromLatin1(c.state), 37);
        EXPECT_EQ(v.gauge1, c.gauge1) << c.state;
        EXPECT_EQ(v.gauge2, c.gauge2) << c.state;
        EXPECT_EQ(v.statusDisplay, c.display) << c.state;
        EXPECT_EQ(v.percentVisible, c.percent) << c.state;
        EXPECT_EQ(v.percent, 37) << c.state;
    }
    // Button states by propPreTStatus: read, start, interrupt.
    const bool expected[4][3] = {{false, true, false}, {false, false, true}, {false, false, false}, {true, true, false}};
    for (int s = 0; s < 4; ++s) {
        const TPreTButtons b = preTButtons(s);
        EXPECT_EQ(b.read, expected[s][0]) << s;
        EXPECT_EQ(b.start, expected[s][1]) << s;
        EXPECT_EQ(b.interr, expected[s][2]) << s;
    }
}

TEST(PreTrigView, EnteringTheModeOrFindingTheUnitInIt)
{
    struct Case {
        const char16_t* ack;
        int preTStatus;
        bool startPolling;
        int display, percent, gauge1, gauge2;
    } cases[] = {
        {u"Y000", kPreTIdle, false, kStatReady, 0, 0, 0},
        {u"Y164", kPreTCapturing, true, kStatAcqPre, 50, 50, 0},      // 100 / 2
        {u"Y2C8", kPreTCapturing, true, kStatWaiting, 100, 100, 0},
        {u"Y3D0", kPreTCapturing, true, kStatAcqPost, 104, 100, 104}, // no over-100 rule here
        {u"Y4C8", kPreTAvailable, false, kStatPreCapture, 100, 100, 100},
    };
    for (const Case& c : cases) {
        const TPreTrigEntry e = preTrigEntryOf(readPreTrigStatus(QStringView(c.ack)));
        const std::string what = QString::fromUtf16(c.ack).toStdString();
        EXPECT_EQ(e.preTStatus, c.preTStatus) << what;
        EXPECT_EQ(e.startPolling, c.startPolling) << what;
        EXPECT_EQ(e.view.statusDisplay, c.display) << what;
        EXPECT_EQ(e.view.percent, c.percent) << what;
        EXPECT_EQ(e.view.gauge1, c.gauge1) << what;
        EXPECT_EQ(e.view.gauge2, c.gauge2) << what;
    }
}

// ---- Against the simulated unit -----------------------------------------------------------------

// The unit session of PreTrigTestSession.h: CH1 a 1 kHz sine of 1 V peak (100 samples a period
// at 100 kSa/s), CH2 a 500 Hz square of 0.5 V, no noise. CH1 at range 6 (32 counts/V) on zero row
// 0x80, CH2 at range 5 (64 counts/V) on 0xA0.
constexpr int kCentre = 262144;

class PreTrigUnit : public pretrig_test::PreTrigSessionTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PreTrigSessionTest::SetUp());
        target = dir.filePath("record.dat");
    }

    static bool waitEnded(TUnitWorker& w) { return pretrig_test::waitEnded(w, 30000); }
    // A whole read-out into target; the result and the progress calls.
    TPreTReadResult readOut(int pageTimeoutMs = 3000, std::vector<int>* progress = nullptr,
                            const std::function<void(int)>& atPages = {})
    {
        TPreTDataGet r(disp, false);
        r.setPageTimeoutMs(pageTimeoutMs);
        TPreTReadResult end;
        int finished = 0;
        r.onProgress = [&](int pages, int max) {
            EXPECT_EQ(max, 32);
            if (progress)
                progress->push_back(pages);
            if (atPages)
                atPages(pages);
        };
        r.onFinished = [&](const TPreTReadResult& res) {
            end = res;
            ++finished;
        };
        const TPreTReadResult started = r.start(target);
        if (started.end != TPreTReadEnd::Started)
            return started;
        EXPECT_TRUE(st.gbThreadRun.load());
        EXPECT_TRUE(waitEnded(r));
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(st.gbThreadRun.load());
        return end;
    }
    static QByteArray readAll(const QString& path) { return test_basics::readAll(path); }

    QString target;
};

TEST_F(PreTrigUnit, StartSequence)
{
    EXPECT_EQ(preTStartQuestion(true), QStringLiteral("MSGI0304"));
    EXPECT_EQ(preTStartQuestion(false), QStringLiteral("MSGI0302"));
    // Idle unit: PL, PR.
    sim().log(true);
    TPreTrigStart s = startPreTrigCapture(disp);
    EXPECT_TRUE(s.started);
    EXPECT_TRUE(s.msgId.isEmpty());
    EXPECT_EQ(sim().log(true), "PL\nPR\n");
    // A capture under way: PL, PS, PR.
    s = startPreTrigCapture(disp);
    EXPECT_TRUE(s.started);
    EXPECT_EQ(sim().log(true), "PL\nPS\nPR\n");
    // The unit refuses PR: MSGE0600.
    sim().SimFaultGarbledReplies(-1);
    s = startPreTrigCapture(disp);
    sim().SimFaultGarbledReplies(0);
    EXPECT_FALSE(s.started);
    EXPECT_FALSE(s.linkLost);
    EXPECT_EQ(s.msgId, QStringLiteral("MSGE0600"));
    // An exchange fails: the link is lost.
    sim().SimFaultUnplugAfter(0);
    s = startPreTrigCapture(disp);
    EXPECT_FALSE(s.started);
    EXPECT_TRUE(s.linkLost);
    EXPECT_EQ(linkLost, 1);
}

TEST_F(PreTrigUnit, PollerFollowsTheCaptureToTheEnd)
{
    arm();
    // 5.24 s of unit time in about 0.26 s.
    ASSERT_EQ(sim().SimSetTimeScale(20.0), 0);
    TPreTrigPol pol(disp);
    pol.setIntervalMs(2);
    std::vector<TPreTrigView> seen;
    TPreTrigPollEnd end = TPreTrigPollEnd::LinkLost;
    TPreTrigView last;
    pol.onPolled = [&](const TPreTrigView& v) { seen.push_back(v); };
    pol.onFinished = [&](TPreTrigPollEnd e, const TPreTrigView& v) {
        end = e;
        last = v;
    };
    ASSERT_TRUE(pol.start());
    EXPECT_TRUE(st.gbThreadRun.load());
    ASSERT_TRUE(waitEnded(pol));
    EXPECT_FALSE(st.gbThreadRun.load());
    EXPECT_EQ(end, TPreTrigPollEnd::Complete);
    EXPECT_EQ(last.statusDisplay, kStatPreCapture);
    EXPECT_EQ(last.gauge1, 100);
    EXPECT_EQ(last.gauge2, 100);
    EXPECT_EQ(linkLost, 0);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.back().state, QStringLiteral("Y4"));
    // The states only move forward; the percentage stays within 0..100 and rises within a state.
    bool sawPre = false, sawPost = false;
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].percent, 0);
        EXPECT_LE(seen[i].percent, 100);
        sawPre |= seen[i].state == u"Y1";
        sawPost |= seen[i].state == u"Y3";
        if (i > 0) {
            EXPECT_GE(seen[i].state, seen[i - 1].state);
            if (seen[i].state == seen[i - 1].state) {
                EXPECT_GE(seen[i].percent, seen[i - 1].percent);
            }
        }
    }
    EXPECT_TRUE(sawPre);
    EXPECT_TRUE(sawPost);
}

// The timer poller: one PL per tick on the owner's thread, to the same end.
TEST_F(PreTrigUnit, TimerPollerFollowsTheCaptureToTheEnd)
{
    arm();
    ASSERT_EQ(sim().SimSetTimeScale(20.0), 0);
    TWin2KPreTrigPol pol(disp);
    pol.setIntervalMs(5);
    int polls = 0;
    bool ended = false;
    TPreTrigPollEnd end = TPreTrigPollEnd::LinkLost;
    QEventLoop loop;
    pol.onPolled = [&](const TPreTrigView&) { ++polls; };
    pol.onFinished = [&](TPreTrigPollEnd e, const TPreTrigView& v) {
        end = e;
        ended = true;
        EXPECT_EQ(v.gauge2, 100);
        loop.quit();
    };
    pol.Initpolling();
    EXPECT_TRUE(pol.ExecWin2KPol());
    EXPECT_FALSE(st.gbThreadRun.load()) << "no thread";
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(ended);
    EXPECT_EQ(end, TPreTrigPollEnd::Complete);
    EXPECT_FALSE(pol.ExecWin2KPol());
    EXPECT_EQ(pol.strPolAck(), QStringLiteral("Y4"));
    EXPECT_GE(polls, 2);
}

TEST_F(PreTrigUnit, TimerPollerFailedPollTakesTheDispatchersLinkLostPath)
{
    arm();
    TWin2KPreTrigPol pol(disp);
    pol.setIntervalMs(1);
    TPreTrigPollEnd end = TPreTrigPollEnd::Complete;
    QEventLoop loop;
    pol.onPolled = [&](const TPreTrigView&) { sim().SimFaultUnplugAfter(0); };
    pol.onFinished = [&](TPreTrigPollEnd e, const TPreTrigView&) {
        end = e;
        loop.quit();
    };
    pol.Initpolling();
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(end, TPreTrigPollEnd::LinkLost);
    EXPECT_EQ(linkLost, 1);
    EXPECT_FALSE(pol.ExecWin2KPol());
}

TEST_F(PreTrigUnit, PollerOfAnIdleUnitEndsAtOnce)
{
    TPreTrigPol pol(disp);
    TPreTrigPollEnd end = TPreTrigPollEnd::Complete;
    pol.onFinished = [&](TPreTrigPollEnd e, const TPreTrigView&) { end = e; };
    ASSERT_TRUE(pol.start());
    ASSERT_TRUE(waitEnded(pol));
    EXPECT_EQ(end, TPreTrigPollEnd::Stopped);
}

TEST_F(PreTrigUnit, InterruptStopsThePollerThenSendsPs)
{
    arm();   // the clock stands still: the capture never ends by itself
    TPreTrigPol pol(disp);
    pol.setIntervalMs(1);
    int polls = 0;
    TPreTrigPollEnd end = TPreTrigPollEnd::Complete;
    pol.onPolled = [&](const TPreTrigView& v) {
        ++polls;
        EXPECT_EQ(v.state, QStringLiteral("Y1"));
    };
    pol.onFinished = [&](TPreTrigPollEnd e, const TPreTrigView&) { end = e; };
    ASSERT_TRUE(pol.start());
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (polls >= 3)
            loop.quit();
    });
    tick.start(1);
    loop.exec();
    sim().log(true);
    pol.interrupt();
    EXPECT_FALSE(pol.running());
    EXPECT_EQ(end, TPreTrigPollEnd::Stopped);
    EXPECT_NE(sim().log().find("PS\n"), std::string::npos);
    disp.propSetCom(kCmdPL);
    EXPECT_EQ(disp.ack(), QStringLiteral("Y000"));
}

// Progress digits that are not hexadecimal, or missing, read as 0.
TEST_F(PreTrigUnit, GarbledProgressDigitsReadAsZero)
{
    for (int kind : {1, 2}) {
        arm();
        sim().SimAdvanceTime(2.62144 / 2 + 1e-4);   // half the first half: 100 of 200, 50 %
        sim().SimFaultPreTrigProgress(kind, 1);
        TPreTrigPol pol(disp);
        pol.setIntervalMs(1);
        std::vector<TPreTrigView> seen;
        pol.onPolled = [&](const TPreTrigView& v) {
            seen.push_back(v);
            if (seen.size() == 2)
                pol.requestStop();
        };
        ASSERT_TRUE(pol.start());
        ASSERT_TRUE(waitEnded(pol));
        ASSERT_EQ(seen.size(), 2u) << kind;
        EXPECT_EQ(seen[0].state, QStringLiteral("Y1")) << kind;
        EXPECT_EQ(seen[0].percent, 0) << kind;
        EXPECT_EQ(seen[1].percent, 50) << kind;
    }
}

// A PL that fails while polling ends in the dispatcher's link-lost path, once, after the thread
// has ended; the window is not left polling for nothing.
TEST_F(PreTrigUnit, FailedPollEndsInTheLinkLostPath)
{
    arm();
    TPreTrigPol pol(disp);
    pol.setIntervalMs(1);
    TPreTrigPollEnd end = TPreTrigPollEnd::Complete;
    int polled = 0;
    pol.onPolled = [&](const TPreTrigView&) {
        if (++polled == 2)
            sim().SimFaultUnplugAfter(0);
    };
    pol.onFinished = [&](TPreTrigPollEnd e, const TPreTrigView&) {
        end = e;
        EXPECT_EQ(linkLost, 1) << "declared before the end is shown";
    };
    ASSERT_TRUE(pol.start());
    ASSERT_TRUE(waitEnded(pol));
    EXPECT_EQ(end, TPreTrigPollEnd::LinkLost);
    EXPECT_EQ(linkLost, 1);
    EXPECT_TRUE(st.gbLinkLost.load());
    EXPECT_FALSE(st.gbThreadRun.load());
}

TEST_F(PreTrigUnit, ReadOutWritesTheRecordWithItsTriggerAtTheCentre)
{
    // The channels made different in coupling and probe, each channel's coupling digit
    // different from its probe digit: CH1 DC with a 10:1 probe, CH2 AC (coupling digit 2; the
    // square has no DC part to lose) with a 100:1 probe. MP and PT tell the unit.
    scope.m_icmbACDC2 = 1;
    scope.setProbe(0, 1);
    scope.setProbe(1, 2);
    disp.propSetCom(kCmdMP);
    ASSERT_EQ(disp.ack(), QStringLiteral("Y"));
    disp.propSetCom(kCmdPT);
    ASSERT_EQ(disp.ack(), QStringLiteral("Y"));
    armComplete();
    sim().log(true);
    std::vector<int> progress;
    const TPreTReadResult r = readOut(3000, &progress);
    ASSERT_EQ(r.end, TPreTReadEnd::Finished) << r.detail.toStdString();
    EXPECT_TRUE(r.msgId.isEmpty());
    EXPECT_EQ(r.pagesRead, 32);
    std::vector<int> expected;
    for (int p = 0; p <= 32; ++p)
        expected.push_back(p);
    EXPECT_EQ(progress, expected);

    const QByteArray file = readAll(target);
    ASSERT_EQ(file.size(), 26 + 1048576);
    // Time base 9, 524,288 samples, ranges 6 and 5, knob tops 17 + 250 - 0x80 = 139 (08B) and
    // 17 + 250 - 0xA0 = 107 (06B), CH1, rise, couplings DC (0) and AC (1), probes 10:1 (1) and
    // 100:1 (2).
    EXPECT_EQ(file.left(26), QByteArray("PT0900080000" "65" "08B06B" "00" "01" "12"));
    PtReader reader;
    ASSERT_EQ(reader.open(target).msgId, kPtMsgNone);
    // Decoded, each field for its own channel (offsets are the knob tops less 12).
    EXPECT_EQ(reader.param().VRangeIdx, (std::array<int32_t, 2>{6, 5}));
    EXPECT_EQ(reader.param().Offset, (std::array<int32_t, 2>{139 - 12, 107 - 12}));
    EXPECT_EQ(reader.param().Ch1Coupling, 0);
    EXPECT_EQ(reader.param().Ch2Coupling, 1);
    EXPECT_EQ(reader.param().ProbeIdx, (std::array<int32_t, 2>{1, 2}));
    QByteArray around;
    ASSERT_EQ(reader.readPairs(kCentre - 1, 2, &around), 2);
    EXPECT_LT(static_cast<uint8_t>(around[0]), 0x80) << "CH1 below the level before the trigger";
    EXPECT_GE(static_cast<uint8_t>(around[2]), 0x80) << "and at or above it at the centre";
    QByteArray peak;
    ASSERT_EQ(reader.readPairs(kCentre + 25, 1, &peak), 1);
    EXPECT_NEAR(static_cast<uint8_t>(peak[0]), 0x80 + 32, 1) << "a quarter period later: the peak";
    const std::string log = sim().log();
    EXPECT_NE(log.find("PK\n"), std::string::npos);
    EXPECT_NE(log.find("PG00\n"), std::string::npos);
    EXPECT_NE(log.find("PG1F\n"), std::string::npos);
    EXPECT_EQ(log.substr(log.size() - 3), "PS\n") << "PS after the last page";
    EXPECT_EQ(files(), QStringList{"record.dat"});
}

// A long page is read to its length only, so the file stays aligned; a page that stalls and
// resumes within the time-out is read whole. Both files equal a clean read-out's.
TEST_F(PreTrigUnit, LongAndSlowPagesStillGiveTheExactRecord)
{
    armComplete();
    ASSERT_EQ(readOut().end, TPreTReadEnd::Finished);
    const QByteArray clean = readAll(target);
    ASSERT_EQ(clean.size(), 26 + 1048576);

    sim().SimFaultPreTrigPage(3, 7);
    ASSERT_EQ(readOut().end, TPreTReadEnd::Finished);
    EXPECT_TRUE(readAll(target) == clean) << "long page";

    sim().SimFaultPreTrigStall(4, 1000, 150);
    ASSERT_EQ(readOut(2000).end, TPreTReadEnd::Finished);
    EXPECT_TRUE(readAll(target) == clean) << "page stalling for 150 ms";
}

// Each read-out failure: MSGE0301 and no file that looks complete; a file the user had under that
// name stays as it was, and an empty one made by the file test is removed again.
TEST_F(PreTrigUnit, FailedReadOutsLeaveNoFile)
{
    const auto none = [](int) {};
    struct Case {
        const char* what;
        std::function<void()> fault;
        std::function<void(int)> atPages;
        bool previousFile;
    } cases[] = {
        {"short page", [] { SimApi::get().SimFaultPreTrigPage(5, -100); }, none, false},
        {"unplugged mid-read", [] {},
         [](int pages) {
             if (pages == 2)
                 SimApi::get().SimFaultUnplugAfter(0);
         },
         false},
        // Last: the rest of the stalled page still comes later and holds back the replies after
        // it, as in a real pipe.
        {"page stalling beyond the time-out", [] { SimApi::get().SimFaultPreTrigStall(6, 1000, 3000); }, none, true},
    };
    armComplete();
    for (const Case& c : cases) {
        QFile::remove(target);
        const QByteArray previous = "the user's earlier file";
        if (c.previousFile) {
            ASSERT_TRUE(test_basics::writeAll(target, previous));
        }
        c.fault();
        const TPreTReadResult r = readOut(300, nullptr, c.atPages);
        sim().SimFaultUnplugAfter(-1);
        EXPECT_EQ(r.end, TPreTReadEnd::ReadError) << c.what;
        EXPECT_EQ(r.msgId, QStringLiteral("MSGE0301")) << c.what;
        EXPECT_LT(r.pagesRead, 32) << c.what;
        if (c.previousFile)
            EXPECT_EQ(readAll(target), previous) << c.what;
        else
            EXPECT_FALSE(QFile::exists(target)) << c.what;
        const QStringList left = files();
        EXPECT_EQ(left.size(), c.previousFile ? 1 : 0) << c.what << ": " << left.join(' ').toStdString();
        EXPECT_EQ(linkLost, 0) << c.what;
    }
}

TEST_F(PreTrigUnit, ReadOutRefusalsBeforeTheThread)
{
    armComplete();
    // The unit's settings answer cut short: reported, nothing read, no file.
    sim().SimFaultPreTrigSettings(1);
    TPreTReadResult r = readOut();
    EXPECT_EQ(r.end, TPreTReadEnd::BadSettings);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_FALSE(st.gbThreadRun.load());

    // The file is held by another program.
    ASSERT_TRUE(test_basics::writeAll(target, {}));
    {
        HeldFile held(target);
        ASSERT_TRUE(held.isHeld());
        r = readOut();
        EXPECT_EQ(r.end, TPreTReadEnd::FileLocked);
        EXPECT_EQ(r.msgId, QStringLiteral("MSGE0300"));
    }
    QFile::remove(target);

    // PK itself fails: the link is lost through the dispatcher, once.
    sim().SimFaultUnplugAfter(0);
    r = readOut();
    EXPECT_EQ(r.end, TPreTReadEnd::LinkLost);
    EXPECT_EQ(linkLost, 1);
    EXPECT_TRUE(files().isEmpty());
}

// A record triggered on EXT2 is refused without super-user mode, and no file remains; in super-user
// mode it is read.
TEST_F(PreTrigUnit, Ext2RecordNeedsSuperUserMode)
{
    scope.m_icmbTrigCH = kTrigEXT2;
    scope.m_iTrigEdge[kTrigEXT2] = kEdgeRise;
    disp.propSetCom(kCmdPT);
    ASSERT_EQ(disp.ack(), QStringLiteral("Y"));
    armComplete();
    EXPECT_EQ(readOut().end, TPreTReadEnd::BadSettings);
    EXPECT_TRUE(files().isEmpty());

    TPreTDataGet su(disp, true);
    TPreTReadResult end;
    su.onFinished = [&](const TPreTReadResult& r) { end = r; };
    ASSERT_EQ(su.start(target).end, TPreTReadEnd::Started);
    ASSERT_TRUE(waitEnded(su));
    EXPECT_EQ(end.end, TPreTReadEnd::Finished);
    EXPECT_EQ(readAll(target).mid(20, 2), QByteArray("30")) << "trigger channel EXT2, rising edge";
}

TEST_F(PreTrigUnit, StopRequestAbandonsTheReadOut)
{
    armComplete();
    sim().SimFaultPreTrigStall(2, 10, 3000);   // holds the read-out at page 2
    TPreTDataGet r(disp, false);
    TPreTReadResult end;
    r.onProgress = [&](int pages, int) {
        if (pages == 2)
            r.requestStop();
    };
    r.onFinished = [&](const TPreTReadResult& res) { end = res; };
    ASSERT_EQ(r.start(target).end, TPreTReadEnd::Started);
    ASSERT_TRUE(waitEnded(r));
    EXPECT_EQ(end.end, TPreTReadEnd::Canceled);
    EXPECT_TRUE(end.msgId.isEmpty());
    EXPECT_TRUE(files().isEmpty());
}

} // namespace
