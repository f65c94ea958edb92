// Settings selectors, displayed channels, cursor pattern, knob releases, and the settings file
// (load at start-up, write at a connected close, export and import).
#include "frmMain.h"
#include "frmMainAnalysis.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include "MainGlobals.h"
#include "PrmExchange.h"
#include "MainServices.h"
#include "ScopeScreen.h"
#include "FileDialogs.h"
#include "UiServices.h"

namespace varnelta::mainwin {

namespace {

// Moves the scope settings between the selector boxes, m_set, the screen's knobs and the settings
// file. A selector handler passes the new index to m_set or m_screen and, where the display
// depends on it, goes on to CALCULATION and settingsChanged. In the other direction applyPrmRecord
// spreads a record over m_set, the knobs, m_view and the logger, and refreshAfterSettings then
// brings the controls in line, so it has to run second. The boxes are filled with their signals
// blocked, so that showing a value is not taken for a choice by the user. collectPrmRecord gathers
// the same state again for saving and export.
void setComboItems(QComboBox* box, const QStringList& items, int index)
{
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    // The index is drawn into the new list: 9 in a list of 7 items selects entry 6, and a negative
    // index selects entry 0.
    box->setCurrentIndex(std::clamp(index, 0, int(items.size()) - 1));
}

// Does not clamp as setComboItems does, so the caller has to pass an index that the box holds.
void setComboIndex(QComboBox* box, int index)
{
    const QSignalBlocker block(box);
    box->setCurrentIndex(index);
}

}  // namespace

void TfrmMain::refillTimeBaseList()
{
    // The stored index itself is corrected, not just the one shown, because timeBase() is read
    // with it two lines below.
    m_set.m_iSampRate = std::clamp(m_set.m_iSampRate, 0, kTimeBaseCount - 1);
    setComboItems(m_ui.cmbSamp, timeBaseLabels(), m_set.m_iSampRate);
    m_ui.lblMsgDown->setText(QLatin1String(timeBase(m_set.m_iSampRate).rateLabel));
}

void TfrmMain::refreshSelectorsFromSettings()
{
    refillTimeBaseList();
    // The range texts depend on the sensor and on the channel's probe, so these lists are built
    // anew, while the boxes with fixed entries below just get their index.
    setComboItems(m_ui.cmbCh1V, rangeLabels(m_set.m_iSensor, m_set.m_icmbProbeScale1), m_set.m_icmbCh1VIdx);
    setComboItems(m_ui.cmbCh2V, rangeLabels(m_set.m_iSensor, m_set.m_icmbProbeScale2), m_set.m_icmbCh2VIdx);
    setComboIndex(m_ui.cmbProbeScale1, m_set.m_icmbProbeScale1);
    setComboIndex(m_ui.cmbProbeScale2, m_set.m_icmbProbeScale2);
    // The probe scale can be chosen with sensor index 0 alone; with another sensor both boxes are
    // greyed.
    m_ui.cmbProbeScale1->setEnabled(m_set.m_iSensor == 0);
    m_ui.cmbProbeScale2->setEnabled(m_set.m_iSensor == 0);
    setComboIndex(m_ui.cmbACDC1, m_set.m_icmbACDC1);
    setComboIndex(m_ui.cmbACDC2, m_set.m_icmbACDC2);
    setComboIndex(m_ui.cmbTrigKind, m_set.m_icmbTrigKind);
    setComboIndex(m_ui.cmbTrigCH, m_set.m_icmbTrigCH);
    // A sensor index beyond the entries of the box leaves its selection as it was.
    if (m_set.m_iSensor < m_ui.cmbAttachSensor->count()) setComboIndex(m_ui.cmbAttachSensor, m_set.m_iSensor);
    setComboIndex(m_ui.cmbCurDispCH, m_screen->knobs().m_iCurCH);
    setComboIndex(m_ui.cmbCurDispPat, m_screen->knobs().m_iCurPat);
}

void TfrmMain::applyRollToKnob(RollChange roll)
{
    // Both Enter and Leave move the trigger time knob to its new place; None means that the roll
    // state did not change.
    if (roll != RollChange::None) m_screen->syncTrigTKnob();
}

void TfrmMain::cmbSampSelect(int index)
{
    m_ui.cmbSamp->setEnabled(false);
    // selectTimeBase may store another index than the one passed, so the rate label below is read
    // from m_set and not from index.
    const SelectorEffect fx = m_set.selectTimeBase(index);
    m_ui.lblMsgDown->setText(QLatin1String(timeBase(m_set.m_iSampRate).rateLabel));
    applyRollToKnob(fx.roll);
    CALCULATION();
    settingsChanged();
}

void TfrmMain::cmbVSelect(int ch, int index)
{
    QComboBox* box = ch == 0 ? m_ui.cmbCh1V : m_ui.cmbCh2V;
    box->setEnabled(false);
    const SelectorEffect fx = m_set.selectRange(ch, index);
    applyRollToKnob(fx.roll);
    CALCULATION();
    settingsChanged();
}

void TfrmMain::cmbACDCSelect(int ch, int index)
{
    QComboBox* box = ch == 0 ? m_ui.cmbACDC1 : m_ui.cmbACDC2;
    box->setEnabled(false);
    const SelectorEffect fx = m_set.selectCoupling(ch, index);
    applyRollToKnob(fx.roll);
}

void TfrmMain::cmbProbeScaleSelect(int ch, int index)
{
    m_set.selectProbe(ch, index);
    // The range list is rebuilt for the new probe, with signals blocked, so cmbVSelect does not
    // run on top of this handler.
    setComboItems(ch == 0 ? m_ui.cmbCh1V : m_ui.cmbCh2V, rangeLabels(m_set.m_iSensor, m_set.probeIndex(ch)), m_set.rangeIndex(ch));
    CALCULATION();
    settingsChanged();
}

void TfrmMain::cmbAttachSensorSelect(int index)
{
    const SelectorEffect fx = m_set.selectSensor(index);
    // A new sensor changes the range texts and the use of the probe boxes, hence the full refresh
    // before the channels are set.
    refreshSelectorsFromSettings();
    // A negative dispWave means that the sensor asks for no change of the displayed channels.
    if (fx.dispWave >= 0) propDispWave(fx.dispWave);
    CALCULATION();
    settingsChanged();
}

// Sets the displayed channels: 0 is CH1, 1 is CH2, 2 is both, and kDispLockedValue locks the
// choice. The screen is told first, then the menu, buttons and offset labels follow. A later call
// with a channel value enables the controls again and so ends the lock.
void TfrmMain::propDispWave(int n)
{
    // The lock has to be tested before the clamp below, which would turn a value outside 0 to 2
    // into a channel choice.
    if (n == kDispLockedValue) {
        // Display locked while a single capture is armed: nothing may change the channels.
        m_screen->setDispWave(kDispLockedValue);
        m_ui.mnuDisp->setEnabled(false);
        m_ui.btnCh1Disp->setEnabled(false);
        m_ui.btnCh2Disp->setEnabled(false);
        for (QLabel* l : {m_ui.lblOfsCH1, m_ui.lblOfsCH2, m_ui.lblOfsCH1_PreT, m_ui.lblOfsCH2_PreT}) l->hide();
        return;
    }
    n = std::clamp(n, 0, 2);
    const TKnobEffect fx = m_screen->setDispWave(n);
    m_ui.mnuDisp->setEnabled(true);
    QAction* const items[3] = {m_ui.mnuDispCh1, m_ui.mnuDispCh2, m_ui.mnuDispBoth};
    items[n]->setChecked(true);
    // Each channel is hidden just when the other one is shown alone: n = 0 gives show1 true and
    // show2 false, n = 2 gives both true.
    const bool show1 = n != 1, show2 = n != 0;
    {
        // setChecked makes a button report its change, so the signals are blocked while the
        // buttons are matched to n.
        const QSignalBlocker b1(m_ui.btnCh1Disp), b2(m_ui.btnCh2Disp);
        m_ui.btnCh1Disp->setChecked(show1);
        m_ui.btnCh2Disp->setChecked(show2);
    }
    m_ui.btnCh1Disp->setEnabled(true);
    m_ui.btnCh2Disp->setEnabled(true);
    m_ui.cmbAttachSensor->setEnabled(true);
    // With a single channel shown there is nothing to choose for the cursors.
    m_ui.cmbCurDispCH->setEnabled(n == 2);
    m_ui.cmbTrigCH->setEnabled(true);
    // The channel choice may have moved the cursor channel or the trigger source, so both boxes
    // are read again from the stored values.
    setComboIndex(m_ui.cmbCurDispCH, m_screen->knobs().m_iCurCH);
    setComboIndex(m_ui.cmbTrigCH, m_set.m_icmbTrigCH);
    m_ui.lblOfsCH1->setVisible(show1);
    m_ui.lblOfsCH1_PreT->setVisible(show1);
    m_ui.lblOfsCH2->setVisible(show2);
    m_ui.lblOfsCH2_PreT->setVisible(show2);
    if (auto* a = findChild<TMainAnalysis*>()) a->setDispWave(n);
    // Labels and measurements are worked out again if the screen reports that it needs this or
    // that the trigger knob moved.
    if (fx.recompute || fx.trigKnobMoved) {
        SetTrigInfo();
        DispLCurLabel();
        CALCULATION();
    }
    settingsChanged();
}

void TfrmMain::dispButtonClick()
{
    // A checkable button has already changed its state when the click arrives, so a refused click
    // has to be undone by hand.
    if (m_cycle.uiBusy()) {
        // Keep the buttons as the display shows.
        const QSignalBlocker b1(m_ui.btnCh1Disp), b2(m_ui.btnCh2Disp);
        m_ui.btnCh1Disp->setChecked(m_set.m_iDispWave != 1);
        m_ui.btnCh2Disp->setChecked(m_set.m_iDispWave != 0);
        return;
    }
    // The new choice is read from the buttons as they stand after the click: with both on,
    // releasing CH1 leaves c2 alone and gives n = 1. With CH1 alone, releasing it leaves none, and
    // m_iDispWave == 0 gives n = 1, so one channel stays on the screen.
    const bool c1 = m_ui.btnCh1Disp->isChecked(), c2 = m_ui.btnCh2Disp->isChecked();
    int n;
    if (c1 && c2)
        n = 2;
    else if (c1)
        n = 0;
    else if (c2)
        n = 1;
    else
        n = m_set.m_iDispWave == 0 ? 1 : 0;  // releasing the last one swaps to the other channel
    propDispWave(n);
}

void TfrmMain::propAutoMeasure(int n)
{
    m_cycle.setAutoMeasure(n);
    showAutoMeasure();
}

// Copies the cycle's measuring choice into m_view, from where it is saved, and clears the labels
// of a channel that is no longer measured.
void TfrmMain::showAutoMeasure()
{
    const int am = m_cycle.autoMeasure();
    m_view.m_iAutoMeasure = am;
    m_view.m_iAutoMeasureBk = m_cycle.autoMeasureBackup();
    QAction* const items[4] = {m_ui.mnuAMCH1, m_ui.mnuAMCH2, m_ui.mnuAMBoth, m_ui.mnuAMNone};
    // The choice is used directly as an index, so the actions must stand in the order of the kMeas
    // values.
    items[am]->setChecked(true);
    // The labels lie in one array, CH1's block first and CH2's block from kMeasureLabelCount on.
    if (am == kMeasCH1 || am == kMeasNone)
        for (int i = kMeasureLabelCount; i < 2 * kMeasureLabelCount; ++i) m_ui.lblMeas[i]->clear();
    if (am == kMeasCH2 || am == kMeasNone)
        for (int i = 0; i < kMeasureLabelCount; ++i) m_ui.lblMeas[i]->clear();
}

// Chooses the cursors: 0 none, 1 X, 2 Y, 3 both. The pattern is also kept in m_view, from which
// applyModeView brings it back when a mode with cursors returns.
void TfrmMain::SetLCursor(int pat)
{
    m_screen->selectCursorPattern(std::clamp(pat, 0, 3));
    const TScopeKnobs& k = m_screen->knobs();
    m_view.m_iLCursorInfo = k.m_iCurPat;
    setComboIndex(m_ui.cmbCurDispPat, k.m_iCurPat);
    DispLCurLabel();
    // Old readings are cleared before CALCULATION, so that a cursor just switched off leaves no
    // value behind.
    m_labels->clearCursorLabels();
    CALCULATION();
    settingsChanged();
}

void TfrmMain::DispLCurLabel()
{
    const TScopeKnobs& k = m_screen->knobs();
    static const char* const suffix[4] = {"", " X", " Y", " XY"};
    const bool visible = k.m_iCurPat != 0;
    m_ui.lblMarkStatDisp->setText(m_svc.lookupMsg(QStringLiteral("MSGI0170")) + QLatin1String(suffix[std::clamp(k.m_iCurPat, 0, 3)]));
    m_ui.lblMarkStatDisp->setVisible(visible);
    m_ui.lblMarkCHDisp->setText(k.m_iCurCH == 0 ? QStringLiteral("CH1") : QStringLiteral("CH2"));
    m_ui.lblMarkCHDisp->setStyleSheet(k.m_iCurCH == 0 ? QStringLiteral("color: yellow;") : QStringLiteral("color: aqua;"));
    m_ui.lblMarkCHDisp->setVisible(visible);
}

void TfrmMain::cmbCurDispCHSelect(int ch)
{
    m_screen->setCursorChannel(std::clamp(ch, 0, 1));
    m_iPresetCurCH = m_screen->knobs().m_iCurCH;
    DispLCurLabel();
    CALCULATION();
    settingsChanged();
}

void TfrmMain::offsetReset(int ch)
{
    // While a user command runs the request is dropped, not queued.
    if (m_cycle.uiBusy()) return;
    m_screen->resetOffset(ch);
    DrawEmptyScreen();
    CALCULATION();
    settingsChanged();
    // With the single trigger no restart is asked for here.
    if (m_set.m_icmbTrigKind != kTrigSingle) m_cycle.restartDisplay();
}

void TfrmMain::mnuResetAllClick()
{
    if (m_cycle.uiBusy()) return;
    m_cycle.DoResetAll();  // defaults, MO/OT/OL/OR requested, single capture ended, running
    m_screen->placeInitialKnobs();
    // The boxes are read from m_set, so this must come after DoResetAll has put the defaults
    // there.
    refreshSelectorsFromSettings();
    propDispWave(2);
    m_trigger->setTrigEdgeProp(kTrigCH1, kEdgeRise);
    propAutoMeasure(kMeasNone);
    SetLCursor(0);
    SetTrigInfo();
    CALCULATION();
    settingsChanged();
}

// ---- settings file ------------------------------------------------------------------------------

void TfrmMain::applyPrmRecord(const TPrmRecord& r, bool takeLanguage)
{
    // The namespace is needed: inside the class the plain name means this method, which hides the
    // free function.
    varnelta::applyPrmRecord(r, m_set, m_screen->knobs(), m_view, m_log, takeLanguage);
    if (auto* a = findChild<TMainAnalysis*>()) a->RestoreState(r);
    m_iPresetCurCH = m_screen->knobs().m_iCurCH;
    m_cycle.setAutoMeasure(m_view.m_iAutoMeasure);
    // Set after the measuring choice, so that the stored backup is the value that stands in the
    // end.
    m_cycle.setAutoMeasureBackup(m_view.m_iAutoMeasureBk);
    // Both values differ from None, so the trigger time knob is set again after every load, even
    // if the roll state stayed the same.
    applyRollToKnob(m_set.m_bRollMode ? RollChange::Enter : RollChange::Leave);
    m_screen->syncKnobs();
    settingsChanged();
}

// Changes m_view and m_prm on the way: positions and analysis state are written into them first,
// because the record returned is built from both.
TPrmRecord TfrmMain::collectPrmRecord()
{
    // StoreWindowLayout: where the windows stand and which analysis windows are on.
    m_view.iMainLeft = x();
    m_view.iMainTop = y();
    syncLoggerFromUi();
    if (auto* a = findChild<TMainAnalysis*>()) {
        a->StoreWindowLayout(m_prm.m_PosTbl);
        a->saveState(m_prm);  // m_fftInfo, with the FFT trigger mode 0
    }
    return varnelta::collectPrmRecord(m_prm, m_set, m_screen->knobs(), m_view, m_log);
}

// Returns false just when the file is found but rejected; m_bPrmFRight is then false and nothing
// is applied. A file that is not found counts as success and leaves the settings as they are.
bool TfrmMain::LoadPrmFile(const QString& path)
{
    refillTimeBaseList();
    TPrmRecord lines;
    PrmReadOptions opt;
    opt.superUser = m_set.m_bSuperU;
    const PrmLoadResult res = varnelta::LoadPrmFile(path, 0, lines, opt);
    if (!res.fileFound) return true;
    if (res.errMsg != 0) SendErrMsg(res.errMsg);
    if (!res.prmFRight) {
        m_bPrmFRight = false;
        return false;
    }
    // The record is kept as the base for the next collectPrmRecord.
    m_prm = lines;
    applyPrmRecord(lines, /*takeLanguage=*/true);
    return true;
}

// Calls the same methods that user actions go through, each with the value already stored, so
// labels, knobs and menus follow from a single source.
void TfrmMain::refreshAfterSettings()
{
    refreshSelectorsFromSettings();
    m_trigger->SetTrigCH();
    m_trigger->showSource();
    SetTrigInfo();
    propDispWave(m_set.m_iDispWave);
    SetLCursor(m_view.m_iLCursorInfo);
    propAutoMeasure(m_view.m_iAutoMeasure);
    refreshLoggerControls();
    CALCULATION();
}

void TfrmMain::RestoreWindowLayout()
{
    // Off-screen positions go to (0, 0).
    const QScreen* scr = QWidget::screen();
    // Without a screen a work area of 1280 by 1024 is assumed.
    const QRect avail = scr ? scr->availableGeometry() : QRect(0, 0, 1280, 1024);
    const TPoint p = restoredWindowPosition(m_view.iMainLeft, m_view.iMainTop, {x(), y(), width(), height()},
                                            avail.width(), avail.height());
    move(p.x, p.y);
    if (auto* a = findChild<TMainAnalysis*>()) a->RestoreWindowLayout(m_prm.m_PosTbl);
}

void TfrmMain::showPrmMessage(const PrmMessage& m)
{
    TMessageBoxes boxes = msgBoxes();
    switch (m.kind) {
    case PrmMessage::Kind::None: break;
    case PrmMessage::Kind::Info: boxes.SendInfoMsg(m.id, m.detail); break;
    case PrmMessage::Kind::Error: boxes.SendErrMsg(m.id, m.detail); break;
    case PrmMessage::Kind::Alert: boxes.SendAlertMsg(m.id, m.detail); break;
    case PrmMessage::Kind::InfoAlert: boxes.SendInfoAlertMsg(m.id, m.detail); break;
    }
}

QString TfrmMain::fileDialog(bool save, int kind, const QString& proposedName)
{
    const MsgLookup lookup = [this](const QString& id) { return m_svc.lookupMsg(id); };
    FileDialogSpec spec = save ? SaveDlgBoxInit(kind, lookup) : OpenDlgBoxInit(kind, lookup);
    // A null name keeps the name proposed by the dialog's own setup, while an empty but not null
    // one replaces it.
    if (!proposedName.isNull()) spec.fileName = proposedName;
    const TBusyGuard dialogOpen(gbDlgOpen);
    const std::optional<QString> chosen = m_svc.ui().fileDialog(spec);
    // A cancelled dialog gives an empty string, which the callers take as nothing to do.
    return chosen.value_or(QString());
}

void TfrmMain::btnExpClick()
{
    const TBusyGuard busy(m_cycle.uiBusyFlag());
    // Leaves before the graph timer is touched, so the command that is running keeps control of
    // it.
    if (!busy.acquired()) return;
    SetpropGTimer(false);
    const QString file = fileDialog(true, kSaveExport, QString());
    if (!file.isEmpty()) showPrmMessage(exportPrmFile(file, collectPrmRecord()));
    SetpropGTimer(true);
}

void TfrmMain::btnImpClick()
{
    // 0 stands for a complete import, 1 for an import with a message of its own, and higher values
    // for an error number. Starting at 1 makes a cancelled dialog end without a restart or an
    // error box.
    int result = 1;
    {
        const TBusyGuard busy(m_cycle.uiBusyFlag());
        if (!busy.acquired()) return;
        SetpropGTimer(false);
        const QString file = fileDialog(false, kOpenExportFile, QString());
        if (!file.isEmpty()) {
            // Starts from the state in force, so that a file read in part leaves the remaining
            // values as they were.
            TPrmRecord lines = collectPrmRecord();
            PrmReadOptions opt;
            opt.superUser = m_set.m_bSuperU;
            const PrmImportResult imp = importPrmFile(file, lines, opt);
            result = imp.result;
            // With 105 the record is not applied at all, and just the error is shown at the end.
            if (result != 105) {
                // A damaged file leaves the lines before the bad one applied: the selectors,
                // knobs and labels show what is in force either way.
                m_prm = lines;
                applyPrmRecord(lines, /*takeLanguage=*/false);
                refreshAfterSettings();
            }
            if (result == 0) {
                RestoreWindowLayout();
                showPrmMessage(imp.message);
                m_set.m_iM_ComF = 1;
                m_set.m_iOTComF = 1;
            } else if (result == 1) {
                showPrmMessage(imp.message);
                // What was applied still has to reach the unit.
                m_set.m_iM_ComF = 1;
                m_set.m_iOTComF = 1;
            }
        }
        if (result == 0) {
            m_ui.btnSnap->setEnabled(false);
            m_ui.btnCSV->setEnabled(false);
        }
        m_cycle.setFFTTrigCatch(false);
    }
    // The inner block has ended here and released the busy flag, so the timer and the restart
    // below do not run under this command's own guard.
    SetpropGTimer(true);
    if (result == 0)
        m_cycle.restartDisplay();
    else if (result > 1)
        SendErrMsg(result);
}

}  // namespace varnelta::mainwin
