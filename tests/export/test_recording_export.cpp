// The export engine on small recordings written by the core writers: the CSV lines of hand-worked
// cases (ranges, probes, offsets, sensors, channels, logger and pre-trigger times), the same bytes
// under a German locale, the WAV header fields and bytes, the rate refusal, the time ranges, and
// that a cancelled or failed export leaves no file behind.
#include "ExportTestFiles.h"
#include "RecordingExport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <charconv>
#include <csignal>
#include <random>
#include <sys/resource.h>

using namespace varnelta;
using namespace varnelta::testing;

namespace {

// Sources and targets share one fresh folder per test, so a listing of that folder shows whatever
// an export left behind.
class Export : public ::testing::Test {
protected:
    // The samples are interleaved, CH1 before CH2 in each record. A second call with the same name
    // replaces the file, which the tests with several cases rely on.
    QString logger(const char* name, const ZELK72PARAM& rec, const QByteArray& samples)
    {
        const QString p = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(writeDlFile(p, rec, samples).ok);
        return p;
    }
    // Sets only the sampling index and the offsets; the other header fields keep their defaults.
    QString preTrigger(const char* name, int sampleTime, const QByteArray& samples)
    {
        TPreTPARAM rec;
        rec.SampleTime = sampleTime;
        rec.Offset = {127, 127};   // knob tops 139: zero at 128
        const QString p = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(writePtFile(p, rec, samples).ok);
        return p;
    }
    // The defaults export both channels of the whole recording with sensor 0. The target is a bare
    // name inside the test's folder, while the source is a full path.
    TExportResult run(const QString& source, const char* target, ExportFormat format,
                      ExportChannels channels = ExportChannels::Both, TExportRange range = {}, int sensor = 0)
    {
        TExportRequest req;
        req.source = source;
        req.target = dir.filePath(QLatin1String(target));
        req.format = format;
        req.channels = channels;
        req.range = range;
        req.sensor = sensor;
        return exportRecording(req);
    }
    QList<QByteArray> csvLines(const char* target)
    {
        const QByteArray text = readAll(dir.filePath(QLatin1String(target)));
        EXPECT_TRUE(text.endsWith("\r\n"));
        QList<QByteArray> lines = text.split('\n');
        // Splitting after the final line break leaves one empty piece, which is dropped:
        // "a\r\nb\r\n" splits into "a\r", "b\r" and "".
        lines.removeLast();
        for (QByteArray& l : lines) {
            // Checked on each line, so a bare line feed anywhere in the file is caught, not just
            // at its end.
            EXPECT_TRUE(l.endsWith('\r'));
            l.chop(1);
        }
        return lines;
    }
    QTemporaryDir dir;
};

struct CsvCase {
    const char* what;
    int sampleTime;
    // Table indices rather than volts or factors, CH1 first. The zero count follows from the knob
    // top as 267 minus it: 139 gives 128, 267 gives 0 and 12 gives 255.
    std::array<int, 2> range, probe, knobTop;
    int sensor;
    ExportChannels channels;
    std::vector<std::pair<uint8_t, uint8_t>> records;
    // Starts with the header line, so it has one entry more than records.
    std::vector<const char*> lines;
};

} // namespace

TEST_F(Export, CsvLinesOfHandWorkedRecordings)
{
    // A value is the count minus the zero count, times full scale over 256. In the first case CH2
    // count 0 is 128 counts below zero: -128 x 0.0003125 = -0.04. The decimals of the time follow
    // the sampling interval: five for 10 us, three for 1 ms, one for 500 ms and none for 1 s.
    const CsvCase cases[] = {
        // 10 mV/div: 0.08 V over 256 counts, 0.3125 mV per count; knob top 139 puts 0 V at 128.
        {"10 mV range, 10 us", 0, {0, 0}, {0, 0}, {139, 139}, 0, ExportChannels::Both,
         {{128, 128}, {129, 127}, {255, 0}, {136, 160}},
         {"Time[Sec],CH1[V],CH2[V]", "0.00000,0,0", "0.00001,0.0003125,-0.0003125", "0.00002,0.0396875,-0.04",
          "0.00003,0.0025,0.01"}},
        // 2 V/div with a 100:1 probe: 1600 V full scale, 6.25 V per count; zero at 0 and at 255.
        {"100:1 probe, 1 s", 15, {7, 7}, {2, 2}, {267, 12}, 0, ExportChannels::Both,
         {{0, 255}, {255, 0}},
         {"Time[Sec],CH1[V],CH2[V]", "0,0,0", "1,1593.75,-1593.75"}},
        // Accelerometer 2 on the 0.8 G range: 3.125 mG per count; only CH2 exported.
        {"accelerometer, CH2 only, 1 ms", 6, {2, 2}, {0, 0}, {139, 139}, 2, ExportChannels::Ch2,
         {{1, 130}, {2, 120}},
         {"Time[Sec],CH2[G]", "0.000,0.00625", "0.001,-0.025"}},
        // A 10:1 probe forces the probe sensor: volts whatever sensor is attached.
        {"10:1 probe locks the sensor, CH1 only, 500 ms", 14, {3, 0}, {1, 0}, {139, 139}, 3, ExportChannels::Ch1,
         {{129, 0}, {127, 0}},
         {"Time[Sec],CH1[V]", "0.0,0.03125", "0.5,-0.03125"}},
    };
    for (const CsvCase& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray samples;
        for (const auto& [a, b] : c.records) {
            samples += static_cast<char>(a);
            samples += static_cast<char>(b);
        }
        // The same two names serve each case, so from the second case on the export also replaces
        // an existing target.
        const QString src = logger("rec.dat", loggerRecord(c.sampleTime, c.range, c.probe, c.knobTop), samples);
        const TExportResult r = run(src, "out.csv", ExportFormat::Csv, c.channels, {}, c.sensor);
        ASSERT_TRUE(r.ok()) << r.msgId << " " << r.detail.toStdString();
        EXPECT_EQ(r.records, static_cast<int64_t>(c.records.size()));
        const QList<QByteArray> lines = csvLines("out.csv");
        // Fatal, because the loop below indexes the lines by the expected count.
        ASSERT_EQ(lines.size(), static_cast<qsizetype>(c.lines.size()));
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(lines[static_cast<qsizetype>(i)], QByteArray(c.lines[i]));
        // The reported byte count must match the finished file on disk.
        EXPECT_EQ(r.bytesOut, QFileInfo(dir.filePath(QStringLiteral("out.csv"))).size());
    }
}

TEST_F(Export, PreTriggerTimesCountFromTheTrigger)
{
    // The full record, CH1 counting up: the trigger is record 262,144 (CH1 0 there).
    const QByteArray samples = pairs(kPtSamplesPerChannel, [](int64_t i) { return uint8_t(i % 256); },
                                     [](int64_t) { return uint8_t(128); });
    const QString src = preTrigger("pt.ptr", 9, samples);   // 10 us
    TAnalyzerRecording rec;
    ASSERT_EQ(rec.open(src).msgId, 0);
    // Two intervals of 10 us on either side of record 262,144 give records 262,142 to 262,146.
    // Both ends count, hence five.
    const std::optional<TExportRange> range = exportRangeForSeconds(rec, -0.00002, 0.00002);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first, 262142);
    EXPECT_EQ(range->count, 5);
    // The recording was opened only to turn seconds into records; the export opens the source
    // again by its path.
    rec.close();
    ASSERT_TRUE(run(src, "pt.csv", ExportFormat::Csv, ExportChannels::Ch1, *range).ok());
    // CH1 repeats every 256 records and 262,144 is a multiple of 256. Record 262,142 therefore
    // holds 254, which is 126 counts above zero: 126 x 0.0003125 = 0.039375.
    const QList<QByteArray> expected = {"Time[Sec],CH1[V]", "-0.00002,0.039375", "-0.00001,0.0396875",
                                        "0.00000,-0.04",    "0.00001,-0.0396875", "0.00002,-0.039375"};
    EXPECT_EQ(csvLines("pt.csv"), expected);

    // 100 MSa/s: eight decimals; the first record lies 262,144 x 10 ns before the trigger.
    const QString fast = preTrigger("fast.ptr", 0, samples);
    // The range is first record and count, so {262143, 3} covers the record before the trigger,
    // the trigger and the one after.
    ASSERT_TRUE(run(fast, "fast.csv", ExportFormat::Csv, ExportChannels::Ch2, {262143, 3}).ok());
    EXPECT_EQ(csvLines("fast.csv"),
              (QList<QByteArray>{"Time[Sec],CH2[V]", "-0.00000001,0", "0.00000000,0", "0.00000001,0"}));
    ASSERT_TRUE(run(fast, "first.csv", ExportFormat::Csv, ExportChannels::Ch2, {0, 1}).ok());
    EXPECT_EQ(csvLines("first.csv").value(1), QByteArray("-0.00262144,0"));
}

TEST_F(Export, TimeRangesTakeTheRecordsBetweenBothEnds)
{
    // 100 records 10 us apart, from 0 to 0.99 ms.
    const QString src = logger("r.dat", loggerRecord(0, {0, 0}, {0, 0}, {139, 139}),
                               pairs(100, [](int64_t) { return 1; }, [](int64_t) { return 2; }));
    TAnalyzerRecording rec;
    ASSERT_EQ(rec.open(src).msgId, 0);
    // The expected pair is first record and count. A start between two records moves up to the
    // next one: 5.1 us begins at record 1 and leaves 99. An end between two moves down: 14.9 us
    // ends at record 1, which makes two. Ends outside the recording are cut to it, and reversed
    // ends or a start past the last record give no range.
    struct Case {
        std::optional<double> from, to;
        std::optional<std::pair<int64_t, int64_t>> range;
    } cases[] = {
        {0.00001, 0.00003, std::pair<int64_t, int64_t>{1, 3}},
        {std::nullopt, 0.0000149, std::pair<int64_t, int64_t>{0, 2}},
        {0.0000051, std::nullopt, std::pair<int64_t, int64_t>{1, 99}},
        {-5.0, 0.0, std::pair<int64_t, int64_t>{0, 1}},
        {0.00099, 7.0, std::pair<int64_t, int64_t>{99, 1}},
        {0.001, std::nullopt, std::nullopt},   // the last record is at 0.99 ms
        {0.00003, 0.00001, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<TExportRange> r = exportRangeForSeconds(rec, c.from, c.to);
        // Fatal on a mismatch, so c.range is read below only when it holds a value.
        ASSERT_EQ(r.has_value(), c.range.has_value()) << c.from.value_or(-1) << " " << c.to.value_or(-1);
        if (r) {
            EXPECT_EQ(r->first, c.range->first);
            EXPECT_EQ(r->count, c.range->second);
        }
    }
}

TEST_F(Export, CsvIsTheSameUnderAGermanLocale)
{
    // The cast wraps the counts, so both channels run through the full range of a byte; i = 37
    // gives 259, stored as 3.
    const QString src = logger("rec.dat", loggerRecord(0, {0, 2}, {0, 0}, {139, 139}),
                               pairs(3000, [](int64_t i) { return uint8_t(i * 7); }, [](int64_t i) { return uint8_t(255 - i); }));
    ASSERT_TRUE(run(src, "c.csv", ExportFormat::Csv).ok());
    const QByteArray plain = readAll(dir.filePath(QStringLiteral("c.csv")));
    {
        // Changes the locale of the whole process, so the scope ends it before the results are
        // read back and compared.
        GermanLocale german;
        // Without this check the test could pass on a machine where the locale change had no
        // effect on the C library.
        EXPECT_TRUE(GermanLocale::cLibraryUsesComma()) << "no German locale could be made";
        ASSERT_TRUE(run(src, "g.csv", ExportFormat::Csv).ok());
    }
    const QByteArray text = readAll(dir.filePath(QStringLiteral("g.csv")));
    EXPECT_EQ(text, plain);
    // Parsed back: three numbers per line, the values as hand-worked per count.
    const QList<QByteArray> lines = csvLines("g.csv");
    // One header line and 3000 records.
    ASSERT_EQ(lines.size(), 3001);
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> cols = lines[i].split(',');
        // A decimal comma would show up here as extra columns.
        ASSERT_EQ(cols.size(), 3) << lines[i].constData();
        double v[3];
        for (int k = 0; k < 3; ++k) {
            // from_chars ignores the locale, so it reads the text independently of the setting
            // under test. The end pointer must reach the end of the column, which rules out
            // trailing characters.
            const auto r = std::from_chars(cols[k].constData(), cols[k].constData() + cols[k].size(), v[k]);
            ASSERT_EQ(r.ptr, cols[k].constData() + cols[k].size()) << cols[k].constData();
        }
        const int n = i - 1;
        EXPECT_NEAR(v[0], n * 10e-6, 1e-12);
        // For n = 1 the count is 7, so the value is (7 - 128) x 0.0003125 = -0.0378125 V.
        EXPECT_NEAR(v[1], (uint8_t(n * 7) - 128) * 0.08 / 256, 1e-12);
        EXPECT_NEAR(v[2], (uint8_t(255 - n) - 128) * 0.4 / 256, 1e-12);   // range 2: 0.4 V
    }
}

namespace {

uint32_t u32(const QByteArray& b, qsizetype at)
{
    // Lowest byte first. The step through uint8_t keeps bytes above 127 from being sign-extended,
    // and widening before the shift keeps the top byte from overflowing an int.
    return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16
           | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t u16(const QByteArray& b, qsizetype at)
{
    return static_cast<uint16_t>(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// The body comes without the eight header bytes and without the pad byte.
struct Chunk {
    QByteArray id;
    QByteArray body;
};

// The chunks of a RIFF WAVE file, walked by hand.
QList<Chunk> riffChunks(const QByteArray& f)
{
    QList<Chunk> out;
    EXPECT_EQ(f.left(4), "RIFF");
    // The RIFF size leaves out the first eight bytes, the id and the size field itself.
    EXPECT_EQ(u32(f, 4), static_cast<uint32_t>(f.size() - 8));
    EXPECT_EQ(f.mid(8, 4), "WAVE");
    qsizetype at = 12;
    while (at + 8 <= f.size()) {
        const uint32_t size = u32(f, at + 4);
        out.append({f.mid(at, 4), f.mid(at + 8, size)});
        // A chunk of odd size is followed by one pad byte that its size does not count: a body of
        // 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size % 2);
    }
    // A chunk size that runs past the end carries the position beyond the file, and this check
    // catches it.
    EXPECT_EQ(at, f.size());
    return out;
}

} // namespace

TEST_F(Export, WavHoldsTheSamplesAsRecordedWithTheirScale)
{
    // 100 us: 10 kSa/s. CH1 10 mV/div (0.3125 mV per count), CH2 0.5 V/div with a 10:1 probe
    // (40 V full scale: 0.15625 V per count), zero at 128 and 100.
    const QByteArray samples = pairs(5, [](int64_t i) { return uint8_t(10 + i); }, [](int64_t i) { return uint8_t(200 - i); });
    // Knob tops 139 and 167 put zero at 267 - 139 = 128 and 267 - 167 = 100.
    const QString src = logger("w.dat", loggerRecord(3, {0, 5}, {0, 1}, {139, 167}), samples);

    // With both channels the data chunk must equal the recording's interleaved bytes. CH2 alone is
    // 200 down to 196, written in hex as C8 to C4.
    struct Case {
        ExportChannels channels;
        uint16_t count;
        QByteArray data;
        const char* comment;
    } cases[] = {
        {ExportChannels::Both, 2, samples,
         "CH1: 0.0003125 V per count, zero at count 128; CH2: 0.15625 V per count, zero at count 100"},
        {ExportChannels::Ch2, 1, QByteArray("\xC8\xC7\xC6\xC5\xC4"), "CH2: 0.15625 V per count, zero at count 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Each case replaces w.wav, so the size check after the loop sees the CH2 file of the last
        // one.
        ASSERT_TRUE(run(src, "w.wav", ExportFormat::Wav, c.channels).ok());
        const QByteArray f = readAll(dir.filePath(QStringLiteral("w.wav")));
        const QList<Chunk> chunks = riffChunks(f);
        ASSERT_EQ(chunks.size(), 3);
        const QByteArray& fmt = chunks[0].body;
        EXPECT_EQ(chunks[0].id, "fmt ");
        ASSERT_EQ(fmt.size(), 16);
        EXPECT_EQ(u16(fmt, 0), 1);             // PCM
        EXPECT_EQ(u16(fmt, 2), c.count);       // channels
        EXPECT_EQ(u32(fmt, 4), 10000u);        // frames per second
        // Bytes per second: one byte per sample, so the rate times the channels.
        EXPECT_EQ(u32(fmt, 8), 10000u * c.count);
        EXPECT_EQ(u16(fmt, 12), c.count);      // bytes per frame
        EXPECT_EQ(u16(fmt, 14), 8);            // bits
        EXPECT_EQ(chunks[1].id, "LIST");
        EXPECT_EQ(chunks[1].body.left(4), "INFO");
        // The byte after the id is the low byte of the text's size, which counts the closing zero.
        // Both texts are short enough for the size to fit in it.
        EXPECT_TRUE(chunks[1].body.contains(QByteArray("ICMT") + char(strlen(c.comment) + 1)));
        EXPECT_TRUE(chunks[1].body.contains(QByteArray(c.comment) + '\0')) << chunks[1].body.constData();
        EXPECT_EQ(chunks[2].id, "data");
        EXPECT_EQ(chunks[2].body, c.data);
    }
    // Five mono bytes: the data chunk is padded to an even size.
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("w.wav"))).size() % 2, 0);
}

TEST_F(Export, RatesBelowOneSamplePerSecondOnlyGoToCsv)
{
    // The indices stand for 2 s and 5 s between samples.
    for (const int index : {16, 17}) {   // 0.5 and 0.2 Sa/s
        SCOPED_TRACE(index);
        const QString src = logger("slow.dat", loggerRecord(index, {0, 0}, {0, 0}, {139, 139}),
                                   pairs(10, [](int64_t) { return 1; }, [](int64_t) { return 2; }));
        for (const ExportFormat f : {ExportFormat::Wav, ExportFormat::Sigrok}) {
            const TExportResult r = run(src, "slow.out", f);
            EXPECT_EQ(r.status, ExportStatus::Refused);
            EXPECT_EQ(r.msgId, 950);
        }
        // The listing includes hidden files, so a leftover temporary file would show here too.
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("slow.dat")});
        const TExportResult csv = run(src, "slow.csv", ExportFormat::Csv);
        EXPECT_TRUE(csv.ok());
        // 2 s and 5 s per sample: whole seconds.
        EXPECT_EQ(csvLines("slow.csv").value(2),
                  index == 16 ? QByteArray("2,-0.0396875,-0.039375") : QByteArray("5,-0.0396875,-0.039375"));
        // Removed so that the listing in the next round again holds only the recording.
        QFile::remove(dir.filePath(QStringLiteral("slow.csv")));
    }
}

TEST_F(Export, RefusalsLeaveNothingAndTheRecordingWhole)
{
    const QByteArray samples = pairs(10, [](int64_t) { return 1; }, [](int64_t) { return 2; });
    const QString src = logger("r.dat", loggerRecord(0, {0, 0}, {0, 0}, {139, 139}), samples);
    // Differs from r.dat only in its stop status, OV instead of OK, and that alone must bring the
    // refusal.
    const QString over = logger("over.dat", loggerRecord(0, {0, 0}, {0, 0}, {139, 139}, "OV"), samples);
    // Two of the cases name the recording as its own target, so its bytes are kept to show that it
    // was not touched.
    const QByteArray before = readAll(src);
    // The ./ spelling names the same file as the source, so comparing the path texts would not be
    // enough. The range {10, 5} starts one past the last record, which is 9.
    struct Case {
        QString source;
        QString target;
        TExportRange range;
        int msgId;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing.dat")), dir.filePath(QStringLiteral("a.csv")), {}, 734},
        {over, dir.filePath(QStringLiteral("a.csv")), {}, 700},
        {src, src, {}, 951},
        {src, dir.filePath(QStringLiteral("./r.dat")), {}, 951},
        {src, dir.filePath(QStringLiteral("a.csv")), {10, 5}, 953},
        {src, dir.filePath(QStringLiteral("no/such/folder/a.csv")), {}, 952},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        TExportRequest req;
        req.source = c.source;
        req.target = c.target;
        req.range = c.range;
        const TExportResult r = exportRecording(req);
        EXPECT_EQ(r.status, ExportStatus::Refused);
        EXPECT_EQ(r.msgId, c.msgId);
        // Both recordings must still be there and nothing else; the listing is sorted by name.
        EXPECT_EQ(entries(dir.path()), (QStringList{QStringLiteral("over.dat"), QStringLiteral("r.dat")}));
    }
    EXPECT_EQ(readAll(src), before);
}

namespace {

const ExportFormat kFormats[] = {ExportFormat::Csv, ExportFormat::Wav, ExportFormat::Sigrok};

} // namespace

TEST_F(Export, ACancelledExportLeavesNoFileAndTheEarlierOneWhole)
{
    // Large enough that the first progress report comes before the end, which the callback checks
    // with totalRecords.
    const QString src = logger("big.dat", loggerRecord(0, {0, 0}, {0, 0}, {139, 139}),
                               pairs(300000, [](int64_t i) { return uint8_t(i); }, [](int64_t i) { return uint8_t(i >> 8); }));
    const QString target = dir.filePath(QStringLiteral("out.x"));
    for (const ExportFormat f : kFormats) {
        SCOPED_TRACE(static_cast<int>(f));
        {
            // Written anew for each format; the scope closes it, so the text is on disk before the
            // export starts.
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("earlier export");
        }
        // A fresh flag for each format, since the callback leaves it set.
        std::atomic<bool> cancel{false};
        int calls = 0;
        TExportRequest req;
        req.source = src;
        req.target = target;
        req.format = f;
        const TExportResult r = exportRecording(req, &cancel, [&](const TExportProgress& p) {
            ++calls;
            EXPECT_GT(p.records, 0);
            EXPECT_LT(p.records, p.totalRecords);
            // The flag is set from inside the export's own callback. The export must see it before
            // it reports again, so the call count stays at 1.
            cancel = true;   // after the first block
        });
        EXPECT_EQ(r.status, ExportStatus::Cancelled);
        EXPECT_EQ(calls, 1);
        // The earlier file survives a cancel after data was already processed, so a target may be
        // replaced only once an export is complete.
        EXPECT_EQ(readAll(target), "earlier export");
        EXPECT_EQ(entries(dir.path()), (QStringList{QStringLiteral("big.dat"), QStringLiteral("out.x")}));
    }
}

TEST_F(Export, AWriteThatFailsHalfwayLeavesNoFile)
{
    // Random counts, so that even the compressed session outgrows the limit below.
    std::minstd_rand random(26);
    // 300,000 records. As a WAV file that is over 600,000 bytes, more than twice the limit of
    // 262,144.
    QByteArray noise(600000, '\0');
    for (char& b : noise)
        b = static_cast<char>(random() >> 8);
    const QString src = logger("big.dat", loggerRecord(0, {0, 0}, {0, 0}, {139, 139}), noise);
    // Files of this process may not grow beyond 256 KiB: the writes past it fail (EFBIG).
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write returns
    // an error that the export can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without privileges.
    small.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The results are collected first and checked after the limit is lifted, so that whatever the
    // checks write is not bound by it.
    std::vector<TExportResult> results;
    for (const ExportFormat f : kFormats) {
        TExportRequest req;
        req.source = src;
        req.target = dir.filePath(QStringLiteral("out.x"));
        req.format = f;
        results.push_back(exportRecording(req));
    }
    // The limit and the signal handler belong to the whole process and would otherwise carry over
    // into the tests that follow.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    for (const TExportResult& r : results) {
        EXPECT_EQ(r.status, ExportStatus::Failed);
        EXPECT_EQ(r.msgId, 952);
        EXPECT_FALSE(r.detail.isEmpty());
    }
    // Neither a partial target nor a temporary file may remain, for any of the three formats.
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("big.dat")});
}

TEST_F(Export, ProgressCountsEveryRecordOnce)
{
    const QString src = logger("big.dat", loggerRecord(0, {0, 0}, {0, 0}, {139, 139}),
                               pairs(200000, [](int64_t) { return 1; }, [](int64_t) { return 2; }));
    for (const ExportFormat f : kFormats) {
        SCOPED_TRACE(static_cast<int>(f));
        // Holds the previous report, so the callback can require the count to grow strictly from
        // one call to the next.
        TExportProgress last;
        int calls = 0;
        TExportRequest req;
        req.source = src;
        req.target = dir.filePath(QStringLiteral("p.out"));
        req.format = f;
        // A null cancel flag means the export cannot be cancelled.
        const TExportResult r = exportRecording(req, nullptr, [&](const TExportProgress& p) {
            EXPECT_GT(p.records, last.records);
            last = p;
            ++calls;
        });
        ASSERT_TRUE(r.ok());
        // The last report must reach the total, so the final, possibly shorter block is reported
        // as well.
        EXPECT_EQ(last.records, last.totalRecords);
        // Sigrok sessions read every record once per channel.
        EXPECT_EQ(last.totalRecords, f == ExportFormat::Sigrok ? 400000 : 200000);
        // Several reports are required, so one single report at the end would not pass.
        EXPECT_GE(calls, 4);
    }
}

TEST(ExportNames, FormatsByNameAndExtensionNumbersWithoutLocale)
{
    // Case does not matter in the extension, nor in the format name further down. An unknown or
    // missing extension gives no format instead of a default.
    EXPECT_EQ(exportFormatOfPath(QStringLiteral("/a/b.CSV")), ExportFormat::Csv);
    EXPECT_EQ(exportFormatOfPath(QStringLiteral("x.wav")), ExportFormat::Wav);
    EXPECT_EQ(exportFormatOfPath(QStringLiteral("x.sr")), ExportFormat::Sigrok);
    EXPECT_EQ(exportFormatOfPath(QStringLiteral("x.dat")), std::nullopt);
    EXPECT_EQ(exportFormatOfPath(QStringLiteral("x")), std::nullopt);
    EXPECT_EQ(exportFormatOfName(QStringLiteral("SR")), ExportFormat::Sigrok);
    EXPECT_EQ(exportNumberText(0.0), "0");
    // Negative zero loses its sign, so a sample at the zero count does not print as -0.
    EXPECT_EQ(exportNumberText(-0.0), "0");
    EXPECT_EQ(exportNumberText(1593.75), "1593.75");
    EXPECT_EQ(exportNumberText(-0.04), "-0.04");
    // 0.0003125 has no exact binary form, and the product must still print without stray rounding
    // digits.
    EXPECT_EQ(exportNumberText(0.0003125 * 3), "0.0009375");
    EXPECT_EQ(exportNumberText(2.0), "2");
}
