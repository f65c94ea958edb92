// Oscilloscope exchanges with the simulated unit through the device library, as the programs
// make them. The device library is process-wide: every test opens and closes it in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>

#include "ZELK72P.h"
#include "block_checks.h"
#include "sim_api.h"

namespace {

using Block = std::array<uint8_t, 2049>;

class SimScope : public ::testing::Test {
 protected:
  SimApi& sim = SimApi::get();
  void* handle = nullptr;

  void SetUp() override {
    sim.SimReset();
    ASSERT_EQ(VqzUsbOpen(&handle), 0);
    ASSERT_NE(handle, nullptr);
    // The unit's clock stands still unless a test moves it, so pacing is deterministic.
    ASSERT_EQ(sim.SimSetTimeScale(1e-9), 0);
  }
  void TearDown() override {
    VqzUsbClose();
    sim.SimReset();
  }

  // Sends a command with acknowledge; returns the acknowledge without its carriage return.
  // Like the programs' connection, it first discards whatever an earlier reply left behind.
  std::string cmd(const std::string& text, bool longWait = false, int expectStatus = 0) {
    sim.FT_Purge(handle, FT_PURGE_RX);
    std::string line = text + "\r";
    uint8_t reply[64] = {};
    int status = VqzUsbSendCmd_Adv(reinterpret_cast<const uint8_t*>(line.data()),
                                   static_cast<int32_t>(line.size()), reply, longWait ? 1 : 0);
    EXPECT_EQ(status, expectStatus) << text;
    std::string ack(reinterpret_cast<char*>(reply));
    if (!ack.empty() && ack.back() == '\r') ack.pop_back();
    return ack;
  }
  void sendOnly(const std::string& text) {
    std::string line = text + "\r";
    VqzUsbSendOnly(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int32_t>(line.size()));
  }
  Block fetch(int expectStatus = 0) {
    Block b{};
    EXPECT_EQ(VqzUsbGetData(reinterpret_cast<const uint8_t*>("OG\r"), 3, b.data()), expectStatus);
    return b;
  }
  // MO, OT, OR with the given fields (two hex digits for the time-base code).
  void start(const char* mo, const char* ot) {
    EXPECT_EQ(cmd(std::string("MO") + mo), "Y");
    EXPECT_EQ(cmd(std::string("OT") + ot), "Y");
    EXPECT_EQ(cmd("OR"), "Y");
  }
  Block acquire(double seconds) {
    sim.SimAdvanceTime(seconds);
    Block b = fetch();
    EXPECT_EQ(b[2048], 1) << "expected a new waveform";
    return b;
  }
};

double mean(const uint8_t* s) { return std::accumulate(s, s + 1024, 0.0) / 1024.0; }

TEST_F(SimScope, OscilloscopeExchangeGivesPhysicallyRightWaveform) {
  sendOnly("LS");
  EXPECT_EQ(cmd("MG"), "Y1");
  EXPECT_EQ(cmd("MW"), "Y");
  EXPECT_EQ(cmd("MV").substr(0, 1), "Y");
  // 1 ms/div (code 21), DC, 2 V/div on both, offset position 127, CH1 rising AUTO at 128.
  start("210778080", "208080");
  EXPECT_EQ(fetch()[2048], 0) << "no time has passed: nothing acquired yet";
  Block b = acquire(0.1);

  const uint8_t* ch1 = b.data();
  auto [lo, hi] = std::minmax_element(ch1, ch1 + 1024);
  EXPECT_NEAR(*hi, 128 + 16, 1) << "1 V peak at 62.5 mV per count";
  EXPECT_NEAR(*lo, 128 - 16, 1);
  EXPECT_NEAR(mean(ch1), 128.0, 0.6);
  EXPECT_TRUE(crossesAt(ch1, 512, 128, true))
      << int(ch1[511]) << " " << int(ch1[512]) << ": the trigger point is index 512";
  std::vector<int> rises = crossings(ch1, 128, true);
  ASSERT_GE(rises.size(), 19u);
  for (size_t i = 1; i < rises.size(); ++i)
    EXPECT_NEAR(rises[i] - rises[i - 1], 50, 1) << "1 kHz at 50 kSa/s: 50 samples a period";

  // CH2: 0.5 V square at 500 Hz, 8 counts either side, 100 samples a period.
  const uint8_t* ch2 = b.data() + 1024;
  auto [lo2, hi2] = std::minmax_element(ch2, ch2 + 1024);
  EXPECT_NEAR(*hi2, 136, 1);
  EXPECT_NEAR(*lo2, 120, 1);
  std::vector<int> rises2 = crossings(ch2, 128, true);
  ASSERT_GE(rises2.size(), 9u);
  for (size_t i = 1; i < rises2.size(); ++i) EXPECT_NEAR(rises2[i] - rises2[i - 1], 100, 1);

  EXPECT_EQ(sim.log(), "LS\nMG\nMW\nMV\nMO210778080\nOT208080\nOR\nOG\nOG\n");
}

TEST_F(SimScope, TriggerSourcesAndEdges) {
  struct Case {
    const char* ot;
    int channel;  // whose samples cross at 512
    int level;
    bool rising;
  } cases[] = {
      {"108080", 0, 128, false},  // CH1 falling
      {"208880", 0, 136, true},   // CH1 rising at a higher level
      {"608080", 1, 128, true},   // CH2 rising
      {"508080", 1, 128, false},  // CH2 falling
      {"A08080", 0, 128, true},   // EXT rising, in phase with CH1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ot);
    start("210778080", c.ot);
    Block b = acquire(0.1);
    const uint8_t* s = b.data() + 1024 * c.channel;
    if (c.ot[0] == 'A') {
      EXPECT_NEAR(s[512], 128, 3);
      EXPECT_GT(s[515], s[509]);
    } else {
      EXPECT_TRUE(crossesAt(s, 512, c.level, c.rising)) << int(s[511]) << " " << int(s[512]);
    }
  }
  // BOTH: either edge at 512.
  start("210778080", "308080");
  Block b = acquire(0.1);
  EXPECT_TRUE(crossesAt(b.data(), 512, 128, true) || crossesAt(b.data(), 512, 128, false));
}

TEST_F(SimScope, NormalWaitsForATriggerAutoRunsFree) {
  start("210778080", "21C880");  // NORMAL, a level above the sine's peak
  for (int i = 0; i < 3; ++i) {
    sim.SimAdvanceTime(1.0);
    EXPECT_EQ(fetch()[2048], 0) << "NORMAL answers status 0 until a trigger";
  }
  EXPECT_EQ(cmd("OT218080"), "Y");  // a level the sine crosses
  Block b = acquire(0.1);
  EXPECT_TRUE(crossesAt(b.data(), 512, 128, true));

  EXPECT_EQ(cmd("OT20C880"), "Y");  // AUTO with the unreachable level
  sim.SimAdvanceTime(0.025);
  EXPECT_EQ(fetch()[2048], 0) << "AUTO first waits a little for a trigger";
  acquire(0.1);
}

TEST_F(SimScope, SingleCaptureIsReportedByOPAndDeliveredOnce) {
  EXPECT_EQ(cmd("MO210778080"), "Y");
  EXPECT_EQ(cmd("OS"), "Y");
  EXPECT_EQ(cmd("OT228080"), "Y");
  EXPECT_EQ(cmd("OP"), "Y0") << "nothing armed";
  EXPECT_EQ(cmd("OR"), "Y");
  EXPECT_EQ(cmd("OP"), "Y0") << "armed, no time passed";
  sim.SimAdvanceTime(0.1);
  EXPECT_EQ(cmd("OP"), "Y1");
  Block b = fetch();
  EXPECT_EQ(b[2048], 1);
  EXPECT_TRUE(crossesAt(b.data(), 512, 128, true));
  EXPECT_EQ(cmd("OS"), "Y");
  sim.SimAdvanceTime(0.1);
  Block again = fetch();
  EXPECT_EQ(again[2048], 0);
  EXPECT_TRUE(std::equal(b.begin(), b.begin() + 2048, again.begin())) << "the capture is kept";
  EXPECT_EQ(cmd("OR"), "Y");
  EXPECT_EQ(cmd("OP"), "Y0") << "re-armed";
}

TEST_F(SimScope, NewWaveformOnlyOnceTheUnitCouldHaveAcquiredIt) {
  start("270778080", "208080");  // 100 ms/div: 500 Sa/s, 2.048 s a record
  EXPECT_EQ(fetch()[2048], 0);
  sim.SimAdvanceTime(1.0);
  EXPECT_EQ(fetch()[2048], 0);
  acquire(1.2);
  EXPECT_EQ(fetch()[2048], 0) << "the next record has not been acquired yet";

  // With the clock running 100,000 times faster a record takes about 20 us of real time.
  ASSERT_EQ(sim.SimSetTimeScale(1e5), 0);
  int statusOne = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (statusOne < 3 && std::chrono::steady_clock::now() < until)
    statusOne += fetch()[2048] == 1;
  EXPECT_EQ(statusOne, 3);
}

TEST_F(SimScope, RollScrollsNewestSamplesAtTheEnd) {
  ASSERT_EQ(sim.SimConfigure("ch1=triangle:0.2:1;noise=0;timescale=1e-9"), 0);
  start("300778080", "208080");  // 250 ms/div in AUTO: 200 Sa/s, roll
  Block first = acquire(10.0);
  EXPECT_EQ(fetch()[2048], 0) << "no new sample yet";
  Block later = acquire(10 / 200.0);  // ten more samples
  EXPECT_TRUE(std::equal(first.begin() + 10, first.begin() + 1024, later.begin()))
      << "the record moved ten samples to the left";
  auto [lo, hi] = std::minmax_element(later.begin(), later.begin() + 1024);
  EXPECT_LT(*lo, *hi) << "the triangle changes across the record";

  // In NORMAL the same time base is triggered, not rolled.
  EXPECT_EQ(cmd("OT218080"), "Y");
  sim.SimAdvanceTime(1.0);
  EXPECT_EQ(fetch()[2048], 0) << "5.12 s a record at 200 Sa/s";
}

TEST_F(SimScope, CalibrationOutputReplacesTheInputs) {
  ASSERT_EQ(sim.SimConfigure("noise=0;timescale=1e-9"), 0);
  EXPECT_EQ(cmd("OO"), "Y");
  start("210558080", "209080");  // 500 mV/div: 64 counts per volt; trigger at 144
  Block b = acquire(0.1);
  for (int ch = 0; ch < 2; ++ch) {
    const uint8_t* s = b.data() + 1024 * ch;
    EXPECT_EQ(*std::min_element(s, s + 1024), 128) << "0 V";
    EXPECT_EQ(*std::max_element(s, s + 1024), 192) << "1 V";
    std::vector<int> rises = crossings(s, 160, true);
    ASSERT_GE(rises.size(), 2u);
    EXPECT_EQ(rises[1] - rises[0], 50) << "1 kHz";
  }
  EXPECT_TRUE(crossesAt(b.data(), 512, 144, true));
  EXPECT_EQ(cmd("OL"), "Y");
  Block sine = acquire(0.1);
  EXPECT_NEAR(*std::max_element(sine.begin(), sine.begin() + 1024), 128 + 64, 1);
  EXPECT_NEAR(*std::min_element(sine.begin(), sine.begin() + 1024), 128 - 64, 1);
}

TEST_F(SimScope, CouplingAndOffsetMoveTheTrace) {
  ASSERT_EQ(sim.SimConfigure("ch1=sine:1000:1:0.5;noise=0;timescale=1e-9"), 0);
  start("210778080", "208880");  // DC: the 0.5 V offset lifts the trace 8 counts
  EXPECT_NEAR(mean(acquire(0.1).data()), 136.0, 0.6);
  EXPECT_EQ(cmd("MO211778080"), "Y");  // CH1 AC
  EXPECT_NEAR(mean(acquire(0.1).data()), 128.0, 0.6);
  EXPECT_EQ(cmd("MO2117740C0"), "Y");  // zero rows 0x40 and 0xC0
  Block b = acquire(0.1);
  EXPECT_NEAR(mean(b.data()), 64.0, 0.6);
  EXPECT_NEAR(mean(b.data() + 1024), 192.0, 0.6);
}

TEST_F(SimScope, AutoScaleAnswersSettingsForTheSignals) {
  ASSERT_EQ(sim.SimSetTimeScale(1.0), 0);
  EXPECT_EQ(cmd("MW"), "Y");
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(cmd("MS", true), "Y130548080208080");
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  // The unit works with what it chose: 500 mV/div puts the 1 V sine at +-64 counts.
  ASSERT_EQ(sim.SimSetTimeScale(1e-9), 0);
  EXPECT_EQ(cmd("OR"), "Y");
  Block b = acquire(0.1);
  EXPECT_NEAR(*std::max_element(b.begin(), b.begin() + 1024), 192, 1);
  EXPECT_TRUE(crossesAt(b.data(), 512, 128, true));
}

TEST_F(SimScope, FaultsReachTheDeviceLibrary) {
  sim.SimFaultLongReplies(1);
  cmd("MV", false, VQZ_STATUS_TIMEOUT);  // more than 40 bytes before the carriage return

  sim.SimFaultGarbledReplies(1);
  EXPECT_NE(cmd("MV").substr(0, 1), "Y");
  EXPECT_EQ(cmd("MV"), "Y");

  sim.SimFaultReplyDelay(150);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(cmd("MG"), "Y1");
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(150));
  sim.SimFaultReplyDelay(0);

  sim.SimFaultUnplugAfter(0);
  std::string ack = cmd("MV", false, 4);  // the driver's I/O error, passed through
  Block b{};
  EXPECT_NE(VqzUsbGetData(reinterpret_cast<const uint8_t*>("OG\r"), 3, b.data()), 0);
  VqzUsbClose();
  EXPECT_NE(VqzUsbOpen(&handle), 0) << "an unplugged unit cannot be opened";
  sim.SimFaultUnplugAfter(-1);
  EXPECT_EQ(VqzUsbOpen(&handle), 0);
  EXPECT_EQ(cmd("MV"), "Y");
}

}  // namespace
