/*
 * Opens the unit over USB, sends it the set-up commands, then fetches a block about every 66 ms
 * and paints it into an image as two traces over a grid. The online flag steers the timer's work:
 * once it is cleared, the picture shows a text instead of traces. Paint events only copy the
 * finished image and never use the USB link.
 */
#include "LiveScope.h"

#include <QPainter>
#include <QThread>
#include <cstring>

#include "ZELK72P.h"

LiveScope::LiveScope(QWidget* parent) : QWidget(parent), m_img(501, 257, QImage::Format_RGB32)
{
    setFixedSize(501, 257);
    void* h = nullptr;
    m_online = VqzUsbOpen(&h) == VQZ_STATUS_OK;
    if (m_online) {
        VqzUsbSendOnly(reinterpret_cast<const uint8_t*>("LS\r"), 3);
        QThread::msleep(100);
        // The chain stops at the first command that fails, and the view then starts offline.
        m_online = send("MW") && send("MO040778080") && send("OT208080") && send("OR");
    }
    connect(&m_timer, &QTimer::timeout, this, &LiveScope::tick);
    m_timer.start(66);
    redraw();
}

LiveScope::~LiveScope()
{
    if (m_online) {
        send("MW");
        VqzUsbClose();
    }
}

bool LiveScope::send(const char* cmd, QByteArray* ack)
{
    QByteArray line(cmd);
    line.append('\r');
    uint8_t reply[1025] = {};
    int32_t st = VqzUsbSendCmd(reinterpret_cast<const uint8_t*>(line.constData()), int32_t(line.size()), reply);
    if (ack) *ack = QByteArray(reinterpret_cast<const char*>(reply));
    return st == VQZ_STATUS_OK;
}

void LiveScope::tick()
{
    if (!m_online) return;
    std::array<uint8_t, 2049> block{};
    if (VqzUsbGetData(reinterpret_cast<const uint8_t*>("OG\r"), 3, block.data()) != VQZ_STATUS_OK) {
        // One failed fetch ends the polling for good, as only the constructor starts the timer.
        m_online = false;
        m_timer.stop();
    } else if (block[2048] == 1) {
        // A block whose last byte is not 1 is dropped and the previous traces are drawn again.
        m_block = block;
    }
    redraw();
}

void LiveScope::redraw()
{
    m_img.fill(Qt::black);
    QPainter p(&m_img);
    p.setPen(QColor(80, 80, 80));
    for (int x = 0; x <= 500; x += 50) p.drawLine(x, 0, x, 256);
    for (int y = 0; y <= 256; y += 32) p.drawLine(0, y, 500, y);
    if (m_online) {
        const QColor colours[2] = {QColor(255, 255, 0), QColor(0, 224, 255)};
        for (int ch = 0; ch < 2; ++ch) {
            p.setPen(colours[ch]);
            // The first channel joins block bytes 262 to 761, the second 1286 to 1785. A value of
            // 0 lands on the bottom row 256, and 255 on row 1.
            const uint8_t* v = m_block.data() + ch * 1024 + 262;
            for (int i = 0; i < 499; ++i) p.drawLine(i + 1, 256 - v[i], i + 2, 256 - v[i + 1]);
        }
    } else {
        p.setPen(Qt::white);
        p.drawText(m_img.rect(), Qt::AlignCenter, QStringLiteral("Not connected"));
    }
    update();
}

void LiveScope::paintEvent(QPaintEvent*)
{
    QPainter(this).drawImage(0, 0, m_img);
}
