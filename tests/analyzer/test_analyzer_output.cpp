// The Data Analyzer's File > "CSV Output" and File > Print in a temporary folder with scripted
// dialogs: the CSV parsed back (numbers with "." under any locale, the spectrum columns with the
// FFT on), a failed write reporting its error alone, and the print capture's pages in the preview
// and in the PDF it saves.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <memory>

#include "FFTViewer.h"
#include "AnalyzerFixture.h"
#include "AnalyzerProgram.h"
#include "AppPath.h"
#include "PdfPages.h"
#include "PrtPreview.h"
#include "AnalyzerWindow.h"

using namespace varnelta;
using namespace varnelta::analyzer;
using namespace varnelta::analyzer::testing;

namespace {

const QString kCsvDone = QStringLiteral("CSV output completion");
const QString kCsvFailed =
    QStringLiteral("The CSV file output failed because another process already has been using the selected file");

// A started window in its own program folder with a logger recording open: CH1 a ramp
// (record i: i mod 200), CH2 constant 100; sampling index 0 (10 us per record).
class OpenWindow {
public:
    OpenWindow()
    {
        m_w = std::make_unique<TForm1>(dataAnalyzerProgram(), m_ui, withTrailingSlash(m_dir.path()));
        m_w->FormCreate();
        m_w->show();
        const QString p = path(QStringLiteral("rec.dat"));
        const DlWriteResult r = writeDlFile(p, loggerHeader(0, "TR"),
                                            makeSamples(8192, [](int64_t i) { return uint8_t(i % 200); },
                                                        [](int64_t) { return uint8_t(100); }));
        if (!r.ok) qFatal("writeDlFile failed");
        m_ui.queueFile(p);
        m_w->menuFileOpenClick();
    }
    ~OpenWindow()
    {
        m_w->close();
        m_w.reset();
    }
    TForm1& w() { return *m_w; }
    TScriptedUiServices& ui() { return m_ui; }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // File > CSV Output with the save dialog answering target.
    void csv(const QString& target)
    {
        m_ui.queueFile(target);
        m_w->ui().mnuCSV->trigger();
    }

private:
    QTemporaryDir m_dir;
    TScriptedUiServices m_ui;
    std::unique_ptr<TForm1> m_w;
};

QList<QStringList> readCsv(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QList<QStringList> rows;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& l : lines) {
        if (l.isEmpty()) continue;
        if (!l.endsWith('\r')) return {};  // every line ends with CR LF
        rows << QString::fromLatin1(l.chopped(1)).split(QLatin1Char(','));
    }
    return rows;
}

// A number as the file writes it: digits, an optional '-', one '.' and exactly `decimals` digits.
bool isFixed(const QString& s, int decimals)
{
    const int dot = s.indexOf(QLatin1Char('.'));
    if (dot < 0 || s.size() - dot - 1 != decimals) return false;
    bool ok = false;
    QLocale::c().toDouble(s, &ok);
    return ok;
}

bool allGrey(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) return false;
        }
    return true;
}

}  // namespace

class TestAnalyzerOutput : public QObject {
    Q_OBJECT
private slots:
    void csvOfBothChannelsParsesBack_data();
    void csvOfBothChannelsParsesBack();
    void csvOfOneChannelHasItsColumnsOnly();
    void csvWriteFailureShowsTheErrorOnly();
    void printColourShowsTheMainWindowAndSavesAPdf();
    void printMonochromeHasNoColour();
    void printWithTheViewersOpenHasAPageEach();
    void printTakesTheCounterAndShowsFixedBlackOnWhite();
};

void TestAnalyzerOutput::csvOfBothChannelsParsesBack_data()
{
    QTest::addColumn<bool>("german");
    QTest::newRow("C locale") << false;
    QTest::newRow("German locale") << true;
}

void TestAnalyzerOutput::csvOfBothChannelsParsesBack()
{
    QFETCH(bool, german);
    const QLocale before;
    if (german) {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        qputenv("LC_NUMERIC", "de_DE.UTF-8");
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    }
    OpenWindow o;
    o.w().mnuFFT1Click();
    QVERIFY(o.w().fftViewer()->isVisible());
    QVERIFY(o.w().currentSpectra() != nullptr);
    const QString target = o.path(QStringLiteral("both.csv"));
    o.csv(target);
    if (german) {
        QLocale::setDefault(before);
        qunsetenv("LC_NUMERIC");
        std::setlocale(LC_NUMERIC, "C");
    }
    QCOMPARE(o.ui().messageTexts(), QStringList{kCsvDone});
    QCOMPARE(o.ui().messages[0].caption, QStringLiteral("VARNELTA - Waveform Analyzer"));
    QCOMPARE(o.ui().fileDialogs.size(), 2);  // open, then the CSV save dialog
    QCOMPARE(o.ui().fileDialogs[1].defaultExt, QStringLiteral("csv"));

    const QList<QStringList> rows = readCsv(target);
    QCOMPARE(rows.size(), 1025);
    QCOMPARE(rows[0].size(), 8);
    QCOMPARE(rows[0][0], QStringLiteral("Time[uSec]"));
    QCOMPARE(rows[0][1], QStringLiteral("CH1[coordinate value]"));
    QCOMPARE(rows[0][2], QStringLiteral("CH2[coordinate value]"));
    // 100 KSa/s: half the rate is above 1000 Hz, so kHz with R' = 100 and "%.2f" frequencies;
    // the probe sensor's spectra in dBV.
    QCOMPARE(rows[0].mid(5), (QStringList{QStringLiteral("FREQ[KHz]"), QStringLiteral("CH1[dBV]"), QStringLiteral("CH2[dBV]")}));
    for (int i = 0; i < 1024; ++i) {
        const QStringList& r = rows[i + 1];
        // Bins 0..511 extend rows 0..511; the rows after them keep the waveform columns only.
        QCOMPARE(r.size(), i < 512 ? 8 : 5);
        if (i < 512) {
            // Bin i at 100 / 1024 * i kHz, two decimals.
            QCOMPARE(r[5], QString::asprintf("%.2f", 100.0 / 1024.0 * i));
            QVERIFY2(isFixed(r[6], 3) && isFixed(r[7], 3), qPrintable(r.join(QLatin1Char(','))));
        }
        // 10 us per record, "%.3f".
        QCOMPARE(r[0], QString::number(10 * i) + QStringLiteral(".000"));
        bool ok1 = false, ok2 = false;
        const int c1 = r[1].toInt(&ok1), c2 = r[2].toInt(&ok2);
        QVERIFY(ok1 && ok2);
        QVERIFY(c1 >= 0 && c1 <= 255);
        QCOMPARE(c2, 100);
        QVERIFY2(isFixed(r[3], 3) && isFixed(r[4], 3), qPrintable(r.join(QLatin1Char(','))));
    }
    // CH1's ramp: the screen value rises by one from record to record within a period.
    QCOMPARE(rows[2][1].toInt() - rows[1][1].toInt(), 1);
    QCOMPARE(rows[2][5], QStringLiteral("0.10"));
    QCOMPARE(rows[512][5], QStringLiteral("49.90"));
    // CH2 is constant: its spectrum has its largest value at bin 0 (the mean).
    double dc = rows[1][7].toDouble(), rest = -1e9;
    for (int i = 2; i <= 512; ++i) rest = std::max(rest, rows[i][7].toDouble());
    QVERIFY(dc > rest);
}

void TestAnalyzerOutput::csvOfOneChannelHasItsColumnsOnly()
{
    OpenWindow o;
    o.w().mnuDispxxClick(1);  // CH2
    const QString target = o.path(QStringLiteral("ch2.csv"));
    o.csv(target);
    QCOMPARE(o.ui().messageTexts(), QStringList{kCsvDone});
    const QList<QStringList> rows = readCsv(target);
    QCOMPARE(rows.size(), 1025);
    QCOMPARE(rows[0].size(), 3);  // no FFT: no spectrum columns
    QCOMPARE(rows[0][1], QStringLiteral("CH2[coordinate value]"));
    QCOMPARE(rows[500][1], QStringLiteral("100"));
}

void TestAnalyzerOutput::csvWriteFailureShowsTheErrorOnly()
{
    OpenWindow o;
    // The chosen folder is a regular file: nothing can be created under it (also for root).
    QFile plain(o.path(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString target = o.path(QStringLiteral("plain/out.csv"));
    o.csv(target);
    QCOMPARE(o.ui().messages.size(), 1);
    QCOMPARE(o.ui().messages[0].icon, MsgIcon::Error);
    QVERIFY2(o.ui().messages[0].text.startsWith(kCsvFailed), qPrintable(o.ui().messages[0].text));
    QVERIFY(!QFile::exists(target));

    // The recording on display is never overwritten.
    const QByteArray before = [&] {
        QFile f(o.path(QStringLiteral("rec.dat")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    o.csv(o.path(QStringLiteral("rec.dat")));
    QCOMPARE(o.ui().messages.size(), 2);
    QVERIFY(o.ui().messages[1].text.startsWith(kCsvFailed));
    QFile f(o.path(QStringLiteral("rec.dat")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestAnalyzerOutput::printColourShowsTheMainWindowAndSavesAPdf()
{
    OpenWindow o;
    int shown = 0;
    QList<QSize> sizes;
    QString pdfError;
    bool pdfOk = false;
    const QString pdf = o.path(QStringLiteral("report.pdf"));
    o.w().printBinder().setPreviewRunner([&](TfrmPrtPreview& dlg) {
        ++shown;
        for (const TPrtPage& p : dlg.report().pages) sizes << p.image.size();
        pdfOk = writeReportPdf(pdf, dlg.report(), &pdfError);
    });
    o.w().ui().mnuPrtNormal->trigger();
    QCOMPARE(shown, 1);
    // One page: the main window's client area (1102 x 587), no FFT or X-Y viewer showing.
    QCOMPARE(sizes, QList<QSize>{QSize(1102, 587)});
    QVERIFY2(pdfOk, qPrintable(pdfError));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(pdfPageCount(f.readAll()), 1);
    QVERIFY(o.ui().messages.isEmpty());
}

void TestAnalyzerOutput::printMonochromeHasNoColour()
{
    OpenWindow o;
    QList<QImage> pages;
    o.w().printBinder().setPreviewRunner([&](TfrmPrtPreview& dlg) {
        for (const TPrtPage& p : dlg.report().pages) pages << p.image;
    });
    o.w().ui().mnuPrtInverse->trigger();
    QCOMPARE(pages.size(), 1);
    QVERIFY(allGrey(pages[0]));
    // The colour capture of the same window has colour (the channel traces), so the check bites.
    QList<TPrtPage> colour = o.w().printBinder().CaptureForPrint(false);
    QCOMPARE(colour.size(), 1);
    QVERIFY(!allGrey(colour[0].image));
    // The status bar's rows print white.
    const TAnalyzerPrintAreas areas = o.w().printBinder().mainPrintAreas();
    QVERIFY(areas.statusBarTop < pages[0].height());
    QCOMPARE(pages[0].pixel(5, pages[0].height() - 2), qRgb(255, 255, 255));
}

void TestAnalyzerOutput::printWithTheViewersOpenHasAPageEach()
{
    OpenWindow o;
    o.w().mnuFFT1Click();
    QList<TPrtPage> pages;
    int pdfPages = -1;
    const QString pdf = o.path(QStringLiteral("three.pdf"));
    o.w().printBinder().setPreviewRunner([&](TfrmPrtPreview& dlg) {
        pages = dlg.report().pages;
        QString error;
        if (writeReportPdf(pdf, dlg.report(), &error)) {
            QFile f(pdf);
            if (f.open(QIODevice::ReadOnly)) pdfPages = pdfPageCount(f.readAll());
        }
    });
    // FFT viewer showing: main window and FFT viewer.
    o.w().ui().mnuPrtNormal->trigger();
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages[1].image.size(), o.w().fftViewer()->size());
    QCOMPARE(pdfPages, 2);

    // Also the X-Y viewer: three pages, in monochrome every one grey (the strips by their place
    // on the colour scale).
    o.w().mnuXY1Click();
    QVERIFY(o.w().xyViewer()->isVisible());
    o.w().ui().mnuPrtInverse->trigger();
    QCOMPARE(pages.size(), 3);
    QCOMPARE(pages[2].image.size(), o.w().xyViewer()->size());
    QCOMPARE(pdfPages, 3);
    for (const TPrtPage& p : pages) QVERIFY(allGrey(p.image));
    // The spectrogram strips hold rows of the spectrum: in colour they are not grey.
    const QList<TPrtPage> colour = o.w().printBinder().CaptureForPrint(false);
    QCOMPARE(colour.size(), 3);
    QVERIFY(!allGrey(colour[1].image));
}

// A single trigger search stopped at its counter lights "Fixed" red. A print capture first takes
// the counter box's text as leaving the box would; in monochrome "Fixed" prints black on white
// (the main page is inverted grey: its background black on paper), and it is lit again after.
void TestAnalyzerOutput::printTakesTheCounterAndShowsFixedBlackOnWhite()
{
    AnalyzerFixture f;
    // CH1 a square wave of period 3000 (rising at 1500 + 3000 k), crossing the level 128.
    const QByteArray data = makeSamples(60000, [](int64_t i) { return uint8_t(i % 3000 < 1500 ? 50 : 200); },
                                        [](int64_t) { return uint8_t(128); });
    f.open(f.writeLogger(QStringLiteral("square.dat"), loggerHeader(0, "TR"), data));
    TForm1& w = f.w();
    w.curPos()[0][kCurTrigLevel] = 128;
    w.ui().chkTrigSerch->setChecked(true);
    w.chkTrigSerchClick();
    w.ui().cmbTrigMode->setCurrentIndex(1);
    w.cmbTrigModeSelect(1);
    w.ui().Edit2->setText(QStringLiteral("3"));
    w.Edit2Exit();
    QSignalSpy stopped(&w, &TForm1::playbackStopped);
    w.btnRunStopClick();
    QVERIFY(stopped.wait(20000));
    QVERIFY(w.triggerSearch().fixedHighlighted());

    // Typed into the box, not yet taken.
    w.ui().Edit2->setText(QStringLiteral("0042"));
    const QPoint inFixed = w.ui().Label12->mapTo(w.centralWidget(), QPoint(1, 1));
    const QList<TPrtPage> colour = w.printBinder().CaptureForPrint(false);
    QCOMPARE(w.ui().Edit2->text(), QStringLiteral("42"));
    QCOMPARE(w.triggerSearch().counterLimit(), 42);
    QCOMPARE(colour.size(), 1);
    QCOMPARE(colour[0].image.pixel(inFixed), qRgb(240, 0, 0));
    const QList<TPrtPage> mono = w.printBinder().CaptureForPrint(true);
    QCOMPARE(mono.size(), 1);
    QCOMPARE(mono[0].image.pixel(inFixed), qRgb(0, 0, 0));
    QVERIFY(w.ui().Label12->styleSheet().contains(QStringLiteral("240,0,0")));
}

QTEST_MAIN(TestAnalyzerOutput)
#include "test_analyzer_output.moc"
