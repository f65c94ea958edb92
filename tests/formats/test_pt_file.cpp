/*
 * Checks the pre-trigger file in both directions: a 26-byte header followed by two-byte records. A
 * hand-written header and a matching parameter record are the common reference; the format tests
 * compare the two, and the reader tests damage copies of the header and open them from memory.
 * Files on disk cover the full round trip, missing and held files. The last group drives the
 * page-by-page writer through begin, append and commit, and looks at the target file after each
 * outcome.
 */
#include "FileLock.h"
#include "PtFile.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace varnelta;
using testfiles::readAll;
using testfiles::writeFile;

namespace {

// One header written out by hand from the field table: kind, sampling index 6 (1 us), 524,288
// samples, ranges 3 and 7, knob tops 139 and 267, trigger channel CH2 with edge "both", CH1 AC,
// CH2 DC, probes 100:1 and 10:1.
QByteArray expectedHeader()
{
    // The 524,288 samples are 0x80000, padded to eight digits. The tests below patch fields by
    // byte offset, so a change of order or width here moves their targets too.
    QByteArray h;
    h += "PT";
    h += "06";
    h += "00080000";
    h += "3";
    h += "7";
    h += "08B";
    h += "10B";
    h += "1";
    h += "2";
    h += "1";
    h += "0";
    h += "2";
    h += "1";
    return h;
}

TPreTPARAM sampleRecord()
{
    // The same content as expectedHeader() in parsed form. Both have to be changed together, since
    // the tests compare one with the other in each direction.
    TPreTPARAM r;
    r.SampleTime = 6;
    r.MesTime = 524288;
    r.VRangeIdx = {3, 7};
    r.Offset = {127, 255};   // knob tops 139 and 267
    r.TrigCh = 1;
    r.TrigEdge = 2;
    r.Ch1Coupling = 1;
    r.Ch2Coupling = 0;
    r.ProbeIdx = {2, 1};
    return r;
}

QByteArray samplesOf(int64_t n)
{
    // Byte i is (7 * i + 3) mod 256: 3, 10, 17 and so on. As 7 is odd, the pattern repeats only
    // after 256 bytes, so a read that is off by a few bytes gives different data.
    QByteArray s(static_cast<qsizetype>(n), '\0');
    for (qsizetype i = 0; i < s.size(); ++i)
        s[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return s;
}

QByteArray withField(QByteArray header, int offset, const QByteArray& bytes)
{
    // Replaces bytes one for one, so the header keeps its 26 bytes and only the chosen field
    // changes. Calls can be nested to damage several fields.
    header.replace(offset, bytes.size(), bytes);
    return header;
}

// An in-memory file and a reader over it.
struct MemoryFile {
    // Declared before the reader so that it is destroyed after it: the reader works on a pointer
    // to this buffer.
    QBuffer buf;
    PtReader reader;
    PtOpenResult open(const QByteArray& bytes)
    {
        // Set before opening, because QBuffer ignores setData() on an open buffer.
        buf.setData(bytes);
        buf.open(QIODevice::ReadOnly);
        return reader.openDevice(&buf);
    }
};

PtOpenResult openBytes(const QByteArray& bytes)
{
    // Reader and buffer end with this call, so it suits tests that need only the result. Those
    // that go on to query the reader keep a MemoryFile of their own.
    MemoryFile f;
    return f.open(bytes);
}

} // namespace

TEST(PtHeader, WriterFormatsEveryFieldAsTheTableSays)
{
    const QByteArray expected = expectedHeader();
    ASSERT_EQ(expected.size(), kPtHeaderSize);
    QByteArray out;
    const PtWriteResult r = formatPtHeader(sampleRecord(), &out);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(out, expected);
    TPreTPARAM back;
    // Parsing the reference header gives the record back, which ties the two directions together
    // and not just the writer to a text. The parser is handed only a pointer, so the caller must
    // supply the full header.
    EXPECT_EQ(parsePtHeader(expected.constData(), &back), PtField::None);
    EXPECT_EQ(back, sampleRecord());
}

TEST(PtHeader, WriterTakesTheEdgesOfEveryRange)
{
    TPreTPARAM r;
    r.SampleTime = 22;
    r.MesTime = 0x7FFFFFFF;
    r.VRangeIdx = {0, 7};
    // Knob tops are stored as offset + 12, which keeps the lowest offset, -12, from needing a
    // sign: it is written as 000.
    r.Offset = {-12, 255};   // knob tops 0 and 267
    r.TrigCh = 3;
    r.TrigEdge = 0;
    r.ProbeIdx = {0, 2};
    QByteArray out;
    ASSERT_TRUE(formatPtHeader(r, &out).ok);
    // Read in pieces: PT, 16 (22), 7FFFFFFF, ranges 0 and 7, 000, 10B, trigger channel 3, edge 0,
    // both couplings 0, probes 0 and 2. The couplings are not set above and come from the record's
    // defaults.
    EXPECT_EQ(out, QByteArray("PT167FFFFFFF0700010B300002"));
    TPreTPARAM back;
    EXPECT_EQ(parsePtHeader(out.constData(), &back), PtField::None);
    EXPECT_EQ(back, r);
}

TEST(PtHeader, WriterRefusesFieldsTheReaderWouldRefuse)
{
    // Each change pushes one field just past its limit and leaves the rest valid, so a refusal
    // points at that field alone.
    struct Case {
        const char* what;
        void (*change)(TPreTPARAM&);
    } cases[] = {
        {"sampling index 23", [](TPreTPARAM& r) { r.SampleTime = 23; }},
        {"sampling index -1", [](TPreTPARAM& r) { r.SampleTime = -1; }},
        {"negative sample count", [](TPreTPARAM& r) { r.MesTime = -1; }},
        {"CH1 range 8", [](TPreTPARAM& r) { r.VRangeIdx[0] = 8; }},
        {"CH2 range 8", [](TPreTPARAM& r) { r.VRangeIdx[1] = 8; }},
        {"CH1 knob top 268", [](TPreTPARAM& r) { r.Offset[0] = 256; }},
        {"CH2 knob top -1", [](TPreTPARAM& r) { r.Offset[1] = -13; }},
        {"trigger channel 4", [](TPreTPARAM& r) { r.TrigCh = 4; }},
        {"trigger edge 3", [](TPreTPARAM& r) { r.TrigEdge = 3; }},
        {"CH1 coupling 2", [](TPreTPARAM& r) { r.Ch1Coupling = 2; }},
        {"CH2 coupling -1", [](TPreTPARAM& r) { r.Ch2Coupling = -1; }},
        {"CH1 probe 3", [](TPreTPARAM& r) { r.ProbeIdx[0] = 3; }},
        {"CH2 probe 3", [](TPreTPARAM& r) { r.ProbeIdx[1] = 3; }},
    };
    for (const Case& c : cases) {
        TPreTPARAM r = sampleRecord();
        c.change(r);
        // A refusal must not touch the output, so the caller cannot mistake a partly built header
        // for a finished one.
        QByteArray out = "untouched";
        const PtWriteResult res = formatPtHeader(r, &out);
        EXPECT_FALSE(res.ok) << c.what;
        EXPECT_FALSE(res.error.isEmpty()) << c.what;
        EXPECT_EQ(out, QByteArray("untouched")) << c.what;
    }
}

TEST(PtHeader, SamplePeriods)
{
    EXPECT_DOUBLE_EQ(ptSamplePeriodUs(0), 0.01);   // 100 MSa/s
    EXPECT_DOUBLE_EQ(ptSamplePeriodUs(5), 0.5);    // 2 MSa/s
    EXPECT_DOUBLE_EQ(ptSamplePeriodUs(22), 2e5);   // 5 Sa/s
    // An index outside 0 to 22 gives a period of 0, so a caller has to check for it before
    // dividing by the result.
    EXPECT_DOUBLE_EQ(ptSamplePeriodUs(23), 0.0);
    EXPECT_DOUBLE_EQ(ptSamplePeriodUs(-1), 0.0);
    // Index 6 (1 us) with 524,288 samples lasts 524.288 ms.
    EXPECT_DOUBLE_EQ(ptSamplePeriodUs(6) * 524288, 524288.0);
}

TEST(PtReader, EveryHeaderCheckFailsWithItsField)
{
    // The bytes are held as a QByteArray and not as a C string, so that a single zero byte can be
    // a case of its own.
    struct Case {
        int offset;
        QByteArray bytes;
        PtField field;
    } cases[] = {
        {2, "17", PtField::SampleTime},        // 23
        {2, "0a", PtField::SampleTime},        // lower case
        {4, "80000000", PtField::MesTime},     // negative as 32 bits
        {4, "0008000 ", PtField::MesTime},     // blank
        {12, "8", PtField::VRange1},
        {13, QByteArray(1, '\0'), PtField::VRange2},
        {14, "10C", PtField::Offset1},         // 268
        {17, "-01", PtField::Offset2},
        {20, "4", PtField::TrigCh},
        {21, "3", PtField::TrigEdge},
        {22, "2", PtField::Ch1Coupling},
        {23, "F", PtField::Ch2Coupling},
        {24, "3", PtField::Probe1},
        {25, "a", PtField::Probe2},
    };
    // 2,048 whole records, enough for the size checks to pass, so only the damaged field is left
    // to refuse the file.
    const QByteArray data = samplesOf(4096);
    for (const Case& c : cases) {
        const QByteArray header = withField(expectedHeader(), c.offset, c.bytes);
        TPreTPARAM rec;
        EXPECT_EQ(parsePtHeader(header.constData(), &rec), c.field) << c.offset;
        const PtOpenResult r = openBytes(header + data);
        EXPECT_EQ(r.msgId, kPtMsgIllegal) << c.offset;
        EXPECT_EQ(r.failedField, c.field) << c.offset;
    }
}

TEST(PtReader, ChecksRunInOrderAndTheFirstFailureIsReported)
{
    // Two fields are bad at once, at offsets 25 and 21. The parser goes from front to back and
    // stops at the first, so the edge is reported and the probe is not.
    QByteArray header = withField(expectedHeader(), 25, "9");   // probe 2 bad
    header = withField(header, 21, "7");                          // edge bad, checked before
    TPreTPARAM rec;
    EXPECT_EQ(parsePtHeader(header.constData(), &rec), PtField::TrigEdge);
}

TEST(PtReader, AcceptedExtremesAndTheOffsetBias)
{
    const QByteArray header = withField(withField(expectedHeader(), 14, "000"), 2, "16");
    TPreTPARAM rec;
    ASSERT_EQ(parsePtHeader(header.constData(), &rec), PtField::None);
    // Reading takes the 12 off again: 000 gives -12, and the untouched 10B of CH2 gives 267 - 12 =
    // 255.
    EXPECT_EQ(rec.Offset[0], -12);
    EXPECT_EQ(rec.Offset[1], 255);
    EXPECT_EQ(rec.SampleTime, 22);
}

TEST(PtReader, KindCodeOtherThanPtIsRefused)
{
    // The comparison is exact, so lower case "pt" is refused just like the codes of the other two
    // kinds.
    for (const QByteArray& code : {QByteArray("DL"), QByteArray("pt"), QByteArray("OS")}) {
        const PtOpenResult r = openBytes(withField(expectedHeader(), 0, code) + samplesOf(4096));
        EXPECT_EQ(r.msgId, kPtMsgNotPlayable) << code.toStdString();
    }
}

TEST(PtReader, FileSizesAgainstTheHeader)
{
    const QByteArray h = expectedHeader();
    // The limits lie at 26 bytes for the header, then at one whole record of two bytes. Data of up
    // to one screen (2,048 bytes) opens but is flagged as short; one record more, 2,050 bytes,
    // clears the flag.
    struct Case {
        QByteArray bytes;
        int msgId;
        bool shortData;
    } cases[] = {
        {QByteArray(), kPtMsgEmpty, false},
        {h.left(25), kPtMsgIllegal, false},
        {h, kPtMsgEmpty, false},
        {h + "x", kPtMsgEmpty, false},              // an odd byte is no record
        {h + "xy", kPtMsgNone, true},
        {h + samplesOf(2048), kPtMsgNone, true},    // one screen
        {h + samplesOf(2050), kPtMsgNone, false},
    };
    for (const Case& c : cases) {
        MemoryFile f;
        const PtOpenResult r = f.open(c.bytes);
        EXPECT_EQ(r.msgId, c.msgId) << c.bytes.size();
        EXPECT_EQ(r.shortData, c.shortData) << c.bytes.size();
        // The reader may be open only when no message is reported, so a refused file cannot be
        // read from.
        EXPECT_EQ(f.reader.isOpen(), c.msgId == kPtMsgNone) << c.bytes.size();
    }
}

TEST(PtReader, WrittenRecordReadsBackWithItsTriggerAtTheCentre)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("rec.dat");
    const QByteArray data = samplesOf(kPtDataBytes);
    const PtWriteResult w = writePtFile(path, sampleRecord(), data);
    ASSERT_TRUE(w.ok) << w.error.toStdString();
    EXPECT_EQ(readAll(path), expectedHeader() + data);

    PtReader reader;
    const PtOpenResult r = reader.open(path);
    ASSERT_EQ(r.msgId, kPtMsgNone);
    EXPECT_FALSE(r.shortData);
    EXPECT_EQ(reader.param(), sampleRecord());
    EXPECT_EQ(reader.dataLength(), 1048576);
    EXPECT_EQ(reader.pairCount(), 524288);
    QByteArray out;
    // 262,144 is half of 524,288, the record at the centre. Record n starts at data byte 2 * n,
    // which is where the expected two bytes are taken from.
    EXPECT_EQ(reader.readPairs(262144, 1, &out), 1);
    EXPECT_EQ(out, data.mid(2 * 262144, 2));
    EXPECT_EQ(reader.readPairs(524287, 5, &out), 1) << "the last record, nothing beyond";
    EXPECT_EQ(out, data.right(2));
    // Starting right at the end is a valid request that yields 0 records. A negative start, or a
    // reader that has been closed, yields -1, so callers can tell the end of the data from an
    // error.
    EXPECT_EQ(reader.readPairs(524288, 1, &out), 0);
    EXPECT_EQ(reader.readPairs(-1, 1, &out), -1);
    reader.close();
    EXPECT_EQ(reader.readPairs(0, 1, &out), -1);
}

TEST(PtReader, MissingAndHeldFiles)
{
    QTemporaryDir dir;
    PtReader reader;
    EXPECT_EQ(reader.open(dir.filePath("none.dat")).msgId, kPtMsgNotFound);
    // A folder in place of a file is reported like a missing file.
    EXPECT_EQ(reader.open(dir.path()).msgId, kPtMsgNotFound);
    const QString path = dir.filePath("held.dat");
    writeFile(path, expectedHeader() + samplesOf(4096));
    {
        // The file is held only within this block; the last open below shows that the same reader
        // works again once it is released.
        HeldFile held(path);
        ASSERT_TRUE(held.isHeld());
        EXPECT_EQ(reader.open(path).msgId, kPtMsgLocked);
    }
    EXPECT_EQ(reader.open(path).msgId, kPtMsgNone);
}

// The read-out's writer: pages go to a temporary file; only a whole record replaces the target.
class PtFileWriterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path;
    // Written to the target before each test. Finding this text again shows that an unfinished
    // record has not touched the file.
    const QByteArray previous = "an earlier file the user chose to replace";

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("readout.dat");
        writeFile(path, previous);
    }
    // Hidden files are listed too, so a leftover temporary file in this folder is found even under
    // a dotted name.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    // The first byte is set to the page number. Pages would otherwise be identical, and a lost or
    // swapped page would go unnoticed.
    static QByteArray page(int n) { return samplesOf(kPtPageBytes).replace(0, 1, QByteArray(1, char(n))); }
};

TEST_F(PtFileWriterTest, WholeRecordReplacesTheTarget)
{
    PtFileWriter w;
    ASSERT_TRUE(w.begin(path, sampleRecord()).ok);
    QByteArray all;
    for (int p = 0; p < kPtPageCount; ++p) {
        ASSERT_TRUE(w.append(page(p)).ok) << p;
        all += page(p);
        EXPECT_EQ(readAll(path), previous) << "the target stays as it was until the end";
    }
    EXPECT_EQ(w.dataWritten(), kPtDataBytes);
    // The refused byte must not spoil the record: the commit after it still succeeds and the file
    // holds exactly the header and the appended pages.
    EXPECT_FALSE(w.append("x").ok) << "nothing beyond the record";
    const PtWriteResult r = w.commit();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(readAll(path), expectedHeader() + all);
    EXPECT_EQ(files(), QStringList{"readout.dat"});
}

TEST_F(PtFileWriterTest, IncompleteRecordLeavesNothingThatLooksComplete)
{
    {
        PtFileWriter w;
        ASSERT_TRUE(w.begin(path, sampleRecord()).ok);
        for (int p = 0; p < 3; ++p)
            ASSERT_TRUE(w.append(page(p)).ok);
        // Three pages are less than a full record, so commit has to refuse, say why and close the
        // writer. The previous file stays in place.
        const PtWriteResult r = w.commit();
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_FALSE(w.isOpen());
    }
    EXPECT_EQ(readAll(path), previous);
    EXPECT_EQ(files(), QStringList{"readout.dat"});
    {
        // No commit is called here, so discarding the temporary file is left to the destructor.
        // The inner block makes it run before the folder is checked.
        PtFileWriter w;   // abandoned by going out of scope
        ASSERT_TRUE(w.begin(path, sampleRecord()).ok);
        ASSERT_TRUE(w.append(page(0)).ok);
    }
    EXPECT_EQ(readAll(path), previous);
    EXPECT_EQ(files(), QStringList{"readout.dat"});
}

TEST_F(PtFileWriterTest, RefusalsAtTheStart)
{
    // One writer goes through all the refusals: a begin that fails leaves it closed, and append
    // and commit then have nothing to work on. The earlier file must outlast each of them.
    PtFileWriter w;
    TPreTPARAM bad = sampleRecord();
    bad.TrigEdge = 3;
    EXPECT_FALSE(w.begin(path, bad).ok);
    EXPECT_FALSE(w.isOpen());
    EXPECT_FALSE(w.begin(dir.filePath("no/such/folder/x.dat"), sampleRecord()).ok);
    EXPECT_FALSE(w.append(page(0)).ok) << "nothing open";
    EXPECT_FALSE(w.commit().ok);
    EXPECT_EQ(readAll(path), previous);
}
