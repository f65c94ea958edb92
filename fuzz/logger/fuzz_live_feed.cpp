// Feeds an arbitrary stream, cut into chunks of changing length (pairs split across chunks), to
// the live view of a logger run and checks what must hold for every input: the pair count, the
// newest pair and the run's extremes are those of the stream, and every column taken is the
// envelope of exactly its own samples, oldest first. The first byte gives the samples per column
// (1 .. 16), the second the chunk lengths; the rest is the stream.
#include "FuzzInput.h"
#include "LoggerLiveView.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace varnelta;

namespace {

using fuzzinput::require;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint32_t perColumn = data[0] % 16 + 1;
    const uint8_t cut = data[1];
    const uint8_t* stream = data + 2;
    const size_t n = size - 2;

    static TLiveFeed feed;   // 4,096 columns in flight: made once, started afresh per input
    feed.setSamplesPerColumn(perColumn);
    feed.start();
    std::vector<TLiveColumn> columns;
    for (size_t at = 0, i = 0; at < n; ++i) {
        const size_t len = std::min<size_t>(n - at, (cut + i * 7) % 13 + 1);
        feed.feed(stream + at, len);
        at += len;
        if (i % 3 == 0)
            feed.take(columns);
    }
    feed.take(columns);

    // What the stream holds, pair by pair.
    const size_t pairs = n / 2;
    const TLiveValues v = feed.values();
    require(v.pairs == pairs && v.droppedColumns == 0 && v.any == (pairs > 0));
    if (pairs > 0) {
        std::array<uint8_t, 2> lo{255, 255}, hi{0, 0};
        for (size_t p = 0; p < pairs; ++p)
            for (size_t c = 0; c < 2; ++c) {
                lo[c] = std::min(lo[c], stream[2 * p + c]);
                hi[c] = std::max(hi[c], stream[2 * p + c]);
            }
        require(v.min == lo && v.max == hi);
        require(v.current[0] == stream[2 * pairs - 2] && v.current[1] == stream[2 * pairs - 1]);
    }
    require(columns.size() == pairs / perColumn);
    for (size_t k = 0; k < columns.size(); ++k) {
        TLiveColumn want;
        for (size_t p = k * perColumn; p < (k + 1) * perColumn; ++p)
            for (size_t c = 0; c < 2; ++c) {
                want.min[c] = std::min(want.min[c], stream[2 * p + c]);
                want.max[c] = std::max(want.max[c], stream[2 * p + c]);
            }
        require(columns[k] == want);
    }
    return 0;
}
