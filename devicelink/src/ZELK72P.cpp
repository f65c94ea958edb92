// Device library of the measuring unit: loads the USB bridge driver at run time, opens the
// unit and runs the command/acknowledge and data-block exchanges. See include/ZELK72P.h.

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "ft_driver.h"
#include "trace.h"

// Only the seven exports of the header are visible outside the library.
#pragma GCC visibility push(default)
#include "ZELK72P.h"
#pragma GCC visibility pop

namespace {

// Name under which the bridge vendor's own Linux driver installs.
constexpr const char* kDefaultDriver = "libftd2xx.so";
// The project's bridge driver over libftdi1, beside the device library (build tree and
// installation alike): the default when the vendor's driver is not installed.
constexpr const char* kBridgeDriver = "libftd2xx_ftdi.so";
constexpr const char* kDriverEnv = "VARNELTA_FTD2XX";

constexpr uint32_t kPurgeBoth = FT_PURGE_RX | FT_PURGE_TX;
constexpr int kPurgeAttempts = 5;
constexpr uint32_t kReadTimeoutMs = 60000;
constexpr uint32_t kWriteTimeoutMs = 1000;
constexpr uint32_t kUsbInTransferSize = 63360;
constexpr uint32_t kUsbOutTransferSize = 0;  // driver default
constexpr uint8_t kLatencyMs = 2;

constexpr auto kPollInterval = std::chrono::milliseconds(10);
constexpr auto kAutoScalePause = std::chrono::milliseconds(2000);
constexpr int kLongWaitPolls = 6000;   // per acknowledge byte, about 60 s
constexpr int kShortWaitPolls = 400;   // per acknowledge byte, about 4 s
constexpr int kMaxAckPasses = 40;      // bytes allowed before the carriage return
constexpr int kDataBlockPolls = 200;   // about 2 s for a whole data block
constexpr uint8_t kCarriageReturn = 13;

// The twelve driver entry points; each stays unset when the driver lacks it.
struct EntryPoints {
  PFN_FT_Write write;
  PFN_FT_Read read;
  PFN_FT_Open open;
  PFN_FT_OpenEx openEx;
  PFN_FT_ListDevices listDevices;
  PFN_FT_Close close;
  PFN_FT_ResetDevice resetDevice;
  PFN_FT_Purge purge;
  PFN_FT_SetTimeouts setTimeouts;
  PFN_FT_GetQueueStatus getQueueStatus;
  PFN_FT_SetLatencyTimer setLatencyTimer;
  PFN_FT_SetUSBParameters setUsbParameters;
};

// The process-wide link state: created zeroed when the library is loaded, never freed.
struct LinkState {
  void* module;
  FT_HANDLE device;
  EntryPoints fn;
  std::atomic<bool> driverLoaded;
  std::atomic<bool> deviceOpen;
};

LinkState g_link{};

void clearEntryPoints() { g_link.fn = EntryPoints{}; }

// Resolves one entry point; returns false when the driver lacks it.
template <typename Fn>
bool resolve(Fn& slot, const char* name) {
  slot = reinterpret_cast<Fn>(dlsym(g_link.module, name));
  return slot != nullptr;
}

// The folder this library was loaded from, ending in '/'; empty when it cannot be told.
std::string ownFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ownFolder), &info) == 0 || info.dli_fname == nullptr) return {};
  const std::string path = info.dli_fname;
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void* openBeside(const char* fileName) {
  const std::string folder = ownFolder();
  return folder.empty() ? nullptr : dlopen((folder + fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
}

// A path is loaded as it stands; a bare library name is looked for beside this library first
// (where the project's drivers lie), then where dlopen looks.
void* openNamedDriver(const char* name) {
  if (std::strchr(name, '/') == nullptr) {
    if (void* module = openBeside(name)) return module;
  }
  return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

// Loads the driver named by VARNELTA_FTD2XX (a path or a library name), else the vendor's driver,
// else the project's libftdi1 bridge beside this library, and resolves the twelve calls in a fixed
// order, stopping at the first one the driver lacks.
void loadDriver() {
  clearEntryPoints();
  const char* name = std::getenv(kDriverEnv);
  if (name != nullptr && *name != '\0') {
    g_link.module = openNamedDriver(name);
  } else {
    g_link.module = dlopen(kDefaultDriver, RTLD_NOW | RTLD_LOCAL);
    if (g_link.module == nullptr) g_link.module = openBeside(kBridgeDriver);
  }
  if (g_link.module != nullptr) {
    resolve(g_link.fn.write, "FT_Write") && resolve(g_link.fn.read, "FT_Read") &&
        resolve(g_link.fn.open, "FT_Open") && resolve(g_link.fn.openEx, "FT_OpenEx") &&
        resolve(g_link.fn.listDevices, "FT_ListDevices") && resolve(g_link.fn.close, "FT_Close") &&
        resolve(g_link.fn.resetDevice, "FT_ResetDevice") && resolve(g_link.fn.purge, "FT_Purge") &&
        resolve(g_link.fn.setTimeouts, "FT_SetTimeouts") &&
        resolve(g_link.fn.getQueueStatus, "FT_GetQueueStatus") &&
        resolve(g_link.fn.setLatencyTimer, "FT_SetLatencyTimer") &&
        resolve(g_link.fn.setUsbParameters, "FT_SetUSBParameters");
  }
  g_link.driverLoaded = true;
}

void releaseDriver() {
  if (g_link.module != nullptr) dlclose(g_link.module);
  g_link.module = nullptr;
  clearEntryPoints();
  g_link.driverLoaded = false;
  g_link.deviceOpen = false;
}

// Forwarding routines: status 1 when the entry point is unset, else the driver's own status.
FT_STATUS fwdWrite(void* buf, uint32_t len, uint32_t* written) {
  return g_link.fn.write ? g_link.fn.write(g_link.device, buf, len, written) : VQZ_STATUS_NO_DRIVER;
}
FT_STATUS fwdRead(void* buf, uint32_t len, uint32_t* got) {
  return g_link.fn.read ? g_link.fn.read(g_link.device, buf, len, got) : VQZ_STATUS_NO_DRIVER;
}
FT_STATUS fwdOpen(int index, FT_HANDLE* handle) {
  return g_link.fn.open ? g_link.fn.open(index, handle) : VQZ_STATUS_NO_DRIVER;
}
[[maybe_unused]] FT_STATUS fwdOpenEx(void* arg, uint32_t flags, FT_HANDLE* handle) {
  return g_link.fn.openEx ? g_link.fn.openEx(arg, flags, handle) : VQZ_STATUS_NO_DRIVER;
}
[[maybe_unused]] FT_STATUS fwdListDevices(void* arg1, void* arg2, uint32_t flags) {
  return g_link.fn.listDevices ? g_link.fn.listDevices(arg1, arg2, flags) : VQZ_STATUS_NO_DRIVER;
}
FT_STATUS fwdClose() {
  return g_link.fn.close ? g_link.fn.close(g_link.device) : VQZ_STATUS_NO_DRIVER;
}
[[maybe_unused]] FT_STATUS fwdResetDevice() {
  return g_link.fn.resetDevice ? g_link.fn.resetDevice(g_link.device) : VQZ_STATUS_NO_DRIVER;
}
FT_STATUS fwdPurge(uint32_t mask) {
  return g_link.fn.purge ? g_link.fn.purge(g_link.device, mask) : VQZ_STATUS_NO_DRIVER;
}
FT_STATUS fwdSetTimeouts(uint32_t readMs, uint32_t writeMs) {
  return g_link.fn.setTimeouts ? g_link.fn.setTimeouts(g_link.device, readMs, writeMs)
                            : VQZ_STATUS_NO_DRIVER;
}
FT_STATUS fwdGetQueueStatus(uint32_t* rxBytes) {
  return g_link.fn.getQueueStatus ? g_link.fn.getQueueStatus(g_link.device, rxBytes)
                               : VQZ_STATUS_NO_DRIVER;
}
FT_STATUS fwdSetLatencyTimer(uint8_t ms) {
  return g_link.fn.setLatencyTimer ? g_link.fn.setLatencyTimer(g_link.device, ms) : VQZ_STATUS_NO_DRIVER;
}
FT_STATUS fwdSetUsbParameters(uint32_t inSize, uint32_t outSize) {
  return g_link.fn.setUsbParameters ? g_link.fn.setUsbParameters(g_link.device, inSize, outSize)
                                 : VQZ_STATUS_NO_DRIVER;
}

// A command fits when it is present and no longer than the copy buffer of the function called;
// anything else is refused before a byte is sent.
bool commandFits(const uint8_t* cmd, int32_t len, int32_t bufferSize) {
  return cmd != nullptr && len >= 0 && len <= bufferSize;
}

// Copies the command into the zeroed buffer and writes it; the write status and count are not
// examined (a failed write shows up as a time-out of the answer).
void sendCopy(const uint8_t* cmd, int32_t len, uint8_t* copy) {
  std::memcpy(copy, cmd, static_cast<size_t>(len));
  uint32_t written = 0;
  fwdWrite(copy, static_cast<uint32_t>(len), &written);
}

// Writes the command, pauses after an auto-scale command and collects the acknowledge one
// byte at a time, up to and including its carriage return; `stored` counts the bytes read.
int32_t sendWithAck(const uint8_t* cmd, int32_t len, uint8_t* reply, int pollLimit, int& stored) {
  stored = 0;
  if (!commandFits(cmd, len, VQZ_SENDCMD_MAX) || reply == nullptr) return VQZ_STATUS_CMD_TOO_LONG;
  uint8_t copy[VQZ_SENDCMD_MAX] = {};
  sendCopy(cmd, len, copy);
  if (copy[0] == 'M' && copy[1] == 'S') std::this_thread::sleep_for(kAutoScalePause);

  int passes = 0;
  for (;;) {
    int polls = 0;
    for (;;) {
      uint32_t queued = 0;
      const FT_STATUS st = fwdGetQueueStatus(&queued);
      if (st != FT_OK) return static_cast<int32_t>(st);
      if (queued >= 1) break;
      std::this_thread::sleep_for(kPollInterval);
      if (++polls > pollLimit) return VQZ_STATUS_TIMEOUT;
    }
    uint8_t cell = 0;
    uint32_t got = 0;
    const FT_STATUS st = fwdRead(&cell, 1, &got);
    if (st != FT_OK) return static_cast<int32_t>(st);
    if (got == 1) {
      reply[stored++] = cell;
      if (cell == kCarriageReturn) return VQZ_STATUS_OK;
    }
    if (++passes > kMaxAckPasses) return VQZ_STATUS_TIMEOUT;
  }
}

// Writes the data command, waits until the whole block is queued and reads it in one go;
// `got` is the count the read delivered.
int32_t getBlock(const uint8_t* cmd, int32_t len, uint8_t* data, uint32_t blockSize, uint32_t& got) {
  got = 0;
  if (!commandFits(cmd, len, VQZ_GETDATA_MAX) || data == nullptr) return VQZ_STATUS_CMD_TOO_LONG;
  uint8_t copy[VQZ_GETDATA_MAX] = {};
  sendCopy(cmd, len, copy);

  int polls = 0;
  for (;;) {
    uint32_t queued = 0;
    const FT_STATUS st = fwdGetQueueStatus(&queued);
    if (st != FT_OK) return static_cast<int32_t>(st);
    if (queued >= blockSize) break;
    std::this_thread::sleep_for(kPollInterval);
    if (++polls > kDataBlockPolls) return VQZ_STATUS_TIMEOUT;
  }
  return static_cast<int32_t>(fwdRead(data, blockSize, &got));
}

// Loads the driver when needed, opens the first unit unless one is open, then purges and
// configures it.
int32_t openUnit(void** handle) {
  if (!g_link.driverLoaded) loadDriver();

  if (!g_link.deviceOpen) {
    FT_HANDLE opened = nullptr;
    const FT_STATUS st = fwdOpen(0, &opened);
    if (st != FT_OK) {
      releaseDriver();
      return static_cast<int32_t>(st);
    }
    g_link.device = opened;
    g_link.deviceOpen = true;
    if (handle != nullptr) *handle = opened;
  }

  bool purged = false;
  for (int i = 0; i < kPurgeAttempts && !purged; ++i) purged = fwdPurge(kPurgeBoth) == FT_OK;
  if (!purged) {
    fwdClose();
    releaseDriver();
    return VQZ_STATUS_PURGE_FAILED;
  }

  fwdSetTimeouts(kReadTimeoutMs, kWriteTimeoutMs);
  fwdSetUsbParameters(kUsbInTransferSize, kUsbOutTransferSize);
  fwdSetLatencyTimer(kLatencyMs);
  return VQZ_STATUS_OK;
}

int32_t sendOnly(const uint8_t* cmd, int32_t len) {
  if (!commandFits(cmd, len, VQZ_SENDONLY_MAX)) return VQZ_STATUS_CMD_TOO_LONG;
  uint8_t copy[VQZ_SENDONLY_MAX] = {};
  sendCopy(cmd, len, copy);
  return VQZ_STATUS_OK;
}

// One acknowledge exchange and its trace line.
int32_t exchangeAck(const char* function, const uint8_t* cmd, int32_t len, uint8_t* reply,
                    int pollLimit) {
  int stored = 0;
  const int32_t status = sendWithAck(cmd, len, reply, pollLimit, stored);
  if (vqz_trace::on())
    vqz_trace::acknowledge(function, cmd, len, VQZ_SENDCMD_MAX, status, reply, stored);
  return status;
}

// One data-block exchange and its trace line; `statusByte` when the block ends in one.
int32_t exchangeBlock(const char* function, const uint8_t* cmd, int32_t len, uint8_t* data,
                      uint32_t blockSize, bool statusByte) {
  uint32_t got = 0;
  const int32_t status = getBlock(cmd, len, data, blockSize, got);
  if (vqz_trace::on())
    vqz_trace::dataBlock(function, cmd, len, VQZ_GETDATA_MAX, status, data, got, blockSize,
                         statusByte);
  return status;
}

}  // namespace

extern "C" {

int32_t VqzUsbOpen(void** handle) {
  vqz_trace::begin();
  const int32_t status = openUnit(handle);
  if (vqz_trace::on()) vqz_trace::open(status);
  return status;
}

int32_t VqzUsbClose(void) {
  if (g_link.driverLoaded && g_link.deviceOpen) {
    fwdClose();
    releaseDriver();
  }
  if (vqz_trace::on()) vqz_trace::close(VQZ_STATUS_OK);
  return VQZ_STATUS_OK;
}

int32_t VqzUsbSendOnly(const uint8_t* cmd, int32_t len) {
  const int32_t status = sendOnly(cmd, len);
  if (vqz_trace::on()) vqz_trace::sendOnly(cmd, len, VQZ_SENDONLY_MAX, status);
  return status;
}

int32_t VqzUsbSendCmd(const uint8_t* cmd, int32_t len, uint8_t* reply) {
  return exchangeAck("VqzUsbSendCmd", cmd, len, reply, kLongWaitPolls);
}

int32_t VqzUsbSendCmd_Adv(const uint8_t* cmd, int32_t len, uint8_t* reply, uint8_t longWait) {
  return exchangeAck("VqzUsbSendCmd_Adv", cmd, len, reply,
                     longWait != 0 ? kLongWaitPolls : kShortWaitPolls);
}

int32_t VqzUsbGetData(const uint8_t* cmd, int32_t len, uint8_t* data) {
  return exchangeBlock("VqzUsbGetData", cmd, len, data, VQZ_DATA_BLOCK, true);
}

int32_t VqzUsbGetData_old(const uint8_t* cmd, int32_t len, uint8_t* data) {
  return exchangeBlock("VqzUsbGetData_old", cmd, len, data, VQZ_DATA_BLOCK_OLD, false);
}

}  // extern "C"
