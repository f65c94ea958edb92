// A graph picture of a fixed size composed in layers over a background (the grid): each drawing
// starts with one block copy of the background; layers drawn straight into the picture follow
// with an ordinary painter, and off-screen layers (images of the picture's size, drawn only when
// their content changes) are combined into it with each layer's raster operation. The waveform
// screen draws its lines and traces straight in; the analyzers' graph keeps its waveform layers
// (OR) and its cursor layer (XOR) off-screen, so a cursor move recomposes without drawing a
// waveform again. Needs QtGui only.
#ifndef VARNELTA_LAYERED_RENDERER_H
#define VARNELTA_LAYERED_RENDERER_H

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QSize>

#include <vector>

namespace varnelta {

class TLayeredRenderer {
public:
    // A picture of `size` (Format_RGB32) on the background `grid`.
    TLayeredRenderer(QSize size, const QImage& grid);

    QSize size() const { return m_img.size(); }
    // Replace the background (any picture; others than the picture's size are scaled).
    void setGrid(const QImage& grid);
    const QImage& grid() const { return m_grid; }

    // Off-screen layers, in the order they were added; each starts black.
    int addLayer(QPainter::CompositionMode op);
    QImage& layer(int i) { return m_layers[size_t(i)].img; }
    const QImage& layer(int i) const { return m_layers[size_t(i)].img; }
    void clearLayer(int i) { m_layers[size_t(i)].img.fill(Qt::black); }

    // A new picture: the background block-copied into it. Paint on picture() after it.
    void restoreGrid();
    QImage& picture() { return m_img; }
    const QImage& image() const { return m_img; }
    // An off-screen layer combined into the picture by `p` (a painter on picture()) with the
    // layer's raster operation; the painter's operation is left at it.
    void blend(QPainter& p, int layer) const;

    // A polyline of n points (n at most the picture's width), point i at at(i), through a point
    // buffer made once.
    template <class At>
    void polyline(QPainter& p, const QPen& pen, int n, At at)
    {
        for (int i = 0; i < n; ++i)
            m_points[size_t(i)] = at(i);
        p.setPen(pen);
        p.drawPolyline(m_points.data(), n);
    }

private:
    struct Layer {
        QImage img;
        QPainter::CompositionMode op;
    };
    QImage m_grid;
    QImage m_img;
    std::vector<Layer> m_layers;
    std::vector<QPoint> m_points;
};

}  // namespace varnelta

#endif
