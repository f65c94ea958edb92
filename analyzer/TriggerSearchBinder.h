// The trigger search panel of the analyzer window: the search check box with its caption, the
// channel, edge and mode selectors, the counter box with the searched count and its "Fixed"
// indicator, and the trigger knob with the channel's colour. It owns these controls and talks
// to the window's playback session; what belongs to the rest of the window (the other controls'
// state, the cursor read-outs, the knob rows) comes through TTriggerSearchHost.
#pragma once

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace varnelta {
class TKnobImage;
class TPlaybackSession;
struct TPlaybackFrame;
}  // namespace varnelta

namespace varnelta::analyzer {

struct Form1Controls;

struct TriggerSearchControls {
    QCheckBox* chkTrigSerch = nullptr;
    QLabel* lblTrigSearch = nullptr;      // the check box's caption
    QLabel *Label3 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr;
    QLabel* Label12 = nullptr;            // "Fixed"
    QComboBox *cmbTrig = nullptr, *cmbTrigEdge = nullptr, *cmbTrigMode = nullptr;
    QLineEdit* Edit2 = nullptr;           // the counter box
    QLabel* lblTrigSerched = nullptr;     // the searched count
    TKnobImage* imgTrig = nullptr;
    QLabel *lblTrig = nullptr, *lblTrigVal = nullptr;

    static TriggerSearchControls of(const Form1Controls& c);
};

struct TTriggerSearchHost {
    std::function<bool()> running;            // a run is going
    std::function<bool()> bothChannelsShown;  // the Waveform menu shows CH1 and CH2
    std::function<int(int channel)> triggerLevel;  // the trigger knob's row of a channel (0..256)
    // What the rest of the window does around the panel's handlers (checkBoxClicked, channelChosen,
    // modeChosen, counterLeft):
    std::function<bool()> switchRefused;        // the check box's clicks are ignored (the window resets)
    std::function<void()> beforeSwitch;         // the check box is about to switch the search
    std::function<void()> searchSwitchedOff;    // the search was switched off
    std::function<void()> controlsChanged;      // the window's controls after a change of the panel
    std::function<void()> levelShownChanged;    // the cursor read-outs (the trigger-level line and value)
};

class TTriggerSearchBinder {
public:
    // controls and session must outlive the binder.
    TTriggerSearchBinder(const TriggerSearchControls& controls, TPlaybackSession& session, TTriggerSearchHost host);

    const TriggerSearchControls& controls() const { return m_c; }

    // The check box clicked: the edge shown and the search on or off in the session. Returns
    // whether the search is on.
    bool checkClicked();
    void channelSelected(int index);
    void edgeSelected(int index);
    void modeSelected(int index);
    // The counter box left: the session's limit, the box showing the text it keeps.
    void counterEdited();

    // The panel's handlers: the step above and what the window does around it (the host).
    void checkBoxClicked();
    void channelChosen(int index);
    void modeChosen(int index);
    void counterLeft();

    // The check box and its caption (grey when disabled).
    void setCheckEnabled(bool on);
    // No recording: the count "0", "Fixed" as the session has it, the check box cleared and disabled.
    void showNoFile();
    // The panel from the session's search and the run state (the selectors, the counter box,
    // the count, the knob); outside a SINGLE search that is on, the count starts again.
    void refresh();
    // The run started or ended: the selectors and the counter box follow it.
    void runStateChanged(bool stopped);
    // A search step of the run was shown: the count of a SINGLE search; true when that step
    // reached the counter limit ("Fixed" lit).
    bool searchStepShown(const TPlaybackFrame& frame);
    void showCount();
    void showFixed();
    void placeKnob();
    void colourChannel();
    // The Waveform menu's item (0 CH1, 1 CH2, 2 BOTH): one channel shown is the trigger channel;
    // with both the channel selector follows the check box and the run state.
    void followChannels(int item);

private:
    TriggerSearchControls m_c;
    TPlaybackSession& m_session;
    TTriggerSearchHost m_host;
};

}  // namespace varnelta::analyzer
