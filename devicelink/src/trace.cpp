// Protocol trace of the device library. See trace.h.
#include "trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace vqz_trace {

std::atomic<bool> g_on{false};

namespace {

constexpr const char* kTraceEnv = "VARNELTA_TRACE";
constexpr uint8_t kCarriageReturn = 13;

using Clock = std::chrono::steady_clock;

// The open trace file; every member is guarded by the mutex. The sender and the queue reader
// of a program may both run exchanges, so the lines of two threads meet here.
struct TraceFile {
  std::mutex mutex;
  int fd = -1;
  std::string path;
  Clock::time_point origin;
  std::string lastFailedPath;  // reported once, not at every open
};

TraceFile& file() {
  static TraceFile f;
  return f;
}

void closeLocked(TraceFile& f) {
  g_on.store(false, std::memory_order_release);
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
  f.path.clear();
}

void report(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

// Writes the whole line with one append; the kernel has it once write returns, so a crash of
// the program loses no line written before. A failing write is reported and ends the trace.
void writeLocked(TraceFile& f, const std::string& line) {
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(f.fd, line.data() + done, line.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    const int err = n < 0 ? errno : EIO;
    report(std::string(kTraceEnv) + ": writing " + f.path + " failed: " + std::strerror(err) +
           "; the trace stops here\n");
    closeLocked(f);
    return;
  }
}

void appendEscaped(std::string& out, const uint8_t* bytes, size_t n) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = bytes[i];
    switch (b) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      default:
        if (b > ' ' && b < 0x7F) {
          out += static_cast<char>(b);
        } else {
          out += "\\x";
          out += kHex[b >> 4];
          out += kHex[b & 0x0F];
        }
    }
  }
}

// Appends the bytes without one trailing carriage return.
void appendText(std::string& out, const uint8_t* bytes, size_t n) {
  if (n > 0 && bytes[n - 1] == kCarriageReturn) --n;
  appendEscaped(out, bytes, n);
}

// The command as sent; "-" when nothing was sent because the call was refused, or the command
// was empty.
void appendCommand(std::string& out, const uint8_t* cmd, int32_t len, int32_t limit) {
  out += ' ';
  const size_t before = out.size();
  if (cmd != nullptr && len > 0 && len <= limit) appendText(out, cmd, static_cast<size_t>(len));
  if (out.size() == before) out += '-';
}

void appendStatus(std::string& out, int32_t status) {
  out += " status=";
  out += std::to_string(status);
}

// Stamps the line with the time since the open and writes it.
void emit(const char* function, const std::string& fields) {
  TraceFile& f = file();
  std::lock_guard<std::mutex> lock(f.mutex);
  if (f.fd < 0) return;
  const auto us =
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - f.origin).count();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%lld.%03lld ", static_cast<long long>(us / 1000),
                static_cast<long long>(us % 1000));
  std::string line;
  line.reserve(std::strlen(stamp) + std::strlen(function) + fields.size() + 1);
  line += stamp;
  line += function;
  line += fields;
  line += '\n';
  writeLocked(f, line);
}

}  // namespace

void begin() {
  const char* path = std::getenv(kTraceEnv);
  TraceFile& f = file();
  std::lock_guard<std::mutex> lock(f.mutex);
  closeLocked(f);
  if (path == nullptr || *path == '\0') {
    f.lastFailedPath.clear();
    return;
  }
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int err = errno;
    if (f.lastFailedPath != path) {
      report(std::string(kTraceEnv) + ": cannot open " + path + ": " + std::strerror(err) +
             "; no trace is written\n");
      f.lastFailedPath = path;
    }
    return;
  }
  f.lastFailedPath.clear();
  f.fd = fd;
  f.path = path;
  f.origin = Clock::now();
  g_on.store(true, std::memory_order_release);
}

void open(int32_t status) {
  std::string fields;
  appendStatus(fields, status);
  emit("VqzUsbOpen", fields);
}

void close(int32_t status) {
  std::string fields;
  appendStatus(fields, status);
  emit("VqzUsbClose", fields);
  TraceFile& f = file();
  std::lock_guard<std::mutex> lock(f.mutex);
  closeLocked(f);
}

void sendOnly(const uint8_t* cmd, int32_t len, int32_t limit, int32_t status) {
  std::string fields;
  appendCommand(fields, cmd, len, limit);
  appendStatus(fields, status);
  emit("VqzUsbSendOnly", fields);
}

void acknowledge(const char* function, const uint8_t* cmd, int32_t len, int32_t limit,
                 int32_t status, const uint8_t* reply, int stored) {
  std::string fields;
  appendCommand(fields, cmd, len, limit);
  appendStatus(fields, status);
  fields += " ack=";
  if (reply != nullptr && stored > 0) appendText(fields, reply, static_cast<size_t>(stored));
  emit(function, fields);
}

void dataBlock(const char* function, const uint8_t* cmd, int32_t len, int32_t limit,
               int32_t status, const uint8_t* data, uint32_t got, uint32_t blockSize,
               bool statusByte) {
  std::string fields;
  appendCommand(fields, cmd, len, limit);
  appendStatus(fields, status);
  fields += " len=";
  fields += std::to_string(got);
  if (statusByte && data != nullptr && got == blockSize) {
    fields += " stat=";
    fields += std::to_string(data[blockSize - 1]);
  }
  emit(function, fields);
}

}  // namespace vqz_trace
