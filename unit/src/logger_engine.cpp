/*
 * Turns the unit's clock into a stream of CH1/CH2 byte pairs. start() fixes the number of the
 * first sample, and produce() works from m_next up to the last sample due, so data delayed by a
 * hold or by lack of room comes out in a later call. The phase runs from Waiting (with a start
 * trigger) through Streaming and, if extra bytes are set, Extra to Done; stop() returns it to
 * Idle. The previous trigger values stay in members, so an edge between two calls is still seen.
 */
#include "logger_engine.h"

#include <algorithm>
#include <cmath>

namespace vsim {

namespace {

constexpr double kSampleLimit = 4e18;

// Sample k falls at k / rate, so this is the latest one at or before now: 2.57 s at 10 Sa/s gives
// 25. The clamp keeps the cast within int64_t, with room for the + 1 in start().
int64_t lastDue(double now, double rate) {
  return static_cast<int64_t>(std::clamp(std::floor(now * rate), -kSampleLimit, kSampleLimit));
}

}  // namespace

void LoggerEngine::start(double now) {
  const double rate = m_set.rate();
  m_next = lastDue(now, rate) + 1;
  m_sent = 0;
  m_extraLeft = 0;
  m_halfPair = false;
  m_prevStart = m_prevStop = -1;
  m_phase = m_trig.hasStart() ? Phase::Waiting : Phase::Streaming;
  if (m_phase == Phase::Streaming && m_trig.pairs() == 0) m_phase = Phase::Done;
}

void LoggerEngine::stop() {
  m_phase = Phase::Idle;
  m_stalled = false;
}

int LoggerEngine::triggerValue(int source, int64_t k, size_t i) const {
  if (source < 2) return m_block[source][i];
  return logicValue(m_logicFreq[source - 2], static_cast<double>(k) / m_set.rate()) ? 255 : 0;
}

// An edge of the kind the code's bits ask for (2 rising, 1 falling): the previous sample on
// one side of the level, this one at it or beyond. EXT inputs are digital: level 128.
bool LoggerEngine::edge(int code, int level, int before, int at) {
  // The first sample of a run has no predecessor, so one already beyond the level does not
  // trigger.
  if (before < 0) return false;
  if ((code >> 2) >= 2) level = 128;
  const int bits = code & 3;
  // With level 128, 127 to 128 is a rising edge and 128 to 129 is not.
  return ((bits & 2) && before < level && at >= level) || ((bits & 1) && before > level && at <= level);
}

size_t LoggerEngine::produce(const SignalConfig& cfg, bool calibration, double now,
                             std::string& out, size_t room) {
  if (!active() || m_stalled || now < m_holdUntil) return 0;
  const double rate = m_set.rate();
  const int64_t due = lastDue(now, rate);
  if (m_next > due) return 0;
  m_logicFreq[0] = cfg.logicFreq(0);
  m_logicFreq[1] = cfg.logicFreq(1);
  const Sampler sampler(cfg, m_set, calibration);
  const int startSrc = m_trig.startCode >> 2, stopSrc = m_trig.stopCode >> 2;
  const uint64_t count = m_trig.pairs();
  const size_t before = out.size();
  int64_t blockFirst = INT64_MIN;

  while (m_next <= due && active()) {
    const size_t used = out.size() - before;
    if (m_phase == Phase::Streaming ? used + 2 > room : used >= room) break;
    // blockFirst is local, so each call that gets here captures afresh from m_next.
    if (blockFirst == INT64_MIN || m_next >= blockFirst + kRecordLength) {
      blockFirst = m_next;
      sampler.capture(blockFirst, m_block[0].data(), m_block[1].data());
    }
    const size_t i = static_cast<size_t>(m_next - blockFirst);
    const int startValue = triggerValue(startSrc, m_next, i);
    const int stopValue = triggerValue(stopSrc, m_next, i);
    const int prevStart = m_prevStart, prevStop = m_prevStop;
    m_prevStart = startValue;
    m_prevStop = stopValue;

    switch (m_phase) {
      case Phase::Waiting:
        if (!edge(m_trig.startCode, m_trig.startLevel, prevStart, startValue)) {
          ++m_next;
          break;
        }
        // Falling through sends the trigger sample itself as the first pair.
        m_phase = count > 0 ? Phase::Streaming : Phase::Done;
        if (m_phase == Phase::Done) break;
        [[fallthrough]];
      case Phase::Streaming: {
        out.push_back(static_cast<char>(m_block[0][i]));
        out.push_back(static_cast<char>(m_block[1][i]));
        ++m_sent;
        ++m_next;
        // The stop edge is looked for from the second sample sent on: the trigger sample
        // itself does not end the run.
        const bool stopped = m_trig.hasStop() && m_sent > 1 &&
                             edge(m_trig.stopCode, m_trig.stopLevel, prevStop, stopValue);
        if (stopped || m_sent >= count) {
          // This run uses the extra count up; the next one has none unless it is set again.
          m_extraLeft = m_extraFault;
          m_extraFault = 0;
          m_phase = m_extraLeft > 0 ? Phase::Extra : Phase::Done;
        }
        break;
      }
      case Phase::Extra:
        // Three extra bytes come out as CH1, CH2, CH1; m_next moves on only after a CH2 byte.
        if (!m_halfPair) {
          out.push_back(static_cast<char>(m_block[0][i]));
          m_halfPair = true;
          m_prevStart = prevStart;  // this sample is looked at again for its CH2 byte
          m_prevStop = prevStop;
        } else {
          out.push_back(static_cast<char>(m_block[1][i]));
          m_halfPair = false;
          ++m_next;
        }
        if (--m_extraLeft == 0) m_phase = Phase::Done;
        break;
      default:
        break;
    }
  }
  return out.size() - before;
}

}  // namespace vsim
