/*
 * Creates the fixed-pixel controls of the analyzer window and stores the pointers other code needs
 * in a Form1Controls. buildForm1Controls is the entry point: it runs one builder per region
 * (settings bar, graph with its knobs and slider, control panel, trigger panel, tabs, status bar,
 * menus), and each builder parents its widgets to the client area or to a panel inside it, so Qt
 * deletes them while the struct only borrows them. No signals are connected here and no recording
 * is read, so texts start as placeholders and many controls start disabled or hidden. Two helpers,
 * selectorSheet and placeTimeLabel, serve later restyling and relabelling of controls that already
 * exist.
 */
#include "AnalyzerWindowLayout.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

#include "AnalyzerGraph.h"
#include "ControlMakers.h"
#include "KnobImage.h"

namespace varnelta::analyzer {

// The position in this table is the index of the speed combo, so the order must match whatever
// interprets that index. The first character is a full-width X (U+FF38), not an ASCII one; the
// strings therefore have to be decoded with QString::fromUtf8, as buildControlPanel does, because
// a Latin-1 conversion would garble them.
const char* const kSpeedTexts[6] = {"\uff38 1", "\uff38 10", "\uff38 50", "\uff38 100", "\uff38 500", "\uff38 1000"};

namespace {

using controls::action;
using controls::combo;
using controls::label;
using controls::submenu;

// The same colour is written out as rgb(30,30,30) for the selected tab in buildPageControl's style
// sheet. Change both together, or the selected tab no longer blends into its page.
const QColor kSheet(30, 30, 30);
const QColor kGrey(160, 160, 160);

// Returns a page without a parent, so the caller must hand it to an owner; buildPageControl does
// so with addTab or setParent. Auto-fill is needed because a child widget does not otherwise paint
// its palette's Window colour and the parent would show through.
QWidget* sheet(const char* name)
{
    auto* w = new QWidget;
    w->setObjectName(QLatin1String(name));
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kSheet);
    p.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(p);
    return w;
}

// Labels are children of pnlSetting, so their coordinates are relative to the bar. The CH2 group
// repeats the CH1 group 228 px further right (34 becomes 262, 70 becomes 298), so a shift in one
// group needs the same shift in the other. The "CH1" and "CH2" captions are not stored in the
// struct and can be reached only by object name.
void buildSettingBar(QWidget* client, Form1Controls& c)
{
    c.pnlSetting = new QWidget(client);
    c.pnlSetting->setObjectName(QStringLiteral("pnlSetting"));
    c.pnlSetting->setGeometry(0, 4, kClientWidth, 26);
    QWidget* p = c.pnlSetting;
    label(p, "lblSetCh1", QStringLiteral("CH1"), QRect(34, 2, 34, 22), graph_colour::kCH1);
    c.lblCh1Div = label(p, "lblCh1Div", QStringLiteral("--V/div"), QRect(70, 2, 92, 22), graph_colour::kCH1);
    c.lblCh1Att = label(p, "lblCh1Att", QStringLiteral("--"), QRect(164, 2, 46, 22), graph_colour::kCH1);
    c.lblCh1Cpl = label(p, "lblCh1Cpl", QStringLiteral("--"), QRect(212, 2, 30, 22), graph_colour::kCH1);
    label(p, "lblSetCh2", QStringLiteral("CH2"), QRect(262, 2, 34, 22), graph_colour::kCH2);
    c.lblCh2Div = label(p, "lblCh2Div", QStringLiteral("--V/div"), QRect(298, 2, 92, 22), graph_colour::kCH2);
    c.lblCh2Att = label(p, "lblCh2Att", QStringLiteral("--"), QRect(392, 2, 46, 22), graph_colour::kCH2);
    c.lblCh2Cpl = label(p, "lblCh2Cpl", QStringLiteral("--"), QRect(440, 2, 30, 22), graph_colour::kCH2);
    c.lblTimeDiv = label(p, "lblTimeDiv", QStringLiteral("--S/div"), QRect(496, 2, 100, 22));
    c.lblSample = label(p, "lblSample", QStringLiteral("--S"), QRect(600, 2, 70, 22));
    c.lblTrig = label(p, "lblTrig", QStringLiteral("TRIG:"), QRect(690, 2, 44, 22), graph_colour::kCH1);
    c.lblTrigVal = label(p, "lblTrigVal", QStringLiteral("--V"), QRect(736, 2, 110, 22), graph_colour::kCH1);
    c.lblAttachedSensor = label(p, "lblAttachedSensor", QStringLiteral("Probe"), QRect(860, 2, 220, 22),
                                QColor(192, 192, 192), Qt::AlignRight | Qt::AlignVCenter);
}

void buildGraphArea(QWidget* client, Form1Controls& c)
{
    // The graph is created before the markers and knobs because Qt stacks later siblings above
    // earlier ones; created last, it would cover those that overlap it.
    c.ImageGraph = new TAnalyzerGraph(client);
    c.ImageGraph->move(kGraphLeft, kGraphTop);
    // Both values are one past the graph's last pixel, so a control placed at `bottom` starts
    // directly below the graph.
    const int right = kGraphLeft + kGraphW, bottom = kGraphTop + kGraphH;
    // The marker is 15 px wide and starts 16 px left of the graph, which leaves one free column
    // between them. Its y of 0 is only a placeholder, and both markers stay hidden until code that
    // knows the channel positions places them.
    c.imgCh1 = label(client, "imgCh1", QStringLiteral("1"), QRect(kGraphLeft - 16, 0, 15, 13), Qt::black, Qt::AlignCenter);
    c.imgCh1->setStyleSheet(QStringLiteral("color: black; background: %1; font-size: 9px;").arg(graph_colour::kCH1.name()));
    c.imgCh2 = label(client, "imgCh2", QStringLiteral("2"), QRect(kGraphLeft - 16, 0, 15, 13), Qt::black, Qt::AlignCenter);
    c.imgCh2->setStyleSheet(QStringLiteral("color: black; background: %1; font-size: 9px;").arg(graph_colour::kCH2.name()));
    c.imgCh1->hide();
    c.imgCh2->hide();

    // The X knobs sit under the graph and the Y and trigger knobs to its right, with the triangle
    // look chosen by the flag. Knobs of a group start on the same spot and must be moved apart
    // before they can be told apart. All four cursor knobs begin in the CH1 colour.
    c.imgX1 = new TKnobImage("imgX1", TKnobLook::triangle(true), graph_colour::kCH1, client);
    c.imgX2 = new TKnobImage("imgX2", TKnobLook::triangle(true), graph_colour::kCH1, client);
    for (TKnobImage* k : {c.imgX1, c.imgX2}) k->move(kGraphLeft, bottom);
    c.imgY1 = new TKnobImage("imgY1", TKnobLook::triangle(false), graph_colour::kCH1, client);
    c.imgY2 = new TKnobImage("imgY2", TKnobLook::triangle(false), graph_colour::kCH1, client);
    c.imgTrig = new TKnobImage("imgTrig", TKnobLook::triangle(false), graph_colour::kTrigLine, client);
    for (TKnobImage* k : {c.imgY1, c.imgY2, c.imgTrig}) k->move(right + 1, kGraphTop);
    c.imgTrig->hide();

    // Nine labels mark the edges of eight divisions. Multiplying before dividing keeps rounding
    // from adding up: i = 8 gives exactly kGraphLeft + kGraphW even when the width is not a
    // multiple of 8. Object names count from 1 while the array counts from 0, so lblTime1 is
    // lblTime[0].
    for (int i = 0; i < 9; ++i) {
        const int col = kGraphLeft + (i * kGraphW) / 8;
        const QByteArray name = "lblTime" + QByteArray::number(i + 1);
        // The 100 px box is centred on its column by starting 50 px to the left. placeTimeLabel
        // later replaces x and width but keeps the y and height set here.
        c.lblTime[size_t(i)] = label(client, name.constData(), QString(), QRect(col - 50, bottom + 14, 100, 16),
                                     QColor(192, 192, 192), Qt::AlignHCenter | Qt::AlignVCenter);
        c.lblTime[size_t(i)]->hide();
    }

    // The range equals the widget's width in pixels, so a slider value is a position on that scale
    // and not a data offset; code using it has to convert. ClickFocus lets a mouse click give the
    // slider the keyboard, while the Tab key skips it.
    c.TrackBar1 = new QSlider(Qt::Horizontal, client);
    c.TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    c.TrackBar1->setGeometry(kGraphLeft - 12, bottom + 32, kTrackBarWidth, 22);
    c.TrackBar1->setRange(0, kTrackBarWidth);
    c.TrackBar1->setEnabled(false);
    c.TrackBar1->setFocusPolicy(Qt::ClickFocus);
    // A thin bar under the slider that shows a selected range. The attribute makes Qt paint the
    // style sheet background on a bare QWidget.
    c.TrackBar1Sel = new QWidget(client);
    c.TrackBar1Sel->setObjectName(QStringLiteral("TrackBar1Selection"));
    c.TrackBar1Sel->setAttribute(Qt::WA_StyledBackground);
    c.TrackBar1Sel->setStyleSheet(QStringLiteral("background: rgb(0, 120, 215);"));
    // QRect::bottom() is y + height - 1, hence the + 1: the slider's top is at bottom + 32 and it
    // is 22 px high, so the bar starts at bottom + 54, the first row below it. The width of 0
    // means that nothing is selected yet.
    c.TrackBar1Sel->setGeometry(c.TrackBar1->x() + 6, c.TrackBar1->geometry().bottom() + 1, 0, 3);
}

// Fills the left column, from x = 10 to 264, starting at y0. The two buttons get neither text nor
// icon here, and NoFocus keeps them from taking the keyboard when clicked, so a later key press
// does not trigger them.
void buildControlPanel(QWidget* client, Form1Controls& c)
{
    constexpr int y0 = 350;
    c.btnRunStop = new QPushButton(client);
    c.btnRunStop->setObjectName(QStringLiteral("btnRunStop"));
    c.btnRunStop->setGeometry(10, y0 + 4, 64, 40);
    c.btnRunStop->setFocusPolicy(Qt::NoFocus);
    c.btnPlayFin = new QPushButton(client);
    c.btnPlayFin->setObjectName(QStringLiteral("btnPlayFin"));
    c.btnPlayFin->setGeometry(80, y0 + 4, 64, 40);
    c.btnPlayFin->setFocusPolicy(Qt::NoFocus);
    c.Label1 = label(client, "Label1", QStringLiteral("Speed"), QRect(154, y0 + 2, 110, 18));
    QStringList speeds;
    for (const char* s : kSpeedTexts) speeds << QString::fromUtf8(s);
    c.cmbSpeed = combo(client, "cmbSpeed", speeds, QRect(154, y0 + 20, 110, 24));
    c.cmbSpeed->setEnabled(false);

    // The box has no title and serves as frame and as parent: radio buttons with the same parent
    // exclude each other, so moving one out of the box would break the one-of-three choice.
    c.grpIFFTWctrl = new QGroupBox(client);
    c.grpIFFTWctrl->setObjectName(QStringLiteral("grpIFFTWctrl"));
    c.grpIFFTWctrl->setGeometry(10, y0 + 54, 254, 34);
    c.grpIFFTWctrl->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid rgb(90,90,90); }"));
    const char* const rdbNames[3] = {"rdbRawW", "rdbIFFTW", "rdbBothW"};
    const char* const lblNames[3] = {"lblRawW", "lblIFFTW", "lblBothW"};
    const char* const texts[3] = {"RAW", "IFFT", "BOTH"};
    QRadioButton* r[3];
    QLabel* l[3];
    // The buttons carry no text of their own; each caption is a separate label 20 px to the right.
    // With a step of 82 the buttons stand at 8, 90 and 172, and the last caption ends at 242,
    // inside the 254 px box. The index order RAW, IFFT, BOTH is the order in which the window
    // names its wave views.
    for (int i = 0; i < 3; ++i) {
        r[i] = new QRadioButton(c.grpIFFTWctrl);
        r[i]->setObjectName(QLatin1String(rdbNames[i]));
        r[i]->setGeometry(8 + i * 82, 8, 20, 20);
        r[i]->setFocusPolicy(Qt::NoFocus);
        l[i] = label(c.grpIFFTWctrl, lblNames[i], QLatin1String(texts[i]), QRect(28 + i * 82, 8, 50, 20));
    }
    c.rdbRawW = r[0], c.rdbIFFTW = r[1], c.rdbBothW = r[2];
    c.lblRawW = l[0], c.lblIFFTW = l[1], c.lblBothW = l[2];
    // One button has to be checked at the start, since an exclusive group begins with none
    // selected.
    c.rdbRawW->setChecked(true);

    // The entries below are chosen by index, so replacement texts must keep the same seven sensors
    // in the same order. Unlike the speed combo, this one is left enabled here.
    label(client, "lblSensorCaption", QStringLiteral("Attached sensor"), QRect(10, y0 + 96, 254, 18));
    // Built-in sensor names; a language file replaces them ("MAIN_SENSOR").
    c.cmbAttachedSensor = combo(client, "cmbAttachedSensor",
                                {QStringLiteral("Probe"), QStringLiteral("Accelerometer 2G"), QStringLiteral("Accelerometer 4G"),
                                 QStringLiteral("Accelerometer 8G"), QStringLiteral("Accelerometer 12G"),
                                 QStringLiteral("MIC Lo"), QStringLiteral("MIC Hi")},
                                QRect(10, y0 + 114, 254, 24));
}

// Everything inside is a child of the frame and uses frame coordinates. The height is computed so
// that the frame ends 4 px above the status bar, whatever the client height is.
void buildTriggerPanel(QWidget* client, Form1Controls& c)
{
    constexpr int x0 = 280, y0 = 350;
    auto* frame = new QWidget(client);
    frame->setObjectName(QStringLiteral("pnlTrigSearch"));
    frame->setGeometry(x0, y0, 270, kClientHeight - kStatusBarHeight - y0 - 4);
    // The selector names the frame by its object name so that the border applies to it alone; a
    // bare rule would also draw borders around the labels inside.
    frame->setStyleSheet(QStringLiteral("#pnlTrigSearch { border: 1px solid rgb(90,90,90); }"));
    c.chkTrigSerch = new QCheckBox(frame);
    c.chkTrigSerch->setObjectName(QStringLiteral("chkTrigSerch"));
    c.chkTrigSerch->setGeometry(8, 6, 20, 20);
    c.chkTrigSerch->setFocusPolicy(Qt::NoFocus);
    c.chkTrigSerch->setEnabled(false);
    // The caption is separate from the textless check box. It is drawn grey to look inactive
    // instead of being disabled with the controls at the end of this function.
    c.lblTrigSearch = label(frame, "lblTrigSearch", QStringLiteral("Trigger search"), QRect(30, 6, 200, 20), kGrey);
    c.Label3 = label(frame, "Label3", QStringLiteral("Channel"), QRect(8, 34, 80, 22));
    c.cmbTrig = combo(frame, "cmbTrig", {QStringLiteral("CH1"), QStringLiteral("CH2")}, QRect(92, 34, 100, 24));
    c.Label7 = label(frame, "Label7", QStringLiteral("Edge"), QRect(8, 62, 80, 22));
    c.cmbTrigEdge = combo(frame, "cmbTrigEdge", {QStringLiteral("RISE"), QStringLiteral("FALL"), QStringLiteral("BOTH")},
                          QRect(92, 62, 100, 24));
    c.Label8 = label(frame, "Label8", QStringLiteral("Mode"), QRect(8, 90, 80, 22));
    c.cmbTrigMode = combo(frame, "cmbTrigMode", {QStringLiteral("AUTO"), QStringLiteral("SINGLE")}, QRect(92, 90, 100, 24));
    c.Label9 = label(frame, "Label9", QStringLiteral("Counter"), QRect(8, 120, 80, 22));
    c.Edit2 = new QLineEdit(QStringLiteral("9999"), frame);
    c.Edit2->setObjectName(QStringLiteral("Edit2"));
    c.Edit2->setGeometry(92, 120, 100, 24);
    c.Edit2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Seven digits at most means the largest entry is 9999999, which fits a 32-bit int. The
    // pattern also accepts an empty field, so code that reads the counter must cope with empty
    // text. The validator is a child of the edit field and is deleted with it.
    c.Edit2->setMaxLength(7);
    c.Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,7}")), c.Edit2));
    c.Label12 = label(frame, "Label12", QStringLiteral("Fixed"), QRect(200, 120, 56, 24), Qt::white, Qt::AlignCenter);
    c.lblTrigSerched = label(frame, "lblTrigSerched", QStringLiteral("0"), QRect(92, 150, 100, 22), Qt::white,
                             Qt::AlignRight | Qt::AlignVCenter);
    // The search settings start disabled as one group, and the check box was disabled above. The
    // explicit list type is needed because the pointers have different classes and a plain brace
    // list would not compile.
    for (QWidget* w : std::initializer_list<QWidget*>{c.Label3, c.cmbTrig, c.Label7, c.cmbTrigEdge, c.Label8, c.cmbTrigMode,
                                                      c.Label9, c.Edit2, c.Label12, c.lblTrigSerched})
        w->setEnabled(false);
}

// Values are kept in lblMeas[channel][item], while captions are not stored and must be found by
// object name. The name tables and `caps` share one item order. If kMeasCount grows, extend all of
// them: the missing entries would be null pointers.
void buildMeasurementTab(QWidget* tab, Form1Controls& c)
{
    // Captions by channel: MAX, MIN, P-P, MEAN, AVG, FPEAK, FFTMAX (the names the language file
    // relabels; the AVG captions keep their text).
    static const char* const capNames[2][kMeasCount] = {
        {"Label28", "Label29", "Label22", "Label31", "LabelAvg1", "Label32", "Label30"},
        {"Label21", "Label23", "Label24", "Label25", "LabelAvg2", "Label26", "Label27"}};
    static const char* const valNames[2][kMeasCount] = {
        {"lblCH1Max", "lblCH1Min", "lblCH1PP", "lblCH1Mean", "lblCh1Avg", "lblCH1Fpeak", "lblCH1FMax"},
        {"lblCH2Max", "lblCH2Min", "lblCH2PP", "lblCH2Mean", "lblCh2Avg", "lblCH2Fpeak", "lblCH2FMax"}};
    static const char* const caps[kMeasCount] = {"MAX", "MIN", "P-P", "MEAN", "AVG", "FPEAK", "FFTMAX"};
    // CH1 starts at x = 12 and CH2 at 274. Rows are 22 px apart from y = 24, so FFTMAX (i = 6)
    // lands at y = 156. A CH1 value ends at x = 244, which leaves 30 px before the CH2 block.
    for (int ch = 0; ch < 2; ++ch) {
        const int x0 = 12 + ch * 262;
        const QColor colour = ch == 0 ? graph_colour::kCH1 : graph_colour::kCH2;
        label(tab, ch == 0 ? "lblMeasCH1" : "lblMeasCH2", ch == 0 ? QStringLiteral("CH1") : QStringLiteral("CH2"),
              QRect(x0, 4, 60, 18), colour);
        for (int i = 0; i < kMeasCount; ++i) {
            const int y = 24 + i * 22;
            label(tab, capNames[ch][i], QLatin1String(caps[i]), QRect(x0, y, 70, 20));
            c.lblMeas[size_t(ch)][size_t(i)] = label(tab, valNames[ch][i], QString(), QRect(x0 + 72, y, 160, 20), colour,
                                                    Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

void buildMarkersTab(QWidget* tab, Form1Controls& c)
{
    static const char* const capNames[7] = {"lblL1", "lblL2", "lblDX", "lblFreq", "lblL3", "lblL4", "lblDY"};
    // The triangle sign is outside Latin-1, which is why these captions go through fromUtf8 and
    // not QLatin1String as on the other tabs.
    static const char* const caps[7] = {"Cursor X1", "Cursor X2", "\u22bfX", "Freq", "Cursor Y1", "Cursor Y2", "\u22bfY"};
    static const char* const valNames[7] = {"lblX1", "lblX2", "lblDX1", "lblFreqVal", "lblY1", "lblY2", "lblDY1"};
    QLabel* caption[7];
    QLabel* val[7];
    // Entries 0 to 3 fill the left column and 4 to 6 the right one, which starts again at the top:
    // i = 4 gives column 1, row 0, so x = 274 and y = 40, level with "Cursor X1".
    for (int i = 0; i < 7; ++i) {
        const int col = i < 4 ? 0 : 1, row = i < 4 ? i : i - 4;
        const int x = 12 + col * 262, y = 40 + row * 26;
        caption[i] = label(tab, capNames[i], QString::fromUtf8(caps[i]), QRect(x, y, 80, 22), graph_colour::kCH1);
        val[i] = label(tab, valNames[i], QStringLiteral("--"), QRect(x + 82, y, 150, 22), graph_colour::kCH1,
                       Qt::AlignRight | Qt::AlignVCenter);
    }
    // These assignments depend on the order of the three tables above; inserting an entry shifts
    // the indices here and in markerTexts.
    c.lblX1 = val[0], c.lblX2 = val[1], c.lblDX1 = val[2], c.lblFreqVal = val[3];
    c.lblY1 = val[4], c.lblY2 = val[5], c.lblDY1 = val[6];
    // Holds all fourteen labels, but not in table order: first the captions of X1, X2, Y1 and Y2,
    // then their values, then caption and value pairs for the X difference, the Y difference and
    // the frequency. Code that picks labels by position relies on this grouping.
    c.markerTexts = {caption[0], caption[1], caption[4], caption[5], val[0], val[1], val[4], val[5],
                     caption[2], val[2], caption[6], val[6], caption[3], val[3]};
    c.cmbCursor = combo(tab, "cmbCursor", {QStringLiteral("CH1"), QStringLiteral("CH2")}, QRect(12, 8, 100, 24));
    c.cmbCursor->setEnabled(false);
}

// The three tables run in parallel, and the index is also the position in lblHdr, so whatever
// fills the values must use the same order.
void buildInfoTab(QWidget* tab, Form1Controls& c)
{
    static const char* const capNames[12] = {"Label19", "Label20", "Label10", "Label2", "Label33", "Label15",
                                             "Label13", "Label14", "Label16", "Label17", "Label18", "Label35"};
    static const char* const caps[12] = {"CH1 Position", "CH2 Position", "Measurement time", "Sampling",
                                         "Trigger Setting", "Start trigger CH", "Start trigger Edge", "Start trigger Level",
                                         "End trigger CH", "End trigger Edge", "End trigger Level", "Measurement Status"};
    static const char* const valNames[12] = {"lblHdrCh1Pos", "lblHdrCh2Pos", "lblHdrMesTime", "lblHdrSampleTime",
                                             "lblHdrTrigSetting", "lblHdrStartCh", "lblHdrStartEdge", "lblHdrStartLevel",
                                             "lblHdrEndCh", "lblHdrEndEdge", "lblHdrEndLevel", "lblHdrMeasStat"};
    // Six rows per column: i = 7 gives column 1, row 1, so the caption is at x = 274, y = 33 and
    // its value at x = 404.
    for (int i = 0; i < 12; ++i) {
        const int col = i < 6 ? 0 : 1, row = i % 6;
        const int x = 8 + col * 266, y = 6 + row * 27;
        label(tab, capNames[i], QLatin1String(caps[i]), QRect(x, y, 128, 22), QColor(192, 192, 192));
        c.lblHdr[size_t(i)] = label(tab, valNames[i], QStringLiteral("--"), QRect(x + 130, y, 124, 22));
    }
}

void buildPageControl(QWidget* client, Form1Controls& c)
{
    c.PageControl1 = new QTabWidget(client);
    c.PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Leaves 4 px free at the right edge and 2 px above the status bar.
    c.PageControl1->setGeometry(556, 350, kClientWidth - 560, kClientHeight - kStatusBarHeight - 352);
    c.PageControl1->setFocusPolicy(Qt::NoFocus);
    // The tab bar is a widget of its own with its own focus policy, so setting the policy on the
    // tab widget alone would still let the tabs take the keyboard.
    c.PageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
    c.PageControl1->setStyleSheet(QStringLiteral(
        "QTabBar::tab { color: black; background: rgb(238,243,239); padding: 3px 12px; }"
        "QTabBar::tab:selected { color: white; background: rgb(30,30,30); }"
        "QTabWidget::pane { border: 1px solid rgb(90,90,90); }"));
    c.TabMeasurement = sheet("TabMeasurement");
    c.TabMarkers = sheet("TabMarkers");
    c.TabInfo = sheet("TabInfo");
    c.TabSheet1 = sheet("TabSheet1");  // the diagnostic tab ("#debug"), never shown
    // The pages are filled while they have no parent; addTab then makes the tab widget their
    // owner.
    buildMeasurementTab(c.TabMeasurement, c);
    buildMarkersTab(c.TabMarkers, c);
    buildInfoTab(c.TabInfo, c);
    c.PageControl1->addTab(c.TabMeasurement, QStringLiteral("Measurement"));
    c.PageControl1->addTab(c.TabMarkers, QStringLiteral("Markers"));
    c.PageControl1->addTab(c.TabInfo, QStringLiteral("Info"));
    // This page is not added as a tab, so it needs the client as owner to be deleted with the
    // window. The explicit hide() is required as well, because showing a parent also shows
    // children that were not hidden explicitly.
    c.TabSheet1->setParent(client);
    c.TabSheet1->hide();
}

void buildStatusBar(QWidget* client, Form1Controls& c)
{
    // Docked to the lower edge over the full width. The trigger panel and the tab widget subtract
    // the same kStatusBarHeight, so a change to it moves all three.
    const auto bar = controls::statusBar(client, "StatusBar1",
                                         QRect(0, kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight));
    c.StatusBar1 = bar.bar;
    c.StatIcon = bar.icon;
    c.StatText = bar.text;
}

// QMenu parents are set at creation because addMenu does not take ownership. The order of the
// addMenu calls gives the order on the bar. Shortcuts run on without a gap from Shift+F1 to
// Shift+F10 over the Waveform, Measurement and Calculation menus, so a new entry in between means
// renumbering or another key.
void buildMenus(QMenuBar* menuBar, Form1Controls& c)
{
    c.menuDataFile = submenu(menuBar, "menuDataFile", QStringLiteral("File(&F)"));
    c.menuFileOpen = action(c.menuDataFile, "menuFileOpen", QStringLiteral("Open"), false, QKeySequence(Qt::CTRL | Qt::Key_O));
    c.mnuPrint = submenu(menuBar, "mnuPrint", QStringLiteral("Print"));
    c.mnuPrtNormal = action(c.mnuPrint, "mnuPrtNormal", QStringLiteral("Color"));
    c.mnuPrtInverse = action(c.mnuPrint, "mnuPrtInverse", QStringLiteral("Monochrome"));
    // The print menu is created with the menu bar as parent but inserted only here, so it appears
    // inside File, between Open and CSV Output.
    c.menuDataFile->addMenu(c.mnuPrint);
    c.mnuCSV = action(c.menuDataFile, "mnuCSV", QStringLiteral("CSV Output"));
    c.menuDataFile->addSeparator();
    c.mnuExit = action(c.menuDataFile, "mnuExit", QStringLiteral("Exit"));
    menuBar->addMenu(c.menuDataFile);

    c.menuWavDisp = submenu(menuBar, "menuWavDisp", QStringLiteral("Waveform(&W)"));
    // These three entries are in no action group and none is ticked here, so Qt does not clear one
    // tick when another is set; the code that handles the choice has to keep them consistent.
    c.mnuDispCh1 = action(c.menuWavDisp, "mnuDispCh1", QStringLiteral("CH1"), true, QKeySequence(Qt::SHIFT | Qt::Key_F1));
    c.mnuDispCh2 = action(c.menuWavDisp, "mnuDispCh2", QStringLiteral("CH2"), true, QKeySequence(Qt::SHIFT | Qt::Key_F2));
    c.mnuDispBoth = action(c.menuWavDisp, "mnuDispBoth", QStringLiteral("BOTH"), true, QKeySequence(Qt::SHIFT | Qt::Key_F3));
    menuBar->addMenu(c.menuWavDisp);

    c.menuAutoMeasure = submenu(menuBar, "menuAutoMeasure", QStringLiteral("Measurement(&M)"));
    // A QActionGroup is exclusive by default: ticking one of the four clears the others without
    // further code.
    auto* amGroup = new QActionGroup(c.menuAutoMeasure);
    c.mnuAMNone = action(c.menuAutoMeasure, "mnuAMNone", QStringLiteral("None"), true, QKeySequence(Qt::SHIFT | Qt::Key_F4));
    c.mnuAMCh1 = action(c.menuAutoMeasure, "mnuAMCh1", QStringLiteral("CH1"), true, QKeySequence(Qt::SHIFT | Qt::Key_F5));
    c.mnuAMCh2 = action(c.menuAutoMeasure, "mnuAMCh2", QStringLiteral("CH2"), true, QKeySequence(Qt::SHIFT | Qt::Key_F6));
    c.mnuAMBoth = action(c.menuAutoMeasure, "mnuAMBoth", QStringLiteral("BOTH"), true, QKeySequence(Qt::SHIFT | Qt::Key_F7));
    for (QAction* a : {c.mnuAMNone, c.mnuAMCh1, c.mnuAMCh2, c.mnuAMBoth}) amGroup->addAction(a);
    c.mnuAMNone->setChecked(true);
    menuBar->addMenu(c.menuAutoMeasure);

    c.menuWavCalc = submenu(menuBar, "menuWavCalc", QStringLiteral("Calculation(&C)"));
    // No group here, unlike the Measurement menu, so the FFT and X-Y ticks can stand together, and
    // None is not cleared by Qt when one of them is chosen.
    c.mnuWCNone = action(c.menuWavCalc, "mnuWCNone", QStringLiteral("None"), true, QKeySequence(Qt::SHIFT | Qt::Key_F8));
    c.mnuFFT1 = action(c.menuWavCalc, "mnuFFT1", QStringLiteral("FFT"), true, QKeySequence(Qt::SHIFT | Qt::Key_F9));
    c.mnuXY1 = action(c.menuWavCalc, "mnuXY1", QStringLiteral("X-Y"), true, QKeySequence(Qt::SHIFT | Qt::Key_F10));
    c.mnuWCNone->setChecked(true);
    menuBar->addMenu(c.menuWavCalc);

    c.mnuLang = submenu(menuBar, "mnuLang", QStringLiteral("Language(&G)"));
    menuBar->addMenu(c.mnuLang);
}

}  // namespace

// Style for a combo box in a channel's colour with black text, and a darker shade while disabled.
// darker(170) divides the brightness by 1.7: #ffff00 has brightness 255, which becomes 150, so the
// disabled background is #969600.
QString selectorSheet(const QColor& c)
{
    return QStringLiteral("QComboBox { background: %1; color: black; } QComboBox:disabled { background: %2; color: #404040; }")
        .arg(c.name(), c.darker(170).name());
}

// Fits a time label to its text and centres it on grid column i, from 0 to 8, using the same
// column formula as buildGraphArea. Call it after the text or font has changed, since the width is
// measured from both.
void placeTimeLabel(QLabel* l, int i)
{
    const int col = kGraphLeft + (i * kGraphW) / 8;
    const int w = l->fontMetrics().horizontalAdvance(l->text()) + 6;
    // Keeps the outer labels inside the client area. A text of 54 px gives w = 60; on a column at
    // x = 20 the centred start would be -10 and becomes 0. std::clamp needs its lower bound not
    // above the upper one, so w must not exceed kClientWidth.
    const int x = std::clamp(col - w / 2, 0, kClientWidth - w);
    l->setGeometry(x, l->y(), w, l->height());
}

// Call once per window, before other code uses the pointers in `c`; a second call would create a
// second set of widgets and overwrite the pointers to the first. Later regions are stacked above
// earlier ones where they overlap, so the order of the calls matters.
void buildForm1Controls(QWidget* client, QMenuBar* menuBar, Form1Controls& c)
{
    c.client = client;
    controls::blackClientArea(client, kClientWidth, kClientHeight);

    buildSettingBar(client, c);
    buildGraphArea(client, c);
    buildControlPanel(client, c);
    buildTriggerPanel(client, c);
    buildPageControl(client, c);
    buildStatusBar(client, c);
    buildMenus(menuBar, c);
}

}  // namespace varnelta::analyzer
