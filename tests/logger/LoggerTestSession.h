// The logger tests' unit session: the simulated unit at power-on with DC inputs, connected with CH1
// at range 6 on zero row 100 and CH2 at range 5 on zero row 160, the graph timer stopped. Also a
// view that records what a run shows, a run on the session, the plan of a run with the unit in
// logger mode, the wait for a run's end and the history file's lines.
#pragma once

#include "AcquisitionCycle.h"
#include "DeviceLink.h"
#include "LoggerHistory.h"
#include "LoggerRun.h"
#include "QtTestBasics.h"
#include "sim_api.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace logger_test {

// DC inputs without noise: CH1 at range 6 (32 counts/V) on zero row 100 reads 100 + 0.5 x 32 = 116,
// CH2 at range 5 (64 counts/V) on zero row 160 reads 160 - 1.0 x 64 = 96.
constexpr const char* kDcInputs = "ch1=dc:0.5;ch2=dc:-1.0;noise=0";
constexpr uint8_t kDc1 = 116, kDc2 = 96;

// Makes the session into `cycle`, with `view` (if any) seeing the connect. Call it through
// ASSERT_NO_FATAL_FAILURE.
inline void connectDcSession(std::unique_ptr<varnelta::TAcquisitionCycle>& cycle,
                             varnelta::ICycleView* view = nullptr)
{
    using varnelta::TAcquisitionCycle;
    SimApi& sim = SimApi::get();
    sim.SimReset();
    ASSERT_EQ(sim.SimConfigure(kDcInputs), 0);
    cycle = std::make_unique<TAcquisitionCycle>(varnelta::deviceLibraryLink());
    if (view)
        cycle->setView(view);
    cycle->setWait([](int) {});
    varnelta::TScopeSettings& s = cycle->settings();
    s.DoResetAll();
    s.m_icmbCh1VIdx = 6;
    s.m_icmbCh2VIdx = 5;
    s.m_iOfsPos[0] = 255 - 100;
    s.m_iOfsPos[1] = 255 - 160;
    ASSERT_EQ(cycle->connectAtStartup(), TAcquisitionCycle::ConnectOutcome::Online);
    cycle->TimerGraph().stop();
}

// What a run asks of its window, in order; `onMessage` and `onFile` see a message and a finished
// file as they come.
class RecordingView : public varnelta::ILoggerView {
public:
    void UpDateDisp(int v) override { status.push_back(v); }
    void MeasCtrlState(int k) override { looks.push_back(k); }
    void showMessage(varnelta::LogMsgKind kind, const QString& id) override
    {
        messages.push_back(id.toStdString());
        kinds.push_back(kind);
        if (onMessage)
            onMessage(id);
    }
    void collapseNotice() override { ++collapseNotices; }
    void progress(const varnelta::TLoggerProgress& p) override
    {
        last = p;
        progressCalls.push_back(p);
    }
    void fileFinished(const varnelta::TLoggerFileResult& r) override
    {
        files.push_back(r);
        if (onFile)
            onFile();
    }
    void measurementEnded() override
    {
        ended = true;
        if (loop)
            loop->quit();
    }
    // The message ids as Qt strings.
    QStringList messageList() const
    {
        QStringList l;
        for (const std::string& m : messages)
            l << QString::fromStdString(m);
        return l;
    }

    std::vector<int> status;
    std::vector<int> looks;
    std::vector<std::string> messages;
    std::vector<varnelta::LogMsgKind> kinds;
    std::vector<varnelta::TLoggerFileResult> files;
    varnelta::TLoggerProgress last;
    std::vector<varnelta::TLoggerProgress> progressCalls;
    int collapseNotices = 0;
    bool ended = false;
    QEventLoop* loop = nullptr;
    std::function<void(const QString&)> onMessage;
    std::function<void()> onFile;
};

// Runs the event loop until the view has seen the measurement end (at most `deadlineMs`); whether
// it has.
inline bool waitEnded(RecordingView& view, int deadlineMs)
{
    QEventLoop loop;
    view.loop = &loop;
    QTimer::singleShot(deadlineMs, &loop, &QEventLoop::quit);
    if (!view.ended)
        loop.exec();
    view.loop = nullptr;
    return view.ended;
}

// A run on the session's dispatcher with its files in `folder`, shown to `view`, the start's waits
// skipped and the monitor's "second" `tickMs` long.
inline std::unique_ptr<varnelta::TLoggerRun> newRun(varnelta::TAcquisitionCycle& cycle, const QString& folder,
                                                    varnelta::ILoggerView& view, int tickMs)
{
    auto run = std::make_unique<varnelta::TLoggerRun>(cycle.dispatcher(), folder);
    run->setView(&view);
    run->setStartWait([](int) {});
    run->setMonitorIntervalMs(tickMs);
    return run;
}

// The lines of the history file "DLSYS.log" in `folder` (none when it does not read).
inline QStringList historyIn(const QString& folder)
{
    QStringList l;
    varnelta::decodeHistory(test_basics::readAll(folder + QStringLiteral("/DLSYS.log")), &l);
    return l;
}

// What a run is asked for: the sampling index, the logging pattern, the measurement pattern and
// time, the samples per channel the unit sends and the stop-trigger limit.
struct RunRequest {
    int sampIdx = 0;
    int daqPat = 0;
    int measPat = varnelta::kMeasPatTime;
    int32_t measTimeMs = 1000;
    uint32_t samples = 0;
    uint32_t limit = 0;
};

// Puts the session's unit in logger mode for `req`, sets its clock so that one monitor tick
// (`tickMs`) is one second of the unit's time, clears the unit's command log, and gives the plan
// of the run: the header with the session's ranges 6 and 5 and offsets 100 and 160, status "OK".
inline varnelta::TLoggerPlan enterLoggerMode(varnelta::TAcquisitionCycle& cycle, const RunRequest& req, int tickMs)
{
    using namespace varnelta;
    TLoggerParams& lp = cycle.loggerParams();
    lp.m_icmbLogSamp = req.sampIdx;
    lp.m_icmbDAQPat = req.daqPat;
    lp.m_bChkSetStaLimit = req.measPat == kMeasPatStartLimited || req.measPat == kMeasPatStartStopLimited;
    lp.m_uiFPGASendSamp = req.samples;
    lp.m_uiFPGASendLim = req.limit;
    cycle.dispatcher().enterLoggerMode(true);
    SimApi::get().SimSetTimeScale(1000.0 / tickMs);
    SimApi::get().log(true);
    TLoggerPlan p;
    p.iLogSampIdx = req.sampIdx;
    p.iMeasPat = req.measPat;
    p.iMeasTimeMs = req.measTimeMs;
    p.uiSendSamp = req.samples;
    p.uiSendLim = req.limit;
    p.header.SampleTime = req.sampIdx;
    p.header.MesTime = req.measTimeMs;
    p.header.VRange = {6, 5};
    p.header.Offset = {100, 160};
    p.header.TrigSetting = req.daqPat;
    p.header.strMesStop = "OK";
    return p;
}

// A test on the DC unit session with a program folder of its own (`home`) for the run's files.
class DcSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_basics::ensureCoreApplication(); }
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_NO_FATAL_FAILURE(connectDcSession(cycle));
    }
    // The unit closed as the program does, its link's faults off, the unit reset.
    void TearDown() override
    {
        cycle->FormDestroy();
        cycle.reset();
        sim().SimFaultUnplugAfter(-1);
        sim().SimReset();
    }
    static SimApi& sim() { return SimApi::get(); }
    static QByteArray readAll(const QString& path) { return test_basics::readAll(path); }
    QStringList history() const { return historyIn(home.path()); }

    QTemporaryDir home;
    std::unique_ptr<varnelta::TAcquisitionCycle> cycle;
};

}  // namespace logger_test
