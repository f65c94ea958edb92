/*
 * Tests how a recording is opened, refused, locked and read. The tests build files in a temporary
 * folder, usually a header from PlaybackFixtures.h plus data bytes, and open them with a
 * TAnalyzerRecording. open() answers with a message id, 0 for success, and names the failing field
 * when a header value is bad. After a success the tests check the labels from headerInfo() and the
 * bytes from readScreen(), which takes a byte offset into the data behind the header. Data are
 * two-byte records, CH1 first, and one screen holds 2048 bytes.
 */
#include "AnalyzerRecording.h"
#include "FileLock.h"
#include "PlaybackFixtures.h"
#include "locale/TLocale.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace varnelta;
using namespace playbacktest;

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with an empty folder
// and file names cannot clash between tests.
class RecordingTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    QString write(const char* name, const QByteArray& bytes)
    {
        const QString p = path(name);
        // An existing file of the same name is replaced, which lets the table test below reuse one
        // name for all its cases.
        writeFile(p, bytes);
        return p;
    }
    static TLocale& locale()
    {
        // Built on first use and then shared by the tests; the language table is set before anyone
        // sees the object. It is never deleted, so no destructor runs at program exit.
        static TLocale* l = [] {
            auto* t = new TLocale(TProgramKind::Analyzer);
            t->SetLangTable();
            return t;
        }();
        return *l;
    }

    QTemporaryDir m_dir;
};

// One row of the refusal table. The file is a function, so its bytes are built only when the row
// is run; an empty field means that open() must not blame a header field.
struct Refusal {
    const char* name;
    std::function<QByteArray()> file;
    int msgId;
    const char* field;
};

// Default logger header as changed by edit(), followed by dataBytes equal bytes. The default of
// 4096 bytes is two screens, so a test that edits one field is not refused for missing data or
// reported as short.
QByteArray dl(const std::function<void(DlHeader&)>& edit, int dataBytes = 4096)
{
    DlHeader h;
    edit(h);
    return h.bytes() + QByteArray(dataBytes, '\x40');
}

// The same for a pre-trigger file. The sample count in its header stays at 524,288 whatever
// dataBytes is, so header and data length need not agree here.
QByteArray pt(const std::function<void(PtHeader&)>& edit, int dataBytes = 4096)
{
    PtHeader h;
    edit(h);
    return h.bytes() + QByteArray(dataBytes, '\x40');
}

TEST_F(RecordingTest, RefusesEachBadFileWithItsMessageId)
{
    // The ids separate the causes: 700 for an unknown kind or a status of CO, OV or CR, 730 for a
    // cut or invalid header, 731 for an empty file or one without a whole record. Numeric fields
    // are upper-case hexadecimal, so sampling index "12" is 18 and knob top "10C" is 268, each
    // just outside the accepted range.
    const std::vector<Refusal> cases = {
        {"size 0", [] { return QByteArray(); }, 731, ""},
        {"unknown kind", [] { return QByteArray("OS") + QByteArray(4096, '0'); }, 700, ""},
        {"one byte", [] { return QByteArray("D"); }, 700, ""},
        {"shorter than the DL header", [] { return DlHeader().bytes().left(50); }, 730, ""},
        {"shorter than the PT header", [] { return PtHeader().bytes().left(20); }, 730, ""},
        {"DL header only", [] { return DlHeader().bytes(); }, 731, ""},
        {"DL header and one byte", [] { return DlHeader().bytes() + "A"; }, 731, ""},
        {"PT header only", [] { return PtHeader().bytes(); }, 731, ""},
        {"DL sampling index 18", [] { return dl([](DlHeader& h) { h.sampleTime = "12"; }); }, 730, "SampleTime"},
        {"DL time lower-case", [] { return dl([](DlHeader& h) { h.mesTime = "0000000a"; }); }, 730, "MesTime"},
        {"DL unit blank", [] { return dl([](DlHeader& h) { h.unit = " "; }); }, 730, "MesUnit"},
        {"DL range 1 is 8", [] { return dl([](DlHeader& h) { h.range1 = "8"; }); }, 730, "VRange1"},
        {"DL range 2 is 8", [] { return dl([](DlHeader& h) { h.range2 = "8"; }); }, 730, "VRange2"},
        {"DL knob 1 at 268", [] { return dl([](DlHeader& h) { h.offset1 = "10C"; }); }, 730, "Offset1"},
        {"DL knob 1 lower-case", [] { return dl([](DlHeader& h) { h.offset1 = "08b"; }); }, 730, "Offset1"},
        {"DL knob 2 at 268", [] { return dl([](DlHeader& h) { h.offset2 = "10C"; }); }, 730, "Offset2"},
        {"DL pattern 5", [] { return dl([](DlHeader& h) { h.pattern = "5"; }); }, 730, "TrigSetting"},
        {"DL start edge 3", [] { return dl([](DlHeader& h) { h.startEdge = "3"; }); }, 730, "TrigStartEdge"},
        {"DL start channel 4", [] { return dl([](DlHeader& h) { h.startCh = "4"; }); }, 730, "TrigStartCh"},
        {"DL stop edge 3", [] { return dl([](DlHeader& h) { h.endEdge = "3"; }); }, 730, "TrigEndEdge"},
        {"DL stop channel zero byte", [] { return dl([](DlHeader& h) { h.endCh = QByteArray(1, '\0'); }); }, 730, "TrigEndCh"},
        {"DL coupling 1 is 2", [] { return dl([](DlHeader& h) { h.cpl1 = "2"; }); }, 730, "Ch1Coupling"},
        {"DL coupling 2 is 2", [] { return dl([](DlHeader& h) { h.cpl2 = "2"; }); }, 730, "Ch2Coupling"},
        {"DL probe 1 is 3", [] { return dl([](DlHeader& h) { h.probe1 = "3"; }); }, 730, "Probe1"},
        {"DL probe 2 is 3", [] { return dl([](DlHeader& h) { h.probe2 = "3"; }); }, 730, "Probe2"},
        {"DL status lower-case", [] { return dl([](DlHeader& h) { h.status = "ok"; }); }, 730, "EndStatus"},
        {"DL status CO", [] { return dl([](DlHeader& h) { h.status = "CO"; }); }, 700, ""},
        {"DL status OV", [] { return dl([](DlHeader& h) { h.status = "OV"; }); }, 700, ""},
        {"DL status CR", [] { return dl([](DlHeader& h) { h.status = "CR"; }); }, 700, ""},
        {"PT sampling index 23", [] { return pt([](PtHeader& h) { h.sampleTime = "17"; }); }, 730, "SampleTime"},
        {"PT count beyond 31 bits", [] { return pt([](PtHeader& h) { h.mesTime = "80000000"; }); }, 730, "MesTime"},
        {"PT range 2 lower-case", [] { return pt([](PtHeader& h) { h.range2 = "a"; }); }, 730, "VRangeIdx2"},
        {"PT knob 2 at 268", [] { return pt([](PtHeader& h) { h.offset2 = "10C"; }); }, 730, "Offset2"},
        {"PT trigger channel 4", [] { return pt([](PtHeader& h) { h.trigCh = "4"; }); }, 730, "TrigCh"},
        {"PT trigger edge 3", [] { return pt([](PtHeader& h) { h.trigEdge = "3"; }); }, 730, "TrigEdge"},
        {"PT coupling 2 is 2", [] { return pt([](PtHeader& h) { h.cpl2 = "2"; }); }, 730, "Ch2Coupling"},
        {"PT probe 1 is 3", [] { return pt([](PtHeader& h) { h.probe1 = "3"; }); }, 730, "ProbeIdx1"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = write("case.dat", c.file());
        // A new object for each row, so neither an open file nor header values can carry over from
        // the case before.
        TAnalyzerRecording rec;
        const TRecordingOpenResult r = rec.open(p);
        EXPECT_EQ(r.msgId, c.msgId);
        EXPECT_EQ(r.failedField, QLatin1String(c.field));
        EXPECT_FALSE(rec.isOpen());
    }
}

TEST_F(RecordingTest, RefusesMissingFoldersAndSpecialFiles)
{
    TAnalyzerRecording rec;
    EXPECT_EQ(rec.open(path("none.dat")).msgId, 734);
    EXPECT_EQ(rec.open(m_dir.path()).msgId, 734);
    // encodeName() gives the bytes of the name as the file system expects them, which the POSIX
    // call needs in place of a QString.
    const QString fifo = path("pipe.dat");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A FIFO without a writer would block a plain open; it is refused at once.
    EXPECT_EQ(rec.open(fifo).msgId, 732);
    EXPECT_FALSE(rec.isOpen());
}

TEST_F(RecordingTest, FileHeldByAWriterIsRefusedAndAnOpenFileIsHeldShared)
{
    const QString p = write("held.dat", dl([](DlHeader&) {}));
    {
        // The lock lasts until the end of this block. It has to be gone before the open below,
        // which expects success on the same file.
        HeldFile writer(p);   // the logger's exclusive lock on the file it writes
        ASSERT_TRUE(writer.isHeld());
        TAnalyzerRecording rec;
        EXPECT_EQ(rec.open(p).msgId, 732);
    }
    TAnalyzerRecording rec;
    ASSERT_EQ(rec.open(p).msgId, 0);
    EXPECT_TRUE(chkFileLock(p, 0));          // a writer is refused while it is on display
    EXPECT_FALSE(chkFileReadLock(p));        // another reader is not
    // Two recordings can show one file at the same time because both hold it shared.
    TAnalyzerRecording second;
    EXPECT_EQ(second.open(p).msgId, 0);
    // Both readers must let go before the last check: a single shared hold left over would still
    // refuse a writer.
    second.close();
    rec.close();
    EXPECT_FALSE(chkFileLock(p, 0));
}

TEST_F(RecordingTest, OpensAReadOnlyFile)
{
    const QString p = write("ro.dat", dl([](DlHeader&) {}));
    // With read permission only, open() must manage without write access, although it also places
    // a lock on the file. A superuser is not bound by these mode bits, so the check has force only
    // for an ordinary user.
    ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0444), 0);
    TAnalyzerRecording rec;
    EXPECT_EQ(rec.open(p).msgId, 0);
    EXPECT_TRUE(rec.isOpen());
}

TEST_F(RecordingTest, LoggerOkFileLabelsItsAxisFromTheHeaderTime)
{
    // Status "OK", unit 1 (seconds), MesTime 10: the axis runs 0 .. 10 s in eighths.
    const QString p = write("ok.dat", dl([](DlHeader& h) { h.pattern = "3"; }));
    TAnalyzerRecording rec;
    const TRecordingOpenResult r = rec.open(p);
    ASSERT_EQ(r.msgId, 0);
    EXPECT_FALSE(r.shortData);
    EXPECT_EQ(rec.kind(), RecordingKind::Logger);
    EXPECT_EQ(rec.dataLength(), 4096);
    // The first argument is the chosen sensor; 0 is the probe, whose values read in volts.
    const THeaderInfo h = rec.headerInfo(0, locale());
    // Nine labels bound eight equal parts: 10 s / 8 = 1.25 s per step. The 4096 data bytes would
    // last only 2048 x 10 us = 20.48 ms, so these labels show that the header time counts for
    // status "OK".
    const char* expected[9] = {"0.00 Sec", "1.25 Sec", "2.50 Sec", "3.75 Sec", "5.00 Sec",
                               "6.25 Sec", "7.50 Sec", "8.75 Sec", "10.00 Sec"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(h.lblTime[static_cast<size_t>(i)], QLatin1String(expected[i])) << i;
    EXPECT_EQ(h.lblHdrMesTime, QStringLiteral("10.00 Sec"));
    EXPECT_EQ(h.lblHdrMeasStat, QStringLiteral("Time Finish"));
    EXPECT_EQ(h.lblHdrSampleTime, QStringLiteral("10us (100 KSa/s)"));
    EXPECT_EQ(h.lblTimeDiv, QStringLiteral("500us/div"));
    EXPECT_EQ(h.lblSample, QStringLiteral("10us"));
    EXPECT_EQ(h.lblHdrTrigSetting, QStringLiteral("Start && end trigger"));
    EXPECT_EQ(h.lblHdrStartCh, QStringLiteral("CH1"));
    EXPECT_EQ(h.lblHdrStartEdge, QStringLiteral("RISE"));
    EXPECT_EQ(h.lblHdrStartLevel, QStringLiteral("12.50mV"));
    EXPECT_EQ(h.lblHdrEndCh, QStringLiteral("CH2"));
    EXPECT_EQ(h.lblHdrEndEdge, QStringLiteral("FALL"));
    EXPECT_EQ(h.lblHdrEndLevel, QStringLiteral("-1.25V"));
    EXPECT_EQ(h.lblCh1Div, QStringLiteral("10mV/div"));
    EXPECT_EQ(h.lblCh1Att, QStringLiteral("1:1"));
    EXPECT_EQ(h.lblCh1Cpl, QStringLiteral("DC"));
    EXPECT_EQ(h.lblCh2Cpl, QStringLiteral("AC"));
    // Knob top 139: zero line 128, one row below the centre row 127.
    EXPECT_EQ(h.lblHdrCh1Pos, QStringLiteral("0.00 V"));
    EXPECT_EQ(QString::fromLatin1(rec.captionId()), QStringLiteral("CAPT0007"));
}

TEST_F(RecordingTest, LoggerTriggerFinishedFileLabelsItsAxisFromTheData)
{
    // "TR", 10 us per sample, 160,000 data bytes: 80,000 samples, 800,000 us.
    const QString p = write("tr.dat", dl([](DlHeader& h) { h.status = "TR"; }, 160000));
    TAnalyzerRecording rec;
    ASSERT_EQ(rec.open(p).msgId, 0);
    // The header still says 10 s, but for "TR" the time comes from the data length: 160,000 / 2 x
    // 10 us = 800 ms. The unit text carries its own leading blank.
    EXPECT_EQ(rec.loggerParam().MesTime, 800);
    EXPECT_EQ(rec.loggerParam().MesUnit, QStringLiteral(" mSec"));
    const THeaderInfo h = rec.headerInfo(0, locale());
    EXPECT_EQ(h.lblTime[0], QStringLiteral("0.00 mSec"));
    EXPECT_EQ(h.lblTime[1], QStringLiteral("100.00 mSec"));
    EXPECT_EQ(h.lblTime[8], QStringLiteral("800.00 mSec"));
    EXPECT_EQ(h.lblHdrMeasStat, QStringLiteral("Trigger Finish"));
    // Time measurement only: no trigger blocks.
    EXPECT_EQ(h.lblHdrTrigSetting, QStringLiteral("Time measurement"));
    EXPECT_EQ(h.lblHdrStartCh, QStringLiteral("--"));
    EXPECT_EQ(h.lblHdrEndLevel, QStringLiteral("--"));
}

TEST_F(RecordingTest, PreTriggerFileAxisIsCentredOnTheTriggerPoint)
{
    // Sampling index 6 (1 us) and 524,288 samples: 524.288 ms, trigger point in the middle.
    const QString p = write("pt.dat", pt([](PtHeader&) {}));
    TAnalyzerRecording rec;
    ASSERT_EQ(rec.open(p).msgId, 0);
    EXPECT_EQ(rec.kind(), RecordingKind::PreTrigger);
    const THeaderInfo h = rec.headerInfo(0, locale());
    // Half of 524.288 ms lies on each side of the trigger: -262.144 ms is shown as -262.14. The
    // span follows the sample count in the header, as the file holds only 2048 records.
    EXPECT_EQ(h.lblTime[0], QStringLiteral("-262.14 mSec"));
    EXPECT_EQ(h.lblTime[4], QStringLiteral("0.00 mSec"));
    EXPECT_EQ(h.lblTime[8], QStringLiteral("262.14 mSec"));
    // The header time is the part after the trigger, not the whole span.
    EXPECT_EQ(h.lblHdrMesTime, QStringLiteral("262.14 mSec"));
    EXPECT_EQ(h.lblHdrSampleTime, QStringLiteral("1us (1 MSa/s)"));
    EXPECT_EQ(h.lblTimeDiv, QStringLiteral("50us/div"));
    // A pre-trigger header has neither a status nor a trigger pattern field, so both labels show
    // dashes.
    EXPECT_EQ(h.lblHdrMeasStat, QStringLiteral("--"));
    EXPECT_EQ(h.lblHdrTrigSetting, QStringLiteral("--"));
    EXPECT_EQ(QString::fromLatin1(rec.captionId()), QStringLiteral("CAPT0008"));
}

TEST_F(RecordingTest, HeaderTimeIsParsedInSixtyFourBits)
{
    // "FFFFFFFF" microseconds (unit 9): 4,294,967,295 us, past 2^31, is 1.19 hours, not -1.
    const QString p = write("long.dat", dl([](DlHeader& h) {
        h.mesTime = "FFFFFFFF";
        h.unit = "9";
    }));
    TAnalyzerRecording rec;
    ASSERT_EQ(rec.open(p).msgId, 0);
    EXPECT_EQ(rec.loggerParam().MesTime, 4294967295LL);
    const THeaderInfo h = rec.headerInfo(0, locale());
    EXPECT_EQ(h.lblTime[8], QStringLiteral("1.19 Hour"));
    // Each label picks its unit by its own value, so one axis can mix hours and minutes.
    EXPECT_EQ(h.lblTime[4], QStringLiteral("35.79 Min"));   // half: 2,147.48 s
}

TEST_F(RecordingTest, ProbeOnEitherChannelLocksTheSensorToTheProbe)
{
    const QString p = write("probe.dat", dl([](DlHeader& h) {
        h.probe2 = "1";
        h.offset1 = "00C";   // knob top 12: zero line at 255, 127 rows below the centre
    }));
    TAnalyzerRecording rec;
    ASSERT_EQ(rec.open(p).msgId, 0);
    EXPECT_TRUE(rec.probeLocked());
    // The caller asks for sensor 3, but the 10:1 probe on CH2 alone is enough to force 0.
    EXPECT_EQ(rec.effectiveSensor(3), 0);
    const THeaderInfo h = rec.headerInfo(3, locale());
    EXPECT_EQ(h.lblCh1Div, QStringLiteral("10mV/div"));
    // Both channels have range 0; the probe factor applies per channel, so only CH2 goes from 10
    // to 100 mV/div.
    EXPECT_EQ(h.lblCh2Div, QStringLiteral("100mV/div"));
    EXPECT_EQ(h.lblCh2Att, QStringLiteral("10:1"));
    // 0.08 V / 256 × 127 = 39.6875 mV.
    EXPECT_EQ(h.lblHdrCh1Pos, QStringLiteral("39.69 mV"));

    // A fresh record on the next open: probes 1:1 leave the sensor free.
    const QString q = write("free.dat", dl([](DlHeader& h) { h.pattern = "1"; }));
    // Opened on the same object without close(), so the new header must replace the old one
    // completely, the probe lock included.
    ASSERT_EQ(rec.open(q).msgId, 0);
    EXPECT_FALSE(rec.probeLocked());
    EXPECT_EQ(rec.effectiveSensor(2), 2);
    // Accelerometer 2 doubles the start level and reads it in mG.
    const THeaderInfo g = rec.headerInfo(2, locale());
    // 12.50 x 2 = 25.00, and likewise 10 mV/div becomes 20 mG/div.
    EXPECT_EQ(g.lblHdrStartLevel, QStringLiteral("25.00mG"));
    EXPECT_EQ(g.lblCh1Div, QStringLiteral("20mG/div"));
    EXPECT_EQ(g.lblHdrTrigSetting, QStringLiteral("Start trigger"));
    // Pattern 1 uses the start trigger only, so the end block shows dashes even though the header
    // holds end values.
    EXPECT_EQ(g.lblHdrEndCh, QStringLiteral("--"));
}

TEST_F(RecordingTest, FailedOpenAfterAGoodOneLeavesNoFile)
{
    TAnalyzerRecording rec;
    // Kept open on purpose: the failed open that follows must also drop this file, not fall back
    // to it.
    ASSERT_EQ(rec.open(write("good.dat", dl([](DlHeader&) {}))).msgId, 0);
    EXPECT_EQ(rec.open(write("bad.dat", dl([](DlHeader& h) { h.range1 = "9"; }))).msgId, 730);
    EXPECT_FALSE(rec.isOpen());
    EXPECT_EQ(rec.dataLength(), 0);
    TScreenBytes s;
    // With no file open the result is -1, which differs from the 0 returned for a read at the end
    // of an open file.
    EXPECT_EQ(rec.readScreen(0, s), -1);
}

TEST_F(RecordingTest, OddDataLengthDropsTheLastByteAndNeverSwapsChannels)
{
    // Different bytes per channel make a shift by one visible: CH1 is 0x11 throughout and CH2 is
    // 0x22.
    QByteArray data = records(QByteArray(2048, '\x11'), QByteArray(2048, '\x22'));
    data += '\x33';   // an odd trailing byte
    const QString p = write("odd.dat", DlHeader().bytes() + data);
    TAnalyzerRecording rec;
    ASSERT_EQ(rec.open(p).msgId, 0);
    EXPECT_EQ(rec.dataLength(), 4096);
    TScreenBytes s;
    // The last full screen starts at 2048. Its final pair must still be CH1 then CH2, which fails
    // if the odd byte is counted in the length.
    EXPECT_EQ(rec.readScreen(4096 - 2048, s), 2048);
    EXPECT_EQ(s[2046], 0x11);
    EXPECT_EQ(s[2047], 0x22);
    // An odd offset is read from the record it falls in; the data past the end reads as zero.
    EXPECT_EQ(rec.readScreen(4095, s), 2);
    EXPECT_EQ(s[0], 0x11);
    EXPECT_EQ(s[1], 0x22);
    // This position held 0x11 after the previous read, so the zero shows that the rest of the
    // buffer is cleared.
    EXPECT_EQ(s[2], 0);
}

TEST_F(RecordingTest, OneScreenOrLessOpensAsShortData)
{
    TAnalyzerRecording rec;
    // 2048 bytes are 1024 records, exactly one screen. That is reported as short data but is no
    // refusal, so the id stays 0; one record more, 2050 bytes, clears the flag.
    const TRecordingOpenResult r = rec.open(write("short.dat", dl([](DlHeader&) {}, 2048)));
    EXPECT_EQ(r.msgId, 0);
    EXPECT_TRUE(r.shortData);
    const TRecordingOpenResult longer = rec.open(write("long.dat", dl([](DlHeader&) {}, 2050)));
    EXPECT_FALSE(longer.shortData);
}

TEST_F(RecordingTest, SparseFileBeyondTwoGigabytesReadsAtItsEnd)
{
    const QString p = path("big.dat");
    // The shift is done in 64 bits because 1 << 31 does not fit a positive int.
    const int64_t dataLength = (int64_t{1} << 31) + 4096;   // past INT32_MAX
    {
        // Closing the file at the end of this block flushes the buffered writes, so the last
        // record is on disk before the recording is opened.
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(DlHeader().bytes()), 72);
        ASSERT_TRUE(f.resize(72 + dataLength + 1));   // sparse, with an odd last byte
        // Goes to the last whole record, just before the odd byte. Bytes of the gap that were
        // never written read as zero.
        ASSERT_TRUE(f.seek(72 + dataLength - 2));
        ASSERT_EQ(f.write("\xA1\xB2", 2), 2);
    }
    TAnalyzerRecording rec;
    ASSERT_EQ(rec.open(p).msgId, 0);
    EXPECT_EQ(rec.dataLength(), dataLength);
    TScreenBytes s;
    // Reading the final screen puts that record at indexes 2046 and 2047; an offset cut to 32 bits
    // would miss it.
    EXPECT_EQ(rec.readScreen(dataLength - 2048, s), 2048);
    EXPECT_EQ(s[2046], 0xA1);
    EXPECT_EQ(s[2047], 0xB2);
    // An offset exactly at the end is valid and yields no bytes.
    EXPECT_EQ(rec.readScreen(dataLength, s), 0);
}

} // namespace
