// File > "CSV Output" of the analyzer window: the save dialog, then the screen on display (with
// its spectra while the FFT is on) in the channels the Waveform menu shows, written by
// core/playback's AnalyzerCsv.h. A held file, the recording itself or a failed write shows the
// error alone, never the completion message. The rest of the window comes through TCsvOutputHost.
#pragma once

#include <functional>

#include "AnalyzerRecording.h"
#include "UiServices.h"
#include "AnalyzerWindowLayout.h"

class QAction;

namespace varnelta {
struct TFFTArrays;
}

namespace varnelta::analyzer {

struct CsvOutputControls {
    QAction* mnuCSV = nullptr;
    QAction *mnuDispCh1 = nullptr, *mnuDispCh2 = nullptr, *mnuDispBoth = nullptr;  // read only

    static CsvOutputControls of(const Form1Controls& c);
};

struct TCsvOutputHost {
    std::function<bool()> fileLoaded;
    std::function<void()> stopPlayback;               // a run ends before the dialog
    std::function<const TAnalyzerRecording&()> recording;
    std::function<int()> sensor;                      // the attached sensor selected
    std::function<const TScreenBytes&()> viewScreen;  // the screen on display
    std::function<const TFFTArrays*()> spectra;       // its spectra while the FFT is on, else null
};

class TCsvOutputBinder {
public:
    // ui and messages must outlive the binder. The window connects the menu item to click().
    TCsvOutputBinder(const CsvOutputControls& controls, TUiServices& ui, TMessageBoxes& messages, MsgLookup lookup,
                     TCsvOutputHost host);

    void click();

private:
    CsvOutputControls m_c;
    TUiServices& m_ui;
    TMessageBoxes& m_msg;
    MsgLookup m_lookup;
    TCsvOutputHost m_host;
};

}  // namespace varnelta::analyzer
