// The X-Y view's picture without the window: 512 x 512 pixels (0xAARRGGBB, row-major), black with
// a blue border and dotted blue centre lines, and CH1 against CH2 as 3 x 3 dots: x = CH1 code +
// CH1 offset position, y = 512 - (CH2 code + CH2 offset position). Dot pixels outside the picture
// are left out (a dot centred on row 512 keeps only its row 511).
#ifndef VARNELTA_XY_PICTURE_H
#define VARNELTA_XY_PICTURE_H

#include <cstdint>
#include <span>
#include <vector>

namespace varnelta {

constexpr int kXYSize = 512;
constexpr int kXYPoints = 500;  // samples plotted from the first displayed one
constexpr uint32_t kXYFrameColour = 0xff0000ffu;  // blue
constexpr uint32_t kXYDotColour = 0xffffffffu;    // white (m_iColor)

// The picture's border line: the main program's is one blue pixel; the Point Detector draws it
// 2 pixels wide in dark blue (0, 0, 150). The dotted centre lines stay blue.
struct TXYBorder {
    uint32_t colour = kXYFrameColour;
    int width = 1;
};

struct TXYDot {
    int x = 0;
    int y = 0;
};
// Centre of the dot of one sample pair.
TXYDot XYDotCentre(int code1, int ofs1, int code2, int ofs2);

class TXYPicture {
public:
    explicit TXYPicture(TXYBorder border = {});
    // Clear to black and draw the frame only (XYChartFrameOnly).
    void frameOnly();
    // Frame, then `count` samples (500 in the main program, a whole screen in the analyzers) from
    // index rp of both channels when `visible` (DISPXY_Tchart). Samples beyond the arrays are not
    // plotted.
    void draw(std::span<const uint16_t> data1, std::span<const uint16_t> data2, int ofs1, int ofs2,
              int rp, bool visible, int count = kXYPoints);

    const std::vector<uint32_t>& pixels() const { return m_pix; }
    uint32_t pixel(int x, int y) const { return m_pix[size_t(y * kXYSize + x)]; }
    uint32_t m_iColor = kXYDotColour;

private:
    void plotDot(int x, int y);
    std::vector<uint32_t> m_pix;
    std::vector<uint32_t> m_frame;  // the empty frame
    std::vector<TXYDot> m_dots;     // dots drawn since the picture was last the empty frame
    bool m_bFull = true;            // m_pix must be copied from the frame as a whole
};

}  // namespace varnelta

#endif
