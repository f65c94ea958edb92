/*
 * Condenses a byte stream of two alternating channels into minimum and maximum columns and lays
 * them out for a chart. feed collects pairs into the open column and pushColumn queues it when
 * full; take empties the queue from the other thread, and append puts the columns into the chart's
 * ring, from which envelope fills the screen columns. The queue has one writer and one reader:
 * during a run only pushColumn moves the head and only take the tail.
 */
#include "LoggerLiveView.h"

#include <algorithm>
#include <cmath>

namespace varnelta {

namespace {

// current (2), min (2), max (2) and the "any" flag in one word, so that the window always reads
// the values of one moment.
uint64_t pack(const TLiveValues& v)
{
    return uint64_t(v.current[0]) | uint64_t(v.current[1]) << 8 | uint64_t(v.min[0]) << 16 |
           uint64_t(v.min[1]) << 24 | uint64_t(v.max[0]) << 32 | uint64_t(v.max[1]) << 40 |
           uint64_t(v.any ? 1 : 0) << 48;
}

void unpack(uint64_t w, TLiveValues& v)
{
    auto byte = [w](int i) { return uint8_t(w >> (8 * i)); };
    v.current = {byte(0), byte(1)};
    v.min = {byte(2), byte(3)};
    v.max = {byte(4), byte(5)};
    v.any = ((w >> 48) & 1) != 0;
}

}  // namespace

void TLiveFeed::start()
{
    m_head = 0;
    m_tail = 0;
    m_packedValues = 0;
    m_pairs = 0;
    m_dropped = 0;
    // A byte left from the previous run would swap the channels of the next.
    m_havePending = false;
    m_colPairs = 0;
    m_colTarget = m_samplesPerColumn.load(std::memory_order_relaxed);
    m_col = TLiveColumn{};
    m_run = TLiveValues{};
}

void TLiveFeed::setSamplesPerColumn(uint32_t n)
{
    m_samplesPerColumn.store(std::max<uint32_t>(1, n), std::memory_order_relaxed);
}

void TLiveFeed::pushColumn()
{
    const uint32_t head = m_head.load(std::memory_order_relaxed);
    const uint32_t tail = m_tail.load(std::memory_order_acquire);
    // Unsigned subtraction stays right when the counters wrap: head 5 and tail 4294967295 give 6
    // columns waiting. The acquire above pairs with the release in take, so a slot is reused only
    // after it was copied out.
    if (head - tail >= kQueueSize) {
        m_dropped.fetch_add(1, std::memory_order_relaxed);
    } else {
        m_queue[head % kQueueSize] = m_col;
        m_head.store(head + 1, std::memory_order_release);
    }
    m_col = TLiveColumn{};
    m_colPairs = 0;
    // Read between columns, so a new width never affects a column already begun.
    m_colTarget = m_samplesPerColumn.load(std::memory_order_relaxed);
}

void TLiveFeed::feed(const uint8_t* bytes, size_t n)
{
    if (n == 0 || !m_enabled.load(std::memory_order_relaxed))
        return;
    size_t i = 0;
    uint64_t pairs = 0;
    if (m_havePending) {
        // The first byte completes the pair the previous chunk began.
        m_havePending = false;
        const uint8_t c1 = m_pending, c2 = bytes[0];
        i = 1;
        m_col.min = {std::min(m_col.min[0], c1), std::min(m_col.min[1], c2)};
        m_col.max = {std::max(m_col.max[0], c1), std::max(m_col.max[1], c2)};
        // The run is updated at once, because pushColumn below may reset the column before the
        // later merge reads it.
        if (!m_run.any) {
            m_run.any = true;
            m_run.min = m_run.max = {c1, c2};
        }
        m_run.current = {c1, c2};
        m_run.min = {std::min(m_run.min[0], c1), std::min(m_run.min[1], c2)};
        m_run.max = {std::max(m_run.max[0], c1), std::max(m_run.max[1], c2)};
        ++pairs;
        if (++m_colPairs >= m_colTarget)
            pushColumn();
    }
    for (; i + 1 < n; i += 2) {
        const uint8_t c1 = bytes[i], c2 = bytes[i + 1];
        m_col.min[0] = std::min(m_col.min[0], c1);
        m_col.max[0] = std::max(m_col.max[0], c1);
        m_col.min[1] = std::min(m_col.min[1], c2);
        m_col.max[1] = std::max(m_col.max[1], c2);
        if (++m_colPairs >= m_colTarget) {
            // The run's extremes take the finished column's (they hold every pair of it).
            if (!m_run.any) {
                m_run.any = true;
                m_run.min = m_col.min;
                m_run.max = m_col.max;
            }
            // Merged before pushColumn resets the column; doing it once per column spares the
            // run's comparisons for every pair.
            for (int ch = 0; ch < 2; ++ch) {
                m_run.min[size_t(ch)] = std::min(m_run.min[size_t(ch)], m_col.min[size_t(ch)]);
                m_run.max[size_t(ch)] = std::max(m_run.max[size_t(ch)], m_col.max[size_t(ch)]);
            }
            pushColumn();
        }
        m_run.current = {c1, c2};
        ++pairs;
    }
    // An odd byte waits for the next call: 5 bytes with none pending give two pairs and keep the
    // fifth.
    if (i < n) {
        m_pending = bytes[i];
        m_havePending = true;
    }
    // The column still open counts for the run's extremes too.
    if (m_colPairs > 0) {
        if (!m_run.any) {
            m_run.any = true;
            m_run.min = m_col.min;
            m_run.max = m_col.max;
        }
        for (int ch = 0; ch < 2; ++ch) {
            m_run.min[size_t(ch)] = std::min(m_run.min[size_t(ch)], m_col.min[size_t(ch)]);
            m_run.max[size_t(ch)] = std::max(m_run.max[size_t(ch)], m_col.max[size_t(ch)]);
        }
    }
    // Counted before the release store, so a reader that sees the new values sees at least this
    // many pairs.
    m_pairs.fetch_add(pairs, std::memory_order_relaxed);
    m_packedValues.store(pack(m_run), std::memory_order_release);
}

size_t TLiveFeed::take(std::vector<TLiveColumn>& out)
{
    const uint32_t tail = m_tail.load(std::memory_order_relaxed);
    const uint32_t head = m_head.load(std::memory_order_acquire);
    for (uint32_t k = tail; k != head; ++k)
        out.push_back(m_queue[k % kQueueSize]);
    // Released after the copying, which hands the slots back to pushColumn.
    m_tail.store(head, std::memory_order_release);
    return head - tail;
}

TLiveValues TLiveFeed::values() const
{
    TLiveValues v;
    unpack(m_packedValues.load(std::memory_order_acquire), v);
    v.pairs = m_pairs.load(std::memory_order_relaxed);
    v.droppedColumns = m_dropped.load(std::memory_order_relaxed);
    return v;
}

const std::array<TLiveSpan, 7>& liveSpans()
{
    static const std::array<TLiveSpan, 7> kSpans = {{
        {"1 s", 1},
        {"10 s", 10},
        {"1 min", 60},
        {"10 min", 600},
        {"1 h", 3600},
        {"6 h", 21600},
        {"24 h", 86400},
    }};
    return kSpans;
}

void TLiveChart::configure(double pairsPerSecond, double spanSeconds)
{
    const double pairs = std::max(0.0, pairsPerSecond * spanSeconds);
    if (pairs >= kWidth) {
        // 1000 pairs per second over 10 s are 10000 pairs, so 20 to a column. Rounding up keeps
        // the whole span within 500 columns. The feed has to be given the same number through
        // setSamplesPerColumn.
        m_samplesPerColumn = uint32_t(std::ceil(pairs / kWidth));
        m_capacity = kWidth;
    } else {
        m_samplesPerColumn = 1;
        // 20 pairs per second over 10 s give 200 columns of one pair, each 2.5 pixels wide.
        m_capacity = std::clamp(int(std::ceil(pairs)), 2, kWidth);
    }
    clear();
}

void TLiveChart::clear()
{
    m_first = 0;
    m_count = 0;
}

void TLiveChart::append(const std::vector<TLiveColumn>& cols)
{
    // Only the newest columns can still be on the chart.
    const size_t skip = cols.size() > size_t(m_capacity) ? cols.size() - size_t(m_capacity) : 0;
    for (size_t k = skip; k < cols.size(); ++k) {
        if (m_count < m_capacity) {
            m_ring[size_t((m_first + m_count) % m_capacity)] = cols[k];
            ++m_count;
        } else {
            m_ring[size_t(m_first)] = cols[k];
            m_first = (m_first + 1) % m_capacity;
        }
    }
}

void TLiveChart::envelope(Envelope& e) const
{
    const double w = columnWidth();
    for (int x = 0; x < kWidth; ++x) {
        // Columns counted back from the newest at the right edge.
        const int back = int(double(kWidth - 1 - x) / w);
        const int j = m_count - 1 - back;
        // Where this is false the entry in cols keeps its former contents.
        e.valid[size_t(x)] = j >= 0;
        if (j >= 0)
            e.cols[size_t(x)] = at(j);
    }
}

}  // namespace varnelta
