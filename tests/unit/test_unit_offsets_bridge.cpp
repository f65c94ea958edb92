// Offsets of the simulated unit through the driver calls: the control call that sets an error,
// and the stored trims read again from the state file at power-on (SimReset).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "sim_api.h"

namespace {

using SetOffsetErrorFn = int (*)(int, int, int);

class SimOffsetBridge : public ::testing::Test {
 protected:
  SimApi& sim = SimApi::get();
  // Looked up by name in the loaded library, so sim has to be declared first. A missing symbol
  // gives null, which SetUp turns into a failure before any test calls it.
  SetOffsetErrorFn setOffsetError = reinterpret_cast<SetOffsetErrorFn>(dlsym(sim.lib, "SimSetOffsetError"));
  FT_HANDLE h = nullptr;
  std::string dir;
  std::string savedState;

  void SetUp() override {
    ASSERT_NE(setOffsetError, nullptr);
    char tmpl[] = "/tmp/varnelta_offset_bridge_XXXXXX";
    dir = ::mkdtemp(tmpl);
    const char* s = std::getenv("VARNELTA_SIM_STATE");
    savedState = s ? s : "";
    // Both variables must be set before SimReset, which reads the signal text and the state file
    // anew.
    setenv("VARNELTA_SIM_STATE", (dir + "/unit.state").c_str(), 1);
    setenv("VARNELTA_SIM", "ch1=dc:0;ch2=dc:0;noise=0;timescale=1000", 1);
    sim.SimReset();
    ASSERT_EQ(sim.FT_Open(0, &h), FT_OK);
    ASSERT_EQ(sim.FT_SetTimeouts(h, 2000, 2000), FT_OK);
  }
  // Runs even when SetUp stopped at a failed ASSERT, hence the check of h. The environment is put
  // back before SimReset, so that the simulator has left the test's folder when it is removed.
  void TearDown() override {
    if (h) sim.FT_Close(h);
    unsetenv("VARNELTA_SIM");
    if (savedState.empty()) unsetenv("VARNELTA_SIM_STATE");
    else setenv("VARNELTA_SIM_STATE", savedState.c_str(), 1);
    sim.SimReset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Text answers are read byte by byte up to the carriage return, which is dropped. A binary reply
  // needs its length in replyBytes, because a sample of 13 would look like that end mark. A short
  // read returns only the bytes that came.
  std::string exchange(const std::string& line, size_t replyBytes = 0) {
    const std::string out = line + "\r";
    uint32_t written = 0;
    EXPECT_EQ(sim.FT_Write(h, const_cast<char*>(out.data()), out.size(), &written), FT_OK);
    std::string reply;
    char c = 0;
    uint32_t got = 0;
    if (replyBytes) {
      reply.resize(replyBytes);
      EXPECT_EQ(sim.FT_Read(h, reply.data(), replyBytes, &got), FT_OK);
      reply.resize(got);
      return reply;
    }
    while (sim.FT_Read(h, &c, 1, &got) == FT_OK && got == 1 && c != '\r') reply.push_back(c);
    return reply;
  }
  // CH1's sample at offset position 127, range 3.
  int zeroRowCh1() {
    EXPECT_EQ(exchange("MO100338080"), "Y");
    EXPECT_EQ(exchange("OT200000"), "Y");
    EXPECT_EQ(exchange("OR"), "Y");
    sim.SimAdvanceTime(1.0);
    const std::string block = exchange("OG", 2049);
    EXPECT_EQ(block.size(), 2049u);
    return block.empty() ? -1 : static_cast<uint8_t>(block[0]);
  }
};

TEST_F(SimOffsetBridge, ControlCallSetsTheErrorAndPowerOnKeepsOnlyStoredTrims) {
  EXPECT_EQ(zeroRowCh1(), 128);
  // Channel 0 is CH1; -1 in place of a range is accepted and reaches range 3, which the next line
  // reads as 128 + 6.
  EXPECT_EQ(setOffsetError(0, -1, 6), 0);
  EXPECT_EQ(zeroRowCh1(), 134);
  EXPECT_EQ(exchange("OJ1"), "Y0");
  EXPECT_EQ(zeroRowCh1(), 128);
  EXPECT_EQ(exchange("MT"), "Y");
  EXPECT_TRUE(std::filesystem::exists(dir + "/unit.state"));

  setenv("VARNELTA_SIM", "ch1=dc:0;ch2=dc:0;noise=0;timescale=1000;ofserr1=6", 1);
  // The handle from SetUp stays in use across the reset; it is not opened again.
  sim.SimReset();  // power-cycle: the error comes from the text, the trim from the state file
  EXPECT_EQ(zeroRowCh1(), 128);

  setenv("VARNELTA_SIM_STATE", (dir + "/other.state").c_str(), 1);
  sim.SimReset();
  EXPECT_EQ(zeroRowCh1(), 134) << "another state file, another unit memory";
}

TEST_F(SimOffsetBridge, ControlCallRejectsBadArguments) {
  EXPECT_EQ(setOffsetError(2, 0, 1), -1);
  EXPECT_EQ(setOffsetError(0, 8, 1), -1);
  EXPECT_EQ(setOffsetError(0, -2, 1), -1);
  EXPECT_EQ(setOffsetError(0, 0, 128), -1);
  // The lowest error tried here is accepted: 128 - 127 leaves row 1, still above the bottom of the
  // sample range. It also shows that the refused calls before it changed nothing in range 3.
  EXPECT_EQ(setOffsetError(0, 3, -127), 0);
  EXPECT_EQ(zeroRowCh1(), 1);
}

}  // namespace
