/*
 * Keeps the position of each screen knob and translates between positions, the oscilloscope
 * settings and a memory of positions per channel. A drag moves a knob through dragKnob;
 * releaseKnob then writes the result to the settings and memory, sets the command request flags
 * and returns what the window still has to do. Values are mostly read back from the clamped
 * position, so settings and knobs agree. One level knob serves both channels, so a channel that is
 * not shown lives only in the memory until SetTrigPos brings it back.
 */
#include "ScopeKnobs.h"

#include <algorithm>

namespace varnelta {

namespace {

// Fixed coordinate of each knob relative to the screen position.
int defaultFixedPos(int knob, GraphOrigin g)
{
    // Each result keeps the knob's designed distance from the screen edge, so moving the graph
    // origin moves the knobs with it. Vertical knobs get a left here, horizontal ones a top.
    switch (knob) {
    case kKnobOfsCH1:
        return g.left + (kOfsCH1Left - kGraphLeft);
    case kKnobOfsCH2:
        return g.left + (kOfsCH2Left - kGraphLeft);
    case kKnobTrigLV:
    case kKnobTrigStaLV:
    case kKnobTrigStoLV:
        return g.left + (kTrigLVLeft - kGraphLeft);
    case kKnobTrigT:
        return g.top + (kTrigTTop - kGraphTop);
    case kKnobX1:
    case kKnobX2:
        return g.top + (kCursorXTop - kGraphTop);
    default:  // Y1, Y2
        return g.left + (kCursorYLeft - kGraphLeft);
    }
}

constexpr int lcurKnob(int iKnob)
{
    // Translates a cursor index of the memory table into the knob index used by m_pos; anything
    // but the first three gives Y2.
    return iKnob == kLCurX1 ? kKnobX1 : iKnob == kLCurX2 ? kKnobX2 : iKnob == kLCurY1 ? kKnobY1 : kKnobY2;
}

}  // namespace

TScopeKnobs::TScopeKnobs(TScopeSettings& settings, GraphOrigin origin) : m_s(settings), m_g(origin)
{
    // The fixed coordinates must be in place before placeKnobsFromSettings, because it copies
    // whole points, left and top, into the knob memory.
    for (int k = 0; k < kKnobCount; ++k) {
        if (knobMovesVertically(k))
            m_pos[k].left = defaultFixedPos(k, m_g);
        else
            m_pos[k].top = defaultFixedPos(k, m_g);
    }
    placeKnobsFromSettings();
}

int TScopeKnobs::knobMovingPos(int knob) const
{
    return knobMovesVertically(knob) ? m_pos[knob].top : m_pos[knob].left;
}

int TScopeKnobs::knobRef(int knob) const
{
    return knobMovesVertically(knob) ? refRowOfTop(m_pos[knob].top, m_g)
                                     : refColOfLeft(m_pos[knob].left, m_g);
}

void TScopeKnobs::placeKnob(int knob, int pos)
{
    const int p = clampKnobPos(knob, pos, m_g);
    if (knobMovesVertically(knob))
        m_pos[knob].top = p;
    else
        m_pos[knob].left = p;
}

void TScopeKnobs::placeKnobAtValue(int knob, int value)
{
    // The value is clamped before it is converted, and placeKnob clamps the resulting position
    // again.
    const ValueRange r = knobValueRange(knob);
    placeKnob(knob, knobPosOfValue(knob, std::clamp(value, r.min, r.max), m_g));
}

int TScopeKnobs::knobFixedPos(int knob) const
{
    return knobMovesVertically(knob) ? m_pos[knob].left : m_pos[knob].top;
}

void TScopeKnobs::setKnobFixedPos(int knob, int pos)
{
    if (knobMovesVertically(knob))
        m_pos[knob].left = pos;
    else
        m_pos[knob].top = pos;
}

int TScopeKnobs::levelKnobChannel(int kind) const
{
    // Kinds other than trigger and start read the stop channel. Selections 2 and 3 (EXT, EXT2)
    // become -1, which callers must check before using the result as an index.
    int ch = kind == kLevelTrig    ? m_s.m_icmbTrigCH
             : kind == kLevelStart ? m_LogTrig.iStartCH
                                   : m_LogTrig.iStopCH;
    return (ch == 0 || ch == 1) ? ch : -1;
}

int TScopeKnobs::levelKnobOfKind(int iKind)
{
    return iKind == kLevelStart ? kKnobTrigStaLV : iKind == kLevelStop ? kKnobTrigStoLV : kKnobTrigLV;
}

// Returns a reference into the table, so callers can assign through it. A channel other than 1
// uses the CH1 slot.
TKnobPoint& TScopeKnobs::memory(int iKind, int iCH)
{
    const int ch = iCH == 1 ? 1 : 0;
    if (iKind == kLevelStart)
        return m_KnobInfoTbl.StaTrig[ch];
    if (iKind == kLevelStop)
        return m_KnobInfoTbl.StoTrig[ch];
    return m_KnobInfoTbl.Trig[ch];
}

// Points into the settings themselves: writing through the result changes the stored levels.
int* TScopeKnobs::levelArray(int iKind)
{
    if (iKind == kLevelStart)
        return m_s.m_iTrigLVtbl.m_iStaLVPos;
    if (iKind == kLevelStop)
        return m_s.m_iTrigLVtbl.m_iStoLVPos;
    return m_s.m_iTrigLVtbl.m_iLVPos;
}

// Knob memory -------------------------------------------------------------------------------------

void TScopeKnobs::RecCurrPos(int iCH, int iKnob, int iLeft, int iTop)
{
    if (iKnob < kLCurX1 || iKnob > kLCurY2)
        return;
    m_KnobInfoTbl.LCur[iCH == 1 ? 1 : 0][iKnob] = {iLeft, iTop};
}

// Moves all four cursor knobs to the channel's remembered places, then reads the cursor values
// back, so m_tblCurPos reflects the clamped positions. The memory itself is not changed.
void TScopeKnobs::SetCurrPos(int iCH)
{
    const int ch = iCH == 1 ? 1 : 0;
    for (int i = kLCurX1; i <= kLCurY2; ++i) {
        const int k = lcurKnob(i);
        const TKnobPoint& p = m_KnobInfoTbl.LCur[ch][i];
        placeKnob(k, knobMovesVertically(k) ? p.top : p.left);
    }
    m_tblCurPos.CX1 = knobValue(kKnobX1);
    m_tblCurPos.CX2 = knobValue(kKnobX2);
    m_tblCurPos.CY1 = knobValue(kKnobY1);
    m_tblCurPos.CY2 = knobValue(kKnobY2);
}

void TScopeKnobs::RecTrigPos(int iKind, int iCH, int iLeft, int iTop)
{
    memory(iKind, iCH) = {iLeft, iTop};
}

// Restores the remembered row to the visible knob and then takes the level from the knob,
// overwriting the level in the settings. Callers that have a new position must record it in the
// memory first.
void TScopeKnobs::SetTrigPos(int iKind, int iCH)
{
    const int ch = iCH == 1 ? 1 : 0;
    const int knob = levelKnobOfKind(iKind);
    placeKnob(knob, memory(iKind, ch).top);
    levelArray(iKind)[ch] = knobValue(knob);
}

// Only the memory changes here; SetTrigPos has to follow if the visible knob and the level are to
// move too. With CH1 as trigger source, a shift of 10 for CH2 turns a remembered top of 200 into
// 210, range permitting, while the knob stays put.
void TScopeKnobs::RecTrigPos_byOfs(int iDiff, int iKind, int iCH)
{
    const int ch = iCH == 1 ? 1 : 0;
    const int knob = levelKnobOfKind(iKind);
    // The knob itself stands for this channel's level only while it shows this channel; for the
    // other channel its remembered position is the one to move, so each channel's level keeps
    // its place relative to its own zero line.
    const int base = levelKnobChannel(iKind) == ch ? m_pos[knob].top : memory(iKind, ch).top;
    TKnobPoint& mem = memory(iKind, ch);
    mem.left = m_pos[knob].left;
    // A shift past the end of the range is cut off, and a later shift back starts from the cut
    // position.
    mem.top = clampKnobPos(knob, base + iDiff, m_g);
}

// Placement ----------------------------------------------------------------------------------------

void TScopeKnobs::placeInitialKnobs()
{
    // Offset 127 and level 128 both stand for reference row 128, so the offset and level knobs
    // start level with each other.
    placeKnobAtValue(kKnobOfsCH1, 127);
    placeKnobAtValue(kKnobOfsCH2, 127);
    placeKnobAtValue(kKnobTrigLV, 128);
    placeKnobAtValue(kKnobTrigStaLV, 128);
    placeKnobAtValue(kKnobTrigStoLV, 128);
    placeKnobAtValue(kKnobTrigT, 250);
    placeKnobAtValue(kKnobX1, 0);
    placeKnobAtValue(kKnobX2, 500);
    placeKnobAtValue(kKnobY1, 256);
    placeKnobAtValue(kKnobY2, 0);
    // The memories are copied from the knobs just placed, so this loop must come after the
    // placing; both channels start out identical.
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = kLCurX1; i <= kLCurY2; ++i)
            m_KnobInfoTbl.LCur[ch][i] = m_pos[lcurKnob(i)];
        m_KnobInfoTbl.Trig[ch] = m_pos[kKnobTrigLV];
        m_KnobInfoTbl.StaTrig[ch] = m_pos[kKnobTrigStaLV];
        m_KnobInfoTbl.StoTrig[ch] = m_pos[kKnobTrigStoLV];
        m_s.m_iOfsPos[ch] = 127;
    }
    // The base for the next offset change; with it equal to the present tops, no level shifts
    // until an offset knob moves.
    m_PreOfsPos.CH1 = m_pos[kKnobOfsCH1].top;
    m_PreOfsPos.CH2 = m_pos[kKnobOfsCH2].top;
    for (int s = 0; s < 4; ++s) {
        m_s.m_iTrigLVtbl.m_iLVPos[s] = 128;
        m_s.m_iTrigLVtbl.m_iStaLVPos[s] = 128;
        m_s.m_iTrigLVtbl.m_iStoLVPos[s] = 128;
    }
    m_s.m_iTrigT = 250;
    // 512 - 250 gives a window start of 262, in both fields.
    m_s.m_Rp = m_s.m_RpBk = windowStartOfTrigT(250);
    m_tblCurPos = {knobValue(kKnobX1), knobValue(kKnobX2), knobValue(kKnobY1), knobValue(kKnobY2)};
}

void TScopeKnobs::placeKnobsFromSettings()
{
    placeKnobAtValue(kKnobX1, 0);
    placeKnobAtValue(kKnobX2, 500);
    placeKnobAtValue(kKnobY1, 256);
    placeKnobAtValue(kKnobY2, 0);
    const TTrigLVtbl& lv = m_s.m_iTrigLVtbl;
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = kLCurX1; i <= kLCurY2; ++i)
            m_KnobInfoTbl.LCur[ch][i] = m_pos[lcurKnob(i)];
        // Rows are computed straight from the stored levels, since one knob cannot stand at both
        // channels' levels. The start and stop memories share the trigger knob's left and range.
        const int left = m_pos[kKnobTrigLV].left;
        m_KnobInfoTbl.Trig[ch] = {left, clampKnobPos(kKnobTrigLV, topOfLevel(lv.m_iLVPos[ch], m_g), m_g)};
        m_KnobInfoTbl.StaTrig[ch] = {left, clampKnobPos(kKnobTrigLV, topOfLevel(lv.m_iStaLVPos[ch], m_g), m_g)};
        m_KnobInfoTbl.StoTrig[ch] = {left, clampKnobPos(kKnobTrigLV, topOfLevel(lv.m_iStoLVPos[ch], m_g), m_g)};
    }
    m_tblCurPos = {knobValue(kKnobX1), knobValue(kKnobX2), knobValue(kKnobY1), knobValue(kKnobY2)};
    syncOffsetKnobs();
    const int src = levelKnobChannel(kLevelTrig);
    // An external source has no level of its own here, so the knob rests at CH1's remembered row.
    // SetTrigPos is avoided because it would write a level to the settings.
    placeKnob(kKnobTrigLV, m_KnobInfoTbl.Trig[src < 0 ? 0 : src].top);
    const int sta = levelKnobChannel(kLevelStart);
    placeKnob(kKnobTrigStaLV, m_KnobInfoTbl.StaTrig[sta < 0 ? 0 : sta].top);
    const int sto = levelKnobChannel(kLevelStop);
    placeKnob(kKnobTrigStoLV, m_KnobInfoTbl.StoTrig[sto < 0 ? 0 : sto].top);
    syncTrigTKnob();
}

void TScopeKnobs::syncTrigTKnob()
{
    placeKnobAtValue(kKnobTrigT, m_s.m_iTrigT);
}

void TScopeKnobs::syncOffsetKnobs()
{
    for (int ch = 0; ch < 2; ++ch) {
        const int knob = ch == 0 ? kKnobOfsCH1 : kKnobOfsCH2;
        placeKnobAtValue(knob, m_s.m_iOfsPos[ch]);
        // Bringing the base along keeps a settings change from being taken for a knob movement,
        // which would drag the levels with it at the next release.
        setPreOfs(m_PreOfsPos, ch, m_pos[knob].top);
    }
}

// Drags ----------------------------------------------------------------------------------------------

void TScopeKnobs::dragKnob(int knob, int pos)
{
    if (knob < 0 || knob >= kKnobCount)
        return;
    placeKnob(knob, pos);
    // The other knobs wait for releaseKnob, which needs m_PreOfsPos to still hold the offset
    // knob's top from before the drag.
    if (knob == kKnobTrigT) {
        m_s.m_iTrigT = knobValue(kKnobTrigT);
        m_s.m_Rp = m_s.m_RpBk = windowStartOfTrigT(m_s.m_iTrigT);
    }
}

void TScopeKnobs::levelsFollowOffset(int ch, int d, TKnobEffect& fx)
{
    // In logger mode only the trigger being set follows, and only if it watches this channel; the
    // normal trigger level is left alone.
    if (m_s.m_iMode == kModeLogger) {
        if (m_LogTrig.startActive() && m_LogTrig.iStartCH == ch) {
            RecTrigPos_byOfs(d, kLevelStart, ch);
            SetTrigPos(kLevelStart, ch);
        }
        if (m_LogTrig.stopActive() && m_LogTrig.iStopCH == ch) {
            RecTrigPos_byOfs(d, kLevelStop, ch);
            SetTrigPos(kLevelStop, ch);
        }
        return;
    }
    // The memory shifts even when this channel is not the source, so its level sits correctly
    // against its zero line once it is selected. The knob and the stored level follow only for the
    // source.
    RecTrigPos_byOfs(d, kLevelTrig, ch);
    if (m_s.m_icmbTrigCH == ch) {
        SetTrigPos(kLevelTrig, ch);
        fx.trigKnobMoved = true;
    }
}

TKnobEffect TScopeKnobs::applyOffsetPos(int ch, int pos, bool request)
{
    TKnobEffect fx;
    if (ch != 0 && ch != 1)
        return fx;
    const int knob = ch == 0 ? kKnobOfsCH1 : kKnobOfsCH2;
    placeKnobAtValue(knob, pos);
    const int top = m_pos[knob].top;
    // The whole distance since the last applied offset: the base was not touched during the drag.
    // A top going from 100 to 130 gives 30, and the levels shift by the same 30 rows.
    const int d = top - preOfs(m_PreOfsPos, ch);
    m_s.m_iOfsPos[ch] = knobValue(knob);
    if (request) {
        m_s.m_UseObjName = QString::fromLatin1(kKnobNames[knob]);
        m_s.m_iM_ComF = 1;
        fx.requestedMO = true;
    }
    levelsFollowOffset(ch, d, fx);
    fx.recompute = true;
    // Without this step the next change would count the same distance again.
    setPreOfs(m_PreOfsPos, ch, top);
    if (request && m_s.m_icmbTrigCH == ch) {
        m_s.m_iOTComF = 1;
        fx.requestedOT = true;
    }
    return fx;
}

void TScopeKnobs::applyLevel(int ch, int value)
{
    if (ch != 0 && ch != 1)
        return;
    // The clamped value is stored as it is, not read back from the knob, so a level outside the
    // knob's range would still be kept exactly.
    const int v = std::clamp(value, 0, 255);
    TKnobPoint& mem = memory(kLevelTrig, ch);
    mem.left = m_pos[kKnobTrigLV].left;
    mem.top = topOfLevel(v, m_g);
    m_s.m_iTrigLVtbl.m_iLVPos[ch] = v;
    if (levelKnobChannel(kLevelTrig) == ch)
        placeKnob(kKnobTrigLV, mem.top);
}

// Expects the knob to be at its final place already. Unknown knobs, and level knobs whose channel
// is external, return an effect with nothing set and leave the settings alone.
TKnobEffect TScopeKnobs::releaseKnob(int knob)
{
    TKnobEffect fx;
    switch (knob) {
    case kKnobOfsCH1:
    case kKnobOfsCH2:
        return applyOffsetPos(knob == kKnobOfsCH1 ? 0 : 1, knobValue(knob));
    case kKnobTrigLV: {
        const int ch = levelKnobChannel(kLevelTrig);
        if (ch < 0)
            return fx;
        RecTrigPos(kLevelTrig, ch, m_pos[knob].left, m_pos[knob].top);
        m_s.m_iTrigLVtbl.m_iLVPos[ch] = knobValue(knob);
        fx.recompute = true;
        m_s.m_UseObjName = QString::fromLatin1(kKnobNames[knob]);
        // The settings decide whether a new level is sent at once; the level itself is stored
        // either way.
        if (m_s.triggerChangeSendsOT()) {
            m_s.m_iOTComF = 1;
            fx.requestedOT = true;
        }
        return fx;
    }
    case kKnobTrigStaLV:
    case kKnobTrigStoLV: {
        const int kind = knob == kKnobTrigStaLV ? kLevelStart : kLevelStop;
        const int ch = levelKnobChannel(kind);
        if (ch < 0)
            return fx;
        RecTrigPos(kind, ch, m_pos[knob].left, m_pos[knob].top);
        levelArray(kind)[ch] = knobValue(knob);
        fx.recompute = true;
        return fx;
    }
    case kKnobTrigT:
        // Dragging the knob to where it already stands reruns the update of m_iTrigT and the
        // window start, so a release without a preceding drag also leaves them matching the knob.
        dragKnob(kKnobTrigT, m_pos[kKnobTrigT].left);
        fx.recompute = true;
        return fx;
    case kKnobX1:
    case kKnobX2:
    case kKnobY1:
    case kKnobY2: {
        const int i = knob == kKnobX1 ? kLCurX1 : knob == kKnobX2 ? kLCurX2 : knob == kKnobY1 ? kLCurY1 : kLCurY2;
        // Recording must come first, because SetCurrPos puts all four cursor knobs back from the
        // memory and would otherwise undo the move.
        RecCurrPos(m_iCurCH, i, m_pos[knob].left, m_pos[knob].top);
        SetCurrPos(m_iCurCH);
        fx.recompute = true;
        return fx;
    }
    default:
        return fx;
    }
}

// Selections -------------------------------------------------------------------------------------

void TScopeKnobs::triggerSourceChanged()
{
    // For an external source the knob and the stored levels stay as they were.
    const int ch = levelKnobChannel(kLevelTrig);
    if (ch >= 0)
        SetTrigPos(kLevelTrig, ch);
}

TKnobEffect TScopeKnobs::applyDispWave(int n)
{
    TKnobEffect fx;
    if (n < 0 || n > 2)
        return fx;
    m_s.m_iDispWave = n;
    // With both channels shown nothing is hidden, so source, level knob and cursor channel need no
    // change; only m_iDispWave is set.
    if (n == 2)
        return fx;
    // 1 - n is the hidden channel: showing CH1 (0) turns a source of CH2 (1) into CH1. An external
    // source matches neither channel and is kept.
    if (m_s.m_icmbTrigCH == 1 - n)
        m_s.m_icmbTrigCH = n;
    SetTrigPos(kLevelTrig, n);
    fx.trigKnobMoved = true;
    setCursorChannel(n);
    fx.recompute = true;
    m_s.m_iOTComF = 1;
    fx.requestedOT = true;
    return fx;
}

void TScopeKnobs::setCursorPattern(int pattern)
{
    m_iCurPat = std::clamp(pattern, 0, 3);
}

void TScopeKnobs::selectCursorPattern(int pattern)
{
    setCursorPattern(pattern);
    // Copies the clamped m_iCurPat, not the argument, so the kept pattern is also within 0 to 3.
    m_iLCursorInfo = m_iCurPat;
}

void TScopeKnobs::setCursorChannel(int ch)
{
    m_iCurCH = ch == 1 ? 1 : 0;
    // Moves the cursor knobs and refreshes their values, even when the channel has not changed.
    SetCurrPos(m_iCurCH);
}

}  // namespace varnelta
