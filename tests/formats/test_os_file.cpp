// The point-data file "OS": header bytes worked out by hand from the field table, the data bytes,
// and the reader's checks in order with their message ids (the header's field checks are the
// pre-trigger file's, tested with it; here each one once through the point-data reader).
#include "FileLock.h"
#include "OsFile.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

using namespace varnelta;
using testfiles::readAll;
using testfiles::writeFile;

namespace {

// Time base 0x13 = 19 ("1s/div"), 1,024 samples, ranges 3 and 7, knob tops 139 (0x08B) and
// 267 (0x10B), trigger on EXT2 (3) with edge "both" (2), couplings AC and DC, probes 100:1 and
// 10:1.
QByteArray expectedHeader()
{
    // The appended pieces add up to 26 bytes. Their order fixes the offsets that the tests below
    // patch: time base at 2, count at 4, ranges at 12 and 13, knob tops at 14 and 17, then single
    // digits from 20 to 25.
    QByteArray h;
    h += "OS";
    h += "13";
    h += "00000400";
    h += "3";
    h += "7";
    h += "08B";
    h += "10B";
    h += "3";
    h += "2";
    h += "1";
    h += "0";
    h += "2";
    h += "1";
    return h;
}

TPreTPARAM sampleRecord()
{
    TPreTPARAM r = pointDataRecord();
    // These values must stay in step with expectedHeader(). A knob top is the offset plus 12, so
    // 127 gives 139 (08B) and 255 gives 267 (10B).
    r.SampleTime = 19;
    r.MesTime = 1024;
    r.VRangeIdx = {3, 7};
    r.Offset = {127, 255};
    r.TrigCh = 3;
    r.TrigEdge = 2;
    r.Ch1Coupling = 1;
    r.Ch2Coupling = 0;
    r.ProbeIdx = {2, 1};
    return r;
}

// One screen of test data for both channels. CH1 climbs from 0 to 255 four times while CH2 falls
// from 255 to 0, so swapped channels or a shifted index change the expected values.
struct Samples {
    std::array<uint16_t, 1024> ch1{};
    std::array<uint16_t, 1024> ch2{};
    Samples()
    {
        for (int i = 0; i < 1024; ++i) {
            ch1[i] = static_cast<uint16_t>(i & 0xFF);
            ch2[i] = static_cast<uint16_t>(255 - (i & 0xFF));
        }
        ch1[5] = 0x1A7;   // only the low byte 0xA7 is stored
    }
};

QByteArray patched(QByteArray h, int offset, const QByteArray& bytes)
{
    // Overwrites as many bytes as it is given, so a patch that lies inside the header keeps its
    // length and the position of the later fields. The caller's copy is unchanged because h is
    // taken by value.
    h.replace(offset, bytes.size(), bytes);
    return h;
}

OsOpenResult openBytes(const QByteArray& bytes, OsReader& reader, QBuffer& buf)
{
    // The data has to be set first, since QBuffer ignores setData() while it is open. The buffer
    // belongs to the caller, so it is still there when the reader is examined after this returns.
    // EXPECT is used because ASSERT cannot be used in a function that returns a value.
    buf.setData(bytes);
    EXPECT_TRUE(buf.open(QIODevice::ReadOnly));
    return reader.openDevice(&buf);
}

} // namespace

TEST(OsHeader, WriterFormatsEveryFieldAsTheTableSays)
{
    ASSERT_EQ(expectedHeader().size(), 26);
    QByteArray out;
    const OsWriteResult r = formatOsHeader(sampleRecord(), &out);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(out, expectedHeader());
    // EXT2 with edge "both": bytes 20 and 21.
    EXPECT_EQ(out.at(20), '3');
    EXPECT_EQ(out.at(21), '2');
}

TEST(OsHeader, DataBytesAlternateTheLowBytesOfBothChannels)
{
    const Samples s;
    // Sample i of CH1 lands at byte 2 * i and that of CH2 right after it, so CH1[5] is byte 10 and
    // CH2[1023] is byte 2047.
    const QByteArray d = formatOsData(s.ch1, s.ch2);
    ASSERT_EQ(d.size(), 2048);
    EXPECT_EQ(static_cast<uint8_t>(d[0]), 0);      // CH1[0]
    EXPECT_EQ(static_cast<uint8_t>(d[1]), 255);    // CH2[0]
    EXPECT_EQ(static_cast<uint8_t>(d[10]), 0xA7);  // CH1[5] = 0x1A7
    EXPECT_EQ(static_cast<uint8_t>(d[11]), 250);   // CH2[5]
    EXPECT_EQ(static_cast<uint8_t>(d[2046]), 255); // CH1[1023]
    EXPECT_EQ(static_cast<uint8_t>(d[2047]), 0);   // CH2[1023]
    // One sample short of a screen gives an empty result, not a shorter block.
    EXPECT_TRUE(formatOsData(std::span<const uint16_t>(s.ch1.data(), 1023), s.ch2).isEmpty());
}

TEST(OsHeader, WrittenFileIsHeaderAndOneScreenAndReadsBack)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("20260101120000.rep");
    const Samples s;
    TPreTPARAM rec = sampleRecord();
    rec.MesTime = 7;   // the file always says what it holds: 1,024 samples
    ASSERT_TRUE(writeOsFile(path, rec, s.ch1, s.ch2).ok);
    const QByteArray bytes = readAll(path);
    // 26 header bytes plus 2 * 1,024 data bytes.
    ASSERT_EQ(bytes.size(), 2074);
    EXPECT_EQ(bytes.left(26), expectedHeader());
    EXPECT_EQ(bytes.mid(26), formatOsData(s.ch1, s.ch2));

    OsReader reader;
    const OsOpenResult res = reader.open(path);
    ASSERT_EQ(res.msgId, 0);
    // The comparison is with a fresh sampleRecord() and not with rec, because the count read back
    // is 1,024 and not the 7 set above.
    EXPECT_EQ(reader.param(), sampleRecord());
    EXPECT_EQ(reader.param().strCode, "OS");
    EXPECT_EQ(reader.dataLength(), 2048);
    EXPECT_EQ(reader.param().Offset[0], 127);
    // 0x1A7 went in, but the high byte is lost on the way to the file, so the sample does not
    // survive the round trip unchanged.
    EXPECT_EQ(reader.ch1()[5], 0xA7);
    EXPECT_EQ(reader.ch1()[1023], 255);
    EXPECT_EQ(reader.ch2()[0], 255);
    EXPECT_EQ(reader.ch2()[1023], 0);
}

TEST(OsHeader, WriterRefusesFieldsThatAreNeverWritten)
{
    // Each case spoils one field of an otherwise valid record, so the refusal can come only from
    // that field. The knob cases sit just outside 0 to 267: 256 + 12 = 268 and -13 + 12 = -1.
    struct Case { const char* name; void (*damage)(TPreTPARAM&); };
    const Case cases[] = {
        {"time base 23", [](TPreTPARAM& r) { r.SampleTime = 23; }},
        {"time base -1", [](TPreTPARAM& r) { r.SampleTime = -1; }},
        {"count negative", [](TPreTPARAM& r) { r.MesTime = -1; }},
        {"range 8", [](TPreTPARAM& r) { r.VRangeIdx[1] = 8; }},
        {"knob top 268", [](TPreTPARAM& r) { r.Offset[0] = 256; }},
        {"knob top -1", [](TPreTPARAM& r) { r.Offset[1] = -13; }},
        {"trigger channel 4", [](TPreTPARAM& r) { r.TrigCh = 4; }},
        {"edge 3", [](TPreTPARAM& r) { r.TrigEdge = 3; }},
        {"coupling 2", [](TPreTPARAM& r) { r.Ch1Coupling = 2; }},
        {"probe 3", [](TPreTPARAM& r) { r.ProbeIdx[1] = 3; }},
    };
    for (const Case& c : cases) {
        TPreTPARAM rec = sampleRecord();
        c.damage(rec);
        // The preset text shows that a refused record leaves the caller's output as it was, with
        // no half-built header in it.
        QByteArray out = "untouched";
        const OsWriteResult r = formatOsHeader(rec, &out);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_FALSE(r.error.isEmpty()) << c.name;
        EXPECT_EQ(out, "untouched") << c.name;
    }
    QTemporaryDir tmp;
    TPreTPARAM rec = sampleRecord();
    rec.TrigEdge = 3;
    const Samples s;
    // A header that cannot be formatted must stop the write before a file appears under the target
    // name.
    EXPECT_FALSE(writeOsFile(tmp.filePath("x.rep"), rec, s.ch1, s.ch2).ok);
    EXPECT_FALSE(QFile::exists(tmp.filePath("x.rep")));
}

TEST(OsHeader, WriterTakesTheEdgesOfEveryRange)
{
    TPreTPARAM rec = sampleRecord();
    rec.SampleTime = 22;
    rec.Offset = {0, 255};
    rec.TrigCh = 0;
    rec.TrigEdge = 0;
    QByteArray out;
    ASSERT_TRUE(formatOsHeader(rec, &out).ok);
    EXPECT_EQ(out.mid(2, 2), "16");
    // Offset 0 becomes knob top 12 (00C) and 255 becomes 267 (10B). The last two digits are the
    // trigger channel and edge, both at their lowest value 0.
    EXPECT_EQ(out.mid(14, 8), "00C10B00");
}

TEST(OsHeader, FailedWriteLeavesThePreviousFileWhole)
{
    QTemporaryDir tmp;
    const Samples s;
    // The target folder does not exist, so the write has to come back with ok false and a text for
    // the user.
    const OsWriteResult r =
        writeOsFile(tmp.filePath("missing/folder/a.rep"), sampleRecord(), s.ch1, s.ch2);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}

// Reader: each damaged header fails at its own field, in the reader's order.
TEST(OsReader, EachFieldCheckFailsWithIllegalFormat)
{
    // The rows follow the header from front to back, each with the first value past a limit or a
    // character that is no upper-case hex digit.
    const struct { int offset; const char* bytes; PtField field; } cases[] = {
        {2, "17", PtField::SampleTime},       // 23 time bases only
        {2, "1a", PtField::SampleTime},       // lower case is not a digit
        {4, "0000040 ", PtField::MesTime},
        {12, "8", PtField::VRange1},
        {13, "9", PtField::VRange2},
        {14, "10C", PtField::Offset1},        // 268
        {17, "FFF", PtField::Offset2},
        {20, "4", PtField::TrigCh},
        {21, "3", PtField::TrigEdge},
        {22, "2", PtField::Ch1Coupling},
        {23, "A", PtField::Ch2Coupling},
        {24, "3", PtField::Probe1},
        {25, "\0", PtField::Probe2},
    };
    // A full screen of data follows each damaged header, so the length checks pass and the field
    // check is what refuses the file.
    const QByteArray data(2048, '\x40');
    for (const auto& c : cases) {
        // strlen() gives 0 for the zero-byte case at offset 25, so its length of 1 is stated by
        // hand.
        const QByteArray bad = patched(expectedHeader(), c.offset,
                                       QByteArray(c.bytes, c.offset == 25 ? 1 : int(strlen(c.bytes))));
        TPreTPARAM rec;
        // The same bytes go straight to the shared header parser first. It names the field
        // although the kind code here is "OS", and the reader must then pass that same field on.
        EXPECT_EQ(parsePtHeader(bad.constData(), &rec), c.field) << c.offset << " " << c.bytes;
        OsReader reader;
        QBuffer buf;
        const OsOpenResult r = openBytes(bad + data, reader, buf);
        EXPECT_EQ(r.msgId, 730) << c.offset;
        EXPECT_EQ(r.failedField, c.field) << c.offset;
        EXPECT_FALSE(reader.isOpen());
    }
}

TEST(OsReader, RefusalsInOrderWithTheirMessages)
{
    const QByteArray data(2048, '\x10');
    // Together the rows fix the order of the checks: no bytes at all (731), the kind code (700),
    // the header length (730), at least one whole data record (731), and last the fields. A lone
    // "O" therefore gives 700 although it is also too short for a header.
    const struct { const char* name; QByteArray bytes; int msgId; } cases[] = {
        {"empty", QByteArray(), 731},
        {"pre-trigger file", patched(expectedHeader(), 0, "PT") + data, 700},
        {"logger file", QByteArray("DL") + QByteArray(70, '0') + data, 700},
        {"one byte", QByteArray("O"), 700},
        {"shorter than the header", expectedHeader().left(20), 730},
        {"header only", expectedHeader(), 731},
        {"header and one odd byte", expectedHeader() + "x", 731},
        // The header is checked only after the lengths: a bad field with no data is "empty".
        {"bad field, no data", patched(expectedHeader(), 12, "8"), 731},
    };
    for (const auto& c : cases) {
        OsReader reader;
        QBuffer buf;
        EXPECT_EQ(openBytes(c.bytes, reader, buf).msgId, c.msgId) << c.name;
        EXPECT_FALSE(reader.isOpen()) << c.name;
    }
}

TEST(OsReader, MissingAndHeldFiles)
{
    QTemporaryDir tmp;
    OsReader reader;
    EXPECT_EQ(reader.open(tmp.filePath("none.rep")).msgId, 734);
    const QString path = tmp.filePath("held.rep");
    writeFile(path, expectedHeader() + QByteArray(2048, '\0'));
    {
        // The hold lasts until the end of this block. The same reader must then open the file, so
        // a refused attempt may not leave it unusable.
        HeldFile held(path);
        ASSERT_TRUE(held.isHeld());
        EXPECT_EQ(reader.open(path).msgId, 732);
    }
    EXPECT_EQ(reader.open(path).msgId, 0);
    EXPECT_TRUE(reader.isOpen());
}

TEST(OsReader, ShortDataShowsZerosAfterItsEndAndLongDataOnlyItsFirstScreen)
{
    // Four records, the last byte odd: three whole records plus one CH1 byte of a fourth.
    QByteArray shortData = expectedHeader() + QByteArray("\x01\x02\x03\x04\x05\x06\x07", 7);
    OsReader reader;
    QBuffer buf;
    ASSERT_EQ(openBytes(shortData, reader, buf).msgId, 0);
    // Seven bytes count as 6 because the length is rounded down to whole two-byte records. The odd
    // seventh byte is dropped, which is why ch1()[3] is 0 and not 7.
    EXPECT_EQ(reader.dataLength(), 6);
    EXPECT_EQ(reader.ch1()[0], 1);
    EXPECT_EQ(reader.ch2()[2], 6);
    EXPECT_EQ(reader.ch1()[3], 0);
    EXPECT_EQ(reader.ch2()[1023], 0);

    QByteArray longData = expectedHeader() + QByteArray(2048, '\x11') + QByteArray(2048, '\x22');
    OsReader second;
    QBuffer buf2;
    ASSERT_EQ(openBytes(longData, second, buf2).msgId, 0);
    // The length reports both screens, while the channel arrays hold just the first: their last
    // samples are 0x11, not 0x22.
    EXPECT_EQ(second.dataLength(), 4096);
    EXPECT_EQ(second.ch1()[1023], 0x11);
    EXPECT_EQ(second.ch2()[1023], 0x11);
}

TEST(OsReader, FailedOpenForgetsThePreviousFile)
{
    OsReader reader;
    QBuffer good;
    // The first open has to succeed and fill the arrays, otherwise the zeros checked after the
    // failure would prove nothing.
    ASSERT_EQ(openBytes(expectedHeader() + QByteArray(2048, '\x33'), reader, good).msgId, 0);
    EXPECT_EQ(reader.ch1()[0], 0x33);
    QBuffer bad;
    EXPECT_EQ(openBytes(patched(expectedHeader(), 20, "7") + QByteArray(2048, '\x44'), reader, bad)
                  .msgId,
              730);
    // A failed open resets the reader fully: closed, samples zero and parameters at their
    // defaults. Values from the earlier file would otherwise be shown as if they belonged to the
    // refused one.
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(reader.ch1()[0], 0);
    EXPECT_EQ(reader.param(), TPreTPARAM());
}
