// The trigger search panel on its own: its controls built here, a playback session on a square
// wave (CH1 at 50 for 1500 samples, then 200 for 1500; rising crossings of 128 at 1500 + 3000 k),
// and the host answers of the rest of the window.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "AnalyzerFixture.h"
#include "KnobImage.h"
#include "PlaybackSession.h"
#include "TriggerSearchBinder.h"

using namespace varnelta;
using namespace varnelta::analyzer;
using namespace varnelta::analyzer::testing;

namespace {

struct Panel {
    QWidget parent;
    TriggerSearchControls c;
    Panel()
    {
        c.chkTrigSerch = new QCheckBox(&parent);
        c.lblTrigSearch = new QLabel(&parent);
        for (QLabel** l : {&c.Label3, &c.Label7, &c.Label8, &c.Label9, &c.Label12, &c.lblTrigSerched, &c.lblTrig, &c.lblTrigVal})
            *l = new QLabel(&parent);
        for (QComboBox** b : {&c.cmbTrig, &c.cmbTrigEdge, &c.cmbTrigMode}) {
            *b = new QComboBox(&parent);
            (*b)->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        }
        c.Edit2 = new QLineEdit(&parent);
        c.imgTrig = new TKnobImage("imgTrig", TKnobLook::triangle(false), Qt::red, &parent);
    }
};

// Hands every search step the session shows to the binder, as the window does.
struct StepView : IPlaybackView {
    TTriggerSearchBinder* binder = nullptr;
    int found = 0, reached = 0;
    void frameReady(const TPlaybackFrame& f) override
    {
        if (!f.hasSearchStep) return;
        if (f.searchStep.kind == TSearchStepResult::Found) ++found;
        if (binder->searchStepShown(f)) ++reached;
    }
};

}  // namespace

class TestTriggerSearchBinder : public QObject {
    Q_OBJECT
private slots:
    void singleSearchCountsToTheLimitAndLightsFixed();
    void panelFollowsTheModeAndTheChannelsShown();
};

void TestTriggerSearchBinder::singleSearchCountsToTheLimitAndLightsFixed()
{
    AnalyzerFixture f;
    const QString file = f.writeLogger(QStringLiteral("sq.dat"), loggerHeader(0, "TR"),
        makeSamples(30000, [](int64_t i) { return uint8_t((i % 3000) < 1500 ? 50 : 200); }, [](int64_t) { return uint8_t(128); }));
    TPlaybackSession session;
    QCOMPARE(session.open(file).msgId, kAnaMsgNone);
    Panel p;
    TTriggerSearchHost host;
    host.running = [] { return false; };
    host.bothChannelsShown = [] { return true; };
    host.triggerLevel = [](int) { return 128; };
    TTriggerSearchBinder b(p.c, session, std::move(host));
    StepView view;
    view.binder = &b;
    session.addView(&view);

    p.c.cmbTrigMode->setCurrentIndex(1);
    b.modeSelected(1);
    p.c.Edit2->setText(QStringLiteral("2"));
    b.counterEdited();
    QCOMPARE(session.search().counterLimit(), 2);
    p.c.chkTrigSerch->setChecked(true);
    QVERIFY(b.checkClicked());
    QVERIFY(session.searchOn());
    b.refresh();
    QVERIFY(p.c.imgTrig->isVisibleTo(&p.parent));
    QVERIFY(p.c.Edit2->isEnabled());

    session.setTriggerLevel(0, 128);
    session.runStop();
    for (int i = 0; i < 100 && session.running(); ++i) session.tick();
    QVERIFY(!session.running());
    // Two triggers (1500, 4500), the second reaching the limit.
    QCOMPARE(view.found, 2);
    QCOMPARE(view.reached, 1);
    QCOMPARE(p.c.lblTrigSerched->text(), QStringLiteral("2"));
    QVERIFY(p.c.Label12->styleSheet().contains(QStringLiteral("240,0,0")));
    QCOMPARE(session.position().offsetByteCurr(), int64_t(2 * 4500 - 1024 + 4));
    session.removeView(&view);
}

void TestTriggerSearchBinder::panelFollowsTheModeAndTheChannelsShown()
{
    AnalyzerFixture f;
    const QString file = f.writeLogger(QStringLiteral("flat.dat"), loggerHeader(0, "TR"),
        makeSamples(8192, [](int64_t) { return uint8_t(90); }, [](int64_t) { return uint8_t(30); }));
    TPlaybackSession session;
    QCOMPARE(session.open(file).msgId, kAnaMsgNone);
    Panel p;
    bool both = true, running = false;
    TTriggerSearchHost host;
    host.running = [&] { return running; };
    host.bothChannelsShown = [&] { return both; };
    host.triggerLevel = [](int ch) { return ch == 0 ? 10 : 200; };
    TTriggerSearchBinder b(p.c, session, std::move(host));
    struct Case { bool searchOn; int mode; bool both; bool running; bool trigEnabled; bool counterEnabled; };
    const Case cases[] = {
        {false, 0, true, false, false, false},   // search off: the selectors wait
        {true, 0, true, false, true, false},     // AUTO: no counter
        {true, 1, true, false, true, true},      // SINGLE: the counter box
        {true, 1, false, false, false, true},    // one channel shown: the channel is fixed
        {true, 1, true, true, false, false},     // a run going: nothing to change
    };
    for (const Case& c : cases) {
        p.c.chkTrigSerch->setChecked(c.searchOn);
        b.checkClicked();
        b.modeSelected(c.mode);
        both = c.both;
        running = c.running;
        b.refresh();
        QCOMPARE(p.c.cmbTrig->isEnabled(), c.trigEnabled);
        QCOMPARE(p.c.Edit2->isEnabled(), c.counterEnabled);
        QCOMPARE(p.c.chkTrigSerch->isChecked(), c.searchOn);
        QCOMPARE(p.c.imgTrig->isVisibleTo(&p.parent), c.searchOn);
    }
    // The knob sits at the row of the selected channel's level: CH2's level 200 is 56 rows below
    // the top row 256.
    b.channelSelected(1);
    b.placeKnob();
    QCOMPARE(p.c.imgTrig->y() + p.c.imgTrig->height() / 2, kGraphTop + kGraphH - 200 - 1);
    b.colourChannel();
    QVERIFY(p.c.lblTrig->styleSheet().contains(QStringLiteral("#a6caf0")));  // sky blue (166, 202, 240)
}

QTEST_MAIN(TestTriggerSearchBinder)
#include "test_trigger_search_binder.moc"
