#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "FFTViewer.h"
#include "AnalyzerGraph.h"
#include "KnobImage.h"
#include "AppPath.h"
#include "locale/LangFile.h"
#include "MeasureBinder.h"
#include "PlaybackPanelBinder.h"
#include "PointAnalysisBinder.h"
#include "PointDetectorLayout.h"
#include "RecordingInfoBinder.h"
#include "RecoveryOffer.h"
#include "ScopeTables.h"
#include "ScreenGeometry.h"
#include "StatusHint.h"
#include "RepaintThrottle.h"
#include "TriggerSearchBinder.h"
#include "UiServices.h"

namespace varnelta::analyzer {

namespace {

// The run, stop and return-to-start glyphs of the playback buttons.
QIcon glyph(int kind)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 160, 0));
    if (kind == 0) {  // run: a triangle
        p.drawPolygon(QPolygon({QPoint(6, 3), QPoint(20, 12), QPoint(6, 21)}));
    } else if (kind == 1) {  // stop (pause): two bars
        p.setBrush(QColor(200, 120, 0));
        p.drawRect(5, 4, 5, 16);
        p.drawRect(14, 4, 5, 16);
    } else {  // return to start: a bar and a triangle pointing left
        p.setBrush(QColor(40, 80, 200));
        p.drawRect(4, 4, 4, 16);
        p.drawPolygon(QPolygon({QPoint(20, 4), QPoint(9, 12), QPoint(20, 20)}));
    }
    return QIcon(pm);
}

}  // namespace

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
    TTriggerSearchHost trigHost;
    trigHost.running = [this] { return running(); };
    trigHost.bothChannelsShown = [this] { return dispstatus.CH1 && dispstatus.CH2; };
    trigHost.triggerLevel = [this](int ch) { return curPos()[size_t(std::clamp(ch, 0, 1))][kCurTrigLevel]; };
    m_trigger = std::make_unique<TTriggerSearchBinder>(TriggerSearchControls::of(m_c), m_session, std::move(trigHost));
    setCentralWidget(client);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowMaximizeButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Bytes of the data area one search step scans at most, so that a tick stays short and the
    // window answers between two ticks even in a long stretch without any trigger: 24 MiB take
    // about one display frame (16 ms) at the scan's 1.5 GB/s, so the window keeps the engine's speed.
    constexpr int64_t kSearchBudgetBytes = 24 * kTriggerScanSliceBytes;
    TPlaybackPanelHost panelHost;
    panelHost.showFrames = [this] { return !m_bOpening; };
    panelHost.beforeStep = [this] { pushTriggerLevels(); };
    panelHost.drawScreen = [this](const TPlaybackFrame& f) { drawFrameScreen(f); };
    panelHost.searchStepShown = [this](const TPlaybackFrame& f) { searchStepShown(f); };
    panelHost.fileEndReached = [this] { m_c.menuDataFile->menuAction()->setEnabled(true); };
    panelHost.notice = [this](const QString& id) { showNotice(id); };
    panelHost.runFinished = [this] { finishRun(); };
    panelHost.recordingGone = [this] { abortRun(); };
    m_panel = std::make_unique<TPlaybackPanelBinder>(PlaybackPanelControls::of(m_c), m_session, std::move(panelHost),
                                                     glyph(0), glyph(1), kSearchBudgetBytes);
    m_c.btnRunStop->setIconSize(QSize(24, 24));
    m_c.btnPlayFin->setIcon(glyph(2));
    m_c.btnPlayFin->setIconSize(QSize(24, 24));

    // The graph's picture reaches the screen at most once per repaint interval; the steps in
    // between still draw into the picture, so the newest screen is always the one shown.
    m_repaint = std::make_unique<TRepaintThrottle>(this, [this] { m_c.ImageGraph->update(); });
    bindTexts();
    bindSignals();
    createCalcWindows();
    if (isPointDetector()) bindPointAnalysis();
    bindPrint();
}

TForm1::~TForm1()
{
    FormDestroy();
    // No event and no signal of a control (a line edit losing its focus, for example) may reach
    // this window's handlers while its parts are being destroyed.
    qApp->removeEventFilter(this);
    for (QObject* o : findChildren<QObject*>()) {
        o->removeEventFilter(this);
        o->disconnect(this);
    }
    m_panel.reset();
    m_session.close();
}

QString TForm1::LookupMsg(const QString& id) const
{
    return m_locale.LookupMsg(id);
}

void TForm1::SendMsgBox(const QString& id, MsgIcon icon)
{
    m_msg->SendMsg(icon, id);
}

void TForm1::setVersionText(const QString& suffix)
{
    m_strVerInfo = suffix;
    if (!m_bFileLoaded) setCaptionNoFile();
}

void TForm1::FormCreate()
{
    m_bFormCreated = true;
    // The diagnostic tab and the trigger knob stay hidden; the RAW/IFFT/BOTH selector waits for
    // the FFT viewer's band filter.
    m_c.TabSheet1->hide();
    m_c.imgTrig->hide();
    qApp->installEventFilter(this);
    propIFFTRdbGrpEnabled(false);
    bindFileCommands();

    // Window position and the FFT viewer's choices; the message table and the language file.
    // Without a program folder (a window built outside the program entry) no file is read or
    // written.
    const bool files = !m_programFolder.isEmpty();
    if (files) {
        const bool fromFile = LoadExParamFile();
        m_fftViewer->applyExParam(m_ex, fromFile);
        if (fromFile) xyViewer()->move(m_ex.XYLeft, m_ex.XYTop);
    }
    m_locale.SetLangTable();
    if (files && !m_lang->loadLanguageFile(m_programFolder)) {
        SendMsgBox(MsgIds::SettingsHeldAtStart, MsgIcon::Error);
        m_bStartOk = false;
        return;
    }
    setCaptionNoFile();
    QCoreApplication::setApplicationName(LookupMsg(m_prog.captionId));
    m_lang->buildLanguageMenu(m_programFolder);
    bindExportCommands();

    m_bFileLoaded = false;
    m_bDataShort = false;
    m_c.btnRunStop->setEnabled(false);
    m_c.btnPlayFin->setEnabled(false);
    m_c.cmbCursor->setEnabled(false);
    ClearFileState();
    if (files && !LoadParamFile()) {
        m_bStartOk = false;
        return;
    }
    m_c.Edit2->setText(QString::number(m_session.search().counterLimit()));
    m_session.setSpeedIndex(m_c.cmbSpeed->currentIndex());
    PlaceCursorKnobs();
    placeTrigKnob();
    if (m_pointAnalysis) {
        hidePlaybackForPointDetector(m_c);
        m_pointAnalysis->start();
    }
}

void TForm1::setCaptionNoFile()
{
    setWindowTitle(LookupMsg(m_prog.captionId) + m_strVerInfo);
}

void TForm1::setMenusEnabled(bool file, bool print, bool csv, bool wave, bool meas, bool calc)
{
    m_c.menuDataFile->setEnabled(file);
    m_c.menuDataFile->menuAction()->setEnabled(file);
    m_c.menuFileOpen->setEnabled(file);
    m_c.mnuPrint->menuAction()->setEnabled(print);
    m_c.mnuCSV->setEnabled(csv);
    m_c.menuWavDisp->menuAction()->setEnabled(wave);
    m_c.menuAutoMeasure->menuAction()->setEnabled(meas);
    m_c.menuWavCalc->menuAction()->setEnabled(calc);
}

void TForm1::menuFileOpenClick()
{
    // A run in progress ends before another file is chosen: no step may read the stream that the
    // open is about to close.
    abortRun();
    const FileDialogSpec spec = analyzerOpenDialog(m_prog, [this](const QString& id) { return LookupMsg(id); });
    const std::optional<QString> chosen = m_uiSvc.fileDialog(spec);
    if (!chosen) return;
    openChosenFile(*chosen);
}

void TForm1::openChosenFile(const QString& chosen, NameSource source)
{
    abortRun();
    QString path = chosen;
    // A logger file left by a run that did not end: recovered (or opened as it is) on request.
    const TRecoveryOffer offer = isPointDetector() ? TRecoveryOffer() : offerRecovery(path, *m_msg, m_programFolder);
    if (offer.outcome == RecoveryOutcome::Failed) return;
    if (offer.outcome != RecoveryOutcome::NotNeeded) path = offer.path;
    else if (QFileInfo(path).suffix().isEmpty() && !(source == NameSource::CommandLine && QFileInfo(path).isFile()))
        path += QLatin1Char('.') + m_prog.defaultExt;
    if (!QFileInfo::exists(path)) {
        SendMsgBox(MsgIds::RecordingNotFound, MsgIcon::Error);
        return;
    }
    if (!OpenRecordedFile(path, m_iSensor)) {
        ClearFileState();
        return;
    }
    if (m_iSensor != kSensorProbe) mnuDispxxClick(isMicrophone(m_iSensor) ? kDispCH1 : kDispBoth);
    setTrigSearchCheckEnabled(!m_bDataShort);
    m_c.cmbCursor->setEnabled(dispstatus.CH1 && dispstatus.CH2);
    m_c.mnuPrint->menuAction()->setEnabled(true);
    m_c.mnuCSV->setEnabled(true);
    m_c.menuWavDisp->menuAction()->setEnabled(true);
    m_c.menuAutoMeasure->menuAction()->setEnabled(true);
    m_c.menuWavCalc->menuAction()->setEnabled(true);
    TrackBar1Change(m_c.TrackBar1->value());
    setSliderSelectionEnd(0);
    if (m_pointAnalysis) m_pointAnalysis->showFileState();
}

bool TForm1::OpenRecordedFile(const QString& path, int sensor)
{
    m_bFileLoaded = true;
    m_bDataShort = false;
    dispstatus = {true, true};
    m_c.mnuDispBoth->setChecked(true);
    m_c.mnuDispCh1->setChecked(false);
    m_c.mnuDispCh2->setChecked(false);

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
    if (m_rec.isPointData()) m_bDataShort = true;  // one screen by design: no notice

    // Probe lock: a 10:1 or 100:1 probe fixes the sensor at "probe".
    if (m_rec.probeLocked()) {
        m_iSensor = 0;
        m_c.cmbAttachedSensor->setCurrentIndex(0);
        m_c.cmbAttachedSensor->setEnabled(false);
    } else {
        m_c.cmbAttachedSensor->setEnabled(true);
        m_iSensor = std::clamp(sensor, 0, kAnalyzerSensorCount - 1);
    }
    m_c.lblAttachedSensor->setText(m_c.cmbAttachedSensor->currentText());
    ShowHeaderInfo(m_iSensor);

    m_info->showTimeAxis(true);
    m_c.btnRunStop->setEnabled(true);
    m_c.btnPlayFin->setEnabled(true);

    // A measurement channel chosen before restarts its running average.
    if (m_measure->menuItem() != int(AnalyzerMeasureMenu::None)) {
        const int item = m_measure->menuItem();
        mnuAMxxClick(int(AnalyzerMeasureMenu::None));
        mnuAMxxClick(item);
    }

    m_c.chkTrigSerch->setChecked(false);
    m_bOpening = false;
    showFirstScreen([this] {
        const TPlaybackFrame& f = m_session.frame();
        zelk72data = f.screen;
        m_iReadOffset = f.screenOffset;
        Draw(true);
    });
    ResetTriggerCounters();
    m_c.menuDataFile->menuAction()->setEnabled(true);
    m_c.menuFileOpen->setEnabled(true);
    UpDateCtrls();

    zelk72data.fill(0);
    PlaceCursorKnobs();
    RefreshCursorReadouts(m_iSensor);
    showFirstScreen([this] { m_session.returnToStart(); });
    clearRunningAverage();

    const QString captionId = m_rec.kind() == RecordingKind::PreTrigger ? m_prog.captionPreTId : m_prog.captionId;
    setWindowTitle(LookupMsg(captionId) + m_strVerInfo + QStringLiteral(" - ") + m_rec.fileName());
    return true;
}

void TForm1::cmbAttachedSensorSelect(int index)
{
    m_iSensor = std::clamp(index, 0, kAnalyzerSensorCount - 1);
    m_c.lblAttachedSensor->setText(m_c.cmbAttachedSensor->currentText());
    ShowHeaderInfo(m_iSensor);
    // The dB range lists follow the sensor kind.
    m_fftViewer->propFFTRng(m_rec.isOpen() ? m_rec.effectiveSensor(m_iSensor) : m_iSensor);
    // A microphone shows CH1 alone, an accelerometer both channels, as when a file is opened.
    if (m_bFileLoaded && m_rec.isOpen() && m_iSensor != kSensorProbe) mnuDispxxClick(isMicrophone(m_iSensor) ? kDispCH1 : kDispBoth);
    RefreshCursorReadouts(m_iSensor);
    // The same screen in other units, not a new screen: the running average does not advance.
    m_measure->markSameScreen();
    if (m_bFFTOn && hasScreen())
        Draw(false);  // the spectrum in the sensor's units, then the measurements
    else
        RefreshMeasurements(m_iSensor);
}

void TForm1::ClearFileState()
{
    m_bResetting = true;
    abortRun();
    m_session.close();
    mnuAMxxClick(int(AnalyzerMeasureMenu::None));
    m_bFileLoaded = false;
    m_bDataShort = false;
    setCaptionNoFile();
    m_c.lblTrigSerched->setText(QStringLiteral("0"));
    showFixed();
    m_c.chkTrigSerch->setChecked(false);
    setTrigSearchCheckEnabled(false);
    m_c.btnRunStop->setEnabled(false);
    m_c.btnPlayFin->setEnabled(false);
    m_c.cmbSpeed->setEnabled(false);
    m_c.cmbCursor->setEnabled(false);
    {
        const QSignalBlocker block(m_c.TrackBar1);
        m_c.TrackBar1->setRange(0, kTrackBarWidth);
        m_c.TrackBar1->setValue(0);
    }
    setSliderSelectionEnd(0);
    m_c.TrackBar1->setEnabled(false);
    setMenusEnabled(true, false, false, false, false, false);
    for (QAction* a : {m_c.mnuDispCh1, m_c.mnuDispCh2, m_c.mnuDispBoth}) a->setChecked(false);
    mnuWCNoneClick();
    m_info->showNoFile();
    dispstatus = {false, false};
    zelk72data.fill(0);
    zelk72dataView.fill(0);
    m_c.ImageGraph->clearAllLayers();
    cmbCursorSelect(cursorChannel());
    UpDateCtrls();
    composeGraph();
    if (m_pointAnalysis) m_pointAnalysis->showFileState();
    m_bResetting = false;
}

void TForm1::ShowHeaderInfo(int sensor)
{
    if (!m_rec.isOpen()) return;
    m_info->show(m_rec.headerInfo(sensor, m_locale), {m_rec.offset(0), m_rec.offset(1)}, {dispstatus.CH1, dispstatus.CH2});
}

void TForm1::propObjHint(bool on)
{
    m_hint->show(on);
}

void TForm1::propHintStr(const QString& text)
{
    m_hint->setText(text);
}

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
    connect(m_c.mnuWCNone, &QAction::triggered, this, [this] { mnuWCNoneClick(); });
    connect(m_c.mnuFFT1, &QAction::triggered, this, [this] { mnuFFT1Click(); });
    connect(m_c.mnuXY1, &QAction::triggered, this, [this] { mnuXY1Click(); });
    connect(m_c.rdbRawW, &QRadioButton::clicked, this, [this] { rdbWaveViewClick(kViewRaw); });
    connect(m_c.rdbIFFTW, &QRadioButton::clicked, this, [this] { rdbWaveViewClick(kViewIFFT); });
    connect(m_c.rdbBothW, &QRadioButton::clicked, this, [this] { rdbWaveViewClick(kViewBoth); });
    connect(m_c.chkTrigSerch, &QCheckBox::clicked, this, [this] { chkTrigSerchClick(); });
    connect(m_c.cmbTrig, &QComboBox::activated, this, [this](int i) { cmbTrigSelect(i); });
    connect(m_c.cmbTrigEdge, &QComboBox::activated, this, [this](int i) { cmbTrigEdgeSelect(i); });
    connect(m_c.cmbTrigMode, &QComboBox::activated, this, [this](int i) { cmbTrigModeSelect(i); });
    connect(m_c.Edit2, &QLineEdit::editingFinished, this, [this] { Edit2Exit(); });
    connect(m_c.cmbCursor, &QComboBox::activated, this, [this](int i) { cmbCursorSelect(i); });
    connect(m_c.cmbAttachedSensor, &QComboBox::activated, this, [this](int i) { cmbAttachedSensorSelect(i); });
    for (QWidget* w : {static_cast<QWidget*>(m_c.btnRunStop), static_cast<QWidget*>(m_c.btnPlayFin)}) w->installEventFilter(this);
}

void TForm1::bindPointAnalysis()
{
    TPointAnalysisView v;
    v.recording = [this]() -> const TAnalyzerRecording* { return m_rec.isOpen() ? &m_rec : nullptr; };
    v.fileLoaded = [this] { return m_bFileLoaded; };
    v.screenShown = [this] { return hasScreen(); };
    v.screenRead = [this]() -> const TScreenBytes& { return zelk72data; };
    v.screenView = [this]() -> const TScreenBytes& { return zelk72dataView; };
    v.cursors = [this]() -> const TAnalyzerCurPos& { return curPos(); };
    v.cursorChannel = [this] { return cursorChannel(); };
    v.channelShown = [this](int ch) { return ch == 0 ? dispstatus.CH1 : dispstatus.CH2; };
    v.sensor = [this] { return m_iSensor; };
    v.fftOn = [this] { return m_bFFTOn; };
    v.spectra = [this]() -> const TFFTArrays& { return *m_fftArrays; };
    v.redraw = [this] { Draw(true); };
    v.keepPlaybackOff = [this] { keepPlaybackOffForPointDetector(m_c); };
    m_pointAnalysis = std::make_unique<TPointAnalysisBinder>(std::move(v), menuBar(), m_c.mnuLang->menuAction(),
                                                             *m_c.ImageGraph, *m_fftViewer);
}

void TForm1::bindTexts()
{
    // The playback buttons' hints while the mouse is on them.
    m_hint = std::make_unique<TStatusHint>(m_c.StatIcon, m_c.StatText, glyph(0).pixmap(16, 16));
    m_hint->watch(m_c.btnRunStop,
                  [this] { return LookupMsg(running() ? MsgIds::PlaybackPause : MsgIds::PlaybackPlay); });
    m_hint->watch(m_c.btnPlayFin, [this] { return LookupMsg(MsgIds::PlaybackStop); });

    TAnalyzerLanguageView v;
    v.window = this;
    v.sensor = [this] { return m_iSensor; };
    v.relabelViewers = [this](const TLangFile& file) { m_fftViewer->SetLangFFT(file, QStringLiteral("FFT_FORM")); };
    v.textsChanged = [this] {
        if (m_bFileLoaded)
            ShowHeaderInfo(m_iSensor);
        else
            setCaptionNoFile();
    };
    v.messageBox = [this](const QString& id, MsgIcon icon) { SendMsgBox(id, icon); };
    m_lang = std::make_unique<TAnalyzerLanguageBinder>(std::move(v), m_c.mnuLang, m_prog.kind, m_locale);
}

void TForm1::bindPrint()
{
    TAnalyzerPrintView v;
    v.window = this;
    v.client = centralWidget();
    v.fileLoaded = [this] { return m_bFileLoaded; };
    v.viewer = [this](TPrtSource page) -> QWidget* {
        return page == TPrtSource::FFT ? static_cast<QWidget*>(m_fftViewer) : xyViewer();
    };
    v.hideHint = [this] { propObjHint(false); };
    // The counter's edit is taken; a highlighted "Fixed" prints black on white in monochrome.
    v.beforeCapture = [this](bool mono) {
        Edit2Exit();
        if (mono && m_session.search().fixedHighlighted())
            m_c.Label12->setStyleSheet(QStringLiteral("color: black; background-color: white;"));
    };
    v.afterCapture = [this](bool mono) {
        if (mono && m_session.search().fixedHighlighted()) showFixed();
    };
    v.langFilePath = [this] { return m_lang->localePath(); };
    const AnalyzerPrintControls c{m_c.mnuPrtNormal, m_c.mnuPrtInverse, m_c.StatusBar1, m_c.TrackBar1, m_c.TrackBar1Sel};
    m_print = std::make_unique<TAnalyzerPrintBinder>(std::move(v), c, isPointDetector(), m_uiSvc,
                                                     [this](const QString& id) { return LookupMsg(id); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
        // Escape is discarded everywhere (the run/stop button is the window's cancel button).
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) return true;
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
    m_session.close();
    e->accept();
}

}  // namespace varnelta::analyzer
