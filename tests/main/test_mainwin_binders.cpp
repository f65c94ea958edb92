// The main window's binders on their own: the controls built as the window builds them, no window
// around them, the hooks recorded. Trigger controls, value labels, the settings selectors' display
// buttons and settings reply, hints and the input filter.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "AcquisitionCycle.h"
#include "CommandSet.h"
#include "DeviceLink.h"
#include "PrmMainMap.h"
#include "ScopeScreen.h"
#include "MainHints.h"
#include "MainLayout.h"
#include "ScopeSettingsBinder.h"
#include "TriggerBinder.h"
#include "ValueLabelsBinder.h"

using namespace varnelta;
using namespace varnelta::mainwin;

namespace {

// The window's controls on a client area of their own, and the scope screen over them.
struct Panel {
    // The menu bar, the client area and the controls built on it hang under window, so Qt's parent
    // ownership frees them when the panel is destroyed. Tests declare the settings (or the cycle
    // that holds them) before the panel, so the reference passed to the screen outlives it.
    explicit Panel(TScopeSettings& set)
    {
        client = new QWidget(&window);
        auto* bar = new QMenuBar(&window);
        buildMainControls(client, bar, ui);
        screen = new TScopeScreen(set, client);
    }
    QWidget window;
    QWidget* client = nullptr;
    MainControls ui;
    TScopeScreen* screen = nullptr;
};

struct HookCounts {
    int recompute = 0;
    int changed = 0;
    int loggerInfo = 0;
};

// The three lambdas fill the hooks by position, so their order must match the members of
// TriggerHooks. They hold n by reference: the counts must be declared before the binder that gets
// the hooks.
TriggerHooks countingHooks(HookCounts& n)
{
    return {[&n] { ++n.recompute; }, [&n] { ++n.changed; }, [&n] { ++n.loggerInfo; }};
}

}  // namespace

// Qt Test runs each private slot as a test of its own, and the _data slot supplies the rows for
// the slot of the same name. Each test builds its own settings, panel and binders, so no state
// passes from one to the next.
class TestMainWinBinders : public QObject {
    Q_OBJECT
private slots:
    void edgeButtonSetsTheSourcesEdge();
    void edgeButtonIgnoredWhileBusy();
    void triggerInfoByMode_data();
    void triggerInfoByMode();
    void sourceListFollowsTheSuperUser();
    void loggerInputAskedOnlyInLoggerMode();
    void measurementLabelsByChannel();
    void releasingTheLastChannelShowsTheOther();
    void settingsReplyShownWithoutSignals();
    void hintOfTheControlUnderTheMouse();
    void keysFilteredOnlyInTheMainWindow();
};

void TestMainWinBinders::edgeButtonSetsTheSourcesEdge()
{
    TScopeSettings set;
    Panel p(set);
    HookCounts n;
    TTriggerBinder t(TriggerControls::of(p.ui), set, *p.screen, countingHooks(n));
    // Mode and source are written straight into the settings after the binder is built. The click
    // must therefore read them when it happens, not keep what they were at construction.
    set.m_iMode = kModeScope;
    set.m_icmbTrigCH = kTrigCH2;
    p.ui.btnFall->click();  // bound by the binder
    QCOMPARE(set.m_iTrigEdge[kTrigCH2], int(kEdgeFall));
    QCOMPARE(set.m_iTrigEdge[kTrigCH1], int(kEdgeRise));  // the other source keeps its edge
    // The label shows the edge of the selected source, here CH2, in spite of the Ch1 in its name.
    QCOMPARE(p.ui.lblTrigCh1K->text(), QStringLiteral("FALL"));
    QCOMPARE(p.ui.lblTrigKind_PreT->text(), QStringLiteral("FALL"));
    QVERIFY(p.ui.btnFall->isChecked());
    QVERIFY(!p.ui.btnRise->isChecked());
    QVERIFY(!p.ui.btnBoth->isChecked());
    // One click must give exactly one recompute and one change notice; a handler connected twice
    // would show here as 2.
    QCOMPARE(n.recompute, 1);
    QCOMPARE(n.changed, 1);
}

void TestMainWinBinders::edgeButtonIgnoredWhileBusy()
{
    TScopeSettings set;
    Panel p(set);
    HookCounts n;
    TTriggerBinder t(TriggerControls::of(p.ui), set, *p.screen, countingHooks(n));
    set.m_iMode = kModeScope;
    // edgeBusyFlag() returns a reference, so the test can stand in for a handler that is still
    // running. The same call is made again once the flag is cleared, which shows that only the
    // flag held the first one back.
    t.edgeBusyFlag() = true;  // another edge handler runs
    t.edgeButtonClick(kEdgeBoth);
    QCOMPARE(set.m_iTrigEdge[kTrigCH1], int(kEdgeRise));
    QCOMPARE(n.recompute, 0);
    QCOMPARE(n.changed, 0);
    t.edgeBusyFlag() = false;
    t.edgeButtonClick(kEdgeBoth);
    QCOMPARE(set.m_iTrigEdge[kTrigCH1], int(kEdgeBoth));
}

void TestMainWinBinders::triggerInfoByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("edge");
    QTest::addColumn<QString>("sourceText");  // empty: the labels stay as they were
    QTest::addColumn<QString>("edgeText");
    QTest::addColumn<bool>("levelShown");
    QTest::addColumn<int>("loggerInfo");
    QTest::newRow("scope CH2 fall") << int(kModeScope) << int(kTrigCH2) << int(kEdgeFall) << "CH2" << "FALL" << true << 0;
    QTest::newRow("pre-trigger EXT both") << int(kModePreTrigger) << int(kTrigEXT) << int(kEdgeBoth) << "EXT" << "BOTH"
                                          << false << 0;
    // In logger mode the binder writes no source or edge text itself and calls the loggerInfo hook
    // once instead.
    QTest::newRow("logger: its own") << int(kModeLogger) << int(kTrigCH1) << int(kEdgeRise) << "" << "" << true << 1;
    QTest::newRow("auto scale: none") << int(kModeAutoScale) << int(kTrigCH1) << int(kEdgeRise) << "" << "" << true << 0;
}

void TestMainWinBinders::triggerInfoByMode()
{
    QFETCH(int, mode);
    QFETCH(int, source);
    QFETCH(int, edge);
    QFETCH(QString, sourceText);
    QFETCH(QString, edgeText);
    QFETCH(bool, levelShown);
    QFETCH(int, loggerInfo);
    TScopeSettings set;
    Panel p(set);
    HookCounts n;
    TTriggerBinder t(TriggerControls::of(p.ui), set, *p.screen, countingHooks(n));
    // Emptied after the binder is built, so that an empty text in a row means SetTrigInfo() left
    // the label alone. The level label is made visible for the same reason: if it is hidden
    // afterwards, the call hid it.
    p.ui.lblTrigCh1T->setText(QString());
    p.ui.lblTrigCh1T_PreT->setText(QString());
    p.ui.lblTrigCh1K->setText(QString());
    p.ui.lblTrigCh1V->setVisible(true);
    set.m_iMode = mode;
    set.m_icmbTrigCH = source;
    // The edge is stored in the slot of the row's source, so a binder that always read CH1's slot
    // would fail the CH2 and EXT rows.
    set.m_iTrigEdge[source] = edge;
    t.SetTrigInfo();
    QCOMPARE(p.ui.lblTrigCh1T->text(), sourceText);
    QCOMPARE(p.ui.lblTrigCh1T_PreT->text(), sourceText);
    QCOMPARE(p.ui.lblTrigCh1K->text(), edgeText);
    // isHidden() is used because the panel's window is never shown: isVisible() would be false for
    // every child, whatever the binder did.
    QCOMPARE(!p.ui.lblTrigCh1V->isHidden(), levelShown);
    QCOMPARE(n.loggerInfo, loggerInfo);
}

void TestMainWinBinders::sourceListFollowsTheSuperUser()
{
    TScopeSettings set;
    Panel p(set);
    HookCounts n;
    TTriggerBinder t(TriggerControls::of(p.ui), set, *p.screen, countingHooks(n));
    set.m_bSuperU = true;
    t.SetTrigCH();
    QCOMPARE(p.ui.cmbTrigCH->count(), 4);
    QCOMPARE(p.ui.cmbTrigCH->itemText(3), QStringLiteral("EXT2"));
    // The source constants serve as list indexes too. With index 3 selected, going back to three
    // entries (0 to 2) leaves the selection without an entry, and SetTrigCH() has to choose
    // another.
    p.ui.cmbTrigCH->setCurrentIndex(kTrigEXT2);
    set.m_bSuperU = false;
    t.SetTrigCH();
    QCOMPARE(p.ui.cmbTrigCH->count(), 3);
    QCOMPARE(p.ui.cmbTrigCH->currentIndex(), int(kTrigEXT));  // EXT2 is gone: EXT instead
}

void TestMainWinBinders::loggerInputAskedOnlyInLoggerMode()
{
    TScopeSettings set;
    Panel p(set);
    auto* start = new QLabel(p.client);
    auto* stop = new QLabel(p.client);
    int asked = 0;
    // The logger input is fetched through a callback, so counting its calls shows whether
    // recompute() needed it: none in scope mode, one in logger mode.
    TValueLabelsBinder labels(ValueLabelControls::of(p.ui, start, stop), set, *p.screen, [&asked] {
        ++asked;
        return TLoggerLabelInput{};
    });
    set.m_iMode = kModeScope;
    labels.recompute();
    QCOMPARE(asked, 0);
    set.m_iMode = kModeLogger;
    labels.recompute();
    QCOMPARE(asked, 1);
    QVERIFY(!p.ui.lblOfsCH1->text().isEmpty());  // the offsets are shown in every mode
}

void TestMainWinBinders::measurementLabelsByChannel()
{
    TScopeSettings set;
    Panel p(set);
    TValueLabelsBinder labels(ValueLabelControls::of(p.ui, nullptr, nullptr), set, *p.screen, {});
    TMeasureLabels m;
    m.ch[0].labels[0] = QStringLiteral("1.00V");
    m.ch[1].labels[2] = QStringLiteral("-0.50V");
    labels.showMeasurements(m);
    QCOMPARE(p.ui.lblMeas[0]->text(), QStringLiteral("1.00V"));
    // The labels of both channels lie in one array, CH2's starting at 8: channel index 1 and label
    // index 2 give 1 * 8 + 2 = 10.
    QCOMPARE(p.ui.lblMeas[10]->text(), QStringLiteral("-0.50V"));  // CH2's third label
    // With a channel index only that channel's labels are emptied; without an argument CH1's go as
    // well.
    labels.clearMeasurements(1);
    QCOMPARE(p.ui.lblMeas[0]->text(), QStringLiteral("1.00V"));
    QVERIFY(p.ui.lblMeas[10]->text().isEmpty());
    labels.clearMeasurements();
    QVERIFY(p.ui.lblMeas[0]->text().isEmpty());
}

void TestMainWinBinders::releasingTheLastChannelShowsTheOther()
{
    TAcquisitionCycle cycle(deviceLibraryLink());
    TScopeSettings& set = cycle.settings();
    Panel p(set);
    HookCounts n;
    TTriggerBinder trigger(TriggerControls::of(p.ui), set, *p.screen, countingHooks(n));
    TValueLabelsBinder labels(ValueLabelControls::of(p.ui, nullptr, nullptr), set, *p.screen, {});
    TMainViewPrm view;
    QList<int> shown;
    int changed = 0;
    // The settings binder works through the trigger and label binders, the view and the cycle by
    // reference, so it is built last and destroyed first.
    TScopeSettingsBinder scope(ScopeSettingsControls::of(p.ui), cycle, *p.screen, view, trigger, labels,
                               ScopeSettingsHooks{[&changed] { ++changed; }, [] {}, [&shown](int d) { shown << d; },
                                                  [](const QString& id) { return id; }});
    set.m_iMode = kModeScope;
    scope.propDispWave(0);  // CH1 only
    QVERIFY(p.ui.btnCh1Disp->isChecked());
    QVERIFY(!p.ui.btnCh2Disp->isChecked());
    p.ui.btnCh1Disp->click();  // the last one released
    // The hook gets the new display choice: 0 is CH1 only, 1 is CH2 only. Releasing CH1 would
    // leave no channel on the screen, so the choice moves from 0 to 1.
    QCOMPARE(shown, QList<int>({0, 1}));
    QCOMPARE(set.m_iDispWave, 1);
    QVERIFY(!p.ui.btnCh1Disp->isChecked());
    QVERIFY(p.ui.btnCh2Disp->isChecked());
    QVERIFY(changed >= 2);

    // While a user command runs the buttons stay as the display shows.
    cycle.uiBusyFlag() = true;
    // A click flips a checkable button before its handler runs. The handler must therefore set CH1
    // back to unchecked, besides not passing on a new choice.
    p.ui.btnCh1Disp->click();
    QCOMPARE(shown.size(), 2);
    QVERIFY(!p.ui.btnCh1Disp->isChecked());
    cycle.uiBusyFlag() = false;
}

void TestMainWinBinders::settingsReplyShownWithoutSignals()
{
    TAcquisitionCycle cycle(deviceLibraryLink());
    TScopeSettings& set = cycle.settings();
    Panel p(set);
    HookCounts n;
    TTriggerBinder trigger(TriggerControls::of(p.ui), set, *p.screen, countingHooks(n));
    TValueLabelsBinder labels(ValueLabelControls::of(p.ui, nullptr, nullptr), set, *p.screen, {});
    TMainViewPrm view;
    TScopeSettingsBinder scope(ScopeSettingsControls::of(p.ui), cycle, *p.screen, view, trigger, labels,
                               ScopeSettingsHooks{[] {}, [] {}, [](int) {}, [](const QString& id) { return id; }});
    set.m_iMode = kModeScope;
    // The source list has to be filled before the selectors are refreshed, as an index can only be
    // selected once its entry exists.
    trigger.SetTrigCH();
    scope.refreshSelectorsFromSettings();
    // activated is the signal for a choice made by the user. A count of 0 shows that the reply
    // from the unit was not taken for a new choice.
    QSignalSpy sourceSpy(p.ui.cmbTrigCH, &QComboBox::activated);
    QSignalSpy rangeSpy(p.ui.cmbCh2V, &QComboBox::activated);
    IReflectView& reply = scope.replyView();
    reply.triggerApplied(kTrigCH2, kEdgeBoth);
    // The first argument is the channel index, so 1 is CH2, and the second is the index in its
    // range list.
    reply.rangeApplied(1, 3);
    QCOMPARE(p.ui.cmbTrigCH->currentIndex(), int(kTrigCH2));
    QCOMPARE(p.ui.lblTrigCh1K->text(), QStringLiteral("BOTH"));
    QCOMPARE(set.m_iTrigEdge[kTrigCH2], int(kEdgeBoth));
    QVERIFY(p.ui.btnBoth->isChecked());
    QCOMPARE(p.ui.cmbCh2V->currentIndex(), 3);
    QCOMPARE(sourceSpy.count(), 0);
    QCOMPARE(rangeSpy.count(), 0);
}

void TestMainWinBinders::hintOfTheControlUnderTheMouse()
{
    TAcquisitionCycle cycle(deviceLibraryLink());
    Panel p(cycle.settings());
    // The first hook turns a message id into text and the second adds a suffix for the control,
    // which gives "text of " + "MSGI0165" + " (more)" in the status bar.
    TMainHints hints(HintControls::of(p.ui), cycle,
                     HintHooks{[](const QString& id) { return QStringLiteral("text of ") + id; },
                               [](QObject*) { return QStringLiteral(" (more)"); }, {}});
    hints.installHints();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(p.ui.cmbSamp, &enter);
    QCOMPARE(p.ui.StatText->text(), QStringLiteral("text of MSGI0165 (more)"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(p.ui.cmbSamp, &leave);
    QVERIFY(p.ui.StatText->text().isEmpty());
    // A control without a hint leaves the status bar alone.
    QApplication::sendEvent(p.ui.lblMsgUp, &enter);
    QVERIFY(p.ui.StatText->text().isEmpty());
}

void TestMainWinBinders::keysFilteredOnlyInTheMainWindow()
{
    TAcquisitionCycle cycle(deviceLibraryLink());
    Panel p(cycle.settings());
    QList<int> editKeys;
    TMainHints hints(HintControls::of(p.ui), cycle,
                     HintHooks{[](const QString& id) { return id; }, {}, [&editKeys](QObject*, QEvent* e) {
                                   // The type is checked before the cast, as an event filter also
                                   // gets events that are not key events.
                                   if (e->type() != QEvent::KeyPress) return false;
                                   const int key = static_cast<QKeyEvent*>(e)->key();
                                   editKeys << key;
                                   return key == Qt::Key_5;  // a time edit takes a digit
                               }});
    QWidget other;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QKeyEvent five(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier);
    // The filter is called directly, with no event delivery. The edit hook is asked first and
    // returns false for Escape, then the filter takes the key itself. For a widget of another
    // window the hook is not asked, so six calls leave four entries in editKeys.
    QVERIFY(hints.eventFilter(p.ui.cmbSamp, &esc));
    QVERIFY(!hints.eventFilter(&other, &esc));  // another window keeps its Escape
    QVERIFY(!hints.eventFilter(p.ui.cmbSamp, &down));
    QVERIFY(hints.eventFilter(p.ui.cmbSamp, &five));
    cycle.uiBusyFlag() = true;
    // The same Down key went through before the busy flag was set. While a command runs the filter
    // takes it, but only in the main window.
    QVERIFY(hints.eventFilter(p.ui.cmbSamp, &down));
    QVERIFY(!hints.eventFilter(&other, &down));
    cycle.uiBusyFlag() = false;
    // Keys swallowed for the main window never reach the time edits.
    QCOMPARE(editKeys, QList<int>({Qt::Key_Escape, Qt::Key_Down, Qt::Key_5, Qt::Key_Down}));
}

// Widgets need a QApplication, which QTEST_MAIN creates before running the tests. The moc file is
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainWinBinders)
#include "test_mainwin_binders.moc"
