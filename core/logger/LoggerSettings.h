// The "Data Logger" tab's settings without any widget: sampling interval, logging pattern,
// measurement time, start and stop trigger channels, start-trigger waiting limit, trigger
// configuration and repetition mode, with the values derived from them (measurement pattern,
// measurement time in ms, limits, samples the unit is to send) and every rule that checks or
// corrects them. The window copies its edits and lists into this model, runs a rule and shows
// what the rule returns (message id, corrected text); the command-line tool and the tests use the
// same model. The trigger edges and levels stay in the scope settings model (TScopeSettings),
// which the oscilloscope and the logger share.
#ifndef VARNELTA_LOGGER_SETTINGS_H
#define VARNELTA_LOGGER_SETTINGS_H

#include "CommandSet.h"
#include "LoggerRun.h"
#include "ModeSwitch.h"
#include "PrmMainMap.h"
#include "ScopeSettings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace varnelta {

// Sampling table ------------------------------------------------------------------------------
// (the index count, the rate codes and the rules that relate the index to the oscilloscope time
// base on a mode switch are in ModeSwitch.h, beside the switch that uses them)

struct TLogSampEntry {
    const char* interval;   // item text of cmbLogSamp: "10us"
    const char* rateText;   // shown in lblMsgDown: "100 KSa/s"
    int64_t periodUs;       // sample period in microseconds
    std::array<int32_t, 4> maxTime;  // largest measurement time per unit ms, sec, min, hour
};
extern const std::array<TLogSampEntry, kLogSampCount> kLogSampTable;

// Entry of a sampling index clamped into 0..17.
const TLogSampEntry& logSamp(int idx);
QStringList logSampIntervals();
// Samples per channel for a measurement time of t ms (integer division, truncating).
int64_t logSamplesForMs(int idx, int64_t tMs);
// Sample limit of a stop-trigger measurement (86,400 s, at most 2^30 samples).
uint32_t logStopTriggerSampleLimit(int idx);
// The indexes whose maximum is set by the 2 GB data size (0..2) rather than by 24 hours.
constexpr bool logSizeLimited(int idx) { return idx >= 0 && idx <= 2; }
// Span of the ten screen divisions (50 samples each) in microseconds, for the value labels.
uint32_t loggerTimeScaleUs(int idx);

// Suffixes of the time-edit hints (after MSGI0252 / MSGI0253).
QString measTimeHintSuffix(int idx);
QString staLimHintSuffix();
QString stoLimHintSuffix(int idx);

// Edge texts "RISE", "FALL", "BOTH"; "----" for any other value.
QString logEdgeText(int edge);

// Time edits --------------------------------------------------------------------------------------

constexpr int kTimeEditMaxLength = 8;
enum class TimeKeyAction {
    Accept,          // the character goes into the edit
    Discard,         // swallowed
    Check,           // Enter: check the value at once, with messages
    DecimalWarning,  // ".": warning MSGE0213, swallowed
};
// Key filter of the three time edits for one typed character (Enter as '\r').
TimeKeyAction timeEditKey(QChar ch, const QString& currentText);
// The text without its leading zeros ("007" -> "7", "0" -> "").
QString stripLeadingZeros(const QString& text);

// Measurement patterns ----------------------------------------------------------------------------

// m_iMeasPat of a logging pattern and the start-trigger waiting limit.
int measPatOf(int daqPat, bool startLimit);

// What a time check asks the window to show.
struct TTimeCheck {
    int msg = 0;             // MSGE number of the warning to show (0: none)
    bool over = false;       // the value was corrected (m_bSetTOver / m_bSetLimTOver)
    bool setText = false;    // the edit's text becomes `text`
    QString text;
    bool unitReset = false;  // the unit list goes to its first item
};

// Record button's checks, in order: the time checks (their warnings, and whether a correction
// stops the start) and CheckMeasParam (its error, or its warning for stop-trigger patterns).
struct TStartCheck {
    std::vector<int> alerts;   // MSGE numbers shown as warnings, in order
    bool corrected = false;    // a time was corrected: the start stops so the user sees it
    int error = 0;             // CheckMeasParam's result: MSGE number shown as an error, 0 accepted
    bool ok() const { return !corrected && error == 0; }
};

// Logging patterns (m_icmbDAQPat): which triggers a measurement waits for.
enum LogPattern { kLogPatNone = 0, kLogPatStart = 1, kLogPatStop = 2, kLogPatStartStop = 3 };
// The trigger configuration edited under kLogPatStartStop (m_icmbTrigSet).
enum LogTrigSet { kTrigSetStart = 0, kTrigSetStop = 1 };
// The tab's time entries (CheckMeasTime): the measurement time and the two triggers' limits, in
// trigger-set order (kTimeStartLimit + a LogTrigSet is that trigger's limit).
enum LogTimeKind { kTimeMeas = 0, kTimeStartLimit = 1, kTimeStopLimit = 2 };

struct TLoggerSettings {
    // The tab's values.
    int m_icmbLogSamp = 0;              // sampling index 0..17
    int m_icmbDAQPat = kLogPatNone;     // LogPattern
    QString m_strMeasTime = QStringLiteral("1");     // txtMeasTime
    int m_icmbMeasTimeU = 0;            // 0 ms, 1 sec, 2 min, 3 hour
    int m_icmbStartTCH = kTrigCH1;
    int m_icmbStopTCH = kTrigCH1;
    bool m_bChkSetStaLimit = false;
    QString m_strMeasTimeSta = QStringLiteral("1");  // txtMeasTimeSta
    int m_icmbStaLimTimeU = 0;          // 0 sec, 1 min, 2 hour
    bool m_bChkSetStoLimit = false;     // never shown, never applied from a file
    QString m_strMeasTimeSto = QStringLiteral("1");
    int m_icmbStoLimTimeU = 0;
    int m_icmbTrigSet = kTrigSetStart;  // LogTrigSet: the trigger configured under kLogPatStartStop
    bool m_chkRepMode = false;          // repetition mode (propLogRepMode)
    bool m_bSuperU = false;             // EXT2 offered

    // Derived values.
    int32_t m_MeasTime = 1;             // measurement time in ms
    int32_t m_iDLStaLimTime = 1;        // start-trigger waiting limit in seconds
    int32_t m_iDLStoLimTime = 1;        // stop-trigger limit in seconds
    uint32_t m_uiFPGASendSamp = 0;      // samples per channel the unit is to send
    uint32_t m_uiFPGASendLim = 0;       // sample limit of stop-trigger measurements
    int m_iMeasPat = kMeasPatTime;
    bool m_bSetTOver = false;
    bool m_bSetLimTOver = false;
    bool m_bTooShortT = false;

    // The pattern has a start / stop trigger.
    bool hasStartTrigger() const { return m_icmbDAQPat == kLogPatStart || m_icmbDAQPat == kLogPatStartStop; }
    bool hasStopTrigger() const { return m_icmbDAQPat == kLogPatStop || m_icmbDAQPat == kLogPatStartStop; }
    // The start / stop trigger is the one being edited (its own pattern, or both triggers with its
    // configuration selected).
    bool startActive() const
    {
        return m_icmbDAQPat == kLogPatStart || (m_icmbDAQPat == kLogPatStartStop && m_icmbTrigSet == kTrigSetStart);
    }
    bool stopActive() const
    {
        return m_icmbDAQPat == kLogPatStop || (m_icmbDAQPat == kLogPatStartStop && m_icmbTrigSet == kTrigSetStop);
    }
    // A stored channel EXT2 becomes EXT without super-user mode.
    int channelAllowed(int ch) const;

    // SetMeasPat: m_iMeasPat from the logging pattern and the start-trigger limit.
    void SetMeasPat();
    // CheckMeasTime(iKind, bMsg): iKind a LogTimeKind.
    // Corrects the edit text in the model as the returned record says; msg is 0 unless bMsg.
    TTimeCheck CheckMeasTime(int iKind, bool bMsg);
    // CheckMeasTimeFinal: the measurement time (patterns up to 2) and the start-trigger limit
    // (measurement patterns 1 and 6), with messages. Returns the checks made, in order.
    std::vector<TTimeCheck> CheckMeasTimeFinal();
    // checkDLSendSize: 0, or -1 when the samples reach 2^30 (indexes 0..2); sets
    // m_uiFPGASendSamp when at least one sample results, m_bTooShortT for none (indexes 7..17).
    int checkDLSendSize();
    // CheckDLSendForceLim: the stop-trigger limits (86,400 s and its sample limit).
    void CheckDLSendForceLim();
    // CheckMeasParam: 0 accepted, 201 too short, 202 above 2 GB. For stop-trigger patterns the
    // limits are forced and *alert becomes 205 (shown as a warning, the start goes on).
    int CheckMeasParam(int* alert = nullptr);
    // The record button's time checks: SetMeasPat and CheckMeasTimeFinal; a correction made by
    // these checks stops the start. Both over flags are clear afterwards.
    TStartCheck checkTimesForStart();
    // The record button's checks in order: checkTimesForStart, then CheckMeasParam.
    TStartCheck checkForStart();
    // Repetition mode needs at least 5 s of measurement time without trigger (MSGE0214).
    bool repetitionTooShort() const { return m_iMeasPat == kMeasPatTime && m_MeasTime < 5000; }

    // The values the ML and LT commands take.
    void fillLoggerParams(TLoggerParams& lp) const;
};

// The trigger selection the level knobs follow (TScopeKnobs::m_LogTrig).
TLogTrigSel logTrigSel(const TLoggerSettings& ls);

// Level texts of the start and stop trigger channels ("%.2f" and unit; empty for EXT, EXT2).
struct TLoggerLevelTexts {
    QString start;
    QString stop;
};
TLoggerLevelTexts loggerLevelTexts(const TLoggerSettings& ls, const TScopeSettings& scope);

// The header record of a data file from the current settings (end status "OK").
ZELK72PARAM makeLoggerHeader(const TLoggerSettings& ls, const TScopeSettings& scope);
// The values of a measurement, after the record button's checks (checkForStart) have run.
TLoggerPlan makeLoggerPlan(const TLoggerSettings& ls, const TScopeSettings& scope);

// Settings file ----------------------------------------------------------------------------------

// Lines 74..80, 89, 121, 122 into the model (lines 90..92 are never applied); a stored EXT2
// channel becomes EXT without super-user mode; the start-trigger limit is checked without
// messages.
void applyLoggerPrm(const TPrmRecord& rec, TLoggerSettings& ls);
// The model into lines 74..80, 89..92, 121, 122 (texts that are not numbers are written as 1).
void storeLoggerPrm(const TLoggerSettings& ls, TPrmRecord& rec);

// The whole record of the main program, the logger tab included: applyPrmRecord and
// collectPrmRecord of the oscilloscope with the logger lines.
void applyPrmRecord(const TPrmRecord& rec, TScopeSettings& scope, TScopeKnobs& knobs, TMainViewPrm& view,
                    TLoggerSettings& logger, bool takeLanguage);
TPrmRecord collectPrmRecord(const TPrmRecord& base, const TScopeSettings& scope, const TScopeKnobs& knobs,
                            const TMainViewPrm& view, const TLoggerSettings& logger);

}  // namespace varnelta

#endif
