/*
 * Keeps one scrolling spectrogram image per channel, with the newest spectrum in the bottom row.
 * Each dB value becomes a level from 0 to 255 through SpectroLevel and then a colour through
 * SpectroPalette. Both images are filled with background at construction and keep their size,
 * which the row arithmetic relies on.
 */
#include "SpectroStrips.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace varnelta {

namespace {
constexpr uint32_t rgb(int r, int g, int b)
{
    return 0xff000000u | (uint32_t(r & 0xff) << 16) | (uint32_t(g & 0xff) << 8) | uint32_t(b & 0xff);
}
}  // namespace

uint32_t SpectroPalette(int level)
{
    if (level < 0 || level > 255)
        return rgb(0, 0, 0);
    // Splits 0 to 255 into seven colour ramps. Level 100 gives 2.73, so ramp 2, where 7 * 26 = 182
    // leaves blue at 73: rgb(0, 255, 73).
    const int s = int(std::floor(level / 36.571));
    switch (s) {
    case 0: return rgb(0, 0, (7 * level) % 256);
    case 1: return rgb(0, (7 * (level - 37)) % 256, 255);
    case 2: return rgb(0, 255, 255 - (7 * (level - 74)) % 256);
    case 3: return rgb((7 * (level - 110)) % 256, 255, 0);
    case 4: return rgb(255, 255 - (7 * (level - 146)) % 256, 0);
    case 5: return rgb(255, 0, (7 * (level - 183)) % 256);
    case 6: return rgb(255, (6 * (level - 214)) % 256, 255);
    default: return rgb(0, 0, 0);
    }
}

int SpectroLevel(double dB, double min, double max)
{
    if (std::isnan(dB) || std::isnan(min) || std::isnan(max) || !(max > min))
        return 0;
    // For a range of -80 to 40, -20 dB gives 0.5 * 256 = 128. The top of the range gives 256 and
    // is capped at 255 below.
    const double v = std::floor((dB - min) / (max - min) * 256.0);
    if (!(v > 0.0))
        return 0;
    return v >= 255.0 ? 255 : int(v);
}

TSpectroStrips::TSpectroStrips()
    : m_ch1(size_t(kSpectroWidth * kSpectroHeight), kSpectroBackground),
      m_ch2(size_t(kSpectroWidth * kSpectroHeight), kSpectroBackground)
{
}

void TSpectroStrips::clear()
{
    std::fill(m_ch1.begin(), m_ch1.end(), kSpectroBackground);
    std::fill(m_ch2.begin(), m_ch2.end(), kSpectroBackground);
}

void TSpectroStrips::drawRow(std::vector<uint32_t>& img, std::span<const double> dB, double min,
                             double max, bool running)
{
    // Moves every row up by one and drops the oldest; the areas overlap, so memmove is needed
    // rather than memcpy.
    if (running)
        std::memmove(img.data(), img.data() + kSpectroWidth,
                     sizeof(uint32_t) * size_t(kSpectroWidth * (kSpectroHeight - 1)));
    uint32_t* row = img.data() + size_t(kSpectroWidth * (kSpectroHeight - 1));
    for (int x = 0; x < kSpectroWidth; ++x) {
        // Columns past the end of the spectrum become NaN, which SpectroLevel turns into level 0,
        // drawn black.
        const double v = x < int(dB.size()) ? dB[size_t(x)] : std::nan("");
        row[x] = running ? SpectroPalette(SpectroLevel(v, min, max)) : kSpectroBackground;
    }
}

void TSpectroStrips::clear(int ch)
{
    std::vector<uint32_t>& img = ch == 0 ? m_ch1 : m_ch2;
    std::fill(img.begin(), img.end(), kSpectroBackground);
}

void TSpectroStrips::addRow(std::span<const double> dB1, std::span<const double> dB2, double min,
                            double max, bool running, int dispWave)
{
    // A channel not on display loses its whole history, not just one row. Any dispWave but 0 and 1
    // draws both strips.
    if (dispWave == 1)
        std::fill(m_ch1.begin(), m_ch1.end(), kSpectroBackground);
    else
        drawRow(m_ch1, dB1, min, max, running);
    if (dispWave == 0)
        std::fill(m_ch2.begin(), m_ch2.end(), kSpectroBackground);
    else
        drawRow(m_ch2, dB2, min, max, running);
}

}  // namespace varnelta
