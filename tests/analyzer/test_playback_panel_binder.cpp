// The playback panel on its own: its controls built here and a playback session on a logger file
// whose record i holds i / 1024 on CH1, so a screen tells where it was read. 1,059 x 1,024
// records are 2,168,832 bytes: (data - 2,048) / 1,058 = 2,048 bytes per slider position.
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWidget>

#include "AnalyzerFixture.h"
#include "PlaybackPanelBinder.h"
#include "PlaybackSession.h"

using namespace varnelta;
using namespace varnelta::analyzer;
using namespace varnelta::analyzer::testing;

namespace {

constexpr int64_t kRecords = 1024 * 1059;

struct Panel {
    QWidget parent;
    PlaybackPanelControls c;
    Panel()
    {
        c.btnRunStop = new QPushButton(&parent);
        c.btnPlayFin = new QPushButton(&parent);
        c.TrackBar1 = new QSlider(Qt::Horizontal, &parent);
        c.TrackBar1->setRange(0, kTrackBarWidth);
        c.TrackBar1->setGeometry(0, 0, kTrackBarWidth + 12, 20);
        c.TrackBar1Sel = new QWidget(&parent);
        c.cmbSpeed = new QComboBox(&parent);
    }
};

// What the panel handed the window.
struct HostLog {
    QList<int64_t> drawn;        // screen offsets
    QList<bool> drawnInRun;
    QStringList notices;
    QList<bool> timerActiveAtNotice;
    int finished = 0;
    int fileEnd = 0;
    bool show = true;
};

TPlaybackPanelHost hostFor(HostLog& log, TPlaybackPanelBinder*& self)
{
    TPlaybackPanelHost h;
    h.showFrames = [&log] { return log.show; };
    h.beforeStep = [] {};
    h.drawScreen = [&log, &self](const TPlaybackFrame& f) {
        log.drawn << f.screenOffset;
        log.drawnInRun << self->frameDrawnInRun().value_or(false);
    };
    h.searchStepShown = [](const TPlaybackFrame&) {};
    h.fileEndReached = [&log] { ++log.fileEnd; };
    h.notice = [&log, &self](const QString& id) {
        log.notices << id;
        log.timerActiveAtNotice << self->timer().isActive();
    };
    h.runFinished = [&log] { ++log.finished; };
    h.recordingGone = [] {};
    return h;
}

QString writeRamp(AnalyzerFixture& f)
{
    return f.writeLogger(QStringLiteral("ramp.dat"), loggerHeader(0, "TR"),
                         makeSamples(kRecords, [](int64_t i) { return uint8_t((i / 1024) & 0xff); },
                                     [](int64_t) { return uint8_t(0); }));
}

// A ramp recording open in a session, and the panel bound to it with its host's log.
struct Rig {
    AnalyzerFixture f;
    const QString file = writeRamp(f);
    TPlaybackSession session;
    const bool opened = session.open(file).msgId == kAnaMsgNone;
    Panel p;
    HostLog log;
    TPlaybackPanelBinder* self = nullptr;
    TPlaybackPanelBinder b{p.c, session, hostFor(log, self), {}, {}, 0};
    Rig() { self = &b; }
};

}  // namespace

class TestPlaybackPanelBinder : public QObject {
    Q_OBJECT
private slots:
    void runPlaysToTheEndMovingTheSlider();
    void stopEndsAfterOneMoreStep();
    void sliderMoveWhileStoppedShowsThatScreen();
    void fileCutShortStopsTheTimerBeforeItsNotice();
};

void TestPlaybackPanelBinder::runPlaysToTheEndMovingTheSlider()
{
    Rig r;
    QVERIFY(r.opened);
    TPlaybackSession& session = r.session;
    Panel& p = r.p;
    HostLog& log = r.log;
    TPlaybackPanelBinder& b = r.b;
    b.speedSelected(5);  // 2,000 bytes a step
    b.start();
    QVERIFY(b.timer().isActive());
    QTRY_COMPARE_WITH_TIMEOUT(log.finished, 1, 20000);
    QVERIFY(!b.timer().isActive());
    QVERIFY(!session.running());
    // Each step shows the screen at the position and advances 2,000 bytes, up to the last full
    // screen.
    const int64_t data = 2 * kRecords;
    QCOMPARE(log.drawn.first(), int64_t(0));
    QCOMPARE(log.drawn[1], int64_t(2000));
    QCOMPARE(log.drawn.last(), data - 2048);
    QVERIFY(log.drawnInRun[1]);
    // The slider followed the run: 2,000 bytes per step over 2,048 per position.
    QVERIFY(p.c.TrackBar1->value() >= kTrackBarWidth - 1);
    QCOMPARE(b.selectionEnd(), p.c.TrackBar1->value());
    QVERIFY(p.c.TrackBar1Sel->isVisibleTo(&p.parent));
    QCOMPARE(b.stepCount(), log.drawn.size());
    QVERIFY(log.notices.isEmpty());
}

void TestPlaybackPanelBinder::stopEndsAfterOneMoreStep()
{
    Rig r;
    QVERIFY(r.opened);
    TPlaybackSession& session = r.session;
    HostLog& log = r.log;
    TPlaybackPanelBinder& b = r.b;
    b.start();
    QTRY_VERIFY(b.stepCount() >= 3);
    const int steps = b.stepCount();
    b.requestStop();
    QCOMPARE(session.state(), PlaybackRunState::Stopping);
    QTRY_COMPARE(log.finished, 1);
    QCOMPARE(b.stepCount(), steps + 1);
    // At X 1 each step shows the screen at the position and advances one record (2 bytes); the
    // stop returns to the position after the last step.
    QCOMPARE(session.position().offsetByte(), int64_t(2 * b.stepCount()));
    // Ended at once: nothing was running after the stop, so abort has nothing to end.
    QVERIFY(!b.abort());
    b.start();
    QVERIFY(b.abort());
    QVERIFY(!b.timer().isActive());
    QCOMPARE(session.state(), PlaybackRunState::Idle);
}

void TestPlaybackPanelBinder::sliderMoveWhileStoppedShowsThatScreen()
{
    Rig r;
    QVERIFY(r.opened);
    TPlaybackSession& session = r.session;
    Panel& p = r.p;
    HostLog& log = r.log;
    TPlaybackPanelBinder& b = r.b;
    b.sliderMoved(100);
    QCOMPARE(log.drawn, QList<int64_t>{100 * 2048});
    QCOMPARE(session.frame().screen[0], uint8_t(100));
    QCOMPARE(log.drawnInRun, QList<bool>{false});
    QCOMPARE(b.selectionEnd(), 100);
    // With the search on a move shows nothing and leaves the selection.
    session.setSearchOn(true);
    b.sliderMoved(300);
    QCOMPARE(log.drawn.size(), 1);
    QCOMPARE(b.selectionEnd(), 100);
    // Frames the window does not take now are not drawn.
    session.setSearchOn(false);
    log.show = false;
    b.sliderMoved(200);
    QCOMPARE(log.drawn.size(), 1);
    // A move by the program tells the slider's handler so while it happens.
    bool flagged = false;
    QObject::connect(p.c.TrackBar1, &QSlider::valueChanged, &p.parent, [&] { flagged = b.programMovesSlider(); });
    b.moveSliderByProgram(50);
    QVERIFY(flagged);
    QVERIFY(!b.programMovesSlider());
}

void TestPlaybackPanelBinder::fileCutShortStopsTheTimerBeforeItsNotice()
{
    Rig r;
    QVERIFY(r.opened);
    HostLog& log = r.log;
    TPlaybackPanelBinder& b = r.b;
    const QString& file = r.file;
    b.start();
    QTRY_VERIFY(b.stepCount() >= 2);
    QVERIFY(QFile::resize(file, 72 + 5 * 2048));
    QTRY_COMPARE_WITH_TIMEOUT(log.finished, 1, 20000);
    QCOMPARE(log.notices, QStringList{QStringLiteral("MSGE0960")});
    QCOMPARE(log.timerActiveAtNotice, QList<bool>{false});
    QVERIFY(!b.timer().isActive());
}

QTEST_MAIN(TestPlaybackPanelBinder)
#include "test_playback_panel_binder.moc"
