// The Calculation menu's windows and the export commands of the main window (AnalysisWindows.h).
#include "AnalysisWindows.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "AcquisitionCycle.h"
#include "FFTViewer.h"
#include "FrameSpectrum.h"
#include "MainServices.h"
#include "Measure.h"
#include "ScopeFrameSource.h"
#include "OutputCommands.h"
#include "PrmFile.h"
#include "SnapMenu.h"
#include "Spectrogram.h"
#include "XYViewer.h"
#include "MainLayout.h"
#include "locale/LangFile.h"

namespace varnelta::mainwin {

TMainAnalysis::TMainAnalysis(QWidget* window, MainServices& svc, MainControls& ui, TAcquisitionCycle& cycle,
                             std::function<TMessageBoxes()> boxes)
    : QObject(window), m_window(window), m_svc(svc), m_ui(ui), m_cycle(cycle), m_boxes(std::move(boxes)),
      m_fft(new TfrmFFTViewer(TProgramKind::Main, window, [&svc](const QString& id) { return svc.lookupMsg(id); })),
      m_fftSource(std::make_unique<TScopeFrameSource>(*m_fft)),
      m_spec(new TfrmSpectro(window)), m_xy(new TfrmXY(window))
{
    setObjectName(QStringLiteral("mainAnalysis"));
    m_fft->setUiServices(&m_svc.ui());
    m_fft->setBusyFlag(&m_cycle.uiBusyFlag());
    // No knob is gripped while a single shot is awaited.
    m_fft->setSingleWaitQuery([this] { return m_cycle.isSingleArmed(); });
    m_spec->setSingleWaitQuery([this] { return m_cycle.isSingleArmed(); });
    m_iSensor = m_cycle.settings().m_iSensor;
    m_fft->setSensor(m_iSensor);
    m_spec->setSensor(m_iSensor);

    m_ui.mnuFFT->setEnabled(true);
    m_ui.mnuXY->setEnabled(true);
    m_ui.mnuSpectro->setEnabled(true);
    connect(m_ui.mnuFFT, &QAction::triggered, this, &TMainAnalysis::mnuFFTClick);
    connect(m_ui.mnuSpectro, &QAction::triggered, this, &TMainAnalysis::mnuSpectroClick);
    connect(m_ui.mnuXY, &QAction::triggered, this, &TMainAnalysis::mnuXYClick);
    connect(m_ui.mnuCalcNone, &QAction::triggered, this, &TMainAnalysis::mnuCalcNoneClick);
    connect(m_ui.btnCSV, &QPushButton::clicked, this, &TMainAnalysis::btnCSVClick);
    connect(m_ui.btnSnap, &QPushButton::clicked, this, &TMainAnalysis::btnSnapClick);
    connect(m_ui.mnuPointDetector, &QAction::triggered, this, &TMainAnalysis::mnuPointDetectorClick);

    // Closed by the user (or by applyMenus, which has already cleared the mark).
    connect(m_fft, &TfrmFFTViewer::closed, this, [this] {
        m_calc.fftClosed();
        if (!m_bApplying) applyMenus();
    });
    connect(m_spec, &TfrmSpectro::closed, this, [this] {
        m_calc.spectroClosed();
        if (!m_bApplying) applyMenus();
    });
    connect(m_xy, &TfrmXY::closed, this, [this] {
        m_calc.xyClosed();
        if (!m_bApplying) applyMenus();
    });
    // The spectrogram's range choice is the shared FFT settings' range.
    connect(m_spec, &TfrmSpectro::rangeSelected, m_fft, &TfrmFFTViewer::selectRange);
    connect(m_fft, &TfrmFFTViewer::spectrumRequestChanged, this, &TMainAnalysis::pushRequest);
    connect(m_fft, &TfrmFFTViewer::captureRequested, this, &TMainAnalysis::onCapture);
    connect(m_fft, &TfrmFFTViewer::runRequested, this, &TMainAnalysis::onRun);
    // The waveform selector is shown while the open FFT viewer filters.
    connect(m_fft, &TfrmFFTViewer::filterGroupVisible, this, [this](bool on) {
        m_ui.grpIFFTWctrl->setVisible(on && m_calc.fft);
    });
    connect(m_ui.rdbRawW, &QRadioButton::clicked, this, [this] { rdbWaveClick(kViewRaw); });
    connect(m_ui.rdbIFFTW, &QRadioButton::clicked, this, [this] { rdbWaveClick(kViewFiltered); });
    connect(m_ui.rdbBothW, &QRadioButton::clicked, this, [this] { rdbWaveClick(kViewBoth); });

    m_cycle.subscribe([this](const TScopeFrame& f) { onFrame(f); });
}

// The cycle is the window's member and is gone when this child is destroyed: nothing to unsubscribe.
TMainAnalysis::~TMainAnalysis() = default;

void TMainAnalysis::RestoreState(const TPrmRecord& r)
{
    m_fft->RestoreState(r.m_fftInfo);
    const TFFTRangeState& range = m_fft->rangeState();
    m_spec->UpdateChartRng(m_fft->windowKind(), range.idBMaxIdx, range.idBMinIdx);
    // The kept choice is shown as it was (the filter it needs may come on later).
    m_iWaveView = r.rdbWaveView == kViewFiltered || r.rdbWaveView == kViewBoth ? r.rdbWaveView : kViewRaw;
    showWaveView();
    pushRequest();
    emit waveViewChanged(m_iWaveView);
}

void TMainAnalysis::saveState(TPrmRecord& r) const
{
    m_fft->saveState(r.m_fftInfo);
    r.rdbWaveView = m_iWaveView;
}

bool TMainAnalysis::filterOn() const
{
    return m_fft->spectrumRequest().fft.bFilterOn;
}

void TMainAnalysis::rdbWaveClick(int view)
{
    m_iWaveView = FFTChooseWaveView(view, filterOn());
    showWaveView();
    pushRequest();
    emit waveViewChanged(m_iWaveView);
}

void TMainAnalysis::showWaveView()
{
    QRadioButton* rdb[3] = {m_ui.rdbRawW, m_ui.rdbIFFTW, m_ui.rdbBothW};
    rdb[m_iWaveView]->setChecked(true);
}

// The secondary windows take their captions from the message table and their texts from the
// language file once, before they first show (the language is known only after the main
// window's creation has read the settings file).
void TMainAnalysis::relabelOnce()
{
    if (m_bRelabelled) return;
    m_bRelabelled = true;
    m_spec->setWindowTitle(m_svc.lookupMsg(QStringLiteral("CAPT0004")));
    m_xy->setWindowTitle(m_svc.lookupMsg(QStringLiteral("CAPT0005")));
    if (m_svc.langFilePath().isEmpty()) return;
    const TLangFile file = TLangFile::Load(m_svc.langFilePath());
    if (file.IsEmpty()) return;
    m_fft->FormCreate(&file);
    m_spec->FormCreate(&file);
}

void TMainAnalysis::closeAll()
{
    m_calc = TAnalysisMenus{};
    applyMenus();
}

void TMainAnalysis::setDispWave(int dispWave)
{
    m_fft->setDispWave(dispWave);
}

namespace {

// Where a window stands and how big it is (a window never shown yet: the size it will take).
TWindowGeometry geometryOf(const QWidget* w)
{
    const QSize size = w->testAttribute(Qt::WA_WState_Created) ? w->frameGeometry().size() : w->sizeHint();
    return {w->x(), w->y(), size.width(), size.height()};
}

void placeWindow(QWidget* w, int left, int top, const QSize& screen)
{
    const TPoint p = restoredWindowPosition(left, top, geometryOf(w), screen.width(), screen.height());
    w->move(p.x, p.y);
}

}  // namespace

void TMainAnalysis::RestoreWindowLayout(TLocationInfo& pos)
{
    const QScreen* scr = m_window->screen();
    const QSize screen = scr ? scr->availableGeometry().size() : QSize(1280, 1024);
    placeWindow(m_xy, pos.iXYLeft, pos.iXYTop, screen);
    placeWindow(m_spec, pos.iSpecLeft, pos.iSpecTop, screen);
    placeWindow(m_fft, pos.iFFTLeft, pos.iFFTTop, screen);
    const TAuxWindowPlan plan = planAuxWindows(pos, m_fft->isVisible(), m_spec->isVisible());
    m_calc.fft = plan.showFFT;
    m_calc.spectro = plan.showSpec;
    m_calc.xy = plan.showXY;
    applyMenus();
}

void TMainAnalysis::StoreWindowLayout(TLocationInfo& pos) const
{
    TLocationInfo places = pos;
    places.iFFTLeft = m_fft->x();
    places.iFFTTop = m_fft->y();
    places.iXYLeft = m_xy->x();
    places.iXYTop = m_xy->y();
    places.iSpecLeft = m_spec->x();
    places.iSpecTop = m_spec->y();
    pos = storeWindowLayout(places, {m_calc.fft ? 1 : 0, m_calc.xy ? 1 : 0, m_calc.spectro ? 1 : 0});
}

void TMainAnalysis::mnuFFTClick()
{
    // A refused click still re-applies: the check mark the click toggled is put back.
    m_calc.mnuFFTClick(m_cycle.uiBusy(), m_cycle.ConnectState());
    applyMenus();
}

void TMainAnalysis::mnuSpectroClick()
{
    m_calc.mnuSpectroClick(m_cycle.uiBusy(), m_cycle.ConnectState());
    applyMenus();
}

void TMainAnalysis::mnuXYClick()
{
    m_calc.mnuXYClick(m_cycle.uiBusy(), m_cycle.ConnectState());
    applyMenus();
}

void TMainAnalysis::mnuCalcNoneClick()
{
    m_calc.mnuCalcNoneClick(m_cycle.ConnectState());
    applyMenus();
}

// Windows, menu checks and the flags follow m_calc; the spectrum request goes to the cycle.
void TMainAnalysis::applyMenus()
{
    // Closed first: the spectrogram closes before the FFT viewer opens and the other way round.
    m_bApplying = true;
    if (!m_calc.fft && m_fft->isVisible()) m_fft->close();
    if (!m_calc.spectro && m_spec->isVisible()) m_spec->close();
    if (!m_calc.xy && m_xy->isVisible()) m_xy->close();
    m_bApplying = false;
    if (!m_calc.calcNone()) relabelOnce();
    if (m_calc.fft && !m_fft->isVisible()) m_fft->show();
    if (m_calc.spectro && !m_spec->isVisible()) showSpectrogram();
    if (m_calc.xy && !m_xy->isVisible()) {
        m_xy->XYChartFrameOnly();
        m_xy->show();
    }
    m_ui.mnuFFT->setChecked(m_calc.fft);
    m_ui.mnuSpectro->setChecked(m_calc.spectro);
    m_ui.mnuXY->setChecked(m_calc.xy);
    m_ui.mnuCalcNone->setChecked(m_calc.calcNone());
    m_ui.grpIFFTWctrl->setVisible(m_calc.fft && filterOn());
    pushRequest();
}

// The spectrogram shows with the FFT settings it shares with the FFT viewer (window kind and dB
// range) and with the history it has drawn so far in this run.
void TMainAnalysis::showSpectrogram()
{
    const TFFTRangeState& range = m_fft->rangeState();
    m_spec->UpdateChartRng(m_fft->windowKind(), range.idBMaxIdx, range.idBMinIdx);
    m_spec->show();
}

void TMainAnalysis::pushRequest()
{
    TSpectrumRequest r = m_fft->spectrumRequest();
    r.bOn = m_calc.spectrumNeeded();
    // Only the open FFT viewer filters (the spectrogram shows the spectra alone).
    r.fft.bFilterOn = r.fft.bFilterOn && m_calc.fft;
    r.bFilteredShown = FFTFilteredInsteadOfRaw(m_iWaveView, r.fft.bFilterOn);
    m_cycle.setSpectrumRequest(r);
}

void TMainAnalysis::onFrame(const TScopeFrame& f)
{
    if (f.bNewWave) m_bWaveReceived = true;
    if (f.settings.m_iSensor != m_iSensor) {
        m_iSensor = f.settings.m_iSensor;
        m_fft->setSensor(m_iSensor);
        m_spec->setSensor(m_iSensor);
    }
    if (f.bSpectrum) {
        if (m_calc.fft) m_fftSource->DispFFT(f);
        else if (m_calc.spectro) m_spec->SpectrogramDraw(f, m_cycle.WaveState() == 0);
    }
    if (m_calc.xy) {
        const bool filteredDrawn = f.bSpectrum && filteredTracesAvailable(f.spectrum);
        m_xy->DISPXY_Tchart(f, f.bTraces && FFTXYPointsShown(m_iWaveView, filteredDrawn));
    }
}

// The FFT trigger hit with a single capture: "CAPTURE" and the acquisition held, unless stopped.
void TMainAnalysis::onCapture()
{
    if (m_cycle.status() == kStatStop) return;
    m_cycle.UpDateDisp(kStatCapture);
    m_cycle.SetWaveState(2);
}

// The repeat capture starts or goes on: running again, unless stopped or in a single capture.
void TMainAnalysis::onRun()
{
    if (m_cycle.status() == kStatStop || m_cycle.isSingleArmed()) return;
    m_cycle.UpDateDisp(kStatRun);
    m_cycle.SetWaveState(0);
}

void TMainAnalysis::btnCSVClick()
{
    // The graph timer stands still while the file is written, so the waveform does not change.
    const TBusyGuard busy(m_cycle.uiBusyFlag());
    if (!busy.acquired()) return;
    m_cycle.SetpropGTimer(false);
    writeCsv();
    if (!m_svc.fastWaits) waitWithEvents(200);
    m_cycle.SetpropGTimer(true);
}

void TMainAnalysis::writeCsv()
{
    const TScopeFrame& frame = m_cycle.lastFrame();
    // The value columns come from the converted samples; a frame without a spectrum window has
    // not converted them, so they are converted here from the frame's own samples and settings.
    TFFTArrays converted;
    if (!frame.bSpectrum) CALC_VOLTAGE(frame.settings, frame.gRawCH1, frame.gRawCH2, converted);
    const TFFTArrays& arrays = frame.bSpectrum ? frame.spectrum.arrays : converted;
    const TWaveCsvInput in = waveCsvInput(frame.settings, frame.gRawCH1, frame.gRawCH2, arrays,
                                          m_calc.spectrumNeeded(), m_bWaveReceived);
    TMessageBoxes boxes = m_boxes();
    CSVoutMain(boxes, [this](const QString& id) { return m_svc.lookupMsg(id); }, in,
               m_calc.fft && m_fft->repeatRing().active());
}

void TMainAnalysis::btnSnapClick()
{
    // The graph timer stands still while the windows are captured.
    const TBusyGuard busy(m_cycle.uiBusyFlag());
    if (!busy.acquired()) return;
    m_cycle.SetpropGTimer(false);
    snapshot();
    m_cycle.SetpropGTimer(true);
}

void TMainAnalysis::snapshot()
{
    if (!m_snapMenu) {
        m_snapMenu = new TfrmSnapMenu(m_window);
        if (!m_svc.langFilePath().isEmpty()) {
            const TLangFile file = TLangFile::Load(m_svc.langFilePath());
            m_snapMenu->FormCreate(&file);
        }
    }
    m_snapMenu->setSubWindowsOn(m_fft->isVisible(), m_xy->isVisible(), m_spec->isVisible());
    if (m_snapMenu->exec() != QDialog::Accepted) return;
    TMessageBoxes boxes = m_boxes();
    SnapshotMain(boxes, [this](const QString& id) { return m_svc.lookupMsg(id); }, m_snapMenu->subWindows(),
                 {m_window, m_ui.Statbar, m_fft, m_spec, m_xy});
}

void TMainAnalysis::mnuPointDetectorClick()
{
    const TScopeFrame& frame = m_cycle.lastFrame();
    TMessageBoxes boxes = m_boxes();
    PointDetectorExport(boxes, [this](const QString& id) { return m_svc.lookupMsg(id); },
                        pointDataParam(frame.settings), frame.gRawCH1, frame.gRawCH2, m_bWaveReceived,
                        &m_sRepFName);
}

}  // namespace varnelta::mainwin
