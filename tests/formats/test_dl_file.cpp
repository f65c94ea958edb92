/*
 * Checks the DL measurement file format from both sides: the header bytes the writer makes against
 * a header typed out by hand, and the reader's fields, message numbers and sample reads against
 * files built on that header. The 72 header bytes and the matching record describe one
 * measurement, so a change to one needs the same change in the other. Damaged inputs come from
 * overwriting bytes at fixed offsets, which ties many tests to the field positions. A file must
 * open without a message before its samples, in records of two bytes, can be read.
 */
#include "DlFile.h"
#include "FileLock.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace varnelta;
using testfiles::readAll;
using testfiles::writeFile;

namespace {

// One header written out by hand from the field table, field by field:
// kind, sampling index 6, measurement time 0xBEEF, unit 1 (sec), ranges 3 and 7, knob tops 139 and
// 267, pattern 3, start edge 1 on CH1 at "12.50mV", stop edge 2 on CH2 at "-1.25V", couplings AC
// and DC, probes 100:1 and 10:1, end status "OK".
QByteArray expectedHeader()
{
    QByteArray h;
    h += "DL";
    h += "06";
    h += "0000BEEF";
    h += "1";
    h += "3";
    h += "7";
    // The knob top is the record's offset plus 12, in three upper case hex digits: 127 + 12 = 139
    // = 08B, and below 255 + 12 = 267 = 10B.
    h += "08B";
    h += "10B";
    h += "3";
    h += "1";
    h += "0";
    // Level texts fill 20 bytes, padded with zero bytes: 7 characters and 13 zeros here, 6 and 14
    // for the stop level.
    h += QByteArray("12.50mV") + QByteArray(13, '\0');
    h += "2";
    h += "1";
    h += QByteArray("-1.25V") + QByteArray(14, '\0');
    h += "1";
    h += "0";
    h += "2";
    h += "1";
    h += "OK";
    return h;
}

// The record whose formatted header must equal expectedHeader(). MesUnit, MesUnitDouble and
// ActuallySize are not set, because the reader derives them and the header has no field for them.
ZELK72PARAM sampleRecord()
{
    ZELK72PARAM r;
    r.SampleTime = 6;
    r.MesTime = 48879;
    r.MesUnitCode = 1;
    r.VRange = {3, 7};
    r.Offset = {127, 255};
    r.TrigSetting = 3;
    r.TrigStartEdge = 1;
    r.TrigStartCh = 0;
    r.TrigStartLevel = "12.50mV";
    r.TrigEndEdge = 2;
    r.TrigEndCh = 1;
    r.TrigEndLevel = "-1.25V";
    r.Ch1Coupling = 1;
    r.Ch2Coupling = 0;
    r.Probe = {2, 1};
    r.strMesStop = "OK";
    return r;
}

// Bytes run 3, 10, 17 and so on, modulo 256. As 7 is odd, the pattern repeats only after 256
// bytes, so a read that is off by a few bytes gives different data.
QByteArray samplesOf(int n)
{
    QByteArray s(n, '\0');
    for (int i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return s;
}

// Overwrites as many bytes as it is given, so the header keeps its length and later offsets stay
// right. A plain string literal ends at its first zero byte; replacements that contain one must be
// passed as a QByteArray with an explicit length.
QByteArray patched(QByteArray h, int offset, const QByteArray& bytes)
{
    h.replace(offset, bytes.size(), bytes);
    return h;
}

// The data must be set before the buffer is opened, since QBuffer ignores setData while open. The
// caller owns the buffer, so it still exists when the test goes on to read samples after this
// returns.
DlOpenResult openBytes(const QByteArray& bytes, DlReader& reader, QBuffer& buf)
{
    buf.setData(bytes);
    EXPECT_TRUE(buf.open(QIODevice::ReadOnly));
    return reader.openDevice(&buf);
}

} // namespace

// Guards the fixture itself: if its length were wrong, the offsets used with patched() would hit
// other fields.
TEST(DlHeader, HandWrittenHeaderIsSeventyTwoBytes)
{
    ASSERT_EQ(expectedHeader().size(), 72);
}

TEST(DlHeader, WriterFormatsEveryFieldAsTheTableSays)
{
    QByteArray out;
    const DlWriteResult r = formatDlHeader(sampleRecord(), &out);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(out, expectedHeader());
}

TEST(DlHeader, WrittenFileReadsBackByteForByteAndFieldForField)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("run.dat");
    const QByteArray samples = samplesOf(4096);
    ASSERT_TRUE(writeDlFile(path, sampleRecord(), samples).ok);
    EXPECT_EQ(readAll(path), expectedHeader() + samples);

    DlReader reader;
    const DlOpenResult res = reader.open(path);
    ASSERT_EQ(res.msgId, 0);
    EXPECT_FALSE(res.shortData);
    // These three values are filled in on reading: the size of the data area in bytes without the
    // header, and the text and length in microseconds of unit 1. The 4096 bytes make 2048 pairs.
    ZELK72PARAM want = sampleRecord();
    want.ActuallySize = 4096;
    want.MesUnit = " Sec";
    want.MesUnitDouble = 1e6;
    EXPECT_EQ(reader.param(), want);
    EXPECT_EQ(reader.param().Offset[0], 127);
    EXPECT_EQ(reader.param().TrigStartLevel, "12.50mV");
    EXPECT_EQ(reader.pairCount(), 2048);
}

TEST(DlHeader, UnitDigitsGiveTheirTextAndMicroseconds)
{
    // The reader also takes hex digits that name no unit, such as 5 and F. They give an empty text
    // and 0 microseconds, yet the code itself is kept, 15 for F.
    const struct { char digit; const char* text; double us; } table[] = {
        {'0', " mSec", 1e3}, {'1', " Sec", 1e6}, {'2', " Min", 6e7},
        {'3', " Hour", 3.6e9}, {'9', " --", 1.0}, {'5', "", 0.0}, {'F', "", 0.0}};
    for (const auto& t : table) {
        ZELK72PARAM rec;
        const QByteArray h = patched(expectedHeader(), 12, QByteArray(1, t.digit));
        ASSERT_EQ(parseDlHeader(h.constData(), &rec), DlField::None) << t.digit;
        EXPECT_EQ(rec.MesUnit, QString(t.text)) << t.digit;
        EXPECT_EQ(rec.MesUnitDouble, t.us) << t.digit;
        EXPECT_EQ(rec.MesUnitCode, QByteArray(1, t.digit).toInt(nullptr, 16));
    }
}

TEST(DlHeader, WriterRefusesFieldsThatAreNeverWritten)
{
    // Each case damages a fresh copy of the valid record in one place, so a refusal can have no
    // other cause. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    struct Case { const char* name; void (*damage)(ZELK72PARAM&); };
    const Case cases[] = {
        {"sampling 18", [](ZELK72PARAM& r) { r.SampleTime = 18; }},
        {"sampling -1", [](ZELK72PARAM& r) { r.SampleTime = -1; }},
        {"time beyond 8 digits", [](ZELK72PARAM& r) { r.MesTime = 0x100000000LL; }},
        {"time negative", [](ZELK72PARAM& r) { r.MesTime = -1; }},
        {"unit 4", [](ZELK72PARAM& r) { r.MesUnitCode = 4; }},
        {"unit 10", [](ZELK72PARAM& r) { r.MesUnitCode = 10; }},
        {"range 8", [](ZELK72PARAM& r) { r.VRange[1] = 8; }},
        {"knob top 268", [](ZELK72PARAM& r) { r.Offset[0] = 256; }},
        {"knob top 11", [](ZELK72PARAM& r) { r.Offset[1] = -1; }},
        {"pattern 4", [](ZELK72PARAM& r) { r.TrigSetting = 4; }},
        {"start edge 3", [](ZELK72PARAM& r) { r.TrigStartEdge = 3; }},
        {"start channel 4", [](ZELK72PARAM& r) { r.TrigStartCh = 4; }},
        {"stop edge 3", [](ZELK72PARAM& r) { r.TrigEndEdge = 3; }},
        {"stop channel 4", [](ZELK72PARAM& r) { r.TrigEndCh = 4; }},
        {"coupling 2", [](ZELK72PARAM& r) { r.Ch2Coupling = 2; }},
        {"probe 3", [](ZELK72PARAM& r) { r.Probe[0] = 3; }},
        {"status empty", [](ZELK72PARAM& r) { r.strMesStop = ""; }},
        {"status lower case", [](ZELK72PARAM& r) { r.strMesStop = "ok"; }},
        {"status three letters", [](ZELK72PARAM& r) { r.strMesStop = "OKK"; }},
    };
    for (const Case& c : cases) {
        ZELK72PARAM rec = sampleRecord();
        c.damage(rec);
        // A refused record must leave the caller's output as it was, with no half-built header in
        // it.
        QByteArray out = "untouched";
        const DlWriteResult r = formatDlHeader(rec, &out);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_FALSE(r.error.isEmpty()) << c.name;
        EXPECT_EQ(out, "untouched") << c.name;
    }
}

TEST(DlHeader, WriterTakesTheEdgesOfEveryRange)
{
    ZELK72PARAM rec = sampleRecord();
    rec.SampleTime = 17;
    rec.MesTime = 0xFFFFFFFFLL;
    rec.MesUnitCode = 9;
    rec.Offset = {0, 255};
    rec.strMesStop = "CR";
    QByteArray out;
    ASSERT_TRUE(formatDlHeader(rec, &out).ok);
    // Bytes 2 to 12 are the sampling index 17 as hex 11, the eight time digits and the unit. Bytes
    // 15 to 20 are the two knob tops: 0 + 12 = 00C and 255 + 12 = 10B.
    EXPECT_EQ(out.mid(2, 11), "11FFFFFFFF9");
    EXPECT_EQ(out.mid(15, 6), "00C10B");
    EXPECT_EQ(out.mid(70, 2), "CR");
}

TEST(DlHeader, RunHeaderAlwaysStartsWithStatusInterrupted)
{
    // A run's file reads as interrupted until its end writes the real status.
    for (const char* status : {"TR", "OK"}) {
        ZELK72PARAM rec = sampleRecord();
        rec.strMesStop = status;
        QBuffer buf;
        ASSERT_TRUE(buf.open(QIODevice::WriteOnly));
        ASSERT_TRUE(writeDlRunHeader(buf, rec).ok);
        // The status in the record is ignored: whichever of the two codes it holds, bytes 70 and
        // 71 become IR and the other 70 bytes stay as usual.
        QByteArray expected = expectedHeader();
        expected.replace(70, 2, "IR");
        EXPECT_EQ(buf.data(), expected);
    }
}

TEST(DlHeader, TextLongerThanItsFieldIsCut)
{
    ZELK72PARAM rec = sampleRecord();
    // 24 characters against a field of 20. The last four must not spill into bytes 44 and 45,
    // which still hold stop edge 2 and stop channel 1.
    rec.TrigStartLevel = "123456789012345678901234";
    QByteArray out;
    ASSERT_TRUE(formatDlHeader(rec, &out).ok);
    EXPECT_EQ(out.size(), 72);
    EXPECT_EQ(out.mid(24, 20), "12345678901234567890");
    EXPECT_EQ(out.mid(44, 2), "21");
}

// Damaged headers: each breaks one field and must be refused at that field with MSGE0730.
TEST(DlReader, EveryHeaderCheckFailsWithItsField)
{
    // The offset is a byte position in the header, and the field is the one the reader must name.
    // Hex digits count only in upper case, and blanks, signs and zero bytes are not digits.
    struct Case { int offset; QByteArray bytes; DlField field; };
    const std::vector<Case> cases = {
        {2, "12", DlField::SampleTime},       // 18
        {2, "0a", DlField::SampleTime},       // lower case
        {2, " 6", DlField::SampleTime},
        {4, "0000beef", DlField::MesTime},
        {4, QByteArray("0000\0EEF", 8), DlField::MesTime},
        {12, "-", DlField::MesUnit},
        {12, "f", DlField::MesUnit},
        {13, "8", DlField::VRange1},
        {14, "F", DlField::VRange2},
        {15, "10C", DlField::Offset1},        // 268
        {15, "08b", DlField::Offset1},
        {18, "FFF", DlField::Offset2},
        {21, "5", DlField::TrigSetting},
        {22, "3", DlField::TrigStartEdge},
        {23, "4", DlField::TrigStartCh},
        {44, "3", DlField::TrigEndEdge},
        {45, "4", DlField::TrigEndCh},
        {66, "2", DlField::Ch1Coupling},
        {67, "2", DlField::Ch2Coupling},
        {68, "3", DlField::Probe1},
        {69, "3", DlField::Probe2},
        {69, QByteArray(1, '\0'), DlField::Probe2},
        {70, "ok", DlField::EndStatus},
        {70, "XY", DlField::EndStatus},
        {70, QByteArray("O\0", 2), DlField::EndStatus},
    };
    for (const Case& c : cases) {
        // A full data area follows each damaged header, so the refusal cannot come from missing
        // samples.
        const QByteArray file = patched(expectedHeader(), c.offset, c.bytes) + samplesOf(4096);
        DlReader reader;
        QBuffer buf;
        const DlOpenResult r = openBytes(file, reader, buf);
        EXPECT_EQ(r.msgId, 730) << c.offset << " " << c.bytes.toStdString();
        EXPECT_EQ(r.failedField, c.field) << c.offset << " " << c.bytes.toStdString();
        EXPECT_FALSE(reader.isOpen());
    }
}

TEST(DlReader, ChecksRunInOrderAndTheFirstFailureIsReported)
{
    // Both damaged fields are out of range, but the CH1 range stands earlier in the header and is
    // the one reported. Breaking the sampling index as well moves the report to that field, so
    // reordering the checks changes the result.
    QByteArray h = expectedHeader();
    h = patched(h, 69, "7");     // CH2 probe
    h = patched(h, 13, "9");     // CH1 range
    ZELK72PARAM rec;
    EXPECT_EQ(parseDlHeader(h.constData(), &rec), DlField::VRange1);
    h = patched(h, 2, "FF");     // sampling index, checked first
    EXPECT_EQ(parseDlHeader(h.constData(), &rec), DlField::SampleTime);
}

TEST(DlReader, ValuesTheWriterNeverUsesButTheReaderAccepts)
{
    // Pattern 4 and a knob top of 0 pass the checks; the offset is then stored as -12.
    QByteArray h = patched(expectedHeader(), 21, "4");
    // The reader is wider than the writer here: it subtracts 12 without a lower limit, so 0 - 12
    // gives -12, an offset the writer would refuse.
    h = patched(h, 15, "000");
    ZELK72PARAM rec;
    ASSERT_EQ(parseDlHeader(h.constData(), &rec), DlField::None);
    EXPECT_EQ(rec.TrigSetting, 4);
    EXPECT_EQ(rec.Offset[0], -12);
}

TEST(DlReader, UnplayableEndStatusesAreRefusedAfterTheHeaderChecks)
{
    // These codes are valid header values, so the refusal is message 700 with no failed field. An
    // unknown code such as XY gives 730 and names the status field instead.
    for (const char* code : {"OV", "OS", "CO", "CP", "CQ", "CR"}) {
        DlReader reader;
        QBuffer buf;
        const DlOpenResult r =
            openBytes(patched(expectedHeader(), 70, code) + samplesOf(4096), reader, buf);
        EXPECT_EQ(r.msgId, 700) << code;
        EXPECT_EQ(r.failedField, DlField::None) << code;
    }
    // IR is among the codes that open, so a run that never wrote its final status can still be
    // read.
    for (const char* code : {"OK", "TR", "TE", "IR", "OF"}) {
        DlReader reader;
        QBuffer buf;
        const DlOpenResult r =
            openBytes(patched(expectedHeader(), 70, code) + samplesOf(4096), reader, buf);
        EXPECT_EQ(r.msgId, 0) << code;
        EXPECT_EQ(reader.param().strMesStop, QByteArray(code));
    }
}

TEST(DlReader, KindCodeOtherThanDlIsRefused)
{
    for (const char* kind : {"dl", "PT", "OS", "XX"}) {
        DlReader reader;
        QBuffer buf;
        EXPECT_EQ(openBytes(patched(expectedHeader(), 0, kind) + samplesOf(64), reader, buf).msgId,
                  700)
            << kind;
    }
}

TEST(DlReader, FileSizesAgainstTheHeader)
{
    // The results show the order of the checks. An empty file is 731 at once; then the kind code
    // is judged, so a lone D is 700 while DL alone passes it and fails as an incomplete header
    // with 730. A whole header needs at least one two-byte record after it, or the result is 731
    // again.
    const QByteArray h = expectedHeader();
    const struct { const char* name; QByteArray bytes; int msg; } cases[] = {
        {"empty", QByteArray(), 731},
        {"one byte", "D", 700},
        {"kind only", "DL", 730},
        {"half a header", h.left(40), 730},
        {"header less one byte", h.left(71), 730},
        {"header only", h, 731},
        {"header and one byte", h + "x", 731},
        {"header and one record", h + "xy", 0},
    };
    for (const auto& c : cases) {
        DlReader reader;
        QBuffer buf;
        EXPECT_EQ(openBytes(c.bytes, reader, buf).msgId, c.msg) << c.name;
    }
}

TEST(DlReader, OddDataAreaDropsItsLastByte)
{
    DlReader reader;
    QBuffer buf;
    // Five bytes are two whole pairs and a stray byte. Length, pair count and reads all leave the
    // fifth byte out, even when more pairs are asked for.
    ASSERT_EQ(openBytes(expectedHeader() + "ABCDE", reader, buf).msgId, 0);
    EXPECT_EQ(reader.dataLength(), 4);
    EXPECT_EQ(reader.pairCount(), 2);
    QByteArray out;
    EXPECT_EQ(reader.readPairs(0, 10, &out), 2);
    EXPECT_EQ(out, "ABCD");
}

TEST(DlReader, OneScreenOrLessIsShortButOpens)
{
    // The limit is inclusive: 2048 bytes, or 1024 pairs, still count as short, and one more pair
    // does not. The flag is only a remark, as the message number stays 0.
    const struct { int bytes; bool isShort; } cases[] = {{2, true}, {2048, true}, {2050, false}};
    for (const auto& c : cases) {
        DlReader reader;
        QBuffer buf;
        const DlOpenResult r = openBytes(expectedHeader() + samplesOf(c.bytes), reader, buf);
        EXPECT_EQ(r.msgId, 0) << c.bytes;
        EXPECT_EQ(r.shortData, c.isShort) << c.bytes;
    }
}

TEST(DlReader, MissingHeldAndEmptyFiles)
{
    QTemporaryDir tmp;
    DlReader reader;
    EXPECT_EQ(reader.open(tmp.filePath("none.dat")).msgId, 734);
    // A folder in place of a file gives the same message as a missing file.
    EXPECT_EQ(reader.open(tmp.path()).msgId, 734);

    const QString empty = tmp.filePath("empty.dat");
    writeFile(empty, QByteArray());
    EXPECT_EQ(reader.open(empty).msgId, 731);

    const QString held = tmp.filePath("held.dat");
    ASSERT_TRUE(writeDlFile(held, sampleRecord(), samplesOf(100)).ok);
    {
        // The hold lasts for this inner block. The same reader then opens the same file, so a
        // failed open must leave it fit for another try.
        HeldFile other(held);
        ASSERT_TRUE(other.isHeld());
        EXPECT_EQ(reader.open(held).msgId, 732);
        EXPECT_FALSE(reader.isOpen());
    }
    EXPECT_EQ(reader.open(held).msgId, 0);
    EXPECT_TRUE(reader.isOpen());
}

TEST(DlReader, ReadsPairsAtAPosition)
{
    const QByteArray samples = samplesOf(1000);
    DlReader reader;
    QBuffer buf;
    ASSERT_EQ(openBytes(expectedHeader() + samples, reader, buf).msgId, 0);
    QByteArray out;
    EXPECT_EQ(reader.readPairs(0, 3, &out), 3);
    EXPECT_EQ(out, samples.mid(0, 6));
    // Positions and counts are in pairs, not bytes: position 250 starts at byte 500 of the data,
    // and 4 pairs are 8 bytes. The 1000 bytes hold 500 pairs, so a read from 498 can return just
    // 2.
    EXPECT_EQ(reader.readPairs(250, 4, &out), 4);
    EXPECT_EQ(out, samples.mid(500, 8));
    // The last records: fewer than asked, then nothing.
    EXPECT_EQ(reader.readPairs(498, 10, &out), 2);
    EXPECT_EQ(out, samples.mid(996, 4));
    EXPECT_EQ(reader.readPairs(500, 1, &out), 0);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(reader.readPairs(10, 0, &out), 0);
}

TEST(DlReader, ReadsAreBoundedByTheDataNotByTheHeader)
{
    // The header claims 0xFFFFFFFF hours; the file holds five records.
    QByteArray h = patched(expectedHeader(), 4, "FFFFFFFF");
    h = patched(h, 12, "3");
    DlReader reader;
    QBuffer buf;
    ASSERT_EQ(openBytes(h + "0123456789", reader, buf).msgId, 0);
    EXPECT_EQ(reader.param().MesTime, 4294967295LL);
    EXPECT_EQ(reader.pairCount(), 5);
    QByteArray out;
    // Sizes must be limited before they are turned into bytes, since doubling the largest int64
    // would overflow.
    EXPECT_EQ(reader.readPairs(0, std::numeric_limits<int64_t>::max(), &out), 5);
    EXPECT_EQ(out, "0123456789");
    EXPECT_EQ(reader.readPairs(std::numeric_limits<int64_t>::max(), 1, &out), 0);
    // Half the largest value still fits when doubled, but adding the 72 header bytes would
    // overflow. A position past the end gives 0, whereas a negative position or count gives -1.
    EXPECT_EQ(reader.readPairs(std::numeric_limits<int64_t>::max() / 2, 3, &out), 0);
    EXPECT_EQ(reader.readPairs(-1, 1, &out), -1);
    EXPECT_EQ(reader.readPairs(0, -1, &out), -1);
}

TEST(DlReader, FileCutShortAfterOpeningGivesWhatIsLeft)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("cut.dat");
    const QByteArray samples = samplesOf(2000);
    ASSERT_TRUE(writeDlFile(path, sampleRecord(), samples).ok);
    DlReader reader;
    ASSERT_EQ(reader.open(path).msgId, 0);
    ASSERT_EQ(reader.pairCount(), 1000);
    {
        QFile f(path);
        // Leaves 101 data bytes, which is 50 whole pairs and a stray byte, though the reader
        // counted 1000 pairs on opening. From pair 40 there are 10 left, and a start at pair 60
        // yields 0 rather than an error.
        ASSERT_TRUE(f.resize(72 + 101));
    }
    QByteArray out;
    EXPECT_EQ(reader.readPairs(40, 100, &out), 10);
    EXPECT_EQ(out, samples.mid(80, 20));
    EXPECT_EQ(reader.readPairs(60, 5, &out), 0);
}

TEST(DlReader, NoFileOpenReadsNothing)
{
    DlReader reader;
    // The output starts with old content to show that a failed read also clears it, so a caller
    // cannot mistake stale bytes for samples.
    QByteArray out = "x";
    EXPECT_EQ(reader.readPairs(0, 1, &out), -1);
    EXPECT_TRUE(out.isEmpty());
}

TEST(DlEndStatus, RewriteChangesOnlyTheTwoLetters)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("run");
    const QByteArray samples = samplesOf(70000);
    ASSERT_TRUE(writeDlFile(path, sampleRecord(), samples).ok);
    const DlWriteResult r = rewriteDlEndStatus(path, "TR");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Comparing the whole file shows that the other header bytes and all 70000 sample bytes
    // survive. Opening it afterwards reads the same bytes as 35000 pairs.
    EXPECT_EQ(readAll(path), patched(expectedHeader(), 70, "TR") + samples);

    DlReader reader;
    ASSERT_EQ(reader.open(path).msgId, 0);
    EXPECT_EQ(reader.param().strMesStop, "TR");
    QByteArray out;
    EXPECT_EQ(reader.readPairs(0, 35000, &out), 35000);
    EXPECT_EQ(out, samples);
}

TEST(DlEndStatus, RewriteOfAFileWithoutSamples)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("header-only");
    // The reader refuses such a file with 731 for lack of samples, but its status can still be
    // rewritten.
    writeFile(path, expectedHeader());
    ASSERT_TRUE(rewriteDlEndStatus(path, "IR").ok);
    EXPECT_EQ(readAll(path), patched(expectedHeader(), 70, "IR"));
}

TEST(DlEndStatus, RewriteRefusesAndLeavesTheFileAlone)
{
    QTemporaryDir tmp;
    const QString foreign = tmp.filePath("foreign");
    // The file has a full-length header and a valid status, so the foreign kind code is what stops
    // the rewrite.
    const QByteArray foreignBytes = patched(expectedHeader(), 0, "PT") + "data";
    writeFile(foreign, foreignBytes);
    EXPECT_FALSE(rewriteDlEndStatus(foreign, "OK").ok);
    EXPECT_EQ(readAll(foreign), foreignBytes);

    const QString cut = tmp.filePath("cut");
    writeFile(cut, expectedHeader().left(71));
    EXPECT_FALSE(rewriteDlEndStatus(cut, "OK").ok);
    EXPECT_EQ(readAll(cut), expectedHeader().left(71));

    const QString good = tmp.filePath("good");
    writeFile(good, expectedHeader());
    // One file serves all five codes and is compared after the loop, so a write by any of them
    // would show. A code must be a known pair of upper case letters.
    for (const char* code : {"XY", "ok", "O", "OKK", ""}) {
        const DlWriteResult r = rewriteDlEndStatus(good, code);
        EXPECT_FALSE(r.ok) << code;
        EXPECT_FALSE(r.error.isEmpty()) << code;
    }
    EXPECT_EQ(readAll(good), expectedHeader());

    const QString missing = tmp.filePath("missing");
    EXPECT_FALSE(rewriteDlEndStatus(missing, "OK").ok);
    // A failed rewrite must not create the file it was asked to change.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(DlFileWrite, FailedWriteIsReportedAndLeavesThePreviousFile)
{
    QTemporaryDir tmp;
    const DlWriteResult r =
        writeDlFile(tmp.filePath("no/such/folder/x.dat"), sampleRecord(), samplesOf(10));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());

    const QString path = tmp.filePath("keep.dat");
    writeFile(path, "previous");
    ZELK72PARAM bad = sampleRecord();
    // Range 8 is refused when the header is formatted, and by then the existing file must not have
    // been emptied or replaced.
    bad.VRange[0] = 8;
    EXPECT_FALSE(writeDlFile(path, bad, samplesOf(10)).ok);
    EXPECT_EQ(readAll(path), "previous");
}

TEST(DlFileWrite, SamplePeriods)
{
    // Valid indexes run from 0 to 17, here from 10 microseconds to 5 seconds, with 6 giving 1
    // millisecond. An index outside them gives 0.0, so a caller that divides by the period has to
    // check for it.
    EXPECT_EQ(dlSamplePeriodUs(0), 10.0);
    EXPECT_EQ(dlSamplePeriodUs(6), 1000.0);
    EXPECT_EQ(dlSamplePeriodUs(17), 5e6);
    EXPECT_EQ(dlSamplePeriodUs(18), 0.0);
    EXPECT_EQ(dlSamplePeriodUs(-1), 0.0);
}
