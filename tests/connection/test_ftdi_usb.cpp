// The connection object and the dispatcher over a scripted link.
#include "CommandDispatcher.h"
#include "ScriptedLink.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace varnelta;
using varnelta::test::AckReply;
using varnelta::test::ScriptedLink;

namespace {

// Holds no TFtdiUSB, so that a test can script the link before it builds one. Several objects
// built in one test share conn, and what one of them writes there is seen through the other.
class Connection : public ::testing::Test {
protected:
    TConnectionState conn;
    ScriptedLink link;
};

}  // namespace

TEST_F(Connection, CommandLineBuilding)
{
    uint8_t buf[kCmdBufSize] = {};
    // The returned length counts the carriage return, so two characters give 3.
    EXPECT_EQ(buildCommandLine(QStringLiteral("MV"), buf, kCmdBufSize), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "MV\r");
    // Low byte of each code unit.
    EXPECT_EQ(buildCommandLine(QString(QChar(0x0141)), buf, kCmdBufSize), 2);
    EXPECT_EQ(buf[0], 0x41);
    // The longest text accepted is 1024 characters, 1025 bytes with the carriage return. One more
    // is refused with -1 and is not cut short.
    EXPECT_EQ(buildCommandLine(QString(1024, QLatin1Char('A')), buf, kCmdBufSize), 1025);
    EXPECT_EQ(buildCommandLine(QString(1025, QLatin1Char('A')), buf, kCmdBufSize), -1);

    TFtdiUSB usb(conn, link);
    // A command that is too long is dropped before it reaches the link. It does not count as a
    // communication error, so the connection stays usable.
    usb.COMMAND_SEND(QString(1025, QLatin1Char('A')), false);
    usb.COMMAND_SEND_noACK(QString(2000, QLatin1Char('A')));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_FALSE(conn.gbComErr);
}

TEST_F(Connection, AcknowledgeTextAndFailure)
{
    TFtdiUSB usb(conn, link);
    // The reply is scripted without a carriage return; the one found in gAckBuf below sits right
    // behind the two characters, at index 2, and is not part of the returned text.
    link.respond = [](const std::string&) { return AckReply{0, "Y1"}; };
    TAck a = usb.COMMAND_SEND(QStringLiteral("OP"), false);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.text, QLatin1String("Y1"));
    EXPECT_EQ(conn.gAckBuf[2], '\r');  // the buffer keeps the carriage return
    EXPECT_FALSE(conn.gbComErr);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].method, "ack");

    // The link delivers a text along with the failing status, yet the caller gets an empty one:
    // after a failure only the status counts. The second argument selects the exchange recorded as
    // "ack-long".
    link.respond = [](const std::string&) { return AckReply{99, "Y0"}; };
    a = usb.COMMAND_SEND(QStringLiteral("OP"), true);
    EXPECT_EQ(a.status, 99);
    EXPECT_TRUE(a.text.isEmpty());
    EXPECT_TRUE(conn.gbComErr);
    EXPECT_EQ(link.sent[1].method, "ack-long");
}

TEST_F(Connection, DataBlockStatus)
{
    TFtdiUSB usb(conn, link);
    int fill = 0;
    int32_t status = 0;
    uint8_t statusByte = 1;
    // A block is 2049 bytes: 1024 samples of channel 1, 1024 of channel 2, then the status byte.
    // Channel 2 gets fill + 1, so that swapped channels would show. The variables are captured by
    // reference, and each step below changes what the next fetch delivers.
    link.block = [&](const std::string&, uint8_t* d) {
        for (int i = 0; i < 2048; ++i)
            d[i] = static_cast<uint8_t>(fill + (i < 1024 ? 0 : 1));
        d[2048] = statusByte;
        return status;
    };
    // The first four fields are the input, the rest is what conn must hold afterwards. The steps
    // build on each other: the values 10 and 11 expected in rows two to five are left over from
    // the first row, and 60 and 61 show that copying still works after a failure.
    struct Step { int fill; uint8_t statusByte; int roll; int32_t status; uint16_t ch1; uint16_t ch2; int dataStat; bool err; };
    const Step steps[] = {
        {10, 1, 0, 0, 10, 11, 1, false},   // new waveform replaces both
        {20, 0, 0, 0, 10, 11, 0, false},   // status 0 keeps the previous one
        {30, 2, 0, 0, 10, 11, 2, false},   // status 2 is not copied either
        {40, 1, 1, 0, 10, 11, 1, false},   // roll: fetched but not copied
        {50, 1, 0, 99, 10, 11, 1, true},   // failed exchange: nothing changes
        {60, 1, 0, 0, 60, 61, 1, false},
    };
    for (const auto& s : steps) {
        fill = s.fill;
        statusByte = s.statusByte;
        status = s.status;
        // Cleared by hand, so that the flag tells about this step alone.
        conn.gbComErr = false;
        // The second argument says whether the samples may be stored; in roll it is false, and the
        // status is still taken over.
        EXPECT_EQ(usb.DataGet(QStringLiteral("OG"), s.roll == 0), s.status) << s.fill;
        EXPECT_EQ(conn.gRawCH1[0], s.ch1) << s.fill;
        // First and last sample together show that the whole channel was copied.
        EXPECT_EQ(conn.gRawCH1[1023], s.ch1) << s.fill;
        EXPECT_EQ(conn.gRawCH2[0], s.ch2) << s.fill;
        EXPECT_EQ(conn.gDataStat, s.dataStat) << s.fill;
        EXPECT_EQ(conn.gbComErr.load(), s.err) << s.fill;
    }
}

TEST_F(Connection, PurgeOfEmptyQueueTakesTenQueries)
{
    TFtdiUSB usb(conn, link);
    // With nothing scripted the queue reports empty. Ten empty answers in a row end the purge, and
    // no read is tried on an empty queue.
    usb.PurgeInValidData();
    EXPECT_EQ(link.queueQueries, 10);
    EXPECT_EQ(link.reads, 0);
}

TEST_F(Connection, PurgeReadsUntilTenIdlePolls)
{
    TFtdiUSB usb(conn, link);
    link.queueScript = {5, 0, 0, 100000, 0, 0, 0, 7};
    usb.PurgeInValidData();
    // 5 read; two idle; 100000 read (capped at the buffer); three idle; 7 read; ten idle.
    EXPECT_EQ(link.reads, 3);
    // Eight scripted queries plus ten idle ones. The count of idle polls starts again after every
    // read; if the two and three earlier ones were kept, the purge would already end after 13
    // queries.
    EXPECT_EQ(link.queueQueries, 18);
    EXPECT_EQ(link.largestRead, static_cast<uint32_t>(kRcvBufSize));
    EXPECT_FALSE(conn.gbReadErr);
}

TEST_F(Connection, PurgeEndsOnDriverFailure)
{
    TFtdiUSB usb(conn, link);
    // Reads that fail against a queue that keeps reporting bytes would loop forever.
    link.queueDefault = 10;
    link.readResult = 4;
    // The first failed read ends the purge, and the driver's status stays in gFtStatus for the
    // caller.
    usb.PurgeInValidData();
    EXPECT_EQ(link.reads, 1);
    EXPECT_TRUE(conn.gbReadErr);
    EXPECT_EQ(conn.gFtStatus, 4);

    // A failing query counts as an empty queue.
    ScriptedLink bad;
    bad.queueStatusResult = 4;
    TFtdiUSB usb2(conn, bad);
    // A value left from earlier, to show that the failing query sets the count to zero and does
    // not leave an old number that a reader could act on.
    conn.gRcvCount = 1234;
    usb2.PurgeInValidData();
    EXPECT_EQ(bad.queueQueries, 10);
    EXPECT_EQ(bad.reads, 0);
    EXPECT_EQ(conn.gRcvCount, 0u);
}

TEST_F(Connection, OpenPurgeGivesUpOnStreamingUnit)
{
    // The queue never runs empty, so waiting for idle polls would not end. The purge at open
    // therefore stops after ten reads, sets its flag and keeps the handle; the device counts as
    // open.
    link.queueDefault = 64;
    TFtdiUSB usb(conn, link);
    EXPECT_EQ(usb.Open_USB_Device(), 0);
    EXPECT_EQ(link.reads, 10);
    EXPECT_TRUE(conn.gbOpenPurgeErr);
    EXPECT_EQ(conn.gFtHandle, reinterpret_cast<FT_HANDLE>(0x1234));
}

TEST_F(Connection, OpenPurgeOfQuietUnit)
{
    // Two of the scripted answers report bytes, which makes two reads; the idle poll between them
    // does not end the purge.
    link.queueScript = {3, 0, 9};
    TFtdiUSB usb(conn, link);
    EXPECT_EQ(usb.Open_USB_Device(), 0);
    EXPECT_EQ(link.reads, 2);
    EXPECT_FALSE(conn.gbOpenPurgeErr);

    ScriptedLink absent;
    // Without an open device there is nothing to purge, so the queue is not queried and the purge
    // flag stays clear. Closing is still allowed and returns 0.
    absent.openResult = 1;
    TFtdiUSB usb2(conn, absent);
    EXPECT_EQ(usb2.Open_USB_Device(), 1);
    EXPECT_EQ(absent.queueQueries, 0);
    EXPECT_FALSE(conn.gbOpenPurgeErr);
    EXPECT_EQ(usb2.Close_USB_Device(), 0);
}

TEST_F(Connection, ReadRcvQueueCapsAndFlags)
{
    TFtdiUSB usb(conn, link);
    // A request above the buffer size is cut to it and must not write past the end. The byte
    // checked next is the last one in the buffer, which shows that it was filled completely.
    EXPECT_EQ(usb.ReadRcvQueue(200000), static_cast<uint32_t>(kRcvBufSize));
    EXPECT_EQ(conn.gRcvBuf[kRcvBufSize - 1], 0xAA);
    EXPECT_FALSE(conn.gbReadErr);
    link.readResult = 7;
    // On failure the return value is 0 bytes; the reason is found in gbReadErr and gFtStatus.
    EXPECT_EQ(usb.ReadRcvQueue(10), 0u);
    EXPECT_TRUE(conn.gbReadErr);
    EXPECT_EQ(conn.gFtStatus, 7);
    link.queueDefault = 42;
    // The return value is the driver's status, not the number of bytes: 0 means the query worked,
    // and the 42 waiting bytes are in gRcvCount.
    EXPECT_EQ(usb.QueryRcvQueue(), 0u);
    EXPECT_EQ(conn.gRcvCount, 42u);
}

TEST_F(Connection, ReceiveQueueCallsReturnWhatTheyFound)
{
    TFtdiUSB usb(conn, link);
    link.queueScript = {300};
    // Unlike QueryRcvQueue, this call returns status and count together, so the two cannot be
    // mixed up.
    const TRcvQueueCount waiting = usb.pollRcvQueue();
    EXPECT_TRUE(waiting.ok());
    EXPECT_EQ(waiting.count, 300u);

    const TRcvRead rd = usb.takeRcvQueue(200000);
    EXPECT_TRUE(rd.ok());
    // Fatal on purpose, like the pointer check after it: the last byte is read through this count
    // and pointer.
    ASSERT_EQ(rd.count, static_cast<uint32_t>(kRcvBufSize));
    ASSERT_NE(rd.bytes, nullptr);
    EXPECT_EQ(rd.bytes[0], 0xAA);
    EXPECT_EQ(rd.bytes[kRcvBufSize - 1], 0xAA);

    link.readResult = 7;
    const TRcvRead failed = usb.takeRcvQueue(10);
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.status, 7);
    EXPECT_EQ(failed.count, 0u);
    // The result object carries the failure, and the shared flag is set as well, for code that
    // looks at conn.
    EXPECT_TRUE(conn.gbReadErr);

    ScriptedLink bad;
    bad.queueStatusResult = 4;
    TFtdiUSB usb2(conn, bad);
    const TRcvQueueCount none = usb2.pollRcvQueue();
    EXPECT_FALSE(none.ok());
    EXPECT_EQ(none.status, 4u);
    EXPECT_EQ(none.count, 0u);
}

TEST_F(Connection, MaintenanceVariant)
{
    // Starts with a text no reply contains, so that a missing callback would be noticed.
    QString windowAck = QStringLiteral("old");
    util::TFtdiUSB usb([&](const QString& a) { windowAck = a; }, link);
    link.respond = [](const std::string& l) { return AckReply{0, l == "MR" ? "Y12" : "Y0"}; };
    EXPECT_EQ(usb.Open_USB_Device(), 0);
    usb.COMMAND_SEND(QStringLiteral("MR"));
    EXPECT_EQ(windowAck, QLatin1String("Y12"));
    EXPECT_EQ(link.sent.back().method, "ack-util");
    EXPECT_EQ(link.queueQueries, 0);  // no purges in the tool

    link.respond = [](const std::string&) { return AckReply{99, ""}; };
    usb.COMMAND_SEND(QStringLiteral("OJ1"));
    EXPECT_TRUE(usb.m_bUSBErr);
    // The failed exchange does not overwrite the text in the window; the last good acknowledge
    // stays there.
    EXPECT_EQ(windowAck, QLatin1String("Y12"));
    link.respond = [](const std::string&) { return AckReply{0, "Y0"}; };
    usb.COMMAND_SEND(QStringLiteral("MW"));
    EXPECT_TRUE(usb.m_bUSBErr);  // stays set

    // The tool's command codes.
    link.sent.clear();
    // Nine codes give seven lines: 34 and -1 belong to no command and send nothing. The order of
    // the list is the order expected below, from 0 for MG to 18 for LS, which goes out without
    // waiting for an acknowledge.
    for (int n : {0, 9, 13, 31, 32, 33, 18, 34, -1})
        usb.propSetCom(n);
    std::vector<std::string> lines, methods;
    for (const auto& s : link.sent) {
        lines.push_back(s.line);
        methods.push_back(s.method);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"MG", "MW", "MT", "TI", "TL", "MR", "LS"}));
    EXPECT_EQ(methods.front(), "ack-util");
    EXPECT_EQ(methods.back(), "noack");

    // DataGet copies whatever the status says.
    link.block = [](const std::string&, uint8_t* d) {
        std::memset(d, 7, 1024);
        std::memset(d + 1024, 9, 1024);
        // Both the status byte and the exchange status would keep the connection object from
        // storing this block; the tool takes the samples all the same.
        d[2048] = 0;
        return 99;
    };
    usb.DataGet(QStringLiteral("OG"));
    EXPECT_EQ(usb.m_RawCH1[5], 7);
    EXPECT_EQ(usb.m_RawCH2[5], 9);
}

// Dispatcher -----------------------------------------------------------------------------------------

namespace {

// Adds a dispatcher to the scripted connection. conn and link belong to the base class and so
// exist before usb refers to them. Pauses are recorded and not slept, which lets the tests check
// their length and number.
class Dispatch : public Connection {
protected:
    void SetUp() override
    {
        Connection::SetUp();
        disp.onLinkLost = [this] { ++linkLostCalls; };
        disp.wait = [this](int ms) { waits.push_back(ms); };
    }

    TScopeSettings scope;
    TLoggerParams logger;
    TPreTrigParams preTrig;
    TFtdiUSB usb{conn, link};
    TCommandDispatcher disp{usb, scope, logger, preTrig};
    int linkLostCalls = 0;
    std::vector<int> waits;
};

// Turns a list of literals into the type that link.lines() returns, so that whole command
// sequences can be compared at once.
std::vector<std::string> L(std::initializer_list<const char*> l)
{
    return std::vector<std::string>(l.begin(), l.end());
}

}  // namespace

TEST_F(Dispatch, SendMethodPerCommandAndPurgeFirst)
{
    struct Case { int n; const char* method; };
    const Case cases[] = {{kCmdOG, "data"}, {kCmdLR, "noack"}, {kCmdLS, "noack"}, {kCmdPG, "noack"},
                          {kCmdMK, "noack"}, {kCmdMS, "ack-long"}, {kCmdMV, "ack"}, {kCmdMO, "ack"},
                          {kCmdMR, "ack"}};
    for (const auto& c : cases) {
        // Every command is preceded by a purge, and on an empty queue that costs ten queries; the
        // difference is checked per command.
        const int before = link.queueQueries;
        disp.propSetCom(c.n);
        EXPECT_EQ(link.sent.back().method, c.method) << c.n;
        EXPECT_EQ(link.queueQueries - before, 10) << c.n;  // purged before sending
    }
    const size_t count = link.sent.size();
    // Unknown codes send nothing. 32 is TL in the maintenance tool but means nothing to this
    // dispatcher.
    disp.propSetCom(32);
    disp.propSetCom(-1);
    EXPECT_EQ(link.sent.size(), count);
}

TEST_F(Dispatch, RollDropsFetchedBlocks)
{
    scope.selectTimeBase(16);
    scope.selectTimeBase(17);  // AUTO: enters roll
    ASSERT_EQ(scope.m_iRollF, 1);
    link.block = [](const std::string&, uint8_t* d) {
        std::memset(d, 0x55, 2048);
        d[2048] = 1;
        return 0;
    };
    // One call fetches two blocks. Both are dropped while the roll flag is set, and the flag is
    // cleared by the end of the call, so the next fetch stores its samples again.
    disp.fetchScopeBlocks(true);
    EXPECT_EQ(link.count("OG"), 2);
    EXPECT_EQ(conn.gRawCH1[0], 0);  // both blocks dropped
    EXPECT_EQ(scope.m_iRollF, 0);
    disp.fetchScopeBlocks(true);
    EXPECT_EQ(conn.gRawCH1[0], 0x55);
}

TEST_F(Dispatch, LinkLostWhenAnExchangeFails)
{
    // Only OS fails, which shows that the loss is tied to the failing exchange and not to sending
    // as such.
    link.respond = [](const std::string& l) { return AckReply{l == "OS" ? 99 : 0, "Y"}; };
    disp.propSetCom(kCmdOR);
    EXPECT_FALSE(conn.gbLinkLost);
    disp.propSetCom(kCmdOS);
    EXPECT_TRUE(conn.gbLinkLost);
    EXPECT_EQ(linkLostCalls, 1);
    disp.propSetCom(kCmdOS);  // declared once
    EXPECT_EQ(linkLostCalls, 1);
}

TEST_F(Dispatch, NoLinkLostWhileAThreadRuns)
{
    // While a thread runs, a failed exchange sets gbComErr but the loss is not declared. Nor is it
    // made up for when the flag is cleared: it takes the next failing command to declare it.
    conn.gbThreadRun = true;
    link.respond = [](const std::string&) { return AckReply{99, ""}; };
    disp.propSetCom(kCmdPL);
    EXPECT_TRUE(conn.gbComErr);
    EXPECT_FALSE(conn.gbLinkLost);
    EXPECT_EQ(linkLostCalls, 0);
    conn.gbThreadRun = false;
    disp.propSetCom(kCmdPL);
    EXPECT_TRUE(conn.gbLinkLost);
    EXPECT_EQ(linkLostCalls, 1);
}

TEST_F(Dispatch, PresenceCheck)
{
    struct Case { int badReplies; bool online; int mvSent; };
    // At most seven MV are sent, and a good reply counts only among the first six. With 6 bad
    // replies the seventh is "Y" and the result is still offline; 20 bad ones stop at the same
    // point.
    const Case cases[] = {{0, true, 1}, {1, true, 2}, {5, true, 6}, {6, false, 7}, {20, false, 7}};
    for (const auto& c : cases) {
        link.sent.clear();
        waits.clear();
        int seen = 0;
        link.respond = [&](const std::string&) {
            // The first badReplies answers are "N", later ones "Y". For 1, the first MV gets "N"
            // and the second "Y": two commands and one wait.
            return AckReply{0, seen++ < c.badReplies ? "N" : "Y"};
        };
        EXPECT_EQ(disp.presenceCheck(), c.online) << c.badReplies;
        EXPECT_EQ(link.count("MV"), c.mvSent) << c.badReplies;
        // Waits lie between tries, so there is one fewer than commands and none after the last.
        EXPECT_EQ(static_cast<int>(waits.size()), c.mvSent - 1) << c.badReplies;
        for (int w : waits)
            EXPECT_EQ(w, 500);
    }
}

TEST_F(Dispatch, ConnectToScopeUnit)
{
    // The digit after the "Y" of the MG reply becomes unitMode, here 2.
    link.respond = [](const std::string& l) { return AckReply{0, l == "MG" ? "Y2" : "Y"}; };
    const auto r = disp.connectSequence();
    EXPECT_EQ(r.outcome, TCommandDispatcher::ConnectOutcome::Scope);
    EXPECT_EQ(r.unitMode, 2);
    EXPECT_TRUE(r.online);
    EXPECT_EQ(link.lines(), L({"LS", "MG", "MW", "MV"}));
    ASSERT_FALSE(waits.empty());
    EXPECT_EQ(waits.front(), 500);

    link.sent.clear();
    disp.oscilloscopeSetup(r.online);
    ASSERT_EQ(link.sent.size(), 3u);
    EXPECT_EQ(link.sent[0].line.substr(0, 2), "MO");
    EXPECT_EQ(link.sent[1].line.substr(0, 2), "OT");
    EXPECT_EQ(link.sent[2].line, "OR");
    EXPECT_EQ(scope.m_iSimpleComF, 1);  // OR again on the next tick
    // The set-up leaves this request pending; sendPendingRequests is what sends such requests.
    EXPECT_EQ(scope.m_iSimpleCom, kCmdOR);
}

TEST_F(Dispatch, ConnectWithNonDigitModeFollowsNormalPath)
{
    link.respond = [](const std::string& l) { return AckReply{0, l == "MG" ? "YZ" : "Y"}; };
    const auto r = disp.connectSequence();
    // "Z" is not a digit, so the mode falls back to 1 and the connection goes on as usual.
    EXPECT_EQ(r.unitMode, 1);
    EXPECT_EQ(r.outcome, TCommandDispatcher::ConnectOutcome::Scope);
}

TEST_F(Dispatch, ConnectToUnitHoldingPreTriggerRecord)
{
    link.respond = [](const std::string& l) {
        if (l == "MG")
            return AckReply{0, "Y6"};
        if (l == "PK")
            return AckReply{0, "Y" "30" "1" "34" "7F80" "6" "1" "4050" "12"};
        return AckReply{0, "Y"};
    };
    // Mode 6 makes the sequence read the settings back with PK and stop there. Neither MW nor MV
    // is sent to a unit that holds a record.
    const auto r = disp.connectSequence();
    EXPECT_EQ(r.outcome, TCommandDispatcher::ConnectOutcome::PreTrigger);
    EXPECT_TRUE(r.readBack.complete);
    EXPECT_EQ(link.lines(), L({"LS", "MG", "PK"}));
    EXPECT_EQ(scope.m_iSampRate, 17);
    EXPECT_EQ(scope.m_icmbTrigCH, kTrigCH2);
    EXPECT_EQ(scope.m_icmbTrigKind, kTrigNormal);
    // The adjacent literals of the PK reply join into one string, split by field for reading. Its
    // last two digits, 1 and 2, are the probe scales, and the second pair of "4050" gives the
    // level 0x50.
    EXPECT_EQ(scope.m_icmbProbeScale1, 1);
    EXPECT_EQ(scope.m_icmbProbeScale2, 2);
    EXPECT_EQ(scope.m_iTrigLVtbl.m_iLVPos[1], 0x50);

    const PreTrigStatus st = [&] {
        link.respond = [](const std::string& l) { return AckReply{0, l == "PL" ? "Y180" : "Y"}; };
        link.sent.clear();
        // With true as the second argument MW, MP and PT are left out; ModeSwitchCommands shows
        // the same call with false sending them first.
        return disp.enterPreTriggerMode(true, true);
    }();
    EXPECT_EQ(link.lines(), L({"PL", "OL"}));
    EXPECT_EQ(st.state, QLatin1String("Y1"));
    // From "Y180" the first two characters form the state; the 80 behind them comes out as 64, so
    // the digits are not the percentage itself.
    EXPECT_EQ(st.percent(), 64);
}

TEST_F(Dispatch, ConnectWhenModeQueryFails)
{
    link.respond = [](const std::string& l) { return AckReply{l == "MG" ? 99 : 0, "Y"}; };
    const auto r = disp.connectSequence();
    EXPECT_EQ(r.outcome, TCommandDispatcher::ConnectOutcome::LinkLost);
    // The failing status takes the place of the mode, and the sequence ends after MG without
    // trying further commands.
    EXPECT_EQ(r.unitMode, 99);
    EXPECT_EQ(linkLostCalls, 1);
    EXPECT_EQ(link.lines(), L({"LS", "MG"}));
}

TEST_F(Dispatch, ModeSwitchCommands)
{
    disp.enterLoggerMode(true);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0].line, "MW");
    EXPECT_EQ(link.sent[1].line.substr(0, 2), "ML");

    link.sent.clear();
    disp.enterPreTriggerMode(true, false);
    std::vector<std::string> heads;
    for (const auto& s : link.sent)
        heads.push_back(s.line.substr(0, 2));
    EXPECT_EQ(heads, L({"MW", "MP", "PT", "PL", "OL"}));

    link.sent.clear();
    // With the single trigger the switch goes on after OR with OS and a second OT, where the
    // set-up in ConnectToScopeUnit ends at OR.
    scope.m_icmbTrigKind = kTrigSingle;
    disp.enterScopeMode(true);
    heads.clear();
    for (const auto& s : link.sent)
        heads.push_back(s.line.substr(0, 2));
    EXPECT_EQ(heads, L({"MW", "MO", "OT", "OR", "OS", "OT"}));
    EXPECT_EQ(scope.m_iMode, kModeScope);

    link.sent.clear();
    // With false, for a unit that is not online, the mode changes send nothing.
    disp.enterScopeMode(false);
    disp.enterLoggerMode(false);
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(Dispatch, AutoScaleRetriesSixTimesThenSendsOldSettings)
{
    scope.setTimeBase(4);
    scope.setRange(0, 3);
    const std::string moBefore = commandMO(scope).toStdString();
    // "N" is a completed exchange with a refusal, so the link stays up and the auto scale tries
    // again, each time with MW and MS.
    link.respond = [](const std::string&) { return AckReply{0, "N"}; };
    const auto r = disp.autoScale(true);
    EXPECT_EQ(r.msSent, 6);
    EXPECT_FALSE(r.applied);
    EXPECT_EQ(link.count("MW"), 6);
    EXPECT_EQ(link.count("MS"), 6);
    const auto lines = link.lines();
    // Six rounds of two commands fill the indexes 0 to 11; the old settings follow as MO, OT and
    // OR at 12 to 14.
    ASSERT_GE(lines.size(), 15u);
    EXPECT_EQ(lines[12], moBefore);
    EXPECT_EQ(lines[13].substr(0, 2), "OT");
    EXPECT_EQ(lines[14], "OR");
    EXPECT_EQ(scope.m_iMode, kModeScope);
    for (const auto& s : link.sent) {
        if (s.line == "MS") {
            EXPECT_EQ(s.method, "ack-long");
        }
    }
}

TEST_F(Dispatch, AutoScaleAppliesReply)
{
    int ms = 0;
    link.respond = [&](const std::string& l) {
        // The first two MS are answered with "E", the third with the settings.
        if (l == "MS")
            return AckReply{0, ++ms < 3 ? "E" : "Y" "21" "0" "56" "8080" "2" "0" "9999" "21"};
        return AckReply{0, "Y"};
    };
    const auto r = disp.autoScale(true);
    EXPECT_EQ(r.msSent, 3);
    EXPECT_TRUE(r.applied);
    EXPECT_TRUE(r.reflect.complete);
    // The ten fields are 21, 0, 5, 6, 80, 80, 2, 0, 99 and 99. The trailing "21" holds the probe
    // digits, so the probe scale checked next stays 0.
    EXPECT_EQ(r.reflect.fieldsApplied, 10);  // probe digits ignored in auto scale
    EXPECT_EQ(scope.m_icmbProbeScale1, 0);
    EXPECT_EQ(scope.m_iSampRate, 10);
    const auto lines = link.lines();
    // MW MS MW MS MW MS, then the set-up with the new settings.
    EXPECT_EQ(lines[6], "MO210568080");
    EXPECT_EQ(lines[7], "OT209999");
}

TEST_F(Dispatch, TickSendsMergedRequests)
{
    scope.selectRange(0, 2);
    // Replaces the request before it: a single MO goes out, and the 5 at index 5 is the later
    // range.
    scope.selectRange(0, 5);
    scope.selectTriggerEdge(kEdgeFall);
    scope.requestSimpleCommand(kCmdOS);
    const auto sent = disp.sendPendingRequests();
    EXPECT_TRUE(sent.settings && sent.trigger && sent.simple);
    std::vector<std::string> lines = link.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 5), "MO000");
    EXPECT_EQ(lines[0][5], '5');
    EXPECT_EQ(lines[1].substr(0, 3), "OT1");
    EXPECT_EQ(lines[2], "OS");
    // All three request flags are cleared by sending, so the next call finds nothing to do.
    EXPECT_EQ(scope.m_iM_ComF + scope.m_iOTComF + scope.m_iSimpleComF, 0);
    EXPECT_FALSE(disp.sendPendingRequests().settings);

    scope.m_iMode = kModeLogger;
    scope.m_iM_ComF = 1;
    // Both flags are raised, but in logger mode there is no separate trigger command; one ML is
    // all that is sent.
    scope.m_iOTComF = 1;
    link.sent.clear();
    disp.sendPendingRequests();
    EXPECT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].line.substr(0, 2), "ML");

    scope.m_iMode = kModePreTrigger;
    scope.m_iM_ComF = 1;
    link.sent.clear();
    disp.sendPendingRequests();
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0].line.substr(0, 2), "MP");
    EXPECT_EQ(link.sent[1].line.substr(0, 2), "PT");
}

TEST_F(Dispatch, ExitAndDisconnectMessage)
{
    struct Case { int mode; bool readErr; bool mwSent; };
    // MW is left out in pre-trigger mode and after a read error. The device is closed in all four
    // cases.
    const Case cases[] = {{kModeScope, false, true}, {kModeLogger, false, true},
                          {kModePreTrigger, false, false}, {kModeScope, true, false}};
    for (const auto& c : cases) {
        link.sent.clear();
        conn.gbReadErr = c.readErr;
        scope.m_iMode = c.mode;
        const int closes = link.closes;
        disp.exitSequence(true);
        EXPECT_EQ(link.count("MW"), c.mwSent ? 1 : 0) << c.mode << c.readErr;
        EXPECT_EQ(link.closes, closes + 1);
    }
    conn.gbReadErr = false;

    struct Msg { bool purgeErr; bool lost; bool preTrig; const char* id; };
    // The order of the tests decides: a purge error wins over everything, then a link that was not
    // lost gives MSGE0001 even in pre-trigger mode. Only for a lost link does that mode choose
    // between MSGI0305 and MSGE0002.
    const Msg msgs[] = {{true, true, true, "MSGE0004"}, {false, false, true, "MSGE0001"},
                        {false, true, true, "MSGI0305"}, {false, true, false, "MSGE0002"}};
    for (const auto& m : msgs) {
        conn.gbOpenPurgeErr = m.purgeErr;
        conn.gbLinkLost = m.lost;
        EXPECT_EQ(disconnectMessageId(conn, m.preTrig), QLatin1String(m.id));
    }
}
