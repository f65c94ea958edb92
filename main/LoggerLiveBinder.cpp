/*
 * Shows a logger run live: a timer takes the finished columns from the run's live feed, appends
 * them to a chart and has the scope screen draw its envelope, while labels show each channel's
 * current, lowest and highest values. A run is bracketed by runStarted and runEnded, and drawing
 * happens only between them and only while the check box is on. The chart and the feed must agree
 * on the samples per column, so both are set together whenever a run, the view or a new span
 * starts the chart afresh. The user's choices stay in memory until saveSettings writes them.
 */
#include "LoggerLiveBinder.h"

#include "ControlMakers.h"
#include "LoggerRun.h"
#include "LoggerSettings.h"
#include "Measure.h"
#include "ScopeScreen.h"
#include "ScopeSettings.h"
#include "LoggerTabLayout.h"
#include "locale/MsgIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace varnelta::mainwin {

namespace {

// The panel right of the screen, free in logger mode below TIME/DIV.
constexpr int kPanelLeft = 652;
constexpr int kRowCheck = 132;
constexpr int kRowCH1 = 162;
constexpr int kRowCH2 = 206;
constexpr int kLineHeight = 20;

const QColor kChannelColour[2] = {QColor(255, 255, 0), QColor(0, 224, 255)};

// The chart's refresh period: the display's, but no faster than 25 times a second (a column of
// the shortest span lasts 2 ms, so a faster chart would only cost more).
int displayIntervalMs()
{
    const QScreen* scr = QGuiApplication::primaryScreen();
    const double hz = scr && scr->refreshRate() > 1.0 ? scr->refreshRate() : 60.0;
    // At 60 Hz the period rounds to 17 ms and is raised to 40; only a display slower than 25 Hz
    // gives more, such as 50 ms at 20 Hz.
    return std::max(40, int(std::lround(1000.0 / hz)));
}

}  // namespace

TLoggerLiveBinder::TLoggerLiveBinder(QWidget* panel, TScopeScreen& screen, TLoggerRun& run,
                                     const TScopeSettings& settings, Lookup lookup, QString programFolder,
                                     QObject* parent)
    : QObject(parent), m_screen(screen), m_run(run), m_set(settings), m_lookup(std::move(lookup)),
      m_folder(std::move(programFolder)), m_settings(loadSuiteSettings(m_folder))
{
    m_c.chkLiveView = new QCheckBox(panel);
    m_c.chkLiveView->setObjectName(QStringLiteral("chkLiveView"));
    m_c.chkLiveView->setGeometry(kPanelLeft, kRowCheck, 98, 22);
    m_c.chkLiveView->setFocusPolicy(Qt::NoFocus);
    setTextColour(m_c.chkLiveView, Qt::white);
    QStringList spans;
    for (const TLiveSpan& s : liveSpans())
        spans << QLatin1String(s.text);
    m_c.cmbLiveSpan = controls::combo(panel, "cmbLiveSpan", spans, QRect(kPanelLeft + 102, kRowCheck, 94, 24));
    for (int ch = 0; ch < 2; ++ch) {
        const int y = ch == 0 ? kRowCH1 : kRowCH2;
        m_c.lblLiveCH[ch] = controls::label(panel, ch == 0 ? "lblLiveCH1" : "lblLiveCH2", QString(),
                                            QRect(kPanelLeft, y, 196, kLineHeight), kChannelColour[ch]);
        m_c.lblLiveRange[ch] = controls::label(panel, ch == 0 ? "lblLiveRange1" : "lblLiveRange2", QString(),
                                               QRect(kPanelLeft, y + kLineHeight, 196, kLineHeight),
                                               kChannelColour[ch]);
    }
    // The stored choices are set before the signals are connected, so restoring them does not run
    // the change handlers; the feed is therefore switched explicitly.
    m_c.chkLiveView->setChecked(m_settings.loggerViewEnabled);
    m_c.cmbLiveSpan->setCurrentIndex(spanIndexOf(m_settings.loggerViewSpanSeconds));
    m_run.liveFeed().setEnabled(m_settings.loggerViewEnabled);
    connect(m_c.chkLiveView, &QCheckBox::toggled, this, &TLoggerLiveBinder::enabledChanged);
    connect(m_c.cmbLiveSpan, &QComboBox::currentIndexChanged, this, &TLoggerLiveBinder::spanChanged);
    m_timer.setInterval(displayIntervalMs());
    connect(&m_timer, &QTimer::timeout, this, &TLoggerLiveBinder::refresh);
    retranslate();
    setVisible(false);
}

// Seconds that match no offered span select the default entry. The stored number itself stays as
// loaded until the user picks a span.
int TLoggerLiveBinder::spanIndexOf(int seconds) const
{
    const auto& spans = liveSpans();
    for (size_t i = 0; i < spans.size(); ++i)
        if (spans[i].seconds == seconds)
            return int(i);
    return kLiveSpanDefault;
}

void TLoggerLiveBinder::retranslate()
{
    m_c.chkLiveView->setText(m_lookup(MsgIds::LiveView));
}

void TLoggerLiveBinder::setVisible(bool on)
{
    m_visible = on;
    m_c.chkLiveView->setVisible(on);
    m_c.cmbLiveSpan->setVisible(on);
    for (int ch = 0; ch < 2; ++ch) {
        // The value labels need a run as well as a visible panel, so runStarted calls this again
        // with the unchanged visibility once the run is marked.
        m_c.lblLiveCH[ch]->setVisible(on && m_running);
        m_c.lblLiveRange[ch]->setVisible(on && m_running);
    }
}

void TLoggerLiveBinder::configureChart()
{
    // The span comes from the combo box, not from the stored seconds; an index of -1 (nothing
    // selected) is clamped to the first span.
    const int seconds = liveSpans()[size_t(std::clamp(m_c.cmbLiveSpan->currentIndex(), 0, int(liveSpans().size()) - 1))].seconds;
    m_chart.configure(m_pairsPerSecond, seconds);
    // The chart works out the column width from rate and span, so it has to be configured before
    // the feed is told.
    m_run.liveFeed().setSamplesPerColumn(m_chart.samplesPerColumn());
    m_dirty = true;
}

void TLoggerLiveBinder::runStarted()
{
    const TLoggerPlan& plan = m_run.plan();
    // The period is in microseconds: 1000 gives 1000 pairs per second. The lower bound of 1 keeps
    // a zero period from dividing by zero.
    m_pairsPerSecond = 1e6 / double(std::max<int64_t>(1, logSamp(plan.iLogSampIdx).periodUs));
    // Selects only which notice stands on the chart until the first values arrive.
    m_waitsForTrigger = !(plan.iMeasPat == kMeasPatTime || plan.iMeasPat == kMeasPatStop);
    m_running = true;
    m_notice.clear();
    // Needs the pair rate set above, and sets the new column width before the feed is emptied.
    configureChart();
    m_taken.clear();
    m_run.liveFeed().take(m_taken);  // nothing of an earlier run
    m_taken.clear();
    for (int ch = 0; ch < 2; ++ch) {
        m_c.lblLiveCH[ch]->clear();
        m_c.lblLiveRange[ch]->clear();
    }
    setVisible(m_visible);
    if (m_c.chkLiveView->isChecked()) {
        m_timer.start();
        refresh();
    }
}

void TLoggerLiveBinder::runEnded()
{
    // This last refresh has to come before the running mark is cleared, because refresh does
    // nothing without it. The final chart and values then stay on display.
    if (m_running && m_c.chkLiveView->isChecked())
        refresh();  // the last columns
    m_running = false;
    m_timer.stop();
}

void TLoggerLiveBinder::enabledChanged(bool on)
{
    m_settings.loggerViewEnabled = on;
    m_run.liveFeed().setEnabled(on);
    // Without a run only the choice is kept; runStarted reads the check box and sets the chart up.
    if (!m_running)
        return;
    if (on) {
        configureChart();  // columns fed while the view was off are gone
        // Columns still waiting in the feed are taken and thrown away, so the restarted chart
        // begins with new ones.
        m_taken.clear();
        m_run.liveFeed().take(m_taken);
        m_taken.clear();
        m_timer.start();
        refresh();
    } else {
        m_timer.stop();
        m_screen.DrawEmptyScreen();
        for (int ch = 0; ch < 2; ++ch) {
            m_c.lblLiveCH[ch]->clear();
            m_c.lblLiveRange[ch]->clear();
        }
    }
}

void TLoggerLiveBinder::spanChanged(int index)
{
    m_settings.loggerViewSpanSeconds = liveSpans()[size_t(std::clamp(index, 0, int(liveSpans().size()) - 1))].seconds;
    if (m_running)
        configureChart();  // the chart starts again at the new span
}

void TLoggerLiveBinder::showValues(const TLiveValues& v)
{
    // Before the first sample the labels keep their cleared state instead of showing meaningless
    // numbers.
    if (!v.any)
        return;
    for (int ch = 0; ch < 2; ++ch) {
        const size_t c = size_t(ch);
        m_c.lblLiveCH[ch]->setText(QStringLiteral("CH%1  %2").arg(ch + 1).arg(countValueText(m_set, ch, v.current[c])));
        m_c.lblLiveRange[ch]->setText(QStringLiteral("%1 %2  %3 %4")
                                          .arg(m_lookup(MsgIds::LiveMinimum), countValueText(m_set, ch, v.min[c]),
                                               m_lookup(MsgIds::LiveMaximum), countValueText(m_set, ch, v.max[c])));
    }
}

void TLoggerLiveBinder::refresh()
{
    if (!m_running || !m_c.chkLiveView->isChecked())
        return;
    // The buffer is a member that is emptied and refilled at each refresh.
    m_taken.clear();
    if (m_run.liveFeed().take(m_taken) > 0) {
        m_chart.append(m_taken);
        m_dirty = true;
    }
    // The values are read even when no column was finished, so the labels can move on while the
    // chart stands still.
    const TLiveValues v = m_run.liveFeed().values();
    showValues(v);
    const QString notice = v.any ? QString() : m_lookup(m_waitsForTrigger ? MsgIds::LiveWaitingForStartTrigger : MsgIds::LiveWaitingForData);
    // A changed notice alone forces a redraw: when the first values arrive the waiting text has to
    // go, even if no column is complete yet.
    if (notice != m_notice) {
        m_notice = notice;
        m_dirty = true;
    }
    // With no new column, notice or configuration the screen already shows the right picture, and
    // the envelope is not computed again.
    if (!m_dirty)
        return;
    m_dirty = false;
    m_chart.envelope(m_env);
    m_screen.drawLiveChart(m_env, m_notice);
}

bool TLoggerLiveBinder::saveSettings(QString* error) const
{
    return saveSuiteSettings(m_folder, m_settings, error);
}

}  // namespace varnelta::mainwin
