// File > Print > "Color" / "Monochrome" of the analyzer window: the main window's client area, the
// FFT viewer and the X-Y viewer when they are showing, one page each, shown in the print preview
// (widgets/print), which prints them or saves them as a PDF file. Which windows become pages and
// the monochrome rules are core/playback's (AnalyzerPrint.h); each window renders itself
// (QWidget::grab), so neither a visible nor an uncovered window is needed.
#include "Unit1.h"

#include <QAction>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTimer>

#include "FFTViewer.h"
#include "PrtPreview.h"
#include "SnapshotCapture.h"
#include "locale/LangFile.h"

namespace varnelta::analyzer {

namespace {

// r of child in the pixels of the picture of root.
TPixelRect pictureRect(const QWidget* root, const QWidget* child, qreal dpr)
{
    if (!root || !child) return {};
    const QPoint tl = child->mapTo(root, QPoint(0, 0));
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

QWidget* TForm1::printWindow(TPrtSource page) const
{
    switch (page) {
    case TPrtSource::Main: return centralWidget();
    case TPrtSource::FFT: return m_fftViewer;
    case TPrtSource::XY: return xyViewer();
    default: return nullptr;
    }
}

TAnalyzerPrintAreas TForm1::mainPrintAreas() const
{
    TAnalyzerPrintAreas a;
    QWidget* client = centralWidget();
    const qreal dpr = client->devicePixelRatioF();
    a.statusBarTop = pictureRect(client, m_c.StatusBar1, dpr).top;
    // The slider and its selection drawn under the track.
    const QRect slider = QRect(m_c.TrackBar1->mapTo(client, QPoint(0, 0)), m_c.TrackBar1->size())
                             .united(QRect(m_c.TrackBar1Sel->mapTo(client, QPoint(0, 0)), m_c.TrackBar1Sel->size()));
    a.sliderArea = {int(slider.x() * dpr), int(slider.y() * dpr), int(slider.width() * dpr), int(slider.height() * dpr)};
    return a;
}

QList<TPrtPage> TForm1::CaptureForPrint(bool mono)
{
    if (isPointDetector()) return pointDetectorCapture(mono);
    Edit2Exit();
    // The status bar shows no hint on paper.
    propObjHint(false);
    // A highlighted "Fixed" prints black on white in monochrome.
    const bool fixedMono = mono && m_search.fixedHighlighted();
    if (fixedMono) m_c.Label12->setStyleSheet(QStringLiteral("color: black; background-color: white;"));

    QWidget* fft = printWindow(TPrtSource::FFT);
    QWidget* xy = printWindow(TPrtSource::XY);
    QList<TPrtPage> pages;
    for (TPrtSource src : analyzerPrintPages(fft && fft->isVisible(), xy && xy->isVisible())) {
        QWidget* w = src == TPrtSource::Main ? centralWidget() : printWindow(src);
        if (!w) continue;
        const TAnalyzerPrintAreas areas = src == TPrtSource::Main ? mainPrintAreas()
                                        : src == TPrtSource::FFT  ? fftPrintAreas(w)
                                                                  : TAnalyzerPrintAreas{};
        TPrtPage page = printPageOf(grabPrintPicture(w, src, mono, areas), w->size());
        if (!page.image.isNull()) pages.append(page);
    }
    if (fixedMono) showFixed();
    return pages;
}

TfrmPrtPreview& TForm1::preview()
{
    if (!m_preview) {
        m_preview = new TfrmPrtPreview(m_uiSvc, [this](const QString& id) { return LookupMsg(id); }, this);
        if (!m_LocalePath.isEmpty()) {
            const TLangFile file = TLangFile::Load(m_LocalePath);
            m_preview->FormCreate(&file);
        } else {
            m_preview->FormCreate(nullptr);
        }
    }
    return *m_preview;
}

void TForm1::mnuPrtClick(bool mono)
{
    if (!m_bFileLoaded) return;
    const QList<TPrtPage> pages = CaptureForPrint(mono);
    if (!pages.isEmpty()) {
        TfrmPrtPreview& dlg = preview();
        dlg.setPages(pages);
        if (m_previewRunner)
            m_previewRunner(dlg);
        else
            dlg.exec();
        dlg.setPages({});  // the captures are freed when the preview closes
    }
    // A short pause lets the windows repaint before the next command.
    QEventLoop pause;
    QTimer::singleShot(200, &pause, &QEventLoop::quit);
    pause.exec();
    activateWindow();
}

}  // namespace varnelta::analyzer
