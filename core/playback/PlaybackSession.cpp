/*
 * Drives a recording from file to display: it joins the reader, the playback position, the trigger
 * search and the measurements, and hands the result to the views as one shared frame. A run begins
 * in runStop(), and each tick() then does one playback or search step until the step, the user or
 * a file cut short ends it. Steps and display choices write into m_frame, and publish() adds the
 * position and search state before calling the views. Opening, closing and returning to the start
 * abort a run first.
 */
#include "PlaybackSession.h"
#include "locale/MsgIds.h"

#include <algorithm>

namespace varnelta {

TPlaybackSession::TPlaybackSession(const TLocale* messages)
    : m_messages(messages), m_fftArrays(std::make_unique<TFFTArrays>())
{
    m_frame.header = noFileHeaderInfo();
}

TPlaybackSession::~TPlaybackSession() = default;

void TPlaybackSession::addView(IPlaybackView* view)
{
    // Null and repeated views are ignored, so a view is called once per frame. The list does not
    // own its views: remove one before it is destroyed.
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void TPlaybackSession::removeView(IPlaybackView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

// ---- File ------------------------------------------------------------------------------------

TRecordingOpenResult TPlaybackSession::open(const QString& path, RecordingSource source)
{
    abort();
    const int speed = m_pos.speedIndex();
    const TRecordingOpenResult r = m_rec.open(path, source);
    if (r.msgId != kAnaMsgNone) {
        // A failed open leaves the session closed and blank, not on the previous recording.
        close();
        return r;
    }
    m_pos.reset(m_rec.dataLength());
    m_pos.setSpeedIndex(speed);
    m_searchOn = false;
    m_search.resetCounters();
    m_search.forgetLastChannel();
    refreshHeader();
    // The first screen, shown with the averages started afresh: the next screen shown is the
    // first one they take.
    loadFirstScreen();
    m_meas.clearAverages();
    m_frame.sliderSelectionEnd = 0;
    publish();
    return r;
}

void TPlaybackSession::close()
{
    abort();
    m_rec.close();
    m_pos.reset(0);
    m_search.resetCounters();
    m_searchOn = false;
    m_slider = 0;
    m_frame.screen.fill(0);
    m_frame.screenOffset = 0;
    m_frame.sliderSelectionEnd = 0;
    m_frame.measurements = {};
    refreshHeader();
    publish();
}

// ---- Display choices -------------------------------------------------------------------------

void TPlaybackSession::setSensor(int sensor)
{
    m_sensor = std::clamp(sensor, 0, kAnalyzerSensorCount - 1);
    refreshHeader();
    // The same screen in other units: the running average does not advance.
    markFromMenuAndMeasure();
    publish();
}

void TPlaybackSession::setMeasureMenu(AnalyzerMeasureMenu menu)
{
    m_menu = menu;
    markFromMenuAndMeasure();
    publish();
}

void TPlaybackSession::setDisplayedChannels(bool ch1, bool ch2)
{
    m_displayed = {ch1, ch2};
    markFromMenuAndMeasure();
    publish();
}

void TPlaybackSession::setSpectrum(bool on, const TFFTRequest& request)
{
    m_fftOn = on;
    m_fftRequest = request;
    markFromMenuAndMeasure();
    publish();
}

// ---- Run -------------------------------------------------------------------------------------

void TPlaybackSession::runStop()
{
    if (!playable() || m_state == PlaybackRunState::Stopping)
        return;
    if (m_state == PlaybackRunState::Idle) {
        startRun();
    } else {
        // The run is not cut off here: the next tick() still does one step, then ends it. Further
        // calls are ignored until then.
        m_state = PlaybackRunState::Stopping;
        publish();
    }
}

void TPlaybackSession::startRun()
{
    // The kind of run is fixed at its start; tick() goes by this copy until finishRun() clears it.
    m_searchRun = m_searchOn;
    if (m_searchRun)
        m_search.startRun();
    else
        m_search.unhighlightFixed();
    // The first start after a run that reached the end of the file restarts the averages.
    if (m_pos.start())
        m_meas.clearAverages();
    m_state = m_searchRun ? PlaybackRunState::Searching : PlaybackRunState::Playing;
    publish();
}

PlaybackRunState TPlaybackSession::tick(int64_t budgetBytes, const std::atomic<bool>* cancel)
{
    if (!m_rec.isOpen()) {
        abort();
        return m_state;
    }
    if (m_state == PlaybackRunState::Idle)
        return m_state;
    if (m_searchRun)
        searchStepOnce(budgetBytes, cancel);
    else
        playbackStep();
    // A file cut short under the session ends every run at once, with its notice.
    const bool cut = m_rec.cutShort();
    if (cut)
        m_rec.takeCutShortNotice();
    // Decided before the frame goes out, from three causes: the step stopped the position, the
    // user asked to stop, or the file was cut short.
    const bool ending = !m_pos.running() || m_state == PlaybackRunState::Stopping || cut;
    // The last screen is published while the state still shows the run. Any notice follows, and
    // only then does a second frame report Idle with the offset restored by stop().
    publish();
    if (cut)
        notify(MsgIds::RecordingCutShort.code);
    else if (m_searchRun && m_search.searchEnded() && ending)
        notify(MsgIds::SearchFoundNoTrigger.code);
    if (ending) {
        finishRun();
        publish();
    }
    return m_state;
}

void TPlaybackSession::finishRun()
{
    m_pos.stop();
    m_state = PlaybackRunState::Idle;
    m_searchRun = false;
}

void TPlaybackSession::abort()
{
    // When nothing runs, no frame is sent, so callers can abort unconditionally.
    if (m_state == PlaybackRunState::Idle && !m_pos.running())
        return;
    m_pos.stop();
    m_state = PlaybackRunState::Idle;
    m_searchRun = false;
    publish();
}

void TPlaybackSession::returnToStart()
{
    abort();
    m_searchOn = false;
    loadFirstScreen();
    m_search.resetCounters();
    // Cleared after the load, since the first screen has just been measured.
    m_meas.clearAverages();
    m_frame.sliderSelectionEnd = m_pos.sliderForOffset(m_pos.offsetByte());
    publish();
}

void TPlaybackSession::sliderMoved(int position)
{
    if (!m_rec.isOpen())
        return;
    // Stored before any step, because step() compares it with the right end: position 1058 shows
    // the last full screen and sets the end-of-file mark.
    m_slider = position;
    m_search.sliderMoved(m_pos);
    // With the search on, a move only informs the search; nothing is read.
    if (m_searchOn)
        return;
    m_pos.sliderMoved(position);
    // During a run the next tick() picks up the pending move; when stopped, the screen is read
    // here at once.
    if (!m_pos.running()) {
        if (m_search.takeSingleMark())
            return;
        playbackStep();
        m_frame.sliderSelectionEnd = position;
        publish();
        if (m_rec.takeCutShortNotice())
            notify(MsgIds::RecordingCutShort.code);
    }
}

void TPlaybackSession::showScreenAt(int64_t offset)
{
    if (!m_rec.isOpen() || running())
        return;
    m_pos.setOffsetByte(offset);
    // Both offsets are set, as stop() would otherwise go back to the older one.
    m_pos.setOffsetByteCurr(offset);
    readAndMeasure(offset);
    m_frame.sliderSelectionEnd = m_pos.sliderForOffset(m_pos.offsetByte());
    publish();
}

void TPlaybackSession::playbackStep()
{
    // Outside a search every step makes the next search a fresh one; the step after a search
    // that ended reads nothing.
    if (!m_search.beforePlaybackStep())
        return;
    const TPlaybackStep s = m_pos.step(m_slider);
    if (s.draw)
        readAndMeasure(s.screenOffset);
    // The position fed back here is how a run finds its end. With 10000 bytes, an offset of 7952
    // or more gives 1058, and the next step then takes the right-end path. A value of -1 leaves
    // the slider alone.
    if (s.sliderPosition >= 0) {
        m_slider = s.sliderPosition;
        m_frame.sliderPosition = s.sliderPosition;
        m_frame.sliderSelectionEnd = s.sliderPosition;
    }
}

void TPlaybackSession::searchStepOnce(int64_t budgetBytes, const std::atomic<bool>* cancel)
{
    const int ch = m_search.channel();
    // The level is fetched for each step, so a change during a run applies from the next one.
    const TSearchStepResult r =
        m_search.searchStep(m_rec, m_pos, m_level[static_cast<size_t>(ch)], budgetBytes, cancel);
    m_frame.hasSearchStep = true;
    m_frame.searchStep = r;
    switch (r.kind) {
    case TSearchStepResult::Found:
        readAndMeasure(r.screenOffset);
        m_frame.sliderSelectionEnd = m_pos.sliderForOffset(m_pos.offsetByteCurr());
        break;
    case TSearchStepResult::Pending:
        m_frame.sliderSelectionEnd = m_pos.sliderForOffset(m_pos.offsetByte());
        break;
    default:
        break;
    }
    // Clearing the running state is what tells tick() that the run is over; finishRun() may call
    // stop() again without changing the offset.
    if (r.stopPlayback && m_pos.running())
        m_pos.stop();
}

void TPlaybackSession::loadFirstScreen()
{
    // The slider must be 0 before the step: left at 1058, it would make step() show the last
    // screen instead of the first. The ended-search mark is cleared first too, or the step would
    // read nothing.
    m_slider = 0;
    m_frame.sliderPosition = 0;
    m_pos.returnToStart();
    m_search.clearSearchEnded();
    playbackStep();
}

// ---- Trigger search --------------------------------------------------------------------------

void TPlaybackSession::setSearchOn(bool on)
{
    if (running())
        return;
    m_search.unhighlightFixed();
    m_frame.sliderSelectionEnd = m_slider;
    m_searchOn = on;
    m_search.markFresh();
    if (!on) {
        // Back to the screen last shown.
        m_pos.setOffsetByte(m_pos.offsetByteCurr());
        // At offset 0 the slider is left where it stands.
        if (m_pos.offsetByteCurr() != 0) {
            const int p = m_pos.sliderForOffset(m_pos.offsetByteCurr());
            m_slider = p;
            m_frame.sliderPosition = p;
            m_frame.sliderSelectionEnd = p;
        }
    }
    publish();
}

void TPlaybackSession::setTriggerChannel(int channel)
{
    m_search.setChannel(channel);
    publish();
}

void TPlaybackSession::setTriggerEdge(int edge)
{
    m_search.setEdge(edge);
    publish();
}

void TPlaybackSession::setTriggerMode(int mode)
{
    m_search.setMode(mode);
    publish();
}

void TPlaybackSession::setTriggerLevel(int channel, int level)
{
    // Only stored, with no frame published; a channel outside 0 and 1 is moved to the nearer one.
    m_level[static_cast<size_t>(std::clamp(channel, 0, 1))] = std::clamp(level, 0, kTrigLevelMax);
}

QString TPlaybackSession::applyCounterText(const QString& text)
{
    const QString shown = m_search.applyCounterText(text);
    publish();
    return shown;
}

void TPlaybackSession::refreshSearchPanel()
{
    m_search.applyControlState(m_searchOn);
    publish();
}

// ---- Screen, measurements, frame ----------------------------------------------------------------

void TPlaybackSession::markFromMenuAndMeasure()
{
    // Nothing on display: no refresh would take the mark.
    if (!m_rec.isOpen())
        return;
    m_meas.markFromMenu();
    measure();
}

void TPlaybackSession::readAndMeasure(int64_t offset)
{
    // A failed read still counts as a drawn screen: it is blanked to zeros, measured and flagged
    // by readError.
    m_frame.readError = m_rec.readScreen(offset, m_frame.screen) < 0;
    if (m_frame.readError)
        m_frame.screen.fill(0);
    m_frame.screenOffset = offset & ~int64_t{1};
    m_frame.drawn = true;
    // A playback step clears the running state before this point when it reaches the end, so that
    // final screen is not marked as drawn in a run.
    m_frame.drawnInRun = m_pos.running();
    measure();
}

void TPlaybackSession::measure()
{
    if (!m_rec.isOpen()) {
        m_frame.measurements = {};
        return;
    }
    const int sensor = m_rec.effectiveSensor(m_sensor);
    TScreenMeasureInput in = screenMeasureInput(m_rec, sensor, m_frame.screen);
    in.menu = m_menu;
    in.displayed = m_displayed;
    in.fftOn = m_fftOn;
    // The spectra are computed before the measurements, which read them through this pointer; the
    // arrays belong to the session and are reused for each screen.
    if (m_fftOn) {
        computeScreenSpectrum(m_rec, sensor, m_frame.screen, m_fftRequest, *m_fftArrays);
        in.spectra = m_fftArrays.get();
    }
    m_frame.measurements = m_meas.RefreshMeasurements(in, m_textLocale);
}

void TPlaybackSession::refreshHeader()
{
    const bool open = m_rec.isOpen();
    // Without a message table the header stays blank even for an open recording.
    m_frame.header = open && m_messages ? m_rec.headerInfo(m_rec.effectiveSensor(m_sensor), *m_messages)
                                        : noFileHeaderInfo();
    m_frame.sensor = open ? m_rec.effectiveSensor(m_sensor) : m_sensor;
    m_frame.probeLocked = open && m_rec.probeLocked();
}

void TPlaybackSession::publish()
{
    TPlaybackFrame& f = m_frame;
    // The number grows with each frame, including those that only report a state change.
    ++f.seq;
    f.open = m_rec.isOpen();
    f.state = m_state;
    f.offsetByte = m_pos.offsetByte();
    f.offsetByteCurr = m_pos.offsetByteCurr();
    f.endMarkerColumn = f.open ? m_pos.endMarkerColumn() : std::nullopt;
    f.fileEof = m_pos.fileEof();
    f.searchOn = m_searchOn;
    f.searchedCountText = m_search.searchedCountText();
    f.fixedHighlighted = m_search.fixedHighlighted();
    f.searchEnded = m_search.searchEnded();
    for (IPlaybackView* v : m_views)
        v->frameReady(f);
    // What belongs to this frame only.
    f.drawn = false;
    f.drawnInRun = false;
    f.sliderPosition = -1;
    f.hasSearchStep = false;
}

void TPlaybackSession::notify(const char* msgId)
{
    for (IPlaybackView* v : m_views)
        v->notice(msgId);
}

} // namespace varnelta
