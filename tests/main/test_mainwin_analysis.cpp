// The main window's Calculation menu and CSV button against the simulated unit: the FFT viewer
// opened from the menu draws the spectrum of the unit's 1 kHz sine, the FFT viewer and the
// spectrogram exclude each other while the X-Y view opens on its own, and the CSV button writes
// the screen's waveform through the save dialog.
#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "AcquisitionCycle.h"
#include "FFTChart.h"
#include "FFTViewer.h"
#include "MainWinFixture.h"
#include "Spectrogram.h"
#include "XYViewer.h"
#include "frmMainAnalysis.h"

using namespace varnelta;
using namespace varnelta::mainwin;
using namespace varnelta::mainwin::testing;

class TestMainWinAnalysis : public QObject {
    Q_OBJECT
private slots:
    void fftViewerDrawsTheSineAtItsBin();
    void spectrogramClosesTheFftViewerXyIsIndependent();
    void csvOfTheStoppedScope();
};

namespace {

constexpr int kTimeBase1ms = 10;  // "1ms/div", 50 KSa/s, 10 ms a record

TMainAnalysis& analysis(TfrmMain& w)
{
    TMainAnalysis* a = w.findChild<TMainAnalysis*>();
    if (!a) qFatal("no analysis binding");
    return *a;
}

// Bin of the largest CH1 value the FFT viewer has drawn (bins 1 .. 511), -1 before any drawing.
int drawnPeakCh1(TfrmFFTViewer& v)
{
    const auto data = v.chart()->graph(0)->data();
    if (data->size() < 512) return -1;
    int best = 1;
    for (int k = 1; k < 512; ++k)
        if ((data->begin() + k)->value > (data->begin() + best)->value) best = k;
    return best;
}

// Ticks the graph timer (stopped by the fixture) until done() holds; the unit takes a record in
// real time.
template <class Done>
bool tickUntil(TfrmMain& w, Done done)
{
    return QTest::qWaitFor([&] {
        w.TimerGraphTimer();
        return done();
    }, 5000);
}

// Ticks until a new waveform taken at the time base `index` has come.
bool waitForTimeBase(TfrmMain& w, int index)
{
    return tickUntil(w, [&] { return w.cycle().lastFrame().bNewWave && w.cycle().lastFrame().settings.m_iSampRate == index; });
}

}  // namespace

void TestMainWinAnalysis::fftViewerDrawsTheSineAtItsBin()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    TMainAnalysis& a = analysis(w);
    w.cmbSampSelect(kTimeBase1ms);
    QVERIFY(waitForTimeBase(w, kTimeBase1ms));
    QVERIFY(!w.cycle().lastFrame().bSpectrum);  // no spectrum while no view wants it

    QVERIFY(w.ui().mnuFFT->isEnabled());
    w.ui().mnuFFT->trigger();
    QVERIFY(a.fft().isVisible());
    QVERIFY(w.ui().mnuFFT->isChecked());
    QVERIFY(!w.ui().mnuCalcNone->isChecked());
    // 50,000 Sa/s over 1,024 samples: 48.828125 Hz a bin; 1,000 Hz / 48.828125 Hz = 20.48 -> bin 20.
    QVERIFY(tickUntil(w, [&] { return drawnPeakCh1(a.fft()) != -1 && w.cycle().lastFrame().bNewWave; }));
    QCOMPARE(drawnPeakCh1(a.fft()), 20);
    QVERIFY(w.cycle().lastFrame().bSpectrum);
    QVERIFY(!w.cycle().lastFrame().spectrum.arrays.bIFFTValid);

    // The viewer's band filter switched on reaches the cycle's request: frames carry the
    // filtered traces from then on.
    a.fft().setFilterOn(true);
    QVERIFY(tickUntil(w, [&] { return w.cycle().lastFrame().bNewWave; }));
    QVERIFY(w.cycle().lastFrame().spectrum.arrays.bIFFTValid);
}

void TestMainWinAnalysis::spectrogramClosesTheFftViewerXyIsIndependent()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    TMainAnalysis& a = analysis(w);
    w.ui().mnuFFT->trigger();
    QVERIFY(a.fft().isVisible());

    w.ui().mnuSpectro->trigger();
    QVERIFY(a.spectro().isVisible());
    QVERIFY(!a.fft().isVisible());
    QVERIFY(!w.ui().mnuFFT->isChecked());
    QVERIFY(w.ui().mnuSpectro->isChecked());

    w.ui().mnuXY->trigger();
    QVERIFY(a.xy().isVisible());
    QVERIFY(a.spectro().isVisible());
    QVERIFY(w.ui().mnuXY->isChecked());
    QVERIFY(w.ui().mnuSpectro->isChecked());

    // The spectrogram closed by its frame: only its mark goes, the X-Y view stays.
    a.spectro().close();
    QVERIFY(!w.ui().mnuSpectro->isChecked());
    QVERIFY(a.xy().isVisible());
    QVERIFY(!w.ui().mnuCalcNone->isChecked());

    w.ui().mnuCalcNone->trigger();
    QVERIFY(!a.xy().isVisible());
    QVERIFY(w.ui().mnuCalcNone->isChecked());
    QVERIFY(!w.ui().mnuXY->isChecked());
    // Nothing wants the spectra any more: new frames carry none.
    const uint64_t seq = w.cycle().lastFrame().seq;
    QVERIFY(tickUntil(w, [&] { return w.cycle().lastFrame().seq > seq + 2; }));
    QVERIFY(!w.cycle().lastFrame().bSpectrum);
}

void TestMainWinAnalysis::csvOfTheStoppedScope()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    w.cmbSampSelect(kTimeBase1ms);
    QVERIFY(waitForTimeBase(w, kTimeBase1ms));
    w.btnStopClick();
    QVERIFY(tickUntil(w, [&] { return w.ui().btnCSV->isEnabled(); }));

    const QString path = f.home() + QStringLiteral("wave.csv");
    f.ui().queueFile(path);
    w.ui().btnCSV->click();
    QVERIFY(f.ui().queueEmpty());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // 500 rows after the header, CR LF line ends (the last split part is empty).
    QCOMPARE(lines.size(), 502);
    QVERIFY(lines.last().isEmpty());
    // 1 ms/div: a span of 10 ms, times in milliseconds; 0.02 ms a sample, the trigger point at
    // the screen's centre (row 250): the first row at -250 x 0.02 = -5 ms, row 250 at 0, the
    // last (499) at 249 x 0.02 = 4.98 ms.
    QVERIFY2(lines[0].startsWith("Time[mSec],CH1[coordinate value],CH2[coordinate value],CH1["), lines[0].constData());
    QVERIFY(lines[0].endsWith('\r'));
    QVERIFY2(lines[1].startsWith("-5.000,"), lines[1].constData());
    QVERIFY2(lines[251].startsWith("0.000,"), lines[251].constData());
    QVERIFY2(lines[500].startsWith("4.980,"), lines[500].constData());
}

QTEST_MAIN(TestMainWinAnalysis)
#include "test_mainwin_analysis.moc"
