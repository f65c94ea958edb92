// The libftdi1 driver without a unit attached, and its read-ahead ring.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "ScopedEnv.h"
#include "ZELK72P.h"
#include "byte_ring.h"
#include "ft_driver.h"

namespace {

using varnelta::ftdi::ByteRing;

// ---- read-ahead ring ------------------------------------------------------------------------

TEST(ByteRing, KeepsOrderAcrossTheWrapAndRefusesWhatDoesNotFit) {
  // With 8 places, 6 bytes in and 4 out leave 5 and 6 behind and 6 places free. The second push
  // therefore takes 7 to 12, running past the end of the storage to its start, and refuses 13.
  ByteRing ring(8);
  const uint8_t a[] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(ring.push(a, 6), 6u);
  uint8_t out[16] = {};
  ASSERT_EQ(ring.pop(out, 4), 4u);  // head now in the middle
  const uint8_t b[] = {7, 8, 9, 10, 11, 12, 13};
  EXPECT_EQ(ring.push(b, 7), 6u) << "only the free space is taken";
  EXPECT_EQ(ring.size(), 8u);
  EXPECT_EQ(ring.space(), 0u);
  EXPECT_EQ(ring.pop(out, 16), 8u);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(ring.pop(out, 1), 0u);
  ring.push(a, 3);
  ring.clear();
  EXPECT_EQ(ring.size(), 0u);
  EXPECT_EQ(ring.space(), 8u);
}

// Random pushes and pops of random sizes against a plain queue: no byte lost, doubled or
// reordered.
TEST(ByteRing, MatchesAPlainQueueUnderRandomTraffic) {
  // Requests go up to 1,499 bytes against 1,000 places, so both the full and the empty limit are
  // reached. The fixed seed repeats the same sequence on each run.
  ByteRing ring(1000);
  std::deque<uint8_t> model;
  std::mt19937 rng(12345);
  uint8_t next = 0;
  std::vector<uint8_t> in(1500), out(1500);
  for (int step = 0; step < 5000; ++step) {
    const size_t n = rng() % 1500;
    if (rng() % 2 == 0) {
      for (size_t i = 0; i < n; ++i) in[i] = next++;
      const size_t pushed = ring.push(in.data(), n);
      ASSERT_EQ(pushed, std::min(n, 1000 - model.size()));
      model.insert(model.end(), in.begin(), in.begin() + static_cast<std::ptrdiff_t>(pushed));
      // If 1,200 bytes are offered to an empty ring, 1,000 fit and the counter goes back by 200.
      // It wraps at 256 like the bytes themselves, so the stream continues without a gap.
      next = static_cast<uint8_t>(next - (n - pushed));  // refused bytes are offered again
    } else {
      const size_t popped = ring.pop(out.data(), n);
      ASSERT_EQ(popped, std::min(n, model.size()));
      for (size_t i = 0; i < popped; ++i) {
        ASSERT_EQ(out[i], model.front()) << "step " << step;
        model.pop_front();
      }
    }
    ASSERT_EQ(ring.size(), model.size());
  }
}

// ---- the driver with no unit attached --------------------------------------------------------

class FtdiDriverNoDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves the driver's functions at load time, so an unresolved one shows up here
    // and not in the middle of a test.
    lib_ = dlopen(VQZ_FTDI_DRIVER, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_, nullptr) << dlerror();
  }
  void TearDown() override {
    // TearDown also runs after SetUp has failed, when there is no library to close.
    if (lib_ != nullptr) dlclose(lib_);
  }
  template <typename Fn>
  Fn fn(const char* name) {
    auto f = reinterpret_cast<Fn>(dlsym(lib_, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  // A vendor/product pair no bridge carries: the test never touches a real device.
  ScopedEnv vid_{"VARNELTA_FTDI_VID", "0xFFFF"};
  // As members, both settings are constructed before SetUp loads the driver.
  ScopedEnv pid_{"VARNELTA_FTDI_PID", "0xFFFE"};
  void* lib_ = nullptr;
};

TEST_F(FtdiDriverNoDevice, OpenFailsAndTheDeviceLibraryPassesTheStatusOn) {
  auto open = fn<PFN_FT_Open>("FT_Open");
  ASSERT_NE(open, nullptr);
  // The variable's own address serves as a marker: it is not null, and an unchanged value shows
  // that the failed open wrote nothing.
  FT_HANDLE h = &h;
  const FT_STATUS st = open(0, &h);
  EXPECT_NE(st, FT_OK);
  EXPECT_EQ(h, &h) << "handle untouched on failure";

  // Points the device library at the same driver file, so its open must return the status that the
  // direct call just gave.
  ScopedEnv driver("VARNELTA_FTD2XX", VQZ_FTDI_DRIVER);
  void* unit = &unit;
  EXPECT_EQ(VqzUsbOpen(&unit), static_cast<int32_t>(st));
  EXPECT_EQ(unit, &unit);
  EXPECT_EQ(VqzUsbClose(), 0);
}

TEST_F(FtdiDriverNoDevice, CountsNoDevicesAndRefusesUnknownHandles) {
  auto list = fn<PFN_FT_ListDevices>("FT_ListDevices");
  auto read = fn<PFN_FT_Read>("FT_Read");
  auto queue = fn<PFN_FT_GetQueueStatus>("FT_GetQueueStatus");
  auto close = fn<PFN_FT_Close>("FT_Close");
  auto purge = fn<PFN_FT_Purge>("FT_Purge");
  ASSERT_TRUE(list && read && queue && close && purge);

  // Starts at 99 so that a count of 0 must have been written by the call.
  uint32_t count = 99;
  const FT_STATUS st = list(&count, nullptr, 0x80000000u);
  if (st == FT_OK) {
    EXPECT_EQ(count, 0u);
  }  // without any USB access the call fails instead

  // The address of a local variable stands for a handle the driver did not give out. The read must
  // refuse it and still set the byte count to 0, so a caller does not use stale data.
  int notADevice = 0;
  uint8_t buf[4];
  uint32_t got = 7;
  EXPECT_EQ(read(&notADevice, buf, 4, &got), FT_INVALID_HANDLE);
  EXPECT_EQ(got, 0u);
  uint32_t queued = 0;
  EXPECT_EQ(queue(&notADevice, &queued), FT_INVALID_HANDLE);
  EXPECT_EQ(purge(nullptr, FT_PURGE_RX | FT_PURGE_TX), FT_INVALID_HANDLE);
  EXPECT_EQ(close(&notADevice), FT_INVALID_HANDLE);
}

}  // namespace
