// The simulated unit's pre-trigger memory through the driver calls: MP and PT as the PC builds
// them, PR arms, PL reports state and progress, PK the stored settings, PG00..PG1F the record,
// PS and MW end it. The unit's clock is moved with SimAdvanceTime (time scale near zero) or run
// fast with the time scale; the record outlives SimReset through the state file and is lost by
// a power cycle. This program has a state file of its own (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim_api.h"

namespace {

constexpr double kFrozen = 1e-9;  // only SimAdvanceTime moves the clock
constexpr size_t kPageBytes = 32768;
constexpr int kCentre = 262144;
constexpr int kSamples = 524288;

// MP at 100 kSa/s (code 20), DC, CH1 range 6 (8 V full scale: 32 counts/V) with zero row 0x80,
// CH2 range 5 (4 V full scale: 64 counts/V) with zero row 0xA0.
constexpr const char* kMp100k = "MP2006580A0";
// One half of the record at 100 kSa/s lasts 2.62144 s of unit time.
constexpr double kHalf100k = 2.62144;
// CH1 a 1 kHz sine of 1 V peak (100 samples a period), CH2 a 500 Hz square of 0.5 V peak, EXT
// in phase with CH1, no noise.
constexpr const char* kInputs = "ch1=sine:1000:1.0;ch2=square:500:0.5;ext=ch1;noise=0";

class SimPreTrig : public ::testing::Test {
 protected:
  SimApi& sim = SimApi::get();
  FT_HANDLE h = nullptr;

  void SetUp() override {
    ASSERT_NE(std::getenv("VARNELTA_SIM_STATE"), nullptr);
    sim.SimPowerCycle();
    ASSERT_EQ(sim.FT_Open(0, &h), FT_OK);
    ASSERT_EQ(sim.SimConfigure(kInputs), 0);
    ASSERT_EQ(sim.SimSetTimeScale(kFrozen), 0);
  }
  void TearDown() override {
    sim.SimPowerCycle();
    if (h) sim.FT_Close(h);
  }

  void send(const std::string& line) {
    std::string bytes = line + "\r";
    uint32_t written = 0;
    ASSERT_EQ(sim.FT_Write(h, bytes.data(), bytes.size(), &written), FT_OK);
  }
  std::string readQueued() {
    uint32_t n = 0;
    EXPECT_EQ(sim.FT_GetQueueStatus(h, &n), FT_OK);
    std::string out(n, '\0');
    uint32_t got = 0;
    EXPECT_EQ(sim.FT_Read(h, out.data(), n, &got), FT_OK);
    out.resize(got);
    return out;
  }
  std::string exchange(const std::string& line) {
    send(line);
    return readQueued();
  }
  // MP, PT acknowledged, PR accepted.
  void arm(const char* mp, const std::string& pt) {
    ASSERT_EQ(exchange(mp), "Y\r");
    ASSERT_EQ(exchange(pt), "Y\r");
    ASSERT_EQ(exchange("PR"), "Y\r");
  }
  // The whole record: 32 pages of exactly 32,768 bytes.
  std::string readRecord() {
    std::string all;
    for (int p = 0; p < 32; ++p) {
      char cmd[8];
      std::snprintf(cmd, sizeof cmd, "PG%02X", p);
      std::string page = exchange(cmd);
      EXPECT_EQ(page.size(), kPageBytes) << "page " << p;
      all += page;
    }
    return all;
  }
  static int ch(const std::string& rec, int channel, int i) {
    return static_cast<uint8_t>(rec[2 * static_cast<size_t>(i) + channel]);
  }
};

TEST_F(SimPreTrig, SettingsAreCheckedAndReadBackWithTheRecord) {
  EXPECT_EQ(exchange("MP040658080"), "N\r") << "5 MSa/s is beyond the pre-trigger memory";
  EXPECT_EQ(exchange("MP400658080"), "N\r") << "2 Sa/s is a logger rate only";
  EXPECT_EQ(exchange("MP20065808"), "N\r") << "one offset digit short";
  EXPECT_EQ(exchange("PT3022C040"), "N\r") << "probe digit 3";
  EXPECT_EQ(exchange("PT0023C040"), "N\r") << "trigger kind 3";
  EXPECT_EQ(exchange("PT00220C0"), "N\r") << "one level digit short";
  // 2 MSa/s and 5 Sa/s are the limits.
  EXPECT_EQ(exchange("MP100658080"), "Y\r");
  EXPECT_EQ(exchange("MP350658080"), "Y\r");
  arm("MP2130564A0", "PT12B19A40");
  // PK: rate code, coupling, ranges, offsets, trigger code, kind, levels, probes.
  EXPECT_EQ(exchange("PK"), "Y2130564A0B19A4012\r");
  // New settings go to the next capture; the record keeps its own.
  EXPECT_EQ(exchange(kMp100k), "Y\r");
  EXPECT_EQ(exchange("PT00218080"), "Y\r");
  EXPECT_EQ(exchange("PK"), "Y2130564A0B19A4012\r");
  EXPECT_EQ(exchange("PS"), "Y\r");
  EXPECT_EQ(exchange("PK"), "Y2006580A0218080" "00\r") << "no record: the next capture's settings";
}

// CH1 rising through its zero row: the first crossing comes within one period (100 samples)
// once the first half is in, so the state goes 1, 3, 4. The progress byte is 200 x the share of
// the half under way.
TEST_F(SimPreTrig, StatesAndProgressFollowTheUnitsClock) {
  EXPECT_EQ(exchange("PL"), "Y000\r");
  EXPECT_EQ(exchange("MG"), "Y1\r");
  arm(kMp100k, "PT00208080");
  EXPECT_EQ(exchange("PL"), "Y100\r");
  EXPECT_EQ(exchange("MG"), "Y6\r") << "a record being captured";
  sim.SimAdvanceTime(kHalf100k / 2 + 1e-4);  // 131,082 samples: 100.01 of 200
  EXPECT_EQ(exchange("PL"), "Y164\r");
  sim.SimAdvanceTime(kHalf100k / 2);  // the first half and a few samples of waiting
  const std::string mid = exchange("PL");
  EXPECT_TRUE(mid == "Y300\r" || mid == "Y2C8\r") << mid;
  sim.SimAdvanceTime(kHalf100k / 2 + 0.002);  // past the edge and a half of the second half
  const std::string post = exchange("PL");
  ASSERT_EQ(post.substr(0, 2), "Y3");
  const int p = std::stoi(post.substr(2, 2), nullptr, 16);
  EXPECT_GE(p, 98);
  EXPECT_LE(p, 101);
  EXPECT_EQ(exchange("MG"), "Y6\r");
  sim.SimAdvanceTime(kHalf100k / 2 + 0.002);
  EXPECT_EQ(exchange("PL"), "Y4C8\r");
  EXPECT_EQ(exchange("MG"), "Y6\r") << "a record held";
}

TEST_F(SimPreTrig, WithoutAnEdgeTheUnitWaits) {
  // NORMAL with a level above the sine's peak (128 + 32): the wait never ends.
  arm(kMp100k, "PT0021F080");
  sim.SimAdvanceTime(3 * kHalf100k);
  EXPECT_EQ(exchange("PL"), "Y2C8\r");
  EXPECT_EQ(exchange("PG00"), "") << "no page before the record is complete";
  // AUTO with the same level takes the trigger point itself and completes.
  ASSERT_EQ(exchange("PT0020F080"), "Y\r");
  ASSERT_EQ(exchange("PR"), "Y\r");
  sim.SimAdvanceTime(3 * kHalf100k);
  EXPECT_EQ(exchange("PL"), "Y4C8\r");
}

// Trigger source, edge and level as PT sends them; the record's centre is the trigger sample.
struct TriggerCase {
  const char* pt;
  const char* noise;  // extra signal text
  const char* what;
};

class SimPreTrigTrigger : public SimPreTrig, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(SimPreTrigTrigger, RecordCentreIsTheTriggerSample) {
  const TriggerCase& c = GetParam();
  ASSERT_EQ(sim.SimConfigure((std::string(kInputs) + c.noise).c_str()), 0);
  ASSERT_EQ(sim.SimSetTimeScale(kFrozen), 0);
  arm(kMp100k, c.pt);
  sim.SimAdvanceTime(2 * kHalf100k + 0.01);
  ASSERT_EQ(exchange("PL"), "Y4C8\r");
  const std::string rec = readRecord();
  ASSERT_EQ(rec.size(), 2u * kSamples);
  const std::string pt = c.pt;
  const int code = std::stoi(pt.substr(4, 1), nullptr, 16);
  const int source = code >> 2;
  const bool rising = (code & 3) == 2;
  if (source < 2) {
    const int level = std::stoi(pt.substr(6 + 2 * source, 2), nullptr, 16);
    const int before = ch(rec, source, kCentre - 1), at = ch(rec, source, kCentre);
    if (rising) {
      EXPECT_LT(before, level) << c.what;
      EXPECT_GE(at, level) << c.what;
    } else {
      EXPECT_GT(before, level) << c.what;
      EXPECT_LE(at, level) << c.what;
    }
  }
  if (!std::string(c.noise).empty()) return;
  if (source != 1) {
    // CH1 crosses its zero row upwards (CH1 rise at 0x80, or EXT in phase with CH1): a quarter
    // period later the peak 128 + 32, three quarters later the trough 128 - 32, and a quarter
    // period before the trough again. Falling: the other way round.
    const int peak = rising ? 160 : 96, trough = rising ? 96 : 160;
    EXPECT_NEAR(ch(rec, 0, kCentre + 25), peak, 1) << c.what;
    EXPECT_NEAR(ch(rec, 0, kCentre + 75), trough, 1) << c.what;
    EXPECT_NEAR(ch(rec, 0, kCentre - 25), trough, 1) << c.what;
    EXPECT_NEAR(ch(rec, 0, kCentre + 100 * 2000 + 25), peak, 1) << c.what << ": 2,000 periods on";
    EXPECT_NEAR(ch(rec, 0, kCentre - 100 * 2000 - 25), trough, 1) << c.what << ": 2,000 periods back";
  }
  // CH2: the square at zero row 0xA0, 0.5 V x 64 counts/V either side.
  for (int i = 0; i < kSamples; i += 997) {
    const int v = ch(rec, 1, i);
    ASSERT_TRUE(v == 128 || v == 192) << "CH2 sample " << i << " = " << v;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SimPreTrigTrigger,
    ::testing::Values(TriggerCase{"PT00208080", "", "CH1 rising at the zero row"},
                      TriggerCase{"PT00108080", "", "CH1 falling at the zero row"},
                      TriggerCase{"PT00209A80", ";noise=0.01", "CH1 rising at 154 with noise"},
                      TriggerCase{"PT006080A0", "", "CH2 rising at its zero row"},
                      TriggerCase{"PT00A08080", "", "EXT rising (in phase with CH1)"}));

TEST_F(SimPreTrig, PagesAreStableAndOnlyTheRecordsOwn) {
  arm(kMp100k, "PT00208080");
  sim.SimAdvanceTime(2 * kHalf100k + 0.01);
  const std::string first = exchange("PG10");
  ASSERT_EQ(first.size(), kPageBytes);
  EXPECT_EQ(exchange("PG20"), "") << "page 32 is beyond the record";
  EXPECT_EQ(exchange("PGX0"), "");
  // The unit holds what it captured: other inputs now change nothing of it.
  ASSERT_EQ(sim.SimConfigure("ch1=dc:0.3;ch2=dc:0;noise=0"), 0);
  ASSERT_EQ(sim.SimSetTimeScale(kFrozen), 0);
  EXPECT_EQ(exchange("PG10"), first);
  // PS after the capture leaves the record to be read again.
  EXPECT_EQ(exchange("PS"), "Y\r");
  EXPECT_EQ(exchange("PL"), "Y4C8\r");
  EXPECT_EQ(exchange("PG10"), first);
  // MW gives the memory to another use.
  EXPECT_EQ(exchange("MW"), "Y\r");
  EXPECT_EQ(exchange("PL"), "Y000\r");
  EXPECT_EQ(exchange("MG"), "Y1\r");
  EXPECT_EQ(exchange("PG10"), "");
}

TEST_F(SimPreTrig, StopAfterTheClockCompletedTheRecordKeepsIt) {
  arm(kMp100k, "PT00208080");
  sim.SimAdvanceTime(2 * kHalf100k + 0.01);
  EXPECT_EQ(exchange("PS"), "Y\r") << "no command has looked at the record since PR";
  EXPECT_EQ(exchange("PL"), "Y4C8\r");
}

TEST_F(SimPreTrig, StopDuringTheCaptureDropsIt) {
  arm(kMp100k, "PT00208080");
  sim.SimAdvanceTime(1.0);
  EXPECT_EQ(exchange("PS"), "Y\r");
  EXPECT_EQ(exchange("PL"), "Y000\r");
  EXPECT_EQ(exchange("MG"), "Y1\r");
  sim.SimAdvanceTime(10.0);
  EXPECT_EQ(exchange("PL"), "Y000\r");
}

// A program that ends and starts again (SimReset reads the state file) finds the capture where
// the unit's clock has taken it; a power cycle loses it.
TEST_F(SimPreTrig, CaptureOutlivesTheProgramButNotThePower) {
  arm(kMp100k, "PT00208080");
  sim.SimAdvanceTime(1.0);  // 100,000 samples: 76.3 of 200
  EXPECT_EQ(exchange("PL"), "Y14C\r");
  ASSERT_EQ(sim.FT_Close(h), FT_OK);
  h = nullptr;
  sim.SimReset();
  ASSERT_EQ(sim.SimConfigure(kInputs), 0);
  ASSERT_EQ(sim.SimSetTimeScale(kFrozen), 0);
  ASSERT_EQ(sim.FT_Open(0, &h), FT_OK);
  EXPECT_EQ(exchange("MG"), "Y6\r");
  // The real time between the reset and the frozen clock counted at time scale 1: a few hundred
  // samples more, thousands on a loaded machine (0x56: about 12,700 more, 0.13 s).
  const std::string again = exchange("PL");
  ASSERT_EQ(again.substr(0, 2), "Y1") << again;
  const int p = std::stoi(again.substr(2, 2), nullptr, 16);
  EXPECT_GE(p, 0x4C);
  EXPECT_LE(p, 0x56);
  EXPECT_EQ(exchange("PK"), "Y2006580A0208080" "00\r");
  sim.SimAdvanceTime(2 * kHalf100k);
  EXPECT_EQ(exchange("PL"), "Y4C8\r");
  const std::string rec = readRecord();
  EXPECT_LT(ch(rec, 0, kCentre - 1), 0x80);
  EXPECT_GE(ch(rec, 0, kCentre), 0x80);
  // Held records outlive a restart as well, with the same samples.
  sim.SimReset();
  ASSERT_EQ(sim.SimConfigure(kInputs), 0);
  ASSERT_EQ(sim.SimSetTimeScale(kFrozen), 0);
  EXPECT_EQ(exchange("PL"), "Y4C8\r");
  EXPECT_EQ(exchange("PG00"), rec.substr(0, kPageBytes));

  sim.SimPowerCycle();
  EXPECT_EQ(exchange("PL"), "Y000\r");
  EXPECT_EQ(exchange("MG"), "Y1\r");
  std::ifstream state(std::getenv("VARNELTA_SIM_STATE"));
  std::stringstream text;
  text << state.rdbuf();
  EXPECT_EQ(text.str().find("pretrigger."), std::string::npos) << text.str();
}

// A 29-hour capture at 5 Sa/s (two halves of 52,428.8 s) at a time scale of a million: the
// unit's clock runs by itself, the PC only polls.
TEST_F(SimPreTrig, SlowestRateCompletesAtTheUnitsTimeScale) {
  ASSERT_EQ(sim.SimConfigure("ch1=sine:0.5:1.0;noise=0;timescale=1e6"), 0);
  arm("MP350658080", "PT00208080");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string st;
  int polls = 0;
  do {
    st = exchange("PL");
    ++polls;
  } while (st != "Y4C8\r" && std::chrono::steady_clock::now() < deadline);
  ASSERT_EQ(st, "Y4C8\r") << polls << " polls";
  const std::string rec = readRecord();
  EXPECT_LT(ch(rec, 0, kCentre - 1), 0x80);
  EXPECT_GE(ch(rec, 0, kCentre), 0x80);
  // 10 samples a period: the sine's peak 2 or 3 samples after the crossing.
  EXPECT_GE(std::max(ch(rec, 0, kCentre + 2), ch(rec, 0, kCentre + 3)), 156);
}

TEST_F(SimPreTrig, ReadOutFaults) {
  arm(kMp100k, "PT00208080");
  sim.SimAdvanceTime(2 * kHalf100k + 0.01);
  const std::string page3 = exchange("PG03");
  ASSERT_EQ(page3.size(), kPageBytes);

  sim.SimFaultPreTrigPage(3, -100);
  EXPECT_EQ(exchange("PG03"), page3.substr(0, kPageBytes - 100)) << "short page";
  EXPECT_EQ(exchange("PG03"), page3) << "the fault takes one page";
  sim.SimFaultPreTrigPage(-1, 7);
  EXPECT_EQ(exchange("PG03"), page3 + std::string(7, '\x55')) << "long page";

  sim.SimFaultPreTrigStall(3, 1000, 200);
  send("PG03");
  EXPECT_EQ(readQueued(), page3.substr(0, 1000)) << "the page holds after 1,000 bytes";
  ASSERT_EQ(sim.FT_SetTimeouts(h, 5000, 5000), FT_OK);
  std::string rest(kPageBytes - 1000, '\0');
  uint32_t got = 0;
  ASSERT_EQ(sim.FT_Read(h, rest.data(), rest.size(), &got), FT_OK);
  EXPECT_EQ(got, kPageBytes - 1000);
  EXPECT_EQ(rest, page3.substr(1000)) << "then the rest follows";

  sim.SimFaultPreTrigProgress(1, 1);
  EXPECT_EQ(exchange("PL"), "Y4G?\r");
  sim.SimFaultPreTrigProgress(2, 1);
  EXPECT_EQ(exchange("PL"), "Y4\r");
  EXPECT_EQ(exchange("PL"), "Y4C8\r");
  sim.SimFaultPreTrigSettings(1);
  EXPECT_EQ(exchange("PK"), "Y2006580A02\r");
  EXPECT_EQ(exchange("PK"), "Y2006580A0208080" "00\r");
}

}  // namespace
