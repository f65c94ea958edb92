// The twelve bridge-driver calls over libftdi1, for a real unit on an FTDI USB bridge.
//
// Device choice: with neither VARNELTA_FTDI_VID nor VARNELTA_FTDI_PID set, every standard FTDI
// bridge (vendor 0x0403, products 0x6001, 0x6010, 0x6011, 0x6014, 0x6015) counts, and device
// index n is the n-th one found. With either set, only that exact pair counts; a missing half
// defaults to vendor 0x0403 or product 0x6001.
//
// libftdi1 has no receive-queue query, so FT_GetQueueStatus reads whatever the bridge holds into
// a read-ahead ring with a short USB time-out and reports the ring's fill; FT_Read serves the
// ring first and then waits on the bridge up to the read time-out.
#include <libftdi1/ftdi.h>
#include <libusb-1.0/libusb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "byte_ring.h"

#pragma GCC visibility push(default)
#include "ft_driver.h"
#pragma GCC visibility pop

namespace {

using varnelta::ftdi::ByteRing;
using Clock = std::chrono::steady_clock;

constexpr int kFtdiVendor = 0x0403;
constexpr int kDefaultProduct = 0x6001;
constexpr size_t kReadAheadBytes = 1u << 20;   // 1 MiB: about two seconds of a fast stream
constexpr size_t kPumpChunk = 16384;
constexpr int kPumpTimeoutMs = 20;             // one latency period is enough for a status packet
constexpr int kReadSliceMs = 100;              // a blocking read waits on the bridge in slices
constexpr uint32_t kDefaultTimeoutMs = 5000;   // until FT_SetTimeouts says otherwise

// Flags of FT_OpenEx and FT_ListDevices.
constexpr uint32_t kOpenBySerial = 1;
constexpr uint32_t kOpenByDescription = 2;
constexpr uint32_t kListNumberOnly = 0x80000000u;
constexpr uint32_t kListByIndex = 0x40000000u;
constexpr size_t kListStringSize = 64;  // caller's buffer for one serial number or description

struct Device {
  std::mutex lock;
  ftdi_context* ctx = nullptr;
  ByteRing ring{kReadAheadBytes};
  uint32_t readTimeoutMs = kDefaultTimeoutMs;
  uint32_t writeTimeoutMs = kDefaultTimeoutMs;
};

// Open devices by handle; a handle not in here is refused, so a stale or foreign handle never
// reaches libftdi.
std::mutex g_registryLock;
std::map<FT_HANDLE, std::shared_ptr<Device>> g_devices;

std::shared_ptr<Device> lookup(FT_HANDLE h) {
  std::lock_guard<std::mutex> guard(g_registryLock);
  const auto it = g_devices.find(h);
  return it == g_devices.end() ? nullptr : it->second;
}

// Parses a USB id such as "0x0403" or "1027"; -1 when unset or not a 16-bit number.
int envId(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return -1;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 0);
  if (*end != '\0' || v > 0xFFFF) return -1;
  return static_cast<int>(v);
}

// Vendor and product to look for; (0, 0) asks libftdi1 for all standard FTDI bridges.
std::pair<int, int> wantedIds() {
  const int vid = envId("VARNELTA_FTDI_VID");
  const int pid = envId("VARNELTA_FTDI_PID");
  if (vid < 0 && pid < 0) return {0, 0};
  return {vid >= 0 ? vid : kFtdiVendor, pid >= 0 ? pid : kDefaultProduct};
}

// The bridges present, in bus order. Owns the list and the context that found it.
class DeviceList {
 public:
  DeviceList() : ctx_(ftdi_new()) {
    if (ctx_ == nullptr) return;
    const auto [vid, pid] = wantedIds();
    count_ = ftdi_usb_find_all(ctx_, &list_, vid, pid);
  }
  ~DeviceList() {
    if (list_ != nullptr) ftdi_list_free(&list_);
    if (ctx_ != nullptr) ftdi_free(ctx_);
  }
  DeviceList(const DeviceList&) = delete;
  DeviceList& operator=(const DeviceList&) = delete;

  bool ok() const { return ctx_ != nullptr && count_ >= 0; }
  int count() const { return count_ < 0 ? 0 : count_; }
  libusb_device* at(int index) const {
    int i = 0;
    for (ftdi_device_list* d = list_; d != nullptr; d = d->next, ++i)
      if (i == index) return d->dev;
    return nullptr;
  }
  // Serial number (kOpenBySerial) or description (kOpenByDescription) of one device.
  std::string text(libusb_device* dev, uint32_t which) {
    char desc[128] = {};
    char serial[128] = {};
    if (ftdi_usb_get_strings(ctx_, dev, nullptr, 0, desc, sizeof desc, serial, sizeof serial) < 0)
      return {};
    return which == kOpenBySerial ? serial : desc;
  }

 private:
  ftdi_context* ctx_;
  ftdi_device_list* list_ = nullptr;
  int count_ = -1;
};

FT_STATUS openDevice(libusb_device* dev, FT_HANDLE* handle) {
  auto device = std::make_shared<Device>();
  device->ctx = ftdi_new();
  if (device->ctx == nullptr) return FT_OTHER_ERROR;
  if (ftdi_usb_open_dev(device->ctx, dev) < 0) {
    ftdi_free(device->ctx);
    return FT_DEVICE_NOT_OPENED;  // most often: no permission (see the udev rule)
  }
  std::lock_guard<std::mutex> guard(g_registryLock);
  const FT_HANDLE h = device.get();
  g_devices[h] = std::move(device);
  *handle = h;
  return FT_OK;
}

// One bulk read with the given USB time-out; a time-out counts as nothing read.
int readBridge(Device& d, uint8_t* dst, size_t n, int timeoutMs) {
  d.ctx->usb_read_timeout = timeoutMs;
  const int r = ftdi_read_data(d.ctx, dst, static_cast<int>(n));
  return r == LIBUSB_ERROR_TIMEOUT ? 0 : r;
}

// Moves what the bridge holds now into the ring, until it reports no more or the ring is full.
bool pump(Device& d) {
  uint8_t chunk[kPumpChunk];
  while (d.ring.space() > 0) {
    const size_t want = std::min(kPumpChunk, d.ring.space());
    const int r = readBridge(d, chunk, want, kPumpTimeoutMs);
    if (r < 0) return false;
    d.ring.push(chunk, static_cast<size_t>(r));
    if (static_cast<size_t>(r) < want) break;
  }
  return true;
}

// Runs fn on a live device under its lock; FT_INVALID_HANDLE for an unknown or closed handle.
template <typename Fn>
FT_STATUS withDevice(FT_HANDLE h, Fn fn) {
  const std::shared_ptr<Device> d = lookup(h);
  if (!d) return FT_INVALID_HANDLE;
  std::lock_guard<std::mutex> guard(d->lock);
  if (d->ctx == nullptr) return FT_INVALID_HANDLE;
  return fn(*d);
}

}  // namespace

extern "C" {

FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle) {
  if (handle == nullptr || deviceNumber < 0) return FT_INVALID_PARAMETER;
  DeviceList list;
  if (!list.ok()) return FT_OTHER_ERROR;
  libusb_device* dev = list.at(deviceNumber);
  if (dev == nullptr) return FT_DEVICE_NOT_FOUND;
  return openDevice(dev, handle);
}

FT_STATUS FT_OpenEx(void* arg, uint32_t flags, FT_HANDLE* handle) {
  if (handle == nullptr || arg == nullptr) return FT_INVALID_PARAMETER;
  if (flags != kOpenBySerial && flags != kOpenByDescription) return FT_INVALID_PARAMETER;
  const std::string wanted(static_cast<const char*>(arg));
  DeviceList list;
  if (!list.ok()) return FT_OTHER_ERROR;
  for (int i = 0; i < list.count(); ++i) {
    libusb_device* dev = list.at(i);
    if (list.text(dev, flags) == wanted) return openDevice(dev, handle);
  }
  return FT_DEVICE_NOT_FOUND;
}

FT_STATUS FT_ListDevices(void* arg1, void* arg2, uint32_t flags) {
  if (arg1 == nullptr && !(flags & kListByIndex)) return FT_INVALID_PARAMETER;
  DeviceList list;
  if (!list.ok()) return FT_OTHER_ERROR;
  if (flags == kListNumberOnly) {
    *static_cast<uint32_t*>(arg1) = static_cast<uint32_t>(list.count());
    return FT_OK;
  }
  const uint32_t which = flags & ~kListByIndex;
  if ((flags & kListByIndex) && arg2 != nullptr &&
      (which == kOpenBySerial || which == kOpenByDescription)) {
    libusb_device* dev = list.at(static_cast<int>(reinterpret_cast<uintptr_t>(arg1)));
    if (dev == nullptr) return FT_DEVICE_NOT_FOUND;
    const std::string text = list.text(dev, which);
    const size_t n = std::min(text.size(), kListStringSize - 1);
    std::memcpy(arg2, text.data(), n);
    static_cast<char*>(arg2)[n] = '\0';
    return FT_OK;
  }
  return FT_INVALID_PARAMETER;
}

FT_STATUS FT_Close(FT_HANDLE h) {
  std::shared_ptr<Device> d;
  {
    std::lock_guard<std::mutex> guard(g_registryLock);
    const auto it = g_devices.find(h);
    if (it == g_devices.end()) return FT_INVALID_HANDLE;
    d = it->second;
    g_devices.erase(it);
  }
  std::lock_guard<std::mutex> guard(d->lock);
  ftdi_usb_close(d->ctx);
  ftdi_free(d->ctx);
  d->ctx = nullptr;
  return FT_OK;
}

FT_STATUS FT_ResetDevice(FT_HANDLE h) {
  return withDevice(h, [](Device& d) {
    d.ring.clear();
    return ftdi_usb_reset(d.ctx) < 0 ? FT_IO_ERROR : FT_OK;
  });
}

FT_STATUS FT_Purge(FT_HANDLE h, uint32_t mask) {
  return withDevice(h, [mask](Device& d) {
    if (mask & FT_PURGE_RX) {
      d.ring.clear();
      if (ftdi_tciflush(d.ctx) < 0) return FT_IO_ERROR;
    }
    if ((mask & FT_PURGE_TX) && ftdi_tcoflush(d.ctx) < 0) return FT_IO_ERROR;
    return FT_OK;
  });
}

FT_STATUS FT_SetTimeouts(FT_HANDLE h, uint32_t readMs, uint32_t writeMs) {
  return withDevice(h, [readMs, writeMs](Device& d) {
    d.readTimeoutMs = readMs != 0 ? readMs : kDefaultTimeoutMs;
    d.writeTimeoutMs = writeMs != 0 ? writeMs : kDefaultTimeoutMs;
    return FT_OK;
  });
}

FT_STATUS FT_SetLatencyTimer(FT_HANDLE h, uint8_t ms) {
  if (ms == 0) return FT_INVALID_PARAMETER;
  return withDevice(h, [ms](Device& d) {
    return ftdi_set_latency_timer(d.ctx, ms) < 0 ? FT_IO_ERROR : FT_OK;
  });
}

FT_STATUS FT_SetUSBParameters(FT_HANDLE h, uint32_t inSize, uint32_t outSize) {
  return withDevice(h, [inSize, outSize](Device& d) {
    if (inSize != 0 && ftdi_read_data_set_chunksize(d.ctx, inSize) < 0) return FT_IO_ERROR;
    if (outSize != 0 && ftdi_write_data_set_chunksize(d.ctx, outSize) < 0) return FT_IO_ERROR;
    return FT_OK;
  });
}

FT_STATUS FT_Write(FT_HANDLE h, void* buf, uint32_t len, uint32_t* written) {
  if (written == nullptr || (buf == nullptr && len != 0)) return FT_INVALID_PARAMETER;
  *written = 0;
  if (len == 0) return lookup(h) ? FT_OK : FT_INVALID_HANDLE;
  return withDevice(h, [buf, len, written](Device& d) {
    d.ctx->usb_write_timeout = static_cast<int>(std::min<uint32_t>(d.writeTimeoutMs, 0x7FFFFFFF));
    const int r = ftdi_write_data(d.ctx, static_cast<const unsigned char*>(buf),
                                  static_cast<int>(std::min<uint32_t>(len, 0x7FFFFFFF)));
    if (r < 0) return FT_IO_ERROR;
    *written = static_cast<uint32_t>(r);
    return FT_OK;
  });
}

FT_STATUS FT_Read(FT_HANDLE h, void* buf, uint32_t len, uint32_t* got) {
  if (got == nullptr || (buf == nullptr && len != 0)) return FT_INVALID_PARAMETER;
  *got = 0;
  return withDevice(h, [buf, len, got](Device& d) {
    auto* dst = static_cast<uint8_t*>(buf);
    size_t n = d.ring.pop(dst, len);
    const auto deadline = Clock::now() + std::chrono::milliseconds(d.readTimeoutMs);
    FT_STATUS status = FT_OK;
    while (n < len) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) break;
      const int slice = static_cast<int>(std::min<int64_t>(left.count(), kReadSliceMs));
      const int r = readBridge(d, dst + n, len - n, slice);
      if (r < 0) {
        status = FT_IO_ERROR;
        break;
      }
      n += static_cast<size_t>(r);
    }
    *got = static_cast<uint32_t>(n);
    return status;
  });
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE h, uint32_t* rxBytes) {
  if (rxBytes == nullptr) return FT_INVALID_PARAMETER;
  return withDevice(h, [rxBytes](Device& d) {
    const bool ok = pump(d);
    *rxBytes = static_cast<uint32_t>(d.ring.size());
    return ok ? FT_OK : FT_IO_ERROR;
  });
}

}  // extern "C"
