// The Point Detector's windowed analysis on the analyzer window: the Analysis menu ("OFF" / "ON"
// between Calculation and Language), the analysis range between the cursor channel's X cursors
// drawn on the graph (outline filled with the layers' brush, the raw screen in the dim 4-pixel
// pens, the analysis buffer in the channel colours) and its long spectrum in the FFT viewer. The
// analysis itself (range, weights, outline, buffer, spectrum, measurements) is core/playback's
// TPointAnalysis; the window hands this class a few read functions (TPointAnalysisView).
#pragma once

#include <QObject>

#include <functional>

#include "AnalyzerRecording.h"
#include "PointDetector.h"
#include "ScreenMeasure.h"

class QAction;
class QMenu;
class QMenuBar;

namespace varnelta {
class TfrmFFTViewer;
}  // namespace varnelta

namespace varnelta::analyzer {

class TAnalyzerGraph;

// The menu this class builds and owns.
struct PointAnalysisControls {
    QMenu* menuRepeatAnalysis = nullptr;  // "Analysis(&R)"
    QAction* memuRepeatNone = nullptr;    // "OFF", Shift+Ctrl+F1
    QAction* memuRepeat1024 = nullptr;    // "ON", Shift+Ctrl+F2
};

// What the binder reads from the window, and the window's parts it has redone.
struct TPointAnalysisView {
    std::function<const TAnalyzerRecording*()> recording;  // the open recording, null without one
    std::function<bool()> fileLoaded;                      // a file is loaded
    std::function<bool()> screenShown;                     // a screen of the file is on display
    std::function<const TScreenBytes&()> screenRead;       // the screen read last
    std::function<const TScreenBytes&()> screenView;       // the screen on display
    std::function<const TAnalyzerCurPos&()> cursors;
    std::function<int()> cursorChannel;
    std::function<bool(int ch)> channelShown;              // the Waveform menu's channels
    std::function<int()> sensor;                           // the attached sensor
    std::function<bool()> fftOn;                           // the FFT viewer is on
    std::function<const TFFTArrays&()> spectra;            // the ordinary spectra of the screen
    std::function<void()> redraw;                          // the screen drawn anew
    std::function<void()> keepPlaybackOff;                 // after every menu state change
};

class TPointAnalysisBinder : public QObject {
    Q_OBJECT
public:
    // Builds the Analysis menu into menuBar before beforeMenu (the Language menu).
    TPointAnalysisBinder(TPointAnalysisView view, QMenuBar* menuBar, QAction* beforeMenu, TAnalyzerGraph& graph,
                         TfrmFFTViewer& viewer, QObject* parent = nullptr);

    PointAnalysisControls& ui() { return m_c; }
    const TPointAnalysis& analysis() const { return m_pd; }
    bool analysisOn() const { return m_pd.m_bAnalysis; }

    // After the settings files: the default range and the viewer's window kind (which it then
    // follows) as the analysis window; the menu's state.
    void start();
    // The menu enabled with a loaded file, its checks from the analysis, the playback kept off.
    void showFileState();
    // Analysis > "ON" / "OFF".
    void memuRepeat1024Click();
    void memuRepeatNoneClick();
    // A cursor or the cursor channel changed: the spectrum anew and the screen redrawn.
    void cursorChanged();
    // The bin width of the open recording and the spectrum on display into the viewer.
    void RepeatAreaFftUpdate();
    // The analysis part of a redraw: range, outline and buffer on the graph's layers, then the
    // long spectrum.
    void drawAnalysisLayers();

private:
    void showFilterState();
    void showSpectrumInViewer();
    void drawSpectrum();

    TPointAnalysisView m_view;
    TAnalyzerGraph& m_graph;
    TfrmFFTViewer& m_viewer;
    PointAnalysisControls m_c;
    TPointAnalysis m_pd;
};

}  // namespace varnelta::analyzer
