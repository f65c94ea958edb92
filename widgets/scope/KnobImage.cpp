/*
 * Paints a small knob and turns mouse events into positions along its one axis. The look given at
 * construction fixes the size, the cursor, the face and the drag rules. An accepted press sets the
 * dragging flag and the grip; moves and the ending release then report axisPos(). The mouse
 * handlers never move the widget: whoever receives the signals has to do that.
 */
#include "KnobImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace varnelta {

namespace {
constexpr int kThin = 12, kLong = 13;  // knob size across and along its axis
constexpr int kRef = 6;                // the reference point's distance from the left or top edge
}  // namespace

TKnobLook TKnobLook::triangle(bool horizontal)
{
    TKnobLook l;
    l.vertical = !horizontal;
    l.points = horizontal ? TKnobFacing::Up : TKnobFacing::Left;
    l.anyButtonEnds = true;
    return l;
}

TKnobLook TKnobLook::chartTriangle(bool horizontal)
{
    // Starts from the plain triangle, so the facing and the rule that any button's release ends
    // the drag carry over.
    TKnobLook l = triangle(horizontal);
    l.square = true;
    l.antialiased = true;
    l.keepGrip = true;
    return l;
}

TKnobImage::TKnobImage(const char* name, const TKnobLook& look, const QColor& colour, QWidget* parent)
    : QWidget(parent), m_look(look), m_colour(colour)
{
    setObjectName(QLatin1String(name));
    if (look.square) {
        setFixedSize(kLong, kLong);
        setCursor(look.vertical ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    } else if (look.vertical) {
        setFixedSize(kThin, kLong);
        setCursor(Qt::SizeVerCursor);
    } else {
        setFixedSize(kLong, kThin);
        setCursor(Qt::SizeHorCursor);
    }
}

void TKnobImage::setColour(const QColor& c)
{
    m_colour = c;
    update();
}

void TKnobImage::placeCentre(int centre)
{
    // For a 13 pixel knob and centre 100 the near edge goes to 94, which leaves six pixels on
    // either side of 100.
    if (m_look.vertical)
        move(x(), centre - height() / 2);
    else
        move(centre - width() / 2, y());
}

void TKnobImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor body = m_look.dimWhenDisabled && !isEnabled() ? m_colour.darker(220) : m_colour;
    if (m_look.antialiased)
        p.setRenderHint(QPainter::Antialiasing);
    if (!m_look.tab) {
        p.setPen(Qt::NoPen);
        p.setBrush(body);
        QPolygon tri;
        // Only Up has a triangle of its own; the other facings share the one pointing left.
        if (m_look.points == TKnobFacing::Up)
            tri << QPoint(width() / 2, 0) << QPoint(width() - 1, height() - 1) << QPoint(0, height() - 1);
        else
            tri << QPoint(0, height() / 2) << QPoint(width() - 1, 0) << QPoint(width() - 1, height() - 1);
        p.drawPolygon(tri);
        return;
    }
    // Last pixel indices, not sizes: a 12 x 13 knob gives w = 11 and h = 12, so a Right tab
    // narrows from x = 7 to its tip at (11, 6).
    const int w = width() - 1, h = height() - 1, r = kRef;
    QPolygon poly;
    switch (m_look.points) {
    case TKnobFacing::Right:
        poly << QPoint(0, 0) << QPoint(w - 4, 0) << QPoint(w, r) << QPoint(w - 4, h) << QPoint(0, h);
        break;
    case TKnobFacing::Left:
        poly << QPoint(w, 0) << QPoint(4, 0) << QPoint(0, r) << QPoint(4, h) << QPoint(w, h);
        break;
    case TKnobFacing::Down:
        poly << QPoint(0, 0) << QPoint(w, 0) << QPoint(w, h - 4) << QPoint(r, h) << QPoint(0, h - 4);
        break;
    case TKnobFacing::Up:
        poly << QPoint(0, h) << QPoint(w, h) << QPoint(w, 4) << QPoint(r, 0) << QPoint(0, 4);
        break;
    }
    p.setPen(body);
    p.setBrush(body);
    p.drawPolygon(poly);
    QFont f = font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter, m_look.caption);
}

int TKnobImage::axisPos(QMouseEvent* e) const
{
    // Parent coordinates stay steady while the knob moves under the pointer. Pressed at y = 4
    // inside the knob with the grip kept, a pointer at parent y = 110 reports 106, the knob's new
    // top.
    const QPoint inParent = mapToParent(e->position().toPoint());
    return (m_look.vertical ? inParent.y() : inParent.x()) - m_grab;
}

void TKnobImage::mousePressEvent(QMouseEvent* e)
{
    // The gate is asked only for left-button presses. An event left unaccepted is passed by Qt to
    // the parent widget.
    if (e->button() != Qt::LeftButton || (m_gate && !m_gate())) {
        e->setAccepted(!m_look.passRefusedPress);
        return;
    }
    m_dragging = true;
    const QPoint at = e->position().toPoint();
    m_grab = m_look.keepGrip ? (m_look.vertical ? at.y() : at.x()) : 0;
    e->accept();
    emit pressed();
}

void TKnobImage::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragging)
        return;
    e->accept();
    emit dragged(axisPos(e));
}

void TKnobImage::mouseReleaseEvent(QMouseEvent* e)
{
    // Unless any button may end the drag, releasing another one leaves it running.
    if (!m_dragging || (!m_look.anyButtonEnds && e->button() != Qt::LeftButton))
        return;
    // Cleared before released() is emitted, so a slot already sees dragging() as false.
    m_dragging = false;
    e->accept();
    emit released(axisPos(e));
}

}  // namespace varnelta
