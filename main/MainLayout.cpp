/*
 * Creates the main window's controls at fixed pixel positions and records their pointers in
 * MainControls, through which other code reaches them. buildMainControls makes the right-hand
 * panel, the channel rows, the tab sheets, the status bar and the menus; the helpers above it fill
 * three of the sheets. The sheets are then switched with showTabs, which takes them in and out of
 * the page control without destroying them. No signals are connected here. Object names serve as
 * keys for lookups elsewhere, so they must stay as they are.
 */
#include "MainLayout.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include "ControlMakers.h"
#include "ScopeTabs.h"

namespace varnelta::mainwin {

// The order is fixed by buildMeasurementTab, which reads entry ch * 8 + i: channel 2 (ch = 1) with
// i = 6 gives entry 14, "lblCH2Fpeak". The captions and texts there follow the same order of
// eight.
const char* const kMeasLabelNames[16] = {
    "lblCH1Max", "lblCH1Min", "lblCH1PP", "lblCH1Mean", "lblCH1RMS", "lblCH1Avg", "lblCH1Fpeak", "lblCH1FMax",
    "lblCH2Max", "lblCH2Min", "lblCH2PP", "lblCH2Mean", "lblCH2RMS", "lblCH2Avg", "lblCH2Fpeak", "lblCH2FMax",
};

namespace {

using controls::action;
using controls::combo;
using controls::label;
using controls::submenu;

// The channel colours tie together everything that belongs to one channel: its measured values,
// its offset label and its display button.
const QColor kCh1Colour(255, 255, 0);
const QColor kCh2Colour(0, 224, 255);

// The button never takes the keyboard focus, so a click does not pull it away from a field being
// edited. The name is what findChild looks for, as the hint table in MainHints.cpp does.
QPushButton* button(QWidget* parent, const char* name, const QString& text, QRect r, bool checkable = false)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    b->setCheckable(checkable);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The sheet has no parent yet; adding it to the page control gives it one, and with that an owner.
// Without the automatic fill, the black window colour of the palette would not be painted on an
// embedded widget.
QWidget* tabSheet(const char* name)
{
    auto* w = new QWidget;
    w->setObjectName(QLatin1String(name));
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(p);
    return w;
}

// Lays out eight values per channel in two columns of four. The value labels start empty and are
// reached through lblMeas; the captions are not kept in MainControls and can only be found by
// name.
void buildMeasurementTab(QWidget* tab, MainControls& c)
{
    // Caption names of the relabelled value headers: MAX, MIN, P-P, MEAN, FPEAK, FFTMAX per channel;
    // RMS and AVG keep fixed captions.
    static const char* const ch1Caps[8] = {"Label1", "Label5", "Label7", "Label14", "LabelRMS1", "LabelAVG1", "Label16", "Label21"};
    static const char* const ch2Caps[8] = {"Label20", "Label23", "Label24", "Label25", "LabelRMS2", "LabelAVG2", "Label26", "Label27"};
    static const char* const texts[8] = {"MAX", "MIN", "P-P", "MEAN", "RMS", "AVG", "FPEAK", "FFTMAX"};
    for (int ch = 0; ch < 2; ++ch) {
        const int x0 = 20 + ch * 420;
        const QColor colour = ch == 0 ? kCh1Colour : kCh2Colour;
        label(tab, ch == 0 ? "lblMeasCH1" : "lblMeasCH2", ch == 0 ? QStringLiteral("CH1") : QStringLiteral("CH2"),
              QRect(x0, 6, 80, 20), colour);
        for (int i = 0; i < 8; ++i) {
            // For example, channel 2 (ch = 1) with i = 6 gives row 2 and column 1, so x = 20 + 420
            // + 200 = 640 and y = 32 + 52 = 84, with the value label 64 pixels further right.
            const int row = i % 4, col = i / 4;
            const int x = x0 + col * 200, y = 32 + row * 26;
            label(tab, ch == 0 ? ch1Caps[i] : ch2Caps[i], QLatin1String(texts[i]), QRect(x, y, 64, 22), Qt::white);
            c.lblMeas[ch * 8 + i] =
                label(tab, kMeasLabelNames[ch * 8 + i], QString(), QRect(x + 64, y, 126, 22), colour, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

// The cursor read-outs stand on the left, the cursor choices in the middle and the trigger
// read-out on the right.
void buildMarkersTab(QWidget* tab, MainControls& c)
{
    static const char* const capNames[7] = {"Label3", "Label4", "Label8", "Label12", "Label9", "Label10", "Label11"};
    static const char* const caps[7] = {"Cursor X1", "Cursor X2", "\u22bfX", "Freq", "Cursor Y1", "Cursor Y2", "\u22bfY"};
    static const char* const valNames[7] = {"lblCurX1", "lblCurX2", "lblCurDelX", "lblCurFreq", "lblCurY1", "lblCurY2", "lblCurDelY"};
    QLabel* vals[7];
    for (int i = 0; i < 7; ++i) {
        // The first four entries (X1, X2, their difference and the frequency) fill the left column
        // and the last three (Y) the right one. Entry 5, "Cursor Y2", lands at x = 260, y = 62.
        const int col = i < 4 ? 0 : 1, row = i < 4 ? i : i - 4;
        const int x = 20 + col * 240, y = 36 + row * 26;
        label(tab, capNames[i], QString::fromUtf8(caps[i]), QRect(x, y, 80, 22));
        vals[i] = label(tab, valNames[i], QString(), QRect(x + 80, y, 130, 22), QColor(213, 122, 13), Qt::AlignRight | Qt::AlignVCenter);
    }
    // These assignments depend on the order of valNames; an entry inserted there shifts every
    // index after it.
    c.lblCurX1 = vals[0], c.lblCurX2 = vals[1], c.lblCurDelX = vals[2], c.lblCurFreq = vals[3];
    c.lblCurY1 = vals[4], c.lblCurY2 = vals[5], c.lblCurDelY = vals[6];
    c.lblMarkStatDisp = label(tab, "lblMarkStatDisp", QString(), QRect(20, 8, 100, 22));
    c.lblMarkCHDisp = label(tab, "lblMarkCHDisp", QString(), QRect(124, 8, 60, 22), kCh1Colour);
    c.cmbCurDispCH = combo(tab, "cmbCurDispCH", {QStringLiteral("CH 1"), QStringLiteral("CH 2")}, QRect(500, 36, 110, 24));
    c.cmbCurDispPat = combo(tab, "cmbCurDispPat",
                            {QStringLiteral("INVISIBLE"), QStringLiteral("X ONLY"), QStringLiteral("Y ONLY"), QStringLiteral("BOTH")},
                            QRect(500, 66, 110, 24));
    label(tab, "lblTrigCaption", QStringLiteral("Trigger"), QRect(640, 8, 120, 22));
    c.lblTrigCh1T = label(tab, "lblTrigCh1T", QStringLiteral("CH1"), QRect(640, 36, 60, 22), QColor(0, 255, 0));
    c.lblTrigCh1K = label(tab, "lblTrigCh1K", QStringLiteral("RISE"), QRect(700, 36, 60, 22), QColor(0, 255, 0));
    c.lblTrigCh1V = label(tab, "lblTrigCh1V", QString(), QRect(640, 62, 140, 22), QColor(0, 255, 0));
}

// The two message lines start empty and are not kept in MainControls, so code that writes them has
// to find them by name. The trigger and offset labels repeat values that the main view shows in
// labels of its own.
void buildPreTrigTab(QWidget* tab, MainControls& c)
{
    label(tab, "lblPreTMsg1", QString(), QRect(20, 8, 600, 22));
    label(tab, "lblPreTMsg2", QString(), QRect(20, 32, 600, 22));
    c.lblTrigCh1T_PreT = label(tab, "lblTrigCh1T_PreT", QStringLiteral("CH1"), QRect(20, 70, 60, 22), QColor(0, 255, 0));
    c.lblTrigKind_PreT = label(tab, "lblTrigKind_PreT", QStringLiteral("RISE"), QRect(90, 70, 60, 22), QColor(0, 255, 0));
    c.lblTrigCh1V_PreT = label(tab, "lblTrigCh1V_PreT", QString(), QRect(160, 70, 140, 22), QColor(0, 255, 0));
    c.lblOfsCH1_PreT = label(tab, "lblOfsCH1_PreT", QString(), QRect(20, 100, 140, 22), kCh1Colour);
    c.lblOfsCH2_PreT = label(tab, "lblOfsCH2_PreT", QString(), QRect(170, 100, 140, 22), kCh2Colour);
}

}  // namespace

// Meant to run once for a window, before anything uses the pointers in `c`. The sheets other than
// measurement, markers and pre-trigger are left empty here; the logger's controls, for instance,
// come from buildLoggerTab.
void buildMainControls(QWidget* client, QMenuBar* menuBar, MainControls& c)
{
    c.client = client;
    controls::blackClientArea(client, kClientWidth, kClientHeight);

    // Right-hand control panel, beside the screen and its knobs.
    constexpr int px = 652, pw = 95, pw2 = 197;
    // The panel is 197 wide: two buttons of 95 with a gap of 7, which is where the step of 102
    // comes from. buildLoggerTab puts its REC and STOP buttons on exactly these two places, so
    // only one pair may be visible at a time.
    c.btnRun = button(client, "btnRun", QStringLiteral("RUN"), QRect(px, 14, pw, 28));
    c.btnStop = button(client, "btnStop", QStringLiteral("STOP"), QRect(px + 102, 14, pw, 28));
    c.btnAutoScale = button(client, "btnAutoScale", QStringLiteral("AUTO SCALE"), QRect(px, 46, pw, 28));
    c.btnCal = button(client, "btnCal", QStringLiteral("CAL"), QRect(px + 102, 46, pw, 28));

    label(client, "lblSampCaption", QStringLiteral("TIME/DIV"), QRect(px, 82, pw2, 16), QColor(192, 192, 192));
    c.cmbSamp = combo(client, "cmbSamp", {}, QRect(px, 100, pw2, 24));
    // Lies on the same rectangle as cmbSamp, so the two lists must be shown in turn. Both start
    // without entries.
    c.cmbLogSamp = combo(client, "cmbLogSamp", {}, QRect(px, 100, pw2, 24));
    c.cmbLogSamp->hide();

    label(client, "lblTrigSrcCaption", QStringLiteral("TRIGGER"), QRect(px, 132, pw2, 16), QColor(192, 192, 192));
    c.cmbTrigCH = combo(client, "cmbTrigCH", {}, QRect(px, 150, pw, 24));
    c.cmbTrigKind = combo(client, "cmbTrigKind", {QStringLiteral("AUTO"), QStringLiteral("NORMAL"), QStringLiteral("SINGLE")},
                          QRect(px + 102, 150, pw, 24));
    // Three buttons of 63 with gaps of 4 fill the panel width of 197. They are checkable but not
    // exclusive, so the code that sets an edge also has to release the other two.
    c.btnRise = button(client, "btnRise", QStringLiteral("RISE"), QRect(px, 180, 63, 26), true);
    c.btnFall = button(client, "btnFall", QStringLiteral("FALL"), QRect(px + 67, 180, 63, 26), true);
    c.btnBoth = button(client, "btnBoth", QStringLiteral("BOTH"), QRect(px + 134, 180, 63, 26), true);

    c.btnSnap = button(client, "btnSnap", QStringLiteral("SNAPSHOT"), QRect(px, 216, pw, 26));
    c.btnCSV = button(client, "btnCSV", QStringLiteral("CSV"), QRect(px + 102, 216, pw, 26));
    c.btnExp = button(client, "btnExp", QStringLiteral("EXPORT"), QRect(px, 246, pw, 26));
    c.btnImp = button(client, "btnImp", QStringLiteral("IMPORT"), QRect(px + 102, 246, pw, 26));

    c.lblMsgUp = label(client, "lblMsgUp", QString(), QRect(px, 280, 150, 22), QColor(0, 255, 0));
    // The font is copied, changed and set again, because font() gives no access to the label's own
    // font.
    QFont big = c.lblMsgUp->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    c.lblMsgUp->setFont(big);
    c.ImgCAL = label(client, "ImgCAL", QStringLiteral("CAL"), QRect(px + 160, 280, 37, 22), Qt::black, Qt::AlignCenter);
    c.ImgCAL->setStyleSheet(QStringLiteral("color: black; background: rgb(255,128,0); font-weight: bold;"));
    // Hidden at the start, but its place is reserved: lblMsgUp is 150 wide and this label begins
    // 160 from the panel's edge.
    c.ImgCAL->hide();
    c.lblMsgDown = label(client, "lblMsgDown", QString(), QRect(px, 304, pw2, 20), QColor(192, 192, 192));

    // The band filter's waveform view, under the status lines; hidden until the FFT viewer filters.
    c.grpIFFTWctrl = new QWidget(client);
    c.grpIFFTWctrl->setObjectName(QStringLiteral("grpIFFTWctrl"));
    // Sits between the lower status line, which ends at y = 324, and the page control at y = 354.
    c.grpIFFTWctrl->setGeometry(px, 326, pw2, 24);
    c.grpIFFTWctrl->setStyleSheet(QStringLiteral(
        "QRadioButton { color: white; }"
        "QRadioButton::indicator { width: 10px; height: 10px; border: 1px solid rgb(192,192,192);"
        " border-radius: 6px; background: black; }"
        "QRadioButton::indicator:checked { background: rgb(0,255,0); }"));
    static const char* const viewNames[3] = {"rdbRawW", "rdbIFFTW", "rdbBothW"};
    static const char* const viewTexts[3] = {"RAW", "IFFT", "BOTH"};
    QRadioButton* views[3];
    // The common parent alone makes the radio buttons exclusive, so no button group is needed; a
    // radio button added to this widget would join the same choice. The last one ends at 132 + 64
    // = 196, just inside the width of 197.
    for (int i = 0; i < 3; ++i) {
        views[i] = new QRadioButton(QLatin1String(viewTexts[i]), c.grpIFFTWctrl);
        views[i]->setObjectName(QLatin1String(viewNames[i]));
        views[i]->setGeometry(i * 66, 2, 64, 20);
        views[i]->setFocusPolicy(Qt::NoFocus);
    }
    c.rdbRawW = views[0], c.rdbIFFTW = views[1], c.rdbBothW = views[2];
    // Raw is chosen before the group is ever shown, so one view is selected from the start.
    c.rdbRawW->setChecked(true);
    c.grpIFFTWctrl->hide();

    // Channel rows under the screen.
    const QStringList probes = {QStringLiteral("1:1"), QStringLiteral("10:1"), QStringLiteral("100:1")};
    const QStringList coupling = {QStringLiteral("DC"), QStringLiteral("AC")};
    for (int ch = 0; ch < 2; ++ch) {
        // The rows start at y = 296 and 324; the second ends at 348, just above the page control
        // at 354.
        const int y = 296 + ch * 28;
        const QColor colour = ch == 0 ? kCh1Colour : kCh2Colour;
        QPushButton* disp = button(client, ch == 0 ? "btnCh1Disp" : "btnCh2Disp", ch == 0 ? QStringLiteral("CH1") : QStringLiteral("CH2"),
                                   QRect(8, y, 60, 24), true);
        disp->setChecked(true);
        // Only the checked state is coloured, so a button that is up shows that its channel is
        // switched off. Both channels start switched on.
        disp->setStyleSheet(QStringLiteral("QPushButton:checked { color: black; background: %1; }").arg(colour.name()));
        QComboBox* range = combo(client, ch == 0 ? "cmbCh1V" : "cmbCh2V", {}, QRect(76, y, 120, 24));
        QComboBox* probe = combo(client, ch == 0 ? "cmbProbeScale1" : "cmbProbeScale2", probes, QRect(202, y, 72, 24));
        QComboBox* acdc = combo(client, ch == 0 ? "cmbACDC1" : "cmbACDC2", coupling, QRect(280, y, 60, 24));
        QLabel* ofs = label(client, ch == 0 ? "lblOfsCH1" : "lblOfsCH2", QString(), QRect(350, y, 130, 24), colour);
        // Each pass fills the fields of one channel. A control added to the row needs its
        // assignment in both branches, or the pointer for one channel is not set here.
        if (ch == 0) {
            c.btnCh1Disp = disp, c.cmbCh1V = range, c.cmbProbeScale1 = probe, c.cmbACDC1 = acdc, c.lblOfsCH1 = ofs;
        } else {
            c.btnCh2Disp = disp, c.cmbCh2V = range, c.cmbProbeScale2 = probe, c.cmbACDC2 = acdc, c.lblOfsCH2 = ofs;
        }
    }
    // Built-in sensor names; a language file replaces them ("MAIN_SENSOR").
    c.cmbAttachSensor = combo(client, "cmbAttachSensor",
                              {QStringLiteral("Probe"), QStringLiteral("Accelerometer 2G"), QStringLiteral("Accelerometer 4G"),
                               QStringLiteral("Accelerometer 8G"), QStringLiteral("Accelerometer 12G"), QStringLiteral("MIC Lo"),
                               QStringLiteral("MIC Hi")},
                              QRect(490, 296, 150, 24));

    // Page control with its tab sheets.
    c.PageControl = new TScopeTabWidget(client);
    c.PageControl->setObjectName(QStringLiteral("PageControl"));
    // Leaves 4 pixels free on each side and above the status bar: 358 is the top edge of 354 plus
    // that gap.
    c.PageControl->setGeometry(4, 354, kClientWidth - 8, kClientHeight - kStatusBarHeight - 358);
    c.PageControl->setFocusPolicy(Qt::NoFocus);
    c.PageControl->tabBar()->setFocusPolicy(Qt::NoFocus);
    // The kTab constants index tabSheets, so the order here must agree with them. sheetCaps runs
    // in parallel, and both lengths are repeated in the loops below.
    static const char* const sheetNames[7] = {"TabMeasurement", "TabMarkers", "TabLogM", "TabSheet1", "tabAdjust", "tabPreT", "tabDebug"};
    static const char* const sheetCaps[7] = {"Measurement", "Markers", "Data Logger", "Adjustment", "Adjustment", "Pre-Trigger", "DEBUG"};
    for (int i = 0; i < 7; ++i) {
        c.tabSheets[i] = tabSheet(sheetNames[i]);
        c.tabCaptions[i] = QLatin1String(sheetCaps[i]);
        // An embedded sheet shows no window title, so the title is free to carry the current
        // caption. Relabelling only the tab's text would not last: the next showTabs takes the
        // caption from here.
        c.tabSheets[i]->setWindowTitle(c.tabCaptions[i]);
    }
    // The sheets are filled before they go into the page control; their children move with them.
    buildMeasurementTab(c.tabSheets[kTabMeasurement], c);
    buildMarkersTab(c.tabSheets[kTabMarkers], c);
    buildPreTrigTab(c.tabSheets[kTabPreT], c);
    // Fits under the sensor list, which ends at y = 320, and stops at x = 650, short of the panel.
    c.lblPreT_Caution = label(client, "lblPreT_Caution", QString(), QRect(490, 326, 160, 24), QColor(255, 128, 0));
    c.lblPreT_Caution->hide();
    // Covers the left 60 pixels of lblMsgUp, so showing both with text at once would print one
    // over the other.
    c.lblPreTProgess = label(client, "lblPreTProgess", QString(), QRect(px, 280, 60, 22), QColor(0, 255, 0));
    c.lblPreTProgess->hide();
    // Every sheet is added once so that it belongs to the page control, then only the mode's tabs stay.
    for (int i = 0; i < 7; ++i) c.PageControl->addTab(c.tabSheets[i], c.tabCaptions[i]);
    // The window starts with the two oscilloscope tabs; the other five sheets stay alive as
    // children of the page control and can be brought back at any time.
    showTabs(c, {kTabMeasurement, kTabMarkers});

    // Status bar: an 18-pixel icon panel and the hint text panel.
    const auto bar = controls::statusBar(client, "Statbar",
                                         QRect(0, kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight));
    c.Statbar = bar.bar;
    c.StatIcon = bar.icon;
    c.StatText = bar.text;

    // Menus.
    c.mnuMode = submenu(menuBar, "mnuMode", QStringLiteral("Mode(&T)"));
    c.mnuOscillo = action(c.mnuMode, "mnuOscillo", QStringLiteral("Oscilloscope(&O)"), true);
    c.mnuLogger = action(c.mnuMode, "mnuLogger", QStringLiteral("Data logger(&L)"), true);
    // The menu is created on the menu bar but not added to it. It becomes visible only as a
    // submenu of mnuMode, at the place where addMenu is called below, between the logger and
    // pre-trigger entries.
    c.mnuPrint = submenu(menuBar, "mnuPrint", QStringLiteral("Print(&R)"));
    c.mnuPrtNormal = action(c.mnuPrint, "mnuPrtNormal", QStringLiteral("Color"));
    c.mnuPrtInverse = action(c.mnuPrint, "mnuPrtInverse", QStringLiteral("Monochrome"));
    c.mnuMode->addMenu(c.mnuPrint);
    c.mnuPreT = action(c.mnuMode, "mnuPreT", QStringLiteral("Pre-trigger(&P)"), true);
    c.mnuPointDetector = action(c.mnuMode, "mnuPointDetector", QStringLiteral("Save as REP(Point detector)(&D)"));
    c.mnuMode->addSeparator();
    c.mnuExit = action(c.mnuMode, "mnuExit", QStringLiteral("Exit(&X)"));
    // The logger and pre-trigger modes are offered once the unit is connected.
    c.mnuLogger->setEnabled(false);
    c.mnuPreT->setEnabled(false);
    // Disabling the menu itself greys out its entry in mnuMode, so its two actions need no change
    // of their own.
    c.mnuPrint->setEnabled(false);
    c.mnuPointDetector->setEnabled(false);
    menuBar->addMenu(c.mnuMode);

    c.mnuDisp = submenu(menuBar, "mnuDisp", QStringLiteral("Waveform(&W)"));
    // An action group is exclusive by default, so checking one entry clears the others. All three
    // must be in it before the first is checked.
    auto* dispGroup = new QActionGroup(c.mnuDisp);
    c.mnuDispCh1 = action(c.mnuDisp, "mnuDispCh1", QStringLiteral("CH1"), true);
    c.mnuDispCh2 = action(c.mnuDisp, "mnuDispCh2", QStringLiteral("CH2"), true);
    c.mnuDispBoth = action(c.mnuDisp, "mnuDispBoth", QStringLiteral("BOTH"), true);
    for (QAction* a : {c.mnuDispCh1, c.mnuDispCh2, c.mnuDispBoth}) dispGroup->addAction(a);
    c.mnuDispBoth->setChecked(true);
    menuBar->addMenu(c.mnuDisp);

    c.mnuAutoM = submenu(menuBar, "mnuAutoM", QStringLiteral("Measurement(&M)"));
    auto* amGroup = new QActionGroup(c.mnuAutoM);
    c.mnuAMNone = action(c.mnuAutoM, "mnuAMNone", QStringLiteral("None"), true);
    c.mnuAMCH1 = action(c.mnuAutoM, "mnuAMCH1", QStringLiteral("CH1"), true);
    c.mnuAMCH2 = action(c.mnuAutoM, "mnuAMCH2", QStringLiteral("CH2"), true);
    c.mnuAMBoth = action(c.mnuAutoM, "mnuAMBoth", QStringLiteral("BOTH"), true);
    for (QAction* a : {c.mnuAMNone, c.mnuAMCH1, c.mnuAMCH2, c.mnuAMBoth}) amGroup->addAction(a);
    // The measurement menu starts at "None", which fits the empty value labels on the measurement
    // tab.
    c.mnuAMNone->setChecked(true);
    menuBar->addMenu(c.mnuAutoM);

    c.mnuCalcW = submenu(menuBar, "mnuCalcW", QStringLiteral("Calculation(&C)"));
    c.mnuCalcNone = action(c.mnuCalcW, "mnuCalcNone", QStringLiteral("None"), true);
    c.mnuFFT = action(c.mnuCalcW, "mnuFFT", QStringLiteral("FFT"), true);
    c.mnuXY = action(c.mnuCalcW, "mnuXY", QStringLiteral("X-Y"), true);
    c.mnuSpectro = action(c.mnuCalcW, "mnuSpectro", QStringLiteral("Spectrogram"), true);
    // These entries are in no action group, unlike the two menus above, so Qt does not clear
    // "None" when another entry is checked; the code that changes the choice has to set every
    // mark.
    c.mnuCalcNone->setChecked(true);
    // The analysis windows are separate programs' parts that are not part of this window yet.
    c.mnuFFT->setEnabled(false);
    c.mnuXY->setEnabled(false);
    c.mnuSpectro->setEnabled(false);
    menuBar->addMenu(c.mnuCalcW);

    c.mnuReset = submenu(menuBar, "mnuReset", QStringLiteral("Reset(&R)"));
    c.mnuOfs = submenu(menuBar, "mnuOfs", QStringLiteral("Offset"));
    c.mnuOfsResetCH1 = action(c.mnuOfs, "mnuOfsResetCH1", QStringLiteral("CH1"));
    c.mnuOfsResetCH2 = action(c.mnuOfs, "mnuOfsResetCH2", QStringLiteral("CH2"));
    // The offset menu hangs inside the reset menu, above "Initialization", because menu entries
    // appear in the order in which they are added.
    c.mnuReset->addMenu(c.mnuOfs);
    c.mnuResetAll = action(c.mnuReset, "mnuResetAll", QStringLiteral("Initialization"));
    menuBar->addMenu(c.mnuReset);

    // Starts empty; the menu has no language entries at this point.
    c.mnuLang = submenu(menuBar, "mnuLang", QStringLiteral("Language(&G)"));
    menuBar->addMenu(c.mnuLang);
}

// Shows exactly the given sheets, in the order of the list, with the first one as the current tab.
// Each number must be a valid index into tabSheets, as it is not checked.
void showTabs(MainControls& c, std::initializer_list<int> tabs)
{
    QTabWidget* pc = c.PageControl;
    // Removing and adding tabs changes the current page several times. With the signals blocked,
    // no currentChanged handler runs on a half-built set, but none runs for the final page either,
    // so a caller that needs that reaction must start it itself.
    const QSignalBlocker block(pc);
    while (pc->count() > 0) pc->removeTab(0);
    // A relabelled sheet keeps its caption as its window title while it is out of the control.
    for (int t : tabs) {
        // An empty title falls back to the built-in caption, so a tab never appears without text
        // for lack of a title.
        const QString title = c.tabSheets[t]->windowTitle();
        pc->addTab(c.tabSheets[t], title.isEmpty() ? c.tabCaptions[t] : title);
    }
}

}  // namespace varnelta::mainwin
