/*
 * Captures the analyzer's windows as pictures and hands them as pages to a preview that is created
 * once and reused. A print command checks for a loaded file, captures, runs the preview and then
 * drops the pages. Capture goes one of two ways: a page per window, or all pictures composed into
 * a single page.
 */
#include "AnalyzerPrintBinder.h"

#include <QAction>
#include <QEventLoop>
#include <QImage>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <vector>

#include "PointDetectorPrint.h"
#include "FFTViewer.h"
#include "PrtPreview.h"
#include "SnapshotCapture.h"
#include "locale/LangFile.h"

namespace varnelta::analyzer {

namespace {

// r of child in the pixels of the picture of root.
TPixelRect pictureRect(const QWidget* root, const QWidget* child, qreal dpr)
{
    // An absent widget gives an empty rectangle, so callers may pass the result of findChild
    // unchecked.
    if (!root || !child) return {};
    const QPoint tl = child->mapTo(root, QPoint(0, 0));
    // Widget coordinates are logical while the picture is in device pixels; fractions are cut off,
    // so x = 5 at a ratio of 1.5 becomes 7.
    return {int(tl.x() * dpr), int(tl.y() * dpr), int(child->width() * dpr), int(child->height() * dpr)};
}

}  // namespace

TRgbImage grabPrintPicture(QWidget* window, TPrtSource page, bool mono, const TAnalyzerPrintAreas& areas)
{
    TRgbImage rgb = grabWindow(window);
    if (mono && rgb.width > 0 && rgb.height > 0) analyzerPrintMonochrome(page, rgb, areas);
    return rgb;
}

TPrtPage printPageOf(const TRgbImage& picture, QSize clientSize)
{
    if (picture.width <= 0 || picture.height <= 0) return {};
    // The rows are packed, so the stride is given: a width of 5 takes 15 bytes, where QImage would
    // otherwise assume rows aligned to 4 bytes. The copy is needed because the QImage only borrows
    // the buffer of picture, which may be gone before the page is used.
    const QImage image =
        QImage(picture.rgb.data(), picture.width, picture.height, 3 * picture.width, QImage::Format_RGB888).copy();
    return TPrtPage::fromImage(image, clientSize);
}

TAnalyzerPrintAreas fftPrintAreas(QWidget* fftViewer)
{
    TAnalyzerPrintAreas a;
    if (!fftViewer) return a;
    const qreal dpr = fftViewer->devicePixelRatioF();
    const char* strips[2] = {"Image1", "Image2"};
    for (int i = 0; i < 2; ++i)
        a.spectrogram[i] = pictureRect(fftViewer, fftViewer->findChild<QWidget*>(QLatin1String(strips[i])), dpr);
    a.heatmap = pictureRect(fftViewer, fftViewer->findChild<QWidget*>(QStringLiteral("ImageHeatmap")), dpr);
    return a;
}

TAnalyzerPrintBinder::TAnalyzerPrintBinder(TAnalyzerPrintView view, AnalyzerPrintControls controls, bool onePage,
                                           TUiServices& ui, MsgLookup lookup, QObject* parent)
    : QObject(parent), m_view(std::move(view)), m_c(controls), m_onePage(onePage), m_ui(ui), m_lookup(std::move(lookup))
{
    connect(m_c.mnuPrtNormal, &QAction::triggered, this, [this] { mnuPrtClick(false); });
    connect(m_c.mnuPrtInverse, &QAction::triggered, this, [this] { mnuPrtClick(true); });
}

QWidget* TAnalyzerPrintBinder::printWindow(TPrtSource page) const
{
    switch (page) {
    case TPrtSource::Main: return m_view.client;
    case TPrtSource::FFT:
    case TPrtSource::XY: return m_view.viewer(page);
    default: return nullptr;
    }
}

TAnalyzerPrintAreas TAnalyzerPrintBinder::mainPrintAreas() const
{
    TAnalyzerPrintAreas a;
    QWidget* client = m_view.client;
    const qreal dpr = client->devicePixelRatioF();
    a.statusBarTop = pictureRect(client, m_c.StatusBar1, dpr).top;
    // The slider and its selection drawn under the track.
    const QRect slider = QRect(m_c.TrackBar1->mapTo(client, QPoint(0, 0)), m_c.TrackBar1->size())
                             .united(QRect(m_c.TrackBar1Sel->mapTo(client, QPoint(0, 0)), m_c.TrackBar1Sel->size()));
    a.sliderArea = {int(slider.x() * dpr), int(slider.y() * dpr), int(slider.width() * dpr), int(slider.height() * dpr)};
    return a;
}

QList<TPrtPage> TAnalyzerPrintBinder::CaptureForPrint(bool mono)
{
    // The one-page print leaves here, so beforeCapture and afterCapture run only for the print
    // with a page per window.
    if (m_onePage) return pointDetectorCapture(mono);
    if (m_view.beforeCapture) m_view.beforeCapture(mono);
    // The status bar shows no hint on paper.
    m_view.hideHint();

    QWidget* fft = printWindow(TPrtSource::FFT);
    QWidget* xy = printWindow(TPrtSource::XY);
    QList<TPrtPage> pages;
    // A missing viewer counts as not showing, so the page list depends only on what is visible
    // now.
    for (TPrtSource src : analyzerPrintPages(fft && fft->isVisible(), xy && xy->isVisible())) {
        QWidget* w = printWindow(src);
        if (!w) continue;
        const TAnalyzerPrintAreas areas = src == TPrtSource::Main ? mainPrintAreas()
                                        : src == TPrtSource::FFT  ? fftPrintAreas(w)
                                                                  : TAnalyzerPrintAreas{};
        TPrtPage page = printPageOf(grabPrintPicture(w, src, mono, areas), w->size());
        // A window whose capture came out empty adds no page; if that holds for all of them, the
        // list is empty and no preview opens.
        if (!page.image.isNull()) pages.append(page);
    }
    if (m_view.afterCapture) m_view.afterCapture(mono);
    return pages;
}

QList<TPrtPage> TAnalyzerPrintBinder::pointDetectorCapture(bool mono)
{
    // The status bar shows no hint on paper.
    m_view.hideHint();
    auto sizeOf = [](const TRgbImage& p) { return TPixelSize{p.width, p.height}; };
    // The pictures are taken in colour even for a monochrome print, because mono is applied by
    // composePointDetectorPage. Their order is fixed: main window first, then the FFT viewer, then
    // the X-Y viewer, with hidden ones left out and their size left unset.
    std::vector<TRgbImage> pictures{grabPrintPicture(m_view.client, TPrtSource::Main, false, {})};
    std::optional<TPixelSize> fft, xy;
    for (TPrtSource src : {TPrtSource::FFT, TPrtSource::XY}) {
        QWidget* w = printWindow(src);
        if (!w || !w->isVisible()) continue;
        pictures.push_back(grabPrintPicture(w, src, false, {}));
        (src == TPrtSource::FFT ? fft : xy) = sizeOf(pictures.back());
    }
    const TPdPrintPage page = pointDetectorPrintPage(sizeOf(pictures.front()), fft, xy);
    const TRgbImage picture = composePointDetectorPage(page, pictures, mono, mainPrintAreas());
    const TPrtPage p = printPageOf(picture, QSize(page.size.width, page.size.height));
    return p.image.isNull() ? QList<TPrtPage>{} : QList<TPrtPage>{p};
}

TfrmPrtPreview& TAnalyzerPrintBinder::preview()
{
    if (!m_preview) {
        // The preview belongs to the main window, which deletes it. The language file is read only
        // at this first creation; later prints reuse the dialog with its texts.
        m_preview = new TfrmPrtPreview(m_ui, m_lookup, m_view.window);
        const QString langPath = m_view.langFilePath();
        if (!langPath.isEmpty()) {
            const TLangFile file = TLangFile::Load(langPath);
            m_preview->FormCreate(&file);
        } else {
            m_preview->FormCreate(nullptr);
        }
    }
    return *m_preview;
}

void TAnalyzerPrintBinder::mnuPrtClick(bool mono)
{
    if (!m_view.fileLoaded()) return;
    const QList<TPrtPage> pages = CaptureForPrint(mono);
    if (!pages.isEmpty()) {
        TfrmPrtPreview& dlg = preview();
        dlg.setPages(pages);
        // The runner must return only when the preview is finished with, since the pages are taken
        // away right after it.
        if (m_previewRunner)
            m_previewRunner(dlg);
        else
            dlg.exec();
        dlg.setPages({});  // the captures are freed when the preview closes
    }
    // A short pause lets the windows repaint before the next command.
    QEventLoop pause;
    // The local loop keeps handling events for 200 ms, which a plain sleep would not do. It runs
    // even when no page was captured.
    QTimer::singleShot(200, &pause, &QEventLoop::quit);
    pause.exec();
    m_view.window->activateWindow();
}

}  // namespace varnelta::analyzer
