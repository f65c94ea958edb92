#include "firmware.h"

#include <algorithm>
#include <cmath>

namespace vsim {

// The unit's 32 command codes and the maintenance codes. Codes whose handler is empty answer a
// plain "Y"; LR, LS and MK answer nothing (LR and LS do their work all the same); PG answers
// with its page of data, without an acknowledge line.
const Firmware::Command Firmware::kCommands[] = {
    {"MG", &Firmware::cmdModeQuery, true},
    {"MO", &Firmware::cmdScopeSettings, true},
    {"OG", &Firmware::cmdFetch, true},
    {"OR", &Firmware::cmdRun, true},
    {"OS", &Firmware::cmdStop, true},
    {"OO", &Firmware::cmdCalOn, true},
    {"OL", &Firmware::cmdCalOff, true},
    {"OT", &Firmware::cmdTrigger, true},
    {"OP", &Firmware::cmdSinglePoll, true},
    {"MW", &Firmware::cmdIdle, true},
    {"ML", &Firmware::cmdLoggerSettings, true},
    {"LR", &Firmware::cmdLoggerRun, false},
    {"MS", &Firmware::cmdAutoScale, true},
    {"MT", &Firmware::cmdStoreAdjustment, true},
    {"TW", nullptr, true},
    {"TR", nullptr, true},
    {"TP", nullptr, true},
    {"MV", nullptr, true},
    {"LS", &Firmware::cmdLoggerStop, false},
    {"LT", &Firmware::cmdLoggerTrigger, true},
    {"TO", nullptr, true},
    {"MP", &Firmware::cmdPreTrigSettings, true},
    {"PT", &Firmware::cmdPreTrigTrigger, true},
    {"PR", &Firmware::cmdPreTrigRun, true},
    {"PL", &Firmware::cmdPreTrigProgress, true},
    {"PG", &Firmware::cmdPreTrigPage, true},
    {"PS", &Firmware::cmdPreTrigStop, true},
    {"PK", &Firmware::cmdPreTrigStored, true},
    {"XV", nullptr, true},
    {"MX", nullptr, true},
    {"MK", nullptr, false},
    {"MR", &Firmware::cmdVersion, true},
    {"OJ", &Firmware::cmdAdjust, true},
    {"TI", &Firmware::cmdFactoryRestore, true},
    {"TL", &Firmware::cmdFactoryProgress, true},
};

int parseHex(std::string_view s) {
  if (s.empty() || s.size() > 7) return -1;
  int v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else return -1;
    v = v * 16 + d;
  }
  return v;
}

bool parseHex32(std::string_view s, uint32_t& out) {
  if (s.size() != 8) return false;
  int hi = parseHex(s.substr(0, 4)), lo = parseHex(s.substr(4, 4));
  if (hi < 0 || lo < 0) return false;
  out = (static_cast<uint32_t>(hi) << 16) | static_cast<uint32_t>(lo);
  return true;
}

Reply Firmware::ack(std::string_view text) {
  Reply r;
  r.present = true;
  r.bytes.assign(text);
  r.bytes.push_back('\r');
  return r;
}

Reply Firmware::refuse() { return ack("N"); }

Reply Firmware::execute(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  while (!line.empty() && line.front() == '\n') line.remove_prefix(1);
  if (line.empty()) return {};
  if (line.size() < 2) return refuse();
  std::string_view code = line.substr(0, 2);
  applyZeroShift();  // offset errors may have been reconfigured since the last command
  for (const Command& c : kCommands) {
    if (code != c.code) continue;
      if (c.handler) {
      Reply r = (this->*c.handler)(line.substr(2));
      if (!c.acknowledged) r = Reply{};
      return r;
    }
    return c.acknowledged ? ack("Y") : Reply{};
  }
  return refuse();
}

int Firmware::mode() {
  return m_preTrig.state(m_signals, m_clock->now()) != PreTrigEngine::kIdle ? kModePreTrigger : m_mode;
}

Reply Firmware::cmdModeQuery(std::string_view) {
  return ack(std::string("Y") + static_cast<char>('0' + mode()));
}

namespace {

// The acquisition fields of MO and ML: rate code (2), coupling (1), range CH1 (1), range CH2 (1),
// offset CH1 (2), offset CH2 (2). Only the rate-code table indexes first..last are taken.
// Leaves `s` untouched and answers false when a field is malformed.
bool parseAcquisition(std::string_view p, int first, int last, ScopeSettings& s) {
  if (p.size() != 9) return false;
  int rate = rateIndexOfCode(parseHex(p.substr(0, 2)));
  int coupling = parseHex(p.substr(2, 1));
  int r1 = parseHex(p.substr(3, 1)), r2 = parseHex(p.substr(4, 1));
  int o1 = parseHex(p.substr(5, 2)), o2 = parseHex(p.substr(7, 2));
  if (rate < first || rate > last || coupling < 0 || coupling > 3 || r1 < 0 || r1 > 7 || r2 < 0 ||
      r2 > 7 || o1 < 0 || o2 < 0)
    return false;
  s.rateIndex = rate;
  s.coupling = coupling;
  s.range = {r1, r2};
  s.offset = {o1, o2};
  return true;
}

}  // namespace

// MO: the acquisition fields at any rate code of the table.
Reply Firmware::cmdScopeSettings(std::string_view p) {
  if (!parseAcquisition(p, 0, static_cast<int>(kRateCodes.size()) - 1, m_scope.settings()))
    return refuse();
  m_preTrig.clear();
  m_mode = kModeScope;
  applyZeroShift();
  m_scope.restart(m_clock->now());
  return ack("Y");
}

// OT: trigger code (1), trigger kind (1), level CH1 (2), level CH2 (2).
Reply Firmware::cmdTrigger(std::string_view p) {
  if (p.size() != 6) return refuse();
  int code = parseHex(p.substr(0, 1)), kind = parseHex(p.substr(1, 1));
  int l1 = parseHex(p.substr(2, 2)), l2 = parseHex(p.substr(4, 2));
  if (code < 0 || kind < 0 || kind > 2 || l1 < 0 || l2 < 0) return refuse();
  ScopeSettings& s = m_scope.settings();
  s.trigCode = code;
  s.trigKind = kind;
  s.level = {l1, l2};
  m_mode = kModeScope;
  m_scope.restart(m_clock->now());
  return ack("Y");
}

Reply Firmware::cmdFetch(std::string_view) {
  m_scope.fetch(m_signals, m_clock->now(), m_block);
  Reply r;
  r.present = true;
  r.dataBlock = true;
  r.bytes.assign(reinterpret_cast<const char*>(m_block.bytes.data()), m_block.bytes.size());
  return r;
}

Reply Firmware::cmdRun(std::string_view) {
  m_mode = kModeScope;
  m_scope.run(m_clock->now());
  return ack("Y");
}

Reply Firmware::cmdStop(std::string_view) {
  m_scope.stop();
  return ack("Y");
}

Reply Firmware::cmdCalOn(std::string_view) {
  m_scope.setCalibration(true, m_clock->now());
  return ack("Y");
}

Reply Firmware::cmdCalOff(std::string_view) {
  m_scope.setCalibration(false, m_clock->now());
  return ack("Y");
}

Reply Firmware::cmdSinglePoll(std::string_view) {
  return ack(m_scope.singleComplete(m_signals, m_clock->now()) ? "Y1" : "Y0");
}

Reply Firmware::cmdIdle(std::string_view) {
  m_scope.stop();
  m_logger.stop();
  m_preTrig.clear();
  m_mode = kModeIdle;
  return ack("Y");
}

Reply Firmware::cmdAutoScale(std::string_view) {
  ScopeSettings chosen = chooseAutoScale(m_signals, m_scope.settings(), m_scope.calibration());
  m_scope.settings() = chosen;
  applyZeroShift();
  m_scope.restart(m_clock->now());
  Reply r = ack("Y" + settingsBody(chosen));
  r.delayUnit = kAutoScaleTime;
  return r;
}


}  // namespace vsim

namespace vsim {

void Firmware::applyZeroShift() {
  for (ScopeSettings* s : {&m_scope.settings(), &m_logger.settings(), &m_preTrig.settings(),
                           &m_preTrig.recordSettings()}) {
    for (int ch = 0; ch < 2; ++ch) {
      const int r = s->range[ch];
      s->zeroShift[ch] =
          m_signals.offsetErr[ch][r] - m_maintenance.workingTrim(MaintenanceEngine::pair(ch, r));
    }
  }
}

// ML: the acquisition fields of MO at a logger rate code. Taken while no stream runs; a
// running one ends.
Reply Firmware::cmdLoggerSettings(std::string_view p) {
  if (!parseAcquisition(p, LoggerEngine::kFirstRateIndex, LoggerEngine::kLastRateIndex,
                        m_logger.settings()))
    return refuse();
  m_scope.stop();
  m_logger.stop();
  m_preTrig.clear();
  m_mode = kModeLogger;
  applyZeroShift();
  return ack("Y");
}

// LT: pattern (1), start code (1), stop code (1), start level (2), stop level (2), samples per
// channel (8), sample limit of stop-trigger runs (8).
Reply Firmware::cmdLoggerTrigger(std::string_view p) {
  if (p.size() != 23) return refuse();
  LoggerTrigger t;
  t.pattern = parseHex(p.substr(0, 1));
  t.startCode = parseHex(p.substr(1, 1));
  t.stopCode = parseHex(p.substr(2, 1));
  t.startLevel = parseHex(p.substr(3, 2));
  t.stopLevel = parseHex(p.substr(5, 2));
  if (!LoggerTrigger::validPattern(t.pattern) || t.startCode < 0 || t.stopCode < 0 ||
      t.startLevel < 0 || t.stopLevel < 0 || !parseHex32(p.substr(7, 8), t.samples) ||
      !parseHex32(p.substr(15, 8), t.limit))
    return refuse();
  // A trigger without edge bits would never come: the pattern asks for an edge.
  if ((t.hasStart() && (t.startCode & 3) == 0) || (t.hasStop() && (t.stopCode & 3) == 0))
    return refuse();
  m_logger.trigger() = t;
  return ack("Y");
}

// LR: the stream starts (only in logger mode, after ML). No answer either way.
Reply Firmware::cmdLoggerRun(std::string_view p) {
  if (!p.empty() || m_mode != kModeLogger) return refuse();
  applyZeroShift();
  m_logger.start(m_clock->now());
  return {};
}

// LS: the stream stops at once.
Reply Firmware::cmdLoggerStop(std::string_view) {
  m_logger.stop();
  return {};
}

// OJ + channel digit: "1"/"2" (user), "5"/"A" (administrator). The unit measures the channel
// at the range of the last MO, untrimmed, at its own zero row, for 1,024 samples at 10 kSa/s
// whatever the time base, and trims the difference away.
Reply Firmware::cmdAdjust(std::string_view p) {
  int ch = -1;
  if (p == "1" || p == "5") ch = 0;
  else if (p == "2" || p == "A") ch = 1;
  if (ch < 0) return refuse();
  ScopeSettings m = m_scope.settings();
  const int range = m.range[ch];
  m.rateIndex = kAdjustRateIndex;
  m.offset[ch] = MaintenanceEngine::kMeasureRow;
  m.zeroShift[ch] = m_signals.offsetErr[ch][range];
  Sampler sampler(m_signals, m, m_scope.calibration());
  const int64_t kLast = static_cast<int64_t>(std::floor(m_clock->now() * m.rate()));
  double sum = 0.0, sq = 0.0;
  for (int i = 0; i < kRecordLength; ++i) {
    const double v = sampler.sample(ch, kLast - i) - MaintenanceEngine::kMeasureRow;
    sum += v;
    sq += v * v;
  }
  const double mean = sum / kRecordLength;
  const double sd = std::sqrt(std::max(0.0, sq / kRecordLength - mean * mean));
  const int code = m_maintenance.adjust(MaintenanceEngine::pair(ch, range), mean, sd);
  applyZeroShift();
  Reply r = ack("Y" + std::to_string(code));
  r.delayUnit = kAdjustTime;
  return r;
}

Reply Firmware::cmdStoreAdjustment(std::string_view) {
  return m_maintenance.store() ? ack("Y") : refuse();
}

Reply Firmware::cmdFactoryRestore(std::string_view) {
  m_maintenance.startRestore();
  return ack("Y");
}

Reply Firmware::cmdFactoryProgress(std::string_view) {
  const MaintenanceEngine::Step step = m_maintenance.restoreStep();
  applyZeroShift();
  if (!step.ok) return refuse();
  return ack("Y" + std::to_string(step.digit));
}

Reply Firmware::cmdVersion(std::string_view) { return ack(std::string("Y") + kFirmwareVersion); }

// MP: the acquisition fields of MO for the next pre-trigger capture, at 2 MSa/s .. 5 Sa/s.
Reply Firmware::cmdPreTrigSettings(std::string_view p) {
  if (!parseAcquisition(p, PreTrigEngine::kFirstRateIndex, PreTrigEngine::kLastRateIndex,
                        m_preTrig.settings()))
    return refuse();
  m_scope.stop();
  m_logger.stop();
  applyZeroShift();
  return ack("Y");
}

// PT: probe CH1 (1), probe CH2 (1), then the fields of OT: trigger code (1), trigger kind (1),
// level CH1 (2), level CH2 (2).
Reply Firmware::cmdPreTrigTrigger(std::string_view p) {
  if (p.size() != 8) return refuse();
  int p1 = parseHex(p.substr(0, 1)), p2 = parseHex(p.substr(1, 1));
  int code = parseHex(p.substr(2, 1)), kind = parseHex(p.substr(3, 1));
  int l1 = parseHex(p.substr(4, 2)), l2 = parseHex(p.substr(6, 2));
  if (p1 < 0 || p1 > 2 || p2 < 0 || p2 > 2 || code < 0 || kind < 0 || kind > 2 || l1 < 0 || l2 < 0)
    return refuse();
  ScopeSettings& s = m_preTrig.settings();
  s.trigCode = code;
  s.trigKind = kind;
  s.level = {l1, l2};
  m_preTrig.probes() = {p1, p2};
  return ack("Y");
}

// PR: a new capture starts now with the settings of MP and PT.
Reply Firmware::cmdPreTrigRun(std::string_view p) {
  if (!p.empty()) return refuse();
  m_scope.stop();
  m_logger.stop();
  applyZeroShift();
  m_preTrig.arm(m_scope.calibration(), m_clock->now());
  return ack("Y");
}

Reply Firmware::cmdPreTrigProgress(std::string_view) {
  return ack(m_preTrig.statusReply(m_signals, m_clock->now()));
}

// PG + page number (2 hex digits): the page's 32,768 bytes, no acknowledge line. Nothing at all
// without a complete record or for a page number beyond the record.
Reply Firmware::cmdPreTrigPage(std::string_view p) {
  Reply r;
  const int n = p.size() == 2 ? parseHex(p) : -1;
  if (!m_preTrig.page(m_signals, m_clock->now(), n, r.bytes)) return Reply{};
  r.present = true;
  r.dataBlock = true;
  return r;
}

Reply Firmware::cmdPreTrigStop(std::string_view) {
  m_preTrig.stop(m_signals, m_clock->now());
  return ack("Y");
}

Reply Firmware::cmdPreTrigStored(std::string_view) {
  return ack("Y" + m_preTrig.settingsReply());
}

}  // namespace vsim
