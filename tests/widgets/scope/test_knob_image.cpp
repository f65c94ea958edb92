// The knob image widget on its own: what a drag reports for each look (grip kept or not, which
// button ends it, the press gate), and the two faces' pixels.
#include "KnobImage.h"

#include <QSignalSpy>
#include <QTest>

using namespace varnelta;

namespace {

// A parent that counts the presses reaching it.
struct CountingParent : QWidget {
    int presses = 0;
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// A parent of 200 x 200 with one knob at (50, 60).
struct Host {
    CountingParent parent;
    TKnobImage* knob;
    explicit Host(const TKnobLook& look, QColor c = QColor(255, 0, 0))
    {
        parent.resize(200, 200);
        knob = new TKnobImage("knob", look, c, &parent);
        knob->move(50, 60);
        parent.show();
    }
};

TKnobLook tabLook(bool vertical)
{
    TKnobLook l;
    l.vertical = vertical;
    l.points = vertical ? TKnobFacing::Right : TKnobFacing::Down;
    l.tab = true;
    l.caption = QStringLiteral("1");
    l.keepGrip = true;
    return l;
}

}  // namespace

class TestKnobImage : public QObject {
    Q_OBJECT
private slots:
    void sizeFollowsTheAxis();
    void dragReportsThePointerAlongTheAxis_data();
    void dragReportsThePointerAlongTheAxis();
    void releaseButtons();
    void gateRefusesThePress();
    void facesArePaintedInTheColour();
};

void TestKnobImage::sizeFollowsTheAxis()
{
    Host v(TKnobLook::triangle(false));
    QCOMPARE(v.knob->size(), QSize(12, 13));
    Host h(TKnobLook::triangle(true));
    QCOMPARE(h.knob->size(), QSize(13, 12));
    Host sq(TKnobLook::chartTriangle(false));
    QCOMPARE(sq.knob->size(), QSize(13, 13));
    QVERIFY(h.knob->horizontal());
    // Centred at 100 along its axis: a 13-pixel knob's left edge at 100 - 6.
    h.knob->placeCentre(100);
    QCOMPARE(h.knob->pos(), QPoint(94, 60));
    v.knob->placeCentre(100);
    QCOMPARE(v.knob->pos(), QPoint(50, 94));
}

void TestKnobImage::dragReportsThePointerAlongTheAxis_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("keepGrip");
    QTest::addColumn<int>("expected");
    // Pressed at (3, 4) inside the knob at (50, 60), moved to (120, 130) of the parent.
    QTest::newRow("vertical, pointer") << true << false << 130;
    QTest::newRow("vertical, grip kept") << true << true << 130 - 4;
    QTest::newRow("horizontal, pointer") << false << false << 120;
    QTest::newRow("horizontal, grip kept") << false << true << 120 - 3;
}

void TestKnobImage::dragReportsThePointerAlongTheAxis()
{
    QFETCH(bool, vertical);
    QFETCH(bool, keepGrip);
    QFETCH(int, expected);
    TKnobLook look = TKnobLook::triangle(!vertical);
    look.keepGrip = keepGrip;
    Host h(look);
    QSignalSpy pressed(h.knob, &TKnobImage::pressed);
    QSignalSpy dragged(h.knob, &TKnobImage::dragged);
    QSignalSpy released(h.knob, &TKnobImage::released);
    QTest::mousePress(h.knob, Qt::LeftButton, {}, QPoint(3, 4));
    QCOMPARE(pressed.size(), 1);
    QVERIFY(h.knob->dragging());
    QMouseEvent move(QEvent::MouseMove, QPointF(70, 70), h.knob->mapToGlobal(QPointF(70, 70)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.knob, &move);
    QCOMPARE(dragged.size(), 1);
    QCOMPARE(dragged.at(0).at(0).toInt(), expected);
    QTest::mouseRelease(h.knob, Qt::LeftButton, {}, QPoint(70, 70));
    QCOMPARE(released.size(), 1);
    QCOMPARE(released.at(0).at(0).toInt(), expected);
    QVERIFY(!h.knob->dragging());
}

void TestKnobImage::releaseButtons()
{
    struct {
        bool anyButtonEnds;
        bool endsOnRight;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        TKnobLook look = tabLook(true);
        look.anyButtonEnds = c.anyButtonEnds;
        Host h(look);
        QSignalSpy released(h.knob, &TKnobImage::released);
        QTest::mousePress(h.knob, Qt::LeftButton, {}, QPoint(6, 6));
        QTest::mouseRelease(h.knob, Qt::RightButton, {}, QPoint(6, 6));
        QCOMPARE(released.size(), c.endsOnRight ? 1 : 0);
        QCOMPARE(h.knob->dragging(), !c.endsOnRight);
        // A right-button press never starts a drag.
        QTest::mouseRelease(h.knob, Qt::LeftButton, {}, QPoint(6, 6));
        QTest::mousePress(h.knob, Qt::RightButton, {}, QPoint(6, 6));
        QVERIFY(!h.knob->dragging());
    }
}

void TestKnobImage::gateRefusesThePress()
{
    // A refused press reaches the parent only when the look passes it on.
    for (const bool pass : {false, true}) {
        TKnobLook look = tabLook(false);
        look.passRefusedPress = pass;
        Host h(look);
        bool open = false;
        h.knob->setPressGate([&] { return open; });
        QSignalSpy pressed(h.knob, &TKnobImage::pressed);
        QTest::mousePress(h.knob, Qt::LeftButton, {}, QPoint(6, 6));
        QVERIFY(!h.knob->dragging());
        QCOMPARE(pressed.size(), 0);
        QCOMPARE(h.parent.presses, pass ? 1 : 0);
        QTest::mouseRelease(h.knob, Qt::LeftButton, {}, QPoint(6, 6));
        open = true;
        QTest::mousePress(h.knob, Qt::LeftButton, {}, QPoint(6, 6));
        QVERIFY(h.knob->dragging());
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(h.parent.presses, pass ? 1 : 0);
    }
}

void TestKnobImage::facesArePaintedInTheColour()
{
    const QColor red(255, 0, 0);
    // Triangle pointing left (a vertical knob): its apex at the left edge's middle, its base the
    // right edge; the top-left corner lies outside it.
    Host tri(TKnobLook::triangle(false), red);
    const QImage t = tri.knob->grab().toImage();
    QCOMPARE(QColor(t.pixel(10, 6)), red);
    QVERIFY(QColor(t.pixel(0, 0)) != red);
    // Tab pointing right with its caption in black; dimmed when disabled if the look says so.
    TKnobLook look = tabLook(true);
    look.dimWhenDisabled = true;
    Host tab(look, red);
    const QImage a = tab.knob->grab().toImage();
    QCOMPARE(QColor(a.pixel(1, 1)), red);
    QVERIFY(QColor(a.pixel(11, 0)) != red);  // the point's cut corner
    tab.knob->setEnabled(false);
    const QImage d = tab.knob->grab().toImage();
    // Darker by a factor of 2.2: 255 / 2.2 = 116.
    QCOMPARE(QColor(d.pixel(1, 1)), QColor(116, 0, 0));
}

QTEST_MAIN(TestKnobImage)
#include "test_knob_image.moc"
