/*
 * Samples are computed on demand from a wave model: a sample number and the sample rate give a
 * time, the time a voltage, and range, zero row and noise turn that into a 0 to 255 count. Sampler
 * holds this conversion and the trigger search, which first computes the crossing from the wave's
 * shape and falls back to comparing samples. ScopeEngine decides from the unit time passed to it
 * which stretch of samples may be used, has Sampler capture it into m_last, and hands that record
 * out with a status byte. Auto scale reuses Sampler's view of the inputs to pick settings, and
 * settingsBody() formats them as hex.
 */
#include "scope_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace vsim {

namespace {

constexpr int64_t kScanLimit = 4096;       // samples searched one by one for a trigger
constexpr int kAnalyticPeriods = 4;        // periods tried back from the newest crossing
constexpr int kRefine = 3;                 // samples either side of a computed crossing
constexpr int kMaxRefine = 2048;           // further samples either side for noisy crossings
constexpr double kMinSamplesPerPeriod = 8; // below this the computed crossings alias

// Sample numbers stay far inside int64 even after centuries at a huge time scale.
constexpr double kSampleLimit = 4e18;
int64_t toSample(double x) { return static_cast<int64_t>(std::clamp(x, -kSampleLimit, kSampleLimit)); }
int64_t floorSample(double t, double rate) { return toSample(std::floor(t * rate)); }
int64_t ceilSample(double t, double rate) { return toSample(std::ceil(t * rate)); }

// Phase (0..1) within a period where the noiseless wave passes `lv` in the given direction.
std::optional<double> crossingPhase(const Wave& w, bool ac, double lv, bool rising) {
  double dc = ac ? 0.0 : w.offsetV;
  double x = (lv - dc) / w.peakV;
  switch (w.kind) {
    case WaveKind::Sine: {
      if (x <= -1.0 || x >= 1.0) return std::nullopt;
      // With x = 0.5 the rising crossing is at phase 0.083 and the falling one at 0.417. With x =
      // -0.5 the rising phase comes out as -0.083, and the floor below wraps it to 0.917.
      double a = std::asin(x) / (2.0 * std::numbers::pi);  // -0.25 .. 0.25
      double p = rising ? a : 0.5 - a;
      return p - std::floor(p);
    }
    case WaveKind::Square:
      // The top value counts as reached and the bottom one does not: a sample exactly on the
      // rounding threshold is rounded up, so it belongs to the high side for both edges.
      if (x <= -1.0 || x > 1.0) return std::nullopt;
      return rising ? 0.0 : 0.5;
    case WaveKind::Triangle:
      if (x <= -1.0 || x >= 1.0) return std::nullopt;
      // The wave climbs from -1 at phase 0 to +1 at 0.5 and falls back, so x = 0 gives 0.25 rising
      // and 0.75 falling.
      return rising ? (x + 1.0) / 4.0 : (3.0 - x) / 4.0;
    default:
      return std::nullopt;
  }
}

}  // namespace

Wave calibrationWave() { return Wave{WaveKind::Square, 1000.0, 0.5, 0.5}; }

// With calibration on, both channels carry the calibration square and the configured waves are
// ignored; the noise floor and the EXT inputs still come from cfg.
Sampler::Sampler(const SignalConfig& cfg, const ScopeSettings& s, bool calibration)
    : m_rate(s.rate()) {
  for (int ch = 0; ch < 2; ++ch) {
    m_wave[ch] = calibration ? calibrationWave() : cfg.ch[ch];
    m_ac[ch] = s.acCoupled(ch);
    m_zero[ch] = s.offset[ch] + s.zeroShift[ch];
    m_countsPerVolt[ch] = 256.0 / kRangeFullScaleV[s.range[ch]];
    double own = m_wave[ch].kind == WaveKind::Noise ? m_wave[ch].peakV : 0.0;
    // Independent noise sources add as squares. For a noise wave peakV serves as its RMS value, so
    // 0.003 V on a floor of 0.004 V gives 0.005 V.
    m_noise[ch] = std::sqrt(cfg.noiseRmsV * cfg.noiseRmsV + own * own);
  }
  m_source = s.trigSource();
  m_edgeBits = s.edgeBits();
  if (m_source >= 2) {
    // EXT inputs read as 0 or 255, so a fixed level between the two detects both edges whatever
    // the channel levels are.
    m_trigLevel = 128;
    m_logicFreq = cfg.logicFreq(m_source - 2);
  } else {
    m_trigLevel = s.level[m_source];
  }
}

namespace {

// Rounds to the nearest count and clips at the ends of the scale. The limits are tested before the
// cast because converting an out-of-range double to uint8_t is undefined.
inline uint8_t quantise(double counts) {
  double c = counts + 0.5;
  if (c < 1.0) return 0;
  if (c >= 255.0) return 255;
  return static_cast<uint8_t>(c);  // c > 0: truncation is floor
}

}  // namespace

// The result depends only on the settings, channel and sample number, noise included. The trigger
// search and a later capture therefore see the same sample k without storing it.
uint8_t Sampler::sample(int ch, int64_t k) const {
  double t = static_cast<double>(k) / m_rate;
  double v = waveValue(m_wave[ch], t, m_ac[ch]);
  if (m_noise[ch] > 0.0) v += m_noise[ch] * unitNoise(k, static_cast<uint64_t>(ch) + 1);
  return quantise(m_zero[ch] + v * m_countsPerVolt[ch]);
}

// 1,024 consecutive samples at once, the sine by rotation instead of one sine per sample.
// Agrees with sample() to rounding.
void Sampler::fill(int ch, int64_t kFirst, uint8_t* out) const {
  const Wave& w = m_wave[ch];
  const double dc = m_ac[ch] ? 0.0 : w.offsetV;
  double v[kRecordLength];
  double cycles = w.freqHz * (static_cast<double>(kFirst) / m_rate);
  double phase = cycles - std::floor(cycles);
  double step = w.freqHz / m_rate;
  // Whole cycles between two samples do not change the phase, so only the fraction is kept: 2.25
  // cycles per sample act like 0.25.
  step -= std::floor(step);
  switch (w.kind) {
    case WaveKind::Sine: {
      double s = std::sin(2.0 * std::numbers::pi * phase), c = std::cos(2.0 * std::numbers::pi * phase);
      const double ss = std::sin(2.0 * std::numbers::pi * step), cs = std::cos(2.0 * std::numbers::pi * step);
      for (int i = 0; i < kRecordLength; ++i) {
        v[i] = dc + w.peakV * s;
        // Angle addition moves the sine and cosine on by one step. The new sine waits in ns
        // because the cosine update still needs the old one.
        double ns = s * cs + c * ss;
        c = c * cs - s * ss;
        s = ns;
      }
      break;
    }
    case WaveKind::Square:
    case WaveKind::Triangle:
      // The phase as waveValue() computes it, so edges fall on the same samples.
      for (int i = 0; i < kRecordLength; ++i) {
        double cyc = w.freqHz * (static_cast<double>(kFirst + i) / m_rate);
        double p = cyc - std::floor(cyc);
        if (w.kind == WaveKind::Square) v[i] = dc + (p < 0.5 ? w.peakV : -w.peakV);
        else v[i] = dc + w.peakV * (p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
      }
      break;
    default:
      // DC and noise waves have only their offset here; the random part is added in the loop
      // below.
      for (int i = 0; i < kRecordLength; ++i) v[i] = dc;
      break;
  }
  const double zero = m_zero[ch], cpv = m_countsPerVolt[ch], noise = m_noise[ch];
  // Must match the seed in sample(), or the captured noise would differ from the noise the trigger
  // was found on.
  const uint64_t seed = static_cast<uint64_t>(ch) + 1;
  for (int i = 0; i < kRecordLength; ++i) {
    double x = v[i];
    if (noise > 0.0) x += noise * unitNoise(kFirst + i, seed);
    out[i] = quantise(zero + x * cpv);
  }
}

int Sampler::triggerValue(int64_t k) const {
  if (m_source < 2) return sample(m_source, k);
  return logicValue(m_logicFreq, static_cast<double>(k) / m_rate) ? 255 : 0;
}

// The earlier sample must lie strictly on the far side, so a signal resting at the level does not
// trigger again. At level 128, 127 then 128 is a rising crossing, 129 then 128 a falling one, and
// 128 then 128 neither.
bool Sampler::crossesAt(int64_t k, bool rising) const {
  int before = triggerValue(k - 1);
  int at = triggerValue(k);
  return rising ? (before < m_trigLevel && at >= m_trigLevel)
                : (before > m_trigLevel && at <= m_trigLevel);
}

// The return value says whether the question is settled, not whether a crossing exists: true with
// `found` empty means there is none to report, false sends findTrigger() to the sample search.
bool Sampler::analyticTrigger(int64_t kLo, int64_t kHi, bool rising,
                              std::optional<int64_t>& found) const {
  found.reset();
  Wave w;
  bool ac = false;
  double lv = 0.0;
  if (m_source < 2) {
    if (m_noise[m_source] > 0.0) {
      // Noise can lift a sample over a level the wave itself never reaches.
      double lo = 0.0, hi = 0.0;
      waveExtent(m_wave[m_source], m_ac[m_source], lo, hi);
      // Four sigma lies beyond the largest value unitNoise() can return, about 3.46, and one count
      // covers rounding. With sigma at 0.5 counts the margin is 3, so a wave spanning counts 100
      // to 156 is computed only for levels 103 to 153.
      double margin = 4.0 * m_noise[m_source] * m_countsPerVolt[m_source] + 1.0;
      double cLo = m_zero[m_source] + lo * m_countsPerVolt[m_source];
      double cHi = m_zero[m_source] + hi * m_countsPerVolt[m_source];
      if (m_trigLevel < cLo + margin || m_trigLevel > cHi - margin) return false;
    }
    w = m_wave[m_source];
    ac = m_ac[m_source];
    // A sample reaches the level once the voltage passes the rounding threshold.
    double threshold = rising ? m_trigLevel - 0.5 : m_trigLevel + 0.5;
    // Inverts the conversion in sample(). For level 128 the rising threshold is 127.5 counts, the
    // lowest value that rounds to 128; the falling one is 128.5, below which a sample rounds to
    // 128 or less.
    lv = (threshold - m_zero[m_source]) / m_countsPerVolt[m_source];
  } else {
    // Matches logicValue(), high in the first half period; with lv left at 0 the edges fall at
    // phases 0 and 0.5.
    w = Wave{WaveKind::Square, m_logicFreq, 1.0, 0.0};
  }
  if (!w.periodic() || m_rate / w.freqHz < kMinSamplesPerPeriod) return false;
  auto phase = crossingPhase(w, ac, lv, rising);
  if (!phase) return m_source >= 2 || m_noise[m_source] <= 0.0;  // never crosses

  // Noise blurs a slow crossing over several samples: search as far as 4 sigma reach.
  int64_t refine = kRefine;
  if (m_source < 2 && m_noise[m_source] > 0.0) {
    double t0 = *phase / w.freqHz, dt = 1.0 / m_rate;
    // Half the difference across two sample steps is the slope in volts per sample. With 0.002 V
    // noise and 0.001 V per sample the reach is 8, making refine 11. The floor on the divisor
    // keeps a flat spot from dividing by zero.
    double slope = std::fabs(waveValue(w, t0 + dt, ac) - waveValue(w, t0 - dt, ac)) / 2.0;
    double reach = 4.0 * m_noise[m_source] / std::max(slope, 1e-12);
    refine += static_cast<int64_t>(std::min(reach, static_cast<double>(kMaxRefine)));
  }

  double tMax = static_cast<double>(kHi) / m_rate;
  // Index of the period holding the last computed crossing up to kHi. At 1,000 Hz, phase 0.25 and
  // 10.5 ms this is floor(10.25) = 10, a crossing at 10.25 ms.
  double n = std::floor(w.freqHz * tMax - *phase);
  for (int i = 0; i < kAnalyticPeriods; ++i) {
    double t = (n - i + *phase) / w.freqHz;
    int64_t k0 = ceilSample(t, m_rate);
    // This window ends before kLo and older periods lie further back, so the search is settled
    // without a crossing.
    if (k0 + refine < kLo) return true;
    // Runs from new to old so that the latest real crossing wins. Each candidate is checked on
    // actual samples, since the computed time can be off by rounding or noise.
    for (int64_t k = k0 + refine; k >= k0 - refine; --k) {
      if (k >= kLo && k <= kHi && crossesAt(k, rising)) {
        found = k;
        return true;
      }
    }
  }
  return false;
}

bool Sampler::canCross() const {
  if (m_source >= 2) return m_logicFreq > 0.0;
  const Wave& w = m_wave[m_source];
  return m_noise[m_source] > 0.0 || w.periodic();
}

// Each chosen edge is computed separately and the later crossing wins. If either edge stays
// unsettled, the newest samples are scanned too, with the computed crossing kept as the result to
// beat.
std::optional<int64_t> Sampler::findTrigger(int64_t kLo, int64_t kHi) const {
  if (kHi < kLo || m_edgeBits == 0 || !canCross()) return std::nullopt;
  std::optional<int64_t> best;
  bool computed = true;
  for (bool rising : {true, false}) {
    if (!(m_edgeBits & (rising ? 2 : 1))) continue;
    std::optional<int64_t> k;
    if (!analyticTrigger(kLo, kHi, rising, k)) computed = false;
    if (k && (!best || *k > *best)) best = k;
  }
  if (computed) return best;
  // Noise, aliased or level-grazing signals: look at the newest samples one by one.
  int64_t stop = std::max(kLo, kHi - kScanLimit);
  for (int64_t k = kHi; k >= stop; --k) {
    // From here back nothing can be newer than the computed crossing.
    if (best && k <= *best) break;
    if (((m_edgeBits & 2) && crossesAt(k, true)) || ((m_edgeBits & 1) && crossesAt(k, false)))
      return k;
  }
  return best;
}

void Sampler::capture(int64_t kFirst, uint8_t* ch1, uint8_t* ch2) const {
  fill(0, kFirst, ch1);
  fill(1, kFirst, ch2);
  // The trigger decision was taken on sample(); the samples around the trigger point come
  // from it too, so a last-bit difference can never move the crossing.
  if (m_source < 2) {
    uint8_t* s = m_source == 0 ? ch1 : ch2;
    // These two samples are the pair crossesAt() compared.
    for (int i = kTriggerIndex - 1; i <= kTriggerIndex; ++i) s[i] = sample(m_source, kFirst + i);
  }
}

// Samples from before `now` no longer count for a trigger, and the next roll fetch delivers at
// once. The last record and the single-capture state are left alone.
void ScopeEngine::restart(double now) {
  m_start = now;
  m_lastDelivered = -1.0;
  m_lastRollSample = INT64_MIN;
}

void ScopeEngine::run(double now) {
  m_running = true;
  restart(now);
  if (m_set.trigKind == 2) {
    m_single = Single::Armed;
    m_singleDelivered = false;
  }
}

void ScopeEngine::stop() {
  m_running = false;
  // Only a waiting capture is cancelled; one already captured can still be fetched.
  if (m_single == Single::Armed) m_single = Single::Idle;
}

void ScopeEngine::captureAt(const Sampler& s, int64_t kFirst) {
  s.capture(kFirst, m_last.data(), m_last.data() + kRecordLength);
}

bool ScopeEngine::singleComplete(const SignalConfig& cfg, double now) {
  if (m_single == Single::Armed && m_set.trigKind == 2) {
    double r = m_set.rate();
    // Room for the samples before the trigger after m_start, and below for those after it up to
    // `now`. At 1,000 Sa/s from time 0 the limits first meet at 1.023 s, both at 512; until then
    // kHi is below kLo and the search finds nothing.
    int64_t kLo = ceilSample(m_start, r) + kTriggerIndex;
    int64_t kHi = floorSample(now, r) - (kRecordLength - 1 - kTriggerIndex);
    Sampler s(cfg, m_set, m_cal);
    if (auto k = s.findTrigger(kLo, kHi)) {
      captureAt(s, *k - kTriggerIndex);
      m_single = Single::Captured;
      m_singleDelivered = false;
    }
  }
  return m_single == Single::Captured;
}

void ScopeEngine::fetch(const SignalConfig& cfg, double now, DataBlock& out) {
  uint8_t status = 0;
  if (m_set.trigKind == 2) {
    // singleComplete() runs first because it makes the capture; the flag then lets the record be
    // reported as new just once.
    if (singleComplete(cfg, now) && !m_singleDelivered) {
      m_singleDelivered = true;
      status = 1;
    }
  } else if (m_running) {
    double r = m_set.rate();
    int64_t kNow = floorSample(now, r);  // newest sample acquired
    Sampler s(cfg, m_set, m_cal);
    if (m_set.roll()) {
      // Roll: the newest 1,024 samples, newest at the end, whenever one more has come in.
      if (kNow > m_lastRollSample) {
        captureAt(s, kNow - (kRecordLength - 1));
        m_lastRollSample = kNow;
        status = 1;
      }
    } else {
      // A new record starts no earlier than the last delivery, so triggered records do not reuse
      // samples from before it.
      double from = m_lastDelivered >= 0.0 ? m_lastDelivered : m_start;
      double record = kRecordLength / r;
      if (now - from >= record) {
        int64_t kLo = ceilSample(from, r) + kTriggerIndex;
        int64_t kHi = kNow - (kRecordLength - 1 - kTriggerIndex);
        if (auto k = s.findTrigger(kLo, kHi)) {
          captureAt(s, *k - kTriggerIndex);
          status = 1;
        } else if (m_set.trigKind == 0 && now - from >= record + kAutoWait) {
          captureAt(s, kNow - (kRecordLength - 1));  // AUTO: free-run without a trigger
          status = 1;
        }
        // Set only on delivery, so in NORMAL the search window keeps growing until a trigger
        // comes.
        if (status == 1) m_lastDelivered = now;
      }
    }
  }
  // The last record is sent even when nothing new came in; only the status byte tells the two
  // cases apart.
  std::memcpy(out.bytes.data(), m_last.data(), m_last.size());
  out.bytes[kDataBlockSize - 1] = status;
}

ScopeSettings chooseAutoScale(const SignalConfig& cfg, const ScopeSettings& current,
                              bool calibration) {
  ScopeSettings out = current;
  Sampler probe(cfg, current, calibration);
  int source = -1;
  for (int ch = 0; ch < 2; ++ch) {
    const Wave& w = probe.input(ch);
    bool ac = current.acCoupled(ch);
    double lo = 0.0, hi = 0.0;
    waveExtent(w, ac, lo, hi);
    // Noise waves already have three sigma in their extent; the others get three sigma of the
    // noise floor here.
    double own = w.kind == WaveKind::Noise ? 0.0 : 3.0 * cfg.noiseRmsV;
    lo -= own;
    hi += own;
    double mid = (lo + hi) / 2.0, span = hi - lo;

    // The most sensitive range where the signal fills at most 6 of the 8 divisions and can be
    // centred on the screen.
    int range = 7;
    for (int r = 0; r < 8; ++r) {
      double cpv = 256.0 / kRangeFullScaleV[r];
      // The second test keeps the centring shift plus half the span within 127 counts. A span of
      // 100 counts allows a middle up to 77 counts from zero, a span of 192 only 31.
      if (span * cpv <= 192.0 && std::fabs(mid * cpv) <= 127.0 - span * cpv / 2.0) {
        range = r;
        break;
      }
    }
    double cpv = 256.0 / kRangeFullScaleV[range];
    // Puts the middle of the signal at count 128: a middle of 40 counts gives zero row 88 and,
    // below, level 128.
    int zero = static_cast<int>(std::clamp(std::floor(128.0 - mid * cpv + 0.5), 0.0, 255.0));
    out.range[ch] = range;
    out.offset[ch] = zero;
    out.level[ch] = static_cast<int>(std::clamp(std::floor(zero + mid * cpv + 0.5), 0.0, 255.0));
    if (source < 0 && w.periodic()) source = ch;
  }

  if (source >= 0) {
    // Time base showing at least two periods of the trigger source.
    double period = 1.0 / probe.input(source).freqHz;
    out.rateIndex = kLastAutoScaleTimeBase;
    for (int i = 0; i <= kLastAutoScaleTimeBase; ++i) {
      if (kScreenSamples / kSampleRates[i] >= 2.0 * period) {
        out.rateIndex = i;
        break;
      }
    }
    // Rising edge of the first periodic channel, CH1 before CH2: 2 for CH1, 6 for CH2.
    out.trigCode = source * 4 + 2;
  } else {
    out.rateIndex = std::min(current.rateIndex, kLastAutoScaleTimeBase);
    out.trigCode = 2;
  }
  return out;
}

// The masks hold each field to its width, so a stray value cannot shift the fields after it. With
// a two-digit rate code the body is 15 characters.
std::string settingsBody(const ScopeSettings& s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02X%X%X%X%02X%02X%X%X%02X%02X", kRateCodes[s.rateIndex],
                s.coupling & 3, s.range[0] & 7, s.range[1] & 7, s.offset[0] & 0xFF,
                s.offset[1] & 0xFF, s.trigCode & 0xF, s.trigKind & 0xF, s.level[0] & 0xFF,
                s.level[1] & 0xFF);
  return buf;
}

}  // namespace vsim
