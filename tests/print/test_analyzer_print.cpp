// The Data Analyzer's print capture rules: pages and monochrome forms of the captured pictures.

#include "AnalyzerPrint.h"

#include <gtest/gtest.h>

using namespace varnelta;

namespace {

struct Rgb {
    uint8_t r, g, b;
};

void put(TRgbImage& img, int x, int y, Rgb c)
{
    uint8_t* p = img.pixel(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

// The grey of a pixel; fails when the pixel is not grey.
int grey(const TRgbImage& img, int x, int y)
{
    const uint8_t* p = img.pixel(x, y);
    EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
    return p[0];
}

} // namespace

TEST(AnalyzerPrint, Pages)
{
    using P = std::vector<TPrtSource>;
    EXPECT_EQ(analyzerPrintPages(false, false), (P{TPrtSource::Main}));
    EXPECT_EQ(analyzerPrintPages(true, false), (P{TPrtSource::Main, TPrtSource::FFT}));
    EXPECT_EQ(analyzerPrintPages(false, true), (P{TPrtSource::Main, TPrtSource::XY}));
    EXPECT_EQ(analyzerPrintPages(true, true), (P{TPrtSource::Main, TPrtSource::FFT, TPrtSource::XY}));
}

TEST(AnalyzerPrint, SpectrogramGreyTable)
{
    struct Case {
        Rgb c;
        int level;
    };
    const Case cases[] = {
        {{70, 255, 0}, 120},     // B = 0, G = 255: 70/7 + 110
        {{0, 255, 0}, 110},
        {{255, 255, 0}, 146},
        {{255, 100, 0}, 168},    // B = 0, R = 255: (256 - 100)/7 + 146 = 22 + 146
        {{255, 0, 0}, 182},      // 256/7 = 36
        {{0, 140, 255}, 57},     // B = 255, R != 255: 140/7 + 37
        {{0, 0, 255}, 37},
        {{255, 70, 255}, 224},   // B = 255, R = 255: 70/7 + 214
        {{255, 255, 255}, 250},
        {{255, 0, 100}, 197},    // 0 < B < 255, R = 255: 100/7 + 183 = 14 + 183
        {{0, 255, 56}, 102},     // 0 < B < 255, G = 255: (256 - 56)/7 + 74 = 28 + 74
        {{0, 255, 254}, 74},
        {{30, 30, 30}, 4},       // the strips' background: B/7
        {{0, 0, 0}, 0},
        {{10, 20, 0}, 0},
        {{0, 0, 200}, 28},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spectrogramGrey(c.c.r, c.c.g, c.c.b), c.level)
            << int(c.c.r) << "," << int(c.c.g) << "," << int(c.c.b);
}

TEST(AnalyzerPrint, MainWindowMonochrome)
{
    TRgbImage img(4, 4);   // black everywhere
    put(img, 0, 0, {255, 255, 0});    // yellow trace: inverted (0, 0, 255) -> 0
    put(img, 1, 0, {0, 255, 255});    // cyan trace -> 0
    put(img, 2, 0, {255, 128, 0});    // orange cursor: inverted (0, 127, 255) -> 0
    put(img, 3, 0, {100, 50, 25});    // inverted (155, 205, 230) -> 155
    put(img, 1, 1, {51, 153, 255});   // slider selection inside the slider area -> 224
    put(img, 2, 1, {51, 153, 254});   // not exactly the selection colour -> 1
    put(img, 0, 2, {51, 153, 255});   // the selection colour outside the slider area -> 0
    put(img, 2, 3, {255, 0, 0});      // status bar row -> white
    TAnalyzerPrintAreas areas;
    areas.statusBarTop = 3;
    areas.sliderArea = {1, 1, 3, 1};
    analyzerPrintMonochrome(TPrtSource::Main, img, areas);
    EXPECT_EQ(grey(img, 0, 0), 0);
    EXPECT_EQ(grey(img, 1, 0), 0);
    EXPECT_EQ(grey(img, 2, 0), 0);
    EXPECT_EQ(grey(img, 3, 0), 155);
    EXPECT_EQ(grey(img, 0, 1), 255);   // black background prints white
    EXPECT_EQ(grey(img, 1, 1), 224);
    EXPECT_EQ(grey(img, 2, 1), 1);
    EXPECT_EQ(grey(img, 0, 2), 0);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(grey(img, x, 3), 255);
}

TEST(AnalyzerPrint, FftViewerMonochromeKeepsTheSpectrogramScale)
{
    TRgbImage img(6, 5);
    // Strips at (0,0) 2x2 and (0,3) 2x2; colour scale at column 5, rows 1..4.
    put(img, 0, 0, {70, 255, 0});     // -> 120
    put(img, 1, 1, {30, 30, 30});     // background of a strip -> 4
    put(img, 0, 3, {255, 0, 100});    // -> 197
    put(img, 1, 4, {0, 0, 0});        // -> 0
    put(img, 3, 0, {255, 255, 0});    // chart trace: inverted grey 0
    put(img, 3, 1, {0, 0, 0});        // chart background: 255
    put(img, 5, 1, {255, 255, 255});  // colour scale top row -> 255
    put(img, 5, 2, {255, 0, 0});      // -> 254
    put(img, 5, 4, {0, 0, 0});        // -> 252
    put(img, 5, 0, {0, 0, 0});        // above the scale: inverted grey 255
    TAnalyzerPrintAreas areas;
    areas.spectrogram[0] = {0, 0, 2, 2};
    areas.spectrogram[1] = {0, 3, 2, 2};
    areas.heatmap = {5, 1, 1, 4};
    analyzerPrintMonochrome(TPrtSource::FFT, img, areas);
    EXPECT_EQ(grey(img, 0, 0), 120);
    EXPECT_EQ(grey(img, 1, 1), 4);
    EXPECT_EQ(grey(img, 0, 3), 197);
    EXPECT_EQ(grey(img, 1, 4), 0);
    EXPECT_EQ(grey(img, 0, 2), 255);   // between the strips: inverted black
    EXPECT_EQ(grey(img, 3, 0), 0);
    EXPECT_EQ(grey(img, 3, 1), 255);
    EXPECT_EQ(grey(img, 5, 1), 255);
    EXPECT_EQ(grey(img, 5, 2), 254);
    EXPECT_EQ(grey(img, 5, 4), 252);
    EXPECT_EQ(grey(img, 5, 0), 255);
}

TEST(AnalyzerPrint, XYViewerMonochrome)
{
    TRgbImage img(2, 2);
    put(img, 0, 0, {255, 0, 255});
    put(img, 1, 1, {10, 40, 20});
    analyzerPrintMonochrome(TPrtSource::XY, img, TAnalyzerPrintAreas{});
    EXPECT_EQ(grey(img, 0, 0), 0);
    EXPECT_EQ(grey(img, 1, 0), 255);
    EXPECT_EQ(grey(img, 1, 1), 215);   // no status bar on this page: the last row is not white
}
