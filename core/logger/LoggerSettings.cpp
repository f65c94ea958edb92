/*
 * Turns the logger tab's choices into checked values for a measurement. Time texts and units are
 * corrected in place and converted to milliseconds or seconds, then to sample counts by way of the
 * sampling table. The settings object carries these results between calls, so the order matters:
 * the pattern is derived first, the times are checked next, the counts follow, and the unit
 * parameters, file header and plan are built from what is stored by then. The same settings are
 * also loaded from and saved to the settings record.
 */
#include "LoggerSettings.h"

#include "Measure.h"
#include "PrmScopeMap.h"
#include "ScreenGeometry.h"
#include "locale/MsgIds.h"

#include <algorithm>
#include <limits>

namespace varnelta {

namespace {

// Maxima of the measurement time per unit (ms, sec, min, hour): the first three sampling
// indexes are limited by the data size (fewer than 2^30 samples), the others by 24 hours.
constexpr std::array<int32_t, 4> k24Hours = {86400000, 86400, 1440, 24};

// Start-trigger waiting limit per unit (sec, min, hour).
constexpr std::array<int32_t, 3> kStaLimMax = {86400, 1440, 24};
// Seconds per unit of the limits and of the measurement time (ms counted separately).
constexpr std::array<int32_t, 4> kUnitSeconds = {1, 1, 60, 3600};

// 2^30 samples at 2 bytes per sample pair make 2^31 bytes, which is the 2 GB the size messages
// speak of.
constexpr int64_t kSizeLimitSamples = int64_t(1) << 30;
constexpr int32_t kStopLimitSec = 86400;

}  // namespace

// The last four numbers are the longest time in ms, sec, min and hour, each rounded down on its
// own. At 10us, 2^30 samples last 10,737,418.24 ms, giving 10737418, 10737, 178 and 2. From 100us
// on, 24 hours need at most 864,000,000 samples, below 2^30, so the day is the tighter limit.
const std::array<TLogSampEntry, kLogSampCount> kLogSampTable = {{
    {"10us", "100 KSa/s", 10, {10737418, 10737, 178, 2}},
    {"20us", "50 KSa/s", 20, {21474836, 21474, 357, 5}},
    {"50us", "20 KSa/s", 50, {53687091, 53687, 894, 14}},
    {"100us", "10 KSa/s", 100, k24Hours},
    {"200us", "5 KSa/s", 200, k24Hours},
    {"500us", "2 KSa/s", 500, k24Hours},
    {"1ms", "1 KSa/s", 1000, k24Hours},
    {"2ms", "500 Sa/s", 2000, k24Hours},
    {"5ms", "200 Sa/s", 5000, k24Hours},
    {"10ms", "100 Sa/s", 10000, k24Hours},
    {"20ms", "50 Sa/s", 20000, k24Hours},
    {"50ms", "20 Sa/s", 50000, k24Hours},
    {"100ms", "10 Sa/s", 100000, k24Hours},
    {"200ms", "5 Sa/s", 200000, k24Hours},
    {"500ms", "2 Sa/s", 500000, k24Hours},
    {"1s", "1 Sa/s", 1000000, k24Hours},
    {"2s", "0.5 Sa/s", 2000000, k24Hours},
    {"5s", "0.2 Sa/s", 5000000, k24Hours},
}};

const TLogSampEntry& logSamp(int idx)
{
    // An index outside the table takes the nearest end, so callers may pass a raw setting: -1
    // gives 10us, 18 gives 5s.
    return kLogSampTable[static_cast<size_t>(std::clamp(idx, 0, kLogSampCount - 1))];
}

QStringList logSampIntervals()
{
    QStringList out;
    for (const TLogSampEntry& e : kLogSampTable)
        out << QLatin1String(e.interval);
    return out;
}

int64_t logSamplesForMs(int idx, int64_t tMs)
{
    // Multiplies before dividing, in 64 bits, and drops a partial sample: 1,500 ms at 1s gives 1,
    // and 1 ms at 2ms gives 0, which checkDLSendSize() has to catch.
    return tMs * 1000 / logSamp(idx).periodUs;
}

uint32_t logStopTriggerSampleLimit(int idx)
{
    // At 10us a day is 8,640,000,000 samples, too many for 32 bits, so the cap must come before
    // the cast. At 100us the 864,000,000 samples pass uncapped.
    const int64_t samples = int64_t(kStopLimitSec) * 1000000 / logSamp(idx).periodUs;
    return static_cast<uint32_t>(std::min(samples, kSizeLimitSamples));
}

uint32_t loggerTimeScaleUs(int idx)
{
    return static_cast<uint32_t>(logSamp(idx).periodUs * kGraphDivX * kSamplesPerDiv);
}

namespace {
QString thousands(int64_t v)
{
    QString digits = QString::number(v);
    // Works from the right so that the positions still to come don't shift: 10737418 becomes
    // 10737,418 and then 10,737,418. Stopping above 0 avoids a leading comma when the digit count
    // is a multiple of three.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

QString limitText(const TLogSampEntry& e, int firstUnit)
{
    static const char* const kUnits[4] = {"[ms]", "[sec]", "[min]", "[hour]"};
    QStringList parts;
    // Starting at unit 1 leaves out milliseconds, which the waiting limits don't offer. Index 0
    // from unit 0 reads "10,737,418[ms] 10,737[sec] 178[min] 2[hour]".
    for (int u = firstUnit; u < 4; ++u)
        parts << thousands(e.maxTime[static_cast<size_t>(u)]) + QLatin1String(kUnits[u]);
    return parts.join(QLatin1Char(' '));
}
}  // namespace

QString measTimeHintSuffix(int idx)
{
    return limitText(logSamp(idx), 0);
}

QString staLimHintSuffix()
{
    // The waiting limit doesn't depend on the sampling interval. The last table entry has the
    // plain 24-hour maxima, which match kStaLimMax.
    return limitText(logSamp(kLogSampCount - 1), 1);
}

QString stoLimHintSuffix(int idx)
{
    return limitText(logSamp(idx), 1);
}

QString logEdgeText(int edge)
{
    if (edge < 0 || edge > 2)
        return QStringLiteral("----");
    return QLatin1String(kTriggerEdgeNames[static_cast<size_t>(edge)]);
}

// Time edits ----------------------------------------------------------------------------------------

TimeKeyAction timeEditKey(QChar ch, const QString& currentText)
{
    if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
        return TimeKeyAction::Check;
    if (ch == QLatin1Char('\b'))
        return TimeKeyAction::Accept;
    if (ch == QLatin1Char('.'))
        return TimeKeyAction::DecimalWarning;
    // Refuses a zero as the first character. Only the text is looked at, not the caret, so a zero
    // typed in front of existing digits is accepted.
    if (ch == QLatin1Char('0'))
        return currentText.isEmpty() ? TimeKeyAction::Discard : TimeKeyAction::Accept;
    if (ch >= QLatin1Char('1') && ch <= QLatin1Char('9'))
        return TimeKeyAction::Accept;
    return TimeKeyAction::Discard;
}

QString stripLeadingZeros(const QString& text)
{
    // A text of zeros becomes empty: "007" gives "7" and "000" gives "". CheckMeasTime() reads an
    // empty measurement time or start limit as 1.
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char('0'))
        ++i;
    return text.mid(i);
}

// Rules ---------------------------------------------------------------------------------------------

int measPatOf(int daqPat, bool startLimit)
{
    // The waiting limit matters only where there is a start trigger (1 and 3). A pattern outside
    // 1..3 is measured by time.
    switch (daqPat) {
    case 1:
        return startLimit ? kMeasPatStartLimited : kMeasPatStart;
    case 2:
        return kMeasPatStop;
    case 3:
        return startLimit ? kMeasPatStartStopLimited : kMeasPatStartStop;
    default:
        return kMeasPatTime;
    }
}

int TLoggerSettings::channelAllowed(int ch) const
{
    ch = std::clamp(ch, 0, 3);
    // Without m_bSuperU, EXT2 is replaced by EXT in the result.
    return (ch == kTrigEXT2 && !m_bSuperU) ? kTrigEXT : ch;
}

void TLoggerSettings::SetMeasPat()
{
    m_iMeasPat = measPatOf(m_icmbDAQPat, m_bChkSetStaLimit);
}

TTimeCheck TLoggerSettings::CheckMeasTime(int iKind, bool bMsg)
{
    TTimeCheck r;
    iKind = std::clamp(iKind, 0, 2);
    // References to the members of the chosen kind, so each correction below lands in the settings
    // themselves. Both waiting limits share one flag, separate from that of the measurement time.
    bool& over = iKind == 0 ? m_bSetTOver : m_bSetLimTOver;
    QString& text = iKind == 0 ? m_strMeasTime : iKind == 1 ? m_strMeasTimeSta : m_strMeasTimeSto;
    int& unitIdx = iKind == 0 ? m_icmbMeasTimeU : iKind == 1 ? m_icmbStaLimTimeU : m_icmbStoLimTimeU;
    over = false;
    // Keeps the setting and the text reported to the caller the same.
    auto writeBack = [&](int64_t v) {
        text = QString::number(v);
        r.setText = true;
        r.text = text;
    };

    int64_t value = 0;
    if (iKind != 2) {
        // An empty text becomes 1 in the unit already chosen, without a message and without
        // counting as a correction.
        if (text.isEmpty())
            writeBack(1);
        value = prmTextNumber(text);
    }
    if (value <= 0) {
        if (bMsg && iKind < 2)
            r.msg = iKind == 0 ? MsgIds::LoggerTimeBelow1ms.number() : MsgIds::LoggerTimeBelow1s.number();
        // Zero or less becomes 1 in the smallest unit, 1 ms or 1 sec. Resetting the unit matters:
        // with hours still selected the replacement would mean a full hour.
        writeBack(1);
        unitIdx = 0;
        r.unitReset = true;
        over = true;
        value = 1;
    }

    // Brings both unit lists onto one scale of ms, sec, min, hour. The limits have no ms, so their
    // index moves up by one: hour is 2 there and 3 here.
    const int u = iKind == 0 ? std::clamp(unitIdx, 0, 3) : std::clamp(unitIdx, 0, 2) + 1;
    if (iKind == 0) {
        const int64_t max = logSamp(m_icmbLogSamp).maxTime[static_cast<size_t>(u)];
        // Three hours at 10us exceed that entry's 2 and are cut to 2 hours with the 2 GB message.
        // At 100us, 25 hours are cut to 24.
        if (value > max) {
            over = true;
            if (bMsg)
                r.msg = logSizeLimited(m_icmbLogSamp) ? MsgIds::LoggerDataOver2GB.number() : MsgIds::LoggerTimeOver24Hours.number();
            value = max;
        }
    } else if (iKind == 1) {
        const int64_t max = kStaLimMax[static_cast<size_t>(u - 1)];
        if (value > max) {
            over = true;
            if (bMsg)
                r.msg = MsgIds::LoggerTriggerWaitOver24Hours.number();
            value = max;
        }
    }

    // Milliseconds need no conversion, and the largest value, 86,400,000, fits 32 bits. The text
    // is rewritten even when nothing was corrected.
    if (iKind == 0 && u == 0) {
        writeBack(value);
        m_MeasTime = static_cast<int32_t>(value);
    } else {
        if (m_bSetTOver || m_bSetLimTOver)
            writeBack(value);
        // The cap of 2,147,483 seconds keeps the multiplication by 1,000 below within 32 bits.
        // Values limited above stay at or below 86,400.
        const int64_t seconds = std::min<int64_t>(value * kUnitSeconds[static_cast<size_t>(u)],
                                                  std::numeric_limits<int32_t>::max() / 1000);
        if (iKind == 0)
            m_MeasTime = static_cast<int32_t>(seconds * 1000);
        else if (iKind == 1)
            m_iDLStaLimTime = static_cast<int32_t>(seconds);
        else
            m_iDLStoLimTime = static_cast<int32_t>(seconds);
    }
    r.over = over;
    return r;
}

std::vector<TTimeCheck> TLoggerSettings::CheckMeasTimeFinal()
{
    std::vector<TTimeCheck> checks;
    // Stop-trigger patterns don't use the measurement time, so a bad one can't block their start.
    // Pattern 1 gets both checks, the time first; patterns 4 and 8 get none.
    if (m_iMeasPat <= kMeasPatStart)
        checks.push_back(CheckMeasTime(0, true));
    if (m_iMeasPat == kMeasPatStartLimited || m_iMeasPat == kMeasPatStartStopLimited)
        checks.push_back(CheckMeasTime(1, true));
    return checks;
}

int TLoggerSettings::checkDLSendSize()
{
    const int idx = std::clamp(m_icmbLogSamp, 0, kLogSampCount - 1);
    const int64_t samples = logSamplesForMs(idx, m_MeasTime);
    int result = 0;
    // Times cut to the table's maxima stay below this limit, for example 10,737,418 ms at 10us
    // gives 1,073,741,800 samples. It still catches a sampling interval changed after the time was
    // checked.
    if (logSizeLimited(idx) && samples >= kSizeLimitSamples)
        result = -1;
    else if (idx >= 7 && samples == 0)
        m_bTooShortT = true;
    // A failed check leaves the previous count in place, so the count may be used only after
    // CheckMeasParam() has returned 0.
    if (result == 0 && samples >= 1)
        m_uiFPGASendSamp = static_cast<uint32_t>(samples);
    return result;
}

void TLoggerSettings::CheckDLSendForceLim()
{
    // The length of a stop-trigger run isn't known beforehand, so the unit is asked for the most
    // it may send, and the count equals the limit.
    m_iDLStoLimTime = kStopLimitSec;
    m_uiFPGASendLim = logStopTriggerSampleLimit(m_icmbLogSamp);
    m_uiFPGASendSamp = m_uiFPGASendLim;
}

int TLoggerSettings::CheckMeasParam(int* alert)
{
    if (alert)
        *alert = 0;
    // The 24-hour notice is an alert, not an error: 0 is returned and the start can go on.
    if (m_iMeasPat > kMeasPatStart) {
        CheckDLSendForceLim();
        if (alert)
            *alert = MsgIds::LoggerTimeLimitedTo24Hours.number();
        return 0;
    }
    const int size = checkDLSendSize();
    if (m_bTooShortT) {
        // Cleared as it is reported, otherwise the next start would fail again even with a longer
        // time.
        m_bTooShortT = false;
        return MsgIds::LoggerTimeBelowSampling.number();
    }
    return size == -1 ? MsgIds::LoggerDataOver2GB.number() : 0;
}

TStartCheck TLoggerSettings::checkTimesForStart()
{
    TStartCheck r;
    SetMeasPat();
    // Only a correction made by this start's checks stops it: a flag left from an earlier check
    // of a time this pattern does not use (a waiting limit corrected before the pattern changed,
    // or when the settings file was read) does not.
    m_bSetTOver = m_bSetLimTOver = false;
    for (const TTimeCheck& c : CheckMeasTimeFinal())
        if (c.msg != 0)
            r.alerts.push_back(c.msg);
    if (m_bSetTOver || m_bSetLimTOver) {
        m_bSetTOver = m_bSetLimTOver = false;
        r.corrected = true;
    }
    return r;
}

TStartCheck TLoggerSettings::checkForStart()
{
    TStartCheck r = checkTimesForStart();
    // A corrected time ends the start before any sample count is computed, so the user sees the
    // new value first.
    if (r.corrected)
        return r;
    int alert = 0;
    r.error = CheckMeasParam(&alert);
    if (alert != 0)
        r.alerts.push_back(alert);
    return r;
}

void TLoggerSettings::fillLoggerParams(TLoggerParams& lp) const
{
    lp.m_icmbLogSamp = std::clamp(m_icmbLogSamp, 0, kLogSampCount - 1);
    lp.m_icmbDAQPat = std::clamp(m_icmbDAQPat, 0, 3);
    lp.m_bChkSetStaLimit = m_bChkSetStaLimit;
    lp.m_icmbStartTCH = channelAllowed(m_icmbStartTCH);
    lp.m_icmbStopTCH = channelAllowed(m_icmbStopTCH);
    // Both counts are those left by the last CheckMeasParam(), so that has to run before this.
    lp.m_uiFPGASendSamp = m_uiFPGASendSamp;
    lp.m_uiFPGASendLim = m_uiFPGASendLim;
}

// Header and plan -----------------------------------------------------------------------------------

TLoggerLevelTexts loggerLevelTexts(const TLoggerSettings& ls, const TScopeSettings& scope)
{
    // Works on a copy, so switching the mode to logger doesn't touch the caller's settings. Both
    // triggers are turned on below whatever the pattern, since the header takes both level texts.
    TScopeSettings s = scope;
    s.m_iMode = kModeLogger;
    TLoggerLabelInput in;
    in.uiTimeScale = loggerTimeScaleUs(ls.m_icmbLogSamp);
    in.bStartTrigger = true;
    in.iStartCH = ls.channelAllowed(ls.m_icmbStartTCH);
    in.bStopTrigger = true;
    in.iStopCH = ls.channelAllowed(ls.m_icmbStopTCH);
    const TDerivedLabels d = CALCULATION(s, TCursorState{}, in);
    return {d.m_strTStartVal, d.m_strTStopVal};
}

ZELK72PARAM makeLoggerHeader(const TLoggerSettings& ls, const TScopeSettings& scope)
{
    ZELK72PARAM h;
    const int pat = std::clamp(ls.m_icmbDAQPat, 0, 3);
    const int sta = ls.channelAllowed(ls.m_icmbStartTCH);
    const int sto = ls.channelAllowed(ls.m_icmbStopTCH);
    h.strCode = "DL";
    h.SampleTime = std::clamp(ls.m_icmbLogSamp, 0, kLogSampCount - 1);
    // The number as typed, to be read with the unit code: 10 minutes are stored as 10 and 2, not
    // as milliseconds. Patterns with a stop trigger get unit code 9.
    h.MesTime = std::max<int32_t>(prmTextNumber(ls.m_strMeasTime), 1);
    h.MesUnitCode = pat <= 1 ? std::clamp(ls.m_icmbMeasTimeU, 0, 3) : 9;
    h.VRange = {scope.m_icmbCh1VIdx, scope.m_icmbCh2VIdx};
    for (int ch = 0; ch < 2; ++ch)
        h.Offset[static_cast<size_t>(ch)] = topOfOfsPos(std::clamp(scope.m_iOfsPos[ch], 0, 255)) - kDlOffsetBias;
    h.TrigSetting = pat;
    const TLoggerLevelTexts levels = loggerLevelTexts(ls, scope);
    h.TrigStartEdge = scope.m_iTrigStaEdge[sta];
    h.TrigStartCh = sta;
    h.TrigStartLevel = levels.start;
    h.TrigEndEdge = scope.m_iTrigStoEdge[sto];
    h.TrigEndCh = sto;
    h.TrigEndLevel = levels.stop;
    h.Ch1Coupling = scope.m_icmbACDC1;
    h.Ch2Coupling = scope.m_icmbACDC2;
    h.Probe = {scope.m_icmbProbeScale1, scope.m_icmbProbeScale2};
    // The header is written when a data file begins, before the run's end status is known.
    h.strMesStop = "OK";
    return h;
}

TLoggerPlan makeLoggerPlan(const TLoggerSettings& ls, const TScopeSettings& scope)
{
    TLoggerPlan p;
    p.iLogSampIdx = std::clamp(ls.m_icmbLogSamp, 0, kLogSampCount - 1);
    // The pattern, times and counts are copied as stored, without being checked or derived again,
    // so checkForStart() must have succeeded on these settings first.
    p.iMeasPat = ls.m_iMeasPat;
    p.iMeasTimeMs = ls.m_MeasTime;
    p.iStaLimSec = ls.m_iDLStaLimTime;
    p.iStoLimSec = ls.m_iDLStoLimTime;
    p.uiSendSamp = ls.m_uiFPGASendSamp;
    p.uiSendLim = ls.m_uiFPGASendLim;
    p.bRepMode = ls.m_chkRepMode;
    p.header = makeLoggerHeader(ls, scope);
    return p;
}

// Settings file -------------------------------------------------------------------------------------

void applyLoggerPrm(const TPrmRecord& rec, TLoggerSettings& ls)
{
    ls.m_icmbDAQPat = std::clamp<int>(prmRangeRule(74, rec.cmbDAQPat), 0, 3);
    ls.m_strMeasTime = QString::number(prmRangeRule(75, rec.txtMeasTime));
    ls.m_icmbMeasTimeU = std::clamp<int>(rec.cmbMeasTimeU, 0, 3);
    ls.m_icmbStartTCH = ls.channelAllowed(rec.cmbStartTCH);
    ls.m_bChkSetStaLimit = rec.ChkSetStaLimit != 0;
    ls.m_strMeasTimeSta = QString::number(prmRangeRule(79, rec.txtMeasTimeSta));
    ls.m_icmbStaLimTimeU = std::clamp<int>(rec.cmbStaLimTimeU, 0, 2);
    // Needs the text and unit set just above, and derives the limit in seconds from them.
    // Corrections are silent here; the flag they may leave is cleared by checkTimesForStart().
    ls.CheckMeasTime(1, false);
    ls.m_icmbStopTCH = ls.channelAllowed(rec.cmbStopTCH);
    ls.m_chkRepMode = rec.m_chkRepMode != 0;
    ls.m_icmbTrigSet = std::clamp<int>(rec.cmbTrigSet, 0, 1);
}

void storeLoggerPrm(const TLoggerSettings& ls, TPrmRecord& rec)
{
    rec.cmbDAQPat = ls.m_icmbDAQPat;
    rec.txtMeasTime = prmTextNumber(ls.m_strMeasTime);
    rec.cmbMeasTimeU = ls.m_icmbMeasTimeU;
    rec.cmbStartTCH = ls.m_icmbStartTCH;
    rec.ChkSetStaLimit = ls.m_bChkSetStaLimit ? 1 : 0;
    rec.txtMeasTimeSta = prmTextNumber(ls.m_strMeasTimeSta);
    rec.cmbStaLimTimeU = ls.m_icmbStaLimTimeU;
    rec.cmbStopTCH = ls.m_icmbStopTCH;
    rec.ChkSetStoLimit = 0;
    rec.txtMeasTimeSto = prmTextNumber(ls.m_strMeasTimeSto);
    rec.cmbStoLimTimeU = ls.m_icmbStoLimTimeU;
    rec.m_chkRepMode = ls.m_chkRepMode ? 1 : 0;
    rec.cmbTrigSet = ls.m_icmbTrigSet;
}

TLogTrigSel logTrigSel(const TLoggerSettings& ls)
{
    return {ls.m_icmbDAQPat, ls.m_icmbTrigSet, ls.channelAllowed(ls.m_icmbStartTCH), ls.channelAllowed(ls.m_icmbStopTCH)};
}

void applyPrmRecord(const TPrmRecord& rec, TScopeSettings& scope, TScopeKnobs& knobs, TMainViewPrm& view,
                    TLoggerSettings& logger, bool takeLanguage)
{
    // Five arguments select the overload without the logger, so this isn't a recursion.
    applyPrmRecord(rec, scope, knobs, view, takeLanguage);
    // Must precede applyLoggerPrm(), which asks channelAllowed() whether a stored EXT2 may stay.
    // The knobs' trigger selection in turn needs the loaded logger settings.
    logger.m_bSuperU = scope.m_bSuperU;
    applyLoggerPrm(rec, logger);
    knobs.m_LogTrig = logTrigSel(logger);
    // The start and stop levels of CH1 and CH2 follow their remembered knob positions; the
    // level knobs end at the selected channels.
    for (int kind : {int(kLevelStart), int(kLevelStop)}) {
        // A negative channel counts as 0. With channel 1 selected the calls go to 0 and then 1.
        const int sel = std::max(knobs.levelKnobChannel(kind), 0);
        knobs.SetTrigPos(kind, 1 - sel);
        knobs.SetTrigPos(kind, sel);
    }
}

TPrmRecord collectPrmRecord(const TPrmRecord& base, const TScopeSettings& scope, const TScopeKnobs& knobs,
                            const TMainViewPrm& view, const TLoggerSettings& logger)
{
    TPrmRecord r = collectPrmRecord(base, scope, knobs, view);
    // Comes last, so the logger's fields replace whatever the record held for them.
    storeLoggerPrm(logger, r);
    return r;
}

}  // namespace varnelta
