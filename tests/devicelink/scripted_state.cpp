// State of the scripted bridge driver; see scripted_driver.h.
#include "scripted_driver.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace {

// Plays the device behind the driver calls: tests fill g_script with replies and faults, the
// sd_FT_ functions use them up, and g_record keeps what those functions were called with. Reply
// bytes wait in pending, move to rx during FT_GetQueueStatus, and leave rx through FT_Read or a
// purge of the receive side. The state lives as long as the process, so each test must start with
// sd_reset. There is no locking: script and calls belong on one thread.
struct Chunk {
  std::vector<uint8_t> bytes;
  uint32_t pollsBefore;
};

struct Script {
  FT_STATUS openStatus = FT_OK;
  int purgeFailures = 0;
  FT_STATUS purgeStatus = FT_OK;
  // Absolute poll number, compared with polls; 0 means no poll failure is scripted.
  int pollFailAt = 0;
  FT_STATUS pollStatus = FT_OK;
  FT_STATUS readStatus = FT_OK;
  int shortReads = 0;
  int polls = 0;
  std::deque<Chunk> pending;
  std::deque<uint8_t> rx;
  std::vector<uint8_t> written;
};

Script g_script;
sd_record g_record{};
int g_deviceToken = 0;  // its address is the handle

FT_HANDLE handle() { return &g_deviceToken; }

// Runs first in each sd_FT_ function, so a call that then fails by script is still counted.
void count(sd_call c, FT_HANDLE h, bool checkHandle = true) {
  ++g_record.calls[c];
  if (checkHandle && h != handle()) ++g_record.handleMismatches;
}

// Releases pending chunks whose wait is over; one further poll is used up otherwise.
void advancePending() {
  // One poll uses up at most one wait. Chunks queued with waits 3 and 2: polls 1 to 3 count the
  // first down, poll 4 releases it, polls 5 and 6 count the second down, poll 7 releases it.
  while (!g_script.pending.empty()) {
    Chunk& front = g_script.pending.front();
    if (front.pollsBefore > 0) {
      --front.pollsBefore;
      return;
    }
    g_script.rx.insert(g_script.rx.end(), front.bytes.begin(), front.bytes.end());
    g_script.pending.pop_front();
    // Stops before the next chunk's wait is touched; otherwise the releasing poll would also count
    // against that chunk and shorten its wait by one. A chunk with wait 0 goes out in the same
    // poll.
    if (!g_script.pending.empty() && g_script.pending.front().pollsBefore > 0) return;
  }
}

}  // namespace

extern "C" {

void sd_reset(void) {
  g_script = Script{};
  g_record = sd_record{};
}
const sd_record* sd_get_record(void) { return &g_record; }
FT_HANDLE sd_handle(void) { return handle(); }

void sd_set_open_status(FT_STATUS st) { g_script.openStatus = st; }
void sd_fail_purges(int n, FT_STATUS st) {
  g_script.purgeFailures = n;
  g_script.purgeStatus = st;
}
void sd_queue_reply(const uint8_t* bytes, uint32_t len, uint32_t pollsBefore) {
  // The bytes are copied, so the caller may pass a temporary buffer.
  g_script.pending.push_back(Chunk{std::vector<uint8_t>(bytes, bytes + len), pollsBefore});
}
void sd_fail_poll(int atPoll, FT_STATUS st) {
  // Turns the relative number into an absolute one: after 3 polls, atPoll 2 makes poll 5 fail.
  g_script.pollFailAt = g_script.polls + atPoll;
  g_script.pollStatus = st;
}
void sd_fail_read(FT_STATUS st) { g_script.readStatus = st; }
void sd_short_reads(int n) { g_script.shortReads = n; }

uint32_t sd_written_size(void) { return static_cast<uint32_t>(g_script.written.size()); }
const uint8_t* sd_written_bytes(void) { return g_script.written.data(); }
uint32_t sd_rx_size(void) { return static_cast<uint32_t>(g_script.rx.size()); }

void sd_note_load(void) { ++g_record.loads; }
void sd_note_unload(void) { ++g_record.unloads; }

FT_STATUS sd_FT_Open(int deviceNumber, FT_HANDLE* h) {
  count(SD_OPEN, nullptr, false);
  g_record.openIndex = deviceNumber;
  // A failed open leaves the out variable unwritten.
  if (g_script.openStatus != FT_OK) return g_script.openStatus;
  *h = handle();
  return FT_OK;
}
FT_STATUS sd_FT_OpenEx(void*, uint32_t, FT_HANDLE*) {
  count(SD_OPENEX, nullptr, false);
  return FT_DEVICE_NOT_FOUND;
}
FT_STATUS sd_FT_ListDevices(void*, void*, uint32_t) {
  count(SD_LIST, nullptr, false);
  return FT_OTHER_ERROR;
}
FT_STATUS sd_FT_Close(FT_HANDLE h) {
  count(SD_CLOSE, h);
  return FT_OK;
}
FT_STATUS sd_FT_ResetDevice(FT_HANDLE h) {
  count(SD_RESET, h);
  return FT_OK;
}
FT_STATUS sd_FT_Purge(FT_HANDLE h, uint32_t mask) {
  count(SD_PURGE, h);
  g_record.purgeMask = mask;
  // A scripted failure clears nothing, so received bytes survive it.
  if (g_script.purgeFailures > 0) {
    --g_script.purgeFailures;
    return g_script.purgeStatus;
  }
  // Drops released bytes; chunks still in pending stay queued.
  if (mask & FT_PURGE_RX) g_script.rx.clear();
  return FT_OK;
}
FT_STATUS sd_FT_SetTimeouts(FT_HANDLE h, uint32_t readMs, uint32_t writeMs) {
  count(SD_SETTIMEOUTS, h);
  g_record.readTimeout = readMs;
  g_record.writeTimeout = writeMs;
  return FT_OK;
}
FT_STATUS sd_FT_SetLatencyTimer(FT_HANDLE h, uint8_t ms) {
  count(SD_SETLATENCY, h);
  g_record.latency = ms;
  return FT_OK;
}
FT_STATUS sd_FT_SetUSBParameters(FT_HANDLE h, uint32_t inSize, uint32_t outSize) {
  count(SD_SETUSB, h);
  g_record.usbIn = inSize;
  g_record.usbOut = outSize;
  return FT_OK;
}
FT_STATUS sd_FT_Write(FT_HANDLE h, void* buf, uint32_t len, uint32_t* written) {
  count(SD_WRITE, h);
  const auto* bytes = static_cast<const uint8_t*>(buf);
  g_script.written.insert(g_script.written.end(), bytes, bytes + len);
  *written = len;
  return FT_OK;
}
FT_STATUS sd_FT_Read(FT_HANDLE h, void* buf, uint32_t len, uint32_t* got) {
  count(SD_READ, h);
  g_record.lastReadLen = len;
  *got = 0;
  if (g_script.readStatus != FT_OK) {
    // Saved before the reset, so the fault hits one read and the next one works again. It takes no
    // byte from rx and uses up no short read.
    const FT_STATUS st = g_script.readStatus;
    g_script.readStatus = FT_OK;
    return st;
  }
  if (g_script.shortReads > 0) {
    --g_script.shortReads;
    return FT_OK;
  }
  // Asking for more than is there is no error: the read returns FT_OK with the smaller count.
  const uint32_t n = std::min<uint32_t>(len, static_cast<uint32_t>(g_script.rx.size()));
  std::copy_n(g_script.rx.begin(), n, static_cast<uint8_t*>(buf));
  g_script.rx.erase(g_script.rx.begin(), g_script.rx.begin() + n);
  *got = n;
  return FT_OK;
}
FT_STATUS sd_FT_GetQueueStatus(FT_HANDLE h, uint32_t* rxBytes) {
  count(SD_QUEUE, h);
  ++g_script.polls;
  // The failing poll is counted but returns early: no wait is used up and rxBytes is not written.
  if (g_script.pollFailAt != 0 && g_script.polls == g_script.pollFailAt) return g_script.pollStatus;
  advancePending();
  *rxBytes = static_cast<uint32_t>(g_script.rx.size());
  return FT_OK;
}

}  // extern "C"
