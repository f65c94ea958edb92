// Pixel geometry of the waveform screen and its knobs: where the screen image sits on the main
// form, where each knob image sits, and the conversions between a knob's position (form
// coordinates, as the settings file stores them) and the value it stands for.
//
// Plain C++, no Qt: the arithmetic is unit-tested without a window.
#ifndef VARNELTA_SCREEN_GEOMETRY_H
#define VARNELTA_SCREEN_GEOMETRY_H

#include "CursorPos.h"
#include "ScopeTables.h"

#include <algorithm>

namespace varnelta {

// Screen image `ImgGraph`: 501 x 257 pixels, 10 x 8 divisions of 50 columns x 32 rows.
constexpr int kGraphWidth = 501;
constexpr int kGraphHeight = 257;
constexpr int kGraphDivX = 10;
constexpr int kGraphDivY = 8;
constexpr int kColsPerDiv = 50;
constexpr int kRowsPerDiv = 32;
constexpr int kScreenSamples = 500;   // samples shown per screen
constexpr int kTriggerIndex = 512;    // record index of the trigger point

// Displayed channels (`m_iDispWave`); 3 locks the display without changing the choice.
enum DispWave { kDispCH1 = 0, kDispCH2 = 1, kDispBoth = 2, kDispLocked = 3 };
// Waveform view of the filtered-signal panel: raw only, filtered only, both.
enum WaveView { kViewRaw = 0, kViewFiltered = 1, kViewBoth = 2 };

// Whether channel `ch` is drawn for a display choice.
constexpr bool channelDisplayed(int iDispWave, int ch)
{
    return iDispWave == kDispBoth || iDispWave == ch;
}

// Where the main form places the screen image (client coordinates).
constexpr int kGraphLeft = 92;
constexpr int kGraphTop = 17;

// Knob images: a knob that moves vertically is 12 wide and 13 high, one that moves horizontally
// 13 wide and 12 high; the reference point lies 6 pixels from the left or top edge.
constexpr int kKnobRef = 6;
constexpr int kKnobThin = 12;
constexpr int kKnobLong = 13;

// The knobs, in one enumeration so tables and memories can be indexed by it.
enum KnobId {
    kKnobOfsCH1 = 0,  // imgOfsCH1
    kKnobOfsCH2,      // imgOfsCH2
    kKnobTrigLV,      // imgTrigLV
    kKnobTrigStaLV,   // imgTrigStaLV (logger start level)
    kKnobTrigStoLV,   // imgTrigStoLV (logger stop level)
    kKnobTrigT,       // imgTrigT
    kKnobX1,          // imgX1
    kKnobX2,          // imgX2
    kKnobY1,          // imgY1
    kKnobY2,          // imgY2
    kKnobCount
};

// Control names of the knob images, indexed by KnobId.
constexpr const char* kKnobNames[kKnobCount] = {
    "imgOfsCH1", "imgOfsCH2", "imgTrigLV", "imgTrigStaLV", "imgTrigStoLV",
    "imgTrigT",  "imgX1",     "imgX2",     "imgY1",        "imgY2",
};

constexpr bool knobMovesVertically(int knob)
{
    return knob != kKnobTrigT && knob != kKnobX1 && knob != kKnobX2;
}

// Fixed coordinate of each knob (the left of a vertically moving knob, the top of a horizontally
// moving one), for the screen at (kGraphLeft, kGraphTop). The trigger-level knobs and the cursor
// knobs sit where the settings file expects them (left 628, left 597, top 276).
constexpr int kOfsCH1Left = kGraphLeft - kKnobThin;         // 80: directly left of the screen
constexpr int kOfsCH2Left = kGraphLeft - 2 * kKnobThin;     // 68
constexpr int kTrigLVLeft = 628;
constexpr int kCursorYLeft = 597;
constexpr int kCursorXTop = 276;
constexpr int kTrigTTop = kGraphTop - kKnobLong;            // 4: directly above the screen

// Conversions between knob positions (form coordinates) and values. `g` is the screen position;
// every function has the default placement so that settings-file values convert directly.
struct GraphOrigin {
    int left = kGraphLeft;
    int top = kGraphTop;
};

// Reference row / column of a knob inside the screen image.
constexpr int refRowOfTop(int top, GraphOrigin g = {}) { return top + kKnobRef - g.top; }
constexpr int topOfRefRow(int row, GraphOrigin g = {}) { return row - kKnobRef + g.top; }
constexpr int refColOfLeft(int left, GraphOrigin g = {}) { return left + kKnobRef - g.left; }
constexpr int leftOfRefCol(int col, GraphOrigin g = {}) { return col - kKnobRef + g.left; }

// Offset knob: offset position = reference row - 1 (0..255); the zero line lies at that row.
constexpr int ofsPosOfTop(int top, GraphOrigin g = {}) { return refRowOfTop(top, g) - 1; }
constexpr int topOfOfsPos(int pos, GraphOrigin g = {}) { return topOfRefRow(pos + 1, g); }

// Level knobs (trigger level, logger start/stop level): level = 256 - reference row (0..255).
constexpr int levelOfTop(int top, GraphOrigin g = {}) { return 256 - refRowOfTop(top, g); }
constexpr int topOfLevel(int level, GraphOrigin g = {}) { return topOfRefRow(256 - level, g); }

// Trigger-time knob: m_iTrigT = reference column - 1 (0..499).
constexpr int trigTOfLeft(int left, GraphOrigin g = {}) { return refColOfLeft(left, g) - 1; }
constexpr int leftOfTrigT(int trigT, GraphOrigin g = {}) { return leftOfRefCol(trigT + 1, g); }

// Cursor knobs: CX = reference column (0..500); CY = 256 - reference row (0..256).
constexpr int cursorXOfLeft(int left, GraphOrigin g = {}) { return refColOfLeft(left, g); }
constexpr int leftOfCursorX(int cx, GraphOrigin g = {}) { return leftOfRefCol(cx, g); }
constexpr int cursorYOfTop(int top, GraphOrigin g = {}) { return 256 - refRowOfTop(top, g); }
constexpr int topOfCursorY(int cy, GraphOrigin g = {}) { return topOfRefRow(256 - cy, g); }

// How each knob's value follows from its reference point r (row or column inside the image):
// value = sign * r + bias, within min..max.
struct KnobScale {
    int sign;
    int bias;
    int min;
    int max;
};
constexpr KnobScale knobScale(int knob)
{
    switch (knob) {
    case kKnobOfsCH1:
    case kKnobOfsCH2:
        return {1, -1, 0, 255};  // offset position = row - 1
    case kKnobTrigLV:
    case kKnobTrigStaLV:
    case kKnobTrigStoLV:
        return {-1, 256, 0, 255};  // level = 256 - row
    case kKnobTrigT:
        return {1, -1, 0, 499};  // m_iTrigT = column - 1
    case kKnobX1:
    case kKnobX2:
        return {1, 0, 0, 500};  // CX = column
    default:
        return {-1, 256, 0, 256};  // CY = 256 - row
    }
}

// Value range of each knob's value.
struct ValueRange {
    int min;
    int max;
};
constexpr ValueRange knobValueRange(int knob)
{
    const KnobScale k = knobScale(knob);
    return {k.min, k.max};
}

// Value a knob at moving coordinate `pos` (its top or left) stands for.
constexpr int knobValueOfPos(int knob, int pos, GraphOrigin g = {})
{
    const KnobScale k = knobScale(knob);
    const int ref = knobMovesVertically(knob) ? refRowOfTop(pos, g) : refColOfLeft(pos, g);
    return k.sign * ref + k.bias;
}

// Moving coordinate (top or left) of a knob standing for `value`.
constexpr int knobPosOfValue(int knob, int value, GraphOrigin g = {})
{
    const KnobScale k = knobScale(knob);
    const int ref = k.sign * (value - k.bias);
    return knobMovesVertically(knob) ? topOfRefRow(ref, g) : leftOfRefCol(ref, g);
}

// Limits of a knob's moving coordinate (the positions of its value range, lowest first).
struct PosRange {
    int lo;
    int hi;
};
constexpr PosRange knobPosRange(int knob, GraphOrigin g = {})
{
    const ValueRange r = knobValueRange(knob);
    const int a = knobPosOfValue(knob, r.min, g);
    const int b = knobPosOfValue(knob, r.max, g);
    return {std::min(a, b), std::max(a, b)};
}

// Moving coordinate clamped so that the knob's value stays within its range.
constexpr int clampKnobPos(int knob, int pos, GraphOrigin g = {})
{
    const PosRange r = knobPosRange(knob, g);
    return std::clamp(pos, r.lo, r.hi);
}

// First record index shown for a trigger-time position: the trigger sample (index 512) is drawn
// under the trigger-time knob.
constexpr int windowStartOfTrigT(int trigT) { return kTriggerIndex - trigT; }

}  // namespace varnelta

#endif
