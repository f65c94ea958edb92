// The connection object and the dispatcher against the simulated unit, through the device
// library and the bridge driver named by VARNELTA_FTD2XX.
#include "CommandDispatcher.h"
#include "sim_control.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace varnelta;

namespace {

// The simulated unit's control calls, from the library the device library loads.
struct SimControl {
    // The handle stays open once load() has succeeded, because the function pointers below point
    // into this library.
    void* module = nullptr;
    decltype(&SimReset) reset = nullptr;
    decltype(&SimCommandLog) log = nullptr;
    decltype(&SimFaultStream) stream = nullptr;
    decltype(&SimFaultUnplugAfter) unplug = nullptr;
    decltype(&SimFaultGarbledReplies) garble = nullptr;
    decltype(&SimSetTimeScale) timeScale = nullptr;

    // When the variable is unset or empty it is set to the built-in path, so that the device
    // library, which reads the same variable, ends up with the same file. Opening one file twice
    // in a process yields one loaded instance, which is why a fault set here shows up on the
    // device library's side. The result is false if the library or one of the six calls is
    // missing.
    bool load()
    {
        const char* path = std::getenv("VARNELTA_FTD2XX");
        if (!path || !*path) {
            setenv("VARNELTA_FTD2XX", VARNELTA_SIM_DRIVER, 1);
            path = VARNELTA_SIM_DRIVER;
        }
        module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!module)
            return false;
        reset = reinterpret_cast<decltype(reset)>(dlsym(module, "SimReset"));
        log = reinterpret_cast<decltype(log)>(dlsym(module, "SimCommandLog"));
        stream = reinterpret_cast<decltype(stream)>(dlsym(module, "SimFaultStream"));
        unplug = reinterpret_cast<decltype(unplug)>(dlsym(module, "SimFaultUnplugAfter"));
        garble = reinterpret_cast<decltype(garble)>(dlsym(module, "SimFaultGarbledReplies"));
        timeScale = reinterpret_cast<decltype(timeScale)>(dlsym(module, "SimSetTimeScale"));
        return reset && log && stream && unplug && garble && timeScale;
    }

    // The first call passes no buffer and only asks for the length. It must not clear, or the text
    // would be gone before the second call copies it. The extra byte leaves room for the
    // terminator and is cut off again before the text is split into one entry per line. An empty
    // log gives an empty vector.
    std::vector<std::string> commands(bool clear = true)
    {
        const size_t n = log(nullptr, 0, 0);
        std::string text(n + 1, '\0');
        log(text.data(), text.size(), clear ? 1 : 0);
        text.resize(n);
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
};

// Counts the direct driver calls on the way to the real link.
class CountingLink : public IDeviceLink {
public:
    // Holds a reference to the inner link, which must outlive this object. Only queueStatus and
    // read are counted; the other calls pass straight through, and the driver's results come back
    // unchanged.
    explicit CountingLink(IDeviceLink& inner) : m_inner(inner) {}
    int queueQueries = 0;
    int reads = 0;
    int32_t open(FT_HANDLE* h) override { return m_inner.open(h); }
    int32_t close() override { return m_inner.close(); }
    int32_t sendOnly(const uint8_t* c, int32_t n) override { return m_inner.sendOnly(c, n); }
    int32_t sendCmd(const uint8_t* c, int32_t n, uint8_t* r) override { return m_inner.sendCmd(c, n, r); }
    int32_t sendCmdAdv(const uint8_t* c, int32_t n, uint8_t* r, bool l) override
    {
        return m_inner.sendCmdAdv(c, n, r, l);
    }
    int32_t getData(const uint8_t* c, int32_t n, uint8_t* d) override { return m_inner.getData(c, n, d); }
    FT_STATUS queueStatus(FT_HANDLE h, uint32_t* rx) override
    {
        ++queueQueries;
        return m_inner.queueStatus(h, rx);
    }
    FT_STATUS read(FT_HANDLE h, void* b, uint32_t n, uint32_t* got) override
    {
        ++reads;
        return m_inner.read(h, b, n, got);
    }

private:
    IDeviceLink& m_inner;
};

// gtest builds a new fixture for every test, so the connection, settings and counters start fresh.
// The simulated unit lives in the loaded library and outlasts a test, hence the reset on both
// sides.
class SimConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.load()) << "simulated unit not found";
        sim.reset();
        // Empties the log, so that a test compares just the commands it caused itself.
        sim.commands(true);
        disp.onLinkLost = [this] { ++linkLostCalls; };
        // The dispatcher's pauses go through this hook; an empty one lets retries run without real
        // delay.
        disp.wait = [](int) {};
    }
    void TearDown() override
    {
        usb.Close_USB_Device();
        sim.reset();
    }

    SimControl sim;
    TConnectionState conn;
    TScopeSettings scope;
    TLoggerParams logger;
    TPreTrigParams preTrig;
    // The order of declaration matters: link, usb and disp each keep using the objects declared
    // above them, and members are built from top to bottom and destroyed in reverse.
    CountingLink link{deviceLibraryLink()};
    TFtdiUSB usb{conn, link};
    TCommandDispatcher disp{usb, scope, logger, preTrig};
    int linkLostCalls = 0;
};

}  // namespace

TEST_F(SimConnection, ConnectSetUpAndFetch)
{
    ASSERT_EQ(usb.Open_USB_Device(), 0);
    EXPECT_FALSE(conn.gbOpenPurgeErr);
    EXPECT_NE(conn.gFtHandle, nullptr);

    const auto r = disp.connectSequence();
    EXPECT_EQ(r.outcome, TCommandDispatcher::ConnectOutcome::Scope);
    EXPECT_TRUE(r.online);
    // Reading the log also clears it, so the check of the set-up below starts at its first
    // command.
    EXPECT_EQ(sim.commands(), (std::vector<std::string>{"LS", "MG", "MW", "MV"}));

    scope.DoResetAll();
    scope.setTimeBase(10);  // 1 ms/div: a new waveform every ~20 ms of unit time
    disp.oscilloscopeSetup(true);
    const auto setup = sim.commands();
    ASSERT_EQ(setup.size(), 3u);
    EXPECT_EQ(setup[0], commandMO(scope).toStdString());
    // Only the third and fourth characters are fixed by the test; from the fifth on, the command
    // must match what commandOT builds from the same settings.
    EXPECT_EQ(setup[1], "OT20" + commandOT(scope).mid(4).toStdString());
    EXPECT_EQ(setup[2], "OR");

    sim.timeScale(1000.0);
    // A fetch can come before a new waveform is ready, so up to 50 are tried until the status
    // reads 1.
    for (int i = 0; i < 50 && conn.gDataStat != 1; ++i)
        disp.fetchScopeBlocks(true);
    EXPECT_FALSE(conn.gbComErr);
    ASSERT_EQ(conn.gDataStat, 1);
    // A 1 V sine in the 2 V/div range around the middle row moves the samples.
    uint16_t lo = 255, hi = 0;
    for (int i = 0; i < kSamplesPerBlock; ++i) {
        lo = std::min(lo, conn.gRawCH1[i]);
        hi = std::max(hi, conn.gRawCH1[i]);
    }
    EXPECT_GT(hi - lo, 16);
    EXPECT_EQ(linkLostCalls, 0);
}

TEST_F(SimConnection, StreamingUnitMakesOpenPurgeGiveUp)
{
    sim.stream(1);
    ASSERT_EQ(usb.Open_USB_Device(), 0);
    // Giving up is not a failed open: the call above still returns 0, and the flag alone tells
    // that bytes kept coming.
    EXPECT_TRUE(conn.gbOpenPurgeErr);
    EXPECT_EQ(link.reads, 10);
}

TEST_F(SimConnection, EmptyQueuePurgeTakesTenQueries)
{
    ASSERT_EQ(usb.Open_USB_Device(), 0);
    // Opening runs a purge of its own, so its queries and reads are taken out of the count first.
    link.queueQueries = 0;
    link.reads = 0;
    usb.PurgeInValidData();
    EXPECT_EQ(link.queueQueries, 10);
    EXPECT_EQ(link.reads, 0);
}

TEST_F(SimConnection, PresenceCheckSixBadRepliesThenGoodIsOffline)
{
    ASSERT_EQ(usb.Open_USB_Device(), 0);
    // The seventh reply is good again, yet the result is offline: a good reply has to come within
    // the first six. Garbled replies are still completed exchanges, so the link is not declared
    // lost.
    sim.garble(6);
    EXPECT_FALSE(disp.presenceCheck());
    EXPECT_EQ(sim.commands(), std::vector<std::string>(7, "MV"));
    EXPECT_FALSE(conn.gbLinkLost);

    sim.garble(2);
    EXPECT_TRUE(disp.presenceCheck());
    // Two bad replies and the good one that ends the check.
    EXPECT_EQ(sim.commands().size(), 3u);
}

TEST_F(SimConnection, LinkLostWhenAnExchangeFails)
{
    ASSERT_EQ(usb.Open_USB_Device(), 0);
    disp.propSetCom(kCmdMW);
    EXPECT_FALSE(conn.gbComErr);
    EXPECT_EQ(disp.ack(), QLatin1String("Y"));
    // With 0 the very next exchange already fails.
    sim.unplug(0);
    disp.propSetCom(kCmdMV);
    EXPECT_TRUE(conn.gbComErr);
    EXPECT_TRUE(conn.gbLinkLost);
    EXPECT_EQ(linkLostCalls, 1);
    EXPECT_EQ(disp.ack(), QLatin1String("Y"));  // the previous acknowledge stays
    // Presence check and set-up stop at once instead of trying on a dead link.
    EXPECT_FALSE(disp.presenceCheck());
    disp.oscilloscopeSetup(true);
    EXPECT_EQ(linkLostCalls, 1);
}

TEST_F(SimConnection, AutoScaleAppliesTheUnitsChoice)
{
    ASSERT_EQ(usb.Open_USB_Device(), 0);
    scope.DoResetAll();
    scope.setTimeBase(0);
    // Kept to show that the command sent after the auto scale comes from changed settings and is
    // not the old one repeated.
    const std::string moBefore = commandMO(scope).toStdString();
    const auto r = disp.autoScale(true);
    EXPECT_EQ(r.msSent, 1);
    ASSERT_TRUE(r.applied) << disp.ack().toStdString();
    EXPECT_TRUE(r.reflect.complete) << disp.ack().toStdString();
    const auto cmds = sim.commands();
    // MW and MS, then the three commands of the set-up. The MO digits read 13 for the time base,
    // 0, ranges 5 and 4, and positions 80 and 80.
    ASSERT_GE(cmds.size(), 5u);
    EXPECT_EQ(cmds[0], "MW");
    EXPECT_EQ(cmds[1], "MS");
    // The set-up sends what the reply set. For the default signals (CH1 1 kHz sine 1 V, CH2
    // 500 Hz square 0.5 V) the unit chooses "250us/div" (code 13) for two periods, 500 mV/div
    // and 200 mV/div (ranges 5, 4: the finest within six divisions), both centred (80).
    EXPECT_EQ(cmds[2], "MO130548080");
    EXPECT_NE(cmds[2], moBefore);
    EXPECT_EQ(scope.m_iMode, kModeScope);
}

TEST_F(SimConnection, MaintenanceObjectReadsVersion)
{
    QString windowAck;
    // This variant hands the acknowledge text to a callback instead of returning it, and keeps its
    // error flag in the object itself.
    util::TFtdiUSB tool([&](const QString& a) { windowAck = a; }, link);
    ASSERT_EQ(tool.Open_USB_Device(), 0);
    tool.COMMAND_SEND(QStringLiteral("MR"));
    EXPECT_FALSE(tool.m_bUSBErr);
    EXPECT_TRUE(windowAck.startsWith(QLatin1Char('Y')));
    tool.Close_USB_Device();
}

TEST_F(SimConnection, MissingDriverIsNotConnected)
{
    // Copied into a string because the next setenv may invalidate the pointer. It cannot be null
    // here, since load() has set the variable if it was missing.
    const std::string saved = std::getenv("VARNELTA_FTD2XX");
    setenv("VARNELTA_FTD2XX", "/nonexistent/libftd2xx_none.so", 1);
    EXPECT_EQ(usb.Open_USB_Device(), 1);
    EXPECT_FALSE(conn.gbOpenPurgeErr);
    EXPECT_NE(usb.QueryRcvQueue(), 0u);  // the direct calls stay unresolved
    EXPECT_EQ(conn.gRcvCount, 0u);
    // Neither the purge flag nor the lost-link flag is set, which leaves the message for a unit
    // that was not connected.
    EXPECT_EQ(disconnectMessageId(conn, false), QLatin1String("MSGE0001"));
    setenv("VARNELTA_FTD2XX", saved.c_str(), 1);
    // A failed open leaves nothing behind that blocks a later one: with the path restored, the
    // same object connects.
    EXPECT_EQ(usb.Open_USB_Device(), 0);
}
