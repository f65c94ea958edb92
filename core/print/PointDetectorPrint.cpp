/*
 * Lays the main window and the optional viewers out on one page and draws them into a single
 * picture. pointDetectorPrintPage() fixes the target rectangles, the page size and the print size.
 * composePointDetectorPage() then fills the rectangles from the captures, matched by index, so the
 * pictures must come in the order of page.parts: main, then FFT and X-Y where present.
 */
#include "PointDetectorPrint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace varnelta {

namespace {

// 96 pixels make one inch, or 254 tenths of a millimetre: 100 pixels give 264.58, rounded to 265.
int tenthsOfMm(int pixels) { return static_cast<int>(std::lround(pixels * 254.0 / 96.0)); }

// Copies src to (x, y) of dst, clipped to dst.
void blit(TRgbImage& dst, const TRgbImage& src, int x, int y)
{
    // At x = -10 the copy starts at column 0 of dst and column 10 of src. The early return matters
    // because a negative width would become a huge size_t in memcpy.
    const int x0 = std::max(0, x), x1 = std::min(dst.width, x + src.width);
    if (x1 <= x0) return;
    for (int row = std::max(0, y); row < std::min(dst.height, y + src.height); ++row)
        std::memcpy(dst.pixel(x0, row), src.pixel(x0 - x, row - y), static_cast<size_t>(x1 - x0) * 3);
}

} // namespace

TPdPrintPage pointDetectorPrintPage(TPixelSize mainClient, std::optional<TPixelSize> fftClient,
                                    std::optional<TPixelSize> xyClient)
{
    TPdPrintPage page;
    page.parts.push_back({TPrtSource::Main, {0, 0, mainClient.width, mainClient.height}});
    if (fftClient)
        page.parts.push_back({TPrtSource::FFT, {0, kPdPrintViewersTop, fftClient->width, fftClient->height}});
    if (xyClient) {
        // Without an FFT part the X-Y picture moves to the left edge; the floor of 1 keeps its
        // size positive for a tiny window.
        const int left = fftClient ? kPdPrintXYBesideFft : 0;
        page.parts.push_back({TPrtSource::XY,
                              {left, kPdPrintViewersTop, std::max(1, xyClient->width - kPdPrintXYShrink),
                               std::max(1, xyClient->height - kPdPrintXYShrink)}});
    }
    // A minimum that the parts can only enlarge: a main window 1,000 pixels wide with just an FFT
    // viewer of 1,200 gives 1,200.
    page.size = {mainClient.width, kPdPreviewImageHeight};
    for (const TPdPrintPart& p : page.parts) {
        page.size.width = std::max(page.size.width, p.target.left + p.target.width);
        page.size.height = std::max(page.size.height, p.target.top + p.target.height);
    }
    page.printSize = {tenthsOfMm(page.size.width), tenthsOfMm(page.size.height)};
    return page;
}

TRgbImage shrinkPicture(const TRgbImage& src, int width, int height)
{
    width = std::max(1, width);
    height = std::max(1, height);
    TRgbImage out(width, height);
    if (src.width <= 0 || src.height <= 0) return out;
    // Each target pixel is the mean of the source pixels its area covers (at least one).
    for (int y = 0; y < height; ++y) {
        // The 64-bit product avoids overflow. Three source rows onto two target rows give the
        // ranges 0 to 1 and 1 to 3, end excluded. When enlarging, sy0 + 1 keeps one row in the
        // range, so n cannot be 0.
        const int sy0 = static_cast<int>(int64_t(y) * src.height / height);
        const int sy1 = std::max(sy0 + 1, static_cast<int>(int64_t(y + 1) * src.height / height));
        for (int x = 0; x < width; ++x) {
            const int sx0 = static_cast<int>(int64_t(x) * src.width / width);
            const int sx1 = std::max(sx0 + 1, static_cast<int>(int64_t(x + 1) * src.width / width));
            uint64_t sum[3] = {0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const uint8_t* p = src.pixel(sx, sy);
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                }
            const uint64_t n = uint64_t(sy1 - sy0) * uint64_t(sx1 - sx0);
            uint8_t* o = out.pixel(x, y);
            // Adding n / 2 rounds to the nearest value: a sum of 5 over 2 pixels gives 3.
            for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return out;
}

TRgbImage composePointDetectorPage(const TPdPrintPage& page, const std::vector<TRgbImage>& pictures,
                                   bool mono, const TAnalyzerPrintAreas& mainAreas)
{
    TRgbImage out(page.size.width, page.size.height);
    std::fill(out.rgb.begin(), out.rgb.end(), uint8_t(255));
    for (size_t i = 0; i < page.parts.size() && i < pictures.size(); ++i) {
        const TPdPrintPart& part = page.parts[i];
        TRgbImage pic = part.source == TPrtSource::XY
                            ? shrinkPicture(pictures[i], part.target.width, part.target.height)
                            : pictures[i];
        // Grey comes before the blit because the areas are relative to the part's own picture and
        // the page's white gaps must not be inverted. The default areas contain no pixel, so the
        // FFT capture is inverted whole.
        if (mono)
            analyzerPrintMonochrome(part.source, pic,
                                    part.source == TPrtSource::Main ? mainAreas : TAnalyzerPrintAreas{});
        blit(out, pic, part.target.left, part.target.top);
    }
    return out;
}

} // namespace varnelta
