// The data-logger mode's tab: the "Data Logger" tab bound to the logger settings model
// (TLoggerSettings), the record and interrupt buttons bound to the measurement (TLoggerRun), and
// the binder's side of a running measurement (ILoggerView).
#include "LoggerTabBinder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

#include "AcquisitionCycle.h"
#include "FileDialogs.h"
#include "MainServices.h"
#include "ScopeScreen.h"
#include "UiServices.h"
#include "MainLayout.h"

namespace varnelta::mainwin {

namespace {

// Selects an entry without the box's signals. The index is clamped to the list: in a list of
// three, 7 selects entry 2 and -1 selects entry 0. For an empty list the inner max keeps the upper
// bound at 0, since std::clamp must not be given a bound below its lower one.
void setIndexQuiet(QComboBox* box, int index)
{
    const QSignalBlocker block(box);
    box->setCurrentIndex(std::clamp(index, 0, std::max(0, box->count() - 1)));
}

// Sets the text without textChanged. logTimeTextChanged writes its stripped text through here, so
// it does not call itself again.
void setTextQuiet(QLineEdit* e, const QString& text)
{
    const QSignalBlocker block(e);
    e->setText(text);
}

}  // namespace

// ---- set-up ----------------------------------------------------------------------------------------

TLoggerTabBinder::TLoggerTabBinder(MainServices& services, IMainTabHost& host, MainControls& ui,
                                   TAcquisitionCycle& cycle, TScopeScreen& screen, const QString& programFolder,
                                   QObject* parent)
    : QObject(parent), m_svc(services), m_host(host), m_ui(ui), m_cycle(cycle), m_set(cycle.settings()),
      m_screen(screen), m_folder(programFolder)
{
    // The order matters: the controls in m_c are built first, and the run must exist before the
    // live binder, which keeps a reference to it.
    buildLoggerTab(m_ui.tabSheets[kTabLogger], m_ui.client, m_c);
    m_run = std::make_unique<TLoggerRun>(m_cycle.dispatcher(), m_folder, this);
    m_run->setView(this);
    // With fastWaits the wait before the start becomes a function that returns at once.
    if (m_svc.fastWaits) m_run->setStartWait([](int) {});
    m_live = std::make_unique<TLoggerLiveBinder>(
        m_ui.client, m_screen, *m_run, m_set, [this](const QString& id) { return m_svc.lookupMsg(id); }, m_folder,
        this);
}

TLoggerTabBinder::~TLoggerTabBinder() = default;

void TLoggerTabBinder::applyPatternIcons()
{
    const QList<QIcon> icons = MakeDAQPatIcon();
    // Stops at the shorter of the list and the icon set, so neither is read past its end.
    for (int i = 0; i < m_c.cmbDAQPat->count() && i < icons.size(); ++i) m_c.cmbDAQPat->setItemIcon(i, icons[i]);
    for (int i = 0; i < m_c.cmbTrigSet->count() && i < 2; ++i) m_c.cmbTrigSet->setItemIcon(i, icons[i]);
}

void TLoggerTabBinder::connectSignals()
{
    connect(m_ui.cmbLogSamp, &QComboBox::activated, this, &TLoggerTabBinder::cmbLogSampSelect);
    // QComboBox emits activated for the user's choice and not for setCurrentIndex. Code that
    // selects an entry therefore never reports a changed setting through these handlers.
    connect(m_c.cmbDAQPat, &QComboBox::activated, this, [this](int i) {
        propcmbDAQPat(i);
        m_host.settingChanged();
    });
    connect(m_c.cmbTrigSet, &QComboBox::activated, this, [this](int i) {
        propcmbTrigSetL(i);
        m_host.settingChanged();
    });
    // Kind 0 is the start trigger and kind 1 the stop trigger throughout this class. The lambdas
    // copy kind and e because they run long after the loop has ended.
    for (int kind = 0; kind < 2; ++kind) {
        LoggerControls::Group& g = m_c.grp[kind];
        connect(g.cmbCH, &QComboBox::activated, this, [this, kind](int i) { cmbLogTrigCHSelect(kind, i); });
        for (int e = 0; e < 3; ++e)
            connect(g.btnEdge[e], &QPushButton::clicked, this, [this, kind, e] { logEdgeButtonClick(kind, e); });
        // Unlike activated, toggled also fires when code changes the box, so refreshControls has
        // to block it.
        connect(g.chkLimit, &QCheckBox::toggled, this, [this, kind](bool on) {
            (kind == 0 ? m_log.m_bChkSetStaLimit : m_log.m_bChkSetStoLimit) = on;
        });
        // Adding kind to kTimeStartLimit gives the stop limit for kind 1, so the two constants
        // must stay adjacent and in this order.
        connect(g.txtLimit, &QLineEdit::textChanged, this, [this, kind] { logTimeTextChanged(kTimeStartLimit + kind); });
        connect(g.cmbLimitU, &QComboBox::activated, this, [this, kind] { checkLogTime(kTimeStartLimit + kind, true); });
    }
    connect(m_c.txtMeasTime, &QLineEdit::textChanged, this, [this] { logTimeTextChanged(kTimeMeas); });
    connect(m_c.cmbMeasTimeU, &QComboBox::activated, this, [this] { checkLogTime(kTimeMeas, true); });
    connect(m_c.chkRepMode, &QCheckBox::toggled, this, [this](bool on) { m_log.m_chkRepMode = on; });
    connect(m_c.btnRec, &QPushButton::clicked, this, &TLoggerTabBinder::btnRecClick);
    connect(m_c.btnLogStop, &QPushButton::clicked, this, &TLoggerTabBinder::btnLogStopClick);
    connect(m_ui.mnuLogger, &QAction::triggered, this, [this] {
        m_host.switchMode(kModeLogger, /*menuCommand=*/true, /*resumed=*/false);
        // The check mark follows the mode that is now in force, not the click, so it is right
        // whether or not the switch took place.
        m_ui.mnuLogger->setChecked(m_set.m_iMode == kModeLogger);
    });
    connect(&m_screen, &TScopeScreen::logLevelMoved, this, [this](int, int) {
        m_host.recalculateLabels();
        m_host.settingChanged();
    });
}

// The kind must be one of the three time kinds. Anything but kTimeMeas becomes a group index by
// subtraction, 0 for the start limit and 1 for the stop limit, and there is no range check.
QLineEdit* TLoggerTabBinder::logTimeEdit(int kind) const
{
    return kind == kTimeMeas ? m_c.txtMeasTime : m_c.grp[kind - kTimeStartLimit].txtLimit;
}

QComboBox* TLoggerTabBinder::logTimeUnit(int kind) const
{
    return kind == kTimeMeas ? m_c.cmbMeasTimeU : m_c.grp[kind - kTimeStartLimit].cmbLimitU;
}

// The tab's controls into the model (texts, units, check boxes, lists).
void TLoggerTabBinder::syncFromUi()
{
    // Channels, pattern, trigger set and sampling interval are not read here, because their own
    // handlers write them to the model when the user picks an entry.
    m_log.m_bSuperU = m_set.m_bSuperU;
    m_log.m_strMeasTime = m_c.txtMeasTime->text();
    m_log.m_icmbMeasTimeU = m_c.cmbMeasTimeU->currentIndex();
    m_log.m_strMeasTimeSta = m_c.grp[0].txtLimit->text();
    m_log.m_icmbStaLimTimeU = m_c.grp[0].cmbLimitU->currentIndex();
    m_log.m_strMeasTimeSto = m_c.grp[1].txtLimit->text();
    m_log.m_icmbStoLimTimeU = m_c.grp[1].cmbLimitU->currentIndex();
    m_log.m_bChkSetStaLimit = m_c.grp[0].chkLimit->isChecked();
    m_log.m_chkRepMode = m_c.chkRepMode->isChecked();
}

// The model into the tab's controls (after reading a settings file or an import).
void TLoggerTabBinder::refreshControls()
{
    // Channel lists: EXT2 only in super-user mode.
    for (int kind = 0; kind < 2; ++kind) {
        QComboBox* box = m_c.grp[kind].cmbCH;
        // Clearing and refilling moves the current index several times. The block hides that, and
        // the right entry is selected further down, once the model's channel has been checked.
        const QSignalBlocker block(box);
        box->clear();
        box->addItems({QStringLiteral("CH1"), QStringLiteral("CH2"), QStringLiteral("EXT")});
        if (m_set.m_bSuperU) box->addItem(QStringLiteral("EXT2"));
    }
    m_log.m_bSuperU = m_set.m_bSuperU;
    // The permitted channel goes back into the model before the list is set. Otherwise a stored 3
    // would be clamped to entry 2 in a three-entry list while the model still said 3.
    m_log.m_icmbStartTCH = m_log.channelAllowed(m_log.m_icmbStartTCH);
    m_log.m_icmbStopTCH = m_log.channelAllowed(m_log.m_icmbStopTCH);
    setIndexQuiet(m_c.grp[0].cmbCH, m_log.m_icmbStartTCH);
    setIndexQuiet(m_c.grp[1].cmbCH, m_log.m_icmbStopTCH);
    setIndexQuiet(m_c.cmbDAQPat, m_log.m_icmbDAQPat);
    setIndexQuiet(m_c.cmbTrigSet, m_log.m_icmbTrigSet);
    setTextQuiet(m_c.txtMeasTime, m_log.m_strMeasTime);
    setIndexQuiet(m_c.cmbMeasTimeU, m_log.m_icmbMeasTimeU);
    setTextQuiet(m_c.grp[0].txtLimit, m_log.m_strMeasTimeSta);
    setIndexQuiet(m_c.grp[0].cmbLimitU, m_log.m_icmbStaLimTimeU);
    setTextQuiet(m_c.grp[1].txtLimit, m_log.m_strMeasTimeSto);
    setIndexQuiet(m_c.grp[1].cmbLimitU, m_log.m_icmbStoLimTimeU);
    {
        // setChecked would fire toggled, whose handlers write to the model that is being read
        // here.
        const QSignalBlocker b1(m_c.grp[0].chkLimit), b2(m_c.grp[1].chkLimit), b3(m_c.chkRepMode);
        m_c.grp[0].chkLimit->setChecked(m_log.m_bChkSetStaLimit);
        m_c.grp[1].chkLimit->setChecked(false);
        m_c.chkRepMode->setChecked(m_log.m_chkRepMode);
    }
    syncLoggerParams();
}

// Hands the model to its two users, the knobs (which trigger is being set) and the cycle's logger
// parameters. Methods that change the pattern, trigger set, channel or interval call this before
// they place knobs or recompute labels, which would otherwise work from the old choice.
void TLoggerTabBinder::syncLoggerParams()
{
    m_screen.knobs().m_LogTrig = logTrigSel(m_log);
    m_log.fillLoggerParams(m_cycle.loggerParams());
}

// ---- mode switch ---------------------------------------------------------------------------------

// The logger tab after the switch into logger mode (MW and ML sent at the sampling index the
// switch chose): the interval list, the time check at the new rate, the trigger groups.
void TLoggerTabBinder::GoLoggerMode()
{
    // Both groups start hidden and disabled. propcmbDAQPat below then shows and enables what the
    // stored pattern uses.
    for (const LoggerControls::Group& g : m_c.grp) {
        g.lblEdge->hide();
        g.lblLevel->hide();
        for (QWidget* w : std::initializer_list<QWidget*>{g.cmbCH, g.chkLimit, g.txtLimit, g.cmbLimitU}) w->setEnabled(false);
    }
    {
        const QSignalBlocker block(m_ui.cmbLogSamp);
        m_ui.cmbLogSamp->clear();
        m_ui.cmbLogSamp->addItems(logSampIntervals());
    }
    setIndexQuiet(m_ui.cmbLogSamp, m_log.m_icmbLogSamp);
    // checkLogTime reads the tab's controls into the model first, so they must already hold the
    // current settings when the mode is entered. It runs after the interval list is set up.
    checkLogTime(kTimeMeas, false);
    syncLoggerParams();
    propcmbDAQPat(m_log.m_icmbDAQPat);
    m_host.showDispWave(kDispLockedValue);
    if (m_log.m_icmbDAQPat != kLogPatStartStop) m_c.cmbTrigSet->setEnabled(false);
    // Both knobs are placed, because the pattern handler places at most the one whose trigger is
    // being set.
    placeLevelKnob(kLevelStart);
    placeLevelKnob(kLevelStop);
    // Both edge labels are written here, since SetLogTrigInfo writes the label of one trigger
    // only. Each edge is the one remembered for that trigger's channel.
    m_c.grp[0].lblEdge->setText(logEdgeText(m_set.m_iTrigStaEdge[m_log.channelAllowed(m_log.m_icmbStartTCH)]));
    m_c.grp[1].lblEdge->setText(logEdgeText(m_set.m_iTrigStoEdge[m_log.channelAllowed(m_log.m_icmbStopTCH)]));
    m_host.recalculateLabels();
    m_ui.lblMsgDown->setText(QLatin1String(logSamp(m_log.m_icmbLogSamp).rateText));
}

// The start (kind 1) or stop (kind 2) level knob at the remembered place of its channel.
void TLoggerTabBinder::placeLevelKnob(int kind)
{
    // The knobs need the current trigger selection before they are asked which channel the level
    // knob belongs to.
    syncLoggerParams();
    const int ch = m_screen.knobs().levelKnobChannel(kind);
    // A negative channel means there is no level to place, and the knob stays where it is.
    if (ch < 0) return;
    m_screen.knobs().SetTrigPos(kind, ch);
    m_screen.syncKnobs();
}

// ---- the tab's selectors ---------------------------------------------------------------------------

void TLoggerTabBinder::propcmbDAQPat(int pat)
{
    // The pattern can come from the stored model as well as from the list, so it is brought into
    // range before it decides anything.
    pat = std::clamp(pat, int(kLogPatNone), int(kLogPatStartStop));
    m_log.m_icmbDAQPat = pat;
    setIndexQuiet(m_c.cmbDAQPat, pat);
    // The measurement time is set without a stop trigger.
    const bool timed = pat == kLogPatNone || pat == kLogPatStart;
    m_c.txtMeasTime->setEnabled(timed);
    m_c.cmbMeasTimeU->setEnabled(timed);
    // Edge and level texts of a group; the level text only for CH1 and CH2.
    auto texts = [this](int kind, bool visible) {
        // Channel indexes below kTrigEXT are CH1 and CH2. The level text needs both a visible
        // group and such a channel.
        LoggerControls::Group& g = m_c.grp[kind];
        g.lblEdge->setVisible(visible);
        g.lblLevel->setVisible(visible && (kind == 0 ? m_log.m_icmbStartTCH : m_log.m_icmbStopTCH) < kTrigEXT);
    };
    syncLoggerParams();
    if (pat == kLogPatNone) {
        // Without triggers the set falls back to the start trigger, and the method returns before
        // propcmbTrigSetL, which would colour and enable a group again.
        m_log.m_icmbTrigSet = kTrigSetStart;
        setIndexQuiet(m_c.cmbTrigSet, kTrigSetStart);
        m_c.cmbTrigSet->setEnabled(false);
        for (int kind = 0; kind < 2; ++kind) {
            colourLogGroup(kind, kLogSilver);
            texts(kind, false);
            enableLogGroup(kind, false);
        }
        m_screen.knob(kKnobTrigStaLV)->hide();
        m_screen.knob(kKnobTrigStoLV)->hide();
        m_host.setEdgeButtonsVisible(false);
        // Repeated because m_icmbTrigSet was changed after the first call above, and the knobs and
        // the cycle must see the new value.
        syncLoggerParams();
        return;
    }
    if (pat == kLogPatStartStop) {
        // Both triggers: the configuration list chooses the one being set.
        m_c.cmbTrigSet->setEnabled(true);
        texts(0, true);
        texts(1, true);
        // The trigger set already in the model is kept, so the trigger last being set comes up
        // again when the pattern is applied anew.
        propcmbTrigSetL(m_log.m_icmbTrigSet);
        return;
    }
    // One trigger: start or stop, fixed as the one being set.
    const int kind = pat == kLogPatStart ? kTrigSetStart : kTrigSetStop;
    m_c.cmbTrigSet->setEnabled(false);
    texts(kind, true);
    // The groups are numbered like the trigger sets, so 1 - kind is the other one: with the stop
    // pattern kind is 1, group 1 is shown and group 0 hidden.
    texts(1 - kind, false);
    propcmbTrigSetL(kind);
}

void TLoggerTabBinder::propcmbTrigSetL(int v)
{
    // Makes one trigger the one being set: its group is coloured and enabled, the other is greyed
    // and disabled. The steps run from the model outwards, because the knob and the edge buttons
    // are derived from the value stored here.
    v = std::clamp(v, int(kTrigSetStart), int(kTrigSetStop));
    m_log.m_icmbTrigSet = v;
    setIndexQuiet(m_c.cmbTrigSet, v);
    syncLoggerParams();
    // The groups are in trigger-set order: the start trigger's first.
    const int on = v, off = v == kTrigSetStart ? kTrigSetStop : kTrigSetStart;
    const bool start = on == kTrigSetStart;
    colourLogGroup(on, start ? kLogSkyBlue : kLogFuchsia);
    colourLogGroup(off, kLogSilver);
    const int chOn = start ? m_log.m_icmbStartTCH : m_log.m_icmbStopTCH;
    // The active trigger's knob shows for CH1 and CH2 only, and the other knob is hidden in every
    // case, so at most one level knob is on screen.
    m_screen.knob(start ? kKnobTrigStaLV : kKnobTrigStoLV)->setVisible(chOn < kTrigEXT);
    m_screen.knob(start ? kKnobTrigStoLV : kKnobTrigStaLV)->hide();
    enableLogGroup(on, true);
    enableLogGroup(off, false);
    placeLevelKnob(start ? kLevelStart : kLevelStop);
    // The edge buttons are set last, from the edge remembered for the channel of the trigger now
    // active.
    SetLogTrigInfo();
    m_host.recalculateLabels();
}

// Edge buttons, channel list and limit controls of a trigger group.
void TLoggerTabBinder::enableLogGroup(int kind, bool on)
{
    // Changes only whether the controls react. Colours and the visibility of the texts are handled
    // separately, so a disabled group can still show its edge and level.
    const LoggerControls::Group& g = m_c.grp[kind];
    for (QPushButton* b : g.btnEdge) b->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{g.cmbCH, g.chkLimit, g.txtLimit, g.cmbLimitU}) w->setEnabled(on);
}

// Group caption, "Trigger CH" and "Time Limit" labels, edge and level texts in one colour.
void TLoggerTabBinder::colourLogGroup(int kind, const QColor& c)
{
    LoggerControls::Group& g = m_c.grp[kind];
    for (QWidget* w : std::initializer_list<QWidget*>{g.grp, g.lblCH, g.lblLimit, g.lblEdge, g.lblLevel}) setTextColour(w, c);
}

void TLoggerTabBinder::propLogTrigCH(int kind, int ch)
{
    // The permitted channel, not the requested one, goes to the model and back to the list, so
    // both agree even when the request was refused.
    ch = m_log.channelAllowed(ch);
    (kind == 0 ? m_log.m_icmbStartTCH : m_log.m_icmbStopTCH) = ch;
    setIndexQuiet(m_c.grp[kind].cmbCH, ch);
    // The level text follows the edge text, so a hidden group does not get its level shown by a
    // channel change. isVisible is also false while a parent widget is hidden.
    m_c.grp[kind].lblLevel->setVisible(ch != kTrigEXT && ch != kTrigEXT2 && m_c.grp[kind].lblEdge->isVisible());
    syncLoggerParams();
}

void TLoggerTabBinder::cmbLogTrigCHSelect(int kind, int index)
{
    QComboBox* box = m_c.grp[kind].cmbCH;
    // The list is disabled until the knob, edge and labels have followed the new channel. A
    // disabled widget loses the keyboard focus, so it is given back at the end.
    box->setEnabled(false);
    propLogTrigCH(kind, index);
    placeLevelKnob(kind == 0 ? kLevelStart : kLevelStop);
    SetLogTrigInfo();
    m_host.recalculateLabels();
    m_host.settingChanged();
    box->setEnabled(true);
    box->setFocus();
}

void TLoggerTabBinder::cmbLogSampSelect(int index)
{
    m_ui.cmbLogSamp->setEnabled(false);
    m_log.m_icmbLogSamp = std::clamp(index, 0, kLogSampCount - 1);
    // The logger interval is translated into a time base of the oscilloscope settings first. The
    // sampling box below then shows the rate index those settings hold.
    m_set.setTimeBase(timeBaseOfLogSampIdx(m_log.m_icmbLogSamp));
    setIndexQuiet(m_ui.cmbSamp, m_set.m_iSampRate);
    syncLoggerParams();
    m_host.recalculateLabels();
    m_ui.lblMsgDown->setText(QLatin1String(logSamp(m_log.m_icmbLogSamp).rateText));
    // Both fields are set before settingChanged, so they are in place when the host reacts.
    m_set.m_UseObjName = QStringLiteral("cmbLogSamp");
    m_set.m_iM_ComF = 1;
    m_host.settingChanged();
}

// The edge property of a logger trigger source: its button pressed, its level knob shown for
// CH1 and CH2 and hidden for EXT and EXT2.
void TLoggerTabBinder::setLogEdgeProp(int kind, int source, int edge)
{
    // The source indexes the edge arrays below, so it is clamped to CH1..EXT2 before use.
    source = std::clamp(source, int(kTrigCH1), int(kTrigEXT2));
    TKnobImage* knob = m_screen.knob(kind == 0 ? kKnobTrigStaLV : kKnobTrigStoLV);
    knob->setVisible(source < kTrigEXT);
    for (int i = 0; i < 3; ++i) {
        // The block keeps setChecked from being taken for a user's action on the button.
        const QSignalBlocker block(m_c.grp[kind].btnEdge[i]);
        m_c.grp[kind].btnEdge[i]->setChecked(i == edge);
    }
    (kind == 0 ? m_set.m_iTrigStaEdge : m_set.m_iTrigStoEdge)[source] = edge;
}

void TLoggerTabBinder::logEdgeButtonClick(int kind, int edge)
{
    // A click and SetLogTrigInfo both go through setLogEdgeProp, which keeps buttons, knob and
    // stored edge in step. Only the click reports a changed setting.
    const int source = kind == 0 ? m_log.m_icmbStartTCH : m_log.m_icmbStopTCH;
    m_c.grp[kind].lblEdge->setText(logEdgeText(edge));
    setLogEdgeProp(kind, source, edge);
    m_host.settingChanged();
}

// Trigger information in logger mode: the edge of the trigger being set, on its buttons and label.
void TLoggerTabBinder::SetLogTrigInfo()
{
    // The start trigger is asked first and wins if both report active. If neither is active,
    // buttons and labels stay as they are.
    int kind = -1;
    if (m_log.startActive())
        kind = 0;
    else if (m_log.stopActive())
        kind = 1;
    if (kind < 0) return;
    const int source = m_log.channelAllowed(kind == 0 ? m_log.m_icmbStartTCH : m_log.m_icmbStopTCH);
    // Each trigger remembers an edge per channel: moving the start trigger from CH1 to CH2 presses
    // the button of the edge last chosen for CH2.
    const int edge = (kind == 0 ? m_set.m_iTrigStaEdge : m_set.m_iTrigStoEdge)[source];
    setLogEdgeProp(kind, source, edge);
    m_c.grp[kind].lblEdge->setText(logEdgeText(edge));
}

// ---- time edits ------------------------------------------------------------------------------------

void TLoggerTabBinder::checkLogTime(int kind, bool bMsg)
{
    // The check works on the model, so what is typed has to be copied there first. Corrections go
    // back to the edit and its unit list quietly, and the alert comes last, when the controls
    // already show the corrected value.
    syncFromUi();
    const TTimeCheck r = m_log.CheckMeasTime(kind, bMsg);
    if (r.setText) setTextQuiet(logTimeEdit(kind), r.text);
    if (r.unitReset) setIndexQuiet(logTimeUnit(kind), 0);
    if (r.msg != 0) sendAlert(r.msg);
}

void TLoggerTabBinder::logTimeTextChanged(int kind)
{
    QLineEdit* e = logTimeEdit(kind);
    if (e->text().startsWith(QLatin1Char('0'))) {
        // The cursor is read before the text is replaced, since setText moves it to the end. If
        // "0120" with the cursor at 4 becomes "120", one character is gone and the cursor goes to
        // 3. The max keeps it at 0 when it stood among the removed zeros.
        const int pos = e->cursorPosition();
        const QString stripped = stripLeadingZeros(e->text());
        const int removed = int(e->text().size() - stripped.size());
        setTextQuiet(e, stripped);
        e->setCursorPosition(std::max(0, pos - removed));
    }
}

int TLoggerTabBinder::logTimeEditKind(QObject* o) const
{
    // Walks the time kinds in numeric order, so the three constants must be consecutive. An object
    // that is not a time edit gives -1.
    for (int kind = kTimeMeas; kind <= kTimeStopLimit; ++kind)
        if (o == logTimeEdit(kind)) return kind;
    return -1;
}

bool TLoggerTabBinder::editEvent(QObject* watched, QEvent* e)
{
    // Returns true for a key that was dealt with or refused here, and false to let the edit handle
    // the event itself.
    const int kind = logTimeEditKind(watched);
    if (kind < 0) return false;
    if (e->type() == QEvent::FocusOut) {
        // Only a move to another control of the window checks: not a drop-down list opening or
        // the window losing the focus.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        if (m_bEditEnter && kind != kTimeStopLimit && why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason) {
            // Cleared before the check, because an alert shown by it takes the focus and can bring
            // further focus events; with the flag still set the check would run again. The focus
            // then returns to the edit so that the value can be corrected.
            m_bEditEnter = false;
            checkLogTime(kind, true);
            logTimeEdit(kind)->setFocus();
        }
        // The edit still needs its own focus handling, so the event is passed on even after a
        // check.
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    QChar ch;
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
        ch = QLatin1Char('\r');
    else if (k->key() == Qt::Key_Backspace)
        ch = QLatin1Char('\b');
    else if (!k->text().isEmpty() && k->text().at(0).isPrint())
        ch = k->text().at(0);
    else
        return false;  // navigation and editing keys without a character
    // The decision uses the text as it is before this key takes effect.
    switch (timeEditKey(ch, logTimeEdit(kind)->text())) {
    case TimeKeyAction::Accept:
        // A typed digit arms the check made on leaving the edit or on closing. The stop limit does
        // not arm it, matching the focus test above.
        if (ch.isDigit() && kind != kTimeStopLimit) m_bEditEnter = true;
        return false;
    case TimeKeyAction::Check:
        checkLogTime(kind, true);
        return true;
    case TimeKeyAction::DecimalWarning:
        sendAlert(MsgIds::LoggerNoDecimalPoint);
        return true;
    case TimeKeyAction::Discard:
        return true;
    }
    return true;
}

QString TLoggerTabBinder::hintSuffix(QObject* o) const
{
    // Two of the suffixes depend on the sampling interval, so a hint has to be built again after
    // the interval changes.
    if (o == m_c.txtMeasTime) return measTimeHintSuffix(m_log.m_icmbLogSamp);
    if (o == m_c.grp[0].txtLimit) return staLimHintSuffix();
    if (o == m_c.grp[1].txtLimit) return stoLimHintSuffix(m_log.m_icmbLogSamp);
    return QString();
}

// Closing while a time is being typed: the values are checked before the settings are written.
void TLoggerTabBinder::checkTimesAtClose()
{
    // The flag does not say which edit was typed in, so both edits that can set it are checked.
    if (!m_bEditEnter) return;
    checkLogTime(kTimeMeas, true);
    checkLogTime(kTimeStartLimit, true);
    m_bEditEnter = false;
}

void TLoggerTabBinder::setLevelText(int kind, const QString& text)
{
    m_c.grp[kind].lblLevel->setText(text);
}

TMessageBoxes TLoggerTabBinder::msgBoxes() const
{
    return TMessageBoxes(m_svc.ui(), [this](const QString& id) { return m_svc.lookupMsg(id); });
}

void TLoggerTabBinder::sendAlert(int n) { msgBoxes().SendAlertMsg(n); }
void TLoggerTabBinder::sendError(int n) { msgBoxes().SendErrMsg(n); }
void TLoggerTabBinder::sendAlert(TMsgId id) { msgBoxes().SendAlertMsg(id); }

// ---- record and interrupt ----------------------------------------------------------------------------

void TLoggerTabBinder::btnRecClick()
{
    // Checks run from cheap to costly: times, repetition and folder, parameters, file name, then
    // the start. Each step may end the attempt, and nothing is recorded until the last one
    // succeeds.
    if (m_run->running()) return;
    const TBusyGuard busy(m_cycle.uiBusyFlag());
    // Gives way when another action already holds the busy flag. The guard lives to the end of the
    // method, so it also covers the dialogs.
    if (!busy.acquired()) return;
    // From here on each early return has to enable the button again. After a successful start that
    // is left to the run, which reports through MeasCtrlState.
    m_c.btnRec->setEnabled(false);

    syncFromUi();
    const TStartCheck times = m_log.checkTimesForStart();
    for (int msg : times.alerts) sendAlert(msg);
    // Shows the checked values. If one was corrected the recording does not start, so the user
    // sees the new value and presses the button again.
    refreshControls();
    if (times.corrected) {
        m_c.btnRec->setEnabled(true);
        return;
    }
    m_log.m_chkRepMode = m_c.chkRepMode->isChecked();

    QString folder;
    if (m_log.m_chkRepMode) {
        if (m_log.repetitionTooShort()) {
            sendAlert(MsgIds::LoggerRepetitionTooShort);
            m_c.btnRec->setEnabled(true);
            return;
        }
        const std::optional<QString> chosen = m_svc.ui().folderDialog(m_svc.lookupMsg(MsgIds::SelectFolder), m_folder);
        // No value means the dialog was cancelled, which ends without a message. An empty string
        // means the folder could not be made and gets an alert.
        if (!chosen) {
            m_c.btnRec->setEnabled(true);
            return;
        }
        if (chosen->isEmpty()) {
            sendAlert(MsgIds::LoggerFolderNotMade);
            m_c.btnRec->setEnabled(true);
            return;
        }
        folder = *chosen;
    }

    int alert = 0;
    // Alert and error are independent: an alert alone is shown and the recording goes on, a
    // nonzero return value stops it.
    const int err = m_log.CheckMeasParam(&alert);
    if (alert != 0) sendAlert(alert);
    if (err != 0) {
        sendError(err);
        m_c.btnRec->setEnabled(true);
        return;
    }
    syncLoggerParams();  // LT carries the sample counts just computed
    // The plan is made after the parameter check and the sync, so it is built from the final
    // values.
    const TLoggerPlan plan = makeLoggerPlan(m_log, m_set);
    int r = 0;
    if (m_log.m_chkRepMode) {
        r = m_run->startRepetition(plan, folder);
    } else {
        const QString file = m_host.saveFileName(kSaveLoggerData, proposedFileName());
        // An empty name means that no file was chosen, and the attempt ends without a message.
        if (file.isEmpty()) {
            m_c.btnRec->setEnabled(true);
            return;
        }
        r = m_run->startSingle(plan, file);
    }
    if (r != 0) {
        // These two results are alerts elsewhere in this method too, so they keep that form here.
        // Other nonzero results are shown as errors.
        if (r == MsgIds::LoggerRepetitionTooShort.number() || r == MsgIds::LoggerFolderNotMade.number())
            sendAlert(r);
        else
            sendError(r);
        m_c.btnRec->setEnabled(true);
    }
}

void TLoggerTabBinder::btnLogStopClick()
{
    m_run->btnLogStopClick();
}

// ---- the measurement's view ----------------------------------------------------------------------

void TLoggerTabBinder::UpDateDisp(int value)
{
    m_cycle.UpDateDisp(value);
}

void TLoggerTabBinder::MeasCtrlState(int kind)
{
    const bool idle = kind != kLookMeasuring;
    // The cycle's timer is stopped before anything else changes for a run, and started again as
    // the last step after it.
    if (!idle) m_cycle.SetpropGTimer(false);
    m_c.btnRec->setEnabled(idle);
    m_c.btnLogStop->setEnabled(!idle);
    // On return to idle both groups are enabled whatever the pattern is. reapplyPattern brings
    // back the state the pattern calls for.
    enableLogGroup(0, idle);
    enableLogGroup(1, idle);
    m_host.setKnobPicturesEnabled(idle);
    m_ui.mnuMode->menuAction()->setEnabled(idle);
    for (QWidget* w : std::initializer_list<QWidget*>{m_c.cmbDAQPat, m_c.txtMeasTime, m_c.cmbMeasTimeU, m_ui.PageControl})
        w->setEnabled(idle);
    for (QLabel* l : {m_c.lblLogStartT, m_c.lblLogStartV, m_c.lblLogEndT, m_c.lblLogEndV, m_c.lblLogProgress})
        l->setVisible(!idle);
    m_c.GaugeLog->setVisible(!idle);
    if (!idle) {
        m_c.lblLogProgress->clear();
        m_c.GaugeLog->setValue(0);
        m_live->runStarted();
    } else {
        m_live->runEnded();
    }
    if (idle) {
        m_c.btnRec->repaint();
        // Has to come after setKnobPicturesEnabled above, so that the offset knobs end up disabled
        // although the knobs as a whole were enabled.
        m_screen.knob(kKnobOfsCH1)->setEnabled(false);
        m_screen.knob(kKnobOfsCH2)->setEnabled(false);
        // While the window is closing the timer stays off.
        if (!m_host.closing()) m_cycle.SetpropGTimer(true);
    }
}

void TLoggerTabBinder::runTimes(const QString& start, const QString& end)
{
    m_c.lblLogStartV->setText(start);
    m_c.lblLogEndV->setText(end);
}

void TLoggerTabBinder::setRecEnabled(bool on) { m_c.btnRec->setEnabled(on); }
void TLoggerTabBinder::setLogStopEnabled(bool on) { m_c.btnLogStop->setEnabled(on); }
void TLoggerTabBinder::setRepModeEnabled(bool on) { m_c.chkRepMode->setEnabled(on); }

void TLoggerTabBinder::showMessage(LogMsgKind kind, const QString& msgId)
{
    // The kind's icon, except that an information's id given as an error gets the information
    // icon, and an error's id given as an information the warning icon.
    const bool info = TMessageBoxes::isInfoId(msgId);
    MsgIcon icon = MsgIcon::Warning;
    switch (kind) {
    case LogMsgKind::Error:
        icon = info ? MsgIcon::Information : MsgIcon::Error;
        break;
    case LogMsgKind::Warning:
        icon = MsgIcon::Warning;
        break;
    case LogMsgKind::Information:
        icon = info ? MsgIcon::Information : MsgIcon::Warning;
        break;
    }
    msgBoxes().SendMsg(icon, msgId);
}

void TLoggerTabBinder::progress(const TLoggerProgress& p)
{
    // 3725000 ms are 3725 s and show as 01:02:05. The width of 2 is a minimum, so 100 hours show
    // three digits.
    const int64_t s = p.elapsedMs / 1000;
    QString text = QStringLiteral("%1:%2:%3  ")
                       .arg(s / 3600, 2, 10, QLatin1Char('0'))
                       .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(s % 60, 2, 10, QLatin1Char('0')) +
                   m_svc.lookupMsg(MsgIds::LoggerBytesReceived).arg(QLocale::c().toString(static_cast<qlonglong>(p.bytes)));
    // File numbers start at 1; with 0 no file name is added.
    if (p.fileNumber > 0)
        text += QStringLiteral("  (%1.dat)").arg(p.fileNumber);
    m_c.lblLogProgress->setText(text);
    // The gauge counts in thousandths: 2500 of 10000 expected bytes give 250. Multiplying first
    // keeps the integer division from yielding 0, surplus bytes stop at 1000, and an unknown total
    // leaves the gauge alone instead of dividing by zero.
    if (p.expectedBytes > 0)
        m_c.GaugeLog->setValue(static_cast<int>(std::min<int64_t>(1000, p.bytes * 1000 / p.expectedBytes)));
}

// An error text gives an error box, a message id alone a warning, and a result with neither passes
// silently. In the error case arg applies to the appended literal only, and its two-argument form
// fills both places in one pass, so a path containing %2 stays intact.
void TLoggerTabBinder::fileFinished(const TLoggerFileResult& r)
{
    // What the end status cannot say: the file could not be written, or kept its name.
    if (!r.error.isEmpty())
        m_svc.ui().message(MsgIcon::Error, m_svc.lookupMsg(QStringLiteral("CAPT0001")),
                           m_svc.lookupMsg(r.msgId) + QStringLiteral("\n%1\n%2")
                               .arg(QDir::toNativeSeparators(r.path), r.error),
                           MsgButtons::Ok, MsgAnswer::Ok);
    else if (!r.msgId.isEmpty())
        m_svc.ui().message(MsgIcon::Warning, m_svc.lookupMsg(QStringLiteral("CAPT0001")),
                           m_svc.lookupMsg(r.msgId).arg(QDir::toNativeSeparators(r.path)),
                           MsgButtons::Ok, MsgAnswer::Ok);
}

void TLoggerTabBinder::collapseNotice()
{
    m_ui.lblMsgDown->setText(m_svc.lookupMsg(MsgIds::LoggerCollapsed));
}

// Runs the stored pattern through the full handler, which rebuilds enabling, colours, texts and
// knobs. It does not report a changed setting, since that is done in the list's signal handler.
void TLoggerTabBinder::reapplyPattern()
{
    propcmbDAQPat(m_log.m_icmbDAQPat);
}

}  // namespace varnelta::mainwin
