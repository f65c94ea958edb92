// Protocol trace of the device library: with VARNELTA_TRACE naming a file, every exchange appends
// one line to it, e.g.
//   12.345 VqzUsbSendCmd_Adv MO100347F9B status=0 ack=Y
//   13.001 VqzUsbGetData OG status=0 len=2049 stat=1
// The first field is the time in milliseconds since the latest VqzUsbOpen began, taken when the
// line is written. Bytes of a command or acknowledge outside '!'..'~' and the backslash are
// escaped (\r \n \t \\ \xNN), so every field is one word and every exchange one line; the
// trailing carriage return of a command and of an acknowledge is left out.
#pragma once

#include <atomic>
#include <cstdint>

namespace vqz_trace {

extern std::atomic<bool> g_on;

// The only cost of the trace while it is off.
inline bool on() { return g_on.load(std::memory_order_acquire); }

// At the start of VqzUsbOpen: closes the trace of an earlier session, reads VARNELTA_TRACE and
// opens that file for appending; the clock of the lines starts here. A file that cannot be
// opened is reported with one line on stderr (not again while the variable keeps naming it).
void begin();

void open(int32_t status);
// Writes the close line and ends the trace.
void close(int32_t status);
void sendOnly(const uint8_t* cmd, int32_t len, int32_t limit, int32_t status);
// `stored` acknowledge bytes were read into `reply`.
void acknowledge(const char* function, const uint8_t* cmd, int32_t len, int32_t limit,
                 int32_t status, const uint8_t* reply, int stored);
// `got` bytes were read into `data`; with `statusByte` the block ends in the unit's status byte.
void dataBlock(const char* function, const uint8_t* cmd, int32_t len, int32_t limit,
               int32_t status, const uint8_t* data, uint32_t got, uint32_t blockSize,
               bool statusByte);

}  // namespace vqz_trace
