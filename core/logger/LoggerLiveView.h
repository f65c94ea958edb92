// The live view of a logger run: the stream as it is written, summarised for the window.
//
// TLiveFeed sits between the two threads. The stream thread hands it every chunk it has just
// read (CH1 and CH2 bytes alternating; a chunk may end between the two bytes of a pair); the
// window's thread takes the finished columns and the channel values at its own pace. feed()
// never waits and never allocates: when the window falls behind and the column queue is full,
// columns are dropped and counted. The view then loses updates; the file never loses a sample.
//
// TLiveChart is the window's side: the columns of the chosen span, the newest at the right, each
// the envelope (minimum and maximum of both channels) of the samples it covers, so that a spike
// between two drawn points is never hidden. Memory is fixed however long the run.
#ifndef VARNELTA_LOGGER_LIVE_VIEW_H
#define VARNELTA_LOGGER_LIVE_VIEW_H

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnelta {

// One column of the chart: the extremes of the samples it covers, index 0 CH1, 1 CH2 (counts,
// a sample of height h is drawn at row 256 - h like the oscilloscope's traces).
struct TLiveColumn {
    std::array<uint8_t, 2> min{255, 255};
    std::array<uint8_t, 2> max{0, 0};
    bool operator==(const TLiveColumn&) const = default;
};

// The channel values of the run so far (counts).
struct TLiveValues {
    bool any = false;                    // a sample pair has arrived
    std::array<uint8_t, 2> current{};    // the newest pair
    std::array<uint8_t, 2> min{};        // since the start of the run
    std::array<uint8_t, 2> max{};
    uint64_t pairs = 0;                  // sample pairs fed since the start
    uint64_t droppedColumns = 0;         // columns the window was too slow to take
};

class TLiveFeed {
public:
    static constexpr uint32_t kQueueSize = 4096;  // columns in flight between the threads

    // Owner's thread, while no feed() runs (before the stream thread starts, or while it waits
    // for the owner between two runs): the values and the queue start afresh; the column width
    // and the switch stay.
    void start();
    // Owner's thread, any time: the column width from the next column on.
    void setSamplesPerColumn(uint32_t n);
    // Owner's thread, any time: a view switched off costs the stream nothing but a test.
    void setEnabled(bool on) { m_enabled.store(on, std::memory_order_relaxed); }
    bool enabled() const { return m_enabled.load(std::memory_order_relaxed); }

    // Stream thread: the bytes just read.
    void feed(const uint8_t* bytes, size_t n);

    // Owner's thread: appends the finished columns to `out` (oldest first); returns their count.
    size_t take(std::vector<TLiveColumn>& out);
    TLiveValues values() const;

private:
    void pushColumn();

    std::array<TLiveColumn, kQueueSize> m_queue{};
    std::atomic<uint32_t> m_head{0};  // written by the stream thread
    std::atomic<uint32_t> m_tail{0};  // written by the owner's thread
    std::atomic<uint32_t> m_samplesPerColumn{1};
    std::atomic<bool> m_enabled{true};
    std::atomic<uint64_t> m_packedValues{0};  // current, min, max of both channels, "any" flag
    std::atomic<uint64_t> m_pairs{0};
    std::atomic<uint64_t> m_dropped{0};

    // Stream thread only.
    bool m_havePending = false;
    uint8_t m_pending = 0;
    uint32_t m_colPairs = 0;
    uint32_t m_colTarget = 1;
    TLiveColumn m_col;
    TLiveValues m_run;
};

// Spans the chart can show, shortest first ("1 s" ... "24 h").
struct TLiveSpan {
    const char* text;
    int seconds;
};
const std::array<TLiveSpan, 7>& liveSpans();
constexpr int kLiveSpanDefault = 1;  // 10 s

class TLiveChart {
public:
    static constexpr int kWidth = 500;  // screen columns

    // The chart of `spanSeconds` at `pairsPerSecond` (clears it). Above 500 samples in the span a
    // column covers samplesPerColumn() samples; below, every sample is a column of its own,
    // columnWidth() pixels wide.
    void configure(double pairsPerSecond, double spanSeconds);
    uint32_t samplesPerColumn() const { return m_samplesPerColumn; }
    int capacity() const { return m_capacity; }
    double columnWidth() const { return double(kWidth) / m_capacity; }

    void clear();
    void append(const std::vector<TLiveColumn>& cols);
    // Columns held, oldest first; at most capacity().
    int count() const { return m_count; }
    const TLiveColumn& at(int i) const { return m_ring[size_t((m_first + i) % m_capacity)]; }

    // The envelope at each of the 500 screen columns (newest at column 499), for drawing:
    // `valid[x]` false where no data lies yet.
    struct Envelope {
        std::array<TLiveColumn, kWidth> cols{};
        std::array<bool, kWidth> valid{};
    };
    void envelope(Envelope& e) const;

private:
    uint32_t m_samplesPerColumn = 1;
    int m_capacity = kWidth;
    std::array<TLiveColumn, kWidth> m_ring{};
    int m_first = 0;
    int m_count = 0;
};

}  // namespace varnelta

#endif
