#include "PlaybackFixtures.h"
#include "TriggerSearch.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <future>
#include <thread>

using namespace varnelta;
using namespace playbacktest;

namespace {

TEST(TriggerCrossing, LevelEqualityFollowsTheEdge)
{
    struct Case { int p, c, edge, level; bool hit; };
    const Case cases[] = {
        {100, 101, kEdgeRise, 100, true},    // from the level upwards
        {99, 100, kEdgeRise, 100, false},    // touches the level from below
        {100, 100, kEdgeRise, 100, false},
        {99, 101, kEdgeRise, 100, true},
        {101, 99, kEdgeRise, 100, false},
        {100, 99, kEdgeFall, 100, true},     // from the level downwards
        {101, 100, kEdgeFall, 100, false},   // touches the level from above
        {101, 99, kEdgeFall, 100, true},
        {99, 101, kEdgeFall, 100, false},
        {99, 101, kEdgeBoth, 100, true},
        {101, 99, kEdgeBoth, 100, true},
        {100, 100, kEdgeBoth, 100, false},
        {0, 1, kEdgeRise, 0, true},
        {255, 254, kEdgeFall, 255, true},
        {254, 255, kEdgeRise, 255, false},
        {0, 255, kEdgeBoth, 256, false},     // level 256 never triggers
        {255, 0, kEdgeBoth, 256, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isTriggerCrossing(c.p, c.c, c.edge, c.level), c.hit)
            << c.p << " " << c.c << " edge " << c.edge << " level " << c.level;
}

class TriggerSearchTest : public ::testing::Test {
protected:
    // A logger file whose CH1 is `ch1` and CH2 a constant 7 (which never crosses the levels
    // used here).
    void open(const QByteArray& ch1)
    {
        const QString p = m_dir.filePath(QStringLiteral("search.dat"));
        writeFile(p, DlHeader().bytes() + records(ch1, QByteArray(ch1.size(), '\x07')));
        ASSERT_EQ(m_rec.open(p).msgId, 0);
        m_pos.reset(m_rec.dataLength());
    }

    // CH1 of n samples at 50 with the given stretches at 150 (start inclusive, end exclusive).
    static QByteArray steps(int64_t n, std::initializer_list<std::pair<int64_t, int64_t>> highs)
    {
        QByteArray d(n, '\x32');
        for (const auto& [from, to] : highs)
            for (int64_t i = from; i < to; ++i)
                d[static_cast<qsizetype>(i)] = '\x96';
        return d;
    }

    // Runs a search from the current position until it ends; the crossings found, in order.
    std::vector<int64_t> runToEnd(int level = 100)
    {
        std::vector<int64_t> hits;
        m_search.startRun();
        for (;;) {
            const TSearchStepResult r = m_search.searchStep(m_rec, m_pos, level, 0);
            if (r.kind != TSearchStepResult::Found)
                return hits;
            EXPECT_EQ(r.screenOffset, 2 * r.crossingSample - 1024);
            hits.push_back(r.crossingSample);
            if (r.stopPlayback)
                return hits;
        }
    }

    QTemporaryDir m_dir;
    TAnalyzerRecording m_rec;
    TPlaybackPosition m_pos;
    TTriggerSearch m_search;
};

TEST_F(TriggerSearchTest, FindsEachEdgeAndShowsItAtTheCentreColumn)
{
    open(steps(4096, {{700, 900}, {2000, 2500}}));
    struct Case { int edge; std::vector<int64_t> hits; };
    const Case cases[] = {
        {kEdgeRise, {700, 2000}},
        {kEdgeFall, {900, 2500}},
        {kEdgeBoth, {700, 900, 2000, 2500}},
    };
    for (const Case& c : cases) {
        m_pos.reset(m_rec.dataLength());
        m_search.setEdge(c.edge);
        EXPECT_EQ(runToEnd(), c.hits) << "edge " << c.edge;
        EXPECT_TRUE(m_search.searchEnded());
        EXPECT_TRUE(m_pos.fileEof());
    }
}

TEST_F(TriggerSearchTest, FirstHitSetsThePositionFourBytesPastTheShownScreen)
{
    open(steps(4096, {{700, 900}}));
    m_search.startRun();
    const TSearchStepResult r = m_search.searchStep(m_rec, m_pos, 100, 0);
    ASSERT_EQ(r.kind, TSearchStepResult::Found);
    EXPECT_EQ(r.crossingSample, 700);
    EXPECT_EQ(r.screenOffset, 376);   // 2 × 700 - 1024: sample 700 at column 512
    EXPECT_EQ(m_pos.offsetByte(), 380);
    EXPECT_EQ(m_pos.offsetByteCurr(), 380);
    EXPECT_EQ(m_search.triggeredCount(), 1);
    TScreenBytes screen;
    ASSERT_EQ(m_rec.readScreen(r.screenOffset, screen), 2048);
    EXPECT_EQ(screen[2 * 511], 50);
    EXPECT_EQ(screen[2 * 512], 150);
}

TEST_F(TriggerSearchTest, FreshSearchSkipsTheFirstHalfScreen)
{
    // A crossing at sample 300 has no 512 samples before it; the one at 600 is found.
    open(steps(4096, {{300, 400}, {600, 650}}));
    EXPECT_EQ(runToEnd(), (std::vector<int64_t>{600}));
    // From a position the crossing is under 512 samples away from: not found either.
    m_pos.reset(m_rec.dataLength());
    m_pos.setOffsetByte(2 * 100);
    EXPECT_EQ(runToEnd(), (std::vector<int64_t>{}));
}

TEST_F(TriggerSearchTest, CrossingRightAfterTheShownOneIsNotFoundAgain)
{
    // Both edges: rise at 700, fall at 701, rise at 702. The search after the hit at 700 starts
    // with the pair (701, 702): the fall between 700 and 701 is skipped.
    open(steps(4096, {{700, 701}, {702, 800}}));
    m_search.setEdge(kEdgeBoth);
    EXPECT_EQ(runToEnd(), (std::vector<int64_t>{700, 702, 800}));
}

TEST_F(TriggerSearchTest, PairAfterTheFreshHalfScreenIsTested)
{
    // The first search block of a fresh search from 0 ends with sample 1023; the pair
    // (1023, 1024) lies across it and is found like any other.
    open(steps(4096, {{1024, 1100}}));
    EXPECT_EQ(runToEnd(), (std::vector<int64_t>{1024}));
}

TEST_F(TriggerSearchTest, LevelAtTheTopNeverTriggers)
{
    open(steps(4096, {{700, 900}}));
    m_search.setEdge(kEdgeBoth);
    EXPECT_EQ(runToEnd(256), (std::vector<int64_t>{}));
    EXPECT_TRUE(m_search.searchEnded());
}

TEST_F(TriggerSearchTest, SingleModeStopsAtTheCounterLimit)
{
    open(steps(8192, {{600, 900}, {1600, 1900}, {2600, 2900}, {3600, 3900}, {4600, 4900}}));
    m_search.setMode(kTrigModeSingle);
    EXPECT_EQ(m_search.applyCounterText(QStringLiteral("3")), QStringLiteral("3"));
    EXPECT_EQ(runToEnd(), (std::vector<int64_t>{600, 1600, 2600}));
    EXPECT_TRUE(m_search.fixedHighlighted());
    EXPECT_EQ(m_search.searchedCountText(), QStringLiteral("3"));
    EXPECT_EQ(m_search.searchedCount(), 0);
    EXPECT_TRUE(m_search.takeSingleMark());
    EXPECT_FALSE(m_search.takeSingleMark());
    // The next run goes on from the last screen shown and counts from 0 again.
    m_pos.stop();
    EXPECT_EQ(runToEnd(), (std::vector<int64_t>{3600, 4600}));
    EXPECT_EQ(m_search.searchedCountText(), QStringLiteral("2"));
    EXPECT_FALSE(m_search.fixedHighlighted());
}

TEST_F(TriggerSearchTest, CountRestartsWhenTheChannelOrTheLimitChanges)
{
    open(steps(8192, {{600, 900}, {1600, 1900}, {2600, 2900}}));
    struct Case { const char* name; std::function<void(TTriggerSearch&)> between; const char* text; };
    const Case cases[] = {
        {"nothing changed", [](TTriggerSearch&) {}, "2"},
        {"channel changed and back", [](TTriggerSearch& s) { s.setChannel(1); s.setChannel(0); }, "2"},
        {"limit changed", [](TTriggerSearch& s) { s.applyCounterText(QStringLiteral("6")); }, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_search = TTriggerSearch();
        m_search.setMode(kTrigModeSingle);
        m_search.applyCounterText(QStringLiteral("5"));
        m_pos.reset(m_rec.dataLength());
        m_search.startRun();
        ASSERT_EQ(m_search.searchStep(m_rec, m_pos, 100, 0).kind, TSearchStepResult::Found);
        m_pos.stop();
        c.between(m_search);
        m_search.startRun();
        ASSERT_EQ(m_search.searchStep(m_rec, m_pos, 100, 0).kind, TSearchStepResult::Found);
        EXPECT_EQ(m_search.searchedCountText(), QLatin1String(c.text));
    }
    // A run on the other channel than the last run restarts the count (CH2 steps here too).
    m_search = TTriggerSearch();
    m_search.setMode(kTrigModeSingle);
    m_search.startRun();
    m_pos.reset(m_rec.dataLength());
    ASSERT_EQ(m_search.searchStep(m_rec, m_pos, 100, 0).kind, TSearchStepResult::Found);
    m_search.setChannel(1);
    m_search.startRun();
    EXPECT_EQ(m_search.searchedCount(), 0);
}

TEST_F(TriggerSearchTest, CounterBoxTextsBecomeTheLimit)
{
    struct Case { const char* in; const char* shown; int32_t limit; };
    const Case cases[] = {
        {"", "1", 1}, {"0", "1", 1}, {"-5", "1", 1}, {"abc", "1", 1},
        {"007", "7", 7}, {"9999999", "9999999", 9999999}, {"12345678", "9999999", 9999999},
    };
    for (const Case& c : cases) {
        TTriggerSearch s;
        EXPECT_EQ(s.applyCounterText(QLatin1String(c.in)), QLatin1String(c.shown)) << c.in;
        EXPECT_EQ(s.counterLimit(), c.limit) << c.in;
    }
}

TEST_F(TriggerSearchTest, EndedSearchStartedAgainEndsAgainAndAPlaybackStepAfterItReadsNothing)
{
    open(steps(4096, {{700, 900}}));
    EXPECT_EQ(runToEnd(), (std::vector<int64_t>{700}));
    ASSERT_TRUE(m_search.searchEnded());
    m_pos.stop();
    EXPECT_EQ(m_pos.offsetByte(), 380);   // back at the screen shown last
    EXPECT_EQ(runToEnd(), (std::vector<int64_t>{}));
    EXPECT_TRUE(m_search.searchEnded());
    // The next step without search skips once and clears the flag.
    EXPECT_FALSE(m_search.beforePlaybackStep());
    EXPECT_FALSE(m_search.searchEnded());
    EXPECT_TRUE(m_search.beforePlaybackStep());
}

TEST_F(TriggerSearchTest, BudgetedStepsContinueWhereTheyStopped)
{
    open(steps(40000, {{30000, 30010}}));
    m_search.startRun();
    int pending = 0;
    TSearchStepResult r;
    for (;;) {
        r = m_search.searchStep(m_rec, m_pos, 100, 2000);
        if (r.kind != TSearchStepResult::Pending)
            break;
        ++pending;
        EXPECT_FALSE(m_search.freshPending());
    }
    ASSERT_EQ(r.kind, TSearchStepResult::Found);
    EXPECT_EQ(r.crossingSample, 30000);
    EXPECT_GT(pending, 0);
}

// Crossings where the scan's blocks and slices meet: the pair whose first sample ends one block
// (or slice) and whose second begins the next.
TEST_F(TriggerSearchTest, ScanFindsCrossingsAcrossBlockAndSliceBoundaries)
{
    const int64_t blockRecords = kTriggerScanBlockBytes / 2;
    const int64_t sliceRecords = kTriggerScanSliceBytes / 2;
    std::vector<uint16_t> buffer;
    for (int64_t c : {sliceRecords, sliceRecords + 1, blockRecords - 1, blockRecords,
                      blockRecords + 1}) {
        SCOPED_TRACE(c);
        m_rec.close();
        open(steps(blockRecords + 4096, {{c, blockRecords + 100}}));
        const TScanResult r = scanForCrossing(m_rec, {0, kEdgeRise, 100}, 1, 0, nullptr, buffer);
        ASSERT_EQ(r.outcome, TScanOutcome::Found);
        EXPECT_EQ(r.crossingSample, c);
    }
}

TEST_F(TriggerSearchTest, ScanOnTheSecondChannel)
{
    const QString p = m_dir.filePath(QStringLiteral("ch2.dat"));
    writeFile(p, DlHeader().bytes() + records(steps(4096, {{700, 800}}), steps(4096, {{900, 1000}})));
    ASSERT_EQ(m_rec.open(p).msgId, 0);
    std::vector<uint16_t> buffer;
    EXPECT_EQ(scanForCrossing(m_rec, {1, kEdgeRise, 100}, 1, 0, nullptr, buffer).crossingSample, 900);
    EXPECT_EQ(scanForCrossing(m_rec, {0, kEdgeRise, 100}, 1, 0, nullptr, buffer).crossingSample, 700);
    EXPECT_EQ(scanForCrossing(m_rec, {1, kEdgeFall, 100}, 1, 0, nullptr, buffer).crossingSample, 1000);
}

TEST_F(TriggerSearchTest, FindsACrossingPastTwoGigabytesInASparseFile)
{
    // Zeros (a hole) but for CH1 at 200 from data byte 2^31 + 4000 on: a rise at sample
    // 2^30 + 2000, whose screen starts past INT32_MAX.
    const QString p = m_dir.filePath(QStringLiteral("sparse.dat"));
    const int64_t at = (int64_t{1} << 31) + 4000;
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(DlHeader().bytes()), 72);
        ASSERT_TRUE(f.resize(72 + at + 8192));
        ASSERT_TRUE(f.seek(72 + at));
        ASSERT_EQ(f.write(QByteArray("\xC8\x00", 2).repeated(16)), 32);
    }
    ASSERT_EQ(m_rec.open(p).msgId, 0);
    m_pos.reset(m_rec.dataLength());
    m_pos.setOffsetByte(at - (int64_t{1} << 20));   // a mebibyte before it
    m_search.startRun();
    const TSearchStepResult r = m_search.searchStep(m_rec, m_pos, 100, 0);
    ASSERT_EQ(r.kind, TSearchStepResult::Found);
    EXPECT_EQ(r.crossingSample, at / 2);
    EXPECT_EQ(r.screenOffset, at - 1024);
    EXPECT_GT(r.screenOffset, int64_t{INT32_MAX});
    EXPECT_EQ(m_pos.offsetByteCurr(), at - 1020);
}

TEST_F(TriggerSearchTest, CancelFromAnotherThreadEndsTheScanWithinOneSlice)
{
    // Three blocks without a crossing.
    open(QByteArray(3 * kTriggerScanBlockBytes / 2, '\x32'));
    std::atomic<bool> cancel{false};
    std::promise<void> firstSlice;
    std::atomic<int> slices{0};
    std::vector<uint16_t> buffer;
    TScanResult result;
    std::thread worker([&] {
        result = scanForCrossing(m_rec, {0, kEdgeBoth, 100}, 1, 0, &cancel, buffer,
                                 [&](int64_t) {
                                     if (slices.fetch_add(1) == 0) {
                                         firstSlice.set_value();
                                         // Hold the scan until the stop is requested.
                                         while (!cancel.load())
                                             std::this_thread::yield();
                                     }
                                 });
    });
    firstSlice.get_future().wait();
    cancel.store(true);
    worker.join();
    EXPECT_EQ(result.outcome, TScanOutcome::Cancelled);
    EXPECT_EQ(slices.load(), 1);
    EXPECT_EQ(result.nextSample, kTriggerScanSliceBytes / 2 + 1);   // pairs up to c = one slice tested
}

} // namespace
