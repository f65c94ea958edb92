// A draggable knob image beside the graph: the X cursor knobs move along the graph's bottom
// edge, the Y cursor knobs and the trigger knob along its right edge. The knob reports the
// pointer's position (in its parent's coordinates, along its axis) while the left button drags
// it; the window clamps, stores and places it.
#pragma once

#include <QColor>
#include <QWidget>

namespace varnelta::analyzer {

class TAnalyzerKnob : public QWidget {
    Q_OBJECT
public:
    // horizontal: the knob moves left and right (X cursors), else up and down.
    TAnalyzerKnob(const char* name, bool horizontal, const QColor& colour, QWidget* parent);
    bool horizontal() const { return m_horizontal; }
    bool dragging() const { return m_dragging; }
    void setColour(const QColor& c);
    // Places the knob with its centre at `centre` along its axis (parent coordinates).
    void placeCentre(int centre);

signals:
    void pressed();
    // Pointer position along the axis, in parent coordinates, while dragging.
    void dragged(int pos);
    void released();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool m_horizontal;
    QColor m_colour;
    bool m_dragging = false;
};

}  // namespace varnelta::analyzer
