// The printed page's geometry, worked by hand for A4 (tenths of a millimetre of the printable
// area). A main window of 1024 x 768 pixels is 2709 x 2032 at 96 dots per inch; the report's own
// arithmetic needs header, gaps, a frame of 35 lines of 71 and the footer: 3050 plus the image.
#include "PrtLayout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace varnelta;

namespace {

struct LayoutCase {
    const char* name;
    int width, height;          // printable area
    int firstW, firstH;         // page-1 window, pixels
    int pageW, pageH;           // this page's window, pixels
    TPrtRect header, image, frame, line0, line33;
    int textHeight, footerY;
    TPrtRect footerText;
};

// Zero margins (2100 x 2970): band 1800, page-1 image 1800 x 1350, total 200 + 1350 + 3 x 71 +
// 36 x 71 + 10 + 71 = 4400, s = 2970 / 4400 = 0.675: image top 200s = 135, bottom 1550s = 1046,
// width 911 x 2709 / 2032 = 1215; frame 1763s .. 4248s; footer line 4319s = 2915, text 4329s ..
// 4400s = 2922 .. 2970.
// A printer with 5.5 mm / 8.5 mm margins (1990 x 2800): band 1690, image 1268 high, total 4318,
// s = 0.64845: image 130 .. 952 and 822 x 2709 / 2032 = 1096 wide; frame 1681s .. 4166s.
// A3 (2970 x 4200) with a 1024 x 200 window: image 2670 x 521, total 3571 fits, s = 1.
const LayoutCase kCases[] = {
    {"A4ZeroMargins", 2100, 2970, 1024, 768, 1024, 768,
     {150, 63, 1950, 128}, {150, 135, 1365, 1046}, {150, 1190, 1950, 2867},
     {210, 1217, 1890, 1265}, {210, 2799, 1890, 2846}, 48, 2915, {150, 2922, 1950, 2970}},
    {"A4SquareXYOnLaterPage", 2100, 2970, 1024, 768, 400, 400,
     {150, 63, 1950, 128}, {150, 135, 1061, 1046}, {150, 1190, 1950, 2867},
     {210, 1217, 1890, 1265}, {210, 2799, 1890, 2846}, 48, 2915, {150, 2922, 1950, 2970}},
    {"A4WideLaterPageNarrowedToBand", 2100, 2970, 1024, 768, 2000, 500,
     {150, 63, 1950, 128}, {150, 135, 1950, 585}, {150, 1190, 1950, 2867},
     {210, 1217, 1890, 1265}, {210, 2799, 1890, 2846}, 48, 2915, {150, 2922, 1950, 2970}},
    {"A4PrinterMargins", 1990, 2800, 1024, 768, 1024, 768,
     {150, 61, 1840, 123}, {150, 130, 1246, 952}, {150, 1090, 1840, 2701},
     {210, 1116, 1780, 1162}, {210, 2635, 1780, 2681}, 46, 2747, {150, 2754, 1840, 2800}},
    {"A3FitsUnscaled", 2970, 4200, 1024, 200, 1024, 200,
     {150, 94, 2820, 190}, {150, 200, 2818, 721}, {150, 934, 2820, 3419},
     {210, 974, 2760, 1045}, {210, 3317, 2760, 3388}, 71, 3490, {150, 3500, 2820, 3571}},
};

class PrtLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

} // namespace

TEST(PrtLayout, ConstantsAndSizes)
{
    EXPECT_EQ(prtTextHeight(), 71);    // 20 x 254 / 72 = 70.56
    EXPECT_EQ(prtHeaderHeight(), 53);  // 20 x 254 / 96 = 52.92
    const TPrtInfo i = TPrtInfo::fromPixels(1024, 768);
    EXPECT_EQ(i.immWidth, 2709);       // 2709.33
    EXPECT_EQ(i.immHeight, 2032);
    EXPECT_EQ(i.iptWidth, 1024);
    EXPECT_TRUE(i.WndShowing);
}

TEST_P(PrtLayoutTest, HandWorkedRectangles)
{
    const LayoutCase& c = GetParam();
    const TPrtInfo first = TPrtInfo::fromPixels(c.firstW, c.firstH);
    const TPrtInfo page = TPrtInfo::fromPixels(c.pageW, c.pageH);
    const TPrtPageLayout L = prtPageLayout(c.width, c.height, first, page);
    EXPECT_EQ(L.header, c.header);
    EXPECT_EQ(L.image, c.image);
    EXPECT_EQ(L.frame, c.frame);
    ASSERT_EQ(L.lines.size(), 34u);
    EXPECT_EQ(L.lines.front(), c.line0);
    EXPECT_EQ(L.lines.back(), c.line33);
    EXPECT_EQ(L.textHeight, c.textHeight);
    EXPECT_EQ(L.footerY, c.footerY);
    EXPECT_EQ(L.footerText, c.footerText);
}

TEST_P(PrtLayoutTest, EverythingInsideThePageInOrder)
{
    const LayoutCase& c = GetParam();
    const TPrtInfo page = TPrtInfo::fromPixels(c.pageW, c.pageH);
    const TPrtPageLayout L = prtPageLayout(c.width, c.height, TPrtInfo::fromPixels(c.firstW, c.firstH), page);
    for (const TPrtRect& r : {L.header, L.image, L.frame, L.footerText}) {
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, c.width);
        EXPECT_LE(r.bottom, c.height);
    }
    EXPECT_LE(L.header.bottom, L.image.top);
    EXPECT_LT(L.image.bottom, L.frame.top);
    for (const TPrtRect& r : L.lines) {
        EXPECT_GT(r.top, L.frame.top);
        EXPECT_LT(r.bottom, L.frame.bottom);
    }
    EXPECT_GT(L.footerY, L.frame.bottom);
    EXPECT_GT(L.footerText.top, L.footerY);
    EXPECT_LE(L.footerText.bottom, c.height);
    // The image keeps its window's aspect ratio (within the rounding of one unit).
    const double want = double(page.immWidth) / page.immHeight;
    EXPECT_NEAR(double(L.image.width()) / L.image.height(), want, want * 2.0 / L.image.height());
}

INSTANTIATE_TEST_SUITE_P(A4, PrtLayoutTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrtLayout, FooterAndJobTitleTexts)
{
    const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 4));
    EXPECT_EQ(prtFooterText(2, t), QStringLiteral("Page2: 2026/03/07 09:05:04"));
    EXPECT_EQ(prtJobTitle(t), QStringLiteral("20260307090504"));
}
