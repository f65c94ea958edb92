// The unit's firmware model without the driver calls: signals, sampling, triggering, auto scale.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "block_checks.h"
#include "firmware.h"
#include "scope_engine.h"
#include "signal_model.h"

using namespace vsim;

namespace {

SignalConfig signals(const char* spec) {
  SignalConfig cfg = SignalConfig::defaults();
  EXPECT_EQ(applySignalText(cfg, spec), 0) << spec;
  return cfg;
}

TEST(SimSignals, WaveShapes) {
  Wave sine{WaveKind::Sine, 1000.0, 2.0, 0.5};
  EXPECT_NEAR(waveValue(sine, 0.0, false), 0.5, 1e-9);
  EXPECT_NEAR(waveValue(sine, 0.25e-3, false), 2.5, 1e-9);
  EXPECT_NEAR(waveValue(sine, 0.75e-3, true), -2.0, 1e-9) << "AC coupling drops the offset";
  Wave square{WaveKind::Square, 1000.0, 1.0, 0.0};
  EXPECT_EQ(waveValue(square, 0.1e-3, false), 1.0);
  EXPECT_EQ(waveValue(square, 0.6e-3, false), -1.0);
  Wave tri{WaveKind::Triangle, 1000.0, 1.0, 0.0};
  EXPECT_NEAR(waveValue(tri, 0.0, false), -1.0, 1e-9);
  EXPECT_NEAR(waveValue(tri, 0.5e-3, false), 1.0, 1e-9);
  EXPECT_NEAR(waveValue(tri, 0.25e-3, false), 0.0, 1e-9);
  Wave dc{WaveKind::Dc, 0.0, 0.0, 1.5};
  EXPECT_EQ(waveValue(dc, 123.0, false), 1.5);
  EXPECT_EQ(waveValue(dc, 123.0, true), 0.0);
  EXPECT_TRUE(logicValue(1000.0, 0.1e-3));
  EXPECT_FALSE(logicValue(1000.0, 0.6e-3));
  EXPECT_FALSE(logicValue(0.0, 0.1e-3));
}

TEST(SimSignals, NoiseHasZeroMeanAndUnitVariance) {
  double sum = 0.0, sq = 0.0;
  const int n = 200000;
  for (int k = 0; k < n; ++k) {
    double v = unitNoise(k, 1);
    sum += v;
    sq += v * v;
  }
  EXPECT_NEAR(sum / n, 0.0, 0.02);
  EXPECT_NEAR(sq / n, 1.0, 0.03);
  EXPECT_EQ(unitNoise(42, 1), unitNoise(42, 1)) << "a sample's noise must not change";
  EXPECT_NE(unitNoise(42, 1), unitNoise(42, 2)) << "channels carry independent noise";
}

TEST(SimSignals, TextOverridesOnlyWhatItNames) {
  SignalConfig cfg = SignalConfig::defaults();
  EXPECT_EQ(applySignalText(cfg, "ch2=triangle:50:2:1;ext=ch2;noise=0;timescale=10;ch1=sine:x:1"), 1);
  EXPECT_EQ(cfg.ch[0].kind, WaveKind::Sine);
  EXPECT_EQ(cfg.ch[0].freqHz, 1000.0);
  EXPECT_EQ(cfg.ch[1].kind, WaveKind::Triangle);
  EXPECT_EQ(cfg.ch[1].offsetV, 1.0);
  EXPECT_EQ(cfg.logicFreq(0), 50.0) << "EXT follows CH2";
  EXPECT_EQ(cfg.noiseRmsV, 0.0);
  EXPECT_EQ(cfg.timeScale, 10.0);
  EXPECT_EQ(applySignalText(cfg, "ch1=dc:-0.25"), 0);
  EXPECT_EQ(cfg.ch[0].kind, WaveKind::Dc);
  EXPECT_EQ(cfg.ch[0].offsetV, -0.25);
}

ScopeSettings scope(int rateIndex, int trigCode, int kind = 0, int level = 128) {
  ScopeSettings s;
  s.rateIndex = rateIndex;
  s.trigCode = trigCode;
  s.trigKind = kind;
  s.level = {level, level};
  return s;
}

// Every shape and trigger source puts a crossing of the level in the chosen edge at 512.
TEST(SimScopeEngine, TriggerPointIsRecordIndex512) {
  struct Case {
    const char* spec;
    int rateIndex;
    int trigCode;
    int level;
  } cases[] = {
      {"", 10, 2, 128},                                   // CH1 sine, rising
      {"", 10, 1, 128},                                   // CH1 sine, falling
      {"", 10, 2, 140},                                   // off-centre level
      {"ch1=triangle:300:1", 12, 1, 120},                 // triangle, falling
      {"ch1=square:2000:1:0.3", 9, 2, 130},               // square with offset
      {"", 10, 6, 128},                                   // CH2 square, rising
      {"", 10, 5, 128},                                   // CH2 square, falling
      {"ch1=sine:1001000:1", 10, 2, 128},                 // aliased to 1 kHz: found sample by sample
      {"ch1=noise:0:0.2;noise=0", 10, 2, 128},            // pure noise
      {"ch1=sine:1000:1:0.2;noise=0.05", 10, 2, 128},     // noisy sine
      {"ch1=sine:0.5:1;noise=0", 22, 2, 128},             // slow sine at the slowest time base
      {"", 0, 2, 128},                                    // fastest time base
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.spec) + " tb " + std::to_string(c.rateIndex) + " code " +
                 std::to_string(c.trigCode) + " level " + std::to_string(c.level));
    SignalConfig cfg = signals(c.spec);
    ScopeEngine e;
    e.settings() = scope(c.rateIndex, c.trigCode, 1, c.level);  // NORMAL: only a trigger
    e.run(10.0);
    DataBlock b;
    double record = 1024.0 / e.settings().rate();
    // A slow signal needs several records before a crossing shows up.
    for (double wait = record; wait < record * 10000.0 && b.bytes[2048] != 1; wait *= 4.0)
      e.fetch(cfg, 10.0 + wait, b);
    ASSERT_EQ(b.bytes[2048], 1);
    int ch = (c.trigCode >> 2) & 1;
    EXPECT_TRUE(crossesAt(b.bytes.data() + 1024 * ch, 512, c.level, c.trigCode & 2))
        << int(b.bytes[1024 * ch + 511]) << " " << int(b.bytes[1024 * ch + 512]);
  }
}

TEST(SimScopeEngine, ExternalTriggerFollowsItsInput) {
  for (int code : {0xA, 0x9, 0xE}) {
    SignalConfig cfg = signals("noise=0");
    ScopeEngine e;
    e.settings() = scope(10, code, 1);
    e.run(0.0);
    DataBlock b;
    e.fetch(cfg, 0.1, b);
    ASSERT_EQ(b.bytes[2048], 1) << code;
    const uint8_t* ch = b.bytes.data() + (code == 0xE ? 1024 : 0);
    // EXT is in phase with CH1 (EXT2 with CH2): a rising edge where the channel rises
    // through its zero, a falling edge half a period later where it falls through it.
    bool rising = code & 2;
    EXPECT_NEAR(ch[512], 128, code == 0xE ? 8 : 2);
    if (code != 0xE) EXPECT_EQ(ch[515] > ch[509], rising) << code;
    else EXPECT_GT(ch[512], ch[511]);
  }
}

TEST(SimScopeEngine, SamplesFollowRangeOffsetCouplingAndClip) {
  struct Case {
    const char* spec;
    int range;
    int offset;
    int coupling;
    int expect;
  } cases[] = {
      {"ch1=dc:0.5;noise=0", 7, 128, 0, 136},   // 62.5 mV per count
      {"ch1=dc:0.5;noise=0", 7, 64, 0, 72},     // the offset field is the zero row
      {"ch1=dc:0.5;noise=0", 7, 128, 1, 128},   // AC removes the DC part
      {"ch1=dc:0.025;noise=0", 0, 128, 0, 208}, // 10 mV/div: 0.3125 mV per count
      {"ch1=dc:10;noise=0", 0, 128, 0, 255},    // clipped at the top
      {"ch1=dc:-10;noise=0", 7, 128, 0, 0},     // and at the bottom
      {"ch1=dc:-0.1;noise=0", 3, 200, 0, 168},  // 100 mV/div
      {"ch1=dc:0.04;noise=0", 7, 128, 0, 129},   // 128.64 rounds up, not down
      {"ch1=dc:-0.02;noise=0", 7, 128, 0, 128},  // 127.68 rounds up as well
      {"ch1=dc:0.02;noise=0", 7, 128, 0, 128},   // 128.32 rounds down
  };
  for (const Case& c : cases) {
    SignalConfig cfg = signals(c.spec);
    ScopeSettings s = scope(10, 2);
    s.range = {c.range, 7};
    s.offset = {c.offset, 128};
    s.coupling = c.coupling;
    Sampler sampler(cfg, s, false);
    EXPECT_EQ(sampler.sample(0, 1234), c.expect) << c.spec << " range " << c.range;
  }
}

// A captured record computes its samples in bulk; they must be the samples the trigger
// search looked at, one by one.
TEST(SimScopeEngine, BulkCaptureAgreesWithSingleSamples) {
  for (const char* spec : {"", "ch1=triangle:333:1.3:0.1;ch2=dc:0.2", "ch1=sine:49999:2;ch2=noise:0:0.3",
                           "ch1=square:1234.5:0.7;ch2=sine:7:1.9:-0.5;noise=0.01"}) {
    SignalConfig cfg = signals(spec);
    for (int rateIndex : {0, 10, 22}) {
      ScopeSettings s = scope(rateIndex, 2);
      s.range = {6, 5};
      Sampler sampler(cfg, s, false);
      uint8_t ch[2][1024];
      const int64_t first = 1234567;
      sampler.capture(first, ch[0], ch[1]);
      int differ = 0;
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1024; ++i) {
          int d = std::abs(ch[c][i] - sampler.sample(c, first + i));
          EXPECT_LE(d, 1) << spec << " tb " << rateIndex << " ch " << c << " i " << i;
          differ += d != 0;
        }
      EXPECT_LE(differ, 4) << spec << " tb " << rateIndex;
    }
  }
}

// A clock run at the largest time scale for a long time must not overflow sample numbers:
// every fetch after such a jump still delivers a new waveform of the inputs (AUTO free-runs,
// roll moves on), CH1's 1 V sine within +-16 counts of 128 and CH2's 0.5 V square at 120 or
// 136 (2 V/div).
TEST(SimScopeEngine, HugeUnitTimesStaySafe) {
  SignalConfig cfg = signals("");
  for (int rateIndex : {0, 17}) {
    ScopeEngine e;
    e.settings() = scope(rateIndex, 2);
    e.run(1e12);
    for (double now : {1e15, 1e30}) {
      SCOPED_TRACE(testing::Message() << "tb " << rateIndex << " at " << now);
      DataBlock b;
      e.fetch(cfg, now, b);
      EXPECT_EQ(b.bytes[2048], 1);
      for (int i = 0; i < 1024; ++i) {
        ASSERT_GE(b.bytes[i], 112) << i;
        ASSERT_LE(b.bytes[i], 144) << i;
        ASSERT_TRUE(b.bytes[1024 + i] == 120 || b.bytes[1024 + i] == 136) << i;
      }
    }
  }
}

TEST(SimScopeEngine, AutoFreeRunsNormalWaitsSingleCapturesOnce) {
  SignalConfig cfg = signals("noise=0");
  DataBlock b;
  for (int kind : {0, 1}) {
    ScopeEngine e;
    e.settings() = scope(10, 2, kind, 200);  // a level the sine never reaches
    e.run(0.0);
    e.fetch(cfg, 0.01, b);
    EXPECT_EQ(b.bytes[2048], 0) << "not one record acquired yet";
    // 50 kSa/s: one record is 20.48 ms, so AUTO gives up waiting at 70.48 ms.
    e.fetch(cfg, 0.0700, b);
    EXPECT_EQ(b.bytes[2048], 0) << "kind " << kind << ": still waiting for a trigger";
    e.fetch(cfg, 0.0710, b);
    EXPECT_EQ(b.bytes[2048], kind == 0 ? 1 : 0) << "kind " << kind;
    e.fetch(cfg, 1.0, b);
    EXPECT_EQ(b.bytes[2048], kind == 0 ? 1 : 0) << "kind " << kind;
  }

  ScopeEngine e;
  e.settings() = scope(10, 2, 2);
  EXPECT_FALSE(e.singleComplete(cfg, 0.0));
  e.run(0.0);
  EXPECT_FALSE(e.singleComplete(cfg, 0.005)) << "record not full yet";
  EXPECT_TRUE(e.singleComplete(cfg, 0.05));
  e.fetch(cfg, 0.06, b);
  EXPECT_EQ(b.bytes[2048], 1);
  EXPECT_TRUE(crossesAt(b.bytes.data(), 512, 128, true));
  e.fetch(cfg, 0.5, b);
  EXPECT_EQ(b.bytes[2048], 0) << "a single capture is delivered once";
  e.stop();
  e.run(1.0);
  EXPECT_FALSE(e.singleComplete(cfg, 1.0)) << "OR arms a new capture";
}

TEST(SimAutoScale, ChoosesSettingsForTheSignals) {
  struct Case {
    const char* spec;
    const char* body;
  } cases[] = {
      // 1 kHz: 250 us/div shows 2.5 periods; 1 V peak fits 500 mV/div, 0.5 V fits 200 mV/div.
      {"", "130548080208080"},
      // DC on CH1 is centred by its offset; CH2's 50 Hz sine becomes the trigger source.
      {"ch1=dc:0.5;ch2=sine:50:0.1;noise=0", "230423080608080"},
      // 0.7 V peak fills 7 divisions at 200 mV/div, more than 6: 500 mV/div.
      {"ch1=sine:1000:0.7;noise=0", "130548080208080"},
      // Too large for the largest range: the largest range, centred.
      {"ch1=sine:1000:20;ch2=dc:0;noise=0", "130708080208080"},
  };
  for (const Case& c : cases) {
    SignalConfig cfg = signals(c.spec);
    EXPECT_EQ(settingsBody(chooseAutoScale(cfg, ScopeSettings{}, false)), c.body) << c.spec;
  }
  // Nothing periodic: the time base stays (never a roll time base) and CH1 triggers.
  SignalConfig flat = signals("ch1=dc:0;ch2=noise:0:0.01;noise=0");
  ScopeSettings slow;
  slow.rateIndex = 20;
  ScopeSettings chosen = chooseAutoScale(flat, slow, false);
  EXPECT_EQ(chosen.rateIndex, 16);
  EXPECT_EQ(chosen.trigCode, 2);
}

TEST(SimAutoScale, SettingsBodyLayout) {
  ScopeSettings s;
  s.rateIndex = 10;
  s.coupling = 3;
  s.range = {1, 2};
  s.offset = {0x0A, 0xFF};
  s.trigCode = 0xB;
  s.trigKind = 2;
  s.level = {0, 0x80};
  EXPECT_EQ(settingsBody(s), "213120AFFB20080");
}

TEST(SimFirmware, ModeDigitAndMalformedLines) {
  UnitClock clock;
  Firmware fw(clock);
  EXPECT_EQ(fw.execute("MG").bytes, "Y1\r");
  EXPECT_EQ(fw.execute("MO210778080").bytes, "Y\r");
  EXPECT_EQ(fw.execute("MG").bytes, "Y2\r");
  EXPECT_EQ(fw.execute("MW").bytes, "Y\r");
  EXPECT_EQ(fw.execute("MG").bytes, "Y1\r");
  EXPECT_FALSE(fw.execute("").present);
  EXPECT_FALSE(fw.execute("LS").present);
  EXPECT_EQ(fw.execute("M").bytes, "N\r");
  EXPECT_EQ(fw.execute("MOzz0778080").bytes, "N\r");
  EXPECT_EQ(fw.execute("OG").bytes.size(), 2049u);
  EXPECT_EQ(fw.scope().settings().rateIndex, 10) << "a refused MO changes nothing";
}

}  // namespace
