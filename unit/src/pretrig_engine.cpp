/*
 * Captures one record around a trigger point without a running thread: queries such as state() and
 * page() call advance(), which works out from the elapsed unit time how many samples exist by now.
 * arm() freezes the settings in m_rec, advance() looks for the trigger and then waits for the
 * second half, and page() hands out the finished data. Positions such as jTrig and m_scanNext
 * count from the arming sample, and adding kArm gives the sampler's number. With a state file the
 * record outlives the process: load() reads it back and attach() ties it to the new clock.
 */
#include "pretrig_engine.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "unit_state.h"

namespace vsim {

namespace {

constexpr const char* kSection = "pretrigger";
constexpr int64_t kHalf = PreTrigEngine::kTriggerSample;
constexpr double kSampleLimit = 4e18;

// Wall time is saved with the record because it still means the same in a later process, which
// unit time need not.
double wallNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

template <typename T>
bool parseNumber(const UnitState::Keys& keys, const char* key, T& out) {
  auto it = keys.find(key);
  if (it == keys.end()) return false;
  const std::string& s = it->second;
  T v{};
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be a number; a value with trailing characters is refused and out keeps its
  // old value.
  if (ec != std::errc() || ptr != s.data() + s.size()) return false;
  out = v;
  return true;
}

bool parseInRange(const UnitState::Keys& keys, const char* key, int lo, int hi, int& out) {
  int v = 0;
  if (!parseNumber(keys, key, v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

std::string number(double v) {
  char buf[64];
  // 17 significant digits bring a double back exactly when it is read again.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

}  // namespace

PreTrigEngine::PreTrigEngine(const UnitClock& clock, std::string statePath)
    : m_clock(&clock), m_path(std::move(statePath)) {
  m_next.rateIndex = kFirstRateIndex;
  load();
}

void PreTrigEngine::arm(bool calibration, double now) {
  m_rec = Record{};
  m_rec.active = true;
  m_rec.set = m_next;
  m_rec.probe = m_nextProbe;
  m_rec.calibration = calibration;
  // The first sample strictly after now gets position 0, as in the logger: 2.57 s at 10 Sa/s gives
  // number 26.
  m_rec.kArm = static_cast<int64_t>(std::clamp(std::floor(now * m_rec.set.rate()), -kSampleLimit,
                                               kSampleLimit)) + 1;
  m_rec.attached = true;
  m_rec.tArm = now;
  // No trigger is accepted before position kHalf, so a full first half always precedes it.
  m_scanNext = kHalf;
  m_data.clear();
  save(now);
}

void PreTrigEngine::stop(const SignalConfig& cfg, double now) {
  // state() advances the record first, so one that finished since the last query is kept rather
  // than thrown away.
  if (state(cfg, now) != kComplete) clear();  // a record the clock has completed stays
}

void PreTrigEngine::clear() {
  const bool had = m_rec.active;
  m_rec = Record{};
  m_data.clear();
  if (had && !m_path.empty()) UnitState::writeSection(m_path, kSection, {});
}

void PreTrigEngine::powerCycle() {
  m_rec = Record{};
  m_data.clear();
  if (!m_path.empty()) UnitState::writeSection(m_path, kSection, {});
}

void PreTrigEngine::attach(double now) {
  if (!m_rec.active || m_rec.attached) return;
  // A wall clock that was set back counts as no time away. The scale turns wall seconds into unit
  // seconds.
  const double away = std::max(0.0, wallNow() - m_rec.savedWall) * m_clock->scale();
  // Saved 10 s after arming, away for 5 wall seconds at scale 2, the record is 20 s old; at now =
  // 3 that puts tArm at -17.
  m_rec.tArm = now - (m_rec.savedElapsed + away);
  m_rec.attached = true;
}

int64_t PreTrigEngine::acquired(double now) const {
  const double n = std::floor((now - m_rec.tArm) * m_rec.set.rate());
  return static_cast<int64_t>(std::clamp(n, 0.0, kSampleLimit));
}

void PreTrigEngine::advance(const SignalConfig& cfg, double now) {
  if (!m_rec.active) return;
  attach(now);
  if (m_rec.complete) return;
  // n samples exist, at positions 0 to n - 1, so position kHalf can be examined only once n
  // exceeds kHalf.
  const int64_t n = acquired(now);
  if (m_rec.jTrig < 0) {
    if (n <= kHalf) return;  // the first half is still filling
    const Sampler s(cfg, m_rec.set, m_rec.calibration);
    const int bits = m_rec.set.edgeBits();
    const int level = s.triggerLevel();
    // AUTO takes the trigger point itself after waiting this many samples for an edge.
    const int64_t autoLast =
        m_rec.set.trigKind == 0
            ? kHalf + 1024 + static_cast<int64_t>(std::ceil(kAutoWait * m_rec.set.rate()))
            : INT64_MAX;
    // One call examines at most kScanBudget samples; a long backlog is worked off over several
    // calls through m_scanNext.
    const int64_t last = std::min(n - 1, m_scanNext + kScanBudget - 1);
    // The sample before the scan position is computed again, so an edge that straddles two calls
    // is not lost.
    int before = s.triggerValue(m_rec.kArm + m_scanNext - 1);
    for (int64_t j = m_scanNext; j <= last; ++j) {
      const int at = s.triggerValue(m_rec.kArm + j);
      const bool edge = ((bits & 2) && before < level && at >= level) ||
                        ((bits & 1) && before > level && at <= level);
      if (edge || j >= autoLast) {
        m_rec.jTrig = j;
        break;
      }
      before = at;
    }
    if (m_rec.jTrig < 0) {
      m_scanNext = last + 1;
      return;
    }
    // Saving the trigger position now lets a reloaded record continue without searching again.
    save(now);
  }
  // The second half starts with the trigger sample itself, so it is full at jTrig + kHalf samples.
  // This can already hold in the call that found the trigger.
  if (n >= m_rec.jTrig + kHalf) {
    m_rec.complete = true;
    save(now);
  }
}

PreTrigEngine::State PreTrigEngine::state(const SignalConfig& cfg, double now) {
  advance(cfg, now);
  if (!m_rec.active) return kIdle;
  if (m_rec.complete) return kComplete;
  if (m_rec.jTrig >= 0) return kPost;
  // This is the same limit as in advance(): up to kHalf samples the first half is filling, after
  // that the search is on.
  return acquired(now) <= kHalf ? kPre : kWaiting;
}

std::string PreTrigEngine::statusReply(const SignalConfig& cfg, double now) {
  const State st = state(cfg, now);
  int64_t part = 0;
  switch (st) {
    case kPre: part = acquired(now); break;
    case kPost: part = acquired(now) - m_rec.jTrig; break;
    case kWaiting:
    case kComplete: part = kHalf; break;
    default: break;
  }
  // Progress runs from 0 to 200 within each half: a quarter of kHalf gives 50, sent as hexadecimal
  // 32, and a full half gives C8.
  const int progress = static_cast<int>(200 * std::clamp<int64_t>(part, 0, kHalf) / kHalf);
  char buf[8];
  std::snprintf(buf, sizeof buf, "Y%d%02X", static_cast<int>(st), progress);
  return buf;
}

std::string PreTrigEngine::settingsReply() const {
  // While a record is held its own settings are answered, not those prepared for the next arm().
  const ScopeSettings& s = m_rec.active ? m_rec.set : m_next;
  const std::array<int, 2>& p = m_rec.active ? m_rec.probe : m_nextProbe;
  char probes[3] = {static_cast<char>('0' + p[0]), static_cast<char>('0' + p[1]), '\0'};
  return settingsBody(s) + probes;
}

int64_t PreTrigEngine::recordFirstSample() const {
  if (!m_rec.active || m_rec.jTrig < 0) return -1;
  // jTrig is at least kHalf, so the record never begins before the arming sample.
  return m_rec.kArm + m_rec.jTrig - kHalf;
}

void PreTrigEngine::makeData(const SignalConfig& cfg) {
  const int64_t first = recordFirstSample();
  const Sampler s(cfg, m_rec.set, m_rec.calibration);
  std::vector<uint8_t> ch[2] = {std::vector<uint8_t>(kRecordSamples), std::vector<uint8_t>(kRecordSamples)};
  // Samples are captured in blocks of kRecordLength; kRecordSamples must be a multiple of it, or
  // the tail would stay zero.
  for (int b = 0; b < kRecordSamples / kRecordLength; ++b)
    s.capture(first + int64_t{b} * kRecordLength, ch[0].data() + b * kRecordLength,
              ch[1].data() + b * kRecordLength);
  // The trigger decision was taken on single samples; the two around the trigger point come
  // from the same computation, so the crossing stays exactly at the record's centre.
  const int src = m_rec.set.trigSource();
  if (src < 2)
    for (int i = kTriggerSample - 1; i <= kTriggerSample; ++i) ch[src][i] = s.sample(src, first + i);
  m_data.resize(2 * static_cast<size_t>(kRecordSamples));
  for (int i = 0; i < kRecordSamples; ++i) {
    // CH1 goes to even and CH2 to odd bytes: sample 3 fills bytes 6 and 7.
    m_data[2 * static_cast<size_t>(i)] = ch[0][i];
    m_data[2 * static_cast<size_t>(i) + 1] = ch[1][i];
  }
}

bool PreTrigEngine::page(const SignalConfig& cfg, double now, int n, std::string& out) {
  if (n < 0 || n >= kPages || state(cfg, now) != kComplete) return false;
  // The data is built at the first page request and kept until the record is cleared or armed
  // again, so all pages come from one computation.
  if (m_data.empty()) makeData(cfg);
  const size_t at = static_cast<size_t>(n) * kPageBytes;
  out.assign(reinterpret_cast<const char*>(m_data.data() + at), kPageBytes);
  return true;
}

void PreTrigEngine::anchor(double now) {
  if (!m_rec.active) return;
  attach(now);
  // An unfinished record gets a fresh pair of elapsed and wall time for attach() to count from. A
  // complete one no longer depends on time.
  if (!m_rec.complete) save(now);
}

// ---- state file ------------------------------------------------------------------------------

void PreTrigEngine::save(double now) {
  if (m_path.empty() || !m_rec.active) return;
  const ScopeSettings& s = m_rec.set;
  UnitState::Keys k;
  k["rate"] = std::to_string(s.rateIndex);
  k["coupling"] = std::to_string(s.coupling);
  k["range1"] = std::to_string(s.range[0]);
  k["range2"] = std::to_string(s.range[1]);
  k["offset1"] = std::to_string(s.offset[0]);
  k["offset2"] = std::to_string(s.offset[1]);
  k["trigcode"] = std::to_string(s.trigCode);
  k["trigkind"] = std::to_string(s.trigKind);
  k["level1"] = std::to_string(s.level[0]);
  k["level2"] = std::to_string(s.level[1]);
  k["probe1"] = std::to_string(m_rec.probe[0]);
  k["probe2"] = std::to_string(m_rec.probe[1]);
  k["calibration"] = m_rec.calibration ? "1" : "0";
  k["first"] = std::to_string(m_rec.kArm);
  k["trigger"] = std::to_string(m_rec.jTrig);
  k["complete"] = m_rec.complete ? "1" : "0";
  // This needs a valid tArm, so advance() and anchor() call attach() before saving.
  k["elapsed"] = number(now - m_rec.tArm);
  k["wall"] = number(wallNow());
  UnitState::writeSection(m_path, kSection, k);
}

void PreTrigEngine::load() {
  m_rec = Record{};
  if (m_path.empty()) return;
  const UnitState::Keys k = UnitState::section(UnitState::read(m_path), kSection);
  if (k.empty()) return;
  Record r;
  ScopeSettings& s = r.set;
  int cal = 0, complete = 0;
  // One bad value rejects the whole record. The last checks tie fields together: a trigger is -1
  // or at least kHalf, and a complete record must have one. The bounds on kArm and jTrig keep
  // their sum below 8e18, within int64_t.
  const bool ok =
      parseInRange(k, "rate", kFirstRateIndex, kLastRateIndex, s.rateIndex) &&
      parseInRange(k, "coupling", 0, 3, s.coupling) && parseInRange(k, "range1", 0, 7, s.range[0]) &&
      parseInRange(k, "range2", 0, 7, s.range[1]) && parseInRange(k, "offset1", 0, 255, s.offset[0]) &&
      parseInRange(k, "offset2", 0, 255, s.offset[1]) && parseInRange(k, "trigcode", 0, 15, s.trigCode) &&
      parseInRange(k, "trigkind", 0, 2, s.trigKind) && parseInRange(k, "level1", 0, 255, s.level[0]) &&
      parseInRange(k, "level2", 0, 255, s.level[1]) && parseInRange(k, "probe1", 0, 2, r.probe[0]) &&
      parseInRange(k, "probe2", 0, 2, r.probe[1]) && parseInRange(k, "calibration", 0, 1, cal) &&
      parseNumber(k, "first", r.kArm) && parseNumber(k, "trigger", r.jTrig) &&
      parseInRange(k, "complete", 0, 1, complete) && parseNumber(k, "elapsed", r.savedElapsed) &&
      parseNumber(k, "wall", r.savedWall) && std::isfinite(r.savedElapsed) &&
      std::isfinite(r.savedWall) && r.savedElapsed >= 0.0 && r.jTrig >= -1 &&
      (r.jTrig < 0 || r.jTrig >= kHalf) && (!complete || r.jTrig >= 0) &&
      std::fabs(static_cast<double>(r.kArm)) < kSampleLimit &&
      (r.jTrig < 0 || static_cast<double>(r.jTrig) < kSampleLimit);
  if (!ok) return;  // a damaged section holds no record
  r.calibration = cal != 0;
  r.complete = complete != 0;
  r.active = true;
  m_rec = r;
  // The scan position is not in the file, so a record without a trigger is searched again from
  // kHalf. It stays unattached until advance() or anchor() supplies the unit time.
  m_scanNext = kHalf;
}

}  // namespace vsim
