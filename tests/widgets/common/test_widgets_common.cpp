// Qt Test (offscreen): UI services, file dialogs by kind, language dialog, splash window.
#include "DialogLANG.h"
#include "FileDialogs.h"
#include "PrmFile.h"
#include "QtUiServices.h"
#include "Splash.h"
#include "SystemInfo.h"
#include "UiServices.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace varnelta;

namespace {

// A message table with a few texts; ids it does not know give an empty text.
QString lookup(const QString& id)
{
    // Built once and then shared by the whole run. The MSGI0000 and DLGT0006 entries are German so
    // that a text taken from this table can be told apart from the built-in English ones, "Load
    // configuration ..." and "Export configuration", which the tests with an empty lookup expect.
    static const QHash<QString, QString> texts{
        {"CAPT0001", "VARNELTA"},
        {"CAPT0007", "VARNELTA - Waveform Analyzer"},
        {"MSGI0102", "Export completion"},
        {"MSGE0005", "The last status was not able to write the parameter file"},
        {"MSGE0102", "The export failed"},
        {"MSGI0302", "May I start Pre-Trigger"},
        {"MSGE0734", "The selected file was not found"},
        {"MSGI0000", "Konfiguration laden ..."},
        {"DLGT0006", "Konfiguration exportieren"},
    };
    return texts.value(id);
}

// Opens without the text flag, so \r\n reaches the comparisons unchanged. A file that cannot be
// opened reads as empty, just like an empty one; where the difference matters, ask QFile::exists.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the file, or cuts an existing one to zero length; the destructor closes it. A failing
// QVERIFY here marks the test as failed but returns only from this helper, so the calling test
// runs on.
void touch(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs each as a test, in the order
// declared. Each test builds its own services, dialogs and temporary folders, so none depends on
// what an earlier one left.
class TestWidgetsCommon : public QObject {
    Q_OBJECT
private slots:
    void messageBoxesById();
    void messageBoxesByName();
    void messageBoxesByTextId();
    void scriptedAnswersAndDialogs();
    // Not a test itself: the _data suffix ties it to fileDialogKinds, which runs once for each row
    // added here.
    void fileDialogKinds_data();
    void fileDialogKinds();
    void fileDialogUnknownKindAndNames();
    void qtMessageBoxReturnsTheButtonPressed();
    void languageDialogListsLangFiles();
    void languageDialogFirstStartWritesDefaults();
    void languageDialogOtherProgramsAndCancel();
    void languageDialogSkippedWhenSettingsExist();
    void languageDialogWriteFailure();
    void mainSplashProgressAndVersion();
    void analyzerSplashClosesAfterTimer();
};

// A number becomes an id of four digits behind a group prefix, so 102 is MSGI0102 for the
// information calls and MSGE0102 for the error calls. The alert calls change only the icon:
// SendAlertMsg(5) shows the text of MSGE0005, SendInfoAlertMsg(102) that of MSGI0102, both as
// warnings.
void TestWidgetsCommon::messageBoxesById()
{
    TScriptedUiServices ui;
    TMessageBoxes boxes(ui, lookup);
    boxes.SendInfoMsg(102);
    boxes.SendErrMsg(102);
    boxes.SendAlertMsg(5);
    boxes.SendInfoAlertMsg(102);
    // The optional detail goes on a line of its own below the looked-up text.
    boxes.SendErrMsg(102, "No space left on device");
    QCOMPARE(ui.messages.size(), 5);
    const struct {
        MsgIcon icon;
        const char* text;
    } expected[] = {
        {MsgIcon::Information, "Export completion"},
        {MsgIcon::Error, "The export failed"},
        {MsgIcon::Warning, "The last status was not able to write the parameter file"},
        {MsgIcon::Warning, "Export completion"},
        {MsgIcon::Error, "The export failed\nNo space left on device"},
    };
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(ui.messages[i].icon, expected[i].icon);
        QCOMPARE(ui.messages[i].text, QString(expected[i].text));
        QCOMPARE(ui.messages[i].caption, QString("VARNELTA"));
        QCOMPARE(ui.messages[i].buttons, MsgButtons::Ok);
    }
    QCOMPARE(TMessageBoxes::infoId(7), QString("MSGI0007"));
    QCOMPARE(TMessageBoxes::errId(1234), QString("MSGE1234"));

    TScriptedUiServices aui;
    // The third argument names the caption's id in place of the default, which gives the text of
    // CAPT0001. In SendMsgBox the number alone picks the icon (1 error, 2 warning, 0 information),
    // even though the id belongs to the MSGE group.
    TMessageBoxes analyzer(aui, lookup, "CAPT0007");
    analyzer.SendMsgBox("MSGE0734", 1);
    analyzer.SendMsgBox("MSGE0734", 2);
    analyzer.SendMsgBox("MSGE0734", 0);
    QCOMPARE(aui.messages[0].icon, MsgIcon::Error);
    QCOMPARE(aui.messages[1].icon, MsgIcon::Warning);
    QCOMPARE(aui.messages[2].icon, MsgIcon::Information);
    QCOMPARE(aui.messages[0].caption, QString("VARNELTA - Waveform Analyzer"));
}

// The named ids show the same boxes as their numbers: the icon from the call, the text of the
// name's code.
void TestWidgetsCommon::messageBoxesByName()
{
    TScriptedUiServices ui;
    TMessageBoxes boxes(ui, lookup);
    boxes.SendInfoMsg(MsgIds::SettingsExported);
    boxes.SendErrMsg(MsgIds::SettingsExportFileHeld, "No space left on device");
    boxes.SendAlertMsg(MsgIds::SettingsHeldAtExit);
    // The name brings only the text. This question appears as a warning because of the call used;
    // boxes.ask() shows the same text with the question icon.
    boxes.SendInfoAlertMsg(MsgIds::PreTrigStartQuestion);
    QCOMPARE(ui.messages.size(), 4);
    const struct {
        MsgIcon icon;
        const char* text;
    } expected[] = {
        {MsgIcon::Information, "Export completion"},
        {MsgIcon::Error, "The export failed\nNo space left on device"},
        {MsgIcon::Warning, "The last status was not able to write the parameter file"},
        {MsgIcon::Warning, "May I start Pre-Trigger"},
    };
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(ui.messages[i].icon, expected[i].icon);
        QCOMPARE(ui.messages[i].text, QString(expected[i].text));
        QCOMPARE(ui.messages[i].caption, QString("VARNELTA"));
    }
    // text() resolves a name without an icon or buttons. In this table only MSGE0734 has this
    // text, so the name must stand for the error group as well as the number.
    QCOMPARE(boxes.text(MsgIds::RecordingNotFound), QString("The selected file was not found"));
}

// An id held as text shows its own text with the icon given; its group says information or not.
void TestWidgetsCommon::messageBoxesByTextId()
{
    TScriptedUiServices ui;
    TMessageBoxes boxes(ui, lookup);
    // An MSGI id with a warning icon: the icon is never derived from the id here, so the caller's
    // choice must come through.
    boxes.SendMsg(MsgIcon::Warning, "MSGI0102");
    boxes.SendMsg(MsgIcon::Error, "MSGE0102", "No space left on device");
    QCOMPARE(ui.messages.size(), 2);
    QCOMPARE(ui.messages[0].icon, MsgIcon::Warning);
    QCOMPARE(ui.messages[0].text, QString("Export completion"));
    QCOMPARE(ui.messages[1].icon, MsgIcon::Error);
    QCOMPARE(ui.messages[1].text, QString("The export failed\nNo space left on device"));
    QCOMPARE(ui.messages[1].caption, QString("VARNELTA"));

    // The decision rests on the id's prefix and not on the table: MSGI0705 counts as information
    // although lookup has no text for it, and CAPT0001 does not although it has one.
    const struct {
        const char* id;
        bool info;
    } groups[] = {{"MSGI0705", true}, {"MSGI0000", true}, {"MSGE0600", false}, {"MSGE0015", false}, {"CAPT0001", false}};
    for (const auto& g : groups)
        QCOMPARE(TMessageBoxes::isInfoId(g.id), g.info);
}

void TestWidgetsCommon::scriptedAnswersAndDialogs()
{
    TScriptedUiServices ui;
    TMessageBoxes boxes(ui, lookup);
    // Answers are used up one per box, so the first ask() takes this Ok and the second finds the
    // queue empty.
    ui.queueAnswer(MsgAnswer::Ok);
    QCOMPARE(boxes.ask("MSGI0302", MsgButtons::OkCancel, MsgAnswer::Cancel), MsgAnswer::Ok);
    // An empty queue answers the default button.
    QCOMPARE(boxes.ask("MSGI0302", MsgButtons::OkCancel, MsgAnswer::Cancel), MsgAnswer::Cancel);
    QCOMPARE(ui.messages[0].answer, MsgAnswer::Ok);
    QCOMPARE(ui.messages[1].icon, MsgIcon::Question);
    QCOMPARE(ui.messageTexts(), QStringList({"May I start Pre-Trigger", "May I start Pre-Trigger"}));

    // The counter proves that the callback ran at all; without it, the comparison inside the
    // lambda could be skipped unnoticed. The callback runs before SendInfoMsg returns, so the
    // count can be checked straight after.
    int seen = 0;
    ui.onMessage = [&](const TScriptedUiServices::ShownMessage& m) {
        ++seen;
        QCOMPARE(m.text, QString("Export completion"));
    };
    boxes.SendInfoMsg(102);
    QCOMPARE(seen, 1);

    // Files and folders wait in separate queues. The third fileDialog call finds no file left and
    // reports a cancel, yet does not take the queued folder, which folderDialog still receives. A
    // queued nullopt is a deliberate cancel.
    ui.queueFile(QString("/tmp/a.osc"));
    ui.queueFile(std::nullopt);
    ui.queueFolder(QString("/tmp/store"));
    const FileDialogSpec spec = SaveDlgBoxInit(4, lookup);
    QCOMPARE(ui.fileDialog(spec), std::optional<QString>("/tmp/a.osc"));
    QCOMPARE(ui.fileDialog(spec), std::optional<QString>());
    QCOMPARE(ui.fileDialog(spec), std::optional<QString>()); // nothing queued: cancelled
    QCOMPARE(ui.folderDialog("Folder", "/tmp"), std::optional<QString>("/tmp/store"));
    // Cancelled calls are recorded too, so three calls give three entries although only one
    // returned a path.
    QCOMPARE(ui.fileDialogs.size(), 3);
    QCOMPARE(ui.fileDialogs[0].title, QString("Konfiguration exportieren"));
    QCOMPARE(ui.folderDialogs, QStringList({"Folder|/tmp"}));
    QVERIFY(ui.queueEmpty());
}

// The titles are the built-in English ones, because the test passes an empty lookup. Open kinds
// expect no default extension; save kinds expect one without its dot.
void TestWidgetsCommon::fileDialogKinds_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("title");
    QTest::newRow("open 1") << false << 1 << "" << "data file|*.dat" << "Select file";
    QTest::newRow("open 2") << false << 2 << "" << "export file|*.osc" << "Select file";
    QTest::newRow("save 1") << true << 1 << "jpg" << "JPEG file|*.jpg" << "Save file";
    QTest::newRow("save 2") << true << 2 << "csv" << "csv file|*.csv" << "Save file";
    QTest::newRow("save 3") << true << 3 << "dat" << "data file|*.dat" << "Save file";
    QTest::newRow("save 4") << true << 4 << "osc" << "export file|*.osc" << "Export configuration";
    QTest::newRow("save 5") << true << 5 << "ptr" << "pre-trigger data file|*.dat" << "Save file";
    QTest::newRow("save 6") << true << 6 << "rep" << "point detector data file|*.rep" << "Save file";
}

void TestWidgetsCommon::fileDialogKinds()
{
    // Each QFETCH name and type must match a column added in the _data slot, or the row fails at
    // run time.
    QFETCH(bool, save);
    QFETCH(int, kind);
    QFETCH(QString, ext);
    QFETCH(QString, filter);
    QFETCH(QString, title);
    // A fixed time makes the proposed name predictable: 4 March 2026, 05:06:07 becomes
    // 20260304050607, each part padded with zeros. Only save dialogs propose a name, so the open
    // branch takes no time.
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    const FileDialogSpec s = save ? SaveDlgBoxInit(kind, {}, now) : OpenDlgBoxInit(kind, {});
    QVERIFY(s.configured);
    QCOMPARE(s.mode, save ? FileDialogSpec::Mode::Save : FileDialogSpec::Mode::Open);
    QCOMPARE(s.defaultExt, ext);
    QCOMPARE(s.filter, filter);
    QCOMPARE(s.title, title);
    QCOMPARE(s.initialDir, QString("./"));
    QCOMPARE(s.filterIndex, 1);
    // The two flags are opposites: opening demands an existing file, while saving accepts a new
    // name and asks before replacing a file.
    QCOMPARE(s.mustExist, !save);
    QCOMPARE(s.confirmOverwrite, save);
    QCOMPARE(s.fileName, save ? QString("20260304050607") : QString());
}

void TestWidgetsCommon::fileDialogUnknownKindAndNames()
{
    // Kind 7 lies just above the last save kind and 0 just below the first open kind. Both still
    // return a spec, so callers must look at configured before they use it.
    QVERIFY(!SaveDlgBoxInit(7, lookup).configured);
    QVERIFY(SaveDlgBoxInit(7, lookup).title.isEmpty());
    QVERIFY(!OpenDlgBoxInit(0, lookup).configured);
    QCOMPARE(SaveDlgBoxInit(4, lookup).title, QString("Konfiguration exportieren")); // from the table
    QCOMPARE(proposedFileName(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58))), QString("20261231235958"));
    // Input alternates label and pattern, separated by bars; Qt wants one "label (patterns)"
    // string per pair, with spaces where the input has semicolons. So four fields give two
    // entries, and an empty input gives an empty list rather than one blank filter.
    QCOMPARE(qtNameFilters("data file|*.dat"), QStringList({"data file (*.dat)"}));
    QCOMPARE(qtNameFilters("images|*.jpg;*.jpeg|all|*"), QStringList({"images (*.jpg *.jpeg)", "all (*)"}));
    QVERIFY(qtNameFilters("").isEmpty());
}

void TestWidgetsCommon::qtMessageBoxReturnsTheButtonPressed()
{
    TQtUiServices ui;
    QString seenTitle;
    // message() blocks in the box's own event loop, so the press must be scheduled beforehand. The
    // zero timer fires once that loop runs, when the box is the active modal widget, and the click
    // ends the loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenTitle = box->windowTitle();
        QCOMPARE(box->icon(), QMessageBox::Question);
        // The answer passed as default is also the button preselected for the Enter key.
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Cancel));
        box->button(QMessageBox::Ok)->click();
    });
    QCOMPARE(ui.message(MsgIcon::Question, "VARNELTA", "May I?", MsgButtons::OkCancel, MsgAnswer::Cancel),
             MsgAnswer::Ok);
    QCOMPARE(seenTitle, QString("VARNELTA"));

    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        box->reject(); // closed without a button: the default answer
    });
    QCOMPARE(ui.message(MsgIcon::Question, "VARNELTA", "Stop?", MsgButtons::YesNo, MsgAnswer::No), MsgAnswer::No);
}

void TestWidgetsCommon::languageDialogListsLangFiles()
{
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkdir("Lang"));
    // Created in the opposite order to the one expected in the list, beside a file with another
    // extension that must be left out.
    touch(home.filePath("Lang/Japanese.lang"));
    touch(home.filePath("Lang/English.lang"));
    touch(home.filePath("Lang/readme.txt"));
    TDialogLANG dlg(home.path() + "/", SettingsProgram::Main);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QString("Select setup language"));
    QCOMPARE(dlg.cmbLang->count(), 2);
    QCOMPARE(dlg.cmbLang->itemText(0), QString("English"));
    QCOMPARE(dlg.cmbLang->itemText(1), QString("Japanese"));
    QCOMPARE(dlg.cmbLang->currentIndex(), 0);
    QCOMPARE(dlg.findChild<QPushButton*>("btnSelect")->text(), QString("SELECT"));
    QVERIFY(dlg.btnSelect->isDefault());
    // With no close button in the title bar, the dialog is left through SELECT or, as a later test
    // does, with Escape.
    QVERIFY(!(dlg.windowFlags() & Qt::WindowCloseButtonHint));

    // Choosing the second entry shows that the written language follows the selection and is not
    // simply the first in the list. The name is stored without its .lang ending, as the first line
    // of the settings file.
    dlg.cmbLang->setCurrentIndex(1);
    QTest::mouseClick(dlg.btnSelect, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.m_strLang, QString("Japanese"));
    QVERIFY(readAll(home.filePath("PRM.vqz")).startsWith("Japanese\r\n139\r\n"));

    // An empty Lang folder offers English alone.
    QTemporaryDir other;
    QVERIFY(QDir(other.path()).mkdir("Lang"));
    TDialogLANG dlg2(other.path() + "/", SettingsProgram::Main);
    // This dialog is never shown, so the test runs the search itself.
    dlg2.SearchLangFile(other.filePath("Lang"));
    QCOMPARE(dlg2.cmbLang->count(), 1);
    QCOMPARE(dlg2.cmbLang->currentText(), QString("English"));
}

void TestWidgetsCommon::languageDialogFirstStartWritesDefaults()
{
    QTemporaryDir home;
    const QString path = home.filePath("PRM.vqz");
    // runLanguageDialogIfNeeded blocks until the dialog closes, so the click is scheduled first
    // and finds the dialog as the active modal widget.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<TDialogLANG*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        QCOMPARE(dlg->cmbLang->count(), 1); // no Lang folder
        QTest::mouseClick(dlg->btnSelect, Qt::LeftButton);
    });
    QVERIFY(runLanguageDialogIfNeeded(home.path() + "/", SettingsProgram::Main));
    const QByteArray text = readAll(path);
    QVERIFY(text.startsWith("English\r\n"));
    QCOMPARE(splitPrmLines(text).size(), kPrmLineCount);

    TPrmRecord rec;
    // Set before loading to show that the file's values replace what the record held: afterwards
    // it must equal a fresh record in everything but the language.
    rec.m_iSensor = 6;
    const PrmLoadResult res = LoadPrmFile(path, 0, rec, {});
    QVERIFY(res.prmFRight);
    TPrmRecord fresh;
    fresh.m_LocaleKind = "English";
    QVERIFY(rec == fresh);
}

void TestWidgetsCommon::languageDialogOtherProgramsAndCancel()
{
    QTemporaryDir home;
    const QString appPath = home.path() + "/";
    TDialogLANG analyzer(appPath, SettingsProgram::Analyzer);
    analyzer.show();
    QTest::mouseClick(analyzer.btnSelect, Qt::LeftButton);
    // Each program writes a file of its own, so one folder serves all three here. This one is
    // compared byte for byte, including the line end after the last value.
    QCOMPARE(readAll(home.filePath("param.vqz")),
             QByteArray("English\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
                        "1\r\n0\r\n0\r\n0\r\n"));

    TDialogLANG mainte(appPath, SettingsProgram::Maintenance);
    mainte.show();
    QTest::mouseClick(mainte.btnSelect, Qt::LeftButton);
    QCOMPARE(readAll(home.filePath("PRMMainte.vqz")), QByteArray("English\r\n"));

    // Closing without SELECT writes no file.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<TDialogLANG*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    // False covers both a dialog closed without a choice and, as the next test shows, one that was
    // not needed. True comes back when the choice was made and the file written.
    QVERIFY(!runLanguageDialogIfNeeded(appPath, SettingsProgram::PointDetector));
    QVERIFY(!QFile::exists(home.filePath("paramPD.vqz")));
}

void TestWidgetsCommon::languageDialogSkippedWhenSettingsExist()
{
    QTemporaryDir home;
    // The file is empty on purpose: its mere existence must suppress the dialog, whatever it
    // contains.
    touch(home.filePath("PRM.vqz"));
    bool shown = false;
    QTimer guard;
    // Should a dialog appear after all, this repeating timer notes it and closes it, so the test
    // fails at the check below instead of blocking in the modal loop.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* w = QApplication::activeModalWidget()) {
            shown = true;
            w->close();
        }
    });
    guard.start(0);
    QVERIFY(!runLanguageDialogIfNeeded(home.path() + "/", SettingsProgram::Main));
    // When no dialog opens, no event loop has run yet; this gives the guard its chance to fire
    // before shown is checked.
    QCoreApplication::processEvents();
    QVERIFY(!shown);
    QCOMPARE(readAll(home.filePath("PRM.vqz")), QByteArray());
}

void TestWidgetsCommon::languageDialogWriteFailure()
{
    QTemporaryDir home;
    TScriptedUiServices ui;
    // The folder does not exist, so the file cannot be created. Pressing SELECT must then end in
    // Rejected, not Accepted, and the error goes to the services object passed as the third
    // argument.
    TDialogLANG dlg(home.filePath("missing") + "/", SettingsProgram::Main, &ui);
    dlg.show();
    QTest::mouseClick(dlg.btnSelect, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.fileWritten());
    QVERIFY(!dlg.lastError().isEmpty());
    QCOMPARE(ui.messages.size(), 1);
    QCOMPARE(ui.messages[0].icon, MsgIcon::Error);
    QVERIFY(ui.messages[0].text.startsWith("The settings file could not be written\n"));
    QVERIFY(ui.messages[0].text.contains("PRM.vqz"));

    // The text comes in the chosen language when its file is there. (A folder in place of the
    // settings file cannot be written.)
    QTemporaryDir other;
    QVERIFY(QDir(other.path()).mkpath("Lang") && QDir(other.path()).mkdir("PRM.vqz"));
    QFile lang(other.filePath("Lang/Japanese.lang"));
    QVERIFY(lang.open(QIODevice::WriteOnly));
    // The language file is read as UTF-8, with the message ids as keys under [MSG].
    lang.write(QStringLiteral("[MSG]\nMSGE0914=設定ファイルを書き込めませんでした\n").toUtf8());
    lang.close();
    TScriptedUiServices jui;
    TDialogLANG ja(other.path() + "/", SettingsProgram::Main, &jui);
    ja.show();
    // Japanese is preselected as the only language file present; English is not added to the list,
    // but stands in only when no language file is found.
    QCOMPARE(ja.cmbLang->currentText(), QString("Japanese"));
    QTest::mouseClick(ja.btnSelect, Qt::LeftButton);
    QCOMPARE(jui.messages.size(), 1);
    QVERIFY(jui.messages[0].text.startsWith(QStringLiteral("設定ファイルを書き込めませんでした\n")));
}

void TestWidgetsCommon::mainSplashProgressAndVersion()
{
    TfrmSplash splash(TfrmSplash::Variant::Main, lookup);
    QCOMPARE(splash.objectName(), QString("frmSplash"));
    QCOMPARE(splash.lblMsg->text(), QString("Konfiguration laden ..."));
    QCOMPARE(splash.ProgressBar1->maximum(), 3000);
    QCOMPARE(splash.ProgressBar1->value(), 0);
    QCOMPARE(splash.Image1->size(), QSize(532, 150));
    QCOMPARE(splash.m_strVerInfo, versionText());
    QCOMPARE(splash.captionSuffix(), " - " + versionText());

    splash.showSplash();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    // The argument is a step added to the bar, not a position: 40 and then 20 give 60, and the new
    // message in between leaves the bar alone. finishProgress jumps from there to the maximum.
    splash.MyProgressWait(40);
    QCOMPARE(splash.ProgressBar1->value(), 40);
    splash.setMessage("Configuration checks ...");
    splash.MyProgressWait(20);
    QCOMPARE(splash.ProgressBar1->value(), 60);
    splash.finishProgress();
    QCOMPARE(splash.ProgressBar1->value(), 3000);

    // With no lookup the message falls back to built-in English, and an empty version string
    // yields the text "Version 0.0.1".
    TfrmSplash fallback(TfrmSplash::Variant::Main, {}, versionText(QString()));
    QCOMPARE(fallback.lblMsg->text(), QString("Load configuration ..."));
    QCOMPARE(fallback.m_strVerInfo, QString("Version 0.0.1"));

    // The version text is drawn onto the picture: the two pictures differ only there.
    const QImage a = TfrmSplash::makePicture("Version 1.0.0").toImage();
    const QImage b = TfrmSplash::makePicture("").toImage();
    QVERIFY(a != b);
    // The upper 78 of the 150 rows must match exactly, so the version text has to stay below them.
    QCOMPARE(a.copy(0, 0, 532, 78), b.copy(0, 0, 532, 78));
}

void TestWidgetsCommon::analyzerSplashClosesAfterTimer()
{
    TfrmSplash splash(TfrmSplash::Variant::Analyzer, lookup);
    QCOMPARE(splash.windowTitle(), QString("Splash Window"));
    QCOMPARE(splash.lblMsg->text(), QString("Data Analyzer"));
    // This variant has no progress bar and the pointer is null, so code that serves both variants
    // must test it before use.
    QVERIFY(!splash.ProgressBar1);
    QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(splash.Timer1->interval(), 1300);
    // The interval is set on construction but the countdown waits for startTimer1, so the time
    // before that call does not shorten the display.
    QVERIFY(!splash.Timer1->isActive());

    splash.showSplash();
    // The spy must be connected before the timer starts in order to catch the signal. The wait of
    // 5000 ms is an upper limit well above the interval of 1300 ms and ends as soon as the signal
    // comes.
    QSignalSpy fired(&splash, &TfrmSplash::Timer1Fired);
    splash.startTimer1();
    QVERIFY(fired.wait(5000));
    QCOMPARE(fired.at(0).at(0).toString(), " - " + versionText());
    QVERIFY(!splash.isVisible());
}

// Supplies main() with a QApplication, which must exist before any widget is built. The moc output
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestWidgetsCommon)
#include "test_widgets_common.moc"
