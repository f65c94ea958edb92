// The Data Analyzer's FFT viewer and X-Y viewer, offscreen, on logger recordings of a known sine:
// CH1 = 128 + 60 sin(2 pi i / 16), so every screen of 1,024 samples holds 64 whole periods and its
// spectrum peaks at bin 1024 / 16 = 64; sampling index 0 is 10 us, so a bin is 100,000 / 1,024 Hz
// and the peak lies at 6,250 Hz. CH2 is flat at its zero line (offset 127: zero line 128).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "FFTViewer.h"
#include "AnalyzerFixture.h"
#include "locale/LangFile.h"
#include "XYViewer.h"

using namespace varnelta;
using namespace varnelta::analyzer;
using namespace varnelta::analyzer::testing;

namespace {

constexpr int kPeriod = 16;
constexpr int kSineBin = 1024 / kPeriod;  // 64

uint8_t sine(int64_t i)
{
    return uint8_t(std::lround(128.0 + 60.0 * std::sin(2.0 * std::numbers::pi * double(i % kPeriod) / kPeriod)));
}

// Speed "X 1000" advances 2,000 bytes a step. A data area of 2,048 + 20 x 2,000 bytes is played in
// 21 steps: the 20 steps at 0, 2,000, ... 38,000 read full screens while running, the 21st
// shows the last screen and stops the run (stopped: no strip row).
constexpr int64_t kPlayedRows = 20;
constexpr int64_t kRecords = (2048 + kPlayedRows * 2000) / 2;

void openSine(AnalyzerFixture& f)
{
    const QByteArray data = makeSamples(kRecords, sine, [](int64_t) { return uint8_t(128); });
    f.open(f.writeLogger(QStringLiteral("sine.dat"), loggerHeader(0, "TR"), data));
}

// Rows of a strip holding any pixel other than the background (30, 30, 30).
int paintedRows(const TSpectroStrips& s, int ch)
{
    int rows = 0;
    for (int y = 0; y < kSpectroHeight; ++y)
        for (int x = 0; x < kSpectroWidth; ++x)
            if (s.pixel(ch, x, y) != 0xff1e1e1eu) {
                ++rows;
                break;
            }
    return rows;
}

// The viewer shown with its knobs placed (after the chart's first redraw).
TfrmFFTViewer& showViewer(TForm1& w)
{
    w.mnuFFT1Click();
    TfrmFFTViewer& v = *w.fftViewer();
    if (!QTest::qWaitFor([&] { return v.chart()->knobsPlaced(); }, 5000)) qFatal("knobs not placed");
    return v;
}

// Frequency knobs on bins b1 and b2 (their reference point 6 pixels right of their left edge).
void placeFrequencyKnobs(TfrmFFTViewer& v, double b1, double b2)
{
    TFFTKnobPos k = v.chart()->knobs();
    k.x1Left = int(std::lround(v.chart()->xAxis->coordToPixel(b1))) - kFFTKnobCentre;
    k.x2Left = int(std::lround(v.chart()->xAxis->coordToPixel(b2))) - kFFTKnobCentre;
    v.chart()->setKnobs(k);
}

int peakToPeak(const TScreenBytes& s, int ch)
{
    int lo = 255, hi = 0;
    for (int i = 0; i < 1024; ++i) {
        lo = std::min<int>(lo, s[size_t(2 * i + ch)]);
        hi = std::max<int>(hi, s[size_t(2 * i + ch)]);
    }
    return hi - lo;
}

int peakBin(TfrmFFTViewer& v, int ch)
{
    auto data = v.chart()->graph(ch)->data();
    int best = 1;
    for (int k = 1; k < 512; ++k)
        if (data->at(k)->value > data->at(best)->value) best = k;
    return best;
}

}  // namespace

class TestAnalyzerFft : public QObject {
    Q_OBJECT
private slots:
    void viewerWindowAtItsSize();
    void playingFillsOneStripRowPerPlayedScreen();
    void waveformMenuRefreshesTheChart();
    void filterForcesHammingAndRawWhenOff();
    void filteredLayerKeepsOrRemovesTheBand();
    void readoutsOfHandPlacedKnobs();
    void closingClearsPeakTextsAndMarks();
    void xyViewerShowsTheScreen();
};

void TestAnalyzerFft::viewerWindowAtItsSize()
{
    AnalyzerFixture f;
    TfrmFFTViewer& v = *f.w().fftViewer();
    QVERIFY(!v.isVisible());
    QCOMPARE(v.size(), QSize(706, 545));
    QCOMPARE(v.findChild<QWidget*>(QStringLiteral("Image1"))->geometry(), QRect(44, 40, 512, 107));
    QCOMPARE(v.findChild<QWidget*>(QStringLiteral("Image2"))->geometry(), QRect(44, 152, 512, 107));
    QCOMPARE(v.findChild<QWidget*>(QStringLiteral("ImageHeatmap"))->size(), QSize(25, 256));
    QCOMPARE(v.cmbWndFunc->count(), 5);
    QCOMPARE(v.cmbWndFunc->itemText(4), QStringLiteral("Blackman-Harris"));
    QCOMPARE(v.cmbFFTRMax->currentText(), QStringLiteral("40 dB"));
    QCOMPARE(v.cmbFFTRMin->currentText(), QStringLiteral("-80 dB"));
    QCOMPARE(v.lblIFFT->text(), QStringLiteral("IFFT OFF"));
    QVERIFY(!v.spdBPF->isEnabled() && v.spdBPF->isChecked());

    // "FFT_FORM": CAPT0001 the caption, CAPT0002 the "WINDOW" label; an empty value changes nothing.
    v.SetLangFFT(TLangFile::FromBytes("[FFT_FORM]\nCAPT0001=Spektrum\nCAPT0002=FENSTER\n"), QStringLiteral("FFT_FORM"));
    QCOMPARE(v.windowTitle(), QStringLiteral("Spektrum"));
    QCOMPARE(v.Label1->text(), QStringLiteral("FENSTER"));
    v.SetLangFFT(TLangFile::FromBytes("[FFT_FORM]\nCAPT0001=\nCAPT0002=\n"), QStringLiteral("FFT_FORM"));
    QCOMPARE(v.Label1->text(), QStringLiteral("FENSTER"));

    TfrmFFTViewer pd(TProgramKind::PointDetector);
    QCOMPARE(pd.size(), QSize(745, 500));
    QVERIFY(!pd.findChild<QWidget*>(QStringLiteral("Image1")));
    QCOMPARE(pd.chart()->graph(0)->dataCount(), 32768);
    std::vector<double> dB(100, -20.0);
    pd.setSeries(1, dB.data(), int(dB.size()));
    QCOMPARE(pd.chart()->graph(1)->data()->at(99)->value, -20.0);
    QCOMPARE(pd.chart()->graph(1)->data()->at(100)->value, -240.0);
    // The Point Detector's window kind is reported and a full redraw asked for.
    QSignalSpy kind(&pd, &TfrmFFTViewer::windowKindChanged);
    QSignalSpy redraw(&pd, &TfrmFFTViewer::redrawRequested);
    pd.cmbWndFuncChange(3);
    QCOMPARE(kind.size(), 1);
    QCOMPARE(kind.at(0).at(0).toInt(), 3);
    QCOMPARE(redraw.at(0).at(0).toBool(), true);
    QCOMPARE(pd.windowKind(), 3);
}

void TestAnalyzerFft::playingFillsOneStripRowPerPlayedScreen()
{
    AnalyzerFixture f;
    openSine(f);
    TForm1& w = f.w();
    w.mnuDispxxClick(0);  // CH1 only
    TfrmFFTViewer& v = showViewer(w);
    QVERIFY(v.isVisible());
    QVERIFY(w.ui().mnuFFT1->isChecked() && !w.ui().mnuWCNone->isChecked());
    QCOMPARE(paintedRows(v.strips(), 0), 0);  // opening and showing add no row
    QCOMPARE(peakBin(v, 0), kSineBin);
    QCOMPARE(v.chart()->graph(1)->data()->at(kSineBin)->value, -240.0);  // CH2 not displayed

    w.ui().cmbSpeed->setCurrentIndex(5);
    w.cmbSpeedSelect(5);
    QSignalSpy stopped(&w, &TForm1::playbackStopped);
    w.btnRunStopClick();
    QVERIFY(stopped.wait(20000));
    QCOMPARE(paintedRows(v.strips(), 0), int(kPlayedRows));
    // The newest row is at the bottom, the rows above the played ones keep the background.
    QVERIFY(v.strips().pixel(0, kSineBin, kSpectroHeight - 1) != 0xff1e1e1eu);
    QCOMPARE(v.strips().pixel(0, kSineBin, kSpectroHeight - 1 - int(kPlayedRows)), 0xff1e1e1eu);
    // The sine's bin is drawn at a higher level than a bin far from it (palette: brighter).
    QVERIFY(v.strips().pixel(0, kSineBin, kSpectroHeight - 1) != v.strips().pixel(0, 300, kSpectroHeight - 1));
    for (uint32_t p : v.strips().strip(1))
        QCOMPARE(p, 0xff1e1e1eu);  // only CH1 displayed: the CH2 strip stays uniform
    QCOMPARE(peakBin(v, 0), kSineBin);

    // Return to start clears the strips.
    w.btnPlayFinClick();
    QCOMPARE(paintedRows(v.strips(), 0), 0);
}

// The Waveform menu refreshes the chart while the viewer shows: a hidden channel's series lies
// flat at -240 dB, and comes back when the channel is shown again; the screen is not drawn again.
void TestAnalyzerFft::waveformMenuRefreshesTheChart()
{
    AnalyzerFixture f;
    openSine(f);
    TForm1& w = f.w();
    TfrmFFTViewer& v = showViewer(w);
    const auto level = [&](int ch, int bin) { return v.chart()->graph(ch)->data()->at(bin)->value; };
    QCOMPARE(peakBin(v, 0), kSineBin);
    const double peak = level(0, kSineBin);
    const double ch2 = level(1, kSineBin);
    QVERIFY(peak > -100.0);
    const int draws = w.drawCount();
    w.ui().mnuDispCh2->trigger();
    for (int bin : {1, kSineBin, 511})
        QCOMPARE(level(0, bin), -240.0);
    QCOMPARE(level(1, kSineBin), ch2);
    w.ui().mnuDispBoth->trigger();
    QCOMPARE(level(0, kSineBin), peak);
    w.ui().mnuDispCh1->trigger();
    QCOMPARE(level(1, kSineBin), -240.0);
    QCOMPARE(level(0, kSineBin), peak);
    QCOMPARE(w.drawCount(), draws);
}

void TestAnalyzerFft::filterForcesHammingAndRawWhenOff()
{
    AnalyzerFixture f;
    openSine(f);
    TForm1& w = f.w();
    TfrmFFTViewer& v = showViewer(w);
    QVERIFY(!w.ui().grpIFFTWctrl->isEnabled());

    // Blackman with the filter off: the filter stays off and the spectrum is computed again with
    // it. Without a window the whole periods of the sine leave bin 62 near the noise floor; the
    // Blackman window's main lobe (3 bins either side) lifts it by tens of dB.
    const double bin62None = v.chart()->graph(0)->data()->at(kSineBin - 2)->value;
    v.cmbWndFunc->setCurrentIndex(3);
    v.cmbWndFuncChange(3);
    QVERIFY(!v.filterOn());
    QCOMPARE(v.windowKind(), 3);
    const double bin62Blackman = v.chart()->graph(0)->data()->at(kSineBin - 2)->value;
    QVERIFY2(bin62Blackman > bin62None + 20.0, qPrintable(QStringLiteral("%1 %2").arg(bin62None).arg(bin62Blackman)));
    // IFFT without the filter falls back to RAW.
    w.rdbWaveViewClick(analyzer::kViewIFFT);
    QVERIFY(w.ui().rdbRawW->isChecked());

    v.chkFilOn->click();
    QVERIFY(v.filterOn());
    QCOMPARE(v.cmbWndFunc->currentIndex(), 2);
    QCOMPARE(v.cmbWndFunc->currentText(), QStringLiteral("Hamming"));
    QVERIFY(!v.cmbWndFunc->isEnabled());
    QVERIFY(v.spdBPF->isEnabled() && v.spdBEF->isEnabled());
    QCOMPARE(v.lblIFFT->text(), QStringLiteral("IFFT ON (BPF)"));
    QVERIFY(w.ui().grpIFFTWctrl->isEnabled());
    v.spdBEF->click();
    QCOMPARE(v.lblIFFT->text(), QStringLiteral("IFFT ON (BEF)"));
    w.rdbWaveViewClick(analyzer::kViewBoth);
    QVERIFY(w.ui().rdbBothW->isChecked());
    QCOMPARE(w.waveView(), int(analyzer::kViewBoth));

    v.chkFilOn->click();
    QVERIFY(!v.filterOn());
    QVERIFY(v.cmbWndFunc->isEnabled());
    QCOMPARE(v.lblIFFT->text(), QStringLiteral("IFFT OFF"));
    QVERIFY(w.ui().rdbRawW->isChecked());
    QCOMPARE(w.waveView(), int(analyzer::kViewRaw));
    QVERIFY(!w.ui().grpIFFTWctrl->isEnabled());

    // With the filter on, another window kind switches it off.
    v.chkFilOn->click();
    v.cmbWndFuncChange(1);
    QVERIFY(!v.filterOn() && !v.chkFilOn->isChecked());
    QVERIFY(w.ui().rdbRawW->isChecked());
}

void TestAnalyzerFft::filteredLayerKeepsOrRemovesTheBand()
{
    AnalyzerFixture f;
    openSine(f);
    TForm1& w = f.w();
    TfrmFFTViewer& v = showViewer(w);
    const int raw = peakToPeak(w.screenView(), 0);
    QVERIFY(raw >= 118);  // 2 x 60, rounded samples

    placeFrequencyKnobs(v, kSineBin - 8, kSineBin + 8);
    QCOMPARE(v.cursorBand().iMin, kSineBin - 8);
    QCOMPARE(v.cursorBand().iMax, kSineBin + 8);
    v.chkFilOn->click();  // BPF around the sine
    w.rdbWaveViewClick(analyzer::kViewIFFT);
    QCOMPARE(w.waveView(), int(analyzer::kViewIFFT));
    const int bpf = peakToPeak(w.screenIfft(), 0);
    v.spdBEF->click();  // the same band stopped: the main window redraws at once
    const int bef = peakToPeak(w.screenIfft(), 0);
    qInfo("peak-to-peak rows: raw %d, band-pass %d, band-stop %d", raw, bpf, bef);
    QVERIFY2(bpf > raw / 2, qPrintable(QStringLiteral("BPF %1, raw %2").arg(bpf).arg(raw)));
    QVERIFY2(bef < raw / 10, qPrintable(QStringLiteral("BEF %1, raw %2").arg(bef).arg(raw)));

    // With the filter on, moving the band away from the sine redraws the main window at once: the
    // band-pass output loses the sine.
    v.spdBPF->click();
    QCOMPARE(peakToPeak(w.screenIfft(), 0), bpf);
    placeFrequencyKnobs(v, 200, 260);
    QVERIFY2(peakToPeak(w.screenIfft(), 0) < raw / 10, qPrintable(QString::number(peakToPeak(w.screenIfft(), 0))));
    placeFrequencyKnobs(v, kSineBin - 8, kSineBin + 8);

    // The filtered layer is drawn in its colour (light yellow) on the graph; the raw one is not.
    const QImage& img = w.ui().ImageGraph->image();
    v.spdBPF->click();
    QVERIFY(countColour(img, QColor(255, 255, 192)) > 100);
    QCOMPARE(countColour(img, QColor(255, 255, 0)), 0);
}

void TestAnalyzerFft::readoutsOfHandPlacedKnobs()
{
    AnalyzerFixture f;
    openSine(f);
    TForm1& w = f.w();
    TfrmFFTViewer& v = showViewer(w);
    v.setHzPerBin(100.0);
    placeFrequencyKnobs(v, 10, 11);
    QCOMPARE(v.readouts[0]->text(), QStringLiteral("1000.000 Hz"));
    QCOMPARE(v.readouts[1]->text(), QStringLiteral("1.100 KHz"));
    QCOMPARE(v.readouts[2]->text(), QStringLiteral("100.000 Hz"));
    placeFrequencyKnobs(v, 200, 200);
    QCOMPARE(v.readouts[2]->text(), QStringLiteral("0.000 Hz"));
    // The left knob at its left limit reads 0 Hz.
    TFFTKnobPos k = v.chart()->knobs();
    k.x1Left = FFTClampXKnob(-100, v.chart()->plotRect());
    v.chart()->setKnobs(k);
    QCOMPARE(v.readouts[0]->text(), QStringLiteral("0.000 Hz"));
    // Level knobs at the initial places: the top and bottom of the 40 .. -80 dBV range.
    QCOMPARE(v.readouts[3]->text(), QStringLiteral("40.000 dBV"));
    QCOMPARE(v.readouts[4]->text(), QStringLiteral("-80.000 dBV"));
    QCOMPARE(v.readouts[5]->text(), QStringLiteral("120.000 dBV"));

    // An accelerometer attached: the sensor lists at the same positions ("160 dB", "40 dB"), the
    // levels in dB, the strips' labels follow.
    w.ui().cmbAttachedSensor->setCurrentIndex(1);
    emit w.ui().cmbAttachedSensor->activated(1);
    QCOMPARE(v.cmbFFTRMax->currentText(), QStringLiteral("160 dB"));
    QCOMPARE(v.cmbFFTRMin->currentText(), QStringLiteral("40 dB"));
    QCOMPARE(v.lblMaxdB->text(), QStringLiteral("160 dB"));
    QCOMPARE(v.ddBMaxVal(), 160.0);
    QCOMPARE(v.readouts[3]->text(), QStringLiteral("160.000 dB"));
}

void TestAnalyzerFft::closingClearsPeakTextsAndMarks()
{
    AnalyzerFixture f;
    openSine(f);
    TForm1& w = f.w();
    w.mnuAMxxClick(1);  // CH1 measurements
    TfrmFFTViewer& v = showViewer(w);
    QLabel* fpeak = w.ui().lblMeas[0][kMeasFpeak];
    QLabel* fmax = w.ui().lblMeas[0][kMeasFMax];
    // Bin 64 of 97.65625 Hz: 6,250 Hz.
    QVERIFY2(fpeak->text().startsWith(QStringLiteral("6.25")) && fpeak->text().contains(QStringLiteral("KHz")),
             qPrintable(fpeak->text()));
    QVERIFY(!fmax->text().isEmpty());
    QVERIFY(fpeak->isVisible());
    v.chkFilOn->click();

    v.close();
    QVERIFY(!w.fftOn());
    QVERIFY(fpeak->text().isEmpty() && fmax->text().isEmpty());
    QVERIFY(!fpeak->isVisible());
    QVERIFY(!w.ui().mnuFFT1->isChecked());
    QVERIFY(w.ui().mnuWCNone->isChecked());
    QVERIFY(w.ui().rdbRawW->isChecked());
    QVERIFY(!v.chkFilOn->isChecked());
    TAnalyzerExParam ex;
    v.storeExParam(ex);
    QCOMPARE(ex.WindowFunc, 2);  // the filter had selected Hamming
    QCOMPARE(ex.Filter, 0);
    QCOMPARE(ex.MaxCmbIndex, 6);
    QCOMPARE(ex.MinCmbIndex, 4);

    // Calculation > FFT again, then "None" closes it the same way.
    w.mnuFFT1Click();
    QVERIFY(v.isVisible() && w.fftOn());
    w.mnuWCNoneClick();
    QVERIFY(!v.isVisible() && !w.fftOn());
}

void TestAnalyzerFft::xyViewerShowsTheScreen()
{
    AnalyzerFixture f;
    openSine(f);
    TForm1& w = f.w();
    w.mnuXY1Click();
    QVERIFY(w.xyViewer()->isVisible());
    QVERIFY(w.ui().mnuXY1->isChecked() && !w.ui().mnuWCNone->isChecked());
    // CH2 is 128 with offset 127: y = 512 - 255 = 257; CH1 at its maximum 188: x = 315.
    auto* xy = static_cast<TfrmXY*>(w.xyViewer());
    QCOMPARE(xy->picture().pixel(188 + 127, 512 - (128 + 127)), kXYDotColour);
    QCOMPARE(xy->picture().pixel(68 + 127, 512 - (128 + 127)), kXYDotColour);
    xy->close();
    QVERIFY(!w.xyOn());
    QVERIFY(!w.ui().mnuXY1->isChecked() && w.ui().mnuWCNone->isChecked());
}

QTEST_MAIN(TestAnalyzerFft)
#include "test_analyzer_fft.moc"
