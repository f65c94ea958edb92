/*
 * Holds a background, a picture and off-screen layers, all of one size and 32-bit format. A
 * drawing starts with restoreGrid(), and blend() then puts layers on top with their own operation.
 */
#include "LayeredRenderer.h"

#include <cstring>

namespace varnelta {

TLayeredRenderer::TLayeredRenderer(QSize size, const QImage& grid)
    : m_img(size, QImage::Format_RGB32), m_points(size_t(size.width()))
{
    setGrid(grid);
    restoreGrid();
}

void TLayeredRenderer::setGrid(const QImage& grid)
{
    QImage g = grid.convertToFormat(QImage::Format_RGB32);
    // restoreGrid() copies the background's byte count into the picture, so the size has to match
    // exactly; scaled() ignores the aspect ratio by default.
    if (g.size() != m_img.size())
        g = g.scaled(m_img.size());
    m_grid = g;
    m_grid.detach();
}

int TLayeredRenderer::addLayer(QPainter::CompositionMode op)
{
    QImage img(m_img.size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    m_layers.push_back({std::move(img), op});
    return int(m_layers.size()) - 1;
}

void TLayeredRenderer::restoreGrid()
{
    // Same size and format: one block copy.
    std::memcpy(m_img.bits(), m_grid.constBits(), static_cast<size_t>(m_grid.sizeInBytes()));
}

void TLayeredRenderer::blend(QPainter& p, int layer) const
{
    const Layer& l = m_layers[size_t(layer)];
    p.setCompositionMode(l.op);
    p.drawImage(0, 0, l.img);
}

}  // namespace varnelta
