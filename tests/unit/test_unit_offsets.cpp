// Offsets of the simulated unit: errors, the adjustment order, storing, the return to the
// factory trims and the state file that keeps the stored trims over a power-cycle.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "firmware.h"
#include "signal_model.h"
#include "unit_state.h"

using namespace vsim;
namespace fs = std::filesystem;

namespace {

// A folder of its own for each test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    // mkdtemp fills in the six X characters in place, so the template has to be a writable array
    // and not a string literal; m_path then keeps its own copy of the finished name.
    char tmpl[] = "/tmp/varnelta_offsets_XXXXXX";
    m_path = ::mkdtemp(tmpl);
  }
  ~TempDir() {
    // The error_code overload reports a failed removal through ec instead of throwing, which
    // matters because this runs in a destructor.
    std::error_code ec;
    fs::remove_all(m_path, ec);
  }
  std::string file(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The fixed text ends in a semicolon so that extra starts a new item. The expected 0 means that no
// item was skipped, so a misspelt item fails the test here instead of leaving a default in place.
SignalConfig quiet(const std::string& extra = {}) {
  SignalConfig cfg = SignalConfig::defaults();
  EXPECT_EQ(applySignalText(cfg, "ch1=dc:0;ch2=dc:0;noise=0;" + extra), 0) << extra;
  return cfg;
}

// A unit on its own clock; the clock moves forward so every fetch delivers a new record.
struct Unit {
  // The clock must stay declared before fw: members are built in declaration order and the
  // firmware's constructor is given the clock.
  UnitClock clock;
  Firmware fw;
  Unit(const SignalConfig& cfg, const std::string& state) : fw(clock, cfg, state) {}

  // Sends one order and returns its answer without the closing carriage return. A missing, empty
  // or unterminated reply becomes "<no ack>", which matches no expected answer and shows up
  // readably in the failure message.
  std::string ack(const std::string& line) {
    Reply r = fw.execute(line);
    if (!r.present || r.bytes.empty() || r.bytes.back() != '\r') return "<no ack>";
    return r.bytes.substr(0, r.bytes.size() - 1);
  }
  // Range r on both channels, offset position `pos` (field 255 - pos), AUTO free-running.
  void select(int r1, int r2, int pos = 127) {
    char line[32];
    std::snprintf(line, sizeof line, "MO100%X%X%02X%02X", r1, r2, 255 - pos, 255 - pos);
    ASSERT_EQ(ack(line), "Y");
    ASSERT_EQ(ack("OT200000"), "Y");
    ASSERT_EQ(ack("OR"), "Y");
  }
  // The sample of a channel in a fresh record (0 V at the input reads the zero row).
  int zeroRow(int ch) {
    clock.advance(1.0);
    Reply r = fw.execute("OG");
    EXPECT_EQ(r.bytes.size(), 2049u);
    EXPECT_EQ(static_cast<uint8_t>(r.bytes[2048]), 1) << "a new record";
    const uint8_t first = static_cast<uint8_t>(r.bytes[ch * 1024]);
    for (int i = 1; i < 1024; ++i)
      if (static_cast<uint8_t>(r.bytes[ch * 1024 + i]) != first) return -1;  // not flat
    return first;
  }
};

// Follows one trim through its life: measured by OJ, used at once for its own channel and range,
// written to the file by MT and found again by a second unit on the same path. The row read is 128
// plus the error minus the trim, so an error of 6 gives 134 and, with a trim of 6, 128.
TEST(SimOffsets, ErrorLiftsTheZeroRowUntilTrimmedAndStored) {
  TempDir dir;
  const std::string state = dir.file("unit.state");
  {
    Unit u(quiet("ofserr1=6;ofserr2=-4"), state);
    u.select(3, 3);
    EXPECT_EQ(u.zeroRow(0), 134) << "position 127 is row 128, plus 6 counts of error";
    EXPECT_EQ(u.zeroRow(1), 124);
    EXPECT_EQ(u.ack("OJ1"), "Y0");
    // The settings are sent again after each adjustment, before the row is read.
    u.select(3, 3);
    EXPECT_EQ(u.zeroRow(0), 128) << "trimmed";
    EXPECT_EQ(u.zeroRow(1), 124) << "CH2 untouched by OJ1";
    EXPECT_EQ(u.ack("OJA"), "Y0");
    u.select(3, 3);
    EXPECT_EQ(u.zeroRow(1), 128);
    // Range 2 was never adjusted, so its trim is still 0 and the full error of 6 shows: 128 + 6 =
    // 134.
    u.select(2, 2);
    EXPECT_EQ(u.zeroRow(0), 134) << "a trim belongs to its range";
    u.select(3, 3);
    EXPECT_FALSE(fs::exists(state)) << "nothing written before MT";
    EXPECT_EQ(u.ack("MT"), "Y");
  }
  {
    Unit again(quiet("ofserr1=6;ofserr2=-4"), state);  // power-cycle
    again.select(3, 3);
    EXPECT_EQ(again.zeroRow(0), 128) << "the stored trim survives";
    EXPECT_EQ(again.zeroRow(1), 128);
  }
  {
    // The same error with a state file in a new folder shows that the 128 above came from the file
    // and not from the signal settings.
    TempDir other;
    Unit fresh(quiet("ofserr1=6"), other.file("unit.state"));
    fresh.select(3, 3);
    EXPECT_EQ(fresh.zeroRow(0), 134) << "another unit's state file holds no trim";
  }
}

TEST(SimOffsets, WorkingTrimIsLostWithoutStore) {
  TempDir dir;
  const std::string state = dir.file("unit.state");
  {
    Unit u(quiet("ofserr1=6"), state);
    u.select(0, 0);
    // The trim is measured but MT is never sent, and MW does not store it either. The second unit
    // therefore starts without it and reads 128 + 6 = 134.
    EXPECT_EQ(u.ack("OJ5"), "Y0");
    EXPECT_EQ(u.ack("MW"), "Y");
  }
  Unit again(quiet("ofserr1=6"), state);
  again.select(0, 0);
  EXPECT_EQ(again.zeroRow(0), 134);
}

TEST(SimOffsets, PerRangeErrorItem) {
  // The form with a dot sets the error of one range only: CH1 range 3 gives 128 + 5 = 133 and CH2
  // range 7 gives 128 - 9 = 119. The neighbouring ranges 2 and 6 stay at 128.
  Unit u(quiet("ofserr1.3=5;ofserr2.7=-9"), {});
  u.select(3, 7);
  EXPECT_EQ(u.zeroRow(0), 133);
  EXPECT_EQ(u.zeroRow(1), 119);
  u.select(2, 6);
  EXPECT_EQ(u.zeroRow(0), 128);
  EXPECT_EQ(u.zeroRow(1), 128);
}

TEST(SimOffsets, BadErrorItemsAreSkipped) {
  SignalConfig cfg = SignalConfig::defaults();
  // The return value counts the skipped items: channel 3, the value 200, range 8, a value that is
  // no number and an empty range make 5. The last item, with its plus sign, is still applied, and
  // without a range it reaches all eight ranges of CH1.
  EXPECT_EQ(applySignalText(cfg, "ofserr3=1;ofserr1=200;ofserr1.8=1;ofserr1=x;ofserr2.=1;ofserr1=+7"), 5);
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(cfg.offsetErr[0][r], 7);
    EXPECT_EQ(cfg.offsetErr[1][r], 0);
  }
}

// The adjustment order's answers: the noise of the samples and the size of the deviation
// decide. Counts per volt of a range are 256 / full scale: 3,200 at 10 mV/div, 16 at 2 V/div.
struct AdjustCase {
  const char* signals;
  int range;
  const char* reply;
  // CH1's working trim, in counts, for the range under test after OJ1; it stays 0 in the cases
  // where the adjustment is refused.
  int trimAfter;
};

class SimAdjustReply : public ::testing::TestWithParam<AdjustCase> {};

TEST_P(SimAdjustReply, AnswersAndTrim) {
  const AdjustCase& c = GetParam();
  SignalConfig cfg = quiet();
  // Applied on top of the quiet settings, so a case names only what differs from 0 V without
  // noise.
  ASSERT_EQ(applySignalText(cfg, c.signals), 0);
  Unit u(cfg, {});
  u.select(c.range, c.range);
  EXPECT_EQ(u.ack("OJ1"), c.reply);
  EXPECT_EQ(u.fw.maintenance().workingTrim(c.range), c.trimAfter);
}

// The cases sit on both sides of the limits. An error of 32 is trimmed and 33 is refused; noise of
// 6.4 counts rms passes and a sine of 17 rms does not. A deviation of -60 answers Y1, while -80
// (-5 V x 16 counts per volt) answers Y3.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimAdjustReply,
    ::testing::Values(
        AdjustCase{"ofserr1=-20", 0, "Y0", -20},
        AdjustCase{"ofserr1=32", 7, "Y0", 32},
        // 2 mV rms at 10 mV/div is 6.4 counts: quiet enough
        AdjustCase{"ofserr1=3;noise=0.002", 0, "Y0", 3},
        AdjustCase{"ofserr1=33", 7, "Y1", 0},        // beyond the trim converter
        AdjustCase{"ofserr1=-60", 7, "Y1", 0},
        AdjustCase{"noise=0.05", 0, "Y2", 0},        // 160 counts rms
        AdjustCase{"ch1=sine:1000:1.5", 7, "Y2", 0}, // 24 counts peak: 17 rms
        AdjustCase{"ch1=sine:1000:0.5", 7, "Y0", 0}, // 8 counts peak: 5.7 rms, mean 0
        AdjustCase{"ch1=dc:1", 0, "Y3", 0},          // 3,200 counts: clipped at 255
        AdjustCase{"ch1=dc:-5", 7, "Y3", 0}));       // -80 counts

TEST(SimOffsets, FailedAdjustmentKeepsTheTrimBefore) {
  Unit u(quiet("ofserr1=6"), {});
  u.select(4, 4);
  ASSERT_EQ(u.ack("OJ1"), "Y0");
  ASSERT_EQ(u.fw.execute("MO100440000").bytes, "Y\r");
  // Changes the settings of the running unit, so the second OJ1 meets noise while the trim of 6
  // from the first is still in use. The refusal must neither clear nor replace it.
  u.fw.signals().noiseRmsV = 0.5;
  EXPECT_EQ(u.ack("OJ1"), "Y2");
  EXPECT_EQ(u.fw.maintenance().workingTrim(4), 6);
}

TEST(SimOffsets, AdjustmentOrderChannelDigits) {
  Unit u(quiet(), {});
  u.select(0, 0);
  // Covers a missing digit, unlisted digits, a second digit and a lower-case letter: the order
  // takes exactly one character, and case counts.
  for (const char* bad : {"OJ", "OJ0", "OJ3", "OJ6", "OJB", "OJ11", "OJa"}) EXPECT_EQ(u.ack(bad), "N") << bad;
  for (const char* good : {"OJ1", "OJ2", "OJ5", "OJA"}) EXPECT_EQ(u.ack(good), "Y0") << good;
  EXPECT_GT(u.fw.execute("OJ1").delayUnit, 0.0) << "the measurement takes the unit time";
}

TEST(SimOffsets, FactoryRestoreCountsEightStepsThenReturnsTheFactoryTrims) {
  TempDir dir;
  const std::string state = dir.file("unit.state");
  Unit u(quiet("ofserr1=6"), state);
  u.select(3, 3);
  EXPECT_EQ(u.ack("TL"), "Y0") << "no restore ran yet";
  ASSERT_EQ(u.ack("OJ1"), "Y0");
  ASSERT_EQ(u.ack("MT"), "Y");
  EXPECT_EQ(u.fw.maintenance().storedTrim(3), 6);
  EXPECT_EQ(u.ack("TI"), "Y");
  // The clock is not moved in this loop: each TL query itself takes the restore one step further.
  // The stored trim stays 6 up to step 7 and changes only with the eighth query; later queries go
  // on answering Y8.
  for (int step = 1; step <= 7; ++step) {
    EXPECT_EQ(u.ack("TL"), "Y" + std::to_string(step));
    EXPECT_EQ(u.fw.maintenance().storedTrim(3), 6) << "not restored before the last step";
  }
  EXPECT_EQ(u.ack("TL"), "Y8");
  EXPECT_EQ(u.ack("TL"), "Y8") << "finished";
  EXPECT_EQ(u.fw.maintenance().storedTrim(3), 0);
  u.select(3, 3);
  EXPECT_EQ(u.zeroRow(0), 134) << "the factory trim is 0: the error shows again";
  Unit again(quiet("ofserr1=6"), state);
  EXPECT_EQ(again.fw.maintenance().storedTrim(3), 0) << "the state file holds the factory trim";
}

TEST(SimOffsets, FirmwareVersion) {
  Unit u(quiet(), {});
  EXPECT_EQ(u.ack("MR"), "Y13");
}

TEST(SimUnitState, SectionsOfOthersSurviveAndTheFormatIsChecked) {
  TempDir dir;
  const std::string state = dir.file("sub/unit.state");
  // The folder "sub" does not exist yet, so this also shows that writing a section creates it.
  ASSERT_TRUE(UnitState::writeSection(state, "pretrigger", {{"held", "1"}, {"page", "7"}}));
  Unit u(quiet("ofserr2.0=-3"), state);
  u.select(0, 0);
  ASSERT_EQ(u.ack("OJ2"), "Y0");
  ASSERT_EQ(u.ack("MT"), "Y");
  const UnitState::Keys all = UnitState::read(state);
  EXPECT_EQ(all.at("pretrigger.held"), "1");
  EXPECT_EQ(all.at("pretrigger.page"), "7");
  // Stored trims are numbered through both channels, eight ranges each: CH2 range 0 is 1 x 8 + 0 =
  // 8, and CH1 range 0 is 0.
  EXPECT_EQ(all.at("offsets.stored.8"), "-3");
  EXPECT_EQ(all.at("offsets.stored.0"), "0");
  EXPECT_EQ(all.at("format"), "1");
  const std::string text = readFile(state);
  EXPECT_EQ(text.find("offsets.stored.8=-3\n") != std::string::npos, true) << text;
  for (const auto& e : fs::directory_iterator(dir.file("sub")))
    EXPECT_EQ(e.path().filename(), "unit.state") << "no temporary file left behind";

  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the next line reads it.
  std::ofstream(state) << "format=2\noffsets.stored.8=-3\n";
  EXPECT_TRUE(UnitState::read(state).empty()) << "a file of another format is not read";
  Unit other(quiet(), state);
  EXPECT_EQ(other.fw.maintenance().storedTrim(8), 0);
}

TEST(SimUnitState, MalformedValuesReadAsZero) {
  TempDir dir;
  const std::string state = dir.file("unit.state");
  // Trim 0 is no number and trim 1 is out of range, so both read as 0. The line without an equals
  // sign and the one without a key do not stop the reading: trim 3 after them still counts, even
  // with a carriage return before its line end.
  std::ofstream(state) << "format=1\noffsets.stored.0=abc\noffsets.stored.1=400\noffsets.stored.2=-5\n"
                          "no equals sign\n=7\noffsets.stored.3=4\r\n";
  Unit u(quiet(), state);
  EXPECT_EQ(u.fw.maintenance().storedTrim(0), 0);
  EXPECT_EQ(u.fw.maintenance().storedTrim(1), 0);
  EXPECT_EQ(u.fw.maintenance().storedTrim(2), -5);
  EXPECT_EQ(u.fw.maintenance().storedTrim(3), 4);
  EXPECT_EQ(u.fw.maintenance().workingTrim(2), -5) << "power-on works with the stored trims";
}

TEST(SimUnitState, UnwritableStateFileRefusesTheStore) {
  TempDir dir;
  const std::string blocker = dir.file("file");
  std::ofstream(blocker) << "x";
  // A regular file in the place of the folder makes the write fail for root too, which removed
  // write permission would not.
  const std::string state = blocker + "/unit.state";  // a folder that is a file
  Unit u(quiet("ofserr1=6"), state);
  u.select(1, 1);
  ASSERT_EQ(u.ack("OJ1"), "Y0");
  EXPECT_EQ(u.ack("MT"), "N") << "a store that cannot be kept is not acknowledged";
  EXPECT_EQ(u.fw.maintenance().storedTrim(1), 0);
  ASSERT_EQ(u.ack("TI"), "Y");
  // Seven queries only count up; the eighth is the one that has to write the factory trims, so the
  // refusal appears there.
  for (int i = 0; i < 7; ++i) u.ack("TL");
  EXPECT_EQ(u.ack("TL"), "N");
  EXPECT_EQ(readFile(blocker), "x") << "the file in the way is untouched";
}

TEST(SimUnitState, DefaultPathFollowsTheEnvironment) {
  const char* savedState = std::getenv("VARNELTA_SIM_STATE");
  // The values are copied because later setenv and unsetenv calls may invalidate the pointers from
  // getenv; the pointers themselves then only tell whether a variable was set.
  const std::string keep = savedState ? savedState : "";
  const char* savedHome = std::getenv("HOME");
  const std::string keepHome = savedHome ? savedHome : "";
  setenv("VARNELTA_SIM_STATE", "/x/y.state", 1);
  EXPECT_EQ(UnitState::defaultPath(), "/x/y.state");
  // Each variable is removed to uncover the next choice: VARNELTA_SIM_STATE as a whole path, then
  // a path below XDG_STATE_HOME, then one below HOME.
  unsetenv("VARNELTA_SIM_STATE");
  setenv("XDG_STATE_HOME", "/xdg", 1);
  EXPECT_EQ(UnitState::defaultPath(), "/xdg/varnelta/sim_unit.state");
  unsetenv("XDG_STATE_HOME");
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(UnitState::defaultPath(), "/home/someone/.local/state/varnelta/sim_unit.state");
  if (savedState) setenv("VARNELTA_SIM_STATE", keep.c_str(), 1);
  if (savedHome) setenv("HOME", keepHome.c_str(), 1);
}

}  // namespace
