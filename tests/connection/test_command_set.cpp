/*
 * Checks both directions of the text protocol: settings are turned into command lines, and reply
 * texts are turned back into states and settings. Commands are compared as whole strings, so field
 * order, width and hexadecimal coding are fixed together. For the settings body there are two
 * readers: reflectAutoScale applies fields one by one to a TScopeSettings and keeps what it
 * applied before a bad field, while parseSettingsBody accepts or refuses the body as a whole. The
 * reflect tests start from a common known state and may pass a recorder that logs the
 * notifications in order.
 */
#include "CommandSet.h"

#include <gtest/gtest.h>

using namespace varnelta;

namespace {
// Time base and ranges go through their setters, while the offsets are written straight into the
// array as knob positions, not as the codes that are sent.
TScopeSettings scopeFor(int sampRate, int r1, int r2, int ofs1, int ofs2)
{
    TScopeSettings s;
    s.setTimeBase(sampRate);
    s.setRange(0, r1);
    s.setRange(1, r2);
    s.m_iOfsPos[0] = ofs1;
    s.m_iOfsPos[1] = ofs2;
    return s;
}
}  // namespace

TEST(CommandTable, EntriesAndSendMethods)
{
    EXPECT_STREQ(kCommandTable[kCmdMG], "MG");
    EXPECT_STREQ(kCommandTable[kCmdMV], "MV");
    EXPECT_STREQ(kCommandTable[kCmdMR], "MR");
    // The two tables agree over indices 0 to 29. Beyond that the utility table has its own
    // indices, so its entries must be looked up with the kUtilCmd constants.
    for (int i = 0; i < 30; ++i)
        EXPECT_STREQ(kUtilCommandTable[i], kCommandTable[i]) << i;
    EXPECT_STREQ(kUtilCommandTable[kUtilCmdTI], "TI");
    EXPECT_STREQ(kUtilCommandTable[kUtilCmdTL], "TL");
    EXPECT_STREQ(kUtilCommandTable[kUtilCmdMR], "MR");

    // Walks the whole table, so a new command fails here unless it uses the short acknowledgement
    // or is added to the exceptions below.
    for (int n = 0; n < kCommandCount; ++n) {
        SendMethod expected = SendMethod::AckShort;
        if (n == 2)
            expected = SendMethod::DataBlock;
        else if (n == 11 || n == 18 || n == 25 || n == 30)
            expected = SendMethod::NoAck;
        else if (n == 12)
            expected = SendMethod::AckLong;
        EXPECT_EQ(sendMethodOf(n), expected) << n;
    }
}

TEST(CommandFields, WorkedExamples)
{
    TScopeSettings s = scopeFor(5, 3, 4, 128, 100);
    // The line splits as MO, 10, 0, 34, 7F, 9B: time base index 5 has code 10, coupling is 0, the
    // ranges are 3 and 4, and the offsets are 255-128=127 (7F) and 255-100=155 (9B).
    EXPECT_EQ(commandMO(s), QLatin1String("MO100347F9B"));
    EXPECT_EQ(commandMP(s), QLatin1String("MP100347F9B"));

    TScopeSettings t;
    t.m_icmbTrigCH = kTrigCH2;
    t.m_iTrigEdge[kTrigCH2] = kEdgeFall;
    t.m_icmbTrigKind = kTrigNormal;
    t.m_iTrigLVtbl.m_iLVPos[0] = 128;
    t.m_iTrigLVtbl.m_iLVPos[1] = 64;
    // Splits as OT, 5, 1, 80, 40: CH2 falling is code 5, normal is kind 1, and the levels 128 and
    // 64 follow in hexadecimal without inversion.
    EXPECT_EQ(commandOT(t), QLatin1String("OT518040"));
    t.m_icmbProbeScale1 = 2;
    t.m_icmbProbeScale2 = 1;
    // The two probe digits come first, then the same trigger fields as in OT.
    EXPECT_EQ(commandPT(t), QLatin1String("PT21518040"));
}

// An offset is sent as 255 minus the knob position, so 127 becomes 128, or 80. Positions are held
// to 0 to 255 before that: -5 gives FF like 0, and 300 gives 00 like 255.
TEST(CommandFields, OffsetsAndCoupling)
{
    EXPECT_EQ(offsetField(0), QLatin1String("FF"));
    EXPECT_EQ(offsetField(255), QLatin1String("00"));
    EXPECT_EQ(offsetField(127), QLatin1String("80"));
    // Values outside the knob's range cannot widen or sign the field.
    EXPECT_EQ(offsetField(-5), QLatin1String("FF"));
    EXPECT_EQ(offsetField(300), QLatin1String("00"));
    // A value too large for the width keeps its low digits, and a negative one becomes zero
    // instead of a run of F digits.
    EXPECT_EQ(hexField(0x1F, 1), QLatin1String("F"));
    EXPECT_EQ(hexField(-1, 2), QLatin1String("00"));

    // The coupling digit is ac1 + 2*ac2, so both set gives 3. It stands right after the time base
    // code 22; the rest of the line stays the same in the four cases.
    struct Case { int ac1; int ac2; const char* line; };
    const Case cases[] = {{0, 0, "MO22077FFFF"}, {1, 0, "MO22177FFFF"}, {0, 1, "MO22277FFFF"},
                          {1, 1, "MO22377FFFF"}};
    for (const auto& c : cases) {
        TScopeSettings s = scopeFor(11, 7, 7, 0, 0);
        s.m_icmbACDC1 = c.ac1;
        s.m_icmbACDC2 = c.ac2;
        EXPECT_EQ(commandMO(s), QLatin1String(c.line));
    }
    // The last time base and the clamp of an index beyond the table.
    EXPECT_EQ(commandMO(scopeFor(22, 0, 0, 255, 255)).left(4), QLatin1String("MO35"));
}

// The code is source*4 plus edge bits, where rise is 2, fall is 1 and both is 3. Source 2 with
// both edges gives 8+3=11, or B.
TEST(CommandFields, TriggerCodes)
{
    const char* expected[4] = {"213", "657", "A9B", "EDF"};
    for (int src = 0; src < 4; ++src)
        for (int edge = 0; edge < 3; ++edge)
            EXPECT_EQ(triggerCode(src, edge), QLatin1Char(expected[src][edge])) << src << edge;
    // An index outside the table falls back to '1', which is also the code for source 0 falling,
    // so the result alone does not reveal a bad index.
    EXPECT_EQ(triggerCode(4, 0), QLatin1Char('1'));
    EXPECT_EQ(triggerCode(0, 3), QLatin1Char('1'));
    EXPECT_EQ(triggerCode(-1, 0), QLatin1Char('1'));
}

TEST(CommandFields, LoggerCommands)
{
    TScopeSettings s = scopeFor(0, 2, 5, 127, 0);
    s.m_icmbACDC2 = 1;
    TLoggerParams lp;
    lp.m_icmbLogSamp = 0;
    // Splits as ML, 20, 2, 25, 80, FF: the logger's sampling code replaces the time base code,
    // then coupling, ranges and inverted offsets follow as in MO.
    EXPECT_EQ(commandML(s, lp), QLatin1String("ML2022580FF"));
    lp.m_icmbLogSamp = 17;
    EXPECT_EQ(commandML(s, lp), QLatin1String("ML4322580FF"));

    // Start and stop triggers have their own edges and levels, separate from the ordinary trigger.
    // The values differ from one another so that a swapped field would show in the line.
    s.m_iTrigStaEdge[kTrigCH2] = kEdgeFall;
    s.m_iTrigStoEdge[kTrigEXT] = kEdgeBoth;
    s.m_iTrigLVtbl.m_iStaLVPos[kTrigCH2] = 0x40;
    s.m_iTrigLVtbl.m_iStoLVPos[kTrigEXT] = 0x33;
    lp.m_icmbStartTCH = kTrigCH2;
    lp.m_icmbStopTCH = kTrigEXT;
    lp.m_uiFPGASendSamp = 86400000;
    lp.m_uiFPGASendLim = 0xFFFFFFFFu;

    struct Case { int pat; bool limit; const char* head; };
    // The first digit adds 2 for a start trigger, 8 for a stop trigger and 1 for the limit.
    // Pattern 3 with the limit gives 2+8+1=11, or B. An unused trigger sends 0 as its code, and
    // pattern 0 ignores the limit.
    const Case cases[] = {{0, false, "LT000"}, {0, true, "LT000"}, {1, false, "LT250"},
                          {1, true, "LT350"}, {2, false, "LT80B"}, {3, false, "LTA5B"},
                          {3, true, "LTB5B"}};
    for (const auto& c : cases) {
        lp.m_icmbDAQPat = c.pat;
        lp.m_bChkSetStaLimit = c.limit;
        // The tail is the same for every pattern: levels 40 and 33, then two eight-digit numbers.
        // 86400000 is 05265C00, padded with a leading zero, and the largest 32-bit value must come
        // out unsigned.
        EXPECT_EQ(commandLT(s, lp), QLatin1String(c.head) + QLatin1String("403305265C00FFFFFFFF"))
            << c.pat << c.limit;
    }
}

TEST(CommandFields, PageTestAndTable)
{
    TPreTrigParams pp;
    pp.m_iPreTIdx = 31;
    EXPECT_EQ(commandPG(pp), QLatin1String("PG1F"));

    TTestCommandFields f{QStringLiteral("10"), QStringLiteral("abc"), QStringLiteral("hello")};
    // The first field is read as decimal, so 10 becomes 0A. The text "abc" comes out as 01, and
    // the last field is appended as it stands.
    EXPECT_EQ(commandMX(f), QLatin1String("MX0A01hello"));

    // The context holds pointers, so the settings objects must outlive it. MV has no fields, PG
    // reads the pre-trigger parameters and MO the scope settings.
    TCommandContext ctx;
    TScopeSettings s;
    ctx.scope = &s;
    ctx.preTrig = &pp;
    EXPECT_EQ(buildCommandText(kCmdMV, ctx), QLatin1String("MV"));
    EXPECT_EQ(buildCommandText(kCmdPG, ctx), QLatin1String("PG1F"));
    EXPECT_EQ(buildCommandText(kCmdMO, ctx).size(), 11);
    // A number outside the table gives an empty text, which a caller can tell from a command
    // without fields.
    EXPECT_TRUE(buildCommandText(32, ctx).isEmpty());
    EXPECT_TRUE(buildCommandText(-1, ctx).isEmpty());
}

// The mode is the digit in second place. The first letter is not checked, so "N0" gives 0, and
// later characters are ignored. A missing or non-digit character gives 1, while a failed exchange
// gives 99 whatever the text says.
TEST(Replies, ModeSingleAndPresence)
{
    struct Case { const char* ack; bool failed; int mode; };
    const Case cases[] = {{"Y2", false, 2}, {"Y6", false, 6}, {"YX", false, 1}, {"Y", false, 1},
                          {"", false, 1},   {"N0", false, 0}, {"Y6", true, 99}, {"Y9x", false, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(readModeReply(QString::fromLatin1(c.ack), c.failed), c.mode) << c.ack;

    // The whole text has to match, so "Y10" is refused although it begins with "Y1".
    EXPECT_TRUE(readSingleCaptureReply(u"Y1"));
    EXPECT_FALSE(readSingleCaptureReply(u"Y10"));
    EXPECT_FALSE(readSingleCaptureReply(u"Y0"));

    // Presence depends on the first byte alone; the 'Y' in second place does not count.
    const uint8_t yes[] = {'Y', 0}, no[] = {'N', 'Y'}, empty[] = {0};
    EXPECT_TRUE(readPresenceReply(yes));
    EXPECT_FALSE(readPresenceReply(no));
    EXPECT_FALSE(readPresenceReply(empty));
}

TEST(Replies, PreTriggerStatusAndProgress)
{
    // Two characters of state are followed by a progress byte in hexadecimal. The byte counts half
    // percents: D0 is 208, which gives 104, so percent() can exceed 100.
    PreTrigStatus st = readPreTrigStatus(u"Y3D0");
    EXPECT_EQ(st.state, QLatin1String("Y3"));
    EXPECT_TRUE(st.progressValid);
    EXPECT_EQ(st.progressByte, 0xD0);
    EXPECT_EQ(st.percent(), 104);

    st = readPreTrigStatus(u"Y4");
    EXPECT_EQ(st.state, QLatin1String("Y4"));
    EXPECT_FALSE(st.progressValid);
    EXPECT_EQ(st.percent(), 0);
    // G is not a hexadecimal digit, so the progress is marked invalid just as when it is absent.
    st = readPreTrigStatus(u"Y1G0");
    EXPECT_FALSE(st.progressValid);
    st = readPreTrigStatus(u"");
    EXPECT_TRUE(st.state.isEmpty());

    // Progress carries state between calls, so the order of these updates matters. 104 passes 100
    // and leaves 4, and the next report of 10 is shown as 10+4=14. A report of 100 is shown as
    // 100, not 104.
    TPreTrigProgress p;
    EXPECT_EQ(p.update(50), 50);
    EXPECT_EQ(p.update(104), 4);
    EXPECT_TRUE(p.m_bOver100);
    EXPECT_EQ(p.update(10), 14);
    EXPECT_EQ(p.update(100), 100);
}

// Settings body -------------------------------------------------------------------------------------

namespace {

// Logs each notification as a short token, so one joined string shows which callbacks ran, with
// what values and in what order.
struct Recorder : IReflectView {
    QStringList calls;
    void timeBaseApplied(int i, RollChange) override { calls << QStringLiteral("tb%1").arg(i); }
    void couplingApplied(int d) override { calls << QStringLiteral("cp%1").arg(d); }
    void rangeApplied(int ch, int i) override { calls << QStringLiteral("rg%1=%2").arg(ch).arg(i); }
    void offsetApplied(int ch, int c) override { calls << QStringLiteral("of%1=%2").arg(ch).arg(c); }
    void triggerApplied(int s, int e) override { calls << QStringLiteral("tr%1/%2").arg(s).arg(e); }
    void triggerKindApplied(int k) override { calls << QStringLiteral("kd%1").arg(k); }
    void levelApplied(int ch, int v) override { calls << QStringLiteral("lv%1=%2").arg(ch).arg(v); }
    void probeApplied(int ch, int p) override { calls << QStringLiteral("pb%1=%2").arg(ch).arg(p); }
    void finalSteps() override { calls << QStringLiteral("final"); }
};

// A distinctive starting state, so that every change shows.
TScopeSettings startState(int mode)
{
    TScopeSettings s;
    s.m_iMode = mode;
    s.setTimeBase(3);
    s.setRange(0, 1);
    s.setRange(1, 2);
    s.m_icmbACDC1 = 1;
    s.m_iOfsPos[0] = 10;
    s.m_iOfsPos[1] = 20;
    s.m_icmbTrigCH = kTrigCH1;
    s.m_iTrigEdge[0] = kEdgeRise;
    s.m_icmbTrigKind = kTrigNormal;
    s.m_iTrigLVtbl.m_iLVPos[0] = 11;
    s.m_iTrigLVtbl.m_iLVPos[1] = 22;
    s.m_icmbProbeScale1 = 1;
    s.m_icmbProbeScale2 = 1;
    return s;
}

}  // namespace

TEST(ReflectAutoScale, FullAutoScaleBody)
{
    TScopeSettings s = startState(kModeAutoScale);
    Recorder rec;
    // time base "21" (index 10), coupling 2, ranges 5 and 6, offsets 0x7F and 0x40, trigger CH2
    // fall (5), kind AUTO, levels 0x90 and 0x70, then two probe digits that auto scale ignores.
    const ReflectResult r = reflectAutoScale(u"2125 67F4050907022", s, &rec);
    EXPECT_FALSE(r.complete);  // the space is not a hexadecimal range digit
    // Time base, coupling and the first range were applied before the space stopped the reader.
    EXPECT_EQ(r.fieldsApplied, 3);

    TScopeSettings t = startState(kModeAutoScale);
    // The view is optional: without one, the same body stops at the same field.
    const ReflectResult ok = reflectAutoScale(u"2125 67F4050907022", t);
    EXPECT_EQ(ok.fieldsApplied, 3);

    TScopeSettings u = startState(kModeAutoScale);
    Recorder rec2;
    const ReflectResult full = reflectAutoScale(u"212567F40509070" "22", u, &rec2);
    EXPECT_TRUE(full.complete);
    // The ten fields are time base, coupling, two ranges, two offsets, trigger code, trigger kind
    // and two levels. The trailing "22" is not counted in this mode.
    EXPECT_EQ(full.fieldsApplied, 10);
    EXPECT_EQ(u.m_iSampRate, 10);
    EXPECT_EQ(u.m_strcmbSamptxt, QLatin1String("1ms/div"));
    EXPECT_EQ(u.couplingDigit(), 2);
    EXPECT_EQ(u.m_icmbCh1VIdx, 5);
    EXPECT_EQ(u.m_icmbCh2VIdx, 6);
    EXPECT_EQ(u.m_strcmbCh2Vtxt, QLatin1String("10V/div"));  // probe 10:1 kept
    // Settings store the knob position, 255-127=128, while the view below receives the raw code
    // 127.
    EXPECT_EQ(u.m_iOfsPos[0], 255 - 0x7F);
    EXPECT_EQ(u.m_iOfsPos[1], 255 - 0x40);
    EXPECT_EQ(u.m_icmbTrigCH, kTrigCH2);
    EXPECT_EQ(u.m_iTrigEdge[kTrigCH2], kEdgeFall);
    EXPECT_EQ(u.m_icmbTrigKind, kTrigAuto);
    EXPECT_EQ(u.m_iTrigLVtbl.m_iLVPos[0], 0x90);
    EXPECT_EQ(u.m_iTrigLVtbl.m_iLVPos[1], 0x70);
    EXPECT_EQ(u.m_icmbProbeScale1, 1);  // ignored in auto scale
    EXPECT_EQ(rec2.calls.join(QLatin1Char(' ')),
              QLatin1String("tb10 cp2 rg0=5 rg1=6 of0=127 of1=64 tr1/1 kd0 lv0=144 lv1=112 final"));
}

TEST(ReflectAutoScale, BodiesThatStopEarly)
{
    struct Case {
        const char* name;
        int mode;
        bool superU;
        const char* body;
        int applied;
        bool complete;
    };
    // A body is complete after ten fields in auto scale and after twelve in a read-back, which
    // needs both probe digits. The applied count shows where reading stopped: "212867..." has good
    // time base and coupling fields, then range 8 fails, so it is 2.
    const Case cases[] = {
        {"unknown time base", kModeAutoScale, false, "052567F405090702", 0, false},
        {"roll-range time base text is fine", kModeAutoScale, false, "30", 1, false},
        {"empty", kModeAutoScale, false, "", 0, false},
        {"one character", kModeAutoScale, false, "2", 0, false},
        {"coupling 4", kModeAutoScale, false, "214567F4050907", 1, false},
        {"range 8", kModeAutoScale, false, "212867F4050907", 2, false},
        {"offset not hex", kModeAutoScale, false, "21256GF4050907", 4, false},
        {"offset cut to one character", kModeAutoScale, false, "21256", 4, false},
        {"cut after trigger code", kModeAutoScale, false, "212567F405", 7, false},
        {"edge bits 0", kModeAutoScale, false, "212567F40409070", 6, false},
        {"EXT2 without super-user", kModeAutoScale, false, "212567F40D09070", 6, false},
        {"EXT2 in super-user mode", kModeAutoScale, true, "212567F40D09070", 10, true},
        {"kind 3", kModeAutoScale, false, "212567F40539070", 7, false},
        {"level missing", kModeAutoScale, false, "212567F4050907", 9, false},
        {"read-back without probes", kModePreTrigger, false, "212567F40509070", 10, false},
        {"read-back with probes", kModePreTrigger, false, "212567F4050907021", 12, true},
        {"read-back probe 3", kModePreTrigger, false, "212567F4050907031", 10, false},
        {"auto scale with probes", kModeAutoScale, false, "212567F4050907021", 10, true},
    };
    for (const auto& c : cases) {
        TScopeSettings s = startState(c.mode);
        // Has to be set before reading, since it decides whether the trigger codes for EXT2 are
        // accepted.
        s.m_bSuperU = c.superU;
        const ReflectResult r = reflectAutoScale(QString::fromLatin1(c.body), s);
        EXPECT_EQ(r.fieldsApplied, c.applied) << c.name;
        EXPECT_EQ(r.complete, c.complete) << c.name;
    }
}

TEST(ReflectAutoScale, UnknownTimeBaseChangesNothing)
{
    TScopeSettings s = startState(kModeAutoScale);
    // A copy taken before the call, as the function changes its argument in place.
    const TScopeSettings before = s;
    Recorder rec;
    reflectAutoScale(u"0A2567F405090700", s, &rec);
    // Not even the final step is reported when the first field fails.
    EXPECT_TRUE(rec.calls.isEmpty());
    EXPECT_EQ(s.m_iSampRate, before.m_iSampRate);
    EXPECT_EQ(s.m_icmbCh1VIdx, before.m_icmbCh1VIdx);
    EXPECT_EQ(s.m_iOfsPos[0], before.m_iOfsPos[0]);
    EXPECT_EQ(s.couplingDigit(), before.couplingDigit());
}

// Nothing is rolled back. The body reads 20, 3, 2, 1, FF, 00, B: index 9, coupling 3, ranges 2 and
// 1, positions 0 and 255, then EXT with both edges. It ends there, so kind and levels keep their
// starting values.
TEST(ReflectAutoScale, CutAfterTriggerCodeKeepsAppliedFields)
{
    TScopeSettings s = startState(kModeAutoScale);
    reflectAutoScale(u"20321FF00B", s);
    EXPECT_EQ(s.m_iSampRate, 9);
    EXPECT_EQ(s.couplingDigit(), 3);
    EXPECT_EQ(s.m_icmbCh1VIdx, 2);
    EXPECT_EQ(s.m_iOfsPos[0], 0);
    EXPECT_EQ(s.m_iOfsPos[1], 255);
    EXPECT_EQ(s.m_icmbTrigCH, kTrigEXT);
    EXPECT_EQ(s.m_iTrigEdge[kTrigEXT], kEdgeBoth);
    // The rest unchanged.
    EXPECT_EQ(s.m_icmbTrigKind, kTrigNormal);
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[0], 11);
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[1], 22);
}

// Code 8 names source 2 with edge bits 0, which is no edge. The source is not taken over on its
// own: the trigger stays at CH1 rising, while the six fields before it remain applied.
TEST(ReflectAutoScale, EdgeBitsZeroLeavesTriggerAndSkipsFinalSteps)
{
    TScopeSettings s = startState(kModeAutoScale);
    Recorder rec;
    reflectAutoScale(u"212567F408190700", s, &rec);
    EXPECT_EQ(s.m_iSampRate, 10);
    EXPECT_EQ(s.m_icmbTrigCH, kTrigCH1);
    EXPECT_EQ(s.m_iTrigEdge[0], kEdgeRise);
    EXPECT_EQ(s.m_icmbTrigKind, kTrigNormal);
    EXPECT_FALSE(rec.calls.contains(QStringLiteral("final")));
}

// Code A is EXT rising. Its level digits must still be present and readable for the body to be
// complete, but the CH1 and CH2 levels keep 11 and 22 and the view hears nothing of them.
TEST(ReflectAutoScale, ExtSourceLevelsAreReadButNotApplied)
{
    TScopeSettings s = startState(kModeAutoScale);
    Recorder rec;
    const ReflectResult r = reflectAutoScale(u"212567F40A09070", s, &rec);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(s.m_icmbTrigCH, kTrigEXT);
    EXPECT_EQ(s.m_iTrigEdge[kTrigEXT], kEdgeRise);
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[0], 11);
    EXPECT_EQ(s.m_iTrigLVtbl.m_iLVPos[1], 22);
    EXPECT_FALSE(rec.calls.join(QLatin1Char(' ')).contains(QLatin1String("lv")));
}

TEST(ReflectAutoScale, EXT2InSuperUserModeStoresItsEdge)
{
    TScopeSettings s = startState(kModeAutoScale);
    s.m_bSuperU = true;
    reflectAutoScale(u"212567F40F09070", s);
    // Code F is 12+3: source 3 with both edges.
    EXPECT_EQ(s.m_icmbTrigCH, kTrigEXT2);
    EXPECT_EQ(s.m_iTrigEdge[kTrigEXT2], kEdgeBoth);
}

TEST(ReflectAutoScale, ReadBackAppliesProbesAndRecomputesRoll)
{
    TScopeSettings s = startState(kModePreTrigger);
    s.m_icmbTrigKind = kTrigAuto;
    // The pieces are time base, coupling, ranges, offsets, trigger code, kind, levels and probes.
    // Index 22 together with the AUTO kind turns roll mode on.
    const ReflectResult r = reflectAutoScale(u"35" "0" "77" "FFFF" "2" "0" "8080" "21", s);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(s.m_iSampRate, 22);
    EXPECT_EQ(s.m_iRollF, 1);
    EXPECT_TRUE(s.m_bRollMode);
    EXPECT_EQ(s.m_icmbProbeScale1, 2);
    EXPECT_EQ(s.m_icmbProbeScale2, 1);
    // Both channels have range 7, yet the texts differ by a factor of ten because the probe digits
    // are 2 and 1. The range text must therefore be rebuilt after the probes, which arrive last.
    EXPECT_EQ(s.m_strcmbCh1Vtxt, QLatin1String("200V/div"));
    EXPECT_EQ(s.m_strcmbCh2Vtxt, QLatin1String("20V/div"));
}

TEST(SettingsBody, WholeAnswerForTheFileHeader)
{
    TSettingsBody b;
    // An ASSERT, because the fields below mean nothing if the body was refused.
    ASSERT_TRUE(parseSettingsBody(u"31" "3" "27" "7F80" "9" "1" "4050" "12", false, &b));
    EXPECT_EQ(b.timeBaseIndex, 18);
    EXPECT_EQ(b.coupling, 3);
    EXPECT_EQ(b.range[0], 2);
    EXPECT_EQ(b.range[1], 7);
    // Offsets stay as the raw codes here, without the 255-minus step that reflectAutoScale
    // applies.
    EXPECT_EQ(b.offsetCode[0], 0x7F);
    EXPECT_EQ(b.offsetCode[1], 0x80);
    // Code 9 is 8+1, so source 2 and the falling edge; the struct keeps the code and splits it on
    // request.
    EXPECT_EQ(b.trigSource(), kTrigEXT);
    EXPECT_EQ(b.trigEdge(), kEdgeFall);
    EXPECT_EQ(b.level[1], 0x50);
    EXPECT_EQ(b.probe[0], 1);
    EXPECT_EQ(b.probe[1], 2);

    struct Case { const char* body; bool superU; bool ok; };
    const Case cases[] = {
        {"31" "3" "27" "7F80" "9" "1" "4050" "1", false, false},     // probe CH2 missing
        {"31" "3" "2 " "7F80" "9" "1" "4050" "12", false, false},    // range not hexadecimal
        {"31" "3" "27" "7F80" "D" "1" "4050" "12", false, false},    // EXT2 refused
        {"31" "3" "27" "7F80" "D" "1" "4050" "12", true, true},      // super-user mode
        {"31" "3" "27" "7F80" "8" "1" "4050" "12", false, false},    // edge bits 0
        {"0A" "3" "27" "7F80" "9" "1" "4050" "12", false, false},    // unknown time base
        {"31" "3" "27" "7F80" "9" "1" "4050" "13", false, false},    // probe 3
        {"31" "3" "27" "7F8" , false, false},                         // cut inside an offset
        {"31" "3" "27" "7F80" "9" "3" "4050" "12", false, false},    // trigger kind 3
        {"31" "3" "27" "7F80" "9" "2" "4050" "12", false, true},     // SINGLE, the last kind
    };
    // A null target asks for the verdict alone.
    for (const auto& c : cases)
        EXPECT_EQ(parseSettingsBody(QString::fromLatin1(c.body), c.superU, nullptr), c.ok) << c.body;

    // The field-by-field reader of a reply stops at the same bound: seven fields applied, the
    // kind (AUTO before) and everything after it untouched.
    TScopeSettings s;
    // In this mode the probe digits would be read, so their staying at 0 below shows that reading
    // stopped at the kind and did not skip over it.
    s.m_iMode = kModePreTrigger;
    const ReflectResult r = reflectAutoScale(u"31" "3" "27" "7F80" "9" "3" "4050" "12", s);
    EXPECT_EQ(r.fieldsApplied, 7);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(s.m_icmbTrigCH, kTrigEXT);
    EXPECT_EQ(s.m_icmbTrigKind, kTrigAuto);
    EXPECT_EQ(s.m_icmbProbeScale1, 0);
}
