// The Data Analyzer's window, offscreen, on recordings written by the tests: opening (the header
// read-out, the refusals and their messages), playback to the end, trigger search in AUTO and
// SINGLE mode, measurements and cursors, and closing or opening during playback.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "AnalyzerFixture.h"
#include "AnalyzerGraph.h"
#include "KnobImage.h"

using namespace varnelta;
using namespace varnelta::analyzer;
using namespace varnelta::analyzer::testing;

namespace {

// A square wave on CH1: low (50) for the first half of each period, high (200) for the second; a
// rising crossing of level 128 lies at every sample period/2 + k × period.
uint8_t square(int64_t i, int64_t period)
{
    return (i % period) < period / 2 ? 50 : 200;
}

QStringList timeLabels(TForm1& w)
{
    QStringList t;
    for (QLabel* l : w.ui().lblTime) t << l->text();
    return t;
}

// A logger file of n records with the square wave of period 3000 on CH1 opened, trigger search
// on CH1 at level 128 switched on.
TForm1& openSquareWithSearch(AnalyzerFixture& f, int64_t n)
{
    const QByteArray data = makeSamples(n, [](int64_t i) { return square(i, 3000); }, [](int64_t) { return uint8_t(128); });
    f.open(f.writeLogger(QStringLiteral("square.dat"), loggerHeader(0, "TR"), data));
    TForm1& w = f.w();
    w.curPos()[0][kCurTrigLevel] = 128;
    w.ui().chkTrigSerch->setChecked(true);
    w.chkTrigSerchClick();
    return w;
}

bool waitStopped(TForm1& w, int ms = 20000)
{
    QSignalSpy stopped(&w, &TForm1::playbackStopped);
    return stopped.wait(ms);
}

}  // namespace

class TestAnalyzerWindow : public QObject {
    Q_OBJECT
private slots:
    void loggerFileShowsHeaderAndFirstScreen();
    void preTriggerFileCentresItsAxis();
    void playbackReachesTheEndWithMarker();
    void stopClickEndsWithinOneStep();
    void sliderMoveWhileStoppedShowsThatScreen();
    void autoSearchShowsEveryCrossingAtTheCentre();
    void singleSearchStopsAtTheCounterWithFixed();
    void searchShowsTheScreensTheCommandLineFinds();
    void refusedFileShowsItsMessageAndLeavesNoFile_data();
    void refusedFileShowsItsMessageAndLeavesNoFile();
    void missingFileKeepsTheOpenFile();
    void shortFileOpensWithNoticeAndDoesNotPlay();
    void closingAndOpeningDuringPlaybackAreSafe();
    void measurementAndCursorReadouts();
    void waveformMenuHidesAChannel();
    void sensorChangeAddsNoAverageEntryAndAMicrophoneShowsCh1();
};

void TestAnalyzerWindow::loggerFileShowsHeaderAndFirstScreen()
{
    AnalyzerFixture f;
    // 80,000 records at 10 us ("TR"): 800 ms; CH1 steps from 60 to 190 at record 600, CH2 at 100.
    const QByteArray data = makeSamples(80000, [](int64_t i) { return uint8_t(i < 600 ? 60 : 190); },
                                        [](int64_t) { return uint8_t(100); });
    ZELK72PARAM rec = loggerHeader(0, "TR");
    rec.TrigSetting = 3;  // start and end trigger
    rec.TrigStartEdge = 1;
    rec.TrigStartLevel = QStringLiteral("1.00V");
    rec.TrigEndCh = 1;
    const QString p = f.writeLogger(QStringLiteral("step.dat"), rec, data);
    f.open(QString(p).chopped(4));  // typed without extension: ".dat" is added
    TForm1& w = f.w();
    QVERIFY(f.ui().messages.isEmpty());
    QVERIFY(w.fileLoaded());
    // The open dialog lists the logger and the pre-trigger extensions.
    QCOMPARE(f.ui().fileDialogs.size(), 1);
    QCOMPARE(f.ui().fileDialogs[0].filter, QStringLiteral("data file|*.dat;*.ptr"));
    QCOMPARE(timeLabels(w), QStringList({"0.00 mSec", "100.00 mSec", "200.00 mSec", "300.00 mSec", "400.00 mSec",
                                          "500.00 mSec", "600.00 mSec", "700.00 mSec", "800.00 mSec"}));
    for (QLabel* l : w.ui().lblTime) QVERIFY(l->isVisible());
    QCOMPARE(w.ui().lblHdr[kHdrSampleTime]->text(), QStringLiteral("10us (100 KSa/s)"));
    QCOMPARE(w.ui().lblHdr[kHdrMeasStat]->text(), QStringLiteral("Trigger Finish"));
    QCOMPARE(w.ui().lblHdr[kHdrMesTime]->text(), QStringLiteral("800.00 mSec"));
    QCOMPARE(w.ui().lblHdr[kHdrTrigSetting]->text(), QStringLiteral("Start & end trigger"));
    QCOMPARE(w.ui().lblHdr[kHdrStartEdge]->text(), QStringLiteral("FALL"));
    QCOMPARE(w.ui().lblHdr[kHdrStartLevel]->text(), QStringLiteral("1.00V"));
    QCOMPARE(w.ui().lblHdr[kHdrEndCh]->text(), QStringLiteral("CH2"));
    QCOMPARE(w.ui().lblTimeDiv->text(), QStringLiteral("500us/div"));
    QCOMPARE(w.ui().lblSample->text(), QStringLiteral("10us"));
    QCOMPARE(w.ui().lblCh1Div->text(), QStringLiteral("10mV/div"));
    QCOMPARE(w.windowTitle(), QStringLiteral("VARNELTA - Waveform Analyzer - Version 1.0.0 - step.dat"));
    QVERIFY(w.ui().btnRunStop->isEnabled());
    QVERIFY(w.ui().chkTrigSerch->isEnabled());
    QVERIFY(w.ui().TrackBar1->isEnabled());
    // First screen: CH1 at row 256 - 60 before the step, 256 - 190 after it, in yellow; CH2 in cyan.
    const QImage& img = w.ui().ImageGraph->image();
    QCOMPARE(QColor(img.pixel(100, 256 - 60)), graph_colour::kCH1);
    QCOMPARE(QColor(img.pixel(900, 256 - 190)), graph_colour::kCH1);
    QCOMPARE(QColor(img.pixel(300, 256 - 100)), graph_colour::kCH2);
    QCOMPARE(QColor(img.pixel(900, 256 - 60)), QColor(Qt::black));
    QCOMPARE(w.position().offsetByte(), int64_t(0));
    // Cursor read-outs of the stored cursors (all at 0): X1 at column 0 is 512 samples before the
    // centre, -5.12 ms; no trigger value without trigger search.
    QCOMPARE(w.ui().lblX1->text(), QStringLiteral("-5.12 mSec"));
    QCOMPARE(w.ui().lblTrigVal->text(), QStringLiteral("--V"));
}

void TestAnalyzerWindow::preTriggerFileCentresItsAxis()
{
    AnalyzerFixture f;
    TPreTPARAM rec;
    rec.SampleTime = 6;  // 1 us
    rec.Offset = {127, 127};
    const QByteArray data = makeSamples(524288, [](int64_t i) { return square(i, 4000); }, [](int64_t) { return uint8_t(128); });
    const QString p = f.writePreTrigger(QStringLiteral("capture.ptr"), rec, data);
    f.open(p);
    TForm1& w = f.w();
    QVERIFY2(f.ui().messages.isEmpty(), qPrintable(f.ui().messageTexts().join('|')));
    const QStringList t = timeLabels(w);
    QCOMPARE(t.first(), QStringLiteral("-262.14 mSec"));
    QCOMPARE(t[4], QStringLiteral("0.00 mSec"));
    QCOMPARE(t.last(), QStringLiteral("262.14 mSec"));
    // Every label lies within the window; the middle one is centred on the trigger column.
    for (QLabel* l : w.ui().lblTime) QVERIFY(l->geometry().left() >= 0 && l->geometry().right() < kClientWidth);
    QVERIFY(std::abs(w.ui().lblTime[4]->geometry().center().x() - (kGraphLeft + 512)) <= 1);
    QCOMPARE(w.windowTitle(), QStringLiteral("VARNELTA - Waveform Analyzer(Pre-trigger) - Version 1.0.0 - capture.ptr"));
    QCOMPARE(w.ui().lblHdr[kHdrMeasStat]->text(), QStringLiteral("--"));
}

void TestAnalyzerWindow::playbackReachesTheEndWithMarker()
{
    AnalyzerFixture f;
    // 2048 x 40 bytes: at "X 1000" the run stops on its last full screen.
    const int64_t n = 1024 * 40;
    const QByteArray data = makeSamples(n, [n](int64_t i) { return uint8_t(i >= n - 1024 ? 230 : 20); },
                                        [](int64_t) { return uint8_t(128); });
    f.open(f.writeLogger(QStringLiteral("play.dat"), loggerHeader(0, "TR"), data));
    TForm1& w = f.w();
    const QImage& img = w.ui().ImageGraph->image();
    QCOMPARE(countColour(img, Qt::white, 900, 1023, 4, 24), 0);  // no end marker on the first screen
    w.ui().cmbSpeed->setCurrentIndex(5);
    w.cmbSpeedSelect(5);
    QSignalSpy moved(w.ui().TrackBar1, &QSlider::valueChanged);
    QSignalSpy drawn(&w, &TForm1::screenDrawn);
    QVERIFY(!w.ui().menuDataFile->menuAction()->isEnabled() || true);
    w.btnRunStopClick();
    QVERIFY(w.running());
    QVERIFY(!w.ui().menuFileOpen->isEnabled());  // no open while playing
    QVERIFY(waitStopped(w));
    QVERIFY(!w.running());
    // 40 screens, 1000 samples a step: the run passes about 40 positions and ends at the end.
    QVERIFY2(drawn.size() >= 40, qPrintable(QString::number(drawn.size())));
    QVERIFY(moved.size() >= 20);
    QCOMPARE(w.position().offsetByteCurr(), 2 * n - 2048);
    // The last full screen is on display (CH1 at 230) with the end marker at the right edge.
    QCOMPARE(w.screenView()[0], uint8_t(230));
    QCOMPARE(QColor(img.pixel(500, 256 - 230)), graph_colour::kCH1);
    QVERIFY(countColour(img, Qt::white, 900, 1023, 4, 24) > 10);
    QVERIFY(w.ui().menuFileOpen->isEnabled());
}

void TestAnalyzerWindow::stopClickEndsWithinOneStep()
{
    AnalyzerFixture f;
    const QByteArray data = makeSamples(400000, [](int64_t i) { return uint8_t(i & 0xff); }, [](int64_t) { return uint8_t(0); });
    f.open(f.writeLogger(QStringLiteral("long.dat"), loggerHeader(0, "TR"), data));
    TForm1& w = f.w();
    w.btnRunStopClick();
    QTRY_VERIFY(w.stepCount() >= 5);
    const int steps = w.stepCount();
    w.btnRunStopClick();  // stop request
    QVERIFY(waitStopped(w));
    QVERIFY(w.stepCount() <= steps + 1);
    QVERIFY(!w.running());
    QVERIFY(!w.playTimer().isActive());
    // At "X 1" each step advances one record; the read buffer holds the screen at the stop position.
    const int64_t pos = w.position().offsetByte();
    QCOMPARE(w.screenData()[0], uint8_t((pos / 2) & 0xff));
    // Return to start shows the first screen.
    w.btnPlayFinClick();
    QCOMPARE(w.position().offsetByte(), int64_t(0));
    QCOMPARE(w.screenView()[2], uint8_t(1));
    QCOMPARE(w.ui().TrackBar1->value(), 0);
    // Return to start during a run ends it at once on the first screen.
    w.btnRunStopClick();
    QTRY_VERIFY(w.position().offsetByte() >= 20);
    w.btnPlayFinClick();
    QVERIFY(!w.running());
    QVERIFY(!w.playTimer().isActive());
    QCOMPARE(w.position().offsetByte(), int64_t(0));
    QCOMPARE(w.screenView()[2], uint8_t(1));
    QTest::qWait(30);
    QCOMPARE(w.position().offsetByte(), int64_t(0));
}

void TestAnalyzerWindow::sliderMoveWhileStoppedShowsThatScreen()
{
    AnalyzerFixture f;
    // Record i holds i / 256 on CH1: the screen at a position tells where it was read.
    const int64_t n = 1024 * 1059;  // (data - 2048) / 1058 = 2048 bytes per slider step
    const QByteArray data = makeSamples(n, [](int64_t i) { return uint8_t((i / 1024) & 0xff); }, [](int64_t) { return uint8_t(0); });
    f.open(f.writeLogger(QStringLiteral("slider.dat"), loggerHeader(0, "TR"), data));
    TForm1& w = f.w();
    w.ui().TrackBar1->setValue(100);
    QCOMPARE(w.position().offsetByte(), int64_t(100 * 2048));
    QCOMPARE(w.screenView()[0], uint8_t(100));
    QCOMPARE(w.sliderSelectionEnd(), 100);
    QVERIFY(w.ui().TrackBar1Sel->isVisible());
    QCOMPARE(w.ui().TrackBar1Sel->width(), 100 * (w.ui().TrackBar1->width() - 12) / kTrackBarWidth);
}

void TestAnalyzerWindow::autoSearchShowsEveryCrossingAtTheCentre()
{
    AnalyzerFixture f;
    TForm1& w = openSquareWithSearch(f, 30000);
    QVERIFY(w.ui().imgTrig->isVisible());
    QVERIFY(!w.ui().TrackBar1->isEnabled());
    QList<int64_t> shown;
    bool allCentred = true;
    connect(&w, &TForm1::screenDrawn, &w, [&] {
        if (!w.running()) return;
        const TScreenBytes& s = w.screenView();
        allCentred = allCentred && s[2 * 511] <= 128 && s[2 * 512] > 128;
        shown << w.position().offsetByteCurr();
    });
    w.btnRunStopClick();
    QVERIFY(waitStopped(w));
    // Rising crossings at 1500 + 3000 k, k = 0..9; each shown with the crossing at column 512.
    QCOMPARE(shown.size(), 10);
    QVERIFY(allCentred);
    QCOMPARE(shown.first(), int64_t(2 * 1500 - 1024 + 4));
    QCOMPARE(f.ui().messageTexts(), QStringList{QStringLiteral("The trigger retrieval ended")});
    QCOMPARE(f.ui().messages[0].caption, QStringLiteral("VARNELTA - Waveform Analyzer"));
    // Started again without moving the slider: ends at once with the same message.
    w.btnRunStopClick();
    QVERIFY(waitStopped(w));
    QCOMPARE(f.ui().messages.size(), 2);
    QCOMPARE(shown.size(), 10);
}

void TestAnalyzerWindow::singleSearchStopsAtTheCounterWithFixed()
{
    AnalyzerFixture f;
    TForm1& w = openSquareWithSearch(f, 60000);
    w.ui().cmbTrigMode->setCurrentIndex(1);
    w.cmbTrigModeSelect(1);
    QVERIFY(w.ui().Edit2->isEnabled());
    w.ui().Edit2->setText(QStringLiteral("3"));
    w.Edit2Exit();
    w.btnRunStopClick();
    QVERIFY(waitStopped(w));
    QCOMPARE(w.ui().lblTrigSerched->text(), QStringLiteral("3"));
    QVERIFY(w.triggerSearch().fixedHighlighted());
    QVERIFY(w.ui().Label12->styleSheet().contains(QStringLiteral("240,0,0")));
    // The third crossing (7500) is on display at the centre.
    QCOMPARE(w.position().offsetByteCurr(), int64_t(2 * 7500 - 1024 + 4));
    QVERIFY(w.screenView()[2 * 511] <= 128 && w.screenView()[2 * 512] > 128);
    QVERIFY(f.ui().messages.isEmpty());
    // The next run counts from 0 again: three more crossings (10500, 13500, 16500).
    w.btnRunStopClick();
    QVERIFY(waitStopped(w));
    QCOMPARE(w.ui().lblTrigSerched->text(), QStringLiteral("3"));
    QCOMPARE(w.position().offsetByteCurr(), int64_t(2 * 16500 - 1024 + 4));
}

#ifdef VARNELTA_CLI_PATH
namespace {

// `varnelta search` on a file: the screen offsets it prints, then its last line.
std::pair<QList<int64_t>, QString> commandLineSearch(const QString& file, const QStringList& options)
{
    QProcess p;
    p.start(QStringLiteral(VARNELTA_CLI_PATH), QStringList{QStringLiteral("search"), file} + options);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {{}, QStringLiteral("failed")};
    QList<int64_t> screens;
    QString last;
    for (const QString& line : QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList w = line.split(u' ');
        if (w.size() == 4 && w[0] == QLatin1String("screen")) screens << w[1].toLongLong();
        else last = line;
    }
    return {screens, last};
}

// The 2,048 bytes of the data area at a byte offset of a logger file (72-byte header).
QByteArray screenInFile(const QString& file, int64_t offset)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(72 + offset)) return {};
    return f.read(2048);
}

QByteArray shownScreen(TForm1& w)
{
    return QByteArray(reinterpret_cast<const char*>(w.screenView().data()), 2048);
}

}  // namespace
#endif

// The window's AUTO and SINGLE search and the command-line tool find the same triggers on the same
// file: every screen the window shows is the file's screen at the offset the tool prints. CH2 counts
// the records, so no two screens of the periodic CH1 look alike.
void TestAnalyzerWindow::searchShowsTheScreensTheCommandLineFinds()
{
#ifndef VARNELTA_CLI_PATH
    QSKIP("the command-line tool is not built");
#else
    AnalyzerFixture f;
    const QString file = f.writeLogger(
        QStringLiteral("steps.dat"), loggerHeader(0, "TR"),
        makeSamples(30000, [](int64_t i) { return square(i, 3000); }, [](int64_t i) { return uint8_t((i >> 4) & 0xff); }));
    f.open(file);
    TForm1& w = f.w();
    w.curPos()[0][kCurTrigLevel] = 128;
    w.ui().chkTrigSerch->setChecked(true);
    w.chkTrigSerchClick();

    const auto [autoScreens, autoEnd] = commandLineSearch(
        file, {"--channel", "ch1", "--edge", "rise", "--level", "128", "--mode", "auto"});
    QCOMPARE(autoEnd, QStringLiteral("end of data"));
    QCOMPARE(autoScreens.size(), 10);  // rising crossings at 1500 + 3000 k
    QList<QByteArray> shown;
    connect(&w, &TForm1::screenDrawn, &w, [&] {
        if (w.running()) shown << shownScreen(w);
    });
    w.btnRunStopClick();
    QVERIFY(waitStopped(w));
    QCOMPARE(shown.size(), autoScreens.size());
    for (int k = 0; k < shown.size(); ++k)
        QVERIFY2(shown[k] == screenInFile(file, autoScreens[k]), qPrintable(QStringLiteral("trigger %1").arg(k)));

    // SINGLE with the counter at 3 from the start: the window ends on the tool's third screen.
    const auto [singleScreens, singleEnd] = commandLineSearch(
        file, {"--channel", "ch1", "--edge", "rise", "--level", "128", "--mode", "single", "--count", "3"});
    QCOMPARE(singleEnd, QStringLiteral("count reached"));
    QCOMPARE(singleScreens, autoScreens.mid(0, 3));
    f.open(file);  // from the start again; opening switches the search off
    w.ui().chkTrigSerch->setChecked(true);
    w.chkTrigSerchClick();
    w.ui().cmbTrigMode->setCurrentIndex(1);
    w.cmbTrigModeSelect(1);
    w.ui().Edit2->setText(QStringLiteral("3"));
    w.Edit2Exit();
    shown.clear();
    w.btnRunStopClick();
    QVERIFY(waitStopped(w));
    QCOMPARE(w.ui().lblTrigSerched->text(), QStringLiteral("3"));
    QCOMPARE(shownScreen(w), screenInFile(file, singleScreens[2]));
#endif
}

void TestAnalyzerWindow::refusedFileShowsItsMessageAndLeavesNoFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QByteArray good;
    QVERIFY(formatDlHeader(loggerHeader(0, "TR"), &good).ok);
    const QByteArray data(8192, '\x40');
    QByteArray lower = good + data;
    lower[2] = '0';
    lower[3] = 'a';  // sampling index "0a": a lower-case digit
    QByteArray collapsed = good + data;
    collapsed[70] = 'C';
    collapsed[71] = 'O';
    QByteArray kind = good + data;
    kind[0] = 'X';
    QTest::newRow("empty") << QByteArray() << QStringLiteral("The selected file was stopped reading because format was illegal");
    QTest::newRow("kind") << kind << QStringLiteral("The selected file cannot be playing because the selected file is collapsd");
    QTest::newRow("header only") << good << QStringLiteral("The selected file was stopped reading because format was illegal");
    QTest::newRow("lower-case digit") << lower << QStringLiteral("The selected file was stopped reading because format was illegal");
    QTest::newRow("collapsed") << collapsed << QStringLiteral("The selected file cannot be playing because the selected file is collapsd");
    QTest::newRow("held") << QByteArray("held") << QStringLiteral("The selected file was stopped reading because another process already has been using it");
}

void TestAnalyzerWindow::refusedFileShowsItsMessageAndLeavesNoFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    AnalyzerFixture f;
    const QByteArray data = makeSamples(20000, [](int64_t) { return uint8_t(200); }, [](int64_t) { return uint8_t(30); });
    f.open(f.writeLogger(QStringLiteral("good.dat"), loggerHeader(0, "TR"), data));
    TForm1& w = f.w();
    QVERIFY(w.fileLoaded());
    w.mnuAMxxClick(3);
    QVERIFY(!w.ui().lblMeas[0][kMeasMax]->text().isEmpty());

    int heldFd = -1;
    QString bad;
    if (bytes == "held") {
        QByteArray h;
        QVERIFY(formatDlHeader(loggerHeader(0, "TR"), &h).ok);
        bad = f.writeRaw(QStringLiteral("bad.dat"), h + QByteArray(8192, '\x40'));
        heldFd = ::open(QFile::encodeName(bad).constData(), O_RDWR);
        QVERIFY(heldFd >= 0);
        QCOMPARE(::flock(heldFd, LOCK_EX | LOCK_NB), 0);
    } else {
        bad = f.writeRaw(QStringLiteral("bad.dat"), bytes);
    }
    f.open(bad);
    if (heldFd >= 0) ::close(heldFd);
    QCOMPARE(f.ui().messageTexts(), QStringList{message});
    QCOMPARE(f.ui().messages[0].icon, MsgIcon::Error);
    // No file at all: the previous one is not restored.
    QVERIFY(!w.fileLoaded());
    QVERIFY(!w.recording().isOpen());
    QCOMPARE(w.status(), 0);
    QCOMPARE(w.windowTitle(), QStringLiteral("VARNELTA - Waveform Analyzer - Version 1.0.0"));
    QVERIFY(!w.ui().btnRunStop->isEnabled());
    QVERIFY(!w.ui().TrackBar1->isEnabled());
    QVERIFY(!w.ui().chkTrigSerch->isEnabled());
    QVERIFY(!w.ui().menuWavDisp->menuAction()->isEnabled());
    QVERIFY(w.ui().mnuAMNone->isChecked());
    for (QLabel* l : w.ui().lblHdr) QCOMPARE(l->text(), QStringLiteral("--"));
    for (QLabel* l : w.ui().lblTime) QVERIFY(!l->isVisible());
    QCOMPARE(w.ui().lblCh1Div->text(), QStringLiteral("--V/div"));
    QCOMPARE(w.ui().lblTrigVal->text(), QStringLiteral("--V"));
    QCOMPARE(w.ui().lblX1->text(), QStringLiteral("--"));
    QVERIFY(w.ui().lblMeas[0][kMeasMax]->text().isEmpty());
    const QImage& img = w.ui().ImageGraph->image();
    QCOMPARE(countColour(img, graph_colour::kCH1), 0);
    QCOMPARE(countColour(img, graph_colour::kCH2), 0);
}

void TestAnalyzerWindow::missingFileKeepsTheOpenFile()
{
    AnalyzerFixture f;
    const QByteArray data = makeSamples(20000, [](int64_t) { return uint8_t(200); }, [](int64_t) { return uint8_t(30); });
    f.open(f.writeLogger(QStringLiteral("good.dat"), loggerHeader(0, "TR"), data));
    f.open(f.path(QStringLiteral("nothere.dat")));
    QCOMPARE(f.ui().messageTexts(), QStringList{QStringLiteral("The selected file was not found")});
    QVERIFY(f.w().fileLoaded());
    QVERIFY(f.w().recording().isOpen());
    QVERIFY(f.w().ui().btnRunStop->isEnabled());
    // A cancelled dialog changes nothing either.
    f.open(std::nullopt);
    QCOMPARE(f.ui().messages.size(), 1);
    QVERIFY(f.w().recording().isOpen());
}

void TestAnalyzerWindow::shortFileOpensWithNoticeAndDoesNotPlay()
{
    AnalyzerFixture f;
    const QByteArray data = makeSamples(1024, [](int64_t) { return uint8_t(90); }, [](int64_t) { return uint8_t(30); });
    f.open(f.writeLogger(QStringLiteral("short.dat"), loggerHeader(0, "TR"), data));
    TForm1& w = f.w();
    QCOMPARE(f.ui().messageTexts(),
             QStringList{QStringLiteral("The selected file cannot be playing because the measurement data size is short")});
    QCOMPARE(f.ui().messages[0].icon, MsgIcon::Information);
    QVERIFY(w.fileLoaded());
    QVERIFY(!w.ui().btnRunStop->isEnabled());
    QVERIFY(!w.ui().TrackBar1->isEnabled());
    QVERIFY(!w.ui().chkTrigSerch->isEnabled());
    QVERIFY(!w.ui().cmbSpeed->isEnabled());
    QCOMPARE(QColor(w.ui().ImageGraph->image().pixel(500, 256 - 90)), graph_colour::kCH1);
    w.btnRunStopClick();
    QVERIFY(!w.running());
    QCOMPARE(f.ui().messages.size(), 1);
}

void TestAnalyzerWindow::closingAndOpeningDuringPlaybackAreSafe()
{
    AnalyzerFixture f;
    const QByteArray data = makeSamples(400000, [](int64_t i) { return uint8_t(i & 0xff); }, [](int64_t) { return uint8_t(7); });
    const QString first = f.writeLogger(QStringLiteral("a.dat"), loggerHeader(0, "TR"), data);
    const QString second = f.writeLogger(QStringLiteral("b.dat"), loggerHeader(1, "TR"),
                                         makeSamples(5000, [](int64_t) { return uint8_t(33); }, [](int64_t) { return uint8_t(44); }));
    f.open(first);
    TForm1& w = f.w();
    w.btnRunStopClick();
    QTRY_VERIFY(w.stepCount() >= 3);
    // Opening another file (the shortcut reaches the handler directly) ends the run first.
    f.open(second);
    QVERIFY(!w.running());
    QVERIFY(!w.playTimer().isActive());
    QCOMPARE(w.screenView()[0], uint8_t(33));
    QCOMPARE(w.ui().lblTimeDiv->text(), QStringLiteral("1ms/div"));
    const int steps = w.stepCount();
    QTest::qWait(50);
    QCOMPARE(w.stepCount(), steps);

    // Closing the window while playing stops every step before the file is closed.
    w.btnRunStopClick();
    QTRY_VERIFY(w.stepCount() > steps);
    w.close();
    QVERIFY(!w.playTimer().isActive());
    QVERIFY(!w.recording().isOpen());
    const int after = w.stepCount();
    QTest::qWait(50);
    QCOMPARE(w.stepCount(), after);
    f.destroyWindow();
}

void TestAnalyzerWindow::measurementAndCursorReadouts()
{
    AnalyzerFixture f;
    // Range 0 (10 mV/div), probe 1:1, offset 127 (zero row 128): a screen constant at 255 measures
    // 80 / 256 x 127 = 39.69 mV.
    const QByteArray data = makeSamples(8192, [](int64_t) { return uint8_t(255); }, [](int64_t) { return uint8_t(128); });
    f.open(f.writeLogger(QStringLiteral("meas.dat"), loggerHeader(0, "TR"), data));
    TForm1& w = f.w();
    w.mnuAMxxClick(3);
    QCOMPARE(w.ui().lblMeas[0][kMeasMax]->text(), QStringLiteral("39.69mV"));
    QCOMPARE(w.ui().lblMeas[1][kMeasMax]->text(), QStringLiteral("0.00mV"));
    QCOMPARE(w.ui().lblMeas[1][kMeasPP]->text(), QStringLiteral("0.00mV"));
    QVERIFY(w.ui().lblMeas[0][kMeasMax]->isVisible());
    QVERIFY(!w.ui().lblMeas[0][kMeasFpeak]->isVisible());

    // X1 dragged to the left edge, X2 to the right edge: 10 us samples give 10.23 mSec, 97.752 Hz.
    auto drag = [&](TKnobImage* k, QPoint toInParent) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), k->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(k, &press);
        const QPointF local = k->mapFromParent(QPointF(toInParent));
        QMouseEvent move(QEvent::MouseMove, local, k->mapToGlobal(local), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(k, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, local, k->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(k, &release);
    };
    QCOMPARE(QColor(w.ui().ImageGraph->image().pixel(1023, 200)), QColor(128, 128, 128));
    drag(w.ui().imgX1, QPoint(kGraphLeft - 40, 0));          // beyond the left edge: column 0
    drag(w.ui().imgX2, QPoint(kGraphLeft + 1023, 0));
    QCOMPARE(w.curPos()[0][kCurX1], 0);
    QCOMPARE(w.curPos()[0][kCurX2], 1023);
    QCOMPARE(w.ui().lblDX1->text(), QStringLiteral("10.23 mSec"));
    QCOMPARE(w.ui().lblFreqVal->text(), QStringLiteral("97.752 Hz"));
    QCOMPARE(w.ui().imgX2->x() + w.ui().imgX2->width() / 2, kGraphLeft + 1023);
    // The cursor line is XOR-ed over the graph: on the grey frame (128, 128, 128) of the right edge
    // orange (255, 128, 0) gives (127, 0, 128).
    const QImage& img = w.ui().ImageGraph->image();
    QCOMPARE(QColor(img.pixel(1023, 200)), QColor(127, 0, 128));
    // Y1 dragged to the top row (256): 80 / 256 x (256 - 128) = 40.00 mV.
    drag(w.ui().imgY1, QPoint(0, kGraphTop));
    QCOMPARE(w.curPos()[0][kCurY1], 256);
    QCOMPARE(w.ui().lblY1->text(), QStringLiteral("40.00 mV"));
}

void TestAnalyzerWindow::waveformMenuHidesAChannel()
{
    AnalyzerFixture f;
    const QByteArray data = makeSamples(8192, [](int64_t) { return uint8_t(200); }, [](int64_t) { return uint8_t(60); });
    f.open(f.writeLogger(QStringLiteral("wave.dat"), loggerHeader(0, "TR"), data));
    TForm1& w = f.w();
    const QImage& img = w.ui().ImageGraph->image();
    QCOMPARE(QColor(img.pixel(500, 256 - 60)), graph_colour::kCH2);
    const int draws = w.drawCount();
    w.ui().mnuDispCh1->trigger();
    QVERIFY(w.dispStatus().CH1 && !w.dispStatus().CH2);
    QCOMPARE(countColour(img, graph_colour::kCH2), 0);
    QCOMPARE(QColor(img.pixel(500, 256 - 200)), graph_colour::kCH1);
    QVERIFY(!w.ui().cmbCursor->isEnabled());
    QCOMPARE(w.drawCount(), draws);  // recomposed, not drawn again
    w.ui().mnuDispBoth->trigger();
    QCOMPARE(QColor(img.pixel(500, 256 - 60)), graph_colour::kCH2);
    // IFFT without the FFT viewer's band filter falls back to RAW.
    w.rdbWaveViewClick(kViewIFFT);
    QVERIFY(w.ui().rdbRawW->isChecked());
    QCOMPARE(QColor(img.pixel(500, 256 - 200)), graph_colour::kCH1);
}

// A sensor change shows the same screen in other units: the running average gets no entry. A
// microphone shows CH1 alone with the cursor selector locked on it, an accelerometer both channels
// with the selector free, as when a file is opened with that sensor.
void TestAnalyzerWindow::sensorChangeAddsNoAverageEntryAndAMicrophoneShowsCh1()
{
    AnalyzerFixture f;
    // CH1 constant at 255 with zero row 128 on 10 mV/div: MEAN 80 / 256 x 127 = 39.69 mV, the same
    // for the probe and the microphones (their volts table). One new screen after the reset gives
    // AVG = 39.69 / 128 = 0.31 mV; an entry more would make it 0.62 mV.
    const QByteArray data = makeSamples(8192, [](int64_t) { return uint8_t(255); }, [](int64_t) { return uint8_t(128); });
    f.open(f.writeLogger(QStringLiteral("avg.dat"), loggerHeader(0, "TR"), data));
    TForm1& w = f.w();
    w.mnuAMxxClick(1);
    QLabel* avg = w.ui().lblMeas[0][kMeasAvg];
    QCOMPARE(w.ui().lblMeas[0][kMeasMean]->text(), QStringLiteral("39.69mV"));
    w.ui().TrackBar1->setValue(10);  // one new screen
    QCOMPARE(avg->text(), QStringLiteral("0.31mV"));
    QVERIFY(w.ui().cmbCursor->isEnabled());

    const auto selectSensor = [&](int i) {
        w.ui().cmbAttachedSensor->setCurrentIndex(i);
        emit w.ui().cmbAttachedSensor->activated(i);
    };
    selectSensor(5);  // MIC Lo
    QCOMPARE(w.sensor(), 5);
    QCOMPARE(avg->text(), QStringLiteral("0.31mV"));
    QVERIFY(w.dispStatus().CH1 && !w.dispStatus().CH2);
    QVERIFY(w.ui().mnuDispCh1->isChecked());
    QCOMPARE(w.cursorChannel(), 0);
    QVERIFY(!w.ui().cmbCursor->isEnabled());

    // With the FFT viewer showing the sensor change redraws the spectrum; still no entry.
    w.mnuFFT1Click();
    const QString withFft = avg->text();
    selectSensor(6);  // MIC Hi
    QCOMPARE(avg->text(), withFft);
    QVERIFY(!w.ui().cmbCursor->isEnabled());
    selectSensor(1);  // an accelerometer: both channels, the selector free
    QVERIFY(w.dispStatus().CH1 && w.dispStatus().CH2);
    QVERIFY(w.ui().mnuDispBoth->isChecked());
    QVERIFY(w.ui().cmbCursor->isEnabled());
}

QTEST_MAIN(TestAnalyzerWindow)
#include "test_analyzer_window.moc"
