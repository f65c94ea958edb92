// The logger tests' unit session: the simulated unit at power-on with DC inputs, connected with CH1
// at range 6 on zero row 100 and CH2 at range 5 on zero row 160, the graph timer stopped.
#pragma once

#include "AcquisitionCycle.h"
#include "DeviceLink.h"
#include "sim_api.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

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

}  // namespace logger_test
