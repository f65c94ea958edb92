// The controls of the FFT viewer under their names, and the two layouts that create them: the
// main program's (chart and readouts left, range, filter and FFT trigger boxes right, laid out by
// Qt layouts) and the analyzers' (fixed pixel places: a top row of selectors, the strips and
// colour scale of the Data Analyzer or the Point Detector's larger chart, the filter buttons on
// the right, the readouts at the bottom).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace varnelta {

class TFFTChart;
class TFFTReadouts;
class TPixelView;
class TSpectroStrips;

struct TFFTViewerControls {
    TFFTChart* chart = nullptr;
    QComboBox* cmbWndFunc = nullptr;
    QComboBox* cmbFFTRMax = nullptr;
    QComboBox* cmbFFTRMin = nullptr;
    QCheckBox* chkFilOn = nullptr;
    QToolButton* spdBPF = nullptr;
    QToolButton* spdBEF = nullptr;
    QButtonGroup* filterGroup = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblIFFT = nullptr;
    // main program
    TFFTReadouts* readoutPanel = nullptr;
    QLabel* lblTrigVal = nullptr;
    QLabel* lblTrig = nullptr;
    QLabel* lblTrigStat = nullptr;
    QCheckBox* chkFFTZoom = nullptr;
    QPushButton* btnTrigger = nullptr;
    QToolButton* spdFFTTrigSin = nullptr;
    QToolButton* spdFFTTrigRep = nullptr;
    QRadioButton* rdbCh1 = nullptr;
    QRadioButton* rdbCh2 = nullptr;
    QRadioButton* rdbBoth = nullptr;
    QComboBox* cmbSaveLog = nullptr;
    // analyzers
    QLabel* lblMaxdB = nullptr;  // Data Analyzer only
    QLabel* lblMindB = nullptr;
    TPixelView* Image1 = nullptr;
    TPixelView* Image2 = nullptr;
    TPixelView* ImageHeatmap = nullptr;
    QWidget* rightPanel = nullptr;
    std::array<QLabel*, 6> readouts{};
};

// The main program's viewer in `w`.
void buildMainFFTViewer(QWidget* w, TFFTViewerControls& c);

// The analyzers' viewer in `w` at its fixed size (Point Detector: `pd`). The strips show
// `strips`; the colour scale shows `heatmap` (sized here).
void buildAnalyzerFFTViewer(QWidget* w, bool pd, TFFTViewerControls& c, TSpectroStrips& strips,
                            std::vector<uint32_t>& heatmap);

// Places of the analyzers' right panel.
constexpr int kFFTRightPanel = 86;
constexpr int kFFTHeatmapWidth = 25, kFFTHeatmapHeight = 256;

}  // namespace varnelta
