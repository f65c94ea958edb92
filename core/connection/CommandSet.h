// The unit's command vocabulary: the command table, the parameter-field encodings, the command
// texts built from the current settings, the readers of the replies the programs examine, and
// the parser that applies a settings body (auto-scale reply, pre-trigger read-back).
#ifndef VARNELTA_COMMAND_SET_H
#define VARNELTA_COMMAND_SET_H

#include "ScopeSettings.h"

#include <QString>

#include <array>
#include <cstdint>

namespace varnelta {

// Command numbers of the main program.
enum Command : int {
    kCmdMG = 0, kCmdMO = 1, kCmdOG = 2, kCmdOR = 3, kCmdOS = 4, kCmdOO = 5, kCmdOL = 6,
    kCmdOT = 7, kCmdOP = 8, kCmdMW = 9, kCmdML = 10, kCmdLR = 11, kCmdMS = 12, kCmdMT = 13,
    kCmdTW = 14, kCmdTR = 15, kCmdTP = 16, kCmdMV = 17, kCmdLS = 18, kCmdLT = 19, kCmdTO = 20,
    kCmdMP = 21, kCmdPT = 22, kCmdPR = 23, kCmdPL = 24, kCmdPG = 25, kCmdPS = 26, kCmdPK = 27,
    kCmdXV = 28, kCmdMX = 29, kCmdMK = 30, kCmdMR = 31,
};
constexpr int kCommandCount = 32;
extern const std::array<const char*, kCommandCount> kCommandTable;

// The maintenance tool's table: the same first 30 entries, then its own (31 TI, 32 TL, 33 MR;
// 30 stays MK, which the tool never sends).
enum UtilCommand : int { kUtilCmdTI = 31, kUtilCmdTL = 32, kUtilCmdMR = 33 };
constexpr int kUtilCommandCount = 34;
extern const std::array<const char*, kUtilCommandCount> kUtilCommandTable;

// How the dispatcher sends a command.
enum class SendMethod { AckShort, AckLong, NoAck, DataBlock };
SendMethod sendMethodOf(int command);

// Parameter fields ---------------------------------------------------------------------------------

// Upper-case hexadecimal with at least `digits` digits (values are clamped to what the field
// can hold, so a line never grows or carries a sign).
QString hexField(int64_t value, int digits);
// Offset field: 255 minus the offset position, two digits (position 0 -> "FF", 255 -> "00").
QString offsetField(int ofsPos);
// Trigger code digit: source x 4 + edge bits (rise 2, fall 1, both 3); "1" when nothing applies.
QChar triggerCode(int source, int edge);

// Values the logger and pre-trigger commands take from their tabs.
struct TLoggerParams {
    int m_icmbLogSamp = 0;          // logger sampling index 0..17 (rate code index + 9)
    int m_icmbDAQPat = 0;           // logging pattern: 0 none, 1 start, 2 stop, 3 start and stop
    bool m_bChkSetStaLimit = false; // start-trigger waiting limit on
    int m_icmbStartTCH = 0;         // start trigger channel 0..3
    int m_icmbStopTCH = 0;          // stop trigger channel 0..3
    uint32_t m_uiFPGASendSamp = 0;  // samples per channel the unit is to send
    uint32_t m_uiFPGASendLim = 0;   // sample limit of stop-trigger measurements
};

struct TPreTrigParams {
    int m_iPreTIdx = 0;  // page number sent with PG
};

// Texts of the hidden test page's three fields for MX.
struct TTestCommandFields {
    QString text1, text2, text3;
};

QString commandMO(const TScopeSettings& s);
QString commandMP(const TScopeSettings& s);
QString commandOT(const TScopeSettings& s);
QString commandML(const TScopeSettings& s, const TLoggerParams& lp);
QString commandLT(const TScopeSettings& s, const TLoggerParams& lp);
QString commandPT(const TScopeSettings& s);
QString commandPG(const TPreTrigParams& pp);
QString commandMX(const TTestCommandFields& f);
// Logging-pattern digit of LT.
QChar loggingPatternDigit(int daqPat, bool startLimit);

struct TCommandContext {
    const TScopeSettings* scope = nullptr;
    const TLoggerParams* logger = nullptr;
    const TPreTrigParams* preTrig = nullptr;
    const TTestCommandFields* test = nullptr;
};
// Text of command n (0..31) from the current settings; empty for an unknown number.
QString buildCommandText(int n, const TCommandContext& ctx);

// Replies ----------------------------------------------------------------------------------------

// MG: the second character is the unit's mode; a non-digit reads as 1, a failed exchange as 99.
int readModeReply(QStringView ack, bool exchangeFailed);
constexpr int kUnitModePreTrigger = 6;
constexpr int kUnitModeFailed = 99;
// OP: the single capture is complete when the acknowledge is exactly "Y1".
bool readSingleCaptureReply(QStringView ack);
// MV: only the first acknowledge byte counts.
bool readPresenceReply(const uint8_t* ackBuf);

// PL: state "Y0".."Y4" (first two characters) and the progress byte (characters 3 and 4).
struct PreTrigStatus {
    QString state;          // first two characters of the acknowledge
    int progressByte = 0;   // 0..255; 0 when the characters are missing or not hexadecimal
    bool progressValid = false;
    int percent() const { return progressByte / 2; }
};
PreTrigStatus readPreTrigStatus(QStringView ack);

// The progress shown while polling: a half value above 100 switches on an offset that later
// values are shifted by (at most 100).
struct TPreTrigProgress {
    bool m_bOver100 = false;
    int m_iOfs = 0;
    int update(int halfValue);
};

// Settings body ----------------------------------------------------------------------------------

// What applying a settings body changes beyond the settings fields: the window moves its knobs,
// lists and labels. Every method has an empty default.
class IReflectView {
public:
    virtual ~IReflectView() = default;
    virtual void timeBaseApplied(int /*index*/, RollChange /*roll*/) {}
    virtual void couplingApplied(int /*digit*/) {}
    virtual void rangeApplied(int /*ch*/, int /*index*/) {}
    // Offset knob to reference row 256 - code; move the channel's remembered trigger level by
    // the knob's displacement; m_PreOfsPos of the channel := the new knob top.
    virtual void offsetApplied(int /*ch*/, int /*code*/) {}
    virtual void triggerApplied(int /*source*/, int /*edge*/) {}
    virtual void triggerKindApplied(int /*kind*/) {}
    // Level of a channel (source CH1 or CH2 only): remembered knob row 256 - value; the knob
    // moves there when the channel is the source.
    virtual void levelApplied(int /*ch*/, int /*value*/) {}
    virtual void probeApplied(int /*ch*/, int /*probe*/) {}
    // Every field accepted: recompute the labels and SetTrigInfo.
    virtual void finalSteps() {}
};

struct ReflectResult {
    int fieldsApplied = 0;  // 0..12
    bool complete = false;  // every field accepted and the final steps run
};

// reflectAutoScale: reads the body from the front, field by field; stops at the first field that
// is missing, not hexadecimal or out of range, leaving the fields already applied. Probe digits
// are read only outside auto scale (m_iMode != 8), that is for the pre-trigger read-back.
ReflectResult reflectAutoScale(QStringView body, TScopeSettings& s, IReflectView* view = nullptr);

// The fields of a settings body (auto-scale reply, pre-trigger read-back).
struct TSettingsBody {
    int timeBaseIndex = 0;
    int coupling = 0;
    int range[2] = {0, 0};
    int offsetCode[2] = {0, 0};  // 255 - offset position
    int trigCode = 0;
    int trigKind = 0;
    int level[2] = {0, 0};
    int probe[2] = {0, 0};
    int trigSource() const { return trigCode / 4; }
    int trigEdge() const { return trigCode % 4 == 2 ? kEdgeRise : trigCode % 4 == 1 ? kEdgeFall : kEdgeBoth; }
};
constexpr int kSettingsBodyFields = 12;
// The one reader of a settings body: fields from the front, stopping at the first that is
// missing, not hexadecimal or out of range (time base among the 23 codes, coupling <= 3, ranges
// <= 7, offsets and levels <= 256, a trigger code with edge bits and EXT2 only in super-user mode,
// trigger kind <= 2, probes <= 2). Returns the count of fields accepted; *out holds them.
// Without probes the body ends after the tenth field.
int readSettingsBody(QStringView body, bool superUser, bool withProbes, TSettingsBody* out);
// The pre-trigger settings answer read as a whole (for the pre-trigger file header): all twelve
// fields accepted.
bool parseSettingsBody(QStringView body, bool superUser, TSettingsBody* out);

}  // namespace varnelta

#endif
