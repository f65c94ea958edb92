// Playback: the run/stop, return-to-start and slider handlers around TPlaybackPanelBinder (whose
// timer ticks the session one step per tick, the steps a loop inside the click handler would run,
// with the window's events handled between two ticks), the drawing of the graph and the Waveform
// and Calculation menus.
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
#include "MeasureBinder.h"
#include "PlaybackPanelBinder.h"
#include "RepaintThrottle.h"
#include "TriggerSearchBinder.h"
#include "ScreenGeometry.h"
#include "locale/MsgIds.h"

namespace varnelta::analyzer {

void TForm1::readScreenAt(int64_t offset)
{
    if (m_rec.readScreen(offset, zelk72data) < 0) zelk72data.fill(0);
    m_iReadOffset = offset & ~int64_t{1};
}

int TForm1::stepCount() const
{
    return m_panel->stepCount();
}

QTimer& TForm1::playTimer()
{
    return m_panel->timer();
}

int TForm1::sliderSelectionEnd() const
{
    return m_panel->selectionEnd();
}

void TForm1::moveSliderByProgram(int position)
{
    m_panel->moveSliderByProgram(position);
}

void TForm1::setSliderSelectionEnd(int position)
{
    m_panel->setSelectionEnd(position);
}

int TForm1::endMarkerColumn() const
{
    if (!hasScreen()) return -1;
    return m_session.frame().endMarkerColumn.value_or(-1);
}

bool TForm1::screenDrawnInRun() const
{
    return m_panel->frameDrawnInRun().value_or(running());
}

void TForm1::pushTriggerLevels()
{
    for (int ch = 0; ch < 2; ++ch) m_session.setTriggerLevel(ch, curPos()[size_t(ch)][kCurTrigLevel]);
}

void TForm1::drawFrameScreen(const TPlaybackFrame& f)
{
    zelk72data = f.screen;
    m_iReadOffset = f.screenOffset;
    Draw(true);
}

void TForm1::showNotice(const QString& id)
{
    if (id == MsgIds::SearchFoundNoTrigger) {
        const QString caption = LookupMsg(m_rec.kind() == RecordingKind::PreTrigger ? m_prog.captionPreTId : m_prog.captionId);
        m_uiSvc.message(MsgIcon::Information, caption, LookupMsg(id));
    } else {
        SendMsgBox(id, MsgIcon::Error);
    }
}

void TForm1::btnRunStopClick()
{
    // A stop click is being served: the run ends with the next tick.
    if (m_session.state() == PlaybackRunState::Stopping) return;
    if (!m_session.playable()) return;
    if (!running()) {
        Edit2Exit();  // the counter box's text is the limit of this run
        const bool search = m_c.chkTrigSerch->isChecked();
        if (search != m_session.searchOn()) m_session.setSearchOn(search);
    }
    if (m_session.searchOn()) m_c.menuWavDisp->menuAction()->setEnabled(false);
    UpDateCtrls();
    if (!running())
        startRun();
    else
        requestStop();
}

void TForm1::startRun()
{
    propHintStr(LookupMsg(MsgIds::PlaybackPause));
    pushTriggerLevels();
    // The first start after a run that reached the end of the file restarts the running averages.
    const bool restartAverages = m_session.position().filePlayEnd();
    m_panel->start();
    if (restartAverages) clearRunningAverage();
    showFixed();
    UpDateCtrlsT();
    m_c.menuDataFile->menuAction()->setEnabled(false);
    m_c.menuFileOpen->setEnabled(false);
    m_c.mnuPrint->menuAction()->setEnabled(false);
    m_c.mnuCSV->setEnabled(false);
}

void TForm1::requestStop()
{
    // The run ends after the step of the next tick (the step a loop would still run after this
    // click); the session then returns to the position after it.
    m_panel->requestStop();
    propHintStr(LookupMsg(MsgIds::PlaybackPlay));
    setTrigSearchCheckEnabled(!m_rec.shortData());
    m_c.menuDataFile->menuAction()->setEnabled(false);
    m_c.mnuPrint->menuAction()->setEnabled(true);
    m_c.mnuCSV->setEnabled(true);
    m_c.menuWavDisp->menuAction()->setEnabled(true);
}

void TForm1::finishRun()
{
    if (m_session.position().fileEof()) {
        m_c.mnuPrint->menuAction()->setEnabled(true);
        m_c.mnuCSV->setEnabled(true);
        m_c.menuWavDisp->menuAction()->setEnabled(true);
    }
    // The screen where the run stopped is read; the next redraw shows it.
    readScreenAt(m_session.position().offsetByte());
    UpDateCtrlsT();
    m_c.menuDataFile->menuAction()->setEnabled(true);
    m_c.menuFileOpen->setEnabled(true);
    UpDateCtrls();
    emit playbackStopped();
}

void TForm1::abortRun()
{
    if (!m_panel->abort()) return;
    m_c.menuDataFile->menuAction()->setEnabled(true);
    m_c.menuFileOpen->setEnabled(true);
    emit playbackStopped();
}

void TForm1::showFirstScreen(const std::function<void()>& load)
{
    m_c.ImageGraph->clearAllLayers();
    composeGraph();
    moveSliderByProgram(0);
    load();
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
    m_c.chkTrigSerch->setChecked(false);
    m_c.menuWavDisp->menuAction()->setEnabled(true);
    m_c.menuWavCalc->menuAction()->setEnabled(true);
    // The search off, the first screen, the counts and the session's averages afresh.
    showFirstScreen([this] { m_session.returnToStart(); });
    setTrigSearchCheckEnabled(m_rec.isOpen() && !m_rec.shortData());
    UpDateCtrls();
    ResetTriggerCounters();
    m_c.menuDataFile->menuAction()->setEnabled(true);
    m_c.menuFileOpen->setEnabled(true);
    m_c.mnuPrint->menuAction()->setEnabled(true);
    m_c.mnuCSV->setEnabled(true);
    clearRunningAverage();
    setSliderSelectionEnd(m_session.position().sliderForOffset(m_session.position().offsetByte()));
}

void TForm1::TrackBar1Change(int position)
{
    if (!hasScreen()) return;
    if (m_panel->programMovesSlider()) return;  // the step has read already
    m_bSliderStep = true;
    m_panel->sliderMoved(position);
    m_bSliderStep = false;
}

void TForm1::cmbSpeedSelect(int index)
{
    m_panel->speedSelected(index);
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
    QAction* items[3] = {m_c.mnuDispCh1, m_c.mnuDispCh2, m_c.mnuDispBoth};  // kDispCH1, kDispCH2, kDispBoth
    for (int i = 0; i < 3; ++i) items[i]->setChecked(i == item);
    dispstatus = {channelDisplayed(item, 0), channelDisplayed(item, 1)};
    m_c.imgCh1->setVisible(dispstatus.CH1);
    m_c.imgCh2->setVisible(dispstatus.CH2);
}

void TForm1::mnuDispxxClick(int item)
{
    if (!m_bFileLoaded) return;
    applyDispChannels(item);
    if (item == kDispCH1 || item == kDispCH2) {
        // One channel shown: the cursors and the trigger search follow it.
        m_c.cmbCursor->setCurrentIndex(item);
        m_c.cmbCursor->setEnabled(false);
        cmbCursorSelect(item);
        m_session.setTriggerChannel(item);
        m_c.cmbTrig->setCurrentIndex(item);
        placeTrigKnob();
        colourTrigChannel();
    } else {
        m_c.cmbCursor->setEnabled(true);
        m_c.cmbTrig->setEnabled(m_c.chkTrigSerch->isChecked() && !running());
    }
    PlaceCursorKnobs();
    if (!isPointDetector()) DispFFT();  // the Point Detector redraws below
    m_measure->markSameScreen();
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
        SendMsgBox(MsgIds::RecordingTooShort, MsgIcon::Information);
    }
    const bool playable = file && !m_rec.shortData();
    m_c.btnRunStop->setEnabled(playable);
    m_c.btnPlayFin->setEnabled(playable);
    const bool search = m_session.searchOn();
    m_c.TrackBar1->setEnabled(playable && !search);
    m_c.TrackBar1->setCursor(search ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    m_c.cmbSpeed->setEnabled(playable && !search);
    UpDateCtrlsTrigger();
    layoutMeasurementLabels();
}

void TForm1::UpDateCtrlsT()
{
    const bool stopped = !running();
    m_trigger->runStateChanged(stopped);
    if (stopped) m_c.menuWavCalc->menuAction()->setEnabled(m_bFileLoaded);
}

}  // namespace varnelta::analyzer
