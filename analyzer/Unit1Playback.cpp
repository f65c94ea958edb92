// Playback: a timer runs one step per tick (the steps a loop inside the click handler would run,
// in the same order, with the window's events handled between two ticks), the slider, the
// drawing of the graph and the Waveform and Calculation menus.
#include "Unit1.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "AnalyzerGraph.h"
#include "RepaintThrottle.h"

namespace varnelta::analyzer {

void TForm1::readScreenAt(int64_t offset)
{
    if (m_rec.readScreen(offset, zelk72data) < 0) zelk72data.fill(0);
    m_iReadOffset = offset & ~int64_t{1};
}

void TForm1::moveSliderByProgram(int position)
{
    m_bUpdata = true;
    m_c.TrackBar1->setValue(position);
    m_bUpdata = false;
}

void TForm1::setSliderSelectionEnd(int position)
{
    m_iSelEnd = position;
    showTrackSelection(m_c, position);
}

int TForm1::endMarkerColumn() const
{
    if (Status == 0 || !m_rec.isOpen()) return -1;
    return m_pos.endMarkerColumn().value_or(-1);
}

void TForm1::PlaybackStep()
{
    zelk72data.fill(0);
    if (TrigSerchFg) {
        searchBranch();
        return;
    }
    // Outside a search every step makes the next search a fresh one; the step after a search
    // that ended reads nothing.
    if (m_search.beforePlaybackStep()) {
        const TPlaybackStep s = m_pos.step(m_c.TrackBar1->value());
        if (s.draw) {
            readScreenAt(s.screenOffset);
            Draw(true);
        }
        if (s.fileEof) m_c.menuDataFile->menuAction()->setEnabled(true);
        if (s.sliderPosition >= 0) {
            setSliderSelectionEnd(s.sliderPosition);
            moveSliderByProgram(s.sliderPosition);
        }
    }
}

void TForm1::btnRunStopClick()
{
    if (m_bButton) return;
    if (!m_rec.isOpen() || m_rec.shortData()) return;
    if (!m_pos.running()) Edit2Exit();  // the counter box's text is the limit of this run
    TrigSerchFg = m_c.chkTrigSerch->isChecked();
    if (TrigSerchFg) m_c.menuWavDisp->menuAction()->setEnabled(false);
    UpDateCtrls();
    if (!m_pos.running())
        startRun();
    else
        requestStop();
}

void TForm1::startRun()
{
    propHintStr(LookupMsg(QStringLiteral("MSGI0751")));
    if (TrigSerchFg)
        m_search.startRun();
    else
        m_search.unhighlightFixed();
    showFixed();
    // The first start after a run that reached the end of the file restarts the running averages.
    if (m_pos.start()) clearRunningAverage();
    UpDateCtrlsT();
    m_c.btnRunStop->setIcon(m_runIcon[1]);
    bTrigSerchStop = false;
    m_bStopRequested = false;
    m_c.menuDataFile->menuAction()->setEnabled(false);
    m_c.menuFileOpen->setEnabled(false);
    m_c.mnuPrint->menuAction()->setEnabled(false);
    m_c.mnuCSV->setEnabled(false);
    m_playTimer.start();
}

void TForm1::requestStop()
{
    // The run ends after the step of the next tick (the step a loop would still run after this
    // click); finishRun then returns to the position after it.
    m_bButton = true;
    propHintStr(LookupMsg(QStringLiteral("MSGI0750")));
    m_bStopRequested = true;
    setTrigSearchCheckEnabled(!m_rec.shortData());
    m_c.btnRunStop->setIcon(m_runIcon[0]);
    bTrigSerchStop = true;
    m_c.menuDataFile->menuAction()->setEnabled(false);
    m_c.mnuPrint->menuAction()->setEnabled(true);
    m_c.mnuCSV->setEnabled(true);
    m_c.menuWavDisp->menuAction()->setEnabled(true);
}

void TForm1::playTick()
{
    if (!m_rec.isOpen()) {
        abortRun();
        return;
    }
    PlaybackStep();
    ++m_iSteps;
    // A file cut short under the window ends every run at once, with its notice: what is open is
    // no longer the file (a slider move while stopped tells it once).
    const bool cut = m_rec.cutShort();
    if (cut) m_rec.takeCutShortNotice();
    const bool ending = !m_pos.running() || m_bStopRequested || cut;
    // The timer stops before any message box, so no tick runs inside the box's own event loop.
    if (ending) m_playTimer.stop();
    if (cut) {
        SendMsgBox(QStringLiteral("MSGE0960"), 1);
    } else if (TrigSerchFg && m_search.searchEnded() && ending) {
        const QString caption = LookupMsg(m_rec.kind() == RecordingKind::PreTrigger ? m_prog.captionPreTId : m_prog.captionId);
        m_uiSvc.message(MsgIcon::Information, caption, LookupMsg(QStringLiteral("MSGI0705")));
    }
    if (ending) finishRun();
}

void TForm1::finishRun()
{
    m_playTimer.stop();
    if (m_pos.fileEof()) {
        m_c.mnuPrint->menuAction()->setEnabled(true);
        m_c.mnuCSV->setEnabled(true);
        m_c.menuWavDisp->menuAction()->setEnabled(true);
    }
    m_pos.stop();
    // The screen where the run stopped is read; the next redraw shows it.
    readScreenAt(m_pos.offsetByte());
    m_c.btnRunStop->setIcon(m_runIcon[0]);
    bTrigSerchStop = false;
    m_bStopRequested = false;
    UpDateCtrlsT();
    m_c.menuDataFile->menuAction()->setEnabled(true);
    m_c.menuFileOpen->setEnabled(true);
    m_bButton = false;
    UpDateCtrls();
    emit playbackStopped();
}

void TForm1::abortRun()
{
    const bool wasRunning = m_playTimer.isActive() || m_pos.running();
    m_playTimer.stop();
    if (!wasRunning) return;
    m_pos.stop();
    m_bStopRequested = false;
    m_bButton = false;
    bTrigSerchStop = false;
    m_c.btnRunStop->setIcon(m_runIcon[0]);
    m_c.menuDataFile->menuAction()->setEnabled(true);
    m_c.menuFileOpen->setEnabled(true);
    emit playbackStopped();
}

void TForm1::loadFirstScreen()
{
    m_c.ImageGraph->clearAllLayers();
    composeGraph();
    moveSliderByProgram(0);
    m_pos.returnToStart();
    m_search.clearSearchEnded();
    Status = 2;
    PlaybackStep();
    Status = 1;
    fftFirstScreen();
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
    TrigSerchFg = false;
    m_c.chkTrigSerch->setChecked(false);
    m_c.menuWavDisp->menuAction()->setEnabled(true);
    m_c.menuWavCalc->menuAction()->setEnabled(true);
    setTrigSearchCheckEnabled(m_rec.isOpen() && !m_rec.shortData());
    UpDateCtrls();
    loadFirstScreen();
    ResetTriggerCounters();
    m_c.menuDataFile->menuAction()->setEnabled(true);
    m_c.menuFileOpen->setEnabled(true);
    m_c.mnuPrint->menuAction()->setEnabled(true);
    m_c.mnuCSV->setEnabled(true);
    clearRunningAverage();
    setSliderSelectionEnd(m_pos.sliderForOffset(m_pos.offsetByte()));
}

void TForm1::TrackBar1Change(int position)
{
    if (!m_rec.isOpen() || Status == 0) return;
    if (m_bUpdata) return;  // the program moves the slider: the step has read already
    m_search.sliderMoved(m_pos);
    if (TrigSerchFg) return;
    m_pos.sliderMoved(position);
    if (!m_pos.running()) {
        if (m_search.takeSingleMark()) return;
        m_bSliderStep = true;
        PlaybackStep();
        m_bSliderStep = false;
        setSliderSelectionEnd(position);
        if (m_rec.takeCutShortNotice()) SendMsgBox(QStringLiteral("MSGE0960"), 1);
    }
}

void TForm1::cmbSpeedSelect(int index)
{
    m_pos.setSpeedIndex(index);
}

void TForm1::Draw(bool update)
{
    if (update && !m_bDrawStop) {
        zelk72dataView = zelk72data;
        m_iViewOffset = m_iReadOffset;
    }
    // The FFT step: spectra, series, strips and the filtered screen (zelk72dataifft).
    if (m_bFFTOn) drawSpectrum(update && !m_bDrawStop);
    // Both raw layers are drawn, displayed or not, so that a channel change only recomposes.
    m_c.ImageGraph->drawWave(kLayerCH1, zelk72dataView.data(), 0);
    m_c.ImageGraph->drawWave(kLayerCH2, zelk72dataView.data(), 1);
    if (m_iWaveView != kViewRaw) {
        m_c.ImageGraph->drawWave(kLayerIFFT1, zelk72dataifft.data(), 0);
        m_c.ImageGraph->drawWave(kLayerIFFT2, zelk72dataifft.data(), 1);
    }
    if (m_bXYOn) drawXY();
    if (m_pointAnalysis) m_pointAnalysis->drawAnalysisLayers();  // analysis range, outline, buffer, long spectrum
    RefreshMeasurements(m_iSensor);
    composeGraph();
    ++m_iDraws;
    emit screenDrawn();
}

void TForm1::composeGraph()
{
    m_c.ImageGraph->compose(dispstatus.CH1, dispstatus.CH2, m_iWaveView, endMarkerColumn());
    m_repaint->request();
}

void TForm1::applyDispChannels(int item)
{
    QAction* items[3] = {m_c.mnuDispCh1, m_c.mnuDispCh2, m_c.mnuDispBoth};
    for (int i = 0; i < 3; ++i) items[i]->setChecked(i == item);
    dispstatus = {item != 1, item != 0};
    m_c.imgCh1->setVisible(dispstatus.CH1);
    m_c.imgCh2->setVisible(dispstatus.CH2);
}

void TForm1::mnuDispxxClick(int item)
{
    if (!m_bFileLoaded) return;
    applyDispChannels(item);
    if (item == 0 || item == 1) {
        m_c.cmbCursor->setCurrentIndex(item);
        m_c.cmbCursor->setEnabled(false);
        cmbCursorSelect(item);
        m_search.setChannel(item);
        m_c.cmbTrig->setCurrentIndex(item);
        placeTrigKnob();
        colourTrigChannel();
    } else {
        m_c.cmbCursor->setEnabled(true);
        m_c.cmbTrig->setEnabled(m_c.chkTrigSerch->isChecked() && !running());
    }
    PlaceCursorKnobs();
    if (!isPointDetector()) DispFFT();  // the Point Detector redraws below
    m_meas.markFromMenu();
    RefreshMeasurements(m_iSensor);
    composeGraph();
    UpDateCtrls();
    if (m_pointAnalysis) m_pointAnalysis->cursorChanged();
}

void TForm1::UpDateCtrls()
{
    const bool file = m_bFileLoaded && m_rec.isOpen();
    if (file && m_rec.shortData() && !m_bDataShort) {
        // Shown once per open: the file stays on display, nothing plays.
        m_bDataShort = true;
        SendMsgBox(QStringLiteral("MSGE0733"), 0);
    }
    const bool playable = file && !m_rec.shortData();
    m_c.btnRunStop->setEnabled(playable);
    m_c.btnPlayFin->setEnabled(playable);
    m_c.TrackBar1->setEnabled(playable && !TrigSerchFg);
    m_c.TrackBar1->setCursor(TrigSerchFg ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    m_c.cmbSpeed->setEnabled(playable && !TrigSerchFg);
    UpDateCtrlsTrigger();
    layoutMeasurementLabels();
}

void TForm1::UpDateCtrlsT()
{
    const bool stopped = !m_pos.running();
    const bool playable = m_rec.isOpen() && !m_rec.shortData();
    setTrigSearchCheckEnabled(stopped && playable);
    if (TrigSerchFg) {
        for (QWidget* w : {static_cast<QWidget*>(m_c.Label3), static_cast<QWidget*>(m_c.Label7),
                           static_cast<QWidget*>(m_c.Label8), static_cast<QWidget*>(m_c.Label9),
                           static_cast<QWidget*>(m_c.cmbTrigEdge), static_cast<QWidget*>(m_c.cmbTrigMode)})
            w->setEnabled(stopped);
        m_c.cmbTrig->setEnabled(stopped && dispstatus.CH1 && dispstatus.CH2);
    }
    if (stopped) {
        m_c.menuWavCalc->menuAction()->setEnabled(m_bFileLoaded);
        m_c.Edit2->setEnabled(TrigSerchFg && m_search.mode() == kTrigModeSingle);
    }
}

}  // namespace varnelta::analyzer
