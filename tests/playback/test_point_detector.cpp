// The Point Detector's windowed analysis: opening point-data files, the window over the cursor
// range, its outline, the analysis buffer, the long spectrum of a sampled sine, the Analysis
// menu, the measurements and the cursor read-outs.
#include "OsFile.h"
#include "PlaybackFixtures.h"
#include "PointDetector.h"
#include "locale/TLocale.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace varnelta;
using namespace playbacktest;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A point-data file written by the main program's writer: sampling index, range, knob-top
// offsets (stored minus 12) and the two channels' samples.
struct RepFile {
    int sampleTime = 12;   // 100 us: 10 kSa/s
    int range = 6;         // "1V/div"
    std::array<int, 2> offset{128, 128};   // zero line at row 127
    std::array<uint16_t, 1024> ch1{}, ch2{};

    QString write(const QTemporaryDir& dir, const QString& name = QStringLiteral("p.rep")) const
    {
        TPreTPARAM rec = pointDataRecord();
        rec.SampleTime = sampleTime;
        rec.VRangeIdx = {range, range};
        rec.Offset = {offset[0], offset[1]};
        const QString path = dir.filePath(name);
        const OsWriteResult r = writeOsFile(path, rec, ch1, ch2);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return path;
    }
};

TAnalyzerCurPos cursors(int x1, int x2, int ch = 0)
{
    TAnalyzerCurPos c{};
    c[size_t(ch)][kCurX1] = x1;
    c[size_t(ch)][kCurX2] = x2;
    return c;
}

TScreenBytes screenOf(const std::array<uint16_t, 1024>& a, const std::array<uint16_t, 1024>& b)
{
    TScreenBytes s{};
    for (size_t i = 0; i < 1024; ++i) {
        s[2 * i] = uint8_t(a[i]);
        s[2 * i + 1] = uint8_t(b[i]);
    }
    return s;
}

} // namespace

// ---- Opening -----------------------------------------------------------------------------------

TEST(PointDetectorOpen, PointDataOpensAsOneScreenWithoutTheShortNotice)
{
    QTemporaryDir dir;
    RepFile f;
    f.sampleTime = 6;   // 1 us
    f.ch1.fill(200);
    const QString path = f.write(dir);
    TAnalyzerRecording rec;
    const TRecordingOpenResult r = rec.open(path, RecordingSource::PointData);
    ASSERT_EQ(r.msgId, 0);
    EXPECT_FALSE(r.shortData);   // 733 is never shown for a point-data file
    EXPECT_TRUE(rec.isPointData());
    EXPECT_EQ(rec.kind(), RecordingKind::PreTrigger);   // m_iMode 1
    EXPECT_EQ(rec.dataLength(), 2048);
    EXPECT_STREQ(rec.captionId(), "CAPK0001");
    // 1,024 samples at 1 us: the Info tab's measurement time is half of 1.024 ms.
    TLocale locale(TProgramKind::PointDetector);
    EXPECT_EQ(rec.headerInfo(0, locale).lblHdrMesTime, QStringLiteral("0.51 mSec"));
    TScreenBytes s{};
    ASSERT_EQ(rec.readScreen(0, s), 2048);
    EXPECT_EQ(s[0], 200);
    EXPECT_EQ(s[2046], 200);
}

// A header written out by hand in which the two channels differ in every field and each
// channel's coupling digit differs from its probe digit: a field read from the wrong place or for
// the wrong channel shows.
TEST(PointDetectorOpen, EveryHeaderFieldIsReadFromItsOwnPlace)
{
    QTemporaryDir dir;
    // "OS", time base 0x0C = 12 (100 us), 1,024 samples, ranges 6 and 3, knob tops 0x080 = 128
    // and 0x0A0 = 160, trigger CH2 (1) falling (1), couplings AC (1) and DC (0), probes 100:1
    // (2) and 10:1 (1).
    const QByteArray header = QByteArray("OS" "0C" "00000400" "6" "3" "080" "0A0" "1" "1" "1" "0" "2" "1");
    ASSERT_EQ(header.size(), 26);
    writeFile(dir.filePath("fields.rep"), header + QByteArray(2048, '\x40'));
    TAnalyzerRecording rec;
    ASSERT_EQ(rec.open(dir.filePath("fields.rep"), RecordingSource::PointData).msgId, 0);
    const TPreTPARAM& p = rec.preTriggerParam();
    EXPECT_EQ(p.strCode, "OS");
    EXPECT_EQ(p.SampleTime, 12);
    EXPECT_EQ(p.MesTime, 1024);
    EXPECT_EQ(p.VRangeIdx, (std::array<int32_t, 2>{6, 3}));
    EXPECT_EQ(p.Offset, (std::array<int32_t, 2>{128 - 12, 160 - 12}));   // knob tops less 12
    EXPECT_EQ(p.TrigCh, 1);
    EXPECT_EQ(p.TrigEdge, 1);
    EXPECT_EQ(p.Ch1Coupling, 1);
    EXPECT_EQ(p.Ch2Coupling, 0);
    EXPECT_EQ(p.ProbeIdx, (std::array<int32_t, 2>{2, 1}));
}

TEST(PointDetectorOpen, RefusalsAreTheAnalyzersWithOnlyTheKindOS)
{
    QTemporaryDir dir;
    PtHeader pt;
    const QByteArray screen(2048, '\x40');
    struct Case {
        const char* name;
        QByteArray bytes;
        RecordingSource source;
        int msgId;
    };
    PtHeader badOffset;
    badOffset.offset2 = "10C";   // 268: above the largest knob top
    const Case cases[] = {
        {"pt.rep", pt.bytes() + screen, RecordingSource::PointData, 700},  // "PT" renamed ".rep"
        {"dl.rep", DlHeader().bytes() + screen, RecordingSource::PointData, 700},
        {"os.dat", "OS" + pt.bytes().mid(2) + screen, RecordingSource::Recorded, 700},
        {"bad.rep", "OS" + badOffset.bytes().mid(2) + screen, RecordingSource::PointData, 730},
        {"cut.rep", "OS" + pt.bytes().mid(2, 10), RecordingSource::PointData, 730},
        {"head.rep", "OS" + pt.bytes().mid(2), RecordingSource::PointData, 731},
        {"empty.rep", QByteArray(), RecordingSource::PointData, 731},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.filePath(QLatin1String(c.name)), c.bytes);
        TAnalyzerRecording rec;
        EXPECT_EQ(rec.open(dir.filePath(QLatin1String(c.name)), c.source).msgId, c.msgId);
        EXPECT_FALSE(rec.isOpen());
        EXPECT_FALSE(rec.isPointData());
    }
    TAnalyzerRecording rec;
    EXPECT_EQ(rec.open(dir.filePath("missing.rep"), RecordingSource::PointData).msgId, 734);
    // A short data area opens: the rest of the screen reads as zeros.
    writeFile(dir.filePath("half.rep"), "OS" + pt.bytes().mid(2) + QByteArray(1000, '\x40'));
    ASSERT_EQ(rec.open(dir.filePath("half.rep"), RecordingSource::PointData).msgId, 0);
    TScreenBytes s;
    s.fill(1);
    EXPECT_EQ(rec.readScreen(0, s), 1000);
    EXPECT_EQ(s[999], 0x40);
    EXPECT_EQ(s[1000], 0);
}

TEST(PointDetectorOpen, NameWithoutExtensionGetsRep)
{
    EXPECT_EQ(pointDataPath(QStringLiteral("/d/wave")), QStringLiteral("/d/wave.rep"));
    EXPECT_EQ(pointDataPath(QStringLiteral("/d/wave.rep")), QStringLiteral("/d/wave.rep"));
    EXPECT_EQ(pointDataPath(QStringLiteral("/d/wave.txt")), QStringLiteral("/d/wave.txt"));
}

// ---- Window, outline, analysis buffer ----------------------------------------------------------

TEST(PointDetectorWindow, WeightsFollowThePublishedFormulas)
{
    // Over the whole screen (W = 1,024): columns 0, 256, 512 and 768 are θ = 0, π/2, π, 3π/2.
    struct Case {
        int kind;
        double w0, wQuarter, wHalf;
    };
    const Case cases[] = {
        {0, 1.0, 1.0, 1.0},
        {1, 0.0, 0.5, 1.0},                                   // 0.5 - 0.5 cos
        {2, 0.08, 0.54, 1.0},                                 // 0.54 - 0.46 cos
        {3, 0.0049, 0.34401, 1.0},                            // 0.42323 - 0.49755 cos + 0.07922 cos 2
        {4, 0.00006, 0.21747, 1.0},                           // 0.35875 - 0.48829 cos + ...
        {7, 1.0, 1.0, 1.0},                                   // any other kind: no window
    };
    TScreenBytes screen{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TPointAnalysis a;
        a.selectedMado = c.kind;
        a.UpdateAnalysisArea(cursors(1023, 0), 0, screen, {128, 128});
        EXPECT_EQ(a.x_data_start, 0);
        EXPECT_EQ(a.x_data_width, 1024);
        EXPECT_NEAR(double(a.weight[0]), c.w0, 1e-12);
        EXPECT_NEAR(double(a.weight[256]), c.wQuarter, 1e-12);
        EXPECT_NEAR(double(a.weight[512]), c.wHalf, 1e-12);
        EXPECT_NEAR(double(a.weight[768]), c.wQuarter, 1e-12);   // symmetric about the centre
    }
    // A range: zero outside, the window's start at the range's first column.
    TPointAnalysis a;
    a.selectedMado = 2;
    a.UpdateAnalysisArea(cursors(355, 100, 1), 1, screen, {128, 128});
    EXPECT_EQ(a.x1pos_fft_area, 355);
    EXPECT_EQ(a.x2pos_fft_area, 100);
    EXPECT_EQ(a.x_data_start, 100);
    EXPECT_EQ(a.x_data_width, 256);
    EXPECT_EQ(a.weight[99], 0.0L);
    EXPECT_NEAR(double(a.weight[100]), 0.08, 1e-12);
    EXPECT_NEAR(double(a.weight[228]), 1.0, 1e-12);
    EXPECT_NEAR(double(a.weight[355]), 0.54 - 0.46 * std::cos(2 * kPi * 255 / 256), 1e-9);
    EXPECT_EQ(a.weight[356], 0.0L);
}

TEST(PointDetectorWindow, OutlineOfHanningAndOfNoWindow)
{
    TScreenBytes screen{};
    TPointAnalysis a;
    a.selectedMado = 1;
    a.UpdateAnalysisArea(cursors(100, 355), 0, screen, {128, 128});
    // Highest at column 228 (rows 0 to 256); half height (w = 0.5) at column 164; flat outside.
    struct P { int index, x, y; };
    const P hanning[] = {
        {0, 0, 128},      {100, 100, 128}, {164, 164, 64},  {228, 228, 0},   {1023, 1023, 128},
        {1024, 1024, 128}, {1819, 229, 256}, {1883, 165, 192}, {2047, 1, 128},
    };
    for (const P& p : hanning) {
        SCOPED_TRACE(p.index);
        EXPECT_EQ(a.madoPt[size_t(p.index)], (TMadoPoint{p.x, p.y}));
    }
    // No window: a full-height rectangle over columns 100 .. 355.
    a.selectedMado = 0;
    a.UpdateAnalysisArea(cursors(100, 355), 0, screen, {128, 128});
    const P rect[] = {
        {99, 99, 128},  {100, 100, 0},    {355, 355, 0},   {356, 356, 128},
        {1024 + 1023 - 100, 101, 256},    {1024 + 1023 - 99, 100, 128},
    };
    for (const P& p : rect) {
        SCOPED_TRACE(p.index);
        EXPECT_EQ(a.madoPt[size_t(p.index)], (TMadoPoint{p.x, p.y}));
    }
}

TEST(PointDetectorWindow, AnalysisBufferRestsOneRowAboveTheZeroLine)
{
    std::array<uint16_t, 1024> c1{}, c2{};
    c1.fill(200);
    c2.fill(20);
    const TScreenBytes screen = screenOf(c1, c2);
    TPointAnalysis a;
    a.selectedMado = 1;
    a.UpdateAnalysisArea(cursors(100, 355), 0, screen, {128, 28});   // rest rows 128 and 228
    ASSERT_EQ(a.zelk72datafftView.size(), 2048u);
    EXPECT_EQ(a.analysisValue(0, 0), 128);
    EXPECT_EQ(a.analysisValue(99, 0), 128);
    EXPECT_EQ(a.analysisValue(164, 0), 164);   // (200 - 128) × 0.5 + 128
    EXPECT_EQ(a.analysisValue(228, 0), 200);
    EXPECT_EQ(a.analysisValue(356, 0), 128);
    EXPECT_EQ(a.analysisValue(0, 1), 228);
    EXPECT_EQ(a.analysisValue(164, 1), 124);   // (20 - 228) × 0.5 + 228
    EXPECT_EQ(a.analysisValue(228, 1), 20);
    EXPECT_EQ(a.analysisColumn(1023), 1023);

    // No window: the raw screen inside the range. One column: Hanning's weight 0 everywhere.
    a.selectedMado = 0;
    a.UpdateAnalysisArea(cursors(100, 355), 0, screen, {128, 28});
    EXPECT_EQ(a.analysisValue(100, 0), 200);
    EXPECT_EQ(a.analysisValue(355, 1), 20);
    a.selectedMado = 1;
    a.UpdateAnalysisArea(cursors(400, 400), 0, screen, {128, 28});
    EXPECT_EQ(a.x_data_width, 1);
    for (int i = 0; i < 1024; ++i) {
        ASSERT_EQ(a.analysisValue(i, 0), 128) << i;
        ASSERT_EQ(a.analysisValue(i, 1), 228) << i;
    }
}

TEST(PointDetectorWindow, ZeroLineAtTheTopRestsOnRow256WithoutWrapping)
{
    // Offset field 12 (Offset 0): zero line 255, rest row 256 - a byte would hold 0. Fields 0-11
    // (Offset -12 .. -1) would put the zero line above the screen; they are taken as field 12.
    struct Case { int offset, rest; };
    const Case cases[] = {{0, 256}, {-7, 256}, {-12, 256}, {1, 255}, {255, 1}};
    std::array<uint16_t, 1024> c1{}, c2{};
    c1.fill(0);
    c2.fill(255);
    const TScreenBytes screen = screenOf(c1, c2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(TPointAnalysis::restRow(c.offset), c.rest);
        TPointAnalysis a;
        a.selectedMado = 1;
        a.UpdateAnalysisArea(cursors(100, 355), 0, screen, {c.offset, c.offset});
        EXPECT_EQ(a.analysisValue(0, 0), c.rest);
        EXPECT_EQ(a.analysisValue(1023, 1), c.rest);
        EXPECT_EQ(a.analysisValue(228, 0), 0);
        EXPECT_EQ(a.analysisValue(228, 1), 255);
    }
    TPointAnalysis a;
    a.selectedMado = 1;
    a.UpdateAnalysisArea(cursors(100, 355), 0, screen, {0, 0});
    EXPECT_EQ(a.analysisValue(164, 0), 128);   // (0 - 256) × 0.5 + 256
    EXPECT_EQ(a.analysisValue(164, 1), 256);   // (255 - 256) × 0.5 + 256 = 255.5, to 256
}

// ---- Spectrum -----------------------------------------------------------------------------------

TEST(PointDetectorSpectrum, OneKilohertzSinePeaksAtItsBin)
{
    // 1 kHz sampled at 10 kSa/s: ten samples per period. With 1,024 points a bin is
    // 10,000 / 1,024 = 9.765625 Hz, so 1 kHz lies at 1,000 × 1,024 / 10,000 = 102.4: bin 102.
    QTemporaryDir dir;
    RepFile f;
    for (size_t i = 0; i < 1024; ++i) {
        f.ch1[i] = uint16_t(127 + std::lround(100 * std::sin(2 * kPi * 1000.0 * double(i) / 10000.0)));
        f.ch2[i] = 127;
    }
    TAnalyzerRecording rec;
    ASSERT_EQ(rec.open(f.write(dir), RecordingSource::PointData).msgId, 0);
    TScreenBytes screen;
    ASSERT_EQ(rec.readScreen(0, screen), 2048);

    struct Range { int x1, x2; };   // whole periods: 100, 50 and 25 of them
    for (const Range r : {Range{12, 1011}, Range{300, 799}, Range{1023 - 249, 1023}}) {
        SCOPED_TRACE(r.x1);
        TPointAnalysis a;
        a.memuRepeat1024Click();
        a.selectedMado = 1;
        a.UpdateAnalysisArea(cursors(r.x1, r.x2), 0, screen, rec);
        ASSERT_TRUE(a.CALC_FFT_LONG(rec, 0, screen, kWndHanning));
        EXPECT_EQ(a.selectedMado, kWndHanning);
        const std::vector<double> s = a.DispFFT_LONG(0, true, a.repeatAreaSize);
        ASSERT_EQ(s.size(), 512u);
        int peak = 1;
        for (int k = 1; k < 512; ++k)
            if (s[size_t(k)] > s[size_t(peak)])
                peak = k;
        EXPECT_EQ(peak, 102);
        EXPECT_DOUBLE_EQ(a.fftBinWidthHz(rec.sampleRateHz()), 9.765625);
        // Far from the sine the window's leakage is small.
        EXPECT_LT(s[300], s[102] - 40);
        // CH2 is flat: every bin but the DC one empty.
        EXPECT_EQ(a.DispFFT_LONG(1, true, 1024)[102], -120.0);
        // A hidden channel shows -240 in every point.
        for (double v : a.DispFFT_LONG(1, false, 1024))
            ASSERT_EQ(v, -240.0);
        // FPEAK searches the long spectrum: bin 102 × 9.765625 Hz = 996.09375 Hz.
        TScreenMeasureInput in = screenMeasureInput(rec, 0, screen);
        in.menu = AnalyzerMeasureMenu::CH1;
        in.fftOn = true;
        const TScreenMeasureTexts t = a.RefreshMeasurements(in, rec.sampleRateHz());
        EXPECT_EQ(t.ch[0].peakBin, 102);
        EXPECT_EQ(t.ch[0].labels[kAnaLblFpeak], QStringLiteral("996.09Hz"));
    }
}

// The absolute level, from the signal and the range alone. 1,250 Hz at 10 kSa/s is eight samples
// a period and exactly bin 1,250 x 1,024 / 10,000 = 128 of the 1,024-point analysis over all
// columns. The samples 127 + round(100 sin(2 pi n / 8)) are 0, 71, 100, 71, 0, -71, -100, -71
// counts from the zero line, whose fundamental is (2/8)(4 x 71 x sin 45 deg + 2 x 100) = 100.2046
// counts; "1V/div" is 8 V over 256 counts, so 3.13139 V. The engine divides each bin by the
// window's coherent gain (1 for "None", 0.5 for Hanning, 0.54 Hamming, 0.42323 Blackman, 0.35875
// Blackman-Harris) and adds 12.05 dB, so on an exact bin every window reads
// 20 log10(3.13139 / 2) + 12.05 = 3.8942 + 12.05 = 15.9442 dB; a Hanning level without the
// coherent gain would read 20 log10(0.5) = 6.02 dB less.
TEST(PointDetectorSpectrum, ASineOnAnExactBinReadsItsAmplitudeThroughEveryWindow)
{
    QTemporaryDir dir;
    RepFile f;
    for (size_t i = 0; i < 1024; ++i) {
        f.ch1[i] = uint16_t(127 + std::lround(100 * std::sin(2 * kPi * double(i) / 8.0)));
        f.ch2[i] = 127;
    }
    TAnalyzerRecording rec;
    ASSERT_EQ(rec.open(f.write(dir), RecordingSource::PointData).msgId, 0);
    TScreenBytes screen;
    ASSERT_EQ(rec.readScreen(0, screen), 2048);
    for (const int kind : {int(kWndNone), int(kWndHanning), int(kWndHamming), int(kWndBlackman), int(kWndBlackmanHarris)}) {
        SCOPED_TRACE(kind);
        TPointAnalysis a;
        a.memuRepeat1024Click();
        a.selectedMado = kind;
        a.UpdateAnalysisArea(cursors(0, 1023), 0, screen, rec);
        ASSERT_TRUE(a.CALC_FFT_LONG(rec, 0, screen, kind));
        const std::vector<double> s = a.DispFFT_LONG(0, true, 1024);
        ASSERT_EQ(s.size(), 512u);
        EXPECT_NEAR(s[128], 15.9442, 0.001);
        // The mean of the samples is the zero line: the DC bin is empty.
        EXPECT_EQ(s[0], -120.0);
    }
}

// ---- Menu, measurements, read-outs -------------------------------------------------------------

TEST(PointDetectorMenu, OnAndOffSetTheStateTheFilterAndTheBinWidth)
{
    TPointAnalysis a;
    TRepeatMenuState s = a.menuState(false);
    EXPECT_FALSE(s.menuEnabled);
    EXPECT_TRUE(s.offChecked);
    EXPECT_FALSE(s.onChecked);
    EXPECT_TRUE(s.filterEnabled);
    EXPECT_FALSE(a.m_bAnalysis);
    a.repeatAreaSize = 256;
    EXPECT_DOUBLE_EQ(a.fftBinWidthHz(1e6), 1e6 / 1024);   // off: always 1,024
    a.memuRepeat1024Click();
    s = a.menuState(true);
    EXPECT_TRUE(s.menuEnabled);
    EXPECT_FALSE(s.offChecked);
    EXPECT_TRUE(s.onChecked);
    EXPECT_FALSE(s.filterEnabled);
    EXPECT_EQ(a.repeatAreaSize, 1024);
    a.repeatAreaSize = 256;
    EXPECT_DOUBLE_EQ(a.fftBinWidthHz(1e6), 1e6 / 256);
    a.memuRepeatNoneClick();
    s = a.menuState(true);
    EXPECT_TRUE(s.offChecked);
    EXPECT_TRUE(s.filterEnabled);
}

TEST(PointDetectorMeasure, MaxMinFromTheAnalysisBufferMeanFromTheScreen)
{
    // Range 6 ("1V/div"): 8 V over 256 rows, 0.03125 V a row; zero line 127.
    QTemporaryDir dir;
    RepFile f;
    for (size_t i = 0; i < 1024; ++i) {
        f.ch1[i] = i < 512 ? 151 : 201;
        f.ch2[i] = 127;
    }
    f.ch1[10] = 250;
    TAnalyzerRecording rec;
    ASSERT_EQ(rec.open(f.write(dir), RecordingSource::PointData).msgId, 0);
    TScreenBytes screen;
    ASSERT_EQ(rec.readScreen(0, screen), 2048);
    TScreenMeasureInput in = screenMeasureInput(rec, 0, screen);
    in.menu = AnalyzerMeasureMenu::CH1;

    TPointAnalysis a;
    // Off: over the screen. MAX 250 → 123 rows = 3.84375 V; MIN 151 → 24 rows = 0.75 V.
    // MEAN (511 × 151 + 250 + 512 × 201) / 1024 - 127 = 49.0966... rows = 1.5343 V.
    TScreenMeasureTexts t = a.RefreshMeasurements(in, rec.sampleRateHz());
    EXPECT_EQ(t.ch[0].labels[kAnaLblMax], QStringLiteral("3.84V"));
    EXPECT_EQ(t.ch[0].labels[kAnaLblMin], QStringLiteral("0.75V"));
    EXPECT_EQ(t.ch[0].labels[kAnaLblMean], QStringLiteral("1.53V"));
    EXPECT_TRUE(t.ch[0].labels[kAnaLblAvg].isEmpty());

    // On, Hanning over 600 .. 855: MAX 201 at column 728 (74 rows = 2.3125 V), MIN the rest row
    // 128 (1 row = 0.03125 V); MEAN still the screen's.
    a.memuRepeat1024Click();
    a.selectedMado = 1;
    a.UpdateAnalysisArea(cursors(600, 855), 0, screen, rec);
    t = a.RefreshMeasurements(in, rec.sampleRateHz());
    EXPECT_EQ(t.ch[0].labels[kAnaLblMax], QStringLiteral("2.31V"));
    EXPECT_EQ(t.ch[0].labels[kAnaLblMin], QStringLiteral("0.03V"));
    EXPECT_EQ(t.ch[0].labels[kAnaLblPP], QStringLiteral("2.28V"));
    EXPECT_EQ(t.ch[0].labels[kAnaLblMean], QStringLiteral("1.53V"));
    EXPECT_TRUE(t.ch[0].labels[kAnaLblAvg].isEmpty());
    EXPECT_TRUE(t.ch[1].labels[kAnaLblMax].isEmpty());
}

TEST(PointDetectorReadouts, NanosecondsMicrosecondsAndNoFrequency)
{
    QTemporaryDir dir;
    RepFile f;
    f.sampleTime = 0;   // 10 ns a column
    TAnalyzerRecording rec;
    ASSERT_EQ(rec.open(f.write(dir), RecordingSource::PointData).msgId, 0);
    struct Case {
        int x1, x2;
        const char *t1, *t2, *dt, *freq;
    };
    const Case cases[] = {
        {562, 662, "500 nSec", "1.50 uSec", "1.00 uSec", "1.00 MHz"},
        {462, 512, "-500 nSec", "0.00 Sec", "500 nSec", "2.00 MHz"},
        {600, 600, "880 nSec", "880 nSec", "0.00 Sec", "--- Hz"},   // the analyzer: 0.000 Hz
        {600, 601, "880 nSec", "890 nSec", "10 nSec", "100.00 MHz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x1);
        const TCursorReadouts r = pointDetectorCursorReadouts(&rec, 0, cursors(c.x1, c.x2), 0);
        EXPECT_EQ(r.lblX1, QLatin1String(c.t1));
        EXPECT_EQ(r.lblX2, QLatin1String(c.t2));
        EXPECT_EQ(r.lblDX1, QLatin1String(c.dt));
        EXPECT_EQ(r.lblFreqVal, QLatin1String(c.freq));
        EXPECT_EQ(r.lblTrigVal, QStringLiteral("--V"));
    }
    // 1,500 ns and longer: the analyzer's rule.
    EXPECT_EQ(pointDetectorTimeText(1500.0), QStringLiteral("1.50 mSec"));
    const TCursorReadouts none = pointDetectorCursorReadouts(nullptr, 0, cursors(562, 662), 0);
    EXPECT_EQ(none.lblX1, QStringLiteral("--"));
    EXPECT_EQ(none.lblFreqVal, QStringLiteral("--"));
}

TEST(PointDetectorWindowNames, SelectorNamesInAnyCase)
{
    EXPECT_EQ(pointDetectorWindowKind(QStringLiteral("None")), 0);
    EXPECT_EQ(pointDetectorWindowKind(QStringLiteral("hanning")), 1);
    EXPECT_EQ(pointDetectorWindowKind(QStringLiteral("HAMMING")), 2);
    EXPECT_EQ(pointDetectorWindowKind(QStringLiteral("Blackman")), 3);
    EXPECT_EQ(pointDetectorWindowKind(QStringLiteral("blackman-harris")), 4);
    EXPECT_EQ(pointDetectorWindowKind(QStringLiteral("flat top")), -1);
    EXPECT_EQ(pointDetectorWindowKind(QString()), -1);
}
