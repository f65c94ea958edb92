// The analyzer window on a recording cut short while it is open: a run stops at the cut with the
// notice MSGE0960 instead of playing zeros to the old end, and a later run stops at once with the
// same notice; nothing crashes.
#include "AnalyzerFixture.h"

#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QSlider>
#include <QTest>

using namespace varnelta;
using namespace varnelta::analyzer;
using namespace varnelta::analyzer::testing;

class TestAnalyzerRecordingCut : public QObject {
    Q_OBJECT
private slots:
    void aRunStopsAtTheCutWithItsNotice();
};

void TestAnalyzerRecordingCut::aRunStopsAtTheCutWithItsNotice()
{
    AnalyzerFixture f;
    constexpr int64_t n = 20480;   // 20 screens of records, CH1 at 200
    const QByteArray data = makeSamples(n, [](int64_t) { return uint8_t(200); }, [](int64_t) { return uint8_t(100); });
    const QString p = f.writeLogger(QStringLiteral("cut.dat"), loggerHeader(0, "TR"), data);
    f.open(p);
    TForm1& w = f.w();
    QVERIFY(f.ui().messages.isEmpty());
    QVERIFY(QFile::resize(p, 72 + 5 * 2048 + 100));

    w.ui().cmbSpeed->setCurrentIndex(5);
    w.cmbSpeedSelect(5);
    w.btnRunStopClick();
    QTRY_VERIFY_WITH_TIMEOUT(!w.running(), 10000);
    QCOMPARE(f.ui().messages.size(), 1);
    QCOMPARE(f.ui().messages[0].icon, MsgIcon::Error);
    QCOMPARE(f.ui().messages[0].text,
             QStringLiteral("The file has become shorter since it was opened, so playback stopped. Open it again to see what it holds now"));
    // Steps of 2,000 bytes: the screen at 10,000 is the first that reaches past the cut at 10,340;
    // the run ends after that step, which has moved the position on to 12,000.
    QCOMPARE(w.position().offsetByteCurr(), int64_t(10000 + 2000));
    QVERIFY(w.ui().menuFileOpen->isEnabled());

    w.btnRunStopClick();
    QTRY_VERIFY_WITH_TIMEOUT(!w.running(), 10000);
    QCOMPARE(f.ui().messages.size(), 2);
    QVERIFY(w.position().offsetByteCurr() < 2 * n - 2048);
}

QTEST_MAIN(TestAnalyzerRecordingCut)
#include "test_analyzer_recording_cut.moc"
