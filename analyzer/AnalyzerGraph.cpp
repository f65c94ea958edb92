/*
 * Draws waveforms, their IFFT versions and cursor lines on separate layers over a fixed grid.
 * drawWave and drawCursors each redraw one layer, compose merges the wanted layers into a picture,
 * and paintEvent copies that picture to the widget. A changed layer is not seen until compose has
 * run, and compose itself requests no repaint.
 */
#include "AnalyzerGraph.h"

#include <QPainter>


namespace varnelta::analyzer {

TAnalyzerGraph::TAnalyzerGraph(QWidget* parent) : QWidget(parent), m_layers(QSize(kGraphW, kGraphH), makeGrid())
{
    setObjectName(QStringLiteral("ImageGraph"));
    setFixedSize(kGraphW, kGraphH);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The wave layers are added first and in the order of the colours below, as a layer's index
    // also selects its pen.
    for (int l = 0; l < kWaveLayers; ++l) m_layers.addLayer(QPainter::RasterOp_SourceOrDestination);
    // XOR flips the bits under a line, so a cursor stays visible where it crosses a waveform.
    m_cursorLayer = m_layers.addLayer(QPainter::RasterOp_SourceXorDestination);
    const QColor colours[kWaveLayers] = {graph_colour::kCH1, graph_colour::kCH2, graph_colour::kIFFT1, graph_colour::kIFFT2};
    for (int i = 0; i < kWaveLayers; ++i) m_pen[size_t(i)] = QPen(colours[i], 1, Qt::SolidLine);
    m_cursorPen = QPen(graph_colour::kCursor, 1, Qt::SolidLine);
    m_trigPen = QPen(graph_colour::kTrigLine, 1, Qt::SolidLine);
    m_endFont = font();
    m_endFont.setPointSize(11);
}

QImage TAnalyzerGraph::makeGrid()
{
    QImage g(kGraphW, kGraphH, QImage::Format_RGB32);
    g.fill(Qt::black);
    QPainter p(&g);
    QPen dotted(QColor(96, 96, 96), 1, Qt::DotLine);
    p.setPen(dotted);
    for (int d = 1; d < 10; ++d) {
        const int x = (d * kGraphW) / 10;
        p.drawLine(x, 0, x, kGraphH - 1);
    }
    for (int d = 1; d < 8; ++d) {
        const int y = d * 32;
        p.drawLine(0, y, kGraphW - 1, y);
    }
    // Drawn last, so that the solid centre lines cover the dotted ones at d = 5 and at y = 4 * 32
    // = 128.
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.drawRect(0, 0, kGraphW - 1, kGraphH - 1);
    p.drawLine(kGraphW / 2, 0, kGraphW / 2, kGraphH - 1);
    p.drawLine(0, 128, kGraphW - 1, 128);
    return g;
}

void TAnalyzerGraph::drawWave(int layer, const uint8_t* screen, int channel)
{
    m_layers.clearLayer(layer);
    QPainter p(&m_layers.layer(layer));
    // The two channels are interleaved: sample i of channel 1 is byte 2 * i + 1. Larger values lie
    // higher: 128 gives y = 128, the centre line, and 255 gives y = 1.
    m_layers.polyline(p, m_pen[size_t(layer)], kScreenSamples,
                      [screen, channel](int i) { return QPoint(i, 256 - int(screen[2 * i + channel])); });
}

void TAnalyzerGraph::clearWave(int layer)
{
    m_layers.clearLayer(layer);
}

void TAnalyzerGraph::clearAllLayers()
{
    for (int l = 0; l < kWaveLayers; ++l) clearWave(l);
}

// Levels count from the bottom edge, so y1 = 0 is the last row. XOR applies when the layer is
// blended, not here, so two cursors at one place do not cancel out.
void TAnalyzerGraph::drawCursors(const TCursorLines& c)
{
    m_layers.clearLayer(m_cursorLayer);
    QPainter p(&m_layers.layer(m_cursorLayer));
    p.setPen(m_cursorPen);
    p.drawLine(c.x1, 0, c.x1, kGraphH - 1);
    p.drawLine(c.x2, 0, c.x2, kGraphH - 1);
    p.drawLine(0, kGraphH - c.y1 - 1, kGraphW - 1, kGraphH - c.y1 - 1);
    p.drawLine(0, kGraphH - c.y2 - 1, kGraphW - 1, kGraphH - c.y2 - 1);
    if (c.trig) {
        p.setPen(m_trigPen);
        p.drawLine(0, kGraphH - c.trigLevel - 1, kGraphW - 1, kGraphH - c.trigLevel - 1);
    }
}

void TAnalyzerGraph::compose(bool ch1, bool ch2, int view, int endColumn)
{
    m_layers.restoreGrid();
    {
        QPainter p(&m_layers.picture());
        const bool disp[2] = {ch1, ch2};
        for (int ch = 0; ch < 2; ++ch) {
            // A hidden channel keeps its layers, so showing it again takes a compose but no
            // drawWave.
            if (!disp[ch]) continue;
            if (view != kViewIFFT) m_layers.blend(p, kLayerCH1 + ch);
            if (view != kViewRaw) m_layers.blend(p, kLayerIFFT1 + ch);
        }
        m_layers.blend(p, m_cursorLayer);
        // The label's right edge lies at endColumn; a negative value means no label.
        if (endColumn >= 0) {
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.setFont(m_endFont);
            p.setPen(Qt::white);
            const QString text = QStringLiteral(" File End =>");
            const QFontMetrics fm(m_endFont);
            const int w = fm.horizontalAdvance(text);
            p.drawText(QRect(endColumn - w, 4, w, fm.height()), Qt::AlignLeft | Qt::AlignTop, text);
        }
    }
    ++m_composes;
}

void TAnalyzerGraph::paintEvent(QPaintEvent*)
{
    ++m_paints;
    QPainter p(this);
    p.drawImage(0, 0, m_layers.image());
}

}  // namespace varnelta::analyzer
