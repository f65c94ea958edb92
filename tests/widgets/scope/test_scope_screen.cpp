// The waveform screen: pixels of the drawn picture (grid, lines, traces and their layer order),
// GRAPHDISP's change detection and extremes, knob drags with real mouse events, tab colours.
#include "ScopeScreen.h"
#include "ScopeTabs.h"

#include <QSignalSpy>
#include <QTest>

#include <array>

using namespace varnelta;

namespace {

using Record = std::array<uint16_t, kSamplesPerBlock>;

// A record of one height draws a level trace on row 256 - v, so a single pixel tells whether it
// was drawn: height 200 lies on row 56.
Record flat(uint16_t v)
{
    Record r;
    r.fill(v);
    return r;
}

QColor px(const QImage& img, int x, int y)
{
    return QColor(img.pixel(x, y));
}

// The comparison uses the 8-bit RGB values, because two QColor objects can differ in colour model
// or alpha and still give the same pixel.
bool isColour(const QImage& img, int x, int y, const QColor& c)
{
    return px(img, x, y).rgb() == c.rgb();
}

// Mouse events go straight to the knob, in its own coordinates at the time of the event (the
// knob moves while it is dragged); `at` is in form coordinates.
void moveKnobMouse(QWidget* knob, QPoint at)
{
    QTest::mouseMove(knob, at - knob->pos());
}

// The button can be chosen so that a test can also check a press that must not start a drag.
void releaseKnobMouse(QWidget* knob, QPoint at, Qt::MouseButton b = Qt::LeftButton)
{
    QTest::mouseRelease(knob, b, {}, at - knob->pos());
}

// Press a knob at its reference point, move the pointer by `delta` and release it there.
void dragKnobMouse(QWidget* knob, QPoint delta, Qt::MouseButton b = Qt::LeftButton)
{
    const QPoint grab(kKnobRef, kKnobRef);
    // The target is fixed in form coordinates before the press. Once the drag has begun,
    // knob->pos() changes and could no longer serve as the base.
    const QPoint to = knob->pos() + grab + delta;
    QTest::mousePress(knob, b, {}, grab);
    moveKnobMouse(knob, to);
    releaseKnobMouse(knob, to, b);
}

// A main-form-sized window with the screen on it, shown.
struct ShownScreen {
    // The order of the members matters. The screen uses the settings and is a child of the form,
    // so it is built last and destroyed first; otherwise the form's destructor would try to delete
    // a child it does not own.
    QWidget form;
    TScopeSettings s;
    TScopeScreen scr{s, &form};
    ShownScreen()
    {
        form.resize(857, 646);
        form.show();
    }
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one with the same name. Each test builds its own settings and screen, so the tests do not depend
// on their order.
class TestScopeScreen : public QObject {
    Q_OBJECT

private slots:
    void gridIsTenByEightDivisionsOnBlack();
    void emptyScreenHasLinesButNoTrace();
    void cursorLinesFollowThePattern_data();
    void cursorLinesFollowThePattern();
    void tracesAreDrawnAtTheirRowsAndColours();
    void windowFollowsTheTriggerTime();
    void displayedChannelsOnly();
    void tracesLieOverTheLines();
    void noTracesWhenNotAllowed();
    void filteredTracesByView();
    void waveDiffAndExtremes();
    void loggerModeDrawsVisibleLevelLines();
    void dragTriggerTimeKnobWithTheMouse();
    void dragOffsetKnobMovesTriggerLevel();
    void offsetKnobDoesNotDragWhenGated();
    void cursorKnobDragUpdatesCursorValues();
    void dispWaveShowsKnobsAndLocks();
    void knobsAreFoundByName();
    void tabsAreOwnerDrawn();
};

void TestScopeScreen::gridIsTenByEightDivisionsOnBlack()
{
    // The grid is made without a screen object. It is 501 by 257 pixels, so that the last division
    // lines at 10 * 50 = 500 and 8 * 32 = 256 still lie inside it.
    const QImage g = TScreenRenderer::makeGrid();
    QCOMPARE(g.size(), QSize(kGraphWidth, kGraphHeight));
    const QRgb black = qRgb(0, 0, 0);
    // Division lines every 50 columns and 32 rows; plain black inside a division.
    for (int d = 0; d <= 10; ++d)
        QVERIFY(g.pixel(d * 50, 2) != black);
    for (int d = 0; d <= 8; ++d)
        QVERIFY(g.pixel(2, d * 32) != black);
    // The probes inside a division lie at or next to its middle, such as column 25 and row 16 in
    // the first one.
    QCOMPARE(g.pixel(25, 16), black);
    QCOMPARE(g.pixel(475, 240), black);
    QCOMPARE(g.pixel(26, 17), black);
}

// Traces are drawn first, at rows 56 and 236, because only then does their absence afterwards show
// that the empty drawing started from the grid again.
void TestScopeScreen::emptyScreenHasLinesButNoTrace()
{
    QWidget form;
    TScopeSettings s;
    TScopeScreen scr(s, &form);
    scr.selectCursorPattern(kCurBoth);
    const Record a = flat(200);
    const Record b = flat(20);
    scr.GRAPHDISP(a.data(), b.data());
    QVERIFY(isColour(scr.image(), 25, 56, screen_colour::kCH1));
    QVERIFY(isColour(scr.image(), 25, 236, screen_colour::kCH2));
    scr.DrawEmptyScreen();
    const QImage& img = scr.image();
    // No trace anywhere on row 56 (height 200), the trigger-level line at row 128.
    for (int x = 1; x < 500; ++x)
        QVERIFY2(!isColour(img, x, 56, screen_colour::kCH1) && !isColour(img, x, 236, screen_colour::kCH2),
                 qPrintable(QString::number(x)));
    // The default level is 128, so its line lies on row 256 - 128 = 128.
    QVERIFY(isColour(img, 25, 128, screen_colour::kTrigLevel));
    // Cursor lines at X1 = 0, X2 = 500 (columns) and Y1 = 256, Y2 = 0 (rows 0 and 256).
    QVERIFY(isColour(img, 0, 100, screen_colour::kCursor));
    QVERIFY(isColour(img, 500, 100, screen_colour::kCursor));
    QVERIFY(isColour(img, 100, 0, screen_colour::kCursor));
    QVERIFY(isColour(img, 100, 256, screen_colour::kCursor));
    // The middle of a division is black again, so the picture's background is the plain grid.
    QCOMPARE(px(img, 25, 16), QColor(0, 0, 0));
}

void TestScopeScreen::cursorLinesFollowThePattern_data()
{
    QTest::addColumn<int>("pattern");
    QTest::addColumn<bool>("xLines");
    QTest::addColumn<bool>("yLines");
    QTest::newRow("INVISIBLE") << int(kCurInvisible) << false << false;
    QTest::newRow("X ONLY") << int(kCurXOnly) << true << false;
    QTest::newRow("Y ONLY") << int(kCurYOnly) << false << true;
    QTest::newRow("BOTH") << int(kCurBoth) << true << true;
}

// All four cursor knobs are placed whatever the pattern, so a missing line can only come from the
// pattern. Each probe lies on one cursor line and away from the others.
void TestScopeScreen::cursorLinesFollowThePattern()
{
    QFETCH(int, pattern);
    QFETCH(bool, xLines);
    QFETCH(bool, yLines);
    QWidget form;
    TScopeSettings s;
    TScopeScreen scr(s, &form);
    scr.knobs().placeKnobAtValue(kKnobX1, 120);
    scr.knobs().placeKnobAtValue(kKnobX2, 333);
    scr.knobs().placeKnobAtValue(kKnobY1, 200);  // row 56
    scr.knobs().placeKnobAtValue(kKnobY2, 40);   // row 216
    scr.selectCursorPattern(pattern);
    scr.DrawEmptyScreen();
    const QImage& img = scr.image();
    QCOMPARE(isColour(img, 120, 10, screen_colour::kCursor), xLines);
    QCOMPARE(isColour(img, 333, 250, screen_colour::kCursor), xLines);
    QCOMPARE(isColour(img, 33, 56, screen_colour::kCursor), yLines);
    QCOMPARE(isColour(img, 477, 216, screen_colour::kCursor), yLines);
    // isHidden() tells the knob's own state. The form is not shown in this test, so isVisible()
    // would be false for every knob.
    QCOMPARE(scr.knob(kKnobX1)->isHidden(), !xLines);
    QCOMPARE(scr.knob(kKnobY2)->isHidden(), !yLines);
    QCOMPARE(scr.knobs().m_iLCursorInfo, pattern);
}

// The heights 128 and 64 give rows 128 and 192. CH1's trace falls on the same row as the
// trigger-level line, so its colour there also depends on the drawing order.
void TestScopeScreen::tracesAreDrawnAtTheirRowsAndColours()
{
    QWidget form;
    TScopeSettings s;
    TScopeScreen scr(s, &form);
    const Record ch1 = flat(128);
    const Record ch2 = flat(64);
    // The result is true when the raw traces have been drawn.
    QVERIFY(scr.GRAPHDISP(ch1.data(), ch2.data()));
    const QImage& img = scr.image();
    for (int x : {1, 2, 137, 251, 499, 500}) {
        QVERIFY2(isColour(img, x, 128, screen_colour::kCH1), qPrintable(QString::number(x)));
        QVERIFY2(isColour(img, x, 192, screen_colour::kCH2), qPrintable(QString::number(x)));
    }
    // Column 0 is left of the first sample.
    QVERIFY(!isColour(img, 0, 192, screen_colour::kCH2));
    // The colours are fixed as numbers here, because the pixel checks compare with the same
    // constants and would not notice a change of them.
    QCOMPARE(screen_colour::kCH1, QColor(255, 255, 0));
    QCOMPARE(screen_colour::kCH2, QColor(0, 224, 255));
}

void TestScopeScreen::windowFollowsTheTriggerTime()
{
    QWidget form;
    TScopeSettings s;
    TScopeScreen scr(s, &form);
    // A record whose sample i has height i / 4: the drawn window shows where it starts.
    Record ramp;
    // Four neighbouring samples share one height, which keeps the ramp within the screen's rows
    // while a wrong window start still shifts the trace.
    for (int i = 0; i < kSamplesPerBlock; ++i)
        ramp[static_cast<size_t>(i)] = static_cast<uint16_t>(i / 4);
    const Record none = flat(0);
    // Only CH1 is shown, so the flat second record cannot cover the ramp.
    s.m_iDispWave = kDispCH1;
    for (int trigT : {0, 250, 499}) {
        scr.knobs().dragKnob(kKnobTrigT, leftOfTrigT(trigT));
        scr.GRAPHDISP(ramp.data(), none.data());
        const int rp = s.m_Rp;
        QCOMPARE(rp, 512 - trigT);
        // Sample rp + i at column i + 1, row 256 - height.
        for (int i : {0, 100, 499}) {
            // With trigT 250 the window starts at 262, so for i = 100 the height is 362 / 4 = 90
            // and the pixel lies at column 101, row 166.
            const int h = (rp + i) / 4;
            QVERIFY2(isColour(scr.image(), i + 1, 256 - h, screen_colour::kCH1),
                     qPrintable(QStringLiteral("trigT %1 i %2").arg(trigT).arg(i)));
        }
        // The trigger sample (index 512) lies under the knob's reference column.
        QVERIFY(isColour(scr.image(), scr.knobs().knobRef(kKnobTrigT), 256 - 512 / 4, screen_colour::kCH1));
    }
    // A window start outside the record (a damaged value) draws the nearest whole window
    // instead of reading past the samples.
    for (int rp : {-40, 100000}) {
        // The value is written directly into the settings, because a knob drag would be limited to
        // a valid start.
        s.m_Rp = rp;
        QVERIFY(scr.GRAPHDISP(ramp.data(), none.data()));
        // A start below 0 becomes 0, and one that is too large becomes the last start that leaves
        // 500 samples. Columns 1 and 500 check both ends of that window.
        const int first = rp < 0 ? 0 : kSamplesPerBlock - kScreenSamples;
        QVERIFY(isColour(scr.image(), 1, 256 - first / 4, screen_colour::kCH1));
        QVERIFY(isColour(scr.image(), 500, 256 - (first + 499) / 4, screen_colour::kCH1));
    }
}

// Heights 100 and 180 lie on rows 156 and 76, clear of each other and of the level line, so each
// probe answers for one channel.
void TestScopeScreen::displayedChannelsOnly()
{
    QWidget form;
    TScopeSettings s;
    TScopeScreen scr(s, &form);
    const Record ch1 = flat(100);
    const Record ch2 = flat(180);
    struct {
        int disp;
        bool one;
        bool two;
    } cases[] = {{kDispCH1, true, false}, {kDispCH2, false, true}, {kDispBoth, true, true}};
    for (const auto& c : cases) {
        scr.setDispWave(c.disp);
        scr.GRAPHDISP(ch1.data(), ch2.data());
        QCOMPARE(isColour(scr.image(), 300, 156, screen_colour::kCH1), c.one);
        QCOMPARE(isColour(scr.image(), 300, 76, screen_colour::kCH2), c.two);
    }
}

// Three things share row 128: the Y1 cursor line, the trigger-level line and CH1's trace. They are
// taken away one by one from the top, which shows the order cursor, trigger level, trace.
void TestScopeScreen::tracesLieOverTheLines()
{
    QWidget form;
    TScopeSettings s;
    TScopeScreen scr(s, &form);
    scr.selectCursorPattern(kCurBoth);
    scr.knobs().placeKnobAtValue(kKnobY1, 128);  // cursor line on row 128 too
    const Record ch1 = flat(128);                // trace on the trigger-level row 128
    const Record ch2 = flat(30);
    scr.GRAPHDISP(ch1.data(), ch2.data());
    QVERIFY(isColour(scr.image(), 250, 128, screen_colour::kCH1));
    // Trigger line over the cursor line, where the trace is not.
    s.m_iDispWave = kDispCH2;
    scr.GRAPHDISP(ch1.data(), ch2.data());
    QVERIFY(isColour(scr.image(), 250, 128, screen_colour::kTrigLevel));
    // EXT source: no trigger-level line, the cursor line shows.
    s.m_icmbTrigCH = kTrigEXT;
    // The settings were changed directly, so the screen has to be told. It then hides the
    // trigger-level knob, and the line is no longer drawn with it.
    scr.triggerSourceChanged();
    QVERIFY(scr.knob(kKnobTrigLV)->isHidden());
    scr.GRAPHDISP(ch1.data(), ch2.data());
    QVERIFY(isColour(scr.image(), 250, 128, screen_colour::kCursor));
}

void TestScopeScreen::noTracesWhenNotAllowed()
{
    QWidget form;
    TScopeSettings s;
    TScopeScreen scr(s, &form);
    const Record ch1 = flat(100);
    TGraphDispInput in;
    in.bTraces = false;
    // Both channels get the same record, so neither colour may appear on row 156.
    QVERIFY(!scr.GRAPHDISP(ch1.data(), ch1.data(), in));
    QVERIFY(!isColour(scr.image(), 300, 156, screen_colour::kCH1));
    QVERIFY(!isColour(scr.image(), 300, 156, screen_colour::kCH2));
    // The samples were still taken over.
    QCOMPARE(scr.lDATA1()[7], 100);
}

// The filtered heights 150 and 50 lie on rows 106 and 206, apart from the raw row 156. Both raw
// traces share that row, where CH2 is drawn over CH1, so the raw check looks for CH2's colour.
void TestScopeScreen::filteredTracesByView()
{
    QWidget form;
    TScopeSettings s;
    TScopeScreen scr(s, &form);
    const Record raw = flat(100);
    std::array<int32_t, kSamplesPerBlock> fil1{}, fil2{};
    fil1.fill(150);
    fil2.fill(50);
    struct {
        int view;
        bool raw;
        bool fil;
    } cases[] = {{kViewRaw, true, false}, {kViewFiltered, false, true}, {kViewBoth, true, true}};
    for (const auto& c : cases) {
        TGraphDispInput in;
        in.filtered[0] = fil1.data();
        in.filtered[1] = fil2.data();
        in.iWaveView = c.view;
        // The result speaks for the raw traces only: it is false in the filtered view although the
        // filtered traces are drawn.
        QCOMPARE(scr.GRAPHDISP(raw.data(), raw.data(), in), c.raw);
        QCOMPARE(isColour(scr.image(), 300, 156, screen_colour::kCH2), c.raw);
        QCOMPARE(isColour(scr.image(), 300, 106, screen_colour::kFilCH1), c.fil);
        QCOMPARE(isColour(scr.image(), 300, 206, screen_colour::kFilCH2), c.fil);
    }
}

void TestScopeScreen::waveDiffAndExtremes()
{
    QWidget form;
    TScopeSettings s;
    TScopeScreen scr(s, &form);
    Record a = flat(100);
    Record b = flat(100);
    scr.GRAPHDISP(a.data(), b.data());
    // The first records count as a change; the same records given again do not.
    QVERIFY(scr.waveDiff());
    scr.GRAPHDISP(a.data(), b.data());
    QVERIFY(!scr.waveDiff());
    // A change outside the window still counts; one on a hidden channel does not.
    a[3] = 7;
    scr.GRAPHDISP(a.data(), b.data());
    QVERIFY(scr.waveDiff());
    s.m_iDispWave = kDispCH1;
    b[900] = 1;
    // The new sample belongs to CH2, which is hidden now, so no change is reported. The sample is
    // still copied, as the check of index 900 shows.
    scr.GRAPHDISP(a.data(), b.data());
    QVERIFY(!scr.waveDiff());
    QCOMPARE(scr.lDATA2()[900], 1);

    // Extremes and sums over the 500 shown samples (window 262 .. 761).
    s.m_iDispWave = kDispBoth;
    a = flat(100);
    a[262] = 250;
    a[761] = 3;
    // The samples just outside the window get the extreme heights 255 and 0, so a window that is
    // one sample off at either end would change the maximum or the minimum.
    a[261] = 255;  // outside the window
    a[762] = 0;
    QVERIFY(scr.GRAPHDISP(a.data(), b.data()));
    const TScreenExtremes& e = scr.extremes();
    QCOMPARE(e.max[0], 250);
    QCOMPARE(e.min[0], 3);
    // Two of the 500 samples differ from 100, so the sum is 49800 + 253 = 50053.
    QCOMPARE(e.sum[0], 100 * 498 + 250 + 3);
    // b[900] is still 1 but lies past 761, so CH2 has the plain 100 throughout the window.
    QCOMPARE(e.max[1], 100);
    QCOMPARE(e.sum[1], 100 * 500);
    // A hidden channel keeps the reset values.
    s.m_iDispWave = kDispCH2;
    scr.GRAPHDISP(a.data(), b.data());
    // The reset values are the wrong way round, minimum 255 above maximum 0, so the first sample
    // measured replaces both where it lies between them.
    QCOMPARE(scr.extremes().min[0], 255);
    QCOMPARE(scr.extremes().max[0], 0);
    QCOMPARE(scr.extremes().sum[0], 0);
}

// In logger mode a level line is drawn only while its knob is shown. Level 200 lies on row 56 and
// level 60 on row 196, and the oscilloscope's own level line on row 128 is left out.
void TestScopeScreen::loggerModeDrawsVisibleLevelLines()
{
    QWidget form;
    TScopeSettings s;
    TScopeScreen scr(s, &form);
    s.m_iMode = kModeLogger;
    scr.knobs().placeKnobAtValue(kKnobTrigStaLV, 200);
    scr.knobs().placeKnobAtValue(kKnobTrigStoLV, 60);
    scr.knob(kKnobTrigStaLV)->show();
    scr.DrawEmptyScreen();
    QVERIFY(isColour(scr.image(), 77, 56, screen_colour::kLogStartLevel));
    QVERIFY(!isColour(scr.image(), 77, 196, screen_colour::kLogStopLevel));
    QVERIFY(!isColour(scr.image(), 77, 128, screen_colour::kTrigLevel));
    // Showing the knob does not change the finished picture; the line comes with the next drawing.
    scr.knob(kKnobTrigStoLV)->show();
    scr.DrawEmptyScreen();
    QVERIFY(isColour(scr.image(), 77, 196, screen_colour::kLogStopLevel));
}

void TestScopeScreen::dragTriggerTimeKnobWithTheMouse()
{
    ShownScreen w;
    // The window has to be on the screen before mouse events are sent to its knobs.
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    QSignalSpy moving(&w.scr, &TScopeScreen::trigTimeMoving);
    QSignalSpy moved(&w.scr, &TScopeScreen::trigTimeMoved);
    QSignalSpy recompute(&w.scr, &TScopeScreen::recomputeRequested);

    TKnobImage* k = w.scr.knob(kKnobTrigT);
    QCOMPARE(k->pos(), QPoint(337, kTrigTTop));
    // Grab the knob at its reference point and drag it past the left end, by way of a stop.
    QTest::mousePress(k, Qt::LeftButton, {}, QPoint(6, 6));
    moveKnobMouse(k, QPoint(200, 10));
    moveKnobMouse(k, QPoint(20, 10));
    releaseKnobMouse(k, QPoint(20, 10));
    QCOMPARE(w.s.m_iTrigT, 0);
    QCOMPARE(w.s.m_Rp, 512);
    QCOMPARE(k->x(), 87);
    // Two moves and the release give three reports. The first one already belongs to the pointer
    // at 200, so the press reported nothing.
    QCOMPARE(moving.count(), 3);
    // The knob was grabbed 6 pixels in, so the pointer marks the reference point: 200 - 92 - 1 =
    // 107.
    QCOMPARE(moving.at(0).at(0).toInt(), 200 - kGraphLeft - 1);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), 0);
    // The recalculation is asked for once, at the release, and not for each move.
    QCOMPARE(recompute.count(), 1);

    // And past the right end.
    dragKnobMouse(k, QPoint(1000, 0));
    // The pointer goes 1000 columns to the right, but the knob stops at left 586, which is 586 -
    // 87 = 499.
    QCOMPARE(w.s.m_iTrigT, 499);
    QCOMPARE(w.s.m_Rp, 13);
    QCOMPARE(w.s.m_RpBk, 13);
    QCOMPARE(k->x(), 586);
}

// The same 10 rows as in the knob tests, now through real mouse events: the knob widgets, the
// settings and the signal must all agree after the release.
void TestScopeScreen::dragOffsetKnobMovesTriggerLevel()
{
    ShownScreen w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    QSignalSpy ofs(&w.scr, &TScopeScreen::offsetMoved);
    TKnobImage* k = w.scr.knob(kKnobOfsCH1);
    dragKnobMouse(k, QPoint(0, 10));
    QCOMPARE(k->y(), 149);
    QCOMPARE(w.s.m_iOfsPos[0], 137);
    QCOMPARE(w.scr.knob(kKnobTrigLV)->y(), 149);
    QCOMPARE(w.s.m_iTrigLVtbl.m_iLVPos[0], 118);
    QCOMPARE(w.s.m_iM_ComF, 1);
    QCOMPARE(w.s.m_iOTComF, 1);
    QCOMPARE(ofs.count(), 1);
    // The signal carries the channel index, 0 for CH1.
    QCOMPARE(ofs.at(0).at(0).toInt(), 0);
    // The line follows on the next drawing.
    w.scr.DrawEmptyScreen();
    // The level is 118 now, so the line lies on row 256 - 118 = 138.
    QVERIFY(isColour(w.scr.image(), 60, 138, screen_colour::kTrigLevel));
}

void TestScopeScreen::offsetKnobDoesNotDragWhenGated()
{
    ShownScreen w;
    bool running = false;
    // The gate is asked when a drag is about to start. It holds the flag by reference, so setting
    // running later opens it without installing it again.
    w.scr.setOffsetDragGate([&running] { return running; });
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    QSignalSpy ofs(&w.scr, &TScopeScreen::offsetMoved);
    TKnobImage* k = w.scr.knob(kKnobOfsCH2);
    dragKnobMouse(k, QPoint(0, 40));
    // A refused drag must leave no trace: the knob, the offset, the MO request and the signal all
    // stay as they were.
    QCOMPARE(k->y(), 139);
    QCOMPARE(w.s.m_iOfsPos[1], 127);
    QCOMPARE(w.s.m_iM_ComF, 0);
    QCOMPARE(ofs.count(), 0);
    // The other knobs still drag while stopped.
    QVERIFY(w.scr.canStartDrag(kKnobTrigLV));
    running = true;
    dragKnobMouse(k, QPoint(0, 40));
    // The same movement now counts, and 127 + 40 = 167.
    QCOMPARE(w.s.m_iOfsPos[1], 167);
    QCOMPARE(ofs.count(), 1);
}

void TestScopeScreen::cursorKnobDragUpdatesCursorValues()
{
    ShownScreen w;
    w.scr.selectCursorPattern(kCurBoth);
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    QSignalSpy cur(&w.scr, &TScopeScreen::cursorMoved);
    TKnobImage* y2 = w.scr.knob(kKnobY2);
    dragKnobMouse(y2, QPoint(0, -64));
    // Y2 starts at value 0 on row 256. Moving the knob 64 rows up, from top 267 to 203, gives 64,
    // and the new place is remembered for channel 0.
    QCOMPARE(w.scr.knobs().m_tblCurPos.CY2, 64);
    QCOMPARE(w.scr.knobs().m_KnobInfoTbl.LCur[0][kLCurY2].top, 267 - 64);
    QCOMPARE(cur.count(), 1);
    // A right-button press does not drag.
    dragKnobMouse(y2, QPoint(0, -40), Qt::RightButton);
    QCOMPARE(w.scr.knobs().m_tblCurPos.CY2, 64);
    QCOMPARE(cur.count(), 1);
}

void TestScopeScreen::dispWaveShowsKnobsAndLocks()
{
    QWidget form;
    TScopeSettings s;
    TScopeScreen scr(s, &form);
    s.m_icmbTrigCH = kTrigCH1;
    // Showing only CH2 hides CH1's offset knob and moves the trigger source from CH1 to CH2, which
    // raises the OT request.
    scr.setDispWave(kDispCH2);
    QVERIFY(scr.knob(kKnobOfsCH1)->isHidden());
    QVERIFY(!scr.knob(kKnobOfsCH2)->isHidden());
    QCOMPARE(s.m_icmbTrigCH, int(kTrigCH2));
    QCOMPARE(s.m_iOTComF, 1);
    scr.setDispWave(kDispBoth);
    QVERIFY(!scr.knob(kKnobOfsCH1)->isHidden());
    QVERIFY(scr.knob(kKnobOfsCH1)->isEnabled());
    // Locking disables the offset knobs but is not a way of display itself, so m_iDispWave keeps
    // kDispBoth. Choosing a real display value enables the knobs again.
    scr.setDispWave(kDispLocked);
    QVERIFY(!scr.knob(kKnobOfsCH1)->isEnabled());
    QVERIFY(!scr.knob(kKnobOfsCH2)->isEnabled());
    QCOMPARE(s.m_iDispWave, int(kDispBoth));
    scr.setDispWave(kDispBoth);
    QVERIFY(scr.knob(kKnobOfsCH2)->isEnabled());
}

// Object names are part of the interface here: a search from the form must find the screen and
// each knob, and kKnobNames must stay in the order of the knob indexes.
void TestScopeScreen::knobsAreFoundByName()
{
    QWidget form;
    TScopeSettings s;
    TScopeScreen scr(s, &form);
    QCOMPARE(form.findChild<QWidget*>(QStringLiteral("ImgGraph")), &scr);
    QCOMPARE(scr.geometry(), QRect(92, 17, 501, 257));
    for (int k = 0; k < kKnobCount; ++k) {
        QWidget* w = form.findChild<QWidget*>(QString::fromLatin1(kKnobNames[k]));
        QVERIFY2(w == scr.knob(k), kKnobNames[k]);
        // The reference point lies 6 pixels in; the knob is 12 or 13 pixels on each side.
        QVERIFY(w->width() == 12 || w->width() == 13);
        QVERIFY(w->height() == 12 || w->height() == 13);
    }
    QCOMPARE(scr.knob(kKnobTrigLV)->pos(), QPoint(628, 139));
    QCOMPARE(scr.knob(kKnobY1)->pos(), QPoint(597, 11));
    // Left 586 puts the reference point at column 586 + 6 - 92 = 500, the last column, which is
    // X2's default.
    QCOMPARE(scr.knob(kKnobX2)->pos(), QPoint(586, 276));
}

void TestScopeScreen::tabsAreOwnerDrawn()
{
    TScopeTabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("Measurement"));
    tabs.addTab(new QWidget, QStringLiteral("Markers"));
    tabs.resize(400, 120);
    // The second tab is made current so that the first can be checked as the inactive one.
    tabs.setCurrentIndex(1);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    TScopeTabBar* bar = tabs.scopeTabBar();
    // The bar is painted into an image, and tabRect() gives places in the bar's own coordinates,
    // so they can be used as pixel positions at a device pixel ratio of 1.
    const QImage img = bar->grab().toImage();
    const QRect inactive = bar->tabRect(0);
    const QRect active = bar->tabRect(1);
    // Corners carry the background colours; the caption has white pixels in the middle.
    QCOMPARE(QColor(img.pixel(inactive.left() + 1, inactive.top() + 1)), QColor(51, 51, 51));
    QCOMPARE(QColor(img.pixel(active.left() + 1, active.top() + 1)), QColor(0, 0, 0));
    bool white = false;
    // The search stops at the first pure white pixel. Where exactly the caption lies depends on
    // the font, so no fixed position is checked.
    for (int x = active.left(); x <= active.right() && !white; ++x)
        for (int y = active.top(); y <= active.bottom() && !white; ++y)
            white = img.pixel(x, y) == qRgb(255, 255, 255);
    QVERIFY(white);
}

// The macro supplies main() with the application object that widgets need. The class is declared
// in a source file, so its generated meta-object code has to be included below it.
QTEST_MAIN(TestScopeScreen)
#include "test_scope_screen.moc"
