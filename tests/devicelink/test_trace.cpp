// The protocol trace of the device library (VARNELTA_TRACE): one line per exchange, escaped
// bytes, an unopenable file, the variable unset; against the scripted driver and, end to end,
// against the simulated unit.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ZELK72P.h"
#include "scripted_driver.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  // Keeps only the pointer to the name, so the name must outlive the object; the callers pass
  // literals. A null value clears the variable, while an empty string sets it to empty.
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    // The old value is copied before the change because setenv may invalidate the pointer that
    // getenv returned. m_hadOld tells a variable that was set but empty from one that was not set.
    if (const char* old = std::getenv(name)) m_old = old, m_hadOld = true;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  // Nested objects for one variable unwind in reverse order, so the inner one puts back the value
  // the outer one had set.
  ~ScopedEnv() {
    if (m_hadOld) ::setenv(m_name, m_old.c_str(), 1);
    else ::unsetenv(m_name);
  }
  // A copy would restore the variable a second time, at the end of another scope.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* m_name;
  std::string m_old;
  bool m_hadOld = false;
};

// A fresh folder per test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the six X in place, so it needs a writable buffer of its own. On failure
    // m_path stays empty, which the fixtures check in SetUp.
    std::string pattern = (fs::temp_directory_path() / "vqz_trace_XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    // The overload with an error code does not throw on a file system error, as a destructor must
    // not. An empty path means no folder was made.
    if (!m_path.empty()) fs::remove_all(m_path, ec);
  }
  const fs::path& path() const { return m_path; }

 private:
  fs::path m_path;
};

// A file that cannot be opened reads as an empty string, so callers that need content check for it
// themselves.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines. A test that cares
// about the last newline has to look at the raw text.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of the trace without their time field; every line must start with one.
std::vector<std::string> traceFields(const std::string& text, std::vector<double>* times = nullptr) {
  // Group 1 is the time with exactly three decimals, group 2 the rest, which must start with a
  // non-blank. The dot does not match a carriage return, so an unescaped one inside a line fails
  // the match.
  static const std::regex kLine(R"(^(\d+\.\d{3}) (\S.*)$)");
  std::vector<std::string> out;
  for (const std::string& line : splitLines(text)) {
    std::smatch m;
    EXPECT_TRUE(std::regex_match(line, m, kLine)) << "not a trace line: " << line;
    // A line that does not match is kept whole, so the later lines keep their index in the
    // comparison.
    out.push_back(m.size() == 3 ? m[2].str() : line);
    if (times && m.size() == 3) times->push_back(std::stod(m[1].str()));
  }
  return out;
}

// Reverses the escapes of a trace field (\r \n \t \\ \xNN).
std::string unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // A lone backslash at the end has nothing to escape and is kept as it stands.
    if (field[i] != '\\' || i + 1 >= field.size()) {
      out += field[i];
      continue;
    }
    const char c = field[++i];
    if (c == 'r') out += '\r';
    else if (c == 'n') out += '\n';
    else if (c == 't') out += '\t';
    else if (c == 'x' && i + 2 < field.size()) {
      // Here i stands on the x and both digits are known to exist. For \x01 the digits "01" give
      // byte 1, and the step of two leaves i on the last digit for the loop to move past.
      out += static_cast<char>(std::stoi(field.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else out += c;
  }
  return out;
}

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A negative longWait picks the plain call, 0 or 1 the _Adv call with that value as its last
// argument. The reply is reset to 64 zero bytes each time, which gives text() its terminator.
int32_t sendCmd(const std::string& cmd, std::vector<uint8_t>& reply, int longWait = -1) {
  reply.assign(64, 0);
  const auto c = bytes(cmd);
  const auto n = static_cast<int32_t>(c.size());
  if (longWait < 0) return VqzUsbSendCmd(c.data(), n, reply.data());
  return VqzUsbSendCmd_Adv(c.data(), n, reply.data(), static_cast<uint8_t>(longWait));
}

int32_t sendOnly(const std::string& cmd) {
  const auto c = bytes(cmd);
  return VqzUsbSendOnly(c.data(), static_cast<int32_t>(c.size()));
}

// Stops at the first zero byte, so a reply with a zero inside is cut there: "Y\0Z\r" would come
// back as "Y". The buffer must hold at least one zero.
std::string text(const std::vector<uint8_t>& reply) {
  return std::string(reinterpret_cast<const char*>(reply.data()));
}

// The size is passed along, so zero bytes inside the string are queued too.
void queueReply(const std::string& s) {
  sd_queue_reply(reinterpret_cast<const uint8_t*>(s.data()), static_cast<uint32_t>(s.size()), 0);
}

// ---- against the scripted driver -----------------------------------------------------------

class TraceScripted : public ::testing::Test {
 protected:
  // The order of these members matters: tracePath needs the folder, and trace needs tracePath.
  // Destruction runs backwards, so the variables are restored before the folder is deleted, and
  // TearDown closes the library before either.
  TempFolder folder;
  fs::path tracePath = folder.path() / "trace.log";
  ScopedEnv driver{"VARNELTA_FTD2XX", VQZ_SCRIPTED_DRIVER};
  ScopedEnv trace{"VARNELTA_TRACE", tracePath.c_str()};

  void SetUp() override {
    ASSERT_FALSE(folder.path().empty());
    sd_reset();
  }
  void TearDown() override { VqzUsbClose(); }

  // A failed assertion here leaves only this helper, not the test that called it, so the caller
  // goes on after a failed open.
  void openUnit() {
    void* h = nullptr;
    ASSERT_EQ(VqzUsbOpen(&h), VQZ_STATUS_OK);
  }
  // One open, one acknowledged exchange, one close.
  void session() {
    openUnit();
    // The reply has to be waiting before the command is sent, since sendCmd reads it within the
    // same call.
    queueReply("Y\r");
    std::vector<uint8_t> reply;
    EXPECT_EQ(sendCmd("MW\r", reply), VQZ_STATUS_OK);
    EXPECT_EQ(text(reply), "Y\r");
    EXPECT_EQ(VqzUsbClose(), VQZ_STATUS_OK);
  }
};

// Each case queues a reply, sends a command and expects one line. The final carriage return is
// dropped from both fields, and a space becomes \x20 so that it cannot split a field. "OT 1\", a
// carriage return and the closing one thus give OT\x201\\\r. A command of nothing but the return
// shows as a dash.
TEST_F(TraceScripted, AcknowledgesAndCommandsAreEscapedOneLinePerExchange) {
  struct Case {
    std::string cmd;
    std::string reply;
    int longWait;  // -1: VqzUsbSendCmd
    const char* line;
  };
  const Case cases[] = {
      {"MG\r", "Y2\r", -1, "VqzUsbSendCmd MG status=0 ack=Y2"},
      {"MG\r", "Y1\r", 0, "VqzUsbSendCmd_Adv MG status=0 ack=Y1"},
      {"MO\t1\r", "Y\n2\r", 1, "VqzUsbSendCmd_Adv MO\\t1 status=0 ack=Y\\n2"},
      {"OT 1\\\r\r", std::string("\x01Y\xff\r"), -1,
       "VqzUsbSendCmd OT\\x201\\\\\\r status=0 ack=\\x01Y\\xff"},
      {"OR", std::string("Y\0Z\r", 4), 0, "VqzUsbSendCmd_Adv OR status=0 ack=Y\\x00Z"},
      {"\r", "\r", -1, "VqzUsbSendCmd - status=0 ack="},
      // 41 bytes before any carriage return: a time-out, the bytes read are shown.
      {"MV\r", std::string(41, 'Q') + "\r", -1,
       "VqzUsbSendCmd MV status=99 ack=QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ"},
  };
  openUnit();
  std::vector<std::string> expected = {"VqzUsbOpen status=0"};
  for (const Case& c : cases) {
    // The status is not checked at the call, because the expected line holds it.
    queueReply(c.reply);
    std::vector<uint8_t> reply;
    sendCmd(c.cmd, reply, c.longWait);
    expected.push_back(c.line);
  }
  EXPECT_EQ(VqzUsbClose(), VQZ_STATUS_OK);
  expected.push_back("VqzUsbClose status=0");

  const std::string written = readAll(tracePath);
  ASSERT_FALSE(written.empty());
  // splitLines would hide a missing newline at the end, so the last byte is checked on its own.
  EXPECT_EQ(written.back(), '\n');
  EXPECT_EQ(traceFields(written), expected);
}

TEST_F(TraceScripted, DataBlocksShowLengthAndStatusByteAndFailedCallsTheirStatus) {
  // The block is 2049 bytes: 2048 samples and a last byte that the trace reports as stat, here 2.
  // The old block has 2048 bytes and its line carries no stat field.
  std::string block(VQZ_DATA_BLOCK, '\x80');
  block.back() = 2;
  const std::string oldBlock(VQZ_DATA_BLOCK_OLD, '\x80');

  // The failing open comes first and the status is set back to FT_OK at once; otherwise openUnit
  // below would fail as well.
  sd_set_open_status(FT_DEVICE_NOT_OPENED);
  void* h = nullptr;
  EXPECT_EQ(VqzUsbOpen(&h), FT_DEVICE_NOT_OPENED);
  sd_set_open_status(FT_OK);
  openUnit();

  // Sized for the larger block, so the same buffer also serves the old call.
  std::vector<uint8_t> data(VQZ_DATA_BLOCK, 0);
  const auto og = bytes("OG\r");
  queueReply(block);
  EXPECT_EQ(VqzUsbGetData(og.data(), 3, data.data()), VQZ_STATUS_OK);
  queueReply(oldBlock);
  EXPECT_EQ(VqzUsbGetData_old(og.data(), 3, data.data()), VQZ_STATUS_OK);
  // No reply is queued for this call. The driver's error comes back as the result and is traced
  // with len=0.
  sd_fail_poll(1, FT_IO_ERROR);
  EXPECT_EQ(VqzUsbGetData(og.data(), 3, data.data()), FT_IO_ERROR);
  // One byte over the limit. The call is refused with status 97, and the trace shows a dash in
  // place of the command.
  const auto tooLong = bytes(std::string(VQZ_GETDATA_MAX + 1, 'O'));
  EXPECT_EQ(VqzUsbGetData(tooLong.data(), VQZ_GETDATA_MAX + 1, data.data()),
            VQZ_STATUS_CMD_TOO_LONG);
  EXPECT_EQ(sendOnly("LS\r"), VQZ_STATUS_OK);
  // A read that succeeds without delivering a byte: the status says 0, the length tells.
  queueReply(block);
  sd_short_reads(1);
  EXPECT_EQ(VqzUsbGetData(og.data(), 3, data.data()), VQZ_STATUS_OK);
  VqzUsbClose();

  const std::vector<std::string> expected = {
      "VqzUsbOpen status=" + std::to_string(FT_DEVICE_NOT_OPENED),
      "VqzUsbOpen status=0",
      "VqzUsbGetData OG status=0 len=2049 stat=2",
      "VqzUsbGetData_old OG status=0 len=2048",
      "VqzUsbGetData OG status=" + std::to_string(FT_IO_ERROR) + " len=0",
      "VqzUsbGetData - status=97 len=0",
      "VqzUsbSendOnly LS status=0",
      "VqzUsbGetData OG status=0 len=0",
      "VqzUsbClose status=0",
  };
  EXPECT_EQ(traceFields(readAll(tracePath)), expected);
}

TEST_F(TraceScripted, UnopenableTraceFileIsReportedOnceAndExchangesStillWork) {
  // Hides the fixture's value until the end of the test. The path names a folder, which cannot be
  // opened as a file for writing.
  ScopedEnv intoFolder("VARNELTA_TRACE", folder.path().c_str());
  ::testing::internal::CaptureStderr();
  session();
  // The second session opens the library again, yet the report must not be repeated. session()
  // itself checks that the exchanges still succeed.
  session();
  const std::string err = ::testing::internal::GetCapturedStderr();

  const auto lines = splitLines(err);
  // Fatal on purpose: the checks below read lines[0] and err.back().
  ASSERT_EQ(lines.size(), 1u) << err;
  EXPECT_NE(lines[0].find("VARNELTA_TRACE"), std::string::npos) << err;
  EXPECT_NE(lines[0].find(folder.path().string()), std::string::npos) << err;
  EXPECT_EQ(err.back(), '\n');
  EXPECT_TRUE(fs::is_empty(folder.path())) << "nothing may be created in the folder";
}

TEST_F(TraceScripted, WithoutTheVariableNothingIsWritten) {
  // The first session runs with the fixture's variable and gives the text that the later sessions
  // must leave unchanged.
  session();
  const std::string traced = readAll(tracePath);
  ASSERT_EQ(traceFields(traced).size(), 3u) << "open, MW, close";

  // The variable is read at every open: cleared, the next session leaves the file alone.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(value ? "empty" : "unset");
    // Lives for one round, so the fixture's path is back in the variable before the next value is
    // tried.
    ScopedEnv off("VARNELTA_TRACE", value);
    ::testing::internal::CaptureStderr();
    session();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(readAll(tracePath), traced);
  }
  // The iterator skips "." and "..", so the single entry is trace.log and no other file was made.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// ---- end to end against the simulated unit -------------------------------------------------

#ifdef VQZ_SIM_DRIVER

// The simulated unit's control calls, from the same library the device library loads. Held
// loaded for the whole program, so the unit's state outlives every close.
struct SimControl {
  void (*reset)() = nullptr;
  int (*setTimeScale)(double) = nullptr;
  void (*advanceTime)(double) = nullptr;
  void (*garbledReplies)(int) = nullptr;
  size_t (*commandLog)(char*, size_t, int) = nullptr;

  static const SimControl& get() {
    // Built once, on first use. The handle is never closed, which is what keeps the unit loaded.
    static const SimControl s = [] {
      SimControl c;
      void* lib = dlopen(VQZ_SIM_DRIVER, RTLD_NOW | RTLD_LOCAL);
      // Without the library the pointers stay null and complete() returns false.
      if (lib == nullptr) return c;
      c.reset = reinterpret_cast<void (*)()>(dlsym(lib, "SimReset"));
      c.setTimeScale = reinterpret_cast<int (*)(double)>(dlsym(lib, "SimSetTimeScale"));
      c.advanceTime = reinterpret_cast<void (*)(double)>(dlsym(lib, "SimAdvanceTime"));
      c.garbledReplies = reinterpret_cast<void (*)(int)>(dlsym(lib, "SimFaultGarbledReplies"));
      c.commandLog = reinterpret_cast<size_t (*)(char*, size_t, int)>(dlsym(lib, "SimCommandLog"));
      return c;
    }();
    return s;
  }
  bool complete() const { return reset && setTimeScale && advanceTime && garbledReplies && commandLog; }
  std::string log() const {
    // The first call, without a buffer, only asks for the length; one byte more leaves room for
    // the terminator. The second call fills the buffer, and resize cuts the terminator off again:
    // three characters need four bytes.
    std::string t(commandLog(nullptr, 0, 0) + 1, '\0');
    t.resize(commandLog(t.data(), t.size(), 0));
    return t;
  }
};

class TraceSimulated : public ::testing::Test {
 protected:
  const SimControl& sim = SimControl::get();
  TempFolder folder;
  fs::path tracePath = folder.path() / "trace.log";
  ScopedEnv driver{"VARNELTA_FTD2XX", VQZ_SIM_DRIVER};
  ScopedEnv trace{"VARNELTA_TRACE", tracePath.c_str()};

  void SetUp() override {
    ASSERT_TRUE(sim.complete());
    ASSERT_FALSE(folder.path().empty());
    // The unit's state outlives a close, so commands of an earlier test would otherwise still be
    // in the log that a test compares.
    sim.reset();
    // The unit's clock stands still unless the test moves it.
    ASSERT_EQ(sim.setTimeScale(1e-9), 0);
  }
  void TearDown() override {
    VqzUsbClose();
    sim.reset();
  }
};

TEST_F(TraceSimulated, ConnectSequenceIsTracedInOrderWithTheUnitsAnswers) {
  {
    // The inner scope closes the stream, so the line is on disk before the library opens the same
    // file.
    std::ofstream earlier(tracePath);
    earlier << "line of an earlier run\n";
  }
  void* h = nullptr;
  ASSERT_EQ(VqzUsbOpen(&h), VQZ_STATUS_OK);
  std::vector<uint8_t> reply;
  EXPECT_EQ(sendOnly("LS\r"), VQZ_STATUS_OK);
  for (const char* cmd : {"MG\r", "MW\r", "MV\r", "MO210778080\r", "OT208080\r", "OR\r"})
    EXPECT_EQ(sendCmd(cmd, reply, 0), VQZ_STATUS_OK) << cmd;
  sim.advanceTime(0.1);  // time for a whole record at 1 ms/div: a new waveform
  std::vector<uint8_t> block(VQZ_DATA_BLOCK, 0);
  // The temporary from bytes() lives until the end of the whole expression, so its pointer holds
  // during the call.
  EXPECT_EQ(VqzUsbGetData(bytes("OG\r").data(), 3, block.data()), VQZ_STATUS_OK);
  EXPECT_EQ(VqzUsbClose(), VQZ_STATUS_OK);

  const std::string written = readAll(tracePath);
  const std::string kEarlier = "line of an earlier run\n";
  // The earlier line has no time field, so it is checked here and cut off before traceFields sees
  // the rest.
  ASSERT_EQ(written.substr(0, kEarlier.size()), kEarlier) << "the trace appends";
  std::vector<double> times;
  const std::vector<std::string> expected = {
      "VqzUsbOpen status=0",
      "VqzUsbSendOnly LS status=0",
      "VqzUsbSendCmd_Adv MG status=0 ack=Y1",  // the unit starts idle
      "VqzUsbSendCmd_Adv MW status=0 ack=Y",
      "VqzUsbSendCmd_Adv MV status=0 ack=Y",
      "VqzUsbSendCmd_Adv MO210778080 status=0 ack=Y",
      "VqzUsbSendCmd_Adv OT208080 status=0 ack=Y",
      "VqzUsbSendCmd_Adv OR status=0 ack=Y",
      "VqzUsbGetData OG status=0 len=2049 stat=1",
      "VqzUsbClose status=0",
  };
  EXPECT_EQ(traceFields(written.substr(kEarlier.size()), &times), expected);
  // Equal neighbours are allowed, since two exchanges within the same millisecond print the same
  // time.
  for (size_t i = 1; i < times.size(); ++i) EXPECT_LE(times[i - 1], times[i]) << i;
  EXPECT_EQ(sim.log(), "LS\nMG\nMW\nMV\nMO210778080\nOT208080\nOR\nOG\n")
      << "the unit received what the trace names";
}

TEST_F(TraceSimulated, GarbledAcknowledgeStaysOnOneLine) {
  void* h = nullptr;
  ASSERT_EQ(VqzUsbOpen(&h), VQZ_STATUS_OK);
  // One reply is garbled: the MG answer is damaged, and the MW answer after it must be plain
  // again.
  sim.garbledReplies(1);
  std::vector<uint8_t> garbled;
  ASSERT_EQ(sendCmd("MG\r", garbled, 1), VQZ_STATUS_OK);
  std::vector<uint8_t> plain;
  ASSERT_EQ(sendCmd("MW\r", plain, 1), VQZ_STATUS_OK);
  VqzUsbClose();
  std::string ack = text(garbled);
  ASSERT_EQ(ack.size(), 3u) << "same length as \"Y1\" and its carriage return";
  ASSERT_NE(ack[0], 'Y');
  // The trace leaves out the closing carriage return, so it is removed before the comparison.
  ack.pop_back();

  const auto fields = traceFields(readAll(tracePath));
  // Open, MG, MW and close; a raw line break in the garbled answer would give more.
  ASSERT_EQ(fields.size(), 4u);
  const std::string prefix = "VqzUsbSendCmd_Adv MG status=0 ack=";
  ASSERT_EQ(fields[1].substr(0, prefix.size()), prefix);
  const std::string field = fields[1].substr(prefix.size());
  EXPECT_EQ(field.find_first_of(" \t\r\n"), std::string::npos) << field;
  // The round trip shows that escaping lost nothing: the field turns back into the very bytes the
  // caller received.
  EXPECT_EQ(unescape(field), ack);
  EXPECT_EQ(fields[2], "VqzUsbSendCmd_Adv MW status=0 ack=Y");
}

// The sender and a second thread both send; every line stays whole and none is lost.
TEST_F(TraceSimulated, LinesOfTwoThreadsStayWhole) {
  void* h = nullptr;
  ASSERT_EQ(VqzUsbOpen(&h), VQZ_STATUS_OK);
  constexpr int kPerThread = 300;
  auto sender = [](const char* cmd) {
    // The result is not checked here; a failed send would show in the trace as a line that matches
    // neither expected text.
    for (int i = 0; i < kPerThread; ++i) sendOnly(cmd);
  };
  std::thread a(sender, "LS\r");  // both answer nothing, so no reply piles up
  std::thread b(sender, "MK\r");
  a.join();
  b.join();
  // Called after both joins, so its line must be the last one.
  VqzUsbClose();

  const auto fields = traceFields(readAll(tracePath));
  // 300 lines from each thread plus open and close make 602. How the two threads interleave is
  // left open; the loop below only counts.
  ASSERT_EQ(fields.size(), 2u + 2 * kPerThread);
  int ls = 0, mk = 0;
  for (size_t i = 1; i + 1 < fields.size(); ++i) {
    if (fields[i] == "VqzUsbSendOnly LS status=0") ++ls;
    else if (fields[i] == "VqzUsbSendOnly MK status=0") ++mk;
    else ADD_FAILURE() << "line " << i << ": " << fields[i];
  }
  EXPECT_EQ(ls, kPerThread);
  EXPECT_EQ(mk, kPerThread);
  EXPECT_EQ(fields.back(), "VqzUsbClose status=0");
}

#endif  // VQZ_SIM_DRIVER

}  // namespace
