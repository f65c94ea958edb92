// Shows a 0xAARRGGBB pixel buffer that core code draws (X-Y picture, spectrogram strips) without
// copying it; the buffer must outlive the widget and keep its size.
#pragma once

#include "RepaintThrottle.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace varnelta {

class TPixelView : public QWidget {
public:
    TPixelView(const std::vector<uint32_t>& pixels, int w, int h, QWidget* parent = nullptr)
        : QWidget(parent), m_pixels(pixels), m_w(w), m_h(h), m_update(this, [this] { update(); })
    {
        setFixedSize(w, h);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // The pixels changed: repaint (at most once per kViewRepaintIntervalMs).
    void changed() { m_update.request(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QImage img(reinterpret_cast<const uchar*>(m_pixels.data()), m_w, m_h, m_w * 4,
                         QImage::Format_RGB32);
        QPainter(this).drawImage(0, 0, img);
    }

private:
    const std::vector<uint32_t>& m_pixels;
    int m_w, m_h;
    TRepaintThrottle m_update;
};

}  // namespace varnelta
