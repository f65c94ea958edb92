/*
 * Turns the settings record into the 124-line text file and back, using three tables indexed by
 * line number: allowed range, default text and record field. Reading goes from LoadPrmFile through
 * readPrmFileText and parsePrmText to applyPrmLine, which corrects a value and stores it through
 * prmField. Writing goes from WritePrmFile to formatPrmFile, which fetches values through the same
 * prmField. The line number is the only link between the tables, so an entry inserted or moved in
 * one must be matched in the others and in the line numbers spelled out in the code.
 */
#include "PrmFile.h"

#include "FileLock.h"
#include "SafeWrite.h"
#include "locale/MsgIds.h"

#include <QFile>

#include <algorithm>
#include <limits>

namespace varnelta {

namespace {

constexpr TPrmRange U{-1, 0, 0};  // not checked
constexpr TPrmRange R(int32_t min, int32_t max) { return {0, min, max}; }

} // namespace

// clang-format off
const std::array<TPrmRange, kPrmLineCount> tblPrmRange = {{
    U,                                                             // 0 language
    R(12, 267), R(12, 267), R(86, 586), R(12, 267),                // 1..4
    R(11, 267), R(11, 267), R(86, 586), R(86, 586),                // 5..8
    R(0, 22), R(0, 13), R(0, 13), R(0, 1), R(0, 1),                // 9..13
    R(0, 2), R(0, 3), R(0, 3), R(0, 1),                            // 14..17
    R(0, 2), R(0, 2), R(0, 2), R(0, 2),                            // 18..21
    R(0, 500), R(0, 500), R(0, 256), R(0, 256),                    // 22..25
    R(0, 255), R(0, 255), R(0, 255), R(0, 499), R(0, 2), R(0, 2),  // 26..31
    R(42, 554), R(395, 395), R(42, 554), R(395, 395),              // 32..35
    R(563, 563), R(11, 381), R(563, 563), R(11, 381),              // 36..39
    R(38, 550), R(184, 184), R(38, 550), R(184, 184),              // 40..43
    R(559, 563), R(4, 171), R(559, 563), R(4, 171),                // 44..47
    R(0, 5), R(0, 1), R(11, 385), R(0, 1),                         // 48..51
    R(86, 586), R(276, 276), R(86, 586), R(276, 276),              // 52..55
    R(597, 597), R(11, 267), R(597, 597), R(11, 267),              // 56..59
    R(86, 586), R(276, 276), R(86, 586), R(276, 276),              // 60..63
    R(597, 597), R(11, 267), R(597, 597), R(11, 267),              // 64..67
    R(628, 628), R(12, 267), R(628, 628), R(12, 267),              // 68..71
    R(-1, 3), R(0, 1), R(0, 3), R(1, 86400000), R(0, 3),           // 72..76
    R(0, 3), R(0, 1), R(1, 86400), R(0, 2),                        // 77..80
    R(0, 2), R(0, 2), R(0, 2), R(0, 2),                            // 81..84
    R(628, 628), R(12, 267), R(628, 628), R(12, 267),              // 85..88
    R(0, 3), R(0, 1), R(1, 86400), R(0, 2),                        // 89..92
    R(0, 2), R(0, 2), R(0, 2), R(0, 2),                            // 93..96
    R(628, 628), R(12, 267), R(628, 628), R(12, 267),              // 97..100
    R(0, 2), R(0, 1), R(0, 1), R(0, 1),                            // 101..104
    U, U, U, U, U, U, U, U,                                        // 105..112
    R(0, 3), R(0, 6), R(0, 1), R(0, 3), R(0, 1), R(0, 1),          // 113..118
    R(0, 6), R(0, 6), R(0, 1), R(0, 1), R(0, 2),                   // 119..123
}};

const std::array<const char*, kPrmLineCount> tblPrmDefault = {{
    "",                                                  // 0 language: chosen by the user
    "139", "139", "337", "139", "11", "267", "86", "586",  // 1..8
    "0", "7", "7", "0", "0", "0", "0", "0", "0",           // 9..17
    "0", "0", "0", "0",                                    // 18..21
    "0", "500", "0", "256",                                // 22..25
    "127", "127", "128", "250", "0", "0",                  // 26..31
    "42", "395", "554", "395", "563", "11", "563", "381",  // 32..39
    "38", "184", "550", "184", "559", "4", "559", "171",   // 40..47
    "0", "0", "11", "0",                                   // 48..51
    "86", "276", "586", "276", "597", "11", "597", "267",  // 52..59
    "86", "276", "586", "276", "597", "11", "597", "267",  // 60..67
    "628", "139", "628", "139",                            // 68..71
    "2", "1", "-1", "1", "0", "0", "0", "1", "0",          // 72..80
    "0", "0", "0", "0",                                    // 81..84
    "628", "139", "628", "139",                            // 85..88
    "0", "0", "1", "0",                                    // 89..92
    "0", "0", "0", "0",                                    // 93..96
    "628", "139", "628", "139",                            // 97..100
    "0", "0", "0", "0",                                    // 101..104
    "0", "0", "0", "0", "0", "0", "0", "0",                // 105..112
    "3", "0", "0", "0", "0", "0", "6", "4", "0", "0", "0", // 113..123
}};
// clang-format on

int32_t prmRangeRule(int line, int32_t value)
{
    if (line < 0 || line >= kPrmLineCount)
        return value;
    const TPrmRange& r = tblPrmRange[static_cast<size_t>(line)];
    if (r.flag != 0)
        return value;
    return (value < r.min || value > r.max) ? r.min : value;
}

namespace {

using FieldRef = int32_t& (*)(TPrmRecord&);
// The unary plus turns the captureless lambda into a plain function pointer, the type of the
// entries in kFields. The lambda returns a reference, so one table serves both reading and
// writing.
#define F(expr) +[](TPrmRecord& r) -> int32_t& { return r.expr; }

// clang-format off
const std::array<FieldRef, kPrmLineCount> kFields = {{
    nullptr,
    F(imgOfsCH1Top), F(imgOfsCH2Top), F(imgTrigTLeft), F(imgTrigLVTop),
    F(imgY1Top), F(imgY2Top), F(imgX1Left), F(imgX2Left),
    F(cmbSamp), F(cmbCh1V), F(cmbCh2V), F(cmbACDC1), F(cmbACDC2),
    F(cmbTrigKind), F(cmbTrigCH), F(m_iLCursorInfo), F(cmbCurDispCH),
    F(m_iTrigEdge[0]), F(m_iTrigEdge[1]), F(m_iTrigEdge[2]), F(m_iTrigEdge[3]),
    F(m_tblCurPos.CX1), F(m_tblCurPos.CX2), F(m_tblCurPos.CY1), F(m_tblCurPos.CY2),
    F(m_iOfsPos[0]), F(m_iOfsPos[1]), F(m_iLVPos), F(m_iTrigT), F(cmbProbeScale1), F(cmbProbeScale2),
    F(fftKnob[0].left), F(fftKnob[0].top), F(fftKnob[1].left), F(fftKnob[1].top),
    F(fftKnob[2].left), F(fftKnob[2].top), F(fftKnob[3].left), F(fftKnob[3].top),
    F(specKnob[0].left), F(specKnob[0].top), F(specKnob[1].left), F(specKnob[1].top),
    F(specKnob[2].left), F(specKnob[2].top), F(specKnob[3].left), F(specKnob[3].top),
    F(m_fftInfo.iFunc), F(m_fftInfo.iFilterOn), F(m_fftInfo.iTrigPos), F(m_fftInfo.iTrigON),
    F(m_KnobInfoTbl[0]), F(m_KnobInfoTbl[1]), F(m_KnobInfoTbl[2]), F(m_KnobInfoTbl[3]),
    F(m_KnobInfoTbl[4]), F(m_KnobInfoTbl[5]), F(m_KnobInfoTbl[6]), F(m_KnobInfoTbl[7]),
    F(m_KnobInfoTbl[8]), F(m_KnobInfoTbl[9]), F(m_KnobInfoTbl[10]), F(m_KnobInfoTbl[11]),
    F(m_KnobInfoTbl[12]), F(m_KnobInfoTbl[13]), F(m_KnobInfoTbl[14]), F(m_KnobInfoTbl[15]),
    F(m_KnobInfoTbl[16]), F(m_KnobInfoTbl[17]), F(m_KnobInfoTbl[18]), F(m_KnobInfoTbl[19]),
    F(m_iDispWave), F(m_ActiveTab), F(cmbDAQPat), F(txtMeasTime), F(cmbMeasTimeU),
    F(cmbStartTCH), F(ChkSetStaLimit), F(txtMeasTimeSta), F(cmbStaLimTimeU),
    F(m_iTrigStaEdge[0]), F(m_iTrigStaEdge[1]), F(m_iTrigStaEdge[2]), F(m_iTrigStaEdge[3]),
    F(m_KnobInfoTbl[20]), F(m_KnobInfoTbl[21]), F(m_KnobInfoTbl[22]), F(m_KnobInfoTbl[23]),
    F(cmbStopTCH), F(ChkSetStoLimit), F(txtMeasTimeSto), F(cmbStoLimTimeU),
    F(m_iTrigStoEdge[0]), F(m_iTrigStoEdge[1]), F(m_iTrigStoEdge[2]), F(m_iTrigStoEdge[3]),
    F(m_KnobInfoTbl[24]), F(m_KnobInfoTbl[25]), F(m_KnobInfoTbl[26]), F(m_KnobInfoTbl[27]),
    F(m_fftInfo.iTrigCH), F(m_PosTbl.iFFT), F(m_PosTbl.iXY), F(m_PosTbl.iSpec),
    F(m_PosTbl.iMainLeft), F(m_PosTbl.iMainTop), F(m_PosTbl.iFFTLeft), F(m_PosTbl.iFFTTop),
    F(m_PosTbl.iXYLeft), F(m_PosTbl.iXYTop), F(m_PosTbl.iSpecLeft), F(m_PosTbl.iSpecTop),
    F(m_iAutoMeasure), F(m_iSensor), F(m_fftInfo.iTrigMode), F(m_fftInfo.iAgeIdx),
    F(m_fftInfo.iFilterType), F(m_fftInfo.iZoom), F(m_fftInfo.idBMaxIdx), F(m_fftInfo.idBMinIdx),
    F(m_chkRepMode), F(cmbTrigSet), F(rdbWaveView),
}};
// clang-format on
#undef F

// Lines written as they are, without the range rule.
bool writtenUnchecked(int line)
{
    return (line >= 32 && line <= 47) || line == 50 || line == 122;
}

// Lines written as the single character "1" or "0".
bool writtenAsFlag(int line)
{
    return line == 51 || line == 78 || line == 90 || line == 121;
}

// Strict decimal integer: optional sign, digits, within 32 bits; nothing else.
bool parseInt32(const QByteArray& s, int32_t* out)
{
    int i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        neg = s[i] == '-';
        ++i;
    }
    if (i == s.size())
        return false;
    // The magnitude is gathered in 64 bits and refused once it passes 2147483648, so a long run of
    // digits cannot overflow. That bound is one above the largest int32_t so that -2147483648 gets
    // through; the check after the sign is applied then refuses +2147483648.
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    if (neg)
        v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    *out = static_cast<int32_t>(v);
    return true;
}

} // namespace

TPrmRecord::TPrmRecord()
{
    for (int line = 1; line < kPrmLineCount; ++line) {
        int32_t v = 0;
        parseInt32(QByteArray(tblPrmDefault[static_cast<size_t>(line)]), &v);
        prmField(*this, line) = prmRangeRule(line, v);
    }
}

int32_t& prmField(TPrmRecord& rec, int line)
{
    Q_ASSERT(line >= 1 && line < kPrmLineCount);
    return kFields[static_cast<size_t>(line)](rec);
}

int32_t prmField(const TPrmRecord& rec, int line)
{
    return prmField(const_cast<TPrmRecord&>(rec), line);
}

bool parsePrmInt(const QByteArray& s, int32_t* out)
{
    return parseInt32(s, out);
}

int32_t prmTextNumber(const QString& text)
{
    // toLatin1 puts a question mark for characters it cannot represent, which the parser refuses,
    // so such text gives 1 just like an empty field or "5 s".
    int32_t v = 0;
    return parseInt32(text.toLatin1(), &v) ? v : 1;
}

void applyPrmLine(TPrmRecord& rec, int line, int32_t value, const PrmReadOptions& opt)
{
    if (line < 1 || line >= kPrmLineCount)
        return;
    if (line >= 90 && line <= 92)
        return;  // the stop-trigger limit always starts unset
    value = prmRangeRule(line, value);
    if ((line == 15 || line == 77 || line == 89) && value == 3 && !opt.superUser)
        value = 2;  // EXT2 only in super-user mode
    if (line == 115)
        value = 0;
    prmField(rec, line) = value;
}

QByteArray formatPrmFile(const TPrmRecord& rec)
{
    QByteArray out;
    out.reserve(1024);
    // A line break inside the name would add a line to the file, and parsePrmText refuses a text
    // of 125 lines.
    QString lang = rec.m_LocaleKind;
    lang.remove(QLatin1Char('\r'));
    lang.remove(QLatin1Char('\n'));
    out += lang.toUtf8();
    out += "\r\n";
    for (int line = 1; line < kPrmLineCount; ++line) {
        int32_t v = prmField(rec, line);
        if (line == 90)
            v = 0;
        else if (!writtenUnchecked(line))
            v = prmRangeRule(line, v);
        if (writtenAsFlag(line))
            out += v != 0 ? "1" : "0";
        else
            out += QByteArray::number(v);
        out += "\r\n";
    }
    return out;
}

bool WritePrmFile(const QString& path, const TPrmRecord& rec, QString* error)
{
    return writeFileReplacing(path, formatPrmFile(rec), error);
}

QList<QByteArray> splitPrmLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.append(text.mid(start, i - start));
            // CR LF counts as one line end; without this skip the LF would add an empty line after
            // each CR LF and the count of 124 would fail.
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool readPrmFileText(const QString& path, QByteArray* text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // One byte beyond the limit tells a longer file; the buffer is only as large as the file.
    *text = file.read(std::min(file.size(), kPrmMaxFileSize) + 1);
    // A file of 65536 bytes passes; one of 70000 is read up to 65537 bytes and refused by the size
    // test. The buffer is filled in both cases, so a caller must look at the result before using
    // it.
    return file.error() == QFileDevice::NoError && text->size() <= kPrmMaxFileSize;
}

PrmParseResult parsePrmText(const QByteArray& text, int mode, TPrmRecord& rec, const PrmReadOptions& opt)
{
    PrmParseResult res;
    const QList<QByteArray> lines = splitPrmLines(text);
    res.lineCount = static_cast<int>(lines.size());
    // The count is tested before anything is stored, so a wrong number of lines leaves the record
    // as it was and badLine at -1.
    if (lines.size() != kPrmLineCount)
        return res;
    if (mode == 0)
        rec.m_LocaleKind = QString::fromUtf8(lines[0]);
    for (int line = 1; line < kPrmLineCount; ++line) {
        int32_t v = 0;
        if (!parseInt32(lines[line], &v)) {
            res.badLine = line;
            return res;
        }
        applyPrmLine(rec, line, v, opt);
        res.appliedLines = line;
    }
    res.ok = true;
    return res;
}

PrmLoadResult LoadPrmFile(const QString& path, int mode, TPrmRecord& rec, const PrmReadOptions& opt)
{
    PrmLoadResult res;
    if (!QFile::exists(path))
        return res;
    res.fileFound = true;
    // A held settings file returns here with the record untouched, before the time base reset and
    // the deletion below. Mode 1 skips this test, so checking the lock of an import file is left
    // to the caller.
    if (mode == 0 && chkFileLock(path, 0)) {
        res.prmFRight = false;
        res.errMsg = MsgIds::SettingsHeldAtStart.number();
        return res;
    }
    rec.cmbSamp = 0;

    QByteArray text;
    if (readPrmFileText(path, &text))
        res.parse = parsePrmText(text, mode, rec, opt);
    // A failed or oversized read never reaches parsePrmText and leaves parse.ok at its default
    // false, so it is handled like damaged text, with lineCount 0.
    if (!res.parse.ok) {
        res.prmFRight = false;
        res.errMsg = mode == 0 ? MsgIds::SettingsDamaged.number() : MsgIds::SettingsImportDamaged.number();
        if (mode == 0)
            res.deleted = QFile::remove(path);
    }
    return res;
}

} // namespace varnelta
