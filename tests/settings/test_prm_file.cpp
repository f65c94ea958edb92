#include "DefaultSettings.h"
#include "FileLock.h"
#include "FileSizeLimit.h"
#include "PrmFile.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace varnelta;

namespace {

using testfiles::readAll;
using testfiles::writeFile;

// The default settings text with some lines replaced.
QByteArray settingsText(std::initializer_list<std::pair<int, QByteArray>> changes = {},
                        const QByteArray& eol = "\r\n")
{
    QList<QByteArray> lines{"English"};
    for (int i = 1; i < kPrmLineCount; ++i)
        lines << QByteArray(tblPrmDefault[i]);
    for (const auto& [line, text] : changes)
        lines[line] = text;
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l + eol;
    return out;
}

// A record whose fields all differ from the defaults and stay in range.
TPrmRecord unusualRecord()
{
    TPrmRecord r;
    r.m_LocaleKind = QStringLiteral("Japanese");
    for (int line = 1; line < kPrmLineCount; ++line) {
        const TPrmRange& range = tblPrmRange[line];
        int32_t& f = prmField(r, line);
        if (range.flag != 0)
            f = -40 - line;  // window positions are not checked
        else if (range.max > range.min)
            f = f == range.max ? range.min : range.max;
    }
    // The value 3 survives reading only with superUser set, which the round trip therefore passes.
    r.cmbTrigCH = r.cmbStartTCH = r.cmbStopTCH = 3;
    r.m_fftInfo.iTrigMode = 0;  // always read as 0
    return r;
}

} // namespace

TEST(PrmFile, DefaultRecordIsTheFreshFileAfterTheRangeRule)
{
    const TPrmRecord r;
    EXPECT_EQ(r.imgOfsCH1Top, 139);
    EXPECT_EQ(r.imgTrigTLeft, 337);
    EXPECT_EQ(r.cmbCh1V, 7);
    EXPECT_EQ(r.m_iLVPos, 128);
    EXPECT_EQ(r.cmbDAQPat, 0) << "the default -1 of line 74 reads as its minimum";
    EXPECT_EQ(r.m_iDispWave, 2);
    EXPECT_EQ(r.m_iAutoMeasure, 3);
    EXPECT_EQ(r.fftKnob[3], (TKnobPos{563, 381}));
    EXPECT_EQ(r.specKnob[2], (TKnobPos{559, 4}));
    EXPECT_EQ(r.m_KnobInfoTbl[kPrmKnobCH2 + 7], 267);
    EXPECT_EQ(r.m_KnobInfoTbl[kPrmKnobStoLV + 2], 628);
    EXPECT_EQ(r.m_fftInfo.idBMinIdx, 4);
    EXPECT_EQ(r.txtMeasTimeSto, 1);

    for (int line = 1; line < kPrmLineCount; ++line) {
        const TPrmRange& range = tblPrmRange[line];
        if (range.flag == 0 && line != 74) {
            const int32_t v = QByteArray(tblPrmDefault[line]).toInt();
            EXPECT_TRUE(v >= range.min && v <= range.max) << "default of line " << line;
        }
    }
}

TEST(PrmFile, RangeRuleReplacesOutOfRangeValuesByTheMinimum)
{
    struct Case {
        int line;
        int32_t value, expected;
    };
    for (const Case& c : {Case{9, 30, 0}, Case{9, 22, 22}, Case{114, 9, 0}, Case{1, 300, 12}, Case{1, -5, 12},
                          Case{74, -1, 0}, Case{72, -1, -1}, Case{75, 86400001, 1}, Case{50, 386, 11},
                          Case{105, -99999, -99999}, Case{112, 123456, 123456}, Case{0, 77, 77}}) {
        EXPECT_EQ(prmRangeRule(c.line, c.value), c.expected) << "line " << c.line << " value " << c.value;
        TPrmRecord r;
        if (c.line > 0) {
            applyPrmLine(r, c.line, c.value, {});
            EXPECT_EQ(prmField(r, c.line), c.expected) << "applied line " << c.line;
        }
    }
}

TEST(PrmFile, ApplyRulesOfReading)
{
    TPrmRecord r;
    for (int line : {15, 77, 89}) {
        applyPrmLine(r, line, 3, {.superUser = false});
        EXPECT_EQ(prmField(r, line), 2) << "EXT2 becomes EXT without super-user mode, line " << line;
        // The same record is used again, so this also shows that a 2 forced by the first call does
        // not stick.
        applyPrmLine(r, line, 3, {.superUser = true});
        EXPECT_EQ(prmField(r, line), 3) << line;
    }
    applyPrmLine(r, 90, 1, {});
    applyPrmLine(r, 91, 500, {});
    applyPrmLine(r, 92, 2, {});
    EXPECT_EQ(r.ChkSetStoLimit, 0);
    EXPECT_EQ(r.txtMeasTimeSto, 1);
    EXPECT_EQ(r.cmbStoLimTimeU, 0);
    applyPrmLine(r, 115, 1, {});
    EXPECT_EQ(r.m_fftInfo.iTrigMode, 0);
    applyPrmLine(r, 0, 5, {});    // ignored
    applyPrmLine(r, 124, 5, {});  // ignored
    EXPECT_EQ(prmTextNumber("250"), 250);
    // This conversion accepts what a file may not contain: 1.5 and an empty text both give 1 here,
    // while parsePrmText reports such a line as bad.
    EXPECT_EQ(prmTextNumber("1.5"), 1);
    EXPECT_EQ(prmTextNumber(""), 1);
}

TEST(PrmFile, EveryLineHasItsOwnField)
{
    TPrmRecord r;
    // All fields are filled before the first is read back. In a single loop each value would be
    // checked right after its own write, and two lines sharing a field would go unnoticed.
    for (int line = 1; line < kPrmLineCount; ++line)
        prmField(r, line) = 100000 + line;
    for (int line = 1; line < kPrmLineCount; ++line)
        EXPECT_EQ(prmField(r, line), 100000 + line) << "line " << line << " shares its field";
}

TEST(PrmFile, WriteFormat)
{
    TPrmRecord r;
    r.m_LocaleKind = QStringLiteral("Deutsch");
    r.cmbSamp = 30;              // out of range: written as 0
    r.fftKnob[0].left = 999;     // lines 32..47 are written as they are
    r.specKnob[3].top = -7;
    r.m_fftInfo.iTrigPos = 1000; // line 50 too
    r.cmbTrigSet = 5;            // and line 122
    r.ChkSetStoLimit = 1;        // line 90 is always "0"
    r.m_fftInfo.iTrigON = 1;
    r.m_PosTbl.iMainLeft = -300; // not checked
    const QByteArray text = formatPrmFile(r);
    ASSERT_TRUE(text.endsWith("\r\n"));
    // Without dropping the final line break, split would return one more, empty entry. The last
    // line thereby loses its carriage return too, which is why the loop below stops before it and
    // the lambda chops only where one is present.
    const QList<QByteArray> lines = text.chopped(2).split('\n');
    ASSERT_EQ(lines.size(), kPrmLineCount);
    for (const QByteArray& l : lines.mid(0, kPrmLineCount - 1))
        EXPECT_TRUE(l.endsWith('\r'));
    // Gives line n without its carriage return, whether or not it is the last line.
    auto line = [&](int n) { return lines[n].endsWith('\r') ? lines[n].chopped(1) : lines[n]; };
    EXPECT_EQ(line(0), "Deutsch");
    EXPECT_EQ(line(9), "0");
    EXPECT_EQ(line(32), "999");
    EXPECT_EQ(line(47), "-7");
    EXPECT_EQ(line(50), "1000");
    EXPECT_EQ(line(122), "5");
    EXPECT_EQ(line(90), "0");
    EXPECT_EQ(line(51), "1");
    // The default record already holds 0 here, so the -1 of the fresh file is not written back.
    EXPECT_EQ(line(74), "0");
    EXPECT_EQ(line(105), "-300");
    EXPECT_EQ(line(123), "0");

    r.m_LocaleKind = QStringLiteral("Bad\r\nName");
    EXPECT_TRUE(formatPrmFile(r).startsWith("BadName\r\n139\r\n"));
    EXPECT_EQ(splitPrmLines(formatPrmFile(r)).size(), kPrmLineCount) << "a line break in the name must not add lines";
}

TEST(PrmFile, RoundTripKeepsEveryAppliedLine)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("PRM.vqz");
    const TPrmRecord written = unusualRecord();
    ASSERT_TRUE(WritePrmFile(path, written));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"PRM.vqz"}))
        << "no temporary file left behind";

    TPrmRecord read;
    // superUser is needed because the record holds 3 in its trigger channels, which would
    // otherwise be read as 2.
    const PrmLoadResult res = LoadPrmFile(path, 0, read, {.superUser = true});
    ASSERT_TRUE(res.prmFRight);
    EXPECT_EQ(res.errMsg, 0);
    EXPECT_EQ(res.parse.appliedLines, 123);
    TPrmRecord expected = written;
    expected.ChkSetStoLimit = TPrmRecord().ChkSetStoLimit;  // lines 90..92 are never applied
    expected.txtMeasTimeSto = TPrmRecord().txtMeasTimeSto;
    expected.cmbStoLimTimeU = TPrmRecord().cmbStoLimTimeU;
    EXPECT_EQ(read, expected);
    EXPECT_EQ(read.m_LocaleKind, "Japanese");

    // Writing what was read gives the same text again, apart from lines 90..92.
    EXPECT_EQ(formatPrmFile(read), formatPrmFile(expected));
}

TEST(PrmFile, FreshFileOfTheLanguageDialogLoads)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("PRM.vqz");
    ASSERT_TRUE(writeDefaultSettingsFile(path, "English", SettingsProgram::Main));
    EXPECT_EQ(readAll(path), settingsText());
    TPrmRecord r;
    r.cmbDAQPat = 3;
    ASSERT_TRUE(LoadPrmFile(path, 0, r, {}).prmFRight);
    TPrmRecord expected;
    expected.m_LocaleKind = "English";
    EXPECT_EQ(r, expected);
}

TEST(PrmFile, DamagedFiles)
{
    // The language alone uses up the permitted file size, so the other lines push the file over
    // it.
    QByteArray longLanguage(kPrmMaxFileSize, 'x');
    QByteArray binary;
    for (int i = 0; i < 4000; ++i)
        binary += char((i * 37) & 0xff);
    const QByteArray valid = settingsText();
    struct Case {
        const char* name;
        QByteArray text;
        int badLine;  // -1: wrong line count
    };
    // The first entry cuts off the last line, which is a 0. In the last entry the literal is split
    // so that the 6 does not become part of the octal escape, and the length 3 keeps the bytes
    // after the NUL.
    const Case cases[] = {
        {"123 lines", valid.left(valid.lastIndexOf("0\r\n")), -1},
        {"125 lines", valid + "0\r\n", -1},
        {"trailing empty line", valid + "\r\n", -1},
        {"empty file", QByteArray(), -1},
        {"truncated", valid.left(400), -1},
        {"binary", binary, -1},
        {"language line too long", settingsText({{0, longLanguage}}), -1},
        {"word on line 50", settingsText({{50, "abc"}}), 50},
        {"space after a number", settingsText({{9, "5 "}}), 9},
        {"hexadecimal", settingsText({{3, "0x10"}}), 3},
        {"decimal point", settingsText({{75, "1.5"}}), 75},
        {"beyond 32 bits", settingsText({{105, "2147483648"}}), 105},
        {"empty line", settingsText({{123, ""}}), 123},
        {"NUL in a number", settingsText({{7, QByteArray("8\0" "6", 3)}}), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        // Two copies are needed, because loading the first one as the settings file deletes it.
        const QString prm = tmp.filePath("PRM.vqz"), osc = tmp.filePath("x.osc");
        writeFile(prm, c.text);
        writeFile(osc, c.text);

        TPrmRecord r;
        r.cmbSamp = 5;
        PrmLoadResult res = LoadPrmFile(prm, 0, r, {});
        EXPECT_FALSE(res.prmFRight);
        EXPECT_EQ(res.errMsg, 101);
        EXPECT_TRUE(res.deleted);
        EXPECT_FALSE(QFile::exists(prm)) << "a damaged settings file is deleted";
        EXPECT_EQ(res.parse.badLine, c.badLine);

        TPrmRecord imp;
        imp.m_LocaleKind = "Keep";
        imp.cmbSamp = 5;
        imp.m_iSensor = 4;
        res = LoadPrmFile(osc, 1, imp, {});
        EXPECT_FALSE(res.prmFRight);
        EXPECT_EQ(res.errMsg, 104);
        EXPECT_FALSE(res.deleted);
        EXPECT_TRUE(QFile::exists(osc)) << "an import file is never deleted";
        EXPECT_EQ(imp.m_LocaleKind, "Keep");
        // The line count is checked before any line is applied, so the sensor keeps its 4; only
        // the time base has already gone from 5 to 0.
        if (c.badLine < 0) {
            EXPECT_EQ(res.parse.appliedLines, 0);
            EXPECT_EQ(imp.m_iSensor, 4);
            EXPECT_EQ(imp.cmbSamp, 0) << "the time base index is reset before reading";
        } else {
            EXPECT_EQ(res.parse.appliedLines, c.badLine - 1) << "lines before the bad line stay applied";
        }
    }
}

TEST(PrmFile, AcceptedLineEndingsAndSigns)
{
    TPrmRecord r;
    QByteArray lf = settingsText({{9, "+5"}, {105, "-2147483648"}}, "\n");
    EXPECT_TRUE(parsePrmText(lf, 0, r, {}).ok);
    EXPECT_EQ(r.cmbSamp, 5);
    // The smallest 32-bit value is still accepted, while 2147483648, one above the largest, counts
    // as damage.
    EXPECT_EQ(r.m_PosTbl.iMainLeft, INT32_MIN);
    lf.chop(1); // no line break after the last line
    EXPECT_TRUE(parsePrmText(lf, 0, r, {}).ok);
    EXPECT_TRUE(parsePrmText(settingsText({}, "\r"), 0, r, {}).ok);
    // A carriage return with its line feed is one break, and an empty line in the middle counts. A
    // break at the very end starts no further line, so "a\n" is a single line.
    EXPECT_EQ(splitPrmLines("a\r\n\r\nb").size(), 3);
    EXPECT_EQ(splitPrmLines("a\n").size(), 1);
}

TEST(PrmFile, HeldOrMissingSettingsFile)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("PRM.vqz");
    TPrmRecord r;
    r.cmbSamp = 9;
    PrmLoadResult res = LoadPrmFile(path, 0, r, {});
    EXPECT_FALSE(res.fileFound);
    // A missing file counts as success, so prmFRight alone does not tell that anything was read;
    // fileFound does.
    EXPECT_TRUE(res.prmFRight);
    EXPECT_EQ(r.cmbSamp, 9) << "a missing file leaves the built-in values";

    writeFile(path, settingsText({{9, "4"}}));
    {
        HeldFile other(path);
        ASSERT_TRUE(other.isHeld());
        res = LoadPrmFile(path, 0, r, {});
        // A held file is a failure of its own with error 6: unlike a damaged one it is not
        // deleted, and the record stays untouched, time base included.
        EXPECT_FALSE(res.prmFRight);
        EXPECT_EQ(res.errMsg, 6);
        EXPECT_EQ(r.cmbSamp, 9);
        EXPECT_TRUE(QFile::exists(path));
    }
    res = LoadPrmFile(path, 0, r, {});
    EXPECT_TRUE(res.prmFRight);
    EXPECT_EQ(r.cmbSamp, 4);
}

TEST(PrmFile, WriteFailureLeavesThePreviousFile)
{
    QTemporaryDir tmp;
    QString error;
    EXPECT_FALSE(WritePrmFile(tmp.filePath("missing/PRM.vqz"), TPrmRecord(), &error));
    EXPECT_FALSE(error.isEmpty());

    // A folder in the way of the target: the folder stays, nothing half written appears.
    const QString dirTarget = tmp.filePath("PRM.vqz");
    ASSERT_TRUE(QDir().mkdir(dirTarget));
    EXPECT_FALSE(WritePrmFile(dirTarget, TPrmRecord(), &error));
    EXPECT_TRUE(QFileInfo(dirTarget).isDir());

    // A write that fails half way: the file-size limit stops the new contents after 64 bytes
    // (also for root). The previous file stays whole and no temporary file is left beside it.
    QTemporaryDir folder;
    const QString path = folder.filePath("PRM.vqz");
    const QByteArray previous = settingsText({{9, "4"}});
    writeFile(path, previous);
    TPrmRecord changed;
    changed.cmbSamp = 12;
    // The earlier failures left a text here; cleared, it can only be filled again by the write
    // below.
    error.clear();
    bool written = true;
    {
        // The limit ends with this block, which the final write depends on.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.active());
        written = WritePrmFile(path, changed, &error);
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), previous);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"PRM.vqz"});
    // Without the limit the same write replaces the file.
    EXPECT_TRUE(WritePrmFile(path, changed, &error));
    EXPECT_EQ(readAll(path), formatPrmFile(changed));
}

TEST(DefaultSettings, FilesOfEveryProgram)
{
    QTemporaryDir tmp;
    struct Case {
        SettingsProgram program;
        const char* file;
        int lines;
    };
    // The line counts include the language: 124 is the language and 123 numbers, 21 is the
    // language and 20 numbers, and the last program's file has the language alone.
    for (const Case& c : {Case{SettingsProgram::Main, "PRM.vqz", 124}, Case{SettingsProgram::Analyzer, "param.vqz", 21},
                          Case{SettingsProgram::PointDetector, "paramPD.vqz", 21},
                          Case{SettingsProgram::Maintenance, "PRMMainte.vqz", 1}}) {
        EXPECT_EQ(settingsFileName(c.program), c.file);
        const QString path = tmp.filePath(c.file);
        ASSERT_TRUE(writeDefaultSettingsFile(path, QStringLiteral("日本語"), c.program));
        const QList<QByteArray> lines = splitPrmLines(readAll(path));
        ASSERT_EQ(lines.size(), c.lines) << c.file;
        // A name outside ASCII shows that the language line is stored as UTF-8.
        EXPECT_EQ(QString::fromUtf8(lines[0]), QStringLiteral("日本語"));
        EXPECT_TRUE(readAll(path).endsWith("\r\n"));
    }
    EXPECT_EQ(defaultSettingsLines(SettingsProgram::Analyzer).join(""), "00000000000000001000");
    QString error;
    EXPECT_FALSE(writeDefaultSettingsFile(tmp.filePath("no/dir/PRM.vqz"), "English", SettingsProgram::Main, &error));
    EXPECT_FALSE(error.isEmpty());
}
