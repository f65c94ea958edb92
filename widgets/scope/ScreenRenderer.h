// Drawing of the waveform screen into an image: grid background, cursor lines, trigger-level
// lines and the two traces, in that layer order, all drawn straight into the picture of a
// TLayeredRenderer. Needs QtGui only (QImage + QPainter), so it can be exercised without any
// window.
#ifndef VARNELTA_SCREEN_RENDERER_H
#define VARNELTA_SCREEN_RENDERER_H

#include "LayeredRenderer.h"
#include "LoggerLiveView.h"
#include "ScreenGeometry.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>

#include <array>
#include <cstdint>

namespace varnelta {

// Colours of the screen.
namespace screen_colour {
inline const QColor kCH1{255, 255, 0};
inline const QColor kCH2{0, 224, 255};
inline const QColor kFilCH1{255, 255, 192};
inline const QColor kFilCH2{255, 0, 255};
inline const QColor kCursor{213, 122, 13};
inline const QColor kTrigLevel{0, 255, 0};
inline const QColor kLogStartLevel{166, 202, 240};
inline const QColor kLogStopLevel{255, 0, 255};
inline const QColor kBackground{0, 0, 0};
inline const QColor kGrid{80, 80, 80};
inline const QColor kGridAxis{128, 128, 128};
}  // namespace screen_colour

// The lines drawn over the grid, in screen-image coordinates (reference rows and columns of the
// knobs). A row or column outside the image is simply not visible.
struct TScreenLines {
    int iCurPat = kCurInvisible;
    int x1Col = 0, x2Col = 500;  // reference columns of imgX1, imgX2
    int y1Row = 0, y2Row = 256;  // reference rows of imgY1, imgY2
    bool bTrigLine = false;      // trigger-level line (oscilloscope and pre-trigger, CH1/CH2 source)
    int trigRow = 128;
    bool bStaLine = false;       // logger start level line
    int staRow = 128;
    bool bStoLine = false;       // logger stop level line
    int stoRow = 128;
};

// Raw extremes and sums over the 500 displayed samples of each channel, gathered while the raw
// traces are drawn (index 0 CH1, 1 CH2). A channel that was not drawn keeps the reset values.
struct TScreenExtremes {
    std::array<int32_t, 2> min{255, 255};
    std::array<int32_t, 2> max{0, 0};
    std::array<int32_t, 2> sum{0, 0};
    void reset() { *this = TScreenExtremes{}; }
};

// What the traces are drawn from.
struct TScreenTraces {
    const int32_t* data[2] = {nullptr, nullptr};      // lDATA1, lDATA2: 1,024 samples each
    const int32_t* filtered[2] = {nullptr, nullptr};  // FilDATA1, FilDATA2 (nullptr: none)
    int iDispWave = kDispBoth;                        // which channels are drawn
    int iRp = 262;                                    // first record index shown (m_Rp)
    int iWaveView = kViewRaw;                         // raw / filtered / both
};

class TScreenRenderer {
public:
    TScreenRenderer();

    // Replace the grid background (any picture of the screen's size; others are scaled).
    void setGrid(const QImage& grid) { m_layers.setGrid(grid); }
    const QImage& grid() const { return m_layers.grid(); }
    // The standard grid: 10 x 8 divisions on black, dotted division lines, solid centre axes
    // with small ticks every 10 columns / 8 rows.
    static QImage makeGrid();

    // Background and lines only (the empty screen).
    void drawEmpty(const TScreenLines& lines);
    // Background, lines and traces. Returns true when the raw traces were drawn (the extremes
    // are then valid for the drawn channels).
    bool drawWave(const TScreenLines& lines, const TScreenTraces& traces, TScreenExtremes* ext);

    // The live chart of a logger run: background and lines, then each screen column's envelope
    // of both channels (CH2 over CH1), joined to the column before it so that the trace is
    // unbroken. `notice`, when not empty, is written across the middle (no data yet).
    void drawLiveChart(const TScreenLines& lines, const TLiveChart::Envelope& env, const QString& notice);

    // The finished picture (Format_RGB32, kGraphWidth x kGraphHeight).
    const QImage& image() const { return m_layers.image(); }

private:
    void drawBackground(QPainter& p, const TScreenLines& lines);
    void drawTrace(QPainter& p, const int32_t* v, int rp, const QPen& pen);

    TLayeredRenderer m_layers;
    // Pens made once (a pen made per line would allocate on every drawing).
    QPen m_penCursor, m_penTrig, m_penSta, m_penSto, m_penRaw[2], m_penFil[2];
};

// Record index of the first shown sample, kept inside the record (a window start is at most
// 1024 - 500 so that the whole window lies in the record).
constexpr int clampWindowStart(int rp)
{
    return std::clamp(rp, 0, kSamplesPerBlock - kScreenSamples);
}

}  // namespace varnelta

#endif
