// File > Print of the main window on the simulated unit: "Color" with only the main window gives
// one page, with the FFT viewer and the X-Y view open three (and a PDF of three pages); a command
// already running makes the menu do nothing; the monochrome capture prints the black screen white.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "AcquisitionCycle.h"
#include "FFTViewer.h"
#include "MainWinFixture.h"
#include "PdfPages.h"
#include "PrtPreview.h"
#include "ScopeScreen.h"
#include "XYViewer.h"
#include "AnalysisWindows.h"
#include "MainPrint.h"

using namespace varnelta;
using namespace varnelta::mainwin;
using namespace varnelta::mainwin::testing;

class TestMainWinPrint : public QObject {
    Q_OBJECT
private slots:
    void colorMainWindowOnlyOnePage();
    void colorWithFftAndXyThreePagesAndPdf();
    void ignoredWhileAnotherCommandRuns();
    void monochromeBlackScreenIsWhite();
};

namespace {

// Stops the oscilloscope and ticks until the print menu is offered.
bool stopForPrint(TfrmMain& w)
{
    w.btnStopClick();
    return QTest::qWaitFor([&] {
        w.TimerGraphTimer();
        return w.ui().mnuPrint->isEnabled();
    }, 5000);
}

// Triggers the action; while the modal preview is open, check(preview) runs and the preview is
// closed. Returns whether a preview was shown.
bool printWith(QAction* action, const std::function<void(TfrmPrtPreview&)>& check)
{
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<TfrmPrtPreview*>(QApplication::activeModalWidget());
        if (!preview) return;
        poll.stop();
        shown = true;
        check(*preview);
        preview->close();
    });
    poll.start();
    action->trigger();
    poll.stop();
    return shown;
}

}  // namespace

void TestMainWinPrint::colorMainWindowOnlyOnePage()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    QVERIFY(!w.ui().mnuPrint->isEnabled());  // running: no print
    QVERIFY(stopForPrint(w));
    int pages = 0;
    bool back = true;
    bool next = true;
    QSize size;
    const bool shown = printWith(w.ui().mnuPrtNormal, [&](TfrmPrtPreview& p) {
        pages = p.pages().maxPage();
        back = p.findChild<QPushButton*>("btnBack")->isEnabled();
        next = p.findChild<QPushButton*>("btnNext")->isEnabled();
        size = p.report().pages.value(0).image.size();
    });
    QVERIFY(shown);
    QCOMPARE(pages, 1);
    QVERIFY(!back);
    QVERIFY(!next);
    QCOMPARE(size, w.size());
    QVERIFY(!w.cycle().uiBusy());
    QVERIFY(f.ui().messages.isEmpty());
}

void TestMainWinPrint::colorWithFftAndXyThreePagesAndPdf()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    TMainAnalysis* a = w.findChild<TMainAnalysis*>();
    QVERIFY(a);
    w.ui().mnuFFT->trigger();
    w.ui().mnuXY->trigger();
    QVERIFY(a->fft().isVisible());
    QVERIFY(a->xy().isVisible());
    QVERIFY(stopForPrint(w));

    const QString path = f.home() + QStringLiteral("report.pdf");
    f.ui().queueFile(path);
    int pages = 0;
    QList<QSize> sizes;
    const bool shown = printWith(w.ui().mnuPrtNormal, [&](TfrmPrtPreview& p) {
        pages = p.pages().maxPage();
        for (const TPrtPage& page : p.report().pages) sizes << QSize(page.info.iptWidth, page.info.iptHeight);
        p.btnNextClick();
        p.btnNextClick();
        QVERIFY(!p.findChild<QPushButton*>("btnNext")->isEnabled());
        p.findChild<QPushButton*>("btnPdf")->click();
    });
    QVERIFY(shown);
    QCOMPARE(pages, 3);
    QCOMPARE(sizes, (QList<QSize>{w.size(), a->fft().size(), a->xy().size()}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    QVERIFY(pdf.startsWith("%PDF"));
    QCOMPARE(pdfPageCount(pdf), 3);
    QVERIFY(f.ui().messages.isEmpty());
}

void TestMainWinPrint::ignoredWhileAnotherCommandRuns()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    QVERIFY(stopForPrint(w));
    w.cycle().uiBusyFlag() = true;
    const bool shown = printWith(w.ui().mnuPrtInverse, [](TfrmPrtPreview&) {});
    QVERIFY(!shown);
    QVERIFY(w.cycle().uiBusy());  // still the other command's
    w.cycle().uiBusyFlag() = false;
}

void TestMainWinPrint::monochromeBlackScreenIsWhite()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    QVERIFY(stopForPrint(w));
    TMainPrint* print = w.findChild<TMainPrint*>();
    QVERIFY(print);
    const QImage colour = print->CaptureForPrint(false).value(0).image;
    const QImage mono = print->CaptureForPrint(true).value(0).image;
    QCOMPARE(colour.size(), mono.size());
    // Pixels of the screen that are black in colour print white in monochrome.
    const QRect screen(w.screen().mapTo(&w, QPoint(0, 0)), w.screen().size());
    int black = 0;
    for (int y = screen.top(); y <= screen.bottom(); y += 7) {
        for (int x = screen.left(); x <= screen.right(); x += 7) {
            if (colour.pixel(x, y) != qRgb(0, 0, 0)) continue;
            ++black;
            QCOMPARE(mono.pixel(x, y), qRgb(255, 255, 255));
        }
    }
    QVERIFY2(black > 1000, qPrintable(QString::number(black)));
    // The status bar's rows are white; a coloured pixel elsewhere turns grey (g, g, g).
    const int bottom = mono.height() - 1;
    for (int x = 0; x < mono.width(); ++x) QCOMPARE(mono.pixel(x, bottom), qRgb(255, 255, 255));
    bool nonWhite = false;
    for (int y = screen.top(); y <= screen.bottom() && !nonWhite; ++y)
        for (int x = screen.left(); x <= screen.right() && !nonWhite; ++x) {
            const QRgb p = mono.pixel(x, y);
            QCOMPARE(qRed(p), qGreen(p));
            QCOMPARE(qGreen(p), qBlue(p));
            nonWhite = p != qRgb(255, 255, 255);
        }
    QVERIFY(nonWhite);  // the traces and the grid stay visible
}

QTEST_MAIN(TestMainWinPrint)
#include "test_mainwin_print.moc"
