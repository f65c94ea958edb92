// The simulated unit through the twelve driver calls and its control calls.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "sim_api.h"

namespace {

// Runs commands against the simulated unit and checks its replies, queue counts, injected faults
// and command log. Each test starts with a freshly reset unit and an open handle; send() writes a
// command, readAll() takes what is queued at that moment, and exchange() does one after the other.
// The tests share one SimApi and so one unit, which is why both SetUp and TearDown reset it: a
// fault or setting left behind would reach the next test.
class SimBridge : public ::testing::Test {
 protected:
  SimApi& sim = SimApi::get();
  FT_HANDLE h = nullptr;

  void SetUp() override {
    sim.SimReset();
    ASSERT_EQ(sim.FT_Open(0, &h), FT_OK);
  }
  void TearDown() override {
    // Reset comes before the close, since a fault still active, such as an unplugged unit, would
    // make the close fail.
    sim.SimReset();
    if (h) sim.FT_Close(h);
  }

  void send(const std::string& line) {
    uint32_t written = 0;
    // FT_Write takes a non-const buffer, hence the cast. A failing ASSERT here leaves only send(),
    // and the calling test goes on.
    ASSERT_EQ(sim.FT_Write(h, const_cast<char*>(line.data()), line.size(), &written), FT_OK);
    ASSERT_EQ(written, line.size());
  }
  uint32_t queued() {
    uint32_t n = 0;
    EXPECT_EQ(sim.FT_GetQueueStatus(h, &n), FT_OK);
    return n;
  }
  std::string readAll() {
    // Asks for just the queued count, so the read has nothing to wait for. A delayed reply is
    // therefore missed here; tests of late replies call FT_Read themselves.
    std::string out(queued(), '\0');
    uint32_t got = 0;
    EXPECT_EQ(sim.FT_Read(h, out.data(), out.size(), &got), FT_OK);
    out.resize(got);
    return out;
  }
  // Makes three driver calls: write, queue query and read. The unplug and call-count tests rely on
  // that number, so another call in here would break them.
  std::string exchange(const std::string& line) {
    send(line);
    return readAll();
  }
};

TEST_F(SimBridge, OneDeviceOpenedOnceAndReleasedByClose) {
  FT_HANDLE second = nullptr;
  EXPECT_NE(sim.FT_Open(0, &second), FT_OK) << "a second open while open must fail like a busy device";
  EXPECT_NE(sim.FT_Open(1, &second), FT_OK) << "there is only device 0";
  ASSERT_EQ(sim.FT_Close(h), FT_OK);
  uint32_t n = 0;
  EXPECT_NE(sim.FT_GetQueueStatus(h, &n), FT_OK) << "a closed handle is no longer valid";
  EXPECT_NE(sim.FT_Close(h), FT_OK);
  // Keeps TearDown from closing the stale handle if the reopen below fails.
  h = nullptr;
  ASSERT_EQ(sim.FT_Open(0, &h), FT_OK);
  uint32_t count = 0;
  // The unit is still counted while it is open.
  EXPECT_EQ(sim.FT_ListDevices(&count, nullptr, 0x80000000u), FT_OK);
  EXPECT_EQ(count, 1u);
}

TEST_F(SimBridge, ConfigurationCallsCheckTheirArguments) {
  EXPECT_EQ(sim.FT_SetTimeouts(h, 60000, 1000), FT_OK);
  EXPECT_EQ(sim.FT_SetUSBParameters(h, 63360, 0), FT_OK);
  EXPECT_NE(sim.FT_SetUSBParameters(h, 100, 0), FT_OK) << "transfer sizes are multiples of 64";
  EXPECT_EQ(sim.FT_SetLatencyTimer(h, 2), FT_OK);
  // A null handle and a null buffer both give an error status.
  EXPECT_NE(sim.FT_Purge(nullptr, 3), FT_OK);
  EXPECT_NE(sim.FT_Write(h, nullptr, 3, nullptr), FT_OK);
}

TEST_F(SimBridge, ReplyIsQueuedInsideWrite) {
  send("MV\r");
  EXPECT_EQ(queued(), 2u);
  EXPECT_EQ(readAll(), "Y\r");

  send("OG\r");
  // Two records of 1,024 samples and one closing byte: 2 x 1,024 + 1 = 2,049. CH1 comes first, CH2
  // starts at index 1,024.
  EXPECT_EQ(queued(), 2049u) << "the data block must be wholly queued when FT_Write returns";
  readAll();

  // A line split over several writes is one command; no reply before its carriage return.
  send("M");
  EXPECT_EQ(queued(), 0u);
  send("G\r");
  EXPECT_EQ(readAll(), "Y1\r");
}

TEST_F(SimBridge, CommandsWithoutAcknowledgeAnswerNothing) {
  // Nothing is read between the lines, so a reply to any of them would stay in the queue and fail
  // the check.
  for (const char* line : {"LS\r", "LR\r", "PG00\r", "MK\r"}) {
    send(line);
    EXPECT_EQ(queued(), 0u) << line;
  }
}

TEST_F(SimBridge, AcknowledgesOfTheCommandTable) {
  // The order of the cases matters because they run on one unit: MG answers Y1 at first and Y2
  // once the MO line has changed the setting.
  struct Case {
    const char* line;
    const char* reply;
  } cases[] = {
      {"MG\r", "Y1\r"},          {"MW\r", "Y\r"},       {"MV\r", "Y\r"},
      {"MO210778080\r", "Y\r"},  {"MG\r", "Y2\r"},      {"OT208080\r", "Y\r"},
      {"OP\r", "Y0\r"},          {"TW\r", "Y\r"},       {"XV\r", "Y\r"},
      {"MO2107780\r", "N\r"},    // field missing
      {"MO5F0778080\r", "N\r"},  // not a rate code
      {"MO210878080\r", "N\r"},  // range 8 does not exist
      {"OT2380800\r", "N\r"},    // one character too many
      {"OT238080\r", "N\r"},     // trigger kind 3 does not exist
      {"QQ\r", "N\r"},           {"Z\r", "N\r"},
  };
  for (const Case& c : cases) EXPECT_EQ(exchange(c.line), c.reply) << c.line;
}

TEST_F(SimBridge, PurgeEmptiesTheReceiveQueue) {
  send("MV\r");
  send("MV\r");
  ASSERT_EQ(queued(), 4u);
  ASSERT_EQ(sim.FT_Purge(h, FT_PURGE_RX | FT_PURGE_TX), FT_OK);
  EXPECT_EQ(queued(), 0u);
  // A purge of the transmit side drops a half-sent line.
  send("M");
  ASSERT_EQ(sim.FT_Purge(h, FT_PURGE_TX), FT_OK);
  // With the "M" dropped, the unit sees only "V", which is no command. Had it been kept, the line
  // would read "MV" and answer "Y".
  send("V\r");
  EXPECT_EQ(readAll(), "N\r");
}

TEST_F(SimBridge, CommandLogKeepsLinesInOrderAndClears) {
  send("LS\r");
  send("MG\r");
  send("MO210778080\r");
  EXPECT_EQ(sim.log(), "LS\nMG\nMO210778080\n");
  char small[6];
  // The return value is the full length, 3 + 3 + 12 = 18, although the buffer takes only five
  // characters and the NUL. A caller can thus tell that the text was cut.
  EXPECT_EQ(sim.SimCommandLog(small, sizeof small, 0), 18u);
  EXPECT_STREQ(small, "LS\nMG");
  EXPECT_EQ(sim.log(true), "LS\nMG\nMO210778080\n");
  EXPECT_EQ(sim.log(), "");
}

TEST_F(SimBridge, ConfigureSkipsBadItemsAndKeepsTheRest) {
  // Items are separated by semicolons and the result counts the refused ones. Empty items are not
  // counted, so ";;ch1=noise:0:0.1;" gives 0, while three bad values in one text give 3.
  struct Case {
    const char* spec;
    int skipped;
  } cases[] = {
      {"", 0},
      {"ch1=sine:1000:1.0;ch2=square:500:0.5:0.2;ext=ch1;noise=0.005;timescale=1", 0},
      {"ch1=dc:1.5;ext=square:200;ext2=off", 0},
      {"ch1=sawtooth:1000:1", 1},
      {"ch1=sine:abc:1", 1},
      {"ch1=sine:-5:1", 1},
      {"ch1=sine:1000", 1},
      {"ch1=sine:1000:1:0:7", 1},
      {"ch2=triangle:nan:1", 1},
      {"noise=-1;timescale=0;ext=ch3", 3},
      {"bogus;volume=11", 2},
      {";;ch1=noise:0:0.1;", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(sim.SimConfigure(c.spec), c.skipped) << c.spec;
  EXPECT_EQ(sim.SimConfigure(nullptr), 0);
  // Zero and negative scales are refused with -1, just as "timescale=0" is skipped above.
  EXPECT_EQ(sim.SimSetTimeScale(0.0), -1);
  EXPECT_EQ(sim.SimSetTimeScale(-3.0), -1);
  EXPECT_EQ(sim.SimSetTimeScale(100.0), 0);
}

TEST_F(SimBridge, UnplugMakesEveryCallFailUntilPluggedIn) {
  sim.SimFaultUnplugAfter(3);
  EXPECT_EQ(exchange("MV\r"), "Y\r");  // write, queue query and read: three calls
  uint32_t n = 0;
  EXPECT_NE(sim.FT_GetQueueStatus(h, &n), FT_OK);
  uint32_t written = 0;
  char line[] = "MV\r";
  EXPECT_NE(sim.FT_Write(h, line, 3, &written), FT_OK);
  EXPECT_NE(sim.FT_Purge(h, 3), FT_OK);
  EXPECT_NE(sim.FT_Close(h), FT_OK);
  FT_HANDLE again = nullptr;
  EXPECT_NE(sim.FT_Open(0, &again), FT_OK);
  // A negative count plugs the unit in again; 0 would unplug it at the next call.
  sim.SimFaultUnplugAfter(-1);
  ASSERT_EQ(sim.FT_Open(0, &h), FT_OK) << "the failed close still released the handle";
  EXPECT_EQ(exchange("MV\r"), "Y\r");
}

TEST_F(SimBridge, LongAndGarbledReplies) {
  sim.SimFaultLongReplies(1);
  std::string longAck = exchange("MV\r");
  // The acknowledge grows from 2 to 50 bytes but keeps its first and last character, so only its
  // length gives it away.
  EXPECT_EQ(longAck.size(), 50u);
  EXPECT_EQ(longAck.front(), 'Y');
  EXPECT_EQ(longAck.back(), '\r');
  EXPECT_EQ(exchange("MV\r"), "Y\r") << "the fault was for one reply only";

  sim.SimFaultLongReplies(1);
  send("OG\r");
  // A data block grows by 100 bytes, not by the 48 of an acknowledge.
  EXPECT_EQ(queued(), 2049u + 100u);
  readAll();

  // -1 keeps the fault on for all following replies instead of counting them down.
  sim.SimFaultGarbledReplies(-1);
  for (int i = 0; i < 3; ++i) {
    std::string bad = exchange("MV\r");
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_NE(bad.front(), 'Y');
    EXPECT_EQ(bad.back(), '\r');
  }
  send("OG\r");
  EXPECT_EQ(queued(), 2049u);
}

// One reply picked by its place: commands that answer nothing (LS) are not counted.
TEST_F(SimBridge, NthReplyFaultHitsThatReplyOnly) {
  struct Case {
    int kind;
    std::string mvReply;  // what the third MV (the fault's reply) answers
  } cases[] = {{2, "Y" + std::string(48, '#') + "\r"}, {3, "\r"}};
  for (const Case& c : cases) {
    // The place counts from 0: 2 lets two replies pass and hits the third.
    sim.SimFaultNthReply(2, c.kind);
    EXPECT_EQ(exchange("MV\r"), "Y\r") << c.kind;
    EXPECT_EQ(exchange("LS\r"), "") << c.kind;
    EXPECT_EQ(exchange("MV\r"), "Y\r") << c.kind;
    EXPECT_EQ(exchange("MV\r"), c.mvReply) << c.kind;
    EXPECT_EQ(exchange("MV\r"), "Y\r") << c.kind << ": one reply only";
  }
  sim.SimFaultNthReply(0, 1);
  const std::string garbled = exchange("MV\r");
  ASSERT_EQ(garbled.size(), 2u);
  EXPECT_NE(garbled.front(), 'Y');
  sim.SimFaultNthReply(0, 3);
  send("OG\r");
  EXPECT_EQ(queued(), 1024u) << "a short data block: half of 2,049 bytes";
  readAll();
  sim.SimFaultNthReply(0, 3);
  // The second call replaces the fault armed just before, which no reply has used up yet.
  sim.SimFaultNthReply(0, 0);
  EXPECT_EQ(exchange("MV\r"), "Y\r") << "kind 0 switched it off";
}

// Every driver call counts, failing ones too; SimReset starts again from 0.
TEST_F(SimBridge, DriverCallsAreCounted) {
  // SetUp's reset zeroes the counter and its open raises it again, so the checks below work with
  // differences from this value.
  const unsigned long before = sim.SimDriverCalls();
  EXPECT_GE(before, 1u) << "the open in SetUp";
  EXPECT_EQ(exchange("MV\r"), "Y\r");  // write, queue query, read
  EXPECT_EQ(sim.SimDriverCalls(), before + 3);
  sim.SimFaultUnplugAfter(0);
  uint32_t n = 0;
  EXPECT_NE(sim.FT_GetQueueStatus(h, &n), FT_OK);
  EXPECT_EQ(sim.SimDriverCalls(), before + 4);
  sim.SimReset();
  EXPECT_EQ(sim.SimDriverCalls(), 0u);
}

TEST_F(SimBridge, ShortRepliesLoseTheirLastCharacter) {
  // The character before the carriage return is the one lost, so the reply still ends properly and
  // only its content is short.
  sim.SimFaultShortReplies(2);
  EXPECT_EQ(exchange("MR\r"), "Y1\r") << "Y13 one short";
  EXPECT_EQ(exchange("MV\r"), "\r") << "Y one short: the carriage return alone";
  EXPECT_EQ(exchange("MR\r"), "Y13\r") << "two replies only";

  sim.SimFaultShortReplies(1);
  send("OG\r");
  // A data block has no carriage return to keep; it just loses one byte, 2,049 - 1 = 2,048.
  EXPECT_EQ(queued(), 2048u);
  readAll();
  send("OG\r");
  EXPECT_EQ(queued(), 2049u);
}

TEST_F(SimBridge, DelayedReplyArrivesWithinTheReadTimeout) {
  sim.SimFaultReplyDelay(100);
  ASSERT_EQ(sim.FT_SetTimeouts(h, 5000, 1000), FT_OK);
  auto start = std::chrono::steady_clock::now();
  send("MG\r");
  // The reply is not there before its delay has passed (however long this thread stalls).
  const uint32_t early = queued();
  EXPECT_TRUE(early == 0u || std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(100))
      << early << " bytes queued before the delay passed";
  char buf[8] = {};
  uint32_t got = 0;
  // Asks for exactly the 3 bytes of "Y1\r"; a larger count would keep the read waiting for the 5 s
  // time-out.
  ASSERT_EQ(sim.FT_Read(h, buf, 3, &got), FT_OK);  // blocks until the reply comes in
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_EQ(std::string(buf, got), "Y1\r");

  // Without a read time-out a read returns what is there instead of waiting for the rest.
  sim.SimFaultReplyDelay(0);
  ASSERT_EQ(sim.FT_SetTimeouts(h, 0, 0), FT_OK);
  send("MG\r");
  EXPECT_EQ(sim.FT_Read(h, buf, sizeof buf, &got), FT_OK);
  EXPECT_EQ(std::string(buf, got), "Y1\r");
  // An empty queue is no error: the read succeeds with 0 bytes.
  EXPECT_EQ(sim.FT_Read(h, buf, sizeof buf, &got), FT_OK);
  EXPECT_EQ(got, 0u);
}

TEST_F(SimBridge, ReplyStillOnItsWaySurvivesAPurge) {
  ASSERT_EQ(sim.FT_SetTimeouts(h, 5000, 1000), FT_OK);
  send("MV\r");  // answered at once: in the queue when the purge comes
  // Set after the first send, so that only the second reply is delayed.
  sim.SimFaultReplyDelay(300);
  send("MG\r");  // still on its way
  ASSERT_EQ(sim.FT_Purge(h, FT_PURGE_RX | FT_PURGE_TX), FT_OK);
  char buf[3] = {};
  uint32_t got = 0;
  // Had "Y\r" survived the purge, it would come first and these 3 bytes would not be "Y1\r".
  ASSERT_EQ(sim.FT_Read(h, buf, 3, &got), FT_OK);
  EXPECT_EQ(std::string(buf, got), "Y1\r") << "the purge took the queued reply only";
}

TEST_F(SimBridge, AutoScaleReplyComesLaterAndKeepsItsPlace) {
  ASSERT_EQ(sim.SimSetTimeScale(1e-9), 0);  // even a crawling unit answers within a second
  ASSERT_EQ(sim.FT_SetTimeouts(h, 5000, 1000), FT_OK);
  send("MS\r");
  send("MG\r");
  EXPECT_EQ(queued(), 0u) << "the unit is still measuring";
  // 17 bytes for the MS reply and 3 for "Y1\r". Asking for both in one read makes it wait until
  // the second has come in too.
  std::string both(17 + 3, '\0');
  uint32_t got = 0;
  ASSERT_EQ(sim.FT_Read(h, both.data(), both.size(), &got), FT_OK);
  EXPECT_EQ(both.substr(0, got), "Y130548080208080\rY1\r") << "replies in command order";
}

TEST_F(SimBridge, OverlongLineIsRefused) {
  std::string line(2000, 'A');
  line += "\r";
  // One "N" answers the whole line; a second reply from its remainder would show up here as well.
  EXPECT_EQ(exchange(line), "N\r");
  EXPECT_EQ(exchange("MV\r"), "Y\r") << "the next line is read normally";
}

TEST_F(SimBridge, PowerOnSignalsComeFromTheEnvironment) {
  // The unit takes this text at a reset, and SetUp's reset has already run, so another one
  // follows. The variable is removed straight after it, or the resets of later tests would pick up
  // these signals too.
  setenv("VARNELTA_SIM", "ch1=dc:0.5;ch2=sine:oops:1;noise=0;timescale=1e-9", 1);
  sim.SimReset();
  unsetenv("VARNELTA_SIM");
  EXPECT_EQ(exchange("MO210778080\r"), "Y\r");
  EXPECT_EQ(exchange("OT208080\r"), "Y\r");
  EXPECT_EQ(exchange("OR\r"), "Y\r");
  // At a time scale of 1e-9 real time hardly moves the unit, so the record is filled by this step.
  sim.SimAdvanceTime(0.2);
  std::string block = exchange("OG\r");
  ASSERT_EQ(block.size(), 2049u);
  EXPECT_EQ(block[2048], 1);
  // Compared as uint8_t because 136 in a signed char would read as -120.
  EXPECT_EQ(static_cast<uint8_t>(block[100]), 136) << "CH1 at 0.5 V DC";
  int high = 0;  // CH2 kept the default square: the bad item was skipped
  for (int i = 1024; i < 2048; ++i) high += static_cast<uint8_t>(block[i]) == 136;
  // A square is high for about half of the 1,024 samples, hence 512; the margin allows for periods
  // cut off at the record's ends.
  EXPECT_NEAR(high, 512, 60);
}

TEST_F(SimBridge, StreamingUnitDefeatsADrain) {
  sim.SimFaultStream(1);
  ASSERT_EQ(sim.FT_Purge(h, 3), FT_OK);
  // Draining as the connection does at open: read everything that is queued, ten times.
  for (int i = 0; i < 10; ++i) {
    uint32_t n = queued();
    ASSERT_GT(n, 0u) << "read " << i;
    readAll();
  }
  sim.SimFaultStream(0);
  // Takes the bytes that were queued before the stream stopped; without this read the count below
  // would not be 0.
  readAll();
  EXPECT_EQ(queued(), 0u);
}

TEST_F(SimBridge, ResetRestoresPowerOnState) {
  // Changes the setting that MG reports, so the "Y1" below shows that the reset restored it and
  // also ended the garbling. The log then holds MG alone because the reset emptied it.
  send("MO210778080\r");
  readAll();
  sim.SimFaultGarbledReplies(-1);
  sim.SimReset();
  EXPECT_EQ(exchange("MG\r"), "Y1\r");
  EXPECT_EQ(sim.log(), "MG\n");
}

}  // namespace
