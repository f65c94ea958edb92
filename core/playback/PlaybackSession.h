#pragma once
// A recording on display and its playback without any window: the open recording, the playback
// position, the trigger search, the screen measurements and the run state, with one call for each
// thing a user does (open, close, run/stop, slider, return to start, the search selectors and
// counter). A run advances one step per tick(); the caller owns the timer or loop that ticks it.
// After each change the session publishes an immutable TPlaybackFrame through IPlaybackView;
// notices the user must see (search ended, file cut short) go through the view as message ids.
//
// Everything runs on the thread that owns the session, except the cancel flag a caller may pass
// to tick(), which another thread (or a signal handler's pipe) may set.

#include "AnalyzerRecording.h"
#include "PlaybackPosition.h"
#include "ScreenMeasure.h"
#include "TriggerSearch.h"

#include <QLocale>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TLocale;

namespace varnelta {

// The run state: nothing running; a playback run; a trigger-search run; a run asked to stop,
// which ends after the step of the next tick (the step a loop would still run after the click).
enum class PlaybackRunState : int { Idle = 0, Playing, Searching, Stopping };

// What the screen shows after a change of the session.
struct TPlaybackFrame {
    uint64_t seq = 0;                 // counts the frames published
    bool open = false;                // a recording is on display
    PlaybackRunState state = PlaybackRunState::Idle;
    bool drawn = false;               // this frame carries a newly read screen (draw it)
    bool drawnInRun = false;          // that screen was read while the run was still going
    TScreenBytes screen{};            // the screen on display
    int64_t screenOffset = 0;         // its data offset (even)
    bool readError = false;           // the screen could not be read (shown as zeros)
    int64_t offsetByte = 0;           // where the next read starts
    int64_t offsetByteCurr = 0;       // where a stop returns to
    // The slider as the program moves it (-1: leave it where it is) and its selection end.
    int sliderPosition = -1;
    int sliderSelectionEnd = 0;
    std::optional<int> endMarkerColumn;   // " File End =>" column, while at most a screen is left
    bool fileEof = false;             // the slider's right end or the search's end was reached
    // The trigger search.
    bool searchOn = false;            // the search check box
    bool hasSearchStep = false;       // the step of this frame was a search step
    TSearchStepResult searchStep;     // that step's result
    QString searchedCountText;        // lblTrigSerched
    bool fixedHighlighted = false;    // "Fixed"
    bool searchEnded = false;
    // The header read-outs for the attached sensor (no-file texts while nothing is open, and
    // without a message table).
    THeaderInfo header;
    int sensor = 0;                   // the sensor the displays use (after the probe lock)
    bool probeLocked = false;
    // The measurement texts of the screen on display (empty labels: nothing to show).
    TScreenMeasureTexts measurements;
};

// What the session needs from whoever shows it. Every call comes from the owning thread.
class IPlaybackView {
public:
    virtual ~IPlaybackView() = default;
    virtual void frameReady(const TPlaybackFrame& /*frame*/) {}
    // A notice the user must see, by message id: "MSGI0705" (the search found no further
    // trigger) or "MSGE0960" (the file was cut short while open).
    virtual void notice(const char* /*msgId*/) {}
};

class TPlaybackSession {
public:
    // messages: the message table of the header texts (may be null: no-file header texts).
    explicit TPlaybackSession(const TLocale* messages = nullptr);
    ~TPlaybackSession();
    TPlaybackSession(const TPlaybackSession&) = delete;
    TPlaybackSession& operator=(const TPlaybackSession&) = delete;

    // Views receive every frame from now on (not owned; removed before they go).
    void addView(IPlaybackView* view);
    void removeView(IPlaybackView* view);

    // ---- File ------------------------------------------------------------------------------
    // Opens path (closing what was open): on success the first screen is shown, the position,
    // the search counts and the running averages start afresh and the search is off. A refusal
    // leaves nothing open.
    TRecordingOpenResult open(const QString& path,
                              RecordingSource source = RecordingSource::Recorded);
    void close();
    const TAnalyzerRecording& recording() const { return m_rec; }
    bool isOpen() const { return m_rec.isOpen(); }
    // A file that plays: open and longer than one screen.
    bool playable() const { return m_rec.isOpen() && !m_rec.shortData(); }

    // ---- Display choices that the screen's texts follow ---------------------------------------
    void setSensor(int sensor);                    // attached sensor 0..6 (clamped)
    void setMeasureMenu(AnalyzerMeasureMenu menu); // the Measurement menu
    void setDisplayedChannels(bool ch1, bool ch2); // the Waveform menu
    // Calculation → FFT: FPEAK and FFTMAX from the spectrum of each screen, computed with request.
    void setSpectrum(bool on, const TFFTRequest& request = {});
    void setTextLocale(const QLocale& locale) { m_textLocale = locale; }

    // ---- Run ---------------------------------------------------------------------------------
    PlaybackRunState state() const { return m_state; }
    bool running() const { return m_state != PlaybackRunState::Idle; }
    // The run/stop button: starts a run (a search run with the search on) when idle, asks a
    // running one to stop. Does nothing when the file does not play.
    void runStop();
    // One step of the run: a playback step, or a search step scanning at most budgetBytes
    // (<= 0: no budget) and stopping when *cancel is set. A run that ends with the step (end of
    // data, count reached, stop asked, file cut short) returns to the position after its last
    // step and the state becomes Idle. Returns the state after the step.
    PlaybackRunState tick(int64_t budgetBytes = 0, const std::atomic<bool>* cancel = nullptr);
    // Ends a run at once (the file went away, the window closes): no further step.
    void abort();
    // The return-to-start button: ends any run, the search off, the first screen shown, the
    // counts and the running averages afresh.
    void returnToStart();
    // A user move of the slider. While idle the screen at that position is shown at once.
    void sliderMoved(int position);
    // Shows the screen at a data offset while idle (the offset made even, zeros beyond the data).
    void showScreenAt(int64_t offset);
    void setSpeedIndex(int index) { m_pos.setSpeedIndex(index); }

    // ---- Trigger search ------------------------------------------------------------------------
    void setSearchOn(bool on);                     // the search check box
    bool searchOn() const { return m_searchOn; }
    void setTriggerChannel(int channel);
    void setTriggerEdge(int edge);
    void setTriggerMode(int mode);
    // The trigger level (row 0..256) of a channel: the search uses its channel's level.
    void setTriggerLevel(int channel, int level);
    // The counter box: returns the text the box shows (see TTriggerSearch::applyCounterText).
    QString applyCounterText(const QString& text);
    // The search panel shown anew: outside a SINGLE search with the search on, the searched
    // count starts again at 0 (shown "--").
    void refreshSearchPanel();
    const TTriggerSearch& search() const { return m_search; }
    const TPlaybackPosition& position() const { return m_pos; }

    const TPlaybackFrame& frame() const { return m_frame; }

private:
    void startRun();
    void finishRun();
    void playbackStep();
    void searchStepOnce(int64_t budgetBytes, const std::atomic<bool>* cancel);
    void loadFirstScreen();
    void readAndMeasure(int64_t offset);
    void measure();
    void markFromMenuAndMeasure();
    void refreshHeader();
    void publish();
    void notify(const char* msgId);

    const TLocale* m_messages;
    TAnalyzerRecording m_rec;
    TPlaybackPosition m_pos;
    TTriggerSearch m_search;
    TScreenMeasure m_meas;
    PlaybackRunState m_state = PlaybackRunState::Idle;
    bool m_searchOn = false;
    bool m_searchRun = false;     // the run in progress searches
    std::array<int, 2> m_level{128, 128};
    int m_sensor = 0;
    AnalyzerMeasureMenu m_menu = AnalyzerMeasureMenu::None;
    std::array<bool, 2> m_displayed{true, true};
    bool m_fftOn = false;
    TFFTRequest m_fftRequest;
    std::unique_ptr<TFFTArrays> m_fftArrays;
    QLocale m_textLocale = analyzerTextLocale();
    int m_slider = 0;             // the slider's position as last moved
    TPlaybackFrame m_frame;
    std::vector<IPlaybackView*> m_views;
};

} // namespace varnelta
