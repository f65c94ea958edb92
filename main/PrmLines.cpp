/*
 * Converts settings between an array of numbered lines and the record that the file reader and
 * writer work on. Loading turns the lines into a record, reads the file over it and converts back;
 * writing needs only the first conversion.
 */
#include "PrmLines.h"

#include "PrmFile.h"

namespace varnelta::mainwin {

namespace {

PrmLines fromRecord(const TPrmRecord& rec)
{
    PrmLines l;
    l.language = rec.m_LocaleKind;
    for (int line = 1; line < kPrmLineCount; ++line) l[line] = prmField(rec, line);
    return l;
}

TPrmRecord toRecord(const PrmLines& l)
{
    TPrmRecord rec;
    rec.m_LocaleKind = l.language;
    for (int line = 1; line < kPrmLineCount; ++line) prmField(rec, line) = l[line];
    return rec;
}

}  // namespace

PrmLines::PrmLines()
{
    const TPrmRecord rec;
    language = rec.m_LocaleKind;
    for (int line = 1; line < kPrmLineCount; ++line) v[static_cast<size_t>(line)] = prmField(rec, line);
}

PrmLoadOutcome loadPrmLines(const QString& path, int mode, PrmLines& lines, bool superUser)
{
    // The record starts from the caller's values, so fields the reader leaves alone come back
    // unchanged.
    TPrmRecord rec = toRecord(lines);
    PrmReadOptions opt;
    opt.superUser = superUser;
    const PrmLoadResult res = LoadPrmFile(path, mode, rec, opt);
    PrmLoadOutcome out;
    out.fileFound = res.fileFound;
    out.prmFRight = res.prmFRight;
    out.errMsg = res.errMsg;
    out.appliedLines = res.parse.appliedLines;
    const QString language = lines.language;
    lines = fromRecord(rec);
    // Any mode but 0 keeps the language the caller had, whatever the file says.
    if (mode != 0) lines.language = language;
    return out;
}

bool writePrmLines(const QString& path, const PrmLines& lines, QString* error)
{
    return WritePrmFile(path, toRecord(lines), error);
}

}  // namespace varnelta::mainwin
