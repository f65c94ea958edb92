// The offset adjustment and the factory reset against a scripted unit: commands in order,
// window updates, messages, what is stored and when.
#include <gtest/gtest.h>

#include "AdjustProcedure.h"
#include "FactoryReset.h"
#include "ScriptedPort.h"

using namespace varnelta::maintenance;
using namespace varnelta::maintenance::testing;

namespace {

// Drives runAdjustment, buttonsAfterRun and runFactoryReset without hardware, and checks the exact
// traffic. ScriptedPort supplies the answers and logs commands and waits, while RecordingView logs
// the window calls as text. A completed adjustment sends four commands per selected range (MO, OT,
// OR, OJ) and then MW and MT to store, so a position in port.sent tells the range and the step.
// Link failures, refusals, a stop request and a throwing port are injected at chosen commands to
// show what is still sent and stored.
QStringList rangeCommands(const char* mo, const char* ot, const char* oj)
{
    return {QLatin1String(mo), QLatin1String(ot), QStringLiteral("OR"), QLatin1String(oj)};
}

// Builds a selection from range numbers 0 to 15. The index is not checked, so a number outside
// that span would write past the array; a repeated number changes nothing.
TAdjustVRng only(std::initializer_list<int> ranges)
{
    std::array<bool, 16> checked{};
    for (int r : ranges)
        checked[static_cast<size_t>(r)] = true;
    return TAdjustVRng::fromChecked(checked);
}

TEST(AdjustProcedure, AdministratorWithOnlyCh2OneVolt)
{
    ScriptedPort port;
    RecordingView view;
    std::atomic<bool> stop{false};
    const TAdjustResult r = runAdjustment(only({14}), true, port, view, stop);
    // Range 14 is the seventh of CH2, so its digit is 14 - 8 = 6, sent twice in MO. OJA is the
    // administrator's order for CH2, where user mode sends OJ2.
    EXPECT_EQ(port.sent, rangeCommands("MO100660000", "OT600000", "OJA") + QStringList({"MW", "MT"}));
    EXPECT_EQ(view.calls, (QStringList{"range 14", "gauge 1", "msg MSGI0503"}));
    // The port records the waits without sleeping, so the order and length of the pauses can be
    // compared exactly.
    EXPECT_EQ(port.waits, (std::vector<int>{480, 200}));
    EXPECT_EQ(r.outcome, TAdjustOutcome::Finished);
    EXPECT_EQ(r.m_iCnt, 1);
    EXPECT_TRUE(r.stored);
}

TEST(AdjustProcedure, UserModeWalksAllSixteenRanges)
{
    ScriptedPort port;
    RecordingView view;
    std::atomic<bool> stop{false};
    const TAdjustResult r = runAdjustment(TAdjustVRng::all(), false, port, view, stop);
    // 16 ranges of 4 commands make 64, and MW and MT bring the total to 66.
    ASSERT_EQ(port.sent.size(), 16 * 4 + 2);
    EXPECT_EQ(port.sent.mid(0, 4), rangeCommands("MO100000000", "OT200000", "OJ1"));
    // Range n starts at index 4 * n, so 28 is range 7, the last of CH1, and 32 is range 8, the
    // first of CH2. There the MO digit starts again at 0, and OT and OJ change with the channel.
    EXPECT_EQ(port.sent.mid(28, 4), rangeCommands("MO100770000", "OT200000", "OJ1"));
    EXPECT_EQ(port.sent.mid(32, 4), rangeCommands("MO100000000", "OT600000", "OJ2"));
    EXPECT_EQ(port.sent.mid(60, 4), rangeCommands("MO100770000", "OT600000", "OJ2"));
    EXPECT_EQ(view.calls.count(QStringLiteral("gauge 16")), 1);
    EXPECT_EQ(r.m_iCnt, 16);
    EXPECT_EQ(view.calls.last(), QStringLiteral("msg MSGI0503"));
}

// The unit refuses the third range ("CH1:500mV"): the run stops there with the unit's error and
// still stores what the first two ranges got. A number the tool does not know is reported with the
// range and the answer, and the earlier ranges are stored as for a known one; only an answer that
// cannot be read at all (no "Y", not digits) is an E500 that stores nothing.
struct RefusalCase {
    // The unit's reply to the third OJ, used word for word.
    const char* ack;
    const char* message;
    // Also fixes the expected m_bE500, which is the opposite in these cases.
    bool stored;
};

class AdjustRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(AdjustRefusal, OnTheThirdRange)
{
    const RefusalCase& c = GetParam();
    ScriptedPort port;
    int orders = 0;
    port.answer = [&](const QString& cmd) {
        if (!cmd.startsWith(QLatin1String("OJ")))
            return QStringLiteral("Y");
        // Counts OJ commands alone, since other commands have returned above; ranges one and two
        // get "Y0" and the third gets the case's answer.
        return ++orders == 3 ? QString::fromLatin1(c.ack) : QStringLiteral("Y0");
    };
    RecordingView view;
    std::atomic<bool> stop{false};
    const TAdjustResult r = runAdjustment(only({0, 2, 5, 9, 12}), true, port, view, stop);
    EXPECT_EQ(r.outcome, TAdjustOutcome::Failed);
    EXPECT_EQ(r.m_iCnt, 2);
    // m_iRng holds the range number, not the position in the selection: the third of {0, 2, 5, 9,
    // 12} is 5.
    EXPECT_EQ(r.m_iRng, 5) << "ended at the third selected range";
    // This is the MO text of range 9 (9 - 8 = 1). Range 1 would send the same text, so the check
    // works because range 1 is not selected.
    EXPECT_FALSE(port.sent.contains(QStringLiteral("MO100110000"))) << "later ranges are not adjusted";
    EXPECT_EQ(port.sent.contains(QStringLiteral("MT")), c.stored);
    EXPECT_EQ(r.stored, c.stored);
    EXPECT_EQ(r.m_bE500, !c.stored);
    // There is no "gauge 3": the gauge moves after a range succeeds, and the refused one does not
    // count.
    EXPECT_EQ(view.calls, (QStringList{"range 0", "gauge 1", "range 2", "gauge 2", "range 5",
                                       QStringLiteral("msg ") + QString::fromUtf8(c.message)}));
}

// "Y00" is a refusal although its number is 0, because success needs exactly "Y0".
INSTANTIATE_TEST_SUITE_P(Cases, AdjustRefusal,
                         ::testing::Values(RefusalCase{"Y1", "MSGE0501 error", true},
                                           RefusalCase{"Y2", "MSGE0502 error", true},
                                           RefusalCase{"Y3", "MSGE0503 error", true},
                                           // numbers outside the table: reported with range and answer, stored
                                           RefusalCase{"Y7", "MSGE0900 error (CH1:500mV, Y7)", true},
                                           RefusalCase{"Y00", "MSGE0900 error (CH1:500mV, Y00)", true},
                                           RefusalCase{"Y12", "MSGE0900 error (CH1:500mV, Y12)", true},
                                           // answers the tool cannot read: an error, nothing stored
                                           RefusalCase{"Yx", "MSGE0500 error", false},
                                           RefusalCase{"N", "MSGE0500 error", false}, RefusalCase{"", "MSGE0500 error", false}));

// The link fails at one command (MO, OT, OR, OJ of the first range, OR of the second, the MW
// after all 16): that command is the last one sent, nothing is stored, one E500 message.
TEST(AdjustProcedure, FailedLinkStoresNothingAndSendsNothingMore)
{
    struct Case {
        int failAt;
        const char* last;
        int finished;
    };
    // Indexes 0 to 3 are the first range's four commands. Index 6 is 4 + 2, the OR of the second
    // range, and 64 is 16 * 4, the MW after the last range.
    const Case cases[] = {{0, "MO100000000", 0}, {1, "OT200000", 0}, {2, "OR", 0},
                          {3, "OJ1", 0},        {6, "OR", 1},       {64, "MW", 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failAt);
        ScriptedPort port;
        // From this command on the port repeats its last answer. At 64 that is the "Y0" of the
        // last OJ, so the run has to ask linkFailed() and cannot judge by the text.
        port.failAt = c.failAt;
        RecordingView view;
        std::atomic<bool> stop{false};
        const TAdjustResult r = runAdjustment(TAdjustVRng::all(), false, port, view, stop);
        EXPECT_TRUE(r.m_bE500);
        EXPECT_FALSE(r.stored);
        // The failing command is recorded too, hence one more than its 0-based index.
        ASSERT_EQ(port.sent.size(), c.failAt + 1) << port.sent.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(port.sent.last(), QLatin1String(c.last));
        EXPECT_EQ(view.calls.last(), QStringLiteral("msg MSGE0500 error"));
        EXPECT_EQ(view.calls.filter(QStringLiteral("msg ")).size(), 1);
        EXPECT_EQ(r.m_iCnt, c.finished);
    }
}

TEST(AdjustProcedure, SelectFailureSkipsTheRestOfTheRange)
{
    ScriptedPort port;
    port.failAt = 0;
    RecordingView view;
    std::atomic<bool> stop{false};
    runAdjustment(TAdjustVRng::all(), false, port, view, stop);
    EXPECT_EQ(port.sent, QStringList{"MO100000000"});
    // The pauses of a range come after a successful MO, so a failed one ends the run without any
    // wait.
    EXPECT_TRUE(port.waits.empty());
}

TEST(AdjustProcedure, StopDuringTheThirdRangeFinishesItThenStores)
{
    ScriptedPort port;
    std::atomic<bool> stop{false};
    int orders = 0;
    port.answer = [&](const QString& cmd) {
        // && evaluates ++orders for OJ commands alone, so the flag is raised while the third range
        // is still being answered.
        if (cmd.startsWith(QLatin1String("OJ")) && ++orders == 3)
            stop = true;  // pressed while the unit works on the third range
        return cmd.startsWith(QLatin1String("OJ")) ? QStringLiteral("Y0") : QStringLiteral("Y");
    };
    RecordingView view;
    const TAdjustResult r = runAdjustment(TAdjustVRng::all(), false, port, view, stop);
    EXPECT_EQ(r.outcome, TAdjustOutcome::Canceled);
    EXPECT_EQ(r.m_iCnt, 3);
    // Three whole ranges give 12 commands, and the store adds 2. A canceled run still keeps the
    // trims it has made.
    EXPECT_EQ(port.sent.size(), 3 * 4 + 2);
    EXPECT_EQ(port.sent.mid(12), (QStringList{"MW", "MT"}));
    // The third range counts in m_iCnt, but "interrupt" takes the place of its "gauge 3".
    EXPECT_EQ(view.calls, (QStringList{"range 0", "gauge 1", "range 1", "gauge 2", "range 2", "interrupt",
                                       "msg MSGI0504"}));
}

TEST(AdjustProcedure, StoreRefusedIsReportedNotFinished)
{
    ScriptedPort port;
    port.answer = [](const QString& cmd) {
        // Only the last command is refused; the range itself and MW succeed, so the failure comes
        // from the store alone.
        if (cmd == QLatin1String("MT"))
            return QStringLiteral("N");
        return cmd.startsWith(QLatin1String("OJ")) ? QStringLiteral("Y0") : QStringLiteral("Y");
    };
    RecordingView view;
    std::atomic<bool> stop{false};
    const TAdjustResult r = runAdjustment(only({1}), true, port, view, stop);
    EXPECT_FALSE(r.stored);
    EXPECT_EQ(r.outcome, TAdjustOutcome::Failed) << "a run whose store failed has not finished";
    EXPECT_TRUE(r.m_bOfsErr);
    EXPECT_TRUE(r.m_bE500);
    EXPECT_EQ(view.calls.last(), QStringLiteral("msg MSGE0500 error"));
    EXPECT_FALSE(view.calls.contains(QStringLiteral("msg MSGI0503")));
}

TEST(AdjustProcedure, BrokenPortEndsWithTheErrorAndNoStore)
{
    ScriptedPort port;
    // Command 5 is the OT of the second range. The exception must not leave runAdjustment, and the
    // port logs a command before it throws, so six are recorded.
    port.throwAt = 5;
    RecordingView view;
    std::atomic<bool> stop{false};
    const TAdjustResult r = runAdjustment(TAdjustVRng::all(), false, port, view, stop);
    EXPECT_TRUE(r.m_bE500);
    EXPECT_EQ(port.sent.size(), 6);
    EXPECT_EQ(view.calls.last(), QStringLiteral("msg MSGE0500 error"));
}

TEST(AdjustProcedure, ButtonsAfterARun)
{
    struct Case {
        bool admin, e500;
        TMainteButtons want;
    };
    // The e500 flag makes no difference for an administrator, so the first two rows are equal. In
    // user mode it takes away everything but Exit.
    const Case cases[] = {
        {true, false, {true, true, true, true, false, true}},
        {true, true, {true, true, true, true, false, true}},
        {false, false, {true, true, true, true, false, false}},
        {false, true, {false, false, true, false, false, false}},  // only Exit: restart the tool
    };
    for (const Case& c : cases) {
        const TMainteButtons b = buttonsAfterRun(c.admin, c.e500);
        EXPECT_EQ(b.lang, c.want.lang);
        EXPECT_EQ(b.reset, c.want.reset);
        EXPECT_EQ(b.exit, c.want.exit);
        EXPECT_EQ(b.start, c.want.start);
        EXPECT_EQ(b.stop, c.want.stop);
        EXPECT_EQ(b.checks, c.want.checks);
    }
}

// Factory reset ----------------------------------------------------------------------------------

TEST(FactoryReset, ProgressUntilY8)
{
    ScriptedPort port;
    // One answer for each expected TL. A third poll would call takeFirst() on an empty list, so
    // the run has to end at "Y8".
    QStringList tl{"Y3", "Y8"};
    port.answer = [&](const QString& cmd) { return cmd == QLatin1String("TL") ? tl.takeFirst() : QStringLiteral("Y"); };
    std::vector<int> gauge;
    const TFactoryResetResult r = runFactoryReset(port, [&](int d) { gauge.push_back(d); });
    EXPECT_EQ(port.sent, (QStringList{"TI", "TL", "TL"}));
    EXPECT_EQ(gauge, (std::vector<int>{3, 8}));
    // One wait of 500 ms for each poll, two in all.
    EXPECT_EQ(port.waits, (std::vector<int>{500, 500}));
    EXPECT_EQ(r.outcome, TFactoryResetOutcome::Done);
    EXPECT_EQ(r.message.id, QStringLiteral("MSGI0501"));
    EXPECT_FALSE(r.message.error);
}

TEST(FactoryReset, RefusalSetsForceExit)
{
    ScriptedPort port;
    // TI is accepted, so the refusal comes from the first poll.
    port.answer = [](const QString& cmd) { return cmd == QLatin1String("TL") ? QStringLiteral("N4") : QStringLiteral("Y"); };
    std::vector<int> gauge;
    const TFactoryResetResult r = runFactoryReset(port, [&](int d) { gauge.push_back(d); });
    EXPECT_EQ(r.outcome, TFactoryResetOutcome::Refused);
    EXPECT_TRUE(r.m_bForceExit);
    EXPECT_EQ(gauge, std::vector<int>{4}) << "the gauge shows the digit before the answer is judged";
    EXPECT_EQ(r.message.id, QStringLiteral("MSGE0504"));
}

TEST(FactoryReset, LinkFailures)
{
    // Fails at TI, at the first TL and at the third TL. "Y1" never reports completion, so polling
    // goes on until the link breaks.
    for (int failAt : {0, 1, 3}) {
        ScriptedPort port;
        port.failAt = failAt;
        port.answer = [](const QString&) { return QStringLiteral("Y1"); };
        // The empty argument means no gauge callback, which the reset has to accept even when it
        // has progress to show.
        const TFactoryResetResult r = runFactoryReset(port, {});
        EXPECT_EQ(r.outcome, TFactoryResetOutcome::LinkFailed) << failAt;
        EXPECT_EQ(port.sent.size(), failAt + 1) << failAt;
        EXPECT_EQ(r.message.id, QStringLiteral("MSGE0504"));
        // Unlike a refusal by the unit, a lost link does not ask for a forced exit.
        EXPECT_FALSE(r.m_bForceExit);
    }
}

TEST(FactoryReset, UnitThatNeverFinishesEndsAtTheTimeLimit)
{
    ScriptedPort port;
    port.answer = [](const QString&) { return QStringLiteral("Y5"); };
    const TFactoryResetResult r = runFactoryReset(port, {});
    EXPECT_EQ(r.outcome, TFactoryResetOutcome::TimedOut);
    EXPECT_EQ(r.polls, kFactoryResetMaxPolls);
    // One TI and 60 polls. The literal 60 pins the limit, so changing kFactoryResetMaxPolls also
    // means changing this test.
    EXPECT_EQ(port.sent.size(), 1 + 60);
    EXPECT_EQ(r.message.id, QStringLiteral("MSGE0504"));
    int waited = 0;
    for (int w : port.waits)
        waited += w;
    // 60 polls of 500 ms each; the waits are only added up, so the test itself does not take that
    // long.
    EXPECT_EQ(waited, 30000) << "half a minute of polling";
}

}  // namespace
