#include "PlaybackPanelBinder.h"

#include <QComboBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>

#include "AnalyzerWindowLayout.h"

namespace varnelta::analyzer {

QIcon playbackGlyph(PlaybackGlyph kind)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 160, 0));
    if (kind == PlaybackGlyph::Run) {  // a triangle
        p.drawPolygon(QPolygon({QPoint(6, 3), QPoint(20, 12), QPoint(6, 21)}));
    } else if (kind == PlaybackGlyph::Stop) {  // pause: two bars
        p.setBrush(QColor(200, 120, 0));
        p.drawRect(5, 4, 5, 16);
        p.drawRect(14, 4, 5, 16);
    } else {  // a bar and a triangle pointing left
        p.setBrush(QColor(40, 80, 200));
        p.drawRect(4, 4, 4, 16);
        p.drawPolygon(QPolygon({QPoint(20, 4), QPoint(9, 12), QPoint(20, 20)}));
    }
    return QIcon(pm);
}

PlaybackPanelControls PlaybackPanelControls::of(const Form1Controls& c)
{
    PlaybackPanelControls p;
    p.btnRunStop = c.btnRunStop;
    p.btnPlayFin = c.btnPlayFin;
    p.TrackBar1 = c.TrackBar1;
    p.TrackBar1Sel = c.TrackBar1Sel;
    p.cmbSpeed = c.cmbSpeed;
    return p;
}

TPlaybackPanelBinder::TPlaybackPanelBinder(const PlaybackPanelControls& controls, TPlaybackSession& session,
                                           TPlaybackPanelHost host, QIcon runIcon, QIcon stopIcon,
                                           int64_t searchBudgetBytes)
    : m_c(controls), m_session(session), m_host(std::move(host)), m_runIcon(std::move(runIcon)),
      m_stopIcon(std::move(stopIcon)), m_searchBudget(searchBudgetBytes)
{
    m_c.btnRunStop->setIcon(m_runIcon);
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
    m_session.addView(this);
}

TPlaybackPanelBinder::~TPlaybackPanelBinder()
{
    m_timer.stop();
    m_session.removeView(this);
}

void TPlaybackPanelBinder::runStopClicked()
{
    // A stop click is being served: the run ends with the next tick.
    if (m_session.state() == PlaybackRunState::Stopping) return;
    if (!m_session.playable()) return;
    if (!m_session.position().running()) m_host.beforeRun();
    m_host.aboutToSwitch();
    if (!m_session.position().running()) {
        m_host.beforeStep();
        const bool restartAverages = m_session.position().filePlayEnd();
        start();
        m_host.runStarted(restartAverages);
    } else {
        // The run ends after the step of the next tick (the step a loop would still run after
        // this click); the session then returns to the position after it.
        requestStop();
        m_host.stopRequested();
    }
}

void TPlaybackPanelBinder::start()
{
    m_session.runStop();
    m_c.btnRunStop->setIcon(m_stopIcon);
    m_timer.start();
}

void TPlaybackPanelBinder::requestStop()
{
    m_session.runStop();
    m_c.btnRunStop->setIcon(m_runIcon);
}

bool TPlaybackPanelBinder::abort()
{
    const bool wasRunning = m_timer.isActive() || m_session.running() || m_session.position().running();
    m_timer.stop();
    if (!wasRunning) return false;
    m_session.abort();
    m_c.btnRunStop->setIcon(m_runIcon);
    return true;
}

void TPlaybackPanelBinder::tick()
{
    if (!m_session.isOpen()) {
        m_host.recordingGone();
        return;
    }
    m_host.beforeStep();
    ++m_steps;
    // A run the step ended is idle now; its notice has been shown with the timer stopped.
    if (m_session.tick(m_searchBudget) == PlaybackRunState::Idle) {
        m_timer.stop();
        m_c.btnRunStop->setIcon(m_runIcon);
        m_host.runFinished();
    }
}

void TPlaybackPanelBinder::showRunGlyph()
{
    m_c.btnRunStop->setIcon(m_runIcon);
}

void TPlaybackPanelBinder::moveSliderByProgram(int position)
{
    m_programMove = true;
    m_c.TrackBar1->setValue(position);
    m_programMove = false;
}

void TPlaybackPanelBinder::setSelectionEnd(int position)
{
    m_selEnd = position;
    const int span = m_c.TrackBar1->width() - 12;  // the thumb's centre travels this far
    const int w = int(int64_t(std::clamp(position, 0, kTrackBarWidth)) * span / kTrackBarWidth);
    m_c.TrackBar1Sel->setGeometry(m_c.TrackBar1->x() + 6, m_c.TrackBar1Sel->y(), w, 3);
    m_c.TrackBar1Sel->setVisible(w > 0);
}

void TPlaybackPanelBinder::sliderMoved(int position)
{
    // While stopped and outside a search the session shows the screen there at once (a frame).
    const uint64_t seq = m_session.frame().seq;
    m_session.sliderMoved(position);
    if (m_session.frame().seq != seq) setSelectionEnd(position);
}

void TPlaybackPanelBinder::speedSelected(int index)
{
    m_session.setSpeedIndex(index);
}

void TPlaybackPanelBinder::refreshEnabled(bool playable, bool search)
{
    m_c.btnRunStop->setEnabled(playable);
    m_c.btnPlayFin->setEnabled(playable);
    m_c.TrackBar1->setEnabled(playable && !search);
    m_c.TrackBar1->setCursor(search ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    m_c.cmbSpeed->setEnabled(playable && !search);
}

void TPlaybackPanelBinder::showNoFile()
{
    m_c.btnRunStop->setEnabled(false);
    m_c.btnPlayFin->setEnabled(false);
    m_c.cmbSpeed->setEnabled(false);
    {
        const QSignalBlocker block(m_c.TrackBar1);
        m_c.TrackBar1->setRange(0, kTrackBarWidth);
        m_c.TrackBar1->setValue(0);
    }
    setSelectionEnd(0);
    m_c.TrackBar1->setEnabled(false);
}

void TPlaybackPanelBinder::frameReady(const TPlaybackFrame& published)
{
    if (!published.open || !m_host.showFrames()) return;
    // A copy: what this frame starts may publish the next one.
    const TPlaybackFrame f = published;
    if (f.drawn) {
        m_frameInRun = f.drawnInRun;
        m_host.drawScreen(f);
        m_frameInRun.reset();
    }
    if (f.hasSearchStep) {
        m_host.searchStepShown(f);
        return;
    }
    if (f.drawn && f.fileEof) m_host.fileEndReached();
    if (f.sliderPosition >= 0) {
        setSelectionEnd(f.sliderSelectionEnd);
        moveSliderByProgram(f.sliderPosition);
    }
}

void TPlaybackPanelBinder::notice(const char* msgId)
{
    // The timer stops before any message box, so no tick runs inside the box's own event loop.
    m_timer.stop();
    m_host.notice(QString::fromLatin1(msgId));
}

}  // namespace varnelta::analyzer
