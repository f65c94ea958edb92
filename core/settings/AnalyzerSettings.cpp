/*
 * Turns the analyzer's two settings files into records and back. For the line-based file, loading
 * tests the lock, reads the text, parses it into a copy and clamps the copy before the caller's
 * record changes; saving clamps the record, tests the lock and replaces the file. The INI file is
 * driven by one key table that parsing and formatting both walk, so a key added there is read and
 * written alike. Window positions get a second check against the screen once all keys are read.
 */
#include "AnalyzerSettings.h"

#include "FileLock.h"
#include "PrmFile.h"
#include "SafeWrite.h"
#include "locale/LangFile.h"
#include "locale/MsgIds.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace varnelta {

namespace {

constexpr int kMsgHeld = MsgIds::SettingsHeldAtStart.number();
constexpr int kMsgDamaged = MsgIds::SettingsDamaged.number();
constexpr int kMsgNotSaved = MsgIds::SettingsHeldAtExit.number();

// Line numbers (1-based) of the cursor record: per channel X1, X2, Y1, Y2, then the levels.
constexpr int kLineCursorCH1 = 2;   // 2..5
constexpr int kLineCursorCH2 = 6;   // 6..9
constexpr int kLineCursorCH = 10;
constexpr int kLineLevelCH1 = 11;
constexpr int kLineLevelCH2 = 12;
constexpr int kLineTrigCH = 13;
constexpr int kLineTrigMode = 14;
constexpr int kLineTrigDisp = 16;
constexpr int kLineSpeed = 17;
constexpr int kLineCount = 18;
constexpr int kLineEdge = 19;
constexpr int kLineDispCH1 = 20;
constexpr int kLineDispCH2 = 21;

int32_t clampColumn(int32_t v) { return std::clamp(v, kAnaParamColumnMin, kAnaParamColumnMax); }
int32_t clampRow(int32_t v) { return std::clamp(v, kAnaParamRowMin, kAnaParamRowMax); }

// The counter limit: 0 or less is 1, above the maximum the maximum.
int32_t clampCount(int32_t v) { return v <= 0 ? 1 : std::min(v, kAnaParamCountMax); }

// An integer line: text that is not a number reads as 0.
int32_t lineInt(const QByteArray& s)
{
    // A failed parse yields 0 explicitly, so one bad integer line does not reject the file; the
    // clamp that follows may still move that 0, as it does for the counter limit, which becomes 1.
    int32_t v = 0;
    return parsePrmInt(s, &v) ? v : 0;
}

QByteArray boolText(bool v) { return v ? QByteArrayLiteral("-1") : QByteArrayLiteral("0"); }

} // namespace

// Numbers are tried before the words, so "-1" and "7" both give true. When neither form matches,
// *out keeps its previous value.
bool parseParamBool(const QByteArray& s, bool* out)
{
    int32_t v = 0;
    if (parsePrmInt(s, &v)) {
        *out = v != 0;
        return true;
    }
    const QByteArray lower = s.toLower();
    if (lower == "true" || lower == "false") {
        *out = lower == "true";
        return true;
    }
    return false;
}

// Only the numeric fields are touched; the flags and the language name pass through as they are.
// Clamping twice gives the same result as once, so reading, formatting and saving can each call
// it.
void clampAnalyzerParam(TAnalyzerParam& rec)
{
    for (auto& ch : rec.CurPos) {
        ch[kCurX1] = clampColumn(ch[kCurX1]);
        ch[kCurX2] = clampColumn(ch[kCurX2]);
        ch[kCurY1] = clampRow(ch[kCurY1]);
        ch[kCurY2] = clampRow(ch[kCurY2]);
        ch[kCurTrigLevel] = clampRow(ch[kCurTrigLevel]);
    }
    rec.CursorCH = std::clamp(rec.CursorCH, 0, 1);
    rec.TrigCH = std::clamp(rec.TrigCH, 0, 1);
    rec.TrigModeKind = std::clamp(rec.TrigModeKind, 0, 2);
    rec.speedIndex = std::clamp(rec.speedIndex, 0, kAnaParamSpeedMax);
    rec.TrigCount = clampCount(rec.TrigCount);
    rec.TrigKind = std::clamp(rec.TrigKind, 0, 2);
}

bool ReadPrmFile(const QByteArray& text, TAnalyzerParam& rec, int* badLine)
{
    // The count is checked before any line is fetched, because the accessor below indexes the list
    // without a check of its own.
    const QList<QByteArray> lines = splitPrmLines(text);
    if (lines.size() < kAnalyzerParamLineCount) {
        if (badLine)
            *badLine = 0;
        return false;
    }
    const auto line = [&](int n) -> const QByteArray& { return lines[n - 1]; };

    // Parsing works on a copy, so a Boolean line that fails late cannot leave rec half filled.
    // Starting from rec also carries over the language name, which is not parsed here.
    TAnalyzerParam r = rec;
    for (int ch = 0; ch < 2; ++ch) {
        const int first = ch == 0 ? kLineCursorCH1 : kLineCursorCH2;
        for (int k = 0; k < 4; ++k)
            r.CurPos[static_cast<size_t>(ch)][static_cast<size_t>(k)] = lineInt(line(first + k));
    }
    r.CursorCH = lineInt(line(kLineCursorCH));
    r.CurPos[0][kCurTrigLevel] = lineInt(line(kLineLevelCH1));
    r.CurPos[1][kCurTrigLevel] = lineInt(line(kLineLevelCH2));
    r.TrigCH = lineInt(line(kLineTrigCH));
    r.TrigModeKind = lineInt(line(kLineTrigMode));
    r.TrigSerchFg = false;  // line 15: the search is always off after a start
    r.speedIndex = lineInt(line(kLineSpeed));
    r.TrigCount = lineInt(line(kLineCount));
    r.TrigKind = lineInt(line(kLineEdge));

    // The pointers refer to the copy r, not to rec. The entries stand in ascending line order,
    // which makes the first failure found also the lowest failing line.
    const std::array<std::pair<int, bool*>, 3> flags{
        {{kLineTrigDisp, &r.TrigDispFg}, {kLineDispCH1, &r.dispCH1}, {kLineDispCH2, &r.dispCH2}}};
    for (const auto& [n, field] : flags) {
        if (!parseParamBool(line(n), field)) {
            if (badLine)
                *badLine = n;
            return false;
        }
    }
    clampAnalyzerParam(r);
    rec = r;
    return true;
}

QByteArray formatAnalyzerParam(const TAnalyzerParam& in)
{
    TAnalyzerParam rec = in;
    clampAnalyzerParam(rec);
    // A line break inside the name would push every later value down a line, and the next reading
    // would assign them to the wrong fields.
    QString lang = rec.m_LocaleKind;
    lang.remove(QLatin1Char('\r'));
    lang.remove(QLatin1Char('\n'));

    QList<QByteArray> lines;
    lines << lang.toUtf8();
    for (const auto& ch : rec.CurPos)
        for (int k = kCurX1; k <= kCurY2; ++k)
            lines << QByteArray::number(ch[static_cast<size_t>(k)]);
    lines << QByteArray::number(rec.CursorCH) << QByteArray::number(rec.CurPos[0][kCurTrigLevel])
          << QByteArray::number(rec.CurPos[1][kCurTrigLevel]) << QByteArray::number(rec.TrigCH)
          << QByteArray::number(rec.TrigModeKind) << boolText(rec.TrigSerchFg)
          << boolText(rec.TrigDispFg) << QByteArray::number(rec.speedIndex)
          << QByteArray::number(rec.TrigCount) << QByteArray::number(rec.TrigKind)
          << boolText(rec.dispCH1) << boolText(rec.dispCH2);
    Q_ASSERT(lines.size() == kAnalyzerParamLineCount);
    return lines.join("\r\n") + "\r\n";
}

TAnalyzerParamLoad LoadParamFile(const QString& path, TAnalyzerParam& rec)
{
    TAnalyzerParamLoad res;
    if (!QFileInfo::exists(path))
        return res;
    res.fileFound = true;
    // The lock test comes before reading, so a file in use elsewhere never reaches the deletion at
    // the end.
    if (chkFileLock(path, 0)) {
        res.ok = false;
        res.errMsg = kMsgHeld;
        return res;
    }
    QByteArray text;
    // The conditions run left to right: an unreadable or empty file fails before the parser is
    // called, and badLine then stays at -1.
    if (readPrmFileText(path, &text) && !text.isEmpty() && ReadPrmFile(text, rec, &res.badLine))
        return res;
    // Empty, unreadable or damaged: the next start writes a fresh default file.
    res.ok = false;
    res.errMsg = kMsgDamaged;
    res.deleted = QFile::remove(path);
    return res;
}

PrmMessage SaveParamFile(const QString& path, TAnalyzerParam& rec)
{
    clampAnalyzerParam(rec);
    PrmMessage failed{PrmMessage::Kind::Alert, kMsgNotSaved, {}};
    // Only a held file stops the save here; any other lock state goes on to the write, which
    // reports its own failure. The detail is cleared afterwards so that text left by the lock test
    // cannot appear as the reason for a failed write.
    if (QFileInfo::exists(path) && fileLockState(path, 0, &failed.detail) == FileLockState::Held)
        return failed;
    failed.detail.clear();
    if (!writeFileReplacing(path, formatAnalyzerParam(rec), &failed.detail))
        return failed;
    return {};
}

// ---- "ex_param.vqz" ----------------------------------------------------------------------------

namespace {

// The member pointer ties a key to its field. Rows of one section must stay together in the table,
// since the formatter starts a new section header whenever the name changes from one row to the
// next.
struct TExKey {
    const char* section;
    const char* key;
    int32_t TAnalyzerExParam::*field;
    int32_t def;
    int32_t min;   // range of the value (else 0); positions are checked afterwards
    int32_t max;
};

// Used as -kAny to kAny, this leaves positions practically unlimited at the table stage.
constexpr int32_t kAny = std::numeric_limits<int32_t>::max();

// clang-format off
const std::array<TExKey, 11> kExKeys = {{
    {"Window state", "MainLeft", &TAnalyzerExParam::MainLeft, 0, -kAny, kAny},
    {"Window state", "MainTop", &TAnalyzerExParam::MainTop, 0, -kAny, kAny},
    {"Window state", "FFTLeft", &TAnalyzerExParam::FFTLeft, 0, -kAny, kAny},
    {"Window state", "FFTTop", &TAnalyzerExParam::FFTTop, 0, -kAny, kAny},
    {"Window state", "XYLeft", &TAnalyzerExParam::XYLeft, 0, -kAny, kAny},
    {"Window state", "XYTop", &TAnalyzerExParam::XYTop, 0, -kAny, kAny},
    {"Attached device", "deviceIndex", &TAnalyzerExParam::deviceIndex, 0, 0, 6},
    {"FFT viewer", "WindowFunc", &TAnalyzerExParam::WindowFunc, 0, 0, 4},
    {"FFT viewer", "Filter", &TAnalyzerExParam::Filter, 0, 0, 1},
    {"FFT viewer", "MinCmbIndex", &TAnalyzerExParam::MinCmbIndex, 0, 0, 6},
    {"FFT viewer", "MaxCmbIndex", &TAnalyzerExParam::MaxCmbIndex, 4, 0, 6},
}};
// clang-format on

constexpr int kExSectionsSearched = 3;

// A section among the first three of the file, by its exact name.
const TLangSection* exSection(const TLangFile& ini, const char* name)
{
    // When two of the searched sections share a name, the first one wins.
    const auto& sections = ini.Sections();
    const size_t n = std::min<size_t>(sections.size(), kExSectionsSearched);
    for (size_t i = 0; i < n; ++i)
        if (sections[i].name == QLatin1String(name))
            return &sections[i];
    return nullptr;
}

// The upper limit keeps at least 20 pixels on the screen: with a width of 1920, 1900 is kept and
// 1901 becomes 0. A rejected position goes to 0, not to the nearest limit.
int32_t leftCheck(int32_t v, int low, int screenWidth)
{
    return (v < low || v > screenWidth - 20) ? 0 : v;
}

int32_t topCheck(int32_t v, int screenHeight) { return (v < 0 || v > screenHeight - 30) ? 0 : v; }

} // namespace

TAnalyzerExParam parseAnalyzerExParam(const QByteArray& text, const TAnalyzerScreen& screen)
{
    const TLangFile ini = TLangFile::FromBytes(text);
    TAnalyzerExParam ex;
    for (const TExKey& k : kExKeys) {
        // The default and the out-of-range result differ: for MaxCmbIndex a missing key or "abc"
        // gives 4, while "9" gives 0.
        int32_t v = k.def;
        if (const TLangSection* s = exSection(ini, k.section)) {
            if (const std::optional<QString> value = s->Value(QString::fromLatin1(k.key))) {
                int32_t parsed = 0;
                if (parsePrmInt(value->toLatin1(), &parsed))
                    v = (parsed < k.min || parsed > k.max) ? 0 : parsed;
            }
        }
        ex.*k.field = v;
    }
    // The main window may hang over the left edge: at a width of 800 the lowest left is -780,
    // which leaves 20 pixels visible. The other two windows have no such allowance, so lefts of 1
    // to 19 also become 0.
    ex.MainLeft = leftCheck(ex.MainLeft, 20 - screen.mainWidth, screen.width);
    ex.FFTLeft = leftCheck(ex.FFTLeft, 20, screen.width);
    ex.XYLeft = leftCheck(ex.XYLeft, 20, screen.width);
    ex.MainTop = topCheck(ex.MainTop, screen.height);
    ex.FFTTop = topCheck(ex.FFTTop, screen.height);
    ex.XYTop = topCheck(ex.XYTop, screen.height);
    return ex;
}

bool LoadExParamFile(const QString& path, const TAnalyzerScreen& screen, TAnalyzerExParam& ex)
{
    if (!QFileInfo::exists(path)) {
        ex = TAnalyzerExParam{};
        return false;
    }
    QByteArray text;
    QFile file(path);
    // The size cap bounds what is read from an oversized file. If the path is a directory or
    // cannot be opened, text stays empty and the parser falls back to the defaults.
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly))
        text = file.read(std::min(file.size(), TLangFile::kMaxFileBytes));
    ex = parseAnalyzerExParam(text, screen);
    return true;
}

// Values are written as they stand, without range checks; those are applied when the file is next
// parsed.
QByteArray formatAnalyzerExParam(const TAnalyzerExParam& ex)
{
    QByteArray out;
    const char* section = nullptr;
    for (const TExKey& k : kExKeys) {
        if (!section || qstrcmp(section, k.section) != 0) {
            if (section)
                out += "\r\n";
            section = k.section;
            out += '[' + QByteArray(section) + "]\r\n";
        }
        out += QByteArray(k.key) + '=' + QByteArray::number(ex.*k.field) + "\r\n";
    }
    return out;
}

bool SaveExParamFile(const QString& path, const TAnalyzerExParam& ex, QString* error)
{
    return writeFileReplacing(path, formatAnalyzerExParam(ex), error);
}

} // namespace varnelta
