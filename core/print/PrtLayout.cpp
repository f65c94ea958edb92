/*
 * Turns window sizes in pixels into the rectangles of a printed page, and builds the footer and
 * job title strings from a given time. TPrtInfo::fromPixels supplies the paper sizes that
 * prtPageLayout works with; that function first stacks image, comment frame and footer unscaled,
 * derives one scale from the total height, and then passes the vertical positions through it.
 * Nothing is kept between calls.
 */
#include "PrtLayout.h"

#include <algorithm>
#include <cmath>

namespace varnelta {

namespace {

// The size arithmetic passes products made in long long, because two paper lengths multiplied
// could overflow an int. A zero divisor gives 0.
int roundDiv(long long num, long long den)
{
    return den == 0 ? 0 : static_cast<int>(std::llround(static_cast<double>(num) / static_cast<double>(den)));
}

} // namespace

TPrtInfo TPrtInfo::fromPixels(int w, int h)
{
    TPrtInfo info;
    info.iptWidth = std::max(0, w);
    info.iptHeight = std::max(0, h);
    info.immWidth = roundDiv(static_cast<long long>(info.iptWidth) * 254, 96);
    info.immHeight = roundDiv(static_cast<long long>(info.iptHeight) * 254, 96);
    info.WndShowing = true;
    return info;
}

int prtTextHeight()
{
    return roundDiv(20 * 254, 72);
}

int prtHeaderHeight()
{
    return roundDiv(20 * 254, 96);
}

TPrtPageLayout prtPageLayout(int width, int height, const TPrtInfo& first, const TPrtInfo& page, int maxLines)
{
    if (maxLines <= 0)
        maxLines = kPrtMaxLines;
    const int H = prtTextHeight();
    const int h = prtHeaderHeight();
    const int Q = width - kPrtLeft;
    const int band = std::max(0, Q - kPrtLeft);

    // The page in the report's own units, the page-1 image across the band at its aspect ratio.
    const bool firstSized = first.immWidth > 0 && first.immHeight > 0;
    // On a width of 2100 the band is 1800; a first window of 800 x 600 pixels (2117 x 1588) gets a
    // height of 1350.
    const int imageHeight1 = firstSized ? roundDiv(static_cast<long long>(band) * first.immHeight, first.immWidth) : 0;
    const int B = kPrtImageTop + imageHeight1;
    const int T = B + 3 * H;
    const int frameBottom = T + (maxLines + 1) * H;
    const int footer = T + (maxLines + 2) * H;
    const int total = footer + 10 + H;

    TPrtPageLayout L;
    // That example has its footer at 4319 and a total of 4400, so a printable height of 2970 gives
    // 0.675. A height of 0 or less leaves the scale at 1.
    L.scale = (total > height && total > 0 && height > 0) ? static_cast<double>(height) / total : 1.0;
    const double s = L.scale;
    const auto y = [s](int v) { return static_cast<int>(std::lround(v * s)); };

    L.textHeight = y(H);
    L.header = {kPrtLeft, y(kPrtImageTop - 2 * h), Q, y(kPrtHeaderBottom)};

    // The image: page 1's (scaled) height at this page's aspect ratio, narrowed to the band.
    const int top = y(kPrtImageTop);
    // The difference of two scaled positions, not a scaled height, so that the bottom falls on the
    // same rounded row as y(B).
    const int imageHeight = y(B) - top;
    int w = 0;
    int ih = 0;
    if (page.immWidth > 0 && page.immHeight > 0 && imageHeight > 0) {
        w = roundDiv(static_cast<long long>(imageHeight) * page.immWidth, page.immHeight);
        ih = imageHeight;
        // The band now fixes the width, and the height is worked out again to keep the aspect
        // ratio, so this image ends higher than page 1's.
        if (w > band) {
            w = band;
            ih = roundDiv(static_cast<long long>(band) * page.immHeight, page.immWidth);
        }
    }
    L.image = {kPrtLeft, top, kPrtLeft + w, top + ih};

    L.frame = {kPrtLeft, y(T), Q, y(frameBottom)};
    L.lines.reserve(static_cast<size_t>(maxLines));
    // Both edges are scaled from unscaled positions, so rounding errors do not add up and
    // neighbouring lines share an edge. With 34 lines the last ends at T + 2454, inside the
    // frame's T + 2485.
    for (int i = 0; i < maxLines; ++i)
        L.lines.push_back({kPrtLeft + kPrtLineIndent, y(T + 40 + i * H), Q - kPrtLineIndent, y(T + 40 + (i + 1) * H)});
    L.footerY = y(footer);
    L.footerText = {kPrtLeft, y(footer + 10), Q, y(total)};
    return L;
}

QString prtFooterText(int page, const QDateTime& now)
{
    return QStringLiteral("Page%1: ").arg(page) + now.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

QString prtJobTitle(const QDateTime& now)
{
    return now.toString(QStringLiteral("yyyyMMddhhmmss"));
}

} // namespace varnelta
