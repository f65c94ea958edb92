#include "XYPicture.h"

#include <algorithm>

namespace varnelta {

TXYDot XYDotCentre(int code1, int ofs1, int code2, int ofs2)
{
    return {code1 + ofs1, kXYSize - (code2 + ofs2)};
}

TXYPicture::TXYPicture() : m_pix(size_t(kXYSize * kXYSize), 0xff000000u)
{
    frameOnly();
}

void TXYPicture::frameOnly()
{
    std::fill(m_pix.begin(), m_pix.end(), 0xff000000u);
    constexpr int last = kXYSize - 1;
    for (int i = 0; i < kXYSize; ++i) {
        m_pix[size_t(i)] = kXYFrameColour;                      // top row
        m_pix[size_t(last * kXYSize + i)] = kXYFrameColour;     // bottom row
        m_pix[size_t(i * kXYSize)] = kXYFrameColour;            // left column
        m_pix[size_t(i * kXYSize + last)] = kXYFrameColour;     // right column
    }
    constexpr int centre = kXYSize / 2;
    for (int i = 0; i < last; i += 2) {  // dotted: every other pixel
        m_pix[size_t(centre * kXYSize + i)] = kXYFrameColour;
        m_pix[size_t(i * kXYSize + centre)] = kXYFrameColour;
    }
}

void TXYPicture::plotDot(int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy) {
        const int py = y + dy;
        if (py < 0 || py >= kXYSize)
            continue;
        uint32_t* row = m_pix.data() + size_t(py * kXYSize);
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx;
            if (px >= 0 && px < kXYSize)
                row[px] = m_iColor;
        }
    }
}

void TXYPicture::draw(std::span<const uint16_t> data1, std::span<const uint16_t> data2, int ofs1,
                      int ofs2, int rp, bool visible)
{
    frameOnly();
    if (!visible || rp < 0)
        return;
    const size_t end = std::min({size_t(rp) + kXYPoints, data1.size(), data2.size()});
    for (size_t i = size_t(rp); i < end; ++i) {
        const TXYDot d = XYDotCentre(data1[i], ofs1, data2[i], ofs2);
        plotDot(d.x, d.y);
    }
}

}  // namespace varnelta
