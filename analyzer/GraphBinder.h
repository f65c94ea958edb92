// The analyzer window's graph and the screens it shows: the screen read last and the screen on
// display (with their data offsets), the channels the Waveform menu shows (its check marks and
// the channel markers beside the graph), and the drawing of a screen onto the graph's layers: the
// raw waveforms, the band filter's waveforms in the IFFT and BOTH views, then the composition,
// whose repaint on the screen is limited to one per 15 ms. What is drawn around the waveforms (the
// FFT step, the viewers, the Point Detector's analysis, the measurements) comes through TGraphHost.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "AnalyzerRecording.h"
#include "AnalyzerWindowLayout.h"

class QAction;
class QLabel;
class QObject;

namespace varnelta {
class TRepaintThrottle;
struct TPlaybackFrame;
}  // namespace varnelta

namespace varnelta::analyzer {

class TAnalyzerGraph;

// Which channels are displayed (dispstatus).
struct TDispStatus {
    bool CH1 = false;
    bool CH2 = false;
};

struct GraphControls {
    TAnalyzerGraph* ImageGraph = nullptr;
    std::array<QAction*, 3> mnuDisp{};   // Waveform > CH1, CH2, BOTH
    QLabel *imgCh1 = nullptr, *imgCh2 = nullptr;

    static GraphControls of(const Form1Controls& c);
};

struct TGraphHost {
    QObject* owner = nullptr;                            // owner of the repaint timer (the window)
    std::function<void(bool update)> spectrumStep;       // before the waveforms; update: a newly read screen
    std::function<int()> waveView;                       // RAW, IFFT, BOTH
    std::function<const TScreenBytes&()> filteredScreen; // the band filter's waveform
    std::function<void()> overlays;                      // after the waveforms, before the composition
    std::function<int()> endMarkerColumn;                // the end-of-file marker's column, -1: none
    std::function<void()> drawn;                         // a screen was drawn
};

class TGraphBinder {
public:
    TGraphBinder(const GraphControls& controls, TGraphHost host);
    ~TGraphBinder();

    const TScreenBytes& readScreen() const { return m_read; }
    const TScreenBytes& viewScreen() const { return m_view; }
    int64_t viewOffset() const { return m_viewOffset; }   // data offset of the screen on display
    const TDispStatus& shown() const { return m_shown; }
    void setShown(TDispStatus shown) { m_shown = shown; }
    int drawCount() const { return m_draws; }

    // The screen of a session frame, or read at offset, becomes the read screen.
    void takeFrame(const TPlaybackFrame& frame);
    void readAt(const TAnalyzerRecording& rec, int64_t offset);
    void clearRead() { m_read.fill(0); }
    // Both screens zero and every layer cleared (the no-file state).
    void clear();
    void clearLayers();

    // The read screen becomes the screen on display (update) and is drawn; the host's steps
    // around the waveforms run in between.
    void draw(bool update);
    // The screen on display drawn anew as it is (another waveform view).
    void redrawView();
    void compose();
    // Waveform menu item (0 CH1, 1 CH2, 2 BOTH): its check mark, the channels shown, the markers.
    void showChannels(int item);
    // Both channels shown with BOTH checked (a file opened), or none and nothing checked (no file);
    // the markers stay as they are.
    void resetChannels(bool both);

private:
    GraphControls m_c;
    TGraphHost m_host;
    std::unique_ptr<TRepaintThrottle> m_repaint;
    TScreenBytes m_read{};          // the screen read last (zelk72data)
    TScreenBytes m_view{};          // the screen on display (zelk72dataView)
    int64_t m_readOffset = 0;
    int64_t m_viewOffset = 0;
    TDispStatus m_shown;
    bool m_drawStop = false;        // draw does not copy the read screen
    int m_draws = 0;
};

}  // namespace varnelta::analyzer
