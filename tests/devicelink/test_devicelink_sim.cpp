// The device library over the simulated unit: one of each exchange end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZELK72P.h"

namespace {

TEST(DeviceLinkWithSimulatedUnit, OpensAnswersAcknowledgesAndDeliversABlock) {
  ASSERT_EQ(setenv("VARNELTA_FTD2XX", VQZ_SIM_DRIVER, 1), 0);
  void* h = nullptr;
  ASSERT_EQ(VqzUsbOpen(&h), VQZ_STATUS_OK);
  EXPECT_NE(h, nullptr);

  // A unit just switched on is idle: mode 1, and nothing after the carriage return.
  std::vector<uint8_t> reply(64, 0);
  const std::string mg = "MG\r";
  ASSERT_EQ(VqzUsbSendCmd_Adv(reinterpret_cast<const uint8_t*>(mg.data()), 3, reply.data(), 1),
            VQZ_STATUS_OK);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.data())), "Y1\r");
  EXPECT_EQ(std::count(reply.begin() + 3, reply.end(), 0), 61);

  // Nothing has been acquired yet: the whole block is written, every sample 0, status 0.
  std::vector<uint8_t> block(VQZ_DATA_BLOCK, 0xEE);
  const std::string og = "OG\r";
  EXPECT_EQ(VqzUsbGetData(reinterpret_cast<const uint8_t*>(og.data()), 3, block.data()),
            VQZ_STATUS_OK);
  EXPECT_EQ(std::count(block.begin(), block.end(), 0), VQZ_DATA_BLOCK);

  EXPECT_EQ(VqzUsbClose(), VQZ_STATUS_OK);
}

}  // namespace
