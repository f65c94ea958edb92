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
#include "RecoveryOffer.h"
#include "RepaintThrottle.h"
#include "UiServices.h"

namespace varnelta::analyzer {

namespace {

const QColor kCaptionOn(255, 255, 255);
const QColor kCaptionOff(160, 160, 160);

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

TForm1::TForm1(const TAnalyzerProgram& program, TUiServices& ui, QWidget* parent)
    : QMainWindow(parent), m_prog(program), m_uiSvc(ui), m_locale(program.kind)
{
    setObjectName(QStringLiteral("Form1"));
    m_locale.SetLangTable();
    m_msg = std::make_unique<TMessageBoxes>(m_uiSvc, [this](const QString& id) { return LookupMsg(id); },
                                            m_prog.captionId);
    auto* client = new QWidget(this);
    buildForm1Controls(client, menuBar(), m_c);
    if (isPointDetector()) buildPointDetectorControls();
    setCentralWidget(client);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowMaximizeButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_runIcon[0] = glyph(0);
    m_runIcon[1] = glyph(1);
    m_c.btnRunStop->setIcon(m_runIcon[0]);
    m_c.btnRunStop->setIconSize(QSize(24, 24));
    m_c.btnPlayFin->setIcon(glyph(2));
    m_c.btnPlayFin->setIconSize(QSize(24, 24));

    m_playTimer.setInterval(0);
    connect(&m_playTimer, &QTimer::timeout, this, [this] { playTick(); });
    // The graph's picture reaches the screen at most once per repaint interval; the steps in
    // between still draw into the picture, so the newest screen is always the one shown.
    m_repaint = std::make_unique<TRepaintThrottle>(this, [this] { m_c.ImageGraph->update(); });
    bindSignals();
    createCalcWindows();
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
    m_playTimer.stop();
    m_rec.close();
}

QString TForm1::LookupMsg(const QString& id) const
{
    return m_locale.LookupMsg(id);
}

void TForm1::SendMsgBox(const QString& id, int kind)
{
    m_msg->SendMsgBox(id, kind);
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
    const bool files = !gAppPath.isEmpty();
    if (files) {
        const bool fromFile = LoadExParamFile();
        m_fftViewer->applyExParam(m_ex, fromFile);
        if (fromFile) xyViewer()->move(m_ex.XYLeft, m_ex.XYTop);
    }
    m_locale.SetLangTable();
    if (files) {
        bool prmRight = true;
        const TParamFiles lang = m_locale.GetLangFile(gAppPath, &prmRight);
        if (!prmRight) {
            SendMsgBox(TMessageBoxes::errId(6), 1);
            m_bStartOk = false;
            return;
        }
        if (!lang.LocaleKind.isEmpty()) m_LocaleKind = lang.LocaleKind;
        m_LocalePath = lang.bExist ? lang.path : QString();
        if (lang.bExist) relabelWindow(TLangFile::Load(lang.path));
    }
    setCaptionNoFile();
    QCoreApplication::setApplicationName(LookupMsg(m_prog.captionId));
    buildLanguageMenu();
    bindExportCommands();

    m_bFileLoaded = false;
    m_bDataShort = false;
    Status = 0;
    m_c.btnRunStop->setEnabled(false);
    m_c.btnPlayFin->setEnabled(false);
    m_c.cmbCursor->setEnabled(false);
    ClearFileState();
    if (files && !LoadParamFile()) {
        m_bStartOk = false;
        return;
    }
    m_c.Edit2->setText(QString::number(m_search.counterLimit()));
    m_pos.setSpeedIndex(m_c.cmbSpeed->currentIndex());
    PlaceCursorKnobs();
    placeTrigKnob();
    if (isPointDetector()) pointDetectorCreate();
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

void TForm1::setTrigSearchCheckEnabled(bool on)
{
    m_c.chkTrigSerch->setEnabled(on);
    m_c.lblTrigSearch->setStyleSheet(QStringLiteral("color: %1;").arg((on ? kCaptionOn : kCaptionOff).name()));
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
    const TRecoveryOffer offer = isPointDetector() ? TRecoveryOffer() : offerRecovery(path, *m_msg, gAppPath);
    if (offer.outcome == RecoveryOutcome::Failed) return;
    if (offer.outcome != RecoveryOutcome::NotNeeded) path = offer.path;
    else if (QFileInfo(path).suffix().isEmpty() && !(source == NameSource::CommandLine && QFileInfo(path).isFile()))
        path += QLatin1Char('.') + m_prog.defaultExt;
    if (!QFileInfo::exists(path)) {
        SendMsgBox(QStringLiteral("MSGE0734"), 1);
        return;
    }
    if (!OpenRecordedFile(path, m_iSensor)) {
        ClearFileState();
        return;
    }
    if (m_iSensor > 0) mnuDispxxClick(m_iSensor >= 5 ? 0 : 2);
    setTrigSearchCheckEnabled(!m_bDataShort);
    m_c.cmbCursor->setEnabled(dispstatus.CH1 && dispstatus.CH2);
    m_c.mnuPrint->menuAction()->setEnabled(true);
    m_c.mnuCSV->setEnabled(true);
    m_c.menuWavDisp->menuAction()->setEnabled(true);
    m_c.menuAutoMeasure->menuAction()->setEnabled(true);
    m_c.menuWavCalc->menuAction()->setEnabled(true);
    TrackBar1Change(m_c.TrackBar1->value());
    m_search.forgetLastChannel();
    setSliderSelectionEnd(0);
    if (isPointDetector()) pointDetectorFileState();
}

bool TForm1::OpenRecordedFile(const QString& path, int sensor)
{
    m_bFileLoaded = true;
    m_bDataShort = false;
    dispstatus = {true, true};
    m_c.mnuDispBoth->setChecked(true);
    m_c.mnuDispCh1->setChecked(false);
    m_c.mnuDispCh2->setChecked(false);

    const TRecordingOpenResult r = m_rec.open(path, isPointDetector() ? RecordingSource::PointData : RecordingSource::Recorded);
    if (r.msgId != kAnaMsgNone) {
        SendMsgBox(TMessageBoxes::errId(r.msgId), 1);
        return false;
    }
    m_iMode = int(m_rec.kind());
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

    for (QLabel* l : m_c.lblTime) l->show();
    m_pos.reset(m_rec.dataLength());
    m_pos.setSpeedIndex(m_c.cmbSpeed->currentIndex());
    m_c.btnRunStop->setEnabled(true);
    m_c.btnPlayFin->setEnabled(true);

    // A measurement channel chosen before restarts its running average.
    if (m_iAutoMeasure != 0) {
        const int item = m_iAutoMeasure;
        mnuAMxxClick(0);
        mnuAMxxClick(item);
    }

    TrigSerchFg = false;
    m_c.chkTrigSerch->setChecked(false);
    Status = 2;
    loadFirstScreen();
    ResetTriggerCounters();
    m_c.menuDataFile->menuAction()->setEnabled(true);
    m_c.menuFileOpen->setEnabled(true);
    UpDateCtrls();

    zelk72data.fill(0);
    PlaceCursorKnobs();
    RefreshCursorReadouts(m_iSensor);
    loadFirstScreen();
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
    if (m_bFileLoaded && m_rec.isOpen() && m_iSensor > 0) mnuDispxxClick(m_iSensor >= 5 ? 0 : 2);
    RefreshCursorReadouts(m_iSensor);
    // The same screen in other units, not a new screen: the running average does not advance.
    m_meas.markFromMenu();
    if (m_bFFTOn && m_rec.isOpen() && Status != 0)
        Draw(false);  // the spectrum in the sensor's units, then the measurements
    else
        RefreshMeasurements(m_iSensor);
}

void TForm1::ClearFileState()
{
    m_bResetting = true;
    abortRun();
    m_rec.close();
    mnuAMxxClick(0);
    m_bFileLoaded = false;
    m_bDataShort = false;
    setCaptionNoFile();
    m_pos.reset(0);
    m_search.resetCounters();
    m_c.lblTrigSerched->setText(QStringLiteral("0"));
    showFixed();
    TrigSerchFg = false;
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
    for (QLabel* l : m_c.lblTime) l->hide();
    setMenusEnabled(true, false, false, false, false, false);
    for (QAction* a : {m_c.mnuDispCh1, m_c.mnuDispCh2, m_c.mnuDispBoth}) a->setChecked(false);
    mnuWCNoneClick();
    const THeaderInfo none = noFileHeaderInfo();
    m_c.lblCh1Div->setText(none.lblCh1Div);
    m_c.lblCh1Att->setText(none.lblCh1Att);
    m_c.lblCh1Cpl->setText(none.lblCh1Cpl);
    m_c.lblCh2Div->setText(none.lblCh2Div);
    m_c.lblCh2Att->setText(none.lblCh2Att);
    m_c.lblCh2Cpl->setText(none.lblCh2Cpl);
    m_c.lblTimeDiv->setText(none.lblTimeDiv);
    m_c.lblSample->setText(none.lblSample);
    m_c.imgCh1->hide();
    m_c.imgCh2->hide();
    dispstatus = {false, false};
    Status = 0;
    zelk72data.fill(0);
    zelk72dataView.fill(0);
    m_c.ImageGraph->clearAllLayers();
    cmbCursorSelect(CursorCH);
    for (QLabel* l : m_c.lblHdr) l->setText(QStringLiteral("--"));
    UpDateCtrls();
    composeGraph();
    if (isPointDetector() && m_c.menuRepeatAnalysis) pointDetectorFileState();
    m_bResetting = false;
}

void TForm1::ShowHeaderInfo(int sensor)
{
    if (!m_rec.isOpen()) return;
    const THeaderInfo h = m_rec.headerInfo(sensor, m_locale);
    for (int i = 0; i < 9; ++i) {
        m_c.lblTime[size_t(i)]->setText(h.lblTime[size_t(i)]);
        placeTimeLabel(m_c.lblTime[size_t(i)], i);
    }
    const QString* hdr[12] = {&h.lblHdrCh1Pos,     &h.lblHdrCh2Pos,    &h.lblHdrMesTime,  &h.lblHdrSampleTime,
                              &h.lblHdrTrigSetting, &h.lblHdrStartCh,  &h.lblHdrStartEdge, &h.lblHdrStartLevel,
                              &h.lblHdrEndCh,      &h.lblHdrEndEdge,   &h.lblHdrEndLevel, &h.lblHdrMeasStat};
    // Message texts write a literal "&" doubled ("Start && end trigger"); a label shows it once.
    for (int i = 0; i < 12; ++i) m_c.lblHdr[size_t(i)]->setText(QString(*hdr[i]).replace(QLatin1String("&&"), QLatin1String("&")));
    m_c.lblTimeDiv->setText(h.lblTimeDiv);
    m_c.lblSample->setText(h.lblSample);
    m_c.lblCh1Div->setText(h.lblCh1Div);
    m_c.lblCh2Div->setText(h.lblCh2Div);
    m_c.lblCh1Att->setText(h.lblCh1Att);
    m_c.lblCh2Att->setText(h.lblCh2Att);
    m_c.lblCh1Cpl->setText(h.lblCh1Cpl);
    m_c.lblCh2Cpl->setText(h.lblCh2Cpl);
    // Channel markers: left of the graph, centred on the channel's zero row.
    QLabel* markers[2] = {m_c.imgCh1, m_c.imgCh2};
    const bool shown[2] = {dispstatus.CH1, dispstatus.CH2};
    for (int ch = 0; ch < 2; ++ch) {
        const int centre = kGraphTop + m_rec.offset(ch) + 1;
        markers[ch]->move(markers[ch]->x(), centre - markers[ch]->height() / 2);
        markers[ch]->setVisible(shown[ch]);
    }
}

void TForm1::propObjHint(bool on)
{
    m_c.StatIcon->setPixmap(on ? glyph(0).pixmap(16, 16) : QPixmap());
    if (!on) m_c.StatText->clear();
}

void TForm1::propHintStr(const QString& text)
{
    m_c.StatText->setText(text);
}

void TForm1::bindSignals()
{
    connect(m_c.menuFileOpen, &QAction::triggered, this, [this] { menuFileOpenClick(); });
    connect(m_c.mnuExit, &QAction::triggered, this, [this] { close(); });
    connect(m_c.btnRunStop, &QPushButton::clicked, this, [this] { btnRunStopClick(); });
    connect(m_c.btnPlayFin, &QPushButton::clicked, this, [this] { btnPlayFinClick(); });
    connect(m_c.TrackBar1, &QSlider::valueChanged, this, [this](int v) { TrackBar1Change(v); });
    connect(m_c.cmbSpeed, &QComboBox::activated, this, [this](int i) { cmbSpeedSelect(i); });
    connect(m_c.mnuDispCh1, &QAction::triggered, this, [this] { mnuDispxxClick(0); });
    connect(m_c.mnuDispCh2, &QAction::triggered, this, [this] { mnuDispxxClick(1); });
    connect(m_c.mnuDispBoth, &QAction::triggered, this, [this] { mnuDispxxClick(2); });
    connect(m_c.mnuAMNone, &QAction::triggered, this, [this] { mnuAMxxClick(0); });
    connect(m_c.mnuAMCh1, &QAction::triggered, this, [this] { mnuAMxxClick(1); });
    connect(m_c.mnuAMCh2, &QAction::triggered, this, [this] { mnuAMxxClick(2); });
    connect(m_c.mnuAMBoth, &QAction::triggered, this, [this] { mnuAMxxClick(3); });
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
    bindKnobs();
}

bool TForm1::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::Enter:
        if (watched == m_c.btnRunStop) {
            propObjHint(true);
            propHintStr(LookupMsg(running() ? QStringLiteral("MSGI0751") : QStringLiteral("MSGI0750")));
        } else if (watched == m_c.btnPlayFin) {
            propObjHint(true);
            propHintStr(LookupMsg(QStringLiteral("MSGI0752")));
        }
        break;
    case QEvent::Leave:
        if (watched == m_c.btnRunStop || watched == m_c.btnPlayFin) propObjHint(false);
        break;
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
    m_rec.close();
    e->accept();
}

}  // namespace varnelta::analyzer
