// The Point Detector's window, offscreen: a point-data file of the simulated unit's 1 kHz sine
// saved as the main program saves it, opened, analysed between two cursors and its spectrum
// compared with `varnelta spectrum`; the refusal of other file kinds; the analysis edge cases
// (outline, one-column range, hidden channel, the viewer's filter).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "AcquisitionCycle.h"
#include "FFTViewer.h"
#include "AnalyzerGraph.h"
#include "KnobImage.h"
#include "AnalyzerProgram.h"
#include "AppPath.h"
#include "DeviceLink.h"
#include "FFTChart.h"
#include "PdfPages.h"
#include "PointAnalysisBinder.h"
#include "PointData.h"
#include "PrtPreview.h"
#include "PrtReport.h"
#include "PtFile.h"
#include "ScopeSettings.h"
#include "UiServices.h"
#include "AnalyzerWindow.h"
#include "sim_api.h"

using namespace varnelta;
using namespace varnelta::analyzer;

namespace {

// The Point Detector's window in a temporary folder with scripted dialogs.
struct PdWindow {
    QTemporaryDir dir;
    TScriptedUiServices ui;
    std::unique_ptr<TForm1> w;

    PdWindow()
    {
        w = std::make_unique<TForm1>(pointDetectorProgram(), ui);
        w->FormCreate();
        w->setVersionText(QStringLiteral(" - Version 1.0.0"));
        w->show();
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    void open(const QString& p)
    {
        ui.queueFile(p);
        w->menuFileOpenClick();
    }
    TfrmFFTViewer& viewer() { return *w->fftViewer(); }
    // The first n points of a series of the viewer's chart.
    std::vector<double> series(int ch, int n = 512)
    {
        std::vector<double> v;
        const auto data = viewer().chart()->graph(ch)->data();
        for (int k = 0; k < n && k < data->size(); ++k) v.push_back(data->at(k)->value);
        return v;
    }
    // "Hanning" (1) or another kind chosen in the viewer's window selector.
    void chooseWindow(int kind)
    {
        viewer().cmbWndFunc->setCurrentIndex(kind);
        viewer().cmbWndFuncChange(kind);
    }
    void setCursors(int x1, int x2)
    {
        w->curPos()[0][kCurX1] = x1;
        w->curPos()[0][kCurX2] = x2;
        w->cmbCursorSelect(0);
    }
};

// Writes a point-data file the way the main program does, from settings and 1,024 samples a channel.
QString savePointData(const QString& path, const TScopeSettings& s, const std::array<uint16_t, 1024>& ch1,
                      const std::array<uint16_t, 1024>& ch2)
{
    const TOutputResult r = SavePointData(path, pointDataParam(s), ch1, ch2, true);
    if (!r.ok()) qFatal("SavePointData failed");
    return path;
}

// A frame of the simulated unit (CH1 its 1 kHz sine of 1 V) at "500us/div" (100 kSa/s) and
// 500 mV/div, fetched by the acquisition cycle the main program runs.
bool acquireSineFrame(TScopeFrame& out)
{
    SimApi& sim = SimApi::get();
    sim.SimReset();
    sim.SimConfigure("");
    TAcquisitionCycle cycle(deviceLibraryLink());
    ICycleView view;
    cycle.setView(&view);
    cycle.setWait([](int) {});
    std::vector<TScopeFrame> frames;
    cycle.subscribe([&frames](const TScopeFrame& f) { frames.push_back(f); });
    cycle.settings().DoResetAll();
    cycle.settings().setTimeBase(9);
    cycle.settings().setRange(0, 5);
    cycle.settings().m_iM_ComF = cycle.settings().m_iOTComF = 0;
    if (cycle.connectAtStartup() != TAcquisitionCycle::ConnectOutcome::Online) return false;
    cycle.startupFinished();
    cycle.TimerGraph().stop();
    sim.SimSetTimeScale(1000.0);
    for (int i = 0; i < 400; ++i) {
        cycle.TimerGraphTimer();
        if (!frames.empty() && frames.back().bNewWave) {
            out = frames.back();
            return true;
        }
    }
    return false;
}

// Lines "frequency dB" of `varnelta spectrum`.
std::vector<std::pair<double, double>> commandLineSpectrum(const QStringList& args)
{
    std::vector<std::pair<double, double>> bins;
#ifdef VARNELTA_CLI_PATH
    QProcess p;
    p.start(QStringLiteral(VARNELTA_CLI_PATH), QStringList{QStringLiteral("spectrum")} + args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return bins;
    for (const QString& line : QString::fromLatin1(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList w = line.split(u' ');
        if (w.size() == 2) bins.emplace_back(w[0].toDouble(), w[1].toDouble());
    }
#else
    Q_UNUSED(args);
#endif
    return bins;
}

// Settings of a synthetic point-data file: sampling 1 us (time base 6), both offsets 127.
TScopeSettings syntheticSettings()
{
    TScopeSettings s;
    s.setTimeBase(6);
    s.m_iOfsPos[0] = 127;
    s.m_iOfsPos[1] = 127;
    return s;
}

std::array<uint16_t, 1024> constant(uint16_t v)
{
    std::array<uint16_t, 1024> a{};
    a.fill(v);
    return a;
}

// A column of the graph's background on the page (left of the first grid line at 102).
constexpr int kGraphLeftOnPage = analyzer::kGraphLeft + 50;

}  // namespace

class TestPointDetector : public QObject {
    Q_OBJECT
private slots:
    void sineSpectrumPeaksAt1kHzAsTheCommandLinePrints();
    void openStateAndRefusals();
    void outlineAndBufferFollowTheCursors();
    void oneColumnRangeAndHiddenChannel();
    void analysisLocksTheViewersFilter();
    void printIsOnePageWithTheViewers();
    void settingsFilesOfThePointDetector();
};

// The simulated unit's 1 kHz sine at 100 kSa/s (one period = 100 samples), cursors on 800 columns
// (8 whole periods), Hanning, analysis and FFT on: the viewer's CH1 peak is the bin nearest
// 1 kHz (bins of 100,000 / 1,024 Hz), and every bin is what `varnelta spectrum` prints.
void TestPointDetector::sineSpectrumPeaksAt1kHzAsTheCommandLinePrints()
{
    TScopeFrame frame;
    QVERIFY(acquireSineFrame(frame));
    PdWindow f;
    const QString file = savePointData(f.path(QStringLiteral("sine.rep")), frame.settings, frame.gRawCH1, frame.gRawCH2);
    f.open(file);
    TForm1& w = *f.w;
    QVERIFY(w.fileLoaded());
    QVERIFY(f.ui.messages.isEmpty());  // no "data size is short" notice for one screen
    f.setCursors(100, 899);
    f.chooseWindow(1);
    w.pointAnalysisBinder()->ui().memuRepeat1024->trigger();
    w.ui().mnuFFT1->trigger();
    QVERIFY(w.fftOn());
    QVERIFY(w.pointAnalysisBinder()->analysis().m_bAnalysis);
    QCOMPARE(w.pointAnalysisBinder()->analysis().selectedMado, 1);
    QCOMPARE(w.pointAnalysisBinder()->analysis().x_data_start, 100);
    QCOMPARE(w.pointAnalysisBinder()->analysis().x_data_width, 800);

    const double binHz = 100000.0 / 1024.0;
    QCOMPARE(f.viewer().hzPerBin(), binHz);
    const std::vector<double> s1 = f.series(0);
    QCOMPARE(int(s1.size()), 512);
    const int peak = int(std::max_element(s1.begin() + 1, s1.end()) - s1.begin());
    QVERIFY2(std::fabs(peak * binHz - 1000.0) <= binHz / 2, qPrintable(QString::number(peak)));
    // The peak stands well above the bins a few bins away (a clean, windowed sine).
    QVERIFY(s1[size_t(peak)] - s1[size_t(peak + 6)] > 40.0);

#ifndef VARNELTA_CLI_PATH
    QSKIP("the command-line tool is not built");
#else
    const auto cli = commandLineSpectrum({file, QStringLiteral("--from"), QStringLiteral("100"), QStringLiteral("--to"),
                                          QStringLiteral("899"), QStringLiteral("--window"), QStringLiteral("hanning")});
    QCOMPARE(int(cli.size()), 512);
    for (int k = 0; k < 512; ++k) {
        QVERIFY2(std::fabs(cli[size_t(k)].first - k * binHz) < 0.001, qPrintable(QString::number(k)));
        QVERIFY2(std::fabs(cli[size_t(k)].second - s1[size_t(k)]) <= 0.0005 + 1e-9,
                 qPrintable(QStringLiteral("bin %1: %2 vs %3").arg(k).arg(cli[size_t(k)].second).arg(s1[size_t(k)])));
    }
#endif
}

// Open: caption, the Analysis menu enabled with the file, no playback, the Info tab's half
// duration; a pre-trigger file named ".rep" is refused with MSGE0700 and leaves no file open.
void TestPointDetector::openStateAndRefusals()
{
    PdWindow f;
    TForm1& w = *f.w;
    QCOMPARE(w.ui().client->size(), QSize(1109, 538));
    QCOMPARE(w.windowTitle(), QStringLiteral("VARNELTA - Point Detector - Version 1.0.0"));
    QVERIFY(!w.pointAnalysisBinder()->ui().menuRepeatAnalysis->menuAction()->isEnabled());
    QVERIFY(w.pointAnalysisBinder()->ui().memuRepeatNone->isChecked());
    QCOMPARE(w.pointAnalysisBinder()->ui().memuRepeatNone->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+F1")));
    QCOMPARE(w.pointAnalysisBinder()->ui().memuRepeat1024->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+F2")));
    // Between Calculation and Language.
    const QList<QAction*> bar = w.menuBar()->actions();
    const int at = int(bar.indexOf(w.pointAnalysisBinder()->ui().menuRepeatAnalysis->menuAction()));
    QVERIFY(at > 0);
    QCOMPARE(bar[at - 1], w.ui().menuWavCalc->menuAction());
    QCOMPARE(bar[at + 1], w.ui().mnuLang->menuAction());

    // 1,024 samples at 1 us: the Info tab's measurement time is half the duration.
    f.open(savePointData(f.path(QStringLiteral("flat.rep")), syntheticSettings(), constant(200), constant(60)));
    QVERIFY(w.fileLoaded());
    QVERIFY(f.ui.messages.isEmpty());
    QCOMPARE(w.windowTitle(), QStringLiteral("VARNELTA - Point Detector - Version 1.0.0 - flat.rep"));
    QCOMPARE(w.ui().lblHdr[kHdrMesTime]->text(), QStringLiteral("0.51 mSec"));
    QVERIFY(w.pointAnalysisBinder()->ui().menuRepeatAnalysis->menuAction()->isEnabled());
    for (QWidget* c : {static_cast<QWidget*>(w.ui().btnRunStop), static_cast<QWidget*>(w.ui().btnPlayFin),
                       static_cast<QWidget*>(w.ui().TrackBar1), static_cast<QWidget*>(w.ui().cmbSpeed)}) {
        QVERIFY(!c->isEnabled());
        QVERIFY(!c->isVisible());
    }
    QVERIFY(!w.ui().lblTime[8]->isVisible());
    QVERIFY(!w.ui().imgTrig->isVisible());

    // The analysis state survives a failed open.
    w.pointAnalysisBinder()->ui().memuRepeat1024->trigger();
    TPreTPARAM pt;
    pt.MesTime = 2048;
    const QString ptFile = f.path(QStringLiteral("capture.rep"));
    QVERIFY(writePtFile(ptFile, pt, QByteArray(4096, char(128))).ok);
    f.open(ptFile);
    QCOMPARE(f.ui.messages.size(), 1);
    QCOMPARE(f.ui.messages[0].text, w.LookupMsg(QStringLiteral("MSGE0700")));
    QCOMPARE(f.ui.messages[0].caption, QStringLiteral("VARNELTA - Point Detector"));
    QVERIFY(!w.fileLoaded());
    QCOMPARE(w.windowTitle(), QStringLiteral("VARNELTA - Point Detector - Version 1.0.0"));
    QVERIFY(!w.pointAnalysisBinder()->ui().menuRepeatAnalysis->menuAction()->isEnabled());
    QVERIFY(w.pointAnalysisBinder()->analysis().m_bAnalysis);
    QVERIFY(w.pointAnalysisBinder()->ui().memuRepeat1024->isChecked());
}

// Cursors 100 and 355 with Hanning: the outline is highest (rows 0 to 256) at column 228 and
// filled with the layers' brush, the analysis buffer rests on z' = 256 - Offset outside the range
// and MAX is the windowed buffer's; dragging X2 moves the range along.
void TestPointDetector::outlineAndBufferFollowTheCursors()
{
    PdWindow f;
    TForm1& w = *f.w;
    f.open(savePointData(f.path(QStringLiteral("flat.rep")), syntheticSettings(), constant(230), constant(60)));
    f.setCursors(100, 355);
    f.chooseWindow(1);
    w.pointAnalysisBinder()->ui().memuRepeat1024->trigger();
    const TPointAnalysis& a = w.pointAnalysisBinder()->analysis();
    QCOMPARE(a.x_data_width, 256);
    QCOMPARE(a.madoPt[228], (TMadoPoint{228, 0}));
    // Its mirrored bottom point: point 1024 + j holds column 1024 - j at 128 + 128 w[1023 - j].
    QCOMPARE(a.madoPt[1024 + 1023 - 228], (TMadoPoint{229, 256}));
    // At the range's first column the weight is 0 (row 128); a quarter into it 0.5 (row 64).
    QCOMPARE(a.madoPt[100], (TMadoPoint{100, 128}));
    QCOMPARE(a.madoPt[164], (TMadoPoint{164, 64}));
    QCOMPARE(a.madoPt[50], (TMadoPoint{50, 128}));
    const int zPrime = 256 - w.recording().offset(0);
    QCOMPARE(zPrime, 129);  // offset 127: zero line 128, z' one row above it
    for (int i : {0, 99, 356, 1023}) QCOMPARE(a.analysisValue(i, 0), zPrime);
    QCOMPARE(a.analysisValue(228, 0), 230);
    // The drawn layer: the brush inside the outline, black outside it.
    const QImage& layer = w.ui().ImageGraph->layer(kLayerCH1);
    QCOMPARE(layer.pixel(228, 200) | 0xff000000u, qRgb(55, 35, 55));
    QCOMPARE(layer.pixel(50, 200) | 0xff000000u, qRgb(0, 0, 0));
    // The raw screen in penFftCh1 at row 256 - 230 outside the range.
    QCOMPARE(layer.pixel(50, 26) | 0xff000000u, qRgb(60, 60, 20));

    // MAX of CH1 is the windowed buffer's maximum (230 at the centre), MIN its rest value.
    w.ui().mnuAMCh1->trigger();
    const QString maxAll = w.ui().lblMeas[0][kMeasMax]->text();
    QVERIFY(!maxAll.isEmpty());
    QVERIFY(w.ui().lblMeas[0][kMeasAvg]->isHidden());

    // Dragging X2 to 611 redraws: the range and outline follow.
    const int draws = w.drawCount();
    emit w.ui().imgX2->dragged(analyzer::kGraphLeft + 611);
    QVERIFY(w.drawCount() > draws);
    QCOMPARE(a.x_data_width, 512);
    QCOMPARE(a.madoPt[356], (TMadoPoint{356, 0}));
    QCOMPARE(w.ui().lblMeas[0][kMeasMax]->text(), maxAll);
}

// Both cursors on one column with Hanning: the one weight is 0, the buffer is z' everywhere and
// the frequency read-out is "--- Hz". With only CH1 displayed the CH2 long spectrum is -240.
void TestPointDetector::oneColumnRangeAndHiddenChannel()
{
    PdWindow f;
    TForm1& w = *f.w;
    std::array<uint16_t, 1024> ch1{}, ch2{};
    for (int i = 0; i < 1024; ++i) {
        ch1[size_t(i)] = uint16_t(128 + std::lround(80 * std::sin(2 * M_PI * i / 64.0)));
        ch2[size_t(i)] = uint16_t(128 + std::lround(40 * std::sin(2 * M_PI * i / 32.0)));
    }
    f.open(savePointData(f.path(QStringLiteral("two.rep")), syntheticSettings(), ch1, ch2));
    f.chooseWindow(1);
    w.pointAnalysisBinder()->ui().memuRepeat1024->trigger();
    f.setCursors(300, 300);
    QCOMPARE(w.ui().lblFreqVal->text(), QStringLiteral("--- Hz"));
    const int z0 = 256 - w.recording().offset(0), z1 = 256 - w.recording().offset(1);
    for (int i = 0; i < 1024; ++i) {
        QCOMPARE(w.pointAnalysisBinder()->analysis().analysisValue(i, 0), z0);
        QCOMPARE(w.pointAnalysisBinder()->analysis().analysisValue(i, 1), z1);
    }

    f.setCursors(0, 1023);
    w.ui().mnuFFT1->trigger();
    w.ui().mnuDispCh1->trigger();
    const std::vector<double> s1 = f.series(0), s2 = f.series(1);
    QVERIFY(std::all_of(s2.begin(), s2.end(), [](double v) { return v == -240.0; }));
    // CH1's sine of period 64 samples peaks at bin 1024 / 64 = 16.
    QCOMPARE(int(std::max_element(s1.begin() + 1, s1.end()) - s1.begin()), 16);
    // Both channels again: CH2's sine of period 32 peaks at bin 32.
    w.ui().mnuDispBoth->trigger();
    const std::vector<double> both2 = f.series(1);
    QCOMPARE(int(std::max_element(both2.begin() + 1, both2.end()) - both2.begin()), 32);
}

// "ON" unchecks and disables the viewer's band filter, and the IFFT view falls back to RAW; "OFF"
// lets the user switch the filter again.
void TestPointDetector::analysisLocksTheViewersFilter()
{
    PdWindow f;
    TForm1& w = *f.w;
    f.open(savePointData(f.path(QStringLiteral("flat.rep")), syntheticSettings(), constant(200), constant(60)));
    w.ui().mnuFFT1->trigger();
    f.viewer().chkFilOn->click();
    QVERIFY(f.viewer().filterOn());
    w.ui().rdbIFFTW->click();
    QCOMPARE(w.waveView(), int(analyzer::kViewIFFT));
    w.pointAnalysisBinder()->ui().memuRepeat1024->trigger();
    QVERIFY(!f.viewer().chkFilOn->isChecked());
    QVERIFY(!f.viewer().chkFilOn->isEnabled());
    QVERIFY(!f.viewer().filterOn());
    QCOMPARE(w.waveView(), int(analyzer::kViewRaw));
    QVERIFY(w.pointAnalysisBinder()->ui().memuRepeat1024->isChecked());
    QVERIFY(!w.pointAnalysisBinder()->ui().memuRepeatNone->isChecked());
    w.pointAnalysisBinder()->ui().memuRepeatNone->trigger();
    QVERIFY(f.viewer().chkFilOn->isEnabled());
    QVERIFY(!f.viewer().chkFilOn->isChecked());
    QVERIFY(w.pointAnalysisBinder()->ui().memuRepeatNone->isChecked());
    QVERIFY(!w.pointAnalysisBinder()->ui().memuRepeat1024->isChecked());
}

// Print with the FFT viewer showing: one page, the main window (1109 x 538) at the top and the
// viewer (745 x 500) from row 600, so 1109 x 1100 pixels, printed 2934 x 2910 tenths of a mm;
// the PDF the preview saves has one page. Monochrome: the status bar's rows print white.
void TestPointDetector::printIsOnePageWithTheViewers()
{
    PdWindow f;
    TForm1& w = *f.w;
    f.open(savePointData(f.path(QStringLiteral("flat.rep")), syntheticSettings(), constant(200), constant(60)));
    w.ui().mnuFFT1->trigger();
    QVERIFY(f.viewer().isVisible());
    QList<TPrtPage> pages;
    bool pdfOk = false;
    QString pdfError;
    const QString pdf = f.path(QStringLiteral("report.pdf"));
    w.printBinder().setPreviewRunner([&](TfrmPrtPreview& dlg) {
        pages = dlg.report().pages;
        pdfOk = writeReportPdf(pdf, dlg.report(), &pdfError);
    });
    w.ui().mnuPrtNormal->trigger();
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0].image.size(), QSize(1109, 1100));
    QCOMPARE(pages[0].info.immWidth, 2934);
    QCOMPARE(pages[0].info.immHeight, 2910);
    // The graph's black background at the top, the viewer from row 600, white between them.
    QCOMPARE(pages[0].image.pixelColor(900, 580), QColor(Qt::white));
    QVERIFY(pages[0].image.pixelColor(5, 620) != QColor(Qt::white));
    QVERIFY2(pdfOk, qPrintable(pdfError));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(pdfPageCount(file.readAll()), 1);

    w.ui().mnuPrtInverse->trigger();
    QCOMPARE(pages.size(), 1);
    const QImage& mono = pages[0].image;
    QCOMPARE(mono.pixelColor(5, 538 - 10), QColor(Qt::white));  // status bar
    // Black graph background inverted: white; every pixel grey.
    QCOMPARE(mono.pixelColor(kGraphLeftOnPage, 100), QColor(Qt::white));
    for (int y = 0; y < mono.height(); y += 7)
        for (int x = 0; x < mono.width(); x += 7) {
            const QColor c = mono.pixelColor(x, y);
            QVERIFY(c.red() == c.green() && c.green() == c.blue());
        }
    QVERIFY(f.ui.messages.isEmpty());
}

// The program folder's "paramPD.vqz" keeps speed "0" (line 17) whatever the hidden selector
// holds; the "WindowFunc" of "ex_paramPD.vqz" is the analysis window at the next start, and the
// analysis length is 1,024 after the settings were read.
void TestPointDetector::settingsFilesOfThePointDetector()
{
    QTemporaryDir dir;
    const QString home = withTrailingSlash(dir.path());
    TScriptedUiServices ui;
    {
        TForm1 w(pointDetectorProgram(), ui, home);
        w.FormCreate();
        QVERIFY(w.startSucceeded());
        w.show();
        w.ui().cmbSpeed->setCurrentIndex(3);
        w.close();
    }
    QFile prm(dir.filePath(QStringLiteral("paramPD.vqz")));
    QVERIFY(prm.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = prm.readAll().split('\n');
    QCOMPARE(lines.size(), 22);
    QCOMPARE(lines[16], QByteArray("0\r"));
    QFile ex(dir.filePath(QStringLiteral("ex_paramPD.vqz")));
    QVERIFY(ex.open(QIODevice::ReadOnly));
    QByteArray exText = ex.readAll();
    ex.close();
    QVERIFY(exText.contains("WindowFunc=0"));
    exText.replace("WindowFunc=0", "WindowFunc=3");
    QVERIFY(ex.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ex.write(exText);
    ex.close();
    {
        TForm1 w(pointDetectorProgram(), ui, home);
        w.FormCreate();
        QVERIFY(w.startSucceeded());
        QCOMPARE(w.fftViewer()->windowKind(), 3);
        QCOMPARE(w.pointAnalysisBinder()->analysis().selectedMado, 3);
        QCOMPARE(w.pointAnalysisBinder()->analysis().repeatAreaSize, 1024);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("param.vqz"))));
    }
    QVERIFY(ui.messages.isEmpty());
}

QTEST_MAIN(TestPointDetector)
#include "test_point_detector.moc"
