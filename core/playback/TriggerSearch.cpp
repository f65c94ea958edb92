#include "TriggerSearch.h"

#include <algorithm>
#include <bit>

namespace varnelta {

bool isTriggerCrossing(int p, int c, int edge, int level)
{
    const bool rise = p <= level && level < c;
    const bool fall = p >= level && level > c;
    switch (edge) {
    case kEdgeRise: return rise;
    case kEdgeFall: return fall;
    default: return rise || fall;
    }
}

namespace {

// Records are read as 16-bit words: on a little-endian machine the CH1 byte is the low byte.
constexpr int channelShift(int channel)
{
    const bool little = std::endian::native == std::endian::little;
    return (channel == 1) == little ? 8 : 0;
}

// Records per test group: a group is first tested with a branch-free loop the compiler can
// vectorise; only a group that holds a crossing is searched pair by pair.
constexpr int64_t kGroupRecords = 2048;

template <int Edge, int Shift>
bool groupHasCrossing(const uint16_t* r, int64_t n, unsigned level)
{
    unsigned any = 0;
    for (int64_t k = 1; k < n; ++k) {
        const unsigned p = (r[k - 1] >> Shift) & 0xFFu;
        const unsigned c = (r[k] >> Shift) & 0xFFu;
        if constexpr (Edge == kEdgeRise)
            any |= static_cast<unsigned>(p <= level) & static_cast<unsigned>(c > level);
        else if constexpr (Edge == kEdgeFall)
            any |= static_cast<unsigned>(p >= level) & static_cast<unsigned>(c < level);
        else
            any |= (static_cast<unsigned>(p <= level) & static_cast<unsigned>(c > level))
                   | (static_cast<unsigned>(p >= level) & static_cast<unsigned>(c < level));
    }
    return any != 0;
}

// First k in 1 .. n-1 whose pair (k - 1, k) crosses, or -1.
template <int Edge, int Shift>
int64_t firstCrossing(const uint16_t* r, int64_t n, unsigned level)
{
    for (int64_t g = 0; g + 1 < n; g += kGroupRecords) {
        // A group's first pair starts at its record g (its pair (g, g + 1)); groups overlap by
        // one record so that no pair is left out.
        const int64_t len = std::min(kGroupRecords + 1, n - g);
        if (!groupHasCrossing<Edge, Shift>(r + g, len, level))
            continue;
        for (int64_t k = g + 1; k < g + len; ++k)
            if (isTriggerCrossing((r[k - 1] >> Shift) & 0xFF, (r[k] >> Shift) & 0xFF, Edge,
                                  static_cast<int>(level)))
                return k;
    }
    return -1;
}

template <int Edge>
int64_t firstCrossingOf(int channel, const uint16_t* r, int64_t n, unsigned level)
{
    return channelShift(channel) == 8 ? firstCrossing<Edge, 8>(r, n, level)
                                      : firstCrossing<Edge, 0>(r, n, level);
}

int64_t firstCrossingIn(const TTriggerCondition& cond, const uint16_t* r, int64_t n)
{
    const auto level = static_cast<unsigned>(cond.level);
    switch (cond.edge) {
    case kEdgeRise: return firstCrossingOf<kEdgeRise>(cond.channel, r, n, level);
    case kEdgeFall: return firstCrossingOf<kEdgeFall>(cond.channel, r, n, level);
    default: return firstCrossingOf<kEdgeBoth>(cond.channel, r, n, level);
    }
}

} // namespace

TScanResult scanForCrossing(const TAnalyzerRecording& rec, const TTriggerCondition& cond,
                            int64_t firstSample, int64_t budgetBytes,
                            const std::atomic<bool>* cancel, std::vector<uint16_t>& buffer,
                            const TScanProgress& progress)
{
    TScanResult result;
    const int64_t records = rec.dataLength() / 2;
    int64_t next = std::max<int64_t>(firstSample, 1);   // the next c to test
    // Samples are 0..255: a level outside 0..255 has no crossing in either direction.
    if (cond.level < 0 || cond.level > 255) {
        result.nextSample = std::max(next, records);
        return result;
    }
    constexpr int64_t kBlockRecords = kTriggerScanBlockBytes / 2;
    constexpr int64_t kSliceRecords = kTriggerScanSliceBytes / 2;
    if (buffer.size() < static_cast<size_t>(kBlockRecords))
        buffer.resize(static_cast<size_t>(kBlockRecords));
    int64_t scanned = 0;
    while (next < records) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            result.outcome = TScanOutcome::Cancelled;
            result.nextSample = next;
            return result;
        }
        if (budgetBytes > 0 && scanned >= budgetBytes) {
            result.outcome = TScanOutcome::Budget;
            result.nextSample = next;
            return result;
        }
        // The block starts with the earlier sample of the pair (next - 1, next), so the last
        // record of one block is the first of the next and pairs across blocks are tested.
        const int64_t first = next - 1;
        const int64_t want = std::min(kBlockRecords, records - first);
        const int64_t got = rec.readData(first * 2, buffer.data(), want * 2);
        if (got < 0) {
            result.outcome = TScanOutcome::ReadError;
            result.nextSample = next;
            return result;
        }
        const int64_t n = got / 2;
        if (n < 2)
            break;   // the file was cut short since it was opened
        // Slices of the block, so a cancel or a budget is seen soon; a slice never runs past
        // what is left of the budget.
        bool interrupted = false;
        for (int64_t s = 0; s + 1 < n && !interrupted;) {
            int64_t slice = kSliceRecords;
            if (budgetBytes > 0)
                slice = std::clamp<int64_t>((budgetBytes - scanned) / 2, 1, kSliceRecords);
            const int64_t len = std::min(slice + 1, n - s);
            const int64_t k = firstCrossingIn(cond, buffer.data() + s, len);
            if (k >= 0) {
                result.outcome = TScanOutcome::Found;
                result.crossingSample = first + s + k;
                return result;
            }
            next = first + s + len;
            scanned += (len - 1) * 2;
            s += len - 1;
            if (progress)
                progress(next * 2);
            interrupted = next < records
                          && ((cancel && cancel->load(std::memory_order_relaxed))
                              || (budgetBytes > 0 && scanned >= budgetBytes));
        }
        if (!interrupted && n < want)
            break;   // the data ended early: the file was cut short since it was opened
    }
    result.outcome = TScanOutcome::EndOfData;
    result.nextSample = std::max(next, records);
    return result;
}

TTriggerSearch::TTriggerSearch() = default;

void TTriggerSearch::setChannel(int channel)
{
    m_firstSearch = true;
    m_trigCH = channel == 1 ? 1 : 0;
}

void TTriggerSearch::setEdge(int edge)
{
    m_firstSearch = true;
    m_trigKind = std::clamp(edge, 0, 2);
}

void TTriggerSearch::setMode(int mode)
{
    m_fixed = false;
    m_firstSearch = true;
    m_trigModeKind = mode == kTrigModeSingle ? kTrigModeSingle : kTrigModeAuto;
}

QString TTriggerSearch::applyCounterText(const QString& text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok || v <= 0) {
        m_trigSerchedCount = 0;
        m_trigCount = 1;
    } else {
        m_trigCount = static_cast<int32_t>(std::min<qlonglong>(v, kTrigCountMax));
    }
    return QString::number(m_trigCount);
}

void TTriggerSearch::resetCounters()
{
    m_triggeredCount = 0;
    m_trigSerchedCount = 0;
    m_countText = QStringLiteral("--");
    m_fixed = false;
}

void TTriggerSearch::sliderMoved(const TPlaybackPosition& pos)
{
    if (pos.offsetByte() != pos.dataLength())
        m_trgEnd = false;
    m_firstSearch = true;
}

void TTriggerSearch::startRun()
{
    m_tSearchCH = m_trigCH;
    if (m_tSearchBK != m_tSearchCH && m_tSearchBK != 3)
        m_trigSerchedCount = 0;
    m_tSearchBK = m_tSearchCH;
    if (m_fixed) {
        m_trigSerchedCount = 0;
        m_fixed = false;
    }
    if (m_trigCount != m_trigCountBk) {
        m_trigSerchedCount = 0;
        m_trigCountBk = m_trigCount;
    }
    m_firstSearch = true;
    m_trgEnd = false;
}

TSearchStepResult TTriggerSearch::searchStep(const TAnalyzerRecording& rec, TPlaybackPosition& pos,
                                             int level, int64_t budgetBytes,
                                             const std::atomic<bool>* cancel,
                                             const TScanProgress& progress)
{
    TSearchStepResult r;
    int64_t first = m_nextSample;
    if (m_firstSearch) {
        m_firstSearch = false;
        if (m_trgEnd) {
            // Ended before and nothing moved since: the end again, at once.
            pos.setFileEof(true);
            r.kind = TSearchStepResult::EndOfData;
            r.stopPlayback = true;
            return r;
        }
        // A fresh search: the screen shown needs 512 samples before its crossing.
        first = pos.offsetByte() / 2 + kAnalyzerCentreColumn;
    }
    const TScanResult scan = scanForCrossing(rec, {m_trigCH, m_trigKind, level}, first,
                                             budgetBytes, cancel, m_buffer, progress);
    switch (scan.outcome) {
    case TScanOutcome::Found: {
        const int64_t screen = 2 * scan.crossingSample - 2 * kAnalyzerCentreColumn;
        pos.setOffsetByte(screen + 4);
        pos.setOffsetByteCurr(screen + 4);
        pos.setFileEof(false);
        m_firstSearch = true;
        ++m_triggeredCount;
        r.kind = TSearchStepResult::Found;
        r.screenOffset = screen;
        r.crossingSample = scan.crossingSample;
        if (m_trigModeKind == kTrigModeSingle && m_trigCount > 0) {
            m_singleMark = true;
            ++m_trigSerchedCount;
            m_countText = QString::number(m_trigSerchedCount);
            if (m_trigSerchedCount >= m_trigCount) {
                // The label keeps the last count; the next run counts from 0.
                m_trigSerchedCount = 0;
                m_fixed = true;
                r.countReached = true;
                r.stopPlayback = true;
            }
        }
        return r;
    }
    case TScanOutcome::Budget:
        m_nextSample = scan.nextSample;
        pos.setOffsetByte(2 * (scan.nextSample - 1));
        r.kind = TSearchStepResult::Pending;
        return r;
    case TScanOutcome::Cancelled:
        m_nextSample = scan.nextSample;
        r.kind = TSearchStepResult::Cancelled;
        r.stopPlayback = true;
        return r;
    case TScanOutcome::ReadError:
        r.kind = TSearchStepResult::ReadError;
        r.stopPlayback = true;
        return r;
    case TScanOutcome::EndOfData:
        break;
    }
    pos.setOffsetByte(rec.dataLength());
    pos.setFileEof(true);
    m_trgEnd = true;
    r.kind = TSearchStepResult::EndOfData;
    r.stopPlayback = true;
    return r;
}

bool TTriggerSearch::takeSingleMark()
{
    const bool mark = m_singleMark;
    m_singleMark = false;
    return mark;
}

bool TTriggerSearch::beforePlaybackStep()
{
    m_firstSearch = true;
    if (!m_trgEnd)
        return true;
    m_trgEnd = false;
    return false;
}

void TTriggerSearch::applyControlState(bool searchOn)
{
    if (searchOn && m_trigModeKind == kTrigModeSingle)
        return;
    m_trigSerchedCount = 0;
    m_countText = QStringLiteral("--");
}

} // namespace varnelta
