#pragma once
// Trigger search through a recording: from trigger event to trigger event, the screen shown with
// the crossing at its centre column (512). Two layers:
//  - scanForCrossing: the scan itself, reading the data area in large blocks and testing every
//    pair of consecutive samples of one channel (pairs that span two blocks included), in
//    slices so that a cancel flag is seen quickly and progress can be reported;
//  - TTriggerSearch: the search state of the analyzer window (fresh and continued search, AUTO
//    and SINGLE with the counter limit, the end of the data), driving a TPlaybackPosition.
// Neither owns a thread or a timer: the window calls searchStep() with a byte budget from its
// playback timer (or from a worker thread, stopping it through the cancel flag).

#include "AnalyzerRecording.h"
#include "PlaybackPosition.h"
#include "ScopeTables.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace varnelta {

// Edges are the oscilloscope's (kEdgeRise, kEdgeFall, kEdgeBoth); the modes are the search's own.
enum AnalyzerTrigMode : int { kTrigModeAuto = 0, kTrigModeSingle = 1 };

inline constexpr int kTrigLevelMax = 256;            // level rows 0..256; 256 never triggers
inline constexpr int32_t kTrigCountMax = 9999999;    // counter limit 1 .. 9,999,999
inline constexpr int32_t kTrigCountDefault = 9999;   // initial counter text "9999"

// What is searched for: channel 0 CH1 / 1 CH2, edge, level (row from the bottom, 0..256).
struct TTriggerCondition {
    int channel = 0;
    int edge = kEdgeRise;
    int level = 128;
};

// Crossing test of two consecutive samples p (before) and c of the trigger channel at level L:
// rising p <= L < c, falling p >= L > c, both either.
bool isTriggerCrossing(int p, int c, int edge, int level);

// Reads of the scan: blocks of this many bytes, the cancel flag and progress after every slice.
inline constexpr int64_t kTriggerScanBlockBytes = int64_t{8} << 20;
inline constexpr int64_t kTriggerScanSliceBytes = int64_t{1} << 20;

enum class TScanOutcome { Found, EndOfData, Budget, Cancelled, ReadError };

struct TScanResult {
    TScanOutcome outcome = TScanOutcome::EndOfData;
    int64_t crossingSample = -1;   // Found: index c of the crossing pair (c - 1, c)
    int64_t nextSample = 0;        // Budget/Cancelled: the first c not tested yet
};

// Called after each slice with the byte offset (in the data area) scanned up to.
using TScanProgress = std::function<void(int64_t byteOffset)>;

// Finds the first crossing pair (c - 1, c) with c >= firstSample (at least 1) of the trigger
// channel. Stops at the end of the data (EndOfData), after budgetBytes of data (Budget; <= 0 for
// no budget), or when *cancel becomes true (Cancelled, seen within one slice). buffer holds one
// block of records and is reused between calls; ReadError when the file cannot be read.
TScanResult scanForCrossing(const TAnalyzerRecording& rec, const TTriggerCondition& cond,
                            int64_t firstSample, int64_t budgetBytes,
                            const std::atomic<bool>* cancel, std::vector<uint16_t>& buffer,
                            const TScanProgress& progress = {});

// What one search step did.
struct TSearchStepResult {
    enum Kind {
        Found,       // a trigger: show the screen at screenOffset (crossing at column 512)
        Pending,     // budget used up, nothing found yet: call again (OffsetByte moved on)
        EndOfData,   // no further trigger: playback stopped, show MSGI0705 ("search ended")
        Cancelled,   // the cancel flag was set: the caller stops playback
        ReadError,   // the file could not be read: playback stopped
    } kind = Pending;
    int64_t screenOffset = 0;      // Found: data offset of the screen shown (2 × crossing - 1024)
    int64_t crossingSample = -1;   // Found: sample index of the crossing (its later sample)
    bool countReached = false;     // SINGLE: the counter limit was reached, playback stopped,
                                   // "Fixed" highlighted
    bool stopPlayback = false;     // the run ends with this step
};

// The search state of the analyzer window (its names in brackets).
class TTriggerSearch {
public:
    TTriggerSearch();

    // Selectors: channel (TrigCH), edge (TrigKind), mode (TrigModeKind). Each marks the next
    // search fresh; a mode change also unhighlights "Fixed".
    void setChannel(int channel);
    void setEdge(int edge);
    void setMode(int mode);
    int channel() const { return m_trigCH; }
    int edge() const { return m_trigKind; }
    int mode() const { return m_trigModeKind; }

    // Counter box: a text that is empty, not a number, 0 or below becomes "1" (and the found
    // count 0); above 9,999,999 "9999999"; otherwise the canonical decimal form. Returns the text
    // the box shows and sets the limit (TrigCount).
    QString applyCounterText(const QString& text);
    int32_t counterLimit() const { return m_trigCount; }

    // Found-trigger counts: TrigSerchedCount (SINGLE, shown in lblTrigSerched), TriggeredCount.
    int32_t searchedCount() const { return m_trigSerchedCount; }
    int32_t triggeredCount() const { return m_triggeredCount; }
    // The text of lblTrigSerched: the last count shown, "--" before any.
    const QString& searchedCountText() const { return m_countText; }
    // "Fixed" (Label12) highlighted: the counter limit was reached.
    bool fixedHighlighted() const { return m_fixed; }
    void unhighlightFixed() { m_fixed = false; }

    // ResetTriggerCounters: counts 0, lblTrigSerched "--", "Fixed" unhighlighted (file open,
    // return to start, RESET).
    void resetCounters();
    // Forget the previous run's channel (a new file: m_iTSearchBK = 3).
    void forgetLastChannel() { m_tSearchBK = 3; }

    // The next step starts a fresh search (TrigFirstSearch).
    void markFresh() { m_firstSearch = true; }
    bool freshPending() const { return m_firstSearch; }
    // The search reached the end of the data without another trigger (m_btrgEnd).
    bool searchEnded() const { return m_trgEnd; }
    void clearSearchEnded() { m_trgEnd = false; }
    // A slider move: clears the search-ended flag unless OffsetByte stands exactly at the end of
    // the data, and marks the next search fresh. Called before pos.sliderMoved() moves OffsetByte.
    void sliderMoved(const TPlaybackPosition& pos);

    // Start of a search run (run/stop button with trigger search on): the count restarts when the
    // channel differs from the previous run's, when "Fixed" was highlighted, or when the counter
    // limit changed since the previous run; the next search is fresh; the search-ended flag is
    // cleared. The search continues from the current OffsetByte.
    void startRun();

    // One search step from pos.offsetByte(): a fresh search accepts crossings from sample 512 of
    // the screen at OffsetByte on (the screen shown needs 512 samples before its crossing); a
    // continued one resumes where the last step's budget ended. On a trigger: OffsetByte and
    // OffsetByteCurr = screenOffset + 4 and the next search is fresh, so its first pair is
    // (513, 514) of the screen shown. cond.channel/edge are taken from the state; cond.level is
    // the trigger channel's level. budgetBytes <= 0 scans without a budget.
    TSearchStepResult searchStep(const TAnalyzerRecording& rec, TPlaybackPosition& pos,
                                 int level, int64_t budgetBytes,
                                 const std::atomic<bool>* cancel = nullptr,
                                 const TScanProgress& progress = {});

    // A SINGLE-mode trigger was just found: the slider handler skips one reload (and clears it).
    bool takeSingleMark();

    // A playback step without trigger search: the next search is fresh; after the search ended
    // the step reads and draws nothing (the flag is cleared). False: skip this step.
    bool beforePlaybackStep();

    // Control rule: unless the search is on in SINGLE mode, the found count is 0 and
    // lblTrigSerched shows "--".
    void applyControlState(bool searchOn);

private:
    int m_trigCH = 0;
    int m_trigKind = kEdgeRise;
    int m_trigModeKind = kTrigModeAuto;
    int32_t m_trigCount = kTrigCountDefault;
    int32_t m_trigCountBk = kTrigCountDefault;
    int32_t m_trigSerchedCount = 0;
    int32_t m_triggeredCount = 0;
    QString m_countText = QStringLiteral("--");
    bool m_fixed = false;
    bool m_firstSearch = true;
    bool m_trgEnd = false;
    bool m_singleMark = false;
    int m_tSearchCH = 3;
    int m_tSearchBK = 3;
    int64_t m_nextSample = 0;   // continued search: first pair end not tested yet
    std::vector<uint16_t> m_buffer;   // one read block of records
};

} // namespace varnelta
