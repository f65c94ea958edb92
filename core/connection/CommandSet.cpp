/*
 * Translates between the settings and the unit's text protocol in both directions. Going out,
 * buildCommandText picks a builder by command number, and the builders join a two-letter name with
 * hexadecimal fields from shared helpers; commands without parameters go out as the bare name.
 * Coming in, small readers pick the characters that matter out of a reply, while readSettingsBody
 * checks a settings body field by field before reflectAutoScale writes the accepted fields to the
 * settings and reports them to the view. Sending and reading mirror each other, so a changed field
 * encoding has to be changed on both sides.
 */
#include "CommandSet.h"

#include <algorithm>

namespace varnelta {

const std::array<const char*, kCommandCount> kCommandTable = {
    "MG", "MO", "OG", "OR", "OS", "OO", "OL", "OT", "OP", "MW", "ML", "LR", "MS", "MT", "TW", "TR",
    "TP", "MV", "LS", "LT", "TO", "MP", "PT", "PR", "PL", "PG", "PS", "PK", "XV", "MX", "MK", "MR"};

// The numbering parts from kCommandTable at 31, which is MR there but TI here, so a Command number
// must not index this table blindly.
const std::array<const char*, kUtilCommandCount> kUtilCommandTable = {
    "MG", "MO", "OG", "OR", "OS", "OO", "OL", "OT", "OP", "MW", "ML", "LR", "MS", "MT", "TW", "TR",
    "TP", "MV", "LS", "LT", "TO", "MP", "PT", "PR", "PL", "PG", "PS", "PK", "XV", "MX", "MK", "TI",
    "TL", "MR"};

SendMethod sendMethodOf(int command)
{
    switch (command) {
    case kCmdOG:
        return SendMethod::DataBlock;
    case kCmdLR:
    case kCmdLS:
    case kCmdPG:
    case kCmdMK:
        return SendMethod::NoAck;
    case kCmdMS:
        return SendMethod::AckLong;
    default:
        return SendMethod::AckShort;
    }
}

QString hexField(int64_t value, int digits)
{
    // The limit is 16 to the power of digits: with 2 digits, 300 becomes "FF", -5 becomes "00" and
    // 10 becomes "0A". int64_t holds the limit for up to 15 digits and lets the 8-digit fields
    // carry a full uint32_t.
    int64_t max = 1;
    for (int i = 0; i < digits; ++i)
        max *= 16;
    value = std::clamp<int64_t>(value, 0, max - 1);
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

QString offsetField(int ofsPos)
{
    return hexField(255 - std::clamp(ofsPos, 0, 255), 2);
}

QChar triggerCode(int source, int edge)
{
    // Edge index 0, 1, 2 maps to bits 2, 1, 3, which are never 0; readSettingsBody relies on this
    // when it refuses a digit divisible by 4. Source 1 with both edges gives 1 x 4 + 3 = 7.
    static const int kEdgeBits[3] = {2, 1, 3};
    if (source < 0 || source > 3 || edge < 0 || edge > 2)
        return QLatin1Char('1');
    const int code = source * 4 + kEdgeBits[edge];
    return QLatin1Char("0123456789ABCDEF"[code]);
}

namespace {

// Nine characters: rate 2, coupling 1, ranges 1 each, offsets 2 each. The callers bound rateIndex
// to their own range before the call.
QString acquisitionFields(const TScopeSettings& s, int rateIndex)
{
    return hexField(rateCode(rateIndex), 2) + hexField(s.couplingDigit(), 1) +
           hexField(s.m_icmbCh1VIdx, 1) + hexField(s.m_icmbCh2VIdx, 1) + offsetField(s.m_iOfsPos[0]) +
           offsetField(s.m_iOfsPos[1]);
}

QString levelFields(const TScopeSettings& s)
{
    return hexField(s.m_iTrigLVtbl.m_iLVPos[0], 2) + hexField(s.m_iTrigLVtbl.m_iLVPos[1], 2);
}

QString triggerFields(const TScopeSettings& s)
{
    return QString(triggerCode(s.m_icmbTrigCH, s.triggerEdge())) + hexField(s.m_icmbTrigKind, 1) +
           levelFields(s);
}

int channelIndex(int ch) { return std::clamp(ch, 0, 3); }

// Text to integer as the test page reads it: a decimal number, else 1.
int64_t numberOr1(const QString& t)
{
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? v : 1;
}

// 300 gives "12C" and -1 gives "FFFFFFFF", so unlike hexField this field can grow, up to eight
// digits.
QString testHex2(int64_t v)
{
    // At least two digits; a negative number is written as its 32-bit two's complement.
    return QString::number(static_cast<uint32_t>(v), 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

}  // namespace

QString commandMO(const TScopeSettings& s)
{
    return QStringLiteral("MO") + acquisitionFields(s, std::clamp(s.m_iSampRate, 0, kTimeBaseCount - 1));
}

QString commandMP(const TScopeSettings& s)
{
    return QStringLiteral("MP") + acquisitionFields(s, std::clamp(s.m_iSampRate, 0, kTimeBaseCount - 1));
}

QString commandOT(const TScopeSettings& s)
{
    return QStringLiteral("OT") + triggerFields(s);
}

QString commandML(const TScopeSettings& s, const TLoggerParams& lp)
{
    // Logger rates start at index 9 of the rate codes, so m_icmbLogSamp 0 gives 9; anything past
    // the last code is held there.
    const int idx = std::clamp(lp.m_icmbLogSamp + 9, 9, kRateCodeCount - 1);
    return QStringLiteral("ML") + acquisitionFields(s, idx);
}

QChar loggingPatternDigit(int daqPat, bool startLimit)
{
    // The digit adds up as bits: 2 for start, 8 for stop, 1 for the waiting limit. Start and stop
    // with the limit is 11, "B". The limit is ignored without a start trigger.
    switch (daqPat) {
    case 1:
        return QLatin1Char(startLimit ? '3' : '2');
    case 2:
        return QLatin1Char('8');
    case 3:
        return QLatin1Char(startLimit ? 'B' : 'A');
    default:
        return QLatin1Char('0');
    }
}

QString commandLT(const TScopeSettings& s, const TLoggerParams& lp)
{
    // The line keeps 25 characters whatever the pattern: an unused trigger sends code "0", which
    // triggerCode never yields, while its level is still sent.
    const int pat = lp.m_icmbDAQPat;
    const bool hasStart = pat == 1 || pat == 3;
    const bool hasStop = pat == 2 || pat == 3;
    const int sta = channelIndex(lp.m_icmbStartTCH);
    const int sto = channelIndex(lp.m_icmbStopTCH);
    QString out = QStringLiteral("LT");
    out += loggingPatternDigit(pat, lp.m_bChkSetStaLimit);
    out += hasStart ? triggerCode(sta, s.m_iTrigStaEdge[sta]) : QLatin1Char('0');
    out += hasStop ? triggerCode(sto, s.m_iTrigStoEdge[sto]) : QLatin1Char('0');
    out += hexField(s.m_iTrigLVtbl.m_iStaLVPos[sta], 2);
    out += hexField(s.m_iTrigLVtbl.m_iStoLVPos[sto], 2);
    out += hexField(lp.m_uiFPGASendSamp, 8);
    out += hexField(lp.m_uiFPGASendLim, 8);
    return out;
}

QString commandPT(const TScopeSettings& s)
{
    return QStringLiteral("PT") + hexField(s.m_icmbProbeScale1, 1) + hexField(s.m_icmbProbeScale2, 1) +
           triggerFields(s);
}

QString commandPG(const TPreTrigParams& pp)
{
    return QStringLiteral("PG") + hexField(pp.m_iPreTIdx, 2);
}

QString commandMX(const TTestCommandFields& f)
{
    return QStringLiteral("MX") + testHex2(numberOr1(f.text1)) + testHex2(numberOr1(f.text2)) + f.text3;
}

QString buildCommandText(int n, const TCommandContext& ctx)
{
    if (n < 0 || n >= kCommandCount)
        return QString();
    static const TScopeSettings kNoScope;
    static const TLoggerParams kNoLogger;
    static const TPreTrigParams kNoPreTrig;
    static const TTestCommandFields kNoTest;
    // A null part of the context is replaced by default values, so a caller need pass only what
    // its command uses.
    const TScopeSettings& s = ctx.scope ? *ctx.scope : kNoScope;
    switch (n) {
    case kCmdMO:
        return commandMO(s);
    case kCmdOT:
        return commandOT(s);
    case kCmdML:
        return commandML(s, ctx.logger ? *ctx.logger : kNoLogger);
    case kCmdLT:
        return commandLT(s, ctx.logger ? *ctx.logger : kNoLogger);
    case kCmdMP:
        return commandMP(s);
    case kCmdPT:
        return commandPT(s);
    case kCmdPG:
        return commandPG(ctx.preTrig ? *ctx.preTrig : kNoPreTrig);
    case kCmdMX:
        return commandMX(ctx.test ? *ctx.test : kNoTest);
    default:
        return QLatin1String(kCommandTable[static_cast<size_t>(n)]);
    }
}

// Replies ------------------------------------------------------------------------------------------

int readModeReply(QStringView ack, bool exchangeFailed)
{
    if (exchangeFailed)
        return kUnitModeFailed;
    if (ack.size() < 2)
        return 1;
    // "Y6" gives 6, the pre-trigger mode. One digit cannot reach 99, so a failure stays distinct;
    // an unreadable reply gives 1, which sends connectSequence down the oscilloscope path.
    const QChar c = ack[1];
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        return 1;
    return c.unicode() - '0';
}

bool readSingleCaptureReply(QStringView ack)
{
    return ack == u"Y1";
}

bool readPresenceReply(const uint8_t* ackBuf)
{
    return ackBuf && ackBuf[0] == 'Y';
}

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Reads `width` hexadecimal characters from the front of `rest` and removes them; returns
// `fallback` when they are missing or not hexadecimal.
int takeHex(QStringView& rest, int width, int fallback)
{
    // A field cut short empties rest, so the fields after it are missing too. Callers pass a
    // fallback outside the field's valid range, which lets a single range test catch missing and
    // bad digits alike.
    if (rest.size() < width) {
        rest = QStringView();
        return fallback;
    }
    int v = 0;
    bool ok = true;
    for (int i = 0; i < width; ++i) {
        const int d = hexDigit(rest[i]);
        if (d < 0)
            ok = false;
        v = v * 16 + (d < 0 ? 0 : d);
    }
    rest = rest.mid(width);
    return ok ? v : fallback;
}

}  // namespace

PreTrigStatus readPreTrigStatus(QStringView ack)
{
    PreTrigStatus st;
    st.state = ack.left(2).toString();
    QStringView rest = ack.mid(std::min<qsizetype>(2, ack.size()));
    // "Y164" gives state "Y1" and 0x64 = 100, so percent() is 50. The -1 keeps a missing byte
    // apart from a real "00".
    const int p = takeHex(rest, 2, -1);
    st.progressValid = p >= 0;
    st.progressByte = p < 0 ? 0 : p;
    return st;
}

int TPreTrigProgress::update(int v)
{
    // For example, 120 shows 20 and stores 20 as the offset; a later 30 then shows 50, and 90
    // shows 100 because of the cap. Nothing here clears m_bOver100, so polling that starts over
    // needs a fresh object.
    if (v > 100) {
        m_bOver100 = true;
        v -= 100;
        m_iOfs = v;
    } else if (m_bOver100) {
        v = std::min(v + m_iOfs, 100);
    }
    return v;
}

// Settings body --------------------------------------------------------------------------------------

int readSettingsBody(QStringView body, bool superUser, bool withProbes, TSettingsBody* out)
{
    TSettingsBody b;
    QStringView rest = body;
    int n = 0;
    // After an early stop *out still receives the struct, with the refused value in the failing
    // field and zeros in those behind it, so only the first n fields may be used.
    const auto done = [&] {
        if (out)
            *out = b;
        return n;
    };
    // 1: time base, one of the 23 code texts.
    b.timeBaseIndex = timeBaseIndexOfCodeText(rest.left(2));
    if (b.timeBaseIndex < 0)
        return done();
    rest = rest.mid(2);
    ++n;
    // 2: coupling digit 0..3.
    b.coupling = takeHex(rest, 1, 99);
    if (b.coupling > 3)
        return done();
    ++n;
    // 3, 4: ranges 0..7.
    for (int& r : b.range) {
        r = takeHex(rest, 1, 99);
        if (r > 7)
            return done();
        ++n;
    }
    // 5, 6: offsets in the sent form 255 - position.
    for (int& o : b.offsetCode) {
        o = takeHex(rest, 2, 999);
        if (o > 256)
            return done();
        ++n;
    }
    // 7: trigger code: edge bits not 0; EXT2 (above 11) only in super-user mode.
    b.trigCode = takeHex(rest, 1, 16);
    // The fallback 16 is divisible by 4, so a missing digit fails in super-user mode as well.
    // Digit 7 passes as source 1 with both edges; 8 fails for lack of edge bits.
    if (b.trigCode % 4 == 0 || (!superUser && b.trigCode > 11))
        return done();
    ++n;
    // 8: trigger kind 0..2.
    b.trigKind = takeHex(rest, 1, 99);
    if (b.trigKind > 2)
        return done();
    ++n;
    // 9, 10: levels.
    for (int& l : b.level) {
        l = takeHex(rest, 2, 999);
        if (l > 256)
            return done();
        ++n;
    }
    // 11, 12: probe ratios (the pre-trigger read-back only).
    if (withProbes) {
        for (int& p : b.probe) {
            p = takeHex(rest, 1, 9);
            if (p > 2)
                return done();
            ++n;
        }
    }
    return done();
}

ReflectResult reflectAutoScale(QStringView body, TScopeSettings& s, IReflectView* view)
{
    IReflectView none;
    IReflectView& v = view ? *view : none;
    ReflectResult r;
    // Probe digits are read only outside auto scale, that is for the pre-trigger read-back.
    const bool withProbes = s.m_iMode != kModeAutoScale;
    TSettingsBody b;
    // The checks finish here, before the first setting changes. A stop at field 6 gives fields =
    // 5: time base, coupling, both ranges and the first offset are applied, and the rest keep
    // their old values.
    const int fields = readSettingsBody(body, s.m_bSuperU, withProbes, &b);
    // Each accepted field is applied in order; the first bad one ends the reply.
    const auto accepted = [&](int field) { return fields >= field; };

    if (!accepted(1))
        return r;
    s.setTimeBase(b.timeBaseIndex);
    const RollChange roll = s.applyRollRule(true);
    s.updateRollF();
    v.timeBaseApplied(b.timeBaseIndex, roll);
    ++r.fieldsApplied;

    if (!accepted(2))
        return r;
    s.setCouplingDigit(b.coupling);
    v.couplingApplied(b.coupling);
    ++r.fieldsApplied;

    for (int ch = 0; ch < 2; ++ch) {
        if (!accepted(3 + ch))
            return r;
        s.setRange(ch, b.range[ch]);
        v.rangeApplied(ch, b.range[ch]);
        ++r.fieldsApplied;
    }
    for (int ch = 0; ch < 2; ++ch) {
        if (!accepted(5 + ch))
            return r;
        // Inverse of offsetField: code 0x9B = 155 gives position 100. The view gets the code, not
        // the position.
        s.m_iOfsPos[ch] = 255 - b.offsetCode[ch];
        v.offsetApplied(ch, b.offsetCode[ch]);
        ++r.fieldsApplied;
    }

    if (!accepted(7))
        return r;
    const int source = b.trigSource();
    const int edge = b.trigEdge();
    s.m_icmbTrigCH = source;
    s.m_iTrigEdge[source] = edge;
    v.triggerApplied(source, edge);
    ++r.fieldsApplied;

    if (!accepted(8))
        return r;
    s.m_icmbTrigKind = b.trigKind;
    v.triggerKindApplied(b.trigKind);
    ++r.fieldsApplied;

    // Levels are applied only with a channel source.
    for (int ch = 0; ch < 2; ++ch) {
        if (!accepted(9 + ch))
            return r;
        if (source == kTrigCH1 || source == kTrigCH2) {
            s.m_iTrigLVtbl.m_iLVPos[ch] = b.level[ch];
            v.levelApplied(ch, b.level[ch]);
        }
        // Counted even when the level is skipped for an external source, so a full read-back still
        // reaches 12.
        ++r.fieldsApplied;
    }

    if (withProbes) {
        for (int ch = 0; ch < 2; ++ch) {
            if (!accepted(11 + ch))
                return r;
            s.setProbe(ch, b.probe[ch]);
            v.probeApplied(ch, b.probe[ch]);
            ++r.fieldsApplied;
        }
    }

    v.finalSteps();
    r.complete = true;
    return r;
}

bool parseSettingsBody(QStringView body, bool superUser, TSettingsBody* out)
{
    TSettingsBody b;
    // All or nothing, unlike reflectAutoScale: with 11 good fields it returns false and leaves
    // *out untouched. Characters after the twelfth field are ignored.
    if (readSettingsBody(body, superUser, /*withProbes=*/true, &b) != kSettingsBodyFields)
        return false;
    if (out)
        *out = b;
    return true;
}

}  // namespace varnelta
