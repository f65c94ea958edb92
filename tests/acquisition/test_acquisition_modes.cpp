// The mode switch of the acquisition cycle without a window, against the simulated unit through
// the device library: what each switch sends, the timer interval, the controls it tells the window
// to show, the sensor and automatic measurement it leaves, the rate rules and their messages, and
// the menu commands it ignores.
#include "AcquisitionCycle.h"
#include "QtTestBasics.h"
#include "sim_api.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <string>
#include <vector>

using namespace varnelta;

namespace {

// Mode values, intervals and display values as the unit's program defines them.
constexpr int kScope = 2, kLogger = 3, kPreT = 6;
constexpr int kScopeMs = 1, kSlowMs = 50;
constexpr int kLocked = 3;       // display locked
constexpr int kNoMeasure = 3;    // automatic measurement "none"
constexpr int kBothMeasured = 2; // automatic measurement of both channels
constexpr int kReady = 7;        // status "READY"

class RecordingView : public ICycleView {
public:
    void statusChanged(int v) override { status.push_back(v); }
    void modeAlert(const QString& id) override { alerts.push_back(id.toStdString()); }
    void disconnected(const QString& id) override { messages.push_back(id.toStdString()); }
    std::vector<int> status;
    std::vector<std::string> alerts;
    std::vector<std::string> messages;
};

class ModeSwitch : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test_basics::ensureCoreApplication();
    }
    void SetUp() override
    {
        sim().SimPowerCycle();
        ASSERT_EQ(sim().SimConfigure(""), 0);
        sim().log(true);
        cycle = std::make_unique<TAcquisitionCycle>(deviceLibraryLink());
        cycle->setView(&view);
        cycle->setWait([](int) {});
    }
    void TearDown() override
    {
        cycle.reset();
        sim().SimPowerCycle();  // no later test may find the unit in pre-trigger mode
    }
    static SimApi& sim() { return SimApi::get(); }
    // A new unit and cycle for the next case of a table.
    void fresh()
    {
        TearDown();
        SetUp();
    }
    std::vector<std::string> takeLog() { return SimApi::lines(sim().log(true)); }
    static std::vector<std::string> heads(const std::vector<std::string>& log, size_t n)
    {
        std::vector<std::string> out;
        for (const std::string& l : log)
            out.push_back(l.substr(0, n));
        return out;
    }
    // Online in the oscilloscope at a time base, start-up done, the timer driven by the test.
    void connect(int timeBase)
    {
        cycle->settings().DoResetAll();
        cycle->settings().setTimeBase(timeBase);
        cycle->settings().m_iM_ComF = cycle->settings().m_iOTComF = 0;
        ASSERT_EQ(cycle->connectAtStartup(), TAcquisitionCycle::ConnectOutcome::Online);
        cycle->startupFinished();
        cycle->TimerGraph().stop();
        takeLog();
    }
    TModeView menu(int mode, int logSampIdx = 0, int sensor = 0)
    {
        TModeRequest r;
        r.mode = mode;
        r.menuCommand = true;
        r.logSampIdx = logSampIdx;
        r.attachedSensor = sensor;
        return cycle->switchMode(r);
    }

    RecordingView view;
    std::unique_ptr<TAcquisitionCycle> cycle;
};

// What a mode shows, as the mode table of the main program lists it.
struct Look {
    int buttons, tabs, menu;
    bool knobPictures, maintenance, timeBaseList, edgesVisible, edgesEnabled, inputs, caution;
};
constexpr Look kScopeLook{kScope, kScope, kScope, true, true, true, true, true, true, false};
constexpr Look kLoggerLook{kLogger, kLogger, kLogger, true, false, false, false, false, false, false};
constexpr Look kPreTLook{kPreT, kPreT, kPreT, false, false, true, true, false, false, true};

void expectLook(const TModeView& v, const Look& l)
{
    EXPECT_EQ(v.buttons, l.buttons);
    EXPECT_EQ(v.tabs, l.tabs);
    EXPECT_EQ(v.modeMenu, l.menu);
    EXPECT_EQ(v.knobPictures, l.knobPictures);
    EXPECT_EQ(v.maintenanceMenus, l.maintenance);
    EXPECT_EQ(v.scopeTimeBaseList, l.timeBaseList);
    EXPECT_EQ(v.edgeButtonsVisible, l.edgesVisible);
    EXPECT_EQ(v.edgeButtonsEnabled, l.edgesEnabled);
    EXPECT_EQ(v.inputSelectors, l.inputs);
    EXPECT_EQ(v.preTrigCaution, l.caution);
}

}  // namespace

TEST_F(ModeSwitch, ScopeToLoggerSendsMwAndMlAtTheTimeBasesRate)
{
    struct Case {
        int timeBase;
        int logIdx;          // index - 9, at least 0
        const char* ml;      // ML and the rate code of that index
        const char* alert;   // faster than 100 KSa/s
    };
    const Case cases[] = {
        {12, 3, "ML23", ""},          // 5ms/div, 10 KSa/s
        {9, 0, "ML20", ""},           // 500us/div, 100 KSa/s: the fastest the logger takes
        {5, 0, "ML20", "MSGI0202"},   // 25us/div, 2 MSa/s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeBase);
        fresh();
        connect(c.timeBase);
        cycle->setAutoMeasure(kBothMeasured);
        view.alerts.clear();
        view.status.clear();
        const TModeView v = menu(kLogger);
        ASSERT_TRUE(v.accepted);
        EXPECT_EQ(heads(takeLog(), 4), (std::vector<std::string>{"MW", c.ml}));
        EXPECT_EQ(v.mode, kLogger);
        EXPECT_EQ(v.previous, kScope);
        EXPECT_EQ(cycle->mode(), kLogger);
        EXPECT_EQ(v.intervalMs, kSlowMs);
        EXPECT_EQ(cycle->TimerGraph().interval(), kSlowMs);
        expectLook(v, kLoggerLook);
        EXPECT_FALSE(v.printMenu);
        EXPECT_TRUE(v.closeAnalysisWindows);
        EXPECT_EQ(v.logSampIdx, c.logIdx);
        EXPECT_EQ(v.alertMsgId.toStdString(), c.alert);
        EXPECT_EQ(view.alerts, std::string(c.alert).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.alert});
        // The probe, no automatic measurement; the oscilloscope's choice kept for the return.
        EXPECT_EQ(cycle->settings().m_iSensor, 0);
        ASSERT_TRUE(v.sensorList.has_value());
        EXPECT_FALSE(*v.sensorList);
        EXPECT_EQ(v.autoMeasure, kNoMeasure);
        EXPECT_EQ(cycle->autoMeasure(), kNoMeasure);
        EXPECT_EQ(v.autoMeasureBk, kBothMeasured);
        EXPECT_EQ(v.dispWave, kLocked);
        EXPECT_EQ(view.status.back(), kReady);
        EXPECT_TRUE(cycle->TimerGraph().isActive());
    }
}

TEST_F(ModeSwitch, LoggerToScopeRestoresTheListedSensorAndTheMeasurement)
{
    struct Case {
        int logIdx;
        int sensor;          // chosen in the sensor list
        int dispWave;        // microphones CH1 only, accelerometers both, the probe unchanged
        const char* alert;   // the logger slower than 5 Sa/s
    };
    const Case cases[] = {
        {3, 0, -1, ""},
        {13, 5, 0, ""},           // 5 Sa/s: still an oscilloscope rate
        {14, 2, 2, "MSGI0106"},   // 2 Sa/s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logIdx);
        fresh();
        connect(12);
        cycle->setAutoMeasure(kBothMeasured);
        ASSERT_TRUE(menu(kLogger).accepted);
        takeLog();
        view.alerts.clear();
        const TModeView v = menu(kScope, c.logIdx, c.sensor);
        ASSERT_TRUE(v.accepted);
        // MW, then the oscilloscope set-up.
        EXPECT_EQ(heads(takeLog(), 2), (std::vector<std::string>{"MW", "MO", "OT", "OR"}));
        EXPECT_EQ(v.mode, kScope);
        EXPECT_EQ(v.previous, kLogger);
        EXPECT_FALSE(v.leftPreTrigger);
        EXPECT_EQ(cycle->mode(), kScope);
        EXPECT_EQ(v.intervalMs, kScopeMs);
        expectLook(v, kScopeLook);
        EXPECT_FALSE(v.printMenu);  // running again
        EXPECT_FALSE(v.closeAnalysisWindows);
        EXPECT_EQ(cycle->settings().m_iSensor, c.sensor);
        ASSERT_TRUE(v.sensorList.has_value());
        EXPECT_TRUE(*v.sensorList);
        EXPECT_TRUE(v.selectorsChanged);
        EXPECT_EQ(v.dispWave, c.dispWave);
        EXPECT_EQ(v.autoMeasure, kBothMeasured);
        EXPECT_EQ(cycle->autoMeasure(), kBothMeasured);
        EXPECT_EQ(v.alertMsgId.toStdString(), c.alert);
        EXPECT_EQ(view.alerts.size(), std::string(c.alert).empty() ? 0u : 1u);
    }
}

TEST_F(ModeSwitch, IntoPreTriggerFitsTheRateAndSendsTheCaptureSettings)
{
    struct Case {
        const char* name;
        bool fromLogger;
        int timeBase;        // the oscilloscope's time base before
        int logIdx;          // the logger tab's index
        int fittedTimeBase;
        int fittedLogIdx;
        const char* mp;      // MP and the fitted rate code
        const char* alert;
    };
    const Case cases[] = {
        {"scope fast", false, 2, 0, 5, 0, "MP10", "MSGI0300"},      // 2.5us/div -> 25us/div (2 MSa/s)
        {"scope in range", false, 12, 0, 12, 0, "MP23", ""},
        {"logger in range", true, 12, 4, 13, 4, "MP24", ""},         // the logger's 5 KSa/s
        {"logger too slow", true, 12, 14, 22, 13, "MP35", "MSGI0301"},  // 2 Sa/s -> 10s/div (5 Sa/s)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        connect(c.timeBase);
        cycle->setAutoMeasure(kBothMeasured);
        if (c.fromLogger) {
            ASSERT_TRUE(menu(kLogger).accepted);
        }
        takeLog();
        view.alerts.clear();
        const TModeView v = menu(kPreT, c.logIdx);
        ASSERT_TRUE(v.accepted);
        const std::vector<std::string> log = takeLog();
        EXPECT_EQ(heads(log, 2), (std::vector<std::string>{"MW", "MP", "PT", "PL", "OL"}));
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[1].substr(0, 4), c.mp);
        EXPECT_EQ(v.mode, kPreT);
        EXPECT_EQ(cycle->mode(), kPreT);
        EXPECT_EQ(v.intervalMs, kSlowMs);
        expectLook(v, kPreTLook);
        EXPECT_TRUE(v.closeAnalysisWindows);
        EXPECT_EQ(cycle->settings().m_iSampRate, c.fittedTimeBase);
        EXPECT_EQ(v.logSampIdx, c.fittedLogIdx);
        EXPECT_EQ(v.alertMsgId.toStdString(), c.alert);
        EXPECT_EQ(view.alerts.size(), std::string(c.alert).empty() ? 0u : 1u);
        EXPECT_FALSE(v.preTrig.state.isEmpty());  // the first PL's reply
        EXPECT_EQ(v.dispWave, kLocked);
        EXPECT_EQ(cycle->settings().m_iSensor, 0);
        EXPECT_EQ(cycle->autoMeasure(), kNoMeasure);
        // Kept from the oscilloscope; from the logger the oscilloscope's choice stays kept.
        EXPECT_EQ(v.autoMeasureBk, kBothMeasured);
    }
}

TEST_F(ModeSwitch, PreTriggerToScopeStopsTheCaptureSetUpFirst)
{
    connect(12);
    ASSERT_TRUE(menu(kPreT).accepted);
    takeLog();
    const TModeView v = menu(kScope);
    ASSERT_TRUE(v.accepted);
    EXPECT_EQ(heads(takeLog(), 2), (std::vector<std::string>{"PS", "MW", "MO", "OT", "OR"}));
    EXPECT_TRUE(v.leftPreTrigger);
    EXPECT_EQ(v.previous, kPreT);
    EXPECT_EQ(cycle->mode(), kScope);
    EXPECT_EQ(v.intervalMs, kScopeMs);
    expectLook(v, kScopeLook);
    // Pre-trigger mode chosen again: PS, then its whole entry.
    ASSERT_TRUE(menu(kPreT).accepted);
    takeLog();
    const TModeView again = menu(kPreT);
    EXPECT_TRUE(again.leftPreTrigger);
    EXPECT_EQ(heads(takeLog(), 2), (std::vector<std::string>{"PS", "MW", "MP", "PT", "PL", "OL"}));
}

TEST_F(ModeSwitch, MenuCommandsWaitForNothing)
{
    connect(12);
    // Another user command in progress: every mode menu command is ignored.
    for (int mode : {kScope, kLogger, kPreT}) {
        SCOPED_TRACE(mode);
        const TBusyGuard other(cycle->uiBusyFlag());
        const TModeView v = menu(mode);
        EXPECT_FALSE(v.accepted);
        EXPECT_EQ(cycle->mode(), kScope);
    }
    EXPECT_TRUE(takeLog().empty());
    // A measurement thread running: the oscilloscope command is ignored, and frees nothing.
    ASSERT_TRUE(menu(kLogger).accepted);
    takeLog();
    cycle->connection().gbThreadRun = true;
    EXPECT_FALSE(menu(kScope).accepted);
    cycle->connection().gbThreadRun = false;
    EXPECT_EQ(cycle->mode(), kLogger);
    EXPECT_TRUE(takeLog().empty());
    EXPECT_FALSE(cycle->uiBusy());
}
