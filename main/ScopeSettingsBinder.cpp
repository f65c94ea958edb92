/*
 * Keeps the oscilloscope's lists, buttons, menus and labels in step with the settings held by the
 * acquisition cycle. A user's choice goes from the control into the settings, the cycle or the
 * screen, and the dependent labels and knobs are then brought up to date. In the other direction,
 * a settings reply from the unit reaches the controls through ReplyView. Values are often read
 * back from the settings or knobs after a change, so the controls show what was accepted and not
 * what was asked for. The settingsChanged, lookup and drawEmptyScreen hooks are called unchecked
 * and must be set; dispWaveShown may be empty.
 */
#include "ScopeSettingsBinder.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QThread>

#include "AcquisitionCycle.h"
#include "PrmMainMap.h"
#include "ScopeScreen.h"
#include "MainLayout.h"
#include "TriggerBinder.h"
#include "ValueLabelsBinder.h"
#include "locale/MsgIds.h"

namespace varnelta::mainwin {

namespace {

// Replaces the whole list and selects an entry without sending signals, so a refill is not taken
// for a change. The index is limited to the list, for example 12 with ten items selects entry 9;
// the list must have at least one item.
void setComboItems(QComboBox* box, const QStringList& items, int index)
{
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(std::clamp(index, 0, int(items.size()) - 1));
}

void setComboIndex(QComboBox* box, int index)
{
    const QSignalBlocker block(box);
    box->setCurrentIndex(index);
}

}  // namespace

// Copies pointers only, so the widgets must already exist when this is called, and they stay owned
// by their parents. Index 0 stands for CH1 and index 1 for CH2 in the paired arrays.
ScopeSettingsControls ScopeSettingsControls::of(const MainControls& ui)
{
    ScopeSettingsControls c;
    c.cmbSamp = ui.cmbSamp;
    c.cmbTrigKind = ui.cmbTrigKind;
    c.lblMsgDown = ui.lblMsgDown;
    c.cmbV[0] = ui.cmbCh1V;
    c.cmbV[1] = ui.cmbCh2V;
    c.cmbProbeScale[0] = ui.cmbProbeScale1;
    c.cmbProbeScale[1] = ui.cmbProbeScale2;
    c.cmbACDC[0] = ui.cmbACDC1;
    c.cmbACDC[1] = ui.cmbACDC2;
    c.cmbAttachSensor = ui.cmbAttachSensor;
    c.cmbCurDispCH = ui.cmbCurDispCH;
    c.cmbCurDispPat = ui.cmbCurDispPat;
    c.lblMarkStatDisp = ui.lblMarkStatDisp;
    c.lblMarkCHDisp = ui.lblMarkCHDisp;
    c.btnDisp[0] = ui.btnCh1Disp;
    c.btnDisp[1] = ui.btnCh2Disp;
    c.lblOfs[0] = ui.lblOfsCH1;
    c.lblOfs[1] = ui.lblOfsCH2;
    c.lblOfsPreT[0] = ui.lblOfsCH1_PreT;
    c.lblOfsPreT[1] = ui.lblOfsCH2_PreT;
    c.mnuDisp = ui.mnuDisp;
    c.mnuDispItem[0] = ui.mnuDispCh1;
    c.mnuDispItem[1] = ui.mnuDispCh2;
    c.mnuDispItem[2] = ui.mnuDispBoth;
    c.mnuAMItem[kMeasCH1] = ui.mnuAMCH1;
    c.mnuAMItem[kMeasCH2] = ui.mnuAMCH2;
    c.mnuAMItem[kMeasBoth] = ui.mnuAMBoth;
    c.mnuAMItem[kMeasNone] = ui.mnuAMNone;
    c.mnuOfsReset[0] = ui.mnuOfsResetCH1;
    c.mnuOfsReset[1] = ui.mnuOfsResetCH2;
    c.mnuResetAll = ui.mnuResetAll;
    return c;
}

// Applies the fields of a settings reply to the controls: lists, knobs and labels.
class TScopeSettingsBinder::ReplyView : public IReflectView {
public:
    explicit ReplyView(TScopeSettingsBinder& b) : m_b(b) {}
    void timeBaseApplied(int index, RollChange roll) override
    {
        setComboIndex(m_b.m_c.cmbSamp, index);
        m_b.m_c.lblMsgDown->setText(QLatin1String(timeBase(index).rateLabel));
        m_b.applyRollToKnob(roll);
    }
    // The argument is not used: both lists are reloaded from the settings, which must therefore
    // hold the new coupling before this is called.
    void couplingApplied(int) override
    {
        setComboIndex(m_b.m_c.cmbACDC[0], m_b.m_set.m_icmbACDC1);
        setComboIndex(m_b.m_c.cmbACDC[1], m_b.m_set.m_icmbACDC2);
    }
    void rangeApplied(int ch, int index) override { setComboIndex(m_b.m_c.cmbV[ch == 0 ? 0 : 1], index); }
    void offsetApplied(int ch, int code) override
    {
        // The settings reply carries the sent form 255 - position.
        m_b.m_screen.applyOffsetPos(ch, std::clamp(255 - code, 0, 255));
    }
    void triggerApplied(int source, int edge) override { m_b.m_trigger.showTrigger(source, edge); }
    void triggerKindApplied(int kind) override { setComboIndex(m_b.m_c.cmbTrigKind, kind); }
    // The level is recorded for its own channel at the knob's present left position, with the
    // height worked out from the value. The knob is set to it only if that channel is the trigger
    // source, so a CH2 level arriving while CH1 triggers is just remembered.
    void levelApplied(int ch, int value) override
    {
        TScopeKnobs& k = m_b.m_screen.knobs();
        const int left = k.knobFixedPos(kKnobTrigLV);
        k.RecTrigPos(kLevelTrig, ch, left, topOfLevel(std::clamp(value, 0, 255)));
        if (m_b.m_set.m_icmbTrigCH == ch) k.SetTrigPos(kLevelTrig, ch);
        m_b.m_screen.syncKnobs();
    }
    void probeApplied(int ch, int probe) override
    {
        setComboIndex(m_b.m_c.cmbProbeScale[ch == 0 ? 0 : 1], probe);
        // The texts of the range list depend on the probe factor, so setting the probe index alone
        // would leave old range names in place.
        m_b.refreshSelectorsFromSettings();
    }
    // Meant to come after the fields of a reply are applied, since the value labels and the
    // trigger text are worked out from the combined settings.
    void finalSteps() override
    {
        m_b.m_labels.recompute();
        m_b.m_trigger.SetTrigInfo();
    }

private:
    TScopeSettingsBinder& m_b;
};

// Connects to activated, which Qt sends for a user's choice and not for a setCurrentIndex call, so
// updating a list from here does not loop back. The context object of each connection is the
// widget, not this binder, so destroying the binder does not cut the connections; it must stay
// alive as long as the widgets can send signals. ReplyView only stores the reference to the binder
// while it is being constructed.
TScopeSettingsBinder::TScopeSettingsBinder(const ScopeSettingsControls& c, TAcquisitionCycle& cycle,
                                           TScopeScreen& screen, TMainViewPrm& view, TTriggerBinder& trigger,
                                           TValueLabelsBinder& labels, ScopeSettingsHooks hooks)
    : m_c(c),
      m_cycle(cycle),
      m_set(cycle.settings()),
      m_screen(screen),
      m_view(view),
      m_trigger(trigger),
      m_labels(labels),
      m_hooks(std::move(hooks)),
      m_reply(std::make_unique<ReplyView>(*this))
{
    QObject::connect(m_c.cmbSamp, &QComboBox::activated, m_c.cmbSamp, [this](int i) { cmbSampSelect(i); });
    QObject::connect(m_c.cmbTrigKind, &QComboBox::activated, m_c.cmbTrigKind, [this](int i) { cmbTrigKindSelect(i); });
    for (int ch = 0; ch < 2; ++ch) {
        QObject::connect(m_c.cmbV[ch], &QComboBox::activated, m_c.cmbV[ch], [this, ch](int i) { cmbVSelect(ch, i); });
        QObject::connect(m_c.cmbACDC[ch], &QComboBox::activated, m_c.cmbACDC[ch], [this, ch](int i) { cmbACDCSelect(ch, i); });
        QObject::connect(m_c.cmbProbeScale[ch], &QComboBox::activated, m_c.cmbProbeScale[ch],
                         [this, ch](int i) { cmbProbeScaleSelect(ch, i); });
        QObject::connect(m_c.btnDisp[ch], &QPushButton::clicked, m_c.btnDisp[ch], [this] { dispButtonClick(); });
        QObject::connect(m_c.mnuOfsReset[ch], &QAction::triggered, m_c.mnuOfsReset[ch], [this, ch] { offsetReset(ch); });
    }
    QObject::connect(m_c.cmbAttachSensor, &QComboBox::activated, m_c.cmbAttachSensor,
                     [this](int i) { cmbAttachSensorSelect(i); });
    QObject::connect(m_c.cmbCurDispCH, &QComboBox::activated, m_c.cmbCurDispCH, [this](int i) { cmbCurDispCHSelect(i); });
    QObject::connect(m_c.cmbCurDispPat, &QComboBox::activated, m_c.cmbCurDispPat, [this](int i) { SetLCursor(i); });
    for (int n = 0; n < 3; ++n)
        QObject::connect(m_c.mnuDispItem[n], &QAction::triggered, m_c.mnuDispItem[n], [this, n] {
            if (m_cycle.uiBusy()) return;
            propDispWave(n);
            // Runs on the thread that handles the menu, so the window stands still for these 50
            // ms.
            QThread::msleep(50);
        });
    // Separate from the loop below because no recompute is needed: switching measurement off
    // clears the values of both channels in showAutoMeasure.
    QObject::connect(m_c.mnuAMItem[kMeasNone], &QAction::triggered, m_c.mnuAMItem[kMeasNone],
                     [this] { propAutoMeasure(kMeasNone); });
    for (int am : {int(kMeasCH1), int(kMeasCH2), int(kMeasBoth)})
        QObject::connect(m_c.mnuAMItem[am], &QAction::triggered, m_c.mnuAMItem[am], [this, am] {
            propAutoMeasure(am);
            m_labels.recompute();
        });
    QObject::connect(m_c.mnuResetAll, &QAction::triggered, m_c.mnuResetAll, [this] { mnuResetAllClick(); });
}

TScopeSettingsBinder::~TScopeSettingsBinder() = default;

IReflectView& TScopeSettingsBinder::replyView()
{
    return *m_reply;
}

void TScopeSettingsBinder::refillTimeBaseList()
{
    // Corrects the stored setting itself and not just the index shown, because the same value is
    // used below to look up the rate label.
    m_set.m_iSampRate = std::clamp(m_set.m_iSampRate, 0, kTimeBaseCount - 1);
    setComboItems(m_c.cmbSamp, timeBaseLabels(), m_set.m_iSampRate);
    m_c.lblMsgDown->setText(QLatin1String(timeBase(m_set.m_iSampRate).rateLabel));
}

// Rebuilds the selectors from the settings, for use after changes that affect several of them at
// once. The range lists are refilled instead of just reselected because their texts depend on both
// sensor and probe factor.
void TScopeSettingsBinder::refreshSelectorsFromSettings()
{
    refillTimeBaseList();
    setComboItems(m_c.cmbV[0], rangeLabels(m_set.m_iSensor, m_set.m_icmbProbeScale1), m_set.m_icmbCh1VIdx);
    setComboItems(m_c.cmbV[1], rangeLabels(m_set.m_iSensor, m_set.m_icmbProbeScale2), m_set.m_icmbCh2VIdx);
    setComboIndex(m_c.cmbProbeScale[0], m_set.m_icmbProbeScale1);
    setComboIndex(m_c.cmbProbeScale[1], m_set.m_icmbProbeScale2);
    // The probe factor can be chosen only while the sensor setting is the plain probe.
    m_c.cmbProbeScale[0]->setEnabled(m_set.m_iSensor == kSensorProbe);
    m_c.cmbProbeScale[1]->setEnabled(m_set.m_iSensor == kSensorProbe);
    setComboIndex(m_c.cmbACDC[0], m_set.m_icmbACDC1);
    setComboIndex(m_c.cmbACDC[1], m_set.m_icmbACDC2);
    setComboIndex(m_c.cmbTrigKind, m_set.m_icmbTrigKind);
    m_trigger.showSource();
    // A sensor index beyond the end of the list leaves the present selection as it is.
    if (m_set.m_iSensor < m_c.cmbAttachSensor->count()) setComboIndex(m_c.cmbAttachSensor, m_set.m_iSensor);
    // Cursor channel and pattern are taken from the knobs, so the knobs must be up to date before
    // this method runs.
    setComboIndex(m_c.cmbCurDispCH, m_screen.knobs().m_iCurCH);
    setComboIndex(m_c.cmbCurDispPat, m_screen.knobs().m_iCurPat);
}

void TScopeSettingsBinder::applyRollToKnob(RollChange roll)
{
    // The trigger time knob needs moving only when the change switched the roll state, as that can
    // shift the trigger position.
    if (roll != RollChange::None) m_screen.syncTrigTKnob();
}

void TScopeSettingsBinder::cmbSampSelect(int index)
{
    // Locks the list at once, so no second choice can be made from it while this one is being
    // handled. Nothing in this class unlocks it again; the same holds for the range, coupling and
    // trigger kind lists.
    m_c.cmbSamp->setEnabled(false);
    const SelectorEffect fx = m_set.selectTimeBase(index);
    m_c.lblMsgDown->setText(QLatin1String(timeBase(m_set.m_iSampRate).rateLabel));
    applyRollToKnob(fx.roll);
    m_labels.recompute();
    m_hooks.settingsChanged();
}

void TScopeSettingsBinder::cmbVSelect(int ch, int index)
{
    m_c.cmbV[ch == 0 ? 0 : 1]->setEnabled(false);
    const SelectorEffect fx = m_set.selectRange(ch, index);
    applyRollToKnob(fx.roll);
    m_labels.recompute();
    m_hooks.settingsChanged();
}

void TScopeSettingsBinder::cmbACDCSelect(int ch, int index)
{
    m_c.cmbACDC[ch == 0 ? 0 : 1]->setEnabled(false);
    const SelectorEffect fx = m_set.selectCoupling(ch, index);
    applyRollToKnob(fx.roll);
}

void TScopeSettingsBinder::cmbProbeScaleSelect(int ch, int index)
{
    m_set.selectProbe(ch, index);
    // The list is refilled for the new probe factor, and the selected range is read back from the
    // settings after selectProbe has run.
    setComboItems(m_c.cmbV[ch == 0 ? 0 : 1], rangeLabels(m_set.m_iSensor, m_set.probeIndex(ch)), m_set.rangeIndex(ch));
    m_labels.recompute();
    m_hooks.settingsChanged();
}

void TScopeSettingsBinder::cmbAttachSensorSelect(int index)
{
    const SelectorEffect fx = m_set.selectSensor(index);
    // Comes before the display switch because the sensor decides the range texts and whether the
    // probe lists are enabled.
    refreshSelectorsFromSettings();
    // A negative dispWave means that the sensor change asks for no particular channel display, and
    // the present one stays.
    if (fx.dispWave >= 0) propDispWave(fx.dispWave);
    m_labels.recompute();
    m_hooks.settingsChanged();
}

void TScopeSettingsBinder::cmbTrigKindSelect(int kind)
{
    m_c.cmbTrigKind->setEnabled(false);
    // Must be read before the call below, which can change the roll state and returns no
    // RollChange. Testing the state before and after catches both entering and leaving roll; only
    // when it is off both times is the knob left alone.
    const bool wasRoll = m_set.m_bRollMode;
    m_cycle.cmbTrigKindSelect(kind);
    // The roll rule may have moved the trigger position (into roll or back out of it).
    if (wasRoll || m_set.m_bRollMode) m_screen.syncTrigTKnob();
    m_hooks.settingsChanged();
}

// Sets which channels are shown and brings the menu, buttons, offset labels and trigger source in
// line with it. The locked value is tested before the clamp, which would otherwise turn it into an
// ordinary display mode. A later call with an ordinary mode lifts the lock, since it enables the
// menu and buttons again and shows the offset labels of the displayed channels.
void TScopeSettingsBinder::propDispWave(int n)
{
    if (n == kDispLockedValue) {
        // Display locked while a single capture is armed: nothing may change the channels.
        m_screen.setDispWave(kDispLockedValue);
        m_c.mnuDisp->setEnabled(false);
        m_c.btnDisp[0]->setEnabled(false);
        m_c.btnDisp[1]->setEnabled(false);
        for (QLabel* l : {m_c.lblOfs[0], m_c.lblOfs[1], m_c.lblOfsPreT[0], m_c.lblOfsPreT[1]}) l->hide();
        return;
    }
    // Also keeps n a valid index into the three menu items used below.
    n = std::clamp(n, int(kDispCH1), int(kDispBoth));
    const TKnobEffect fx = m_screen.setDispWave(n);
    m_c.mnuDisp->setEnabled(true);
    m_c.mnuDispItem[n]->setChecked(true);
    const bool show1 = channelDisplayed(n, 0), show2 = channelDisplayed(n, 1);
    {
        const QSignalBlocker b1(m_c.btnDisp[0]), b2(m_c.btnDisp[1]);
        m_c.btnDisp[0]->setChecked(show1);
        m_c.btnDisp[1]->setChecked(show2);
    }
    m_c.btnDisp[0]->setEnabled(true);
    m_c.btnDisp[1]->setEnabled(true);
    m_c.cmbAttachSensor->setEnabled(true);
    // With a single channel displayed there is no choice of cursor channel, so the list is open
    // only when both are shown.
    m_c.cmbCurDispCH->setEnabled(n == kDispBoth);
    m_trigger.setSourceEnabled(true);
    setComboIndex(m_c.cmbCurDispCH, m_screen.knobs().m_iCurCH);
    m_trigger.showSource();
    m_c.lblOfs[0]->setVisible(show1);
    m_c.lblOfsPreT[0]->setVisible(show1);
    m_c.lblOfs[1]->setVisible(show2);
    m_c.lblOfsPreT[1]->setVisible(show2);
    if (m_hooks.dispWaveShown) m_hooks.dispWaveShown(n);
    // Trigger text, cursor label and values are redone only if the screen reports that the switch
    // affected them.
    if (fx.recompute || fx.trigKnobMoved) {
        m_trigger.SetTrigInfo();
        DispLCurLabel();
        m_labels.recompute();
    }
    m_hooks.settingsChanged();
}

void TScopeSettingsBinder::dispButtonClick()
{
    if (m_cycle.uiBusy()) {
        // Keep the buttons as the display shows.
        const QSignalBlocker b1(m_c.btnDisp[0]), b2(m_c.btnDisp[1]);
        // The click has already toggled the button, so it is set back: a button is up only when
        // the other channel alone is displayed.
        m_c.btnDisp[0]->setChecked(m_set.m_iDispWave != kDispCH2);
        m_c.btnDisp[1]->setChecked(m_set.m_iDispWave != kDispCH1);
        return;
    }
    // The states read here already include the click. With CH1 alone on display, pressing CH2
    // finds both down and selects both channels.
    const bool c1 = m_c.btnDisp[0]->isChecked(), c2 = m_c.btnDisp[1]->isChecked();
    int n;
    if (c1 && c2)
        n = kDispBoth;
    else if (c1)
        n = kDispCH1;
    else if (c2)
        n = kDispCH2;
    else
        n = m_set.m_iDispWave == kDispCH1 ? kDispCH2 : kDispCH1;  // releasing the last one swaps to the other channel
    propDispWave(n);
}

void TScopeSettingsBinder::propAutoMeasure(int n)
{
    m_cycle.setAutoMeasure(n);
    showAutoMeasure();
}

void TScopeSettingsBinder::showAutoMeasure()
{
    // Reads the mode back from the cycle, so the menu and the stored view values follow what the
    // cycle holds. The mode is also the index of the menu item to check.
    const int am = m_cycle.autoMeasure();
    m_view.m_iAutoMeasure = am;
    m_view.m_iAutoMeasureBk = m_cycle.autoMeasureBackup();
    m_c.mnuAMItem[am]->setChecked(true);
    // Clears the channel that is not measured: CH1 alone clears index 1, CH2 alone clears index 0,
    // none clears both, and both clears neither.
    if (am == kMeasCH1 || am == kMeasNone) m_labels.clearMeasurements(1);
    if (am == kMeasCH2 || am == kMeasNone) m_labels.clearMeasurements(0);
}

void TScopeSettingsBinder::SetLCursor(int pat)
{
    m_screen.selectCursorPattern(std::clamp(pat, 0, 3));
    // The pattern is taken back from the knobs after the selection, so the stored view value, the
    // list and the label agree with the screen.
    const TScopeKnobs& k = m_screen.knobs();
    m_view.m_iLCursorInfo = k.m_iCurPat;
    setComboIndex(m_c.cmbCurDispPat, k.m_iCurPat);
    DispLCurLabel();
    m_labels.clearCursorLabels();
    m_labels.recompute();
    m_hooks.settingsChanged();
}

// Takes the cursors off the screen without touching the pattern stored in the view, the pattern
// list or the cursor label, unlike SetLCursor(0).
void TScopeSettingsBinder::hideCursors()
{
    m_screen.setCursorPattern(0);
    m_labels.clearCursorLabels();
}

void TScopeSettingsBinder::DispLCurLabel()
{
    const TScopeKnobs& k = m_screen.knobs();
    static const char* const suffix[4] = {"", " X", " Y", " XY"};
    const bool visible = k.m_iCurPat != 0;
    // The clamp protects the four-entry suffix table. Pattern 3, for example, shows the hint text
    // followed by XY, while pattern 0 has an empty suffix and its label is hidden.
    m_c.lblMarkStatDisp->setText(m_hooks.lookup(MsgIds::HintCursor) + QLatin1String(suffix[std::clamp(k.m_iCurPat, 0, 3)]));
    m_c.lblMarkStatDisp->setVisible(visible);
    m_c.lblMarkCHDisp->setText(k.m_iCurCH == 0 ? QStringLiteral("CH1") : QStringLiteral("CH2"));
    m_c.lblMarkCHDisp->setStyleSheet(k.m_iCurCH == 0 ? QStringLiteral("color: yellow;") : QStringLiteral("color: aqua;"));
    m_c.lblMarkCHDisp->setVisible(visible);
}

void TScopeSettingsBinder::cmbCurDispCHSelect(int ch)
{
    m_screen.setCursorChannel(std::clamp(ch, 0, 1));
    DispLCurLabel();
    m_labels.recompute();
    m_hooks.settingsChanged();
}

void TScopeSettingsBinder::offsetReset(int ch)
{
    if (m_cycle.uiBusy()) return;
    m_screen.resetOffset(ch);
    m_hooks.drawEmptyScreen();
    m_labels.recompute();
    m_hooks.settingsChanged();
    // With the single trigger kind the display is not restarted; the emptied screen and recomputed
    // labels are all that follows the offset reset.
    if (m_set.m_icmbTrigKind != kTrigSingle) m_cycle.restartDisplay();
}

// The order matters: the defaults must be in the settings, and the knobs at their initial places,
// before refreshSelectorsFromSettings reads both. The display, trigger, measurement and cursor
// steps then go through their usual setters, so their controls follow. Some of these call
// settingsChanged themselves, so the hook runs several times in one reset and must tolerate that.
void TScopeSettingsBinder::mnuResetAllClick()
{
    if (m_cycle.uiBusy()) return;
    m_cycle.DoResetAll();  // defaults, MO/OT/OL/OR requested, single capture ended, running
    m_screen.placeInitialKnobs();
    refreshSelectorsFromSettings();
    // Index 2 is the entry for both channels, as in the order of the display menu items.
    propDispWave(2);
    m_trigger.setTrigEdgeProp(kTrigCH1, kEdgeRise);
    propAutoMeasure(kMeasNone);
    SetLCursor(0);
    m_trigger.SetTrigInfo();
    m_labels.recompute();
    m_hooks.settingsChanged();
}

}  // namespace varnelta::mainwin
