/*
 * Draws a small triangular handle and turns a left-button drag into pressed, dragged and released
 * signals. The handle never moves itself during a drag; it only reports positions, and placeCentre
 * moves it.
 */
#include "AnalyzerKnob.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace varnelta::analyzer {

TAnalyzerKnob::TAnalyzerKnob(const char* name, bool horizontal, const QColor& colour, QWidget* parent)
    : QWidget(parent), m_horizontal(horizontal), m_colour(colour)
{
    setObjectName(QLatin1String(name));
    setFixedSize(horizontal ? QSize(13, 12) : QSize(12, 13));
    setCursor(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
}

void TAnalyzerKnob::setColour(const QColor& c)
{
    m_colour = c;
    update();
}

void TAnalyzerKnob::placeCentre(int centre)
{
    // Half the odd length is rounded down, so the middle pixel lands on centre: 13 wide at centre
    // 100 gives left edge 94, and 94 + 6 = 100.
    if (m_horizontal)
        move(centre - width() / 2, y());
    else
        move(x(), centre - height() / 2);
}

void TAnalyzerKnob::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(m_colour);
    // A triangle pointing at the graph.
    QPolygon tri;
    if (m_horizontal)
        tri << QPoint(width() / 2, 0) << QPoint(width() - 1, height() - 1) << QPoint(0, height() - 1);
    else
        tri << QPoint(0, height() / 2) << QPoint(width() - 1, 0) << QPoint(width() - 1, height() - 1);
    p.drawPolygon(tri);
}

void TAnalyzerKnob::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    m_dragging = true;
    emit pressed();
}

void TAnalyzerKnob::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragging) return;
    // Parent coordinates stay meaningful while the knob itself is being moved under the pointer;
    // its own coordinates would shift with each placement.
    const QPoint inParent = mapToParent(e->position().toPoint());
    emit dragged(m_horizontal ? inParent.x() : inParent.y());
}

void TAnalyzerKnob::mouseReleaseEvent(QMouseEvent*)
{
    // Any button release ends the drag.
    if (!m_dragging) return;
    m_dragging = false;
    emit released();
}

}  // namespace varnelta::analyzer
