// The Data Analyzer's start-up and shutdown in a temporary program folder with scripted dialogs:
// the settings of a run survive a restart, a damaged or held settings file ends the start, a
// held file at close is reported, a second instance ends, the first start asks for the language
// before the splash, and a language file relabels the window.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>

#include "AnalyzerEntry.h"
#include "FFTViewer.h"
#include "AnalyzerFixture.h"
#include "AnalyzerProgram.h"
#include "AppPath.h"
#include "SingleInstance.h"
#include "SystemInfo.h"
#include "Splash.h"
#include "AnalyzerWindow.h"

using namespace varnelta;
using namespace varnelta::analyzer;
using namespace varnelta::analyzer::testing;

namespace {

const QString kDamaged = QStringLiteral(
    "The program cannot be started because the parameter file has been damaged. The parameter file is "
    "automatically made again. Please reactivate the program");
const QString kHeldAtStart =
    QStringLiteral("The program cannot be started because another program has been opening the parameter file");
const QString kHeldAtClose = QStringLiteral(
    "The last status was not able to write the parameter file because another program has been opening the "
    "parameter file");

// A program folder of its own; windows are created and closed in it as the program entry would.
class ProgramFolder {
public:
    ProgramFolder() : m_home(withTrailingSlash(m_dir.path())) {}
    ~ProgramFolder()
    {
        close();
    }

    QString path(const QString& name) const { return m_home + name; }
    TScriptedUiServices& ui() { return m_ui; }
    TForm1& w() { return *m_w; }

    // Constructor and FormCreate; true when the start succeeded.
    bool start()
    {
        m_w = std::make_unique<TForm1>(dataAnalyzerProgram(), m_ui, m_home);
        m_w->FormCreate();
        if (!m_w->startSucceeded()) return false;
        m_w->show();
        return true;
    }
    // Closed (FormClose) and destroyed (FormDestroy).
    void close()
    {
        if (!m_w) return;
        if (m_w->isVisible()) m_w->close();
        m_w.reset();
    }
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    QByteArray readFile(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Opens a logger recording of 4096 records through File > Open.
    void openRecording()
    {
        const QString p = path(QStringLiteral("rec.dat"));
        const DlWriteResult r = writeDlFile(p, loggerHeader(0, "TR"),
                                            makeSamples(4096, [](int64_t i) { return uint8_t(i % 200); },
                                                        [](int64_t) { return uint8_t(100); }));
        QVERIFY(r.ok);
        m_ui.queueFile(p);
        m_w->menuFileOpenClick();
        QVERIFY(m_w->fileLoaded());
    }

private:
    QTemporaryDir m_dir;
    const QString m_home;  // m_dir with a trailing "/"
    TScriptedUiServices m_ui;
    std::unique_ptr<TForm1> m_w;
};

QByteArray crlfLines(const QStringList& lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// A fresh settings file as the language dialog writes it, with one line replaced (1-based).
QByteArray defaultParam(int line = 0, const QString& text = {})
{
    QStringList l{QStringLiteral("English")};
    for (int i = 2; i <= 21; ++i) l << (i == 18 ? QStringLiteral("1") : QStringLiteral("0"));
    if (line > 0) l[line - 1] = text;
    return crlfLines(l);
}

// An exclusive lock another program holds on a file, released with the object.
class HeldFile {
public:
    explicit HeldFile(const QString& path) : m_fd(::open(path.toLocal8Bit().constData(), O_RDWR))
    {
        m_ok = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldFile()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool ok() const { return m_ok; }

private:
    int m_fd;
    bool m_ok = false;
};

// The splash window is on the screen.
bool splashShowing()
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    return std::any_of(tops.begin(), tops.end(), [](QWidget* w) { return qobject_cast<TfrmSplash*>(w) && w->isVisible(); });
}

}  // namespace

class TestAnalyzerStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void settingsSurviveARestart();
    void firstStartWithoutFilesUsesDefaultsAndCentres();
    void windowPositionOutsideTheScreenStartsAtZero();
    void damagedSettingsFileEndsTheStartAndIsDeleted_data();
    void damagedSettingsFileEndsTheStartAndIsDeleted();
    void heldSettingsFileEndsTheStart();
    void heldSettingsFileAtCloseIsReportedAndKept();
    void exitMenuClosesAndSaves();
    void secondInstanceShowsTheBoxAndEnds();
    void firstStartAsksForTheLanguageBeforeTheSplash();
    void failedStartEndsTheEntry();
    void terminateSignalClosesTheWindowLikeItsCloseButton();
    void windowSettingsNotWrittenAtCloseAreSaid();
    void languageFileRelabelsTheWindow();
    void menuSectionWithoutPrintShiftsCaptions();
    void languageMenuStoresTheChoiceForTheNextStart();
    void fileOnTheCommandLineOpensAsFileOpen_data();
    void fileOnTheCommandLineOpensAsFileOpen();
    void fileOnTheCommandLineOpensAfterTheSplash();
    void nameWithoutExtensionOnTheCommandLine_data();
    void nameWithoutExtensionOnTheCommandLine();
    void commandLineFileSkipsOptions();

private:
    QTemporaryDir m_runtime;
};

void TestAnalyzerStartup::initTestCase()
{
    qputenv("VARNELTA_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
}

void TestAnalyzerStartup::settingsSurviveARestart()
{
    ProgramFolder f;
    QVERIFY(f.start());
    f.openRecording();
    TForm1& w = f.w();
    // Sensor 3 (an accelerometer shows both channels), speed "Ｘ 50" (index 3), then CH1 only,
    // cursor channel CH2, trigger CH2 / FALL / SINGLE with counter 25, CH2's X1 cursor at 300,
    // its trigger level at row 40, the window at (123, 87).
    w.ui().cmbAttachedSensor->setCurrentIndex(3);
    emit w.ui().cmbAttachedSensor->activated(3);
    w.ui().cmbSpeed->setCurrentIndex(3);
    w.cmbSpeedSelect(3);
    w.mnuDispxxClick(0);
    w.cmbCursorSelect(1);
    w.cmbTrigSelect(1);
    w.cmbTrigEdgeSelect(1);
    w.cmbTrigModeSelect(1);
    w.ui().Edit2->setText(QStringLiteral("25"));
    w.Edit2Exit();
    w.curPos()[1][kCurX1] = 300;
    w.curPos()[1][kCurTrigLevel] = 40;
    w.move(123, 87);
    // FFT viewer: window function 3, dB range indexes 1 .. 5, band-stop filter, at (200, 150);
    // X-Y viewer at (300, 250).
    w.mnuFFT1Click();
    TfrmFFTViewer* fft = w.fftViewer();
    fft->cmbWndFunc->setCurrentIndex(3);
    fft->cmbWndFuncChange(3);
    fft->cmbFFTRMin->setCurrentIndex(1);
    fft->cmbFFTRMax->setCurrentIndex(5);
    fft->cmbFFTRSelect();
    fft->spdFilterClick(kFilterBEF);
    fft->move(200, 150);
    w.mnuXY1Click();
    w.xyViewer()->move(300, 250);
    f.close();

    // The file as written: lines by their meaning, CR LF.
    const QList<QByteArray> lines = f.readFile(QStringLiteral("param.vqz")).split('\n');
    QCOMPARE(lines.size(), 22);  // 21 lines and the empty rest after the last line end
    QCOMPARE(lines[0], QByteArray("English\r"));
    QCOMPARE(lines[5], QByteArray("300\r"));   // CH2 X1
    QCOMPARE(lines[9], QByteArray("1\r"));     // cursor channel
    QCOMPARE(lines[11], QByteArray("40\r"));   // CH2 trigger level
    QCOMPARE(lines[12], QByteArray("1\r"));    // trigger channel
    QCOMPARE(lines[13], QByteArray("1\r"));    // mode SINGLE
    QCOMPARE(lines[16], QByteArray("3\r"));    // speed index
    QCOMPARE(lines[17], QByteArray("25\r"));   // counter
    QCOMPARE(lines[18], QByteArray("1\r"));    // edge FALL
    QCOMPARE(lines[19], QByteArray("-1\r"));   // CH1 displayed
    QCOMPARE(lines[20], QByteArray("0\r"));    // CH2 not displayed
    const QByteArray ex = f.readFile(QStringLiteral("ex_param.vqz"));
    for (const char* key : {"MainLeft=123", "MainTop=87", "FFTLeft=200", "FFTTop=150", "XYLeft=300", "XYTop=250",
                            "deviceIndex=3", "WindowFunc=3", "Filter=1", "MinCmbIndex=1", "MaxCmbIndex=5"})
        QVERIFY2(ex.contains(key), key);

    QVERIFY(f.start());
    TForm1& v = f.w();
    QCOMPARE(v.ui().cmbSpeed->currentIndex(), 3);
    QCOMPARE(v.position().speedIndex(), 3);
    QCOMPARE(v.cursorChannel(), 1);
    QCOMPARE(v.ui().cmbCursor->currentIndex(), 1);
    QCOMPARE(v.triggerSearch().channel(), 1);
    QCOMPARE(v.triggerSearch().edge(), 1);
    QCOMPARE(v.triggerSearch().mode(), 1);
    QCOMPARE(v.triggerSearch().counterLimit(), 25);
    QCOMPARE(v.ui().Edit2->text(), QStringLiteral("25"));
    QCOMPARE(v.curPos()[1][kCurX1], 300);
    QCOMPARE(v.curPos()[1][kCurTrigLevel], 40);
    QVERIFY(v.dispStatus().CH1);
    QVERIFY(!v.dispStatus().CH2);
    QCOMPARE(v.sensor(), 3);
    QCOMPARE(v.ui().cmbAttachedSensor->currentIndex(), 3);
    QCOMPARE(v.ui().lblAttachedSensor->text(), v.ui().cmbAttachedSensor->itemText(3));
    QCOMPARE(v.pos(), QPoint(123, 87));
    QVERIFY(!v.trigSearchOn());
    QCOMPARE(v.fftViewer()->pos(), QPoint(200, 150));
    QCOMPARE(v.fftViewer()->cmbWndFunc->currentIndex(), 3);
    QCOMPARE(v.fftViewer()->windowKind(), 3);
    QCOMPARE(v.fftViewer()->cmbFFTRMin->currentIndex(), 1);
    QCOMPARE(v.fftViewer()->cmbFFTRMax->currentIndex(), 5);
    QCOMPARE(v.fftViewer()->filterType(), 1);
    QCOMPARE(v.xyViewer()->pos(), QPoint(300, 250));
    QVERIFY(f.ui().messages.isEmpty());
}

void TestAnalyzerStartup::firstStartWithoutFilesUsesDefaultsAndCentres()
{
    ProgramFolder f;
    QVERIFY(f.start());
    TForm1& w = f.w();
    QCOMPARE(w.ui().cmbSpeed->currentIndex(), 0);
    // Centred on the screen (within the 2 pixels of a frame the window gets when it is shown).
    const QRect screen = w.screen()->geometry();
    const QRect frame = w.frameGeometry();
    const QByteArray where = QStringLiteral("frame %1,%2 %3x%4 on screen %5x%6")
                                 .arg(frame.left()).arg(frame.top()).arg(frame.width()).arg(frame.height())
                                 .arg(screen.width()).arg(screen.height()).toLatin1();
    QVERIFY2(qAbs(frame.center().x() - screen.center().x()) <= 2, where.constData());
    QVERIFY2(qAbs(frame.center().y() - screen.center().y()) <= 2, where.constData());
    f.close();
    // Both files exist after the first run.
    QVERIFY(QFile::exists(f.path(QStringLiteral("param.vqz"))));
    QVERIFY(QFile::exists(f.path(QStringLiteral("ex_param.vqz"))));
}

// The window settings "ex_param.vqz" cannot be written at close (a folder stands at its name): the
// close says so, as it does for the settings file, and leaves what stands there.
void TestAnalyzerStartup::windowSettingsNotWrittenAtCloseAreSaid()
{
    ProgramFolder f;
    QVERIFY(f.start());
    QVERIFY(QDir(f.path(QString())).mkdir(QStringLiteral("ex_param.vqz")));
    f.close();
    QCOMPARE(f.ui().messages.size(), 1);
    QCOMPARE(f.ui().messages[0].icon, MsgIcon::Warning);
    QVERIFY2(f.ui().messages[0].text.startsWith(QStringLiteral(
                 "The last status was not able to write the parameter file")),
             qPrintable(f.ui().messages[0].text));
    QVERIFY(QFileInfo(f.path(QStringLiteral("ex_param.vqz"))).isDir());
    QVERIFY(QFile::exists(f.path(QStringLiteral("param.vqz"))));
}

void TestAnalyzerStartup::windowPositionOutsideTheScreenStartsAtZero()
{
    ProgramFolder f;
    f.writeFile(QStringLiteral("ex_param.vqz"),
                "[Window state]\r\nMainLeft=5000\r\nMainTop=40\r\n[Attached device]\r\ndeviceIndex=2\r\n"
                "[FFT viewer]\r\nMaxCmbIndex=9\r\nMinCmbIndex=2\r\n");
    QVERIFY(f.start());
    // Left beyond the screen's right edge - 20: 0; the top inside the screen stays.
    QCOMPARE(f.w().pos(), QPoint(0, 40));
    QCOMPARE(f.w().sensor(), 2);
    // MaxCmbIndex outside 0..6 reads as 0.
    QCOMPARE(f.w().fftViewer()->cmbFFTRMax->currentIndex(), 0);
    QCOMPARE(f.w().fftViewer()->cmbFFTRMin->currentIndex(), 2);
}

void TestAnalyzerStartup::damagedSettingsFileEndsTheStartAndIsDeleted_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("line 16 reads yes") << defaultParam(16, QStringLiteral("yes"));
    QTest::newRow("20 lines") << crlfLines(QString::fromUtf8(defaultParam()).split(QStringLiteral("\r\n")).mid(0, 20));
}

void TestAnalyzerStartup::damagedSettingsFileEndsTheStartAndIsDeleted()
{
    QFETCH(QByteArray, content);
    ProgramFolder f;
    f.writeFile(QStringLiteral("param.vqz"), content);
    QVERIFY(!f.start());
    QCOMPARE(f.ui().messages.size(), 1);
    QCOMPARE(f.ui().messages[0].icon, MsgIcon::Error);
    QCOMPARE(f.ui().messages[0].text, kDamaged);
    QCOMPARE(f.ui().messages[0].caption, QStringLiteral("VARNELTA - Waveform Analyzer"));
    QVERIFY(!QFile::exists(f.path(QStringLiteral("param.vqz"))));
    f.close();
    // A failed start writes neither file.
    QVERIFY(!QFile::exists(f.path(QStringLiteral("param.vqz"))));
    QVERIFY(!QFile::exists(f.path(QStringLiteral("ex_param.vqz"))));
}

void TestAnalyzerStartup::heldSettingsFileEndsTheStart()
{
    ProgramFolder f;
    const QByteArray content = defaultParam(17, QStringLiteral("2"));
    f.writeFile(QStringLiteral("param.vqz"), content);
    {
        HeldFile held(f.path(QStringLiteral("param.vqz")));
        QVERIFY(held.ok());
        QVERIFY(!f.start());
    }
    QCOMPARE(f.ui().messageTexts(), QStringList{kHeldAtStart});
    QCOMPARE(f.ui().messages[0].icon, MsgIcon::Error);
    f.close();
    QCOMPARE(f.readFile(QStringLiteral("param.vqz")), content);
}

void TestAnalyzerStartup::heldSettingsFileAtCloseIsReportedAndKept()
{
    ProgramFolder f;
    const QByteArray content = defaultParam(17, QStringLiteral("2"));
    f.writeFile(QStringLiteral("param.vqz"), content);
    QVERIFY(f.start());
    f.w().ui().cmbSpeed->setCurrentIndex(5);
    f.w().cmbSpeedSelect(5);
    HeldFile held(f.path(QStringLiteral("param.vqz")));
    QVERIFY(held.ok());
    f.close();
    QCOMPARE(f.ui().messages.size(), 1);
    QVERIFY(f.ui().messages[0].text.startsWith(kHeldAtClose));
    QCOMPARE(f.ui().messages[0].icon, MsgIcon::Warning);
    QCOMPARE(f.readFile(QStringLiteral("param.vqz")), content);
}

void TestAnalyzerStartup::exitMenuClosesAndSaves()
{
    ProgramFolder f;
    QVERIFY(f.start());
    f.w().ui().cmbSpeed->setCurrentIndex(4);
    f.w().cmbSpeedSelect(4);
    f.w().ui().mnuExit->trigger();
    QVERIFY(!f.w().isVisible());
    QCOMPARE(f.readFile(QStringLiteral("param.vqz")).split('\n').value(16), QByteArray("4\r"));
}

void TestAnalyzerStartup::secondInstanceShowsTheBoxAndEnds()
{
    QTemporaryDir home;
    SingleInstanceGuard first{dataAnalyzerProgram().mutexName};
    QVERIFY(first.tryAcquire());
    TScriptedUiServices ui;
    bool windowMade = false;
    AnalyzerHooks hooks;
    hooks.onWindow = [&](TForm1&) { windowMade = true; };
    hooks.exec = [] { return 0; };
    const int rc = runAnalyzerProgram(dataAnalyzerProgram(), {QStringLiteral("analyzer"), QStringLiteral("--home"), home.path()},
                                      ui, hooks);
    QCOMPARE(rc, 0);
    QVERIFY(!windowMade);
    QCOMPARE(ui.messages.size(), 1);
    QCOMPARE(ui.messages[0].text, QStringLiteral("this program has already been started"));
    QCOMPARE(ui.messages[0].caption, QStringLiteral("VARNELTA"));
    QCOMPARE(ui.messages[0].icon, MsgIcon::Error);
    // The first instance keeps its name.
    QVERIFY(first.isAcquired());
    SingleInstanceGuard third{dataAnalyzerProgram().mutexName};
    QVERIFY(!third.tryAcquire());
}

void TestAnalyzerStartup::firstStartAsksForTheLanguageBeforeTheSplash()
{
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Lang")));
    {
        QFile l(home.filePath(QStringLiteral("Lang/Deutsch.lang")));
        QVERIFY(l.open(QIODevice::WriteOnly));
        l.write("[MSG]\r\nCAPT0007=Datenanalyse\r\n");
    }
    TScriptedUiServices ui;
    QStringList order;
    AnalyzerHooks hooks;
    hooks.splash = true;
    hooks.selectLanguage = [&](const QString& appPath, SettingsProgram program) {
        QCOMPARE(program, SettingsProgram::Analyzer);
        order << (splashShowing() ? QStringLiteral("language after splash") : QStringLiteral("language"));
        // The choice the dialog writes: the language "Deutsch" of the Lang folder.
        QFile f(appPath + QStringLiteral("param.vqz"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(defaultParam(1, QStringLiteral("Deutsch")));
    };
    hooks.onWindow = [&](TForm1& w) {
        order << (splashShowing() ? QStringLiteral("window with splash") : QStringLiteral("window"));
        QCOMPARE(w.localeKind(), QStringLiteral("Deutsch"));
    };
    QString caption;
    bool splashLeft = false;
    hooks.exec = [&] {
        TForm1* w = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TForm1*>(t)) w = f;
        if (!w) return 2;
        // The splash's timer hands the version text to the caption and closes the splash.
        if (!QTest::qWaitFor([w] { return w->windowTitle().contains(QStringLiteral(" - Version ")); }, 5000)) return 3;
        caption = w->windowTitle();
        splashLeft = !splashShowing();
        return 0;
    };
    const int rc = runAnalyzerProgram(dataAnalyzerProgram(), {QStringLiteral("analyzer"), QStringLiteral("--home"), home.path()},
                                      ui, hooks);
    QCOMPARE(rc, 0);
    QCOMPARE(order, (QStringList{QStringLiteral("language"), QStringLiteral("window with splash")}));
    QVERIFY2(caption.startsWith(QStringLiteral("Datenanalyse - Version ")), qPrintable(caption));
    QVERIFY(splashLeft);
    QVERIFY(ui.messages.isEmpty());
    // The language name chosen at the first start is written back at close.
    QFile f(home.filePath(QStringLiteral("param.vqz")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readLine(), QByteArray("Deutsch\r\n"));
}

void TestAnalyzerStartup::failedStartEndsTheEntry()
{
    QTemporaryDir home;
    {
        QFile f(home.filePath(QStringLiteral("param.vqz")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(defaultParam(20, QStringLiteral("maybe")));
    }
    TScriptedUiServices ui;
    bool languageAsked = false, windowShown = false, loopRan = false;
    AnalyzerHooks hooks;
    hooks.selectLanguage = [&](const QString&, SettingsProgram) { languageAsked = true; };
    hooks.onWindow = [&](TForm1&) { windowShown = true; };
    hooks.exec = [&] {
        loopRan = true;
        return 0;
    };
    const int rc = runAnalyzerProgram(dataAnalyzerProgram(), {QStringLiteral("analyzer"), QStringLiteral("--home"), home.path()},
                                      ui, hooks);
    QCOMPARE(rc, 1);
    QVERIFY(!languageAsked);
    QVERIFY(!windowShown);
    QVERIFY(!loopRan);
    QCOMPARE(ui.messageTexts(), QStringList{kDamaged});
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral("param.vqz"))));
    // The next start asks for the language again.
    hooks.exec = [] { return 0; };
    runAnalyzerProgram(dataAnalyzerProgram(), {QStringLiteral("analyzer"), QStringLiteral("--home"), home.path()}, ui, hooks);
    QVERIFY(languageAsked);
}

// SIGTERM (a session's logout, `kill`) closes the window like its close button: the event loop
// ends normally and the close writes the window settings "ex_param.vqz".
void TestAnalyzerStartup::terminateSignalClosesTheWindowLikeItsCloseButton()
{
    QTemporaryDir home;
    TScriptedUiServices ui;
    AnalyzerHooks hooks;
    bool shown = false;
    hooks.onWindow = [&](TForm1&) { shown = true; };
    hooks.exec = [] {
        ::raise(SIGTERM);
        return QApplication::exec();
    };
    const int rc = runAnalyzerProgram(dataAnalyzerProgram(), {QStringLiteral("analyzer"), QStringLiteral("--home"), home.path()},
                                      ui, hooks);
    QCOMPARE(rc, 0);
    QVERIFY(shown);
    QVERIFY(QFile::exists(home.filePath(QStringLiteral("ex_param.vqz"))));
}

namespace {

// A language file "Test" in the program folder's Lang folder, named by the settings file.
void writeTestLanguage(ProgramFolder& f, const QByteArray& menuSection)
{
    QDir().mkpath(f.path(QStringLiteral("Lang")));
    QFile l(f.path(QStringLiteral("Lang/Test.lang")));
    QVERIFY(l.open(QIODevice::WriteOnly));
    l.write("[MSG]\r\nCAPT0007=Test Analyzer\r\n"
            "[MAIN_PCTAB]\r\nPCTB0001=Messung\r\nPCTB0002=Marker\r\nPCTB0007=Info-T\r\n"
            "[MAIN_MENU]\r\n" + menuSection);
    l.close();
    f.writeFile(QStringLiteral("param.vqz"), defaultParam(1, QStringLiteral("Test")));
}

}  // namespace

void TestAnalyzerStartup::languageFileRelabelsTheWindow()
{
    ProgramFolder f;
    writeTestLanguage(f, "MNUF0001=Datei\r\nMNUF0002=Offnen\r\nMNUF0003=Drucken\r\nMNUF0004=Ende\r\n"
                         "MNUF0005=Farbe\r\nMNUF0006=Schwarzweiss\r\nMNUF0007=CSV-Ausgabe\r\nMNUL0001=Sprache\r\n");
    QVERIFY(f.start());
    TForm1& w = f.w();
    QCOMPARE(w.localeKind(), QStringLiteral("Test"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Test Analyzer"));
    QCOMPARE(w.ui().menuDataFile->title(), QStringLiteral("Datei"));
    QCOMPARE(w.ui().mnuPrint->title(), QStringLiteral("Drucken"));
    QCOMPARE(w.ui().mnuExit->text(), QStringLiteral("Ende"));
    QCOMPARE(w.ui().mnuCSV->text(), QStringLiteral("CSV-Ausgabe"));
    // Without MNUW keys the scheme goes on with MNUA, MNUC and then MNUL at the running index:
    // "Sprache" lands on the next entry after CSV Output (the Waveform title).
    QCOMPARE(w.ui().menuWavDisp->title(), QStringLiteral("Sprache"));
    QCOMPARE(w.ui().PageControl1->tabText(w.ui().PageControl1->indexOf(w.ui().TabInfo)), QStringLiteral("Info-T"));
}

void TestAnalyzerStartup::menuSectionWithoutPrintShiftsCaptions()
{
    ProgramFolder f;
    writeTestLanguage(f, "MNUF0001=Datei\r\nMNUF0002=Offnen\r\nMNUF0004=Ende\r\nMNUF0005=Farbe\r\n"
                         "MNUF0006=Schwarzweiss\r\nMNUF0007=CSV-Ausgabe\r\n"
                         "MNUW0001=Kurve\r\nMNUW0002=K1\r\nMNUW0003=K2\r\nMNUW0004=Beide\r\n");
    QVERIFY(f.start());
    TForm1& w = f.w();
    // MNUF0003 missing: the File keys end after MNUF0002 and the Waveform keys follow from the
    // third menu entry on, every later caption landing earlier than in a complete section.
    QCOMPARE(w.ui().menuDataFile->title(), QStringLiteral("Datei"));
    QCOMPARE(w.ui().menuFileOpen->text(), QStringLiteral("Offnen"));
    QCOMPARE(w.ui().mnuPrint->title(), QStringLiteral("Kurve"));
    QCOMPARE(w.ui().mnuExit->text(), QStringLiteral("K1"));
    QCOMPARE(w.ui().mnuPrtNormal->text(), QStringLiteral("K2"));
    QCOMPARE(w.ui().mnuPrtInverse->text(), QStringLiteral("Beide"));
    QVERIFY(w.ui().menuWavDisp->title() != QStringLiteral("Kurve"));
}

void TestAnalyzerStartup::languageMenuStoresTheChoiceForTheNextStart()
{
    ProgramFolder f;
    writeTestLanguage(f, "MNUF0001=Datei\r\n");
    QFile::copy(f.path(QStringLiteral("Lang/Test.lang")), f.path(QStringLiteral("Lang/Zweite.lang")));
    QVERIFY(f.start());
    TForm1& w = f.w();
    const QList<QAction*> items = w.ui().mnuLang->actions();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0]->text(), QStringLiteral("Test"));
    QVERIFY(items[0]->isChecked());
    QVERIFY(!items[1]->isChecked());
    items[1]->trigger();
    QCOMPARE(f.ui().messageTexts(),
             QStringList{QStringLiteral("The setting of the language was changed. After software reactivates, the setting is reflected")});
    QVERIFY(items[1]->isChecked());
    QVERIFY(!items[0]->isChecked());
    // Nothing is relabelled at once.
    QCOMPARE(w.ui().menuDataFile->title(), QStringLiteral("Datei"));
    f.close();
    QVERIFY(f.readFile(QStringLiteral("param.vqz")).startsWith("Zweite\r\n"));
}

QTEST_MAIN(TestAnalyzerStartup)

namespace {

// What the window shows after a file was opened, the program entry's way or the dialog's.
struct OpenOutcome {
    bool loaded = false;
    QString caption;
    QList<TScriptedUiServices::ShownMessage> messages;
};

// Files of the command-line cases, written into folder: a logger and a pre-trigger recording that
// open, and files that File > Open refuses.
QString writeCase(const QString& folder, const QString& kind)
{
    const QString p = folder + QStringLiteral("/") + kind;
    if (kind == QStringLiteral("rec.dat")) {
        if (!writeDlFile(p, loggerHeader(0, "TR"), makeSamples(4096, [](int64_t i) { return uint8_t(i % 200); },
                                                                 [](int64_t) { return uint8_t(100); })).ok)
            return {};
    } else if (kind == QStringLiteral("capture.ptr")) {
        TPreTPARAM rec;
        rec.SampleTime = 5;
        if (!writePtFile(p, rec, makeSamples(524288, [](int64_t i) { return uint8_t(i % 256); },
                                             [](int64_t) { return uint8_t(128); })).ok)
            return {};
    } else if (kind != QStringLiteral("missing.dat")) {
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly)) return {};
        // notes.dat: not a recording (kind code "XY"); empty.dat: nothing in it
        if (kind == QStringLiteral("notes.dat")) f.write(QByteArray("XY") + QByteArray(200, '0'));
    }
    return p;
}

}  // namespace

void TestAnalyzerStartup::fileOnTheCommandLineOpensAsFileOpen_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("opens");
    QTest::newRow("logger recording") << QStringLiteral("rec.dat") << true;
    QTest::newRow("pre-trigger recording") << QStringLiteral("capture.ptr") << true;
    QTest::newRow("not a recording") << QStringLiteral("notes.dat") << false;
    QTest::newRow("empty file") << QStringLiteral("empty.dat") << false;
    QTest::newRow("missing file") << QStringLiteral("missing.dat") << false;
}

// The program entry given a file opens it as File > Open opens the same name: the same window
// state, or the same message (text, caption, icon) for a file it refuses.
void TestAnalyzerStartup::fileOnTheCommandLineOpensAsFileOpen()
{
    QFETCH(QString, file);
    QFETCH(bool, opens);
    QTemporaryDir data;
    const QString path = writeCase(data.path(), file);
    QVERIFY(!path.isEmpty());

    // Through the program entry, with the file named relative to the current folder.
    OpenOutcome entry;
    {
        QTemporaryDir home;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(data.path()));
        TScriptedUiServices ui;
        AnalyzerHooks hooks;
        hooks.exec = [&] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<TForm1*>(t)) {
                    entry.loaded = w->fileLoaded();
                    entry.caption = w->windowTitle();
                }
            return 0;
        };
        const int rc = runAnalyzerProgram(dataAnalyzerProgram(),
                                          {QStringLiteral("analyzer"), QStringLiteral("--home"), home.path(), file}, ui, hooks);
        QDir::setCurrent(before);
        QCOMPARE(rc, 0);
        entry.messages = ui.messages;
    }

    // Through File > Open, the dialog answering the same file.
    OpenOutcome dialog;
    {
        ProgramFolder f;
        QVERIFY(f.start());
        f.w().setVersionText(QStringLiteral(" - ") + versionText(versionNumberText()));
        f.ui().queueFile(path);
        f.w().menuFileOpenClick();
        dialog.loaded = f.w().fileLoaded();
        dialog.caption = f.w().windowTitle();
        dialog.messages = f.ui().messages;
    }

    QCOMPARE(entry.loaded, opens);
    QCOMPARE(dialog.loaded, opens);
    if (opens) {
        QVERIFY2(entry.caption.endsWith(QStringLiteral(" - ") + file), qPrintable(entry.caption));
        QCOMPARE(entry.caption, dialog.caption);
        QVERIFY(entry.messages.isEmpty());
    } else {
        QCOMPARE(entry.messages.size(), 1);
        QCOMPARE(dialog.messages.size(), 1);
        QVERIFY(!entry.messages[0].text.isEmpty());
        QCOMPARE(entry.messages[0].text, dialog.messages[0].text);
        QCOMPARE(entry.messages[0].caption, dialog.messages[0].caption);
        QCOMPARE(entry.messages[0].icon, dialog.messages[0].icon);
    }
}

// With the splash, the file opens once the splash has closed, so that a message about it is not
// hidden behind the splash.
void TestAnalyzerStartup::fileOnTheCommandLineOpensAfterTheSplash()
{
    QTemporaryDir data, home;
    const QString path = writeCase(data.path(), QStringLiteral("rec.dat"));
    QVERIFY(!path.isEmpty());
    TScriptedUiServices ui;
    AnalyzerHooks hooks;
    hooks.splash = true;
    bool loadedWithSplash = true, loadedAfter = false, splashGone = false;
    hooks.onWindow = [&](TForm1& w) { loadedWithSplash = w.fileLoaded(); };
    hooks.exec = [&] {
        TForm1* w = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TForm1*>(t)) w = f;
        if (!w) return 2;
        loadedAfter = QTest::qWaitFor([w] { return w->fileLoaded(); }, 10000);
        splashGone = !splashShowing();
        return 0;
    };
    const int rc = runAnalyzerProgram(dataAnalyzerProgram(), {QStringLiteral("analyzer"), QStringLiteral("--home"), home.path(), path},
                                      ui, hooks);
    QCOMPARE(rc, 0);
    QVERIFY(!loadedWithSplash);
    QVERIFY(loadedAfter);
    QVERIFY(splashGone);
    QVERIFY(ui.messages.isEmpty());
}

void TestAnalyzerStartup::nameWithoutExtensionOnTheCommandLine_data()
{
    QTest::addColumn<QStringList>("files");  // written as logger recordings
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("opened");  // the name in the caption, empty when refused
    QTest::newRow("recording without extension") << QStringList{QStringLiteral("run")} << QStringLiteral("run")
                                                 << QStringLiteral("run");
    QTest::newRow("name of a .dat file without it") << QStringList{QStringLiteral("rec.dat")} << QStringLiteral("rec")
                                                    << QStringLiteral("rec.dat");
    QTest::newRow("both there: the file named") << QStringList{QStringLiteral("run"), QStringLiteral("run.dat")}
                                                << QStringLiteral("run") << QStringLiteral("run");
    QTest::newRow("neither there") << QStringList{} << QStringLiteral("gone") << QString();
}

// A file manager hands over an existing recording without an extension (the file types know it
// by its header): it opens as named. A name that does not exist gets ".dat" as in the dialog.
void TestAnalyzerStartup::nameWithoutExtensionOnTheCommandLine()
{
    QFETCH(QStringList, files);
    QFETCH(QString, given);
    QFETCH(QString, opened);
    QTemporaryDir data, home;
    for (const QString& f : files)
        QVERIFY(writeDlFile(data.filePath(f), loggerHeader(0, "TR"),
                            makeSamples(4096, [](int64_t i) { return uint8_t(i % 200); }, [](int64_t) { return uint8_t(100); }))
                    .ok);
    TScriptedUiServices ui;
    AnalyzerHooks hooks;
    bool loaded = false;
    QString caption;
    hooks.exec = [&] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TForm1*>(t)) {
                loaded = w->fileLoaded();
                caption = w->windowTitle();
            }
        return 0;
    };
    const int rc = runAnalyzerProgram(dataAnalyzerProgram(),
                                      {QStringLiteral("analyzer"), QStringLiteral("--home"), home.path(), data.filePath(given)}, ui, hooks);
    QCOMPARE(rc, 0);
    QCOMPARE(loaded, !opened.isEmpty());
    if (opened.isEmpty()) {
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].text, QStringLiteral("The selected file was not found"));
    } else {
        QVERIFY2(caption.endsWith(QStringLiteral(" - ") + opened), qPrintable(caption));
        QVERIFY(ui.messages.isEmpty());
    }
}

void TestAnalyzerStartup::commandLineFileSkipsOptions()
{
    const QString cwd = QDir::currentPath();
    QCOMPARE(commandLineFile({QStringLiteral("a")}), QString());
    QCOMPARE(commandLineFile({QStringLiteral("a"), QStringLiteral("--home"), QStringLiteral("/h"), QStringLiteral("/r/x.dat")}),
             QStringLiteral("/r/x.dat"));
    QCOMPARE(commandLineFile({QStringLiteral("a"), QStringLiteral("--home=/h"), QStringLiteral("x.dat")}), cwd + QStringLiteral("/x.dat"));
    QCOMPARE(commandLineFile({QStringLiteral("a"), QStringLiteral("-style"), QStringLiteral("--"), QStringLiteral("-odd.dat")}),
             cwd + QStringLiteral("/-odd.dat"));
}

#include "test_analyzer_startup.moc"
