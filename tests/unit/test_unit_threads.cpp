// One thread sends commands without acknowledge while another exchanges and reads the receive
// queue, as the logger thread and the user-interface thread do.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "sim_api.h"

namespace {

TEST(SimThreads, SendersAndReaderShareTheUnit) {
  SimApi& sim = SimApi::get();
  sim.SimReset();
  FT_HANDLE h = nullptr;
  ASSERT_EQ(sim.FT_Open(0, &h), FT_OK);

  constexpr int kSends = 2000;
  std::atomic<bool> senderDone{false};
  std::thread sender([&] {
    for (int i = 0; i < kSends; ++i) {
      char line[] = "LS\r";
      uint32_t written = 0;
      sim.FT_Write(h, line, 3, &written);
    }
    senderDone = true;
  });

  // Meanwhile: acknowledged exchanges, each reply read back whole and intact.
  int exchanges = 0, intact = 0;
  while (!senderDone || exchanges < 200) {
    char line[] = "MV\r";
    uint32_t written = 0, n = 0, got = 0;
    ASSERT_EQ(sim.FT_Write(h, line, 3, &written), FT_OK);
    ASSERT_EQ(sim.FT_GetQueueStatus(h, &n), FT_OK);
    char reply[8] = {};
    ASSERT_EQ(sim.FT_Read(h, reply, n, &got), FT_OK);
    intact += std::string(reply, got) == "Y\r";
    ++exchanges;
    sim.SimCommandLog(nullptr, 0, 0);
  }
  sender.join();
  EXPECT_EQ(intact, exchanges);

  std::string log = sim.log();
  size_t ls = 0, mv = 0;
  for (size_t p = 0; (p = log.find('\n', p)) != std::string::npos; ++p) {
    std::string_view l(log.data() + p - 2, 2);
    ls += l == "LS";
    mv += l == "MV";
  }
  EXPECT_EQ(ls + mv, std::min<size_t>(kSends + exchanges, 4096)) << "no line lost or torn";
  sim.FT_Close(h);
}

}  // namespace
