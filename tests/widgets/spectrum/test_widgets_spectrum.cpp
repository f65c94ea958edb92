// The spectrum windows offscreen: the FFT viewer's series, readouts, filter and trigger controls
// and its repeat capture; the spectrogram's strips and colour scale; the X-Y view's picture; and
// all three fed by the acquisition cycle on the simulated unit (CH1 1 kHz sine, CH2 500 Hz square).
#include "AcquisitionCycle.h"
#include "FFTViewer.h"
#include "ScopeFrameSource.h"
#include "Spectrogram.h"
#include "UiServices.h"
#include "XYViewer.h"
#include "locale/LangFile.h"
#include "locale/TLocale.h"
#include "sim_api.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace varnelta;

namespace {

// A frame of the oscilloscope at "1ms/div" (50 kSa/s, 48.828125 Hz per bin) with a sine of `hz`
// on CH1 and a square of hz / 2 on CH2 (or CH2 flat on the zero row), and its spectrum.
TScopeFrame makeFrame(double hz, int phase = 0, int dispWave = 2, bool ch2Flat = false)
{
    TScopeFrame f;
    f.settings.DoResetAll();
    f.settings.setTimeBase(10);
    f.settings.m_iDispWave = dispWave;
    for (int i = 0; i < kSamplesPerBlock; ++i) {
        const double t = double(i + phase) / 50000.0;
        f.gRawCH1[size_t(i)] = uint16_t(std::lround(128 + 60 * std::sin(2 * std::numbers::pi * hz * t)));
        f.gRawCH2[size_t(i)] = ch2Flat ? 128 : uint16_t(std::fmod(hz / 2 * t, 1.0) < 0.5 ? 158 : 98);
    }
    f.gDataStat = 1;
    f.bTraces = true;
    f.bSpectrum = true;
    TFFTRequest req;
    req.iKind = kWndHanning;
    ComputeFrameSpectrum(f.settings, f.gRawCH1, f.gRawCH2, req, true, f.spectrum);
    return f;
}

double seriesValue(TFFTChart* c, int ch, int bin)
{
    return (c->graph(ch)->data()->begin() + bin)->value;
}

int seriesPeak(TFFTChart* c, int ch)
{
    int best = 1;
    for (int k = 1; k < kFFTShownBins; ++k)
        if (seriesValue(c, ch, k) > seriesValue(c, ch, best))
            best = k;
    return best;
}

template <class T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

void showAndPlace(QWidget* w, TFFTChart* chart)
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    chart->replot();  // knobs are placed at the first redraw
    QVERIFY(chart->knobsPlaced());
}

}  // namespace

class TestSpectrumWindows : public QObject {
    Q_OBJECT
    TLocale m_locale{TProgramKind::Main};

    // The main program's message table, as the program hands it to the viewer.
    MsgLookup messages() const
    {
        return [this](const QString& id) { return m_locale.LookupMsg(id); };
    }

private slots:
    void initTestCase() { m_locale.SetLangTable(); }

    // The viewer shows what its source holds when told to: no source, nothing; the channels the
    // source displays (others at -240 dB); its bin width unless it gives none; the analyzers'
    // strips take their rows from the source's spectra too.
    void viewerShowsWhatItsSourceHolds()
    {
        struct Source : TSpectrumSource {
            TFFTArrays a;
            int disp = 2;
            double hz = 0;
            const TFFTArrays* spectra() const override { return &a; }
            int displayedChannels() const override { return disp; }
            double hzPerBin() const override { return hz; }
        } src;
        src.a.gFFTdB1.fill(-100.0);
        src.a.gFFTdB2.fill(-100.0);
        src.a.gFFTdB1[30] = -10.0;
        src.a.gFFTdB2[40] = -20.0;

        TfrmFFTViewer v(TProgramKind::Main, nullptr, messages());
        const double before = seriesValue(v.chart(), 0, 30);
        v.showSpectrum();  // no source yet
        QCOMPARE(seriesValue(v.chart(), 0, 30), before);
        v.setSource(&src);
        src.hz = 100.0;
        v.showSpectrum();
        QCOMPARE(seriesValue(v.chart(), 0, 30), -10.0);
        QCOMPARE(seriesValue(v.chart(), 1, 40), -20.0);
        QCOMPARE(v.chart()->hzPerBin(), 100.0);
        src.disp = 0;
        src.hz = 0;
        v.showSpectrum();
        QCOMPARE(seriesValue(v.chart(), 0, 30), -10.0);
        QCOMPARE(seriesValue(v.chart(), 1, 40), -240.0);
        QCOMPARE(v.chart()->hzPerBin(), 100.0);

        TfrmFFTViewer da(TProgramKind::Analyzer);
        da.setSource(&src);
        src.disp = -1;
        da.showSpectrum();
        QCOMPARE(seriesValue(da.chart(), 0, 30), -240.0);
        QCOMPARE(seriesValue(da.chart(), 1, 40), -240.0);
        // One strip row (both channels) at the bottom: CH1's line at bin 30 brighter than bin 31.
        const uint32_t background = da.strips().pixel(0, 30, kSpectroHeight - 1);
        da.propSpectDraw(2);
        QVERIFY(da.strips().pixel(0, 30, kSpectroHeight - 1) != background);
        QVERIFY(da.strips().pixel(0, 30, kSpectroHeight - 1) != da.strips().pixel(0, 31, kSpectroHeight - 1));
        QVERIFY(da.strips().pixel(1, 40, kSpectroHeight - 1) != da.strips().pixel(1, 41, kSpectroHeight - 1));
        // The main program's viewer keeps no strips.
        v.propSpectDraw(2);
        QCOMPARE(v.strips().pixel(0, 30, kSpectroHeight - 1), background);
    }

    void viewerShowsBothSeriesAndReadouts()
    {
        TfrmFFTViewer v(TProgramKind::Main, nullptr, messages());
        TScopeFrameSource feed(v);
        showAndPlace(&v, v.chart());
        feed.DispFFT(makeFrame(1000));
        // 1 kHz / 48.828 Hz = bin 20.48 -> 20; the square's 500 Hz -> bin 10.
        QCOMPARE(seriesPeak(v.chart(), 0), 20);
        QCOMPARE(seriesPeak(v.chart(), 1), 10);
        // X1 stands at the plot's left edge (bin 0), Y1 at the top of the axis (40 dB).
        QCOMPARE(child<QLabel>(&v, "lblCurX1Val")->text(), QStringLiteral("0.000 Hz"));
        QCOMPARE(child<QLabel>(&v, "lblCurY1Val")->text(), QStringLiteral("40.000 dBV"));
        // X2 at the right edge: bin 511 x 48.828125 Hz = 24,951.171875 Hz.
        QCOMPARE(child<QLabel>(&v, "lblCurX2Val")->text(), QStringLiteral("24.951 KHz"));
        QCOMPARE(child<QLabel>(&v, "lblCurY2val")->text(), QStringLiteral("-80.000 dBV"));
        QCOMPARE(child<QLabel>(&v, "lblDeltaXVal")->text(), child<QLabel>(&v, "lblCurX2Val")->text());
        // CH2 alone: the CH1 series drops to -240 dB.
        feed.DispFFT(makeFrame(1000, 0, 1));
        QCOMPARE(seriesValue(v.chart(), 0, 20), -240.0);
        QVERIFY(seriesValue(v.chart(), 1, 10) > -60);
        // A sensor: the range lists and the level unit change.
        v.setSensor(5);
        QCOMPARE(child<QComboBox>(&v, "cmbFFTRMax")->currentText(), QStringLiteral("160 dB"));
        QVERIFY(child<QLabel>(&v, "lblCurY1Val")->text().endsWith(QStringLiteral(" dB")));
    }

    // Where a line is drawn: the axis runs from bin 0 at the plot's left column to bin 511 one
    // column right of its right edge, and from 40 dB on the row above the plot to -80 dB on its
    // bottom row. So bin k lies at x = left + k x (right - left + 1) / 511 and a level L at
    // y = bottom - (L + 80) / 120 x (bottom - top), top being that row above. Two lines of CH1
    // (everything else far below the axis): the top of each spike is drawn there.
    void viewerDrawsEachLineAtItsBinAndLevel()
    {
        TfrmFFTViewer v(TProgramKind::Main, nullptr, messages());
        TScopeFrameSource feed(v);
        v.resize(900, 520);
        showAndPlace(&v, v.chart());
        TScopeFrame f = makeFrame(1000, 0, 0);
        f.spectrum.arrays.gFFTdB1.fill(-240.0);
        struct Line {
            int bin;
            double dB;
        };
        const Line lines[] = {{100, -20.0}, {300, 10.0}};
        for (const Line& l : lines)
            f.spectrum.arrays.gFFTdB1[size_t(l.bin)] = l.dB;
        feed.DispFFT(f);
        v.chart()->replot();
        const QImage img = v.chart()->grab().toImage();
        const TPlotRect p = v.chart()->plotRect();
        QVERIFY(p.right - p.left > 400);
        for (const Line& l : lines) {
            const double x = p.left + l.bin * double(p.right - p.left + 1) / 511.0;
            const double y = p.bottom - (l.dB + 80.0) / 120.0 * double(p.bottom - p.top);
            // The highest yellow (CH1) pixel within a few columns of the bin.
            int bestX = -1, bestY = img.height();
            for (int cx = int(x) - 3; cx <= int(x) + 3; ++cx)
                for (int cy = p.top; cy <= p.bottom; ++cy) {
                    const QColor c = img.pixelColor(cx, cy);
                    if (c.red() > 200 && c.green() > 200 && c.blue() < 100 && cy < bestY) {
                        bestY = cy;
                        bestX = cx;
                    }
                }
            QVERIFY2(bestX >= 0, qPrintable(QStringLiteral("no CH1 line near bin %1").arg(l.bin)));
            QVERIFY2(std::fabs(bestX - x) <= 1.0, qPrintable(QStringLiteral("bin %1: x %2, expected %3").arg(l.bin).arg(bestX).arg(x)));
            QVERIFY2(std::fabs(bestY - y) <= 1.0, qPrintable(QStringLiteral("bin %1: y %2, expected %3").arg(l.bin).arg(bestY).arg(y)));
        }
    }

    // "FFT_FORM": with exactly 5 keys the viewer takes its caption, the "WINDOW" and "ZOOM"
    // labels and the first and last window-function names; the spectrogram only the names. A
    // section of another size changes nothing; an empty value stops the relabelling there.
    void viewerAndSpectrogramRelabelFromFftForm()
    {
        struct Case {
            const char* section;
            QString caption, window, zoom, first, last;
        };
        const QString kFft = QStringLiteral("FFT viewer"), kWin = QStringLiteral("WINDOW"),
                      kZoom = QStringLiteral("ZOOM"), kNone = QStringLiteral("None"),
                      kFlat = QStringLiteral("flat top");
        const Case cases[] = {
            {"[FFT_FORM]\nA=Spektrum\nB=FENSTER\nC=AUSLOESER\nD=LUPE\nE=Keins,Flach\n",
             QStringLiteral("Spektrum"), QStringLiteral("FENSTER"), QStringLiteral("LUPE"),
             QStringLiteral("Keins"), QStringLiteral("Flach")},
            {"[FFT_FORM]\nA=Spektrum\nB=FENSTER\nC=AUSLOESER\nD=LUPE\nE=Keins,Flach\nF=x\n", kFft, kWin,
             kZoom, kNone, kFlat},
            {"[FFT_FORM]\nA=Spektrum\nB=\nC=AUSLOESER\nD=LUPE\nE=Keins,Flach\n", QStringLiteral("Spektrum"),
             kWin, kZoom, kNone, kFlat},
        };
        for (const Case& c : cases) {
            const TLangFile file = TLangFile::FromBytes(QByteArray(c.section));
            TfrmFFTViewer v(TProgramKind::Main, nullptr, messages());
            v.FormCreate(&file);
            QCOMPARE(v.windowTitle(), c.caption);
            QCOMPARE(child<QLabel>(&v, "Label1")->text(), c.window);
            QCOMPARE(child<QLabel>(&v, "Label5")->text(), c.zoom);
            auto* wnd = child<QComboBox>(&v, "cmbWndFunc");
            QCOMPARE(wnd->itemText(0), c.first);
            QCOMPARE(wnd->itemText(1), QStringLiteral("Hanning"));
            QCOMPARE(wnd->itemText(5), c.last);

            TfrmSpectro sp;
            sp.FormCreate(&file);
            QCOMPARE(sp.windowTitle(), QStringLiteral("Spectrogram"));
            QCOMPARE(child<QComboBox>(&sp, "cmbWndFunc")->itemText(0), c.first);
            QCOMPARE(child<QComboBox>(&sp, "cmbWndFunc")->itemText(5), c.last);
            // The name shown is the selected (first) entry's.
            QCOMPARE(child<QLabel>(&sp, "lblWndFuncName")->text(), c.first);
        }
    }

    // The trigger knob's top kept in the settings file (11 at the plot's top .. 385 at its
    // bottom) places the knob before the first showing and comes back unchanged.
    void viewerTriggerKnobFromTheSettingsLine()
    {
        struct Case {
            int iTrigPos;
            double level;  // dBV on the default range 40 .. -80 dB
        };
        const Case cases[] = {{11, 40.0}, {385, -80.0}, {198, -20.0}, {5, 40.0}, {400, -80.0}};
        for (const Case& c : cases) {
            TfrmFFTViewer v(TProgramKind::Main, nullptr, messages());
            TPrmFFTInfo info;
            info.idBMaxIdx = 6;
            info.idBMinIdx = 4;
            info.iTrigPos = c.iTrigPos;
            v.RestoreState(info);
            showAndPlace(&v, v.chart());
            const QString text = child<QLabel>(&v, "lblTrigVal")->text();
            QVERIFY2(std::fabs(text.section(QLatin1Char(' '), 0, 0).toDouble() - c.level) < 0.5, qPrintable(text));
            TPrmFFTInfo back;
            v.saveState(back);
            QCOMPARE(back.iTrigPos, std::clamp(c.iTrigPos, 11, 385));
        }
    }

    void viewerFilterSwitching()
    {
        TfrmFFTViewer v(TProgramKind::Main, nullptr, messages());
        showAndPlace(&v, v.chart());
        auto* chk = child<QCheckBox>(&v, "chkFilOn");
        auto* wnd = child<QComboBox>(&v, "cmbWndFunc");
        QSignalSpy group(&v, &TfrmFFTViewer::filterGroupVisible);
        chk->click();
        QVERIFY(chk->isChecked());
        QCOMPARE(wnd->currentText(), QStringLiteral("Hamming"));
        QVERIFY(!wnd->isEnabled());
        QCOMPARE(child<QLabel>(&v, "lblIFFT")->text(), QStringLiteral("IFFT ON (BPF)"));
        QVERIFY(v.spectrumRequest().fft.bFilterOn);
        QCOMPARE(group.last().at(0).toBool(), true);
        child<QToolButton>(&v, "spdBEF")->click();
        QCOMPARE(child<QLabel>(&v, "lblIFFT")->text(), QStringLiteral("IFFT ON (BEF)"));
        v.cmbWndFuncSelect(kWndBlackman);  // "Blackman" unchecks the filter
        QVERIFY(!chk->isChecked());
        QVERIFY(wnd->isEnabled());
        QCOMPARE(child<QLabel>(&v, "lblIFFT")->text(), QStringLiteral("IFFT OFF"));
        QCOMPARE(v.spectrumRequest().fft.iKind, int(kWndBlackman));
        QCOMPARE(group.last().at(0).toBool(), false);
    }

    void viewerTriggerSingleAndChannelRule()
    {
        TfrmFFTViewer v(TProgramKind::Main, nullptr, messages());
        TScopeFrameSource feed(v);
        showAndPlace(&v, v.chart());
        QCOMPARE(child<QLabel>(&v, "lblTrigStat")->text(), QStringLiteral("Trigger OFF"));
        child<QPushButton>(&v, "btnTrigger")->click();
        QCOMPARE(child<QLabel>(&v, "lblTrigStat")->text(), QStringLiteral("Trigger ON"));
        v.setDispWave(0);
        child<QRadioButton>(&v, "rdbBoth")->click();  // CH1 only shown: the choice becomes CH1
        QCOMPARE(child<QLabel>(&v, "lblTrig")->text(), QStringLiteral("CH1"));
        QCOMPARE(v.propFFTTrig(), 0);
        v.setDispWave(2);
        child<QRadioButton>(&v, "rdbBoth")->click();
        QCOMPARE(v.propFFTTrig(), 2);
        // The trigger knob at the top: 40 dB, above the sine's line: no capture.
        QSignalSpy capture(&v, &TfrmFFTViewer::captureRequested);
        feed.DispFFT(makeFrame(1000));
        QCOMPARE(capture.count(), 0);
        TFFTKnobPos k = v.chart()->knobs();
        k.trigTop = v.chart()->plotRect().bottom - 6;  // level at the axis minimum
        k.x2Left = v.chart()->plotRect().right - 5;
        v.chart()->setKnobs(k);
        // A frame showing only CH2, which is flat: the sine on the hidden CH1 does not trigger,
        // although BOTH is chosen.
        feed.DispFFT(makeFrame(1000, 5, 1, true));
        QCOMPARE(capture.count(), 0);
        feed.DispFFT(makeFrame(1000, 7));
        QCOMPARE(capture.count(), 1);
        feed.DispFFT(makeFrame(1000, 9));  // caught already
        QCOMPARE(capture.count(), 1);
    }

    void viewerRepeatCaptureRingAndOneFailure()
    {
        QTemporaryDir dir;
        TScriptedUiServices ui;
        TfrmFFTViewer v(TProgramKind::Main, nullptr, messages());
        TScopeFrameSource feed(v);
        v.setUiServices(&ui);
        showAndPlace(&v, v.chart());
        TFFTKnobPos k = v.chart()->knobs();
        k.trigTop = v.chart()->plotRect().bottom - 6;
        v.chart()->setKnobs(k);
        child<QPushButton>(&v, "btnTrigger")->click();
        // Cancelled folder dialog: stays single.
        ui.queueFolder(std::nullopt);
        child<QToolButton>(&v, "spdFFTTrigRep")->click();
        QCOMPARE(v.triggerKind(), int(kFFTTrigSingle));
        QCOMPARE(ui.folderDialogs.size(), 1);
        QVERIFY(ui.folderDialogs.first().startsWith(QStringLiteral("Please select a folder")));
        ui.queueFolder(dir.path());
        QSignalSpy run(&v, &TfrmFFTViewer::runRequested);
        child<QToolButton>(&v, "spdFFTTrigRep")->click();
        QCOMPARE(v.triggerKind(), int(kFFTTrigRepeat));
        QVERIFY(v.repeatRing().active());
        QVERIFY(!child<QComboBox>(&v, "cmbSaveLog")->isEnabled());
        const QString folder = v.repeatRing().folder();
        QCOMPARE(QFileInfo(folder).fileName().size(), 14);  // yyyyMMddhhmmss
        for (int n = 0; n < 3; ++n)
            feed.DispFFT(makeFrame(1000, n * 3));
        QCOMPARE(QDir(folder).entryList(QDir::Files),
                 (QStringList{QStringLiteral("1.csv"), QStringLiteral("2.csv"), QStringLiteral("3.csv")}));
        QVERIFY(run.count() >= 3);
        feed.DispFFT(makeFrame(1000, 6));  // the waveform of the last capture again: no new file
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);
        // The fourth file cannot be written (a folder stands in its place): one message, the
        // repeat ends, later hits write nothing and show nothing.
        QVERIFY(QDir(folder).mkdir(QStringLiteral("4.csv")));
        QCOMPARE(ui.messages.size(), 0);
        feed.DispFFT(makeFrame(1000, 12));
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY(!ui.messages.first().text.isEmpty());
        QVERIFY(!v.repeatRing().active());
        QCOMPARE(v.triggerKind(), int(kFFTTrigSingle));
        feed.DispFFT(makeFrame(1000, 15));
        feed.DispFFT(makeFrame(1000, 18));
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);
    }

    void simulatedUnitFeedsTheThreeWindows()
    {
        SimApi& sim = SimApi::get();
        sim.SimReset();
        sim.SimConfigure("");
        TAcquisitionCycle cycle(deviceLibraryLink());
        cycle.setWait([](int) {});
        cycle.settings().DoResetAll();
        cycle.settings().setTimeBase(10);  // "1ms/div": 50 kSa/s
        cycle.settings().setRange(0, 5);   // "500mV/div": the 1 V sine swings +-64 counts
        cycle.settings().setRange(1, 4);   // "200mV/div": the 0.5 V square +-80 counts
        cycle.settings().m_iM_ComF = cycle.settings().m_iOTComF = 0;
        QCOMPARE(cycle.connectAtStartup(), TAcquisitionCycle::ConnectOutcome::Online);
        cycle.startupFinished();
        cycle.TimerGraph().stop();
        sim.SimSetTimeScale(1000.0);

        TfrmFFTViewer v(TProgramKind::Main, nullptr, messages());
        TScopeFrameSource feed(v);
        TfrmSpectro s;
        TfrmXY x;
        v.resize(900, 520);
        showAndPlace(&v, v.chart());
        showAndPlace(&s, s.chart());
        x.show();
        TSpectrumRequest req = v.spectrumRequest();
        QVERIFY(req.bOn);
        req.fft.iKind = kWndHanning;
        v.cmbWndFuncSelect(kWndHanning);
        cycle.setSpectrumRequest(v.spectrumRequest());
        int frames = 0;
        cycle.subscribe([&](const TScopeFrame& f) {
            ++frames;
            feed.DispFFT(f);
            s.SpectrogramDraw(f, true);
            x.DISPXY_Tchart(f, f.bTraces);
        });
        for (int i = 0; i < 300 && frames < 120; ++i)
            cycle.TimerGraphTimer();
        QVERIFY(frames >= 120);
        QVERIFY(cycle.lastFrame().spectrum.bValid);
        QCOMPARE(seriesPeak(v.chart(), 0), 20);  // CH1 1 kHz
        QCOMPARE(seriesPeak(v.chart(), 1), 10);  // CH2 500 Hz square
        // Odd harmonics of the square (1.5 kHz bin 31, 2.5 kHz bin 51) above the even 1 kHz.
        QVERIFY(seriesValue(v.chart(), 1, 31) > seriesValue(v.chart(), 1, 20) + 10);
        QVERIFY(seriesValue(v.chart(), 1, 51) > seriesValue(v.chart(), 1, 20) + 10);
        // The strips filled up: the top row is no longer the background.
        QVERIFY(s.strips().pixel(0, 20, 0) != kSpectroBackground);
        // The X-Y figure: some white dots inside the frame.
        int white = 0;
        for (uint32_t px : x.picture().pixels())
            white += px == kXYDotColour;
        QVERIFY(white > 100);

        const QByteArray shots = qgetenv("VARNELTA_SHOTS_DIR");
        if (!shots.isEmpty()) {
            // The pictures show the trigger band and the band-pass filter around the square's
            // first lines, and the spectrogram with the viewer's window kind.
            s.UpdateChartRng(kWndHamming, 6, 4);
            child<QPushButton>(&v, "btnTrigger")->click();
            child<QCheckBox>(&v, "chkFilOn")->click();
            TFFTKnobPos k = v.chart()->knobs();
            const TPlotRect p = v.chart()->plotRect();
            k.x1Left = p.left - 6 + int(v.chart()->xAxis->coordToPixel(5) - p.left);
            k.x2Left = p.left - 6 + int(v.chart()->xAxis->coordToPixel(60) - p.left);
            k.trigTop = int(v.chart()->yAxis->coordToPixel(-10)) - 6;
            v.chart()->setKnobs(k);
            cycle.setSpectrumRequest(v.spectrumRequest());
            for (int i = 0; i < 5; ++i)
                cycle.TimerGraphTimer();
            QTest::qWait(50);
            QVERIFY(v.grab().save(QDir(QString::fromLocal8Bit(shots)).filePath("fft_viewer.png")));
            QVERIFY(s.grab().save(QDir(QString::fromLocal8Bit(shots)).filePath("spectrogram.png")));
            QVERIFY(x.grab().save(QDir(QString::fromLocal8Bit(shots)).filePath("xy_view.png")));
        }
        cycle.FormDestroy();
    }

    void spectrogramStripsAndScale()
    {
        TfrmSpectro s;
        showAndPlace(&s, s.chart());
        auto* heat = child<QLabel>(&s, "ImageHeatmap");
        const QImage scale = heat->pixmap().toImage();
        QCOMPARE(scale.size(), QSize(25, 256));
        QCOMPARE(scale.pixel(0, 0), QColor(255, 246, 255).rgb());  // level 255 at the top
        QCOMPARE(scale.pixel(24, 255), QColor(0, 0, 0).rgb());     // level 0 at the bottom
        QCOMPARE(scale.pixel(3, 255 - 37), QColor(0, 0, 255).rgb());
        QCOMPARE(child<QLabel>(&s, "lblMaxdB")->text(), QStringLiteral("40 dB"));
        QCOMPARE(child<QLabel>(&s, "lblMindB")->text(), QStringLiteral("-80 dB"));

        // Levels on the chart's -80 .. 40 dB axis, worked by hand: level = floor((dB + 80) / 120
        // x 256), the palette segment s = floor(level / 36.571).
        struct Bin {
            int bin;
            double dB;
            QRgb rgb;
        };
        const Bin bins[] = {
            {20, -20.0, qRgb(126, 255, 0)},      // level 128, s = 3: red 7 x (128 - 110) = 126
            {21, 40.0, qRgb(255, 246, 255)},     // level 256 drawn as 255, s = 6: green 6 x 41
            {22, -80.0, qRgb(0, 0, 0)},          // level 0: black
            {23, -50.0, qRgb(0, 189, 255)},      // level 64, s = 1: green 7 x (64 - 37) = 189
            {24, -63.125, qRgb(0, 0, 252)},      // level 36, s = 0: blue 7 x 36 = 252
            {25, -62.65625, qRgb(0, 0, 255)},    // level 37, s = 1: blue 255, green 0
            {26, 10.0, qRgb(255, 0, 63)},        // level 192, s = 5: blue 7 x (192 - 183) = 63
        };
        TScopeFrame f = makeFrame(1000);
        for (const Bin& b : bins)
            f.spectrum.arrays.gFFTdB1[size_t(b.bin)] = b.dB;
        s.SpectrogramDraw(f, true);
        const int last = kSpectroHeight - 1;
        const TSpectroStrips& st = s.strips();
        for (const Bin& b : bins)
            QCOMPARE(QRgb(st.pixel(0, b.bin, last)), b.rgb);
        QCOMPARE(st.pixel(0, 20, last - 1), kSpectroBackground);
        s.SpectrogramDraw(f, true);  // scrolled up
        QCOMPARE(QRgb(st.pixel(0, 20, last - 1)), qRgb(126, 255, 0));
        s.SpectrogramDraw(f, false);  // stopped: grey newest row, no scroll
        QCOMPARE(st.pixel(0, 20, last), kSpectroBackground);
        QCOMPARE(QRgb(st.pixel(0, 20, last - 1)), qRgb(126, 255, 0));
        QCOMPARE(kSpectroBackground, uint32_t(qRgb(30, 30, 30)));
        s.SpectrogramDraw(makeFrame(1000, 0, 1), true);  // CH2 only: the CH1 strip is grey
        QCOMPARE(st.pixel(0, 20, last - 1), kSpectroBackground);
        const QImage shown = child<QWidget>(&s, "Image2")->grab().toImage();
        QCOMPARE(shown.size(), QSize(kSpectroWidth, kSpectroHeight));
        QCOMPARE(shown.pixel(10, last), st.pixel(1, 10, last));
    }

    void xyViewDrawsTheFigure()
    {
        TfrmXY x;
        x.show();
        QVERIFY(QTest::qWaitForWindowExposed(&x));
        TScopeFrame f = makeFrame(1000);
        x.DISPXY_Tchart(f, true);
        const QImage img = child<QWidget>(&x, "Image1")->grab().toImage();
        QCOMPARE(img.size(), QSize(512, 512));
        QCOMPARE(img.pixel(0, 0), QColor(0, 0, 255).rgb());
        QCOMPARE(img.pixel(511, 511), QColor(0, 0, 255).rgb());
        // Sample m_Rp of each channel puts a white dot at (code1 + 127, 512 - (code2 + 127)).
        const int rp = f.settings.m_Rp;
        const int x0 = f.gRawCH1[size_t(rp)] + 127;
        const int y0 = 512 - (f.gRawCH2[size_t(rp)] + 127);
        QCOMPARE(img.pixel(x0, y0), QColor(255, 255, 255).rgb());
        x.DISPXY_Tchart(f, false);  // frame only
        QCOMPARE(child<QWidget>(&x, "Image1")->grab().toImage().pixel(x0, y0), QColor(0, 0, 0).rgb());
    }
};

QTEST_MAIN(TestSpectrumWindows)
#include "test_widgets_spectrum.moc"
