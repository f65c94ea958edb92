// The snapshot dialog offscreen (its choices on each opening, relabelling, OK and Cancel) and the
// capture of real widgets into JPEG files, decoded again with libjpeg.
#include "JpegDecode.h"
#include "SnapMenu.h"
#include "SnapshotCapture.h"
#include "OutputCommands.h"
#include "UiServices.h"
#include "FileLock.h"
#include "RPMFFT.h"
#include "ScopeSettings.h"

#include "locale/LangFile.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>


using namespace varnelta;

namespace {

using jpegtest::Decoded;
using jpegtest::decodeFile;

// Splits the wanted colour into its red, green and blue for the shared helper. JPEG coding is
// lossy, so decoded pixels go through this comparison and not through an exact QCOMPARE.
bool near(const std::array<int, 3>& got, const QColor& want)
{
    return jpegtest::near(got, want.red(), want.green(), want.blue());
}

// A plain widget painted in one colour.
QWidget* colouredWidget(QWidget* parent, const QColor& c, QSize size)
{
    auto* w = new QWidget(parent);
    // A child widget normally lets its parent's background show through. Without this flag the
    // palette colour set below would not be painted for the strips inside FakeMain.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    // The fixed size keeps a layout from stretching the widget, so the tests can rely on pixel
    // positions and on the width of the decoded picture.
    w->setFixedSize(size);
    return w;
}

// A main window: a black 160 x 96 screen above a yellow 160 x 32 status bar.
struct FakeMain {
    QWidget window;
    // Not owned here: the widget is a child of window and is deleted with it.
    QWidget* statusBar = nullptr;
    FakeMain()
    {
        auto* layout = new QVBoxLayout(&window);
        // With no margins and no spacing the screen takes rows 0 to 95 and the status bar rows 96
        // to 127. The tests sample rows 10 and 40 for the first, 116 and 120 for the second.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(colouredWidget(&window, Qt::black, {160, 96}));
        statusBar = colouredWidget(&window, QColor(255, 255, 0), {160, 32});
        layout->addWidget(statusBar);
        window.resize(160, 128);
        // The tests do not show this window, so the polishing and the layout pass that showing
        // would bring are done by hand. Both strips then have their places before a capture
        // renders the window.
        window.ensurePolished();
        layout->activate();
    }
};

// The message table's texts the commands use.
QString lookup(const QString& id)
{
    static const QHash<QString, QString> texts = {
        {"CAPT0001", "VARNELTA"},
        {"MSGI0100", "CSV output completion"},
        {"MSGI0101", "Snapshot completion"},
        {"MSGI0105", "Point detector data was output"},
        {"MSGE0103", "The CSV file output failed because another process already has been using the selected file"},
        {"MSGE0106", "Point detector file output failed because another process already has been using the selected file"},
        {"MSGI0901", "%1 already exists. Do you want to replace it?"},
        {"MSGI0902", "The snapshot was not saved and nothing was written: the existing pictures were kept"},
        {"MSGE0905", "The file could not be written"},
        {"MSGE0906", "Nothing was written because no waveform has been received yet"},
        {"MSGE0907", "Nothing was written because the waveform on display cannot make this file"},
    };
    // An id that is not in the table gives an empty string, so a command asking for an unexpected
    // message fails the text comparison in its test.
    return texts.value(id);
}

// A waveform for the CSV command: 100us/div, CH1 only, flat at the zero line.
struct CsvFrame {
    std::array<uint16_t, 1024> raw{};
    TFFTArrays arrays;
    TScopeSettings settings;
    // Sets the same samples and settings on every call, so one CsvFrame can serve several exports
    // in a test. The same raw array is passed for both sample arguments. Only waveReceived varies:
    // with false the command is expected to end in NoWaveform.
    TWaveCsvInput input(bool waveReceived)
    {
        raw.fill(128);
        settings.setTimeBase(7);
        settings.m_iDispWave = 0;
        return waveCsvInput(settings, raw, raw, arrays, false, waveReceived);
    }
};

} // namespace

// QtTest runs each private slot as a separate test. The slots share no state: each builds its own
// dialogs, scripted services and temporary directory, so they can be run singly. Where a command
// talks to the user, TScriptedUiServices plays that part: a test queues file names and answers
// before the call, then inspects the recorded dialogs and messages.
class TestWidgetsOutput : public QObject {
    Q_OBJECT
private slots:
    void dialogAsCreated()
    {
        TfrmSnapMenu dlg;
        QCOMPARE(dlg.objectName(), QString("frmSnapMenu"));
        QCOMPARE(dlg.windowTitle(), QString("Snapshot - menu"));
        QCOMPARE(dlg.size(), QSize(295, 251));
        QCOMPARE(dlg.palette().color(QPalette::Window), QColor(51, 51, 51));
        QVERIFY(dlg.findChild<QRadioButton*>("rdbC")->isChecked());
        QVERIFY(!dlg.findChild<QRadioButton*>("rdbM")->isChecked());
        // The blank at the end belongs to the label's text and is compared too.
        QCOMPARE(dlg.findChild<QLabel*>("lblMono")->text(), QString("Monochrome "));
        QCOMPARE(dlg.findChild<QPushButton*>("btnSelect")->text(), QString("OK"));
        // A value-initialised set of choices has no companion window and no inversion, which
        // matches the checked colour button above.
        QCOMPARE(dlg.subWindows(), TtblSubWChk{});
    }

    // Only the X-Y view open: FFT and Spectrogram disabled, XY checked.
    void openingOffersTheOpenWindowsOnly()
    {
        TfrmSnapMenu dlg;
        // The arguments stand for FFT, X-Y and spectrogram, in that order, and are given before
        // the dialog is shown.
        dlg.setSubWindowsOn(false, true, false);
        dlg.show();
        auto* fft = dlg.findChild<QCheckBox*>("chkFFT");
        auto* xy = dlg.findChild<QCheckBox*>("chkXY");
        auto* spectro = dlg.findChild<QCheckBox*>("chkSpectro");
        QVERIFY(!fft->isEnabled() && !fft->isChecked());
        QVERIFY(!spectro->isEnabled() && !spectro->isChecked());
        QVERIFY(xy->isEnabled() && xy->isChecked());
        // The fields are FFT, X-Y, spectrogram and inverse. The extra parentheses are needed
        // because the preprocessor does not treat braces as grouping and would split the macro's
        // arguments at these commas.
        QCOMPARE(dlg.subWindows(), (TtblSubWChk{false, true, false, false}));
        QCOMPARE(dlg.findChild<QLabel*>("lblXY")->palette().color(QPalette::WindowText),
                 TfrmSnapMenu::onColor());
        QCOMPARE(dlg.findChild<QLabel*>("lblFFT")->palette().color(QPalette::WindowText),
                 TfrmSnapMenu::offColor());
        dlg.hide();
    }

    // The user's choices: window boxes are re-derived on every opening, the colour mode stays.
    void choicesAcrossOpenings()
    {
        TfrmSnapMenu dlg;
        dlg.setSubWindowsOn(true, true, false);
        dlg.show();
        QTest::mouseClick(dlg.findChild<QCheckBox*>("chkXY"), Qt::LeftButton);
        QTest::mouseClick(dlg.findChild<QRadioButton*>("rdbM"), Qt::LeftButton);
        // FFT and X-Y start checked because their windows are open. The click on chkXY clears the
        // second field and the click on rdbM sets the fourth, giving {true, false, false, true}.
        QCOMPARE(dlg.subWindows(), (TtblSubWChk{true, false, false, true}));
        dlg.hide();
        dlg.setSubWindowsOn(false, true, true);
        dlg.show();
        // The X-Y box cleared by hand comes back checked because its window is open again, FFT
        // drops out because its window is not, and the spectrogram joins. The last field stays
        // true from the earlier choice of monochrome.
        QCOMPARE(dlg.subWindows(), (TtblSubWChk{false, true, true, true}));
        QVERIFY(dlg.findChild<QRadioButton*>("rdbM")->isChecked());
        QTest::mouseClick(dlg.findChild<QRadioButton*>("rdbC"), Qt::LeftButton);
        QVERIFY(!dlg.subWindows().inverse);
        dlg.hide();
    }

    // exec() blocks in its own event loop, so the click has to be queued beforehand; the zero
    // timer fires once that loop runs. The same dialog is opened twice, which also shows that the
    // second result replaces the first.
    void okAndCancelCloseWithTheirResult()
    {
        TfrmSnapMenu dlg;
        QTimer::singleShot(0, &dlg, [&] { dlg.findChild<QPushButton*>("btnSelect")->click(); });
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
        QTimer::singleShot(0, &dlg, [&] { dlg.findChild<QPushButton*>("btnCancel")->click(); });
        QCOMPARE(dlg.exec(), int(QDialog::Rejected));
    }

    void relabelledFromTheLanguageFile()
    {
        // SNAP0006 is quoted because its value ends in a blank. The label is expected to keep that
        // blank and to lose the quotes.
        const TLangFile file = TLangFile::FromBytes(
            "[SNAPSHOT_FORM]\nSNAP0001=Schnappschuss\nSNAP0002=Fenster\nSNAP0003=Farbe\n"
            "SNAP0004=Spektrogramm\nSNAP0005=Farbig\nSNAP0006=\"Schwarzweiss \"\nSNAP0007=Abbruch\n");
        TfrmSnapMenu dlg;
        dlg.FormCreate(&file);
        QCOMPARE(dlg.windowTitle(), QString("Schnappschuss"));
        QCOMPARE(dlg.findChild<QLabel*>("lblSpectro")->text(), QString("Spektrogramm"));
        QCOMPARE(dlg.findChild<QLabel*>("lblMono")->text(), QString("Schwarzweiss "));
        QCOMPARE(dlg.findChild<QPushButton*>("btnCancel")->text(), QString("Abbruch"));
        TfrmSnapMenu plain;
        // Without a language file the built-in texts stay in place.
        plain.FormCreate(nullptr);
        QCOMPARE(plain.windowTitle(), QString("Snapshot - menu"));
    }

    // Checks grabWindow() by itself. No JPEG coding is involved, so the pixels are compared
    // exactly: row 10 lies in the black screen and row 120 in the yellow status bar.
    void grabbedWindowIsItsClientArea()
    {
        FakeMain main;   // never shown: the window renders itself all the same
        const TRgbImage img = grabWindow(&main.window);
        QCOMPARE(img.width, 160);
        QCOMPARE(img.height, 128);
        const uint8_t* screen = img.pixel(10, 10);
        QVERIFY(screen[0] == 0 && screen[1] == 0 && screen[2] == 0);
        const uint8_t* status = img.pixel(10, 120);
        QVERIFY(status[0] == 255 && status[1] == 255 && status[2] == 0);
        // A null window is accepted and gives an image of width 0.
        QCOMPARE(grabWindow(nullptr).width, 0);
    }

    // The dialog's OK with only the X-Y view open writes the chosen file and "xy_" + its name.
    void snapshotOfMainAndXYInColourAndMonochrome()
    {
        QTemporaryDir dir;
        FakeMain main;
        // The widget has no parent, so the unique_ptr is its sole owner. TSnapshotWindows gets the
        // bare pointer, and the widget has to live until the last capture.
        std::unique_ptr<QWidget> xy(colouredWidget(nullptr, QColor(255, 0, 0), {64, 48}));
        TfrmSnapMenu dlg;
        dlg.setSubWindowsOn(false, true, false);
        QTimer::singleShot(0, &dlg, [&] { dlg.findChild<QPushButton*>("btnSelect")->click(); });
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));

        const QString path = dir.filePath("20260101120000.jpg");
        // The order differs from that of the choices: FFT is the third member here and X-Y the
        // fifth, while X-Y is the second field in TtblSubWChk.
        const TSnapshotWindows windows{&main.window, main.statusBar, nullptr, nullptr, xy.get()};
        TOutputResult r = CaptureSnapshot(path, dlg.subWindows(), windows);
        QCOMPARE(int(r.status), int(OutputStatus::Written));
        // Comparing the complete listing also shows that no further file, such as a picture for an
        // unchosen window, was left in the directory.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{"20260101120000.jpg", "xy_20260101120000.jpg"}));
        Decoded d = decodeFile(path);
        QCOMPARE(d.width, 160);
        QCOMPARE(d.height, 128);
        QVERIFY(near(d.at(40, 40), Qt::black));
        // Row 116 is 20 rows below the status bar's top edge at 96, well away from the border,
        // where JPEG blocks could mix the two colours.
        QVERIFY(near(d.at(40, 116), QColor(255, 255, 0)));
        Decoded x = decodeFile(dir.filePath("xy_20260101120000.jpg"));
        QCOMPARE(x.width, 64);
        QVERIFY(near(x.at(30, 20), QColor(255, 0, 0)));

        // Monochrome into another name: the black screen and the status bar print white, the
        // red X-Y view black.
        TtblSubWChk mono = dlg.subWindows();
        mono.inverse = true;
        const QString monoPath = dir.filePath("mono.jpg");
        r = CaptureSnapshot(monoPath, mono, windows);
        QCOMPARE(int(r.status), int(OutputStatus::Written));
        d = decodeFile(monoPath);
        QVERIFY(near(d.at(40, 40), Qt::white));
        QVERIFY(near(d.at(40, 116), Qt::white));
        QVERIFY(near(decodeFile(dir.filePath("xy_mono.jpg")).at(30, 20), Qt::black));
    }

    // Runs the same capture twice against an existing companion. The first run has no queued
    // answer and ends as Cancelled; the second is answered with Yes and replaces the file.
    void existingCompanionIsReplacedOnlyWhenTheUserSaysYes()
    {
        QTemporaryDir dir;
        FakeMain main;
        std::unique_ptr<QWidget> fft(colouredWidget(nullptr, Qt::white, {32, 32}));
        const QString path = dir.filePath("shot.jpg");
        const QString companion = dir.filePath("fft_shot.jpg");
        {
            // The inner scope closes the file, so its content is on disk before the capture looks
            // for it.
            QFile f(companion);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        const TSnapshotWindows windows{&main.window, main.statusBar, fft.get(), nullptr, nullptr};
        TScriptedUiServices ui;
        const TMessageBoxes boxes(ui, lookup);
        TOutputResult r = CaptureSnapshot(path, {true, false, false, false}, windows, confirmReplaceBy(boxes));
        QCOMPARE(int(r.status), int(OutputStatus::Cancelled));
        // CaptureSnapshot() asks its question and adds no report of its own. The follow-up message
        // about a declined replacement appears when SnapshotMain() runs the capture.
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(int(ui.messages[0].icon), int(MsgIcon::Question));
        QCOMPARE(ui.messages[0].caption, QString("VARNELTA"));
        QCOMPARE(ui.messages[0].text, QString("fft_shot.jpg already exists. Do you want to replace it?"));
        // The main picture had no conflict, yet it is absent too: the question comes before the
        // first write, so a refusal leaves the directory as it was.
        QVERIFY(!QFile::exists(path));
        ui.queueAnswer(MsgAnswer::Yes);
        r = CaptureSnapshot(path, {true, false, false, false}, windows, confirmReplaceBy(boxes));
        QCOMPARE(int(r.status), int(OutputStatus::Written));
        // The old content was plain text. A decoded width of 32 shows that the companion now holds
        // the picture of the FFT widget.
        QCOMPARE(decodeFile(companion).width, 32);
    }

    // X-Y is chosen but its pointer is null. The result names the companion that failed, while the
    // main picture, written before it, stays on disk. A failure in the middle of a set is thus not
    // rolled back, unlike a declined replacement, which stops before anything is written.
    void chosenWindowThatIsMissingFailsTheSet()
    {
        QTemporaryDir dir;
        FakeMain main;
        const TSnapshotWindows windows{&main.window, main.statusBar, nullptr, nullptr, nullptr};
        const TOutputResult r =
            CaptureSnapshot(dir.filePath("a.jpg"), {false, true, false, false}, windows);
        QCOMPARE(int(r.status), int(OutputStatus::WriteFailed));
        QCOMPARE(r.path, dir.filePath("xy_a.jpg"));
        QVERIFY(QFile::exists(dir.filePath("a.jpg")));
    }

    // CSV button: the save dialog of kind 2, the file, then the completion message.
    void csvCommandWritesAndReports()
    {
        QTemporaryDir dir;
        CsvFrame f;
        TScriptedUiServices ui;
        TMessageBoxes boxes(ui, lookup);
        const QString path = dir.filePath("w.csv");
        ui.queueFile(path);
        // The last argument marks the repeat trigger. With false the completion message is
        // expected; with true, further down, the file is written silently.
        TOutputResult r = CSVoutMain(boxes, lookup, f.input(true), false);
        QCOMPARE(int(r.status), int(OutputStatus::Written));
        QCOMPARE(ui.fileDialogs.size(), 1);
        QCOMPARE(ui.fileDialogs[0].defaultExt, QString("csv"));
        QCOMPARE(ui.messageTexts(), QStringList{"CSV output completion"});
        QVERIFY(QFile::exists(path));

        // The repeat trigger has a folder: no message interrupts it.
        ui.messages.clear();
        // The messages were cleared first because the scripted services keep recording across
        // calls, and the check below needs to see this run alone.
        ui.queueFile(dir.filePath("x.csv"));
        r = CSVoutMain(boxes, lookup, f.input(true), true);
        QCOMPARE(int(r.status), int(OutputStatus::Written));
        QVERIFY(ui.messages.isEmpty());

        // Cancelled dialog: nothing written, nothing shown.
        r = CSVoutMain(boxes, lookup, f.input(true), false);
        // No file name was queued for this call, so the scripted save dialog counts as cancelled.
        QCOMPARE(int(r.status), int(OutputStatus::Cancelled));
        QVERIFY(ui.messages.isEmpty());
    }

    void csvCommandFailuresAreNeverFollowedByTheCompletion()
    {
        QTemporaryDir dir;
        CsvFrame f;
        TScriptedUiServices ui;
        TMessageBoxes boxes(ui, lookup);
        const QString held = dir.filePath("held.csv");
        {
            QFile file(held);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The file has to exist and be closed before it is locked. The lock is declared after dir
        // and is therefore destroyed before the temporary directory is removed.
        HeldFile lock(held);
        QVERIFY(lock.isHeld());
        ui.queueFile(held);
        CSVoutMain(boxes, lookup, f.input(true), false);
        // Exactly one message means that the failure was reported and no completion followed. A
        // file in use brings a warning, while the two failures below bring an error.
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(int(ui.messages[0].icon), int(MsgIcon::Warning));
        QVERIFY(ui.messages[0].text.startsWith("The CSV file output failed"));

        ui.messages.clear();
        // The subdirectory "missing" does not exist, so the file cannot be created. The message is
        // expected to start with the general text on its own line and to contain the file's name.
        ui.queueFile(dir.filePath("missing/w.csv"));
        const TOutputResult r = CSVoutMain(boxes, lookup, f.input(true), false);
        QCOMPARE(int(r.status), int(OutputStatus::WriteFailed));
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(int(ui.messages[0].icon), int(MsgIcon::Error));
        QVERIFY(ui.messages[0].text.startsWith("The file could not be written\n"));
        QVERIFY(ui.messages[0].text.contains("w.csv"));

        ui.messages.clear();
        ui.queueFile(dir.filePath("none.csv"));
        // A valid name is queued, yet without a received waveform no file may appear under it. The
        // status and the message are specific to this case.
        QCOMPARE(int(CSVoutMain(boxes, lookup, f.input(false), false).status),
                 int(OutputStatus::NoWaveform));
        QCOMPARE(ui.messageTexts(), QStringList{"Nothing was written because no waveform has been received yet"});
        QCOMPARE(int(ui.messages[0].icon), int(MsgIcon::Error));
        QVERIFY(!QFile::exists(dir.filePath("none.csv")));
    }

    // Declining to replace an existing companion picture: the question, then the report that
    // nothing was written (never the completion), and every file as it was.
    void snapshotCommandDecliningTheReplaceSaysNothingWasWritten()
    {
        QTemporaryDir dir;
        FakeMain main;
        std::unique_ptr<QWidget> xy(colouredWidget(nullptr, Qt::white, {32, 32}));
        const QString companion = dir.filePath("xy_kept.jpg");
        {
            QFile f(companion);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        TScriptedUiServices ui;
        TMessageBoxes boxes(ui, lookup);
        const TSnapshotWindows windows{&main.window, main.statusBar, nullptr, nullptr, xy.get()};
        // One file name and one answer are queued: the save dialog takes the first and the
        // question about xy_kept.jpg takes the second.
        ui.queueFile(dir.filePath("kept.jpg"));
        ui.queueAnswer(MsgAnswer::No);
        const TOutputResult r = SnapshotMain(boxes, lookup, {false, true, false, false}, windows);
        QCOMPARE(int(r.status), int(OutputStatus::Cancelled));
        // The order matters: first the question, then the information that nothing was saved.
        QCOMPARE(ui.messages.size(), 2);
        QCOMPARE(int(ui.messages[0].icon), int(MsgIcon::Question));
        QCOMPARE(ui.messages[1].text,
                 QString("The snapshot was not saved and nothing was written: the existing pictures were kept"));
        QCOMPARE(int(ui.messages[1].icon), int(MsgIcon::Information));
        QVERIFY(!ui.messageTexts().contains("Snapshot completion"));
        QVERIFY(!QFile::exists(dir.filePath("kept.jpg")));
        QFile kept(companion);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Reading the bytes back proves more than that the file exists: the companion was neither
        // truncated nor rewritten.
        QCOMPARE(kept.readAll(), QByteArray("keep me"));
    }

    void snapshotCommandProposesJpgAndReports()
    {
        QTemporaryDir dir;
        FakeMain main;
        TScriptedUiServices ui;
        TMessageBoxes boxes(ui, lookup);
        const TSnapshotWindows windows{&main.window, main.statusBar, nullptr, nullptr, nullptr};
        ui.queueFile(dir.filePath("s.jpg"));
        // Empty choices mean the main window alone, in colour, so no companion picture and no
        // question are involved.
        TOutputResult r = SnapshotMain(boxes, lookup, {}, windows);
        QCOMPARE(int(r.status), int(OutputStatus::Written));
        QCOMPARE(ui.fileDialogs[0].defaultExt, QString("jpg"));
        QCOMPARE(ui.fileDialogs[0].filter, QString("JPEG file|*.jpg"));
        QCOMPARE(ui.messageTexts(), QStringList{"Snapshot completion"});

        // A chosen window that cannot be captured: an error, no completion.
        ui.messages.clear();
        ui.queueFile(dir.filePath("t.jpg"));
        // X-Y is chosen without a window. The capture's WriteFailed status comes back through the
        // command and is reported with one error message.
        r = SnapshotMain(boxes, lookup, {false, true, false, false}, windows);
        QCOMPARE(int(r.status), int(OutputStatus::WriteFailed));
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(int(ui.messages[0].icon), int(MsgIcon::Error));
    }

    void pointDataCommandWritesTheChosenNameAndReports()
    {
        QTemporaryDir dir;
        TScriptedUiServices ui;
        TMessageBoxes boxes(ui, lookup);
        std::array<uint16_t, 1024> raw{};
        const TPreTPARAM param = pointDataParam(TScopeSettings{});
        const QString path = dir.filePath("p.rep");
        ui.queueFile(path);
        QString chosen;
        // The last argument is optional. Here it receives the path picked in the dialog; the
        // second call below leaves it out.
        TOutputResult r = PointDetectorExport(boxes, lookup, param, raw, raw, true, &chosen);
        QCOMPARE(int(r.status), int(OutputStatus::Written));
        QCOMPARE(chosen, path);
        QCOMPARE(ui.fileDialogs[0].defaultExt, QString("rep"));
        QCOMPARE(ui.messageTexts(), QStringList{"Point detector data was output"});
        QCOMPARE(QFileInfo(path).size(), qint64(2074));

        ui.messages.clear();
        // Locks the file the first export has just written, so the second export meets an existing
        // file in use. This command reports that with an error icon, whereas the CSV command uses
        // a warning.
        HeldFile lock(path);
        QVERIFY(lock.isHeld());
        ui.queueFile(path);
        r = PointDetectorExport(boxes, lookup, param, raw, raw, true);
        QCOMPARE(int(r.status), int(OutputStatus::Locked));
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(int(ui.messages[0].icon), int(MsgIcon::Error));
        QVERIFY(ui.messages[0].text.startsWith("Point detector file output failed"));
    }
};

// Supplies main() with a QApplication, which widgets require. The .moc include after it is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestWidgetsOutput)
#include "test_widgets_output.moc"
