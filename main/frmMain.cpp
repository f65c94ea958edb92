// The main window: creation, first showing, the mode binder (what the cycle's mode switch decided,
// on the screen), message boxes, captions, the binding of the controls left to the window, the
// acquisition cycle's view (status line, button states, captions, messages) and the frames it
// publishes, drawn on the screen; close and destroy. The scope's controls are bound by binders of
// their own (ScopeSettingsBinder, TriggerBinder, ValueLabelsBinder, SettingsFileBinder, MainHints).
#include "frmMain.h"
#include "AnalysisWindows.h"
#include "MainPrint.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include "AppPath.h"
#include "MainServices.h"
#include "PrmExchange.h"
#include "ScopeScreen.h"
#include "SystemInfo.h"
#include "UiServices.h"

namespace varnelta::mainwin {

// The steps run in order of need: controls and menus first, then the cycle's callbacks and the
// screen, then the binders. TScopeSettingsBinder takes *m_trigger and *m_labels, and
// TSettingsFileBinder takes *m_scope and the logger settings, so each must exist before the binder
// that receives it. m_set is a reference into m_cycle, which is why m_cycle is declared ahead of
// it in the class.
TfrmMain::TfrmMain(MainServices& services, bool superUser, QWidget* parent)
    : QMainWindow(parent), m_svc(services), m_cycle(services.link(), superUser), m_set(m_cycle.settings())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Closing hides the window without deleting it; the destructor runs later, when the owner
    // destroys the object.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* client = new QWidget(this);
    buildMainControls(client, menuBar(), m_ui);
    setCentralWidget(client);
    // The window takes the size its layout asks for, and the user cannot resize it.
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

    m_cycle.setView(this);
    m_cycle.setWait([this](int ms) { waitMs(ms); });
    // Frames from the cycle arrive in onFrame, which decides whether they reach the screen.
    m_cycle.subscribe([this](const TScopeFrame& f) { onFrame(f); });
    m_screen = new TScopeScreen(m_set, client);
    m_screen->setOffsetDragGate([this] { return m_cycle.offsetDragAllowed(); });
    // IMainTabHost is a private base, so the conversion is made here, inside the class. Passing
    // *this through make_unique would try it where the base is not accessible.
    IMainTabHost& tabHost = *this;
    m_logTab = std::make_unique<TLoggerTabBinder>(m_svc, tabHost, m_ui, m_cycle, *m_screen, m_svc.programFolder());
    m_preTab = std::make_unique<TPreTrigTabBinder>(m_svc, tabHost, m_ui, m_cycle, *m_screen);
    // The start and stop level labels belong to the logger tab, so that binder has to exist before
    // the value labels are set up.
    LoggerControls& lc = m_logTab->controls();
    m_labels = std::make_unique<TValueLabelsBinder>(
        ValueLabelControls::of(m_ui, lc.grp[0].lblLevel, lc.grp[1].lblLevel), m_set, *m_screen, [this] {
            // The logger settings are read when the callback runs, so the labels follow later
            // changes of the logger tab.
            const TLoggerSettings& log = m_logTab->settings();
            TLoggerLabelInput li;
            li.uiTimeScale = loggerTimeScaleUs(log.m_icmbLogSamp);
            li.bStartTrigger = log.hasStartTrigger();
            li.iStartCH = log.channelAllowed(log.m_icmbStartTCH);
            li.bStopTrigger = log.hasStopTrigger();
            li.iStopCH = log.channelAllowed(log.m_icmbStopTCH);
            return li;
        });
    // The first hook ends in m_labels through CALCULATION, so the labels binder is created before
    // this one.
    m_trigger = std::make_unique<TTriggerBinder>(TriggerControls::of(m_ui), m_set, *m_screen,
                                                 TriggerHooks{[this] { CALCULATION(); }, [this] { settingsChanged(); },
                                                              [this] { m_logTab->SetLogTrigInfo(); }});
    m_scope = std::make_unique<TScopeSettingsBinder>(
        ScopeSettingsControls::of(m_ui), m_cycle, *m_screen, m_view, *m_trigger, *m_labels,
        ScopeSettingsHooks{[this] { settingsChanged(); }, [this] { DrawEmptyScreen(); },
                           [this](int n) {
                               // The analysis object is looked up at each call because
                               // connectSignals creates it further down. Until then the search
                               // finds nothing and the hook does nothing.
                               if (auto* a = findChild<TMainAnalysis*>()) a->setDispWave(n);
                           },
                           [this](const QString& id) { return m_svc.lookupMsg(id); }});
    SettingsFileHooks fileHooks;
    fileHooks.boxes = [this] { return msgBoxes(); };
    fileHooks.restoreAnalysis = [this](const TPrmRecord& r) {
        if (auto* a = findChild<TMainAnalysis*>()) a->RestoreState(r);
    };
    fileHooks.beforeCollect = [this](TPrmRecord& prm) {
        // StoreWindowLayout: where the windows stand and which analysis windows are on.
        m_view.iMainLeft = x();
        m_view.iMainTop = y();
        // The logger tab's settings are brought up to date before the record is collected, since
        // the settings file binder works on that same settings object.
        m_logTab->syncFromUi();
        if (auto* a = findChild<TMainAnalysis*>()) {
            a->StoreWindowLayout(prm.m_PosTbl);
            a->saveState(prm);  // m_fftInfo, with the FFT trigger mode 0
        }
    };
    fileHooks.refreshAfterSettings = [this] { refreshAfterSettings(); };
    fileHooks.restoreWindowLayout = [this] { RestoreWindowLayout(); };
    fileHooks.settingsChanged = [this] { settingsChanged(); };
    // Created after the other binders the hooks lead to. The hooks object is moved in and must not
    // be used afterwards.
    m_file = std::make_unique<TSettingsFileBinder>(SettingsFileControls::of(m_ui), m_svc, m_cycle, *m_screen, m_view,
                                                   m_logTab->settings(), *m_scope, std::move(fileHooks));
    m_repaintTimer.setSingleShot(true);
    connect(&m_repaintTimer, &QTimer::timeout, this, &TfrmMain::flushFrame);
    // Turns the display's refresh rate into the shortest time between two repaints: 60 Hz gives 16
    // ms, 144 Hz gives 6 ms, and rates above 1000 Hz are held at 1 ms. Without a screen, or with a
    // rate of 1 Hz or less, the default of 16 ms stays.
    if (const QScreen* scr = QGuiApplication::primaryScreen(); scr && scr->refreshRate() > 1.0)
        m_iRepaintIntervalMs = std::max(1, int(1000.0 / scr->refreshRate()));
    m_strPrmFPath = m_svc.programFolder() + QStringLiteral("PRM.vqz");
    m_strVerInfo = QStringLiteral(" - ") + versionText();
    connectSignals();
    m_logTab->connectSignals();
    {
        // File > Print (MainPrint.cpp)
        MainPrintHooks printHooks;
        printHooks.statusBar = m_ui.Statbar;
        printHooks.clearHint = [this] { propHintStr(QString()); };
        printHooks.graphTimer = [this](bool on) { SetpropGTimer(on); };
        printHooks.afterPrint = [this] {
            // In logger mode the acquisition pattern is applied again after a print; the other
            // modes need no such step here.
            if (m_set.m_iMode == kModeLogger) m_logTab->propcmbDAQPat(m_logTab->settings().m_icmbDAQPat);
        };
        auto* print = new TMainPrint(*this, m_svc, m_cycle, std::move(printHooks));
        // The print object is the connection's context, so the connection ends with it. The flag
        // tells the normal print from the inverse one.
        connect(m_ui.mnuPrtNormal, &QAction::triggered, print, [p = print] { p->mnuPrtClick(false); });
        connect(m_ui.mnuPrtInverse, &QAction::triggered, print, [p = print] { p->mnuPrtClick(true); });
    }
    m_hints = std::make_unique<TMainHints>(
        HintControls::of(m_ui), m_cycle,
        HintHooks{[this](const QString& id) { return m_svc.lookupMsg(id); },
                  [this](QObject* o) { return m_logTab->hintSuffix(o); },
                  [this](QObject* watched, QEvent* e) { return m_logTab->editEvent(watched, e); }});
    m_hints->installHints();
    // A filter on the application object sees the events of all objects in the GUI thread, not
    // just this window's; the destructor has to take it off again.
    qApp->installEventFilter(m_hints.get());
}

TfrmMain::~TfrmMain()
{
    // The filter goes before any member does. m_logTab is declared after m_hints and is therefore
    // destroyed first, so a filter still installed at that point would call hooks into a tab that
    // is gone.
    qApp->removeEventFilter(m_hints.get());
    FormDestroy();
}

// ---- message boxes ------------------------------------------------------------------------------

TMessageBoxes TfrmMain::msgBoxes() const
{
    // Built anew for each use; the lookup goes through m_svc at the moment a text is needed, so
    // the boxes hold no texts of their own.
    return TMessageBoxes(m_svc.ui(), [this](const QString& id) { return m_svc.lookupMsg(id); });
}

void TfrmMain::SendInfoMsg(TMsgId id) { msgBoxes().SendInfoMsg(id); }
void TfrmMain::SendErrMsg(TMsgId id) { msgBoxes().SendErrMsg(id); }
void TfrmMain::SendAlertMsg(TMsgId id) { msgBoxes().SendAlertMsg(id); }
void TfrmMain::SendInfoAlertMsg(TMsgId id) { msgBoxes().SendInfoAlertMsg(id); }

// ---- captions -------------------------------------------------------------------------------------

void TfrmMain::SetOnlineCaption()
{
    const QString caption = m_svc.lookupMsg(QStringLiteral("CAPT0001"));
    // The version is added to the window title but not to the application name.
    setWindowTitle(caption + m_strVerInfo);
    QApplication::setApplicationName(caption);
}

void TfrmMain::SetOfflineCaption()
{
    const QString caption = m_svc.lookupMsg(QStringLiteral("CAPT0002"));
    setWindowTitle(caption + m_strVerInfo);
    QApplication::setApplicationName(caption);
    // Going offline also clears the status line, which would otherwise keep showing the last state
    // of the unit.
    m_ui.lblMsgUp->clear();
}

// ---- user-interface switches ----------------------------------------------------------------------

void TfrmMain::ImgObjEnable(bool b)
{
    // These are object names, not members. A control that is renamed without changing this list
    // drops out of the switch silently, because names that are not found are skipped.
    static const char* const names[] = {"imgOfsCH1", "imgOfsCH2", "imgTrigStaLV", "imgTrigStoLV", "imgTrigT", "imgX1",
                                        "imgX2", "imgY1", "imgY2", "cmbSamp", "cmbLogSamp", "cmbTrigCH", "cmbTrigKind",
                                        "cmbCurDispCH", "cmbCurDispPat", "cmbTrigSet"};
    for (const char* n : names)
        if (QWidget* w = findChild<QWidget*>(QLatin1String(n))) w->setEnabled(b);
}

// Scope and logger mode each show a group of their own. Any other mode, such as pre-trigger, hides
// both groups.
void TfrmMain::propBtnVisible(ScopeMode v)
{
    const bool scope = v == kModeScope, logger = v == kModeLogger;
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui.btnRun, m_ui.btnStop, m_ui.btnAutoScale, m_ui.btnCal, m_ui.btnSnap,
                                                      m_ui.btnCSV, m_ui.btnExp, m_ui.btnImp, m_ui.cmbTrigCH, m_ui.cmbTrigKind})
        w->setVisible(scope);
    if (m_logTab) {
        m_logTab->controls().btnRec->setVisible(logger);
        m_logTab->controls().btnLogStop->setVisible(logger);
        m_logTab->liveView().setVisible(logger);
    }
    if (QWidget* caption = findChild<QWidget*>(QStringLiteral("lblTrigSrcCaption"))) caption->setVisible(scope);
}

void TfrmMain::propTabs(ScopeMode v)
{
    if (v == kModeScope) {
        showTabs(m_ui, {kTabMeasurement, kTabMarkers});
        // The remembered tab is limited to the two scope tabs, so a stored index outside that
        // range opens the nearest of them.
        m_ui.PageControl->setCurrentIndex(std::clamp(m_view.m_ActiveTab, int(kTabMeasurement), int(kTabMarkers)));
    } else if (v == kModeLogger) {
        showTabs(m_ui, {kTabLogger});
    } else if (v == kModePreTrigger) {
        showTabs(m_ui, {kTabPreT});
    } else {
        return;
    }
    // The focus is left alone during start-up, when FormCreate already runs this method.
    if (m_cycle.startupDone() && m_ui.PageControl->currentWidget()) m_ui.PageControl->currentWidget()->setFocus();
}

void TfrmMain::propChkModeMnu(ScopeMode v)
{
    // An unknown mode leaves the check marks as they are instead of clearing all three.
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
    if (auto* a = findChild<TMainAnalysis*>()) a->closeAll();
    // The menu marks are reset along with the windows, so the Calculation menu shows "none" while
    // it is disabled.
    m_ui.mnuFFT->setChecked(false);
    m_ui.mnuXY->setChecked(false);
    m_ui.mnuSpectro->setChecked(false);
    m_ui.mnuCalcNone->setChecked(true);
    m_ui.mnuCalcW->setEnabled(false);
}

// ---- modes --------------------------------------------------------------------------------------

TModeRequest TfrmMain::modeRequest(int mode, bool menuCommand) const
{
    // Gathers what the cycle cannot see for itself: the logger's sampling index and the sensor
    // selected in the list. The flag tells a user's menu choice from a switch made by the program.
    TModeRequest r;
    r.mode = mode;
    r.menuCommand = menuCommand;
    r.logSampIdx = m_logTab->settings().m_icmbLogSamp;
    r.attachedSensor = m_ui.cmbAttachSensor->currentIndex();
    return r;
}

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
    msgBoxes().SendMsg(MsgIcon::Warning, msgId);
}

// What a mode switch decided, on the screen: the controls of the mode, then the mode's own tab.
void TfrmMain::applyModeView(const TModeView& v)
{
    // A refused switch changes nothing here, so the window keeps showing the mode it was in.
    if (!v.accepted) return;
    m_preTab->modeSwitched(v);
    // A negative index means the switch has no sampling rate to set, and the logger's own choice
    // stays.
    if (v.logSampIdx >= 0) m_logTab->settings().m_icmbLogSamp = v.logSampIdx;
    m_view.m_iAutoMeasureBk = v.autoMeasureBk;
    // The stored values above are updated even while closing, so they agree with the cycle; the
    // controls below are not touched any more.
    if (m_bClosing) return;

    ImgObjEnable(v.knobPictures);
    propMainteMenu(v.maintenanceMenus);
    // Must follow propMainteMenu, which sets the print menu as well. In the other order the mode's
    // own decision about printing would be overwritten.
    m_ui.mnuPrint->setEnabled(v.printMenu);
    propBtnVisible(v.buttons);
    propTabs(v.tabs);
    propChkModeMnu(v.modeMenu);
    // The two time base lists stand in for each other: exactly one of them is set visible.
    m_ui.cmbSamp->setVisible(v.scopeTimeBaseList);
    m_ui.cmbLogSamp->setVisible(!v.scopeTimeBaseList);
    if (v.cursors)
        m_scope->SetLCursor(m_view.m_iLCursorInfo);
    else
        m_scope->hideCursors();
    if (v.mode == kModeScope) {
        SetTrigInfo();
        m_screen->knob(kKnobTrigStaLV)->hide();
        m_screen->knob(kKnobTrigStoLV)->hide();
        m_screen->knob(kKnobTrigT)->show();
    } else {
        // The trigger knobs are hidden before the mode's own entry code runs further down, so that
        // whatever this code shows is not hidden again.
        for (int k : {int(kKnobTrigLV), int(kKnobTrigStaLV), int(kKnobTrigStoLV), int(kKnobTrigT)}) m_screen->knob(k)->hide();
    }
    m_scope->DispLCurLabel();
    m_trigger->propTEdgeVisible(v.edgeButtonsVisible);
    m_trigger->propTEdgeEnable(v.edgeButtonsEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui.cmbCh1V, m_ui.cmbCh2V, m_ui.cmbACDC1, m_ui.cmbACDC2})
        w->setEnabled(v.inputSelectors);
    // The probe scales need both conditions: the mode must allow input selectors and the sensor
    // must be a probe. With another sensor they stay disabled even in scope mode.
    m_ui.cmbProbeScale1->setEnabled(v.inputSelectors && m_set.m_iSensor == kSensorProbe);
    m_ui.cmbProbeScale2->setEnabled(v.inputSelectors && m_set.m_iSensor == kSensorProbe);
    if (v.selectorsChanged) m_scope->refreshSelectorsFromSettings();
    // Negative numbers and an empty optional mean "leave as it is". For the sensor list a set
    // value of false hides it, while an unset one does not touch it.
    if (v.autoMeasure >= 0) m_scope->showAutoMeasure();
    if (v.sensorList) m_ui.cmbAttachSensor->setVisible(*v.sensorList);
    if (v.closeAnalysisWindows) CloseAuxWindows();
    m_ui.lblPreT_Caution->setVisible(v.preTrigCaution);

    // The mode's own entry comes last, on controls already switched over. Scope mode recomputes
    // the labels, while the other two clear the screen because no waveform is drawn in them.
    switch (v.mode) {
    case kModeScope:
        if (v.dispWave >= 0) m_scope->propDispWave(v.dispWave);
        CALCULATION();
        m_scope->applyRollToKnob(v.roll);
        break;
    case kModeLogger:
        m_logTab->GoLoggerMode();
        DrawEmptyScreen();
        break;
    case kModePreTrigger:
        m_scope->propDispWave(kDispLockedValue);
        m_preTab->GoPreTrigMode(v.preTrig);
        DrawEmptyScreen();
        break;
    default:
        break;
    }
}

// ---- settings ---------------------------------------------------------------------------------------

void TfrmMain::refreshAfterSettings()
{
    // The selectors are filled first, then trigger, display and cursors. The labels are recomputed
    // at the end, once all the settings they may depend on are shown.
    m_scope->refreshSelectorsFromSettings();
    m_trigger->SetTrigCH();
    m_trigger->showSource();
    m_trigger->SetTrigInfo();
    m_scope->propDispWave(m_set.m_iDispWave);
    m_scope->SetLCursor(m_view.m_iLCursorInfo);
    m_scope->propAutoMeasure(m_view.m_iAutoMeasure);
    m_logTab->refreshControls();
    CALCULATION();
}

void TfrmMain::RestoreWindowLayout()
{
    // Off-screen positions go to (0, 0).
    const QScreen* scr = QWidget::screen();
    // Without a screen a work area of 1280 by 1024 is assumed, so the position check still has
    // limits to work with.
    const QRect avail = scr ? scr->availableGeometry() : QRect(0, 0, 1280, 1024);
    const TPoint p = restoredWindowPosition(m_view.iMainLeft, m_view.iMainTop, {x(), y(), width(), height()},
                                            avail.width(), avail.height());
    move(p.x, p.y);
    // The analysis windows get their places from the position table of the settings record, so the
    // settings file must have been loaded before.
    if (auto* a = findChild<TMainAnalysis*>()) a->RestoreWindowLayout(m_file->prm().m_PosTbl);
}

// ---- creation -----------------------------------------------------------------------------------

void TfrmMain::FormCreate()
{
    // A step that fails ends the method early and leaves a flag behind. startupFailed() reports
    // the flags, and FormShowOnce closes the window on them instead of connecting.
    m_cycle.setCpuCount(cpuCount());
    bool prmFRight = true;
    m_view.m_LocaleKind = m_svc.loadLanguage(m_svc.programFolder(), &prmFRight);
    // The flag is only ever lowered in this method, so a later step that succeeds cannot hide an
    // earlier failure.
    if (!prmFRight) m_bPrmFRight = false;
    if (!m_bPrmFRight) {
        SendErrMsg(MsgIds::SettingsHeldAtStart);
        m_bFileErr = true;
        return;
    }
    // Comes after the language is loaded, since the controls take their texts from it.
    m_svc.relabel(this);
    buildLanguageMenu();
    m_screen->placeInitialKnobs();

    // The program folder must admit writing (the settings file is written there at the end).
    if (!isFolderWritable(m_svc.programFolder())) {
        SendErrMsg(MsgIds::FolderNotWritable);
        m_bFileErr = true;
        return;
    }

    // A failed load does not set m_bFileErr, but startupFailed() still reports it through
    // m_bPrmFRight.
    if (!m_file->LoadPrmFile(m_strPrmFPath)) m_bPrmFRight = false;
    if (!m_bPrmFRight) return;
    // Keep the settings file held while the program runs, so other programs see it in use.
    m_heldPrm.hold(m_strPrmFPath);
    m_trigger->SetTrigCH();
    refreshAfterSettings();
    m_labels->clearCursorLabels();
    // The first mode is set before any unit is connected, so the controls already match scope mode
    // when the window appears.
    propMode(kModeScope);
    CALCULATION();
    m_logTab->applyPatternIcons();
    propTabs(kModeScope);
}

void TfrmMain::buildLanguageMenu()
{
    const QStringList names = m_svc.languageNames(m_svc.programFolder());
    m_ui.mnuLang->clear();
    if (names.isEmpty()) {
        // Without language files the whole menu entry disappears rather than opening an empty
        // list.
        m_ui.mnuLang->menuAction()->setVisible(false);
        return;
    }
    // An action group is exclusive by default, so choosing a language unchecks the previous one.
    auto* group = new QActionGroup(m_ui.mnuLang);
    for (const QString& name : names) {
        QAction* a = m_ui.mnuLang->addAction(name);
        a->setObjectName(QStringLiteral("mnu") + name);
        a->setCheckable(true);
        a->setChecked(name == m_view.m_LocaleKind);
        group->addAction(a);
        // The choice is stored and the user is told; the texts on the screen are not changed here.
        // The name is captured by value because the loop's variable is gone when the action fires.
        connect(a, &QAction::triggered, this, [this, name] {
            m_view.m_LocaleKind = name;
            SendInfoMsg(MsgIds::LanguageChanged);
        });
    }
}

void TfrmMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Show events come again, for example when a minimised window is restored, but the start-up
    // sequence may run once.
    if (m_bShown) return;
    m_bShown = true;
    // The zero timer puts the start-up sequence into the event queue, so this handler returns
    // before the splash and the connection begin.
    QTimer::singleShot(0, this, &TfrmMain::FormShowOnce);
}

// Moves the splash bar from "from" to "from + ms" while events go on being handled. FormShowOnce
// chains two calls: 0 to 2000, then 2000 to 3000. The loop body runs once even for a wait of 0 ms,
// and with fastWaits the bar jumps to the end of its stretch at once.
void TfrmMain::progressWait(int ms, int from, const QString& message)
{
    QElapsedTimer t;
    t.start();
    do {
        // Elapsed time is capped at ms, so a late pass cannot push the bar into the next stretch.
        const int elapsed = int(std::min<qint64>(t.elapsed(), ms));
        m_svc.splashProgress(from + (m_svc.fastWaits ? ms : elapsed), message);
        if (m_svc.fastWaits) break;
        // Handling events here means the user can close the window during the wait, so callers
        // have to check m_bClosing afterwards.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (t.elapsed() < ms);
}

void TfrmMain::FormShowOnce()
{
    // A failure noted by FormCreate ends here: the window closes before any splash or connection.
    if (m_bFileErr || !m_bPrmFRight) {
        close();
        return;
    }
    if (m_cycle.startupDone() || m_bClosing) return;
    m_svc.splashShow(versionText());
    const QString first = m_svc.lookupMsg(MsgIds::LoadingConfiguration);
    progressWait(2000, 0, first);
    const QString second = m_svc.lookupMsg(MsgIds::CheckingConfiguration);
    progressWait(1000, 2000, second);
    m_svc.splashProgress(3000, second);
    if (m_bClosing) {
        m_svc.splashClose();
        return;
    }
    // Connect at start-up. A unit that fails the presence check leaves the program offline but
    // running; a lost link closes it; a unit in pre-trigger mode resumes that mode.
    m_svc.splashClose();
    const TAcquisitionCycle::ConnectOutcome outcome = connectWithReadBack();
    // Connecting can end in disconnected(), which closes the window. The check is repeated after
    // the resume for the same reason, so start-up is not reported as finished on a closing window.
    if (m_bClosing) return;
    if (outcome == TAcquisitionCycle::ConnectOutcome::PreTriggerHeld) m_preTab->resume();
    if (m_bClosing) return;
    m_cycle.startupFinished();
    // Comes last because it also brings the analysis windows back, and no start-up step is left
    // after them.
    RestoreWindowLayout();
}

// ---- closing ------------------------------------------------------------------------------------

void TfrmMain::closeEvent(QCloseEvent* e)
{
    // During the pause before a logger run's LT the start sequence is further down this stack:
    // the run is marked to end "IR" and the window closes once the start is over, never under it.
    if (m_logTab && m_logTab->run().inStartWait()) {
        m_logTab->run().closeDuringRun();
        // The queued connection lets the start sequence return to the event loop before close()
        // runs, and single-shot removes the connection after one use.
        connect(&m_logTab->run(), &TLoggerRun::startSequenceDone, this, &QWidget::close,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        e->ignore();
        return;
    }
    // Read before the flag is set. disconnected() sets m_bClosing and then calls close(), so after
    // a lost link this is true and neither the settings file nor the live view's settings are
    // written.
    const bool alreadyClosing = m_bClosing;
    m_bClosing = true;
    m_cycle.setClosing();
    if (m_cycle.ConnectState() && !m_bDestroyed && !alreadyClosing) {
        // The graph timer stops first, so no new acquisition starts while the settings are being
        // saved.
        SetpropGTimer(false);
        // The program itself holds the settings file, and this hold must be dropped before the
        // same path is written.
        m_heldPrm.release();
        // Runs before the record is collected, so the logger times are checked before they are
        // saved.
        m_logTab->checkTimesAtClose();
        // Held by another program or not written: the user is told; the previous file stays whole.
        m_file->showPrmMessage(savePrmFileAtExit(m_strPrmFPath, m_file->collectPrmRecord()));
        // The analysis windows close after the record is collected, because the record notes which
        // of them are open.
        if (auto* a = findChild<TMainAnalysis*>()) a->closeAll();
    }
    // The suite's own settings (the live view's switch and span), connected or not.
    if (!alreadyClosing && m_logTab) {
        QString error;
        if (!m_logTab->liveView().saveSettings(&error)) m_file->showPrmMessage({PrmMessage::Kind::Alert, 980, error});
    }
    FormDestroy();
    e->accept();
}

void TfrmMain::FormDestroy()
{
    // Both closeEvent and the destructor come here; the flag makes the second call do nothing.
    if (m_bDestroyed) return;
    m_bDestroyed = true;
    m_bClosing = true;
    // A frame still waiting for its turn is dropped, as the timer can no longer start flushFrame.
    m_repaintTimer.stop();
    // A running measurement ends with "IR", without window updates, before the final MW.
    if (m_logTab && m_logTab->run().running()) m_logTab->run().closeDuringRun();
    // Logger run and pre-trigger are stopped while the unit is still open, because the next step
    // closes it.
    if (m_preTab) m_preTab->stopAtClose();
    m_cycle.FormDestroy();  // the final MW (not in pre-trigger mode) and the unit closed
    // Covers the paths on which closeEvent did not release the file, such as a failed start or a
    // close while offline.
    m_heldPrm.release();
}

// ---- binding of the controls left to the window ------------------------------------------------

void TfrmMain::connectSignals()
{

    connect(m_ui.btnRun, &QPushButton::clicked, this, &TfrmMain::btnRunClick);
    connect(m_ui.btnStop, &QPushButton::clicked, this, &TfrmMain::btnStopClick);
    connect(m_ui.btnCal, &QPushButton::clicked, this, &TfrmMain::btnCalClick);
    connect(m_ui.btnAutoScale, &QPushButton::clicked, this, &TfrmMain::btnAutoScaleClick);

    // Clicking a checkable menu item changes its mark by itself. The mark is set again from the
    // actual mode, so a refused switch does not leave it wrong.
    connect(m_ui.mnuOscillo, &QAction::triggered, this, [this] {
        mnuOscilloClick();
        m_ui.mnuOscillo->setChecked(m_set.m_iMode == kModeScope);
    });
    connect(m_ui.mnuExit, &QAction::triggered, this, &TfrmMain::close);
    // The Calculation menu's windows, CSV, snapshot and point data (AnalysisWindows.cpp).
    auto* analysis = new TMainAnalysis(this, m_svc, m_ui, m_cycle, [this] { return msgBoxes(); });
    connect(analysis, &TMainAnalysis::waveViewChanged, this, &TfrmMain::setWaveView);

    // The tab is remembered in scope mode alone and for the two scope tabs alone. The tabs shown
    // by other modes do not overwrite it, and propTabs can bring it back later.
    connect(m_ui.PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        CALCULATION();
        if (m_set.m_iMode == kModeScope && index >= kTabMeasurement && index <= kTabMarkers) m_view.m_ActiveTab = index;
    });

    // Whatever moves on the screen (level, offset, cursor, trigger time) ends in the same
    // recomputation of the labels; the values the signals carry are not used.
    connect(m_screen, &TScopeScreen::recomputeRequested, this, &TfrmMain::CALCULATION);
    connect(m_screen, &TScopeScreen::trigLevelMoved, this, [this](int) { CALCULATION(); });
    connect(m_screen, &TScopeScreen::offsetMoved, this, [this](int) { CALCULATION(); });
    connect(m_screen, &TScopeScreen::cursorMoved, this, &TfrmMain::CALCULATION);
    connect(m_screen, &TScopeScreen::trigTimeMoved, this, [this](int) { CALCULATION(); });
}

// ---- the cycle's view ---------------------------------------------------------------------------

void TfrmMain::statusChanged(int value)
{
    m_ui.lblMsgUp->setText(statusTextOf(value));
    // Painted at once instead of at the next pass of the event loop, so the status is visible even
    // if the cycle goes on working without returning there.
    m_ui.lblMsgUp->repaint();
}

void TfrmMain::controlsChanged(const TCycleControls& c)
{
    m_ui.btnRun->setEnabled(c.btnRun);
    m_ui.btnStop->setEnabled(c.btnStop);
    m_ui.btnAutoScale->setEnabled(c.btnAutoScale);
    m_ui.btnCal->setEnabled(c.btnCal);
    m_ui.btnSnap->setEnabled(c.btnSnap);
    m_ui.btnCSV->setEnabled(c.btnCSV);
    m_ui.btnExp->setEnabled(c.btnExp);
    m_ui.btnImp->setEnabled(c.btnImp);
    m_ui.cmbAttachSensor->setEnabled(c.cmbAttachSensor);
    m_ui.ImgCAL->setVisible(c.ImgCAL);
    m_ui.mnuLogger->setEnabled(c.modeMenus);
    m_ui.mnuPreT->setEnabled(c.modeMenus);
    m_ui.mnuPrint->setEnabled(c.printMenus);
}

void TfrmMain::captionChanged(bool online)
{
    if (online)
        SetOnlineCaption();
    else
        SetOfflineCaption();
}

void TfrmMain::dispWaveRequested(int n)
{
    m_scope->propDispWave(n);
}

void TfrmMain::usedControlDone(const QString& name)
{
    // Gives back the control that started a command. Combo boxes and buttons are enabled again; an
    // empty name, an unknown one or another kind of control is ignored.
    if (name.isEmpty()) return;
    if (QWidget* w = findChild<QWidget*>(name)) {
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QPushButton*>(w)) w->setEnabled(true);
    }
}

void TfrmMain::beforeOscilloSetup()
{
    // A trigger source beyond kTrigCH2 has no channel to tie the level to, so the knobs keep their
    // positions. After a change syncKnobs carries the new position to the knob pictures.
    if (m_set.m_icmbTrigCH <= kTrigCH2) {
        m_screen->knobs().SetTrigPos(kLevelTrig, m_set.m_icmbTrigCH);
        m_screen->syncKnobs();
    }
    m_scope->refillTimeBaseList();
}

void TfrmMain::afterOscilloSetup()
{
    m_ui.lblMsgDown->show();
    for (int k : {int(kKnobOfsCH1), int(kKnobOfsCH2), int(kKnobTrigLV)}) m_screen->knob(k)->setEnabled(true);
    // Marks the screen as dirty, so the first frame after the set-up is drawn even if it brings no
    // new waveform.
    settingsChanged();
}

void TfrmMain::disconnected(const QString& msgId)
{
    // Set before the message box, which handles events while it is open, so code that checks the
    // flag already sees a closing window. It also makes closeEvent skip the saving.
    m_bClosing = true;
    msgBoxes().SendMsg(TMessageBoxes::isInfoId(msgId) ? MsgIcon::Information : MsgIcon::Error, msgId);
    close();
}

// ---- frames -------------------------------------------------------------------------------------

void TfrmMain::DrawEmptyScreen()
{
    m_screen->DrawEmptyScreen();
    // Counts direct calls as well as those from onFrame, and m_bEmptyShown is left to the caller.
    ++m_iEmptyDraws;
    clearMeasurementLabels();
}

void TfrmMain::settingsChanged()
{
    // Two effects: the next frame is drawn whether or not its waveform is new, and the cycle is
    // told that its present results no longer hold.
    m_bScreenDirty = true;
    m_cycle.invalidate();
}

void TfrmMain::onFrame(const TScopeFrame& f)
{
    // Logger and pre-trigger mode fetch no waveform: the screen stays empty (grid and level lines).
    if (f.bEmpty || m_set.m_iMode == kModeLogger || m_set.m_iMode == kModePreTrigger) {
        // The empty screen is drawn once; further empty frames leave it as it is.
        m_bFramePending = m_bLabelsPending = false;
        if (!m_bEmptyShown || m_bScreenDirty) {
            DrawEmptyScreen();
            m_bEmptyShown = true;
        } else {
            // Counted even though nothing is drawn, so emptyDrawCount() follows the empty frames
            // handled, not the actual drawing.
            ++m_iEmptyDraws;
        }
        m_bScreenDirty = false;
        return;
    }
    // A fetch without a new waveform and no changed setting: the screen already shows it.
    const bool show = f.bNewWave || m_bScreenDirty || m_bEmptyShown;
    if (show) {
        // The copy replaces a frame still waiting, so a slow display skips to the newest one.
        m_pendingFrame = f;
        m_bFramePending = true;
    }
    // Labels wait separately from the picture. A frame with measurements but no new waveform
    // updates the labels and leaves the traces alone.
    if (f.bMeasured) {
        m_pendingLabels = f.measurements;
        m_bLabelsPending = true;
    }
    m_bScreenDirty = false;
    if (show || f.bMeasured) flushFrameIfDue();
}

// With an interval of 16 ms and the last repaint 5 ms ago, the timer is started for 11 ms. Frames
// arriving meanwhile replace the waiting data but do not restart the timer, so a steady stream
// cannot put off the repaint.
void TfrmMain::flushFrameIfDue()
{
    // The newest frame is drawn at most at the display's refresh rate; frames in between are
    // measured by the cycle but not drawn.
    if (!m_lastRepaint.isValid() || m_lastRepaint.elapsed() >= m_iRepaintIntervalMs)
        flushFrame();
    else if (!m_repaintTimer.isActive())
        m_repaintTimer.start(int(m_iRepaintIntervalMs - m_lastRepaint.elapsed()));
}

void TfrmMain::flushFrame()
{
    m_lastRepaint.restart();
    // An empty frame clears both flags but does not stop the timer, so a timeout after it finds
    // nothing to do here.
    if (m_bFramePending) {
        m_bFramePending = false;
        m_bEmptyShown = false;
        TGraphDispInput in;
        in.bTraces = m_pendingFrame.bTraces;
        // The band filter's output while a spectrum view runs it (drawn when the waveform view
        // asks for the filtered traces).
        if (m_pendingFrame.bSpectrum && filteredTracesAvailable(m_pendingFrame.spectrum)) {
            // These pointers lead into m_pendingFrame, so the frame must stay unchanged until
            // GRAPHDISP returns.
            in.filtered[0] = m_pendingFrame.spectrum.gIFFTCnt1.data();
            in.filtered[1] = m_pendingFrame.spectrum.gIFFTCnt2.data();
            in.iWaveView = m_iWaveView;
        }
        if (m_screen->GRAPHDISP(m_pendingFrame.gRawCH1.data(), m_pendingFrame.gRawCH2.data(), in, /*repaint=*/false))
            ++m_iTraceDraws;
        ++m_iRepaints;
        // GRAPHDISP was told not to repaint, so this single update() puts the picture on the
        // screen through the event loop.
        m_screen->update();
    }
    if (m_bLabelsPending) {
        m_bLabelsPending = false;
        m_labels->showMeasurements(m_pendingLabels);
    }
}

void TfrmMain::setWaveView(int view)
{
    // Kept even if nothing is drawn now; the next frame with filtered traces uses it.
    m_iWaveView = view;
    // Only a screen with traces changes: the empty screen has none to draw again.
    if (m_bEmptyShown || m_iRepaints == 0) return;
    // m_pendingFrame keeps its data after drawing, so setting the flag is enough to draw the same
    // frame again. flushFrame is called directly, without waiting for the repaint interval.
    m_bFramePending = true;
    flushFrame();
}

// ---- settings replies ---------------------------------------------------------------------------

TAcquisitionCycle::ConnectOutcome TfrmMain::connectWithReadBack()
{
    // The settings of a pre-trigger record found at connection are applied like a settings reply.
    return m_cycle.connectAtStartup(&m_scope->replyView());
}

void TfrmMain::btnAutoScaleClick()
{
    // A click during another command is ignored, not queued.
    if (m_cycle.uiBusy()) return;
    // MW, MS with its retries (MW before each retry), the reply applied to the window through
    // the reflect view, back to oscilloscope mode and its set-up.
    m_cycle.autoScale(&m_scope->replyView());
    // The window may have been closed while the command sequence was running; the labels and the
    // cycle are then left alone.
    if (m_bDestroyed || m_bClosing) return;
    SetTrigInfo();
    CALCULATION();
    settingsChanged();
}

void TfrmMain::waitMs(int ms)
{
    // With fastWaits the pause is left out completely, and no events are handled in its place.
    if (!m_svc.fastWaits) waitWithEvents(ms);
}

}  // namespace varnelta::mainwin
