// The device library over the simulated unit: one of each exchange end to end.
#include <gtest/gtest.h>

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

  std::vector<uint8_t> reply(64, 0);
  const std::string mg = "MG\r";
  ASSERT_EQ(VqzUsbSendCmd_Adv(reinterpret_cast<const uint8_t*>(mg.data()), 3, reply.data(), 1),
            VQZ_STATUS_OK);
  const std::string ack(reinterpret_cast<const char*>(reply.data()));
  ASSERT_FALSE(ack.empty());
  EXPECT_EQ(ack.front(), 'Y');
  EXPECT_EQ(ack.back(), '\r');

  std::vector<uint8_t> block(VQZ_DATA_BLOCK, 0xEE);
  const std::string og = "OG\r";
  EXPECT_EQ(VqzUsbGetData(reinterpret_cast<const uint8_t*>(og.data()), 3, block.data()),
            VQZ_STATUS_OK);
  EXPECT_LE(block[VQZ_DATA_BLOCK - 1], 2) << "status byte of the block";

  EXPECT_EQ(VqzUsbClose(), VQZ_STATUS_OK);
}

}  // namespace
