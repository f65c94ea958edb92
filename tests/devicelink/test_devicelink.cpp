// The device library against a scripted bridge driver: loading, open/close, the acknowledge
// and data-block exchanges, their limits and the status codes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "ZELK72P.h"
#include "scripted_driver.h"

namespace {

// Drives the VqzUsb functions against the scripted driver and checks the returned status, the
// bytes left in the caller's buffers and the calls the driver recorded. The fixture clears the
// script and names the driver through an environment variable before each test, then closes the
// device afterwards. Replies and faults are scripted before the exchange starts, because the
// library call blocks until it has a result. Buffers are filled with this byte beforehand, so a
// position that still holds it shows where the library did not write.
constexpr uint8_t kUntouched = 0xAA;

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The last argument overwrites an earlier value, so a test can switch to another driver after
// SetUp. The function returns void because ASSERT_EQ needs that; a failure leaves this helper but
// not its caller.
void useDriver(const char* path) { ASSERT_EQ(setenv("VARNELTA_FTD2XX", path, 1), 0); }

void queueReply(const std::string& s, uint32_t pollsBefore = 0) {
  sd_queue_reply(reinterpret_cast<const uint8_t*>(s.data()), static_cast<uint32_t>(s.size()),
                 pollsBefore);
}

// Built from pointer and size, since a command may contain zero bytes.
std::string written() {
  return std::string(reinterpret_cast<const char*>(sd_written_bytes()), sd_written_size());
}

// Refers to the live record, not a snapshot: later driver calls and sd_reset show through it.
const sd_record& rec() { return *sd_get_record(); }

class DeviceLink : public ::testing::Test {
 protected:
  void SetUp() override {
    sd_reset();
    useDriver(VQZ_SCRIPTED_DRIVER);
  }
  // The library keeps the open device between calls, so a test that left it open would make the
  // next test's VqzUsbOpen a second open. Closing when nothing is open is allowed and returns 0.
  void TearDown() override { VqzUsbClose(); }

  // The ASSERTs end this helper only; the calling test goes on after a failure.
  void openUnit() {
    void* h = nullptr;
    ASSERT_EQ(VqzUsbOpen(&h), VQZ_STATUS_OK);
    ASSERT_EQ(h, sd_handle());
  }

  // Runs one command/acknowledge exchange; the reply buffer starts filled with kUntouched.
  int32_t exchange(const std::string& cmd, std::vector<uint8_t>& reply, int longWait = -1) {
    reply.assign(64, kUntouched);
    const auto c = bytes(cmd);
    // A negative longWait selects the plain call, which has no wait flag; 0 and above go to the
    // _Adv call as its flag.
    if (longWait < 0) return VqzUsbSendCmd(c.data(), static_cast<int32_t>(c.size()), reply.data());
    return VqzUsbSendCmd_Adv(c.data(), static_cast<int32_t>(c.size()), reply.data(),
                             static_cast<uint8_t>(longWait));
  }
};

// ---- loading and opening -------------------------------------------------------------------

TEST_F(DeviceLink, MissingDriverGivesStatus1AndTheNextOpenLoadsAgain) {
  // An absolute path is opened directly, while a bare name makes dlopen search the library
  // directories; both must fail alike.
  for (const char* absent : {"/nonexistent/folder/libftd2xx.so", "libvqz_no_such_driver.so"}) {
    useDriver(absent);
    // The variable's own address serves as a marker: it is neither null nor the driver's handle,
    // so a write by the library would show.
    void* h = &h;
    EXPECT_EQ(VqzUsbOpen(&h), VQZ_STATUS_NO_DRIVER) << absent;
    EXPECT_EQ(h, &h) << "out variable must stay untouched";
  }
  EXPECT_EQ(VqzUsbClose(), 0);

  useDriver(VQZ_SCRIPTED_DRIVER);
  openUnit();
  // The two failed attempts mapped no driver, so just the last open counts as a load.
  EXPECT_EQ(rec().loads, 1);
}

// One driver variant with the status its open must return and how often each driver call must then
// have been made.
struct MissingExport {
  const char* name;
  const char* driver;
  int32_t openStatus;
  int opens, purges, closes, timeouts, latency, usb;
};

// Found by GoogleTest through argument-dependent lookup; without it a failure would print the raw
// bytes of the struct.
void PrintTo(const MissingExport& c, std::ostream* os) { *os << c.name; }

class DeviceLinkMissingExport : public DeviceLink,
                                public ::testing::WithParamInterface<MissingExport> {};

// Resolution stops at the first name the driver lacks; the calls after it stay unset too.
TEST_P(DeviceLinkMissingExport, ResolutionStopsAtFirstMissingName) {
  const MissingExport& c = GetParam();
  // Replaces the complete driver chosen in SetUp; this must happen before the open, which is what
  // loads the library.
  useDriver(c.driver);
  void* h = nullptr;
  EXPECT_EQ(VqzUsbOpen(&h), c.openStatus);
  EXPECT_EQ(rec().calls[SD_OPEN], c.opens);
  EXPECT_EQ(rec().calls[SD_PURGE], c.purges);
  EXPECT_EQ(rec().calls[SD_CLOSE], c.closes);
  EXPECT_EQ(rec().calls[SD_SETTIMEOUTS], c.timeouts);
  EXPECT_EQ(rec().calls[SD_SETLATENCY], c.latency);
  EXPECT_EQ(rec().calls[SD_SETUSB], c.usb);
  // These three are not part of opening a device, whether or not the variant exports them.
  EXPECT_EQ(rec().calls[SD_OPENEX] + rec().calls[SD_LIST] + rec().calls[SD_RESET], 0);
  // A failed open must not keep a half-resolved driver: the repeat has to load it afresh and fail
  // the same way, which takes loads from 1 to 2.
  if (c.openStatus != VQZ_STATUS_OK) {
    EXPECT_EQ(rec().unloads, 1) << "a failed open releases the driver";
    EXPECT_EQ(VqzUsbOpen(&h), c.openStatus);
    EXPECT_EQ(rec().loads, 2) << "the next open loads the driver again";
  }
}

// The six numbers are the expected calls of FT_Open, FT_Purge, FT_Close, FT_SetTimeouts,
// FT_SetLatencyTimer and FT_SetUSBParameters, in that order. So 1, 1, 0, 1, 0, 0 is a device
// opened, purged and given timeouts, but with no latency or USB sizes set. In the NoOpenEx row the
// purge status comes back although the driver saw no purge, because an unset purge counts as a
// failed one.
INSTANTIATE_TEST_SUITE_P(
    Variants, DeviceLinkMissingExport,
    ::testing::Values(
        // FT_Read missing: FT_Open, resolved after it, stays unset.
        MissingExport{"NoRead", VQZ_SCRIPTED_DRIVER_NO_READ, VQZ_STATUS_NO_DRIVER, 0, 0, 0, 0, 0, 0},
        // FT_OpenEx missing: FT_Open works, but purge and close stay unset.
        MissingExport{"NoOpenEx", VQZ_SCRIPTED_DRIVER_NO_OPENEX, VQZ_STATUS_PURGE_FAILED, 1, 0, 0, 0, 0, 0},
        // FT_GetQueueStatus missing: the open succeeds, the last two settings are not made.
        MissingExport{"NoGetQueueStatus", VQZ_SCRIPTED_DRIVER_NO_QUEUE, VQZ_STATUS_OK, 1, 1, 0, 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceLink, UnsetEntryPointGivesStatus1InExchanges) {
  useDriver(VQZ_SCRIPTED_DRIVER_NO_QUEUE);
  void* h = nullptr;
  ASSERT_EQ(VqzUsbOpen(&h), VQZ_STATUS_OK);
  std::vector<uint8_t> reply;
  EXPECT_EQ(exchange("MG\r", reply), VQZ_STATUS_NO_DRIVER);
  std::vector<uint8_t> block(VQZ_DATA_BLOCK);
  const auto og = bytes("OG\r");
  EXPECT_EQ(VqzUsbGetData(og.data(), 3, block.data()), VQZ_STATUS_NO_DRIVER);
  // Both commands reached the driver: the unset poll function matters only after the write, so
  // status 1 here does not mean that nothing was sent.
  EXPECT_EQ(written(), "MG\rOG\r");
}

TEST_F(DeviceLink, OpenConfiguresTheDriverAndHandsOutItsHandle) {
  void* h = nullptr;
  ASSERT_EQ(VqzUsbOpen(&h), VQZ_STATUS_OK);
  EXPECT_EQ(h, sd_handle());
  EXPECT_EQ(rec().loads, 1);
  EXPECT_EQ(rec().openIndex, 0);
  // One purge is enough when the first succeeds; the retries are tested separately.
  EXPECT_EQ(rec().calls[SD_PURGE], 1);
  EXPECT_EQ(rec().purgeMask, FT_PURGE_RX | FT_PURGE_TX);
  EXPECT_EQ(rec().readTimeout, 60000u);
  EXPECT_EQ(rec().writeTimeout, 1000u);
  EXPECT_EQ(rec().usbIn, 63360u);
  EXPECT_EQ(rec().usbOut, 0u);
  EXPECT_EQ(rec().latency, 2);
  EXPECT_EQ(rec().calls[SD_OPENEX] + rec().calls[SD_LIST] + rec().calls[SD_RESET], 0);
  // Zero means each call that takes a handle got the one FT_Open gave out.
  EXPECT_EQ(rec().handleMismatches, 0);
}

TEST_F(DeviceLink, SecondOpenSkipsFtOpenKeepsOutVariableAndConfiguresAgain) {
  openUnit();
  void* h = &h;
  EXPECT_EQ(VqzUsbOpen(&h), VQZ_STATUS_OK);
  // A repeated open does not fill the out variable, so a caller must keep the handle from the
  // first one.
  EXPECT_EQ(h, &h);
  EXPECT_EQ(rec().calls[SD_OPEN], 1);
  EXPECT_EQ(rec().loads, 1);
  // The counts cover both opens: one purge and one round of settings each.
  EXPECT_EQ(rec().calls[SD_PURGE], 2);
  EXPECT_EQ(rec().calls[SD_SETTIMEOUTS], 2);
  EXPECT_EQ(rec().calls[SD_SETUSB], 2);
  EXPECT_EQ(rec().calls[SD_SETLATENCY], 2);
}

TEST_F(DeviceLink, CloseReleasesTheDriverOnlyWhenOpen) {
  EXPECT_EQ(VqzUsbClose(), 0);
  // Closing with nothing open must not load the driver just to find that out.
  EXPECT_EQ(rec().loads, 0);
  EXPECT_EQ(rec().calls[SD_CLOSE], 0);

  openUnit();
  EXPECT_EQ(VqzUsbClose(), 0);
  EXPECT_EQ(rec().calls[SD_CLOSE], 1);
  EXPECT_EQ(rec().unloads, 1);
  EXPECT_EQ(rec().handleMismatches, 0);

  EXPECT_EQ(VqzUsbClose(), 0);
  // Still 1 after the second close, so the handle is not given back twice.
  EXPECT_EQ(rec().calls[SD_CLOSE], 1);

  openUnit();
  EXPECT_EQ(rec().loads, 2);
}

TEST_F(DeviceLink, FailedFtOpenPassesItsStatusAndReleasesTheDriver) {
  sd_set_open_status(FT_DEVICE_NOT_FOUND);
  void* h = &h;
  EXPECT_EQ(VqzUsbOpen(&h), static_cast<int32_t>(FT_DEVICE_NOT_FOUND));
  EXPECT_EQ(h, &h);
  EXPECT_EQ(rec().unloads, 1);
  // Without a handle there is nothing to purge, so the open has to stop right after FT_Open.
  EXPECT_EQ(rec().calls[SD_PURGE], 0);
  EXPECT_EQ(VqzUsbClose(), 0);
  EXPECT_EQ(rec().calls[SD_CLOSE], 0) << "nothing is open after a failed open";

  // The open status stays in force until it is changed, unlike a read fault, which clears itself.
  sd_set_open_status(FT_OK);
  openUnit();
  EXPECT_EQ(rec().loads, 2);
}

TEST_F(DeviceLink, PurgeIsTriedFiveTimesBeforeTheOpenFails) {
  // Four failures and then a success make five calls, the last attempt that can still save the
  // open.
  sd_fail_purges(4, FT_IO_ERROR);
  openUnit();
  EXPECT_EQ(rec().calls[SD_PURGE], 5);
  EXPECT_EQ(VqzUsbClose(), 0);

  // Starts the counts from zero again, so the figures below belong to the failing open alone.
  sd_reset();
  sd_fail_purges(5, FT_IO_ERROR);
  void* h = nullptr;
  EXPECT_EQ(VqzUsbOpen(&h), VQZ_STATUS_PURGE_FAILED);
  EXPECT_EQ(rec().calls[SD_PURGE], 5);
  // FT_Open had succeeded by then, so the handle must be given back before the driver is released.
  EXPECT_EQ(rec().calls[SD_CLOSE], 1);
  EXPECT_EQ(rec().calls[SD_SETTIMEOUTS], 0);
  EXPECT_EQ(rec().unloads, 1);
  EXPECT_EQ(VqzUsbClose(), 0);
  EXPECT_EQ(rec().calls[SD_CLOSE], 1) << "the failed open left nothing open";
}

// ---- command and acknowledge ---------------------------------------------------------------

TEST_F(DeviceLink, AcknowledgeIsStoredWithItsCarriageReturnAndNothingAfterIt) {
  openUnit();
  queueReply("Y1\r");
  std::vector<uint8_t> reply;
  ASSERT_EQ(exchange("OP\r", reply), VQZ_STATUS_OK);
  EXPECT_EQ(std::string(reply.begin(), reply.begin() + 3), "Y1\r");
  // The library adds no terminating zero; the carriage return is the only end mark a caller gets.
  EXPECT_EQ(reply[3], kUntouched);
  EXPECT_EQ(written(), "OP\r");
  EXPECT_EQ(rec().handleMismatches, 0);
}

TEST_F(DeviceLink, SendOnlyWritesTheCommandAndReadsNothing) {
  openUnit();
  const auto cmd = bytes("LS\r");
  EXPECT_EQ(VqzUsbSendOnly(cmd.data(), 3), VQZ_STATUS_OK);
  EXPECT_EQ(written(), "LS\r");
  // Not even a poll is made, so a reply the device sends would remain queued for a later call.
  EXPECT_EQ(rec().calls[SD_QUEUE] + rec().calls[SD_READ], 0);
}

// One reply length and number of empty reads, with the status expected from them.
struct AckCase {
  int bytesBeforeCr;
  int emptyReads;
  int32_t status;
};

void PrintTo(const AckCase& c, std::ostream* os) {
  *os << c.bytesBeforeCr << " bytes, " << c.emptyReads << " empty reads";
}

class DeviceLinkAckLength : public DeviceLink, public ::testing::WithParamInterface<AckCase> {};

// At most 40 passes may end without the carriage return; a read that delivers nothing is a pass.
TEST_P(DeviceLinkAckLength, FortyPassesBeforeTheCarriageReturn) {
  const AckCase& c = GetParam();
  openUnit();
  const std::string body(static_cast<size_t>(c.bytesBeforeCr), 'Y');
  queueReply(body + "\r");
  // The empty reads come first and take no byte from the queue, so they use up passes without
  // shortening the reply.
  sd_short_reads(c.emptyReads);
  std::vector<uint8_t> reply;
  EXPECT_EQ(exchange("MR\r", reply, 0), c.status);
  if (c.status == VQZ_STATUS_OK) {
    EXPECT_EQ(std::string(reply.begin(), reply.begin() + c.bytesBeforeCr + 1), body + "\r");
    EXPECT_EQ(reply[c.bytesBeforeCr + 1], kUntouched);
  } else {
    // The bytes read so far stay in the reply buffer; nothing beyond them is written.
    const int kept = 41 - c.emptyReads;
    // A timeout takes 41 passes without a carriage return, and each pass that was not empty stored
    // one byte. With 41 bytes and no empty reads that keeps 41; with 35 bytes and 6 empty reads it
    // keeps 35.
    EXPECT_EQ(std::string(reply.begin(), reply.begin() + kept), std::string(kept, 'Y'));
    EXPECT_EQ(reply[kept], kUntouched);
  }
}

// Pairs on either side of the limit: 40 + 0 and 35 + 5 make 40 passes, and the carriage return
// arrives on the next; 41 + 0 and 35 + 6 make 41 and time out.
INSTANTIATE_TEST_SUITE_P(Lengths, DeviceLinkAckLength,
                         ::testing::Values(AckCase{40, 0, VQZ_STATUS_OK},
                                           AckCase{41, 0, VQZ_STATUS_TIMEOUT},
                                           AckCase{35, 5, VQZ_STATUS_OK},
                                           AckCase{35, 6, VQZ_STATUS_TIMEOUT}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must be unique within the suite.
                           return std::to_string(info.param.bytesBeforeCr) + "Bytes" +
                                  std::to_string(info.param.emptyReads) + "EmptyReads";
                         });

TEST_F(DeviceLink, AutoScaleCommandPausesTwoSecondsBeforeTheAcknowledge) {
  openUnit();
  queueReply("Y\r");
  std::vector<uint8_t> reply;
  // The steady clock is used because a change of the system time cannot disturb the measured
  // pause.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(exchange("MS\r", reply, 1), VQZ_STATUS_OK);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
  EXPECT_EQ(rec().calls[SD_QUEUE], 2) << "one poll per byte: the reply was ready after the pause";
}

// Per-byte poll limits, counted in the driver: 400 polls in short mode, 6,000 otherwise. Each
// poll sleeps 10 ms for real, so these cases cost a few seconds each.
TEST_F(DeviceLink, ShortWaitGivesUpAfter400EmptyPolls) {
  openUnit();
  // A wait of 401 would make the reply readable on poll 402, one poll after the library has given
  // up.
  queueReply("Y\r", 401);
  std::vector<uint8_t> reply;
  EXPECT_EQ(exchange("MG\r", reply, 0), VQZ_STATUS_TIMEOUT);
  // 400 empty polls are tolerated and the 401st ends the wait.
  EXPECT_EQ(rec().calls[SD_QUEUE], 401);
  EXPECT_EQ(reply[0], kUntouched);
}

TEST_F(DeviceLink, ShortWaitLimitCountsAgainForEveryByte) {
  openUnit();
  // The two waits add up to 500 empty polls, more than the limit of 400, yet neither byte alone
  // needs more than 250. A limit counted over the whole reply would fail here.
  queueReply("Y", 250);
  queueReply("\r", 250);
  std::vector<uint8_t> reply;
  EXPECT_EQ(exchange("MG\r", reply, 0), VQZ_STATUS_OK);
  EXPECT_EQ(std::string(reply.begin(), reply.begin() + 2), "Y\r");
}

TEST_F(DeviceLink, LongWaitOutlastsTheShortLimit) {
  openUnit();
  std::vector<uint8_t> reply;
  // 500 empty polls lie above the short limit of 400 and far below the long one of 6,000, so
  // success proves which limit applied.
  queueReply("Y\r", 500);
  EXPECT_EQ(exchange("MG\r", reply, 0x80), VQZ_STATUS_OK) << "any nonzero flag is the long wait";
  // The first exchange read its reply to the end, so this chunk is the only one queued and its
  // wait starts fresh.
  queueReply("Y\r", 500);
  EXPECT_EQ(exchange("MG\r", reply), VQZ_STATUS_OK) << "VqzUsbSendCmd always waits long";
}

// ---- data blocks ----------------------------------------------------------------------------

std::string pattern(size_t n) {
  // Gives 3, 10, 17 and so on, modulo 256. As 7 is odd, all 256 byte values occur before the
  // sequence repeats, so lost or shifted bytes show up. Zero and the carriage return are among
  // them, which checks that block data is not treated as text.
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return s;
}

TEST_F(DeviceLink, DataBlockIsReadWholeAndLaterBytesStayQueued) {
  openUnit();
  const std::string block = pattern(VQZ_DATA_BLOCK);
  // Poll 4 releases the first 1000 bytes, polls 5 and 6 still report 1000, and poll 7 reports the
  // whole block plus the extra byte. The library has to keep polling through the partial count.
  queueReply(block.substr(0, 1000), 3);
  queueReply(block.substr(1000) + "Z", 2);
  // The extra element is a guard: it must keep its fill byte although the driver has one more byte
  // to give.
  std::vector<uint8_t> data(VQZ_DATA_BLOCK + 1, kUntouched);
  const auto og = bytes("OG\r");
  ASSERT_EQ(VqzUsbGetData(og.data(), 3, data.data()), VQZ_STATUS_OK);
  EXPECT_EQ(std::string(data.begin(), data.begin() + VQZ_DATA_BLOCK), block);
  EXPECT_EQ(data[VQZ_DATA_BLOCK], kUntouched);
  // A single read shows that the library waited for the full block and did not collect it in
  // pieces.
  EXPECT_EQ(rec().calls[SD_READ], 1);
  EXPECT_EQ(rec().lastReadLen, static_cast<uint32_t>(VQZ_DATA_BLOCK));
  // The trailing Z is still in the queue, since the read asked for exactly one block.
  EXPECT_EQ(sd_rx_size(), 1u);
  EXPECT_EQ(written(), "OG\r");
}

TEST_F(DeviceLink, ShortBlockTimesOutWhileTheOldCallAcceptsIt) {
  openUnit();
  const std::string block = pattern(VQZ_DATA_BLOCK_OLD);
  const auto og = bytes("OG\r");
  std::vector<uint8_t> data(VQZ_DATA_BLOCK, kUntouched);

  queueReply(block);
  EXPECT_EQ(VqzUsbGetData(og.data(), 3, data.data()), VQZ_STATUS_TIMEOUT);
  // The polls reported the short block but never enough bytes, so the library gave up on poll 201
  // without reading.
  EXPECT_EQ(rec().calls[SD_QUEUE], 201);
  EXPECT_EQ(rec().calls[SD_READ], 0);
  // The partial block is not handed over on a timeout, so the same buffer can serve the second
  // half of the test with its fill intact.
  EXPECT_EQ(data[0], kUntouched);

  // A null out variable is accepted here because the device is already open and a repeated open
  // does not write it. Without the purge, the old block would still be queued and would satisfy
  // the next call in place of the new one.
  ASSERT_EQ(VqzUsbOpen(nullptr), VQZ_STATUS_OK);  // purges the leftover bytes
  queueReply(block);
  ASSERT_EQ(VqzUsbGetData_old(og.data(), 3, data.data()), VQZ_STATUS_OK);
  EXPECT_EQ(std::string(data.begin(), data.begin() + VQZ_DATA_BLOCK_OLD), block);
  // The old block is the shorter one, so the first byte behind it must be untouched.
  EXPECT_EQ(data[VQZ_DATA_BLOCK_OLD], kUntouched);
  EXPECT_EQ(rec().lastReadLen, static_cast<uint32_t>(VQZ_DATA_BLOCK_OLD));
}

// ---- driver errors are passed through unchanged ---------------------------------------------

enum class Exchange { Ack, Block };
enum class Fault { Poll, Read };

// Combines the kind of exchange, the driver call that fails and the status it fails with.
struct FaultCase {
  Exchange exchange;
  Fault fault;
  FT_STATUS status;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << (c.exchange == Exchange::Ack ? "ack" : "block") << (c.fault == Fault::Poll ? " poll " : " read ")
      << c.status;
}

class DeviceLinkDriverError : public DeviceLink, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DeviceLinkDriverError, StatusIsReturnedAtOnce) {
  const FaultCase& c = GetParam();
  openUnit();
  if (c.fault == Fault::Poll) {
    // The number counts from the next poll, and opening makes no polls, so this hits the second
    // poll of the exchange.
    sd_fail_poll(2, c.status);
  } else {
    sd_fail_read(c.status);
  }
  int32_t result = 0;
  std::vector<uint8_t> out(VQZ_DATA_BLOCK, kUntouched);
  if (c.exchange == Exchange::Ack) {
    // A wait of 1 leaves the first poll empty and releases the reply on the second. The read fault
    // is therefore reached after two polls, the same number as the poll fault.
    queueReply("Y\r", 1);
    const auto cmd = bytes("MG\r");
    result = VqzUsbSendCmd_Adv(cmd.data(), 3, out.data(), 1);
  } else {
    queueReply(pattern(VQZ_DATA_BLOCK), 1);
    const auto cmd = bytes("OG\r");
    result = VqzUsbGetData(cmd.data(), 3, out.data());
  }
  EXPECT_EQ(result, static_cast<int32_t>(c.status));
  // Two polls in each case: the library stops at the first error instead of polling on until its
  // limit, even with the long wait.
  EXPECT_EQ(rec().calls[SD_QUEUE], 2);
  // A failed poll must prevent the read, and a failed read must not be tried again.
  EXPECT_EQ(rec().calls[SD_READ], c.fault == Fault::Read ? 1 : 0);
  if (c.exchange == Exchange::Ack) {
    EXPECT_EQ(out[0], kUntouched);
  }
}

// The statuses differ between the cases, so a library that returned one fixed error code could not
// pass them all.
INSTANTIATE_TEST_SUITE_P(Faults, DeviceLinkDriverError,
                         ::testing::Values(FaultCase{Exchange::Ack, Fault::Poll, FT_IO_ERROR},
                                           FaultCase{Exchange::Ack, Fault::Read, 7},
                                           FaultCase{Exchange::Block, Fault::Poll, 5},
                                           FaultCase{Exchange::Block, Fault::Read, FT_IO_ERROR}),
                         [](const auto& info) {
                           return std::string(info.param.exchange == Exchange::Ack ? "Ack" : "Block") +
                                  (info.param.fault == Fault::Poll ? "Poll" : "Read") +
                                  std::to_string(info.param.status);
                         });

// ---- command lengths ------------------------------------------------------------------------

enum class Call { SendOnly, SendCmd, SendCmdAdv, GetData, GetDataOld };

// One call with the length to pass and whether the command pointer is null.
struct LengthCase {
  Call call;
  int32_t len;
  bool nullCommand;
};

// The result becomes part of test names, so it may hold only letters, digits and underscores.
const char* callName(Call call) {
  switch (call) {
    case Call::SendOnly: return "SendOnly";
    case Call::SendCmd: return "SendCmd";
    case Call::SendCmdAdv: return "SendCmdAdv";
    case Call::GetData: return "GetData";
    case Call::GetDataOld: return "GetDataOld";
  }
  return "";
}

// Gives the five functions one signature, so a single test body can cover them. SendOnly has no
// reply and ignores out; SendCmdAdv runs with the short wait.
int32_t invoke(Call call, const uint8_t* cmd, int32_t len, uint8_t* out) {
  switch (call) {
    case Call::SendOnly: return VqzUsbSendOnly(cmd, len);
    case Call::SendCmd: return VqzUsbSendCmd(cmd, len, out);
    case Call::SendCmdAdv: return VqzUsbSendCmd_Adv(cmd, len, out, 0);
    case Call::GetData: return VqzUsbGetData(cmd, len, out);
    case Call::GetDataOld: return VqzUsbGetData_old(cmd, len, out);
  }
  return -1;
}

// Needed besides the struct overload, because DeviceLinkLongestCommand uses a bare Call as its
// parameter.
void PrintTo(Call c, std::ostream* os) { *os << callName(c); }
void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << callName(c.call) << " len " << c.len << (c.nullCommand ? " null" : "");
}

class DeviceLinkRefusedCommand : public DeviceLink,
                                 public ::testing::WithParamInterface<LengthCase> {};

// A command longer than the function's copy buffer, a negative length or a missing buffer is
// refused with 97 and not a byte goes out.
TEST_P(DeviceLinkRefusedCommand, NothingIsSent) {
  const LengthCase& c = GetParam();
  openUnit();
  std::vector<uint8_t> cmd(2000, 'A');
  std::vector<uint8_t> out(VQZ_DATA_BLOCK, kUntouched);
  EXPECT_EQ(invoke(c.call, c.nullCommand ? nullptr : cmd.data(), c.len, out.data()),
            VQZ_STATUS_CMD_TOO_LONG);
  // The write count is checked as well as the status: a refusal that came after sending would have
  // started an exchange on the device.
  EXPECT_EQ(rec().calls[SD_WRITE], 0);
  EXPECT_EQ(rec().calls[SD_QUEUE], 0);
  EXPECT_EQ(out[0], kUntouched);
}

// The first five cases exceed each function's limit by one byte. The null cases use length 3,
// which is acceptable in itself, so the missing buffer alone must cause the refusal.
INSTANTIATE_TEST_SUITE_P(
    Lengths, DeviceLinkRefusedCommand,
    ::testing::Values(LengthCase{Call::SendOnly, VQZ_SENDONLY_MAX + 1, false},
                      LengthCase{Call::SendCmd, VQZ_SENDCMD_MAX + 1, false},
                      LengthCase{Call::SendCmdAdv, VQZ_SENDCMD_MAX + 1, false},
                      LengthCase{Call::GetData, VQZ_GETDATA_MAX + 1, false},
                      LengthCase{Call::GetDataOld, VQZ_GETDATA_MAX + 1, false},
                      LengthCase{Call::SendOnly, -1, false},
                      LengthCase{Call::SendCmd, -1, false},
                      LengthCase{Call::GetData, -5, false},
                      LengthCase{Call::SendCmdAdv, 3, true},
                      LengthCase{Call::GetDataOld, 3, true}),
    [](const auto& info) {
      // Negative lengths are spelled out as a word, because a minus sign is not allowed in a test
      // name.
      const LengthCase& c = info.param;
      return std::string(callName(c.call)) + (c.nullCommand ? "NullCommand"
                                              : c.len < 0   ? "NegativeLength"
                                                            : "Length" + std::to_string(c.len));
    });

TEST_F(DeviceLink, MissingReplyBufferIsRefused) {
  openUnit();
  const auto cmd = bytes("MG\r");
  // The status is shared with over-long commands, so a caller cannot tell the two causes apart
  // from it.
  EXPECT_EQ(VqzUsbSendCmd(cmd.data(), 3, nullptr), VQZ_STATUS_CMD_TOO_LONG);
  EXPECT_EQ(VqzUsbGetData(cmd.data(), 3, nullptr), VQZ_STATUS_CMD_TOO_LONG);
  // The reply buffer is checked before the command goes out; otherwise the device would answer
  // with nowhere to put the reply.
  EXPECT_EQ(rec().calls[SD_WRITE], 0);
}

class DeviceLinkLongestCommand : public DeviceLink, public ::testing::WithParamInterface<Call> {};

// The longest command each function accepts goes out byte for byte.
TEST_P(DeviceLinkLongestCommand, IsSentWhole) {
  const Call call = GetParam();
  openUnit();
  // Both acknowledge calls share one limit and both block calls another; SendOnly has its own.
  const int32_t max = call == Call::SendOnly                              ? VQZ_SENDONLY_MAX
                      : (call == Call::SendCmd || call == Call::SendCmdAdv) ? VQZ_SENDCMD_MAX
                                                                            : VQZ_GETDATA_MAX;
  const std::string cmd = pattern(static_cast<size_t>(max));
  // Each function gets the reply it waits for, as without it the call would end in a timeout.
  // SendOnly gets none. The two block calls need blocks of different size.
  if (call == Call::SendCmd || call == Call::SendCmdAdv) queueReply("Y\r");
  if (call == Call::GetData) queueReply(pattern(VQZ_DATA_BLOCK));
  if (call == Call::GetDataOld) queueReply(pattern(VQZ_DATA_BLOCK_OLD));
  std::vector<uint8_t> out(VQZ_DATA_BLOCK);
  EXPECT_EQ(invoke(call, reinterpret_cast<const uint8_t*>(cmd.data()), max, out.data()),
            VQZ_STATUS_OK);
  // Compares length and content, so a command cut short, padded or ended at a zero byte would
  // fail.
  EXPECT_EQ(written(), cmd);
}

// Covers each Call value; together with the refused lengths, one byte above, this pins each limit
// from both sides.
INSTANTIATE_TEST_SUITE_P(Calls, DeviceLinkLongestCommand,
                         ::testing::Values(Call::SendOnly, Call::SendCmd, Call::SendCmdAdv,
                                           Call::GetData, Call::GetDataOld),
                         [](const auto& info) { return std::string(callName(info.param)); });

}  // namespace
