// Sample conversion, derived labels and automatic measurements.
#include "Measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace varnelta;

namespace {

// Settings with one sensor, probe ratio, range position and offset for both channels.
TScopeSettings settings(int sensor, int probe, int range, int offset, int mode = kModeScope)
{
    TScopeSettings s;
    s.m_iSensor = sensor;
    s.applySensor();
    if (sensor == 0) {
        s.setProbe(0, probe);
        s.setProbe(1, probe);
    }
    s.setRange(0, range);
    s.setRange(1, range);
    s.m_iOfsPos[0] = s.m_iOfsPos[1] = offset;
    s.m_iMode = mode;
    return s;
}

std::vector<uint16_t> flat(uint16_t v) { return std::vector<uint16_t>(kSamplesPerBlock, v); }

TMeasureFrame frameOf(const std::vector<uint16_t>& raw1, const std::vector<uint16_t>& raw2,
                      int choice, bool running = false)
{
    TMeasureFrame f;
    f.raw1 = raw1;
    f.raw2 = raw2;
    f.m_iAutoMeasure = choice;
    f.bRunning = running;
    return f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Offsets and the unit rule

TEST(CALCULATION, OffsetLabelsFollowTheFullScaleUnit)
{
    struct Case {
        int sensor, probe, range, offset, mode;
        const char* label;  // range label, to keep the table readable
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, 3, 127, kModeScope, "100mV/div", "0.00mV"},   // the centre line
        {0, 0, 7, 127, kModeScope, "2V/div", "0.00V"},
        {0, 0, 7, 0, kModeScope, "2V/div", "7.94V"},          // 127 x 16000 / 256 mV
        {0, 0, 5, 255, kModeScope, "500mV/div", "-2.00V"},    // FS 4,000: volts
        {0, 0, 4, 63, kModeScope, "200mV/div", "0.40V"},      // FS 1,600: volts
        {0, 0, 3, 63, kModeScope, "100mV/div", "200.00mV"},   // FS 800: millivolts
        {0, 1, 7, 0, kModeScope, "20V/div", "79.38V"},        // probe 10:1
        {2, 0, 0, 107, kModeScope, "20mG/div", "12.50mG"},    // accelerometer
        {2, 0, 7, 127, kModeScope, "4G/div", "0.00G"},
        // Outside the oscilloscope mode the probe's table is used: "20mG/div" is no voltage
        // label, so the full scale is 1 (mV).
        {2, 0, 0, 107, kModeLogger, "20mG/div", "0.08mV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const TScopeSettings s = settings(c.sensor, c.probe, c.range, c.offset, c.mode);
        ASSERT_EQ(s.m_strcmbCh1Vtxt, QLatin1String(c.label));
        const TDerivedLabels d = CALCULATION(s, TCursorState{});
        EXPECT_EQ(d.lblOfsCH1, QLatin1String(c.expected));
        EXPECT_EQ(d.lblOfsCH2, QLatin1String(c.expected));
    }
}

TEST(CALCULATION, TriggerLevelOfTheSourceChannel)
{
    TScopeSettings s = settings(0, 0, 6, 127);  // "1V/div", FS 8,000
    s.m_iOfsPos[1] = 63;
    s.m_iTrigLVtbl.m_iLVPos[0] = 192;
    s.m_iTrigLVtbl.m_iLVPos[1] = 192;
    struct Case {
        int source;
        bool visible;
        const char* text;
    };
    const Case cases[] = {{kTrigCH1, true, "2.00V"},   // (192 - 128) x 31.25 mV
                          {kTrigCH2, true, "0.00V"},   // CH2's zero is at 192
                          {kTrigEXT, false, ""},
                          {kTrigEXT2, false, ""}};
    for (const Case& c : cases) {
        s.m_icmbTrigCH = c.source;
        const TDerivedLabels d = CALCULATION(s, TCursorState{});
        EXPECT_TRUE(d.bTrigLVSet);
        EXPECT_EQ(d.bTrigLVVisible, c.visible) << c.source;
        EXPECT_EQ(d.lblTrigCh1V, QLatin1String(c.text)) << c.source;
        EXPECT_FALSE(d.bStartValSet);
    }
    // Pre-trigger mode computes it the same way.
    s.m_iMode = kModePreTrigger;
    s.m_icmbTrigCH = kTrigCH1;
    EXPECT_EQ(CALCULATION(s, TCursorState{}).lblTrigCh1V, QStringLiteral("2.00V"));
}

TEST(CALCULATION, LoggerStartAndStopLevels)
{
    TScopeSettings s = settings(0, 0, 3, 127, kModeLogger);  // "100mV/div", FS 800
    s.m_iTrigLVtbl.m_iStaLVPos[1] = 160;                     // 32 x 3.125 mV
    s.m_iTrigLVtbl.m_iStoLVPos[0] = 96;
    TLoggerLabelInput logger;
    logger.uiTimeScale = 1000000;
    logger.bStartTrigger = true;
    logger.iStartCH = kTrigCH2;
    logger.bStopTrigger = true;
    logger.iStopCH = kTrigCH1;
    TDerivedLabels d = CALCULATION(s, TCursorState{}, logger);
    EXPECT_FALSE(d.bTrigLVSet);
    EXPECT_TRUE(d.bStartValSet);
    EXPECT_EQ(d.m_strTStartVal, QStringLiteral("100.00mV"));
    EXPECT_TRUE(d.bStopValSet);
    EXPECT_EQ(d.m_strTStopVal, QStringLiteral("-100.00mV"));
    EXPECT_EQ(d.m_TIMESCALE, 1000000u);

    logger.iStopCH = kTrigEXT;  // EXT: empty text
    logger.bStartTrigger = false;  // pattern without a start trigger: left alone
    d = CALCULATION(s, TCursorState{}, logger);
    EXPECT_TRUE(d.bStopValSet);
    EXPECT_TRUE(d.m_strTStopVal.isEmpty());
    EXPECT_FALSE(d.bStartValSet);
}

// ---------------------------------------------------------------------------------------------
// Cursors

TEST(CALCULATION, TimeCursorLabels)
{
    struct Case {
        int timeBase;  // index
        int cx1, cx2, trigT;
        const char *x1, *x2, *delX, *freq;
    };
    const Case cases[] = {
        // "1ms/div": 10 ms span, 20 us per column; times relative to the trigger at column 250.
        {10, 100, 350, 250, "-3.000mSec", "2.000mSec", "5.000mSec", "200.000Hz"},
        {10, 350, 100, 250, "2.000mSec", "-3.000mSec", "5.000mSec", "200.000Hz"},
        // Same column: no difference and frequency 0.
        {10, 200, 200, 250, "-1.000mSec", "-1.000mSec", "0.000uSec", "0.00000Hz"},
        // "500ns/div": 5 us span.
        {0, 0, 500, 250, "-2.500uSec", "2.500uSec", "5.000uSec", "200.000KHz"},
        {0, 0, 1, 0, "0.000uSec", "0.010uSec", "0.010uSec", "100.000MHz"},
        // "100us/div": a 1,000 us span is the first in milliseconds; "50us/div" stays in
        // microseconds.
        {7, 100, 350, 250, "-0.300mSec", "0.200mSec", "500.000uSec", "2.000KHz"},
        {6, 100, 350, 250, "-150.000uSec", "100.000uSec", "250.000uSec", "4.000KHz"},
        // "10s/div": 100 s span, a slow frequency gets four decimals.
        {22, 0, 500, 0, "0.000Sec", "100.000Sec", "100.000Sec", "0.0100Hz"},
        {22, 0, 10, 0, "0.000Sec", "2.000Sec", "2.000Sec", "0.5000Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeBase << " " << c.cx1 << "/" << c.cx2);
        TScopeSettings s = settings(0, 0, 7, 127);
        s.setTimeBase(c.timeBase);
        s.m_iTrigT = c.trigT;
        TCursorState cur;
        cur.m_iCurPat = kCurXOnly;
        cur.m_tblCurPos.CX1 = c.cx1;
        cur.m_tblCurPos.CX2 = c.cx2;
        const TDerivedLabels d = CALCULATION(s, cur);
        EXPECT_TRUE(d.bXLabels);
        EXPECT_FALSE(d.bYLabels);
        EXPECT_EQ(d.lblCurX1, QLatin1String(c.x1));
        EXPECT_EQ(d.lblCurX2, QLatin1String(c.x2));
        EXPECT_EQ(d.lblCurDelX, QLatin1String(c.delX));
        EXPECT_EQ(d.lblCurFreq, QLatin1String(c.freq));
    }
}

TEST(CALCULATION, ValueCursorLabelsOfTheCursorChannel)
{
    TScopeSettings s = settings(0, 0, 6, 127);  // "1V/div"
    s.setRange(1, 3);                           // CH2 "100mV/div"
    s.m_iOfsPos[1] = 63;
    TCursorState cur;
    cur.m_iCurPat = kCurYOnly;
    cur.m_tblCurPos.CY1 = 192;
    cur.m_tblCurPos.CY2 = 0;  // a height of 0 counts as 0 before the zero line is taken off
    TDerivedLabels d = CALCULATION(s, cur);
    EXPECT_FALSE(d.bXLabels);
    EXPECT_TRUE(d.bYLabels);
    EXPECT_EQ(d.lblCurY1, QStringLiteral("2.00V"));
    EXPECT_EQ(d.lblCurY2, QStringLiteral("-4.00V"));
    EXPECT_EQ(d.lblCurDelY, QStringLiteral("6.00V"));

    cur.iCursorCH = 1;  // CH2: FS 800, zero at 192
    cur.m_iCurPat = kCurBoth;
    d = CALCULATION(s, cur);
    EXPECT_TRUE(d.bXLabels);
    EXPECT_EQ(d.lblCurY1, QStringLiteral("0.00mV"));
    EXPECT_EQ(d.lblCurY2, QStringLiteral("-600.00mV"));
    EXPECT_EQ(d.lblCurDelY, QStringLiteral("600.00mV"));

    cur.m_iCurPat = kCurInvisible;
    d = CALCULATION(s, cur);
    EXPECT_FALSE(d.bXLabels);
    EXPECT_FALSE(d.bYLabels);
}

// ---------------------------------------------------------------------------------------------
// Conversions

TEST(CALC_VOLTAGE, ConvertsCountsToVoltsTimesTheSpectrumFactor)
{
    struct Case {
        int sensor, range, mode;
        uint16_t raw;
        double expected;
    };
    const Case cases[] = {
        {0, 6, kModeScope, 128, 0.0},        // the zero line
        {0, 6, kModeScope, 192, 2.0},        // 64 x 31.25 mV
        {0, 6, kModeScope, 0, -4.0},
        {5, 6, kModeScope, 192, 2.0 * 143266.5},  // microphone factor in oscilloscope mode
        {5, 6, kModeLogger, 192, 2.0},            // factor 1 elsewhere
        {1, 6, kModeScope, 160, 1.0 * 980000.0},  // "1G/div": 32 x 31.25 mG = 1 g
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sensor " << c.sensor << " raw " << c.raw);
        const TScopeSettings s = settings(c.sensor, 0, c.range, 127, c.mode);
        TFFTArrays a;
        const auto r1 = flat(c.raw), r2 = flat(uint16_t(255 - c.raw));
        CALC_VOLTAGE(s, r1, r2, a);
        EXPECT_NEAR(double(a.gFFTIn1[0]), c.expected, 1e-9 * std::max(1.0, std::fabs(c.expected)));
        EXPECT_EQ(a.gFFTIn1[0], a.gFFTIn1[1023]);
        // 255 - raw lies one count further below the zero line than raw lies above it.
        const double oneCount = fullScaleOfLabel(c.sensor, s.m_strcmbCh1Vtxt) / 256 / 1000
                                * spectrumFactor(s);
        EXPECT_NEAR(double(a.gFFTIn2[5]), -c.expected - oneCount,
                    1e-9 * std::max(1.0, std::fabs(c.expected)));
    }
}

TEST(CALC_FILTERCOUNT, ConvertsTheFilteredSignalBackToCountsAndClamps)
{
    struct Case {
        int sensor;
        double out;       // filtered value (half amplitude, times the spectrum factor)
        int32_t count;
        double outAfter;  // left divided by the factor
    };
    const Case cases[] = {
        {0, 1.0, 192, 1.0},     // 2,000 mV / 31.25 mV = 64 counts above the zero at 128
        {0, -0.5, 96, -0.5},
        {0, 0.0, 128, 0.0},
        {0, 0.0155, 128, 0.0155},  // 31 mV: less than one count
        {0, -0.0001, 127, -0.0001},  // floor, not truncation
        {0, 100.0, 255, 100.0},   // clamped at the top
        {0, -100.0, 0, -100.0},   // and at the bottom
        {0, 1e300, 255, 1e300},   // far off the screen: no overflow
        {1, 980000.0, 192, 1.0},  // accelerometer "1G/div": 2 x 1 g is 64 counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        const TScopeSettings s = settings(c.sensor, 0, 6, 127);
        TFFTArrays a;
        a.gIFFTOut1.fill(c.out);
        a.gIFFTOut2.fill(c.out);
        std::array<int32_t, kSamplesPerBlock> cnt1{}, cnt2{};
        CALC_FILTERCOUNT(s, a, cnt1, cnt2);
        EXPECT_EQ(cnt1[0], c.count);
        EXPECT_EQ(cnt2[1023], c.count);
        EXPECT_DOUBLE_EQ(a.gIFFTOut1[0], c.outAfter);
    }
}

// ---------------------------------------------------------------------------------------------
// Automatic measurements

TEST(AutoMeasure, FlatSignalOnTheZeroLineMeasuresZero)
{
    const TScopeSettings s = settings(0, 0, 7, 127);  // "2V/div": volts
    const auto raw = flat(128);
    TAutoMeasure m;
    TMeasureFrame f = frameOf(raw, raw, kMeasBoth);
    const TMeasureLabels l = m.Update(s, f, QLocale::c());
    for (const TChannelMeasure& ch : l.ch) {
        EXPECT_TRUE(ch.bFilled);
        EXPECT_EQ(ch.max, 0.0);
        EXPECT_EQ(ch.min, 0.0);
        EXPECT_EQ(ch.mean, 0.0);
        EXPECT_EQ(ch.pp, 0.0);
        EXPECT_EQ(ch.rms, 0.0);
        for (int k : {kLblMax, kLblMin, kLblPP, kLblMean, kLblRMS, kLblAvg})
            EXPECT_EQ(ch.labels[size_t(k)], QStringLiteral("0.00V")) << k;
        EXPECT_TRUE(ch.labels[kLblFpeak].isEmpty());
    }
}

TEST(AutoMeasure, ExtremesAndMeanComeFromTheDisplayedWindowOnly)
{
    TScopeSettings s = settings(0, 0, 3, 127);  // "100mV/div", 3.125 mV per count
    s.m_Rp = 262;                               // window 262 .. 761
    std::vector<uint16_t> raw = flat(128);
    raw[100] = 255;  // outside the window: ignored by MAX but part of the RMS
    raw[300] = 160;  // +100 mV
    raw[700] = 96;   // -100 mV
    TAutoMeasure m;
    TMeasureFrame f = frameOf(raw, raw, kMeasCH1);
    const TMeasureLabels l = m.Update(s, f, QLocale::c());
    const TChannelMeasure& c = l.ch[0];
    EXPECT_EQ(c.labels[kLblMax], QStringLiteral("100.00mV"));
    EXPECT_EQ(c.labels[kLblMin], QStringLiteral("-100.00mV"));
    EXPECT_EQ(c.labels[kLblPP], QStringLiteral("200.00mV"));
    EXPECT_EQ(c.labels[kLblMean], QStringLiteral("0.00mV"));
    EXPECT_EQ(m.m_AutoMValtbl.MAXCH1, 160);
    EXPECT_EQ(m.m_AutoMValtbl.MEANCH1, 128 * 500);
    const double rmsExpected =
        std::sqrt((127.0 * 127.0 + 32.0 * 32.0 + 32.0 * 32.0) * 3.125 * 3.125 / 1024);
    EXPECT_NEAR(c.rms, rmsExpected, 1e-12);
    // CH2 is not selected: all its labels stay empty.
    EXPECT_FALSE(l.ch[1].bFilled);
    for (const QString& t : l.ch[1].labels)
        EXPECT_TRUE(t.isEmpty());
}

TEST(AutoMeasure, AvgRampsUpOverTheRingOf128BlockMeans)
{
    const TScopeSettings s = settings(0, 0, 6, 127);  // "1V/div"
    const auto raw1 = flat(192);                      // +2 V
    const auto raw2 = flat(64);                       // -2 V
    TAutoMeasure m;
    TMeasureFrame f = frameOf(raw1, raw2, kMeasBoth, true);
    TMeasureLabels l = m.Update(s, f, QLocale::c());
    EXPECT_DOUBLE_EQ(l.ch[0].blockMean, 2.0);
    EXPECT_DOUBLE_EQ(l.ch[0].avg, 2.0 / 128);  // the first AVG: block mean / 128
    EXPECT_DOUBLE_EQ(l.ch[1].avg, -2.0 / 128);
    EXPECT_EQ(l.ch[0].labels[kLblAvg], QStringLiteral("0.02V"));
    EXPECT_EQ(m.m_iMeanAvgCount, 1);

    // Stopped, or the filtered waveform shown: the ring stays as it is.
    f.bRunning = false;
    l = m.Update(s, f, QLocale::c());
    EXPECT_DOUBLE_EQ(l.ch[0].avg, 2.0 / 128);
    f.bRunning = true;
    f.bFilteredShown = true;
    l = m.Update(s, f, QLocale::c());
    EXPECT_EQ(m.m_iMeanAvgCount, 1);
    for (int k : {kLblMax, kLblMin, kLblPP, kLblMean, kLblRMS, kLblAvg})
        EXPECT_EQ(l.ch[0].labels[size_t(k)], QStringLiteral("---"));

    // After 128 blocks the ring is full and wraps to position 0.
    f.bFilteredShown = false;
    for (int i = 1; i < kMeanRingSize; ++i)
        l = m.Update(s, f, QLocale::c());
    EXPECT_EQ(m.m_iMeanAvgCount, 0);
    EXPECT_DOUBLE_EQ(l.ch[0].avg, 2.0);
    EXPECT_DOUBLE_EQ(l.ch[1].avg, -2.0);
}

TEST(AutoMeasure, ChannelSelectionAndDisplayDecideWhichLabelsAreFilled)
{
    struct Case {
        int choice, dispWave;
        bool ch1, ch2;
    };
    const Case cases[] = {
        {kMeasCH1, 2, true, false}, {kMeasCH2, 2, false, true}, {kMeasBoth, 2, true, true},
        {kMeasBoth, 0, true, false}, {kMeasBoth, 1, false, true}, {kMeasCH1, 1, false, false},
        {kMeasNone, 2, false, false},
    };
    const auto raw = flat(140);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.choice << "/" << c.dispWave);
        TScopeSettings s = settings(0, 0, 7, 127);
        s.m_iDispWave = c.dispWave;
        TAutoMeasure m;
        TMeasureFrame f = frameOf(raw, raw, c.choice, true);
        const TMeasureLabels l = m.Update(s, f, QLocale::c());
        EXPECT_EQ(l.ch[0].bFilled, c.ch1);
        EXPECT_EQ(l.ch[1].bFilled, c.ch2);
        EXPECT_EQ(l.ch[0].labels[kLblMax].isEmpty(), !c.ch1);
        EXPECT_EQ(l.ch[1].labels[kLblRMS].isEmpty(), !c.ch2);
        // "None" measures nothing, not even the running average.
        EXPECT_EQ(m.m_iMeanAvgCount, c.choice == kMeasNone ? 0 : 1);
    }
}

TEST(AutoMeasure, FpeakTakesTheLowestOfEqualBinsAndFftMaxItsLevel)
{
    struct Case {
        int timeBase;
        int sensor;
        std::vector<std::pair<int, double>> peaks;  // bins raised above the floor
        const char* fpeak;
        const char* fmax;
        const char* unit;
    };
    const std::vector<Case> cases = {
        // "1ms/div": 50 KSa/s, 48.828125 Hz per bin.
        {10, 0, {{10, -3.5}, {20, -3.5}}, "488.28Hz", "-3.500dBV", "Hz"},
        {10, 0, {{20, -3.5}, {100, -3.0}}, "4.88KHz", "-3.000dBV", "KHz"},
        // "500ns/div": 100 MSa/s, 97,656.25 Hz per bin.
        {0, 0, {{11, 10.0}, {300, 9.0}}, "1.07MHz", "10.000dBV", "MHz"},
        // Bins from 512 on are not searched; a sensor shows "dB".
        {10, 2, {{600, 50.0}, {3, 20.0}}, "146.48Hz", "20.000dB", "Hz"},
        // All bins at the floor: the lowest bin, 0 Hz.
        {10, 0, {}, "0.00Hz", "-120.000dBV", "Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fpeak);
        TScopeSettings s = settings(c.sensor, 0, 7, 127);
        s.setTimeBase(c.timeBase);
        TFFTArrays spectra;
        spectra.gFFTdB1.fill(-120.0);
        for (const auto& [bin, level] : c.peaks)
            spectra.gFFTdB1[size_t(bin)] = level;
        spectra.gFFTdB2 = spectra.gFFTdB1;
        const auto raw = flat(128);
        TAutoMeasure m;
        TMeasureFrame f = frameOf(raw, raw, kMeasBoth);
        f.bSpectrumOn = true;
        f.spectra = &spectra;
        const TMeasureLabels l = m.Update(s, f, QLocale::c());
        EXPECT_EQ(l.ch[0].labels[kLblFpeak], QLatin1String(c.fpeak));
        EXPECT_EQ(l.ch[0].labels[kLblFMax], QLatin1String(c.fmax));
        EXPECT_EQ(l.ch[1].labels[kLblFpeak], QLatin1String(c.fpeak));
        EXPECT_EQ(l.GSAMPTUNIT, QLatin1String(c.unit));
    }
}

TEST(AutoMeasure, RmsAndAvgFollowTheLocale)
{
    // "200V/div" with the 100:1 probe: FS 1,600 V; zero line at the bottom (offset 255).
    TScopeSettings s = settings(0, 2, 7, 255);
    ASSERT_EQ(s.m_strcmbCh1Vtxt, QStringLiteral("200V/div"));
    const auto raw = flat(255);  // 255 x 6.25 V = 1,593.75 V
    struct Case {
        QLocale locale;
        const char* rms;
        const char* avg;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "1,593.75V", "12.45V"},
        {QLocale(QLocale::German, QLocale::Germany), "1.593,75V", "12,45V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rms);
        TAutoMeasure m;
        TMeasureFrame f = frameOf(raw, raw, kMeasCH1, true);
        const TMeasureLabels l = m.Update(s, f, c.locale);
        EXPECT_EQ(l.ch[0].labels[kLblRMS], QString::fromUtf8(c.rms));
        EXPECT_EQ(l.ch[0].labels[kLblAvg], QString::fromUtf8(c.avg));  // 1,593.75 / 128
        // The other values keep the fixed "%.2f" form.
        EXPECT_EQ(l.ch[0].labels[kLblMax], QStringLiteral("1593.75V"));
    }
    // Any locale: its own group separator and decimal point.
    const QLocale fr(QLocale::French, QLocale::France);
    TAutoMeasure m;
    TMeasureFrame f = frameOf(raw, raw, kMeasCH1);
    const TMeasureLabels l = m.Update(s, f, fr);
    EXPECT_EQ(l.ch[0].labels[kLblRMS],
              QStringLiteral("1") + fr.groupSeparator() + QStringLiteral("593") + fr.decimalPoint()
                  + QStringLiteral("75V"));
}

TEST(FormatFixed, ValueThatRoundsToZeroHasNoMinusSign)
{
    struct Case {
        double v;
        int decimals;
        QLocale locale;
        const char* text;
    };
    const QLocale de(QLocale::German, QLocale::Germany);
    const Case cases[] = {
        {-0.004, 2, QLocale::c(), "0.00"},   {-0.0, 2, QLocale::c(), "0.00"},
        {-0.0004, 3, QLocale::c(), "0.000"}, {-0.0006, 3, QLocale::c(), "-0.001"},
        {-0.006, 2, QLocale::c(), "-0.01"},  {0.004, 2, QLocale::c(), "0.00"},
        {-1.5, 2, QLocale::c(), "-1.50"},    {-1234.5, 2, QLocale::c(), "-1234.50"},
        {-0.001, 2, de, "0,00"},             {-1234.5, 2, de, "-1.234,50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(formatFixed(c.v, c.decimals, c.locale), QString::fromUtf8(c.text));
    }
}

TEST(AutoMeasure, AvgJustBelowZeroShowsWithoutMinusSign)
{
    // "1V/div": one count (31.25 mV) below the zero line; after one block the AVG ring holds
    // a single small negative mean (-31.25 mV / 128), far below the shown precision.
    const TScopeSettings s = settings(0, 0, 6, 127);
    const auto raw = flat(127);
    TAutoMeasure m;
    TMeasureFrame f = frameOf(raw, raw, kMeasCH1, true);
    const TMeasureLabels l = m.Update(s, f, QLocale::c());
    ASSERT_LT(l.ch[0].avg, 0.0);
    ASSERT_GT(l.ch[0].avg, -0.005);
    EXPECT_EQ(l.ch[0].labels[kLblAvg], QStringLiteral("0.00V"));
    // MEAN is the one count itself and keeps its sign.
    EXPECT_EQ(l.ch[0].labels[kLblMean], QStringLiteral("-0.03V"));
}
