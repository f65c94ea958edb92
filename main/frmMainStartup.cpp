// Creation, first showing, the mode binder (what the cycle's mode switch decided, on the screen),
// message boxes, hints, the input filter, close and destroy.
#include "frmMain.h"
#include "frmMainAnalysis.h"
#include "frmMainPrint.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include "AppPath.h"
#include "PrmExchange.h"
#include "MainGlobals.h"
#include "MainServices.h"
#include "ScopeScreen.h"
#include "SystemInfo.h"
#include "UiServices.h"

namespace varnelta::mainwin {

namespace {

// Builds the main window, starts it in two stages, shows on the controls what a mode switch
// decided, and takes the window down again. FormCreate loads language and settings and enters
// scope mode; the first showing then queues FormShowOnce, which runs the splash, connects and
// restores the window layout. Mode changes are decided by m_cycle and arrive as a TModeView in
// applyModeView. Closing goes through closeEvent and FormDestroy, with m_bClosing and m_bDestroyed
// keeping the work from being done twice. The table below ties control names to message ids, which
// the event filter turns into status-bar hints.
struct HintEntry {
    const char* control;
    const char* msgId;
};

// Controls that show a hint in the status bar while the mouse is over them.
const HintEntry kHints[] = {
    {"btnRun", "MSGI0150"},        {"btnStop", "MSGI0151"},       {"btnAutoScale", "MSGI0152"},
    {"btnCal", "MSGI0153"},        {"btnSnap", "MSGI0154"},       {"btnCSV", "MSGI0155"},
    {"btnExp", "MSGI0156"},        {"btnImp", "MSGI0157"},        {"btnRise", "MSGI0158"},
    {"btnstaTRise", "MSGI0158"},   {"btnstoTRise", "MSGI0158"},   {"btnFall", "MSGI0159"},
    {"btnstaTFall", "MSGI0159"},   {"btnstoTFall", "MSGI0159"},   {"btnBoth", "MSGI0160"},
    {"btnstaTBoth", "MSGI0160"},   {"btnstoTBoth", "MSGI0160"},   {"ImgCAL", "MSGI0161"},
    {"cmbCh1V", "MSGI0162"},       {"cmbCh2V", "MSGI0162"},       {"cmbProbeScale1", "MSGI0163"},
    {"cmbProbeScale2", "MSGI0163"}, {"cmbACDC1", "MSGI0164"},     {"cmbACDC2", "MSGI0164"},
    {"cmbSamp", "MSGI0165"},       {"cmbTrigCH", "MSGI0166"},     {"cmbTrigKind", "MSGI0167"},
    {"cmbCurDispCH", "MSGI0168"},  {"cmbCurDispPat", "MSGI0169"}, {"cmbAttachSensor", "MSGI0172"},
    {"btnRec", "MSGI0250"},        {"btnLogStop", "MSGI0251"},    {"cmbLogSamp", "MSGI0254"},
    {"txtMeasTime", "MSGI0252"},   {"txtMeasTimeSta", "MSGI0253"}, {"txtMeasTimeSto", "MSGI0253"},
    {"btnPreTRead", "MSGI0350"},   {"btnPreTStart", "MSGI0351"},  {"btnPreTInterr", "MSGI0352"},
    {"btnAdjStart", "MSGI0550"},   {"btnAdjEnd", "MSGI0551"},
};

QPixmap hintIcon(bool on)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? QColor(255, 200, 0) : QColor(150, 150, 150));
    p.drawEllipse(2, 2, 12, 12);
    if (on) {
        p.setPen(Qt::black);
        p.drawText(QRect(2, 2, 12, 12), Qt::AlignCenter, QStringLiteral("i"));
    }
    return pm;
}

}  // namespace

// m_set is initialised from m_cycle, so m_cycle has to be declared before it in the class: members
// are built in the order of declaration, not in that of this list.
TfrmMain::TfrmMain(MainServices& services, bool superUser, QWidget* parent)
    : QMainWindow(parent), m_svc(services), m_cycle(services.link(), superUser), m_set(m_cycle.settings())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Closing hides the window but does not delete it, so its owner can still use the object
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* client = new QWidget(this);
    buildMainControls(client, menuBar(), m_ui);
    setCentralWidget(client);
    // The layout holds the window at its size hint, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // The menu bar keeps the standard colours (the black window colour would hide its texts).
    menuBar()->setStyleSheet(QStringLiteral(
        "QMenuBar { background: rgb(240,240,240); color: black; }"
        "QMenuBar::item:selected { background: rgb(200,200,200); }"
        "QMenuBar::item:disabled { color: gray; }"
        "QMenu { background: rgb(240,240,240); color: black; border: 1px solid gray; }"
        "QMenu::item { padding: 3px 24px 3px 24px; }"
        "QMenu::item:selected { background: rgb(0,120,215); color: white; }"
        "QMenu::item:disabled { color: gray; }"));

    // The cycle calls back into this window for views, waiting and frames, so these hooks are set
    // before anything can switch a mode.
    m_cycle.setView(this);
    m_cycle.setWait([this](int ms) { waitMs(ms); });
    m_cycle.subscribe([this](const TScopeFrame& f) { onFrame(f); });
    m_screen = new TScopeScreen(m_set, client);
    m_screen->setOffsetDragGate([this] { return m_cycle.offsetDragAllowed(); });
    buildLogger();
    buildPreTrig();
    m_repaintTimer.setSingleShot(true);
    connect(&m_repaintTimer, &QTimer::timeout, this, &TfrmMain::flushFrame);
    // The repaint interval follows the screen: 60 Hz gives int(16.67) = 16 ms. The lower bound of
    // 1 ms covers rates above 1000 Hz, and a rate of 1 or less keeps the default.
    if (const QScreen* scr = QGuiApplication::primaryScreen(); scr && scr->refreshRate() > 1.0)
        m_iRepaintIntervalMs = std::max(1, int(1000.0 / scr->refreshRate()));
    m_strPrmFPath = m_svc.programFolder() + QStringLiteral("PRM.vqz");
    m_strVerInfo = QStringLiteral(" - ") + versionText();
    // Comes after m_screen is created, because its signals are connected in there; the logger's
    // signals likewise wait for buildLogger.
    connectSignals();
    connectLoggerSignals();
    new TMainPrint(*this, m_svc);  // File > Print (frmMainPrint.cpp)
    installHints();
    // On the application object the filter sees the events of all its widgets, which the key rules
    // in eventFilter rely on.
    qApp->installEventFilter(this);
}

TfrmMain::~TfrmMain()
{
    // Taken off first, so that no event reaches the filter while the window is being taken down.
    qApp->removeEventFilter(this);
    // Does nothing if closeEvent has already been through it.
    FormDestroy();
}

// ---- message boxes and hints --------------------------------------------------------------------

TMessageBoxes TfrmMain::msgBoxes() const
{
    // Built anew for each call; the lookup holds a pointer to this window, so the result must not
    // outlive it.
    return TMessageBoxes(m_svc.ui(), [this](const QString& id) { return m_svc.lookupMsg(id); });
}

void TfrmMain::SendInfoMsg(int iKind) { msgBoxes().SendInfoMsg(iKind); }
void TfrmMain::SendErrMsg(int iKind) { msgBoxes().SendErrMsg(iKind); }
void TfrmMain::SendAlertMsg(int iKind) { msgBoxes().SendAlertMsg(iKind); }
void TfrmMain::SendInfoAlertMsg(int iKind) { msgBoxes().SendInfoAlertMsg(iKind); }

// Switching off also clears the text, while switching on leaves it to propHintStr.
void TfrmMain::propObjHint(bool on)
{
    m_ui.StatIcon->setPixmap(hintIcon(on));
    if (!on) m_ui.StatText->clear();
    // Painted at once and not at the next pass of the event loop.
    m_ui.Statbar->repaint();
}

void TfrmMain::propHintStr(const QString& text)
{
    m_ui.StatText->setText(text);
}

void TfrmMain::installHints()
{
    for (const HintEntry& h : kHints) {
        // Controls are found by object name and a name without a control is skipped. The logger
        // and pre-trigger controls must therefore be built before this runs.
        if (QWidget* w = findChild<QWidget*>(QLatin1String(h.control))) {
            w->setProperty("hintMsgId", QLatin1String(h.msgId));
            w->installEventFilter(this);
        }
    }
    propObjHint(false);
}

// Returning true stops an event here; everything else goes on to the base class.
bool TfrmMain::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::Enter:
    case QEvent::Leave: {
        // An object without a hint gives an invalid value, so it leaves the status bar alone.
        const QVariant id = watched->property("hintMsgId");
        if (id.isValid() && watched->isWidgetType()) {
            if (e->type() == QEvent::Enter) {
                propObjHint(true);
                propHintStr(m_svc.lookupMsg(id.toString()) + loggerHintSuffix(watched));
            } else {
                propObjHint(false);
            }
        }
        break;
    }
    case QEvent::KeyPress: {
        // Keys do nothing while a user command runs; Escape never closes or cancels anything here.
        auto* k = static_cast<QKeyEvent*>(e);
        // The rule is limited to widgets of this window, so Escape still works in dialogs.
        // isWidgetType is tested first because the cast below is not checked.
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this &&
            (m_cycle.uiBusy() || k->key() == Qt::Key_Escape || k->key() == Qt::Key_F1 || k->key() == Qt::Key_Help))
            return true;
        if (loggerEditEvent(watched, e)) return true;
        break;
    }
    case QEvent::FocusOut:
        // The result is ignored on purpose of the focus change: the edit field still has to
        // receive the event itself.
        loggerEditEvent(watched, e);
        break;
    case QEvent::NonClientAreaMouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        // A right click on the title bar is swallowed, so it opens no system menu.
        if (m->button() == Qt::RightButton) return true;
        break;
    }
    case QEvent::WhatsThis:
    case QEvent::QueryWhatsThis:
        return true;  // no help system
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, e);
}

// ---- captions -------------------------------------------------------------------------------------

void TfrmMain::SetOnlineCaption()
{
    const QString caption = m_svc.lookupMsg(QStringLiteral("CAPT0001"));
    setWindowTitle(caption + m_strVerInfo);
    QApplication::setApplicationName(caption);
}

void TfrmMain::SetOfflineCaption()
{
    const QString caption = m_svc.lookupMsg(QStringLiteral("CAPT0002"));
    setWindowTitle(caption + m_strVerInfo);
    QApplication::setApplicationName(caption);
    // The upper message is cleared here but not in SetOnlineCaption.
    m_ui.lblMsgUp->clear();
}

// ---- user-interface switches ----------------------------------------------------------------------

void TfrmMain::ImgObjEnable(bool b)
{
    static const char* const names[] = {"imgOfsCH1", "imgOfsCH2", "imgTrigStaLV", "imgTrigStoLV", "imgTrigT", "imgX1",
                                        "imgX2", "imgY1", "imgY2", "cmbSamp", "cmbLogSamp", "cmbTrigCH", "cmbTrigKind",
                                        "cmbCurDispCH", "cmbCurDispPat", "cmbTrigSet"};
    // Works by object name, so knob pictures and boxes can share one list; a name that is not
    // found is passed over.
    for (const char* n : names)
        if (QWidget* w = findChild<QWidget*>(QLatin1String(n))) w->setEnabled(b);
}

void TfrmMain::propBtnVisible(int v)
{
    // In pre-trigger mode both flags are false, and the buttons of scope and logger are all
    // hidden.
    const bool scope = v == kModeScope, logger = v == kModeLogger;
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui.btnRun, m_ui.btnStop, m_ui.btnAutoScale, m_ui.btnCal, m_ui.btnSnap,
                                                      m_ui.btnCSV, m_ui.btnExp, m_ui.btnImp, m_ui.cmbTrigCH, m_ui.cmbTrigKind})
        w->setVisible(scope);
    m_ui.btnRec->setVisible(logger);
    m_ui.btnLogStop->setVisible(logger);
    if (m_live) m_live->setVisible(logger);
    if (QWidget* caption = findChild<QWidget*>(QStringLiteral("lblTrigSrcCaption"))) caption->setVisible(scope);
}

void TfrmMain::propTabs(int v)
{
    if (v == kModeScope) {
        showTabs(m_ui, {kTabMeasurement, kTabMarkers});
        // The stored tab is clamped because it can come from the settings file.
        m_ui.PageControl->setCurrentIndex(std::clamp(m_view.m_ActiveTab, 0, 1));
    } else if (v == kModeLogger) {
        showTabs(m_ui, {kTabLogger});
    } else if (v == kModePreTrigger) {
        showTabs(m_ui, {kTabPreT});
    } else {
        return;
    }
    // Until start-up is done the focus is left where it is.
    if (m_cycle.startupDone() && m_ui.PageControl->currentWidget()) m_ui.PageControl->currentWidget()->setFocus();
}

void TfrmMain::propChkModeMnu(int v)
{
    // An unknown mode leaves the marks as they are, where the three lines below would clear them
    // all.
    if (v != kModeScope && v != kModeLogger && v != kModePreTrigger) return;
    m_ui.mnuOscillo->setChecked(v == kModeScope);
    m_ui.mnuLogger->setChecked(v == kModeLogger);
    m_ui.mnuPreT->setChecked(v == kModePreTrigger);
}

void TfrmMain::propMainteMenu(bool b)
{
    m_ui.mnuDisp->setEnabled(b);
    m_ui.mnuCalcW->setEnabled(b);
    m_ui.mnuAutoM->setEnabled(b);
    m_ui.mnuReset->setEnabled(b);
    m_ui.mnuLang->setEnabled(b);
    m_ui.mnuPointDetector->setEnabled(b);
    m_ui.mnuPrint->setEnabled(b);
}

void TfrmMain::CloseAuxWindows()
{
    gbFFTWnd = 0;
    gbXYWnd = 0;
    gbSpectroWnd = 0;
    if (auto* a = findChild<TMainAnalysis*>()) a->closeAll();
    m_ui.mnuFFT->setChecked(false);
    m_ui.mnuXY->setChecked(false);
    m_ui.mnuSpectro->setChecked(false);
    m_ui.mnuCalcNone->setChecked(true);
    // Greys the menu as the last step, so in applyModeView this outlasts the state that
    // propMainteMenu gave it earlier.
    m_ui.mnuCalcW->setEnabled(false);
}

// ---- modes --------------------------------------------------------------------------------------

TModeRequest TfrmMain::modeRequest(int mode, bool menuCommand) const
{
    // Adds what the cycle cannot read itself: the logger's sampling choice and the sensor now
    // shown in the box.
    TModeRequest r;
    r.mode = mode;
    r.menuCommand = menuCommand;
    r.logSampIdx = m_log.m_icmbLogSamp;
    r.attachedSensor = m_ui.cmbAttachSensor->currentIndex();
    return r;
}

// Switches the mode from within the program; mnuOscilloClick takes the same path but marks the
// request as a menu command, which the cycle may judge differently.
void TfrmMain::propMode(int mode)
{
    applyModeView(m_cycle.switchMode(modeRequest(mode, /*menuCommand=*/false)));
}

void TfrmMain::mnuOscilloClick()
{
    applyModeView(m_cycle.switchMode(modeRequest(kModeScope, /*menuCommand=*/true)));
}

void TfrmMain::modeAlert(const QString& msgId)
{
    // The number follows a prefix of four letters: "MSGI0170" gives "0170" and so 170.
    SendInfoAlertMsg(msgId.mid(4).toInt());
}

// What a mode switch decided, on the screen: the controls of the mode, then the mode's own tab.
void TfrmMain::applyModeView(const TModeView& v)
{
    // A refused switch changes nothing on the screen.
    if (!v.accepted) return;
    if (v.leftPreTrigger) {
        m_b1stPreT = false;
        m_ui.lblPreTProgess->hide();
        for (QWidget* w : std::initializer_list<QWidget*>{m_pui.btnPreTStart, m_pui.btnPreTInterr, m_pui.btnPreTRead,
                                                          m_pui.lblPreTMsg1, m_pui.lblPreTMsg2})
            w->hide();
        // The offset and trigger level knobs and the trigger source are given back to the user
        // when pre-trigger mode is left.
        for (int k : {int(kKnobOfsCH1), int(kKnobOfsCH2), int(kKnobTrigLV)}) m_screen->knob(k)->setEnabled(true);
        m_ui.cmbTrigCH->setEnabled(true);
    }
    if (v.mode == kModeScope) m_bPreTLbl = true;
    if (v.logSampIdx >= 0) m_log.m_icmbLogSamp = v.logSampIdx;
    m_view.m_iAutoMeasureBk = v.autoMeasureBk;
    // While closing, the values above are still taken over, but the controls of the new mode are
    // no longer set up.
    if (m_bClosing) return;

    ImgObjEnable(v.knobPictures);
    propMainteMenu(v.maintenanceMenus);
    // Has to follow propMainteMenu, which also sets the print entry and would otherwise override
    // this value.
    m_ui.mnuPrint->setEnabled(v.printMenu);
    propBtnVisible(v.buttons);
    propTabs(v.tabs);
    propChkModeMnu(v.modeMenu);
    // The two time base lists take turns, so exactly one is meant to be seen in a given mode.
    m_ui.cmbSamp->setVisible(v.scopeTimeBaseList);
    m_ui.cmbLogSamp->setVisible(!v.scopeTimeBaseList);
    if (v.cursors) {
        SetLCursor(m_view.m_iLCursorInfo);
    } else {
        // Goes to the screen directly and not through SetLCursor, which would store 0 in m_view
        // and lose the pattern for the return.
        m_screen->setCursorPattern(0);
        for (QLabel* l : {m_ui.lblCurX1, m_ui.lblCurX2, m_ui.lblCurDelX, m_ui.lblCurFreq, m_ui.lblCurY1, m_ui.lblCurY2, m_ui.lblCurDelY})
            l->clear();
    }
    if (v.mode == kModeScope) {
        SetTrigInfo();
        // Scope mode uses the one trigger level; the start and stop level knobs are hidden.
        m_screen->knob(kKnobTrigStaLV)->hide();
        m_screen->knob(kKnobTrigStoLV)->hide();
        m_screen->knob(kKnobTrigT)->show();
    } else {
        for (int k : {int(kKnobTrigLV), int(kKnobTrigStaLV), int(kKnobTrigStoLV), int(kKnobTrigT)}) m_screen->knob(k)->hide();
    }
    DispLCurLabel();
    propTEdgeVisible(v.edgeButtonsVisible);
    propTEdgeEnable(v.edgeButtonsEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui.cmbCh1V, m_ui.cmbCh2V, m_ui.cmbACDC1, m_ui.cmbACDC2})
        w->setEnabled(v.inputSelectors);
    m_ui.cmbProbeScale1->setEnabled(v.inputSelectors && m_set.m_iSensor == 0);
    m_ui.cmbProbeScale2->setEnabled(v.inputSelectors && m_set.m_iSensor == 0);
    if (v.selectorsChanged) refreshSelectorsFromSettings();
    // A negative value means no change, as with dispWave and logSampIdx.
    if (v.autoMeasure >= 0) showAutoMeasure();
    // An empty optional leaves the sensor box as visible or hidden as it was.
    if (v.sensorList) m_ui.cmbAttachSensor->setVisible(*v.sensorList);
    if (v.closeAnalysisWindows) CloseAuxWindows();
    m_ui.lblPreT_Caution->setVisible(v.preTrigCaution);

    switch (v.mode) {
    case kModeScope:
        // The channels are set first, so that the calculation already works with the right ones.
        if (v.dispWave >= 0) propDispWave(v.dispWave);
        CALCULATION();
        applyRollToKnob(v.roll);
        break;
    case kModeLogger:
        GoLoggerMode();
        DrawEmptyScreen();
        break;
    case kModePreTrigger:
        // Locks the channel choice before the pre-trigger controls are set up; the next call of
        // propDispWave with a channel value lifts the lock.
        propDispWave(kDispLockedValue);
        GoPreTrigMode(v.preTrig);
        DrawEmptyScreen();
        break;
    default:
        break;
    }
}

// ---- creation -----------------------------------------------------------------------------------

void TfrmMain::FormCreate()
{
    // The order matters here: language before any text, initial knobs before the settings that
    // move them, and settings before the first mode switch. Each early return leaves m_bFileErr
    // set or m_bPrmFRight false, and FormShowOnce then closes the window.
    gOsKind = kOsKind;
    gCpuCount = cpuCount();
    m_cycle.setCpuCount(gCpuCount);
    bool prmFRight = true;
    m_view.m_LocaleKind = m_svc.loadLanguage(m_svc.programFolder(), &prmFRight);
    if (!prmFRight) m_bPrmFRight = false;
    if (!m_bPrmFRight) {
        // The message is shown from here, but the window is closed later, at its first showing.
        SendErrMsg(6);
        m_bFileErr = true;
        return;
    }
    m_svc.relabel(this);
    buildLanguageMenu();
    m_screen->placeInitialKnobs();

    // The program folder must admit writing (the settings file is written there at the end).
    if (!isFolderWritable(m_svc.programFolder())) {
        SendErrMsg(7);
        m_bFileErr = true;
        return;
    }

    LoadPrmFile(m_strPrmFPath);
    // The result of LoadPrmFile is not needed, since it clears this flag when it rejects the file.
    if (!m_bPrmFRight) return;
    // Keep the settings file held while the program runs, so other programs see it in use.
    m_heldPrm.hold(m_strPrmFPath);
    SetTrigCH();
    refreshAfterSettings();
    for (QLabel* l : {m_ui.lblCurX1, m_ui.lblCurX2, m_ui.lblCurDelX, m_ui.lblCurFreq, m_ui.lblCurY1, m_ui.lblCurY2, m_ui.lblCurDelY})
        l->clear();
    // Comes after refreshAfterSettings, because the switch reads the cursor pattern and the tab
    // from m_view.
    propMode(kModeScope);
    CALCULATION();
    applyDAQPatIcons();
    propTabs(kModeScope);
}

void TfrmMain::buildLanguageMenu()
{
    const QStringList names = m_svc.languageNames(m_svc.programFolder());
    m_ui.mnuLang->clear();
    // With no language to choose the whole menu is hidden.
    if (names.isEmpty()) {
        m_ui.mnuLang->menuAction()->setVisible(false);
        return;
    }
    // An action group is exclusive by default, so choosing one language unmarks the others.
    auto* group = new QActionGroup(m_ui.mnuLang);
    for (const QString& name : names) {
        QAction* a = m_ui.mnuLang->addAction(name);
        a->setObjectName(QStringLiteral("mnu") + name);
        a->setCheckable(true);
        a->setChecked(name == m_view.m_LocaleKind);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, name] {
            // Stores the choice and shows a message; the texts of the open window are not changed
            // here.
            m_view.m_LocaleKind = name;
            SendInfoMsg(104);
        });
    }
}

void TfrmMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // A window gets a show event each time it is shown, for instance after being hidden, so the
    // flag limits the start to the first one.
    if (m_bShown) return;
    m_bShown = true;
    // A zero timer runs FormShowOnce from the event loop, after this event has been dealt with.
    QTimer::singleShot(0, this, &TfrmMain::FormShowOnce);
}

// Waits ms milliseconds while the splash moves on from the value in from: with from 2000 and ms
// 1000, the display reads 2400 after 400 ms. With fastWaits it goes straight to 3000 and returns.
// Events are handled during the wait, so the window may be closing when it returns.
void TfrmMain::progressWait(int ms, int from, const QString& message)
{
    QElapsedTimer t;
    t.start();
    do {
        // Capped at ms, so a slow pass does not carry the bar into the next stage.
        const int elapsed = int(std::min<qint64>(t.elapsed(), ms));
        m_svc.splashProgress(from + (m_svc.fastWaits ? ms : elapsed), message);
        if (m_svc.fastWaits) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (t.elapsed() < ms);
}

void TfrmMain::FormShowOnce()
{
    if (m_bFileErr || !m_bPrmFRight) {
        close();
        return;
    }
    if (m_cycle.startupDone() || m_bClosing) return;
    m_svc.splashShow(versionText());
    const QString first = m_svc.lookupMsg(QStringLiteral("MSGI0000"));
    progressWait(2000, 0, first);
    const QString second = m_svc.lookupMsg(QStringLiteral("MSGI0001"));
    progressWait(1000, 2000, second);
    m_svc.splashProgress(3000, second);
    // The waits above handle events, so the user may have closed the window by now.
    if (m_bClosing) {
        m_svc.splashClose();
        return;
    }
    // Connect at start-up. A unit that fails the presence check leaves the program offline but
    // running; a lost link closes it; a unit in pre-trigger mode resumes that mode.
    m_svc.splashClose();
    const TAcquisitionCycle::ConnectOutcome outcome = connectWithReadBack();
    // Tested again after connecting and after resuming, because either step may end with the
    // window closing.
    if (m_bClosing) return;
    if (outcome == TAcquisitionCycle::ConnectOutcome::PreTriggerHeld) resumePreTrigMode();
    if (m_bClosing) return;
    m_cycle.startupFinished();
    // The window is moved to its stored place last, when start-up counts as finished.
    RestoreWindowLayout();
}

// ---- closing ------------------------------------------------------------------------------------

void TfrmMain::closeEvent(QCloseEvent* e)
{
    // During the pause before a logger run's LT the start sequence is further down this stack:
    // the run is marked to end "IR" and the window closes once the start is over, never under it.
    if (m_logRun && m_logRun->inStartWait()) {
        m_logRun->closeDuringRun();
        // The queued connection runs close() from the event loop, outside the signal's own call,
        // and the single-shot flag removes it after one use.
        connect(m_logRun.get(), &TLoggerRun::startSequenceDone, this, &QWidget::close,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        e->ignore();
        return;
    }
    // Remembers the state before the flag is set, so that a second close event does not save the
    // settings again.
    const bool alreadyClosing = m_bClosing;
    m_bClosing = true;
    m_cycle.setClosing();
    if (m_cycle.ConnectState() && !m_bDestroyed && !alreadyClosing) {
        SetpropGTimer(false);
        // The hold must be given up before saving, or the program's own hold could stand in the
        // way of the write.
        m_heldPrm.release();
        checkLogTimesAtClose();
        // Held by another program or not written: the user is told; the previous file stays whole.
        showPrmMessage(savePrmFileAtExit(m_strPrmFPath, collectPrmRecord()));
        // Comes after the record is collected, because collectPrmRecord still reads the positions
        // of these windows.
        if (auto* a = findChild<TMainAnalysis*>()) a->closeAll();
    }
    // The suite's own settings (the live view's switch and span), connected or not.
    if (!alreadyClosing && m_live) {
        QString error;
        // Saved apart from the settings file and without a connection too; a failure is reported
        // but does not stop the close.
        if (!m_live->saveSettings(&error)) showPrmMessage({PrmMessage::Kind::Alert, 980, error});
    }
    FormDestroy();
    e->accept();
}

void TfrmMain::FormDestroy()
{
    // Reached from closeEvent and again from the destructor, so the second call has to end at
    // once.
    if (m_bDestroyed) return;
    m_bDestroyed = true;
    m_bClosing = true;
    // Stopped first, so no pending frame is drawn during the steps below.
    m_repaintTimer.stop();
    // A running measurement ends with "IR", without window updates, before the final MW.
    if (m_logRun && m_logRun->running()) m_logRun->closeDuringRun();
    stopPreTrigAtClose();
    // Logger run and pre-trigger mode are ended before this, while the unit is still open to take
    // their last commands.
    m_cycle.FormDestroy();  // the final MW (not in pre-trigger mode) and the unit closed
    m_heldPrm.release();
}

}  // namespace varnelta::mainwin
