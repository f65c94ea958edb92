// The main window's print command: File > Print > "Color" / "Monochrome" capture the main window,
// the open FFT viewer (else the spectrogram) and the X-Y view, one page each, and show them in the
// print preview (widgets/print), which prints them or saves them as a PDF file.
#pragma once

#include <QList>
#include <QObject>

#include "PrtReport.h"

namespace varnelta {
class TfrmPrtPreview;
}

namespace varnelta::mainwin {

class TfrmMain;
class MainServices;

class TMainPrint : public QObject {
    Q_OBJECT
public:
    // window: the main window (parent of this object).
    TMainPrint(TfrmMain& window, MainServices& svc);

    // Handler of mnuPrtNormal (mono false) and mnuPrtInverse (mono true): ignored while another
    // command runs; holds the graph timer while capturing and while the preview is open.
    void mnuPrtClick(bool mono);
    // The pages of the windows open now: main window, FFT viewer or else spectrogram, X-Y view;
    // in monochrome the inverted grey form with the main window's status-bar rows white.
    QList<TPrtPage> CaptureForPrint(bool mono);

private:
    TfrmPrtPreview& preview();

    TfrmMain& m_window;
    MainServices& m_svc;
    TfrmPrtPreview* m_preview = nullptr;  // created at the first print
};

}  // namespace varnelta::mainwin
