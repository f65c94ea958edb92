// Which bridge driver the device library loads: a bare name in VARNELTA_FTD2XX is found beside the
// library, and without the variable the project's libftdi1 bridge stands in for the vendor's
// driver when that is not installed.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>

#include "ZELK72P.h"

namespace {

class DriverChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("VARNELTA_FTD2XX")) {
      m_old = old;
      m_hadOld = true;
    }
  }
  void TearDown() override {
    VqzUsbClose();
    if (m_hadOld) setenv("VARNELTA_FTD2XX", m_old.c_str(), 1);
    else unsetenv("VARNELTA_FTD2XX");
  }

 private:
  std::string m_old;
  bool m_hadOld = false;
};

// The simulated unit lies beside the device library in bin/, where no search path of this test
// program leads: only the lookup beside the library finds it by its bare name.
TEST_F(DriverChoice, BareNameIsFoundBesideTheDeviceLibrary) {
  ASSERT_EQ(setenv("VARNELTA_FTD2XX", "libftd2xx_sim.so", 1), 0);
  void* h = nullptr;
  ASSERT_EQ(VqzUsbOpen(&h), VQZ_STATUS_OK);
  EXPECT_NE(h, nullptr);
  void* sim = dlopen(VQZ_SIM_DRIVER, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(sim, nullptr) << "the simulated unit beside the library must be the one loaded";
  if (sim) dlclose(sim);
}

TEST_F(DriverChoice, NameThatIsNowhereGivesNoDriver) {
  ASSERT_EQ(setenv("VARNELTA_FTD2XX", "libvqz_no_such_driver.so", 1), 0);
  void* h = &h;
  EXPECT_EQ(VqzUsbOpen(&h), VQZ_STATUS_NO_DRIVER);
}

// Without the variable and without the vendor's driver, the libftdi1 bridge answers the open: on
// this machine without a unit it reports no device (2), or a failed USB set-up (18), or a
// device it may not open (3); only a missing driver would answer 1.
TEST_F(DriverChoice, WithoutTheVariableTheBridgeStandsInForTheVendorDriver) {
  if (void* vendor = dlopen("libftd2xx.so", RTLD_NOW | RTLD_LOCAL)) {
    dlclose(vendor);
    GTEST_SKIP() << "the vendor's libftd2xx.so is installed here and is the default";
  }
  ASSERT_EQ(unsetenv("VARNELTA_FTD2XX"), 0);
  void* h = nullptr;
  const int32_t status = VqzUsbOpen(&h);
  EXPECT_NE(status, VQZ_STATUS_NO_DRIVER);
  EXPECT_TRUE(status == VQZ_STATUS_OK || status == 2 || status == 3 || status == 4 || status == 18) << status;
}

}  // namespace
