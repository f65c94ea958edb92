/*
 * Builds the widgets of the FFT viewer in one of two forms and hands them out through the caller's
 * TFFTViewerControls. Both functions only create, name and preset controls; no signal is connected
 * here, so the caller does that afterwards. Pointers that the chosen form has no control for are
 * left as they were, null in a fresh struct, and code shared by both forms has to test them. The
 * main form relies on Qt layouts for places and ownership, while the analyzer form passes parents
 * directly and its picture widgets read the caller's strips and heatmap, which must outlive them.
 */
#include "FFTViewerLayout.h"

#include "FFTChart.h"
#include "FFTViewRules.h"
#include "PixelView.h"
#include "SpectroStrips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace varnelta {

namespace {

// Returns the pointer it was given with its own type, so a control is created, named and stored in
// one expression. The object name is what findChild() matches.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Client areas and the places of the analyzers' controls (Data Analyzer, Point Detector).
constexpr int kDAWidth = 706, kDAHeight = 545;
constexpr int kPDWidth = 745, kPDHeight = 500;
constexpr int kTopPanel = 31;
// Top and bottom panel together take 100 pixels of the height: 545 leaves 445 for the Data
// Analyzer's right panel, 500 leaves 400 for the Point Detector's.
constexpr int kBottomPanel = 69;
// The strips start 112 pixels apart, and the Data Analyzer's chart starts another 112 below the
// second (152 + 112 = 264). A kSpectroHeight above 112 would make them overlap.
constexpr int kStripLeft = 44, kStrip1Top = 40, kStrip2Top = 152;

}  // namespace

void buildMainFFTViewer(QWidget* w, TFFTViewerControls& c)
{
    c.chart = new TFFTChart(true, w);
    c.chart->setMinimumSize(600, 330);

    // Created without a parent; the layouts at the end of the function bring it into `w`. Only
    // this form sets readoutPanel; the `readouts` array is left alone.
    c.readoutPanel = new TFFTReadouts;
    c.lblTrigVal = TFFTReadouts::makeLabel("lblTrigVal");

    // Range and window function.
    c.cmbFFTRMax = named(new QComboBox, "cmbFFTRMax");
    // Both range lists stay empty here, with a current index of -1, until the caller fills them
    // for the probe or sensor in use.
    c.cmbFFTRMin = named(new QComboBox, "cmbFFTRMin");
    c.chkFFTZoom = named(new QCheckBox, "chkFFTZoom");
    c.cmbWndFunc = named(new QComboBox, "cmbWndFunc");
    c.cmbWndFunc->addItems(FFTWindowNames());
    auto* rangeBox = new QGroupBox(QStringLiteral("Range"));
    // A layout installed on the box makes the box the parent of each widget added to it, which is
    // why the controls above are created without one.
    auto* rl = new QGridLayout(rangeBox);
    rl->addWidget(new QLabel(QStringLiteral("MAX")), 0, 0);
    rl->addWidget(c.cmbFFTRMax, 0, 1);
    rl->addWidget(new QLabel(QStringLiteral("MIN")), 1, 0);
    rl->addWidget(c.cmbFFTRMin, 1, 1);
    rl->addWidget(named(new QLabel(QStringLiteral("ZOOM")), "Label5"), 2, 0);
    rl->addWidget(c.chkFFTZoom, 2, 1);
    c.Label1 = named(new QLabel(QStringLiteral("WINDOW")), "Label1");
    rl->addWidget(c.Label1, 3, 0);
    rl->addWidget(c.cmbWndFunc, 3, 1);

    // Band filter.
    c.chkFilOn = named(new QCheckBox(QStringLiteral("IFFT")), "chkFilOn");
    c.spdBPF = named(new QToolButton, "spdBPF");
    c.spdBPF->setText(QStringLiteral("BPF"));
    c.spdBEF = named(new QToolButton, "spdBEF");
    c.spdBEF->setText(QStringLiteral("BEF"));
    for (QToolButton* b : {c.spdBPF, c.spdBEF})
        b->setCheckable(true);
    // A QButtonGroup is exclusive by default, so checking one filter button releases the other.
    // Neither is checked here, so checkedId() is -1 until one is chosen; the ids let the caller
    // read the choice as a filter kind.
    c.filterGroup = new QButtonGroup(w);
    c.filterGroup->addButton(c.spdBPF, kFilterBPF);
    c.filterGroup->addButton(c.spdBEF, kFilterBEF);
    c.lblIFFT = named(new QLabel, "lblIFFT");
    auto* filterBox = new QGroupBox(QStringLiteral("Filter"));
    auto* fl = new QGridLayout(filterBox);
    fl->addWidget(c.chkFilOn, 0, 0);
    fl->addWidget(c.spdBPF, 0, 1);
    fl->addWidget(c.spdBEF, 0, 2);
    // Spans all three columns, so a long filter text does not widen the column of a single button.
    fl->addWidget(c.lblIFFT, 1, 0, 1, 3);

    // FFT trigger.
    c.btnTrigger = named(new QPushButton(QStringLiteral("Trigger")), "btnTrigger");
    c.btnTrigger->setCheckable(true);
    c.spdFFTTrigSin = named(new QToolButton, "spdFFTTrigSin");
    c.spdFFTTrigSin->setText(QStringLiteral("SINGLE"));
    c.spdFFTTrigRep = named(new QToolButton, "spdFFTTrigRep");
    c.spdFFTTrigRep->setText(QStringLiteral("REPEAT"));
    for (QToolButton* b : {c.spdFFTTrigSin, c.spdFFTTrigRep})
        b->setCheckable(true);
    // Not kept in the controls struct: the group only makes SINGLE and REPEAT exclude each other
    // and lives as long as `w`. Tool buttons, unlike radio buttons, do not do this by themselves.
    auto* kindGroup = new QButtonGroup(w);
    kindGroup->addButton(c.spdFFTTrigSin);
    kindGroup->addButton(c.spdFFTTrigRep);
    c.spdFFTTrigSin->setChecked(true);
    c.rdbCh1 = named(new QRadioButton(QStringLiteral("CH1")), "rdbCh1");
    c.rdbCh2 = named(new QRadioButton(QStringLiteral("CH2")), "rdbCh2");
    c.rdbBoth = named(new QRadioButton(QStringLiteral("BOTH")), "rdbBoth");
    // The radio buttons need no group: they are auto-exclusive among siblings, and the layout
    // below gives all three the same parent, trigBox.
    c.rdbCh1->setChecked(true);
    c.cmbSaveLog = named(new QComboBox, "cmbSaveLog");
    c.cmbSaveLog->addItems({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100")});
    c.lblTrig = named(new QLabel(QStringLiteral("CH1")), "lblTrig");
    c.lblTrigStat = named(new QLabel, "lblTrigStat");
    auto* trigBox = new QGroupBox(QStringLiteral("FFT trigger"));
    auto* tl = new QGridLayout(trigBox);
    tl->addWidget(c.btnTrigger, 0, 0);
    tl->addWidget(c.spdFFTTrigSin, 0, 1);
    tl->addWidget(c.spdFFTTrigRep, 0, 2);
    tl->addWidget(c.rdbCh1, 1, 0);
    tl->addWidget(c.rdbCh2, 1, 1);
    tl->addWidget(c.rdbBoth, 1, 2);
    tl->addWidget(new QLabel(QStringLiteral("Level")), 2, 0);
    // This readout sits in the trigger box, not in the readout panel, though TFFTReadouts makes
    // the label.
    tl->addWidget(c.lblTrigVal, 2, 1, 1, 2);
    tl->addWidget(new QLabel(QStringLiteral("Save log")), 3, 0);
    tl->addWidget(c.cmbSaveLog, 3, 1);
    tl->addWidget(c.lblTrig, 3, 2);
    tl->addWidget(c.lblTrigStat, 4, 0, 1, 3);

    auto* side = new QVBoxLayout;
    side->addWidget(rangeBox);
    side->addWidget(filterBox);
    side->addWidget(trigBox);
    side->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(c.chart, 1);
    left->addWidget(c.readoutPanel);
    // Installing this layout on `w` and adding the two columns gives the boxes and the readout
    // panel their parent; until then they have none. The stretch factors send extra width to the
    // left column and extra height to the chart, while the right column keeps its boxes at the
    // top.
    auto* top = new QHBoxLayout(w);
    top->addLayout(left, 1);
    top->addLayout(side);
}

void buildAnalyzerFFTViewer(QWidget* w, bool pd, TFFTViewerControls& c, TSpectroStrips& strips,
                            std::vector<uint32_t>& heatmap)
{
    const int width = pd ? kPDWidth : kDAWidth;
    const int height = pd ? kPDHeight : kDAHeight;
    w->setFixedSize(width, height);

    // Top panel: WINDOW, MAX, MIN, IFFT.
    c.Label1 = named(new QLabel(QStringLiteral("WINDOW"), w), "Label1");
    c.Label1->setGeometry(8, 7, 60, 18);
    c.cmbWndFunc = named(new QComboBox(w), "cmbWndFunc");
    // Offers just the first windows of the list, up to and including kWndBlackmanHarris. Cutting
    // at the end keeps each list index equal to the window kind; leaving out an entry in the
    // middle would shift those after it.
    c.cmbWndFunc->addItems(FFTWindowNames().mid(0, kWndBlackmanHarris + 1));
    c.cmbWndFunc->setGeometry(70, 4, 130, 23);
    auto* lblMax = new QLabel(QStringLiteral("MAX"), w);
    lblMax->setGeometry(214, 7, 32, 18);
    c.cmbFFTRMax = named(new QComboBox(w), "cmbFFTRMax");
    c.cmbFFTRMax->setGeometry(248, 4, 84, 23);
    auto* lblMin = new QLabel(QStringLiteral("MIN"), w);
    lblMin->setGeometry(344, 7, 30, 18);
    c.cmbFFTRMin = named(new QComboBox(w), "cmbFFTRMin");
    c.cmbFFTRMin->setGeometry(376, 4, 84, 23);
    auto* lblIfftCaption = new QLabel(QStringLiteral("IFFT"), w);
    lblIfftCaption->setGeometry(476, 7, 32, 18);
    c.chkFilOn = named(new QCheckBox(w), "chkFilOn");
    c.chkFilOn->setGeometry(508, 6, 20, 20);

    const int chartTop = pd ? kTopPanel : 264;
    // Data Analyzer: 706 - 86 - 32 = 588, which leaves a 32 pixel gap before the right panel at x
    // = 620. Point Detector: 745 - 86 = 659, right up to its panel.
    const int chartWidth = width - kFFTRightPanel - (pd ? 0 : 32);
    // The Point Detector's chart fills the space between the panels exactly: 31 + 400 = 431 = 500
    // - 69. The Data Analyzer's ends at 264 + 208 = 472, 4 pixels above its bottom panel.
    const int chartHeight = pd ? 400 : 208;
    c.chart = new TFFTChart(false, w);
    c.chart->graph(1)->setPen(QPen(QColor(0, 255, 255)));  // FFTSeriesCH2 in aqua
    c.chart->setGeometry(0, chartTop, pd ? width - kFFTRightPanel : chartWidth, chartHeight);

    if (!pd) {
        // Spectrogram strips with their channel labels.
        c.Image1 = named(new TPixelView(strips.strip(0), kSpectroWidth, kSpectroHeight, w), "Image1");
        c.Image1->move(kStripLeft, kStrip1Top);
        c.Image2 = named(new TPixelView(strips.strip(1), kSpectroWidth, kSpectroHeight, w), "Image2");
        c.Image2->move(kStripLeft, kStrip2Top);
        auto* l1 = new QLabel(QStringLiteral("CH1"), w);
        // Half the strip height less half the label's 18 pixels centres the label on its strip.
        l1->setGeometry(8, kStrip1Top + kSpectroHeight / 2 - 9, 34, 18);
        l1->setStyleSheet(QStringLiteral("color: rgb(255,255,0);"));
        auto* l2 = new QLabel(QStringLiteral("CH2"), w);
        l2->setGeometry(8, kStrip2Top + kSpectroHeight / 2 - 9, 34, 18);
        l2->setStyleSheet(QStringLiteral("color: rgb(128,255,255);"));
    }

    // Right panel: dB labels and colour scale (Data Analyzer), filter buttons.
    c.rightPanel = new QWidget(w);
    c.rightPanel->setGeometry(width - kFFTRightPanel, kTopPanel, kFFTRightPanel, height - kTopPanel - kBottomPanel);
    if (!pd) {
        c.lblMaxdB = named(new QLabel(c.rightPanel), "lblMaxdB");
        c.lblMindB = named(new QLabel(c.rightPanel), "lblMindB");
        // Must hold 25 * 256 = 6400 pixels before the view first paints, since TPixelView reads
        // width * height pixels without checking the vector's size. Later code may change the
        // values but not shrink the vector. The start value is opaque black.
        heatmap.assign(size_t(kFFTHeatmapWidth * kFFTHeatmapHeight), 0xff000000u);
        c.ImageHeatmap = named(new TPixelView(heatmap, kFFTHeatmapWidth, kFFTHeatmapHeight, c.rightPanel),
                               "ImageHeatmap");
    }
    c.spdBPF = named(new QToolButton(c.rightPanel), "spdBPF");
    c.spdBPF->setText(QStringLiteral("BPF"));
    c.spdBEF = named(new QToolButton(c.rightPanel), "spdBEF");
    c.spdBEF->setText(QStringLiteral("BEF"));
    c.filterGroup = new QButtonGroup(w);
    c.filterGroup->setExclusive(true);
    for (QToolButton* b : {c.spdBPF, c.spdBEF}) {
        b->setCheckable(true);
        b->setFixedSize(50, 24);
    }
    c.filterGroup->addButton(c.spdBPF, kFilterBPF);
    c.filterGroup->addButton(c.spdBEF, kFilterBEF);
    // With a button checked from the start, the exclusive group always has a valid filter id, even
    // while IFFT is off.
    c.spdBPF->setChecked(true);

    // Bottom panel: readouts and the filter state.
    auto* bottom = new QWidget(w);
    bottom->setGeometry(0, height - kBottomPanel, width, kBottomPanel);
    bottom->setStyleSheet(QStringLiteral("color: white;"));
    // Owned by `bottom` and not stored in readoutPanel; the caller reaches its labels through the
    // `readouts` array.
    auto* panel = new TFFTReadouts(bottom);
    panel->move(8, 2);
    c.lblIFFT = named(new QLabel(QStringLiteral("IFFT OFF"), bottom), "lblIFFT");
    c.lblIFFT->setGeometry(width - 200, 24, 180, 20);
    // The order fixes the meaning of the slots: 0 to 2 are X1, X2 and delta X, 3 to 5 the same for
    // Y. findChild() compares names exactly, case included, and gives null when nothing matches,
    // so each spelling must equal the label's object name.
    static const char* const kNames[6] = {"lblCurX1Val", "lblCurX2Val", "lblDeltaXVal",
                                          "lblCurY1Val", "lblCurY2val", "lblDeltaYVal"};
    for (size_t i = 0; i < c.readouts.size(); ++i)
        c.readouts[i] = panel->findChild<QLabel*>(QLatin1String(kNames[i]));
}

}  // namespace varnelta
