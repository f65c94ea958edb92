// The pre-trigger tests' unit session: the simulated unit switched on afresh with CH1 a 1 kHz sine
// of 1 V peak (100 samples a period at 100 kSa/s) and CH2 a 500 Hz square of 0.5 V, no noise, its
// clock standing still; opened through the device library and put in pre-trigger mode at
// 100 kSa/s with CH1 at range 6 (32 counts/V) on zero row 0x80, CH2 at range 5 (64 counts/V) on
// 0xA0, a NORMAL trigger on CH1's rising edge at level 0x80. Also arming a capture, a capture
// held whole, and waiting for a worker thread's end.
#pragma once

#include "PreTrigPolling.h"
#include "QtTestBasics.h"
#include "sim_api.h"

#include "AcquisitionCycle.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>

namespace pretrig_test {

constexpr const char* kInputs = "ch1=sine:1000:1.0;ch2=square:500:0.5;noise=0";
constexpr double kFrozen = 1e-9;
constexpr double kRecordSeconds = 2 * 2.62144;   // 524,288 samples at 100 kSa/s

inline SimApi& sim() { return SimApi::get(); }

// Runs the owner's event loop until the worker's end has been handled (at most `deadlineMs`);
// whether it has ended.
inline bool waitEnded(varnelta::TUnitWorker& w, int deadlineMs)
{
    QEventLoop loop;
    QObject::connect(&w, &varnelta::TUnitWorker::ended, &loop, &QEventLoop::quit);
    QTimer::singleShot(deadlineMs, &loop, &QEventLoop::quit);
    if (w.running())
        loop.exec();
    return !w.running();
}

// The dispatcher and what it works on; `linkLost` counts its lost-link path.
struct PreTrigSession {
    varnelta::TConnectionState st;
    varnelta::TFtdiUSB usb{st};
    varnelta::TScopeSettings scope;
    varnelta::TLoggerParams loggerParams;
    varnelta::TPreTrigParams preTrigParams;
    varnelta::TCommandDispatcher disp{usb, scope, loggerParams, preTrigParams};
    int linkLost = 0;

    // The session described above (MW, MP, PT, PL, OL go to the unit). Call it through
    // ASSERT_NO_FATAL_FAILURE.
    void open()
    {
        using namespace varnelta;
        sim().SimPowerCycle();
        ASSERT_EQ(sim().SimConfigure(kInputs), 0);
        ASSERT_EQ(sim().SimSetTimeScale(kFrozen), 0);
        ASSERT_EQ(usb.Open_USB_Device(), 0);
        scope.DoResetAll();
        scope.setTimeBase(9);             // 100 kSa/s, rate code 20
        scope.m_icmbCh1VIdx = 6;
        scope.m_icmbCh2VIdx = 5;
        scope.m_iOfsPos[0] = 255 - 0x80;
        scope.m_iOfsPos[1] = 255 - 0xA0;
        scope.m_icmbTrigCH = kTrigCH1;
        scope.m_iTrigEdge[kTrigCH1] = kEdgeRise;
        scope.m_icmbTrigKind = kTrigNormal;
        scope.m_iTrigLVtbl.m_iLVPos[0] = 0x80;
        scope.m_iTrigLVtbl.m_iLVPos[1] = 0x80;
        disp.wait = [](int) {};
        disp.onLinkLost = [this] { ++linkLost; };
        disp.enterPreTriggerMode(true, false);
        ASSERT_FALSE(st.gbComErr.load());
    }
    // The link's faults off, the unit closed and switched off and on again.
    void close()
    {
        sim().SimFaultUnplugAfter(-1);
        usb.Close_USB_Device();
        sim().SimPowerCycle();
    }
    // PR: the unit starts a capture. Call it through ASSERT_NO_FATAL_FAILURE.
    void arm()
    {
        disp.propSetCom(varnelta::kCmdPR);
        ASSERT_EQ(disp.ack(), QStringLiteral("Y"));
    }
    // A record captured and held by the unit.
    void armComplete()
    {
        arm();
        sim().SimAdvanceTime(kRecordSeconds + 0.01);
    }
};

// A test with the session open and a folder of its own for the files it reads out.
class PreTrigSessionTest : public ::testing::Test, protected PreTrigSession {
protected:
    static void SetUpTestSuite() { test_basics::ensureCoreApplication(); }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_NO_FATAL_FAILURE(open());
    }
    void TearDown() override { close(); }
    static SimApi& sim() { return SimApi::get(); }
    QStringList files() const { return test_basics::filesIn(dir.path()); }

    QTemporaryDir dir;
};

}  // namespace pretrig_test
