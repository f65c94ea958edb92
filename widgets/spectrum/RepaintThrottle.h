// Repaints of a window that is fed on every graph-timer tick (up to a thousand a second) are
// limited to one per interval: a request inside the interval is served once at its end, so the
// newest data always shows and no screen refresh is lost, while the ticks do not pay for frames
// no display can show.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace varnelta {

constexpr int kViewRepaintIntervalMs = 15;

class TRepaintThrottle {
public:
    TRepaintThrottle(QObject* owner, std::function<void()> repaint)
        : m_repaint(std::move(repaint)), m_timer(owner)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, owner, [this] { fire(); });
    }
    void request()
    {
        if (m_timer.isActive())
            return;
        const qint64 since = m_clock.isValid() ? m_clock.elapsed() : kViewRepaintIntervalMs;
        if (since >= kViewRepaintIntervalMs)
            fire();
        else
            m_timer.start(int(kViewRepaintIntervalMs - since));
    }

private:
    void fire()
    {
        m_clock.start();
        m_repaint();
    }
    std::function<void()> m_repaint;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

}  // namespace varnelta
