// The enabled states of the analyzer window's menus: File with File > Open, Print, File > "CSV
// Output", Waveform, Measurement and Calculation. A run turns File and Print off; a file on
// display turns the others on; without a file only File > Open is on.
#pragma once

class QAction;
class QMenu;

namespace varnelta::analyzer {

struct Form1Controls;

struct AnalyzerMenuControls {
    QMenu *file = nullptr, *print = nullptr, *wave = nullptr, *measure = nullptr, *calc = nullptr;
    QAction *open = nullptr, *csv = nullptr;

    static AnalyzerMenuControls of(const Form1Controls& c);
};

class TAnalyzerMenus {
public:
    explicit TAnalyzerMenus(const AnalyzerMenuControls& controls) : m_c(controls) {}

    // The File menu and File > Open.
    void setFile(bool on);
    // The File menu alone.
    void setFileMenu(bool on);
    // Print, CSV Output and Waveform (a screen that may be printed, written and shown otherwise).
    void setOutput(bool on);
    // Print and CSV Output.
    void setPrintCsv(bool on);
    void setWave(bool on);
    void setCalc(bool on);
    // A file opened: Print, CSV Output, Waveform, Measurement and Calculation on.
    void showFileOpened();
    // No file: only the File menu and File > Open.
    void showNoFile();

private:
    AnalyzerMenuControls m_c;
};

}  // namespace varnelta::analyzer
