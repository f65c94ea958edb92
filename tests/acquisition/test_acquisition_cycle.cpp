// The acquisition cycle without a window, against the simulated unit through the device library:
// connect, ticks in AUTO, NORMAL and SINGLE, roll, mode switch, auto scale with its retries,
// "Initialization", a unit that fails the presence check, and the unit unplugged at every driver
// call of a session.
#include "AcquisitionCycle.h"
#include "ScopeKnobs.h"
#include "sim_api.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace varnelta;

namespace {

std::vector<std::string> lines(const std::string& text)
{
    return SimApi::lines(text);
}

// Records what the cycle asks of its window; applies the display rule through the knob model as
// the screen does.
class RecordingView : public ICycleView {
public:
    explicit RecordingView(TScopeSettings& s) : knobs(s) {}
    void statusChanged(int v) override { status.push_back(v); }
    void controlsChanged(const TCycleControls& c) override { controls = c; }
    void captionChanged(bool on) override { online = on; }
    void dispWaveRequested(int n) override
    {
        dispWave.push_back(n);
        if (n >= 0 && n <= 2)
            knobs.applyDispWave(n);
    }
    void disconnected(const QString& id) override { messages.push_back(id.toStdString()); }
    void tickDone() override { ++ticks; }

    TScopeKnobs knobs;
    std::vector<int> status;
    std::vector<int> dispWave;
    std::vector<std::string> messages;
    TCycleControls controls;
    bool online = false;
    int ticks = 0;
};

class Cycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim().SimReset();
        sim().SimConfigure("");
        sim().log(true);

        makeCycle();
    }
    void TearDown() override
    {
        cycle.reset();
        sim().SimFaultUnplugAfter(-1);
        sim().SimReset();

    }
    static SimApi& sim() { return SimApi::get(); }

    void makeCycle()
    {
        cycle.reset();

        cycle = std::make_unique<TAcquisitionCycle>(deviceLibraryLink());
        view = std::make_unique<RecordingView>(cycle->settings());
        cycle->setView(view.get());
        cycle->setWait([](int) {});
        cycle->subscribe([this](const TScopeFrame& f) { frames.push_back(f); });
    }
    std::vector<std::string> takeLog() { return lines(sim().log(true)); }
    // Connects and takes the commands of the connect sequence out of the log.
    void connect(int timeBase = 0)
    {
        cycle->settings().DoResetAll();  // what a fresh settings file gives: 2 V/div, centred
        cycle->settings().setTimeBase(timeBase);
        cycle->settings().m_iM_ComF = cycle->settings().m_iOTComF = 0;  // the set-up sends them
        ASSERT_EQ(cycle->connectAtStartup(), TAcquisitionCycle::ConnectOutcome::Online);
        cycle->startupFinished();
        cycle->TimerGraph().stop();  // the test drives the ticks
        takeLog();
    }
    // Ticks until a frame with a new waveform arrived (the unit's clock runs fast).
    bool tickUntilNewWave(int maxTicks = 200)
    {
        for (int i = 0; i < maxTicks; ++i) {
            cycle->TimerGraphTimer();
            if (!frames.empty() && frames.back().bNewWave)
                return true;
        }
        return false;
    }

    std::unique_ptr<TAcquisitionCycle> cycle;
    std::unique_ptr<RecordingView> view;
    std::vector<TScopeFrame> frames;
};

}  // namespace

TEST_F(Cycle, ConnectSequenceInOrderAndInTheTrace)
{
    QTemporaryDir dir;
    const QString trace = dir.filePath(QStringLiteral("trace.log"));
    setenv("VARNELTA_TRACE", trace.toLocal8Bit().constData(), 1);
    const auto outcome = cycle->connectAtStartup();
    unsetenv("VARNELTA_TRACE");
    ASSERT_EQ(outcome, TAcquisitionCycle::ConnectOutcome::Online);
    const std::vector<std::string> expected{"LS", "MG", "MW", "MV", "MO", "OT", "OR"};
    const auto log = takeLog();
    ASSERT_EQ(log.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(log[i].substr(0, 2), expected[i]) << i;
    // The trace names the same exchanges in the same order (after the open's line).
    QFile f(trace);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::vector<std::string> traced;
    for (const std::string& l : lines(f.readAll().toStdString())) {
        std::istringstream in(l);
        std::string time, fn, cmd;
        in >> time >> fn >> cmd;
        if (fn != "VqzUsbOpen")
            traced.push_back(cmd.substr(0, 2));
    }
    EXPECT_EQ(traced, expected);
    EXPECT_TRUE(view->online);
    EXPECT_EQ(cycle->status(), kStatRun);
    EXPECT_TRUE(view->messages.empty());
}

TEST_F(Cycle, AutoTicksFetchAndPublishTheSamples)
{
    connect(10);  // "1ms/div": a record holds ten periods of the 1 kHz sine
    sim().SimSetTimeScale(1000.0);
    cycle->TimerGraphTimer();
    // The set-up queued OR for the next tick; then the fetch.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"OR", "OG"}));
    ASSERT_TRUE(tickUntilNewWave());
    const TScopeFrame& f = frames.back();
    EXPECT_EQ(f.gDataStat, 1);
    EXPECT_TRUE(f.bTraces);
    EXPECT_FALSE(f.bEmpty);
    // 2 V/div, offset 127: the 1 V sine swings 1 V x 256 / 16 V = 16 counts around row 128.
    const auto [lo, hi] = std::minmax_element(f.gRawCH1.begin(), f.gRawCH1.end());
    EXPECT_NEAR(*lo, 112, 2);
    EXPECT_NEAR(*hi, 144, 2);
    EXPECT_EQ(f.settings.m_icmbCh1VIdx, cycle->settings().m_icmbCh1VIdx);
    // Frames count up; a tick sends one OG and nothing else.
    const uint64_t seq = f.seq;
    takeLog();
    cycle->TimerGraphTimer();
    EXPECT_EQ(frames.back().seq, seq + 1);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"OG"});
}

TEST_F(Cycle, SpectrumViewOpenPutsTheSpectraAndThePeakIntoTheFrames)
{
    connect(10);  // 50 kSa/s: 48.828125 Hz per bin
    sim().SimSetTimeScale(1000.0);
    cycle->setAutoMeasure(kMeasBoth);
    ASSERT_TRUE(tickUntilNewWave());
    EXPECT_FALSE(frames.back().bSpectrum);
    EXPECT_FALSE(frames.back().measurements.ch[0].bPeak);

    TSpectrumRequest req;
    req.bOn = true;
    req.fft.iKind = kWndHanning;
    cycle->setSpectrumRequest(req);
    ASSERT_TRUE(tickUntilNewWave());
    const TScopeFrame& f = frames.back();
    ASSERT_TRUE(f.bSpectrum);
    ASSERT_TRUE(f.spectrum.bValid);
    // CH1's 1 kHz sine: 1000 / 48.828 = bin 20.48 -> 20; CH2's 500 Hz square: bin 10.24 -> 10,
    // and its odd harmonics 1.5 kHz (bin 31) and 2.5 kHz (bin 51) stand far above the even 1 kHz.
    auto peak = [](const auto& dB) {
        int best = 1;
        for (int k = 1; k < kFFTShownBins; ++k)
            if (dB[size_t(k)] > dB[size_t(best)])
                best = k;
        return best;
    };
    EXPECT_EQ(peak(f.spectrum.arrays.gFFTdB1), 20);
    EXPECT_EQ(peak(f.spectrum.arrays.gFFTdB2), 10);
    EXPECT_GT(f.spectrum.arrays.gFFTdB2[31], f.spectrum.arrays.gFFTdB2[20] + 10);
    EXPECT_GT(f.spectrum.arrays.gFFTdB2[51], f.spectrum.arrays.gFFTdB2[20] + 10);
    ASSERT_TRUE(f.bMeasured);
    EXPECT_EQ(f.measurements.ch[0].labels[kLblFpeak], QStringLiteral("976.56Hz"));
    EXPECT_EQ(f.measurements.ch[1].labels[kLblFpeak], QStringLiteral("488.28Hz"));

    // The band filter (Hamming, CH1's line in the band) with the filtered waveform shown:
    // MAX .. AVG read "---", FPEAK stays.
    req.fft.iKind = kWndHamming;
    req.fft.bFilterOn = true;
    req.fft.iCursorBin1 = 15;
    req.fft.iCursorBin2 = 25;
    req.bFilteredShown = true;
    cycle->setSpectrumRequest(req);
    ASSERT_TRUE(tickUntilNewWave());
    ASSERT_TRUE(frames.back().spectrum.arrays.bIFFTValid);
    EXPECT_EQ(frames.back().measurements.ch[0].labels[kLblMax], QStringLiteral("---"));
    EXPECT_EQ(frames.back().measurements.ch[0].labels[kLblFpeak], QStringLiteral("976.56Hz"));

    cycle->setSpectrumRequest(TSpectrumRequest{});
    ASSERT_TRUE(tickUntilNewWave());
    EXPECT_NE(frames.back().measurements.ch[0].labels[kLblMax], QStringLiteral("---"));
    EXPECT_FALSE(frames.back().bSpectrum);
    EXPECT_FALSE(frames.back().measurements.ch[0].bPeak);
}

TEST_F(Cycle, NormalWithoutTriggerPublishesEmptyFrames)
{
    sim().SimConfigure("ch1=dc:-0.5;ch2=dc:-0.5;ext=off;ext2=off;noise=0");
    connect();
    cycle->cmbTrigKindSelect(kTrigNormal);
    cycle->TimerGraphTimer();  // OT and the fetch
    frames.clear();
    for (int i = 0; i < 3; ++i)
        cycle->TimerGraphTimer();
    ASSERT_EQ(frames.size(), 3u);
    for (const TScopeFrame& f : frames) {
        EXPECT_TRUE(f.bEmpty);
        EXPECT_FALSE(f.bTraces);
        EXPECT_EQ(f.gDataStat, 0);
    }
}

// CSV is offered after a STOP that leaves a waveform on the screen. At "1ms/div" and the unit's
// own clock a capture takes 20 ms, so most fetches of a running display find no new waveform
// (status 0); the STOP below always follows such a fetch, six times over. NORMAL without a trigger
// leaves the screen empty and CSV off, even after waveforms earlier.
TEST_F(Cycle, CsvAfterEveryStopThatLeavesAWaveformOnTheScreen)
{
    sim().SimConfigure("ch1=sine:1000:1.0;ch2=off;noise=0");
    connect(10);
    // The graph timer's ticks, a few milliseconds apart as the timer would give them.
    const auto tick = [this] {
        cycle->TimerGraphTimer();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        cycle->btnRunClick();
        frames.clear();
        for (int i = 0; i < 400 && (frames.empty() || !frames.back().bNewWave); ++i)
            tick();
        ASSERT_TRUE(frames.back().bNewWave);
        for (int i = 0; i < 400 && frames.back().gDataStat != 0; ++i)
            tick();
        ASSERT_EQ(frames.back().gDataStat, 0) << "the last fetch found no new waveform";
        ASSERT_TRUE(frames.back().bTraces) << "the last waveform stays on the screen";
        cycle->btnStopClick();
        EXPECT_EQ(cycle->WaveState(), 1);
        EXPECT_TRUE(view->controls.btnCSV);
        EXPECT_TRUE(view->controls.btnSnap);
        tick();  // OS goes out; the display stays as it is
        EXPECT_TRUE(view->controls.btnCSV);
    }

    sim().SimConfigure("ch1=dc:-0.5;ch2=dc:-0.5;ext=off;ext2=off;noise=0");
    cycle->cmbTrigKindSelect(kTrigNormal);
    for (int i = 0; i < 5; ++i)
        cycle->TimerGraphTimer();
    ASSERT_TRUE(frames.back().bEmpty);
    cycle->btnStopClick();
    EXPECT_EQ(cycle->WaveState(), 1);
    EXPECT_FALSE(view->controls.btnCSV) << "no waveform on the screen";
    EXPECT_TRUE(view->controls.btnSnap);
}

TEST_F(Cycle, SingleCaptureArmsPollsAndStops)
{
    connect();
    sim().SimSetTimeScale(1000.0);
    cycle->cmbTrigKindSelect(kTrigSingle);
    auto log = takeLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "OS");
    EXPECT_EQ(log[1].substr(0, 2), "OT");
    EXPECT_EQ(cycle->status(), kStatStop);
    EXPECT_FALSE(view->controls.btnStop);
    cycle->TimerGraphTimer();  // run waits until the queued plain command has gone out
    cycle->btnRunClick();
    EXPECT_TRUE(cycle->isSingleArmed());
    EXPECT_EQ(view->dispWave.back(), kDispLockedValue);
    bool captured = false;
    for (int i = 0; i < 200 && !captured; ++i) {
        cycle->TimerGraphTimer();
        captured = !cycle->isSingleArmed();
        if (!captured) {
            EXPECT_TRUE(frames.back().bEmpty);
        }
    }
    ASSERT_TRUE(captured);
    log = takeLog();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ((std::vector<std::string>(log.end() - 3, log.end())), (std::vector<std::string>{"OP", "OG", "OS"}));
    EXPECT_TRUE(frames.back().bNewWave);
    EXPECT_EQ(cycle->status(), kStatStop);
    EXPECT_EQ(cycle->WaveState(), 1);
    EXPECT_TRUE(view->controls.btnRun);
    EXPECT_FALSE(view->controls.btnStop);
    EXPECT_FALSE(view->controls.btnExp);  // wave state 2: no export after a single capture
}

TEST_F(Cycle, TriggerKindAtRollTimeBaseLeavesRoll)
{
    connect();
    TScopeSettings& s = cycle->settings();
    s.selectTimeBase(17);  // "250ms/div" in AUTO: roll display
    cycle->TimerGraphTimer();
    ASSERT_TRUE(s.m_bRollMode);
    EXPECT_EQ(s.m_iTrigT, 0);
    takeLog();
    cycle->cmbTrigKindSelect(kTrigNormal);
    EXPECT_FALSE(s.m_bRollMode);
    EXPECT_EQ(s.m_iTrigT, 250);
    EXPECT_EQ(s.m_Rp, 262);
    EXPECT_EQ(s.m_iRollF, 0);
    cycle->TimerGraphTimer();
    const auto log = takeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].substr(0, 2), "OT");
    // Back to AUTO at the same time base: roll again.
    cycle->cmbTrigKindSelect(kTrigAuto);
    EXPECT_TRUE(s.m_bRollMode);
    EXPECT_EQ(s.m_iTrigT, 0);
}

TEST_F(Cycle, AutoScaleAppliesTheKnownChoice)
{
    connect();
    cycle->TimerGraphTimer();
    takeLog();
    const auto r = cycle->autoScale(nullptr);
    ASSERT_TRUE(r.applied);
    const auto log = takeLog();
    // Default signals (CH1 1 kHz sine 1 V, CH2 500 Hz square 0.5 V): "250us/div" (code 13)
    // shows at least two periods; 500 mV/div (range 5) and 200 mV/div (range 4) are the finest
    // ranges within six divisions; both centred (offset 127, sent as 80); DC coupling kept.
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[0], "MW");
    EXPECT_EQ(log[1], "MS");
    EXPECT_EQ(log[2], "MO130548080");
    EXPECT_EQ(log[3].substr(0, 2), "OT");
    EXPECT_EQ(log[4], "OR");
    EXPECT_EQ(cycle->mode(), kModeScope);
    EXPECT_EQ(cycle->status(), kStatRun);
    EXPECT_FALSE(cycle->uiBusy());
}

TEST_F(Cycle, AutoScaleGivesUpAfterSixRepliesAndKeepsTheSettings)
{
    connect();
    cycle->TimerGraphTimer();
    takeLog();
    const QString mo = commandMO(cycle->settings());
    sim().SimFaultGarbledReplies(12);  // MW and MS six times each
    const auto r = cycle->autoScale(nullptr);
    EXPECT_FALSE(r.applied);
    EXPECT_EQ(r.msSent, 6);
    const auto log = takeLog();
    std::vector<std::string> expected;
    for (int i = 0; i < 6; ++i) {
        expected.push_back("MW");
        expected.push_back("MS");
    }
    ASSERT_GE(log.size(), 14u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 12), expected);
    EXPECT_EQ(log[12], mo.toStdString());
    EXPECT_EQ(cycle->mode(), kModeScope);
}

TEST_F(Cycle, AutoScaleKeepsTheTriggerRequestOfTheDisplayRule)
{
    connect();
    view->dispWaveRequested(1);  // CH2 only
    cycle->TimerGraphTimer();
    takeLog();
    // The unit chooses CH1 (the first periodic channel) as source; CH1 is hidden, so the display
    // rule moves the trigger to CH2, and the unit must hear it.
    ASSERT_TRUE(cycle->autoScale(nullptr).applied);
    EXPECT_EQ(cycle->settings().m_icmbTrigCH, kTrigCH2);
    takeLog();
    cycle->TimerGraphTimer();
    const auto log = takeLog();
    ASSERT_FALSE(log.empty());
    // OT, trigger code 6: CH2 (source 1 x 4) with the rising-edge bits 2.
    EXPECT_EQ(log[0].substr(0, 3), "OT6");
}

TEST_F(Cycle, InitializationTurnsCalibrationOffAndEndsASingleCapture)
{
    connect();
    cycle->TimerGraphTimer();  // the OR queued by the set-up
    takeLog();
    cycle->btnCalClick();
    cycle->TimerGraphTimer();
    EXPECT_EQ(takeLog()[0], "OO");
    cycle->cmbTrigKindSelect(kTrigSingle);
    cycle->btnRunClick();
    cycle->btnStopClick();  // stopped by the user while armed
    cycle->TimerGraphTimer();
    takeLog();
    ASSERT_TRUE(cycle->singleInterrupted());

    cycle->DoResetAll();
    EXPECT_FALSE(cycle->isSingleArmed());
    EXPECT_FALSE(cycle->singleInterrupted());
    EXPECT_FALSE(cycle->calibrationOn());
    EXPECT_FALSE(view->controls.ImgCAL);
    cycle->TimerGraphTimer();
    const auto log = takeLog();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].substr(0, 2), "MO");
    EXPECT_EQ(log[1].substr(0, 2), "OT");
    EXPECT_EQ(log[2], "OL");  // calibration output off
    EXPECT_EQ(log[3], "OR");  // AUTO runs again
    EXPECT_EQ(log[4], "OG");  // and fetches instead of polling OP
    EXPECT_EQ(cycle->WaveState(), 0);
    EXPECT_EQ(cycle->status(), kStatRun);
}

TEST_F(Cycle, UnitFailingThePresenceCheckLeavesTheProgramOffline)
{
    ASSERT_EQ(cycle->openUnit(), 0);
    sim().SimFaultGarbledReplies(-1);  // no answer starts with "Y": MV never confirms the unit
    EXPECT_EQ(cycle->SetConnectState_True(), TAcquisitionCycle::ConnectOutcome::Offline);
    sim().SimFaultGarbledReplies(0);
    EXPECT_FALSE(cycle->ConnectState());
    EXPECT_FALSE(view->online);
    EXPECT_TRUE(view->messages.empty());
    EXPECT_FALSE(cycle->closing());
    cycle->startupFinished();
    EXPECT_TRUE(cycle->startupDone());
    EXPECT_TRUE(cycle->TimerGraph().isActive());
    EXPECT_EQ(cycle->TimerGraph().interval(), kGraphIntervalScopeMs);
    takeLog();
    // Offline, a mode switch and ticks send nothing and keep the offline caption.
    cycle->enterScopeMode();
    cycle->TimerGraphTimer();
    EXPECT_TRUE(takeLog().empty());
    EXPECT_FALSE(view->online);
}

TEST_F(Cycle, UnpluggedAtEveryDriverCallOfASession)
{
    // A session: connect, a range change, ticks, a trigger change, SINGLE, close (auto scale has
    // a test of its own: the unit's two-second pause after MS would make this one slow).
    // Unplugged after k driver calls, it must end in one disconnect (MSGE0004 may follow when
    // the mode query itself failed), send nothing more, and never crash.
    const auto session = [&] {
        if (cycle->connectAtStartup() == TAcquisitionCycle::ConnectOutcome::Online) {
            cycle->startupFinished();
            cycle->TimerGraph().stop();
        }
        cycle->settings().selectRange(0, 3);
        for (int i = 0; i < 3; ++i)
            cycle->TimerGraphTimer();
        cycle->settings().selectTriggerEdge(kEdgeFall);
        cycle->TimerGraphTimer();
        cycle->cmbTrigKindSelect(kTrigSingle);
        cycle->TimerGraphTimer();
        cycle->btnRunClick();
        for (int i = 0; i < 3; ++i)
            cycle->TimerGraphTimer();
        cycle->FormDestroy();
    };
    int k = 0;
    for (;; ++k) {
        SCOPED_TRACE(k);
        sim().SimReset();
        sim().SimFaultUnplugAfter(-1);
        makeCycle();
        frames.clear();
        sim().SimFaultUnplugAfter(k);
        session();
        if (view->messages.empty())
            break;  // the whole session ran before the unplug
        const std::string& first = view->messages.front();
        EXPECT_TRUE(first == "MSGE0001" || first == "MSGE0002" || first == "MSGE0004") << first;
        if (view->messages.size() == 2) {
            EXPECT_EQ(view->messages[1], "MSGE0004");
        }
        EXPECT_LE(view->messages.size(), 2u);
        EXPECT_TRUE(cycle->closing());
        EXPECT_FALSE(cycle->ConnectState());
        EXPECT_FALSE(cycle->TimerGraph().isActive());
        ASSERT_LT(k, 5000);
    }
    EXPECT_GT(k, 20);  // the session really talks to the unit
}

TEST_F(Cycle, UnpluggedDuringAutoScale)
{
    connect();
    cycle->TimerGraphTimer();
    takeLog();
    sim().SimFaultUnplugAfter(3);  // inside the MW before MS
    const auto r = cycle->autoScale(nullptr);
    EXPECT_FALSE(r.applied);
    ASSERT_EQ(view->messages.size(), 1u);
    EXPECT_EQ(view->messages[0], "MSGE0002");
    EXPECT_TRUE(cycle->closing());
    EXPECT_FALSE(cycle->uiBusy());
    EXPECT_FALSE(cycle->TimerGraph().isActive());
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
