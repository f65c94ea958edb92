// Oscilloscope acquisition of the unit: sampling the inputs through range, offset and coupling,
// level/edge triggering with the trigger point at record index 512, AUTO/NORMAL/SINGLE, roll at
// slow time bases, pacing by the unit's clock, and the auto-scale choice of settings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "signal_model.h"
#include "unit_tables.h"

namespace vsim {

struct ScopeSettings {
  int rateIndex = 0;                 // rate-code table index
  int coupling = 0;                  // bit 0: CH1 AC, bit 1: CH2 AC
  std::array<int, 2> range{7, 7};    // 0-7, 10 mV/div .. 2 V/div
  std::array<int, 2> offset{128, 128};  // offset field = 255 - position = the zero row
  int trigCode = 2;                  // source * 4 + edge bits (2 rise, 1 fall, 3 both)
  int trigKind = 0;                  // 0 AUTO, 1 NORMAL, 2 SINGLE
  std::array<int, 2> level{128, 128};
  // Counts the unit's offset error minus its trim adds to each zero row (not a command field).
  std::array<int, 2> zeroShift{0, 0};

  bool acCoupled(int ch) const { return (coupling >> ch) & 1; }
  int trigSource() const { return trigCode >> 2; }
  int edgeBits() const { return trigCode & 3; }
  double rate() const { return kSampleRates[rateIndex]; }
  bool roll() const { return trigKind == 0 && rateIndex >= kFirstRollTimeBase; }
};

// Samples of both inputs for given settings. Cheap to build; build one per capture.
class Sampler {
 public:
  Sampler(const SignalConfig& cfg, const ScopeSettings& s, bool calibration);

  uint8_t sample(int ch, int64_t k) const;
  // Value compared with the trigger level: the channel's sample, or 0/255 for EXT inputs.
  int triggerValue(int64_t k) const;
  int triggerLevel() const { return m_trigLevel; }

  // Latest sample number k in [kLo, kHi] where the trigger source crosses the level in the
  // chosen edge (sample k-1 on one side, sample k on the other), if any.
  std::optional<int64_t> findTrigger(int64_t kLo, int64_t kHi) const;

  void capture(int64_t kFirst, uint8_t* ch1, uint8_t* ch2) const;

  // The wave an input carries now (the calibration square while the output is on).
  const Wave& input(int ch) const { return m_wave[ch]; }

 private:
  bool crossesAt(int64_t k, bool rising) const;
  void fill(int ch, int64_t kFirst, uint8_t* out) const;
  // Crossing found from the wave's shape; false when the shape does not tell (noise, DC,
  // aliasing, a level the wave only grazes), so the samples must be searched one by one.
  bool analyticTrigger(int64_t kLo, int64_t kHi, bool rising, std::optional<int64_t>& k) const;
  bool canCross() const;

  double m_rate;
  Wave m_wave[2];
  bool m_ac[2];
  double m_zero[2];
  double m_countsPerVolt[2];
  double m_noise[2];
  int m_source;
  int m_edgeBits;
  int m_trigLevel;
  double m_logicFreq = 0.0;
};

// The calibration output: a 1 kHz square between 0 V and 1 V.
Wave calibrationWave();

struct DataBlock {
  std::array<uint8_t, kDataBlockSize> bytes{};
};

class ScopeEngine {
 public:
  enum class Single { Idle, Armed, Captured };

  ScopeSettings& settings() { return m_set; }
  const ScopeSettings& settings() const { return m_set; }

  // Settings or inputs changed: the record restarts at `now`.
  void restart(double now);
  void run(double now);   // OR: acquire continuously, or arm a single capture
  void stop();            // OS
  void setCalibration(bool on, double now) {
    m_cal = on;
    restart(now);
  }
  bool calibration() const { return m_cal; }
  bool running() const { return m_running; }
  Single single() const { return m_single; }

  // OP: true once an armed single capture is complete.
  bool singleComplete(const SignalConfig& cfg, double now);
  // OG: the 2,049-byte block at unit time `now`.
  void fetch(const SignalConfig& cfg, double now, DataBlock& out);

  // Time AUTO waits for a trigger beyond one record before it free-runs (unit seconds).
  static constexpr double kAutoWait = 0.05;

 private:
  void captureAt(const Sampler& s, int64_t kFirst);

  ScopeSettings m_set;
  bool m_cal = false;
  bool m_running = false;
  double m_start = 0.0;          // record start (unit time)
  double m_lastDelivered = -1.0; // unit time of the last new waveform, < 0 none since start
  int64_t m_lastRollSample = INT64_MIN;
  Single m_single = Single::Idle;
  bool m_singleDelivered = false;
  std::array<uint8_t, 2 * kRecordLength> m_last{};
};

// Settings the unit chooses for the signals present (auto scale). Coupling and trigger kind
// stay as they are.
ScopeSettings chooseAutoScale(const SignalConfig& cfg, const ScopeSettings& current,
                              bool calibration);
// The 14-character settings body of the auto-scale reply.
std::string settingsBody(const ScopeSettings& s);

}  // namespace vsim
