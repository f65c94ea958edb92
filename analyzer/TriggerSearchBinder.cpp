/*
 * Keeps the trigger search widgets and the playback session in step, with the session holding the
 * search state. A user's choice goes into the session first, and the knob, colours and "Fixed"
 * label are then drawn from what the session reports. The step methods touch just the session and
 * the panel, while the handlers built on them add the host's callbacks around the step. A full
 * redraw goes through refresh(), a run's start or end through runStateChanged(), and a found
 * trigger through searchStepShown().
 */
#include "TriggerSearchBinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "AnalyzerGraph.h"
#include "KnobImage.h"
#include "PlaybackSession.h"
#include "AnalyzerWindowLayout.h"
#include "ScreenGeometry.h"

namespace varnelta::analyzer {

namespace {

const QColor kSkyBlue(166, 202, 240);
const QColor kCaptionOn(255, 255, 255);
const QColor kCaptionOff(160, 160, 160);

QString colourSheet(const QColor& c)
{
    // QColor::name() gives "#rrggbb", so kCaptionOff (160, 160, 160) becomes "color: #a0a0a0;".
    return QStringLiteral("color: %1;").arg(c.name());
}

}  // namespace

// Copies pointers only; the widgets stay owned by the window.
TriggerSearchControls TriggerSearchControls::of(const Form1Controls& c)
{
    TriggerSearchControls t;
    t.chkTrigSerch = c.chkTrigSerch;
    t.lblTrigSearch = c.lblTrigSearch;
    t.Label3 = c.Label3;
    t.Label7 = c.Label7;
    t.Label8 = c.Label8;
    t.Label9 = c.Label9;
    t.Label12 = c.Label12;
    t.cmbTrig = c.cmbTrig;
    t.cmbTrigEdge = c.cmbTrigEdge;
    t.cmbTrigMode = c.cmbTrigMode;
    t.Edit2 = c.Edit2;
    t.lblTrigSerched = c.lblTrigSerched;
    t.imgTrig = c.imgTrig;
    t.lblTrig = c.lblTrig;
    t.lblTrigVal = c.lblTrigVal;
    return t;
}

// The callbacks are called without a check, and an empty std::function throws. A host that sets
// only running, bothChannelsShown and triggerLevel can therefore use the step methods, but not
// checkBoxClicked(), channelChosen(), modeChosen() or counterLeft().
TTriggerSearchBinder::TTriggerSearchBinder(const TriggerSearchControls& controls, TPlaybackSession& session,
                                           TTriggerSearchHost host)
    : m_c(controls), m_session(session), m_host(std::move(host))
{
}

bool TTriggerSearchBinder::checkClicked()
{
    const bool on = m_c.chkTrigSerch->isChecked();
    // The edge goes in before the switch, so the search starts with the edge the selector shows.
    m_session.setTriggerEdge(m_c.cmbTrigEdge->currentIndex());
    // Off: back to the screen last shown (the session moves the slider there).
    m_session.setSearchOn(on);
    showFixed();
    return on;
}

void TTriggerSearchBinder::channelSelected(int index)
{
    m_session.setTriggerChannel(index);
}

void TTriggerSearchBinder::edgeSelected(int index)
{
    m_session.setTriggerEdge(index);
}

void TTriggerSearchBinder::modeSelected(int index)
{
    m_session.setTriggerMode(index);
    showFixed();
}

void TTriggerSearchBinder::counterEdited()
{
    const QString text = m_session.applyCounterText(m_c.Edit2->text());
    // Written only when the text differs, because setText() moves the cursor to the end and clears
    // the undo history.
    if (m_c.Edit2->text() != text) m_c.Edit2->setText(text);
}

void TTriggerSearchBinder::checkBoxClicked()
{
    if (m_host.switchRefused()) return;
    m_host.beforeSwitch();
    const bool on = checkClicked();
    m_host.controlsChanged();
    m_host.levelShownChanged();
    if (!on) m_host.searchSwitchedOff();
}

void TTriggerSearchBinder::channelChosen(int index)
{
    // Must come first: placeKnob() and colourChannel() read the channel back from the session.
    channelSelected(index);
    m_host.controlsChanged();
    placeKnob();
    colourChannel();
    m_host.levelShownChanged();
}

void TTriggerSearchBinder::modeChosen(int index)
{
    modeSelected(index);
    m_host.controlsChanged();
}

void TTriggerSearchBinder::counterLeft()
{
    counterEdited();
    m_host.controlsChanged();
}

void TTriggerSearchBinder::setCheckEnabled(bool on)
{
    m_c.chkTrigSerch->setEnabled(on);
    m_c.lblTrigSearch->setStyleSheet(colourSheet(on ? kCaptionOn : kCaptionOff));
}

void TTriggerSearchBinder::followChannels(int item)
{
    if (item == kDispCH1 || item == kDispCH2) {
        // The menu item doubles as channel number and selector index. The session is set directly
        // because setCurrentIndex() does not emit activated, the signal the window listens to.
        m_session.setTriggerChannel(item);
        m_c.cmbTrig->setCurrentIndex(item);
        placeKnob();
        colourChannel();
    } else {
        m_c.cmbTrig->setEnabled(m_c.chkTrigSerch->isChecked() && !m_host.running());
    }
}

void TTriggerSearchBinder::showNoFile()
{
    m_c.lblTrigSerched->setText(QStringLiteral("0"));
    showFixed();
    m_c.chkTrigSerch->setChecked(false);
    setCheckEnabled(false);
}

void TTriggerSearchBinder::refresh()
{
    const TTriggerSearch& s = m_session.search();
    {
        // Putting the session's state into the widgets must not look like a user's change, so
        // their signals are held until this block ends.
        const QSignalBlocker b1(m_c.cmbTrig), b2(m_c.cmbTrigEdge), b3(m_c.cmbTrigMode), b4(m_c.chkTrigSerch);
        m_c.cmbTrig->setCurrentIndex(s.channel());
        m_c.cmbTrigEdge->setCurrentIndex(s.edge());
        m_c.cmbTrigMode->setCurrentIndex(s.mode());
        m_c.chkTrigSerch->setChecked(m_session.searchOn());
    }
    const bool search = m_session.searchOn();
    // A pending slider move counts as stopped even during a run, so the panel stays usable then.
    const bool stopped = !m_host.running() || m_session.position().sliderMovePending();
    const bool sel = stopped && search;
    for (QWidget* w : {static_cast<QWidget*>(m_c.Label3), static_cast<QWidget*>(m_c.Label7),
                       static_cast<QWidget*>(m_c.Label8), static_cast<QWidget*>(m_c.cmbTrigEdge),
                       static_cast<QWidget*>(m_c.cmbTrigMode)})
        w->setEnabled(sel);
    m_c.cmbTrig->setEnabled(sel && m_host.bothChannelsShown());
    // During a SINGLE search's run with no slider move pending, "Fixed" and the count stay enabled
    // while the counter box and Label9 are disabled.
    const bool single = search && s.mode() == kTrigModeSingle;
    m_c.Label9->setEnabled(single && stopped);
    m_c.Label12->setEnabled(single);
    m_c.Edit2->setEnabled(single && stopped);
    m_c.lblTrigSerched->setEnabled(single);
    // May restart the count, so the count text is read only afterwards.
    m_session.refreshSearchPanel();
    m_c.lblTrigSerched->setText(m_session.search().searchedCountText());
    m_c.imgTrig->setVisible(search);
    placeKnob();
    colourChannel();
}

void TTriggerSearchBinder::runStateChanged(bool stopped)
{
    const bool search = m_session.searchOn();
    setCheckEnabled(stopped && m_session.playable());
    if (search) {
        for (QWidget* w : {static_cast<QWidget*>(m_c.Label3), static_cast<QWidget*>(m_c.Label7),
                           static_cast<QWidget*>(m_c.Label8), static_cast<QWidget*>(m_c.Label9),
                           static_cast<QWidget*>(m_c.cmbTrigEdge), static_cast<QWidget*>(m_c.cmbTrigMode)})
            w->setEnabled(stopped);
        m_c.cmbTrig->setEnabled(stopped && m_host.bothChannelsShown());
    }
    if (stopped) m_c.Edit2->setEnabled(search && m_session.search().mode() == kTrigModeSingle);
}

bool TTriggerSearchBinder::searchStepShown(const TPlaybackFrame& f)
{
    if (f.searchStep.kind != TSearchStepResult::Found) return false;
    // In other modes the count label keeps its text.
    if (m_session.search().mode() == kTrigModeSingle) m_c.lblTrigSerched->setText(f.searchedCountText);
    if (!f.searchStep.countReached) return false;
    m_c.Label12->setEnabled(true);
    showFixed();
    return true;
}

void TTriggerSearchBinder::showCount()
{
    m_c.lblTrigSerched->setText(m_session.search().searchedCountText());
    showFixed();
}

// Restyles from the session on each call, so it also undoes a temporary style such as the black on
// white of a monochrome print.
void TTriggerSearchBinder::showFixed()
{
    // Highlighted: opaque with its red background; otherwise transparent.
    const bool lit = m_session.search().fixedHighlighted();
    m_c.Label12->setAutoFillBackground(lit);
    m_c.Label12->setStyleSheet(lit ? QStringLiteral("color: white; background: rgb(240,0,0);")
                                   : QStringLiteral("color: white; background: transparent;"));
}

void TTriggerSearchBinder::placeKnob()
{
    const int level = m_host.triggerLevel(m_session.search().channel());
    // Rows grow downwards: level 0 puts the centre on the graph's last row, kGraphTop + kGraphH -
    // 1, and level 256 lies 256 rows above it.
    m_c.imgTrig->placeCentre(kGraphTop + kGraphH - level - 1);
}

void TTriggerSearchBinder::colourChannel()
{
    const QColor c = m_session.search().channel() == 1 ? kSkyBlue : graph_colour::kCH1;
    m_c.cmbTrig->setStyleSheet(selectorSheet(c));
    m_c.lblTrig->setStyleSheet(colourSheet(c));
    m_c.lblTrigVal->setStyleSheet(colourSheet(c));
}

}  // namespace varnelta::analyzer
