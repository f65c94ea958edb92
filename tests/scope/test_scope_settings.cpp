/*
 * Checks the fixed tables of time bases, ranges and units, then the settings object that the
 * selectors change. A select call stores the new index and label, works out the roll display
 * state, and may raise the request flags m_iM_ComF and m_iOTComF; what the caller has to refresh
 * comes back in a SelectorEffect. Tests clear those flags by hand after their setup, so that only
 * the call under test can raise them. The trigger position is shared state: entering roll moves
 * m_Rp and m_iTrigT, while m_RpBk keeps the position to return to.
 */
#include "ScopeSettings.h"

#include <gtest/gtest.h>

using namespace varnelta;

TEST(ScopeTables, TimeBaseTableIsConsistent)
{
    // Every time base stores 50 samples per division over 10 divisions.
    for (const auto& tb : kTimeBases)
        EXPECT_DOUBLE_EQ(tb.sampleRate * tb.spanUs / 1e6, 500.0) << tb.label;
    for (int i = 0; i < kTimeBaseCount; ++i)
        EXPECT_EQ(kRateCodes[i], kTimeBases[i].code) << i;
    // The code list runs on to index 26, four entries past the 23 labelled time bases. rateCode()
    // answers -1 on both sides of 0..26.
    EXPECT_EQ(kRateCodes[23], 0x40);
    EXPECT_EQ(kRateCodes[26], 0x43);
    EXPECT_EQ(rateCode(27), -1);
    EXPECT_EQ(rateCode(-1), -1);
}

TEST(ScopeTables, TimeBaseLookups)
{
    struct Case { const char* text; int index; };
    // The index is not the number in the text, because the codes have gaps: 00..04 give 0..4,
    // 10..13 give 5..8, 20..27 give 9..16 and 30..35 give 17..22. A code in a gap gives -1, as
    // does 40, although 0x40 is in kRateCodes. The text must be exactly two digits long.
    const Case cases[] = {{"00", 0}, {"04", 4}, {"10", 5}, {"13", 8}, {"20", 9}, {"27", 16},
                          {"30", 17}, {"35", 22}, {"05", -1}, {"14", -1}, {"40", -1},
                          {"36", -1}, {"0", -1}, {"000", -1}, {"1A", -1}, {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(timeBaseIndexOfCodeText(QString::fromLatin1(c.text)), c.index) << c.text;

    EXPECT_EQ(timeBaseIndexOfLabel(u"250ms/div"), 17);
    EXPECT_EQ(timeBaseIndexOfLabel(u"3ms/div"), -1);
    // The result is the width of the whole screen in microseconds: 10 divisions of 1000 each.
    EXPECT_EQ(timeScaleOfLabel(u"1ms/div"), 10000u);
    // An unknown label gives 0 here, not -1, as the result is unsigned.
    EXPECT_EQ(timeScaleOfLabel(u"nonsense"), 0u);
    EXPECT_EQ(timeBaseLabels().size(), 23);
}

TEST(ScopeTables, SampFreqInLabelUnit)
{
    // Only the number is returned, so 1e6 and 1000.0 both give 1.0; the unit has to come from the
    // rate's label. Each step to a larger unit includes its limit.
    EXPECT_DOUBLE_EQ(sampFreqInLabelUnit(100e6), 100.0);
    EXPECT_DOUBLE_EQ(sampFreqInLabelUnit(1e6), 1.0);
    EXPECT_DOUBLE_EQ(sampFreqInLabelUnit(500e3), 500.0);
    EXPECT_DOUBLE_EQ(sampFreqInLabelUnit(1000.0), 1.0);
    EXPECT_DOUBLE_EQ(sampFreqInLabelUnit(500.0), 500.0);
}

TEST(ScopeTables, RangeListsByProbeAndSensor)
{
    struct Case { int sensor; int probe; const char* first; const char* last; };
    // Sensor 0 follows the probe: probe 1 multiplies its list by 10 and probe 2 by 100. The rows
    // for sensors 2, 5 and 6 pass a probe other than 0 and still expect the sensor's plain list.
    const Case cases[] = {
        {0, 0, "10mV/div", "2V/div"},     {0, 1, "100mV/div", "20V/div"},
        {0, 2, "1V/div", "200V/div"},     {1, 0, "10mG/div", "2G/div"},
        {2, 2, "20mG/div", "4G/div"},     {3, 0, "40mG/div", "8G/div"},
        {4, 0, "74.07mG/div", "14.81G/div"}, {5, 2, "10mV/div", "2V/div"},
        {6, 1, "10mV/div", "2V/div"},
    };
    for (const auto& c : cases) {
        const QStringList l = rangeLabels(c.sensor, c.probe);
        // This has to stop the test on failure, because first() and last() below need a list that
        // is not empty.
        ASSERT_EQ(l.size(), 8);
        EXPECT_EQ(l.first(), QLatin1String(c.first)) << c.sensor << "/" << c.probe;
        EXPECT_EQ(l.last(), QLatin1String(c.last)) << c.sensor << "/" << c.probe;
    }
}

TEST(ScopeTables, FullScaleByLabel)
{
    struct Case { int sensor; const char* label; double fs; };
    // Full scale is 8 divisions in thousandths of the unit: 2V/div is 2000 x 8 = 16000. The 14.81G
    // row works from the unrounded range, as 14810 x 8 would be only 118480. A label that is not
    // in the sensor's own lists gives 1.0, so a scale factor is never 0 in these cases.
    const Case cases[] = {
        {0, "2V/div", 16000.0},     {0, "200V/div", 1600000.0}, {0, "10mV/div", 80.0},
        {5, "2V/div", 16000.0},     {5, "5V/div", 1.0},  // microphones only see the first 8
        {1, "2G/div", 16000.0},     {2, "2G/div", 16000.0},  {3, "8G/div", 64000.0},
        {4, "14.81G/div", 118518.51}, {1, "4G/div", 1.0},  {0, "20mG/div", 1.0},
        {0, "bogus", 1.0},          {0, "", 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(fullScaleOfLabel(c.sensor, QString::fromLatin1(c.label)), c.fs)
            << c.sensor << " " << c.label;
}

TEST(ScopeTables, UnitRules)
{
    struct Case { double v; double out; const char* unit; };
    // The value is compared with its sign, so -5000 stays in mV although its size is above 1000.
    // The limit itself already changes the unit.
    const Case volts[] = {{999.9, 999.9, "mV"}, {1000.0, 1.0, "V"}, {-5000.0, -5000.0, "mV"},
                          {16000.0, 16.0, "V"}};
    for (const auto& c : volts) {
        const ScaledValue s = scaleSensorValue(c.v, 0);
        EXPECT_DOUBLE_EQ(s.value, c.out);
        EXPECT_EQ(s.unit, QLatin1String(c.unit)) << c.v;
    }
    EXPECT_EQ(scaleSensorValue(2000.0, 3).unit, QLatin1String("G"));
    EXPECT_EQ(scaleSensorValue(20.0, 3).unit, QLatin1String("mG"));

    // The input is in microseconds and the steps are at 1000 and 1000000, so 999999 is still shown
    // in mSec.
    const Case times[] = {{999.0, 999.0, "uSec"}, {1000.0, 1.0, "mSec"},
                          {999999.0, 999.999, "mSec"}, {2500000.0, 2.5, "Sec"}};
    for (const auto& c : times) {
        const ScaledValue s = scaleTimeUs(c.v);
        EXPECT_DOUBLE_EQ(s.value, c.out);
        EXPECT_EQ(s.unit, QLatin1String(c.unit)) << c.v;
    }
    const Case freqs[] = {{50.0, 50.0, "Hz"}, {1000.0, 1.0, "KHz"}, {2.5e6, 2.5, "MHz"}};
    for (const auto& c : freqs) {
        const ScaledValue s = scaleFrequencyHz(c.v);
        EXPECT_DOUBLE_EQ(s.value, c.out);
        EXPECT_EQ(s.unit, QLatin1String(c.unit)) << c.v;
    }
}

TEST(ScopeSettings, ConstructionDefaults)
{
    TScopeSettings s;
    EXPECT_EQ(s.m_icmbCh1VIdx, 0);
    EXPECT_EQ(s.m_icmbTrigKind, kTrigAuto);
    // A new object starts at range index 0, whereas DoResetAll() goes to index 7, 2V/div. The two
    // starting states are not the same.
    EXPECT_EQ(s.m_strcmbCh1Vtxt, QLatin1String("10mV/div"));
    EXPECT_EQ(s.m_strcmbSamptxt, QLatin1String("500ns/div"));
    EXPECT_EQ(s.m_iM_ComF, 0);
}

TEST(ScopeSettings, ProbeChangeRelabelsButKeepsUnitIndex)
{
    TScopeSettings s;
    s.setRange(0, 7);
    EXPECT_EQ(s.m_strcmbCh1Vtxt, QLatin1String("2V/div"));
    const SelectorEffect fx = s.selectProbe(0, 1);
    EXPECT_EQ(s.m_strcmbCh1Vtxt, QLatin1String("20V/div"));
    // The index is what the unit works with. The probe only changes the list the label is taken
    // from, so position 7 reads 2V/div before and 20V/div after.
    EXPECT_EQ(s.m_icmbCh1VIdx, 7);
    EXPECT_TRUE(fx.recompute);
    EXPECT_EQ(s.m_iM_ComF, 0);  // nothing goes to the unit
    // Every displayed CH1 value scales by the full scale: ten times the 1:1 value.
    EXPECT_DOUBLE_EQ(s.fullScale(0), 10.0 * fullScaleOfLabel(0, u"2V/div"));
    // CH2 untouched.
    EXPECT_EQ(s.m_strcmbCh2Vtxt, QLatin1String("10mV/div"));
}

TEST(ScopeSettings, SensorResetsProbesAndRelabelsBothLists)
{
    TScopeSettings s;
    // Probes and ranges are moved off 0 first, so that the reset of the probes and the kept range
    // indexes can both be seen.
    s.setProbe(0, 2);
    s.setProbe(1, 1);
    s.setRange(0, 3);
    s.setRange(1, 6);
    SelectorEffect fx = s.selectSensor(2);
    EXPECT_EQ(s.m_icmbProbeScale1, 0);
    EXPECT_EQ(s.m_icmbProbeScale2, 0);
    EXPECT_FALSE(fx.probesEnabled);
    EXPECT_EQ(fx.dispWave, 2);
    // Index 3 is kept and looked up in the new sensor's list: 20, 40, 100, 200 mG.
    EXPECT_EQ(s.m_strcmbCh1Vtxt, QLatin1String("200mG/div"));
    EXPECT_EQ(s.m_strcmbCh2Vtxt, QLatin1String("2G/div"));
    EXPECT_EQ(s.m_icmbCh1VIdx, 3);
    EXPECT_EQ(s.m_icmbCh2VIdx, 6);

    fx = s.selectSensor(5);
    EXPECT_EQ(fx.dispWave, 0);
    EXPECT_FALSE(fx.probesEnabled);
    EXPECT_EQ(s.m_strcmbCh1Vtxt, QLatin1String("100mV/div"));

    fx = s.selectSensor(0);
    EXPECT_TRUE(fx.probesEnabled);
    EXPECT_EQ(fx.dispWave, -1);
    // Index 6 reads 1V/div, the 1:1 label. The probe setting from before the sensor change does
    // not come back, or this would be 10V/div.
    EXPECT_EQ(s.m_strcmbCh2Vtxt, QLatin1String("1V/div"));
}

TEST(ScopeSettings, TimeBaseSelectionAndRoll)
{
    struct Case { int kind; int from; int to; bool roll; int rollF; int ot; RollChange change; };
    // Roll holds when the trigger kind is AUTO and the time base index is 17 or more. Leave is
    // reported whenever the rule does not hold, even if roll was not on before, as in the NORMAL
    // row. The trigger request (ot) is raised only outside roll.
    const Case cases[] = {
        {kTrigAuto, 16, 17, true, 1, 0, RollChange::Enter},
        {kTrigNormal, 16, 17, false, 0, 1, RollChange::Leave},
        {kTrigAuto, 17, 18, true, 1, 0, RollChange::Stay},
        {kTrigAuto, 18, 16, false, 0, 1, RollChange::Leave},
        {kTrigSingle, 0, 22, false, 0, 1, RollChange::Leave},
    };
    for (const auto& c : cases) {
        TScopeSettings s;
        s.m_icmbTrigKind = c.kind;
        s.m_iTrigT = 100;
        s.m_Rp = s.m_RpBk = 412;
        s.selectTimeBase(c.from);
        // Selecting the starting time base has raised requests of its own; without this the checks
        // below could pass on old flags.
        s.m_iM_ComF = s.m_iOTComF = 0;
        s.m_iRollF = 0;
        const SelectorEffect fx = s.selectTimeBase(c.to);
        EXPECT_EQ(s.m_bRollMode, c.roll) << c.from << "->" << c.to;
        EXPECT_EQ(s.m_iRollF, c.rollF) << c.from << "->" << c.to;
        EXPECT_EQ(s.m_iOTComF, c.ot) << c.from << "->" << c.to;
        EXPECT_EQ(s.m_iM_ComF, 1);
        EXPECT_EQ(fx.roll, c.change) << c.from << "->" << c.to;
        EXPECT_EQ(s.m_UseObjName, QLatin1String("cmbSamp"));
        EXPECT_EQ(s.m_strcmbSamptxt, QLatin1String(kTimeBases[c.to].label));
        EXPECT_EQ(s.m_TIMESCALE, kTimeBases[c.to].spanUs);
        // Roll puts the trigger at the left edge; leaving restores the kept position.
        EXPECT_EQ(s.m_Rp, c.roll ? 512 : 412);
        EXPECT_EQ(s.m_RpBk, 412);
    }
}

TEST(ScopeSettings, RangeAndCouplingUseCurrentRollState)
{
    TScopeSettings s;
    // The trigger kind of a new object is AUTO, so index 20 is enough to enter roll.
    s.selectTimeBase(20);
    ASSERT_TRUE(s.m_bRollMode);
    // The kind changes to NORMAL without a roll re-evaluation: a range change keeps roll.
    s.m_icmbTrigKind = kTrigNormal;
    SelectorEffect fx = s.selectRange(1, 4);
    EXPECT_EQ(fx.roll, RollChange::Stay);
    EXPECT_TRUE(s.m_bRollMode);
    EXPECT_EQ(s.m_UseObjName, QLatin1String("cmbCh2V"));
    EXPECT_EQ(s.m_strcmbCh2Vtxt, QLatin1String("200mV/div"));

    TScopeSettings t;
    t.m_iSampRate = 19;  // set without the handler: not yet in roll
    // AUTO and index 19 meet the roll rule, so the coupling handler enters roll itself, without a
    // call of selectTimeBase().
    fx = t.selectCoupling(0, 1);
    EXPECT_EQ(fx.roll, RollChange::Enter);
    EXPECT_FALSE(fx.recompute);
    EXPECT_EQ(t.couplingDigit(), 1);
    t.selectCoupling(1, 1);
    // The digit packs both channels: channel 0 adds 1 and channel 1 adds 2, so both on give 3.
    EXPECT_EQ(t.couplingDigit(), 3);
    EXPECT_EQ(t.m_iM_ComF, 1);
}

TEST(ScopeSettings, ThreeRangeChangesMergeIntoOneRequest)
{
    TScopeSettings s;
    s.selectRange(0, 2);
    s.selectRange(0, 5);
    s.selectRange(0, 3);
    // The request is a flag and not a counter. Three changes leave one request, and the index read
    // when it is served is the last one, 3.
    EXPECT_EQ(s.m_iM_ComF, 1);
    EXPECT_EQ(s.m_icmbCh1VIdx, 3);
}

TEST(ScopeSettings, TriggerSourceSelection)
{
    struct Case { int disp; bool super; int chosen; int result; };
    // The choice may be changed before it is stored: with m_iDispWave 0 source 1 becomes 2, with 1
    // source 0 becomes 1, and source 3 drops to 2 unless m_bSuperU is set. The return value is the
    // source in force, so a list has to show that and not the choice.
    const Case cases[] = {
        {2, false, 1, 1}, {0, false, 1, 2}, {1, false, 0, 1}, {2, false, 3, 2},
        {2, true, 3, 3},  {0, false, 0, 0}, {2, false, 2, 2},
    };
    for (const auto& c : cases) {
        TScopeSettings s;
        s.m_iDispWave = c.disp;
        s.m_bSuperU = c.super;
        EXPECT_EQ(s.selectTriggerSource(c.chosen), c.result);
        EXPECT_EQ(s.m_icmbTrigCH, c.result);
        EXPECT_EQ(s.m_iOTComF, 1);
    }
    // In roll display the change is not sent and the list stays enabled.
    TScopeSettings r;
    r.selectTimeBase(18);
    r.m_iOTComF = 0;
    // selectTimeBase() has left its own name here, which would hide whether selectTriggerSource()
    // writes one.
    r.m_UseObjName.clear();
    r.selectTriggerSource(1);
    EXPECT_EQ(r.m_iOTComF, 0);
    EXPECT_TRUE(r.m_UseObjName.isEmpty());
}

TEST(ScopeSettings, EdgeIsRememberedPerSource)
{
    TScopeSettings s;
    s.selectTriggerEdge(kEdgeFall);
    s.selectTriggerSource(kTrigCH2);
    // The falling edge was stored for CH1, the source in force at that time, so CH2 still has its
    // own rising edge.
    EXPECT_EQ(s.triggerEdge(), kEdgeRise);
    s.selectTriggerSource(kTrigCH1);
    EXPECT_EQ(s.triggerEdge(), kEdgeFall);
}

TEST(ScopeSettings, DoResetAll)
{
    TScopeSettings s;
    // The fields are moved away from their reset values first, so that one forgotten by
    // DoResetAll() shows up below.
    s.m_iSensor = 3;
    s.selectTimeBase(20);
    s.setProbe(0, 2);
    s.m_icmbACDC2 = 1;
    s.m_icmbTrigCH = 2;
    s.m_icmbTrigKind = kTrigSingle;
    s.m_iTrigLVtbl.m_iLVPos[1] = 7;
    s.m_iOfsPos[0] = 3;
    s.m_iM_ComF = s.m_iOTComF = 0;
    s.DoResetAll();
    EXPECT_EQ(s.m_iSensor, 0);
    EXPECT_EQ(s.m_iSampRate, 0);
    EXPECT_EQ(s.m_strcmbSamptxt, QLatin1String("500ns/div"));
    EXPECT_STREQ(timeBase(s.m_iSampRate).rateLabel, "100 MSa/s");
    EXPECT_EQ(s.m_icmbProbeScale1, 0);
    EXPECT_EQ(s.couplingDigit(), 0);
    EXPECT_EQ(s.m_icmbCh1VIdx, 7);
    EXPECT_EQ(s.m_strcmbCh1Vtxt, QLatin1String("2V/div"));
    EXPECT_EQ(s.m_strcmbCh2Vtxt, QLatin1String("2V/div"));
    EXPECT_EQ(s.m_icmbTrigCH, kTrigCH1);
    EXPECT_EQ(s.triggerEdge(), kEdgeRise);
    EXPECT_EQ(s.m_icmbTrigKind, kTrigAuto);
    for (int lv : s.m_iTrigLVtbl.m_iLVPos)
        EXPECT_EQ(lv, 128);
    EXPECT_EQ(s.m_iOfsPos[0], 127);
    EXPECT_EQ(s.m_Rp, 262);
    EXPECT_FALSE(s.m_bRollMode);
    // Both requests are raised, because the reset changes channel settings and trigger settings
    // alike.
    EXPECT_EQ(s.m_iM_ComF, 1);
    EXPECT_EQ(s.m_iOTComF, 1);
}

TEST(ScopeTables, FftBinWidthAndPreTriggerFit)
{
    // The bin width is the sample rate over 1024 points: 100 MHz gives 97656.25 Hz.
    EXPECT_DOUBLE_EQ(fftBinWidthHz(0), 100e6 / 1024.0);
    EXPECT_DOUBLE_EQ(fftBinWidthHz(22), 5.0 / 1024.0);

    struct Case { int in; int out; const char* msg; };
    // Time bases below index 5 are raised to 5 and reported by a message id; from 5 up the index
    // stays and the message is empty.
    const Case cases[] = {{0, 5, "MSGI0300"}, {4, 5, "MSGI0300"}, {5, 5, ""}, {16, 16, ""},
                          {22, 22, ""}};
    for (const auto& c : cases) {
        QString msg;
        EXPECT_EQ(fitPreTriggerTimeBase(c.in, &msg), c.out) << c.in;
        EXPECT_EQ(msg, QLatin1String(c.msg)) << c.in;
    }
}

TEST(ScopeSettings, LeavingRollRestoresKeptTriggerPosition)
{
    TScopeSettings s;
    // The two values belong together: 512 - 100 = 412. In roll they become 0 and 512.
    s.m_iTrigT = 100;
    s.m_Rp = s.m_RpBk = 412;
    s.selectTimeBase(19);
    ASSERT_TRUE(s.m_bRollMode);
    EXPECT_EQ(s.m_iTrigT, 0);
    s.m_icmbTrigKind = kTrigNormal;
    // Selecting the same time base again is not ignored: the roll rule is evaluated anew, and with
    // NORMAL it ends roll.
    s.selectTimeBase(19);  // NORMAL: the rule no longer holds
    EXPECT_FALSE(s.m_bRollMode);
    EXPECT_EQ(s.m_Rp, 412);
    EXPECT_EQ(s.m_iTrigT, 100);
    // Outside roll a range change keeps the trigger position as it is.
    s.m_Rp = 300;
    // m_RpBk still holds 412, so a restore done by mistake would show as 412 instead of 300.
    s.selectRange(0, 1);
    EXPECT_EQ(s.m_Rp, 300);
}
