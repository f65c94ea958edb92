// File > Print > "Color" / "Monochrome" of the analyzer window: the main window's client area, the
// FFT viewer and the X-Y viewer when they are showing, one page each (the Point Detector: all of
// them on one page), shown in the print preview (widgets/print), which prints them or saves them
// as a PDF file. Which windows become pages and the monochrome rules are core/print's
// (AnalyzerPrint.h, PointDetectorPrint.h); each window renders itself (QWidget::grab), so neither
// a visible nor an uncovered window is needed. The window hands this class a few functions
// (TAnalyzerPrintView).
#pragma once

#include <QList>
#include <QObject>
#include <QSize>

#include <functional>

#include "AnalyzerPrint.h"
#include "PrtReport.h"
#include "UiServices.h"

class QAction;
class QSlider;
class QWidget;

namespace varnelta {
class TfrmPrtPreview;
}

namespace varnelta::analyzer {

// The print commands and the controls the monochrome rules look at.
struct AnalyzerPrintControls {
    QAction* mnuPrtNormal = nullptr;   // "Color"
    QAction* mnuPrtInverse = nullptr;  // "Monochrome"
    QWidget* StatusBar1 = nullptr;     // white on paper in monochrome
    QSlider* TrackBar1 = nullptr;      // the slider and its selection under the track
    QWidget* TrackBar1Sel = nullptr;
};

// What the binder reads from the window and asks of it.
struct TAnalyzerPrintView {
    QWidget* window = nullptr;                           // parent of the preview, activated after it
    QWidget* client = nullptr;                           // the main window's client area (main page)
    std::function<bool()> fileLoaded;                    // printing needs a loaded file
    std::function<QWidget*(TPrtSource)> viewer;          // the FFT and X-Y viewers (null when none)
    std::function<void()> hideHint;                      // the status bar shows no hint on paper
    std::function<void(bool mono)> beforeCapture;        // optional: the window's own preparations
    std::function<void(bool mono)> afterCapture;         // optional: undoes them
    std::function<QString()> langFilePath;               // the language file in use, empty without one
};

class TAnalyzerPrintBinder : public QObject {
    Q_OBJECT
public:
    // onePage: the Point Detector's print, every window showing on one page.
    TAnalyzerPrintBinder(TAnalyzerPrintView view, AnalyzerPrintControls controls, bool onePage, TUiServices& ui,
                         MsgLookup lookup, QObject* parent = nullptr);

    // The menu command: nothing without a file; the pages into the preview, then a short pause
    // for the windows to repaint and the main window activated.
    void mnuPrtClick(bool mono);
    // The pages of the windows showing now (main, FFT viewer, X-Y viewer), monochrome or colour.
    QList<TPrtPage> CaptureForPrint(bool mono);
    // Where the monochrome rules look in the main window's picture (status bar, slider).
    TAnalyzerPrintAreas mainPrintAreas() const;

    // Shows the preview with its pages; the program runs it modally, tests replace it.
    using PreviewRunner = std::function<void(TfrmPrtPreview&)>;
    void setPreviewRunner(PreviewRunner runner) { m_previewRunner = std::move(runner); }
    TfrmPrtPreview* printPreview() const { return m_preview; }

private:
    QList<TPrtPage> pointDetectorCapture(bool mono);
    QWidget* printWindow(TPrtSource page) const;  // the window captured for a page, null when none
    TfrmPrtPreview& preview();

    TAnalyzerPrintView m_view;
    AnalyzerPrintControls m_c;
    bool m_onePage = false;
    TUiServices& m_ui;
    MsgLookup m_lookup;
    TfrmPrtPreview* m_preview = nullptr;  // child of the window, created at the first print
    PreviewRunner m_previewRunner;
};

// Print capture of one window, shared by the analyzer programs' print commands: the window's
// client area rendered by itself, in monochrome with the rules of its page kind.
TRgbImage grabPrintPicture(QWidget* window, TPrtSource page, bool mono, const TAnalyzerPrintAreas& areas);
// A captured picture as a print page of a window whose client area is clientSize.
TPrtPage printPageOf(const TRgbImage& picture, QSize clientSize);
// The spectrogram strips ("Image1", "Image2") and colour scale ("ImageHeatmap") of an FFT viewer
// in its picture's pixels.
TAnalyzerPrintAreas fftPrintAreas(QWidget* fftViewer);

}  // namespace varnelta::analyzer
