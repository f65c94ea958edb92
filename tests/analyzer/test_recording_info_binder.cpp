// The read-out of the recording on its own: its labels built here, the header texts from a
// playback session on a logger file at 10 us a sample (sampling index 0), 80,000 records (800 ms),
// range 0 (10 mV/div) on both channels.
#include <QLabel>
#include <QTest>
#include <QWidget>

#include "AnalyzerFixture.h"
#include "PlaybackSession.h"
#include "RecordingInfoBinder.h"
#include "locale/TLocale.h"

using namespace varnelta;
using namespace varnelta::analyzer;
using namespace varnelta::analyzer::testing;

// Drives one binder through two states on the same labels: first the texts and marker positions
// taken from an opened recording's header, then the texts left when no file is loaded. The second
// half relies on the first having filled and shown the labels, so the order matters.
class TestRecordingInfoBinder : public QObject {
    Q_OBJECT
private slots:
    void showsTheHeaderThenTheNoFileTexts();
};

void TestRecordingInfoBinder::showsTheHeaderThenTheNoFileTexts()
{
    AnalyzerFixture f;
    const QString file = f.writeLogger(QStringLiteral("info.dat"), loggerHeader(0, "TR"),
        makeSamples(80000, [](int64_t) { return uint8_t(100); }, [](int64_t) { return uint8_t(100); }));
    TLocale messages(TProgramKind::Analyzer);
    messages.SetLangTable();
    // The session holds a pointer to the message table, so the table is declared first and is
    // destroyed after it.
    TPlaybackSession session(&messages);
    QCOMPARE(session.open(file).msgId, kAnaMsgNone);

    QWidget parent;
    parent.resize(1200, 600);
    RecordingInfoControls c;
    // Iterating by reference to pointer stores each new label in the struct itself; the parent
    // widget owns and deletes them.
    for (QLabel*& l : c.lblTime) l = new QLabel(&parent);
    for (QLabel** l : {&c.lblCh1Div, &c.lblCh1Att, &c.lblCh1Cpl, &c.lblCh2Div, &c.lblCh2Att, &c.lblCh2Cpl, &c.lblTimeDiv, &c.lblSample})
        *l = new QLabel(&parent);
    for (QLabel*& l : c.lblHdr) l = new QLabel(&parent);
    for (QLabel*& l : c.markers) {
        l = new QLabel(&parent);
        // With a height of 12, a marker centred on kGraphTop + 128 has its top at kGraphTop + 122.
        l->resize(16, 12);
    }
    TRecordingInfoBinder b(c);
    b.show(session.frame().header, {127, 60}, {true, false});
    b.showTimeAxis(true);
    QCOMPARE(c.lblTime[0]->text(), QStringLiteral("0.00 mSec"));
    // 80,000 samples x 10 us = 800 ms, the full record length.
    QCOMPARE(c.lblTime[8]->text(), QStringLiteral("800.00 mSec"));
    // The parent is never shown, so isVisible() would be false for every label; isVisibleTo()
    // tests the label's own state.
    QVERIFY(c.lblTime[4]->isVisibleTo(&parent));
    QCOMPARE(c.lblSample->text(), QStringLiteral("10us"));
    QCOMPARE(c.lblTimeDiv->text(), QStringLiteral("500us/div"));
    QCOMPARE(c.lblCh1Div->text(), QStringLiteral("10mV/div"));
    QCOMPARE(c.lblHdr[kHdrSampleTime]->text(), QStringLiteral("10us (100 KSa/s)"));
    QCOMPARE(c.lblHdr[kHdrMesTime]->text(), QStringLiteral("800.00 mSec"));
    // The markers centred one row below the graph's top + zero row; CH2 not displayed.
    QCOMPARE(c.markers[0]->y() + c.markers[0]->height() / 2, kGraphTop + 128);
    // A hidden marker is still positioned: zero row 60 + 1 = 61.
    QCOMPARE(c.markers[1]->y() + c.markers[1]->height() / 2, kGraphTop + 61);
    QVERIFY(c.markers[0]->isVisibleTo(&parent));
    QVERIFY(!c.markers[1]->isVisibleTo(&parent));

    b.showNoFile();
    QCOMPARE(c.lblCh1Div->text(), QStringLiteral("--V/div"));
    for (QLabel* l : c.lblHdr) QCOMPARE(l->text(), QStringLiteral("--"));
    for (QLabel* l : c.lblTime) QVERIFY(!l->isVisibleTo(&parent));
    QVERIFY(!c.markers[0]->isVisibleTo(&parent));
}

// Supplies main() with the application object that widgets require.
QTEST_MAIN(TestRecordingInfoBinder)
#include "test_recording_info_binder.moc"
