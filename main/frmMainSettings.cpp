// Settings selectors, displayed channels, cursor pattern, knob releases, and the settings file
// (load at start-up, write at a connected close, export and import).
#include "frmMain.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "FileLock.h"
#include "MainGlobals.h"
#include "MainServices.h"
#include "ScopeScreen.h"
#include "FileDialogs.h"
#include "UiServices.h"

namespace varnelta::mainwin {

namespace {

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

void TfrmMain::refillTimeBaseList()
{
    m_set.m_iSampRate = std::clamp(m_set.m_iSampRate, 0, kTimeBaseCount - 1);
    setComboItems(m_ui.cmbSamp, timeBaseLabels(), m_set.m_iSampRate);
    m_ui.lblMsgDown->setText(QLatin1String(timeBase(m_set.m_iSampRate).rateLabel));
}

void TfrmMain::refreshSelectorsFromSettings()
{
    refillTimeBaseList();
    setComboItems(m_ui.cmbCh1V, rangeLabels(m_set.m_iSensor, m_set.m_icmbProbeScale1), m_set.m_icmbCh1VIdx);
    setComboItems(m_ui.cmbCh2V, rangeLabels(m_set.m_iSensor, m_set.m_icmbProbeScale2), m_set.m_icmbCh2VIdx);
    setComboIndex(m_ui.cmbProbeScale1, m_set.m_icmbProbeScale1);
    setComboIndex(m_ui.cmbProbeScale2, m_set.m_icmbProbeScale2);
    m_ui.cmbProbeScale1->setEnabled(m_set.m_iSensor == 0);
    m_ui.cmbProbeScale2->setEnabled(m_set.m_iSensor == 0);
    setComboIndex(m_ui.cmbACDC1, m_set.m_icmbACDC1);
    setComboIndex(m_ui.cmbACDC2, m_set.m_icmbACDC2);
    setComboIndex(m_ui.cmbTrigKind, m_set.m_icmbTrigKind);
    setComboIndex(m_ui.cmbTrigCH, m_set.m_icmbTrigCH);
    if (m_set.m_iSensor < m_ui.cmbAttachSensor->count()) setComboIndex(m_ui.cmbAttachSensor, m_set.m_iSensor);
    setComboIndex(m_ui.cmbCurDispCH, m_screen->knobs().m_iCurCH);
    setComboIndex(m_ui.cmbCurDispPat, m_screen->knobs().m_iCurPat);
}

void TfrmMain::applyRollToKnob(RollChange roll)
{
    if (roll != RollChange::None) m_screen->syncTrigTKnob();
}

void TfrmMain::cmbSampSelect(int index)
{
    m_ui.cmbSamp->setEnabled(false);
    const SelectorEffect fx = m_set.selectTimeBase(index);
    m_ui.lblMsgDown->setText(QLatin1String(timeBase(m_set.m_iSampRate).rateLabel));
    applyRollToKnob(fx.roll);
    CALCULATION();
}

void TfrmMain::cmbVSelect(int ch, int index)
{
    QComboBox* box = ch == 0 ? m_ui.cmbCh1V : m_ui.cmbCh2V;
    box->setEnabled(false);
    const SelectorEffect fx = m_set.selectRange(ch, index);
    applyRollToKnob(fx.roll);
    CALCULATION();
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
    setComboItems(ch == 0 ? m_ui.cmbCh1V : m_ui.cmbCh2V, rangeLabels(m_set.m_iSensor, m_set.probeIndex(ch)), m_set.rangeIndex(ch));
    CALCULATION();
}

void TfrmMain::cmbAttachSensorSelect(int index)
{
    const SelectorEffect fx = m_set.selectSensor(index);
    refreshSelectorsFromSettings();
    if (fx.dispWave >= 0) propDispWave(fx.dispWave);
    CALCULATION();
}

void TfrmMain::propDispWave(int n)
{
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
    const bool show1 = n != 1, show2 = n != 0;
    {
        const QSignalBlocker b1(m_ui.btnCh1Disp), b2(m_ui.btnCh2Disp);
        m_ui.btnCh1Disp->setChecked(show1);
        m_ui.btnCh2Disp->setChecked(show2);
    }
    m_ui.btnCh1Disp->setEnabled(true);
    m_ui.btnCh2Disp->setEnabled(true);
    m_ui.cmbAttachSensor->setEnabled(true);
    m_ui.cmbCurDispCH->setEnabled(n == 2);
    m_ui.cmbTrigCH->setEnabled(true);
    setComboIndex(m_ui.cmbCurDispCH, m_screen->knobs().m_iCurCH);
    setComboIndex(m_ui.cmbTrigCH, m_set.m_icmbTrigCH);
    m_ui.lblOfsCH1->setVisible(show1);
    m_ui.lblOfsCH1_PreT->setVisible(show1);
    m_ui.lblOfsCH2->setVisible(show2);
    m_ui.lblOfsCH2_PreT->setVisible(show2);
    if (fx.recompute || fx.trigKnobMoved) {
        SetTrigInfo();
        DispLCurLabel();
        CALCULATION();
    }
}

void TfrmMain::dispButtonClick()
{
    if (gbUiBusy) {
        // Keep the buttons as the display shows.
        const QSignalBlocker b1(m_ui.btnCh1Disp), b2(m_ui.btnCh2Disp);
        m_ui.btnCh1Disp->setChecked(m_set.m_iDispWave != 1);
        m_ui.btnCh2Disp->setChecked(m_set.m_iDispWave != 0);
        return;
    }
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
    m_iAutoMeasure = std::clamp(n, 0, 3);
    QAction* const items[4] = {m_ui.mnuAMCH1, m_ui.mnuAMCH2, m_ui.mnuAMBoth, m_ui.mnuAMNone};
    items[m_iAutoMeasure]->setChecked(true);
    if (m_iAutoMeasure == 0 || m_iAutoMeasure == 3)
        for (int i = 8; i < 16; ++i) m_ui.lblMeas[i]->clear();
    if (m_iAutoMeasure == 1 || m_iAutoMeasure == 3)
        for (int i = 0; i < 8; ++i) m_ui.lblMeas[i]->clear();
}

void TfrmMain::SetLCursor(int pat)
{
    m_screen->selectCursorPattern(std::clamp(pat, 0, 3));
    const TScopeKnobs& k = m_screen->knobs();
    m_iLCursorInfo = k.m_iCurPat;
    setComboIndex(m_ui.cmbCurDispPat, k.m_iCurPat);
    DispLCurLabel();
    for (QLabel* l : {m_ui.lblCurX1, m_ui.lblCurX2, m_ui.lblCurDelX, m_ui.lblCurFreq, m_ui.lblCurY1, m_ui.lblCurY2, m_ui.lblCurDelY})
        l->clear();
    CALCULATION();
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
}

void TfrmMain::offsetReset(int ch)
{
    if (gbUiBusy) return;
    m_screen->resetOffset(ch);
    DrawEmptyScreen();
    CALCULATION();
    if (m_set.m_icmbTrigKind != kTrigSingle) {
        m_bFFTTrigCatch = false;
        if (m_bOnline) m_set.requestSimpleCommand(3);
        UpDateDisp(kStatRun);
        SetWaveState(0);
    }
}

void TfrmMain::mnuResetAllClick()
{
    if (gbUiBusy) return;
    m_set.DoResetAll();
    m_screen->placeInitialKnobs();
    if (m_bOnline) m_set.requestSimpleCommand(6);  // calibration output off
    m_Cal = 0;
    m_ui.ImgCAL->hide();
    refreshSelectorsFromSettings();
    propDispWave(2);
    setTrigEdgeProp(kTrigCH1, kEdgeRise);
    propAutoMeasure(3);
    SetLCursor(0);
    SetTrigInfo();
    propcmbTrigSet();
    CALCULATION();
}

// ---- settings file ------------------------------------------------------------------------------

void TfrmMain::applyPrmRecord(const TPrmRecord& r)
{
    TScopeKnobs& k = m_screen->knobs();
    m_set.setTimeBase(prmField(r, 9));
    m_set.m_iSensor = std::clamp<int>(prmField(r, 114), 0, kSensorCount - 1);
    m_set.m_icmbProbeScale1 = std::clamp<int>(prmField(r, 30), 0, 2);
    m_set.m_icmbProbeScale2 = std::clamp<int>(prmField(r, 31), 0, 2);
    m_set.applySensor();
    m_set.setRange(0, std::clamp<int>(prmField(r, 10), 0, kRangeListSize - 1));
    m_set.setRange(1, std::clamp<int>(prmField(r, 11), 0, kRangeListSize - 1));
    m_set.m_icmbACDC1 = prmField(r, 12);
    m_set.m_icmbACDC2 = prmField(r, 13);
    m_set.m_icmbTrigKind = prmField(r, 14);
    m_set.m_icmbTrigCH = (prmField(r, 15) == kTrigEXT2 && !m_set.m_bSuperU) ? int(kTrigEXT) : int(prmField(r, 15));
    for (int i = 0; i < 4; ++i) {
        m_set.m_iTrigEdge[i] = prmField(r, 18 + i);
        m_set.m_iTrigStaEdge[i] = prmField(r, 81 + i);
        m_set.m_iTrigStoEdge[i] = prmField(r, 93 + i);
    }
    m_set.m_iOfsPos[0] = prmField(r, 26);
    m_set.m_iOfsPos[1] = prmField(r, 27);
    m_set.m_iTrigLVtbl.m_iLVPos[0] = prmField(r, 28);
    m_set.m_iTrigLVtbl.m_iLVPos[1] = prmField(r, 28);

    k.placeKnob(kKnobOfsCH1, prmField(r, 1));
    k.placeKnob(kKnobOfsCH2, prmField(r, 2));
    k.m_PreOfsPos.CH1 = k.knobMovingPos(kKnobOfsCH1);
    k.m_PreOfsPos.CH2 = k.knobMovingPos(kKnobOfsCH2);
    k.placeKnob(kKnobTrigT, prmField(r, 3));
    k.placeKnob(kKnobTrigLV, prmField(r, 4));
    k.placeKnob(kKnobY1, prmField(r, 5));
    k.placeKnob(kKnobY2, prmField(r, 6));
    k.placeKnob(kKnobX1, prmField(r, 7));
    k.placeKnob(kKnobX2, prmField(r, 8));
    // The cursor values follow the cursor knobs just placed: a freshly written file stores
    // CY1 0 and CY2 256 while its knobs stand with Y1 at the top and Y2 at the bottom.
    k.m_tblCurPos = {k.knobValue(kKnobX1), k.knobValue(kKnobX2), k.knobValue(kKnobY1), k.knobValue(kKnobY2)};
    k.m_iCurCH = std::clamp<int>(prmField(r, 17), 0, 1);
    m_iPresetCurCH = k.m_iCurCH;
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 4; ++i) k.m_KnobInfoTbl.LCur[ch][i] = {prmField(r, 52 + ch * 8 + i * 2), prmField(r, 53 + ch * 8 + i * 2)};
        k.m_KnobInfoTbl.Trig[ch] = {prmField(r, 68 + ch * 2), prmField(r, 69 + ch * 2)};
        k.m_KnobInfoTbl.StaTrig[ch] = {prmField(r, 85 + ch * 2), prmField(r, 86 + ch * 2)};
        k.m_KnobInfoTbl.StoTrig[ch] = {prmField(r, 97 + ch * 2), prmField(r, 98 + ch * 2)};
    }
    // The trigger position comes from where the knob stands, not from line 29.
    m_set.m_iTrigT = std::clamp(trigTOfLeft(k.knobMovingPos(kKnobTrigT)), 0, 499);
    m_set.m_Rp = m_set.m_RpBk = 512 - m_set.m_iTrigT;
    m_set.m_bRollMode = false;
    applyRollToKnob(m_set.applyRollRule(true));
    m_set.updateRollF();

    m_set.m_iDispWave = (prmField(r, 72) >= 0 && prmField(r, 72) <= 2) ? int(prmField(r, 72)) : 2;
    m_ActiveTab = std::clamp<int>(prmField(r, 73), 0, 1);
    m_iAutoMeasure = m_iAutoMeasureBk = std::clamp<int>(prmField(r, 113), 0, 3);
    m_iLCursorInfo = std::clamp<int>(prmField(r, 16), 0, 3);
    m_screen->syncKnobs();
}

TPrmRecord TfrmMain::collectPrmRecord() const
{
    TPrmRecord r = m_prm;  // lines owned by other windows keep what was loaded
    const TScopeKnobs& k = m_screen->knobs();
    r.m_LocaleKind = m_LocaleKind;
    prmField(r, 1) = k.knobMovingPos(kKnobOfsCH1);
    prmField(r, 2) = k.knobMovingPos(kKnobOfsCH2);
    prmField(r, 3) = m_set.m_bRollMode ? 512 - m_set.m_RpBk + kGraphLeft - 5 : k.knobMovingPos(kKnobTrigT);
    prmField(r, 4) = k.knobMovingPos(kKnobTrigLV);
    prmField(r, 5) = k.knobMovingPos(kKnobY1);
    prmField(r, 6) = k.knobMovingPos(kKnobY2);
    prmField(r, 7) = k.knobMovingPos(kKnobX1);
    prmField(r, 8) = k.knobMovingPos(kKnobX2);
    prmField(r, 9) = m_set.m_iSampRate;
    prmField(r, 10) = m_set.m_icmbCh1VIdx;
    prmField(r, 11) = m_set.m_icmbCh2VIdx;
    prmField(r, 12) = m_set.m_icmbACDC1;
    prmField(r, 13) = m_set.m_icmbACDC2;
    prmField(r, 14) = m_set.m_icmbTrigKind;
    prmField(r, 15) = m_set.m_icmbTrigCH;
    prmField(r, 16) = m_iLCursorInfo;
    prmField(r, 17) = k.m_iCurCH;
    for (int i = 0; i < 4; ++i) {
        prmField(r, 18 + i) = m_set.m_iTrigEdge[i];
        prmField(r, 81 + i) = m_set.m_iTrigStaEdge[i];
        prmField(r, 93 + i) = m_set.m_iTrigStoEdge[i];
    }
    prmField(r, 22) = k.m_tblCurPos.CX1;
    prmField(r, 23) = k.m_tblCurPos.CX2;
    prmField(r, 24) = k.m_tblCurPos.CY1;
    prmField(r, 25) = k.m_tblCurPos.CY2;
    prmField(r, 26) = m_set.m_iOfsPos[0];
    prmField(r, 27) = m_set.m_iOfsPos[1];
    prmField(r, 28) = m_set.m_iTrigLVtbl.m_iLVPos[std::clamp(m_set.m_icmbTrigCH, 0, 3)];
    prmField(r, 29) = m_set.m_iTrigT;
    prmField(r, 30) = m_set.m_icmbProbeScale1;
    prmField(r, 31) = m_set.m_icmbProbeScale2;
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 4; ++i) {
            prmField(r, 52 + ch * 8 + i * 2) = k.m_KnobInfoTbl.LCur[ch][i].left;
            prmField(r, 53 + ch * 8 + i * 2) = k.m_KnobInfoTbl.LCur[ch][i].top;
        }
        prmField(r, 68 + ch * 2) = k.m_KnobInfoTbl.Trig[ch].left;
        prmField(r, 69 + ch * 2) = k.m_KnobInfoTbl.Trig[ch].top;
        prmField(r, 85 + ch * 2) = k.m_KnobInfoTbl.StaTrig[ch].left;
        prmField(r, 86 + ch * 2) = k.m_KnobInfoTbl.StaTrig[ch].top;
        prmField(r, 97 + ch * 2) = k.m_KnobInfoTbl.StoTrig[ch].left;
        prmField(r, 98 + ch * 2) = k.m_KnobInfoTbl.StoTrig[ch].top;
    }
    prmField(r, 72) = m_set.m_iDispWave;
    prmField(r, 73) = m_ActiveTab;
    prmField(r, 105) = x();
    prmField(r, 106) = y();
    prmField(r, 113) = m_set.m_iMode == kModeScope ? m_iAutoMeasure : m_iAutoMeasureBk;
    prmField(r, 114) = m_set.m_iSensor;
    return r;
}

bool TfrmMain::LoadPrmFile(const QString& path, int mode)
{
    refillTimeBaseList();
    TPrmRecord lines = mode == 0 ? TPrmRecord() : collectPrmRecord();
    const QString language = lines.m_LocaleKind;
    PrmReadOptions opt;
    opt.superUser = m_set.m_bSuperU;
    m_bPrmFReading = true;
    const PrmLoadResult res = varnelta::LoadPrmFile(path, mode, lines, opt);
    if (mode != 0) lines.m_LocaleKind = language;  // an import leaves the language alone
    if (!res.fileFound) {
        m_bPrmFReading = false;
        return true;
    }
    if (res.errMsg != 0) SendErrMsg(res.errMsg);
    if (!res.prmFRight) m_bPrmFRight = false;
    if (res.errMsg != 6 && (res.prmFRight || mode == 1)) {
        // Lines applied before a bad line of an import stay applied.
        if (mode == 0 && !lines.m_LocaleKind.isEmpty()) m_LocaleKind = lines.m_LocaleKind;
        m_prm = lines;
        applyPrmRecord(lines);
    }
    m_bPrmFReading = false;
    return res.prmFRight;
}

bool TfrmMain::WritePrmFile(const QString& path)
{
    QString error;
    if (!varnelta::WritePrmFile(path, collectPrmRecord(), &error)) {
        qWarning("Settings file %s not written: %s", qPrintable(path), qPrintable(error));
        return false;
    }
    return true;
}

void TfrmMain::refreshAfterSettings()
{
    refreshSelectorsFromSettings();
    SetTrigCH();
    setComboIndex(m_ui.cmbTrigCH, m_set.m_icmbTrigCH);
    SetTrigInfo();
    propDispWave(m_set.m_iDispWave);
    SetLCursor(m_iLCursorInfo);
    propAutoMeasure(m_iAutoMeasure);
    CALCULATION();
}

QString TfrmMain::fileDialog(bool save, int kind, const QString& proposedName)
{
    const MsgLookup lookup = [this](const QString& id) { return m_svc.lookupMsg(id); };
    FileDialogSpec spec = save ? SaveDlgBoxInit(kind, lookup) : OpenDlgBoxInit(kind, lookup);
    if (!proposedName.isNull()) spec.fileName = proposedName;
    gbDlgOpen = true;
    const std::optional<QString> chosen = m_svc.ui().fileDialog(spec);
    gbDlgOpen = false;
    return chosen.value_or(QString());
}

void TfrmMain::btnExpClick()
{
    if (gbUiBusy) return;
    gbUiBusy = true;
    SetpropGTimer(false);
    const QString file = fileDialog(true, 4, QString());
    if (!file.isEmpty()) {
        if (chkFileLock(file, 1)) {
            SendAlertMsg(102);
        } else if (WritePrmFile(file)) {
            SendInfoMsg(102);
        } else {
            SendAlertMsg(102);
        }
    }
    gbUiBusy = false;
    SetpropGTimer(true);
}

void TfrmMain::btnImpClick()
{
    if (gbUiBusy) return;
    gbUiBusy = true;
    SetpropGTimer(false);
    int result = 1;
    const QString file = fileDialog(false, 2, QString());
    if (!file.isEmpty()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly) || chkFileLock(file, 0)) {
            result = 105;
        } else {
            f.close();
            LoadPrmFile(file, 1);
            if (!m_bPrmFRight) {
                m_bPrmFRight = true;
                result = 1;
            } else {
                refreshAfterSettings();
                SendInfoMsg(103);
                m_set.m_iM_ComF = 1;
                m_set.m_iOTComF = 1;
                result = 0;
            }
        }
    }
    if (result == 0) {
        m_ui.btnSnap->setEnabled(false);
        m_ui.btnCSV->setEnabled(false);
    }
    m_bFFTTrigCatch = false;
    gbUiBusy = false;
    SetpropGTimer(true);
    if (result == 0) {
        if (m_bOnline) m_set.requestSimpleCommand(3);
        UpDateDisp(kStatRun);
        SetWaveState(0);
    } else if (result > 1) {
        SendErrMsg(result);
    }
}

}  // namespace varnelta::mainwin
