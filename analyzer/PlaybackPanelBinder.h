// The playback panel of the analyzer window: the run/stop button with its two glyphs, the
// return-to-start button, the position slider with its selection bar, the speed selector and the
// timer that ticks the playback session, one step per tick. It receives the session's frames and
// notices (IPlaybackView) and hands the window what only the window can show through
// TPlaybackPanelHost: a newly read screen, a search step, a notice, the end of a run.
#pragma once

#include <QIcon>
#include <QTimer>

#include <cstdint>
#include <functional>

#include "PlaybackSession.h"

class QComboBox;
class QPushButton;
class QSlider;
class QWidget;

namespace varnelta::analyzer {

struct Form1Controls;

// The playback buttons' glyphs (24 x 24): run (a green triangle), stop (two bars), return to
// start (a bar and a triangle pointing left).
enum class PlaybackGlyph { Run, Stop, ReturnToStart };
QIcon playbackGlyph(PlaybackGlyph kind);

struct PlaybackPanelControls {
    QPushButton* btnRunStop = nullptr;
    QPushButton* btnPlayFin = nullptr;
    QSlider* TrackBar1 = nullptr;
    QWidget* TrackBar1Sel = nullptr;   // the selection bar under the slider
    QComboBox* cmbSpeed = nullptr;

    static PlaybackPanelControls of(const Form1Controls& c);
};

struct TPlaybackPanelHost {
    // False while frames are not to be shown (the window's open sequence shows its first screen).
    std::function<bool()> showFrames;
    // Before each step of a run (the trigger levels of the knobs into the session).
    std::function<void()> beforeStep;
    // A newly read screen of a frame, to be drawn.
    std::function<void(const TPlaybackFrame&)> drawScreen;
    // A search step of a run, after its screen (if any) was drawn.
    std::function<void(const TPlaybackFrame&)> searchStepShown;
    // A playback step reached the slider's right end.
    std::function<void()> fileEndReached;
    // A notice of the session by message id; the timer is stopped before it comes.
    std::function<void(const QString&)> notice;
    // A run ended with the step of the last tick (end of data, count reached, stop, file cut).
    std::function<void()> runFinished;
    // The timer found the recording closed under a run.
    std::function<void()> recordingGone;
    // Around a click of the run/stop button (runStopClicked): before a run starts (the counter
    // box and the search check box into the session), the window's controls before the switch,
    // then the run started (restartAverages: it starts again after a run reached the end of the
    // file) or the stop asked.
    std::function<void()> beforeRun;
    std::function<void()> aboutToSwitch;
    std::function<void(bool restartAverages)> runStarted;
    std::function<void()> stopRequested;
};

class TPlaybackPanelBinder final : public IPlaybackView {
public:
    // controls and session must outlive the binder; searchBudgetBytes: the data one search step
    // scans at most.
    TPlaybackPanelBinder(const PlaybackPanelControls& controls, TPlaybackSession& session, TPlaybackPanelHost host,
                         QIcon runIcon, QIcon stopIcon, int64_t searchBudgetBytes);
    ~TPlaybackPanelBinder() override;
    TPlaybackPanelBinder(const TPlaybackPanelBinder&) = delete;
    TPlaybackPanelBinder& operator=(const TPlaybackPanelBinder&) = delete;

    const PlaybackPanelControls& controls() const { return m_c; }
    QTimer& timer() { return m_timer; }
    int stepCount() const { return m_steps; }
    int selectionEnd() const { return m_selEnd; }
    // While a frame's screen is drawn: whether it was read during the run; else nullopt.
    std::optional<bool> frameDrawnInRun() const { return m_frameInRun; }

    // The run/stop button clicked: a run starts, or a stop is asked (nothing while a stop is
    // being served or the recording does not play); the host's steps around it.
    void runStopClicked();
    // The session starts a run and the timer ticks it; the button shows the stop glyph.
    void start();
    // A stop asked: the run ends after the step of the next tick; the button shows the run glyph.
    void requestStop();
    // The timer stopped and any run ended at once; true when something was running.
    bool abort();
    // One tick of the timer.
    void tick();
    void showRunGlyph();

    // The slider as the program moves it (its handler then reads nothing) and its selection bar.
    void moveSliderByProgram(int position);
    bool programMovesSlider() const { return m_programMove; }
    void setSelectionEnd(int position);
    // A user move of the slider: while stopped and outside a search the session shows the
    // screen there and the selection bar follows.
    void sliderMoved(int position);
    void speedSelected(int index);
    // The buttons, the slider (its pointer forbidden during a search) and the speed selector for
    // a recording that plays or not.
    void refreshEnabled(bool playable, bool search);
    // No recording: those controls disabled, the slider at its start without a selection.
    void showNoFile();

    void frameReady(const TPlaybackFrame& frame) override;
    void notice(const char* msgId) override;

private:
    PlaybackPanelControls m_c;
    TPlaybackSession& m_session;
    TPlaybackPanelHost m_host;
    QIcon m_runIcon, m_stopIcon;
    int64_t m_searchBudget;
    QTimer m_timer;
    int m_steps = 0;
    int m_selEnd = 0;
    bool m_programMove = false;
    std::optional<bool> m_frameInRun;
};

}  // namespace varnelta::analyzer
