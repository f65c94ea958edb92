// The live view's feed between the stream thread and the window, and its chart: column envelopes
// over chunks that split sample pairs, the values since the start, a full queue that drops
// columns and never blocks, the span arithmetic, the placement of the newest column at the right;
// and the feed fed on one thread and taken on another.
#include "LoggerLiveView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace varnelta;

namespace {

// Pairs (CH1, CH2) as the stream carries them.
std::vector<uint8_t> interleave(const std::vector<uint8_t>& ch1, const std::vector<uint8_t>& ch2)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < ch1.size(); ++i) {
        out.push_back(ch1[i]);
        out.push_back(ch2[i]);
    }
    return out;
}

TLiveColumn col(uint8_t min1, uint8_t max1, uint8_t min2, uint8_t max2)
{
    TLiveColumn c;
    c.min = {min1, min2};
    c.max = {max1, max2};
    return c;
}

}  // namespace

// Twelve pairs, four to a column, fed in chunks of 1, 3, 5 and 7 bytes (each splits pairs): the
// columns hold exactly the extremes worked out by hand, a one-sample spike on CH2 included.
TEST(LoggerLive, ColumnsAreTheEnvelopesWhateverTheChunking)
{
    const std::vector<uint8_t> ch1 = {10, 20, 30, 40, 5, 6, 7, 8, 200, 100, 150, 120};
    const std::vector<uint8_t> ch2 = {100, 100, 100, 100, 100, 250, 100, 100, 0, 128, 128, 128};
    const std::vector<uint8_t> bytes = interleave(ch1, ch2);
    const std::vector<TLiveColumn> want = {col(10, 40, 100, 100), col(5, 8, 100, 250), col(100, 200, 0, 128)};
    for (const size_t chunk : {size_t(1), size_t(3), size_t(5), size_t(7), bytes.size()}) {
        SCOPED_TRACE(chunk);
        TLiveFeed feed;
        feed.setSamplesPerColumn(4);
        feed.start();
        for (size_t i = 0; i < bytes.size(); i += chunk)
            feed.feed(bytes.data() + i, std::min(chunk, bytes.size() - i));
        std::vector<TLiveColumn> got;
        EXPECT_EQ(feed.take(got), 3u);
        EXPECT_EQ(got, want);
        const TLiveValues v = feed.values();
        EXPECT_TRUE(v.any);
        EXPECT_EQ(v.pairs, 12u);
        EXPECT_EQ(v.current, (std::array<uint8_t, 2>{120, 128}));
        EXPECT_EQ(v.min, (std::array<uint8_t, 2>{5, 0}));
        EXPECT_EQ(v.max, (std::array<uint8_t, 2>{200, 250}));
        EXPECT_EQ(feed.take(got), 0u) << "taken once";
    }
}

// The extremes since the start count the pairs of a column not yet finished; before the first
// pair (a start trigger awaited) there are none; a new run starts afresh; a feed switched off
// keeps nothing.
TEST(LoggerLive, ValuesSinceTheStartAndAFreshRun)
{
    TLiveFeed feed;
    feed.setSamplesPerColumn(1000);
    feed.start();
    EXPECT_FALSE(feed.values().any);
    const std::vector<uint8_t> a = {50, 60, 250, 1, 40, 70};
    feed.feed(a.data(), a.size());
    TLiveValues v = feed.values();
    EXPECT_TRUE(v.any);
    EXPECT_EQ(v.min, (std::array<uint8_t, 2>{40, 1}));
    EXPECT_EQ(v.max, (std::array<uint8_t, 2>{250, 70}));
    EXPECT_EQ(v.current, (std::array<uint8_t, 2>{40, 70}));
    std::vector<TLiveColumn> got;
    EXPECT_EQ(feed.take(got), 0u) << "no column is finished yet";

    feed.start();
    EXPECT_FALSE(feed.values().any);
    EXPECT_EQ(feed.values().pairs, 0u);

    feed.setEnabled(false);
    feed.feed(a.data(), a.size());
    EXPECT_FALSE(feed.values().any);
}

// A window that takes nothing: the queue fills, further columns are counted as dropped, and
// feeding never waits. What was queued comes out in order.
TEST(LoggerLive, AFullQueueDropsColumnsAndNeverBlocks)
{
    TLiveFeed feed;
    feed.setSamplesPerColumn(1);
    feed.start();
    const uint32_t total = TLiveFeed::kQueueSize + 100;
    for (uint32_t i = 0; i < total; ++i) {
        const uint8_t pair[2] = {uint8_t(i), uint8_t(255 - i % 256)};
        feed.feed(pair, 2);
    }
    std::vector<TLiveColumn> got;
    EXPECT_EQ(feed.take(got), TLiveFeed::kQueueSize);
    EXPECT_EQ(feed.values().droppedColumns, 100u);
    EXPECT_EQ(feed.values().pairs, total);
    for (uint32_t i = 0; i < 300; ++i)
        EXPECT_EQ(got[i].min[0], uint8_t(i)) << i;
}

// Spans: at 100 KSa/s ten seconds are 1,000,000 pairs, 2,000 to each of the 500 columns; at
// 0.2 Sa/s ten seconds hold two samples, each 250 columns wide; at 10 Sa/s one minute is 600
// pairs, 2 per column (rounded up).
TEST(LoggerLive, SpanArithmetic)
{
    TLiveChart c;
    c.configure(100000.0, 10.0);
    EXPECT_EQ(c.samplesPerColumn(), 2000u);
    EXPECT_EQ(c.capacity(), 500);
    c.configure(0.2, 10.0);
    EXPECT_EQ(c.samplesPerColumn(), 1u);
    EXPECT_EQ(c.capacity(), 2);
    EXPECT_DOUBLE_EQ(c.columnWidth(), 250.0);
    c.configure(10.0, 60.0);
    EXPECT_EQ(c.samplesPerColumn(), 2u);
    EXPECT_EQ(c.capacity(), 500);
    EXPECT_EQ(liveSpans()[size_t(kLiveSpanDefault)].seconds, 10);
}

// The newest column at the right edge; older ones to its left; the chart keeps only its span.
TEST(LoggerLive, TheNewestColumnIsAtTheRight)
{
    TLiveChart c;
    c.configure(0.4, 10.0);  // four samples, 125 screen columns each
    ASSERT_EQ(c.capacity(), 4);
    c.append({col(1, 1, 1, 1), col(2, 2, 2, 2)});
    TLiveChart::Envelope e;
    c.envelope(e);
    EXPECT_FALSE(e.valid[0]);
    EXPECT_FALSE(e.valid[249]);
    EXPECT_TRUE(e.valid[250]);
    EXPECT_EQ(e.cols[250].min[0], 1);
    EXPECT_EQ(e.cols[374].min[0], 1);
    EXPECT_EQ(e.cols[375].min[0], 2);
    EXPECT_EQ(e.cols[499].min[0], 2);

    c.append({col(3, 3, 3, 3), col(4, 4, 4, 4), col(5, 5, 5, 5)});
    EXPECT_EQ(c.count(), 4);
    c.envelope(e);
    EXPECT_EQ(e.cols[0].min[0], 2) << "the oldest kept";
    EXPECT_EQ(e.cols[499].min[0], 5);

    TLiveChart wide;
    wide.configure(1000.0, 10.0);  // 20 pairs a column, one screen column each
    std::vector<TLiveColumn> many;
    for (int i = 0; i < 700; ++i)
        many.push_back(col(uint8_t(i % 256), uint8_t(i % 256), 0, 0));
    wide.append(many);
    EXPECT_EQ(wide.count(), 500);
    wide.envelope(e);
    EXPECT_EQ(e.cols[499].min[0], uint8_t(699 % 256));
    EXPECT_EQ(e.cols[0].min[0], uint8_t(200 % 256));
}

// The stream thread feeds while the window's thread takes: every finished column arrives once, in
// order, or is counted as dropped.
TEST(LoggerLive, FedOnOneThreadTakenOnAnother)
{
    TLiveFeed feed;
    feed.setSamplesPerColumn(3);
    feed.start();
    constexpr uint32_t kPairs = 300000;
    std::atomic<bool> done{false};
    std::thread stream([&] {
        std::vector<uint8_t> chunk;
        for (uint32_t i = 0; i < kPairs;) {
            chunk.clear();
            const uint32_t n = std::min<uint32_t>(1 + i % 97, kPairs - i);
            for (uint32_t k = 0; k < n; ++k, ++i) {
                chunk.push_back(uint8_t(i / 3 % 251));
                chunk.push_back(uint8_t(i % 256));
            }
            feed.feed(chunk.data(), chunk.size());
        }
        done = true;
    });
    std::vector<TLiveColumn> got;
    while (!done)
        feed.take(got);
    stream.join();
    feed.take(got);
    const TLiveValues v = feed.values();
    EXPECT_EQ(v.pairs, kPairs);
    EXPECT_EQ(got.size() + v.droppedColumns, kPairs / 3);
    // Column j holds pairs 3j .. 3j + 2: CH1 is j mod 251 throughout.
    if (v.droppedColumns == 0) {
        for (size_t j = 0; j < got.size(); ++j)
            ASSERT_EQ(got[j].min[0], uint8_t(j % 251)) << j;
    }
}
