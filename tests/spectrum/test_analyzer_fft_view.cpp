// The analyzer programs' FFT viewer rules without the window. Expected texts and colours are
// worked by hand: 100 Hz per bin, the seven-segment palette's ends (level 0 black, level 255
// (255, 246, 255)), the background (30, 30, 30).
#include "AnalyzerFFTView.h"
#include "SpectroStrips.h"
#include "XYPicture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace varnelta;

TEST(AnalyzerFFTView, FrequencyTextSwitchesStrictlyAboveThousands)
{
    struct Case {
        double hz;
        const char* text;
    } cases[] = {
        {0.0, "0.000 Hz"},
        {999.5, "999.500 Hz"},
        {1000.0, "1000.000 Hz"},      // exactly 1000 Hz stays in the Hz form
        {1100.0, "1.100 KHz"},
        {1000000.0, "1000.000 KHz"},  // exactly 1 MHz stays in the KHz form
        {2500000.0, "2.500 MHz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnalyzerFFTFrequencyText(c.hz), QLatin1String(c.text)) << c.hz;
}

TEST(AnalyzerFFTView, ReadoutsOfHandPlacedKnobs)
{
    // 100 Hz per bin: bin 10 reads in Hz, bin 11 in KHz; the chart's value is taken to the
    // nearest bin.
    TAnalyzerFFTReadouts r = AnalyzerFFTReadouts(9.6, 11.2, 100.0, 20.0, -50.5, 0);
    EXPECT_EQ(r.x1, QStringLiteral("1000.000 Hz"));
    EXPECT_EQ(r.x2, QStringLiteral("1.100 KHz"));
    EXPECT_EQ(r.dx, QStringLiteral("100.000 Hz"));
    EXPECT_EQ(r.y1, QStringLiteral("20.000 dBV"));
    EXPECT_EQ(r.y2, QStringLiteral("-50.500 dBV"));
    EXPECT_EQ(r.dy, QStringLiteral("70.500 dBV"));

    // Both knobs on one column; a knob left of bin 0; a sensor's levels in dB.
    r = AnalyzerFFTReadouts(-3.0, -3.0, 100.0, 120.0, 120.0, 5);
    EXPECT_EQ(r.x1, QStringLiteral("0.000 Hz"));
    EXPECT_EQ(r.dx, QStringLiteral("0.000 Hz"));
    EXPECT_EQ(r.y1, QStringLiteral("120.000 dB"));
    EXPECT_EQ(r.dy, QStringLiteral("0.000 dB"));
}

TEST(AnalyzerFFTView, StripsAreFedOnlyByPlayedScreens)
{
    struct Case {
        bool ch1, ch2, running, slider;
        int feed;
    } cases[] = {
        {true, true, true, false, 2},   {true, false, true, false, 0},
        {false, true, false, true, 1},  {true, true, false, false, -1},
        {false, false, true, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnalyzerSpectroFeed(c.ch1, c.ch2, c.running, c.slider), c.feed)
            << c.ch1 << c.ch2 << c.running << c.slider;
}

TEST(AnalyzerFFTView, StripRowLevelsAndTheOtherStripCleared)
{
    // Range -80 .. 40 dB: -80 is level 0 (black), 40 is level 256 drawn as 255, -20 is level 128.
    std::vector<double> dB(kSpectroWidth, -80.0);
    dB[1] = 40.0;
    dB[2] = -20.0;
    dB[3] = 100.0;  // above the range: 255
    TSpectroStrips s;
    s.addRow(dB, dB, -80.0, 40.0, true, 2);
    s.addRow(dB, dB, -80.0, 40.0, true, 0);  // CH1 only: the CH2 strip is cleared
    const int bottom = kSpectroHeight - 1;
    EXPECT_EQ(s.pixel(0, 0, bottom), 0xff000000u);
    EXPECT_EQ(s.pixel(0, 1, bottom), 0xfffff6ffu);
    EXPECT_EQ(s.pixel(0, 3, bottom), 0xfffff6ffu);
    EXPECT_EQ(s.pixel(0, 2, bottom), 0xff7eff00u);   // level 128, segment 3: red 7 x 18 = 126, green 255
    EXPECT_EQ(s.pixel(0, 1, bottom - 1), 0xfffff6ffu);  // the earlier row scrolled up one
    EXPECT_EQ(s.pixel(0, 1, bottom - 2), kSpectroBackground);
    for (uint32_t p : s.strip(1))
        ASSERT_EQ(p, 0xff1e1e1eu);
    s.clear(0);
    EXPECT_EQ(s.pixel(0, 1, bottom), kSpectroBackground);
}

TEST(AnalyzerFFTView, XYPictureOfAWholeScreen)
{
    // The analyzers plot all 1,024 samples: sample 700 (code 100, offsets 0) is a dot at
    // x = 100, y = 512 - 100 = 412; the main program's 500 samples leave it out.
    std::vector<uint16_t> d(1024, 0);
    d[700] = 100;
    TXYPicture pic;
    pic.draw(d, d, 0, 0, 0, true, 1024);
    EXPECT_EQ(pic.pixel(100, 412), kXYDotColour);
    pic.draw(d, d, 0, 0, 0, true);
    EXPECT_NE(pic.pixel(100, 412), kXYDotColour);
}

TEST(AnalyzerXYPicture, BorderWidthAndColour)
{
    // Main program: one blue pixel, then black; the dotted centre lines are blue.
    const TXYPicture mainPic;
    EXPECT_EQ(mainPic.pixel(0, 100), 0xff0000ffu);
    EXPECT_EQ(mainPic.pixel(1, 101), 0xff000000u);
    EXPECT_EQ(mainPic.pixel(256, 10), 0xff0000ffu);
    // Point Detector: two pixels of (0, 0, 150) on every edge, also where the centre lines end.
    const TXYPicture pd(TXYBorder{0xff000096u, 2});
    for (auto [x, y] : {std::pair{0, 101}, {1, 101}, {510, 101}, {511, 101}, {101, 0}, {101, 1}, {101, 511},
                        {100, 510}, {256, 0}, {0, 256}})
        EXPECT_EQ(pd.pixel(x, y), 0xff000096u) << x << "," << y;
    EXPECT_EQ(pd.pixel(2, 101), 0xff000000u);
    EXPECT_EQ(pd.pixel(256, 10), 0xff0000ffu);
}

