// The measurements and cursors of the analyzer window: the Measurement menu and its value
// labels (MAX, MIN, P-P, MEAN, AVG, FPEAK, FFTMAX per channel), the X/Y cursors with their knobs,
// lines and read-outs, the cursor channel selector and the trigger-level value. It owns these
// controls, the cursor record and the running average of the screens measured (core/playback's
// TScreenMeasure); the recording comes from the playback session, what belongs to the rest of the
// window (the screen on display, its spectra, the channels shown, the Point Detector's analysis)
// through TMeasureHost.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include "AnalyzerSettings.h"
#include "ScreenMeasure.h"
#include "AnalyzerWindowLayout.h"

class QAction;
class QComboBox;
class QLabel;

namespace varnelta {
class TKnobImage;
class TPlaybackSession;
struct TFFTArrays;
}  // namespace varnelta

namespace varnelta::analyzer {

class TAnalyzerGraph;

struct MeasureControls {
    std::array<QAction*, 4> menu{};   // mnuAMNone, mnuAMCh1, mnuAMCh2, mnuAMBoth
    std::array<std::array<QLabel*, kMeasCount>, 2> lblMeas{};
    QLabel *lblX1 = nullptr, *lblX2 = nullptr, *lblDX1 = nullptr, *lblFreqVal = nullptr;
    QLabel *lblY1 = nullptr, *lblY2 = nullptr, *lblDY1 = nullptr, *lblTrigVal = nullptr;
    std::array<QLabel*, 14> markerTexts{};
    QComboBox* cmbCursor = nullptr;
    TKnobImage *imgX1 = nullptr, *imgX2 = nullptr, *imgY1 = nullptr, *imgY2 = nullptr;
    TKnobImage* imgTrig = nullptr;   // dragged here; placed by the trigger search panel
    TAnalyzerGraph* ImageGraph = nullptr;

    static MeasureControls of(const Form1Controls& c);
};

struct TMeasureHost {
    bool pointDetector = false;                       // the Point Detector's read-outs and analysis
    std::function<bool()> hasScreen;                  // a recording's screen is on display
    std::function<int()> sensor;                      // the attached sensor selected
    std::function<const TScreenBytes&()> viewScreen;  // the screen on display
    std::function<const TFFTArrays*()> spectra;       // its spectra (the FFT viewer's choices)
    std::function<std::array<bool, 2>()> displayed;   // the Waveform menu's channels
    std::function<bool()> fftOn;                      // Calculation > FFT
    std::function<bool()> trigLineShown;              // the search check box (the level line and value)
    // The Point Detector measures its analysis buffer (only called in the Point Detector).
    std::function<TScreenMeasureTexts(const TScreenMeasureInput&)> pointMeasure;
    std::function<void()> composeGraph;
    std::function<void()> updateControls;             // the window's controls after a cursor change
    std::function<void()> placeTrigKnob;
    // The cursor channel or an X cursor changed (the Point Detector's analysis follows them).
    std::function<void()> cursorChannelChanged;
    std::function<void()> xCursorMoved;
};

class TMeasureBinder {
public:
    // controls and session must outlive the binder.
    TMeasureBinder(const MeasureControls& controls, const TPlaybackSession& session, TMeasureHost host);

    const MeasureControls& controls() const { return m_c; }
    TAnalyzerCurPos& curPos() { return m_curPos; }
    const TAnalyzerCurPos& curPos() const { return m_curPos; }
    int cursorChannel() const { return m_cursorCh; }
    int menuItem() const { return m_menuItem; }   // an AnalyzerMeasureMenu value

    // The Measurement menu (0 None, 1 CH1, 2 CH2, 3 BOTH): a new choice shows the same screen's
    // values without a running-average entry; None clears them. fileShown: a file is open.
    void menuClicked(int item, bool fileShown);
    // The values of the screen on display (a running-average entry unless marked).
    void refreshMeasurements(int sensor);
    // The next measurement shows the same screen again: no running-average entry.
    void markSameScreen() { m_meas.markFromMenu(); }
    void clearAverages() { m_meas.clearAverages(); }
    void clearTexts();
    // The spectrum values (FPEAK, FFTMAX) cleared: the FFT viewer closed.
    void clearSpectrumTexts();
    void layoutLabels();

    // The cursor lines on the graph and their read-outs in the units of sensor.
    void refreshCursorReadouts(int sensor);
    void placeCursorKnobs();
    void cursorSelected(int index);
    // The Waveform menu's item (0 CH1, 1 CH2, 2 BOTH): one channel shown locks the cursor
    // selector on it, both free it.
    void followChannels(int item);
    // A file opened: a measurement channel chosen before restarts its running average.
    void restartChoice(bool fileShown);
    // A knob dragged to pos (the pointer's coordinate in the window's client area).
    void knobDragged(int entry, int pos);

private:
    void colourMarkerTexts();

    MeasureControls m_c;
    const TPlaybackSession& m_session;
    TMeasureHost m_host;
    TScreenMeasure m_meas;
    TAnalyzerCurPos m_curPos{};
    int m_cursorCh = 0;
    int m_menuItem = int(AnalyzerMeasureMenu::None);
};

}  // namespace varnelta::analyzer
