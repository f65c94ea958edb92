// The measurements and cursors on their own: their controls built here and a playback session on
// a logger file with CH1 constant at 255 and CH2 at the zero row 128. Range 0 is 80 mV over 256
// rows with the zero row 128 (offset 127): CH1 measures 80 / 256 x 127 = 39.69 mV; one running-
// average entry of 128 gives 39.69 / 128 = 0.31 mV, two give 0.62 mV. 10 us a sample.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include "AnalyzerFixture.h"
#include "AnalyzerGraph.h"
#include "KnobImage.h"
#include "MeasureBinder.h"
#include "PlaybackSession.h"

using namespace varnelta;
using namespace varnelta::analyzer;
using namespace varnelta::analyzer::testing;

namespace {

struct Panel {
    QWidget parent;
    MeasureControls c;
    Panel()
    {
        parent.resize(1200, 600);
        for (QAction*& a : c.menu) {
            a = new QAction(&parent);
            a->setCheckable(true);
        }
        for (auto& ch : c.lblMeas)
            for (QLabel*& l : ch) l = new QLabel(&parent);
        for (QLabel** l : {&c.lblX1, &c.lblX2, &c.lblDX1, &c.lblFreqVal, &c.lblY1, &c.lblY2, &c.lblDY1, &c.lblTrigVal})
            *l = new QLabel(&parent);
        for (QLabel*& l : c.markerTexts) l = new QLabel(&parent);
        c.cmbCursor = new QComboBox(&parent);
        c.cmbCursor->addItems({QStringLiteral("CH1"), QStringLiteral("CH2")});
        c.imgX1 = new TKnobImage("imgX1", TKnobLook::triangle(true), Qt::yellow, &parent);
        c.imgX2 = new TKnobImage("imgX2", TKnobLook::triangle(true), Qt::yellow, &parent);
        c.imgY1 = new TKnobImage("imgY1", TKnobLook::triangle(false), Qt::yellow, &parent);
        c.imgY2 = new TKnobImage("imgY2", TKnobLook::triangle(false), Qt::yellow, &parent);
        c.imgTrig = new TKnobImage("imgTrig", TKnobLook::triangle(false), Qt::red, &parent);
        c.ImageGraph = new TAnalyzerGraph(&parent);
    }
};

struct Fixture {
    AnalyzerFixture f;
    TPlaybackSession session;
    Panel p;
    int controlUpdates = 0;
    std::unique_ptr<TMeasureBinder> b;
    Fixture()
    {
        const QString file = f.writeLogger(QStringLiteral("meas.dat"), loggerHeader(0, "TR"),
            makeSamples(8192, [](int64_t) { return uint8_t(255); }, [](int64_t) { return uint8_t(128); }));
        session.open(file);
        TMeasureHost h;
        h.hasScreen = [this] { return session.isOpen(); };
        h.sensor = [] { return 0; };
        h.viewScreen = [this]() -> const TScreenBytes& { return session.frame().screen; };
        h.spectra = []() -> const TFFTArrays* { return nullptr; };
        h.displayed = [] { return std::array<bool, 2>{true, true}; };
        h.fftOn = [] { return false; };
        h.trigLineShown = [] { return false; };
        h.composeGraph = [] {};
        h.updateControls = [this] { ++controlUpdates; };
        h.placeTrigKnob = [] {};
        h.cursorChannelChanged = [] {};
        h.xCursorMoved = [] {};
        b = std::make_unique<TMeasureBinder>(p.c, session, std::move(h));
    }
};

}  // namespace

class TestMeasureBinder : public QObject {
    Q_OBJECT
private slots:
    void menuChoiceMeasuresWithoutAnAverageEntry();
    void knobsMoveTheCursorsAndTheirReadouts();
};

void TestMeasureBinder::menuChoiceMeasuresWithoutAnAverageEntry()
{
    Fixture x;
    QVERIFY(x.session.isOpen());
    QLabel* avg = x.p.c.lblMeas[0][kMeasAvg];
    x.b->menuClicked(1, true);
    QVERIFY(x.p.c.menu[1]->isChecked() && !x.p.c.menu[3]->isChecked());
    QCOMPARE(x.p.c.lblMeas[0][kMeasMax]->text(), QStringLiteral("39.69mV"));
    QCOMPARE(x.p.c.lblMeas[0][kMeasMean]->text(), QStringLiteral("39.69mV"));
    QCOMPARE(avg->text(), QStringLiteral("0.31mV"));
    QVERIFY(x.p.c.lblMeas[1][kMeasMax]->text().isEmpty());  // CH2 not measured
    QVERIFY(x.p.c.lblMeas[0][kMeasMax]->isVisibleTo(&x.p.parent));
    QVERIFY(!x.p.c.lblMeas[0][kMeasFpeak]->isVisibleTo(&x.p.parent));  // no FFT
    // The menu's value waits in the first entry until the next new screen takes that entry; each
    // new screen after it is an entry more, the same screen shown again is not.
    x.b->refreshMeasurements(0);
    QCOMPARE(avg->text(), QStringLiteral("0.31mV"));
    x.b->refreshMeasurements(0);
    QCOMPARE(avg->text(), QStringLiteral("0.62mV"));
    x.b->markSameScreen();
    x.b->refreshMeasurements(0);
    QCOMPARE(avg->text(), QStringLiteral("0.62mV"));
    x.b->clearAverages();
    x.b->refreshMeasurements(0);
    QCOMPARE(avg->text(), QStringLiteral("0.31mV"));
    // None clears the values; without a file only None is taken.
    x.b->menuClicked(0, true);
    QVERIFY(x.p.c.lblMeas[0][kMeasMax]->text().isEmpty());
    x.b->menuClicked(3, false);
    QCOMPARE(x.b->menuItem(), 0);
}

void TestMeasureBinder::knobsMoveTheCursorsAndTheirReadouts()
{
    Fixture x;
    // X1 beyond the graph's left edge stops at column 0, X2 at the right edge column 1023:
    // 1,023 samples of 10 us are 10.23 ms, 97.752 Hz.
    x.b->knobDragged(kCurX1, kGraphLeft - 40);
    x.b->knobDragged(kCurX2, kGraphLeft + 1023);
    QCOMPARE(x.b->curPos()[0][kCurX1], 0);
    QCOMPARE(x.b->curPos()[0][kCurX2], 1023);
    QCOMPARE(x.p.c.lblDX1->text(), QStringLiteral("10.23 mSec"));
    QCOMPARE(x.p.c.lblFreqVal->text(), QStringLiteral("97.752 Hz"));
    QCOMPARE(x.p.c.imgX2->x() + x.p.c.imgX2->width() / 2, kGraphLeft + 1023);
    // Y1 at the top row 256: 80 / 256 x (256 - 128) = 40.00 mV.
    x.b->knobDragged(kCurY1, kGraphTop);
    QCOMPARE(x.b->curPos()[0][kCurY1], 256);
    QCOMPARE(x.p.c.lblY1->text(), QStringLiteral("40.00 mV"));
    // The CH2 cursors are a record of their own, in CH2's colour (sky blue 166, 202, 240).
    x.b->cursorSelected(1);
    QCOMPARE(x.b->cursorChannel(), 1);
    QCOMPARE(x.p.c.cmbCursor->currentIndex(), 1);
    QCOMPARE(x.b->curPos()[1][kCurX2], 0);
    QCOMPARE(x.controlUpdates, 1);
    QVERIFY(x.p.c.markerTexts[0]->styleSheet().contains(QStringLiteral("#a6caf0")));
}

QTEST_MAIN(TestMeasureBinder)
#include "test_measure_binder.moc"
