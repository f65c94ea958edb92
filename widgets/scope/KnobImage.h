// A draggable knob image beside a graph. The knob moves along one axis (up and down, or left and
// right); while the left button drags it, it reports the pointer's position along that axis in
// its parent's coordinates, and its owner clamps, stores and places it. The look is one of two
// faces: a plain triangle pointing at the graph, or a tab with a short caption whose point faces
// the graph.
#ifndef VARNELTA_KNOB_IMAGE_H
#define VARNELTA_KNOB_IMAGE_H

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

namespace varnelta {

// Direction the knob's point faces (towards the graph).
enum class TKnobFacing { Right, Left, Down, Up };

struct TKnobLook {
    bool vertical = true;               // moves up and down (12 x 13), else left and right (13 x 12)
    TKnobFacing points = TKnobFacing::Left;
    bool tab = false;                   // false: a filled triangle; true: a tab with `caption`
    QString caption;
    bool dimWhenDisabled = false;       // a disabled knob is drawn darker
    // Drag positions keep the pointer's offset from the knob's top (or left) edge at the press;
    // without it the pointer's own position is reported.
    bool keepGrip = false;
    // Any button's release ends a drag; otherwise only the left button's.
    bool anyButtonEnds = false;
    // A refused press (another button, or the gate closed) goes on to the parent; otherwise the
    // knob swallows it.
    bool passRefusedPress = false;
    bool square = false;       // 13 x 13 whichever the axis
    bool antialiased = false;  // the face painted with antialiasing

    // The triangle of the analyzers' graph: X cursor knobs point up at the graph's bottom edge,
    // Y cursor and trigger knobs left at its right edge.
    static TKnobLook triangle(bool horizontal);
    // The triangle of the spectrum chart's knobs: 13 x 13, antialiased, the grip kept.
    static TKnobLook chartTriangle(bool horizontal);
};

class TKnobImage : public QWidget {
    Q_OBJECT
public:
    TKnobImage(const char* name, const TKnobLook& look, const QColor& colour, QWidget* parent);

    bool horizontal() const { return !m_look.vertical; }
    bool dragging() const { return m_dragging; }
    void setColour(const QColor& c);
    QColor colour() const { return m_colour; }
    // Places the knob with its centre at `centre` along its axis (parent coordinates).
    void placeCentre(int centre);
    // A left-button press starts a drag only while `gate` answers true (no gate: always).
    void setPressGate(std::function<bool()> gate) { m_gate = std::move(gate); }

signals:
    void pressed();
    // Position along the axis in parent coordinates (less the grip, see keepGrip) while dragging.
    void dragged(int pos);
    // The drag ended; `pos` is the position of the release, as dragged() reports it.
    void released(int pos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int axisPos(QMouseEvent* e) const;

    TKnobLook m_look;
    QColor m_colour;
    std::function<bool()> m_gate;
    bool m_dragging = false;
    int m_grab = 0;  // pointer offset from the knob's top (or left) when the drag started
};

}  // namespace varnelta

#endif
