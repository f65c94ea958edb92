// The state a logger run shares with its stream thread: what one monitor tick counts, the end
// rules the stream thread checks (stop trigger silent, measurement time over, start wait over) and
// the transitions of the interrupt, closing and end flags. Expected values are worked out by hand
// from the rules: the elapsed time runs in patterns 0, 3 and 4, and in 1, 2, 6 and 8 once data has
// come; the start wait counts in 1 and 6 before data; a time end needs more than 10 (measurement
// time) or more than 2 (start wait) ticks without data.
#include "LoggerRunFlags.h"

#include <gtest/gtest.h>

using namespace varnelta;

namespace {

constexpr int kTickMs = 1000;

void ticks(TLoggerRunFlags& f, int n)
{
    for (int i = 0; i < n; ++i)
        f.monitorTick(kTickMs);
}

}  // namespace

TEST(LoggerRunFlags, MonitorTickCountsElapsedTimeAndStartWaitByPattern)
{
    struct Case {
        int pat;
        bool started;
        int64_t elapsedMs;
        int32_t staWaitSec;
    };
    const Case cases[] = {
        {0, false, 1000, 0}, {3, false, 1000, 0}, {4, false, 1000, 0}, {1, false, 0, 1},
        {1, true, 1000, 0},  {2, false, 0, 0},    {2, true, 1000, 0},  {6, false, 0, 1},
        {6, true, 1000, 0},  {8, false, 0, 0},    {8, true, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pat << " started " << c.started);
        TLoggerRunFlags f;
        f.beginRun(c.pat, 10000, 5, 0);
        if (c.started)
            f.markStarted();
        f.monitorTick(kTickMs);
        EXPECT_EQ(f.elapsedMs(), c.elapsedMs);
        EXPECT_EQ(f.staWaitSec(), c.staWaitSec);
    }
}

TEST(LoggerRunFlags, SilenceOfAStopTriggerStreamEndsItAfterTheWaitAndDataRestartsTheCount)
{
    TLoggerRunFlags f;
    f.beginRun(4, 0, 0, 86400000);
    f.markStarted();
    f.pollData();
    f.pollEmpty();
    ticks(f, 3);
    EXPECT_EQ(f.stopSec(), 3);
    EXPECT_EQ(f.idleSec(), 3);
    EXPECT_TRUE(f.stopTriggerSilent(3));
    EXPECT_FALSE(f.stopTriggerSilent(4));

    f.pollData();
    EXPECT_EQ(f.stopSec(), 0);
    EXPECT_EQ(f.idleSec(), 0);
    f.monitorTick(kTickMs);
    EXPECT_EQ(f.stopSec(), 0);  // the last poll had data: the stream has not stopped
    EXPECT_EQ(f.idleSec(), 0);
    EXPECT_FALSE(f.stopTriggerSilent(1));
}

TEST(LoggerRunFlags, AnEmptyQueueIsNoStopOutsideStopTriggerPatternsOrBeforeData)
{
    struct Case {
        int pat;
        bool started;
    };
    for (const Case c : {Case{2, true}, Case{0, true}, Case{4, false}, Case{8, false}}) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pat << " started " << c.started);
        TLoggerRunFlags f;
        f.beginRun(c.pat, 10000, 0, 0);
        if (c.started)
            f.markStarted();
        f.pollEmpty();
        ticks(f, 5);
        EXPECT_EQ(f.stopSec(), 0);
        EXPECT_EQ(f.idleSec(), 5);
        EXPECT_FALSE(f.stopTriggerSilent(4));
    }
}

TEST(LoggerRunFlags, TimeRules)
{
    struct Case {
        int pat;
        bool started;
        int32_t measTimeMs;
        int32_t staLimSec;
        int ticks;  // monitor ticks without data
        LogTimeOver expected;
    };
    const Case cases[] = {
        {0, false, 10000, 0, 11, LogTimeOver::MeasTime},
        {0, false, 10000, 0, 10, LogTimeOver::None},   // 10 ticks idle, 10,000 ms: neither is past
        {0, false, 20000, 0, 11, LogTimeOver::None},   // 11,000 ms of 20,000
        {2, true, 10000, 0, 11, LogTimeOver::MeasTime},
        {2, false, 10000, 0, 11, LogTimeOver::None},   // waiting for the trigger without a limit
        {1, false, 10000, 2, 3, LogTimeOver::StartWait},
        {1, false, 10000, 3, 3, LogTimeOver::None},    // 3 s waited of a 3 s limit
        {6, false, 10000, 2, 3, LogTimeOver::StartWait},
        {6, false, 10000, 2, 2, LogTimeOver::None},    // 2 ticks idle is not more than 2
        {1, true, 1000, 2, 3, LogTimeOver::None},      // measuring: needs more than 10 idle ticks
        {1, true, 1000, 2, 11, LogTimeOver::MeasTime},
        {4, true, 1000, 0, 20, LogTimeOver::None},     // stop-trigger patterns end by the trigger
        {8, false, 1000, 2, 20, LogTimeOver::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pat << " started " << c.started << " ticks "
                                        << c.ticks);
        TLoggerRunFlags f;
        f.beginRun(c.pat, c.measTimeMs, c.staLimSec, 0);
        if (c.started)
            f.markStarted();
        f.pollEmpty();
        ticks(f, c.ticks);
        EXPECT_EQ(f.timeOver(c.measTimeMs), c.expected);
    }
}

TEST(LoggerRunFlags, ANewRunStartsItsCountersFromZero)
{
    TLoggerRunFlags f;
    f.beginRun(1, 5000, 10, 0);
    f.pollEmpty();
    ticks(f, 4);
    f.markStarted();
    ticks(f, 2);
    ASSERT_EQ(f.staWaitSec(), 4);
    ASSERT_EQ(f.elapsedMs(), 2000);
    ASSERT_EQ(f.idleSec(), 6);

    f.beginRun(8, 7000, 0, 60000);
    EXPECT_FALSE(f.started());
    EXPECT_EQ(f.pattern(), 8);
    EXPECT_EQ(f.measTimeMs(), 7000);
    EXPECT_EQ(f.stoLimMs(), 60000);
    EXPECT_EQ(f.staWaitSec(), 0);
    EXPECT_EQ(f.elapsedMs(), 0);
    EXPECT_EQ(f.idleSec(), 0);
    EXPECT_EQ(f.stopSec(), 0);
}

TEST(LoggerRunFlags, InterruptCloseAndEndTransitions)
{
    TLoggerRunFlags f;
    f.requestInterrupt();
    EXPECT_TRUE(f.interrupted());
    EXPECT_FALSE(f.closing());
    f.armRun();
    EXPECT_FALSE(f.interrupted());

    // Closing interrupts as well; a new measurement clears the closing mark only, the next run
    // its interrupt.
    f.requestClose();
    EXPECT_TRUE(f.closing());
    EXPECT_TRUE(f.interrupted());
    f.beginMeasurement();
    EXPECT_FALSE(f.closing());
    EXPECT_TRUE(f.interrupted());
    f.armRun();
    EXPECT_FALSE(f.interrupted());

    f.endRun();
    EXPECT_TRUE(f.endRequested());
    f.streamStarted();
    EXPECT_FALSE(f.endRequested());
}
