// The Data Analyzer's File > "Export recording..." with scripted dialogs: the menu item follows the
// CSV item, the whole file, the screen on display and the cursors' span exported and read back,
// the format dialog's choices, the refusal of WAV below 1 Sa/s, and Cancel in the progress dialog
// leaving no file and no message.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "AnalyzerFixture.h"
#include "ExportBinder.h"
#include "AnalyzerWindow.h"

using namespace varnelta;
using namespace varnelta::analyzer;
using namespace varnelta::analyzer::testing;

namespace {

// CH1 a ramp (record i: i mod 200), CH2 constant 100; 10 us per record; zero at 128 on both,
// 10 mV/div: 0.3125 mV per count.
QByteArray rampSamples(int64_t n)
{
    // Record 4999 gives 4999 mod 200 = 199 on CH1, so a row's value shows which record it came
    // from, up to a multiple of 200.
    return makeSamples(n, [](int64_t i) { return uint8_t(i % 200); }, [](int64_t) { return uint8_t(100); });
}

// The expected CSV text for a CH1 count: 199 gives (199 - 128) * 0.0003125 = 0.0221875. Twelve
// significant digits keep binary rounding noise out of the text, which is compared exactly.
QString ch1Volts(int count)
{
    return QString::fromLatin1(QByteArray::number((count - 128) * 0.0003125, 'g', 12));
}

// An unreadable file gives an empty list, so the callers' size checks fail on it.
QList<QByteArray> lines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> l = f.readAll().split('\n');
    // The newline that ends the last row leaves an empty piece after the split, which would count
    // as a row.
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    // One byte is cut without looking at it; rows ending in a bare newline would lose their last
    // character and fail the comparisons.
    for (QByteArray& s : l) s.chop(1);   // CR
    return l;
}

// Runs File > "Export recording..." with the given choice and target and waits for its end.
bool runExport(AnalyzerFixture& f, TExportChoice choice, const QString& target)
{
    TExportBinder* b = f.w().exportBinder();
    b->setChooser([choice](QWidget*, const MsgLookup&) { return std::optional<TExportChoice>(choice); });
    // The spy has to exist before the trigger, or an export that ends inside trigger() would go
    // unseen.
    QSignalSpy done(b, &TExportBinder::finished);
    f.ui().queueFile(target);
    b->action()->trigger();
    // wait() only notices signals emitted after it starts, so the count is checked first. False
    // means that no end came within 60 seconds.
    return done.count() > 0 || done.wait(60000);
}

}  // namespace

// Every test builds its own AnalyzerFixture, so no window, folder, queued answer or message
// carries over from one to the next.
class TestAnalyzerExport : public QObject {
    Q_OBJECT
private slots:
    void menuItemFollowsTheCsvItem();
    void wholeFileToCsvWithTheCompletionMessage();
    void screenOnDisplayAndCursorSpan();
    void formatDialogGivesTheChoice();
    void wavBelowOneSamplePerSecondIsRefused();
    void cancelLeavesNoFileAndNoMessage();
};

void TestAnalyzerExport::menuItemFollowsTheCsvItem()
{
    AnalyzerFixture f;
    TExportBinder* b = f.w().exportBinder();
    QVERIFY(b);
    QCOMPARE(b->action()->text(), f.w().LookupMsg(QStringLiteral("MSGI0950")));
    QCOMPARE(b->action()->text(), QStringLiteral("Export recording..."));
    // In the File menu right after "CSV Output".
    const QList<QAction*> items = f.w().ui().menuDataFile->actions();
    // indexOf gives -1 for an action that is not in the menu, and the right side is at least 0, so
    // a missing item fails here too.
    QCOMPARE(items.indexOf(b->action()), items.indexOf(f.w().ui().mnuCSV) + 1);
    QVERIFY(!b->action()->isEnabled());
    f.open(f.writeLogger(QStringLiteral("r.dat"), loggerHeader(0, "TR"), rampSamples(4096)));
    QVERIFY(f.w().fileLoaded());
    QVERIFY(b->action()->isEnabled());
}

void TestAnalyzerExport::wholeFileToCsvWithTheCompletionMessage()
{
    AnalyzerFixture f;
    f.open(f.writeLogger(QStringLiteral("r.dat"), loggerHeader(0, "TR"), rampSamples(5000)));
    const QString target = f.path(QStringLiteral("whole"));   // the extension is added
    QVERIFY(runExport(f, {ExportFormat::Csv, ExportRangeKind::WholeFile}, target));
    QCOMPARE(f.ui().fileDialogs.last().defaultExt, QStringLiteral("csv"));
    const QList<QByteArray> l = lines(target + QStringLiteral(".csv"));
    // The heading and 5000 records.
    QCOMPARE(l.size(), 5001);
    QCOMPARE(l[0], QByteArray("Time[Sec],CH1[V],CH2[V]"));
    QCOMPARE(l[1], QByteArray("0.00000,-0.04,-0.00875"));            // counts 0 and 100
    QCOMPARE(l[5000], QByteArray("0.04999,0.0221875,-0.00875"));     // record 4999: count 199
    QCOMPARE(f.ui().messages.size(), 1);
    QCOMPARE(f.ui().messages[0].icon, MsgIcon::Information);
    QCOMPARE(f.ui().messages[0].text, QStringLiteral("The recording was exported\n") + target + QStringLiteral(".csv"));
}

void TestAnalyzerExport::screenOnDisplayAndCursorSpan()
{
    AnalyzerFixture f;
    f.open(f.writeLogger(QStringLiteral("r.dat"), loggerHeader(0, "TR"), rampSamples(100000)));
    // Move to another screen with the slider: the screen on display is no longer the first.
    f.w().ui().TrackBar1->setValue(300);
    QTest::qWait(50);
    // The view offset counts bytes, two per record; half of it is the record index.
    const int64_t first = f.w().viewOffset() / 2;
    QVERIFY(first > 0);
    // Taken before the export, as the reference for the exported volts.
    const TScreenBytes view = f.w().screenView();

    QVERIFY(runExport(f, {ExportFormat::Csv, ExportRangeKind::Screen}, f.path(QStringLiteral("screen.csv"))));
    const QList<QByteArray> s = lines(f.path(QStringLiteral("screen.csv")));
    // The heading and the 1024 records of one screen.
    QCOMPARE(s.size(), 1025);
    // Every 97th record is compared, 11 in all, from 0 to 970.
    for (int i = 0; i < 1024; i += 97) {
        const QList<QByteArray> c = s[i + 1].split(',');
        QCOMPARE(c[0].toDouble(), double(first + i) * 1e-5);
        // CH1 is the even byte of each interleaved pair.
        QCOMPARE(QString::fromLatin1(c[1]), ch1Volts(view[size_t(2 * i)]));
    }

    // The cursors of CH1 at columns 300 and 100: records 100 to 300 of the screen, both included.
    f.w().curPos()[0][kCurX1] = 300;
    // X2 lies left of X1, so the export has to put the two ends in order itself.
    f.w().curPos()[0][kCurX2] = 100;
    QVERIFY(runExport(f, {ExportFormat::Csv, ExportRangeKind::Cursors}, f.path(QStringLiteral("span.csv"))));
    const QList<QByteArray> c = lines(f.path(QStringLiteral("span.csv")));
    // Columns 100 to 300 with both ends are 201 records, and the heading makes 202 lines.
    QCOMPARE(c.size(), 202);
    QCOMPARE(c[1].split(',')[0].toDouble(), double(first + 100) * 1e-5);
    QCOMPARE(c[201].split(',')[0].toDouble(), double(first + 300) * 1e-5);
}

void TestAnalyzerExport::formatDialogGivesTheChoice()
{
    AnalyzerFixture f;
    const MsgLookup lookup = [&f](const QString& id) { return f.w().LookupMsg(id); };
    QStringList seen;
    // showChoiceDialog does not return until the dialog closes, so the clicks are scheduled
    // beforehand and run from the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dlg = f.w().findChild<QDialog*>(QStringLiteral("dlgExportRecording"));
        if (!dlg) return;
        for (auto* b : dlg->findChildren<QRadioButton*>()) seen << b->text();
        // One button is clicked for the format and one for the range. Both choices must survive,
        // so the two sets have to exclude each other separately.
        dlg->findChild<QRadioButton*>(QStringLiteral("rdbExportSr"))->click();
        dlg->findChild<QRadioButton*>(QStringLiteral("rdbExportCursors"))->click();
        dlg->accept();
    });
    const std::optional<TExportChoice> c = TExportBinder::showChoiceDialog(&f.w(), lookup);
    QVERIFY(c);
    QCOMPARE(int(c->format), int(ExportFormat::Sigrok));
    QCOMPARE(int(c->range), int(ExportRangeKind::Cursors));
    // The list also fixes the order of the buttons, formats before ranges.
    QCOMPARE(seen, (QStringList{QStringLiteral("CSV (time and volts)"), QStringLiteral("WAV (8-bit samples)"),
                                QStringLiteral("sigrok session"), QStringLiteral("The screen on display"),
                                QStringLiteral("Between the cursors"), QStringLiteral("The whole file")}));
    QTimer::singleShot(0, [&] {
        if (auto* dlg = f.w().findChild<QDialog*>(QStringLiteral("dlgExportRecording"))) dlg->reject();
    });
    // A rejected dialog gives no choice, which is different from a default one.
    QVERIFY(!TExportBinder::showChoiceDialog(&f.w(), lookup));
}

void TestAnalyzerExport::wavBelowOneSamplePerSecondIsRefused()
{
    AnalyzerFixture f;
    f.open(f.writeLogger(QStringLiteral("slow.dat"), loggerHeader(16, "TR"), rampSamples(4096)));   // 0.5 Sa/s
    // A refusal must still emit finished, or runExport would time out and return false.
    QVERIFY(runExport(f, {ExportFormat::Wav, ExportRangeKind::WholeFile}, f.path(QStringLiteral("slow.wav"))));
    QVERIFY(!QFile::exists(f.path(QStringLiteral("slow.wav"))));
    QCOMPARE(f.ui().messages.size(), 1);
    QCOMPARE(f.ui().messages[0].icon, MsgIcon::Error);
    QVERIFY2(f.ui().messages[0].text.contains(QStringLiteral("Please export to CSV")),
             qPrintable(f.ui().messages[0].text));
}

void TestAnalyzerExport::cancelLeavesNoFileAndNoMessage()
{
    AnalyzerFixture f;
    // 20,000,000 records make 40 MB of samples, to keep the export busy while the test finds and
    // clicks Cancel.
    f.open(f.writeLogger(QStringLiteral("big.dat"), loggerHeader(0, "TR"), rampSamples(20000000)));
    TExportBinder* b = f.w().exportBinder();
    b->setChooser([](QWidget*, const MsgLookup&) {
        return std::optional<TExportChoice>(TExportChoice{ExportFormat::Sigrok, ExportRangeKind::WholeFile});
    });
    QSignalSpy done(b, &TExportBinder::finished);
    f.ui().queueFile(f.path(QStringLiteral("big.sr")));
    b->action()->trigger();
    // trigger() has to return while the export is still under way; one that ran to its end inside
    // the call would fail here.
    QVERIFY(b->running());
    QVERIFY(b->progressDialog());
    QVERIFY(b->progressDialog()->isVisible());
    // This takes the first push button found; the text check below confirms that it is Cancel.
    auto* cancel = b->progressDialog()->findChild<QPushButton*>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    cancel->click();
    // The click only asks for the stop. The end arrives later through the event loop, and the
    // result is read after it.
    QVERIFY(done.wait(60000));
    QCOMPARE(int(b->lastResult().status), int(ExportStatus::Cancelled));
    QVERIFY(!b->running());
    QVERIFY(f.ui().messages.isEmpty());
    QDir dir(f.path(QString()));
    // Hidden files are listed too, so a partial or temporary file left beside the source recording
    // would show up.
    QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("big.dat")});
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// below.
QTEST_MAIN(TestAnalyzerExport)
#include "test_analyzer_export.moc"
