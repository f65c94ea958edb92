/*
 * Keeps the offset trims in three sets and moves values between them. adjust() changes only the
 * working set, store() copies it to the stored set, and a finished restore overwrites both with
 * the factory set. Where both memory and the state file change, the file is written first, so a
 * failed write leaves the trims in memory as they were.
 */
#include "maintenance_engine.h"

#include <charconv>
#include <cmath>

#include "unit_state.h"

namespace vsim {

namespace {

constexpr const char* kSection = "offsets";

bool parseInt(const std::string& s, int& out) {
  int v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size()) return false;
  out = v;
  return true;
}

void readTrims(const UnitState::Keys& keys, const char* kind, std::array<int, 16>& out) {
  for (int p = 0; p < 16; ++p) {
    auto it = keys.find(std::string(kind) + "." + std::to_string(p));
    int v = 0;
    // A missing, malformed or out-of-range entry counts as no trim.
    out[p] = (it != keys.end() && parseInt(it->second, v) && std::abs(v) <= 255) ? v : 0;
  }
}

}  // namespace

MaintenanceEngine::MaintenanceEngine(std::string statePath) : m_path(std::move(statePath)) {
  powerOn();
}

void MaintenanceEngine::powerOn() {
  const UnitState::Keys keys = UnitState::section(UnitState::read(m_path), kSection);
  readTrims(keys, "stored", m_stored);
  readTrims(keys, "factory", m_factory);
  m_working = m_stored;
  m_restore = -1;
  m_lastDigit = 0;
}

MaintenanceEngine::AdjustCode MaintenanceEngine::adjust(int p, double meanDeviation, double stdDev) {
  // The negated comparison also rejects a NaN deviation.
  if (!(stdDev <= kNoiseLimit)) return kAdjustNoise;
  const int needed = static_cast<int>(std::lround(meanDeviation));
  // The wider limit is tested first: 70 counts answers kAdjustNotZero, 40 kAdjustTrimRange, and 20
  // becomes the trim.
  if (std::abs(needed) > kInputLimit) return kAdjustNotZero;
  if (std::abs(needed) > kTrimLimit) return kAdjustTrimRange;
  m_working[p] = needed;
  return kAdjustOk;
}

bool MaintenanceEngine::writeState(const std::array<int, kPairs>& stored) {
  if (m_path.empty()) return true;
  UnitState::Keys keys;
  for (int p = 0; p < kPairs; ++p) {
    keys["stored." + std::to_string(p)] = std::to_string(stored[p]);
    keys["factory." + std::to_string(p)] = std::to_string(m_factory[p]);
  }
  return UnitState::writeSection(m_path, kSection, keys);
}

bool MaintenanceEngine::store() {
  if (!writeState(m_working)) return false;
  m_stored = m_working;
  return true;
}

void MaintenanceEngine::startRestore() { m_restore = 0; }

MaintenanceEngine::Step MaintenanceEngine::restoreStep() {
  if (m_restore < 0) return {m_lastDigit, true};
  ++m_restore;
  Step s{m_restore, true};
  if (m_restore >= kRestoreSteps) {
    // The restore ends here even if the write fails; later calls then answer 0 instead of 8.
    m_restore = -1;
    s.ok = writeState(m_factory);
    if (s.ok) {
      m_stored = m_factory;
      m_working = m_factory;
      m_lastDigit = kRestoreSteps;
    } else {
      m_lastDigit = 0;
    }
  }
  return s;
}

}  // namespace vsim
