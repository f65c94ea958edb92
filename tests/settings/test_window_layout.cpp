/*
 * Checks the placement rules for the main window and the choice of auxiliary windows. The
 * functions work on plain coordinates and flags, so no real window or screen is needed. A
 * TLocationInfo holds the main position, then a flag, left and top for FFT, XY and spectrogram in
 * turn, and TAuxWindowFlags uses the same order.
 */
#include "WindowLayout.h"

#include <gtest/gtest.h>

using namespace varnelta;

TEST(WindowLayout, RestoredPositions)
{
    const TWindowGeometry main{100, 100, 863, 694};
    struct Case {
        int left, top;
        TWindowGeometry current;
        TPoint expected;
    };
    // With a width of 863, a left of -843 leaves 20 pixels visible and is refused, while -842
    // leaves 21 and is kept. A top of 1000 is pulled up to 974, but 1024 is already off the screen
    // and sends the window to 0, 0.
    const Case cases[] = {
        {200, 150, main, {200, 150}},
        {200, 0, main, {200, 0}},
        {200, -10, main, {200, 0}},           // top below 1 becomes 0
        {200, 1000, main, {200, 1024 - 50}},  // limited to screen height - 50
        {1280 - 20, 100, main, {0, 0}},       // off the right edge
        {20 - 863, 100, main, {0, 0}},        // off the left edge
        {21 - 863, 100, main, {21 - 863, 100}},
        {200, 1024, main, {0, 0}},            // below the screen
        {200, -694, main, {0, 0}},            // above the screen
        {200, 150, {-863, 0, 863, 694}, {0, 0}}, // the window is now off the screen
        {200, 150, {0, -694, 863, 694}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(restoredWindowPosition(c.left, c.top, c.current, 1280, 1024), c.expected)
            << c.left << "," << c.top;
}

TEST(WindowLayout, AuxiliaryWindowsSpectrogramWinsOverFFT)
{
    struct Case {
        TLocationInfo pos;
        bool fftShowing, specShowing;
        bool showXY, showSpec, showFFT, calcNone;
        int iFFT, iSpec, iXY;
    };
    auto on = [](int fft, int xy, int spec) {
        TLocationInfo p;
        p.iFFT = fft, p.iXY = xy, p.iSpec = spec;
        return p;
    };
    // Only a flag of exactly 1 opens a window; 2 and 5 count as off and are reset to 0. When FFT
    // and spectrogram are both on, the spectrogram opens, and the FFT flag drops to 0 only in the
    // row where the FFT window is showing.
    const Case cases[] = {
        {on(0, 0, 0), false, false, false, false, false, true, 0, 0, 0},
        {on(1, 0, 1), false, false, false, true, false, false, 1, 1, 0},
        {on(1, 0, 1), true, false, false, true, false, false, 0, 1, 0},
        {on(1, 1, 0), false, true, true, false, true, false, 1, 0, 1},
        {on(0, 1, 0), false, false, true, false, false, false, 0, 0, 1},
        {on(0, 5, 0), false, false, false, false, false, true, 0, 0, 0},
        {on(2, 0, 2), false, false, false, false, false, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // planAuxWindows corrects the flags in its argument, so it gets a copy that is compared
        // afterwards.
        TLocationInfo pos = c.pos;
        const TAuxWindowPlan p = planAuxWindows(pos, c.fftShowing, c.specShowing);
        EXPECT_EQ(p.showXY, c.showXY);
        EXPECT_EQ(p.showSpec, c.showSpec);
        EXPECT_EQ(p.showFFT, c.showFFT);
        EXPECT_EQ(p.mnuCalcNone, c.calcNone);
        EXPECT_EQ(p.prtSpec, c.showSpec);
        EXPECT_EQ(p.flags, (TAuxWindowFlags{c.showFFT, c.showXY, c.showSpec}));
        EXPECT_EQ(pos.iFFT, c.iFFT);
        EXPECT_EQ(pos.iSpec, c.iSpec);
        EXPECT_EQ(pos.iXY, c.iXY);
    }
    EXPECT_EQ(auxFlagsFromLayout(on(1, 1, 1)), (TAuxWindowFlags{0, 1, 1}));
    EXPECT_EQ(auxFlagsFromLayout(on(1, 0, 0)), (TAuxWindowFlags{1, 0, 0}));
}

TEST(WindowLayout, StoreTakesTheFlagsOfTheWindowsThatAreOn)
{
    const TLocationInfo places{10, 20, 1, 30, 40, 1, 50, 60, 1, 70, 80};
    // Only the flags are replaced: FFT and spectrogram go off but keep their places 30, 40 and 70,
    // 80.
    EXPECT_EQ(storeWindowLayout(places, {0, 1, 0}), (TLocationInfo{10, 20, 0, 30, 40, 1, 50, 60, 0, 70, 80}));
}

TEST(WindowLayout, BkPosKeepsOnlyWindowsThatAreOn)
{
    TLocationInfo current{10, 20, 0, 30, 40, 0, 50, 60, 0, 70, 80};
    TBkPos bk;
    bk.m_BkPos.iXYLeft = 999;
    bk.InitPos();
    EXPECT_EQ(bk.m_BkPos, TLocationInfo{});
    // The flags come from the second argument, as those in current are all 0. XY is off, so its
    // place 50, 60 is saved as 0, 0, unlike in storeWindowLayout, which keeps it.
    bk.SavePos(current, {1, 0, 1});
    EXPECT_EQ(bk.RestorePos(), (TLocationInfo{10, 20, 1, 30, 40, 0, 0, 0, 1, 70, 80}));
}
