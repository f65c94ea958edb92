// The analyzer's graph `ImageGraph`: 1024 x 257 pixels, one column per sample of the screen, a
// sample value v (0..255) at row 256 - v. Off-screen layers of the graph's size (TLayeredRenderer
// of widgets/scope), each drawn once when its content changes, are combined into the picture: the
// grid copied, the waveform layers OR-ed in, the cursor layer XOR-ed in, then the end-of-file
// marker. A cursor move or a channel change therefore recomposes without drawing a waveform again.
#pragma once

#include "LayeredRenderer.h"

#include <QColor>
#include <QImage>
#include <QPen>
#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>

namespace varnelta::analyzer {

inline constexpr int kGraphW = 1024;
inline constexpr int kGraphH = 257;
inline constexpr int kScreenSamples = 1024;

namespace graph_colour {
inline const QColor kCH1{255, 255, 0};
inline const QColor kCH2{0, 255, 255};
inline const QColor kIFFT1{255, 255, 192};
inline const QColor kIFFT2{255, 0, 255};
inline const QColor kCursor{255, 128, 0};
inline const QColor kTrigLine{0, 255, 0};
}  // namespace graph_colour

// The waveform layers, in the order of their fields memDC1, memDC2, memDCIFFT1, memDCIFFT2.
enum GraphLayer { kLayerCH1 = 0, kLayerCH2, kLayerIFFT1, kLayerIFFT2, kWaveLayers };

// Which waveform layers the picture shows: RAW, IFFT or BOTH (rdbRawW, rdbIFFTW, rdbBothW).
enum WaveView { kViewRaw = 0, kViewIFFT, kViewBoth };

// What the cursor layer holds: the cursor channel's two columns and two rows (rows counted from
// the bottom), and the trigger level of the trigger channel while trigger search is on.
struct TCursorLines {
    int x1 = 0, x2 = 0;
    int y1 = 0, y2 = 0;
    bool trig = false;
    int trigLevel = 0;
};

class TAnalyzerGraph : public QWidget {
    Q_OBJECT
public:
    explicit TAnalyzerGraph(QWidget* parent);

    // The grid layer: drawn once at creation (10 x 8 divisions of 102.4 columns and 32 rows with
    // the centre axes).
    static QImage makeGrid();

    // Draws one waveform layer as a polyline through the 1024 samples of one channel of an
    // interleaved screen (CH1 byte, CH2 byte); channel 0 or 1 picks the byte.
    void drawWave(int layer, const uint8_t* screen, int channel);
    void clearWave(int layer);
    void clearAllLayers();
    // Redraws the cursor layer.
    void drawCursors(const TCursorLines& lines);

    // Combines the layers into the picture: grid; for each displayed channel its raw layer unless
    // IFFT alone is shown and its inverse-FFT layer unless RAW alone is shown (OR); the cursor
    // layer (XOR); the end marker when endColumn >= 0 (right end of " File End =>" at that
    // column, top at row 4).
    void compose(bool ch1, bool ch2, int view, int endColumn);

    const QImage& image() const { return m_layers.image(); }
    const QImage& layer(int l) const { return m_layers.layer(l); }
    // A waveform layer to draw into (the Point Detector's analysis drawing).
    QImage& layerImage(int l) { return m_layers.layer(l); }
    int composeCount() const { return m_composes; }
    int paintCount() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    // Layers 0..3 the waveform layers (GraphLayer, OR-ed), then the cursor layer (XOR-ed).
    TLayeredRenderer m_layers;
    int m_cursorLayer = kWaveLayers;
    std::array<QPen, kWaveLayers> m_pen;
    QPen m_cursorPen, m_trigPen;
    QFont m_endFont;
    int m_composes = 0;
    int m_paints = 0;
};

}  // namespace varnelta::analyzer
