/*
 * Checks the texts shown beside an analyzer screen, first the plain formatting of times, values,
 * frequencies and levels, then the measurements and cursor readouts built from a recording. The
 * fixture writes a small logger file and opens it for its scale and sample time, while the samples
 * measured are usually a screen made in memory and passed in beside the recording. One measuring
 * object lives through a whole test, so its running average carries over from one refresh to the
 * next. Expected numbers follow from 80 mV over 256 rows, 0.3125 mV a row, with the zero line at
 * 128.
 */
#include "AnalyzerTexts.h"
#include "PlaybackFixtures.h"
#include "ScreenMeasure.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace varnelta;
using namespace playbacktest;

namespace {

TEST(AnalyzerTexts, TimeTextRule)
{
    struct Case { double us; const char* text; };
    // The size without its sign picks the unit, so -5120 us reads in mSec just as 5120 would. Zero
    // is the exception to small values reading in uSec: it is shown in Sec.
    const Case cases[] = {
        {0, "0.00 Sec"}, {999, "999 uSec"}, {-5, "-5 uSec"}, {1500, "1.50 mSec"},
        {-5120, "-5.12 mSec"}, {10230, "10.23 mSec"}, {59.5e6, "59.50 Sec"}, {90e6, "1.50 Min"},
        {7200e6, "2.00 Hour"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatTimeText(c.us), QLatin1String(c.text)) << c.us;
}

TEST(AnalyzerTexts, ValueAndFrequencyTextRules)
{
    // The second argument only picks V or G here and does not scale: 1.5 with sensor 1 stays 1.50.
    // Values under 1 move to the milli unit, but zero keeps the plain one.
    EXPECT_EQ(formatValueText(0.0125, 0), QStringLiteral("12.50 mV"));
    EXPECT_EQ(formatValueText(0.0, 0), QStringLiteral("0.00 V"));
    EXPECT_EQ(formatValueText(1.5, 1), QStringLiteral("1.50 G"));
    EXPECT_EQ(formatValueText(-0.25, 3), QStringLiteral("-250.00 mG"));
    EXPECT_EQ(formatValueText(1600.0, 0), QStringLiteral("1,600.00 V"));
    // Frequencies go in as cycles per microsecond, that is in MHz, so the inverse of a cursor
    // distance in microseconds can be passed straight in: 1 / 10230 us is 97.752 Hz.
    EXPECT_EQ(formatFrequencyText(1.0 / 10230.0), QStringLiteral("97.752 Hz"));
    EXPECT_EQ(formatFrequencyText(0.0015), QStringLiteral("1.50 KHz"));
    EXPECT_EQ(formatFrequencyText(2.5), QStringLiteral("2.50 MHz"));
    EXPECT_EQ(formatFrequencyText(0.0), QStringLiteral("0.000 Hz"));
}

TEST(AnalyzerTexts, LevelTextRule)
{
    struct Case { const char* text; int sensor; const char* shown; };
    // Sensors 0 and 5 keep the volt text; the others turn it into G by a factor, and the unit is
    // chosen after scaling, so 600mV becomes 1.20G. Text that is no level gives dashes.
    const Case cases[] = {
        {"12.50mV", 0, "12.50mV"}, {"-1.25V", 5, "-1.25V"}, {"abc", 0, "--"},
        {"12.5mV", 1, "12.50mG"}, {"1.5V", 1, "1.50G"},
        {"600mV", 2, "1.20G"},     // 600 × 2 = 1,200 mG
        {"100mV", 3, "400.00mG"}, {"1V", 4, "7.41G"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatLevelText(QLatin1String(c.text), c.sensor), QLatin1String(c.shown))
            << c.text << " sensor " << c.sensor;
}

class ScreenMeasureTest : public ::testing::Test {
protected:
    // A logger file with range 0, knob top 139 (zero line 128) and the given probe on CH1, 10 us
    // per sample.
    void open(const QByteArray& probe1 = "0", const QByteArray& offset1 = "08B")
    {
        DlHeader h;
        h.probe1 = probe1;
        // The header holds this as hexadecimal text: 08B is 139.
        h.offset1 = offset1;
        const QString p = m_dir.filePath(QStringLiteral("m.dat"));
        writeFile(p, h.bytes() + QByteArray(8192, '\x80'));
        ASSERT_EQ(m_rec.open(p).msgId, 0);
    }
    static TScreenBytes constant(uint8_t ch1, uint8_t ch2)
    {
        TScreenBytes s;
        // Records are two bytes, CH1 on the even byte and CH2 on the odd one, which makes 1024
        // samples a screen.
        for (size_t i = 0; i < s.size(); i += 2) {
            s[i] = ch1;
            s[i + 1] = ch2;
        }
        return s;
    }
    TScreenMeasureTexts measure(const TScreenBytes& s, AnalyzerMeasureMenu menu,
                                std::array<bool, 2> shown = {true, true})
    {
        TScreenMeasureInput in = screenMeasureInput(m_rec, 0, s);
        in.menu = menu;
        in.displayed = shown;
        return m_measure.RefreshMeasurements(in);
    }

    // Declared before the recording so that it is destroyed after it: the folder is removed only
    // once m_rec is gone.
    QTemporaryDir m_dir;
    TAnalyzerRecording m_rec;
    TScreenMeasure m_measure;
};

TEST_F(ScreenMeasureTest, ScreenAtTheZeroLineMeasuresZero)
{
    open();
    const auto m = measure(constant(128, 128), AnalyzerMeasureMenu::CH1);
    const auto& l = m.ch[0].labels;
    EXPECT_EQ(l[kAnaLblMax], QStringLiteral("0.00mV"));
    EXPECT_EQ(l[kAnaLblMin], QStringLiteral("0.00mV"));
    EXPECT_EQ(l[kAnaLblPP], QStringLiteral("0.00mV"));
    EXPECT_EQ(l[kAnaLblMean], QStringLiteral("0.00mV"));
    for (const QString& t : m.ch[1].labels)
        EXPECT_TRUE(t.isEmpty());
}

TEST_F(ScreenMeasureTest, FullScaleFollowsTheProbeInTheDivisionText)
{
    // The screen constant at 255: 127 rows above the zero line.
    struct Case { const char* probe; const char* max; };
    // Each probe step multiplies by ten: 127 rows × 0.3125 mV = 39.6875 mV, then 396.875 mV, then
    // 3.96875 V.
    const Case cases[] = {{"0", "39.69mV"}, {"1", "396.88mV"}, {"2", "3.97V"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe);
        open(c.probe);
        const auto m = measure(constant(255, 128), AnalyzerMeasureMenu::Both);
        EXPECT_EQ(m.ch[0].labels[kAnaLblMax], QLatin1String(c.max));
        // A constant screen has no peak to peak, yet the zero still reads in V with probe 2: the
        // unit comes from the division, not from the size of the value.
        EXPECT_EQ(m.ch[0].labels[kAnaLblPP], QStringLiteral("0.00") + (QByteArray(c.probe) == "2" ? "V" : "mV"));
        m_rec.close();
    }
}

TEST_F(ScreenMeasureTest, RunningAverageRampsOverTheRing)
{
    open();
    const TScreenBytes s = constant(255, 128);
    auto m = measure(s, AnalyzerMeasureMenu::Both);
    // Mean 80/256 × 127 = 39.6875 mV; one screen of 128 slots: 0.31005859 mV.
    EXPECT_EQ(m.ch[0].labels[kAnaLblMean], QStringLiteral("39.69mV"));
    // The sum is divided by all 128 slots even while most are empty, so the average climbs from
    // near zero instead of starting at the mean.
    EXPECT_EQ(m.ch[0].labels[kAnaLblAvg], QStringLiteral("0.31mV"));
    EXPECT_NEAR(m.ch[0].avg, 39.6875 / 128, 1e-12);
    // A refresh from the menu does not advance the ring.
    m_measure.markFromMenu();
    m = measure(s, AnalyzerMeasureMenu::Both);
    EXPECT_NEAR(m.ch[0].avg, 39.6875 / 128, 1e-12);
    // The menu mark holds for one refresh only; this one fills a second slot.
    m = measure(s, AnalyzerMeasureMenu::Both);
    EXPECT_NEAR(m.ch[0].avg, 2 * 39.6875 / 128, 1e-12);
    m_measure.clearAverages();
    m = measure(s, AnalyzerMeasureMenu::Both);
    EXPECT_NEAR(m.ch[0].avg, 39.6875 / 128, 1e-12);
}

TEST_F(ScreenMeasureTest, HiddenOrUnselectedChannelsAreCleared)
{
    open();
    const TScreenBytes s = constant(200, 60);
    auto m = measure(s, AnalyzerMeasureMenu::Both, {true, false});
    EXPECT_FALSE(m.ch[0].labels[kAnaLblMax].isEmpty());
    EXPECT_TRUE(m.ch[1].labels[kAnaLblMax].isEmpty());
    EXPECT_TRUE(m.ch[1].labels[kAnaLblMean].isEmpty());
    // Both channels are displayed again here, so it is the menu alone that empties CH1.
    m = measure(s, AnalyzerMeasureMenu::CH2);
    EXPECT_TRUE(m.ch[0].labels[kAnaLblMax].isEmpty());
    // CH2 at 60: 68 rows below the zero line, 80/256 × -68 = -21.25 mV.
    EXPECT_EQ(m.ch[1].labels[kAnaLblMin], QStringLiteral("-21.25mV"));
    m = measure(s, AnalyzerMeasureMenu::None);
    for (const auto& ch : m.ch)
        for (const QString& t : ch.labels)
            EXPECT_TRUE(t.isEmpty());
}

TEST_F(ScreenMeasureTest, PeakFrequencyOfTheScreensSpectrum)
{
    open();
    // CH1: a sine of 8 periods per screen, 100 rows around the zero line; CH2 flat.
    TScreenBytes s = constant(128, 128);
    // Whole periods fit the screen, so the peak falls on bin 8 exactly, and the samples stay
    // within 28 to 228, inside a byte.
    for (int i = 0; i < 1024; ++i)
        s[static_cast<size_t>(2 * i)] =
            static_cast<uint8_t>(std::lround(128 + 100 * std::sin(2 * std::numbers::pi * 8 * i / 1024)));
    TFFTArrays arrays;
    computeScreenSpectrum(m_rec, 0, s, TFFTRequest{}, arrays);
    TScreenMeasureInput in = screenMeasureInput(m_rec, 0, s);
    in.menu = AnalyzerMeasureMenu::CH1;
    in.fftOn = true;
    // Only a pointer is handed over, so the arrays must be filled before the refresh and outlive
    // it.
    in.spectra = &arrays;
    const auto m = m_measure.RefreshMeasurements(in);
    EXPECT_EQ(m.ch[0].peakBin, 8);
    // Bin width 100 kHz / 1024 = 97.65625 Hz.
    EXPECT_EQ(m.ch[0].labels[kAnaLblFpeak], QStringLiteral("781.25Hz"));
    EXPECT_TRUE(m.ch[0].labels[kAnaLblFMax].endsWith(QStringLiteral("dBV")));
    EXPECT_TRUE(m.ch[1].labels[kAnaLblFpeak].isEmpty());
}

TEST_F(ScreenMeasureTest, PeakSearchKeepsTheFirstOfEqualBinsAndSkipsBinZero)
{
    open();
    TFFTArrays arrays;
    arrays.gFFTdB1.fill(-250.0);
    // Bin 0 is by far the highest, so a search that included it would report 0 Hz. Bins 5 and 9
    // tie, and the lower one must win.
    arrays.gFFTdB1[0] = 50.0;
    arrays.gFFTdB1[5] = -10.5;
    arrays.gFFTdB1[9] = -10.5;
    const TScreenBytes s = constant(128, 128);
    TScreenMeasureInput in = screenMeasureInput(m_rec, 0, s);
    in.menu = AnalyzerMeasureMenu::CH1;
    in.fftOn = true;
    in.spectra = &arrays;
    const auto m = m_measure.RefreshMeasurements(in);
    EXPECT_EQ(m.ch[0].labels[kAnaLblFpeak], QStringLiteral("488.28Hz"));   // 5 × 97.65625
    EXPECT_EQ(m.ch[0].labels[kAnaLblFMax], QStringLiteral("-10.500dBV"));
}

TEST_F(ScreenMeasureTest, CursorReadouts)
{
    open();
    TAnalyzerCurPos cur{};
    // In order: X1, X2, Y1, Y2 and the trigger level. Columns count from the centre at 512, rows
    // from the zero line at 128.
    cur[0] = {0, 1023, 256, 128, 192};
    auto r = RefreshCursorReadouts(&m_rec, 0, cur, 0, false, 0);
    EXPECT_EQ(r.lblX1, QStringLiteral("-5.12 mSec"));   // 512 samples of 10 us before the centre
    EXPECT_EQ(r.lblX2, QStringLiteral("5.11 mSec"));
    EXPECT_EQ(r.lblDX1, QStringLiteral("10.23 mSec"));
    EXPECT_EQ(r.lblFreqVal, QStringLiteral("97.752 Hz"));
    EXPECT_EQ(r.lblY1, QStringLiteral("40.00 mV"));     // 0.08 V / 256 × 128 rows
    EXPECT_EQ(r.lblY2, QStringLiteral("0.00 V"));
    EXPECT_EQ(r.lblDY1, QStringLiteral("40.00 mV"));
    EXPECT_EQ(r.lblTrigVal, QStringLiteral("--V"));
    // With trigger search on: level 192 is 64 rows above the zero line, 20 mV.
    r = RefreshCursorReadouts(&m_rec, 0, cur, 0, true, 0);
    EXPECT_EQ(r.lblTrigVal, QStringLiteral("20.00 mV"));
    // Both X cursors on the centre column.
    cur[0][kCurX1] = cur[0][kCurX2] = 512;
    r = RefreshCursorReadouts(&m_rec, 0, cur, 0, false, 0);
    EXPECT_EQ(r.lblX1, QStringLiteral("0.00 Sec"));
    EXPECT_EQ(r.lblDX1, QStringLiteral("0.00 Sec"));
    // A distance of zero has no inverse; the readout gives zero instead of infinity.
    EXPECT_EQ(r.lblFreqVal, QStringLiteral("0.000 Hz"));
    // Without a recording there is no scale, so the trigger value stays blank even with the search
    // on.
    r = RefreshCursorReadouts(nullptr, 0, cur, 0, true, 0);
    EXPECT_EQ(r.lblY1, QStringLiteral("--"));
    EXPECT_EQ(r.lblFreqVal, QStringLiteral("--"));
    EXPECT_EQ(r.lblTrigVal, QStringLiteral("--V"));
}

TEST_F(ScreenMeasureTest, CursorTimesOfSlowRatesPassTwoToTheThirtyOneMicroseconds)
{
    // Sampling index 17: 5 s per sample. X1 at 0 lies 512 × 5 s = 2,560 s (42.67 min) before
    // the centre; Δ to column 1023 is 5,115 s = 1.42 h.
    DlHeader h;
    // Hexadecimal text again: 11 is index 17.
    h.sampleTime = "11";
    const QString p = m_dir.filePath(QStringLiteral("slow.dat"));
    writeFile(p, h.bytes() + QByteArray(8192, '\x80'));
    ASSERT_EQ(m_rec.open(p).msgId, 0);
    TAnalyzerCurPos cur{};
    cur[0] = {0, 1023, 0, 0, 0};
    const auto r = RefreshCursorReadouts(&m_rec, 0, cur, 0, false, 0);
    EXPECT_EQ(r.lblX1, QStringLiteral("-42.67 Min"));
    EXPECT_EQ(r.lblDX1, QStringLiteral("1.42 Hour"));
    // A signed 32-bit count ends near 2,147 s, so both the 2,560 s and the 5,115 s would wrap in
    // it.
    EXPECT_DOUBLE_EQ(r.dtUs, 5115e6);
}

} // namespace
