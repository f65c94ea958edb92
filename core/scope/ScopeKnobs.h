// The knobs of the waveform screen without any widget: their positions (form coordinates), the
// values they stand for, the per-channel knob memory and what dragging or releasing a knob does to
// the oscilloscope settings. The knob widgets only mirror the positions kept here.
//
// Works on the settings model (TScopeSettings) of the main form: offsets, trigger levels,
// trigger position and the command request flags live there; the cursor and knob-memory fields
// of the screen live here. QtCore only (through the settings model), no widgets.
#ifndef VARNELTA_SCOPE_KNOBS_H
#define VARNELTA_SCOPE_KNOBS_H

#include "ScreenGeometry.h"
#include "ScopeSettings.h"

#include <cstdint>

namespace varnelta {

// One remembered knob position (left, top) in form coordinates.
struct TKnobPoint {
    int32_t left = 0;
    int32_t top = 0;
    friend bool operator==(const TKnobPoint&, const TKnobPoint&) = default;
};

// Index of a cursor knob inside a channel's LCur entry.
enum LCurKnob { kLCurX1 = 0, kLCurX2 = 1, kLCurY1 = 2, kLCurY2 = 3 };

// Kind of level knob for the knob memory: 0 trigger level, 1 logger start, 2 logger stop.
enum LevelKind { kLevelTrig = 0, kLevelStart = 1, kLevelStop = 2 };

// Remembered knob positions per channel (index 0 CH1, 1 CH2).
struct TKnobInfoTbl {
    TKnobPoint LCur[2][4];  // cursor knobs X1, X2, Y1, Y2
    TKnobPoint Trig[2];     // trigger-level knob
    TKnobPoint StaTrig[2];  // logger start-level knob
    TKnobPoint StoTrig[2];  // logger stop-level knob
};

// Offset knob tops before the current drag.
struct TPreOfsKnob {
    int32_t CH1 = topOfOfsPos(127);
    int32_t CH2 = topOfOfsPos(127);
};

// Logger trigger selection that decides which level knob follows an offset change (the
// logging pattern `cmbDAQPat`, the trigger configuration `cmbTrigSet` and the start and stop
// trigger channels `cmbStartTCH`, `cmbStopTCH`).
struct TLogTrigSel {
    int iDAQPat = 0;   // 0 none, 1 start, 2 stop, 3 start and stop
    int iTrigSet = 0;  // 0 start trigger configured, 1 stop trigger configured
    int iStartCH = 0;  // 0 CH1, 1 CH2, 2 EXT, 3 EXT2
    int iStopCH = 0;
    // The start trigger is the one being set (pattern 1, or 3 with configuration 0).
    bool startActive() const { return iDAQPat == 1 || (iDAQPat == 3 && iTrigSet == 0); }
    // The stop trigger is the one being set (pattern 2, or 3 with configuration 1).
    bool stopActive() const { return iDAQPat == 2 || (iDAQPat == 3 && iTrigSet == 1); }
};

// What a knob operation asks the window to do besides what it already set in the settings.
struct TKnobEffect {
    bool recompute = false;      // recompute the value labels (CALCULATION)
    bool trigKnobMoved = false;  // the trigger-level knob moved
    bool requestedMO = false;    // m_iM_ComF was set
    bool requestedOT = false;    // m_iOTComF was set
};

class TScopeKnobs {
public:
    // The knobs start where the settings put them (placeKnobsFromSettings); the settings are not
    // changed. `settings` must outlive this object.
    explicit TScopeKnobs(TScopeSettings& settings, GraphOrigin origin = {});

    TScopeSettings& settings() { return m_s; }
    const TScopeSettings& settings() const { return m_s; }
    GraphOrigin origin() const { return m_g; }

    // Knob positions (form coordinates). The moving coordinate is the top of a vertically moving
    // knob and the left of a horizontally moving one; the other one is fixed.
    TKnobPoint knobPos(int knob) const { return m_pos[knob]; }
    int knobMovingPos(int knob) const;
    // Reference point inside the screen image: row of a vertical knob, column of a horizontal one.
    int knobRef(int knob) const;
    // Value of the knob's present position (offset position, level, m_iTrigT, CX or CY).
    int knobValue(int knob) const { return knobValueOfPos(knob, knobMovingPos(knob), m_g); }
    // Put a knob at a moving coordinate, clamped to its range; nothing else changes.
    void placeKnob(int knob, int pos);
    // Put a knob where it stands for `value` (clamped); nothing else changes.
    void placeKnobAtValue(int knob, int value);
    // Fixed coordinate of a knob (the left of a vertical knob, the top of a horizontal one).
    int knobFixedPos(int knob) const;
    void setKnobFixedPos(int knob, int pos);

    // Level (256 - reference row) that the trigger-level knob's present position stands for.
    int propTrigLVtop() const { return knobValue(kKnobTrigLV); }

    // Channel whose level the trigger-level knob of `kind` shows: the trigger source for kind 0,
    // the logger start / stop channel for kinds 1 and 2; -1 for EXT and EXT2.
    int levelKnobChannel(int kind) const;

    // Knob memory.
    void RecCurrPos(int iCH, int iKnob, int iLeft, int iTop);
    void SetCurrPos(int iCH);
    void RecTrigPos(int iKind, int iCH, int iLeft, int iTop);
    void SetTrigPos(int iKind, int iCH);
    void RecTrigPos_byOfs(int iDiff, int iKind, int iCH);

    // Start-up and Initialization: offset and level knobs at reference row 128, trigger-time
    // knob at column 251, X1 at 0, X2 at 500, Y1 at height 256, Y2 at 0, remembered for both
    // channels; offsets 127, all trigger levels 128, m_Rp = m_RpBk = 262, cursor values from the
    // knobs.
    void placeInitialKnobs();
    // Knobs placed for the present settings without changing them: offset knobs at m_iOfsPos,
    // level knobs and their memories at the levels of CH1/CH2 (the visible ones at the source's
    // and the start/stop channels' levels), the trigger-time knob at m_iTrigT; cursor knobs at
    // their initial places, remembered for both channels.
    void placeKnobsFromSettings();

    // Dragging (the knob follows the pointer, clamped). Only the trigger-time knob changes
    // settings while it moves: m_iTrigT and m_Rp = m_RpBk = 512 - m_iTrigT follow it.
    void dragKnob(int knob, int pos);
    // Release of a knob at its present position.
    TKnobEffect releaseKnob(int knob);

    // Offset of a channel set to `pos` (0..255) by other means than a drag (offset reset,
    // settings reply): the knob goes there and the levels follow as for a drag. With `request`
    // it also requests MO (and OT when the channel is the trigger source) as a drag does; a
    // settings reply passes false, since the oscilloscope set-up that follows sends both.
    TKnobEffect applyOffsetPos(int ch, int pos, bool request = true);
    // Trigger level of a channel from a settings reply: the channel's remembered trigger-level
    // knob goes to the row of `value` and, when the channel is the source, the knob with it.
    void applyLevel(int ch, int value);
    // "Offset reset" of a channel: offset position 127 (reference row 128).
    TKnobEffect resetOffset(int ch) { return applyOffsetPos(ch, 127); }

    // Trigger-time knob placed from m_iTrigT (after the roll rule or a settings change).
    void syncTrigTKnob();
    // Offset knobs placed from m_iOfsPos, m_PreOfsPos set to their tops (settings applied).
    void syncOffsetKnobs();

    // Trigger source changed (cmbTrigCHSelect step 3): for CH1 or CH2 the trigger-level knob goes
    // to the channel's remembered position and the channel's level is taken from it.
    void triggerSourceChanged();
    // Displayed channels (propDispWave) 0, 1 or 2: for one channel only, a trigger source on the
    // hidden channel switches to the shown one, the trigger-level knob moves to the shown
    // channel's remembered position, the cursor channel is forced to it and OT is requested.
    TKnobEffect applyDispWave(int n);
    // Cursor pattern shown (propLCursor), the pattern chosen in the oscilloscope mode
    // (cmbCurDispPat: also kept in m_iLCursorInfo) and the cursor channel (cmbCurDispCH: the
    // cursor knobs go to the channel's remembered positions).
    void setCursorPattern(int pattern);
    void selectCursorPattern(int pattern);
    void setCursorChannel(int ch);

    // Fields of the screen.
    TInGraphPos m_tblCurPos;
    TKnobInfoTbl m_KnobInfoTbl;
    TPreOfsKnob m_PreOfsPos;
    int m_iCurPat = 0;        // cursor pattern 0 INVISIBLE, 1 X ONLY, 2 Y ONLY, 3 BOTH
    int m_iLCursorInfo = 0;   // the pattern kept for the oscilloscope mode
    int m_iCurCH = 0;         // cursor channel (cmbCurDispCH): 0 CH1, 1 CH2
    TLogTrigSel m_LogTrig;    // logger trigger selection (logger mode)

private:
    static int preOfs(const TPreOfsKnob& p, int ch) { return ch == 0 ? p.CH1 : p.CH2; }
    static void setPreOfs(TPreOfsKnob& p, int ch, int v) { (ch == 0 ? p.CH1 : p.CH2) = v; }
    TKnobPoint& memory(int iKind, int iCH);
    int* levelArray(int iKind);
    static int levelKnobOfKind(int iKind);
    // The level knobs follow an offset moved by d rows (drag, reset, settings reply).
    void levelsFollowOffset(int ch, int d, TKnobEffect& fx);

    TScopeSettings& m_s;
    GraphOrigin m_g;
    TKnobPoint m_pos[kKnobCount];
};

}  // namespace varnelta

#endif
