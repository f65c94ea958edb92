/*
 * Turns a text of key=value items into a SignalConfig and computes what the described inputs do at
 * a given time. applySignalText() splits the text and passes each value to the parser for its key;
 * a parser writes its result only after every check has passed, so a bad item leaves the earlier
 * setting in place. The wave, logic and noise functions keep no state between calls: the same
 * arguments give the same value, which lets samples be recomputed in any order.
 */
#include "signal_model.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

namespace vsim {

namespace {

constexpr double kMaxFreqHz = 1e9;
constexpr double kMaxVolts = 1e4;
constexpr double kMaxTimeScale = 1e9;

// Line ends are dropped only at the back. The result is a view into the caller's text, as are the
// pieces from split(), so that text must outlive them.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Returns at least one piece, even for empty text, so callers may read element 0 without a check.
// Empty pieces are kept: "a;;b" gives three.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t pos = 0;
  while (true) {
    size_t next = s.find(sep, pos);
    out.push_back(trim(s.substr(pos, next == std::string_view::npos ? next : next - pos)));
    if (next == std::string_view::npos) break;
    pos = next + 1;
  }
  return out;
}

bool parseNumber(std::string_view s, double& out) {
  s = trim(s);
  if (s.empty()) return false;
  // std::from_chars does not accept a leading plus sign.
  if (s.front() == '+') s.remove_prefix(1);
  double v = 0.0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up, so "1.5V" fails. The finite check is needed because from_chars
  // also reads "inf" and "nan".
  if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool parseWave(std::string_view text, Wave& out) {
  auto f = split(text, ':');
  Wave w;
  if (f[0] == "sine") w.kind = WaveKind::Sine;
  else if (f[0] == "square") w.kind = WaveKind::Square;
  else if (f[0] == "triangle") w.kind = WaveKind::Triangle;
  else if (f[0] == "dc") w.kind = WaveKind::Dc;
  else if (f[0] == "noise") w.kind = WaveKind::Noise;
  else return false;

  std::vector<double> nums;
  for (size_t i = 1; i < f.size(); ++i) {
    double v = 0.0;
    if (!parseNumber(f[i], v)) return false;
    nums.push_back(v);
  }
  if (w.kind == WaveKind::Dc && nums.size() == 1) {  // "dc:LEVEL"
    w.offsetV = nums[0];
  } else {
    // The general form is KIND:FREQ:PEAK with an optional offset, and DC may use it as well.
    if (nums.size() < 2 || nums.size() > 3) return false;
    w.freqHz = nums[0];
    w.peakV = nums[1];
    if (nums.size() == 3) w.offsetV = nums[2];
  }
  if (w.freqHz < 0.0 || w.freqHz > kMaxFreqHz) return false;
  // For DC the peak field is just a part of the level, so it may be negative.
  if (w.peakV < 0.0 && w.kind != WaveKind::Dc) return false;
  if (std::fabs(w.peakV) > kMaxVolts || std::fabs(w.offsetV) > kMaxVolts) return false;
  if (w.kind == WaveKind::Dc) {
    // Folds the long DC form into one level: "dc:0:1.5:0.5" becomes 2 V. Clearing peak and
    // frequency leaves both DC forms with the same fields.
    w.offsetV += w.peakV;
    w.peakV = 0.0;
    w.freqHz = 0.0;
  }
  out = w;
  return true;
}

// Accepts "ch1", "ch2", "off" or "square:HZ". A followChannel of -1 means the input has its own
// frequency; "off" is that with 0 Hz, which logicValue() holds low.
bool parseLogic(std::string_view text, LogicInput& out) {
  if (text == "ch1" || text == "ch2") {
    out = LogicInput{text == "ch1" ? 0 : 1, 0.0};
    return true;
  }
  if (text == "off") {
    out = LogicInput{-1, 0.0};
    return true;
  }
  auto f = split(text, ':');
  double hz = 0.0;
  if (f.size() != 2 || f[0] != "square" || !parseNumber(f[1], hz) || hz < 0.0 || hz > kMaxFreqHz)
    return false;
  out = LogicInput{-1, hz};
  return true;
}

// "ofserr1" / "ofserr2" (all ranges) or "ofserr1.R" (range R 0-7) with an integer count.
bool parseOffsetError(std::string_view key, std::string_view value, SignalConfig& cfg) {
  constexpr std::string_view kPrefix = "ofserr";
  if (key.substr(0, kPrefix.size()) != kPrefix) return false;
  key.remove_prefix(kPrefix.size());
  if (key.empty() || (key[0] != '1' && key[0] != '2')) return false;
  const int ch = key[0] - '1';
  // Without a range suffix all eight ranges are set. Items apply in order, so
  // "ofserr1=4;ofserr1.3=-2" leaves 4 everywhere on CH1 except -2 in range 3.
  int first = 0, last = 7;
  if (key.size() == 3 && key[1] == '.' && key[2] >= '0' && key[2] <= '7') {
    first = last = key[2] - '0';
  } else if (key.size() != 1) {
    return false;
  }
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  int v = 0;
  auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
  if (ec != std::errc() || ptr != value.data() + value.size() || v < -SignalConfig::kMaxOffsetErr ||
      v > SignalConfig::kMaxOffsetErr)
    return false;
  for (int r = first; r <= last; ++r) cfg.offsetErr[ch][r] = v;
  return true;
}

}  // namespace

SignalConfig SignalConfig::defaults() {
  SignalConfig c;
  c.ch[0] = Wave{WaveKind::Sine, 1000.0, 1.0, 0.0};
  c.ch[1] = Wave{WaveKind::Square, 500.0, 0.5, 0.0};
  c.ext[0] = LogicInput{0, 0.0};  // in phase with CH1
  c.ext[1] = LogicInput{1, 0.0};  // in phase with CH2
  c.noiseRmsV = 0.002;
  c.timeScale = 1.0;
  return c;
}

// A following input takes only the channel's frequency, not its level or offset. If that channel
// is not periodic the result is 0, a constant low.
double SignalConfig::logicFreq(int which) const {
  const LogicInput& in = ext[which];
  if (in.followChannel < 0) return in.freqHz;
  const Wave& w = ch[in.followChannel];
  return w.periodic() ? w.freqHz : 0.0;
}

// Returns how many items were skipped; good items take effect even when others fail. Keys that are
// not named are left as they were in cfg.
int applySignalText(SignalConfig& cfg, std::string_view text) {
  int skipped = 0;
  for (std::string_view item : split(text, ';')) {
    // Empty items, such as the one after a trailing semicolon, are not counted as skipped.
    if (item.empty()) continue;
    size_t eq = item.find('=');
    if (eq == std::string_view::npos) {
      ++skipped;
      continue;
    }
    std::string_view key = trim(item.substr(0, eq));
    std::string_view value = trim(item.substr(eq + 1));
    bool ok = false;
    double v = 0.0;
    if (key == "ch1" || key == "ch2") {
      ok = parseWave(value, cfg.ch[key == "ch1" ? 0 : 1]);
    } else if (key == "ext" || key == "ext2") {
      ok = parseLogic(value, cfg.ext[key == "ext" ? 0 : 1]);
    } else if (key == "noise") {
      ok = parseNumber(value, v) && v >= 0.0 && v <= kMaxVolts;
      if (ok) cfg.noiseRmsV = v;
    } else if (key == "timescale") {
      // Zero is refused here, while a noise of zero is allowed and turns the noise floor off.
      ok = parseNumber(value, v) && v > 0.0 && v <= kMaxTimeScale;
      if (ok) cfg.timeScale = v;
    } else {
      ok = parseOffsetError(key, value, cfg);
    }
    if (!ok) ++skipped;
  }
  return skipped;
}

// Gives the noiseless voltage. For a noise wave that is only the offset; the sampler adds the
// random part. AC coupling is modelled by leaving the offset out.
double waveValue(const Wave& w, double t, bool acCoupled) {
  double dc = acCoupled ? 0.0 : w.offsetV;
  switch (w.kind) {
    case WaveKind::Dc:
    case WaveKind::Noise:
      return dc;
    default:
      break;
  }
  double cycles = w.freqHz * t;
  // Subtracting the floor also works before time zero: -0.25 cycles gives phase 0.75.
  double phase = cycles - std::floor(cycles);  // 0 .. 1
  switch (w.kind) {
    case WaveKind::Sine:
      return dc + w.peakV * std::sin(2.0 * std::numbers::pi * phase);
    case WaveKind::Square:
      return dc + (phase < 0.5 ? w.peakV : -w.peakV);
    case WaveKind::Triangle:
      // Starts at the negative peak: phase 0.125 gives -0.5 of the peak, 0.25 gives zero and 0.5
      // the positive peak.
      return dc + w.peakV * (phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
    default:
      return dc;
  }
}

void waveExtent(const Wave& w, bool acCoupled, double& lo, double& hi) {
  double dc = acCoupled ? 0.0 : w.offsetV;
  double a = 0.0;
  // peakV of a noise wave is an RMS value, so three times it stands for the visible extent.
  if (w.kind == WaveKind::Noise) a = 3.0 * w.peakV;
  else if (w.kind != WaveKind::Dc) a = w.peakV;
  lo = dc - a;
  hi = dc + a;
}

// High in the first half of each period like the square wave, so an input following a square
// channel switches in step with it.
bool logicValue(double freqHz, double t) {
  if (freqHz <= 0.0) return false;
  double cycles = freqHz * t;
  return cycles - std::floor(cycles) < 0.5;
}

double unitNoise(int64_t k, uint64_t seed) {
  // splitmix64 of the sample number, four 16-bit uniforms summed (Irwin-Hall), scaled to
  // unit variance: cheap and close enough to a normal distribution for a noise floor.
  uint64_t z = static_cast<uint64_t>(k) + seed * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  double sum = 0.0;
  // Each 16-bit slice of the one hash gives a uniform value from 0 to just under 1.
  for (int i = 0; i < 4; ++i) sum += static_cast<double>((z >> (16 * i)) & 0xFFFF) / 65536.0;
  // The sum has mean 2 and variance 4/12 = 1/3, hence the shift and the factor. The result stays
  // within about 3.46 either way, inside the four sigma the trigger search allows for.
  return (sum - 2.0) * 1.7320508075688772;  // sqrt(3)
}

}  // namespace vsim
