// The signals applied to the unit's inputs: two analogue channels, the two external trigger
// inputs, broadband noise and the unit's clock rate. Parsed from a ';'-separated text such as
// "ch1=sine:1000:1.0;ch2=square:500:0.5:0.2;ext=ch1;noise=0.005;timescale=1;ofserr1=6".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vsim {

enum class WaveKind { Sine, Square, Triangle, Dc, Noise };

// One analogue signal. Periodic kinds start their period at t = 0: a sine and a square rise
// through their offset there, a triangle is at its minimum.
struct Wave {
  WaveKind kind = WaveKind::Dc;
  double freqHz = 0.0;
  double peakV = 0.0;    // amplitude; for Noise the rms value; for Dc added to the offset
  double offsetV = 0.0;  // DC part (removed by AC coupling)

  bool periodic() const {
    return (kind == WaveKind::Sine || kind == WaveKind::Square || kind == WaveKind::Triangle) &&
           freqHz > 0.0 && peakV > 0.0;
  }
};

// A digital trigger input: a square high during the first half of every period, or
// permanently low at 0 Hz. It either follows an analogue channel (in phase with it) or runs
// at a frequency of its own.
struct LogicInput {
  int followChannel = -1;  // 0 CH1, 1 CH2, -1 own frequency
  double freqHz = 0.0;
};

struct SignalConfig {
  Wave ch[2];
  LogicInput ext[2];     // EXT, EXT2
  double noiseRmsV = 0.0;
  double timeScale = 1.0;
  // Offset error of each channel and range in counts (the zero row lies this much higher
  // until the unit is trimmed): "ofserr1=6" sets all ranges of CH1, "ofserr1.3=6" range 3.
  std::array<std::array<int, 8>, 2> offsetErr{};
  static constexpr int kMaxOffsetErr = 127;

  static SignalConfig defaults();
  // Frequency of EXT (0) or EXT2 (1) as it stands now.
  double logicFreq(int which) const;
};

// Applies the items of `text` to `cfg`. Items that are unknown or carry bad values are
// skipped, leaving that part of `cfg` as it was. Returns the number of skipped items.
int applySignalText(SignalConfig& cfg, std::string_view text);

// Noiseless value of `w` (volts) at time t (seconds); AC coupling drops the DC part.
double waveValue(const Wave& w, double t, bool acCoupled);
// Lowest, highest and middle value the noiseless wave reaches, after coupling.
void waveExtent(const Wave& w, bool acCoupled, double& lo, double& hi);

bool logicValue(double freqHz, double t);

// Deterministic noise sample with unit variance for sample number k of stream `seed`; the
// same sample always carries the same noise, so trigger search and capture agree.
double unitNoise(int64_t k, uint64_t seed);

}  // namespace vsim
