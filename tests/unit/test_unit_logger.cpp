// The simulated unit's logger stream through the driver calls: ML and LT as the PC builds
// them, LR starts the stream of CH1, CH2 byte pairs, LS stops it. The unit's clock is moved
// with SimAdvanceTime (time scale near zero) or run fast with the time scale; no sleeps.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sim_api.h"

namespace {

// Control calls of the logger faults, resolved beside the ones of SimApi.
struct LoggerFaults {
  decltype(&::SimFaultLoggerExtraBytes) extraBytes = nullptr;
  decltype(&::SimFaultLoggerGap) gap = nullptr;
  decltype(&::SimFaultLoggerStall) stall = nullptr;

  static LoggerFaults& get() {
    static LoggerFaults f = [] {
      LoggerFaults r;
      void* lib = SimApi::get().lib;
      r.extraBytes = reinterpret_cast<decltype(r.extraBytes)>(dlsym(lib, "SimFaultLoggerExtraBytes"));
      r.gap = reinterpret_cast<decltype(r.gap)>(dlsym(lib, "SimFaultLoggerGap"));
      r.stall = reinterpret_cast<decltype(r.stall)>(dlsym(lib, "SimFaultLoggerStall"));
      return r;
    }();
    return f;
  }
};

// A clock that hardly moves by itself: only SimAdvanceTime moves it (1 s of real time is 1 ns).
constexpr double kFrozen = 1e-9;

// The inputs of most tests: CH1 0.5 V DC, CH2 -1.0 V DC, no noise.
constexpr const char* kDcInputs = "ch1=dc:0.5;ch2=dc:-1.0;noise=0";
// ML at 100 kSa/s (code 20), DC coupled, CH1 range 6 (8 V full scale, 32 counts/V) with
// offset field 0x64 = 100, CH2 range 5 (4 V full scale, 64 counts/V) with offset field 0xA0.
constexpr const char* kMlFast = "ML2006564A0";
// The same at 10 Sa/s (code 34).
constexpr const char* kMlSlow = "ML3406564A0";
// Their samples: CH1 100 + 0.5 x 32 = 116; CH2 160 - 1.0 x 64 = 96.
constexpr uint8_t kDc1 = 116, kDc2 = 96;

std::string hex8(uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

// LT: pattern, start code, stop code, start level, stop level, samples, limit.
std::string lt(char pattern, char startCode, char stopCode, const char* startLevel,
               const char* stopLevel, uint32_t samples, uint32_t limit) {
  return std::string("LT") + pattern + startCode + stopCode + startLevel + stopLevel + hex8(samples) +
         hex8(limit);
}

class SimLogger : public ::testing::Test {
 protected:
  SimApi& sim = SimApi::get();
  LoggerFaults& faults = LoggerFaults::get();
  FT_HANDLE h = nullptr;

  void SetUp() override {
    ASSERT_NE(faults.extraBytes, nullptr);
    ASSERT_NE(faults.gap, nullptr);
    ASSERT_NE(faults.stall, nullptr);
    sim.SimReset();
    ASSERT_EQ(sim.FT_Open(0, &h), FT_OK);
    ASSERT_EQ(sim.FT_SetLatencyTimer(h, 2), FT_OK);
  }
  void TearDown() override {
    sim.SimReset();
    if (h) sim.FT_Close(h);
  }

  void send(const std::string& line) {
    std::string bytes = line + "\r";
    uint32_t written = 0;
    ASSERT_EQ(sim.FT_Write(h, bytes.data(), bytes.size(), &written), FT_OK);
    ASSERT_EQ(written, bytes.size());
  }
  std::string exchange(const std::string& line) {
    send(line);
    return readQueued();
  }
  uint32_t queued() {
    uint32_t n = 0;
    EXPECT_EQ(sim.FT_GetQueueStatus(h, &n), FT_OK);
    return n;
  }
  std::string readQueued() {
    std::string out(queued(), '\0');
    uint32_t got = 0;
    EXPECT_EQ(sim.FT_Read(h, out.data(), out.size(), &got), FT_OK);
    out.resize(got);
    return out;
  }
  // Inputs, frozen clock, ML and LT acknowledged, then LR.
  void startRun(const char* inputs, const char* ml, const std::string& ltLine) {
    ASSERT_EQ(sim.SimConfigure(inputs), 0);
    ASSERT_EQ(sim.SimSetTimeScale(kFrozen), 0);
    ASSERT_EQ(exchange(ml), "Y\r");
    ASSERT_EQ(exchange(ltLine), "Y\r");
    send("LR");
  }
  static void expectDcPairs(const std::string& bytes) {
    ASSERT_EQ(bytes.size() % 2, 0u);
    for (size_t i = 0; i < bytes.size(); i += 2) {
      ASSERT_EQ(static_cast<uint8_t>(bytes[i]), kDc1) << "CH1 byte at " << i;
      ASSERT_EQ(static_cast<uint8_t>(bytes[i + 1]), kDc2) << "CH2 byte at " << i + 1;
    }
  }
};

TEST_F(SimLogger, MalformedSettingsAreRefused) {
  EXPECT_EQ(exchange("ML2006564A"), "N\r") << "one offset digit short";
  EXPECT_EQ(exchange("ML0006564A0"), "N\r") << "100 MSa/s is no logger rate";
  EXPECT_EQ(exchange("ML2046564A0"), "N\r") << "coupling digit 4";
  EXPECT_EQ(exchange(lt('5', '0', '0', "80", "80", 10, 0)), "N\r") << "no logging pattern 5";
  EXPECT_EQ(exchange(lt('2', '4', '0', "80", "80", 10, 0)), "N\r") << "start code without edge";
  EXPECT_EQ(exchange("LT00080800000000A0000000"), "N\r") << "count one digit short";
  EXPECT_EQ(exchange(kMlFast), "Y\r");
  EXPECT_EQ(exchange("MG"), "Y3\r") << "ML puts the unit in logger mode";
  EXPECT_EQ(exchange(lt('B', '2', '9', "80", "C0", 0xFFFFFFFFu, 0x40000000u)), "Y\r")
      << "all 8 digits of both counts are taken";
}

TEST_F(SimLogger, CountLimitedRunSendsExactlyTwiceTheSamplesThenSilence) {
  startRun(kDcInputs, kMlFast, lt('0', '0', '0', "80", "80", 1000, 0));
  EXPECT_EQ(queued(), 0u) << "LR answers nothing";
  sim.SimAdvanceTime(1.0);  // 100,000 samples due, 1,000 asked for
  std::string bytes = readQueued();
  EXPECT_EQ(bytes.size(), 2000u);
  expectDcPairs(bytes);
  sim.SimAdvanceTime(5.0);
  EXPECT_EQ(queued(), 0u) << "silence after the count";
}

TEST_F(SimLogger, CountLimitedRunAtHighTimeScale) {
  constexpr uint32_t kPairs = 50000;  // 0.5 s of unit time at 100 kSa/s, 0.5 ms real at 1,000x
  startRun(kDcInputs, kMlFast, lt('0', '0', '0', "80", "80", kPairs, 0));
  ASSERT_EQ(sim.SimSetTimeScale(1000.0), 0);
  ASSERT_EQ(sim.FT_SetTimeouts(h, 100, 100), FT_OK);
  std::string all;
  std::vector<char> buf(65536);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (all.size() < 2 * kPairs && std::chrono::steady_clock::now() < deadline) {
    uint32_t got = 0;
    ASSERT_EQ(sim.FT_Read(h, buf.data(), buf.size(), &got), FT_OK);
    all.append(buf.data(), got);
  }
  EXPECT_EQ(all.size(), 2u * kPairs);
  expectDcPairs(all);
  sim.SimAdvanceTime(10.0);
  EXPECT_EQ(queued(), 0u);
}

// CH1 a 1 Hz sine of 1 V peak at 10 Sa/s, range 6 (32 counts/V), zero row 128; CH2 0.25 V DC
// at range 3 (0.8 V full scale: 320 counts/V), zero row 64. The run starts just after unit time
// 0, so the first sample is k = 1 at 0.1 s.
TEST_F(SimLogger, SampleValuesFollowTheInputsInterleaved) {
  startRun("ch1=sine:1:1.0;ch2=dc:0.25;noise=0", "ML340638040", lt('0', '0', '0', "80", "80", 10, 0));
  sim.SimAdvanceTime(1.05);
  std::string bytes = readQueued();
  ASSERT_EQ(bytes.size(), 20u);
  // 128 + 32 sin(2 pi k / 10), rounded, k = 1..10: 128 + 18.81, + 30.43, + 30.43, + 18.81, + 0,
  // - 18.81, - 30.43, - 30.43, - 18.81, + 0.
  const uint8_t ch1[10] = {147, 158, 158, 147, 128, 109, 98, 98, 109, 128};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(static_cast<uint8_t>(bytes[2 * i]), ch1[i]) << "CH1 sample " << i + 1;
    EXPECT_EQ(static_cast<uint8_t>(bytes[2 * i + 1]), 144) << "CH2: 64 + 0.25 x 320";
  }
}

TEST_F(SimLogger, AcCouplingRemovesTheDcPart) {
  // Coupling digit 1: CH1 AC. CH1 0.5 V DC reads at its zero row 100; CH2 stays DC.
  startRun(kDcInputs, "ML3416564A0", lt('0', '0', '0', "80", "80", 3, 0));
  sim.SimAdvanceTime(1.0);
  std::string bytes = readQueued();
  ASSERT_EQ(bytes.size(), 6u);
  for (size_t i = 0; i < bytes.size(); i += 2) {
    EXPECT_EQ(static_cast<uint8_t>(bytes[i]), 100);
    EXPECT_EQ(static_cast<uint8_t>(bytes[i + 1]), kDc2);
  }
}

// CH1 a 1 Hz square of 1 V peak at 10 Sa/s, zero row 128, 32 counts/V: samples k = 0..4 of each
// second read 160, k = 5..9 read 96. The rising edge through level 128 is at k = 10.
TEST_F(SimLogger, StartTriggerWaitsForTheEdge) {
  startRun("ch1=square:1:1.0;ch2=dc:0;noise=0", "ML340668080", lt('2', '2', '0', "80", "80", 3, 0));
  sim.SimAdvanceTime(0.95);  // samples 1..9: high, then the falling edge, then low
  EXPECT_EQ(queued(), 0u) << "nothing before the start edge";
  sim.SimAdvanceTime(0.5);   // up to sample 14
  std::string bytes = readQueued();
  ASSERT_EQ(bytes.size(), 6u) << "3 pairs from the edge on";
  for (size_t i = 0; i < bytes.size(); i += 2) {
    EXPECT_EQ(static_cast<uint8_t>(bytes[i]), 160) << "samples 10..12 are high";
    EXPECT_EQ(static_cast<uint8_t>(bytes[i + 1]), 128) << "CH2 0 V at zero row 128";
  }
}

TEST_F(SimLogger, FallingStartTriggerOnTheOtherChannel) {
  // Start code 5: CH2 falling, level 0x80. CH2 the square: falls at k = 5.
  startRun("ch1=dc:0;ch2=square:1:1.0;noise=0", "ML340668080", lt('2', '5', '0', "80", "80", 2, 0));
  sim.SimAdvanceTime(0.45);
  EXPECT_EQ(queued(), 0u);
  sim.SimAdvanceTime(0.5);
  std::string bytes = readQueued();
  ASSERT_EQ(bytes.size(), 4u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 128);
  EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 96) << "the first sample after the fall";
}

TEST_F(SimLogger, StopTriggerEndsTheStreamAfterTheEdge) {
  // Pattern 8, stop code 1 (CH1 falling) at level 0x80; the limit is far away.
  startRun("ch1=square:1:1.0;ch2=dc:0;noise=0", "ML340668080", lt('8', '0', '1', "80", "80", 4096, 4096));
  sim.SimAdvanceTime(3.0);
  std::string bytes = readQueued();
  // Samples 1..4 high, sample 5 the first low one: the stream ends with it.
  ASSERT_EQ(bytes.size(), 10u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[6]), 160);
  EXPECT_EQ(static_cast<uint8_t>(bytes[8]), 96);
  sim.SimAdvanceTime(3.0);
  EXPECT_EQ(queued(), 0u);
}

TEST_F(SimLogger, StopTriggerRunEndsAtTheLimitWithoutAnEdge) {
  // The sample field says 2, the limit 4: a run with a stop trigger counts to the limit.
  startRun(kDcInputs, kMlSlow, lt('8', '0', '2', "80", "F0", 2, 4));
  sim.SimAdvanceTime(10.0);
  std::string bytes = readQueued();
  EXPECT_EQ(bytes.size(), 8u);
  expectDcPairs(bytes);
}

TEST_F(SimLogger, StartAndStopTriggers) {
  // Pattern A: start on CH1 rising (k = 10), stop on CH1 falling (k = 15).
  startRun("ch1=square:1:1.0;ch2=dc:0;noise=0", "ML340668080", lt('A', '2', '1', "80", "80", 1000, 1000));
  sim.SimAdvanceTime(5.0);
  std::string bytes = readQueued();
  ASSERT_EQ(bytes.size(), 12u) << "samples 10..15";
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 160);
  EXPECT_EQ(static_cast<uint8_t>(bytes[10]), 96);
}

TEST_F(SimLogger, StopCommandEndsTheStreamAtOnce) {
  startRun(kDcInputs, kMlSlow, lt('0', '0', '0', "80", "80", 100000, 0));
  sim.SimAdvanceTime(1.0);
  std::string bytes = readQueued();
  EXPECT_EQ(bytes.size(), 20u) << "samples 1..10";
  expectDcPairs(bytes);
  send("LS");
  EXPECT_EQ(queued(), 0u) << "LS answers nothing";
  sim.SimAdvanceTime(5.0);
  EXPECT_EQ(queued(), 0u) << "nothing after LS";
  send("LR");  // a new run starts afresh
  sim.SimAdvanceTime(0.5);
  EXPECT_EQ(queued(), 10u);
}

TEST_F(SimLogger, RateFollowsTheUnitClock) {
  startRun(kDcInputs, kMlFast, lt('0', '0', '0', "80", "80", 10000000, 0));
  sim.SimAdvanceTime(0.25);
  EXPECT_NEAR(static_cast<double>(readQueued().size()), 2 * 100e3 * 0.25, 4.0);
  sim.SimAdvanceTime(0.5);
  EXPECT_NEAR(static_cast<double>(readQueued().size()), 2 * 100e3 * 0.5, 4.0);
  send("LS");
  // At 10 Sa/s: 2 bytes per 0.1 s.
  ASSERT_EQ(exchange(kMlSlow), "Y\r");
  send("LR");
  sim.SimAdvanceTime(3.0);
  EXPECT_NEAR(static_cast<double>(readQueued().size()), 2 * 10 * 3.0, 2.0);
}

// At time scale 1 and a 255 ms latency timer the bridge hands over the samples of 255 ms at
// once: 25,500 pairs at 100 kSa/s, 51,000 bytes, never a part of it (a packet may differ by a
// sample where the tick falls between two). The first packet after LR is a partial one.
TEST_F(SimLogger, BytesArriveInPacketsOfTheLatencyTimer) {
  startRun(kDcInputs, kMlFast, lt('0', '0', '0', "80", "80", 100000000, 0));
  ASSERT_EQ(sim.SimSetTimeScale(1.0), 0);
  ASSERT_EQ(sim.FT_SetLatencyTimer(h, 255), FT_OK);
  ASSERT_EQ(sim.FT_SetTimeouts(h, 2000, 100), FT_OK);
  char first = 0;
  uint32_t got = 0;
  ASSERT_EQ(sim.FT_Read(h, &first, 1, &got), FT_OK);  // returns at the first packet
  ASSERT_EQ(got, 1u);
  const uint32_t before = queued();
  ASSERT_EQ(sim.FT_SetTimeouts(h, 700, 100), FT_OK);
  std::vector<char> buf(4 << 20);
  ASSERT_EQ(sim.FT_Read(h, buf.data(), buf.size(), &got), FT_OK);
  ASSERT_GE(got, before);
  const double added = got - before;
  constexpr double kPacket = 2 * 100e3 * 0.255;
  const double packets = std::round(added / kPacket);
  EXPECT_GE(packets, 1.0) << "700 ms hold at least two ticks";
  EXPECT_LE(std::fabs(added - packets * kPacket), 2.0 * packets) << added << " bytes";
}

TEST_F(SimLogger, ExtraBytesFault) {
  faults.extraBytes(5);
  startRun(kDcInputs, kMlSlow, lt('0', '0', '0', "80", "80", 3, 0));
  sim.SimAdvanceTime(2.0);
  std::string bytes = readQueued();
  ASSERT_EQ(bytes.size(), 11u) << "6 counted bytes and 5 more";
  for (size_t i = 0; i < bytes.size(); ++i)
    EXPECT_EQ(static_cast<uint8_t>(bytes[i]), i % 2 == 0 ? kDc1 : kDc2) << "byte " << i;
  sim.SimAdvanceTime(2.0);
  EXPECT_EQ(queued(), 0u);
}

TEST_F(SimLogger, GapFaultHoldsTheStreamBackWithoutLoss) {
  startRun(kDcInputs, kMlSlow, lt('0', '0', '0', "80", "80", 100, 0));
  sim.SimAdvanceTime(0.55);
  EXPECT_EQ(readQueued().size(), 10u);
  faults.gap(1.0);
  sim.SimAdvanceTime(0.9);
  EXPECT_EQ(queued(), 0u) << "silent during the gap";
  sim.SimAdvanceTime(0.2);  // unit time 1.65: samples 6..16 follow at once
  EXPECT_EQ(readQueued().size(), 22u);
}

TEST_F(SimLogger, StallFaultUntilStop) {
  startRun(kDcInputs, kMlSlow, lt('0', '0', '0', "80", "80", 100, 0));
  sim.SimAdvanceTime(0.25);
  EXPECT_EQ(readQueued().size(), 4u);
  faults.stall(1);
  sim.SimAdvanceTime(5.0);
  EXPECT_EQ(queued(), 0u);
  faults.stall(0);
  EXPECT_EQ(queued(), 100u) << "samples 3..52 follow: 50 pairs";
}

TEST_F(SimLogger, UnplugMidStream) {
  startRun(kDcInputs, kMlSlow, lt('0', '0', '0', "80", "80", 100, 0));
  sim.SimAdvanceTime(0.5);
  EXPECT_EQ(queued(), 10u);
  sim.SimFaultUnplugAfter(0);
  uint32_t n = 0;
  EXPECT_NE(sim.FT_GetQueueStatus(h, &n), FT_OK);
  sim.SimFaultUnplugAfter(-1);
}

// 100 kSa/s at time scale 100: 20 MB of bytes per second of real time. Read continuously,
// every byte of 2 x 2,000,000 arrives, in order, and then nothing more.
TEST_F(SimLogger, TwentyMegabytesPerSecondArriveWithoutLoss) {
  constexpr uint32_t kPairs = 2000000;
  startRun(kDcInputs, kMlFast, lt('0', '0', '0', "80", "80", kPairs, 0));
  ASSERT_EQ(sim.SimSetTimeScale(100.0), 0);
  ASSERT_EQ(sim.FT_SetTimeouts(h, 100, 100), FT_OK);
  std::vector<char> buf(1 << 16);
  uint64_t total = 0, wrong = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (total < 2ull * kPairs && std::chrono::steady_clock::now() < deadline) {
    uint32_t got = 0;
    ASSERT_EQ(sim.FT_Read(h, buf.data(), buf.size(), &got), FT_OK);
    for (uint32_t i = 0; i < got; ++i) {
      const uint8_t want = (total + i) % 2 == 0 ? kDc1 : kDc2;
      wrong += static_cast<uint8_t>(buf[i]) != want;
    }
    total += got;
  }
  EXPECT_EQ(total, 2ull * kPairs);
  EXPECT_EQ(wrong, 0u);
  sim.SimAdvanceTime(10.0);
  EXPECT_EQ(queued(), 0u);
}

}  // namespace
