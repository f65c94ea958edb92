// Controls of the analyzer window `TForm1`, created under their names at fixed pixel positions
// of the 1102 x 587 client area (black). The window logic finds them through this record.
#pragma once

#include <QString>

#include <array>

class QAction;
class QColor;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QWidget;

namespace varnelta {
class TKnobImage;
}

namespace varnelta::analyzer {

class TAnalyzerGraph;

constexpr int kClientWidth = 1102;
constexpr int kClientHeight = 587;
constexpr int kGraphLeft = 34;  // ImageGraph in client coordinates
constexpr int kGraphTop = 35;
constexpr int kTrackBarWidth = 1058;  // the slider's range is 0 .. its width
constexpr int kStatusBarHeight = 20;

// Measurement value labels, per channel in this order.
enum MeasLabel { kMeasMax = 0, kMeasMin, kMeasPP, kMeasMean, kMeasAvg, kMeasFpeak, kMeasFMax, kMeasCount };

struct Form1Controls {
    QWidget* client = nullptr;

    // Graph, its knobs and markers
    TAnalyzerGraph* ImageGraph = nullptr;
    TKnobImage *imgX1 = nullptr, *imgX2 = nullptr, *imgY1 = nullptr, *imgY2 = nullptr, *imgTrig = nullptr;
    QLabel *imgCh1 = nullptr, *imgCh2 = nullptr;
    std::array<QLabel*, 9> lblTime{};  // lblTime1 .. lblTime9
    QSlider* TrackBar1 = nullptr;
    QWidget* TrackBar1Sel = nullptr;  // the slider's selection (start .. selection end) under its track

    // Settings bar (pnlSetting)
    QWidget* pnlSetting = nullptr;
    QLabel *lblCh1Div = nullptr, *lblCh1Att = nullptr, *lblCh1Cpl = nullptr;
    QLabel *lblCh2Div = nullptr, *lblCh2Att = nullptr, *lblCh2Cpl = nullptr;
    QLabel *lblTimeDiv = nullptr, *lblSample = nullptr, *lblTrig = nullptr, *lblTrigVal = nullptr;
    QLabel* lblAttachedSensor = nullptr;

    // Playback panel
    QPushButton *btnRunStop = nullptr, *btnPlayFin = nullptr;
    QComboBox* cmbSpeed = nullptr;
    QLabel* Label1 = nullptr;  // "Speed"
    QGroupBox* grpIFFTWctrl = nullptr;
    QRadioButton *rdbRawW = nullptr, *rdbIFFTW = nullptr, *rdbBothW = nullptr;
    QLabel *lblRawW = nullptr, *lblIFFTW = nullptr, *lblBothW = nullptr;
    QComboBox* cmbAttachedSensor = nullptr;

    // Trigger search panel
    QCheckBox* chkTrigSerch = nullptr;
    QLabel* lblTrigSearch = nullptr;
    QLabel *Label3 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label12 = nullptr;
    QComboBox *cmbTrig = nullptr, *cmbTrigEdge = nullptr, *cmbTrigMode = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* lblTrigSerched = nullptr;

    // Page control
    QTabWidget* PageControl1 = nullptr;
    QWidget *TabMeasurement = nullptr, *TabMarkers = nullptr, *TabInfo = nullptr, *TabSheet1 = nullptr;
    std::array<std::array<QLabel*, kMeasCount>, 2> lblMeas{};  // [channel][MeasLabel]
    QLabel *lblX1 = nullptr, *lblX2 = nullptr, *lblDX1 = nullptr, *lblFreqVal = nullptr;
    QLabel *lblY1 = nullptr, *lblY2 = nullptr, *lblDY1 = nullptr;
    std::array<QLabel*, 14> markerTexts{};  // lblL1..lblL4, lblX1, lblX2, lblY1, lblY2, lblDX, lblDX1, lblDY, lblDY1, lblFreq, lblFreqVal
    QComboBox* cmbCursor = nullptr;
    // Info tab values: Ch1Pos, Ch2Pos, MesTime, SampleTime, TrigSetting, StartCh, StartEdge,
    // StartLevel, EndCh, EndEdge, EndLevel, MeasStat.
    std::array<QLabel*, 12> lblHdr{};

    // Status bar: panel 0 icon, panel 1 hint text
    QWidget* StatusBar1 = nullptr;
    QLabel *StatIcon = nullptr, *StatText = nullptr;

    // Menus
    QMenu *menuDataFile = nullptr, *mnuPrint = nullptr, *menuWavDisp = nullptr, *menuAutoMeasure = nullptr;
    QMenu *menuWavCalc = nullptr, *mnuLang = nullptr;
    QAction *menuFileOpen = nullptr, *mnuPrtNormal = nullptr, *mnuPrtInverse = nullptr, *mnuCSV = nullptr, *mnuExit = nullptr;
    QAction *mnuDispCh1 = nullptr, *mnuDispCh2 = nullptr, *mnuDispBoth = nullptr;
    QAction *mnuAMNone = nullptr, *mnuAMCh1 = nullptr, *mnuAMCh2 = nullptr, *mnuAMBoth = nullptr;
    QAction *mnuWCNone = nullptr, *mnuFFT1 = nullptr, *mnuXY1 = nullptr;
};

// Index of the Info-tab value labels in Form1Controls::lblHdr.
enum HdrLabel {
    kHdrCh1Pos = 0, kHdrCh2Pos, kHdrMesTime, kHdrSampleTime, kHdrTrigSetting, kHdrStartCh, kHdrStartEdge,
    kHdrStartLevel, kHdrEndCh, kHdrEndEdge, kHdrEndLevel, kHdrMeasStat
};

// Speed selector texts ("Ｘ 1" .. "Ｘ 1000", a full-width X and a blank).
extern const char* const kSpeedTexts[6];

// Style of a channel selector coloured for its channel: the colour as background, black text.
QString selectorSheet(const QColor& c);

// Places time label i (0..8) under its graph column, centred on it as far as the client area
// allows (the outer labels would otherwise be cut at the window's edges).
void placeTimeLabel(QLabel* l, int i);

// Builds every control on `client` and the menus on `menuBar`.
void buildForm1Controls(QWidget* client, QMenuBar* menuBar, Form1Controls& c);

}  // namespace varnelta::analyzer
