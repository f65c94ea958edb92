// The analysis windows across a restart and an import, against the simulated unit: the settings
// file's window lines (102 FFT viewer, 103 X-Y view, 104 spectrogram; 107 to 112 their places)
// open the windows after connecting, each at its stored place (one off the screen at (0, 0)), the
// spectrogram winning over the FFT viewer; the windows on at close and at an export are the ones
// written, where they stand; an import opens and closes them as its file says.
#include <QAction>
#include <QFile>
#include <QPoint>
#include <QTest>

#include "FFTViewer.h"
#include "MainWinFixture.h"
#include "PrmFile.h"
#include "Spectrogram.h"
#include "XYViewer.h"
#include "AnalysisWindows.h"

using namespace varnelta;
using namespace varnelta::mainwin;
using namespace varnelta::mainwin::testing;

class TestMainWinLayout : public QObject {
    Q_OBJECT
private slots:
    void startupOpensTheStoredWindows_data();
    void startupOpensTheStoredWindows();
    void closeAndExportRecordTheOpenWindows();
    void importOpensAndClosesTheWindows();
};

namespace {

TMainAnalysis& analysis(TfrmMain& w)
{
    TMainAnalysis* a = w.findChild<TMainAnalysis*>();
    if (!a) qFatal("no analysis binding");
    return *a;
}

// A settings file with the default lines, the window flags (FFT, X-Y, spectrogram) and places.
TPrmRecord layoutRecord(const QList<int>& on, QPoint fft, QPoint xy, QPoint spec)
{
    TPrmRecord rec;
    rec.m_LocaleKind = QStringLiteral("English");
    rec.m_PosTbl.iMainLeft = 10;
    rec.m_PosTbl.iMainTop = 20;
    rec.m_PosTbl.iFFT = on[0];
    rec.m_PosTbl.iXY = on[1];
    rec.m_PosTbl.iSpec = on[2];
    rec.m_PosTbl.iFFTLeft = fft.x();
    rec.m_PosTbl.iFFTTop = fft.y();
    rec.m_PosTbl.iXYLeft = xy.x();
    rec.m_PosTbl.iXYTop = xy.y();
    rec.m_PosTbl.iSpecLeft = spec.x();
    rec.m_PosTbl.iSpecTop = spec.y();
    return rec;
}

// The lines of a settings or export file (CR LF line ends).
QStringList prmLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Lines 102 .. 104 and 107 .. 112 of a file, as numbers.
QList<int> windowLines(const QStringList& lines)
{
    QList<int> v;
    for (int n : {102, 103, 104, 107, 108, 109, 110, 111, 112}) v << (n < lines.size() ? lines[n].toInt() : -999);
    return v;
}

QList<int> shownWindows(TMainAnalysis& a)
{
    return {a.fft().isVisible() ? 1 : 0, a.xy().isVisible() ? 1 : 0, a.spectro().isVisible() ? 1 : 0};
}

QList<int> menuChecks(TfrmMain& w)
{
    return {w.ui().mnuFFT->isChecked() ? 1 : 0, w.ui().mnuXY->isChecked() ? 1 : 0,
            w.ui().mnuSpectro->isChecked() ? 1 : 0};
}

}  // namespace

void TestMainWinLayout::startupOpensTheStoredWindows_data()
{
    QTest::addColumn<QList<int>>("stored");  // lines 102, 103, 104
    QTest::addColumn<QPoint>("fftStored");
    QTest::addColumn<QList<int>>("shown");   // FFT viewer, X-Y view, spectrogram
    QTest::addColumn<QPoint>("fftPlaced");
    const QPoint fft(120, 90);
    QTest::newRow("FFT viewer") << QList<int>{1, 0, 0} << fft << QList<int>{1, 0, 0} << fft;
    QTest::newRow("spectrogram wins over the FFT viewer") << QList<int>{1, 0, 1} << fft << QList<int>{0, 0, 1} << fft;
    QTest::newRow("X-Y view and spectrogram") << QList<int>{0, 1, 1} << fft << QList<int>{0, 1, 1} << fft;
    QTest::newRow("none") << QList<int>{0, 0, 0} << fft << QList<int>{0, 0, 0} << fft;
    // Left of the screen's right edge less 20 pixels: not usable, the window goes to (0, 0).
    QTest::newRow("FFT viewer stored off the screen") << QList<int>{1, 0, 0} << QPoint(5000, 90) << QList<int>{1, 0, 0}
                                                      << QPoint(0, 0);
}

void TestMainWinLayout::startupOpensTheStoredWindows()
{
    QFETCH(QList<int>, stored);
    QFETCH(QPoint, fftStored);
    QFETCH(QList<int>, shown);
    QFETCH(QPoint, fftPlaced);
    const QPoint xy(300, 60), spec(200, 140);
    MainWinFixture f(false);
    QVERIFY(WritePrmFile(f.prmPath(), layoutRecord(stored, fftStored, xy, spec)));
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    TMainAnalysis& a = analysis(w);

    QCOMPARE(shownWindows(a), shown);
    QCOMPARE(menuChecks(w), shown);
    QCOMPARE(w.ui().mnuCalcNone->isChecked(), shown == QList<int>({0, 0, 0}));
    QCOMPARE(a.fft().pos(), fftPlaced);
    QCOMPARE(a.xy().pos(), xy);
    QCOMPARE(a.spectro().pos(), spec);
    QCOMPARE(w.pos(), QPoint(10, 20));
    // The spectrum of the open window is computed.
    const bool spectrum = shown[0] == 1 || shown[2] == 1;
    QCOMPARE(w.cycle().spectrumRequest().bOn, spectrum);

    // Written back as the windows are: on or off, and where they stand.
    f.closeWindow();
    const QList<int> expected = QList<int>(shown)
                                << fftPlaced.x() << fftPlaced.y() << xy.x() << xy.y() << spec.x() << spec.y();
    QCOMPARE(windowLines(prmLines(f.prmPath())), expected);
}

void TestMainWinLayout::closeAndExportRecordTheOpenWindows()
{
    MainWinFixture f(false);
    QVERIFY(WritePrmFile(f.prmPath(), layoutRecord({1, 0, 0}, {120, 90}, {300, 60}, {200, 140})));
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    TMainAnalysis& a = analysis(w);
    QVERIFY(QTest::qWaitForWindowExposed(&a.fft()));

    // The user moves the FFT viewer, opens the X-Y view and the spectrogram (which closes the
    // FFT viewer) and moves them.
    a.fft().move(140, 100);
    w.ui().mnuXY->trigger();
    w.ui().mnuSpectro->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(&a.xy()));
    QVERIFY(QTest::qWaitForWindowExposed(&a.spectro()));
    a.xy().move(330, 70);
    a.spectro().move(210, 130);
    const QList<int> expected{0, 1, 1, 140, 100, 330, 70, 210, 130};

    // An export records them as well.
    w.btnStopClick();
    const QString exported = f.home() + QStringLiteral("layout.osc");
    f.ui().queueFile(exported);
    w.settingsFile().btnExpClick();
    QCOMPARE(f.messageTexts().last(), QStringLiteral("Export completion"));
    QCOMPARE(windowLines(prmLines(exported)), expected);

    f.closeWindow();
    QCOMPARE(windowLines(prmLines(f.prmPath())), expected);
    // The analysis windows close with the program.
    QCOMPARE(shownWindows(a), QList<int>({0, 0, 0}));
}

void TestMainWinLayout::importOpensAndClosesTheWindows()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    TMainAnalysis& a = analysis(w);
    w.ui().mnuFFT->trigger();
    QVERIFY(a.fft().isVisible());
    w.btnStopClick();

    // FFT viewer and spectrogram on in the file: the spectrogram wins, the X-Y view opens too.
    const QString both = f.home() + QStringLiteral("both.osc");
    QVERIFY(WritePrmFile(both, layoutRecord({1, 1, 1}, {120, 90}, {300, 60}, {200, 140})));
    f.ui().queueFile(both);
    w.settingsFile().btnImpClick();
    QCOMPARE(f.messageTexts().last(), QStringLiteral("Import completion"));
    QCOMPARE(shownWindows(a), QList<int>({0, 1, 1}));
    QCOMPARE(menuChecks(w), QList<int>({0, 1, 1}));
    QCOMPARE(a.xy().pos(), QPoint(300, 60));
    QCOMPARE(a.spectro().pos(), QPoint(200, 140));

    // Nothing on in the file: every analysis window closes, "None" is checked.
    const QString none = f.home() + QStringLiteral("none.osc");
    QVERIFY(WritePrmFile(none, layoutRecord({0, 0, 0}, {120, 90}, {300, 60}, {200, 140})));
    w.btnStopClick();
    f.ui().queueFile(none);
    w.settingsFile().btnImpClick();
    QCOMPARE(f.messageTexts().last(), QStringLiteral("Import completion"));
    QCOMPARE(shownWindows(a), QList<int>({0, 0, 0}));
    QVERIFY(w.ui().mnuCalcNone->isChecked());
    QVERIFY(!w.cycle().spectrumRequest().bOn);
}

QTEST_MAIN(TestMainWinLayout)
#include "test_mainwin_layout.moc"
