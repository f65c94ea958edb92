#pragma once
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>

// Plain live view of both channels: opens the unit, starts acquisition and
// draws every fetched block.
class LiveScope : public QWidget {
    Q_OBJECT
public:
    explicit LiveScope(QWidget* parent = nullptr);
    ~LiveScope() override;
    bool online() const { return m_online; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool send(const char* cmd, QByteArray* ack = nullptr);
    void tick();
    void redraw();

    QTimer m_timer;
    QImage m_img;
    std::array<uint8_t, 2049> m_block{};
    bool m_online = false;
};
