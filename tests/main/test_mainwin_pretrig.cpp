// The main window's pre-trigger mode against the simulated unit: the switch into the mode with
// the sampling rate fitted, arming with the start question, the progress on the gauges, the
// read-out into a "PT" file, interrupting, the close that leaves the capture running, and a
// program started on a unit that is capturing, which resumes the mode and reads the record out.
// The unit's record lives in a state file of this program's own; every test ends with the unit
// switched off, so no later test finds it capturing.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

#include "CommandSet.h"
#include "MainWinFixture.h"

using namespace varnelta;
using namespace varnelta::mainwin;
using namespace varnelta::mainwin::testing;

namespace {

// The simulated unit's clock and power, beside the calls the fixture resolves.
struct SimClock {
    static SimClock& get()
    {
        static SimClock c = [] {
            SimClock s;
            Sim::get();  // the driver is loaded
            const char* path = std::getenv("VARNELTA_FTD2XX");
            void* h = dlopen(path ? path : "libftd2xx_sim.so", RTLD_NOW);
            s.timeScale = reinterpret_cast<int (*)(double)>(dlsym(h, "SimSetTimeScale"));
            s.powerCycle = reinterpret_cast<void (*)()>(dlsym(h, "SimPowerCycle"));
            s.badSettings = reinterpret_cast<void (*)(int)>(dlsym(h, "SimFaultPreTrigSettings"));
            s.shortPage = reinterpret_cast<void (*)(int, int)>(dlsym(h, "SimFaultPreTrigPage"));
            if (!s.timeScale || !s.powerCycle || !s.badSettings || !s.shortPage) qFatal("simulated unit incomplete");
            return s;
        }();
        return c;
    }
    int (*timeScale)(double) = nullptr;
    void (*powerCycle)() = nullptr;
    void (*badSettings)(int count) = nullptr;          // the next PK replies cut short
    void (*shortPage)(int page, int deltaBytes) = nullptr;
};

// CH1 a 1 kHz sine of 1 V peak, CH2 a 500 Hz square, no noise.
constexpr const char* kInputs = "ch1=sine:1000:1.0;ch2=square:500:0.5;noise=0";
constexpr double kFrozen = 1e-9;
constexpr int kCentre = 262144;

bool shown(QWidget* w)
{
    return !w->isHidden();
}

void enterPreTrigger(TfrmMain& w)
{
    QVERIFY(w.ui().mnuPreT->isEnabled());
    w.ui().mnuPreT->trigger();
    QCOMPARE(w.settings().m_iMode, int(kModePreTrigger));
}

// Presses start and answers the question with OK.
void arm(MainWinFixture& f)
{
    f.ui().queueAnswer(MsgAnswer::Ok);
    f.w().preTrigTab().controls().btnPreTStart->click();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The record read out into `path` through the read button and the save dialog.
void readOut(MainWinFixture& f, const QString& path)
{
    TfrmMain& w = f.w();
    QVERIFY(w.preTrigTab().controls().btnPreTRead->isEnabled());
    f.ui().queueFile(path);
    w.preTrigTab().controls().btnPreTRead->click();
    QCOMPARE(f.ui().fileDialogs.size(), 1);
    QCOMPARE(f.ui().fileDialogs.first().kind, 5);
    QCOMPARE(f.ui().fileDialogs.first().defaultExt, QStringLiteral("ptr"));
    QTRY_COMPARE_WITH_TIMEOUT(w.ui().lblMsgUp->text(), QStringLiteral("FINISH"), 30000);
    QCOMPARE(w.preTrigTab().propPreTStatus(), 3);
    QCOMPARE(w.preTrigTab().controls().GaugePreTrig->value(), 32);
    QVERIFY(w.preTrigTab().controls().btnPreTRead->isEnabled());
    QVERIFY(w.ui().mnuMode->menuAction()->isEnabled());
}

// A whole record: its size, its header, and CH1 rising through the level 128 at the centre.
void checkRecord(const QByteArray& bytes, const QByteArray& header)
{
    QCOMPARE(bytes.size(), 26 + 1048576);
    QCOMPARE(bytes.left(26), header);
    const auto ch1 = [&bytes](int i) { return static_cast<uint8_t>(bytes[26 + 2 * i]); };
    QVERIFY2(ch1(kCentre - 1) < 128, "CH1 below the level before the trigger");
    QVERIFY2(ch1(kCentre) >= 128, "and at or above it at the centre");
    QVERIFY2(ch1(kCentre - 200) < ch1(kCentre + 200), "rising");
}

}  // namespace

class TestMainWinPreTrig : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void enterArmCaptureAndReadOut();
    void interruptAndLeaveTheMode();
    void timerPollerFollowsTheCapture();
    void closeWhileCapturingThenResumeAndReadOut();
    void failedReadOutsLeaveNoFileAndTheRecordReadable();
    void unitGoneWhilePollingClosesWithOneMessage();
    void fromTheLoggerTooSlow();
    void fromTheLoggerAtItsOwnRate();
};

void TestMainWinPreTrig::cleanup()
{
    qunsetenv("VARNELTA_SIM");
    SimClock::get().powerCycle();
}

void TestMainWinPreTrig::enterArmCaptureAndReadOut()
{
    QTemporaryDir out;
    MainWinFixture f;
    Sim::get().configure(kInputs);
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    enterPreTrigger(w);
    // Time base 0 ("500ns/div", 100 MSa/s) is faster than the mode allows: "25us/div", 2 MSa/s.
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("The maximum frequency is up to 2MSa/s")});
    QCOMPARE(w.settings().m_iSampRate, 5);
    QCOMPARE(w.ui().cmbSamp->currentText(), QStringLiteral("25us/div"));
    // MW; MP: rate code 10, DC, ranges 7 and 7, offsets 255 - 127; PT: probes 1:1, CH1 rising,
    // AUTO, levels 128; PL; OL.
    const QStringList log = Sim::get().takeLog();
    QCOMPARE(log.value(0), QStringLiteral("MW"));
    QCOMPARE(log.value(1), QStringLiteral("MP1007780 80").remove(QLatin1Char(' ')));
    QCOMPARE(log.mid(3), (QStringList{QStringLiteral("PL"), QStringLiteral("OL")}));
    QVERIFY(log.value(2).startsWith(QLatin1String("PT")));

    // The tab and the controls of the mode.
    QCOMPARE(w.ui().PageControl->count(), 1);
    QCOMPARE(w.ui().PageControl->widget(0), w.ui().tabSheets[kTabPreT]);
    QCOMPARE(w.ui().PageControl->tabText(0), QStringLiteral("Pre-Trigger"));
    QCOMPARE(w.ui().lblMsgUp->text(), QStringLiteral("READY"));
    QVERIFY(shown(w.preTrigTab().controls().btnPreTStart) && w.preTrigTab().controls().btnPreTStart->isEnabled());
    QVERIFY(!shown(w.preTrigTab().controls().btnPreTInterr));
    QVERIFY(!w.preTrigTab().controls().btnPreTRead->isEnabled());
    QVERIFY(!shown(w.ui().btnRun));
    QVERIFY(!w.ui().cmbCh1V->isEnabled());
    QVERIFY(!w.ui().cmbTrigCH->isEnabled());
    QVERIFY(shown(w.ui().lblPreT_Caution));
    QCOMPARE(w.ui().lblPreT_Caution->text(),
             QStringLiteral("The setting such as the voltage range reflects the setting of oscilloscope mode"));
    QVERIFY(!shown(w.preTrigTab().controls().lblPreTMsg1));
    QVERIFY(w.ui().mnuPreT->isChecked());

    // Arming: the question, PL, PR (the unit was idle); the capture followed on the gauges.
    QList<int> gauge1, gauge2;
    QStringList states;
    connect(w.preTrigTab().controls().Gauge1, &QProgressBar::valueChanged, this, [&](int v) { gauge1 << v; });
    connect(w.preTrigTab().controls().Gauge2, &QProgressBar::valueChanged, this, [&](int v) { gauge2 << v; });
    connect(&w, &TfrmMain::tickFinished, this, [&] {
        if (states.isEmpty() || states.last() != w.ui().lblMsgUp->text()) states << w.ui().lblMsgUp->text();
    });
    w.TimerGraph().start();
    // The 0.26 s record in about 2.6 s: each half is polled several times on a loaded machine too.
    QVERIFY(SimClock::get().timeScale(0.1) == 0);
    f.ui().messages.clear();
    arm(f);
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("May I start Pre-Trigger")});
    QCOMPARE(f.ui().messages.first().buttons, MsgButtons::OkCancel);
    QCOMPARE(w.preTrigTab().propPreTStatus(), 1);
    QVERIFY(shown(w.preTrigTab().controls().btnPreTInterr) && w.preTrigTab().controls().btnPreTInterr->isEnabled());
    QVERIFY(!shown(w.preTrigTab().controls().btnPreTStart));
    QVERIFY(!w.ui().mnuMode->menuAction()->isEnabled());
    QVERIFY(shown(w.preTrigTab().controls().lblPreTMsg1) && shown(w.preTrigTab().controls().lblPreTMsg2));
    QCOMPARE(w.preTrigTab().controls().lblPreTMsg1->text(), QStringLiteral("You can disconnect USB cable after closing this application"));
    QVERIFY(!shown(w.ui().lblPreT_Caution));
    QVERIFY(shown(w.ui().lblPreTProgess));
    // Beside the status text or, with no room there, on the line below; always inside the window.
    const QRect pct = w.ui().lblPreTProgess->geometry();
    const QLabel* up = w.ui().lblMsgUp;
    const QRect text(up->pos(), QSize(up->fontMetrics().horizontalAdvance(up->text()), up->height()));
    QVERIFY(!pct.intersects(text));
    QVERIFY(pct.right() < kClientWidth);

    QTRY_COMPARE_WITH_TIMEOUT(w.preTrigTab().propPreTStatus(), 3, 30000);
    QCOMPARE(w.ui().lblMsgUp->text(), QStringLiteral("CAPTURE"));
    QCOMPARE(w.preTrigTab().controls().Gauge1->value(), 100);
    QCOMPARE(w.preTrigTab().controls().Gauge2->value(), 100);
    QVERIFY(w.preTrigTab().controls().btnPreTRead->isEnabled());
    QVERIFY(shown(w.preTrigTab().controls().btnPreTStart));
    QVERIFY(w.ui().mnuMode->menuAction()->isEnabled());
    QVERIFY(!shown(w.ui().lblPreTProgess));
    QVERIFY(!shown(w.preTrigTab().controls().lblPreTMsg1));
    QVERIFY(shown(w.ui().lblPreT_Caution));
    // The gauges moved through the capture, not only to its end.
    QVERIFY2(std::any_of(gauge1.begin(), gauge1.end(), [](int v) { return v > 0 && v < 100; }), "pre-trigger progress");
    QVERIFY2(std::any_of(gauge2.begin(), gauge2.end(), [](int v) { return v > 0 && v < 100; }), "post-trigger progress");
    QVERIFY2(states.contains(QStringLiteral("ACQUISITION (POST)")), qPrintable(states.join(QLatin1Char(','))));
    w.TimerGraph().stop();

    // Read-out: time base 5, 524,288 samples, ranges 7 and 7, knob tops 17 + 250 - 128 = 139
    // (08B), CH1, rising, DC, DC, probes 1:1.
    Sim::get().takeLog();
    const QString path = out.filePath(QStringLiteral("record.ptr"));
    readOut(f, path);
    checkRecord(readAll(path), QByteArray("PT0500080000" "77" "08B08B" "00" "00" "00"));
    const QStringList readLog = Sim::get().takeLog();
    QVERIFY(readLog.contains(QStringLiteral("PK")));
    QVERIFY(readLog.contains(QStringLiteral("PG00")));
    QVERIFY(readLog.contains(QStringLiteral("PG1F")));
    QCOMPARE(readLog.last(), QStringLiteral("PS"));

    // A second start while the record can be read asks the other question; Cancel starts nothing.
    f.ui().messages.clear();
    f.ui().queueAnswer(MsgAnswer::Cancel);
    w.preTrigTab().controls().btnPreTStart->click();
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral(
                                   "The recorded data in the memory is deleted before the measurement is started. May I start Pre-Trigger")});
    QVERIFY(Sim::get().takeLog().isEmpty());

    // Closing in pre-trigger mode sends nothing: no MW.
    f.closeWindow();
    QVERIFY(!f.w().isVisible());
    QCOMPARE(countCommand(Sim::get().takeLog(), QStringLiteral("MW")), 0);
}

void TestMainWinPreTrig::interruptAndLeaveTheMode()
{
    MainWinFixture f;
    Sim::get().configure(kInputs);
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    enterPreTrigger(w);
    QVERIFY(SimClock::get().timeScale(kFrozen) == 0);  // the capture stands at its start
    arm(f);
    QCOMPARE(w.preTrigTab().propPreTStatus(), 1);
    QVERIFY(w.cycle().connection().gbThreadRun.load());
    QStringList polled;
    const auto polls = [&polled] {
        polled += Sim::get().takeLog();
        return countCommand(polled, QStringLiteral("PL"));
    };
    QTRY_VERIFY(polls() >= 3);  // the PL of the start, then the poller's
    f.ui().messages.clear();
    f.ui().queueAnswer(MsgAnswer::Ok);
    w.preTrigTab().controls().btnPreTInterr->click();
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("May I stop Pre-Trigger")});
    QCOMPARE(w.preTrigTab().propPreTStatus(), 0);
    QCOMPARE(w.ui().lblMsgUp->text(), QStringLiteral("READY"));
    QVERIFY(shown(w.preTrigTab().controls().btnPreTStart));
    QVERIFY(!shown(w.preTrigTab().controls().btnPreTInterr));
    QVERIFY(!w.preTrigTab().controls().btnPreTRead->isEnabled());
    QVERIFY(w.ui().mnuMode->menuAction()->isEnabled());
    QCOMPARE(w.preTrigTab().controls().Gauge1->value(), 0);
    QVERIFY(!shown(w.preTrigTab().controls().lblPreTMsg1));
    QCOMPARE(Sim::get().takeLog().last(), QStringLiteral("PS"));
    // The poller has ended: nothing is polled any more.
    QTest::qWait(150);
    QCOMPARE(countCommand(Sim::get().takeLog(), QStringLiteral("PL")), 0);

    // Back to the oscilloscope: PS leaves the mode, MW and the set-up follow.
    w.ui().mnuOscillo->trigger();
    QCOMPARE(w.settings().m_iMode, int(kModeScope));
    const QStringList back = Sim::get().takeLog();
    QCOMPARE(back.value(0), QStringLiteral("PS"));
    QCOMPARE(back.value(1), QStringLiteral("MW"));
    QVERIFY(!shown(w.preTrigTab().controls().btnPreTStart));
    QVERIFY(shown(w.ui().btnRun));
    QVERIFY(w.ui().cmbCh1V->isEnabled());
    QVERIFY(w.ui().cmbTrigCH->isEnabled());
    QCOMPARE(w.ui().PageControl->count(), 2);
}

// The timer poller (the choice where the polling thread is not used) follows a capture to its end.
void TestMainWinPreTrig::timerPollerFollowsTheCapture()
{
    MainWinFixture f;
    Sim::get().configure(kInputs);
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    w.preTrigTab().setTimerPolling(true);
    enterPreTrigger(w);
    QVERIFY(SimClock::get().timeScale(1.0) == 0);
    Sim::get().takeLog();
    arm(f);
    QCOMPARE(w.preTrigTab().propPreTStatus(), 1);
    QVERIFY(!w.cycle().connection().gbThreadRun.load());
    QCOMPARE(Sim::get().takeLog().mid(0, 2), (QStringList{QStringLiteral("PL"), QStringLiteral("PR")}));
    QTRY_COMPARE_WITH_TIMEOUT(w.preTrigTab().propPreTStatus(), 3, 30000);
    QCOMPARE(w.ui().lblMsgUp->text(), QStringLiteral("CAPTURE"));
    QCOMPARE(w.preTrigTab().controls().Gauge2->value(), 100);
    QVERIFY(w.ui().mnuMode->menuAction()->isEnabled());
    f.closeWindow();
    QCOMPARE(countCommand(Sim::get().takeLog(), QStringLiteral("MW")), 0);
}

void TestMainWinPreTrig::closeWhileCapturingThenResumeAndReadOut()
{
    QTemporaryDir out;
    // The unit's clock stands still from every power-on until the test moves it, so the capture
    // is found where it was left, however long the programs take to close and start.
    qputenv("VARNELTA_SIM", QByteArray(kInputs) + ";timescale=0.000000001");
    {
        // First session: CH2 at range 5, armed, closed while the unit captures.
        MainWinFixture f;
        QVERIFY(f.start());
        TfrmMain& w = f.w();
        w.scopeSettings().cmbVSelect(1, 5);
        w.TimerGraphTimer();
        enterPreTrigger(w);
        arm(f);
        QCOMPARE(w.preTrigTab().propPreTStatus(), 1);
        Sim::get().takeLog();
        f.ui().messages.clear();
        f.closeWindow();
        QVERIFY(!w.isVisible());
        QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("Please do not turn off the power of device if you keep measuring it")});
        const QStringList log = Sim::get().takeLog();
        QCOMPARE(countCommand(log, QStringLiteral("MW")), 0);
        QCOMPARE(countCommand(log, QStringLiteral("PS")), 0);
    }

    // Second session, from a settings file of oscilloscope defaults (what it shows of the record
    // comes from the unit): the program finds the unit capturing and resumes pre-trigger mode.
    MainWinFixture f;  // the unit starts again, its record kept
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    QVERIFY(w.isVisible());
    QVERIFY(f.messageTexts().isEmpty());
    QCOMPARE(w.settings().m_iMode, int(kModePreTrigger));
    QCOMPARE(w.ui().PageControl->widget(0), w.ui().tabSheets[kTabPreT]);
    QCOMPARE(w.ui().lblMsgUp->text(), QStringLiteral("ACQUISITION (PRE)"));
    QVERIFY(shown(w.ui().lblPreTProgess));
    QCOMPARE(w.ui().lblPreTProgess->text(), QStringLiteral("0 %"));
    QCOMPARE(w.preTrigTab().propPreTStatus(), 1);
    QVERIFY(shown(w.preTrigTab().controls().btnPreTInterr));
    QVERIFY(!w.ui().mnuMode->menuAction()->isEnabled());
    QVERIFY(shown(w.preTrigTab().controls().lblPreTMsg1));
    // The settings the record is taken with, read back: 25us/div, CH2 at range 5.
    QCOMPARE(w.settings().m_iSampRate, 5);
    QCOMPARE(w.settings().m_icmbCh2VIdx, 5);
    QCOMPARE(w.ui().cmbCh2V->currentIndex(), 5);
    QVERIFY(w.cycle().connection().gbThreadRun.load());  // polling

    // The capture goes on to its end, shown on the gauges; then the record is read out.
    w.TimerGraph().start();
    QVERIFY(SimClock::get().timeScale(1.0) == 0);
    QTRY_COMPARE_WITH_TIMEOUT(w.preTrigTab().propPreTStatus(), 3, 30000);
    QCOMPARE(w.ui().lblMsgUp->text(), QStringLiteral("CAPTURE"));
    QVERIFY(w.ui().mnuMode->menuAction()->isEnabled());
    w.TimerGraph().stop();
    const QString path = out.filePath(QStringLiteral("resumed.ptr"));
    readOut(f, path);
    checkRecord(readAll(path), QByteArray("PT0500080000" "75" "08B08B" "00" "00" "00"));

    // A new capture takes the settings on the screen: MP and PT go first, since this program has
    // not sent them before (PS: the record held is replaced).
    Sim::get().takeLog();
    f.ui().messages.clear();
    arm(f);
    QCOMPARE(f.messageTexts().value(0).right(23), QStringLiteral("May I start Pre-Trigger"));
    const QStringList start = Sim::get().takeLog().mid(0, 5);
    QCOMPARE(start.value(0), QStringLiteral("MP100758080"));
    QVERIFY(start.value(1).startsWith(QLatin1String("PT")));
    QCOMPARE(start.mid(2), (QStringList{QStringLiteral("PL"), QStringLiteral("PS"), QStringLiteral("PR")}));

    f.closeWindow();
    QCOMPARE(countCommand(Sim::get().takeLog(), QStringLiteral("MW")), 0);
}

// A settings answer that does not parse, and a page that comes short: each is reported, no file
// is left that looks complete, and the record can still be read (mode menu and read button back).
void TestMainWinPreTrig::failedReadOutsLeaveNoFileAndTheRecordReadable()
{
    QTemporaryDir out;
    MainWinFixture f;
    Sim::get().configure(kInputs);
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    enterPreTrigger(w);
    QVERIFY(SimClock::get().timeScale(1000.0) == 0);
    arm(f);
    QTRY_COMPARE_WITH_TIMEOUT(w.preTrigTab().propPreTStatus(), 3, 30000);
    struct Case {
        const char* what;
        std::function<void()> fault;
        QString message;
    } cases[] = {
        {"settings answer cut short", [] { SimClock::get().badSettings(1); },
         QStringLiteral("The settings of the record could not be read from the unit; nothing was read out\n")},
        {"page 5 short", [] { SimClock::get().shortPage(5, -100); },
         QStringLiteral("The data readout was canceled because the USB commnunication had been disconnected")},
    };
    const QString path = out.filePath(QStringLiteral("failed.ptr"));
    for (const Case& c : cases) {
        f.ui().messages.clear();
        c.fault();
        f.ui().queueFile(path);
        w.preTrigTab().controls().btnPreTRead->click();
        QTRY_VERIFY2_WITH_TIMEOUT(!f.ui().messages.isEmpty(), c.what, 30000);
        QVERIFY2(f.messageTexts().first().startsWith(c.message), qPrintable(f.messageTexts().first()));
        QCOMPARE(f.ui().messages.first().icon, MsgIcon::Error);
        QVERIFY2(!QFile::exists(path), c.what);
        QVERIFY2(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty(), c.what);
        QCOMPARE(w.preTrigTab().propPreTStatus(), 3);
        QVERIFY(w.preTrigTab().controls().btnPreTRead->isEnabled());
        QVERIFY(w.ui().mnuMode->menuAction()->isEnabled());
        QCOMPARE(w.preTrigTab().controls().GaugePreTrig->value(), 0);
    }
    // The record itself is intact: a read-out without a fault gives it whole.
    f.ui().fileDialogs.clear();
    readOut(f, path);
    QCOMPARE(readAll(path).size(), 26 + 1048576);
}

// A PL that fails while polling takes the lost-link path: one message, the window closes, nothing
// is left polling.
void TestMainWinPreTrig::unitGoneWhilePollingClosesWithOneMessage()
{
    MainWinFixture f;
    Sim::get().configure(kInputs);
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    enterPreTrigger(w);
    QVERIFY(SimClock::get().timeScale(kFrozen) == 0);
    arm(f);
    QVERIFY(w.cycle().connection().gbThreadRun.load());
    f.ui().messages.clear();
    Sim::get().unplugAfter(0);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 10000);
    Sim::get().unplugAfter(-1);
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("Please do not turn off the power of device if you keep measuring it")});
    QVERIFY(!w.cycle().connection().gbThreadRun.load());
    QVERIFY(w.cycle().connection().gbLinkLost.load());
}

// From the logger at 0.2 Sa/s: slower than the mode allows; the logger list and the time base
// become 5 Sa/s ("10s/div", rate code 35).
void TestMainWinPreTrig::fromTheLoggerTooSlow()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    w.ui().mnuLogger->trigger();
    w.loggerTab().cmbLogSampSelect(17);  // 0.2 Sa/s
    w.TimerGraphTimer();
    Sim::get().takeLog();
    f.ui().messages.clear();
    enterPreTrigger(w);
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("The minimum frequency is down to 5Sa/s")});
    QCOMPARE(w.settings().m_iSampRate, 22);
    QCOMPARE(w.ui().cmbSamp->currentText(), QStringLiteral("10s/div"));
    QCOMPARE(w.loggerTab().settings().m_icmbLogSamp, 13);
    const QStringList log = Sim::get().takeLog();
    QCOMPARE(log.value(0), QStringLiteral("MW"));
    QVERIFY(log.value(1).startsWith(QLatin1String("MP35")));
}

// The logger list left as logger mode proposed it: the rate is the logger's 100 KSa/s
// ("500us/div", code 20), not the oscilloscope's 100 MSa/s from before, and no notice.
void TestMainWinPreTrig::fromTheLoggerAtItsOwnRate()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    QCOMPARE(w.settings().m_iSampRate, 0);  // "500ns/div"
    w.ui().mnuLogger->trigger();
    QCOMPARE(w.loggerTab().settings().m_icmbLogSamp, 0);
    w.TimerGraphTimer();
    Sim::get().takeLog();
    f.ui().messages.clear();
    enterPreTrigger(w);
    QCOMPARE(f.messageTexts(), QStringList());
    QCOMPARE(w.settings().m_iSampRate, 9);
    QCOMPARE(w.ui().cmbSamp->currentText(), QStringLiteral("500us/div"));
    const QStringList log = Sim::get().takeLog();
    QVERIFY2(log.value(1).startsWith(QLatin1String("MP20")), qPrintable(log.join(u' ')));
}

QTEST_MAIN(TestMainWinPreTrig)
#include "test_mainwin_pretrig.moc"
