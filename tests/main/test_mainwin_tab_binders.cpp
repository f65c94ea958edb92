// The data-logger and pre-trigger tab binders on their own, without the main window: a recording
// host stands for the window. What the binders ask of it (the mode switch, the save dialog of the
// right file kind, the edge buttons) and what they do with its answers; the unit is never
// connected.
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "AcquisitionCycle.h"
#include "DeviceLink.h"
#include "FileDialogs.h"
#include "LoggerTabBinder.h"
#include "MainServices.h"
#include "ModeSwitch.h"
#include "PreTrigTabBinder.h"
#include "ScopeScreen.h"
#include "UiServices.h"
#include "MainLayout.h"

using namespace varnelta;
using namespace varnelta::mainwin;

namespace {

struct RecordingHost : IMainTabHost {
    struct Switch {
        int mode;
        bool menuCommand;
        bool resumed;
    };
    QList<Switch> switches;
    QList<int> dialogKinds;
    QStringList proposedNames;
    QList<bool> edgeButtonsVisible;
    QString answer;  // what the save dialog returns (empty: cancelled)

    QString saveFileName(int kind, const QString& name) override
    {
        dialogKinds.append(kind);
        proposedNames.append(name);
        return answer;
    }
    void recalculateLabels() override {}
    void settingChanged() override {}
    void setKnobPicturesEnabled(bool) override {}
    void setEdgeButtonsVisible(bool on) override { edgeButtonsVisible.append(on); }
    void showDispWave(int) override {}
    void refillTimeBases() override {}
    void showTrigInfo() override {}
    void switchMode(int mode, bool menuCommand, bool resumed) override { switches.append({mode, menuCommand, resumed}); }
    bool closing() const override { return false; }
};

// The controls of a main window's client area and both binders on them.
struct Tabs {
    QTemporaryDir dir;
    TScriptedUiServices ui;
    MainServices svc{ui, deviceLibraryLink()};
    TAcquisitionCycle cycle{svc.link()};
    QWidget client;
    QMenuBar menuBar;
    MainControls c;
    RecordingHost host;
    TScopeScreen* screen = nullptr;
    std::unique_ptr<TLoggerTabBinder> logger;
    std::unique_ptr<TPreTrigTabBinder> preTrig;

    Tabs()
    {
        svc.fastWaits = true;
        buildMainControls(&client, &menuBar, c);
        screen = new TScopeScreen(cycle.settings(), &client);
        logger = std::make_unique<TLoggerTabBinder>(svc, host, c, cycle, *screen, dir.path() + QLatin1Char('/'));
        preTrig = std::make_unique<TPreTrigTabBinder>(svc, host, c, cycle, *screen);
        logger->connectSignals();
    }
};

}  // namespace

class TestMainTabBinders : public QObject {
    Q_OBJECT
private slots:
    // The mode menu items and the resume at connection go to the window's one mode switch.
    void modeSwitchGoesToHost_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("menuCommand");
        QTest::addColumn<bool>("resumed");
        QTest::newRow("logger menu") << 0 << int(kModeLogger) << true << false;
        QTest::newRow("pre-trigger menu") << 1 << int(kModePreTrigger) << true << false;
        QTest::newRow("pre-trigger resume") << 2 << int(kModePreTrigger) << false << true;
    }
    void modeSwitchGoesToHost()
    {
        QFETCH(int, action);
        QFETCH(int, mode);
        QFETCH(bool, menuCommand);
        QFETCH(bool, resumed);
        Tabs t;
        // Online the cycle enables the mode menu items.
        t.c.mnuLogger->setEnabled(true);
        t.c.mnuPreT->setEnabled(true);
        if (action == 0)
            t.c.mnuLogger->trigger();
        else if (action == 1)
            t.c.mnuPreT->trigger();
        else
            t.preTrig->resume();
        QCOMPARE(t.host.switches.size(), 1);
        QCOMPARE(t.host.switches[0].mode, mode);
        QCOMPARE(t.host.switches[0].menuCommand, menuCommand);
        QCOMPARE(t.host.switches[0].resumed, resumed);
    }

    // Record without repetition: the window's save dialog for logger data, with a name of the
    // date and time; cancelled, nothing starts and the record button can be pressed again.
    void recordAsksForLoggerFile()
    {
        Tabs t;
        t.logger->propcmbDAQPat(0);
        t.logger->controls().txtMeasTime->setText(QStringLiteral("10"));
        t.logger->controls().cmbMeasTimeU->setCurrentIndex(1);  // sec
        t.logger->controls().btnRec->click();
        QCOMPARE(t.host.dialogKinds, QList<int>{kSaveLoggerData});
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}$")).match(t.host.proposedNames.value(0)).hasMatch());
        QVERIFY(!t.logger->run().running());
        QVERIFY(t.logger->controls().btnRec->isEnabled());
        QVERIFY(t.ui.messages.isEmpty());
    }

    // Read-out: the window's save dialog for pre-trigger data; cancelled, the tab stays as it was.
    void readOutAsksForPreTrigFile()
    {
        Tabs t;
        t.preTrig->controls().btnPreTRead->setEnabled(true);
        t.preTrig->btnPreTReadClick();
        QCOMPARE(t.host.dialogKinds, QList<int>{kSavePreTrigData});
        QCOMPARE(t.preTrig->propPreTStatus(), int(kPreTIdle));
        QVERIFY(t.c.mnuMode->menuAction()->isEnabled());
        QVERIFY(t.ui.messages.isEmpty());
    }

    // The logging pattern decides which trigger group can be set; without triggers the
    // oscilloscope's edge buttons are hidden through the window.
    void patternEnablesGroups_data()
    {
        QTest::addColumn<int>("pattern");
        QTest::addColumn<bool>("trigSet");
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("edgesHidden");
        QTest::newRow("no trigger") << 0 << false << false << false << true;
        QTest::newRow("start trigger") << 1 << false << true << false << false;
        QTest::newRow("stop trigger") << 2 << false << false << true << false;
        QTest::newRow("both, start being set") << 3 << true << true << false << false;
    }
    void patternEnablesGroups()
    {
        QFETCH(int, pattern);
        QFETCH(bool, trigSet);
        QFETCH(bool, start);
        QFETCH(bool, stop);
        QFETCH(bool, edgesHidden);
        Tabs t;
        t.logger->settings().m_icmbTrigSet = 0;
        t.logger->propcmbDAQPat(pattern);
        const LoggerControls& c = t.logger->controls();
        QCOMPARE(c.cmbTrigSet->isEnabled(), trigSet);
        QCOMPARE(c.grp[0].btnEdge[0]->isEnabled(), start);
        QCOMPARE(c.grp[0].cmbCH->isEnabled(), start);
        QCOMPARE(c.grp[1].btnEdge[0]->isEnabled(), stop);
        QCOMPARE(c.grp[1].cmbCH->isEnabled(), stop);
        QCOMPARE(t.host.edgeButtonsVisible.contains(false), edgesHidden);
    }

    // Keys in the measurement time: digits are typed, a decimal point is refused with a warning,
    // other characters are swallowed.
    void timeEditKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<int>("warnings");
        QTest::newRow("digit") << int(Qt::Key_5) << QStringLiteral("5") << false << 0;
        QTest::newRow("decimal point") << int(Qt::Key_Period) << QStringLiteral(".") << true << 1;
        QTest::newRow("letter") << int(Qt::Key_A) << QStringLiteral("a") << true << 0;
    }
    void timeEditKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(bool, consumed);
        QFETCH(int, warnings);
        Tabs t;
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCOMPARE(t.logger->editEvent(t.logger->controls().txtMeasTime, &e), consumed);
        QCOMPARE(int(t.ui.messages.size()), warnings);
        for (const auto& m : t.ui.messages) QCOMPARE(m.icon, MsgIcon::Warning);
        // Events of other controls are not the binder's.
        QVERIFY(!t.logger->editEvent(t.logger->controls().btnRec, &e));
    }

    // Leaving pre-trigger mode hides its buttons and notes and gives the trigger list back.
    void leavingPreTrigger()
    {
        Tabs t;
        const PreTrigControls& p = t.preTrig->controls();
        for (QWidget* w : std::initializer_list<QWidget*>{p.btnPreTStart, p.btnPreTRead, p.lblPreTMsg1}) w->show();
        t.c.cmbTrigCH->setEnabled(false);
        TModeView v;
        v.accepted = true;
        v.mode = kModeScope;
        v.previous = kModePreTrigger;
        v.leftPreTrigger = true;
        t.preTrig->modeSwitched(v);
        for (QWidget* w : std::initializer_list<QWidget*>{p.btnPreTStart, p.btnPreTRead, p.lblPreTMsg1})
            QVERIFY(w->isHidden());
        QVERIFY(t.c.cmbTrigCH->isEnabled());
    }
};

QTEST_MAIN(TestMainTabBinders)
#include "test_mainwin_tab_binders.moc"
