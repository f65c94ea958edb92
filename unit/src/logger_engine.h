// Data-logger acquisition of the unit: both inputs sampled at the logger rate through range,
// offset and coupling (the oscilloscope's sampler), streamed as CH1, CH2, CH1, CH2 ... bytes
// without framing, with an optional start trigger (nothing before the edge), an optional stop
// trigger (the stream ends after the edge) and a sample count. Samples are made lazily: the
// bridge asks for what is due by the unit's clock whenever the PC looks at the receive queue.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "scope_engine.h"
#include "signal_model.h"

namespace vsim {

// Fields of LT: logging pattern digit, start and stop trigger codes (source * 4 + edge bits),
// start and stop levels, samples per channel and the sample limit of stop-trigger runs.
struct LoggerTrigger {
  int pattern = 0;
  int startCode = 0;
  int stopCode = 0;
  int startLevel = 128;
  int stopLevel = 128;
  uint32_t samples = 0;
  uint32_t limit = 0;

  static bool validPattern(int p) { return p == 0 || p == 2 || p == 3 || p == 8 || p == 0xA || p == 0xB; }
  bool hasStart() const { return pattern == 2 || pattern == 3 || pattern == 0xA || pattern == 0xB; }
  bool hasStop() const { return pattern == 8 || pattern == 0xA || pattern == 0xB; }
  // Pairs the unit sends: the limit with a stop trigger, the sample count otherwise.
  uint32_t pairs() const { return hasStop() ? limit : samples; }
};

class LoggerEngine {
 public:
  // Rate-code table indexes the logger accepts (100 kSa/s .. 0.2 Sa/s).
  static constexpr int kFirstRateIndex = 9;
  static constexpr int kLastRateIndex = 26;

  ScopeSettings& settings() { return m_set; }
  const ScopeSettings& settings() const { return m_set; }
  LoggerTrigger& trigger() { return m_trig; }
  const LoggerTrigger& trigger() const { return m_trig; }

  void start(double now);  // LR: the first sample is the first one due after `now`
  void stop();             // LS: nothing more, at once
  // LR given and the stream neither stopped nor complete (it may still wait for its trigger).
  bool active() const { return m_phase == Phase::Waiting || m_phase == Phase::Streaming || m_phase == Phase::Extra; }

  // Appends the bytes due by unit time `now` to `out`, at most `room` bytes (whole pairs while
  // streaming). Returns the number of bytes appended.
  size_t produce(const SignalConfig& cfg, bool calibration, double now, std::string& out, size_t room);

  // Faults: `n` more bytes after the count (continuing the stream); nothing before unit time
  // `until` (the data due meanwhile follows afterwards); with `stalled` nothing at all.
  void setExtraBytes(uint32_t n) { m_extraFault = n; }
  void holdUntil(double until) { m_holdUntil = until; }
  void setStalled(bool stalled) { m_stalled = stalled; }

  uint64_t pairsSent() const { return m_sent; }

 private:
  enum class Phase { Idle, Waiting, Streaming, Extra, Done };

  // Trigger value of `source` (0 CH1, 1 CH2, 2 EXT, 3 EXT2) at sample k of the current block.
  int triggerValue(int source, int64_t k, size_t i) const;
  static bool edge(int code, int level, int before, int at);

  ScopeSettings m_set;
  LoggerTrigger m_trig;
  Phase m_phase = Phase::Idle;
  int64_t m_next = 0;       // next sample number to look at
  uint64_t m_sent = 0;      // pairs sent since LR
  uint32_t m_extraLeft = 0;
  bool m_halfPair = false;  // the extra bytes stopped after a CH1 byte
  int m_prevStart = -1;     // trigger values of the previous sample (-1: none yet)
  int m_prevStop = -1;
  uint32_t m_extraFault = 0;
  double m_holdUntil = 0.0;
  bool m_stalled = false;
  double m_logicFreq[2] = {0.0, 0.0};
  std::array<uint8_t, kRecordLength> m_block[2]{};
};

}  // namespace vsim
