// Controls of the main window, created under their names at fixed pixel positions of the
// 857 x 646 client area. The window logic finds them through this record.
#pragma once

#include <QPointer>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace varnelta::mainwin {

constexpr int kClientWidth = 857;
constexpr int kClientHeight = 646;
constexpr int kGraphLeft = 92;  // ImgGraph in client coordinates
constexpr int kGraphTop = 17;
constexpr int kStatusBarHeight = 20;

// Indexes of the page control's tab sheets.
enum TabIndex { kTabMeasurement = 0, kTabMarkers, kTabLogger, kTabSheet1, kTabAdjust, kTabPreT, kTabDebug };

struct MainControls {
    QWidget* client = nullptr;  // the client area; knob positions are in its coordinates

    // Oscilloscope buttons
    QPushButton *btnRun = nullptr, *btnStop = nullptr, *btnAutoScale = nullptr, *btnCal = nullptr;
    QPushButton *btnSnap = nullptr, *btnCSV = nullptr, *btnExp = nullptr, *btnImp = nullptr;
    QPushButton *btnRise = nullptr, *btnFall = nullptr, *btnBoth = nullptr;
    QPushButton *btnCh1Disp = nullptr, *btnCh2Disp = nullptr;
    QLabel* ImgCAL = nullptr;

    // Waveform view of the band filter (shown while the FFT viewer filters): raw, filtered, both.
    QWidget* grpIFFTWctrl = nullptr;
    QRadioButton *rdbRawW = nullptr, *rdbIFFTW = nullptr, *rdbBothW = nullptr;

    // Selectors
    QComboBox *cmbSamp = nullptr, *cmbLogSamp = nullptr;
    QComboBox *cmbTrigCH = nullptr, *cmbTrigKind = nullptr;
    QComboBox *cmbCh1V = nullptr, *cmbCh2V = nullptr;
    QComboBox *cmbProbeScale1 = nullptr, *cmbProbeScale2 = nullptr;
    QComboBox *cmbACDC1 = nullptr, *cmbACDC2 = nullptr;
    QComboBox* cmbAttachSensor = nullptr;
    QComboBox *cmbCurDispCH = nullptr, *cmbCurDispPat = nullptr;

    // Status lines and labels
    QLabel *lblMsgUp = nullptr, *lblMsgDown = nullptr;
    QLabel *lblOfsCH1 = nullptr, *lblOfsCH2 = nullptr;
    QLabel *lblCH1 = nullptr, *lblCH2 = nullptr;
    QLabel* lblMeas[16] = {};  // lblCH1Max .. lblCH1FMax, lblCH2Max .. lblCH2FMax
    QLabel *lblCurX1 = nullptr, *lblCurX2 = nullptr, *lblCurDelX = nullptr, *lblCurFreq = nullptr;
    QLabel *lblCurY1 = nullptr, *lblCurY2 = nullptr, *lblCurDelY = nullptr;
    QLabel *lblMarkStatDisp = nullptr, *lblMarkCHDisp = nullptr;
    QLabel *lblTrigCh1T = nullptr, *lblTrigCh1K = nullptr, *lblTrigCh1V = nullptr;
    QLabel *lblTrigCh1T_PreT = nullptr, *lblTrigKind_PreT = nullptr, *lblTrigCh1V_PreT = nullptr;
    QLabel *lblOfsCH1_PreT = nullptr, *lblOfsCH2_PreT = nullptr;
    QLabel* lblPreT_Caution = nullptr;
    QLabel* lblPreTProgess = nullptr;

    // Page control
    QTabWidget* PageControl = nullptr;
    QWidget* tabSheets[7] = {};
    QString tabCaptions[7];

    // Status bar: panel 0 icon, panel 1 hint text
    QWidget* Statbar = nullptr;
    QLabel* StatIcon = nullptr;
    QLabel* StatText = nullptr;

    // Menus
    QMenu *mnuMode = nullptr, *mnuPrint = nullptr, *mnuDisp = nullptr, *mnuAutoM = nullptr;
    QMenu *mnuCalcW = nullptr, *mnuReset = nullptr, *mnuOfs = nullptr, *mnuLang = nullptr;
    QAction *mnuOscillo = nullptr, *mnuLogger = nullptr, *mnuPreT = nullptr, *mnuPointDetector = nullptr;
    QAction *mnuPrtNormal = nullptr, *mnuPrtInverse = nullptr, *mnuExit = nullptr;
    QAction *mnuDispCh1 = nullptr, *mnuDispCh2 = nullptr, *mnuDispBoth = nullptr;
    QAction *mnuAMNone = nullptr, *mnuAMCH1 = nullptr, *mnuAMCH2 = nullptr, *mnuAMBoth = nullptr;
    QAction *mnuCalcNone = nullptr, *mnuFFT = nullptr, *mnuXY = nullptr, *mnuSpectro = nullptr;
    QAction *mnuOfsResetCH1 = nullptr, *mnuOfsResetCH2 = nullptr, *mnuResetAll = nullptr;
};

// Object names of the sixteen measurement labels, in the order of MainControls::lblMeas.
extern const char* const kMeasLabelNames[16];

// Builds every control on `client` (fixed 857 x 646, black) and the menus on `menuBar`.
void buildMainControls(QWidget* client, QMenuBar* menuBar, MainControls& c);

// Shows exactly the given tab sheets (by TabIndex) in the page control, in that order.
void showTabs(MainControls& c, std::initializer_list<int> tabs);

}  // namespace varnelta::mainwin
