// The main window's print command: File > Print > "Color" / "Monochrome" capture the main window,
// the open FFT viewer (else the spectrogram) and the X-Y view, one page each, and show them in the
// print preview (widgets/print), which prints them or saves them as a PDF file.
#pragma once

#include <QList>
#include <QObject>

#include <functional>

#include "PrtReport.h"

class QWidget;

namespace varnelta {
class TAcquisitionCycle;
class TfrmPrtPreview;
}

namespace varnelta::mainwin {

class MainServices;

// What the print command needs of the main window besides the window itself.
struct MainPrintHooks {
    QWidget* statusBar = nullptr;        // its rows are white in monochrome
    std::function<void()> clearHint;     // the status bar shows no hint on paper
    std::function<void(bool)> graphTimer;  // held while capturing and while the preview is open
    std::function<void()> afterPrint;    // what the mode shows again afterwards
};

class TMainPrint : public QObject {
    Q_OBJECT
public:
    // window: the main window (parent of this object); its menu actions are bound by the caller.
    TMainPrint(QWidget& window, MainServices& svc, TAcquisitionCycle& cycle, MainPrintHooks hooks);

    // Handler of mnuPrtNormal (mono false) and mnuPrtInverse (mono true): ignored while another
    // command runs; holds the graph timer while capturing and while the preview is open.
    void mnuPrtClick(bool mono);
    // The pages of the windows open now: main window, FFT viewer or else spectrogram, X-Y view;
    // in monochrome the inverted grey form with the main window's status-bar rows white.
    QList<TPrtPage> CaptureForPrint(bool mono);

private:
    TfrmPrtPreview& preview();

    QWidget& m_window;
    MainServices& m_svc;
    TAcquisitionCycle& m_cycle;
    MainPrintHooks m_hooks;
    TfrmPrtPreview* m_preview = nullptr;  // created at the first print
};

}  // namespace varnelta::mainwin
