// The acquisition cycle connecting to a unit that is in pre-trigger mode, against the simulated
// unit through the device library (no window): a capture armed by one session goes on after it
// closes, and the next session resumes pre-trigger mode with the record's settings read back, the
// unit's state from PL, and nothing sent that would idle the unit.
#include "AcquisitionCycle.h"
#include "QtTestBasics.h"
#include "sim_api.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <string>
#include <vector>

using namespace varnelta;

namespace {

class RecordingView : public ICycleView {
public:
    void statusChanged(int v) override { status.push_back(v); }
    void captionChanged(bool on) override { online = on; }
    void dispWaveRequested(int n) override { dispWave.push_back(n); }
    void disconnected(const QString& id) override { messages.push_back(id.toStdString()); }
    std::vector<int> status;
    std::vector<int> dispWave;
    std::vector<std::string> messages;
    bool online = false;
};

class ResumePreTrigger : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test_basics::ensureCoreApplication();
    }
    void SetUp() override
    {
        sim().SimPowerCycle();
        ASSERT_EQ(sim().SimConfigure("ch1=sine:1000:1.0;noise=0"), 0);
        ASSERT_EQ(sim().SimSetTimeScale(1e-9), 0);  // the capture stands still unless advanced
        sim().log(true);
    }
    // The record must not outlive the test: later tests would find the unit in pre-trigger mode.
    void TearDown() override
    {
        sim().SimFaultUnplugAfter(-1);
        sim().SimPowerCycle();
    }
    static SimApi& sim() { return SimApi::get(); }
    static std::vector<std::string> commands()
    {
        std::vector<std::string> out;
        const std::string text = sim().log(true);
        size_t from = 0;
        for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
            out.push_back(text.substr(from, nl - from));
        return out;
    }

    // One program session that enters pre-trigger mode with these settings, arms a capture and
    // closes: 50 us/div (index 9, 100 kSa/s), ranges 6 and 5, offsets 0x80 and 0xA0 as sent, CH2
    // falling (the 500 Hz square on CH2 crosses 0xB0), NORMAL, levels 0x90 and 0xB0, probes 10:1
    // and 1:1, CH1 AC.
    void armInOneSession()
    {
        TAcquisitionCycle c(deviceLibraryLink());
        c.setWait([](int) {});
        ASSERT_EQ(c.connectAtStartup(), TAcquisitionCycle::ConnectOutcome::Online);
        c.TimerGraph().stop();
        TScopeSettings& s = c.settings();
        s.setTimeBase(9);
        s.m_icmbCh1VIdx = 6;
        s.m_icmbCh2VIdx = 5;
        s.m_icmbACDC1 = 1;
        s.m_iOfsPos[0] = 255 - 0x80;
        s.m_iOfsPos[1] = 255 - 0xA0;
        s.m_icmbTrigCH = kTrigCH2;
        s.m_iTrigEdge[kTrigCH2] = kEdgeFall;
        s.m_icmbTrigKind = kTrigNormal;
        s.m_iTrigLVtbl.m_iLVPos[0] = 0x90;
        s.m_iTrigLVtbl.m_iLVPos[1] = 0xB0;
        s.m_icmbProbeScale1 = 1;
        s.m_icmbProbeScale2 = 0;
        c.dispatcher().enterPreTriggerMode(true, false);  // MW, MP, PT, PL, OL
        c.dispatcher().propSetCom(kCmdPR);
        ASSERT_EQ(c.dispatcher().ack(), QStringLiteral("Y"));
        c.FormDestroy();
        ASSERT_FALSE(c.connection().gbLinkLost.load());
        sim().log(true);
    }
};

TEST_F(ResumePreTrigger, ClosingInPreTriggerModeSendsNoMwAndTheCaptureGoesOn)
{
    armInOneSession();
    // The session above closed in pre-trigger mode: its last commands were PR and nothing after.
    sim().SimReset();  // a program starting again: the unit keeps its capture
    // The reset reads the clock's speed from the environment (real time): stop it again, so the
    // time a loaded machine takes to connect does not move the capture on.
    ASSERT_EQ(sim().SimSetTimeScale(1e-9), 0);
    TAcquisitionCycle c(deviceLibraryLink());
    RecordingView view;
    c.setView(&view);
    c.setWait([](int) {});
    c.settings().DoResetAll();  // what a fresh settings file gives
    ASSERT_EQ(c.connectAtStartup(), TAcquisitionCycle::ConnectOutcome::PreTriggerHeld);

    EXPECT_EQ(commands(), (std::vector<std::string>{"LS", "MG", "PK", "PL", "OL"}));
    EXPECT_TRUE(view.messages.empty()) << "no message, the program goes on";
    EXPECT_TRUE(c.ConnectState());
    EXPECT_EQ(c.mode(), int(kModePreTrigger));
    EXPECT_TRUE(view.online);
    EXPECT_EQ(view.status, std::vector<int>{kStatReady});
    EXPECT_EQ(view.dispWave, std::vector<int>{kDispLockedValue});
    // Capturing before the trigger, at the very start (the clock stands still).
    EXPECT_EQ(c.resumedPreTrigStatus().state, QStringLiteral("Y1"));
    EXPECT_EQ(c.resumedPreTrigStatus().percent(), 0);

    // The settings the record was armed with, read back into the oscilloscope settings.
    const TScopeSettings& s = c.settings();
    EXPECT_TRUE(c.resumedReadBack().complete);
    EXPECT_EQ(s.m_iSampRate, 9);
    EXPECT_EQ(s.m_icmbCh1VIdx, 6);
    EXPECT_EQ(s.m_icmbCh2VIdx, 5);
    EXPECT_EQ(s.m_icmbACDC1, 1);
    EXPECT_EQ(s.m_icmbACDC2, 0);
    EXPECT_EQ(s.m_iOfsPos[0], 255 - 0x80);
    EXPECT_EQ(s.m_iOfsPos[1], 255 - 0xA0);
    EXPECT_EQ(s.m_icmbTrigCH, int(kTrigCH2));
    EXPECT_EQ(s.m_iTrigEdge[kTrigCH2], int(kEdgeFall));
    EXPECT_EQ(s.m_icmbTrigKind, int(kTrigNormal));
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[1], 0xB0);
    EXPECT_EQ(s.m_icmbProbeScale1, 1);
    EXPECT_EQ(s.m_icmbProbeScale2, 0);

    // The graph timer paces pre-trigger mode at 50 ms, after start-up too; a tick sends nothing.
    c.startupFinished();
    EXPECT_EQ(c.TimerGraph().interval(), kGraphIntervalSlowMs);
    c.TimerGraph().stop();
    c.TimerGraphTimer();
    EXPECT_EQ(commands(), std::vector<std::string>{});

    // Closing again leaves the capture running: no MW, and the unit still answers Y1.
    c.FormDestroy();
    EXPECT_TRUE(commands().empty());
    sim().SimReset();
    ASSERT_EQ(sim().SimSetTimeScale(1e-9), 0);
    TAcquisitionCycle again(deviceLibraryLink());
    again.setWait([](int) {});
    ASSERT_EQ(again.connectAtStartup(), TAcquisitionCycle::ConnectOutcome::PreTriggerHeld);
    EXPECT_EQ(again.resumedPreTrigStatus().state, QStringLiteral("Y1"));
    again.FormDestroy();
}

// A record the unit completed while no program was connected is found held ("Y4", progress C8:
// 100 %); a record lost with the unit's power is not, and the program starts as an oscilloscope.
TEST_F(ResumePreTrigger, HeldRecordAndLostRecord)
{
    armInOneSession();
    sim().SimAdvanceTime(2 * 2.62144 + 0.01);  // 524,288 samples at 100 kSa/s
    {
        TAcquisitionCycle c(deviceLibraryLink());
        c.setWait([](int) {});
        ASSERT_EQ(c.connectAtStartup(), TAcquisitionCycle::ConnectOutcome::PreTriggerHeld);
        EXPECT_EQ(c.resumedPreTrigStatus().state, QStringLiteral("Y4"));
        EXPECT_EQ(c.resumedPreTrigStatus().progressByte, 0xC8);
        c.FormDestroy();
    }
    sim().SimPowerCycle();
    sim().log(true);
    TAcquisitionCycle c(deviceLibraryLink());
    c.setWait([](int) {});
    EXPECT_EQ(c.connectAtStartup(), TAcquisitionCycle::ConnectOutcome::Online);
    EXPECT_EQ(c.mode(), int(kModeScope));
    const std::vector<std::string> log = commands();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[2], "MW");
    c.FormDestroy();
}

// The unit gone at any driver call of the resume: the lost-link path with one message, never a
// resumed mode without a unit; once enough calls go through, the resume completes.
TEST_F(ResumePreTrigger, UnitGoneDuringTheResume)
{
    armInOneSession();
    bool lostAtReadBack = false;
    bool resumed = false;
    for (int calls = 0; calls < 400 && !resumed; ++calls) {
        sim().SimReset();
        TAcquisitionCycle c(deviceLibraryLink());
        RecordingView view;
        c.setView(&view);
        c.setWait([](int) {});
        ASSERT_EQ(c.openUnit(), 0);
        sim().log(true);
        sim().SimFaultUnplugAfter(calls);
        const auto outcome = c.SetConnectState_True();
        const std::vector<std::string> log = commands();
        sim().SimFaultUnplugAfter(-1);
        if (outcome == TAcquisitionCycle::ConnectOutcome::PreTriggerHeld) {
            resumed = true;
            EXPECT_TRUE(view.messages.empty()) << calls;
        } else {
            ASSERT_EQ(outcome, TAcquisitionCycle::ConnectOutcome::LinkLost) << calls;
            EXPECT_FALSE(view.messages.empty()) << calls;
            EXPECT_FALSE(c.ConnectState()) << calls;
            lostAtReadBack |= !log.empty() && log.back() == "PK";
        }
        c.FormDestroy();
    }
    EXPECT_TRUE(lostAtReadBack);
    EXPECT_TRUE(resumed);
}

}  // namespace
