/*
 * Draws two sample arrays against each other as dots over a prebuilt frame. The constructor
 * renders the empty frame once into its own buffer; each draw restores the picture from it, then
 * stamps one dot per sample pair. The dot list links the two steps: it must hold every dot painted
 * since the last restore, or stale pixels stay behind.
 */
#include "XYPicture.h"

#include <algorithm>

namespace varnelta {

TXYDot XYDotCentre(int code1, int ofs1, int code2, int ofs2)
{
    // Rows count downwards, so the sum is subtracted: code 100 with offset 28 lands on row 384.
    return {code1 + ofs1, kXYSize - (code2 + ofs2)};
}

TXYPicture::TXYPicture(TXYBorder border)
    : m_pix(size_t(kXYSize * kXYSize), 0xff000000u), m_frame(size_t(kXYSize * kXYSize), 0xff000000u)
{
    std::vector<uint32_t>& f = m_frame;
    constexpr int last = kXYSize - 1;
    constexpr int centre = kXYSize / 2;
    for (int i = 0; i < last; i += 2) {  // dotted: every other pixel
        f[size_t(centre * kXYSize + i)] = kXYFrameColour;
        f[size_t(i * kXYSize + centre)] = kXYFrameColour;
    }
    // The border over the ends of the centre lines.
    const int w = std::clamp(border.width, 1, kXYSize / 2);
    // The clamp turns a width of 0 or less into 1; at 256 the bands cover the whole picture.
    for (int k = 0; k < w; ++k) {
        for (int i = 0; i < kXYSize; ++i) {
            f[size_t(k * kXYSize + i)] = border.colour;           // top rows
            f[size_t((last - k) * kXYSize + i)] = border.colour;  // bottom rows
            f[size_t(i * kXYSize + k)] = border.colour;           // left columns
            f[size_t(i * kXYSize + last - k)] = border.colour;    // right columns
        }
    }
    m_dots.reserve(kXYPoints);
    frameOnly();
}

void TXYPicture::frameOnly()
{
    // Only the blocks of the last dots differ from the empty frame: restoring them is much
    // cheaper than copying the whole picture on every redraw.
    if (m_bFull || m_dots.size() > size_t(4 * kXYPoints)) {
        std::copy(m_frame.begin(), m_frame.end(), m_pix.begin());
        m_bFull = false;
    } else {
        // Clipped like plotDot, so a centre far outside gives an empty loop.
        for (const TXYDot& d : m_dots)
            for (int py = std::max(0, d.y - 1); py <= std::min(kXYSize - 1, d.y + 1); ++py)
                for (int px = std::max(0, d.x - 1); px <= std::min(kXYSize - 1, d.x + 1); ++px)
                    m_pix[size_t(py * kXYSize + px)] = m_frame[size_t(py * kXYSize + px)];
    }
    m_dots.clear();
}

void TXYPicture::plotDot(int x, int y)
{
    m_dots.push_back({x, y});
    for (int dy = -1; dy <= 1; ++dy) {
        const int py = y + dy;
        if (py < 0 || py >= kXYSize)
            continue;
        uint32_t* row = m_pix.data() + size_t(py * kXYSize);
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx;
            // Without the column check, a dot at x = 511 would spill into the next row.
            if (px >= 0 && px < kXYSize)
                row[px] = m_iColor;
        }
    }
}

void TXYPicture::draw(std::span<const uint16_t> data1, std::span<const uint16_t> data2, int ofs1,
                      int ofs2, int rp, bool visible, int count)
{
    // Runs before the early return, so a hidden trace leaves the empty frame.
    frameOnly();
    if (!visible || rp < 0 || count <= 0)
        return;
    // With rp 300, count 500 and 600 samples, end is 600; an rp past the data plots nothing.
    const size_t end = std::min({size_t(rp) + size_t(count), data1.size(), data2.size()});
    for (size_t i = size_t(rp); i < end; ++i) {
        const TXYDot d = XYDotCentre(data1[i], ofs1, data2[i], ofs2);
        plotDot(d.x, d.y);
    }
}

}  // namespace varnelta
