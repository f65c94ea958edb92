// The Data Analyzer's settings files: "param.vqz" (21 lines) and "ex_param.vqz" (INI).

#include "AnalyzerSettings.h"
#include "DefaultSettings.h"
#include "FileLock.h"
#include "PlaybackFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace varnelta;

namespace {

// A file that cannot be opened looks the same as an empty one, so tests that care about the
// difference ask QFile::exists().
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A "param.vqz" text from its 21 lines.
QByteArray paramText(const QList<QByteArray>& lines)
{
    // join() puts breaks only between the lines; the last line needs its own, so that 21 lines end
    // in 21 breaks.
    return lines.join("\r\n") + "\r\n";
}

// The 21 lines of a file that reads as a known record (values inside every range).
QList<QByteArray> knownLines()
{
    // Line n of the file is entry n - 1, which is how the tests replace a single line. The cursor
    // positions and levels all differ, so two fields read in the wrong order cannot go unnoticed.
    return {"Deutsch",
            "10", "20", "30", "40",      // CH1 X1, X2, Y1, Y2
            "50", "60", "70", "80",      // CH2 X1, X2, Y1, Y2
            "1",                         // cursor channel
            "90", "100",                 // trigger levels CH1, CH2
            "1", "2",                    // trigger channel, mode
            "-1",                        // trigger search (ignored)
            "-1",                        // TrigDispFg
            "3", "250", "2",             // speed, counter, edge
            "-1", "0"};                  // CH1, CH2 displayed
}

// Gives each test a temporary folder of its own, removed with the fixture. The file does not exist
// until the test writes it.
class AnalyzerParamFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("param.vqz")); }
};

} // namespace

TEST(AnalyzerParam, DefaultFileOfTheLanguageDialogReadsAsTheDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(settingsFileName(SettingsProgram::Analyzer));
    ASSERT_TRUE(writeDefaultSettingsFile(path, QStringLiteral("English"), SettingsProgram::Analyzer));

    TAnalyzerParam rec;
    // Values other than the defaults go in first, so a load that leaves fields untouched would be
    // caught.
    rec.CurPos[0][kCurX1] = 77;
    rec.TrigCount = 5;
    rec.dispCH1 = true;
    const TAnalyzerParamLoad load = LoadParamFile(path, rec);
    EXPECT_TRUE(load.ok);
    EXPECT_TRUE(load.fileFound);
    EXPECT_EQ(load.errMsg, 0);
    // All cursors and levels 0, AUTO, speed index 0, counter 1, edge RISE, no channel displayed.
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(rec.CurPos[ch][k], 0) << ch << "," << k;
    EXPECT_EQ(rec.TrigModeKind, 0);
    EXPECT_EQ(rec.speedIndex, 0);
    EXPECT_EQ(rec.TrigCount, 1);
    EXPECT_EQ(rec.TrigKind, 0);
    EXPECT_FALSE(rec.dispCH1);
    EXPECT_FALSE(rec.dispCH2);
    // A load that succeeds must leave the file in place; only a damaged one is deleted.
    EXPECT_TRUE(QFile::exists(path));
}

TEST(AnalyzerParam, EveryLineGoesToItsField)
{
    TAnalyzerParam rec;
    ASSERT_TRUE(ReadPrmFile(paramText(knownLines()), rec));
    EXPECT_EQ(rec.CurPos[0], (std::array<int32_t, 5>{10, 20, 30, 40, 90}));
    EXPECT_EQ(rec.CurPos[1], (std::array<int32_t, 5>{50, 60, 70, 80, 100}));
    EXPECT_EQ(rec.CursorCH, 1);
    EXPECT_EQ(rec.TrigCH, 1);
    EXPECT_EQ(rec.TrigModeKind, 2);
    EXPECT_FALSE(rec.TrigSerchFg);  // a trigger-search line of -1 still starts with the search off
    EXPECT_TRUE(rec.TrigDispFg);
    EXPECT_EQ(rec.speedIndex, 3);
    EXPECT_EQ(rec.TrigCount, 250);
    EXPECT_EQ(rec.TrigKind, 2);
    EXPECT_TRUE(rec.dispCH1);
    EXPECT_FALSE(rec.dispCH2);
    EXPECT_EQ(rec.m_LocaleKind, QStringLiteral("English"));  // the language line is not read here
}

TEST(AnalyzerParam, LinesAreClampedAtBothEnds)
{
    struct Case {
        int line;            // 1-based
        QByteArray text;
        int32_t expected;
    };
    // Finds the field that a line of the file fills, so that one table can check them all.
    const auto field = [](const TAnalyzerParam& r, int line) -> int32_t {
        switch (line) {
        case 2: return r.CurPos[0][kCurX1];
        case 3: return r.CurPos[0][kCurX2];
        case 4: return r.CurPos[0][kCurY1];
        case 9: return r.CurPos[1][kCurY2];
        case 10: return r.CursorCH;
        case 11: return r.CurPos[0][kCurTrigLevel];
        case 12: return r.CurPos[1][kCurTrigLevel];
        case 13: return r.TrigCH;
        case 14: return r.TrigModeKind;
        case 17: return r.speedIndex;
        case 18: return r.TrigCount;
        case 19: return r.TrigKind;
        }
        // Without this, a table row for a line that has no case would compare against 0 and could
        // pass by chance.
        ADD_FAILURE() << "no field for line " << line;
        return 0;
    };
    const Case cases[] = {
        {2, "5000", 1023}, {2, "-2", -1}, {2, "-1", -1}, {3, "1023", 1023}, {3, "1024", 1023},
        {4, "258", 257}, {4, "257", 257}, {4, "-1", 0}, {9, "99999", 257},
        {10, "2", 1}, {10, "-1", 0}, {11, "300", 257}, {12, "-40", 0},
        {13, "5", 1}, {13, "-3", 0}, {14, "3", 2}, {14, "-1", 0},
        {17, "6", 5}, {17, "-1", 0}, {17, "5", 5},
        {18, "0", 1}, {18, "-7", 1}, {18, "9999999", 9999999}, {18, "10000000", 9999999},
        {19, "3", 2}, {19, "-2", 0},
        // Integer lines that are not numbers read as 0 (then clamped).
        {2, "abc", 0}, {18, "", 1}, {17, "2.5", 0}, {13, "99999999999", 0},
    };
    for (const Case& c : cases) {
        QList<QByteArray> lines = knownLines();
        lines[c.line - 1] = c.text;
        TAnalyzerParam rec;
        ASSERT_TRUE(ReadPrmFile(paramText(lines), rec)) << "line " << c.line << " " << c.text.data();
        EXPECT_EQ(field(rec, c.line), c.expected) << "line " << c.line << " " << c.text.data();
    }
}

TEST(AnalyzerParam, BooleanLines)
{
    struct Case {
        QByteArray text;
        bool ok;
        bool value;
    };
    // A whole number is true unless it is 0, and the words true and false are taken in upper or
    // lower case. Nothing is trimmed, so " 1" fails. Unlike an integer line, which falls back to
    // 0, a boolean line that cannot be read makes the whole file fail.
    const Case cases[] = {{"0", true, false}, {"-1", true, true}, {"1", true, true},
                          {"7", true, true}, {"True", true, true}, {"FALSE", true, false},
                          {"false", true, false}, {"yes", false, false}, {"", false, false},
                          {"1.0", false, false}, {" 1", false, false}};
    for (const Case& c : cases) {
        for (int line : {16, 20, 21}) {
            QList<QByteArray> lines = knownLines();
            lines[line - 1] = c.text;
            TAnalyzerParam rec;
            // Starts at a value that is no line number, so the check below proves that the failing
            // line was reported.
            int bad = -1;
            EXPECT_EQ(ReadPrmFile(paramText(lines), rec, &bad), c.ok) << line << " " << c.text.data();
            if (!c.ok) {
                EXPECT_EQ(bad, line);
                EXPECT_EQ(rec, TAnalyzerParam{}) << "a damaged file changes nothing";
                continue;
            }
            const bool got = line == 16 ? rec.TrigDispFg : line == 20 ? rec.dispCH1 : rec.dispCH2;
            EXPECT_EQ(got, c.value) << line << " " << c.text.data();
        }
    }
    // Line 15 is not read: any text there is fine.
    QList<QByteArray> lines = knownLines();
    lines[14] = "yes";
    TAnalyzerParam rec;
    EXPECT_TRUE(ReadPrmFile(paramText(lines), rec));
}

TEST_F(AnalyzerParamFile, DamagedFileIsReportedAndDeleted)
{
    QList<QByteArray> yes = knownLines();
    yes[15] = "yes";
    const QList<QByteArray> twenty = knownLines().mid(0, 20);
    // Four kinds of damage: a boolean line that cannot be read, one line too few, an empty file,
    // and 71680 digits without a single break.
    const QByteArray cases[] = {paramText(yes), paramText(twenty), QByteArray(),
                                QByteArray(70 * 1024, '1')};
    for (const QByteArray& text : cases) {
        playbacktest::writeFile(path(), text);
        TAnalyzerParam rec;
        rec.TrigCount = 42;
        const TAnalyzerParamLoad load = LoadParamFile(path(), rec);
        EXPECT_FALSE(load.ok);
        EXPECT_EQ(load.errMsg, 101);
        // The damaged file is removed, so the next load finds no file, which counts as success and
        // keeps the values in the record.
        EXPECT_TRUE(load.deleted);
        EXPECT_FALSE(QFile::exists(path()));
        EXPECT_EQ(rec.TrigCount, 42);
    }
}

TEST_F(AnalyzerParamFile, MissingAndHeldFiles)
{
    TAnalyzerParam rec;
    rec.speedIndex = 4;
    TAnalyzerParamLoad load = LoadParamFile(path(), rec);
    // A missing file is no error: ok is true, and only fileFound tells that the record was not
    // filled.
    EXPECT_TRUE(load.ok);
    EXPECT_FALSE(load.fileFound);
    EXPECT_EQ(rec.speedIndex, 4);

    const QByteArray text = paramText(knownLines());
    playbacktest::writeFile(path(), text);
    {
        // The inner block limits how long the file is held. It must be released before the check
        // after the block can read the file.
        HeldFile other(path());
        ASSERT_TRUE(other.isHeld());
        load = LoadParamFile(path(), rec);
        EXPECT_FALSE(load.ok);
        EXPECT_EQ(load.errMsg, 6);
        // A held file may be perfectly good, so it is reported with its own number, 6, and not
        // deleted like a damaged one.
        EXPECT_FALSE(load.deleted);
        EXPECT_EQ(rec.speedIndex, 4);

        // Held at close: warning 5 and nothing written.
        TAnalyzerParam changed;
        changed.speedIndex = 1;
        const PrmMessage m = SaveParamFile(path(), changed);
        EXPECT_EQ(m.kind, PrmMessage::Kind::Alert);
        EXPECT_EQ(m.id, 5);
    }
    // The old bytes are all there, so the refused save did not even empty the file.
    EXPECT_EQ(readAll(path()), text);
}

TEST_F(AnalyzerParamFile, WritesTheClampedLinesAndKeepsThemInTheRecord)
{
    TAnalyzerParam rec;
    rec.m_LocaleKind = QStringLiteral("日本語");
    // The entries lie beyond both ends of their ranges: 5000 and -9 for X, 300 and -1 for Y, 258
    // for the level.
    rec.CurPos[0] = {5000, -9, 300, -1, 258};
    rec.CurPos[1] = {1023, -1, 257, 0, 12};
    rec.CursorCH = 3;
    rec.TrigCH = -1;
    rec.TrigModeKind = 9;
    rec.TrigSerchFg = true;
    rec.TrigDispFg = false;
    rec.speedIndex = 8;
    rec.TrigCount = 0;
    rec.TrigKind = -4;
    rec.dispCH1 = true;
    rec.dispCH2 = true;
    const PrmMessage m = SaveParamFile(path(), rec);
    EXPECT_EQ(m.kind, PrmMessage::Kind::None);
    // The language name is written as UTF-8 and booleans as -1 or 0. The levels 257 and 12 follow
    // the cursor channel, not the cursor positions they share an array with.
    const QByteArray expected = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\n"
                                "1023\r\n-1\r\n257\r\n0\r\n"
                                "1023\r\n-1\r\n257\r\n0\r\n"
                                "1\r\n257\r\n12\r\n0\r\n2\r\n-1\r\n0\r\n5\r\n1\r\n0\r\n-1\r\n-1\r\n";
    EXPECT_EQ(readAll(path()), expected);
    // Saving clamps the caller's record as well, so after the call the record and the file hold
    // the same values. A caller that needs the unclamped values has to copy them first.
    EXPECT_EQ(rec.CurPos[0], (std::array<int32_t, 5>{1023, -1, 257, 0, 257}));
    EXPECT_EQ(rec.CursorCH, 1);
    EXPECT_EQ(rec.TrigCount, 1);
    EXPECT_EQ(rec.speedIndex, 5);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also
    // show.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden) == QStringList{"param.vqz"})
        << "no temporary file is left";

    // The counter's upper end.
    rec.TrigCount = 10000000;
    SaveParamFile(path(), rec);
    EXPECT_TRUE(readAll(path()).contains("\r\n9999999\r\n"));
}

TEST_F(AnalyzerParamFile, RoundTripKeepsEveryField)
{
    TAnalyzerParam rec;
    rec.m_LocaleKind = QStringLiteral("Deutsch");
    // The positions include both ends of the X and Y ranges, which a save must leave as they are.
    rec.CurPos[0] = {-1, 1023, 0, 257, 128};
    rec.CurPos[1] = {512, 3, 200, 17, 256};
    rec.CursorCH = 1;
    rec.TrigCH = 1;
    rec.TrigModeKind = 1;
    rec.TrigDispFg = true;
    rec.speedIndex = 4;
    rec.TrigCount = 9999999;
    rec.TrigKind = 1;
    rec.dispCH1 = false;
    rec.dispCH2 = true;
    const TAnalyzerParam saved = rec;
    ASSERT_EQ(SaveParamFile(path(), rec).kind, PrmMessage::Kind::None);
    // All values are inside their ranges, so the clamping done by the save must change nothing.
    EXPECT_EQ(rec, saved);

    TAnalyzerParam back;
    back.m_LocaleKind = QStringLiteral("Deutsch");  // the message table reads the language line
    ASSERT_TRUE(LoadParamFile(path(), back).ok);
    EXPECT_EQ(back, saved);
}

TEST_F(AnalyzerParamFile, FailedWriteIsReportedAndLeavesTheOldFile)
{
    // The parent folders do not exist, and saving does not create them, so the write has to fail.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/param.vqz"));
    TAnalyzerParam rec;
    const PrmMessage m = SaveParamFile(missing, rec);
    EXPECT_EQ(m.kind, PrmMessage::Kind::Alert);
    EXPECT_EQ(m.id, 5);
    // Number 5 is also used for a held file; for a failed write a detail text must come with it.
    EXPECT_FALSE(m.detail.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
}

// ---- "ex_param.vqz" --------------------------------------------------------------------------

namespace {

// Screen width, screen height and the width of the main window. The limits in PositionChecks
// follow from them: 1920 - 20 = 1900, 1080 - 30 = 1050 and 20 - 1108 = -1088.
const TAnalyzerScreen kScreen{1920, 1080, 1108};

// Builds the three sections in the order in which the program writes them. Several keys for one
// section are passed as one text with their own breaks; an empty argument leaves a section without
// keys.
QByteArray exText(const QByteArray& window, const QByteArray& device, const QByteArray& fft)
{
    return "[Window state]\r\n" + window + "\r\n[Attached device]\r\n" + device
           + "\r\n[FFT viewer]\r\n" + fft + "\r\n";
}

} // namespace

TEST(AnalyzerExParam, ValuesDefaultsAndRanges)
{
    TAnalyzerExParam ex = parseAnalyzerExParam(
        exText("MainLeft=100\r\nMainTop=50\r\nFFTLeft=300\r\nFFTTop=200\r\nXYLeft=400\r\nXYTop=250",
               "deviceIndex=4", "WindowFunc=3\r\nFilter=1\r\nMinCmbIndex=2\r\nMaxCmbIndex=6"),
        kScreen);
    // The first six numbers are left and top of the main, FFT and XY windows, followed by device,
    // window function, filter and the two range indexes.
    EXPECT_EQ(ex, (TAnalyzerExParam{100, 50, 300, 200, 400, 250, 4, 3, 1, 2, 6}));

    // Missing keys and values that are not numbers: the defaults; integers out of range: 0.
    ex = parseAnalyzerExParam(exText("MainTop=x", "deviceIndex=7",
                                     "WindowFunc=5\r\nFilter=-1\r\nMinCmbIndex=7\r\nMaxCmbIndex=9"),
                              kScreen);
    EXPECT_EQ(ex, (TAnalyzerExParam{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ex = parseAnalyzerExParam(exText("", "", "MaxCmbIndex=abc"), kScreen);
    // Here the two kinds of bad value part: text that is no number gives the default, 4, while the
    // out-of-range 9 above gave 0. For the other fields both results are 0.
    EXPECT_EQ(ex.MaxCmbIndex, 4);
    EXPECT_EQ(parseAnalyzerExParam("", kScreen), TAnalyzerExParam{});
    EXPECT_EQ(TAnalyzerExParam{}.MaxCmbIndex, 4);
}

TEST(AnalyzerExParam, PositionChecks)
{
    struct Case {
        QByteArray line;
        // A pointer to member lets each row name the field it checks, so one loop covers all
        // positions.
        int32_t TAnalyzerExParam::*field;
        int32_t expected;
    };
    // A position out of range goes to 0 and not to the nearest edge: 1901 gives 0, where 1900 is
    // kept. The main window may lie partly to the left of the screen, down to -1088, but the FFT
    // and XY windows need a left of at least 20.
    const Case cases[] = {
        {"MainLeft=5000", &TAnalyzerExParam::MainLeft, 0},
        {"MainLeft=1900", &TAnalyzerExParam::MainLeft, 1900},   // screen width - 20
        {"MainLeft=1901", &TAnalyzerExParam::MainLeft, 0},
        {"MainLeft=-1088", &TAnalyzerExParam::MainLeft, -1088}, // 20 - main width
        {"MainLeft=-1089", &TAnalyzerExParam::MainLeft, 0},
        {"FFTLeft=20", &TAnalyzerExParam::FFTLeft, 20},
        {"FFTLeft=19", &TAnalyzerExParam::FFTLeft, 0},
        {"FFTLeft=1901", &TAnalyzerExParam::FFTLeft, 0},
        {"XYLeft=-5", &TAnalyzerExParam::XYLeft, 0},
        {"XYLeft=1900", &TAnalyzerExParam::XYLeft, 1900},
        {"MainTop=-1", &TAnalyzerExParam::MainTop, 0},
        {"MainTop=1050", &TAnalyzerExParam::MainTop, 1050},      // screen height - 30
        {"FFTTop=1051", &TAnalyzerExParam::FFTTop, 0},
        {"XYTop=0", &TAnalyzerExParam::XYTop, 0},
        {"XYTop=700", &TAnalyzerExParam::XYTop, 700},
    };
    for (const Case& c : cases) {
        const TAnalyzerExParam ex = parseAnalyzerExParam(exText(c.line, "", ""), kScreen);
        EXPECT_EQ(ex.*c.field, c.expected) << c.line.data();
    }
}

TEST(AnalyzerExParam, SectionsAreLookedForAmongTheFirstThreeByExactName)
{
    // A fourth section is not read; a section whose name differs in case is not found.
    const QByteArray text = "[Other]\r\na=1\r\n[Window state]\r\nMainTop=40\r\n[attached device]\r\n"
                            "deviceIndex=3\r\n[FFT viewer]\r\nFilter=1\r\n";
    // [Other] uses up one of the three places, which makes [FFT viewer] the fourth section.
    // [attached device] is in reach, but its lower-case name does not match, so deviceIndex keeps
    // its default.
    const TAnalyzerExParam ex = parseAnalyzerExParam(text, kScreen);
    EXPECT_EQ(ex.MainTop, 40);
    EXPECT_EQ(ex.deviceIndex, 0);
    EXPECT_EQ(ex.Filter, 0);
    // The same sections without [Other]: the filter is now read, so it was the place and not the
    // content that hid it before.
    const TAnalyzerExParam third = parseAnalyzerExParam(
        "[Window state]\r\nMainTop=40\r\n[Attached device]\r\ndeviceIndex=3\r\n[FFT viewer]\r\nFilter=1\r\n",
        kScreen);
    EXPECT_EQ(third.Filter, 1);
    EXPECT_EQ(third.deviceIndex, 3);
}

TEST(AnalyzerExParam, FileTextRoundTripAndMissingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ex_param.vqz"));
    TAnalyzerExParam ex{12, 34, 56, 78, 90, 21, 5, 2, 1, 3, 5};
    TAnalyzerExParam read;
    // Unlike LoadParamFile(), this returns false for a missing file, so a false result need not
    // mean damage. The record stays as it was.
    EXPECT_FALSE(LoadExParamFile(path, kScreen, read));
    EXPECT_EQ(read, TAnalyzerExParam{});

    QString error;
    ASSERT_TRUE(SaveExParamFile(path, ex, &error)) << error.toStdString();
    // The exact bytes are compared: a blank line stands between sections and none after the last.
    EXPECT_EQ(readAll(path), QByteArray("[Window state]\r\nMainLeft=12\r\nMainTop=34\r\nFFTLeft=56\r\n"
                                        "FFTTop=78\r\nXYLeft=90\r\nXYTop=21\r\n\r\n"
                                        "[Attached device]\r\ndeviceIndex=5\r\n\r\n"
                                        "[FFT viewer]\r\nWindowFunc=2\r\nFilter=1\r\n"
                                        "MinCmbIndex=3\r\nMaxCmbIndex=5\r\n"));
    EXPECT_TRUE(LoadExParamFile(path, kScreen, read));
    EXPECT_EQ(read, (TAnalyzerExParam{12, 34, 56, 78, 90, 21, 5, 2, 1, 3, 5}))
        << "MainLeft 12 stays (above 20 - main width); FFTLeft and XYLeft are at least 20";

    // The folder is missing and is not created. The failure has to reach the caller both as the
    // result and as a text.
    EXPECT_FALSE(SaveExParamFile(dir.filePath(QStringLiteral("none/ex_param.vqz")), ex, &error));
    EXPECT_FALSE(error.isEmpty());
}
