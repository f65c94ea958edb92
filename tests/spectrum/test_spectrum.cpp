// Spectrum views without windows. Expected values are worked by hand: bin numbers from the sample
// rate (50 kSa/s / 1,024 = 48.828125 Hz per bin), palette colours from the seven-segment table,
// X-Y pixels from the code + offset geometry.
#include "AnalysisMenus.h"
#include "FFTRepeatRing.h"
#include "FFTViewRules.h"
#include "FrameSpectrum.h"
#include "Measure.h"
#include "SpectroStrips.h"
#include "XYPicture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>

using namespace varnelta;

namespace {

constexpr int kRate50k = 10;  // "1ms/div": 50 kSa/s

// Codes of a sine of `amp` counts around the zero line (offset 127: zero at 128).
std::array<uint16_t, kSamplesPerBlock> sineCodes(double hz, double rate, double amp)
{
    std::array<uint16_t, kSamplesPerBlock> c{};
    for (int i = 0; i < kSamplesPerBlock; ++i)
        c[size_t(i)] = uint16_t(std::lround(128 + amp * std::sin(2 * std::numbers::pi * hz * i / rate)));
    return c;
}
std::array<uint16_t, kSamplesPerBlock> squareCodes(double hz, double rate, int amp)
{
    std::array<uint16_t, kSamplesPerBlock> c{};
    for (int i = 0; i < kSamplesPerBlock; ++i)
        c[size_t(i)] = uint16_t(std::fmod(hz * i / rate, 1.0) < 0.5 ? 128 + amp : 128 - amp);
    return c;
}
int peakBin(const std::array<double, kFFTPoints>& dB, int from = 0)
{
    int best = from;
    for (int k = from; k < kFFTShownBins; ++k)
        if (dB[size_t(k)] > dB[size_t(best)])
            best = k;
    return best;
}
TScopeSettings scope50k()
{
    TScopeSettings s;
    s.DoResetAll();  // 2 V/div, probe 1:1, offsets centred
    s.setTimeBase(kRate50k);
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Frame spectrum

TEST(FrameSpectrum, SinePeakAndSquareOddHarmonicsAtTheirBins)
{
    const TScopeSettings s = scope50k();
    ASSERT_DOUBLE_EQ(timeBase(s.m_iSampRate).sampleRate, 50000.0);
    // 1 kHz / 48.828 Hz = bin 20.48 -> 20; 500 Hz -> 10.24 -> 10; 1.5 kHz -> 30.72 -> 31;
    // 2.5 kHz -> 51.2 -> 51; the even harmonic 1 kHz (bin 20) is absent from a square.
    const auto sine = sineCodes(1000, 50000, 100);
    const auto square = squareCodes(500, 50000, 50);
    TFFTRequest req;
    req.iKind = kWndHanning;
    TFrameSpectrum sp;
    ComputeFrameSpectrum(s, sine, square, req, true, sp);
    ASSERT_TRUE(sp.bValid);
    EXPECT_FALSE(sp.arrays.bIFFTValid);
    EXPECT_EQ(peakBin(sp.arrays.gFFTdB1, 1), 20);
    EXPECT_EQ(peakBin(sp.arrays.gFFTdB2, 1), 10);
    const auto& d2 = sp.arrays.gFFTdB2;
    EXPECT_GT(d2[31], d2[20] + 15);
    EXPECT_GT(d2[51], d2[20] + 15);
    EXPECT_GT(d2[10], d2[31]);  // the fundamental is the strongest line
    // Input in volts: 2 V/div (16,000 mV full scale), 100 counts = 6.25 V peak.
    double peak = 0;
    for (long double v : sp.arrays.gFFTIn1)
        peak = std::max(peak, double(v));
    EXPECT_NEAR(peak, 6.25, 0.07);

    // FPEAK of the measurement: bin 20 x 48.828125 Hz = 976.5625 Hz -> "976.56Hz".
    TAutoMeasure m;
    TAutoMValtbl& t = m.m_AutoMValtbl;
    InitAutoMValTbl(t);
    AccumulateAutoMValTbl(t, sine, square, s.m_Rp);
    TMeasureFrame mf;
    mf.raw1 = sine;
    mf.raw2 = square;
    mf.m_iAutoMeasure = kMeasBoth;
    mf.bSpectrumOn = true;
    mf.spectra = &sp.arrays;
    const TMeasureLabels l = m.Update(s, mf, QLocale::c());
    EXPECT_EQ(l.ch[0].labels[kLblFpeak], QStringLiteral("976.56Hz"));
    EXPECT_EQ(l.ch[1].labels[kLblFpeak], QStringLiteral("488.28Hz"));
    EXPECT_TRUE(l.ch[0].labels[kLblFMax].endsWith(QStringLiteral("dBV")));
}

TEST(FrameSpectrum, BandFilterOnlyWithHammingInOscilloscopeMode)
{
    TScopeSettings s = scope50k();
    const auto sine = sineCodes(1000, 50000, 100);
    const auto square = squareCodes(500, 50000, 50);
    struct Case {
        int kind;
        int mode;
        bool filtered;
    };
    for (const Case c : {Case{kWndHamming, kModeScope, true}, Case{kWndBlackman, kModeScope, false},
                         Case{kWndHamming, kModeLogger, false}}) {
        s.m_iMode = c.mode;
        TFFTRequest req;
        req.iKind = c.kind;
        req.bFilterOn = true;
        req.iFilterType = kFilterBPF;
        req.iCursorBin1 = 15;  // band 15..25 holds the 1 kHz line, not the 500 Hz one
        req.iCursorBin2 = 25;
        TFrameSpectrum sp;
        ComputeFrameSpectrum(s, sine, square, req, true, sp);
        EXPECT_EQ(filteredTracesAvailable(sp), c.filtered) << c.kind << " " << c.mode;
        EXPECT_EQ(sp.band.iMin, 15);
        EXPECT_EQ(sp.band.iMax, 25);
        if (c.filtered) {
            // The sine passes (away from the window's ends), the square's fundamental does not:
            // its filtered trace stays near the zero line 128.
            EXPECT_NEAR(sp.gIFFTCnt1[512], sine[512], 6);
            int spread2 = 0;
            for (int i = 100; i < 900; ++i)
                spread2 = std::max(spread2, std::abs(sp.gIFFTCnt2[size_t(i)] - 128));
            EXPECT_LT(spread2, 30);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// FFT viewer readouts and rules

TEST(FFTViewRules, CursorTexts)
{
    struct Case {
        double bin, reso;
        const char* text;
    };
    for (const Case c : {Case{-3.0, 48.828125, "0.000 Hz"}, Case{0.0, 100.0, "0.000 Hz"},
                         Case{2.0, 250.0, "500.000 Hz"}, Case{15.0, 100.0, "1.500 KHz"},
                         Case{20.0, 100000.0, "2.000 MHz"}, Case{511.0, 97656.25, "49.902 MHz"}})
        EXPECT_EQ(FFTFrequencyText(FFTCursorFrequencyHz(c.bin, c.reso)), QString::fromLatin1(c.text))
            << c.bin;
    // Both cursors on the same bin: difference 0.
    EXPECT_EQ(FFTFrequencyText(std::fabs(FFTCursorFrequencyHz(7, 50) - FFTCursorFrequencyHz(7, 50))),
              QStringLiteral("0.000 Hz"));
    EXPECT_EQ(FFTFrequencyUnit(1500), QStringLiteral("KHz"));
    EXPECT_EQ(FFTLevelText(-20.5, 0), QStringLiteral("-20.500 dBV"));
    EXPECT_EQ(FFTLevelText(40, 5), QStringLiteral("40.000 dB"));
}

TEST(FFTViewRules, RangeListsAndZoom)
{
    EXPECT_EQ(FFTdBMaxList(0).join(','), QStringLiteral("-20 dB,-10 dB,0 dB,10 dB,20 dB,30 dB,40 dB"));
    EXPECT_EQ(FFTdBMinList(0).join(','),
              QStringLiteral("-120 dB,-110 dB,-100 dB,-90 dB,-80 dB,-70 dB,-60 dB"));
    EXPECT_EQ(FFTdBMaxList(3).first(), QStringLiteral("100 dB"));
    EXPECT_EQ(FFTdBMinList(3).last(), QStringLiteral("60 dB"));

    TFFTRangeState r;
    EXPECT_TRUE(r.select(0, 2, 0));
    EXPECT_EQ(r.ddBMaxVal, 0.0);
    EXPECT_EQ(r.ddBMinVal, -120.0);
    r.setZoom(0, true);
    EXPECT_FALSE(r.selectorsEnabled());
    EXPECT_FALSE(r.select(0, 6, 6));  // stored, not applied
    EXPECT_EQ(r.ddBMaxVal, 0.0);
    r.setZoom(0, false);  // the stored selection takes effect
    EXPECT_EQ(r.ddBMaxVal, 40.0);
    EXPECT_EQ(r.ddBMinVal, -60.0);
    r.apply(1);  // the same positions in the sensor lists
    EXPECT_EQ(r.ddBMaxVal, 160.0);
    EXPECT_EQ(r.ddBMinVal, 60.0);
}

TEST(FFTViewRules, FilterSwitching)
{
    TFFTFilterState f;
    f.selectWindow(kWndBlackman);
    f.setFilterOn(true);  // forces Hamming
    EXPECT_EQ(f.iFunc, kWndHamming);
    EXPECT_FALSE(f.windowSelectorEnabled());
    EXPECT_EQ(f.label(), QStringLiteral("IFFT ON (BPF)"));
    f.selectFilterType(kFilterBEF);
    EXPECT_EQ(f.label(), QStringLiteral("IFFT ON (BEF)"));
    f.selectWindow(kWndHamming);  // Hamming keeps the filter
    EXPECT_TRUE(f.bFilterOn);
    f.selectWindow(kWndBlackman);  // any other kind switches it off
    EXPECT_FALSE(f.bFilterOn);
    EXPECT_EQ(f.iFunc, kWndBlackman);
    EXPECT_EQ(f.label(), QStringLiteral("IFFT OFF"));
    EXPECT_TRUE(f.windowSelectorEnabled());
    EXPECT_EQ(f.iFilterType, kFilterBEF);  // the type is kept for the next switch-on
}

TEST(FFTViewRules, KnobPlacementAndLimits)
{
    const TPlotRect p{40, 552, 10, 300};
    const TFFTKnobPos k = FFTInitialKnobs(p);
    EXPECT_EQ(k.x1Left, 34);
    EXPECT_EQ(k.x2Left, 547);
    EXPECT_EQ(k.xTop, 304);
    EXPECT_EQ(k.yLeft, 556);
    EXPECT_EQ(k.y1Top, 4);
    EXPECT_EQ(k.y2Top, 294);
    EXPECT_EQ(FFTClampXKnob(0, p), 34);
    EXPECT_EQ(FFTClampXKnob(1000, p), 547);
    EXPECT_EQ(FFTClampYKnob(-50, p), 4);
    EXPECT_EQ(FFTClampYKnob(400, p), 294);
}

TEST(FFTViewRules, TriggerChannelAndHit)
{
    EXPECT_EQ(FFTLimitTrigChannel(kFFTTrigBoth, 0), kFFTTrigCH1);
    EXPECT_EQ(FFTLimitTrigChannel(kFFTTrigCH1, 1), kFFTTrigCH2);
    EXPECT_EQ(FFTLimitTrigChannel(kFFTTrigCH2, 2), kFFTTrigCH2);
    EXPECT_EQ(FFTTrigChannelText(2), QStringLiteral("BOTH"));

    std::array<double, kFFTPoints> d1{}, d2{};
    d1.fill(-100);
    d2.fill(-100);
    d2[300] = 10;  // above the level, outside the band 100..200
    const TFFTband band{100, 200};
    EXPECT_FALSE(FFTTriggerHit(d1, d2, kFFTTrigBoth, band, 0));
    d1[200] = 0;  // exactly at the level, on the band's upper edge
    EXPECT_TRUE(FFTTriggerHit(d1, d2, kFFTTrigBoth, band, 0));
    EXPECT_TRUE(FFTTriggerHit(d1, d2, kFFTTrigCH1, band, 0));
    EXPECT_FALSE(FFTTriggerHit(d1, d2, kFFTTrigCH2, band, 0));
    EXPECT_TRUE(FFTTriggerHit(d1, d2, kFFTTrigCH1, TFFTband{200, 200}, 0));  // one-bin band
}

TEST(FFTViewRules, TriggerActions)
{
    TFFTTrigger t;
    EXPECT_FALSE(t.onSpectrum(true, true, false, true).capture);  // off: nothing
    t.bOn = true;
    EXPECT_FALSE(t.onSpectrum(true, true, true, false).capture);  // busy
    EXPECT_TRUE(t.onSpectrum(true, false, false, false).capture);
    EXPECT_FALSE(t.onSpectrum(true, true, false, false).capture);  // caught already
    t.setKind(5);
    EXPECT_EQ(t.iKind, kFFTTrigRepeat);
    TFFTTrigAction a = t.onSpectrum(true, true, false, true);
    EXPECT_TRUE(a.run);
    EXPECT_TRUE(a.writeCsv);
    EXPECT_FALSE(t.bCaught);
    a = t.onSpectrum(true, false, false, true);  // same waveform as before: no capture
    EXPECT_FALSE(a.writeCsv);
    a = t.onSpectrum(true, true, false, false);  // no folder: only RUN
    EXPECT_TRUE(a.run);
    EXPECT_FALSE(a.writeCsv);
    t.switchOff();
    EXPECT_EQ(t.iKind, kFFTTrigSingle);
    EXPECT_FALSE(t.onSpectrum(true, true, false, true).run);
}

// ---------------------------------------------------------------------------------------------
// Repeat ring

namespace {
struct CsvData {
    std::array<uint16_t, kSamplesPerBlock> raw1{}, raw2{};
    TFFTArrays arrays;
    TScopeSettings s;
    TWaveCsvInput input(uint16_t code)
    {
        raw1.fill(code);
        raw2.fill(uint16_t(255 - code));
        return waveCsvInput(s, raw1, raw2, arrays, true, true);
    }
};
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

TEST(FFTRepeatRing, FolderNameNumberingAndWrap)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TFFTRepeatRing ring;
    ring.setRingSize(FFTRingSizeOfIndex(0));
    EXPECT_EQ(FFTRingSizeOfIndex(3), 100);
    const QDateTime t(QDate(2026, 12, 15), QTime(9, 5, 7));
    ASSERT_EQ(ring.start(dir.path(), t), TFFTRepeatRing::StartResult::Started);
    EXPECT_EQ(ring.folder(), dir.filePath(QStringLiteral("20261215090507")));
    CsvData d;
    for (int n = 1; n <= 11; ++n) {
        EXPECT_EQ(QFileInfo(ring.nextPath()).fileName(), QString::number(n > 10 ? n - 10 : n) + ".csv");
        ASSERT_TRUE(ring.capture(d.input(uint16_t(n))).ok()) << n;
    }
    EXPECT_EQ(ring.age(), 2);
    EXPECT_EQ(QDir(ring.folder()).entryList(QDir::Files).size(), 10);
    // The eleventh capture replaced the first; the second is still the second's.
    QByteArray expected11, expected2;
    ASSERT_TRUE(waveCsvText(d.input(11), CsvVariant::FullRecord, &expected11));
    ASSERT_TRUE(waveCsvText(d.input(2), CsvVariant::FullRecord, &expected2));
    EXPECT_EQ(readAll(QDir(ring.folder()).filePath("1.csv")), expected11);
    EXPECT_EQ(readAll(QDir(ring.folder()).filePath("2.csv")), expected2);
}

TEST(FFTRepeatRing, FailedCaptureEndsTheRepeatOnce)
{
    QTemporaryDir dir;
    TFFTRepeatRing ring;
    ASSERT_EQ(ring.start(dir.filePath("missing"), QDateTime::currentDateTime()),
              TFFTRepeatRing::StartResult::FolderFailed);
    EXPECT_FALSE(ring.active());
    ASSERT_EQ(ring.start(dir.path(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))),
              TFFTRepeatRing::StartResult::Started);
    // A folder where the second file must go: the write fails.
    ASSERT_TRUE(QDir(ring.folder()).mkdir("2.csv"));
    CsvData d;
    EXPECT_TRUE(ring.capture(d.input(10)).ok());
    const TOutputResult r = ring.capture(d.input(20));
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(ring.active());
    EXPECT_EQ(ring.age(), 2);
    // Later spectra try nothing more.
    EXPECT_EQ(ring.capture(d.input(30)).status, OutputStatus::Refused);
    EXPECT_FALSE(QFile::exists(QDir(ring.folder()).filePath("3.csv")));
}

// ---------------------------------------------------------------------------------------------
// Spectrogram

TEST(Spectrogram, PaletteFromTheSegmentTable)
{
    struct Case {
        int level;
        uint32_t rgb;
    };
    for (const Case c : {Case{0, 0x000000}, Case{1, 0x000007}, Case{36, 0x0000fc}, Case{37, 0x0000ff},
                         Case{73, 0x00fcff}, Case{74, 0x00ffff}, Case{109, 0x00ff0a},
                         Case{110, 0x00ff00}, Case{146, 0xfcff00}, Case{147, 0xfff800},
                         Case{182, 0xff0300}, Case{183, 0xff0000}, Case{219, 0xff00fc},
                         Case{220, 0xff24ff}, Case{255, 0xfff6ff}, Case{256, 0x000000},
                         Case{-1, 0x000000}})
        EXPECT_EQ(SpectroPalette(c.level), 0xff000000u | c.rgb) << c.level;
}

TEST(Spectrogram, LevelOnTheAxisWithGuards)
{
    EXPECT_EQ(SpectroLevel(-80, -80, 40), 0);    // at the minimum: black
    EXPECT_EQ(SpectroLevel(40, -80, 40), 255);   // 256 clamped
    EXPECT_EQ(SpectroLevel(-20, -80, 40), 128);  // half way
    EXPECT_EQ(SpectroLevel(-200, -80, 40), 0);
    EXPECT_EQ(SpectroLevel(std::nan(""), -80, 40), 0);
    EXPECT_EQ(SpectroLevel(10, 40, 40), 0);   // max == min
    EXPECT_EQ(SpectroLevel(10, 40, -80), 0);  // max < min
    EXPECT_EQ(SpectroLevel(INFINITY, -80, 40), 255);
}

TEST(Spectrogram, RowsScrollWhileRunningAndGreyWhileStopped)
{
    TSpectroStrips st;
    std::array<double, kFFTPoints> a{}, b{};
    a.fill(40);   // top of the axis: level 255
    b.fill(-80);  // bottom: level 0
    const int last = kSpectroHeight - 1;
    st.addRow(a, b, -80, 40, true, 2);
    EXPECT_EQ(st.pixel(0, 0, last), 0xfffff6ffu);
    EXPECT_EQ(st.pixel(1, 511, last), 0xff000000u);
    EXPECT_EQ(st.pixel(0, 0, last - 1), kSpectroBackground);
    st.addRow(b, a, -80, 40, true, 2);  // the first row moves up by one
    EXPECT_EQ(st.pixel(0, 5, last - 1), 0xfffff6ffu);
    EXPECT_EQ(st.pixel(0, 5, last), 0xff000000u);
    st.addRow(a, a, -80, 40, false, 2);  // stopped: newest row grey, no scroll
    EXPECT_EQ(st.pixel(0, 5, last), kSpectroBackground);
    EXPECT_EQ(st.pixel(0, 5, last - 1), 0xfffff6ffu);
    st.addRow(a, a, -80, 40, true, 1);  // CH2 only: the CH1 strip is all grey
    for (uint32_t px : st.strip(0))
        ASSERT_EQ(px, kSpectroBackground);
    EXPECT_EQ(st.pixel(1, 0, last), 0xfffff6ffu);
    st.clear();
    EXPECT_EQ(st.pixel(1, 0, last), kSpectroBackground);
}

// ---------------------------------------------------------------------------------------------
// X-Y picture

TEST(XYPicture, FrameCornersAndCentreLines)
{
    TXYPicture p;
    for (auto [x, y] : {std::pair{0, 0}, {511, 0}, {0, 511}, {511, 511}, {256, 0}, {0, 256}, {256, 256}})
        EXPECT_EQ(p.pixel(x, y), kXYFrameColour) << x << "," << y;
    EXPECT_EQ(p.pixel(255, 256), 0xff000000u);  // dotted
    EXPECT_EQ(p.pixel(100, 100), 0xff000000u);
}

TEST(XYPicture, DotsAtTheCornersAreClipped)
{
    TXYPicture p;
    std::array<uint16_t, kSamplesPerBlock> c1{}, c2{};
    // Sample 0: CH1 code 0 offset 0 -> x 0; CH2 code 0 offset 0 -> y 512 (below the picture).
    // Sample 1: CH1 255 + 255 -> x 510; CH2 255 + 255 -> y 2.
    c1[0] = 0;
    c2[0] = 0;
    c1[1] = 255;
    c2[1] = 255;
    p.draw(std::span(c1).first(2), std::span(c2).first(2), 0, 0, 0, true);
    EXPECT_EQ(p.pixel(0, 511), kXYDotColour);
    EXPECT_EQ(p.pixel(1, 511), kXYDotColour);
    EXPECT_EQ(p.pixel(1, 510), 0xff000000u);  // the rows 512 and 513 of the block fall away
    EXPECT_EQ(p.pixel(2, 511), kXYFrameColour);
    TXYPicture q;
    q.draw(std::span(c1).first(2), std::span(c2).first(2), 255, 255, 0, true);
    // Sample 1 now at (510, 2): columns 509..511, rows 1..3.
    EXPECT_EQ(q.pixel(511, 1), kXYDotColour);
    EXPECT_EQ(q.pixel(509, 3), kXYDotColour);
    EXPECT_EQ(q.pixel(508, 2), 0xff000000u);
    EXPECT_EQ(q.pixel(510, 4), 0xff000000u);
}

TEST(XYPicture, EqualChannelsGiveTheRisingDiagonalAndHiddenPointsNothing)
{
    std::array<uint16_t, kSamplesPerBlock> c{};
    for (int i = 0; i < kSamplesPerBlock; ++i)
        c[size_t(i)] = uint16_t(i % 256);
    TXYPicture p;
    p.draw(c, c, 100, 100, 0, true);  // x = i + 100, y = 512 - (i + 100)
    EXPECT_EQ(p.pixel(100, 412), kXYDotColour);
    EXPECT_EQ(p.pixel(300, 212), kXYDotColour);
    EXPECT_EQ(p.pixel(300, 412), 0xff000000u);
    p.draw(c, c, 100, 100, 0, false);
    EXPECT_EQ(p.pixel(300, 212), 0xff000000u);
    // A redraw leaves nothing of the previous figure: the picture equals a fresh one.
    std::array<uint16_t, kSamplesPerBlock> d{};
    d.fill(40);
    p.draw(c, c, 100, 100, 0, true);
    p.draw(c, d, 0, 255, 0, true);
    TXYPicture fresh;
    fresh.draw(c, d, 0, 255, 0, true);
    EXPECT_TRUE(p.pixels() == fresh.pixels());
    EXPECT_EQ(XYDotCentre(10, 20, 30, 40).y, 442);
}

// ---------------------------------------------------------------------------------------------
// Calculation menu

TEST(AnalysisMenus, FFTAndSpectrogramExcludeEachOtherXYIsIndependent)
{
    TAnalysisMenus m;
    EXPECT_TRUE(m.calcNone());
    EXPECT_FALSE(m.mnuFFTClick(true, true));   // busy
    EXPECT_FALSE(m.mnuFFTClick(false, false));  // offline
    EXPECT_TRUE(m.calcNone());
    ASSERT_TRUE(m.mnuFFTClick(false, true));
    EXPECT_TRUE(m.fft);
    EXPECT_FALSE(m.calcNone());
    ASSERT_TRUE(m.mnuXYClick(false, true));
    ASSERT_TRUE(m.mnuSpectroClick(false, true));  // closes the FFT viewer
    EXPECT_FALSE(m.fft);
    EXPECT_TRUE(m.spectro);
    EXPECT_TRUE(m.xy);
    EXPECT_TRUE(m.spectrumNeeded());
    ASSERT_TRUE(m.mnuFFTClick(false, true));  // and back
    EXPECT_TRUE(m.fft);
    EXPECT_FALSE(m.spectro);
    ASSERT_TRUE(m.mnuFFTClick(false, true));  // closed again: X-Y still open, "None" unchecked
    EXPECT_FALSE(m.spectrumNeeded());
    EXPECT_FALSE(m.calcNone());
    m.xyClosed();
    EXPECT_TRUE(m.calcNone());
    m.mnuSpectroClick(false, true);
    m.mnuXYClick(false, true);
    EXPECT_FALSE(m.mnuCalcNoneClick(false));
    ASSERT_TRUE(m.mnuCalcNoneClick(true));
    EXPECT_TRUE(m.calcNone());
}
