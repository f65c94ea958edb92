// The Point Detector's one-page print: where the captured windows go, the page and print sizes,
// the X-Y picture's shrink and the monochrome form of each part.
#include "PointDetectorPrint.h"

#include <gtest/gtest.h>

using namespace varnelta;

namespace {

TRgbImage filled(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    TRgbImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = r, p[1] = g, p[2] = b;
        }
    return img;
}

std::array<int, 3> at(const TRgbImage& img, int x, int y)
{
    const uint8_t* p = img.pixel(x, y);
    return {p[0], p[1], p[2]};
}

struct LayoutCase {
    const char* name;
    std::optional<TPixelSize> fft, xy;
    TPixelSize page, print;
    std::vector<TPixelRect> targets;  // main, then the viewers showing
};

} // namespace

// Main window 1109 x 538; FFT viewer 745 x 500; print size = pixels x 254 / 96, rounded.
TEST(PointDetectorPrint, PartsAndPageSizeByTheWindowsShowing)
{
    const TPixelRect main{0, 0, 1109, 538};
    const LayoutCase cases[] = {
        {"main only", std::nullopt, std::nullopt, {1109, 750}, {2934, 1984}, {main}},
        {"with FFT", TPixelSize{745, 500}, std::nullopt, {1109, 1100}, {2934, 2910}, {main, {0, 600, 745, 500}}},
        {"FFT and X-Y", TPixelSize{745, 500}, TPixelSize{520, 520}, {1109, 1100}, {2934, 2910},
         {main, {0, 600, 745, 500}, {780, 600, 320, 320}}},
        {"X-Y only", std::nullopt, TPixelSize{520, 520}, {1109, 920}, {2934, 2434}, {main, {0, 600, 320, 320}}},
        // A wide X-Y viewer beside the FFT viewer widens the page instead of being cut off.
        {"wide X-Y", TPixelSize{745, 500}, TPixelSize{600, 600}, {1180, 1100}, {3122, 2910},
         {main, {0, 600, 745, 500}, {780, 600, 400, 400}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TPdPrintPage p = pointDetectorPrintPage({1109, 538}, c.fft, c.xy);
        EXPECT_EQ(p.size, c.page);
        EXPECT_EQ(p.printSize, c.print);
        ASSERT_EQ(p.parts.size(), c.targets.size());
        for (size_t i = 0; i < c.targets.size(); ++i) {
            EXPECT_EQ(p.parts[i].target.left, c.targets[i].left);
            EXPECT_EQ(p.parts[i].target.top, c.targets[i].top);
            EXPECT_EQ(p.parts[i].target.width, c.targets[i].width);
            EXPECT_EQ(p.parts[i].target.height, c.targets[i].height);
        }
        EXPECT_EQ(p.parts[0].source, TPrtSource::Main);
        if (c.xy) {
            EXPECT_EQ(p.parts.back().source, TPrtSource::XY);
        }
    }
}

TEST(PointDetectorPrint, ShrinkAveragesTheAreaEachPixelCovers)
{
    // Three pixels 0, 90, 255 into one: (0 + 90 + 255) / 3 = 115.
    TRgbImage row(3, 1);
    const uint8_t v[3] = {0, 90, 255};
    for (int x = 0; x < 3; ++x) row.pixel(x, 0)[0] = row.pixel(x, 0)[1] = row.pixel(x, 0)[2] = v[x];
    EXPECT_EQ(at(shrinkPicture(row, 1, 1), 0, 0), (std::array<int, 3>{115, 115, 115}));
    // 210 x 204, left half black and right half white, into 10 x 4: 21 columns per pixel, so
    // pixels 0-4 stay black and 5-9 white.
    TRgbImage half = filled(210, 204, 0, 0, 0);
    for (int y = 0; y < 204; ++y)
        for (int x = 105; x < 210; ++x) half.pixel(x, y)[0] = half.pixel(x, y)[1] = half.pixel(x, y)[2] = 255;
    const TRgbImage s = shrinkPicture(half, 10, 4);
    ASSERT_EQ(s.width, 10);
    ASSERT_EQ(s.height, 4);
    EXPECT_EQ(at(s, 4, 3)[0], 0);
    EXPECT_EQ(at(s, 5, 0)[0], 255);
}

// Main 10 x 5, FFT 8 x 4, X-Y 210 x 204 (printed 10 x 4 at (780, 600)); the rest of the page white.
TEST(PointDetectorPrint, ComposedPageInColourAndMonochrome)
{
    const TPdPrintPage page = pointDetectorPrintPage({10, 5}, TPixelSize{8, 4}, TPixelSize{210, 204});
    ASSERT_EQ(page.size, (TPixelSize{790, 750}));
    const std::vector<TRgbImage> pics = {filled(10, 5, 10, 20, 30), filled(8, 4, 255, 255, 0),
                                         filled(210, 204, 0, 128, 255)};
    TAnalyzerPrintAreas areas;
    areas.statusBarTop = 3;

    const TRgbImage colour = composePointDetectorPage(page, pics, false, areas);
    EXPECT_EQ(at(colour, 0, 0), (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ(at(colour, 9, 4), (std::array<int, 3>{10, 20, 30}));   // no status-bar rule in colour
    EXPECT_EQ(at(colour, 7, 603), (std::array<int, 3>{255, 255, 0}));
    EXPECT_EQ(at(colour, 789, 603), (std::array<int, 3>{0, 128, 255}));
    EXPECT_EQ(at(colour, 10, 0), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(at(colour, 8, 600), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(at(colour, 779, 600), (std::array<int, 3>{255, 255, 255}));

    // Monochrome: inverted, then the smallest component: (10,20,30) -> 225; status-bar rows white;
    // yellow -> 0; (0,128,255) -> 0.
    const TRgbImage mono = composePointDetectorPage(page, pics, true, areas);
    EXPECT_EQ(at(mono, 0, 2), (std::array<int, 3>{225, 225, 225}));
    EXPECT_EQ(at(mono, 0, 3), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(at(mono, 0, 600), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(at(mono, 785, 602), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(at(mono, 700, 700), (std::array<int, 3>{255, 255, 255}));
}
