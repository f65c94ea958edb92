/*
 * Builds the analyzer's main window from a set of binders and lets them work together through
 * callbacks, which look up the window's state and the other binders at the moment of the call.
 * Playback data comes from the session through the playback panel to drawFrameScreen; the graph
 * then draws it and, in its overlay callback, feeds the X-Y view, the point analysis and the
 * measurements. The recording, the cursor positions and flags such as m_bFileLoaded and m_bOpening
 * are shared by nearly all handlers. The constructor wires the window, FormCreate then loads
 * language and settings, and FormClose and FormDestroy write the settings back. A run has to be
 * ended before the session is closed or another file is opened.
 */
#include "AnalyzerWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "AnalyzerLanguageBinder.h"
#include "AnalyzerMenus.h"
#include "AnalyzerSettingsBinder.h"
#include "CsvOutputBinder.h"
#include "ExportBinder.h"
#include "FFTViewer.h"
#include "KnobImage.h"
#include "PointDetectorLayout.h"
#include "RecordingInfoBinder.h"
#include "RecoveryOffer.h"
#include "SensorSelectorBinder.h"
#include "StatusHint.h"
#include "UiServices.h"
#include "locale/LangFile.h"
#include "ScopeTables.h"
#include "ScreenGeometry.h"
#include "locale/MsgIds.h"

namespace varnelta::analyzer {

// The order of the bind calls matters. Their lambdas may name a binder that does not exist yet,
// because the pointer is read when the lambda runs, but direct uses need it at once: bindFiles and
// bindPointAnalysis take the viewers out of m_calc, so bindCalcWindows has to come before both. No
// callback may fire before its target is built. bindExportCommands is left to FormCreate, after
// the language file has been loaded.
TForm1::TForm1(const TAnalyzerProgram& program, TUiServices& ui, QString programFolder, QWidget* parent)
    : QMainWindow(parent), m_prog(program), m_programFolder(std::move(programFolder)), m_uiSvc(ui), m_locale(program.kind)
{
    setObjectName(QStringLiteral("Form1"));
    m_locale.SetLangTable();
    m_msg = std::make_unique<TMessageBoxes>(m_uiSvc, [this](const QString& id) { return LookupMsg(id); },
                                            m_prog.captionId);
    auto* client = new QWidget(this);
    buildForm1Controls(client, menuBar(), m_c);
    if (isPointDetector()) layoutPointDetector(m_c);
    bindMeasurements();
    m_info = std::make_unique<TRecordingInfoBinder>(RecordingInfoControls::of(m_c));
    setCentralWidget(client);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowMaximizeButtonHint);
    // The fixed-size constraint ties the window to its layout's size hint, so the user cannot
    // resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    m_menus = std::make_unique<TAnalyzerMenus>(AnalyzerMenuControls::of(m_c));
    m_sensor = std::make_unique<TSensorSelectorBinder>(SensorSelectorControls::of(m_c));
    bindPanels();

    bindGraph();
    bindTexts();
    bindSignals();
    bindCalcWindows();
    bindFiles();
    if (isPointDetector()) bindPointAnalysis();
    bindPrint();
}

// FormDestroy runs first because writing "ex_param.vqz" still needs the settings binder, the
// viewers and the session. The child controls are deleted by the base class after this window's
// members are gone, hence the unhooking in between.
TForm1::~TForm1()
{
    FormDestroy();
    // No event and no signal of a control (a line edit losing its focus, for example) may reach
    // this window's handlers while its parts are being destroyed.
    qApp->removeEventFilter(this);
    for (QObject* o : findChildren<QObject*>()) {
        o->removeEventFilter(this);
        // The connections of bindSignals go to lambdas, but they were made with this window as
        // their context object, so disconnecting from it as the receiver removes them as well.
        o->disconnect(this);
    }
    // The panel refers to the session and its timer drives the session's steps, so it goes before
    // the session is closed.
    m_panel.reset();
    m_session.close();
}

// ---- the binders --------------------------------------------------------------------------------

void TForm1::bindPanels()
{
    TTriggerSearchHost trigHost;
    trigHost.running = [this] { return running(); };
    trigHost.bothChannelsShown = [this] { return m_graph->shown().CH1 && m_graph->shown().CH2; };
    // The channel is clamped before it becomes an index: -1 reads CH1's level and 2 reads CH2's.
    // Without the clamp, -1 turned into size_t would index far outside the two entries.
    trigHost.triggerLevel = [this](int ch) { return curPos()[size_t(std::clamp(ch, 0, 1))][kCurTrigLevel]; };
    // True during ClearFileState, so that changes the reset makes to the controls are not taken
    // for a switch of the search.
    trigHost.switchRefused = [this] { return m_bResetting; };
    trigHost.beforeSwitch = [this] { m_panel->setSelectionEnd(m_c.TrackBar1->value()); };
    // Reads the screen at the position the search has reached and gives back the Waveform menu,
    // which aboutToSwitch below disables while the search is on.
    trigHost.searchSwitchedOff = [this] {
        m_graph->readAt(m_rec, m_session.position().offsetByte());
        m_menus->setWave(true);
    };
    trigHost.controlsChanged = [this] { UpDateCtrls(); };
    trigHost.levelShownChanged = [this] { m_measure->refreshCursorReadouts(sensor()); };
    m_trigger = std::make_unique<TTriggerSearchBinder>(TriggerSearchControls::of(m_c), m_session, std::move(trigHost));

    // Bytes of the data area one search step scans at most, so that a tick stays short and the
    // window answers between two ticks even in a long stretch without any trigger: 24 MiB take
    // about one display frame (16 ms) at the scan's 1.5 GB/s, so the window keeps the engine's speed.
    constexpr int64_t kSearchBudgetBytes = 24 * kTriggerScanSliceBytes;
    TPlaybackPanelHost panelHost;
    // While OpenRecordedFile has m_bOpening set, the answer is false and no frame of the
    // half-opened file is shown; that sequence draws the first screen itself afterwards.
    panelHost.showFrames = [this] { return !m_bOpening; };
    panelHost.beforeStep = [this] {  // the trigger levels of the knobs into the session
        for (int ch = 0; ch < 2; ++ch) m_session.setTriggerLevel(ch, curPos()[size_t(ch)][kCurTrigLevel]);
    };
    panelHost.drawScreen = [this](const TPlaybackFrame& f) { drawFrameScreen(f); };
    panelHost.searchStepShown = [this](const TPlaybackFrame& f) { searchStepShown(f); };
    panelHost.fileEndReached = [this] { m_menus->setFileMenu(true); };
    panelHost.notice = [this](const QString& id) { showNotice(id); };
    panelHost.runFinished = [this] { finishRun(); };
    panelHost.recordingGone = [this] { abortRun(); };
    panelHost.beforeRun = [this] {
        Edit2Exit();  // the counter box's text is the limit of this run
        // The check box decides. Code that changes it with setChecked sends no clicked signal, so
        // the session's search state is compared with the box here and brought into line before
        // the first step.
        const bool search = m_c.chkTrigSerch->isChecked();
        if (search != m_session.searchOn()) m_session.setSearchOn(search);
    };
    panelHost.aboutToSwitch = [this] {
        if (m_session.searchOn()) m_menus->setWave(false);
        UpDateCtrls();
    };
    // The File entries disabled here come back in finishRun when the run ends by itself or on
    // request, and in abortRun when another action cuts it off. The averages start afresh only
    // when the panel asks for it, so a run can also continue the ones it had.
    panelHost.runStarted = [this](bool restartAverages) {
        m_hint->setText(LookupMsg(MsgIds::PlaybackPause));
        if (restartAverages) m_measure->clearAverages();
        m_trigger->showFixed();
        UpDateCtrlsT();
        m_menus->setFile(false);
        m_menus->setPrintCsv(false);
    };
    panelHost.stopRequested = [this] {
        m_hint->setText(LookupMsg(MsgIds::PlaybackPlay));
        m_trigger->setCheckEnabled(!m_rec.shortData());
        m_menus->setFileMenu(false);
        m_menus->setOutput(true);
    };
    m_panel = std::make_unique<TPlaybackPanelBinder>(PlaybackPanelControls::of(m_c), m_session, std::move(panelHost),
                                                     playbackGlyph(PlaybackGlyph::Run),
                                                     playbackGlyph(PlaybackGlyph::Stop), kSearchBudgetBytes);
    m_c.btnRunStop->setIconSize(QSize(24, 24));
    m_c.btnPlayFin->setIcon(playbackGlyph(PlaybackGlyph::ReturnToStart));
    m_c.btnPlayFin->setIconSize(QSize(24, 24));
}

void TForm1::bindGraph()
{
    TGraphHost h;
    h.owner = this;
    h.spectrumStep = [this](bool update) {
        if (m_calc->fftOn()) m_calc->spectrumStep(update);
    };
    h.waveView = [this] { return m_calc->waveView(); };
    h.filteredScreen = [this]() -> const TScreenBytes& { return m_calc->screenIfft(); };
    // The order counts: the X-Y view and the analysis layers are drawn before the measurements are
    // refreshed. m_pointAnalysis exists only in the Point Detector, so it is tested at each call;
    // the binders named here are created after or before this one and are reached through the
    // window.
    h.overlays = [this] {
        if (m_calc->xyOn()) m_calc->drawXY();
        if (m_pointAnalysis) m_pointAnalysis->drawAnalysisLayers();  // analysis range, outline, buffer, long spectrum
        m_measure->refreshMeasurements(sensor());
    };
    // -1 stands for "no marker", both without a screen and when the frame carries no end marker
    // column.
    h.endMarkerColumn = [this] { return hasScreen() ? m_session.frame().endMarkerColumn.value_or(-1) : -1; };
    h.drawn = [this] { emit screenDrawn(); };
    m_graph = std::make_unique<TGraphBinder>(GraphControls::of(m_c), std::move(h));
}

// Runs before the graph, the trigger and the calculation binders exist. That works because each of
// them is reached inside a lambda; a direct use of m_graph or m_calc in this method would
// dereference a null pointer.
void TForm1::bindMeasurements()
{
    TMeasureHost h;
    h.pointDetector = isPointDetector();
    h.hasScreen = [this] { return hasScreen(); };
    h.sensor = [this] { return sensor(); };
    h.viewScreen = [this]() -> const TScreenBytes& { return m_graph->viewScreen(); };
    h.spectra = [this]() -> const TFFTArrays* { return &m_calc->arrays(); };
    h.displayed = [this] { return std::array<bool, 2>{m_graph->shown().CH1, m_graph->shown().CH2}; };
    h.fftOn = [this] { return m_calc->fftOn(); };
    h.trigLineShown = [this] { return m_c.chkTrigSerch->isChecked(); };
    // Uses m_pointAnalysis without a test, so it may be called in the Point Detector alone;
    // h.pointDetector above tells the measure binder which case it has.
    h.pointMeasure = [this](const TScreenMeasureInput& in) {
        return m_pointAnalysis->analysis().RefreshMeasurements(in, m_rec.sampleRateHz(), QLocale());
    };
    h.composeGraph = [this] { m_graph->compose(); };
    h.updateControls = [this] { UpDateCtrls(); };
    h.placeTrigKnob = [this] { m_trigger->placeKnob(); };
    h.cursorChannelChanged = [this] {
        if (m_pointAnalysis) m_pointAnalysis->cursorChanged();
    };
    h.xCursorMoved = [this] { m_graph->draw(true); };
    m_measure = std::make_unique<TMeasureBinder>(MeasureControls::of(m_c), m_session, std::move(h));
}

void TForm1::bindCalcWindows()
{
    TCalcWindowsHost h;
    h.window = this;
    h.kind = m_prog.kind;
    h.hasScreen = [this] { return hasScreen(); };
    h.recording = [this]() -> const TAnalyzerRecording& { return m_rec; };
    h.sensor = [this] { return sensor(); };
    h.viewScreen = [this]() -> const TScreenBytes& { return m_graph->viewScreen(); };
    h.displayed = [this] { return std::array<bool, 2>{m_graph->shown().CH1, m_graph->shown().CH2}; };
    // Without a point analysis the left side is already false, so the right side is not evaluated
    // and the answer is "off".
    h.analysisOn = [this] { return m_pointAnalysis && m_pointAnalysis->analysisOn(); };
    h.drawnInRun = [this] { return screenDrawnInRun(); };
    // Set for the duration of TrackBar1Change, so the calculation windows can tell a redraw caused
    // by moving the slider from other redraws.
    h.sliderStep = [this] { return m_bSliderStep; };
    h.redraw = [this](bool copyScreen) { m_graph->draw(copyScreen); };
    h.redrawView = [this] { m_graph->redrawView(); };
    h.spectrumClosed = [this] { m_measure->clearSpectrumTexts(); };
    h.updateControls = [this] { UpDateCtrls(); };
    m_calc = std::make_unique<TCalcWindowsBinder>(CalcWindowsControls::of(m_c), std::move(h));
}

void TForm1::bindFiles()
{
    TAnalyzerSettingsHost s;
    s.window = this;
    s.pointDetector = isPointDetector();
    // Folder and name are joined without a separator, so the folder has to end with its own:
    // "C:/app" and "param.vqz" would give "C:/appparam.vqz". An empty folder means no settings
    // file at all, and FormCreate, FormClose and FormDestroy test for that before they read or
    // write.
    s.paramPath = m_programFolder + m_prog.paramFile;
    s.exParamPath = m_programFolder + m_prog.exParamFile;
    // Unlike the callbacks, these two pointers are fetched now and kept, so m_calc must exist
    // already and its viewers must stay the same objects while the settings binder is used.
    s.fftViewer = m_calc->fftViewer();
    s.xyViewer = m_calc->xyViewer();
    s.localeKind = [this] { return localeKind(); };
    // A modifiable reference to the window's own cursor positions: what the settings binder reads
    // or clamps takes effect here directly, without being copied back.
    s.cursors = [this]() -> TAnalyzerCurPos& { return curPos(); };
    s.cursorChannel = [this] { return cursorChannel(); };
    s.selectCursorChannel = [this](int ch) { cmbCursorSelect(ch); };
    s.displayed = [this] { return std::array<bool, 2>{m_graph->shown().CH1, m_graph->shown().CH2}; };
    s.setDisplayed = [this](std::array<bool, 2> shown) { m_graph->setShown({shown[0], shown[1]}); };
    s.restoreSensor = [this](int sensor) { m_sensor->restore(sensor); };
    s.sensor = [this] { return sensor(); };
    s.updateControls = [this] { UpDateCtrls(); };
    m_settings = std::make_unique<TAnalyzerSettingsBinder>(AnalyzerSettingsControls::of(m_c), m_session, *m_msg,
                                                           std::move(s));

    TCsvOutputHost c;
    c.fileLoaded = [this] { return m_bFileLoaded; };
    c.stopPlayback = [this] { abortRun(); };
    c.recording = [this]() -> const TAnalyzerRecording& { return m_rec; };
    c.sensor = [this] { return sensor(); };
    c.viewScreen = [this]() -> const TScreenBytes& { return m_graph->viewScreen(); };
    c.spectra = [this] { return currentSpectra(); };
    m_csv = std::make_unique<TCsvOutputBinder>(CsvOutputControls::of(m_c), m_uiSvc, *m_msg,
                                               [this](const QString& id) { return LookupMsg(id); }, std::move(c));
}

void TForm1::bindPointAnalysis()
{
    TPointAnalysisView v;
    // Null means that no recording is open, so the point analysis can be asked to draw or measure
    // at a time when there is no file.
    v.recording = [this]() -> const TAnalyzerRecording* { return m_rec.isOpen() ? &m_rec : nullptr; };
    v.fileLoaded = [this] { return m_bFileLoaded; };
    v.screenShown = [this] { return hasScreen(); };
    v.screenRead = [this]() -> const TScreenBytes& { return m_graph->readScreen(); };
    v.screenView = [this]() -> const TScreenBytes& { return m_graph->viewScreen(); };
    v.cursors = [this]() -> const TAnalyzerCurPos& { return curPos(); };
    v.cursorChannel = [this] { return cursorChannel(); };
    v.channelShown = [this](int ch) { return ch == 0 ? m_graph->shown().CH1 : m_graph->shown().CH2; };
    v.sensor = [this] { return sensor(); };
    v.fftOn = [this] { return m_calc->fftOn(); };
    v.spectra = [this]() -> const TFFTArrays& { return m_calc->arrays(); };
    v.redraw = [this] { m_graph->draw(true); };
    v.keepPlaybackOff = [this] { keepPlaybackOffForPointDetector(m_c); };
    m_pointAnalysis = std::make_unique<TPointAnalysisBinder>(std::move(v), menuBar(), m_c.mnuLang->menuAction(),
                                                             *m_c.ImageGraph, *m_calc->fftViewer());
}

void TForm1::bindTexts()
{
    // The playback buttons' hints while the mouse is on them.
    m_hint = std::make_unique<TStatusHint>(m_c.StatIcon, m_c.StatText, playbackGlyph(PlaybackGlyph::Run).pixmap(16, 16));
    m_hint->watch(m_c.btnRunStop,
                  [this] { return LookupMsg(running() ? MsgIds::PlaybackPause : MsgIds::PlaybackPlay); });
    m_hint->watch(m_c.btnPlayFin, [this] { return LookupMsg(MsgIds::PlaybackStop); });

    TAnalyzerLanguageView v;
    v.window = this;
    v.sensor = [this] { return sensor(); };
    v.relabelViewers = [this](const TLangFile& file) { fftViewer()->SetLangFFT(file, QStringLiteral("FFT_FORM")); };
    v.textsChanged = [this] {
        if (m_bFileLoaded)
            ShowHeaderInfo(sensor());
        else
            setCaptionNoFile();
    };
    v.messageBox = [this](const QString& id, MsgIcon icon) { m_msg->SendMsg(icon, id); };
    m_lang = std::make_unique<TAnalyzerLanguageBinder>(std::move(v), m_c.mnuLang, m_prog.kind, m_locale);
}

void TForm1::bindPrint()
{
    TAnalyzerPrintView v;
    v.window = this;
    v.client = centralWidget();
    v.fileLoaded = [this] { return m_bFileLoaded; };
    v.viewer = [this](TPrtSource page) -> QWidget* {
        return page == TPrtSource::FFT ? static_cast<QWidget*>(fftViewer()) : xyViewer();
    };
    v.hideHint = [this] { m_hint->show(false); };
    // The counter's edit is taken; a highlighted "Fixed" prints black on white in monochrome.
    v.beforeCapture = [this](bool mono) {
        Edit2Exit();
        if (mono && m_session.search().fixedHighlighted())
            m_c.Label12->setStyleSheet(QStringLiteral("color: black; background-color: white;"));
    };
    // Undoes the black on white that beforeCapture gave the label. Both tests are the same, so in
    // a colour print, or without the highlight, the label is left alone on both sides.
    v.afterCapture = [this](bool mono) {
        if (mono && m_session.search().fixedHighlighted()) m_trigger->showFixed();
    };
    v.langFilePath = [this] { return m_lang->localePath(); };
    const AnalyzerPrintControls c{m_c.mnuPrtNormal, m_c.mnuPrtInverse, m_c.StatusBar1, m_c.TrackBar1, m_c.TrackBar1Sel};
    m_print = std::make_unique<TAnalyzerPrintBinder>(std::move(v), c, isPointDetector(), m_uiSvc,
                                                     [this](const QString& id) { return LookupMsg(id); });
}

void TForm1::bindExportCommands()
{
    // The Point Detector gets no export commands, and a second call does nothing because m_export
    // is already set.
    if (isPointDetector() || m_export) return;
    TExportView v;
    v.window = this;
    v.stopPlayback = [this] { abortRun(); };
    v.recording = [this]() -> const TAnalyzerRecording* { return m_bFileLoaded && m_rec.isOpen() ? &m_rec : nullptr; };
    v.screenOffset = [this] { return m_graph->viewOffset(); };
    v.cursorColumns = [this] {
        const auto& c = curPos()[size_t(std::clamp(cursorChannel(), 0, 1))];
        return std::pair<int, int>{c[kCurX1], c[kCurX2]};
    };
    // One channel shown alone is exported alone. Both shown, and also neither shown, give Both:
    // with CH1 and CH2 off, the first two tests fail and the last line answers.
    v.channels = [this] {
        if (m_graph->shown().CH1 && !m_graph->shown().CH2) return ExportChannels::Ch1;
        if (m_graph->shown().CH2 && !m_graph->shown().CH1) return ExportChannels::Ch2;
        return ExportChannels::Both;
    };
    v.sensor = [this] { return sensor(); };
    m_export = new TExportBinder(std::move(v), m_uiSvc, [this](const QString& id) { return LookupMsg(id); },
                                 m_prog.captionId, m_c.mnuCSV, this);
}

// The combo boxes use activated and the check box uses clicked, which Qt sends for user actions
// and not for setCurrentIndex or setChecked, so code can set these controls without starting their
// handlers. The slider's valueChanged has no such distinction; TrackBar1Change sorts out the moves
// made by the program itself.
void TForm1::bindSignals()
{
    connect(m_c.menuFileOpen, &QAction::triggered, this, [this] { menuFileOpenClick(); });
    connect(m_c.mnuExit, &QAction::triggered, this, [this] { close(); });
    connect(m_c.btnRunStop, &QPushButton::clicked, this, [this] { btnRunStopClick(); });
    connect(m_c.btnPlayFin, &QPushButton::clicked, this, [this] { btnPlayFinClick(); });
    connect(m_c.TrackBar1, &QSlider::valueChanged, this, [this](int v) { TrackBar1Change(v); });
    connect(m_c.cmbSpeed, &QComboBox::activated, this, [this](int i) { cmbSpeedSelect(i); });
    connect(m_c.mnuDispCh1, &QAction::triggered, this, [this] { mnuDispxxClick(kDispCH1); });
    connect(m_c.mnuDispCh2, &QAction::triggered, this, [this] { mnuDispxxClick(kDispCH2); });
    connect(m_c.mnuDispBoth, &QAction::triggered, this, [this] { mnuDispxxClick(kDispBoth); });
    for (const auto& [item, menu] : {std::pair{m_c.mnuAMNone, AnalyzerMeasureMenu::None},
                                     std::pair{m_c.mnuAMCh1, AnalyzerMeasureMenu::CH1},
                                     std::pair{m_c.mnuAMCh2, AnalyzerMeasureMenu::CH2},
                                     std::pair{m_c.mnuAMBoth, AnalyzerMeasureMenu::Both}})
        connect(item, &QAction::triggered, this, [this, menu] { mnuAMxxClick(int(menu)); });
    connect(m_c.chkTrigSerch, &QCheckBox::clicked, this, [this] { chkTrigSerchClick(); });
    connect(m_c.cmbTrig, &QComboBox::activated, this, [this](int i) { cmbTrigSelect(i); });
    connect(m_c.cmbTrigEdge, &QComboBox::activated, this, [this](int i) { cmbTrigEdgeSelect(i); });
    connect(m_c.cmbTrigMode, &QComboBox::activated, this, [this](int i) { cmbTrigModeSelect(i); });
    connect(m_c.Edit2, &QLineEdit::editingFinished, this, [this] { Edit2Exit(); });
    connect(m_c.cmbCursor, &QComboBox::activated, this, [this](int i) { cmbCursorSelect(i); });
    connect(m_c.cmbAttachedSensor, &QComboBox::activated, this, [this](int i) { cmbAttachedSensorSelect(i); });
    for (QWidget* w : {static_cast<QWidget*>(m_c.btnRunStop), static_cast<QWidget*>(m_c.btnPlayFin)}) w->installEventFilter(this);
}

// ---- start-up and shutdown ----------------------------------------------------------------------

void TForm1::setVersionText(const QString& suffix)
{
    m_strVerInfo = suffix;
    // With a file open the title is left as it is; the new suffix is then used the next time a
    // title is built.
    if (!m_bFileLoaded) setCaptionNoFile();
}

// Second stage of the start-up, after the constructor. When a settings or language file cannot be
// used, it stops early with m_bStartOk false, and FormClose and FormDestroy then write nothing, so
// a file that could not be read is not overwritten with start-up values.
void TForm1::FormCreate()
{
    m_bFormCreated = true;
    // The diagnostic tab and the trigger knob stay hidden; the RAW/IFFT/BOTH selector waits for
    // the FFT viewer's band filter.
    m_c.TabSheet1->hide();
    m_c.imgTrig->hide();
    // Installed on the application, not on this window, so eventFilter also sees the keys that go
    // to the viewers and other windows of the program.
    qApp->installEventFilter(this);
    m_calc->setWaveViewEnabled(false);
    connect(m_c.mnuCSV, &QAction::triggered, this, [this] { m_csv->click(); });

    // Window position and the FFT viewer's choices; the message table and the language file.
    // Without a program folder (a window built outside the program entry) no file is read or
    // written.
    const bool files = !m_programFolder.isEmpty();
    if (files) m_settings->loadExParam();
    m_locale.SetLangTable();
    if (files && !m_lang->loadLanguageFile(m_programFolder)) {
        m_msg->SendMsg(MsgIcon::Error, MsgIds::SettingsHeldAtStart);
        m_bStartOk = false;
        return;
    }
    setCaptionNoFile();
    QCoreApplication::setApplicationName(LookupMsg(m_prog.captionId));
    m_lang->buildLanguageMenu(m_programFolder);
    bindExportCommands();

    // The no-file state comes before loadParam: it resets the channels and the measurement choice,
    // and run afterwards it would do so on top of the values just read from the file.
    ClearFileState();
    if (files && !m_settings->loadParam()) {
        m_bStartOk = false;
        return;
    }
    m_c.Edit2->setText(QString::number(m_session.search().counterLimit()));
    // Setting the selector from code does not call cmbSpeedSelect, so the session is given the
    // speed here. The knobs below are placed after this for the same reason: the cursor positions
    // may just have come from the file.
    m_session.setSpeedIndex(m_c.cmbSpeed->currentIndex());
    m_measure->placeCursorKnobs();
    m_trigger->placeKnob();
    if (m_pointAnalysis) {
        hidePlaybackForPointDetector(m_c);
        m_pointAnalysis->start();
    }
}

void TForm1::FormClose()
{
    if (m_bFormClosed) return;
    m_bFormClosed = true;
    // Takes a counter text still being edited into the session before saveParam collects the
    // settings.
    Edit2Exit();
    // Playback and any search end before anything else: no step may run after the stream closes.
    abortRun();
    // Three conditions: the start succeeded, FormCreate has run, and there is a folder to write
    // to. A window that was built but not started has no settings worth keeping.
    if (m_bStartOk && m_bFormCreated && !m_programFolder.isEmpty()) m_settings->saveParam();
    // The viewers close with the main window; their positions and choices are kept for
    // "ex_param.vqz".
    if (fftViewer()->isVisible()) fftViewer()->close();
    if (xyViewer()->isVisible()) xyViewer()->close();
    // Records the position in memory while the window still has it; "ex_param.vqz" itself is
    // written later, in FormDestroy. That is why no folder is tested here.
    if (m_bStartOk) m_settings->keepWindowPosition();
}

void TForm1::FormDestroy()
{
    if (m_bDestroyed) return;
    m_bDestroyed = true;
    if (m_bFormCreated && m_bStartOk && !m_programFolder.isEmpty()) m_settings->saveExParam();
    m_session.close();
}

bool TForm1::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
        // Escape is discarded everywhere (the run/stop button is the window's cancel button).
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) return true;
        // A key other than Escape still has to pass the slider rule below, which key presses share
        // with key releases and the wheel.
        [[fallthrough]];
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        // While playback runs the slider ignores keys and the wheel.
        if (watched == m_c.TrackBar1 && running()) return true;
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TForm1::closeEvent(QCloseEvent* e)
{
    // The run ends before anything else: no step may run after the stream is closed.
    abortRun();
    FormClose();
    // The session stays open until FormClose has finished, because saveParam inside it takes
    // values from the session. FormClose does its work once, while the run and the session are
    // ended at each close event.
    m_session.close();
    e->accept();
}

// ---- open sequence and no-file state --------------------------------------------------------------

void TForm1::setCaptionNoFile()
{
    setWindowTitle(LookupMsg(m_prog.captionId) + m_strVerInfo);
}

void TForm1::menuFileOpenClick()
{
    // A run in progress ends before another file is chosen: no step may read the stream that the
    // open is about to close.
    abortRun();
    const FileDialogSpec spec = analyzerOpenDialog(m_prog, [this](const QString& id) { return LookupMsg(id); });
    const std::optional<QString> chosen = m_uiSvc.fileDialog(spec);
    // A cancelled dialog leaves the present file on display; its run has ended all the same.
    if (!chosen) return;
    openChosenFile(*chosen);
}

// Common path for the menu and the command line. An empty path from fileToOpen leaves the present
// file as it was; a file that passes this check but fails to open takes the window back to the
// no-file state, since the session has by then let go of the earlier one.
void TForm1::openChosenFile(const QString& chosen, NameSource source)
{
    abortRun();
    const QString path = fileToOpen(chosen, source == NameSource::CommandLine, m_prog, *m_msg, m_programFolder);
    if (path.isEmpty()) return;
    if (!OpenRecordedFile(path, sensor())) {
        ClearFileState();
        return;
    }
    // A microphone gives CH1, any other sensor except the probe gives both channels. With a probe
    // the channels set by resetChannels in OpenRecordedFile stay.
    if (sensor() != kSensorProbe) mnuDispxxClick(isMicrophone(sensor()) ? kDispCH1 : kDispBoth);
    m_trigger->setCheckEnabled(!m_bDataShort);
    m_c.cmbCursor->setEnabled(m_graph->shown().CH1 && m_graph->shown().CH2);
    m_menus->showFileOpened();
    // Called directly because the slider already stands at 0 and Qt sends valueChanged only for a
    // real change. It comes after the channel choice, and the selection end is put to 0 after it,
    // so what the slider step leaves there does not remain.
    TrackBar1Change(m_c.TrackBar1->value());
    m_panel->setSelectionEnd(0);
    if (m_pointAnalysis) m_pointAnalysis->showFileState();
}

bool TForm1::OpenRecordedFile(const QString& path, int sensorChoice)
{
    // Set before the open is tried, so it stays true when the open fails: a caller that gets false
    // has to call ClearFileState, as openChosenFile does. The failure message has been shown by
    // then.
    m_bFileLoaded = true;
    m_bDataShort = false;
    m_graph->resetChannels(true);

    // The session opens the file with the position, the search counts and the search off
    // afresh; this sequence then shows its first screen.
    m_bOpening = true;
    const TRecordingOpenResult r =
        m_session.open(path, isPointDetector() ? RecordingSource::PointData : RecordingSource::Recorded);
    if (r.msgId != kAnaMsgNone) {
        m_bOpening = false;
        m_msg->SendErrMsg(r.msgId);
        return false;
    }
    // UpDateCtrls shows its "too short" notice while this flag is still false; setting it
    // beforehand suppresses the notice.
    if (m_rec.isPointData()) m_bDataShort = true;  // one screen by design: no notice

    m_sensor->recordingOpened(m_rec.probeLocked(), sensorChoice);  // a 10:1 or 100:1 probe fixes "probe"
    ShowHeaderInfo(sensor());

    m_info->showTimeAxis(true);
    m_c.btnRunStop->setEnabled(true);
    m_c.btnPlayFin->setEnabled(true);

    m_measure->restartChoice(m_bFileLoaded);  // a measurement channel chosen before: a new running average

    m_c.chkTrigSerch->setChecked(false);
    // Cleared before the first screen is loaded, so that the panel's showFrames answers true for
    // the two loads below.
    m_bOpening = false;
    showFirstScreen([this] { drawFrameScreen(m_session.frame()); });
    m_trigger->showCount();
    m_menus->setFile(true);
    UpDateCtrls();

    m_graph->clearRead();
    m_measure->placeCursorKnobs();
    m_measure->refreshCursorReadouts(sensor());
    showFirstScreen([this] { m_session.returnToStart(); });
    // Last, because drawing a screen refreshes the measurements through the graph's overlays; the
    // screens drawn while opening must not count in the running averages.
    m_measure->clearAverages();

    const QString captionId = m_rec.kind() == RecordingKind::PreTrigger ? m_prog.captionPreTId : m_prog.captionId;
    setWindowTitle(LookupMsg(captionId) + m_strVerInfo + QStringLiteral(" - ") + m_rec.fileName());
    return true;
}

void TForm1::cmbAttachedSensorSelect(int index)
{
    m_sensor->selected(index);
    ShowHeaderInfo(sensor());
    // The dB range lists follow the sensor kind.
    m_calc->sensorChanged();
    // A microphone shows CH1 alone, an accelerometer both channels, as when a file is opened.
    if (m_bFileLoaded && m_rec.isOpen() && sensor() != kSensorProbe) mnuDispxxClick(isMicrophone(sensor()) ? kDispCH1 : kDispBoth);
    m_measure->refreshCursorReadouts(sensor());
    // The same screen in other units, not a new screen: the running average does not advance.
    m_measure->markSameScreen();
    // With the spectrum on, a redraw without copying the screen recalculates it and refreshes the
    // measurements through the overlays, so they are not refreshed separately. Otherwise nothing
    // in the picture depends on the unit and the measurements alone are renewed.
    if (m_calc->fftOn() && hasScreen())
        m_graph->draw(false);  // the spectrum in the sensor's units, then the measurements
    else
        m_measure->refreshMeasurements(sensor());
}

// Used at start-up and after a failed open. m_bResetting spans the whole reset and makes the
// trigger search refuse switches meanwhile. The run ends before the session closes, and the
// picture is composed last, when channels and controls have their no-file values.
void TForm1::ClearFileState()
{
    m_bResetting = true;
    abortRun();
    m_session.close();
    mnuAMxxClick(int(AnalyzerMeasureMenu::None));
    m_bFileLoaded = false;
    m_bDataShort = false;
    setCaptionNoFile();
    m_trigger->showNoFile();
    m_panel->showNoFile();
    m_c.cmbCursor->setEnabled(false);
    m_menus->showNoFile();
    mnuWCNoneClick();
    m_info->showNoFile();
    m_graph->resetChannels(false);
    m_graph->clear();
    cmbCursorSelect(cursorChannel());
    UpDateCtrls();
    m_graph->compose();
    if (m_pointAnalysis) m_pointAnalysis->showFileState();
    m_bResetting = false;
}

void TForm1::ShowHeaderInfo(int sensor)
{
    // Without an open recording nothing is shown, so cmbAttachedSensorSelect may call this at any
    // time.
    if (!m_rec.isOpen()) return;
    m_info->show(m_rec.headerInfo(sensor, m_locale), {m_rec.offset(0), m_rec.offset(1)}, {m_graph->shown().CH1, m_graph->shown().CH2});
}

// ---- playback: the panel's timer ticks the session one step per tick (the steps a loop inside the
// click handler would run), the window's events handled between two ticks; the Waveform menu ----

void TForm1::drawFrameScreen(const TPlaybackFrame& f)
{
    m_graph->takeFrame(f);
    m_graph->draw(true);
}

void TForm1::showNotice(const QString& id)
{
    // A search without a result is information, not an error. It goes to the UI services directly
    // because m_msg was built with the one ordinary caption, while a pre-trigger recording needs
    // its own.
    if (id == MsgIds::SearchFoundNoTrigger) {
        const QString caption = LookupMsg(m_rec.kind() == RecordingKind::PreTrigger ? m_prog.captionPreTId : m_prog.captionId);
        m_uiSvc.message(MsgIcon::Information, caption, LookupMsg(id));
    } else {
        m_msg->SendMsg(MsgIcon::Error, id);
    }
}

void TForm1::finishRun()
{
    if (m_session.position().fileEof()) m_menus->setOutput(true);
    // The screen where the run stopped is read; the next redraw shows it.
    m_graph->readAt(m_rec, m_session.position().offsetByte());
    // The panel has stopped by now, so running() is false and this call gives the Calc menu back.
    UpDateCtrlsT();
    m_menus->setFile(true);
    UpDateCtrls();
    emit playbackStopped();
}

// Does nothing when no run is in progress, so it can be called before any action that needs
// playback stopped, and twice in a row as in closeEvent. playbackStopped is sent only when a run
// was really ended. Unlike finishRun it does not read the screen where the run stopped.
void TForm1::abortRun()
{
    if (!m_panel->abort()) return;
    m_menus->setFile(true);
    emit playbackStopped();
}

// The old picture is wiped and the slider put to 0 before load brings the new screen. The slider
// move is marked as the program's own, so TrackBar1Change returns early and the screen is not read
// a second time.
void TForm1::showFirstScreen(const std::function<void()>& load)
{
    m_graph->clearLayers();
    m_graph->compose();
    m_panel->moveSliderByProgram(0);
    load();
    m_calc->firstScreen();
}

void TForm1::btnPlayFinClick()
{
    // During a run the return to start ends it at once: the first screen is shown and no further
    // step moves away from it.
    abortRun();
    ReturnToStart();
}

void TForm1::ReturnToStart()
{
    m_c.chkTrigSerch->setChecked(false);
    m_menus->setWave(true);
    m_menus->setCalc(true);
    // The search off, the first screen, the counts and the session's averages afresh.
    showFirstScreen([this] { m_session.returnToStart(); });
    m_trigger->setCheckEnabled(m_rec.isOpen() && !m_rec.shortData());
    UpDateCtrls();
    m_trigger->showCount();
    m_menus->setFile(true);
    m_menus->setPrintCsv(true);
    m_measure->clearAverages();
    // After returnToStart the session's position is the start, so the selection end falls back to
    // the slider value of the first screen.
    m_panel->setSelectionEnd(m_session.position().sliderForOffset(m_session.position().offsetByte()));
}

void TForm1::TrackBar1Change(int position)
{
    if (!hasScreen()) return;
    if (m_panel->programMovesSlider()) return;  // the step has read already
    // The flag covers just this call, so the reading and drawing that sliderMoved causes has to
    // happen before it returns to be recognised as a slider step.
    m_bSliderStep = true;
    m_panel->sliderMoved(position);
    m_bSliderStep = false;
}

void TForm1::mnuDispxxClick(int item)
{
    if (!m_bFileLoaded) return;
    m_graph->showChannels(item);
    m_measure->followChannels(item);
    m_trigger->followChannels(item);
    m_measure->placeCursorKnobs();
    if (!isPointDetector()) m_calc->refreshChart();  // the Point Detector redraws below
    // Marked before the refresh: showing other channels of the same screen must not add that
    // screen to the running average once more.
    m_measure->markSameScreen();
    m_measure->refreshMeasurements(sensor());
    m_graph->compose();
    UpDateCtrls();
    if (m_pointAnalysis) m_pointAnalysis->cursorChanged();
}

void TForm1::UpDateCtrls()
{
    const bool file = m_bFileLoaded && m_rec.isOpen();
    if (file && m_rec.shortData() && !m_bDataShort) {
        // Shown once per open: the file stays on display, nothing plays.
        m_bDataShort = true;
        m_msg->SendMsg(MsgIcon::Information, MsgIds::RecordingTooShort);
    }
    // A short recording stays on display with its measurements but cannot be played: for it, file
    // is true and playable false. The flag above was set before its message, so a call made while
    // the message is open does not show it again.
    const bool playable = file && !m_rec.shortData();
    m_panel->refreshEnabled(playable, m_session.searchOn());
    m_trigger->refresh();
    m_measure->layoutLabels();
}

void TForm1::UpDateCtrlsT()
{
    const bool stopped = !running();
    m_trigger->runStateChanged(stopped);
    // During a run the Calc menu is left as it was; at the stop it is enabled only if a file is
    // loaded.
    if (stopped) m_menus->setCalc(m_bFileLoaded);
}

// ---- trigger search ----------------------------------------------------------------------------

void TForm1::searchStepShown(const TPlaybackFrame& f)
{
    // The screen of a trigger has been drawn already.
    switch (f.searchStep.kind) {
    case TSearchStepResult::Found:
        m_panel->setSelectionEnd(f.sliderSelectionEnd);
        if (m_trigger->searchStepShown(f)) {
            UpDateCtrlsT();
            m_menus->setOutput(true);
        }
        break;
    // No trigger yet: the selection end alone moves, as a sign of how far the scan has come.
    case TSearchStepResult::Pending:
        m_panel->setSelectionEnd(f.sliderSelectionEnd);
        break;
    // These three outcomes leave the selection end where the last Found or Pending step put it and
    // change the File menu alone.
    case TSearchStepResult::EndOfData:
    case TSearchStepResult::Cancelled:
    case TSearchStepResult::ReadError:
        m_menus->setFileMenu(true);
        break;
    }
}

}  // namespace varnelta::analyzer
