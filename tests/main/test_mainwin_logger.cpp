// The main window's data-logger mode against the simulated unit: the switch into the mode and
// back, the logging-pattern rules on the tab, the time edits with their corrections and
// messages, a short recording through the record button.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QImage>
#include <QProgressBar>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTabWidget>
#include <QTest>

#include "AcquisitionCycle.h"
#include "CommandSet.h"
#include "DlFile.h"
#include "MainWinFixture.h"
#include "ScopeScreen.h"
#include "LoggerLiveBinder.h"

#include <cmath>

using namespace varnelta;
using namespace varnelta::mainwin;
using namespace varnelta::mainwin::testing;

class TestMainWinLogger : public QObject {
    Q_OBJECT
private slots:
    void enterAndLeaveLoggerMode();
    void patternSelectionRules();
    void timeEditCorrectionsAndKeys();
    void recordOneSecondAtOneKiloSample();
    void interruptAndCloseDuringRun();
    void closeDuringTheStartWait();
    void liveViewShowsTheStream();
    void liveViewSwitchedOffIsRemembered();
    void repetitionModeFolderAndFiveSeconds();
    void settingsFileKeepsTheTab();
};

namespace {

void enterLogger(TfrmMain& w)
{
    w.ui().mnuLogger->trigger();
    QCOMPARE(w.settings().m_iMode, int(kModeLogger));
}

bool shown(QWidget* w)
{
    return !w->isHidden();
}

// Pattern 0 at 1 KSa/s for `seconds`.
void setTimed(TfrmMain& w, const QString& seconds)
{
    w.loggerTab().cmbLogSampSelect(6);
    w.TimerGraphTimer();
    w.loggerTab().propcmbDAQPat(0);
    w.loggerTab().controls().txtMeasTime->setText(seconds);
    w.loggerTab().controls().cmbMeasTimeU->setCurrentIndex(1);  // sec
}

QByteArray endStatusOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.read(72).mid(70, 2);
}

}  // namespace

void TestMainWinLogger::enterAndLeaveLoggerMode()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    QVERIFY(w.ui().mnuLogger->isEnabled());
    enterLogger(w);
    // Time base 0 ("500ns/div") is faster than the logger's 100 KSa/s.
    QVERIFY(f.messageTexts().contains(QStringLiteral("The maximum frequency is up to 100KSa/s")));
    // MW, then ML: rate code 20, both DC, ranges 7 and 7, offsets 255 - 127.
    const QStringList log = Sim::get().takeLog();
    QCOMPARE(log, (QStringList{QStringLiteral("MW"), QStringLiteral("ML200778080")}));
    QCOMPARE(w.ui().PageControl->count(), 1);
    QCOMPARE(w.ui().PageControl->widget(0), w.ui().tabSheets[kTabLogger]);
    QVERIFY(shown(w.ui().cmbLogSamp));
    QVERIFY(!shown(w.ui().cmbSamp));
    QVERIFY(shown(w.loggerTab().controls().btnRec));
    QVERIFY(!shown(w.ui().btnRun));
    QVERIFY(!w.ui().cmbCh1V->isEnabled());
    QCOMPARE(w.ui().cmbLogSamp->count(), 18);
    QCOMPARE(w.ui().cmbLogSamp->currentText(), QStringLiteral("10us"));
    QCOMPARE(w.ui().lblMsgDown->text(), QStringLiteral("100 KSa/s"));
    QCOMPARE(w.ui().lblMsgUp->text(), QStringLiteral("READY"));
    QVERIFY(w.ui().mnuLogger->isChecked());

    // 0.2 Sa/s: the list waits for the tick that sends ML.
    w.loggerTab().cmbLogSampSelect(17);
    QVERIFY(!w.ui().cmbLogSamp->isEnabled());
    QCOMPARE(w.ui().lblMsgDown->text(), QStringLiteral("0.2 Sa/s"));
    QCOMPARE(w.settings().m_iSampRate, 22);
    w.TimerGraphTimer();
    QCOMPARE(Sim::get().takeLog(), QStringList{QStringLiteral("ML430778080")});
    QVERIFY(w.ui().cmbLogSamp->isEnabled());

    // Back to the oscilloscope: 0.2 Sa/s is below its slowest rate.
    f.ui().messages.clear();
    w.ui().mnuOscillo->trigger();
    QCOMPARE(w.settings().m_iMode, int(kModeScope));
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("The minimum frequency is down to 5Sa/s")});
    const QStringList back = Sim::get().takeLog();
    QCOMPARE(back.value(0), QStringLiteral("MW"));
    QCOMPARE(countCommand(back, QStringLiteral("MO")), 1);
    QVERIFY(shown(w.ui().cmbSamp));
    QVERIFY(!shown(w.ui().cmbLogSamp));
    QCOMPARE(w.ui().PageControl->count(), 2);
    QVERIFY(w.ui().cmbCh1V->isEnabled());
}

void TestMainWinLogger::patternSelectionRules()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    enterLogger(w);
    LoggerControls& t = w.loggerTab().controls();
    TKnobImage* sta = w.screen().knob(kKnobTrigStaLV);
    TKnobImage* sto = w.screen().knob(kKnobTrigStoLV);
    struct Expect {
        int pattern;
        bool timeOn, trigSetOn;
        int trigSet;
        bool startOn, stopOn, staKnob, stoKnob, staText, stoText;
    };
    const Expect rows[] = {
        {0, true, false, 0, false, false, false, false, false, false},
        {1, true, false, 0, true, false, true, false, true, false},
        {2, false, false, 1, false, true, false, true, false, true},
        {3, false, true, 1, false, true, false, true, true, true},  // configuration kept from pattern 2
    };
    for (const Expect& e : rows) {
        w.loggerTab().propcmbDAQPat(e.pattern);
        const QByteArray what = "pattern " + QByteArray::number(e.pattern);
        QVERIFY2(t.txtMeasTime->isEnabled() == e.timeOn, what);
        QVERIFY2(t.cmbMeasTimeU->isEnabled() == e.timeOn, what);
        QVERIFY2(t.cmbTrigSet->isEnabled() == e.trigSetOn, what);
        QVERIFY2(t.cmbTrigSet->currentIndex() == e.trigSet, what);
        QVERIFY2(t.grp[0].btnEdge[0]->isEnabled() == e.startOn, what);
        QVERIFY2(t.grp[0].cmbCH->isEnabled() == e.startOn, what);
        QVERIFY2(t.grp[0].chkLimit->isEnabled() == e.startOn, what);
        QVERIFY2(t.grp[1].btnEdge[2]->isEnabled() == e.stopOn, what);
        QVERIFY2(t.grp[1].cmbCH->isEnabled() == e.stopOn, what);
        QVERIFY2(shown(sta) == e.staKnob, what);
        QVERIFY2(shown(sto) == e.stoKnob, what);
        QVERIFY2(shown(t.grp[0].lblEdge) == e.staText, what);
        QVERIFY2(shown(t.grp[1].lblEdge) == e.stoText, what);
        QVERIFY2(!shown(w.ui().btnRise), what);
        QVERIFY2(!shown(t.grp[1].txtLimit), what);  // the stop limit is never shown
    }
    // Configuration 0 of pattern 3: the start trigger is the one being set.
    w.loggerTab().propcmbTrigSetL(0);
    QVERIFY(t.grp[0].btnEdge[1]->isEnabled());
    QVERIFY(!t.grp[1].btnEdge[1]->isEnabled());
    QVERIFY(shown(sta));
    QVERIFY(!shown(sto));

    // Start trigger only: its level text follows the channel; EXT has no level and no knob.
    w.loggerTab().propcmbDAQPat(1);
    QCOMPARE(t.grp[0].lblLevel->text(), QStringLiteral("0.00V"));  // level 128 on the zero line, 2V/div
    QVERIFY(shown(t.grp[0].lblLevel));
    w.loggerTab().cmbLogTrigCHSelect(0, kTrigEXT);
    QVERIFY(!shown(t.grp[0].lblLevel));
    QVERIFY(!shown(sta));
    w.loggerTab().cmbLogTrigCHSelect(0, kTrigCH1);
    QVERIFY(shown(t.grp[0].lblLevel));
    QVERIFY(shown(sta));
    // The edge buttons of the start group: FALL for the start channel CH1.
    QTest::mouseClick(t.grp[0].btnEdge[1], Qt::LeftButton);
    QCOMPARE(t.grp[0].lblEdge->text(), QStringLiteral("FALL"));
    QCOMPARE(w.settings().m_iTrigStaEdge[kTrigCH1], int(kEdgeFall));
    QVERIFY(t.grp[0].btnEdge[1]->isChecked());
    QVERIFY(!t.grp[0].btnEdge[0]->isChecked());
    QCOMPARE(w.settings().m_iTrigEdge[kTrigCH1], int(kEdgeRise));  // the oscilloscope's edge is its own
}

void TestMainWinLogger::timeEditCorrectionsAndKeys()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    enterLogger(w);
    f.ui().messages.clear();
    QLineEdit* e = w.loggerTab().controls().txtMeasTime;
    e->setFocus();
    e->clear();
    // "0" into an empty edit does nothing; a leading zero is removed at once.
    QTest::keyClick(e, Qt::Key_0);
    QCOMPARE(e->text(), QString());
    QTest::keyClicks(e, QStringLiteral("100"));
    QTest::keyClick(e, Qt::Key_Home);
    QTest::keyClick(e, Qt::Key_0);
    QCOMPARE(e->text(), QStringLiteral("100"));
    QTest::keyClick(e, Qt::Key_Period);
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("The decimal point cannot be input")});
    QCOMPARE(e->text(), QStringLiteral("100"));

    // 10,737,419 ms at 100 KSa/s: Enter corrects it to the 2 GB maximum with a warning.
    f.ui().messages.clear();
    e->clear();
    QTest::keyClicks(e, QStringLiteral("10737419"));
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("The maximum measurement data size exceeds 2GB")});
    QCOMPARE(e->text(), QStringLiteral("10737418"));
    QCOMPARE(w.loggerTab().settings().m_MeasTime, 10737418);

    // Choosing a unit checks with messages: 10,737,418 hours become 2.
    f.ui().messages.clear();
    w.loggerTab().controls().cmbMeasTimeU->setCurrentIndex(3);
    emit w.loggerTab().controls().cmbMeasTimeU->activated(3);
    QCOMPARE(e->text(), QStringLiteral("2"));
    QCOMPARE(f.messageTexts().size(), 1);
    QCOMPARE(w.loggerTab().settings().m_MeasTime, 7200000);

    // Leaving the edit after typing checks it too, and gives the focus back to it.
    f.ui().messages.clear();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    e->setFocus();
    e->clear();
    QTest::keyClicks(e, QStringLiteral("30"));
    w.loggerTab().controls().chkRepMode->setFocus(Qt::TabFocusReason);
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("The maximum measurement data size exceeds 2GB")});
    QCOMPARE(e->text(), QStringLiteral("2"));
    QVERIFY(e->hasFocus());

    // The hint names the maxima of the selected rate.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(e, &enter);
    QCOMPARE(w.ui().StatText->text(),
             QStringLiteral("The maximum measurement time : 10,737,418[ms] 10,737[sec] 178[min] 2[hour]"));
}

void TestMainWinLogger::recordOneSecondAtOneKiloSample()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    enterLogger(w);
    w.loggerTab().cmbLogSampSelect(6);  // 1 KSa/s
    w.TimerGraphTimer();
    w.loggerTab().propcmbDAQPat(0);
    w.loggerTab().controls().txtMeasTime->setText(QStringLiteral("1"));
    w.loggerTab().controls().cmbMeasTimeU->setCurrentIndex(1);  // sec
    Sim::get().takeLog();
    f.ui().messages.clear();
    const QString path = f.home() + QStringLiteral("run1.dat");
    f.ui().queueFile(path);
    QTest::mouseClick(w.loggerTab().controls().btnRec, Qt::LeftButton);
    // The save dialog of kind 3 proposed the local time as the name.
    QCOMPARE(f.ui().fileDialogs.size(), 1);
    QCOMPARE(f.ui().fileDialogs[0].defaultExt, QStringLiteral("dat"));
    QCOMPARE(f.ui().fileDialogs[0].fileName.size(), 14);
    QVERIFY(w.loggerTab().run().running());
    QVERIFY(!w.loggerTab().controls().btnRec->isEnabled());
    QVERIFY(w.loggerTab().controls().btnLogStop->isEnabled());
    QVERIFY(!w.ui().mnuMode->menuAction()->isEnabled());
    QVERIFY(!w.TimerGraph().isActive());
    QVERIFY(w.loggerTab().controls().lblLogProgress->isVisible());
    QVERIFY(w.loggerTab().controls().GaugeLog->isVisible());
    QCOMPARE(w.loggerTab().controls().GaugeLog->value(), 0);
    QVERIFY(QTest::qWaitFor([&] { return f.messageTexts().contains(QStringLiteral("The measurement was finished")); }, 30000));
    QVERIFY(QTest::qWaitFor([&] { return !w.loggerTab().run().running(); }, 10000));
    // 1,000 samples: 0x3E8 in LT, 2,000 bytes after the 72-byte header.
    const QStringList log = Sim::get().takeLog();
    QVERIFY2(log.contains(QStringLiteral("LT" "0" "0" "0" "80" "80" "000003E8" "00000000")), qPrintable(log.join(u' ')));
    QCOMPARE(w.loggerTab().run().lastEndStatus(), QByteArray("OK"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.size() >= 72 + 2000);
    const QByteArray head = file.read(72);
    QCOMPARE(head.mid(0, 4), QByteArray("DL06"));
    QCOMPARE(head.mid(4, 9), QByteArray("000000011"));  // 1, in seconds
    QCOMPARE(head.mid(70, 2), QByteArray("OK"));
    // Idle look again.
    QVERIFY(w.loggerTab().controls().btnRec->isEnabled());
    QVERIFY(!w.loggerTab().controls().btnLogStop->isEnabled());
    QVERIFY(w.ui().mnuMode->menuAction()->isEnabled());
    QVERIFY(!w.loggerTab().controls().lblLogProgress->isVisible());
    QVERIFY(!w.loggerTab().controls().GaugeLog->isVisible());
}

void TestMainWinLogger::interruptAndCloseDuringRun()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    enterLogger(w);
    setTimed(w, QStringLiteral("60"));
    const QString first = f.home() + QStringLiteral("stopped.dat");
    f.ui().queueFile(first);
    QTest::mouseClick(w.loggerTab().controls().btnRec, Qt::LeftButton);
    QVERIFY(w.loggerTab().run().running());
    QVERIFY(QTest::qWaitFor([&] { return w.loggerTab().run().progress().bytes > 0; }, 10000));
    QTest::mouseClick(w.loggerTab().controls().btnLogStop, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !w.loggerTab().run().running(); }, 10000));
    QCOMPARE(w.loggerTab().run().lastEndStatus(), QByteArray("IR"));
    QCOMPARE(endStatusOf(first), QByteArray("IR"));
    QCOMPARE(w.ui().lblMsgUp->text(), QStringLiteral("READY"));
    QVERIFY(w.loggerTab().controls().btnRec->isEnabled());

    // Closing the program during a run ends it with "IR" before the unit is let go.
    const QString second = f.home() + QStringLiteral("closed.dat");
    f.ui().queueFile(second);
    QTest::mouseClick(w.loggerTab().controls().btnRec, Qt::LeftButton);
    QVERIFY(w.loggerTab().run().running());
    QVERIFY(QTest::qWaitFor([&] { return w.loggerTab().run().progress().bytes > 0; }, 10000));
    Sim::get().takeLog();
    f.closeWindow();
    QVERIFY(!w.loggerTab().run().running());
    QCOMPARE(endStatusOf(second), QByteArray("IR"));
    const QStringList log = Sim::get().takeLog();
    QVERIFY2(log.contains(QStringLiteral("LS")), qPrintable(log.join(u' ')));
    QCOMPARE(log.last(), QStringLiteral("MW"));
}

// The close box in the real one-second pause before LT: the window stays until the start is over,
// the run ends "IR" with its file completed, and only then is the unit let go (MW last).
void TestMainWinLogger::closeDuringTheStartWait()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    enterLogger(w);
    setTimed(w, QStringLiteral("60"));
    w.loggerTab().run().setStartWait(waitWithEvents);
    const QString path = f.home() + QStringLiteral("closing.dat");
    f.ui().queueFile(path);
    Sim::get().takeLog();
    bool stillOpenAfterClose = false;
    QTimer::singleShot(300, &w, [&] {
        QVERIFY(w.loggerTab().run().inStartWait());
        f.closeWindow();
        stillOpenAfterClose = w.isVisible() && w.cycle().unitOpen();
    });
    QTest::mouseClick(w.loggerTab().controls().btnRec, Qt::LeftButton);  // returns after the pause
    QVERIFY(stillOpenAfterClose);
    QVERIFY(QTest::qWaitFor([&] { return !w.isVisible(); }, 10000));
    QVERIFY(!w.loggerTab().run().running());
    QCOMPARE(endStatusOf(path), QByteArray("IR"));
    const QStringList log = Sim::get().takeLog();
    const qsizetype lt = log.indexOf(QRegularExpression(QStringLiteral("^LT.*")));
    QVERIFY2(lt >= 0, qPrintable(log.join(u' ')));
    QCOMPARE(log.value(lt + 1), QStringLiteral("LR"));
    QVERIFY2(log.indexOf(QStringLiteral("LS")) > lt, qPrintable(log.join(u' ')));
    QCOMPARE(log.last(), QStringLiteral("MW"));
}

namespace {

// The screen columns (image x 1..500) in which some pixel has the colour.
int columnsWithColour(const QImage& img, QRgb colour)
{
    int n = 0;
    for (int x = 1; x <= 500; ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixel(x, y) == colour) {
                ++n;
                break;
            }
    return n;
}

// The image rows (ascending) in which some screen column has the colour.
QList<int> rowsWithColour(const QImage& img, QRgb colour)
{
    QList<int> rows;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 1; x <= 500; ++x)
            if (img.pixel(x, y) == colour) {
                rows << y;
                break;
            }
    return rows;
}

// The number in a value text such as "-1.00V".
double voltsOf(const QString& text)
{
    QString t = text.trimmed();
    if (t.endsWith(QLatin1String("mV"))) return t.chopped(2).toDouble() / 1000.0;
    return t.chopped(1).toDouble();
}

}  // namespace

// A 10 Hz sine of 1 V peak on CH2 at 1 KSa/s, the span one second: the chart fills the screen
// with CH2's colour from edge to edge, and the values read the sine's extremes (2 V/div: 16
// counts of 62.5 mV, so +-1.00 V exactly). CH1 stands at 3 V.
void TestMainWinLogger::liveViewShowsTheStream()
{
    MainWinFixture f;
    Sim::get().configure("ch1=dc:3.0;ch2=sine:10:1.0;noise=0");
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    enterLogger(w);
    setTimed(w, QStringLiteral("60"));
    TLoggerLiveBinder& live = w.loggerTab().liveView();
    QVERIFY(live.controls().chkLiveView->isVisible());
    QVERIFY(live.controls().chkLiveView->isChecked());
    live.controls().cmbLiveSpan->setCurrentIndex(0);  // 1 s
    f.ui().queueFile(f.home() + QStringLiteral("live.dat"));
    QTest::mouseClick(w.loggerTab().controls().btnRec, Qt::LeftButton);
    QVERIFY(w.loggerTab().run().running());
    QVERIFY(live.controls().cmbLiveSpan->isEnabled());
    QVERIFY(QTest::qWaitFor([&] { return live.chart().count() == live.chart().capacity(); }, 20000));
    live.refresh();
    const QImage img = w.screen().image();
    QCOMPARE(columnsWithColour(img, qRgb(0, 224, 255)), 500);
    // CH1 at 3 V (48 counts above zero, clear of the sine): its line, drawn too.
    QCOMPARE(columnsWithColour(img, qRgb(255, 255, 0)), 500);
    // The sine's height on the chart: +-1 V is +-16 rows of one count each, 33 rows without a gap;
    // CH1's line one row, 48 rows above the sine's middle (both channels at the same offset).
    const QList<int> ch2Rows = rowsWithColour(img, qRgb(0, 224, 255));
    QCOMPARE(ch2Rows.size(), 33);
    QCOMPARE(ch2Rows.last() - ch2Rows.first(), 32);
    const QList<int> ch1Rows = rowsWithColour(img, qRgb(255, 255, 0));
    QCOMPARE(ch1Rows.size(), 1);
    QCOMPARE(ch2Rows.first() + 16 - ch1Rows.first(), 48);

    const QStringList range = live.controls().lblLiveRange[1]->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QCOMPARE(range.size(), 4);  // "min -1.00V  max 1.00V"
    QCOMPARE(range[0], QStringLiteral("min"));
    QVERIFY2(std::abs(voltsOf(range[1]) + 1.0) < 0.07, qPrintable(range[1]));
    QVERIFY2(std::abs(voltsOf(range[3]) - 1.0) < 0.07, qPrintable(range[3]));
    const QString current = live.controls().lblLiveCH[1]->text();
    QVERIFY2(current.startsWith(QLatin1String("CH2")), qPrintable(current));
    QVERIFY(std::abs(voltsOf(current.mid(3))) <= 1.07);
    QVERIFY(live.controls().lblLiveCH[1]->isVisible());

    QVERIFY(live.notice().isEmpty());
    QTest::mouseClick(w.loggerTab().controls().btnLogStop, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !w.loggerTab().run().running(); }, 10000));
    QVERIFY(!live.running());

    // A start trigger that never comes (CH1 stays at 3 V, the level at 0 V): the screen says so.
    w.loggerTab().propcmbDAQPat(1);
    f.ui().queueFile(f.home() + QStringLiteral("waiting.dat"));
    QTest::mouseClick(w.loggerTab().controls().btnRec, Qt::LeftButton);
    QVERIFY(w.loggerTab().run().running());
    QTest::qWait(300);  // the unit's clock runs: still no data
    live.refresh();
    QCOMPARE(live.notice(), QStringLiteral("Waiting for the start trigger"));
    QCOMPARE(columnsWithColour(w.screen().image(), qRgb(0, 224, 255)), 0);
    QTest::mouseClick(w.loggerTab().controls().btnLogStop, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !w.loggerTab().run().running(); }, 10000));
}

// Switched off, the screen stays empty during a run and the values stay blank; the switch and the
// span are in the suite's settings file after the close and back at the next start.
void TestMainWinLogger::liveViewSwitchedOffIsRemembered()
{
    QString home;
    {
        MainWinFixture f;
        Sim::get().configure("ch1=dc:0;ch2=sine:10:1.0;noise=0");
        QVERIFY(f.start());
        TfrmMain& w = f.w();
        enterLogger(w);
        setTimed(w, QStringLiteral("60"));
        TLoggerLiveBinder& live = w.loggerTab().liveView();
        live.controls().cmbLiveSpan->setCurrentIndex(2);  // 1 min
        live.controls().chkLiveView->setChecked(false);
        f.ui().queueFile(f.home() + QStringLiteral("quiet.dat"));
        QTest::mouseClick(w.loggerTab().controls().btnRec, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return w.loggerTab().run().progress().bytes > 200; }, 10000));
        live.refresh();
        QCOMPARE(columnsWithColour(w.screen().image(), qRgb(0, 224, 255)), 0);
        QVERIFY(live.controls().lblLiveCH[1]->text().isEmpty());
        QTest::mouseClick(w.loggerTab().controls().btnLogStop, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !w.loggerTab().run().running(); }, 10000));
        f.closeWindow();
        QFile ini(f.home() + QStringLiteral("varnelta.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray text = ini.readAll();
        QVERIFY2(text.contains("Enabled=0") && text.contains("SpanSeconds=60"), text.constData());
    }
}

void TestMainWinLogger::repetitionModeFolderAndFiveSeconds()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    enterLogger(w);
    setTimed(w, QStringLiteral("4"));
    w.loggerTab().controls().chkRepMode->setChecked(true);
    f.ui().messages.clear();
    QTest::mouseClick(w.loggerTab().controls().btnRec, Qt::LeftButton);
    QCOMPARE(f.messageTexts(),
             QStringList{QStringLiteral("Please set the measurement time to 5 sec or more when you set the repetition mode")});
    QVERIFY(f.ui().folderDialogs.isEmpty());
    QVERIFY(!w.loggerTab().run().running());
    QVERIFY(w.loggerTab().controls().btnRec->isEnabled());

    // A cancelled folder choice starts nothing; a chosen one gets a dated folder with file 1.
    w.loggerTab().controls().txtMeasTime->setText(QStringLiteral("5"));
    f.ui().queueFolder(std::nullopt);
    QTest::mouseClick(w.loggerTab().controls().btnRec, Qt::LeftButton);
    QCOMPARE(f.ui().folderDialogs.size(), 1);
    QVERIFY(f.ui().folderDialogs[0].startsWith(QStringLiteral("Please select a folder|")));
    QVERIFY(!w.loggerTab().run().running());
    f.ui().queueFolder(f.home());
    QTest::mouseClick(w.loggerTab().controls().btnRec, Qt::LeftButton);
    QVERIFY(w.loggerTab().run().running());
    QVERIFY(!w.loggerTab().controls().chkRepMode->isEnabled());
    const QString folder = w.loggerTab().run().selectedFolder();
    QVERIFY(folder.startsWith(f.home()));
    QTest::mouseClick(w.loggerTab().controls().btnLogStop, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !w.loggerTab().run().running(); }, 10000));
    QCOMPARE(endStatusOf(QDir(folder).filePath(QStringLiteral("1.dat"))), QByteArray("IR"));
}

void TestMainWinLogger::settingsFileKeepsTheTab()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    enterLogger(w);
    w.loggerTab().propcmbDAQPat(3);
    w.loggerTab().propcmbTrigSetL(1);
    w.loggerTab().cmbLogTrigCHSelect(1, kTrigCH2);
    w.loggerTab().controls().txtMeasTime->setText(QStringLiteral("250"));
    w.loggerTab().controls().chkRepMode->setChecked(true);
    f.closeWindow();
    TPrmRecord rec;
    QVERIFY(LoadPrmFile(f.prmPath(), 0, rec, {}).prmFRight);
    QCOMPARE(rec.cmbDAQPat, 3);
    QCOMPARE(rec.cmbTrigSet, 1);
    QCOMPARE(rec.cmbStopTCH, 1);
    QCOMPARE(rec.txtMeasTime, 250);
    QCOMPARE(rec.m_chkRepMode, 1);
}

QTEST_MAIN(TestMainWinLogger)
#include "test_mainwin_logger.moc"
