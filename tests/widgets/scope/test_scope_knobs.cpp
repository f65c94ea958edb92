// Knob arithmetic, knob memory and the effects of knob drags on the oscilloscope settings.
#include "ScopeKnobs.h"

#include <gtest/gtest.h>

using namespace varnelta;

namespace {

// One row ties a knob position to the value it must give. The moving coordinate is the top for
// knobs that slide vertically and the left for those that slide sideways. The same rows are read
// in both directions, so a row must hold a position that is already inside the knob's range.
struct PosCase {
    int knob;
    int pos;    // moving coordinate in form coordinates (top or left)
    int value;  // what that position stands for
};

// Positions as the settings file stores them (screen at 92, 17) and their values.
const PosCase kPosCases[] = {
    {kKnobOfsCH1, 12, 0},    {kKnobOfsCH1, 139, 127}, {kKnobOfsCH1, 267, 255},
    {kKnobOfsCH2, 149, 137}, {kKnobTrigLV, 12, 255},  {kKnobTrigLV, 139, 128},
    {kKnobTrigLV, 267, 0},   {kKnobTrigStaLV, 100, 167}, {kKnobTrigStoLV, 267, 0},
    {kKnobTrigT, 87, 0},     {kKnobTrigT, 337, 250},  {kKnobTrigT, 586, 499},
    {kKnobX1, 86, 0},        {kKnobX2, 586, 500},     {kKnobX1, 336, 250},
    {kKnobY1, 11, 256},      {kKnobY2, 267, 0},       {kKnobY1, 139, 128},
};

// Every row is converted from position to value and back. With the screen at (92, 17) an offset is
// top - 12, a level is 267 - top, a trigger time is left - 87, an X cursor is left - 86 and a Y
// cursor is 267 - top. Levels and Y cursors therefore grow upwards while offsets grow downwards.
TEST(ScreenGeometry, PositionsAndValuesConvertBothWays)
{
    for (const PosCase& c : kPosCases) {
        SCOPED_TRACE(kKnobNames[c.knob]);
        EXPECT_EQ(knobValueOfPos(c.knob, c.pos), c.value) << "pos " << c.pos;
        EXPECT_EQ(knobPosOfValue(c.knob, c.value), c.pos) << "value " << c.value;
    }
}

// A knob's reference point lies 6 pixels inside it, so its screen row is top + 6 - 17 and its
// column is left + 6 - 92. Top 139 gives row 128.
TEST(ScreenGeometry, ReferencePointIsSixPixelsIn)
{
    // The offset knob's zero line lies at its reference row; a sample of height h is drawn at
    // row 256 - h, so the trigger-level line lies where a sample of that level is drawn.
    EXPECT_EQ(refRowOfTop(139), 128);
    // The offset value is one less than the reference row: row 128 stands for offset 127.
    EXPECT_EQ(ofsPosOfTop(139), 127);
    EXPECT_EQ(256 - levelOfTop(139), refRowOfTop(139));
    // Trigger time 250 puts the knob at left 337, and 337 + 6 - 92 = 251. The column is one more
    // than the value because the first shown sample is drawn in column 1.
    EXPECT_EQ(refColOfLeft(leftOfTrigT(250)), 251);
    // Another screen position moves every knob with it.
    const GraphOrigin g{100, 30};
    // The origin moved from (92, 17) to (100, 30), which is 8 columns and 13 rows, so adding the
    // same shift to the knob must leave its value unchanged.
    EXPECT_EQ(knobValueOfPos(kKnobOfsCH1, 139 + 13, g), 127);
    EXPECT_EQ(knobValueOfPos(kKnobX2, 586 + 8, g), 500);
}

// Unlike PosCase this holds positions that may lie outside the range, so it can be checked in one
// direction only.
struct ClampCase {
    int knob;
    int pos;
    int clampedValue;
};

// Several rows miss the range by little: trigger time starts at left 87, so 86 is one pixel too
// far and must still give 0. For knobs whose value grows upwards a position that is too small
// gives the largest value, as with Y1 at -3, which stops at top 11 and gives 256.
const ClampCase kClampCases[] = {
    {kKnobOfsCH1, -50, 0},  {kKnobOfsCH1, 1000, 255}, {kKnobTrigLV, 0, 255},
    {kKnobTrigLV, 400, 0},  {kKnobTrigT, 86, 0},      {kKnobTrigT, 2000, 499},
    {kKnobX1, 0, 0},        {kKnobX2, 700, 500},      {kKnobY1, -3, 256},
    {kKnobY2, 300, 0},
};

TEST(ScreenGeometry, DragPositionsAreClampedToTheValueRange)
{
    for (const ClampCase& c : kClampCases) {
        SCOPED_TRACE(kKnobNames[c.knob]);
        EXPECT_EQ(knobValueOfPos(c.knob, clampKnobPos(c.knob, c.pos)), c.clampedValue);
    }
}

// The knobs work on the settings object they are built with, so a drag on k shows up in s. Members
// are constructed in the order of declaration, so s has to stay above k.
class KnobsTest : public ::testing::Test {
protected:
    TScopeSettings s;
    TScopeKnobs k{s};
};

// The expected numbers here are the starting point for the other tests of this fixture: offsets
// 127, levels 128 and trigger time 250, with the vertical knobs for them at top 139.
TEST_F(KnobsTest, InitialPlacementMatchesTheStoredDefaults)
{
    EXPECT_EQ(k.knobPos(kKnobOfsCH1).top, 139);
    EXPECT_EQ(k.knobPos(kKnobOfsCH2).top, 139);
    EXPECT_EQ(k.knobPos(kKnobTrigLV).top, 139);
    EXPECT_EQ(k.knobPos(kKnobTrigLV).left, 628);
    EXPECT_EQ(k.knobPos(kKnobTrigT).left, 337);
    EXPECT_EQ(k.knobPos(kKnobX1), (TKnobPoint{86, 276}));
    EXPECT_EQ(k.knobPos(kKnobX2), (TKnobPoint{586, 276}));
    EXPECT_EQ(k.knobPos(kKnobY1), (TKnobPoint{597, 11}));
    EXPECT_EQ(k.knobPos(kKnobY2), (TKnobPoint{597, 267}));
    EXPECT_EQ(k.m_tblCurPos.CX1, 0);
    EXPECT_EQ(k.m_tblCurPos.CX2, 500);
    EXPECT_EQ(k.m_tblCurPos.CY1, 256);
    EXPECT_EQ(k.m_tblCurPos.CY2, 0);
    EXPECT_EQ(s.m_iTrigT, 250);
    // The window starts at 512 - 250 = 262, which puts sample 512 at the trigger time.
    EXPECT_EQ(s.m_Rp, 262);
    EXPECT_EQ(s.m_RpBk, 262);
    for (int src = 0; src < 4; ++src)
        EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[src], 128);
    EXPECT_EQ(s.m_iOfsPos[0], 127);
    EXPECT_EQ(s.m_iOfsPos[1], 127);
    // The remembered places are filled for both channels from the start, so a change of channel
    // before any drag finds valid positions.
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(k.m_KnobInfoTbl.LCur[ch][kLCurX1], (TKnobPoint{86, 276}));
        EXPECT_EQ(k.m_KnobInfoTbl.LCur[ch][kLCurY2], (TKnobPoint{597, 267}));
        EXPECT_EQ(k.m_KnobInfoTbl.Trig[ch], (TKnobPoint{628, 139}));
    }
}

// Building the knobs must only read the settings. m_RpBk is set to 300, which does not fit 512 -
// m_iTrigT = 512, so a constructor that recalculated the window start would be noticed.
TEST(ScopeKnobs, StartFromThePresentSettingsWithoutChangingThem)
{
    TScopeSettings s;
    s.m_iOfsPos[0] = 40;
    s.m_iOfsPos[1] = 200;
    s.m_iTrigLVtbl.m_iLVPos[0] = 10;
    s.m_iTrigLVtbl.m_iLVPos[1] = 250;
    s.m_icmbTrigCH = kTrigCH2;
    s.m_iTrigT = 0;
    s.m_Rp = 512;
    s.m_RpBk = 300;
    const TScopeKnobs k{s};
    EXPECT_EQ(k.knobValue(kKnobOfsCH1), 40);
    EXPECT_EQ(k.knobValue(kKnobOfsCH2), 200);
    // The top for offset 200 is 212. The next offset drag is measured from this remembered top, so
    // it has to match the settings and not the default 139.
    EXPECT_EQ(k.m_PreOfsPos.CH2, topOfOfsPos(200));
    // Despite its name propTrigLVtop() gives the level and not a pixel row. CH2 is the source, so
    // its 250 is shown, while CH1's level 10 is only in the remembered positions.
    EXPECT_EQ(k.propTrigLVtop(), 250);
    EXPECT_EQ(k.m_KnobInfoTbl.Trig[0].top, topOfLevel(10));
    EXPECT_EQ(k.knobValue(kKnobTrigT), 0);
    EXPECT_EQ(s.m_iOfsPos[0], 40);
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[0], 10);
    EXPECT_EQ(s.m_Rp, 512);
    EXPECT_EQ(s.m_RpBk, 300);
    EXPECT_EQ(s.m_iM_ComF, 0);
}

// The shown window always has 500 samples and starts at 512 - trigT. Dragging to 5000 stops at
// trigger time 499, so the window runs from 13 to 13 + 499 = 512 and the trigger sample is the
// last one in it.
TEST_F(KnobsTest, TriggerTimeKnobExtremesGiveTheWindowEnds)
{
    struct {
        int dragTo;
        int trigT;
        int first;
        int last;
    } cases[] = {{-500, 0, 512, 1011}, {5000, 499, 13, 512}, {337, 250, 262, 761}};
    for (const auto& c : cases) {
        k.dragKnob(kKnobTrigT, c.dragTo);
        EXPECT_EQ(s.m_iTrigT, c.trigT);
        EXPECT_EQ(s.m_Rp, c.first);
        EXPECT_EQ(s.m_RpBk, c.first);
        EXPECT_EQ(s.m_Rp + kScreenSamples - 1, c.last);
        // The window start is already set during the drag; the release keeps the value and asks
        // for the recalculation.
        const TKnobEffect fx = k.releaseKnob(kKnobTrigT);
        EXPECT_TRUE(fx.recompute);
        EXPECT_EQ(s.m_iTrigT, c.trigT);
    }
}

// CH1 is the trigger source, so its level keeps its distance from the zero line. Ten rows down
// raise the offset from 127 to 137 and lower the level from 128 to 118.
TEST_F(KnobsTest, OffsetDragMovesTheSourceLevelWithIt)
{
    s.m_icmbTrigCH = kTrigCH1;
    k.dragKnob(kKnobOfsCH1, 139 + 10);
    const TKnobEffect fx = k.releaseKnob(kKnobOfsCH1);
    EXPECT_EQ(s.m_iOfsPos[0], 137);
    EXPECT_EQ(k.knobPos(kKnobTrigLV).top, 149);  // the trigger-level knob moved down 10 rows
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[0], 118);  // the level fell by 10
    EXPECT_EQ(k.m_KnobInfoTbl.Trig[0].top, 149);
    // The release stores the new top as the base for the next difference. If it stayed at 139, the
    // second drag below would count the first one again.
    EXPECT_EQ(k.m_PreOfsPos.CH1, 149);
    EXPECT_EQ(s.m_iM_ComF, 1);
    EXPECT_EQ(s.m_iOTComF, 1);
    EXPECT_EQ(s.m_UseObjName, QStringLiteral("imgOfsCH1"));
    EXPECT_TRUE(fx.recompute && fx.trigKnobMoved && fx.requestedMO && fx.requestedOT);
    // A second drag measures its difference from the new top.
    k.dragKnob(kKnobOfsCH1, 149 - 4);
    // Top 145 is 4 rows above 149, so the level rises from 118 to 122.
    k.releaseKnob(kKnobOfsCH1);
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[0], 122);
}

// The offset itself still has room here; it is the level that reaches the end of 0 to 255 and must
// stop there together with its knob.
TEST_F(KnobsTest, OffsetDragStopsTheLevelAtItsLimits)
{
    s.m_icmbTrigCH = kTrigCH1;
    k.placeKnobAtValue(kKnobTrigLV, 5);
    k.releaseKnob(kKnobTrigLV);
    // The rest of the test is worked out from level 5, so a wrong start ends the test here.
    ASSERT_EQ(s.m_iTrigLVtbl.m_iLVPos[0], 5);
    k.dragKnob(kKnobOfsCH1, 139 + 10);
    k.releaseKnob(kKnobOfsCH1);
    // 5 - 10 would be -5, so the level stops at 0, which is top 267.
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[0], 0);
    EXPECT_EQ(k.knobPos(kKnobTrigLV).top, 267);
    // Upwards the level stops at 255.
    k.placeKnobAtValue(kKnobTrigLV, 250);
    k.releaseKnob(kKnobTrigLV);
    k.dragKnob(kKnobOfsCH1, 12);
    k.releaseKnob(kKnobOfsCH1);
    // The offset knob went from top 149 to 12, which is 137 rows up. 250 + 137 = 387 is stopped at
    // 255.
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[0], 255);
    EXPECT_EQ(k.knobPos(kKnobTrigLV).top, 12);
}

TEST_F(KnobsTest, OffsetOfTheOtherChannelOnlyMovesItsRememberedLevel)
{
    s.m_icmbTrigCH = kTrigCH2;
    k.placeKnobAtValue(kKnobTrigLV, 100);
    k.releaseKnob(kKnobTrigLV);  // CH2 level 100
    // Releasing the trigger-level knob has raised this flag, so it is cleared to see what the
    // offset drag alone does.
    s.m_iOTComF = 0;
    k.dragKnob(kKnobOfsCH1, 139 + 20);
    const TKnobEffect fx = k.releaseKnob(kKnobOfsCH1);
    EXPECT_FALSE(fx.trigKnobMoved);
    EXPECT_FALSE(fx.requestedOT);
    EXPECT_EQ(s.m_iOTComF, 0);
    EXPECT_EQ(k.propTrigLVtop(), 100);            // the visible knob stays
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[1], 100);
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[0], 128);   // not yet changed
    EXPECT_EQ(k.m_KnobInfoTbl.Trig[0].top, 159);  // CH1's remembered knob moved 20 rows down
    // The shift shows when the source returns to CH1.
    s.m_icmbTrigCH = kTrigCH1;
    // The change of source loads CH1's remembered position. Top 159 stands for 267 - 159 = 108,
    // which is the old 128 less the 20 rows of the drag.
    k.triggerSourceChanged();
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[0], 108);
    EXPECT_EQ(k.propTrigLVtop(), 108);
    // And back to CH2: its own level again.
    s.m_icmbTrigCH = kTrigCH2;
    k.triggerSourceChanged();
    EXPECT_EQ(k.propTrigLVtop(), 100);
}

// Offset 97 and level 158 come from moving CH2's knob 30 rows up. The reset moves it 30 rows down
// again, so the level must return to 128 with it.
TEST_F(KnobsTest, OffsetResetGoesToRow128AndLevelsFollow)
{
    s.m_icmbTrigCH = kTrigCH2;
    k.dragKnob(kKnobOfsCH2, 139 - 30);
    k.releaseKnob(kKnobOfsCH2);
    ASSERT_EQ(s.m_iOfsPos[1], 97);
    ASSERT_EQ(s.m_iTrigLVtbl.m_iLVPos[1], 158);
    // Both request flags were raised by the drag and have to be cleared, or the checks after the
    // reset would pass on old values.
    s.m_iM_ComF = s.m_iOTComF = 0;
    const TKnobEffect fx = k.resetOffset(1);
    EXPECT_EQ(s.m_iOfsPos[1], 127);
    EXPECT_EQ(k.knobRef(kKnobOfsCH2), 128);
    EXPECT_EQ(k.m_PreOfsPos.CH2, 139);
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[1], 128);
    EXPECT_EQ(s.m_iM_ComF, 1);
    EXPECT_EQ(s.m_iOTComF, 1);
    EXPECT_TRUE(fx.recompute);
}

TEST_F(KnobsTest, SettingsReplyMovesKnobsWithoutRequests)
{
    // Offsets "40" (CH1) and "C0" (CH2): knob reference rows 256 - code, levels follow the
    // displacement; the oscilloscope set-up sends the commands afterwards.
    s.m_icmbTrigCH = kTrigCH1;
    // 255 - 0x40 is 191, which is 64 rows below the default 127, so CH1's level falls from 128 to
    // 64. With false as the last argument no command request is raised.
    const TKnobEffect fx = k.applyOffsetPos(0, 255 - 0x40, false);
    k.applyOffsetPos(1, 255 - 0xC0, false);
    EXPECT_EQ(k.knobRef(kKnobOfsCH1), 256 - 0x40);
    EXPECT_EQ(k.knobRef(kKnobOfsCH2), 256 - 0xC0);
    EXPECT_EQ(s.m_iOfsPos[0], 0xBF);
    EXPECT_EQ(k.m_PreOfsPos.CH1, k.knobPos(kKnobOfsCH1).top);
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[0], 128 - (0xBF - 127));
    EXPECT_EQ(k.propTrigLVtop(), s.m_iTrigLVtbl.m_iLVPos[0]);
    // CH2 goes to offset 63, 64 rows up, so its level becomes 128 + 64 = 192. CH2 is not the
    // source, so this is checked in its remembered position.
    EXPECT_EQ(k.m_KnobInfoTbl.Trig[1].top, topOfLevel(128 + (127 - 0x3F)));
    EXPECT_EQ(s.m_iM_ComF, 0);
    EXPECT_EQ(s.m_iOTComF, 0);
    EXPECT_FALSE(fx.requestedMO || fx.requestedOT);
    EXPECT_TRUE(fx.recompute);

    // Levels: the source's knob moves, the other channel's only in memory.
    k.applyLevel(0, 0x30);
    k.applyLevel(1, 0xE0);
    EXPECT_EQ(k.propTrigLVtop(), 0x30);
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[1], 0xE0);
    EXPECT_EQ(k.m_KnobInfoTbl.Trig[1].top, topOfLevel(0xE0));
    s.m_icmbTrigCH = kTrigCH2;
    k.triggerSourceChanged();
    EXPECT_EQ(k.propTrigLVtop(), 0xE0);
}

// Among these cases only automatic triggering at time base 17 raises no OT request. The level is
// stored in all of them, including that one.
TEST_F(KnobsTest, TriggerLevelReleaseRequestsOTExceptInRoll)
{
    struct {
        int sampRate;
        int kind;
        bool ot;
    } cases[] = {{16, kTrigAuto, true}, {17, kTrigAuto, false}, {22, kTrigNormal, true}, {0, kTrigSingle, true}};
    for (const auto& c : cases) {
        s.m_iSampRate = c.sampRate;
        s.m_icmbTrigKind = c.kind;
        // All cases share one settings object, so the flag from the case before has to be cleared.
        s.m_iOTComF = 0;
        s.m_icmbTrigCH = kTrigCH2;
        k.dragKnob(kKnobTrigLV, 100);
        const TKnobEffect fx = k.releaseKnob(kKnobTrigLV);
        EXPECT_EQ(s.m_iOTComF, c.ot ? 1 : 0) << c.sampRate << " " << c.kind;
        EXPECT_EQ(fx.requestedOT, c.ot);
        EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[1], 167);
        EXPECT_EQ(k.m_KnobInfoTbl.Trig[1].top, 100);
        EXPECT_EQ(s.m_UseObjName, QStringLiteral("imgTrigLV"));
    }
}

// With an external source the level knob belongs to no channel, so a release must neither store a
// level nor ask for a recalculation.
TEST_F(KnobsTest, TriggerLevelKnobDoesNothingForExternalSources)
{
    s.m_icmbTrigCH = kTrigEXT;
    k.dragKnob(kKnobTrigLV, 60);
    const TKnobEffect fx = k.releaseKnob(kKnobTrigLV);
    EXPECT_FALSE(fx.recompute);
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[0], 128);
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[1], 128);
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[2], 128);
}

// Each channel keeps its own set of cursor places. Left 186 gives X1 = 100 and top 200 gives Y2 =
// 67 for channel 0, while channel 1 still has its defaults.
TEST_F(KnobsTest, CursorKnobsAreRememberedPerChannel)
{
    k.setCursorChannel(0);
    k.dragKnob(kKnobX1, 186);
    k.releaseKnob(kKnobX1);
    k.dragKnob(kKnobY2, 200);
    k.releaseKnob(kKnobY2);
    EXPECT_EQ(k.m_tblCurPos.CX1, 100);
    EXPECT_EQ(k.m_tblCurPos.CY2, 67);
    EXPECT_EQ(k.m_KnobInfoTbl.LCur[0][kLCurX1].left, 186);
    EXPECT_EQ(k.m_KnobInfoTbl.LCur[1][kLCurX1].left, 86);

    k.setCursorChannel(1);
    EXPECT_EQ(k.knobPos(kKnobX1).left, 86);
    EXPECT_EQ(k.m_tblCurPos.CX1, 0);
    EXPECT_EQ(k.m_tblCurPos.CY2, 0);
    k.dragKnob(kKnobX2, 436);
    k.releaseKnob(kKnobX2);
    EXPECT_EQ(k.m_tblCurPos.CX2, 350);

    k.setCursorChannel(0);
    EXPECT_EQ(k.m_tblCurPos.CX1, 100);
    // X2 = 350 was set for channel 1, so channel 0 gets back its own 500.
    EXPECT_EQ(k.m_tblCurPos.CX2, 500);
    EXPECT_EQ(k.m_tblCurPos.CY2, 67);
}

// Showing a single channel moves a CH1 or CH2 source to that channel, but an EXT source stays. The
// channel's remembered level and cursors are loaded in every case, and OT is requested even when
// the source is unchanged.
TEST_F(KnobsTest, ShowingOneChannelMovesSourceAndCursorsToIt)
{
    struct {
        int source;
        int disp;
        int expectSource;
    } cases[] = {{kTrigCH1, kDispCH2, kTrigCH2},
                 {kTrigCH2, kDispCH1, kTrigCH1},
                 {kTrigCH1, kDispCH1, kTrigCH1},
                 {kTrigEXT, kDispCH2, kTrigEXT}};
    for (const auto& c : cases) {
        // Fresh settings and knobs for each case keep one case's source, level and flag out of the
        // next.
        TScopeSettings st;
        TScopeKnobs kn{st};
        st.m_icmbTrigCH = c.source;
        kn.RecTrigPos(kLevelTrig, c.disp, 628, topOfLevel(90));
        kn.RecCurrPos(c.disp, kLCurX1, leftOfCursorX(40), 276);
        const TKnobEffect fx = kn.applyDispWave(c.disp);
        EXPECT_EQ(st.m_iDispWave, c.disp);
        EXPECT_EQ(st.m_icmbTrigCH, c.expectSource);
        EXPECT_EQ(st.m_iOTComF, 1);
        EXPECT_TRUE(fx.requestedOT);
        EXPECT_EQ(kn.propTrigLVtop(), 90);
        EXPECT_EQ(st.m_iTrigLVtbl.m_iLVPos[c.disp], 90);
        EXPECT_EQ(kn.m_iCurCH, c.disp);
        EXPECT_EQ(kn.m_tblCurPos.CX1, 40);
    }
    // Both channels: nothing moves, nothing is requested.
    TScopeSettings st;
    TScopeKnobs kn{st};
    st.m_icmbTrigCH = kTrigCH2;
    const TKnobEffect fx = kn.applyDispWave(kDispBoth);
    EXPECT_EQ(st.m_icmbTrigCH, kTrigCH2);
    EXPECT_FALSE(fx.requestedOT);
    EXPECT_EQ(st.m_iOTComF, 0);
}

// The offset of CH1 moves 10 rows down in each case. Only the level that is being configured, and
// only if its trigger is on CH1, may follow from 128 to 118. When both triggers are on, the second
// number picks the level.
TEST_F(KnobsTest, LoggerLevelsFollowTheOffsetOnlyForTheSetTrigger)
{
    struct {
        int pat;
        int set;
        int startCH;
        int stopCH;
        int expectSta;
        int expectSto;
    } cases[] = {
        {1, 0, 0, 0, 118, 128},  // start trigger on CH1
        {2, 1, 0, 0, 128, 118},  // stop trigger on CH1
        {3, 0, 0, 0, 118, 128},  // both, start configured
        {3, 1, 0, 0, 128, 118},  // both, stop configured
        {1, 0, 1, 0, 128, 128},  // start trigger on CH2: CH1's offset does not touch it
        {0, 0, 0, 0, 128, 128},  // no triggers
    };
    for (const auto& c : cases) {
        TScopeSettings st;
        TScopeKnobs kn{st};
        st.m_iMode = kModeLogger;
        kn.m_LogTrig = {c.pat, c.set, c.startCH, c.stopCH};
        kn.dragKnob(kKnobOfsCH1, 149);
        kn.releaseKnob(kKnobOfsCH1);
        EXPECT_EQ(st.m_iTrigLVtbl.m_iStaLVPos[0], c.expectSta) << c.pat << "/" << c.set;
        EXPECT_EQ(st.m_iTrigLVtbl.m_iStoLVPos[0], c.expectSto) << c.pat << "/" << c.set;
        EXPECT_EQ(st.m_iTrigLVtbl.m_iLVPos[0], 128);  // the oscilloscope level stays
    }
}

// The stop trigger is on channel 1, so its knob writes that channel's stop level. Loading channel
// 0 and then channel 1 shows that the two are remembered apart.
TEST_F(KnobsTest, LoggerLevelKnobsSetTheirChannelsLevel)
{
    s.m_iMode = kModeLogger;
    k.m_LogTrig = {3, 1, 0, 1};
    k.dragKnob(kKnobTrigStoLV, topOfLevel(200));
    const TKnobEffect fx = k.releaseKnob(kKnobTrigStoLV);
    EXPECT_TRUE(fx.recompute);
    EXPECT_EQ(s.m_iTrigLVtbl.m_iStoLVPos[1], 200);
    EXPECT_EQ(k.m_KnobInfoTbl.StoTrig[1].top, topOfLevel(200));
    k.SetTrigPos(kLevelStop, 0);
    EXPECT_EQ(s.m_iTrigLVtbl.m_iStoLVPos[0], 128);
    k.SetTrigPos(kLevelStop, 1);
    EXPECT_EQ(k.knobValue(kKnobTrigStoLV), 200);
}

// A remembered place may be far outside the range. Top 5000 must come back as level 0 and left
// -100 as cursor 0, not as values outside the tables' ranges.
TEST_F(KnobsTest, BadRememberedPositionsAreClampedWhenApplied)
{
    k.RecTrigPos(kLevelTrig, 0, 628, 5000);
    k.SetTrigPos(kLevelTrig, 0);
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[0], 0);
    k.RecCurrPos(0, kLCurX2, -100, 276);
    k.SetCurrPos(0);
    EXPECT_EQ(k.m_tblCurPos.CX2, 0);
}

// Automatic triggering at time base 17 forces the trigger time to 0, so the window starts at 512.
// The earlier 100 must survive this and return with time base 3, giving 512 - 100 = 412.
TEST_F(KnobsTest, RollRuleMovesTheTriggerTimeKnob)
{
    k.dragKnob(kKnobTrigT, leftOfTrigT(100));
    k.releaseKnob(kKnobTrigT);
    s.m_icmbTrigKind = kTrigAuto;
    s.selectTimeBase(17);
    // Selecting a time base changes the settings only; this call brings the knob and the window
    // start in line with them.
    k.syncTrigTKnob();
    EXPECT_EQ(k.knobValue(kKnobTrigT), 0);
    EXPECT_EQ(s.m_Rp, 512);
    s.selectTimeBase(3);
    k.syncTrigTKnob();
    EXPECT_EQ(k.knobValue(kKnobTrigT), 100);
    EXPECT_EQ(s.m_Rp, 412);
}

}  // namespace
