// The main window against the simulated unit: the acquisition cycle, triggering, auto scale,
// knobs, the settings file, a lost link and the program entry.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include "CommandSet.h"
#include "FileLock.h"
#include "FtdiUSB.h"
#include "MainWinFixture.h"
#include "ProgramEntry.h"
#include "ScopeScreen.h"
#include "SignalCloser.h"
#include "SingleInstance.h"

using namespace varnelta;
using namespace varnelta::mainwin;
using namespace varnelta::mainwin::testing;

// Qt Test runs the private slots in order, and a slot ending in _data supplies the rows for the
// slot of the same name. Nearly all tests build their own MainWinFixture, whose constructor resets
// the one simulated unit they share. A failing QVERIFY or QCOMPARE returns from the slot at once,
// so the lines after it, including any that undo a fault, do not run.
class TestMainWin : public QObject {
    Q_OBJECT
private slots:
    void startupConnectsAndRuns();
    void rangeChangesBetweenTicksSendOneMO();
    void singleArmsAndShowsEmptyScreenUntilCapture();
    void normalWithoutTriggerDrawsEmptyScreen();
    void slowTimeBaseInAutoDropsTwoBlocks();
    void blockWithoutNewWaveformKeepsTraceInAuto();
    void hintsAndInputFilter();
    void trigTimeKnobExtremeWindows();
    void offsetDragMovesLevelOfSourceOnly();
    void edgeIsRememberedPerSource();
    void cursorLabelsFollowKnobsFromSettingsFile();
    void relabelledTabCaptionsSurviveModeChange();
    void rollDisplaySendsNoOTForEdgeChange();
    void autoScaleGivesUpAfterSixReplies();
    void autoScaleAppliesReply();
    void stopInterruptsArmedSingle();
    void exportAndImportSettings();
    void closeWhileConnectedWritesSettings();
    void closeWithFailedSettingsWriteTellsTheUser();
    void importOfReadOnlyAndDamagedFiles();
    void controlsDrivenByRealInput();
    void trigInfoOnlyInScopeAndPreTriggerMode();
    void damagedSettingsFileEndsProgram();
    void heldSettingsFileEndsProgram();
    void unplugEndsProgramWithMessage();
    void unitNotReachedAtStart_data();
    void unitNotReachedAtStart();
    void terminateSignalClosesWindow_data();
    void terminateSignalClosesWindow();
    void secondInstanceIsRefused();
    void unitHoldingPreTriggerRecordResumesTheMode();
    void firstStartAsksForLanguage();
    void programEntrySuperUserSwitch_data();
    void programEntrySuperUserSwitch();
};

// Checks the state a normal start leaves behind: connected, running, the right menus and buttons
// enabled, and the screen at its fixed geometry.
void TestMainWin::startupConnectsAndRuns()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    QVERIFY(w.ConnectState());
    QCOMPARE(w.ui().lblMsgUp->text(), QStringLiteral("RUN"));
    QVERIFY(w.windowTitle().startsWith(QStringLiteral("VARNELTA - Version")));
    QVERIFY(f.ui().messages.isEmpty());
    // The logger and pre-trigger modes are offered.
    QVERIFY(w.ui().mnuLogger->isEnabled());
    QVERIFY(w.ui().mnuPreT->isEnabled());
    QVERIFY(w.ui().mnuOscillo->isEnabled());
    // Running: auto scale usable; nothing to save or export until the display is stopped.
    QVERIFY(w.ui().btnAutoScale->isEnabled());
    for (QPushButton* b : {w.ui().btnSnap, w.ui().btnCSV, w.ui().btnExp, w.ui().btnImp}) QVERIFY(!b->isEnabled());
    const int before = w.traceDrawCount();
    w.TimerGraphTimer();
    // The whole log is compared, not just searched. start() has already run one tick and emptied
    // the log, so a tick with nothing queued must send the fetch alone.
    QCOMPARE(Sim::get().takeLog(), QStringList{QStringLiteral("OG")});
    // Running in AUTO, every valid block is drawn with its traces.
    QVERIFY(QTest::qWaitFor([&] {
        // The timer is stopped, so the wait itself has to run the ticks. One tick need not bring a
        // drawable block, hence the repetition.
        w.TimerGraphTimer();
        return w.traceDrawCount() > before;
    }, 5000));
    QVERIFY(!w.ui().lblOfsCH1->text().isEmpty());
    // Client area and screen placement keep the pixel geometry the settings file relies on.
    QCOMPARE(w.centralWidget()->size(), QSize(857, 646));
    QWidget* graph = w.findChild<QWidget*>(QStringLiteral("ImgGraph"));
    QVERIFY(graph);
    QCOMPARE(graph->geometry(), QRect(92, 17, 501, 257));
    // The lookup goes by object name, so a widget that loses or changes its name fails here even
    // though w.ui() still reaches it.
    for (const char* name : {"btnRun", "btnStop", "cmbSamp", "cmbTrigCH", "lblCH1Max", "lblCH2FMax", "lblMsgUp", "lblMsgDown"})
        QVERIFY2(w.findChild<QWidget*>(QLatin1String(name)), name);
}

void TestMainWin::cursorLabelsFollowKnobsFromSettingsFile()
{
    // A freshly written settings file stands Y1 at the top and Y2 at the bottom of the screen.
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    w.scopeSettings().SetLCursor(3);  // BOTH
    QCOMPARE(w.ui().lblCurY1->text(), QStringLiteral("8.00V"));  // 2V/div: four divisions up
    QCOMPARE(w.ui().lblCurY2->text(), QStringLiteral("-8.00V"));
    // The difference is Y1 minus Y2: 8.00 - (-8.00) = 16.00.
    QCOMPARE(w.ui().lblCurDelY->text(), QStringLiteral("16.00V"));
}

// Settings changes are queued and sent by the next tick. Three range changes before one tick must
// therefore collapse into a single MO that carries the last choice, 6.
void TestMainWin::rangeChangesBetweenTicksSendOneMO()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    w.scopeSettings().cmbVSelect(0, 3);
    w.scopeSettings().cmbVSelect(0, 5);
    w.scopeSettings().cmbVSelect(0, 6);
    // The range list stays disabled from the change until the tick that sends it. The test calls
    // cmbVSelect directly, so it can make further changes without going through the list.
    QVERIFY(!w.ui().cmbCh1V->isEnabled());
    w.TimerGraphTimer();
    const QStringList log = Sim::get().takeLog();
    QCOMPARE(countCommand(log, QStringLiteral("MO")), 1);
    // Taking first() needs a match in the list; the count of 1 checked just above guarantees it.
    const QString mo = log.filter(QRegularExpression(QStringLiteral("^MO"))).first();
    QCOMPARE(mo, commandMO(w.settings()));
    QCOMPARE(mo.at(5), QLatin1Char('6'));  // MO, time base (2), coupling (1), range CH1
    QVERIFY(w.ui().cmbCh1V->isEnabled());
    // MO goes before the fetch of the same tick.
    QVERIFY(log.indexOf(mo) < log.indexOf(QStringLiteral("OG")));
}

// Follows a SINGLE capture from selection through arming to completion. While armed, a tick asks
// for the state with OP and draws an empty screen; the block is fetched with OG only once the
// trigger has come.
void TestMainWin::singleArmsAndShowsEmptyScreenUntilCapture()
{
    MainWinFixture f;
    // Flat inputs without noise and with both external sources off give the trigger nothing to
    // fire on, so the capture stays armed for as long as the test wants.
    Sim::get().configure("ch1=dc:-0.5;ch2=dc:-0.5;ext=off;ext2=off;noise=0");
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    w.scopeSettings().cmbTrigKindSelect(kTrigSingle);
    // No tick and no event loop ran since the selection, so OS and OT were sent by the selection
    // itself and not queued.
    QStringList log = Sim::get().takeLog();
    QCOMPARE(countCommand(log, QStringLiteral("OS")), 1);
    QCOMPARE(countCommand(log, QStringLiteral("OT")), 1);
    QCOMPARE(w.lastStatusValue(), int(kStatStop));
    QVERIFY(w.TimerGraph().isActive());  // after start-up the timer keeps running
    // start() had stopped the timer, and selecting SINGLE set it going again. It has to stop once
    // more, or its own ticks would upset the exact counts below.
    w.TimerGraph().stop();

    w.btnRunClick();
    QVERIFY(w.isSingleArmed());
    QCOMPARE(w.ui().lblMsgUp->text(), QStringLiteral("RUN"));
    const int traces = w.traceDrawCount();
    const int empties = w.emptyDrawCount();
    for (int i = 0; i < 3; ++i) w.TimerGraphTimer();
    log = Sim::get().takeLog();
    QVERIFY(countCommand(log, QStringLiteral("OP")) >= 3);
    QCOMPARE(countCommand(log, QStringLiteral("OG")), 0);
    QCOMPARE(w.traceDrawCount(), traces);
    // One empty screen for each of the three ticks. OP is only checked for a minimum, since a tick
    // may ask more than once.
    QCOMPARE(w.emptyDrawCount(), empties + 3);
    QVERIFY(w.isSingleArmed());

    // A signal that crosses the trigger level completes the capture.
    Sim::get().configure("ch1=sine:100000:1.0;ext=ch1");
    // Ticks until the capture is no longer armed. The first tick that finds the trigger also has
    // to fetch the block, which the OG check below relies on.
    QVERIFY(QTest::qWaitFor([&] {
        w.TimerGraphTimer();
        return !w.isSingleArmed();
    }, 5000));
    log = Sim::get().takeLog();
    QVERIFY(countCommand(log, QStringLiteral("OG")) >= 1);
    QCOMPARE(w.lastStatusValue(), int(kStatStop));
    // Drawn once, at the latest one display refresh later.
    QTRY_COMPARE(w.traceDrawCount(), traces + 1);
    QVERIFY(w.ui().btnRun->isEnabled());
    QVERIFY(!w.ui().btnStop->isEnabled());
}

// In NORMAL a fetch without a trigger clears the screen, whereas AUTO keeps the last trace (see
// blockWithoutNewWaveformKeepsTraceInAuto).
void TestMainWin::normalWithoutTriggerDrawsEmptyScreen()
{
    MainWinFixture f;
    Sim::get().configure("ch1=dc:-0.5;ch2=dc:-0.5;ext=off;ext2=off;noise=0");
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    w.scopeSettings().cmbTrigKindSelect(kTrigNormal);
    w.TimerGraph().stop();
    // This tick stays outside the counts because it still carries the change to NORMAL. The three
    // that follow are plain fetches, each adding one empty screen and no trace.
    w.TimerGraphTimer();  // sends OT and fetches
    const int traces = w.traceDrawCount();
    const int empties = w.emptyDrawCount();
    for (int i = 0; i < 3; ++i) w.TimerGraphTimer();
    QCOMPARE(w.cycle().connection().gDataStat, 0);
    QCOMPARE(w.traceDrawCount(), traces);
    QCOMPARE(w.emptyDrawCount(), empties + 3);
}

// Going to a slow time base in AUTO must not show samples taken at the old one. The tick that
// sends MO fetches two blocks and throws both away.
void TestMainWin::slowTimeBaseInAutoDropsTwoBlocks()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    w.scopeSettings().cmbSampSelect(16);  // "100ms/div"
    // This tick and the emptied log get the change to 16 out of the way, so that the MO counted
    // below belongs to the step from 16 to 17.
    w.TimerGraphTimer();
    Sim::get().takeLog();
    w.scopeSettings().cmbSampSelect(17);  // "250ms/div": roll display
    // The change raises m_iRollF and queues no OT. The flag stands for the blocks still to be
    // dropped, and the next tick clears it.
    QCOMPARE(w.settings().m_iRollF, 1);
    QCOMPARE(w.settings().m_iOTComF, 0);
    TConnectionState& conn = w.cycle().connection();
    // 7 serves as a marker: if either block were copied into the array, some of these values would
    // change.
    for (auto& v : conn.gRawCH1) v = 7;
    conn.gDataStat = 0;
    w.TimerGraphTimer();
    const QStringList log = Sim::get().takeLog();
    QCOMPARE(countCommand(log, QStringLiteral("MO")), 1);
    QCOMPARE(countCommand(log, QStringLiteral("OG")), 2);
    QCOMPARE(w.settings().m_iRollF, 0);
    // Neither block reached the sample arrays.
    QVERIFY(std::all_of(std::begin(conn.gRawCH1), std::end(conn.gRawCH1), [](uint16_t v) { return v == 7; }));
}

void TestMainWin::blockWithoutNewWaveformKeepsTraceInAuto()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    w.scopeSettings().propAutoMeasure(2);
    // Waits for a valid block and a filled measurement label together, because the checks below
    // need both a trace on the screen and values to compare.
    QVERIFY(QTest::qWaitFor([&] {
        w.TimerGraphTimer();
        return w.cycle().connection().gDataStat != 0 && !w.ui().lblMeas[0]->text().isEmpty();
    }, 5000));
    const QString max1 = w.ui().lblMeas[0]->text();
    // Searches the screen image for one pure yellow pixel. It tests the picture itself, so a
    // screen cleared without being counted as a drawing is noticed too.
    const auto hasTrace = [&] {
        const QImage img = w.screen().image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == QColor(255, 255, 0)) return true;
        return false;
    };
    QVERIFY(hasTrace());
    // Fetches that found no new waveform (the unit needs 10 ms per record at "1ms/div") keep the
    // last one on the screen, leave the values alone and cost no drawing and no repaint.
    w.scopeSettings().cmbSampSelect(10);
    // This tick sends the new time base. The wait after it lasts until a valid frame has arrived,
    // so that there is a trace for the quiet fetches to keep.
    w.TimerGraphTimer();
    QVERIFY(QTest::qWaitFor([&] {
        w.TimerGraphTimer();
        return w.cycle().lastFrame().gDataStat != 0;
    }, 5000));
    int quiet = 0;
    // Looks for three fetches without a new waveform among at most 200 ticks. The counters are
    // read anew before each tick, and ticks that did bring a waveform are skipped, since those may
    // draw.
    for (int i = 0; i < 200 && quiet < 3; ++i) {
        const int draws = w.traceDrawCount(), repaints = w.screenRepaintCount();
        const QString label = w.ui().lblMeas[0]->text();
        w.TimerGraphTimer();
        if (w.cycle().lastFrame().gDataStat != 0) continue;
        ++quiet;
        QCOMPARE(w.traceDrawCount(), draws);
        QCOMPARE(w.screenRepaintCount(), repaints);
        QCOMPARE(w.ui().lblMeas[0]->text(), label);
        QVERIFY(hasTrace());
    }
    // Without this check the test would pass even if no quiet fetch had come up and nothing in the
    // loop had been compared.
    QCOMPARE(quiet, 3);
    QVERIFY(!max1.isEmpty());
}

void TestMainWin::hintsAndInputFilter()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    QEvent enter(QEvent::Enter);
    // The events are sent to the widgets directly, so the result does not depend on where the
    // mouse pointer is or on which window is active.
    QApplication::sendEvent(w.ui().btnRun, &enter);
    QCOMPARE(w.ui().StatText->text(), QStringLiteral("RUN"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w.ui().btnRun, &leave);
    QVERIFY(w.ui().StatText->text().isEmpty());
    QApplication::sendEvent(w.ui().cmbSamp, &enter);
    QCOMPARE(w.ui().StatText->text(), QStringLiteral("Sampling Rate"));

    // Keys are swallowed while a user command runs, Escape always.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // A return of true means that the filter swallows the key. The filter is called directly, so
    // the key does not reach the list and change the time base.
    QVERIFY(w.hints().eventFilter(w.ui().cmbSamp, &esc));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QVERIFY(!w.hints().eventFilter(w.ui().cmbSamp, &down));
    // uiBusyFlag() hands out a reference, which lets the test pretend that a user command is
    // running. The same Down key that passed a moment ago must now be swallowed.
    w.cycle().uiBusyFlag() = true;
    QVERIFY(w.hints().eventFilter(w.ui().cmbSamp, &down));
    w.cycle().uiBusyFlag() = false;
}

// Drags the trigger-time knob 40 pixels past each end of its range; the position must be held at
// the end. The window start m_Rp is 512 minus m_iTrigT: 512 - 0 = 512 and 512 - 499 = 13. Both
// windows hold 500 samples.
void TestMainWin::trigTimeKnobExtremeWindows()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TScopeScreen& s = f.w().screen();
    const PosRange r = knobPosRange(kKnobTrigT);
    s.dragKnob(kKnobTrigT, r.lo - 40);
    s.releaseKnob(kKnobTrigT);
    QCOMPARE(f.w().settings().m_iTrigT, 0);
    QCOMPARE(f.w().settings().m_Rp, 512);  // window 512 .. 1011
    s.dragKnob(kKnobTrigT, r.hi + 40);
    s.releaseKnob(kKnobTrigT);
    QCOMPARE(f.w().settings().m_iTrigT, 499);
    QCOMPARE(f.w().settings().m_Rp, 13);  // window 13 .. 512
}

// An offset drag has to take the trigger level of that channel along, or the level would no longer
// sit at the same place on the waveform. Only the level of the dragged channel may move.
void TestMainWin::offsetDragMovesLevelOfSourceOnly()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    TScopeScreen& s = w.screen();
    TScopeKnobs& k = s.knobs();
    // Source CH1: the visible trigger-level knob follows the CH1 offset.
    const int level0 = w.settings().m_iTrigLVtbl.m_iLVPos[0];
    const int top = k.knobMovingPos(kKnobOfsCH1);
    s.dragKnob(kKnobOfsCH1, top + 10);
    s.releaseKnob(kKnobOfsCH1);
    // Knob positions grow downwards and level positions grow upwards, so a drag of +10 pixels
    // lowers the level by 10.
    QCOMPARE(w.settings().m_iTrigLVtbl.m_iLVPos[0], level0 - 10);
    // One drag leaves two commands queued, MO for the offset and OT for the level that moved with
    // it. The tick below sends them before the second part starts.
    QCOMPARE(w.settings().m_iM_ComF, 1);
    QCOMPARE(w.settings().m_iOTComF, 1);
    w.TimerGraphTimer();

    // Source CH2: moving CH1's offset leaves the visible knob, shifts CH1's remembered level.
    w.trigger().cmbTrigCHSelect(kTrigCH2);
    const int knobTop = k.knobMovingPos(kKnobTrigLV);
    const int rememberedCh1 = k.m_KnobInfoTbl.Trig[0].top;
    // Here the drag goes up by 20, so the remembered CH1 top falls by 20 while the knob on the
    // screen, now showing the level of CH2, stays put. Selecting CH1 again brings the knob to the
    // shifted position.
    s.dragKnob(kKnobOfsCH1, k.knobMovingPos(kKnobOfsCH1) - 20);
    s.releaseKnob(kKnobOfsCH1);
    QCOMPARE(k.knobMovingPos(kKnobTrigLV), knobTop);
    QCOMPARE(k.m_KnobInfoTbl.Trig[0].top, rememberedCh1 - 20);
    w.trigger().cmbTrigCHSelect(kTrigCH1);
    QCOMPARE(k.knobMovingPos(kKnobTrigLV), rememberedCh1 - 20);

    // Stopped: the offset knobs cannot be dragged.
    w.btnStopClick();
    QVERIFY(!s.canStartDrag(kKnobOfsCH1));
}

// Each trigger source keeps its own edge: FALL set on CH1 must not show on CH2 and must be back
// when CH1 is selected again.
void TestMainWin::edgeIsRememberedPerSource()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    w.trigger().edgeButtonClick(kEdgeFall);
    QVERIFY(w.ui().btnFall->isChecked());
    w.trigger().cmbTrigCHSelect(kTrigCH2);
    QCOMPARE(w.ui().lblTrigCh1K->text(), QStringLiteral("RISE"));
    QVERIFY(w.ui().btnRise->isChecked());
    w.trigger().cmbTrigCHSelect(kTrigCH1);
    QCOMPARE(w.ui().lblTrigCh1K->text(), QStringLiteral("FALL"));
    QVERIFY(w.ui().btnFall->isChecked() && !w.ui().btnRise->isChecked());
    // EXT hides the level knob and label; EXT2 is offered only in super-user mode.
    w.trigger().cmbTrigCHSelect(kTrigEXT);
    QVERIFY(w.screen().knob(kKnobTrigLV)->isHidden());
    // CH1, CH2 and EXT. In super-user mode the list has a fourth entry, which
    // programEntrySuperUserSwitch checks.
    QCOMPARE(w.ui().cmbTrigCH->count(), 3);
    // With only CH1 displayed, CH2 as source becomes EXT.
    w.propDispWave(0);
    // A channel that is not displayed cannot be the source. The request for CH2 is replaced, and
    // both the setting and the list must show EXT, so that they do not drift apart.
    w.trigger().cmbTrigCHSelect(kTrigCH2);
    QCOMPARE(w.settings().m_icmbTrigCH, int(kTrigEXT));
    QCOMPARE(w.ui().cmbTrigCH->currentIndex(), int(kTrigEXT));
}

// A mode change takes pages out of the tab control and puts others in. QTabWidget keeps a caption
// with the tab and not with the page, so a translated caption would be lost without a copy on the
// page.
void TestMainWin::relabelledTabCaptionsSurviveModeChange()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    QTabWidget* pc = w.ui().PageControl;
    // A language file relabels the tab and leaves the caption as the page's window title.
    const int measIdx = pc->indexOf(w.ui().tabSheets[kTabMeasurement]);
    QVERIFY(measIdx >= 0);
    pc->setTabText(measIdx, QStringLiteral("Messung"));
    w.ui().tabSheets[kTabMeasurement]->setWindowTitle(QStringLiteral("Messung"));
    // An empty window title marks a page that no language file has relabelled; its caption has to
    // come from tabCaptions.
    w.ui().tabSheets[kTabMarkers]->setWindowTitle(QString());
    w.propTabs(kModeLogger);  // logger pages
    QCOMPARE(pc->count(), 1);
    w.propTabs(kModeScope);  // back to the oscilloscope pages
    QCOMPARE(pc->count(), 2);
    QCOMPARE(pc->tabText(pc->indexOf(w.ui().tabSheets[kTabMeasurement])), QStringLiteral("Messung"));
    // A page that was not relabelled keeps the caption it was created with.
    QCOMPARE(pc->tabText(pc->indexOf(w.ui().tabSheets[kTabMarkers])), w.ui().tabCaptions[kTabMarkers]);
}

// In AUTO with the roll display (time base 18) the edge has no effect on the unit, so changing it
// sends no OT. In NORMAL at the same time base it does.
void TestMainWin::rollDisplaySendsNoOTForEdgeChange()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    w.scopeSettings().cmbSampSelect(18);
    w.TimerGraphTimer();
    Sim::get().takeLog();
    w.trigger().edgeButtonClick(kEdgeBoth);
    // The second click on the same button must neither release it nor queue a command.
    w.trigger().edgeButtonClick(kEdgeBoth);  // the button already down stays down
    QVERIFY(w.ui().btnBoth->isChecked());
    w.TimerGraphTimer();
    QCOMPARE(countCommand(Sim::get().takeLog(), QStringLiteral("OT")), 0);
    w.scopeSettings().cmbTrigKindSelect(kTrigNormal);
    // Sends what the change to NORMAL queued. With the log emptied afterwards, the single OT
    // counted below can only come from the edge change.
    w.TimerGraphTimer();
    Sim::get().takeLog();
    w.trigger().edgeButtonClick(kEdgeFall);
    w.TimerGraphTimer();
    QCOMPARE(countCommand(Sim::get().takeLog(), QStringLiteral("OT")), 1);
}

// Auto scale repeats its MW and MS exchange while the replies are unreadable and stops after six
// rounds. It must then put the unit back to the former settings and go on running.
void TestMainWin::autoScaleGivesUpAfterSixReplies()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    // Taken before auto scale starts. Finding the same two strings after the last MS shows that
    // the failed attempt left the settings as they were.
    const QString mo = commandMO(w.settings()), ot = commandOT(w.settings());
    // Two garbled replies per round for six rounds use up the 12, so the commands that restore the
    // settings get readable replies again.
    Sim::get().garbled(12);  // MW and MS six times each
    w.btnAutoScaleClick();
    const QStringList log = Sim::get().takeLog();
    QCOMPARE(countCommand(log, QStringLiteral("MW")), 6);
    QCOMPARE(countCommand(log, QStringLiteral("MS")), 6);
    const int lastMS = log.lastIndexOf(QRegularExpression(QStringLiteral("^MS")));
    // Cuts the log after the last MS and keeps only the restoring commands. Their order matters:
    // settings first with MO and OT, and only then OR to run.
    const QStringList after = log.mid(lastMS + 1).filter(QRegularExpression(QStringLiteral("^(MO|OT|OR)")));
    QVERIFY(after.size() >= 3);
    QCOMPARE(after.at(0), mo);
    QCOMPARE(after.at(1), ot);
    QCOMPARE(after.at(2), QStringLiteral("OR"));
    QCOMPARE(w.settings().m_iMode, int(kModeScope));
    QCOMPARE(w.lastStatusValue(), int(kStatRun));
    QVERIFY(w.ui().btnAutoScale->isEnabled());
    QVERIFY(!w.cycle().uiBusy());
}

// The successful counterpart: one readable reply is enough, so MS appears once, and the choice of
// the unit becomes the settings of the window.
void TestMainWin::autoScaleAppliesReply()
{
    MainWinFixture f;
    Sim::get().configure("ch1=sine:1000:1.0;ch2=square:500:0.5");
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    w.TimerGraph().stop();
    QVERIFY(w.ui().btnAutoScale->isEnabled());
    QTest::mouseClick(w.ui().btnAutoScale, Qt::LeftButton);
    const QStringList log = Sim::get().takeLog();
    QCOMPARE(countCommand(log, QStringLiteral("MS")), 1);
    // The unit's choice for these signals: "250us/div" (code 13), DC, 500 mV/div and 200 mV/div
    // (ranges 5 and 4: the finest within six divisions), both centred (sent as 80). It goes to
    // the unit right after the reply, and the lists show it.
    const QStringList mos = log.filter(QRegularExpression(QStringLiteral("^MO")));
    QVERIFY(!mos.isEmpty());
    // Field by field this is time base 13, coupling 0, ranges 5 and 4, and the offsets 80 and 80.
    // The sine swings by 2 V, four divisions at 500 mV/div but ten at 200 mV/div. The square wave
    // swings by 1 V, which is five divisions at 200 mV/div.
    QCOMPARE(mos.first(), QStringLiteral("MO130548080"));
    QCOMPARE(w.ui().cmbSamp->currentText(), QStringLiteral("250us/div"));
    QCOMPARE(w.ui().cmbCh1V->currentText(), QStringLiteral("500mV/div"));
    QCOMPARE(w.ui().cmbCh2V->currentText(), QStringLiteral("200mV/div"));
    QCOMPARE(w.settings().m_iMode, int(kModeScope));
    // Running again: the status line says so and the caption is the online one.
    QCOMPARE(w.ui().lblMsgUp->text(), QStringLiteral("RUN"));
    QVERIFY(w.windowTitle().startsWith(QStringLiteral("VARNELTA - Version")));
}

// STOP during an armed SINGLE ends the wait without a capture. The window shows STOP at once, but
// the unit is told only by the next tick.
void TestMainWin::stopInterruptsArmedSingle()
{
    MainWinFixture f;
    Sim::get().configure("ch1=dc:-0.5;ch2=dc:-0.5;ext=off;ext2=off;noise=0");
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    w.scopeSettings().cmbTrigKindSelect(kTrigSingle);
    w.TimerGraph().stop();
    w.btnRunClick();
    QVERIFY(w.isSingleArmed());
    // Switches the measurement values on first; otherwise the empty labels at the end would prove
    // nothing.
    w.scopeSettings().propAutoMeasure(2);
    w.btnStopClick();
    QVERIFY(w.singleInterrupted());
    QCOMPARE(w.ui().lblMsgUp->text(), QStringLiteral("STOP"));
    QVERIFY(!w.ui().btnStop->isEnabled());
    QVERIFY(w.ui().btnRun->isEnabled());
    // Emptied after the click, so the OS found below must have been sent by the tick.
    Sim::get().takeLog();
    w.TimerGraphTimer();
    QVERIFY(Sim::get().takeLog().contains(QStringLiteral("OS")));
    // No measurement values while the interrupted capture is shown.
    for (QLabel* l : w.ui().lblMeas) QVERIFY(l->text().isEmpty());
}

// Exports the settings, changes them, imports the file again and expects the old values in the
// settings, in the lists and at the unit. A damaged file follows, which must not disturb the
// running program.
void TestMainWin::exportAndImportSettings()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    w.scopeSettings().cmbSampSelect(12);
    w.scopeSettings().cmbVSelect(1, 4);
    w.TimerGraphTimer();
    // Export is enabled only while the display is stopped, as startupConnectsAndRuns shows for the
    // running state.
    w.btnStopClick();
    w.TimerGraphTimer();
    QVERIFY(w.ui().btnExp->isEnabled());
    const QString file = f.home() + QStringLiteral("setup.osc");
    // Queues the answer for the scripted file dialog, which btnExpClick will ask for a name. It
    // has to be queued before the click.
    f.ui().queueFile(file);
    w.settingsFile().btnExpClick();
    QVERIFY(QFile::exists(file));
    QVERIFY(f.messageTexts().contains(QStringLiteral("Export completion")));

    // Change the settings, then import the exported file back.
    w.scopeSettings().cmbSampSelect(3);
    w.scopeSettings().cmbVSelect(1, 1);
    w.TimerGraphTimer();
    Sim::get().takeLog();
    f.ui().queueFile(file);
    w.settingsFile().btnImpClick();
    QVERIFY(f.messageTexts().contains(QStringLiteral("Import completion")));
    QCOMPARE(w.settings().m_iSampRate, 12);
    QCOMPARE(w.settings().m_icmbCh2VIdx, 4);
    QCOMPARE(w.ui().cmbSamp->currentIndex(), 12);
    QCOMPARE(w.ui().cmbCh2V->currentIndex(), 4);
    // The import started from the stopped state but ends with the window running. The next tick
    // therefore sends the imported MO and one OR.
    QCOMPARE(w.lastStatusValue(), int(kStatRun));
    // From here only the explicit tick may send, so that OR can be counted exactly.
    w.TimerGraph().stop();
    w.TimerGraphTimer();
    const QStringList log = Sim::get().takeLog();
    QVERIFY(log.contains(commandMO(w.settings())));
    QCOMPARE(countCommand(log, QStringLiteral("OR")), 1);

    // A damaged export file is reported and stays on disk.
    {
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Two lines instead of the 124 of a complete file.
        damaged.write("English\r\n1\r\n");
    }
    w.btnStopClick();
    f.ui().queueFile(file);
    w.settingsFile().btnImpClick();
    QVERIFY(f.messageTexts().last().contains(QStringLiteral("damaged")));
    QVERIFY(QFile::exists(file));
    // At start-up a damaged settings file ends the program and is deleted (see
    // damagedSettingsFileEndsProgram). During an import the same kind of damage only produces a
    // message.
    QVERIFY(!w.startupFailed());
    QVERIFY(!w.cycle().uiBusy());
}

// An ordinary close sends one MW to the unit and writes the settings, without any message.
void TestMainWin::closeWhileConnectedWritesSettings()
{
    MainWinFixture f;
    QVERIFY(f.start());
    f.w().scopeSettings().cmbSampSelect(5);
    // Sends the new time base, so that it does not appear in the log of the close, which must hold
    // MW alone.
    f.w().TimerGraphTimer();
    Sim::get().takeLog();
    f.closeWindow();
    QCOMPARE(Sim::get().takeLog(), QStringList{QStringLiteral("MW")});
    QFile file(f.prmPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The lines end in CR LF. Splitting at LF leaves the CR on each of them, hence the trimmed()
    // below, and adds an empty last element after the final LF.
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 125);  // 124 lines, each ended
    QCOMPARE(lines.at(0).trimmed(), QByteArray("English"));
    QCOMPARE(lines.at(9).trimmed(), QByteArray("5"));
    QVERIFY(f.ui().messages.isEmpty());
}

void TestMainWin::closeWithFailedSettingsWriteTellsTheUser()
{
    MainWinFixture f;
    QVERIFY(f.start());
    // The file is read before the close, so that the end of the test can show it byte for byte
    // unchanged after the failed write.
    const QByteArray before = [&] {
        QFile in(f.prmPath());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();
    QVERIFY(!before.isEmpty());
    f.w().scopeSettings().cmbSampSelect(5);
    // Writing stops after 100 bytes (a full disk looks the same to the program; the limit also
    // holds for root). The file test passes, the write fails.
    struct rlimit old {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns an error that the program can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit goes down. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    small.rlim_cur = 100;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    f.closeWindow();
    // Limit and signal handler are put back before the first check. A failing check leaves the
    // function, and the limit would otherwise hold for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(f.ui().messages.size(), 1);
    QCOMPARE(f.ui().messages.first().icon, MsgIcon::Warning);
    QVERIFY(f.ui().messages.first().text.startsWith(
        QStringLiteral("The last status was not able to write the parameter file")));
    // The previous settings file stays whole.
    QFile after(f.prmPath());
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

void TestMainWin::importOfReadOnlyAndDamagedFiles()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    // An export file that is read-only and open for reading in another program is imported.
    TPrmRecord rec;
    rec.m_LocaleKind = QStringLiteral("English");
    rec.cmbSamp = 12;
    rec.m_PosTbl.iMainLeft = 40;
    rec.m_PosTbl.iMainTop = 30;
    const QString file = f.home() + QStringLiteral("readonly.osc");
    QVERIFY(WritePrmFile(file, rec));
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const int reader = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    QVERIFY(reader >= 0);
    // A shared lock can stand beside other shared locks but not beside an exclusive one. With it
    // held, the import succeeds only if it neither needs to write nor insists on having the file
    // to itself.
    QCOMPARE(::flock(reader, LOCK_SH | LOCK_NB), 0);
    w.btnStopClick();
    f.ui().queueFile(file);
    // The descriptor stays open, and with it the lock, until the import is over.
    w.settingsFile().btnImpClick();
    ::close(reader);
    QCOMPARE(f.messageTexts().last(), QStringLiteral("Import completion"));
    QCOMPARE(w.ui().cmbSamp->currentIndex(), 12);
    // The imported window position is applied.
    QCOMPARE(w.pos(), QPoint(40, 30));

    // A file damaged at line 10: lines 1..9 (time base 7 on line 9) are applied and shown.
    rec.cmbSamp = 7;
    QList<QByteArray> lines = formatPrmFile(rec).split('\n');
    lines[10] = "x\r";
    const QString damaged = f.home() + QStringLiteral("damaged.osc");
    {
        QFile out(damaged);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(lines.join('\n'));
    }
    f.ui().queueFile(damaged);
    w.settingsFile().btnImpClick();
    QVERIFY(f.messageTexts().last().contains(QStringLiteral("damaged")));
    // The message alone is not enough: the setting, the list and the rate label must all agree on
    // the values that were taken over.
    QCOMPARE(w.settings().m_iSampRate, 7);
    QCOMPARE(w.ui().cmbSamp->currentIndex(), 7);
    QCOMPARE(w.ui().lblMsgDown->text(), QLatin1String(timeBase(7).rateLabel));

    // An export into a folder that does not exist is a failed write, not a file held elsewhere.
    w.btnStopClick();
    f.ui().queueFile(f.home() + QStringLiteral("no/such/folder/x.osc"));
    // Messages pile up over the whole test, so the count from before the click is needed to show
    // that exactly one was added.
    const int shown = f.ui().messages.size();
    w.settingsFile().btnExpClick();
    QCOMPARE(f.ui().messages.size(), shown + 1);
    QCOMPARE(f.ui().messages.last().icon, MsgIcon::Error);
    QVERIFY(f.ui().messages.last().text.contains(QString::fromLocal8Bit(std::strerror(ENOENT))));
    QVERIFY(!w.cycle().uiBusy());
}

// Uses key presses and mouse clicks instead of calling the handlers, so the connections between
// the widgets and their handlers are tested as well.
void TestMainWin::controlsDrivenByRealInput()
{
    MainWinFixture f;
    Sim::get().configure("ch1=dc:-0.5;ch2=dc:-0.5;ext=off;ext2=off;noise=0");
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    w.TimerGraph().stop();
    // Flushes whatever is still queued; the MO counted after the key press then belongs to that
    // key alone.
    w.TimerGraphTimer();
    Sim::get().takeLog();
    // A key on the range list selects the next range: one MO on the next tick.
    const int range = w.settings().m_icmbCh1VIdx;
    w.ui().cmbCh1V->setFocus();
    QTest::keyClick(w.ui().cmbCh1V, Qt::Key_Up);
    QCOMPARE(w.settings().m_icmbCh1VIdx, range - 1);
    w.TimerGraphTimer();
    QCOMPARE(countCommand(Sim::get().takeLog(), QStringLiteral("MO")), 1);
    // Stop and run by mouse.
    QTest::mouseClick(w.ui().btnStop, Qt::LeftButton);
    QCOMPARE(w.ui().lblMsgUp->text(), QStringLiteral("STOP"));
    QVERIFY(w.ui().btnExp->isEnabled());
    w.TimerGraphTimer();
    QVERIFY(Sim::get().takeLog().contains(QStringLiteral("OS")));
    QTest::mouseClick(w.ui().btnRun, Qt::LeftButton);
    QCOMPARE(w.ui().lblMsgUp->text(), QStringLiteral("RUN"));
    w.TimerGraphTimer();
    // OR must be the first command of the tick, since a fetch sent before it would go to a unit
    // that is still stopped.
    QCOMPARE(Sim::get().takeLog().first(), QStringLiteral("OR"));
    // SINGLE by keyboard on the trigger-kind list: OS and OT at once.
    w.ui().cmbTrigKind->setFocus();
    // End jumps to the last entry of the list, which is SINGLE. As no tick runs before the log is
    // read, both commands come straight from the selection.
    QTest::keyClick(w.ui().cmbTrigKind, Qt::Key_End);
    QCOMPARE(w.settings().m_icmbTrigKind, int(kTrigSingle));
    const QStringList log = Sim::get().takeLog();
    QCOMPARE(countCommand(log, QStringLiteral("OS")), 1);
    QCOMPARE(countCommand(log, QStringLiteral("OT")), 1);
    QVERIFY(!w.ui().btnStop->isEnabled());
}

void TestMainWin::trigInfoOnlyInScopeAndPreTriggerMode()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    QCOMPARE(w.ui().lblTrigCh1T->text(), QStringLiteral("CH1"));
    // While auto scale runs (mode 8) the trigger information is left alone.
    w.settings().m_iMode = kModeAutoScale;
    w.settings().m_icmbTrigCH = kTrigCH2;
    w.SetTrigInfo();
    QCOMPARE(w.ui().lblTrigCh1T->text(), QStringLiteral("CH1"));
    w.settings().m_iMode = kModeScope;
    w.SetTrigInfo();
    QCOMPARE(w.ui().lblTrigCh1T->text(), QStringLiteral("CH2"));
}

void TestMainWin::damagedSettingsFileEndsProgram()
{
    MainWinFixture f;
    {
        QFile file(f.prmPath());
        QVERIFY(file.open(QIODevice::Append));
        // A single line too many counts as damage: the reader expects exactly 124.
        file.write("1\r\n");  // 125 lines
    }
    QVERIFY(!f.start());
    // start() returned false, but the window object exists all the same, so its state can still be
    // read.
    QVERIFY(f.w().startupFailed());
    QVERIFY(!f.w().isVisible());
    QCOMPARE(f.messageTexts().size(), 1);
    QVERIFY(f.messageTexts().first().contains(QStringLiteral("damaged")));
    QVERIFY(!QFile::exists(f.prmPath()));  // the next start writes a new one
    QVERIFY(!f.w().ConnectState());
}

// A file held by another program is not damaged. The start ends with a message as well, but here
// the file has to stay.
void TestMainWin::heldSettingsFileEndsProgram()
{
    MainWinFixture f;
    // Holds the file until the end of the test. Being declared after the fixture, it is released
    // before the temporary folder goes away.
    HeldFile other(f.prmPath());
    QVERIFY(other.isHeld());
    QVERIFY(!f.start());
    QCOMPARE(f.messageTexts().size(), 1);
    QVERIFY(f.messageTexts().first().contains(QStringLiteral("another program has been opening the parameter file")));
    QVERIFY(QFile::exists(f.prmPath()));
    QVERIFY(!f.w().ConnectState());
}

// Losing the unit while running closes the window with exactly one message and without writing the
// settings.
void TestMainWin::unplugEndsProgramWithMessage()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    const QByteArray before = [&] {
        QFile file(f.prmPath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    Sim::get().unplugAfter(0);
    // Allows up to three ticks for the loss to be noticed and stops as soon as the window is
    // hidden, so no tick runs on a closed window.
    for (int i = 0; i < 3 && w.isVisible(); ++i) w.TimerGraphTimer();
    QVERIFY(!w.isVisible());
    QVERIFY(!w.ConnectState());
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("USB was disconnected")});
    QCOMPARE(f.ui().messages.first().icon, MsgIcon::Error);
    // Nothing is saved after the link was lost.
    QFile file(f.prmPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // -1 takes the fault off the shared unit again.
    Sim::get().unplugAfter(-1);
}

void TestMainWin::unitNotReachedAtStart_data()
{
    QTest::addColumn<bool>("streaming");
    QTest::addColumn<QString>("message");
    QTest::newRow("unplugged") << false << QStringLiteral("Not connected");
    QTest::newRow("keeps sending at open")
        << true << QStringLiteral("USB communication error was detected. Please reboot the application and device");
}

// Runs once per row, each with a different fault. In both cases the start must fail with the
// message of that row, and the settings file must stay as it was.
void TestMainWin::unitNotReachedAtStart()
{
    QFETCH(bool, streaming);
    QFETCH(QString, message);
    MainWinFixture f;
    const QByteArray before = [&] {
        QFile file(f.prmPath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // The fault is set between construction and start(), because the fixture's constructor resets
    // the unit.
    if (streaming)
        Sim::get().stream(1);
    else
        Sim::get().unplugAfter(0);
    QVERIFY(!f.start());
    QVERIFY(!f.w().isVisible());
    QCOMPARE(f.messageTexts(), QStringList{message});
    QFile file(f.prmPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);  // closing while not connected saves nothing
    // Both faults are cleared whichever row has run, which saves a second branch.
    Sim::get().stream(0);
    Sim::get().unplugAfter(-1);
}

void TestMainWin::terminateSignalClosesWindow_data()
{
    QTest::addColumn<int>("sig");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestMainWin::terminateSignalClosesWindow()
{
    QFETCH(int, sig);
    MainWinFixture f;
    QVERIFY(f.start());
    // The closer has to be in place before the signal is raised. Without it, the default action of
    // SIGTERM and SIGINT would end the test program itself.
    SignalCloser closer(&f.w());
    QVERIFY(closer.installed());
    Sim::get().takeLog();
    ::raise(sig);
    // The window is closed from the event loop and not inside raise(), so the check has to keep
    // the loop running while it waits.
    QTRY_VERIFY(!f.w().isVisible());
    // MW shows that the signal led to the same orderly close as in
    // closeWhileConnectedWritesSettings.
    QVERIFY(Sim::get().takeLog().contains(QStringLiteral("MW")));
    QVERIFY(QFile::exists(f.prmPath()));
}

void TestMainWin::secondInstanceIsRefused()
{
    QTemporaryDir dir;
    // No fixture is built here, so the test sets its own runtime folder. It must be set before the
    // guard, so that guard and program look in the same place.
    qputenv("VARNELTA_RUNTIME_DIR", dir.path().toLocal8Bit());
    SingleInstanceGuard running(QString::fromLatin1(kMainMutexName));
    QVERIFY(running.tryAcquire());
    TScriptedUiServices ui;
    ProgramHooks hooks;
    bool windowMade = false;
    // Makes nothing and only records that it was called. The second instance has to give up before
    // it reaches this point.
    hooks.makeServices = [&](TUiServices&) -> MainServices* {
        windowMade = true;
        return nullptr;
    };
    const int rc = runMainProgram({QStringLiteral("ZELK72P"), QStringLiteral("--home"), dir.path()}, ui, hooks);
    // The refusal is reported by a message, not by the exit code, which stays 0.
    QCOMPARE(rc, 0);
    QVERIFY(!windowMade);
    QCOMPARE(ui.messages.size(), 1);
    QCOMPARE(ui.messages.first().text, QStringLiteral("this program has already been started"));
    QCOMPARE(ui.messages.first().caption, QStringLiteral("VARNELTA"));
}

namespace {

// A unit that answers every command at once; MG reports the pre-trigger mode, PL a record held.
class PreTriggerUnitLink : public IDeviceLink {
public:
    QStringList sent;
    int32_t open(FT_HANDLE* h) override
    {
        *h = reinterpret_cast<FT_HANDLE>(this);
        return 0;
    }
    int32_t close() override { return 0; }
    int32_t sendOnly(const uint8_t* cmd, int32_t len) override
    {
        record(cmd, len);
        return 0;
    }
    int32_t sendCmd(const uint8_t* cmd, int32_t len, uint8_t* reply) override { return sendCmdAdv(cmd, len, reply, false); }
    int32_t sendCmdAdv(const uint8_t* cmd, int32_t len, uint8_t* reply, bool) override
    {
        const QString c = record(cmd, len);
        // MG is answered with mode 6 and PL with a state, while the rest get a bare Y. The bytes
        // are copied without a closing zero, so the reply ends at its CR and the caller's buffer
        // must hold at least the 5 bytes of the longest one.
        const QByteArray a = c.startsWith(QLatin1String("MG"))   ? QByteArray("Y6\r")
                             : c.startsWith(QLatin1String("PL")) ? QByteArray("Y4C8\r")
                                                                 : QByteArray("Y\r");
        memcpy(reply, a.constData(), size_t(a.size()));
        return 0;
    }
    int32_t getData(const uint8_t* cmd, int32_t len, uint8_t* data) override
    {
        record(cmd, len);
        // A flat block: all samples at 128, with only the last byte set to 1.
        memset(data, 128, kDataBlockSize);
        data[kDataBlockSize - 1] = 1;
        return 0;
    }
    FT_STATUS queueStatus(FT_HANDLE, uint32_t* rx) override
    {
        *rx = 0;
        return 0;
    }
    FT_STATUS read(FT_HANDLE, void*, uint32_t, uint32_t* got) override
    {
        *got = 0;
        return 0;
    }

private:
    QString record(const uint8_t* cmd, int32_t len)
    {
        // Trimming drops the line end, so the tests can compare with the bare command.
        const QString c = QString::fromLatin1(reinterpret_cast<const char*>(cmd), len).trimmed();
        sent << c;
        return c;
    }
};

}  // namespace

// If the unit already holds a pre-trigger record, the window must take up that mode instead of
// starting the oscilloscope, which would disturb the capture.
void TestMainWin::unitHoldingPreTriggerRecordResumesTheMode()
{
    // Declared before the fixture, because the services are built on this link and it has to
    // outlive them.
    PreTriggerUnitLink link;
    MainWinFixture f(true, &link);
    QVERIFY(f.start());
    QVERIFY(f.w().isVisible());
    QVERIFY(f.messageTexts().isEmpty());
    QCOMPARE(f.w().settings().m_iMode, int(kModePreTrigger));
    // The record's settings, its state, calibration output off; nothing that would idle the unit
    // or stop its capture.
    const QStringList resume{QStringLiteral("LS"), QStringLiteral("MG"), QStringLiteral("PK"), QStringLiteral("PL"),
                             QStringLiteral("OL")};
    // Only the first five commands are compared, in order; what the ticks send afterwards is left
    // open.
    QCOMPARE(link.sent.mid(0, resume.size()), resume);
    QCOMPARE(f.w().ui().lblMsgUp->text(), QStringLiteral("CAPTURE"));
    QVERIFY(f.w().ui().mnuMode->menuAction()->isEnabled());
    f.closeWindow();
    // Unlike the close in oscilloscope mode, this one must send no MW. The unit keeps its capture
    // after the window is gone.
    QVERIFY(!link.sent.contains(QStringLiteral("MW")));
    QVERIFY(!link.sent.contains(QStringLiteral("PS")));
}

void TestMainWin::firstStartAsksForLanguage()
{
    // Supplies only the temporary folder and a reset unit. start() is not called, since
    // runMainProgram makes its own window.
    MainWinFixture noSettings(false);
    TScriptedUiServices ui;
    ProgramHooks hooks;
    QString askedFor;
    TfrmMain* window = nullptr;
    hooks.selectLanguage = [&](const QString& appPath) { askedFor = appPath; };
    hooks.makeServices = [](TUiServices& u) -> MainServices* {
        auto* s = new MainServices(u, deviceLibraryLink());
        s->fastWaits = true;
        return s;
    };
    hooks.onWindow = [&](TfrmMain& w) { window = &w; };
    // Takes the place of the application's event loop: it waits for the start-up, closes the
    // window and reports a timeout as exit code 1, which the check of the return value then
    // catches.
    hooks.exec = [&] {
        const bool ok = QTest::qWaitFor([&] { return window->startupDone(); }, 10000);
        window->close();
        return ok ? 0 : 1;
    };
    QCOMPARE(runMainProgram({QStringLiteral("ZELK72P"), QStringLiteral("--home"), noSettings.home()}, ui, hooks), 0);
    QCOMPARE(askedFor, noSettings.home());
    // The connected close writes the settings file.
    QVERIFY(QFile::exists(noSettings.prmPath()));
}

void TestMainWin::programEntrySuperUserSwitch_data()
{
    QTest::addColumn<QString>("firstArg");
    QTest::addColumn<int>("sources");
    // Only the exact spelling adds the fourth trigger source. The same letters in another case are
    // treated like no switch at all.
    QTest::newRow("switch") << QStringLiteral("-pkYoz") << 4;
    QTest::newRow("case differs") << QStringLiteral("-PKYOZ") << 3;
    QTest::newRow("none") << QString() << 3;
}

void TestMainWin::programEntrySuperUserSwitch()
{
    QFETCH(QString, firstArg);
    QFETCH(int, sources);
    MainWinFixture settingsOnly;  // program folder with a settings file, simulated unit reset
    TScriptedUiServices ui;
    ProgramHooks hooks;
    bool languageAsked = false;
    // Starts at -1, a value no list can have, so the comparison also fails if the exec hook is not
    // reached.
    int listed = -1;
    bool connected = false;
    TfrmMain* window = nullptr;
    hooks.selectLanguage = [&](const QString&) { languageAsked = true; };
    hooks.makeServices = [](TUiServices& u) -> MainServices* {
        auto* s = new MainServices(u, deviceLibraryLink());
        s->fastWaits = true;
        return s;
    };
    hooks.onWindow = [&](TfrmMain& w) { window = &w; };
    hooks.exec = [&] {
        connected = QTest::qWaitFor([&] { return window->startupDone(); }, 10000);
        // Read before the window is closed, while its widgets certainly still exist.
        listed = window->ui().cmbTrigCH->count();
        window->close();
        return 0;
    };
    QStringList args{QStringLiteral("ZELK72P")};
    // The switch goes directly after the program name. In the row without one nothing is inserted,
    // so that --home becomes the first argument.
    if (!firstArg.isEmpty()) args << firstArg;
    args << QStringLiteral("--home") << settingsOnly.home();
    QCOMPARE(runMainProgram(args, ui, hooks), 0);
    QVERIFY(connected);
    // The fixture has written a settings file, so the program must not ask for the language,
    // unlike in firstStartAsksForLanguage.
    QVERIFY(!languageAsked);
    QCOMPARE(listed, sources);
    QVERIFY(ui.messages.isEmpty());
}

QTEST_MAIN(TestMainWin)
#include "test_mainwin.moc"
