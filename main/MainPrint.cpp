/*
 * Turns the open windows into print pages and shows them in a modal preview. mnuPrtClick takes the
 * busy flag shared through the acquisition cycle, stops the graph timer, collects the pages with
 * CaptureForPrint, runs the dialog and then restores the screen and the timer. Pages are pixel
 * copies, so the preview does not depend on the windows being redrawn.
 */
#include "MainPrint.h"

#include <QAction>
#include <QImage>

#include "FFTViewer.h"
#include "MainServices.h"
#include "PrtPreview.h"
#include "PrtPreviewState.h"
#include "Snapshot.h"
#include "SnapshotCapture.h"
#include "Spectrogram.h"
#include "XYViewer.h"
#include "AcquisitionCycle.h"
#include "AnalysisWindows.h"
#include "locale/LangFile.h"

namespace varnelta::mainwin {

namespace {

// A captured window as a page; in monochrome the inverted grey form, rows from whiteFromRow down
// white.
TPrtPage pageOf(QWidget* window, bool mono, int whiteFromRow)
{
    TRgbImage rgb = grabWindow(window);
    if (rgb.width <= 0 || rgb.height <= 0) return {};
    if (mono) toMonochrome(rgb, whiteFromRow);
    // The QImage only borrows the buffer of rgb, which dies on return, hence the deep copy. The
    // explicit stride is needed because rows are packed: 857 pixels take 2571 bytes, while QImage
    // would otherwise assume 2572, aligned to four.
    const QImage image = QImage(rgb.rgb.data(), rgb.width, rgb.height, 3 * rgb.width, QImage::Format_RGB888).copy();
    return TPrtPage::fromImage(image, window->size());
}

}  // namespace

TMainPrint::TMainPrint(QWidget& window, MainServices& svc, TAcquisitionCycle& cycle, MainPrintHooks hooks)
    : QObject(&window), m_window(window), m_svc(svc), m_cycle(cycle), m_hooks(std::move(hooks))
{
}

TfrmPrtPreview& TMainPrint::preview()
{
    if (!m_preview) {
        // Built on first use and kept for later prints, so the language file is read just once
        // here.
        m_preview = new TfrmPrtPreview(m_svc.ui(), [this](const QString& id) { return m_svc.lookupMsg(id); }, &m_window);
        if (!m_svc.langFilePath().isEmpty()) {
            const TLangFile file = TLangFile::Load(m_svc.langFilePath());
            m_preview->FormCreate(&file);
        }
    }
    return *m_preview;
}

QList<TPrtPage> TMainPrint::CaptureForPrint(bool mono)
{
    // The status bar shows no hint on paper.
    if (m_hooks.clearHint) m_hooks.clearHint();
    QWidget* statusBar = m_hooks.statusBar;
    // A row below any image, so nothing is whitened when there is no status bar.
    int statusTop = 1 << 30;
    // Widget sizes are logical, image rows are device pixels: height 646, bar 20 and ratio 1.5
    // give row 939.
    if (statusBar && m_window.height() > 0)
        statusTop = static_cast<int>((m_window.height() - statusBar->height()) * m_window.devicePixelRatioF());

    QList<TPrtPage> pages;
    pages.append(pageOf(&m_window, mono, statusTop));
    TMainAnalysis* analysis = m_window.findChild<TMainAnalysis*>();
    if (!analysis) return pages;
    QWidget* fft = &analysis->fft();
    QWidget* spectro = &analysis->spectro();
    QWidget* xy = &analysis->xy();
    for (TPrtSource source : prtPageSources(fft->isVisible(), spectro->isVisible(), xy->isVisible())) {
        QWidget* w = source == TPrtSource::FFT ? fft : source == TPrtSource::Spectro ? spectro
                   : source == TPrtSource::XY ? xy : nullptr;
        if (!w) continue;
        TPrtPage page = pageOf(w, mono, 1 << 30);
        // A viewer that gives no image is dropped, whereas the main window's page stays first even
        // when empty; mnuPrtClick tests that one.
        if (!page.image.isNull()) pages.append(page);
    }
    return pages;
}

void TMainPrint::mnuPrtClick(bool mono)
{
    // Held to the end of the method, because the dialog and the wait below process events that
    // could start another command. Returning early here leaves the timer untouched.
    const TBusyGuard busy(m_cycle.uiBusyFlag());
    if (!busy.acquired()) return;
    if (m_hooks.graphTimer) m_hooks.graphTimer(false);
    const QList<TPrtPage> pages = CaptureForPrint(mono);
    if (!pages.isEmpty() && !pages.front().image.isNull()) {
        TfrmPrtPreview& dlg = preview();
        dlg.setPages(pages);
        dlg.exec();
        dlg.setPages({});  // the captures are freed with the preview's closing
    }
    if (!m_svc.fastWaits) waitWithEvents(200);
    if (m_hooks.afterPrint) m_hooks.afterPrint();
    if (m_hooks.graphTimer) m_hooks.graphTimer(true);
}

}  // namespace varnelta::mainwin
