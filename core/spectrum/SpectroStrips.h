// The spectrogram without the window: the seven-segment palette, the level of a bin on the
// chart's dB axis, and the two history strips (512 bins x 107 spectra, newest at the bottom) as
// plain 0xAARRGGBB pixel buffers that the window shows as they are.
#ifndef VARNELTA_SPECTRO_STRIPS_H
#define VARNELTA_SPECTRO_STRIPS_H

#include <cstdint>
#include <span>
#include <vector>

namespace varnelta {

constexpr int kSpectroWidth = 512;   // one column per bin 0..511
constexpr int kSpectroHeight = 107;  // rows of history
constexpr uint32_t kSpectroBackground = 0xff1e1e1eu;  // RGB (30, 30, 30)

// Colour (0xffRRGGBB) of a level 0..255; any other level is black.
uint32_t SpectroPalette(int level);
// floor((dB - min) / (max - min) x 256) clamped to 0..255. A NaN value or an axis whose maximum
// is not above its minimum gives 0.
int SpectroLevel(double dB, double min, double max);

class TSpectroStrips {
public:
    TSpectroStrips();
    // Both strips to the background colour (Spectrograminit).
    void clear();
    // One strip (0 CH1, 1 CH2) to the background colour.
    void clear(int ch);
    // One refresh (SpectrogramDraw): running — scroll up by a row and put the new spectrum in
    // the bottom row; stopped — the bottom row is painted grey without scrolling. A strip of a
    // channel not displayed (dispWave 0 CH1 only, 1 CH2 only, 2 both) is filled grey.
    void addRow(std::span<const double> dB1, std::span<const double> dB2, double min, double max,
                bool running, int dispWave);

    // Row-major pixels, kSpectroWidth x kSpectroHeight.
    const std::vector<uint32_t>& strip(int ch) const { return ch == 0 ? m_ch1 : m_ch2; }
    uint32_t pixel(int ch, int x, int y) const { return strip(ch)[size_t(y * kSpectroWidth + x)]; }

private:
    void drawRow(std::vector<uint32_t>& img, std::span<const double> dB, double min, double max,
                 bool running);
    std::vector<uint32_t> m_ch1, m_ch2;
};

}  // namespace varnelta

#endif
