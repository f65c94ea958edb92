// The logger tab's settings model: the sampling table, the time checks with their messages and
// corrections, the sample counts sent to the unit, the LT and ML texts, the data file header and
// the settings-file lines. Expected values are worked out by hand from the rules (a measurement
// time in ms times the sample rate, the maxima of the sampling table, the field layouts).
#include "LoggerSettings.h"

#include "CommandSet.h"
#include "DlFile.h"
#include "PrmFile.h"

#include <gtest/gtest.h>

using namespace varnelta;

namespace {

TLoggerSettings settingsAt(int idx, const char* time, int unit, int pattern = 0)
{
    TLoggerSettings ls;
    ls.m_icmbLogSamp = idx;
    ls.m_strMeasTime = QLatin1String(time);
    ls.m_icmbMeasTimeU = unit;
    ls.m_icmbDAQPat = pattern;
    return ls;
}

}  // namespace

TEST(LoggerSamplingTable, IntervalsRatesAndCodes)
{
    // The table as the tab shows it: interval, rate text and the unit's rate code.
    struct Row {
        const char* interval;
        const char* rate;
        int code;
    };
    const Row rows[kLogSampCount] = {
        {"10us", "100 KSa/s", 0x20}, {"20us", "50 KSa/s", 0x21},  {"50us", "20 KSa/s", 0x22},
        {"100us", "10 KSa/s", 0x23}, {"200us", "5 KSa/s", 0x24},  {"500us", "2 KSa/s", 0x25},
        {"1ms", "1 KSa/s", 0x26},    {"2ms", "500 Sa/s", 0x27},   {"5ms", "200 Sa/s", 0x30},
        {"10ms", "100 Sa/s", 0x31},  {"20ms", "50 Sa/s", 0x32},   {"50ms", "20 Sa/s", 0x33},
        {"100ms", "10 Sa/s", 0x34},  {"200ms", "5 Sa/s", 0x35},   {"500ms", "2 Sa/s", 0x40},
        {"1s", "1 Sa/s", 0x41},      {"2s", "0.5 Sa/s", 0x42},    {"5s", "0.2 Sa/s", 0x43},
    };
    const QStringList items = logSampIntervals();
    ASSERT_EQ(items.size(), kLogSampCount);
    for (int i = 0; i < kLogSampCount; ++i) {
        EXPECT_EQ(items[i], QLatin1String(rows[i].interval)) << i;
        EXPECT_STREQ(logSamp(i).rateText, rows[i].rate) << i;
        EXPECT_EQ(logSampCode(i), rows[i].code) << i;
    }
}

TEST(LoggerSamplingTable, SamplesAndStopLimits)
{
    struct Case {
        int idx;
        int64_t ms;
        int64_t samples;
    };
    for (const Case& c : {Case{0, 1, 100}, Case{2, 3, 60}, Case{6, 1234, 1234}, Case{7, 3, 1}, Case{13, 399, 1},
                          Case{16, 1999, 0}, Case{17, 4999, 0}, Case{17, 5000, 1}, Case{0, 10737418, 1073741800}})
        EXPECT_EQ(logSamplesForMs(c.idx, c.ms), c.samples) << c.idx << " " << c.ms;
    // 86,400 s, at most 2^30 samples.
    EXPECT_EQ(logStopTriggerSampleLimit(0), 1073741824u);
    EXPECT_EQ(logStopTriggerSampleLimit(2), 1073741824u);
    EXPECT_EQ(logStopTriggerSampleLimit(3), 864000000u);
    EXPECT_EQ(logStopTriggerSampleLimit(6), 86400000u);
    EXPECT_EQ(logStopTriggerSampleLimit(15), 86400u);
    EXPECT_EQ(logStopTriggerSampleLimit(16), 43200u);
    EXPECT_EQ(logStopTriggerSampleLimit(17), 17280u);
}

TEST(LoggerSamplingTable, HintTexts)
{
    EXPECT_EQ(measTimeHintSuffix(0), QStringLiteral("10,737,418[ms] 10,737[sec] 178[min] 2[hour]"));
    EXPECT_EQ(measTimeHintSuffix(1), QStringLiteral("21,474,836[ms] 21,474[sec] 357[min] 5[hour]"));
    EXPECT_EQ(measTimeHintSuffix(2), QStringLiteral("53,687,091[ms] 53,687[sec] 894[min] 14[hour]"));
    EXPECT_EQ(measTimeHintSuffix(3), QStringLiteral("86,400,000[ms] 86,400[sec] 1,440[min] 24[hour]"));
    EXPECT_EQ(measTimeHintSuffix(17), QStringLiteral("86,400,000[ms] 86,400[sec] 1,440[min] 24[hour]"));
    EXPECT_EQ(staLimHintSuffix(), QStringLiteral("86,400[sec] 1,440[min] 24[hour]"));
    EXPECT_EQ(stoLimHintSuffix(1), QStringLiteral("21,474[sec] 357[min] 5[hour]"));
    EXPECT_EQ(stoLimHintSuffix(9), QStringLiteral("86,400[sec] 1,440[min] 24[hour]"));
}

TEST(LoggerModeRules, IndexesAndRateMessages)
{
    // Entering logger mode: time base index - 9 ("500us/div" is 10us sampling), else 0.
    EXPECT_EQ(logSampIdxOfTimeBase(0), 0);
    EXPECT_EQ(logSampIdxOfTimeBase(9), 0);
    EXPECT_EQ(logSampIdxOfTimeBase(15), 6);
    EXPECT_EQ(logSampIdxOfTimeBase(22), 13);
    // Selecting a sampling interval: index + 9, at most 22.
    EXPECT_EQ(timeBaseOfLogSampIdx(0), 9);
    EXPECT_EQ(timeBaseOfLogSampIdx(13), 22);
    EXPECT_EQ(timeBaseOfLogSampIdx(17), 22);
    // "10us/div" (code 0x13) is faster than the logger's 100 KSa/s; "500us/div" (0x20) is not.
    EXPECT_TRUE(scopeTooFastForLogger(8));
    EXPECT_FALSE(scopeTooFastForLogger(9));
    // 5 Sa/s (0x35) is the slowest oscilloscope rate; 2 Sa/s (0x40) is slower.
    EXPECT_FALSE(loggerTooSlowForScope(13));
    EXPECT_TRUE(loggerTooSlowForScope(14));
    EXPECT_TRUE(loggerTooSlowForScope(17));
    EXPECT_EQ(logEdgeText(0), QStringLiteral("RISE"));
    EXPECT_EQ(logEdgeText(2), QStringLiteral("BOTH"));
    EXPECT_EQ(logEdgeText(-1), QStringLiteral("----"));
}

// Choosing pre-trigger mode. From logger mode the logger's own rate decides, whatever time base the
// oscilloscope had before: 100 KSa/s is "500us/div" (index 9), 5 Sa/s "10s/div" (22); 2 Sa/s is too
// slow and becomes 5 Sa/s on both lists. From the oscilloscope the time base is fitted: 100 MSa/s
// (index 0) is too fast and becomes 2 MSa/s "25us/div" (index 5).
TEST(LoggerModeRules, PreTriggerRateFit)
{
    struct Case {
        bool fromLogger;
        int timeBase, logIdx;
        int wantTimeBase, wantLogIdx;
        const char* msg;
    };
    const Case cases[] = {
        {true, 0, 0, 9, 0, ""},            // the time base was never touched in logger mode
        {true, 22, 6, 15, 6, ""},          // 1 KSa/s: "50ms/div"
        {true, 5, 13, 22, 13, ""},
        {true, 9, 14, 22, 13, "MSGI0301"},
        {true, 9, 17, 22, 13, "MSGI0301"},
        {false, 0, 3, 5, 3, "MSGI0300"},
        {false, 12, 3, 12, 3, ""},
        {false, 22, 3, 22, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fromLogger << " " << c.timeBase << " " << c.logIdx);
        const TPreTrigRateFit fit = fitPreTriggerRate(c.fromLogger, c.timeBase, c.logIdx);
        EXPECT_EQ(fit.timeBase, c.wantTimeBase);
        EXPECT_EQ(fit.logSampIdx, c.wantLogIdx);
        EXPECT_EQ(fit.msgId, QString::fromLatin1(c.msg));
    }
}

TEST(LoggerTimeEdit, KeyFilterAndLeadingZeros)
{
    struct Case {
        char ch;
        const char* text;
        TimeKeyAction action;
    };
    for (const Case& c : {Case{'5', "", TimeKeyAction::Accept}, Case{'0', "", TimeKeyAction::Discard},
                          Case{'0', "1", TimeKeyAction::Accept}, Case{'\b', "12", TimeKeyAction::Accept},
                          Case{'\r', "12", TimeKeyAction::Check}, Case{'.', "12", TimeKeyAction::DecimalWarning},
                          Case{'a', "12", TimeKeyAction::Discard}, Case{'-', "", TimeKeyAction::Discard},
                          Case{' ', "1", TimeKeyAction::Discard}})
        EXPECT_EQ(timeEditKey(QLatin1Char(c.ch), QLatin1String(c.text)), c.action) << int(c.ch) << c.text;
    EXPECT_EQ(stripLeadingZeros(QStringLiteral("012")), QStringLiteral("12"));
    EXPECT_EQ(stripLeadingZeros(QStringLiteral("0070")), QStringLiteral("70"));
    EXPECT_EQ(stripLeadingZeros(QStringLiteral("0")), QString());
    EXPECT_EQ(stripLeadingZeros(QStringLiteral("105")), QStringLiteral("105"));
}

TEST(LoggerCheckMeasTime, MeasurementTimeLimits)
{
    struct Case {
        int idx;
        const char* text;
        int unit;
        int msg;           // warning shown
        const char* after; // edit text afterwards
        int32_t ms;        // m_MeasTime
    };
    const Case cases[] = {
        {0, "10737418", 0, 0, "10737418", 10737418},  // the largest time at 100 KSa/s
        {0, "10737419", 0, 202, "10737418", 10737418},
        {0, "3", 3, 202, "2", 7200000},               // 3 hours at 100 KSa/s: 2 GB
        {2, "895", 2, 202, "894", 53640000},
        {3, "25", 3, 200, "24", 86400000},             // 24 hours from 10 KSa/s on
        {6, "90000000", 0, 200, "86400000", 86400000},
        {6, "86400", 1, 0, "86400", 86400000},
        {0, "10", 1, 0, "10", 10000},                  // no correction: the text stays as typed
        {6, "0", 1, 209, "1", 1},                      // 0: one, and the unit list back to ms
        {6, "", 2, 0, "1", 60000},                     // an empty edit becomes 1
        {6, "x7", 1, 0, "x7", 1000},                   // not a number counts as 1
    };
    for (const Case& c : cases) {
        TLoggerSettings ls = settingsAt(c.idx, c.text, c.unit);
        const TTimeCheck r = ls.CheckMeasTime(0, true);
        EXPECT_EQ(r.msg, c.msg) << c.idx << " " << c.text;
        EXPECT_EQ(ls.m_strMeasTime, QLatin1String(c.after)) << c.text;
        EXPECT_EQ(ls.m_MeasTime, c.ms) << c.text;
        EXPECT_EQ(ls.m_bSetTOver, c.msg != 0) << c.text;
        if (r.setText) {
            EXPECT_EQ(r.text, ls.m_strMeasTime);
        }
    }
    // The 0 case also resets the unit list.
    TLoggerSettings zero = settingsAt(6, "0", 2);
    EXPECT_TRUE(zero.CheckMeasTime(0, true).unitReset);
    EXPECT_EQ(zero.m_icmbMeasTimeU, 0);
    // Without messages the value is corrected just the same.
    TLoggerSettings quiet = settingsAt(0, "10737419", 0);
    const TTimeCheck q = quiet.CheckMeasTime(0, false);
    EXPECT_EQ(q.msg, 0);
    EXPECT_TRUE(q.over);
    EXPECT_EQ(quiet.m_strMeasTime, QStringLiteral("10737418"));
}

TEST(LoggerCheckMeasTime, StartTriggerLimit)
{
    TLoggerSettings ls;
    ls.m_strMeasTimeSta = QStringLiteral("25");
    ls.m_icmbStaLimTimeU = 2;  // hour
    TTimeCheck r = ls.CheckMeasTime(1, true);
    EXPECT_EQ(r.msg, 204);
    EXPECT_EQ(ls.m_strMeasTimeSta, QStringLiteral("24"));
    EXPECT_EQ(ls.m_iDLStaLimTime, 86400);
    EXPECT_TRUE(ls.m_bSetLimTOver);
    EXPECT_FALSE(ls.m_bSetTOver);

    ls.m_strMeasTimeSta = QStringLiteral("90");
    ls.m_icmbStaLimTimeU = 1;  // min
    r = ls.CheckMeasTime(1, true);
    EXPECT_EQ(r.msg, 0);
    EXPECT_EQ(ls.m_iDLStaLimTime, 5400);
    EXPECT_FALSE(ls.m_bSetLimTOver);

    ls.m_strMeasTimeSta = QStringLiteral("0");
    r = ls.CheckMeasTime(1, true);
    EXPECT_EQ(r.msg, 210);
    EXPECT_EQ(ls.m_strMeasTimeSta, QStringLiteral("1"));
    EXPECT_EQ(ls.m_icmbStaLimTimeU, 0);
    EXPECT_EQ(ls.m_iDLStaLimTime, 1);
}

TEST(LoggerMeasPat, FromPatternAndLimit)
{
    struct Case {
        int pattern;
        bool limit;
        int measPat;
        char ltDigit;
    };
    for (const Case& c : {Case{0, false, 0, '0'}, Case{0, true, 0, '0'}, Case{1, false, 2, '2'}, Case{1, true, 1, '3'},
                          Case{2, false, 4, '8'}, Case{2, true, 4, '8'}, Case{3, false, 8, 'A'}, Case{3, true, 6, 'B'}}) {
        TLoggerSettings ls;
        ls.m_icmbDAQPat = c.pattern;
        ls.m_bChkSetStaLimit = c.limit;
        ls.SetMeasPat();
        EXPECT_EQ(ls.m_iMeasPat, c.measPat) << c.pattern << c.limit;
        EXPECT_EQ(loggingPatternDigit(c.pattern, c.limit), QLatin1Char(c.ltDigit));
    }
}

TEST(LoggerCheckMeasParam, SampleCountsAndMessages)
{
    // 4,999 ms at 0.2 Sa/s gives no sample; 5,000 ms gives one.
    TLoggerSettings shortTime = settingsAt(17, "4999", 0);
    EXPECT_EQ(shortTime.checkForStart().error, 201);
    EXPECT_EQ(shortTime.m_uiFPGASendSamp, 0u);
    EXPECT_FALSE(shortTime.m_bTooShortT) << "cleared after being reported";
    TLoggerSettings oneSample = settingsAt(17, "5000", 0);
    EXPECT_TRUE(oneSample.checkForStart().ok());
    EXPECT_EQ(oneSample.m_uiFPGASendSamp, 1u);

    // The largest time at 100 KSa/s: 1,073,741,800 samples, just below 2 GB.
    TLoggerSettings full = settingsAt(0, "10737418", 0);
    EXPECT_TRUE(full.checkForStart().ok());
    EXPECT_EQ(full.m_uiFPGASendSamp, 1073741800u);
    // A time that was never checked and reaches 2^30 samples.
    TLoggerSettings unchecked;
    unchecked.m_MeasTime = 10737419;
    EXPECT_EQ(unchecked.CheckMeasParam(), 202);

    // Stop trigger at 1 KSa/s: 86,400,000 samples whatever the measurement time edit holds.
    TLoggerSettings stop = settingsAt(6, "5", 0, 2);
    const TStartCheck s = stop.checkForStart();
    EXPECT_TRUE(s.ok());
    EXPECT_EQ(s.alerts, std::vector<int>{205});
    EXPECT_EQ(stop.m_uiFPGASendSamp, 86400000u);
    EXPECT_EQ(stop.m_uiFPGASendLim, 86400000u);
    EXPECT_EQ(stop.m_iDLStoLimTime, 86400);
}

TEST(LoggerCheckMeasParam, CorrectionStopsTheStart)
{
    TLoggerSettings ls = settingsAt(0, "10737419", 0);
    TStartCheck r = ls.checkForStart();
    EXPECT_TRUE(r.corrected);
    EXPECT_EQ(r.alerts, std::vector<int>{202});
    EXPECT_FALSE(ls.m_bSetTOver) << "both over flags are cleared";
    EXPECT_EQ(ls.m_strMeasTime, QStringLiteral("10737418"));
    // The user sees the corrected value; the next press starts.
    r = ls.checkForStart();
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.alerts.empty());

    // Start and stop trigger with a waiting limit: only the limit is checked.
    TLoggerSettings both = settingsAt(0, "10737419", 0, 3);
    both.m_bChkSetStaLimit = true;
    both.m_strMeasTimeSta = QStringLiteral("25");
    both.m_icmbStaLimTimeU = 2;
    r = both.checkForStart();
    EXPECT_TRUE(r.corrected);
    EXPECT_EQ(r.alerts, std::vector<int>{204});
    EXPECT_EQ(both.m_strMeasTime, QStringLiteral("10737419")) << "no measurement time with a stop trigger";
    EXPECT_FALSE(both.m_bSetLimTOver);

    // A limit corrected while another pattern was chosen does not stop a start without a limit.
    TLoggerSettings later = settingsAt(6, "10", 1, 1);
    later.m_strMeasTimeSta = QStringLiteral("25");
    later.m_icmbStaLimTimeU = 2;
    EXPECT_EQ(later.CheckMeasTime(1, true).msg, 204);
    later.m_icmbDAQPat = 0;
    r = later.checkForStart();
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.alerts.empty());
}

// LT after the record button's checks, with the values filled in as the run sends them.
QString ltAfterChecks(TLoggerSettings ls, const TScopeSettings& scope, TLoggerParams* lp)
{
    EXPECT_TRUE(ls.checkForStart().ok());
    ls.fillLoggerParams(*lp);
    return commandLT(scope, *lp);
}

TEST(LoggerCommands, LtAndMlTexts)
{
    TScopeSettings scope;
    TLoggerParams lp;

    // No trigger, 10 s at 1 KSa/s: 10,000 samples (0x2710); levels of CH1 as stored (128).
    EXPECT_EQ(ltAfterChecks(settingsAt(6, "10", 1, 0), scope, &lp),
              QStringLiteral("LT" "0" "0" "0" "80" "80" "00002710" "00000000"));
    EXPECT_TRUE(commandML(scope, lp).startsWith(QStringLiteral("ML26")));

    // Stop trigger on CH2 FALL at level 0x40, 1 KSa/s: the start field is "0", 86,400,000 samples.
    TLoggerSettings b = settingsAt(6, "10", 1, 2);
    b.m_icmbStopTCH = kTrigCH2;
    scope.m_iTrigStoEdge[kTrigCH2] = kEdgeFall;
    scope.m_iTrigLVtbl.m_iStoLVPos[kTrigCH2] = 0x40;
    EXPECT_EQ(ltAfterChecks(b, scope, &lp), QStringLiteral("LT" "8" "0" "5" "80" "40" "05265C00" "05265C00"));

    // Start (EXT, BOTH, with its stored level 0x33) and stop trigger (CH1 RISE), waiting limit on,
    // 0.2 Sa/s: 17,280 samples (0x4380).
    TLoggerSettings c = settingsAt(17, "10", 1, 3);
    c.m_bChkSetStaLimit = true;
    c.m_icmbStartTCH = kTrigEXT;
    scope.m_iTrigStaEdge[kTrigEXT] = kEdgeBoth;
    scope.m_iTrigLVtbl.m_iStaLVPos[kTrigEXT] = 0x33;
    EXPECT_EQ(ltAfterChecks(c, scope, &lp), QStringLiteral("LT" "B" "B" "2" "33" "80" "00004380" "00004380"));
    EXPECT_TRUE(commandML(scope, lp).startsWith(QStringLiteral("ML43")));

    // Start trigger with a limit on CH2 RISE, 2 s at 100 KSa/s: 200,000 samples (0x30D40).
    TLoggerSettings d = settingsAt(0, "2", 1, 1);
    d.m_bChkSetStaLimit = true;
    d.m_icmbStartTCH = kTrigCH2;
    EXPECT_EQ(ltAfterChecks(d, scope, &lp), QStringLiteral("LT" "3" "6" "0" "80" "80" "00030D40" "00000000"));
}

TEST(LoggerPlan, HeaderFieldsAndPlan)
{
    TScopeSettings scope;  // 10mV/div on both channels: 80 mV over 256 counts
    scope.setRange(0, 0);
    scope.setRange(1, 0);
    scope.m_iOfsPos[0] = 127;  // offset knob top 139
    scope.m_iOfsPos[1] = 200;  // top 212
    scope.m_icmbACDC2 = 1;
    scope.m_icmbProbeScale1 = 2;
    scope.m_iTrigStaEdge[kTrigCH1] = kEdgeFall;
    scope.m_iTrigStoEdge[kTrigCH2] = kEdgeBoth;
    scope.m_iTrigLVtbl.m_iStaLVPos[kTrigCH1] = 64;   // 64 counts below the zero line at 128
    scope.m_iTrigLVtbl.m_iStoLVPos[kTrigCH2] = 100;  // zero line at 55: 45 counts above

    // Stop trigger: the time number is kept as typed, its unit digit is 9.
    TLoggerSettings ls = settingsAt(6, "90", 2, 2);
    ls.m_icmbStopTCH = kTrigCH2;
    ASSERT_TRUE(ls.checkForStart().ok());
    const TLoggerPlan plan = makeLoggerPlan(ls, scope);
    EXPECT_EQ(plan.iLogSampIdx, 6);
    EXPECT_EQ(plan.iMeasPat, kMeasPatStop);
    EXPECT_EQ(plan.iStoLimSec, 86400);
    EXPECT_EQ(plan.uiSendSamp, 86400000u);
    EXPECT_EQ(plan.uiSendLim, 86400000u);

    QByteArray h;
    ASSERT_TRUE(formatDlHeader(plan.header, &h).ok);
    ASSERT_EQ(h.size(), kDlHeaderSize);
    EXPECT_EQ(h.mid(0, 2), "DL");
    EXPECT_EQ(h.mid(2, 2), "06");
    EXPECT_EQ(h.mid(4, 8), "0000005A");  // 90 as typed, not converted
    EXPECT_EQ(h.mid(12, 1), "9");
    EXPECT_EQ(h.mid(13, 2), "00");
    EXPECT_EQ(h.mid(15, 3), "08B");  // 139
    EXPECT_EQ(h.mid(18, 3), "0D4");  // 212
    EXPECT_EQ(h.mid(21, 1), "2");
    EXPECT_EQ(h.mid(22, 2), "10");   // start edge FALL on CH1
    EXPECT_EQ(h.mid(24, 20), QByteArray("-20.00mV").leftJustified(20, '\0'));
    EXPECT_EQ(h.mid(44, 2), "21");   // stop edge BOTH on CH2
    EXPECT_EQ(h.mid(46, 20), QByteArray("14.06mV").leftJustified(20, '\0'));
    EXPECT_EQ(h.mid(66, 4), "0120");
    EXPECT_EQ(h.mid(70, 2), "OK");

    // Without stop trigger the unit list index is written; EXT has no level text.
    TLoggerSettings timed = settingsAt(6, "90", 2, 1);
    timed.m_icmbStartTCH = kTrigEXT;
    ASSERT_TRUE(timed.checkForStart().ok());
    const TLoggerPlan p2 = makeLoggerPlan(timed, scope);
    EXPECT_EQ(p2.iMeasTimeMs, 5400000);
    EXPECT_EQ(p2.uiSendSamp, 5400000u);
    EXPECT_EQ(p2.header.MesUnitCode, 2);
    EXPECT_TRUE(p2.header.TrigStartLevel.isEmpty());
    EXPECT_EQ(p2.header.TrigStartCh, kTrigEXT);
}

TEST(LoggerPrm, RoundTripThroughTheFileText)
{
    TLoggerSettings ls;
    ls.m_icmbDAQPat = 3;
    ls.m_strMeasTime = QStringLiteral("125");
    ls.m_icmbMeasTimeU = 2;
    ls.m_icmbStartTCH = kTrigEXT;
    ls.m_bChkSetStaLimit = true;
    ls.m_strMeasTimeSta = QStringLiteral("30");
    ls.m_icmbStaLimTimeU = 1;
    ls.m_icmbStopTCH = kTrigCH2;
    ls.m_chkRepMode = true;
    ls.m_icmbTrigSet = 1;
    TPrmRecord rec;
    storeLoggerPrm(ls, rec);
    const QList<QByteArray> lines = splitPrmLines(formatPrmFile(rec));
    ASSERT_EQ(lines.size(), kPrmLineCount);
    EXPECT_EQ(lines[74], "3");
    EXPECT_EQ(lines[75], "125");
    EXPECT_EQ(lines[78], "1");
    EXPECT_EQ(lines[90], "0");
    EXPECT_EQ(lines[121], "1");
    EXPECT_EQ(lines[122], "1");

    TPrmRecord back;
    ASSERT_TRUE(parsePrmText(formatPrmFile(rec), 0, back, {}).ok);
    TLoggerSettings read;
    applyLoggerPrm(back, read);
    EXPECT_EQ(read.m_icmbDAQPat, 3);
    EXPECT_EQ(read.m_strMeasTime, QStringLiteral("125"));
    EXPECT_EQ(read.m_icmbMeasTimeU, 2);
    EXPECT_EQ(read.m_icmbStartTCH, kTrigEXT);
    EXPECT_TRUE(read.m_bChkSetStaLimit);
    EXPECT_EQ(read.m_strMeasTimeSta, QStringLiteral("30"));
    EXPECT_EQ(read.m_icmbStaLimTimeU, 1);
    EXPECT_EQ(read.m_iDLStaLimTime, 1800) << "the limit is checked when read";
    EXPECT_EQ(read.m_icmbStopTCH, kTrigCH2);
    EXPECT_TRUE(read.m_chkRepMode);
    EXPECT_EQ(read.m_icmbTrigSet, 1);
}

TEST(LoggerPrm, FreshFileAndChannelRules)
{
    // The defaults a new settings file gets: line 74 is -1, read as pattern 0.
    QByteArray text = "English\r\n";
    for (int line = 1; line < kPrmLineCount; ++line) text += QByteArray(tblPrmDefault[line]) + "\r\n";
    ASSERT_EQ(QByteArray(tblPrmDefault[74]), "-1");
    TPrmRecord rec;
    ASSERT_TRUE(parsePrmText(text, 0, rec, {}).ok);
    TLoggerSettings ls;
    ls.m_icmbDAQPat = 2;
    applyLoggerPrm(rec, ls);
    EXPECT_EQ(ls.m_icmbDAQPat, 0);

    // A stored EXT2 (3) is EXT (2) unless in super-user mode; lines 90..92 are never applied.
    TPrmRecord ext2;
    ext2.cmbStartTCH = 3;
    ext2.cmbStopTCH = 3;
    ext2.txtMeasTimeSto = 50;
    TLoggerSettings user;
    applyLoggerPrm(ext2, user);
    EXPECT_EQ(user.m_icmbStartTCH, kTrigEXT);
    EXPECT_EQ(user.m_icmbStopTCH, kTrigEXT);
    EXPECT_EQ(user.m_strMeasTimeSto, QStringLiteral("1"));
    TLoggerSettings super;
    super.m_bSuperU = true;
    applyLoggerPrm(ext2, super);
    EXPECT_EQ(super.m_icmbStartTCH, kTrigEXT2);
    EXPECT_EQ(super.m_icmbStopTCH, kTrigEXT2);
}

TEST(LoggerPrm, WholeRecordWithLevelKnobs)
{
    // The start level knob of CH2 remembered at top 203: level 256 - (203 + 6 - 17) = 64.
    TPrmRecord rec;
    rec.cmbDAQPat = 1;
    rec.cmbStartTCH = kTrigCH2;
    rec.m_KnobInfoTbl[kPrmKnobStaLV + 2] = 628;
    rec.m_KnobInfoTbl[kPrmKnobStaLV + 3] = 203;
    TScopeSettings scope;
    TScopeKnobs knobs(scope);
    TMainViewPrm view;
    TLoggerSettings ls;
    applyPrmRecord(rec, scope, knobs, view, ls, true);
    EXPECT_EQ(ls.m_icmbDAQPat, 1);
    EXPECT_EQ(knobs.m_LogTrig.iDAQPat, 1);
    EXPECT_EQ(knobs.m_LogTrig.iStartCH, kTrigCH2);
    EXPECT_EQ(scope.m_iTrigLVtbl.m_iStaLVPos[kTrigCH2], 64);
    EXPECT_EQ(knobs.knobMovingPos(kKnobTrigStaLV), 203);

    ls.m_strMeasTime = QStringLiteral("77");
    const TPrmRecord out = collectPrmRecord(TPrmRecord{}, scope, knobs, view, ls);
    EXPECT_EQ(out.txtMeasTime, 77);
    EXPECT_EQ(out.cmbStartTCH, kTrigCH2);
    EXPECT_EQ(out.m_KnobInfoTbl[kPrmKnobStaLV + 3], 203);
}
