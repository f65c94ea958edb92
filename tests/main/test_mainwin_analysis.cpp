// The main window's Calculation menu and exports against the simulated unit: the FFT viewer
// opened from the menu draws the spectrum of the unit's 1 kHz sine, the FFT viewer and the
// spectrogram exclude each other while the X-Y view opens on its own, the CSV button writes the
// screen's waveform through the save dialog, the snapshot button captures the chosen windows,
// the point-data command writes its ".rep" file, the band filter's waveform selector draws the
// filtered traces and the FFT viewer's settings lines come back after a restart; the spectrogram
// shares the FFT viewer's window kind and range and keeps its history; the FFT trigger watches
// only the channels on the screen.
#include <cmath>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "AcquisitionCycle.h"
#include "FFTChart.h"
#include "FFTViewer.h"
#include "MainWinFixture.h"
#include "PrmFile.h"
#include "ScopeScreen.h"
#include "SnapMenu.h"
#include "Spectrogram.h"
#include "XYViewer.h"
#include "XYPicture.h"
#include "AnalysisWindows.h"

using namespace varnelta;
using namespace varnelta::mainwin;
using namespace varnelta::mainwin::testing;

class TestMainWinAnalysis : public QObject {
    Q_OBJECT
private slots:
    void fftViewerDrawsTheSineAtItsBin();
    void spectrogramClosesTheFftViewerXyIsIndependent();
    void csvOfTheStoppedScope();
    void csvAfterEveryStopOfTheRunningScope();
    void snapshotWritesTheChosenWindows();
    void pointDataOfTheStoppedScope();
    void waveSelectorFallsBackWithoutTheFilter();
    void waveSelectorDrawsTheFilteredTraces();
    void fftSettingsSurviveARestart();
    void fftKnobsCannotBeGrippedWhileASingleShotIsAwaited();
    void spectrumWindowsTakeTheLanguageFilesTexts();
    void captionsFromTheMessageTableInJapanese();
    void spectrogramSharesTheFftSettings();
    void spectrogramHistorySurvivesReopening();
    void fftTriggerWatchesOnlyDisplayedChannels_data();
    void fftTriggerWatchesOnlyDisplayedChannels();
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

// Pixels of the scope screen's picture in one colour.
int countColour(const QImage& img, QRgb c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xffffff) == (c & 0xffffff) ? 1 : 0;
    return n;
}

const QRgb kRawCh1 = qRgb(255, 255, 0);
const QRgb kFilteredCh2 = qRgb(255, 0, 255);

// White dots of the X-Y picture (its frame is blue).
int xyDots(TfrmXY& xy)
{
    int n = 0;
    for (uint32_t p : xy.picture().pixels()) n += p == kXYDotColour ? 1 : 0;
    return n;
}

// The lines of a settings file (CR LF line ends).
QStringList prmLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// A drag of a knob image by `dy` rows, as the mouse does it (press, move, release on the knob).
void dragKnob(QWidget* knob, int dy)
{
    const QPointF at(6, 6);
    QMouseEvent press(QEvent::MouseButtonPress, at, knob->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(knob, &press);
    const QPointF to(6, 6 + dy);
    QMouseEvent move(QEvent::MouseMove, to, knob->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(knob, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, knob->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(knob, &release);
}

// The number in a readout such as "-40.000 dBV".
double readoutValue(const QLabel* l)
{
    return l->text().section(QLatin1Char(' '), 0, 0).toDouble();
}

}  // namespace

void TestMainWinAnalysis::fftViewerDrawsTheSineAtItsBin()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    TMainAnalysis& a = analysis(w);
    w.scopeSettings().cmbSampSelect(kTimeBase1ms);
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
    w.scopeSettings().cmbSampSelect(kTimeBase1ms);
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
    // The value columns without any spectrum window open: at 2V/div the 256 rows span 16 V, so a
    // row is 1/16 V from the zero row 128, and CH1's 1 V sine swings between -1 V and +1 V.
    QVERIFY2(lines[0].startsWith("Time[mSec],CH1[coordinate value],CH2[coordinate value],CH1[V],CH2[V]"), lines[0].constData());
    double lo = 0, hi = 0;
    for (int i = 1; i <= 500; ++i) {
        const QList<QByteArray> col = lines[i].trimmed().split(',');
        QCOMPARE(col.size(), 5);
        for (int ch = 0; ch < 2; ++ch) {
            const double expected = (col[1 + ch].toInt() - 128) / 16.0;
            QVERIFY2(std::abs(col[3 + ch].toDouble() - expected) < 0.0006, lines[i].constData());
        }
        lo = std::min(lo, col[3].toDouble());
        hi = std::max(hi, col[3].toDouble());
    }
    QVERIFY2(hi > 0.9 && hi < 1.1 && lo < -0.9 && lo > -1.1, qPrintable(QStringLiteral("%1 %2").arg(lo).arg(hi)));
}

// RUN, then STOP on the buttons, six times over with CH1's 1 kHz sine running at "1ms/div": a
// record takes 10 ms, so most fetches between two waveforms find no new one, and each STOP here
// follows such a fetch. The last waveform stays on the screen and CSV is offered at once after
// every STOP, and still after the next tick.
void TestMainWinAnalysis::csvAfterEveryStopOfTheRunningScope()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    w.scopeSettings().cmbSampSelect(kTimeBase1ms);
    QVERIFY(waitForTimeBase(w, kTimeBase1ms));
    for (int round = 0; round < 6; ++round) {
        if (round > 0) {
            QTest::mouseClick(w.ui().btnRun, Qt::LeftButton);
            QCOMPARE(w.ui().lblMsgUp->text(), QStringLiteral("RUN"));
            QVERIFY(!w.ui().btnCSV->isEnabled());
            QVERIFY(tickUntil(w, [&] { return w.cycle().lastFrame().bNewWave; }));
        }
        QVERIFY(tickUntil(w, [&] { return w.cycle().lastFrame().gDataStat == 0; }));
        QVERIFY(w.cycle().lastFrame().bTraces);
        QTest::mouseClick(w.ui().btnStop, Qt::LeftButton);
        QCOMPARE(w.ui().lblMsgUp->text(), QStringLiteral("STOP"));
        QVERIFY2(w.ui().btnCSV->isEnabled(), qPrintable(QStringLiteral("after STOP number %1").arg(round + 1)));
        w.TimerGraphTimer();
        QVERIFY(w.ui().btnCSV->isEnabled());
    }
}

void TestMainWinAnalysis::snapshotWritesTheChosenWindows()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    w.ui().mnuFFT->trigger();
    w.ui().mnuXY->trigger();
    w.scopeSettings().cmbSampSelect(kTimeBase1ms);
    QVERIFY(waitForTimeBase(w, kTimeBase1ms));
    w.btnStopClick();
    QVERIFY(tickUntil(w, [&] { return w.ui().btnSnap->isEnabled(); }));

    // The modal dialog offers the two open windows, checked, and not the spectrogram; OK.
    bool fftOffered = false, xyOffered = false, spectroRefused = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* menu = w.findChild<TfrmSnapMenu*>();
        if (!menu || !menu->isVisible()) return;
        answer.stop();
        fftOffered = menu->findChild<QCheckBox*>(QStringLiteral("chkFFT"))->isChecked();
        xyOffered = menu->findChild<QCheckBox*>(QStringLiteral("chkXY"))->isChecked();
        auto* spectro = menu->findChild<QCheckBox*>(QStringLiteral("chkSpectro"));
        spectroRefused = !spectro->isEnabled() && !spectro->isChecked();
        menu->findChild<QPushButton*>(QStringLiteral("btnSelect"))->click();
    });
    answer.start(10);
    const QString path = f.home() + QStringLiteral("snap.jpg");
    f.ui().queueFile(path);
    w.ui().btnSnap->click();
    QVERIFY(!answer.isActive());
    QVERIFY(f.ui().queueEmpty());
    QVERIFY(fftOffered);
    QVERIFY(xyOffered);
    QVERIFY(spectroRefused);

    // The main window, the FFT viewer and the X-Y view, each a JPEG (SOI marker FF D8 FF).
    for (const char* name : {"snap.jpg", "fft_snap.jpg", "xy_snap.jpg"}) {
        QFile file(f.home() + QLatin1String(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), name);
        QVERIFY2(file.read(3) == QByteArray("\xff\xd8\xff", 3), name);
    }
    QVERIFY(!QFileInfo::exists(f.home() + QStringLiteral("s_snap.jpg")));
    QVERIFY(f.messageTexts().contains(QStringLiteral("Snapshot completion")));
    // The busy flag is free again and the graph timer runs.
    QVERIFY(!w.cycle().uiBusy());
    QVERIFY(w.TimerGraph().isActive());
}

void TestMainWinAnalysis::pointDataOfTheStoppedScope()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    Sim::get().configure("ch1=dc:1.0;ch2=dc:-1.0;noise=0");
    w.scopeSettings().cmbSampSelect(kTimeBase1ms);
    // The settings file's ranges: index 7 on both channels.
    QCOMPARE(w.ui().cmbCh1V->currentText(), QStringLiteral("2V/div"));
    QCOMPARE(w.ui().cmbCh2V->currentText(), QStringLiteral("2V/div"));
    // The two channels made different in every field of the header, and each channel's coupling
    // digit different from its probe digit: CH1 DC with a 10:1 probe, CH2 at range 6 ("1V/div"),
    // AC, with a 100:1 probe and its offset knob 20 pixels lower (top 139 + 20 = 159).
    w.scopeSettings().cmbVSelect(1, 6);
    w.scopeSettings().cmbACDCSelect(1, 1);
    w.scopeSettings().cmbProbeScaleSelect(0, 1);
    w.scopeSettings().cmbProbeScaleSelect(1, 2);
    TScopeScreen& screen = w.screen();
    QCOMPARE(screen.knobs().knobMovingPos(kKnobOfsCH2), 139);
    screen.dragKnob(kKnobOfsCH2, 159);
    screen.releaseKnob(kKnobOfsCH2);
    QVERIFY(waitForTimeBase(w, kTimeBase1ms));
    // Two more captures, so that the record was taken with the new signals and settings.
    for (int n = 0; n < 2; ++n) {
        const uint64_t seq = w.cycle().lastFrame().seq;
        QVERIFY(tickUntil(w, [&] { return w.cycle().lastFrame().bNewWave && w.cycle().lastFrame().seq > seq; }));
    }
    w.btnStopClick();
    QVERIFY(tickUntil(w, [&] { return w.ui().mnuPointDetector->isEnabled(); }));

    const QString path = f.home() + QStringLiteral("point.rep");
    f.ui().queueFile(path);
    w.ui().mnuPointDetector->trigger();
    QVERIFY(f.ui().queueEmpty());
    QVERIFY(f.messageTexts().contains(QStringLiteral("Point detector data was output")));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray rep = file.readAll();
    QCOMPARE(rep.size(), 26 + 2048);
    // Upper-case hexadecimal: "OS", time base 10 ("0A"), 1,024 samples, ranges 7 and 6, offset
    // knob tops 139 ("08B") and 159 ("09F"), trigger CH1 rising, couplings DC (0) and AC (1),
    // probes 10:1 (1) and 100:1 (2).
    QCOMPARE(rep.left(26), QByteArray("OS0A00000400" "76" "08B09F" "00" "01" "12"));
    // CH1 at 2V/div: 16 V over 256 counts, 16 counts a volt, zero at count 255 - 127 = 128: +1 V
    // is count 144 (the unit knows nothing of the probe). CH2 is AC coupled: the -1 V DC input
    // is gone, every sample sits on its zero line, 255 - (159 - 12) = 108.
    for (int i = 0; i < 1024; ++i) {
        QCOMPARE(uint8_t(rep[26 + 2 * i]), uint8_t(144));
        QCOMPARE(uint8_t(rep[27 + 2 * i]), uint8_t(108));
    }
}

void TestMainWinAnalysis::waveSelectorFallsBackWithoutTheFilter()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    TMainAnalysis& a = analysis(w);
    QRadioButton* rdb[3] = {w.ui().rdbRawW, w.ui().rdbIFFTW, w.ui().rdbBothW};
    QVERIFY(w.ui().grpIFFTWctrl->isHidden());

    struct Case {
        bool fftOpen, filterOn;
        int chosen, expected;
    };
    const Case cases[] = {
        {false, false, kViewFiltered, kViewRaw}, {false, false, kViewBoth, kViewRaw},
        {true, false, kViewFiltered, kViewRaw},  {true, false, kViewBoth, kViewRaw},
        {true, true, kViewFiltered, kViewFiltered}, {true, true, kViewBoth, kViewBoth},
        {true, true, kViewRaw, kViewRaw},
    };
    for (const Case& c : cases) {
        if (c.fftOpen != a.fft().isVisible()) w.ui().mnuFFT->trigger();
        a.fft().setFilterOn(c.filterOn);
        // The selector is there exactly while the open viewer filters.
        QCOMPARE(w.ui().grpIFFTWctrl->isVisible(), c.fftOpen && c.filterOn);
        rdb[c.chosen]->click();
        QCOMPARE(a.waveView(), c.expected);
        QVERIFY(rdb[c.expected]->isChecked());
        // The measurements read "---" only while the filtered waveform replaces the raw one.
        QCOMPARE(w.cycle().spectrumRequest().bFilteredShown, c.expected == kViewFiltered);
    }
    // The viewer closed: the selector goes with it.
    w.ui().mnuFFT->trigger();
    QVERIFY(w.ui().grpIFFTWctrl->isHidden());
}

void TestMainWinAnalysis::waveSelectorDrawsTheFilteredTraces()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    TMainAnalysis& a = analysis(w);
    Sim::get().configure("ch1=sine:1000:1.0;ch2=square:500:0.5;noise=0");
    w.scopeSettings().cmbSampSelect(kTimeBase1ms);
    w.scopeSettings().propAutoMeasure(2);
    w.ui().mnuFFT->trigger();
    w.ui().mnuXY->trigger();
    // A band-stop filter over the whole band: the filtered signals are flat lines on the zero row.
    a.fft().setFilterOn(true);
    a.fft().spdFilterClick(kFilterBEF);
    const QImage& screen = w.screen().image();
    const auto newMeasuredFrame = [&] {
        const uint64_t seq = w.cycle().lastFrame().seq;
        return tickUntil(w, [&] {
            const TScopeFrame& fr = w.cycle().lastFrame();
            return fr.seq > seq && fr.bNewWave && fr.bMeasured && fr.spectrum.arrays.bIFFTValid;
        });
    };
    QLabel* ch1Max = w.ui().lblMeas[0];

    // IFFT: the filtered traces alone (CH2's magenta line drawn last along the zero row), no raw
    // trace, MAX .. AVG "---", the X-Y view its frame only.
    w.ui().rdbIFFTW->click();
    QVERIFY(newMeasuredFrame());
    QVERIFY(QTest::qWaitFor([&] { return countColour(screen, kFilteredCh2) > 400; }, 2000));
    QCOMPARE(countColour(screen, kRawCh1), 0);
    QVERIFY(QTest::qWaitFor([&] { return ch1Max->text() == QStringLiteral("---"); }, 2000));
    QCOMPARE(xyDots(a.xy()), 0);

    // BOTH: the raw traces over the filtered ones; measured values again; X-Y still frame only.
    w.ui().rdbBothW->click();
    QVERIFY(newMeasuredFrame());
    QVERIFY(QTest::qWaitFor([&] { return countColour(screen, kRawCh1) > 100; }, 2000));
    QVERIFY(countColour(screen, kFilteredCh2) > 0);
    QVERIFY2(QTest::qWaitFor([&] { return ch1Max->text().endsWith(QLatin1Char('V')); }, 2000),
             qPrintable(ch1Max->text()));
    QCOMPARE(xyDots(a.xy()), 0);

    // RAW: no filtered trace; the X-Y view plots.
    w.ui().rdbRawW->click();
    QVERIFY(newMeasuredFrame());
    QVERIFY(QTest::qWaitFor([&] { return countColour(screen, kFilteredCh2) == 0; }, 2000));
    QVERIFY(xyDots(a.xy()) > 0);

    // Stopped: a choice draws the frame on the screen again, in the new view, without a tick.
    w.btnStopClick();
    QVERIFY(tickUntil(w, [&] { return w.lastStatusValue() == kStatStop && !w.cycle().lastFrame().bNewWave; }));
    const uint64_t seq = w.cycle().lastFrame().seq;
    w.ui().rdbRawW->click();
    QCOMPARE(countColour(screen, kFilteredCh2), 0);
    const QImage raw = screen.copy();
    w.ui().rdbIFFTW->click();
    QCOMPARE(w.cycle().lastFrame().seq, seq);
    QCOMPARE(countColour(screen, kRawCh1), 0);
    QVERIFY(countColour(screen, kFilteredCh2) > 400);
    w.ui().rdbBothW->click();
    QCOMPARE(w.cycle().lastFrame().seq, seq);
    // The same waveform: every raw CH1 pixel of the RAW picture is there again.
    int rawPixels = 0;
    for (int y = 0; y < raw.height(); ++y)
        for (int x = 0; x < raw.width(); ++x)
            if ((raw.pixel(x, y) & 0xffffff) == (kRawCh1 & 0xffffff)) {
                ++rawPixels;
                QCOMPARE(screen.pixel(x, y) & 0xffffff, kRawCh1 & 0xffffff);
            }
    QVERIFY(rawPixels > 100);
}

void TestMainWinAnalysis::fftSettingsSurviveARestart()
{
    QStringList saved;
    {
        MainWinFixture f;
        QVERIFY(f.start());
        TfrmMain& w = f.w();
        TMainAnalysis& a = analysis(w);
        w.ui().mnuFFT->trigger();
        TfrmFFTViewer& v = a.fft();
        QVERIFY(QTest::qWaitFor([&] { return v.chart()->knobsPlaced(); }, 2000));
        // Range "20 dB" .. "-100 dB", then zoom on; BEF filter; trigger on CH2, save log "50".
        v.findChild<QComboBox*>(QStringLiteral("cmbFFTRMax"))->setCurrentIndex(4);
        v.findChild<QComboBox*>(QStringLiteral("cmbFFTRMin"))->setCurrentIndex(2);
        v.cmbFFTRSelect();
        v.setFilterOn(true);
        v.spdFilterClick(kFilterBEF);
        v.btnTriggerClick();
        v.setTrigChannel(kFFTTrigCH2);
        v.cmbSaveLogSelect(2);
        // The trigger knob dragged from the plot's top to its middle: half way from 20 to -100 dB.
        const TPlotRect p = v.chart()->plotRect();
        dragKnob(v.chart()->knobWidget(QStringLiteral("imgTrigLV")), (p.bottom - p.top) / 2);
        auto* lblTrigVal = v.findChild<QLabel*>(QStringLiteral("lblTrigVal"));
        QVERIFY2(std::fabs(readoutValue(lblTrigVal) - (-40.0)) < 0.5, qPrintable(lblTrigVal->text()));
        v.chkFFTZoomClick(true);
        w.ui().rdbBothW->click();
        f.closeWindow();
        saved = prmLines(f.prmPath());
    }
    QCOMPARE(saved.size(), 124);
    // Window kind Hamming (forced by the filter), filter on, trigger on, CH2, mode 0, save log
    // index 2, BEF, zoom on, range indexes 4 and 2, waveform view BOTH.
    const std::pair<int, const char*> lines[] = {{48, "2"},   {49, "1"}, {51, "1"}, {101, "1"}, {115, "0"},
                                                 {116, "2"},  {117, "1"}, {118, "1"}, {119, "4"}, {120, "2"},
                                                 {123, "2"}};
    for (const auto& [n, text] : lines) QVERIFY2(saved[n] == QLatin1String(text), qPrintable(QString::number(n)));
    // The knob's top on the form's scale: rows 11 (top) to 385 (bottom), the middle near 198.
    const int trigPos = saved[50].toInt();
    QVERIFY2(std::abs(trigPos - 198) <= 2, qPrintable(saved[50]));

    // A new start from that file: the viewer's state, the knob and the selector come back.
    MainWinFixture f(false);
    {
        QFile out(f.prmPath());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(saved.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    TMainAnalysis& a = analysis(w);
    QCOMPARE(a.waveView(), int(kViewBoth));
    QVERIFY(w.ui().rdbBothW->isChecked());
    // The viewer was open at close: it opens again after connecting.
    QCOMPARE(saved[102], QStringLiteral("1"));
    TfrmFFTViewer& v = a.fft();
    QVERIFY(v.isVisible());
    QVERIFY(QTest::qWaitFor([&] { return v.chart()->knobsPlaced(); }, 2000));
    QVERIFY(w.ui().grpIFFTWctrl->isVisible());
    QCOMPARE(v.findChild<QLabel*>(QStringLiteral("lblIFFT"))->text(), QStringLiteral("IFFT ON (BEF)"));
    QVERIFY(v.triggerOn());
    QCOMPARE(v.propFFTTrig(), int(kFFTTrigCH2));
    QCOMPARE(v.chart()->rangeMax(), 20.0);
    QCOMPARE(v.chart()->rangeMin(), -100.0);
    auto* lblTrigVal = v.findChild<QLabel*>(QStringLiteral("lblTrigVal"));
    QVERIFY2(std::fabs(readoutValue(lblTrigVal) - (-40.0)) < 0.5, qPrintable(lblTrigVal->text()));
    // Written back as it was read.
    f.closeWindow();
    const QStringList again = prmLines(f.prmPath());
    QCOMPARE(again.size(), 124);
    for (int n : {48, 49, 50, 51, 101, 115, 116, 117, 118, 119, 120, 123}) QCOMPARE(again[n], saved[n]);
}

void TestMainWinAnalysis::fftKnobsCannotBeGrippedWhileASingleShotIsAwaited()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    TMainAnalysis& a = analysis(w);
    w.ui().mnuFFT->trigger();
    TFFTChart* chart = a.fft().chart();
    QVERIFY(QTest::qWaitFor([&] { return chart->knobsPlaced(); }, 2000));
    QWidget* y1 = chart->knobWidget(QStringLiteral("ImgFFTY1"));

    // A DC level never crosses the trigger level: the single shot stays armed.
    Sim::get().configure("ch1=dc:-0.5;ch2=dc:-0.5;ext=off;ext2=off;noise=0");
    w.scopeSettings().cmbTrigKindSelect(kTrigSingle);
    w.btnRunClick();
    QVERIFY(w.isSingleArmed());
    const int top = chart->knobs().y1Top;
    dragKnob(y1, 40);
    QCOMPARE(chart->knobs().y1Top, top);

    // Back to AUTO: the knob follows the mouse again.
    w.scopeSettings().cmbTrigKindSelect(kTrigAuto);
    QVERIFY(!w.isSingleArmed());
    dragKnob(y1, 40);
    QCOMPARE(chart->knobs().y1Top, top + 40);
}

void TestMainWinAnalysis::spectrumWindowsTakeTheLanguageFilesTexts()
{
    MainWinFixture f;
    // The settings file names "English": its language file in the program folder's Lang folder.
    QVERIFY(QDir(f.home()).mkpath(QStringLiteral("Lang")));
    {
        QFile lang(f.home() + QStringLiteral("Lang/English.lang"));
        QVERIFY(lang.open(QIODevice::WriteOnly));
        lang.write("[FFT_FORM]\r\nCAPT0001=Spectrum analysis\r\nCAPT0002=WINDOW FN\r\nCAPT0003=TRIGGER\r\n"
                   "CAPT0004=MAGNIFY\r\nCAPT0005=Rectangle,Flat top\r\n");
    }
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    TMainAnalysis& a = analysis(w);
    w.ui().mnuFFT->trigger();
    QCOMPARE(a.fft().windowTitle(), QStringLiteral("Spectrum analysis"));
    QCOMPARE(a.fft().findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("WINDOW FN"));
    QCOMPARE(a.fft().findChild<QLabel*>(QStringLiteral("Label5"))->text(), QStringLiteral("MAGNIFY"));
    QCOMPARE(a.fft().findChild<QComboBox*>(QStringLiteral("cmbWndFunc"))->itemText(5), QStringLiteral("Flat top"));
    // The spectrogram takes the window-function names only.
    w.ui().mnuSpectro->trigger();
    QCOMPARE(a.spectro().windowTitle(), QStringLiteral("Spectrogram"));
    auto* names = a.spectro().findChild<QComboBox*>(QStringLiteral("cmbWndFunc"));
    QCOMPARE(names->itemText(0), QStringLiteral("Rectangle"));
    QCOMPARE(names->itemText(5), QStringLiteral("Flat top"));
}

void TestMainWinAnalysis::captionsFromTheMessageTableInJapanese()
{
    MainWinFixture f(false);
    QVERIFY(QDir(f.home()).mkpath(QStringLiteral("Lang")));
    QVERIFY(QFile::copy(QStringLiteral(VARNELTA_LANG_DIR "/Japanese.lang"), f.home() + QStringLiteral("Lang/Japanese.lang")));
    TPrmRecord rec;
    rec.m_LocaleKind = QStringLiteral("Japanese");
    QVERIFY(WritePrmFile(f.prmPath(), rec));
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    TMainAnalysis& a = analysis(w);
    w.ui().mnuSpectro->trigger();
    w.ui().mnuXY->trigger();
    QCOMPARE(a.spectro().windowTitle(), QStringLiteral("スペクトログラム"));
    QCOMPARE(a.xy().windowTitle(), QStringLiteral("X-Yビューア"));
}

void TestMainWinAnalysis::spectrogramSharesTheFftSettings()
{
    QStringList saved;
    {
        MainWinFixture f;
        QVERIFY(f.start());
        TfrmMain& w = f.w();
        TMainAnalysis& a = analysis(w);
        w.ui().mnuFFT->trigger();
        TfrmFFTViewer& v = a.fft();
        // Hanning and "20 dB" .. "-100 dB" chosen in the viewer.
        v.cmbWndFuncSelect(kWndHanning);
        v.findChild<QComboBox*>(QStringLiteral("cmbFFTRMax"))->setCurrentIndex(4);
        v.findChild<QComboBox*>(QStringLiteral("cmbFFTRMin"))->setCurrentIndex(2);
        v.cmbFFTRSelect();

        w.ui().mnuSpectro->trigger();
        TfrmSpectro& s = a.spectro();
        QVERIFY(s.isVisible());
        QCOMPARE(s.findChild<QLabel*>(QStringLiteral("lblWndFuncName"))->text(), QStringLiteral("Hanning"));
        QCOMPARE(s.findChild<QLabel*>(QStringLiteral("lblMaxdB"))->text(), QStringLiteral("20 dB"));
        QCOMPARE(s.findChild<QLabel*>(QStringLiteral("lblMindB"))->text(), QStringLiteral("-100 dB"));
        QCOMPARE(s.chart()->rangeMax(), 20.0);
        QCOMPARE(s.chart()->rangeMin(), -100.0);
        QCOMPARE(w.cycle().spectrumRequest().fft.iKind, int(kWndHanning));

        // "0 dB" .. "-120 dB" chosen in the spectrogram: the shared setting, the viewer shows it.
        auto* max = s.findChild<QComboBox*>(QStringLiteral("cmbFFTRMax"));
        auto* min = s.findChild<QComboBox*>(QStringLiteral("cmbFFTRMin"));
        max->setCurrentIndex(2);
        min->setCurrentIndex(0);
        emit min->activated(0);
        QCOMPARE(s.chart()->rangeMax(), 0.0);
        QCOMPARE(s.chart()->rangeMin(), -120.0);
        QCOMPARE(s.findChild<QLabel*>(QStringLiteral("lblMaxdB"))->text(), QStringLiteral("0 dB"));
        w.ui().mnuFFT->trigger();
        QCOMPARE(v.chart()->rangeMax(), 0.0);
        QCOMPARE(v.chart()->rangeMin(), -120.0);
        f.closeWindow();
        saved = prmLines(f.prmPath());
    }
    QCOMPARE(saved.size(), 124);
    QCOMPARE(saved[48], QStringLiteral("1"));   // Hanning
    QCOMPARE(saved[119], QStringLiteral("2"));  // "0 dB"
    QCOMPARE(saved[120], QStringLiteral("0"));  // "-120 dB"
}

void TestMainWinAnalysis::spectrogramHistorySurvivesReopening()
{
    MainWinFixture f;
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    TMainAnalysis& a = analysis(w);
    w.scopeSettings().cmbSampSelect(kTimeBase1ms);
    w.ui().mnuSpectro->trigger();
    const TSpectroStrips& strips = a.spectro().strips();
    const auto rowsDrawn = [&] {
        int n = 0;
        for (int y = 0; y < kSpectroHeight; ++y) n += strips.pixel(0, 20, y) != kSpectroBackground ? 1 : 0;
        return n;
    };
    // CH1's 1 kHz line (bin 20 at 50 KSa/s) in a few rows of the CH1 strip.
    QVERIFY(tickUntil(w, [&] { return rowsDrawn() >= 5; }));
    w.ui().mnuSpectro->trigger();
    QVERIFY(!a.spectro().isVisible());
    const int before = rowsDrawn();
    w.ui().mnuSpectro->trigger();
    QVERIFY(a.spectro().isVisible());
    QCOMPARE(rowsDrawn(), before);
}

void TestMainWinAnalysis::fftTriggerWatchesOnlyDisplayedChannels_data()
{
    QTest::addColumn<bool>("fromSettingsFile");  // CH2 only: from the settings file, else by the menu
    QTest::addColumn<bool>("repeat");
    QTest::newRow("Waveform menu, single capture") << false << false;
    QTest::newRow("settings file, repeat capture") << true << true;
}

void TestMainWinAnalysis::fftTriggerWatchesOnlyDisplayedChannels()
{
    QFETCH(bool, fromSettingsFile);
    QFETCH(bool, repeat);
    MainWinFixture f(false);
    TPrmRecord rec;
    rec.m_LocaleKind = QStringLiteral("English");
    rec.cmbSamp = kTimeBase1ms;
    rec.m_fftInfo.iTrigON = 1;
    rec.m_fftInfo.iTrigCH = kFFTTrigBoth;
    if (fromSettingsFile) rec.m_iDispWave = 1;  // CH2 only
    QVERIFY(WritePrmFile(f.prmPath(), rec));
    QVERIFY(f.start());
    TfrmMain& w = f.w();
    TMainAnalysis& a = analysis(w);
    // A strong 1 kHz line on CH1, nothing on CH2 (a little noise, so that every record differs).
    Sim::get().configure("ch1=sine:1000:1.0;ch2=dc:0;noise=0.02");
    w.ui().mnuFFT->trigger();
    TfrmFFTViewer& v = a.fft();
    QVERIFY(QTest::qWaitFor([&] { return v.chart()->knobsPlaced(); }, 2000));
    // Trigger level -20 dB over the whole band.
    TFFTKnobPos k = v.chart()->knobs();
    k.trigTop = int(v.chart()->yAxis->coordToPixel(-20)) - 6;
    k.x1Left = v.chart()->plotRect().left - 6;
    k.x2Left = v.chart()->plotRect().right - 5;
    v.chart()->setKnobs(k);
    QVERIFY(v.triggerOn());
    if (!fromSettingsFile) {
        QCOMPARE(v.propFFTTrig(), int(kFFTTrigBoth));
        w.ui().mnuDispCh2->trigger();
    }
    QCOMPARE(v.propFFTTrig(), int(kFFTTrigCH2));
    QCOMPARE(v.findChild<QLabel*>(QStringLiteral("lblTrig"))->text(), QStringLiteral("CH2"));
    const QString folder = f.home() + QStringLiteral("captures");
    QVERIFY(QDir().mkpath(folder));
    if (repeat) {
        f.ui().queueFolder(folder);
        v.spdFFTTrigRepClick();
        QCOMPARE(v.triggerKind(), int(kFFTTrigRepeat));
    }
    const auto csvFiles = [&] {
        int n = 0;
        QDirIterator it(folder, {QStringLiteral("*.csv")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++n;
        }
        return n;
    };

    // Twenty spectra with the line on the hidden CH1: no capture, no file.
    const uint64_t seq = w.cycle().lastFrame().seq;
    QVERIFY(tickUntil(w, [&] { return w.cycle().lastFrame().seq > seq + 20; }));
    QVERIFY(w.cycle().lastFrame().bSpectrum);
    QVERIFY(w.lastStatusValue() != kStatCapture);
    QCOMPARE(w.WaveState(), 0);
    QCOMPARE(csvFiles(), 0);

    // The same line on the displayed CH2 triggers.
    Sim::get().configure("ch1=sine:1000:1.0;ch2=sine:1000:1.0;noise=0.02");
    if (repeat)
        QVERIFY(tickUntil(w, [&] { return csvFiles() > 0; }));
    else
        QVERIFY(tickUntil(w, [&] { return w.lastStatusValue() == kStatCapture; }));
}

QTEST_MAIN(TestMainWinAnalysis)
#include "test_mainwin_analysis.moc"
