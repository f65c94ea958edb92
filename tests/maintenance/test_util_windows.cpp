// The maintenance tool's windows on the simulated unit (offscreen, scripted dialogs).
#include <csignal>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>

#include "DeviceLink.h"
#include "SingleInstance.h"
#include "SuperAdm.h"
#include "UtilProgram.h"
#include "SimControl.h"
#include "userMode.h"

using namespace varnelta;
using namespace varnelta::maintenance;
using varnelta::maintenance::testing::Sim;

namespace {


// A tool window on the simulated unit in a program folder of its own.
struct Tool {
    QTemporaryDir home;
    TScriptedUiServices ui;
    TUtilUnitPort port;
    TLocale locale{TProgramKind::Maintenance};
    std::unique_ptr<TMainteContext> ctx;
    // Declared last so that it is the first member to go: the window is built on ctx, and ctx on
    // the port, locale and ui above it.
    std::unique_ptr<TfrmMainteBase> w;

    // Lays out the program folder and powers the simulated unit on, but opens neither port nor
    // window; open() does that. A test that starts the program through runUtilProgram uses only
    // this much. The folder is temporary and belongs to this object, so trims stored in one test
    // do not reach the next.
    explicit Tool(const char* signalText, const QString& language = QStringLiteral("English"),
                  const QByteArray& langText = {})
    {
        QDir(home.path()).mkpath(QStringLiteral("Lang"));
        QFile::copy(QStringLiteral(VARNELTA_LANG_DIR "/English.lang"), home.filePath(QStringLiteral("Lang/English.lang")));
        // With langText empty nothing is written, so a language other than English leaves the
        // settings naming a language that has no file. The test with "Klingon" is built on this.
        if (!langText.isEmpty()) {
            QFile f(home.filePath(QStringLiteral("Lang/") + language + QStringLiteral(".lang")));
            f.open(QIODevice::WriteOnly);
            f.write(langText);
        }
        QFile prm(home.filePath(QStringLiteral("PRMMainte.vqz")));
        prm.open(QIODevice::WriteOnly);
        prm.write((language + QStringLiteral("\r\n")).toUtf8());
        prm.close();
        // Both variables are set before the reset because the unit powers on from its state file
        // at reset. setenv copies its text, so the temporary byte array may go at the end of the
        // line.
        setenv("VARNELTA_SIM_STATE", home.filePath(QStringLiteral("unit.state")).toLocal8Bit().constData(), 1);
        setenv("VARNELTA_SIM", signalText, 1);
        Sim::get().reset();
        locale.SetLangTable();
    }
    ~Tool()
    {
        // The body of a destructor runs before the members are destroyed, so without this line the
        // port would be closed under a window that still exists.
        w.reset();
        port.close();
    }
    QString appPath() const { return home.path() + QLatin1Char('/'); }

    // False means only that the port did not open. A language file that is not there does not fail
    // the call: bExist goes into the context and the window deals with it, as the last test
    // checks.
    bool open(bool admin)
    {
        bool right = true;
        const TParamFiles lang = locale.GetLangFile(appPath(), &right);
        if (port.open() != 0)
            return false;
        ctx.reset(new TMainteContext{port, locale, ui, appPath(), lang.path, lang.LocaleKind, lang.bExist});
        if (admin) {
            // The derived pointer is kept for the calls below, while w owns the window from the
            // next line on. waitScale is zeroed before FormCreate, so no part of the window's
            // set-up runs with the default scale.
            auto* a = new TfrmSuperAdm(*ctx);
            w.reset(a);
            a->waitScale = 0;
            a->FormCreate();
        } else {
            auto* u = new TfrmUser(*ctx);
            w.reset(u);
            u->waitScale = 0;
            u->FormCreate();
        }
        w->show();
        QCoreApplication::processEvents();  // FormShow
        // Drops what opening the window sent to the unit, so that a test's log starts with the
        // commands of its own action and an empty log means nothing was sent.
        Sim::get().takeLog();
        return true;
    }
    QString text(const char* id) { return locale.LookupMsg(id); }
    // Clicks start and waits up to 60 s for the run's end; false means the signal did not come.
    // The answer to the confirmation must be queued beforehand, since it is asked during the
    // click. Tests in which no run starts click the button themselves, as waiting here would use
    // up the whole time.
    bool runAndWait()
    {
        QSignalSpy ended(w.get(), &TfrmMainteBase::adjustmentEnded);
        w->btnAdjStart->click();
        return ended.wait(60000);
    }
};

}  // namespace

// Each test slot builds its own Tool, so the order of the slots does not matter, apart from
// initTestCase, which Qt Test runs once before the others.
class TestUtilWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Static so that the folder outlives this function; a local one would be deleted on
        // return, with the variable still naming it.
        static QTemporaryDir runtime;
        qputenv("VARNELTA_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }

    // The pointer over a button puts its hint into the status line; leaving clears it.
    void buttonHintsInTheStatusLine()
    {
        Tool t("ch1=dc:0;ch2=dc:0;noise=0;timescale=1000");
        QVERIFY(t.open(true));
        auto* adm = static_cast<TfrmSuperAdm*>(t.w.get());
        const struct {
            QPushButton* button;
            const char* hint;
        } cases[] = {
            {adm->btnAdjStart, "The automatic offset adjustment processing is started"},
            {adm->btnAdjEnd, "The automatic offset adjustment processing is interrupted"},
            {adm->btnReset, "It is set in the state of the factory shipment"},
            {adm->btnExit, "Close the application"},
        };
        for (const auto& c : cases) {
            QVERIFY(c.button);
            // The events are sent, not posted: the label has changed by the time sendEvent
            // returns, and the test needs neither a real pointer nor an event loop.
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(c.button, &enter);
            QCOMPARE(adm->lblStatHint->text(), QString::fromLatin1(c.hint));
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(c.button, &leave);
            QVERIFY(adm->lblStatHint->text().isEmpty());
        }
    }

    void adminRunsOnlyTheCheckedRangeAndTheButtonsWaitForTheWorker()
    {
        Tool t("ch1=dc:0;ch2=dc:0;noise=0;timescale=1000;ofserr1=6");
        QVERIFY(t.open(true));
        auto* adm = static_cast<TfrmSuperAdm*>(t.w.get());
        for (QCheckBox* c : adm->chkRange)
            c->setChecked(false);
        adm->findChild<QCheckBox*>(QStringLiteral("chk100mV_1a"))->setChecked(true);
        t.ui.queueAnswer(MsgAnswer::Yes);
        // Starts as true so that the test also fails when the final message never appears. The
        // hook sees the opening question too, hence the comparison with the text of MSGI0503.
        bool enabledAtMessage = true;
        t.ui.onMessage = [&](const TScriptedUiServices::ShownMessage& m) {
            if (m.text == t.text("MSGI0503"))
                enabledAtMessage = adm->btnAdjStart->isEnabled() || adm->btnReset->isEnabled() ||
                                   adm->btnExit->isEnabled() || adm->chkRange[3]->isEnabled();
        };
        QVERIFY(t.runAndWait());
        QCOMPARE(t.ui.messages.size(), 2);
        QCOMPARE(t.ui.messages[0].buttons, MsgButtons::YesNo);
        QCOMPARE(t.ui.messages[0].caption, t.text("MSGI0500") + QStringLiteral(" ?"));
        QCOMPARE(t.ui.messages[1].text, t.text("MSGI0503"));
        QVERIFY2(!enabledAtMessage, "start, reset, exit and the boxes wait for the worker's end");
        // One checked box gives one round of MO, OT, OR and OJ, then MW and MT to store. The first
        // MW comes ahead of the adjustment sequence proper, which begins with MO.
        QCOMPARE(Sim::get().takeLog(),
                 QStringList({"MW", "MO100330000", "OT200000", "OR", "OJ5", "MW", "MT"}));
        QVERIFY(adm->btnAdjStart->isEnabled());
        QVERIFY(adm->btnExit->isEnabled());
        QVERIFY(!adm->btnAdjEnd->isEnabled());
        QVERIFY(adm->chkRange[0]->isEnabled());
        QCOMPARE(adm->GaugeAdjProgBar->value(), 1);
        QCOMPARE(adm->GaugeSyscopy->value(), 1);
        QCOMPARE(adm->lblAdjStat->text(), QStringLiteral("(CH1:100mV)"));
        // The unit reads 0 V at row 128 now.
        t.port.sendCommand(QStringLiteral("MO100338080"));
        t.port.sendCommand(QStringLiteral("OR"));
        // At timescale=1000 these 5 ms are about 5 s on the unit's clock, time for the acquisition
        // started by OR to finish before its data are fetched.
        QTest::qWait(5);
        t.port.usb().DataGet(QStringLiteral("OG"));
        // The command above set both positions to hexadecimal 80, which is 128, so an input of 0 V
        // must read exactly that row once the offset error of 6 is trimmed away. The cast gives
        // QCOMPARE two values of the same type.
        QCOMPARE(int(t.port.usb().m_RawCH1[0]), 128);
    }

    void adminWithNothingCheckedAsksNothing()
    {
        Tool t("noise=0;timescale=1000");
        QVERIFY(t.open(true));
        auto* adm = static_cast<TfrmSuperAdm*>(t.w.get());
        for (QCheckBox* c : adm->chkRange)
            c->setChecked(false);
        adm->btnAdjStart->click();
        // Comparing the whole list also shows that no confirmation was asked. No answer is queued
        // for one.
        QCOMPARE(t.ui.messageTexts(), QStringList{t.text("MSGI0507")});
        QVERIFY(Sim::get().takeLog().isEmpty());
    }

    void userRunRefusedOnTheThirdRangeStillStores()
    {
        // Only the range with index 2 of channel 1 gets the large error of 50, so two ranges
        // succeed before the refusal. That is why OJ1 is counted three times while the gauge stops
        // at 2 of 16.
        Tool t("ch1=dc:0;ch2=dc:0;noise=0;timescale=1000;ofserr1.2=50");
        QVERIFY(t.open(false));
        t.ui.queueAnswer(MsgAnswer::Yes);
        QVERIFY(t.runAndWait());
        QCOMPARE(t.ui.messages.last().text, t.text("MSGE0501"));
        QCOMPARE(t.ui.messages.last().icon, MsgIcon::Error);
        const QStringList log = Sim::get().takeLog();
        QCOMPARE(log.count(QStringLiteral("OJ1")), 3);
        // MW and MT at the very end show that the refusal still leads to the store, which keeps
        // the two ranges already adjusted.
        QCOMPARE(log.mid(log.size() - 2), QStringList({"MW", "MT"}));
        QVERIFY(t.w->btnAdjStart->isEnabled());
        QCOMPARE(t.w->GaugeAdjProgBar->value(), 2);
        QCOMPARE(t.w->GaugeAdjProgBar->maximum(), 16);
    }

    // A refusal number the tool does not know: the message names the range and the unit's answer,
    // even an answer that holds a place mark of its own.
    void unknownAnswerIsShownWithRangeAndAnswer()
    {
        Tool t("noise=0;timescale=1000");
        QVERIFY(t.open(false));
        t.w->ShowMessage({QStringLiteral("MSGE0900"), true, {QStringLiteral("CH1:500mV"), QStringLiteral("Y7")}});
        // The answer's own %1 must come out as it is. If the text were scanned again after the
        // answer was put in, the mark could be taken for a place to fill.
        t.w->ShowMessage({QStringLiteral("MSGE0900"), true, {QStringLiteral("CH2:1V"), QStringLiteral("Y%1")}});
        QCOMPARE(t.ui.messageTexts(),
                 QStringList({QStringLiteral("The offset adjustment ended at CH1:500mV: the unit gave the answer \"Y7\", "
                                             "which this tool does not know. The ranges adjusted before it were stored"),
                              QStringLiteral("The offset adjustment ended at CH2:1V: the unit gave the answer \"Y%1\", "
                                             "which this tool does not know. The ranges adjusted before it were stored")}));
        QCOMPARE(t.ui.messages[0].icon, MsgIcon::Error);
        QCOMPARE(t.ui.messages[0].caption, t.text("CAPT0001"));
    }

    void confirmationAnsweredNoSendsNothing()
    {
        Tool t("noise=0;timescale=1000");
        QVERIFY(t.open(false));
        t.ui.queueAnswer(MsgAnswer::No);
        t.w->btnAdjStart->click();
        QVERIFY(Sim::get().takeLog().isEmpty());
        QVERIFY(t.w->btnAdjStart->isEnabled());
    }

    void factoryResetShowsTheProgressAndFinishes()
    {
        Tool t("noise=0;timescale=1000");
        QVERIFY(t.open(false));
        t.ui.queueAnswer(MsgAnswer::Ok);
        t.w->btnReset->click();
        // The checks follow the click without waiting, so the whole reset has to run inside the
        // click handler. The two messages are the question and the final report.
        QCOMPARE(t.ui.messages.size(), 2);
        QCOMPARE(t.ui.messages[0].buttons, MsgButtons::OkCancel);
        QCOMPARE(t.ui.messages[1].text, t.text("MSGI0501"));
        const QStringList log = Sim::get().takeLog();
        QCOMPARE(log.first(), QStringLiteral("TI"));
        QCOMPARE(log.count(QStringLiteral("TL")), 8);
        // The gauge follows the digit in the unit's answers to TL, which runs from 1 to 8, so it
        // ends at 8 after eight commands.
        QCOMPARE(t.w->GaugeSyscopy->value(), 8);
        QVERIFY(t.w->btnReset->isEnabled());
        QVERIFY(!t.w->m_bResetE2PROM);
    }

    void escapeDoesNothing()
    {
        Tool t("noise=0;timescale=1000");
        QVERIFY(t.open(false));
        // Qt's own dialogs close on Escape by default; this window must stay open.
        QTest::keyClick(t.w.get(), Qt::Key_Escape);
        QVERIFY(t.w->isVisible());
    }

    void languageFileRelabelsTheGauges()
    {
        // CAPT0002 is present but empty: that label falls back to the built-in text while its
        // neighbours take theirs from the file, and no message is shown about it.
        Tool t("noise=0;timescale=1000", QStringLiteral("Test"),
               "[MAIN_MENU]\nMNUL0001=Sprache\n[MAINTE_FORM]\nCAPT0001=Abgleich\nCAPT0002=\nCAPT0003=Werksdaten\n");
        QVERIFY(t.open(false));
        QCOMPARE(t.w->Label1->text(), QStringLiteral("Abgleich"));
        QCOMPARE(t.w->Label2->text(), QStringLiteral("EEPROM Write"));
        QCOMPARE(t.w->Label3->text(), QStringLiteral("Werksdaten"));
        QCOMPARE(t.w->mnuLang->title(), QStringLiteral("Sprache"));
        QVERIFY(t.ui.messages.isEmpty());
    }

    void closeWritesTheLanguageChosenInTheMenu()
    {
        Tool t("noise=0;timescale=1000");
        QVERIFY(t.open(false));
        QFile::copy(t.home.filePath(QStringLiteral("Lang/English.lang")), t.home.filePath(QStringLiteral("Lang/Zulu.lang")));
        // The entry is added by hand, so last() is Zulu whatever else the menu lists, and
        // MenuItemClick is called directly in place of a real menu selection.
        t.w->mnuLang->addAction(QStringLiteral("Zulu"));
        t.w->MenuItemClick(t.w->mnuLang->actions().last());
        QCOMPARE(t.ui.messageTexts(), QStringList{t.text("MSGI0104")});
        t.w->close();
        QFile prm(t.home.filePath(QStringLiteral("PRMMainte.vqz")));
        QVERIFY(prm.open(QIODevice::ReadOnly));
        // The same form the Tool constructor writes: the language name followed by CR LF.
        QCOMPARE(prm.readAll(), QByteArray("Zulu\r\n"));
    }

    void startUpCaptionAndSingleInstance()
    {
        Tool t("noise=0;timescale=1000");
        QString caption;
        UtilHooks hooks;
        hooks.onWindow = [&](TfrmMainteBase& w) { caption = w.windowTitle(); };
        // Returns at once in place of the event loop, so runUtilProgram goes through its start and
        // its end without anyone closing the window. The caption is caught by the window hook.
        hooks.exec = [] { return 0; };
        const QStringList args{QStringLiteral("ZELK72P_Util"), QStringLiteral("--home"), t.home.path(),
                               QStringLiteral("-pkYoz")};
        QCOMPARE(runUtilProgram(args, t.ui, deviceLibraryLink(), hooks), 0);
        QCOMPARE(caption, QStringLiteral("VARNELTA - Maintenance - Version 1.0.0 - F/W 1.3.0"));

        // Holding the guard under the main program's name makes the tool refuse to start. The
        // return value is 0 in both runs, so the cleared caption staying empty is what shows that
        // no window was made.
        SingleInstanceGuard mainProgram{QStringLiteral("ZELK72P HOBRIN TALVE")};
        QVERIFY(mainProgram.tryAcquire());
        caption.clear();
        QCOMPARE(runUtilProgram(args, t.ui, deviceLibraryLink(), hooks), 0);
        QVERIFY(caption.isEmpty());
        QCOMPARE(t.ui.messages.last().text, QStringLiteral("this program has already been started"));
    }

    // SIGTERM (a session's logout, `kill`) closes the tool like its close button: the event loop
    // ends normally and the close writes the language chosen in the menu.
    void terminateSignalClosesTheToolLikeItsCloseButton()
    {
        Tool t("noise=0;timescale=1000");
        QFile::copy(t.home.filePath(QStringLiteral("Lang/English.lang")), t.home.filePath(QStringLiteral("Lang/Zulu.lang")));
        UtilHooks hooks;
        hooks.onWindow = [&](TfrmMainteBase& w) {
            w.mnuLang->addAction(QStringLiteral("Zulu"));
            w.MenuItemClick(w.mnuLang->actions().last());
        };
        // The signal is raised after the window exists but before the loop runs, so the request to
        // close must still take effect once exec() starts; otherwise the loop would not end.
        // Without a handler in place, SIGTERM would end the test program itself.
        hooks.exec = [] {
            ::raise(SIGTERM);
            return QApplication::exec();
        };
        const QStringList args{QStringLiteral("ZELK72P_Util"), QStringLiteral("--home"), t.home.path()};
        QCOMPARE(runUtilProgram(args, t.ui, deviceLibraryLink(), hooks), 0);
        QFile prm(t.home.filePath(QStringLiteral("PRMMainte.vqz")));
        QVERIFY(prm.open(QIODevice::ReadOnly));
        QCOMPARE(prm.readAll(), QByteArray("Zulu\r\n"));
    }

    void missingLanguageFileRefusesTheStartAndKeepsTheSettingsAside()
    {
        Tool t("noise=0;timescale=1000", QStringLiteral("Klingon"));
        QVERIFY(t.open(false));
        // The window is shown first and goes away from the event loop, so the check is repeated
        // for a while instead of made once.
        QTRY_VERIFY(!t.w->isVisible());
        QCOMPARE(t.ui.messageTexts(), QStringList{t.text("MSGE0101")});
        // The settings are moved, not copied: the old name must be gone and the .bak file there,
        // so the next start does not meet the same unusable language name.
        QVERIFY(!QFile::exists(t.home.filePath(QStringLiteral("PRMMainte.vqz"))));
        QVERIFY(QFile::exists(t.home.filePath(QStringLiteral("PRMMainte.vqz.bak"))));
    }
};

// Supplies main() with the application object and runs the slots. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestUtilWindows)
#include "test_util_windows.moc"
