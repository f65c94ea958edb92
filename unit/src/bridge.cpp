// The twelve bridge-driver calls around the simulated unit, and the unit's control calls.
// One device, one mutex: the driver calls and the control calls may come from any thread.
// A command's reply is queued inside FT_Write, so the caller finds it at the next queue
// query; only replies the firmware (auto scale) or a fault delays arrive later. The logger
// stream is made when the queue is looked at: the bytes due by the unit's clock at the last
// tick of the bridge's latency timer, so they arrive in packets, not byte by byte. A pre-trigger
// page comes whole with its PG unless a fault cuts, lengthens or stalls it.
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "firmware.h"
#include "ft_driver.h"
#include "sim_control.h"
#include "unit_clock.h"
#include "unit_state.h"

#define SIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using vsim::Firmware;
using vsim::SignalConfig;
using vsim::UnitClock;
using Clock = std::chrono::steady_clock;

constexpr size_t kMaxLine = 1100;       // longer lines overflow the unit's line buffer
constexpr size_t kMaxLogLines = 4096;
constexpr size_t kLongExtraAck = 48;
constexpr size_t kLongExtraData = 100;
// Fault kinds of SimFaultNthReply.
constexpr int kReplyGarbled = 1, kReplyLong = 2, kReplyShort = 3;
constexpr size_t kStreamChunk = 64;
constexpr size_t kStreamBufferLimit = 1u << 20;
constexpr double kMaxFirmwareDelaySeconds = 1.0;
constexpr uint8_t kDefaultLatencyMs = 16;  // the bridge's latency timer at power-on
constexpr uint32_t kListNumberOnly = 0x80000000u;
constexpr uint32_t kListByIndex = 0x40000000u;
constexpr uint32_t kOpenBySerial = 1u;
constexpr uint32_t kOpenByDescription = 2u;

// VARNELTA_SIM_POWERCYCLE set (and not "0"): every power-on of this run finds a unit that was
// switched off, without a pre-trigger record.
bool powerCycleFromEnvironment() {
  const char* env = std::getenv("VARNELTA_SIM_POWERCYCLE");
  return env && *env && std::strcmp(env, "0") != 0;
}

SignalConfig configFromEnvironment(int* skipped = nullptr) {
  SignalConfig cfg = SignalConfig::defaults();
  const char* env = std::getenv("VARNELTA_SIM");
  int n = env ? vsim::applySignalText(cfg, env) : 0;
  if (skipped) *skipped = n;
  return cfg;
}

struct PendingReply {
  Clock::time_point due;
  std::string bytes;
};

class SimDevice {
 public:
  SimDevice() : m_firmware(m_clock, configFromEnvironment(), vsim::UnitState::defaultPath()) {
    m_clock.reset(m_firmware.signals().timeScale);
    if (powerCycleFromEnvironment()) m_firmware.preTrig().powerCycle();
  }

  std::mutex mutex;
  std::condition_variable arrived;

  // --- state guarded by mutex ---
  bool open = false;
  uint32_t readTimeoutMs = 0;  // 0: a read returns what is queued without waiting

  // Counts one driver call; false when the unit is unplugged.
  bool plugged() {
    ++m_driverCalls;
    if (m_unplugAfter < 0) return true;
    if (m_unplugAfter == 0) return false;
    --m_unplugAfter;
    return true;
  }
  bool isHandle(FT_HANDLE h) const { return open && h == handle(); }
  FT_HANDLE handle() const { return const_cast<SimDevice*>(this); }

  void write(const uint8_t* data, uint32_t len) {
    for (uint32_t i = 0; i < len; ++i) {
      char c = static_cast<char>(data[i]);
      if (c == '\r') {
        if (m_overflow) enqueue("N\r", m_delay);  // the unit's line buffer overflowed
        else runLine();
        m_line.clear();
        m_overflow = false;
      } else if (m_line.size() < kMaxLine) {
        m_line.push_back(c);
      } else {
        m_overflow = true;
      }
    }
  }

  // Moves due replies and streamed bytes into the receive queue; returns its size.
  size_t pump() {
    Clock::time_point now = Clock::now();
    while (!m_pending.empty() && m_pending.front().due <= now) {
      m_rx.append(m_pending.front().bytes);
      m_pending.pop_front();
    }
    // A streaming unit fills the bridge's buffer; beyond it the unit is held back.
    if (m_stream && queued() < kStreamBufferLimit) m_rx.append(kStreamChunk, '\x80');
    if (m_firmware.logger().active() && queued() < kStreamBufferLimit)
      m_firmware.loggerBytes(m_clock.at(lastLatencyTick(now)), m_rx, kStreamBufferLimit - queued());
    return queued();
  }
  bool loggerActive() const { return m_firmware.logger().active(); }
  // The latency timer sends what the bridge holds every `m_latencyMs` of real time.
  Clock::time_point lastLatencyTick(Clock::time_point now) const {
    const Clock::duration period = std::chrono::milliseconds(m_latencyMs);
    return Clock::time_point((now.time_since_epoch() / period) * period);
  }
  Clock::time_point nextLatencyTick(Clock::time_point now) const {
    return lastLatencyTick(now) + std::chrono::milliseconds(m_latencyMs);
  }
  void setLatency(uint8_t ms) { m_latencyMs = ms; }
  size_t queued() const { return m_rx.size() - m_rxHead; }
  bool hasPending() const { return !m_pending.empty(); }
  Clock::time_point nextDue() const { return m_pending.front().due; }

  uint32_t take(uint8_t* out, uint32_t want) {
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(want, queued()));
    std::memcpy(out, m_rx.data() + m_rxHead, n);
    m_rxHead += n;
    if (m_rxHead == m_rx.size()) {
      m_rx.clear();
      m_rxHead = 0;
    } else if (m_rxHead > (1u << 20)) {
      m_rx.erase(0, m_rxHead);
      m_rxHead = 0;
    }
    return n;
  }
  void purgeRx() {
    m_rx.clear();
    m_rxHead = 0;
  }
  void purgeTx() {
    m_line.clear();
    m_overflow = false;
  }

  // --- control calls ---
  int configure(const char* spec) {
    SignalConfig cfg = SignalConfig::defaults();
    int skipped = spec ? vsim::applySignalText(cfg, spec) : 0;
    m_firmware.signals() = cfg;
    anchorPreTrig();
    m_clock.setScale(cfg.timeScale);
    return skipped;
  }
  bool setTimeScale(double f) {
    if (!(f > 0.0) || f > 1e9) return false;
    anchorPreTrig();
    m_clock.setScale(f);
    m_firmware.signals().timeScale = f;
    return true;
  }
  void advance(double s) {
    m_clock.advance(s);
    anchorPreTrig();
  }
  // A capture under way notes how far it has come before the clock jumps or changes pace, so a
  // run that loads the unit later goes on from there.
  void anchorPreTrig() { m_firmware.preTrig().anchor(m_clock.now()); }
  bool setOffsetError(int ch, int range, int counts) {
    if (ch < 0 || ch > 1 || range < -1 || range > 7 || std::abs(counts) > SignalConfig::kMaxOffsetErr)
      return false;
    for (int r = 0; r < 8; ++r)
      if (range < 0 || r == range) m_firmware.signals().offsetErr[ch][r] = counts;
    return true;
  }
  size_t log(char* buf, size_t size, bool clear) {
    std::string text;
    for (const std::string& l : m_log) {
      text += l;
      text += '\n';
    }
    if (buf && size > 0) {
      size_t n = std::min(size - 1, text.size());
      std::memcpy(buf, text.data(), n);
      buf[n] = '\0';
    }
    if (clear) m_log.clear();
    return text.size();
  }
  void unplugAfter(int calls) { m_unplugAfter = calls < 0 ? -1 : calls; }
  unsigned long driverCalls() const { return m_driverCalls; }
  void replyDelay(unsigned ms) { m_delay = std::chrono::milliseconds(ms); }
  void longReplies(int n) { m_long = n; }
  void garbledReplies(int n) { m_garble = n; }
  void nthReply(int skip, int kind) {
    m_nthSkip = skip >= 0 && kind >= kReplyGarbled && kind <= kReplyShort ? skip : -1;
    m_nthKind = kind;
  }
  void shortReplies(int n) { m_short = n; }
  void stream(bool on) { m_stream = on; }
  void loggerExtraBytes(uint32_t n) { m_firmware.logger().setExtraBytes(n); }
  void loggerGap(double seconds) {
    if (std::isfinite(seconds) && seconds > 0.0) m_firmware.logger().holdUntil(m_clock.now() + seconds);
  }
  void loggerStall(bool on) { m_firmware.logger().setStalled(on); }
  void preTrigPage(int page, int delta) { m_pageFault = {page, delta, 0, 0, true}; }
  void preTrigStall(int page, unsigned after, unsigned ms) { m_pageFault = {page, 0, after, ms, true}; }
  void preTrigProgress(int kind, int count) {
    m_progressKind = kind;
    m_progressFault = kind == 1 || kind == 2 ? count : 0;
  }
  void preTrigSettings(int count) { m_settingsFault = count; }
  void reset(bool powerCycle = false) {
    anchorPreTrig();
    m_firmware = Firmware(m_clock, configFromEnvironment(), vsim::UnitState::defaultPath());
    m_clock.reset(m_firmware.signals().timeScale);
    if (powerCycle || powerCycleFromEnvironment()) m_firmware.preTrig().powerCycle();
    purgeRx();
    purgeTx();
    m_pending.clear();
    m_log.clear();
    m_driverCalls = 0;
    m_unplugAfter = -1;
    m_delay = {};
    m_long = m_garble = m_short = 0;
    m_nthSkip = -1;
    m_stream = false;
    m_pageFault = {};
    m_progressFault = m_settingsFault = 0;
    m_latencyMs = kDefaultLatencyMs;
  }

 private:
  static bool consume(int& count) {
    if (count == 0) return false;
    if (count > 0) --count;
    return true;
  }

  void runLine() {
    m_log.push_back(m_line);
    if (m_log.size() > kMaxLogLines) m_log.pop_front();
    vsim::Reply reply = m_firmware.execute(m_line);
    if (!reply.present) return;
    bool dataBlock = reply.dataBlock || reply.bytes.empty() || reply.bytes.back() != '\r';
    std::string stalled;
    preTrigFaults(reply.bytes, stalled);
    const int nth = nthReplyFault();
    if (consume(m_garble) || nth == kReplyGarbled) garble(reply.bytes, dataBlock);
    if (consume(m_long) || nth == kReplyLong) {
      if (dataBlock) reply.bytes.append(kLongExtraData, '\x55');
      else reply.bytes.insert(reply.bytes.size() - 1, kLongExtraAck, '#');
    }
    if (nth == kReplyShort) {
      // An acknowledge keeps the first half of its text and its carriage return; a data block
      // or page loses its second half.
      if (dataBlock) reply.bytes.resize(reply.bytes.size() / 2);
      else reply.bytes.erase((reply.bytes.size() - 1) / 2, reply.bytes.size() / 2);
    }
    if (consume(m_short)) {
      // One byte short: an acknowledge loses the character before its carriage return.
      if (dataBlock) {
        if (!reply.bytes.empty()) reply.bytes.pop_back();
      } else if (reply.bytes.size() >= 2) {
        reply.bytes.erase(reply.bytes.size() - 2, 1);
      }
    }
    Clock::duration delay = m_delay;
    // The firmware's own work takes unit time; at a crawling time scale it still answers
    // within a second, well inside the wait the device library allows.
    if (reply.delayUnit > 0.0) {
      double seconds = std::min(reply.delayUnit / m_clock.scale(), kMaxFirmwareDelaySeconds);
      delay += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }
    enqueue(std::move(reply.bytes), delay);
    if (!stalled.empty()) enqueue(std::move(stalled), delay + m_pageFault.stallDelay());
  }

  // The fault kind armed by SimFaultNthReply for this reply (0 none); counts the reply.
  int nthReplyFault() {
    if (m_nthSkip < 0) return 0;
    if (m_nthSkip > 0) {
      --m_nthSkip;
      return 0;
    }
    m_nthSkip = -1;
    return m_nthKind;
  }

  // One-shot page faults and the PL / PK reply faults, on the reply to the line just run.
  void preTrigFaults(std::string& bytes, std::string& stalled) {
    const std::string_view line(m_line);
    const std::string_view code = line.substr(0, 2);
    if (code == "PG" && m_pageFault.armed && bytes.size() == vsim::PreTrigEngine::kPageBytes &&
        (m_pageFault.page < 0 || vsim::parseHex(line.substr(2)) == m_pageFault.page)) {
      if (m_pageFault.delta < 0)
        bytes.resize(bytes.size() - std::min<size_t>(bytes.size(), static_cast<size_t>(-m_pageFault.delta)));
      else if (m_pageFault.delta > 0)
        bytes.append(static_cast<size_t>(m_pageFault.delta), '\x55');
      else if (m_pageFault.after < bytes.size()) {
        stalled = bytes.substr(m_pageFault.after);
        bytes.resize(m_pageFault.after);
      }
      m_pageFault.armed = false;  // one page only
    } else if (code == "PL" && line.size() == 2 && bytes.size() == 5 && consume(m_progressFault)) {
      // "Y" + state digit kept; the progress digits become letters that are not hexadecimal,
      // or go missing.
      bytes = m_progressKind == 1 ? bytes.substr(0, 2) + "G?\r" : bytes.substr(0, 2) + "\r";
    } else if (code == "PK" && line.size() == 2 && bytes.size() > 11 && consume(m_settingsFault)) {
      bytes = bytes.substr(0, 11) + "\r";  // "Y" and the fields up to the trigger code
    }
  }
  // Replies leave in the order of their commands, a delayed one holding back those after it.
  void enqueue(std::string bytes, Clock::duration delay) {
    if (delay <= Clock::duration::zero() && m_pending.empty()) {
      m_rx.append(bytes);
      return;
    }
    Clock::time_point due = Clock::now() + delay;
    if (!m_pending.empty() && m_pending.back().due > due) due = m_pending.back().due;
    m_pending.push_back({due, std::move(bytes)});
  }

  static void garble(std::string& bytes, bool dataBlock) {
    size_t n = dataBlock ? bytes.size() : bytes.size() - 1;  // keep the carriage return
    uint32_t x = 0x2545F491u;
    for (size_t i = 0; i < n; ++i) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      char c = static_cast<char>(dataBlock ? (x & 0xFF) : ('!' + x % 60));  // printable, no CR
      if (!dataBlock && i == 0 && c == 'Y') c = '?';
      bytes[i] = c;
    }
  }

  UnitClock m_clock;
  Firmware m_firmware;
  std::string m_line;
  bool m_overflow = false;
  std::string m_rx;
  size_t m_rxHead = 0;
  std::deque<PendingReply> m_pending;
  std::deque<std::string> m_log;
  int m_unplugAfter = -1;
  unsigned long m_driverCalls = 0;
  Clock::duration m_delay{};
  int m_long = 0;
  int m_garble = 0;
  int m_nthSkip = -1;  // replies still to pass before the SimFaultNthReply fault, -1 none
  int m_nthKind = 0;
  int m_short = 0;
  bool m_stream = false;
  uint8_t m_latencyMs = kDefaultLatencyMs;
  struct PageFault {
    int page = -1;        // -1: any page
    int delta = 0;        // bytes more (positive) or fewer (negative)
    size_t after = 0;     // stall: bytes sent before the page holds
    unsigned ms = 0;      // stall: real time the rest is held back
    bool armed = false;
    std::chrono::milliseconds stallDelay() const { return std::chrono::milliseconds(ms); }
  } m_pageFault;
  int m_progressKind = 0;
  int m_progressFault = 0;
  int m_settingsFault = 0;
};

SimDevice& device() {
  static SimDevice dev;
  return dev;
}

// Common start of every call on an open handle.
#define SIM_LOCK_HANDLE(h)                          \
  SimDevice& d = device();                          \
  std::unique_lock<std::mutex> lock(d.mutex);       \
  if (!d.plugged()) return FT_IO_ERROR;             \
  if (!d.isHandle(h)) return FT_INVALID_HANDLE

FT_STATUS openDevice(FT_HANDLE* handle) {
  SimDevice& d = device();
  std::lock_guard<std::mutex> lock(d.mutex);
  if (!d.plugged()) return FT_DEVICE_NOT_FOUND;
  if (!handle) return FT_INVALID_PARAMETER;
  if (d.open) return FT_DEVICE_NOT_OPENED;  // busy: already opened by someone
  d.open = true;
  d.readTimeoutMs = 0;
  *handle = d.handle();
  return FT_OK;
}

}  // namespace

SIM_EXPORT FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle) {
  if (deviceNumber != 0) {  // one unit only
    SimDevice& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.plugged();
    return FT_DEVICE_NOT_FOUND;
  }
  return openDevice(handle);
}

// The one unit matches any serial number or description.
SIM_EXPORT FT_STATUS FT_OpenEx(void* arg, uint32_t flags, FT_HANDLE* handle) {
  if (!arg || !(flags & (kOpenBySerial | kOpenByDescription))) return FT_INVALID_PARAMETER;
  return openDevice(handle);
}

SIM_EXPORT FT_STATUS FT_ListDevices(void* arg1, void* arg2, uint32_t flags) {
  SimDevice& d = device();
  std::lock_guard<std::mutex> lock(d.mutex);
  if (!d.plugged()) return FT_IO_ERROR;
  if (flags & kListNumberOnly) {
    if (!arg1) return FT_INVALID_PARAMETER;
    *static_cast<uint32_t*>(arg1) = 1;
    return FT_OK;
  }
  if (flags & kListByIndex) {
    if (reinterpret_cast<uintptr_t>(arg1) != 0) return FT_DEVICE_NOT_FOUND;
    if (!arg2) return FT_INVALID_PARAMETER;
    const char* text = (flags & kOpenByDescription) ? "VARNELTA USB unit (simulated)" : "VQZSIM01";
    std::strcpy(static_cast<char*>(arg2), text);
    return FT_OK;
  }
  return FT_INVALID_PARAMETER;
}

SIM_EXPORT FT_STATUS FT_Close(FT_HANDLE h) {
  SimDevice& d = device();
  std::lock_guard<std::mutex> lock(d.mutex);
  bool plugged = d.plugged();
  if (!d.isHandle(h)) return plugged ? FT_INVALID_HANDLE : FT_IO_ERROR;
  // The handle is released even from an unplugged unit, so it can be opened again later.
  d.open = false;
  d.anchorPreTrig();
  d.purgeRx();
  d.purgeTx();
  return plugged ? FT_OK : FT_IO_ERROR;
}

SIM_EXPORT FT_STATUS FT_ResetDevice(FT_HANDLE h) {
  SIM_LOCK_HANDLE(h);
  d.purgeRx();
  d.purgeTx();
  return FT_OK;
}

SIM_EXPORT FT_STATUS FT_Purge(FT_HANDLE h, uint32_t mask) {
  SIM_LOCK_HANDLE(h);
  if (mask & FT_PURGE_RX) d.purgeRx();
  if (mask & FT_PURGE_TX) d.purgeTx();
  return FT_OK;
}

SIM_EXPORT FT_STATUS FT_SetTimeouts(FT_HANDLE h, uint32_t readMs, uint32_t /*writeMs*/) {
  SIM_LOCK_HANDLE(h);
  d.readTimeoutMs = readMs;
  return FT_OK;
}

SIM_EXPORT FT_STATUS FT_SetLatencyTimer(FT_HANDLE h, uint8_t ms) {
  SIM_LOCK_HANDLE(h);
  if (ms < 1) return FT_INVALID_PARAMETER;
  d.setLatency(ms);
  return FT_OK;
}

SIM_EXPORT FT_STATUS FT_SetUSBParameters(FT_HANDLE h, uint32_t inSize, uint32_t outSize) {
  SIM_LOCK_HANDLE(h);
  auto valid = [](uint32_t n) { return n >= 64 && n <= 65536 && n % 64 == 0; };
  if (!valid(inSize) || (outSize != 0 && !valid(outSize))) return FT_INVALID_PARAMETER;
  return FT_OK;
}

SIM_EXPORT FT_STATUS FT_Write(FT_HANDLE h, void* buf, uint32_t len, uint32_t* written) {
  SIM_LOCK_HANDLE(h);
  if (!written || (len > 0 && !buf)) return FT_INVALID_PARAMETER;
  d.write(static_cast<const uint8_t*>(buf), len);
  *written = len;
  lock.unlock();
  d.arrived.notify_all();
  return FT_OK;
}

// Returns once `len` bytes are read or the read time-out has passed, like the bridge.
SIM_EXPORT FT_STATUS FT_Read(FT_HANDLE h, void* buf, uint32_t len, uint32_t* got) {
  SIM_LOCK_HANDLE(h);
  if (!got || (len > 0 && !buf)) return FT_INVALID_PARAMETER;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(d.readTimeoutMs);
  while (d.pump() < len && Clock::now() < deadline) {
    Clock::time_point until = deadline;
    if (d.hasPending() && d.nextDue() < until) until = d.nextDue();
    if (d.loggerActive()) until = std::min(until, d.nextLatencyTick(Clock::now()));
    d.arrived.wait_until(lock, until);
    if (!d.isHandle(h)) return FT_INVALID_HANDLE;  // closed meanwhile
  }
  *got = d.take(static_cast<uint8_t*>(buf), len);
  return FT_OK;
}

SIM_EXPORT FT_STATUS FT_GetQueueStatus(FT_HANDLE h, uint32_t* rxBytes) {
  SIM_LOCK_HANDLE(h);
  if (!rxBytes) return FT_INVALID_PARAMETER;
  *rxBytes = static_cast<uint32_t>(d.pump());
  return FT_OK;
}

// --- control calls ---

namespace {

template <typename F>
auto withDevice(F f) {
  SimDevice& d = device();
  std::lock_guard<std::mutex> lock(d.mutex);
  return f(d);
}

}  // namespace

SIM_EXPORT int SimConfigure(const char* spec) {
  return withDevice([&](SimDevice& d) { return d.configure(spec); });
}

SIM_EXPORT int SimSetTimeScale(double factor) {
  return withDevice([&](SimDevice& d) { return d.setTimeScale(factor) ? 0 : -1; });
}

SIM_EXPORT void SimAdvanceTime(double seconds) {
  withDevice([&](SimDevice& d) { d.advance(seconds); });
}

SIM_EXPORT int SimSetOffsetError(int channel, int range, int counts) {
  return withDevice([&](SimDevice& d) { return d.setOffsetError(channel, range, counts) ? 0 : -1; });
}

SIM_EXPORT size_t SimCommandLog(char* buf, size_t size, int clear) {
  return withDevice([&](SimDevice& d) { return d.log(buf, size, clear != 0); });
}

SIM_EXPORT unsigned long SimDriverCalls(void) {
  return withDevice([](SimDevice& d) { return d.driverCalls(); });
}

SIM_EXPORT void SimFaultUnplugAfter(int calls) {
  withDevice([&](SimDevice& d) { d.unplugAfter(calls); });
}

SIM_EXPORT void SimFaultReplyDelay(unsigned ms) {
  withDevice([&](SimDevice& d) { d.replyDelay(ms); });
}

SIM_EXPORT void SimFaultLongReplies(int count) {
  withDevice([&](SimDevice& d) { d.longReplies(count); });
}

SIM_EXPORT void SimFaultGarbledReplies(int count) {
  withDevice([&](SimDevice& d) { d.garbledReplies(count); });
}

SIM_EXPORT void SimFaultNthReply(int skip, int kind) {
  withDevice([&](SimDevice& d) { d.nthReply(skip, kind); });
}

SIM_EXPORT void SimFaultShortReplies(int count) {
  withDevice([&](SimDevice& d) { d.shortReplies(count); });
}

SIM_EXPORT void SimFaultStream(int on) {
  withDevice([&](SimDevice& d) { d.stream(on != 0); });
}

SIM_EXPORT void SimFaultLoggerExtraBytes(unsigned count) {
  withDevice([&](SimDevice& d) { d.loggerExtraBytes(count); });
}

SIM_EXPORT void SimFaultLoggerGap(double seconds) {
  withDevice([&](SimDevice& d) { d.loggerGap(seconds); });
}

SIM_EXPORT void SimFaultLoggerStall(int on) {
  withDevice([&](SimDevice& d) { d.loggerStall(on != 0); });
}

SIM_EXPORT void SimFaultPreTrigPage(int page, int deltaBytes) {
  withDevice([&](SimDevice& d) { d.preTrigPage(page, deltaBytes); });
}

SIM_EXPORT void SimFaultPreTrigStall(int page, unsigned afterBytes, unsigned ms) {
  withDevice([&](SimDevice& d) { d.preTrigStall(page, afterBytes, ms); });
}

SIM_EXPORT void SimFaultPreTrigProgress(int kind, int count) {
  withDevice([&](SimDevice& d) { d.preTrigProgress(kind, count); });
}

SIM_EXPORT void SimFaultPreTrigSettings(int count) {
  withDevice([&](SimDevice& d) { d.preTrigSettings(count); });
}

SIM_EXPORT void SimReset(void) {
  SimDevice& d = device();
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    d.reset();
  }
  d.arrived.notify_all();
}

SIM_EXPORT void SimPowerCycle(void) {
  SimDevice& d = device();
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    d.reset(true);
  }
  d.arrived.notify_all();
}
