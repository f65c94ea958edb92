// The layered picture on its own: every drawing starts from the background, off-screen layers
// are combined with their raster operations in the order asked for, and a layer keeps its content
// until it is cleared.
#include "LayeredRenderer.h"

#include <QTest>

using namespace varnelta;

namespace {

QImage plain(QSize s, QColor c)
{
    QImage g(s, QImage::Format_RGB32);
    g.fill(c);
    return g;
}

QColor at(const QImage& img, int x, int y)
{
    return QColor(img.pixel(x, y));
}

}  // namespace

class TestLayeredRenderer : public QObject {
    Q_OBJECT
private slots:
    void pictureStartsFromTheBackground();
    void layersCombineWithTheirRasterOps_data();
    void layersCombineWithTheirRasterOps();
    void polylineJoinsThePoints();
};

void TestLayeredRenderer::pictureStartsFromTheBackground()
{
    TLayeredRenderer r(QSize(20, 10), plain(QSize(20, 10), QColor(10, 20, 30)));
    QCOMPARE(r.image().size(), QSize(20, 10));
    QCOMPARE(r.image().format(), QImage::Format_RGB32);
    QCOMPARE(at(r.image(), 19, 9), QColor(10, 20, 30));
    r.picture().fill(Qt::white);
    r.restoreGrid();
    QCOMPARE(at(r.image(), 5, 5), QColor(10, 20, 30));
    // A background of another size is scaled to the picture's.
    r.setGrid(plain(QSize(4, 2), QColor(200, 0, 0)));
    QCOMPARE(r.grid().size(), QSize(20, 10));
    r.restoreGrid();
    QCOMPARE(at(r.image(), 19, 9), QColor(200, 0, 0));
}

void TestLayeredRenderer::layersCombineWithTheirRasterOps_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QColor>("expected");
    // Background grey (128, 128, 128), layer pixel orange (255, 128, 0), worked bit by bit.
    QTest::newRow("or") << int(QPainter::RasterOp_SourceOrDestination) << QColor(255, 128, 128);
    QTest::newRow("xor") << int(QPainter::RasterOp_SourceXorDestination) << QColor(127, 0, 128);
    QTest::newRow("over") << int(QPainter::CompositionMode_SourceOver) << QColor(255, 128, 0);
}

void TestLayeredRenderer::layersCombineWithTheirRasterOps()
{
    QFETCH(int, op);
    QFETCH(QColor, expected);
    TLayeredRenderer r(QSize(8, 8), plain(QSize(8, 8), QColor(128, 128, 128)));
    const int l = r.addLayer(QPainter::CompositionMode(op));
    QCOMPARE(at(r.layer(l), 3, 3), QColor(0, 0, 0));  // a new layer is black
    r.layer(l).setPixel(3, 3, QColor(255, 128, 0).rgb());
    for (int pass = 0; pass < 2; ++pass) {  // the layer's content stays for the next picture
        r.restoreGrid();
        QPainter p(&r.picture());
        r.blend(p, l);
        p.end();
        QCOMPARE(at(r.image(), 3, 3), expected);
    }
    r.clearLayer(l);
    r.restoreGrid();
    {
        QPainter p(&r.picture());
        r.blend(p, l);
    }
    // A cleared (black) layer: OR and XOR leave the background, drawing over paints black.
    const QColor cleared = op == int(QPainter::CompositionMode_SourceOver) ? QColor(0, 0, 0) : QColor(128, 128, 128);
    QCOMPARE(at(r.image(), 3, 3), cleared);
}

void TestLayeredRenderer::polylineJoinsThePoints()
{
    TLayeredRenderer r(QSize(10, 10), plain(QSize(10, 10), Qt::black));
    r.restoreGrid();
    {
        QPainter p(&r.picture());
        // Points (0, 9), (9, 9) and (9, 0): along the bottom row, then up the right column.
        const QPoint pts[3] = {QPoint(0, 9), QPoint(9, 9), QPoint(9, 0)};
        r.polyline(p, QPen(QColor(0, 255, 0), 0), 3, [&](int i) { return pts[i]; });
    }
    QCOMPARE(at(r.image(), 4, 9), QColor(0, 255, 0));
    QCOMPARE(at(r.image(), 9, 4), QColor(0, 255, 0));
    QCOMPARE(at(r.image(), 4, 4), QColor(0, 0, 0));
}

QTEST_MAIN(TestLayeredRenderer)
#include "test_layered_renderer.moc"
