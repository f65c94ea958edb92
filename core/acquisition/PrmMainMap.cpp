/*
 * Moves settings between a flat file record and the live scope, knob and window models, in both
 * directions. Loading brings stored values into range, places the knobs, and then derives cursor
 * values, trigger position and roll state from the placed knobs, so that order matters. Saving
 * starts from a copy of an existing record and overwrites what the models own. Both directions use
 * the same small helpers to find a knob's slot in the record's integer table.
 */
#include "PrmMainMap.h"

#include "PrmScopeMap.h"

#include <algorithm>

namespace varnelta {

namespace {
// The knob memory in the record: cursor knobs per channel, then level knobs per channel.
int32_t& lcur(TPrmRecord& r, int ch, int knob, bool top)
{
    // Each knob takes two neighbouring slots, left then top, so knob 3's top is slot 7 from the
    // channel's base.
    return r.m_KnobInfoTbl[(ch == 0 ? kPrmKnobCH1 : kPrmKnobCH2) + knob * 2 + (top ? 1 : 0)];
}
int32_t lcur(const TPrmRecord& r, int ch, int knob, bool top)
{
    return r.m_KnobInfoTbl[(ch == 0 ? kPrmKnobCH1 : kPrmKnobCH2) + knob * 2 + (top ? 1 : 0)];
}
TKnobPoint level(const TPrmRecord& r, int first, int ch)
{
    return {r.m_KnobInfoTbl[first + ch * 2], r.m_KnobInfoTbl[first + ch * 2 + 1]};
}
void storeLevel(TPrmRecord& r, int first, int ch, const TKnobPoint& p)
{
    r.m_KnobInfoTbl[first + ch * 2] = p.left;
    r.m_KnobInfoTbl[first + ch * 2 + 1] = p.top;
}
}  // namespace

void applyPrmRecord(const TPrmRecord& rec, TScopeSettings& scope, TScopeKnobs& knobs, TMainViewPrm& view,
                    bool takeLanguage)
{
    applyPrmToScope(rec, scope);
    scope.m_iSensor = std::clamp<int>(scope.m_iSensor, 0, kSensorCount - 1);
    // Runs after the record is applied, because the stored source may be one that only m_bSuperU
    // permits.
    if (scope.m_icmbTrigCH == kTrigEXT2 && !scope.m_bSuperU)
        scope.m_icmbTrigCH = kTrigEXT;
    // Not a clamp to the nearest value: anything outside 0 to 2 becomes 2, so both -1 and the
    // display-lock value 3 load as 2.
    if (scope.m_iDispWave < 0 || scope.m_iDispWave > 2)
        scope.m_iDispWave = 2;

    knobs.placeKnob(kKnobOfsCH1, rec.imgOfsCH1Top);
    knobs.placeKnob(kKnobOfsCH2, rec.imgOfsCH2Top);
    // Read back from the knob model instead of the record, so the remembered offsets match where
    // the knobs stand.
    knobs.m_PreOfsPos.CH1 = knobs.knobMovingPos(kKnobOfsCH1);
    knobs.m_PreOfsPos.CH2 = knobs.knobMovingPos(kKnobOfsCH2);
    knobs.placeKnob(kKnobTrigT, rec.imgTrigTLeft);
    knobs.placeKnob(kKnobTrigLV, rec.imgTrigLVTop);
    knobs.placeKnob(kKnobY1, rec.imgY1Top);
    knobs.placeKnob(kKnobY2, rec.imgY2Top);
    knobs.placeKnob(kKnobX1, rec.imgX1Left);
    knobs.placeKnob(kKnobX2, rec.imgX2Left);
    // The cursor values follow the cursor knobs just placed: a freshly written file stores
    // CY1 0 and CY2 256 while its knobs stand with Y1 at the top and Y2 at the bottom.
    knobs.m_tblCurPos = {knobs.knobValue(kKnobX1), knobs.knobValue(kKnobX2), knobs.knobValue(kKnobY1),
                         knobs.knobValue(kKnobY2)};
    knobs.m_iCurCH = std::clamp<int>(rec.cmbCurDispCH, 0, 1);
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 4; ++i)
            knobs.m_KnobInfoTbl.LCur[ch][i] = {lcur(rec, ch, i, false), lcur(rec, ch, i, true)};
        knobs.m_KnobInfoTbl.Trig[ch] = level(rec, kPrmKnobTrigLV, ch);
        knobs.m_KnobInfoTbl.StaTrig[ch] = level(rec, kPrmKnobStaLV, ch);
        knobs.m_KnobInfoTbl.StoTrig[ch] = level(rec, kPrmKnobStoLV, ch);
    }
    // The trigger position comes from where the knob stands, not from the stored m_iTrigT.
    scope.m_iTrigT = std::clamp(trigTOfLeft(knobs.knobMovingPos(kKnobTrigT)), 0, 499);
    // The two values always add up to 512: a trigger position of 200 gives 312. collectPrmRecord
    // relies on this to recover the position from m_RpBk in roll display.
    scope.m_Rp = scope.m_RpBk = 512 - scope.m_iTrigT;
    // Cleared first so that the roll rule starts from the loaded settings, not from the display
    // state before the load.
    scope.m_bRollMode = false;
    scope.applyRollRule(true);
    scope.updateRollF();

    // An empty stored language leaves the current one in place.
    if (takeLanguage && !rec.m_LocaleKind.isEmpty())
        view.m_LocaleKind = rec.m_LocaleKind;
    view.m_ActiveTab = std::clamp<int>(rec.m_ActiveTab, 0, 1);
    view.m_iAutoMeasure = view.m_iAutoMeasureBk = std::clamp<int>(rec.m_iAutoMeasure, 0, 3);
    view.m_iLCursorInfo = std::clamp<int>(rec.m_iLCursorInfo, 0, 3);
    view.iMainLeft = rec.m_PosTbl.iMainLeft;
    view.iMainTop = rec.m_PosTbl.iMainTop;
}

TPrmRecord collectPrmRecord(const TPrmRecord& base, const TScopeSettings& scope, const TScopeKnobs& knobs,
                            const TMainViewPrm& view)
{
    // Fields not assigned below keep their values from base, so passing an empty record would lose
    // them.
    TPrmRecord r = base;
    storeScopeToPrm(scope, r);
    r.m_LocaleKind = view.m_LocaleKind;
    r.imgOfsCH1Top = knobs.knobMovingPos(kKnobOfsCH1);
    r.imgOfsCH2Top = knobs.knobMovingPos(kKnobOfsCH2);
    // In roll display the knob stands at the left edge; the file keeps the place it had before.
    r.imgTrigTLeft = scope.m_bRollMode ? 512 - scope.m_RpBk + kGraphLeft - 5 : knobs.knobMovingPos(kKnobTrigT);
    r.imgTrigLVTop = knobs.knobMovingPos(kKnobTrigLV);
    r.imgY1Top = knobs.knobMovingPos(kKnobY1);
    r.imgY2Top = knobs.knobMovingPos(kKnobY2);
    r.imgX1Left = knobs.knobMovingPos(kKnobX1);
    r.imgX2Left = knobs.knobMovingPos(kKnobX2);
    r.m_iLCursorInfo = view.m_iLCursorInfo;
    r.cmbCurDispCH = knobs.m_iCurCH;
    r.m_tblCurPos = knobs.m_tblCurPos;
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 4; ++i) {
            lcur(r, ch, i, false) = knobs.m_KnobInfoTbl.LCur[ch][i].left;
            lcur(r, ch, i, true) = knobs.m_KnobInfoTbl.LCur[ch][i].top;
        }
        storeLevel(r, kPrmKnobTrigLV, ch, knobs.m_KnobInfoTbl.Trig[ch]);
        storeLevel(r, kPrmKnobStaLV, ch, knobs.m_KnobInfoTbl.StaTrig[ch]);
        storeLevel(r, kPrmKnobStoLV, ch, knobs.m_KnobInfoTbl.StoTrig[ch]);
    }
    r.m_ActiveTab = view.m_ActiveTab;
    r.m_PosTbl.iMainLeft = view.iMainLeft;
    r.m_PosTbl.iMainTop = view.iMainTop;
    // Outside the oscilloscope the active measurement may be switched off, so the kept choice is
    // saved instead.
    r.m_iAutoMeasure = scope.m_iMode == kModeScope ? view.m_iAutoMeasure : view.m_iAutoMeasureBk;
    return r;
}

}  // namespace varnelta
