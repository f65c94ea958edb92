// Feeds arbitrary bytes to the reader of the analyzers' "param.vqz" / "paramPD.vqz" text and
// checks what must hold for every input: a refused text leaves the record as it was and names a
// Boolean line (or 0: lines missing), an accepted one leaves every field within the knobs' travel,
// and what is written from it is 21 CR LF lines that read back to the same record.
#include "FuzzInput.h"
#include "AnalyzerSettings.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace varnelta;

namespace {

using fuzzinput::require;
using fuzzinput::within;

// A record away from the defaults, so that a refused read that wrote into it shows.
TAnalyzerParam marked()
{
    TAnalyzerParam rec;
    rec.m_LocaleKind = QStringLiteral("Marker");
    rec.CurPos[0] = {11, 22, 33, 44, 55};
    rec.CurPos[1] = {66, 77, 88, 99, 111};
    rec.CursorCH = 1;
    rec.TrigCH = 1;
    rec.TrigModeKind = 2;
    rec.TrigDispFg = true;
    rec.speedIndex = 4;
    rec.TrigCount = 4321;
    rec.TrigKind = 1;
    rec.dispCH1 = true;
    return rec;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const TAnalyzerParam start = marked();
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    TAnalyzerParam rec = start;
    int badLine = -1;
    if (!ReadPrmFile(text, rec, &badLine)) {
        require(rec == start);
        // Only a missing line (0) or one of the Boolean lines 16, 20, 21 refuses the file.
        require(badLine == 0 || badLine == 16 || badLine == 20 || badLine == 21);
        return 0;
    }
    require(badLine == -1);
    require(rec.m_LocaleKind == start.m_LocaleKind);  // the language line is not read here
    require(!rec.TrigSerchFg);                        // the search always starts off
    for (const auto& ch : rec.CurPos) {
        require(within(ch[kCurX1], -1, 1023) && within(ch[kCurX2], -1, 1023));
        require(within(ch[kCurY1], 0, 257) && within(ch[kCurY2], 0, 257));
        require(within(ch[kCurTrigLevel], 0, 257));
    }
    require(within(rec.CursorCH, 0, 1) && within(rec.TrigCH, 0, 1) && within(rec.TrigModeKind, 0, 2));
    require(within(rec.speedIndex, 0, 5) && within(rec.TrigCount, 1, 9999999) && within(rec.TrigKind, 0, 2));

    // Written again under a language name taken from the input (line breaks in it are dropped),
    // it is 21 lines and reads back to the same record.
    TAnalyzerParam named = rec;
    named.m_LocaleKind = QString::fromUtf8(text.left(24));
    const QByteArray again = formatAnalyzerParam(named);
    require(again.count("\r\n") == 21 && again.count('\r') == 21 && again.count('\n') == 21);
    require(again.endsWith("\r\n"));
    TAnalyzerParam back = start;
    require(ReadPrmFile(again, back));
    back.m_LocaleKind = rec.m_LocaleKind;
    require(back == rec);
    return 0;
}
