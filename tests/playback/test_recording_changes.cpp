// A recording that changes under the analyzer while it is open: one that grows (a copy still
// going on, a logger file still being written), one cut short, and one in a folder the user may
// only read. The reader never takes bytes past the real end as samples, tells the cut once, and
// a read-only folder is enough for everything that only reads.
#include "AnalyzerCsv.h"
#include "AnalyzerRecording.h"
#include "FileLock.h"
#include "LoggerRecover.h"
#include "PlaybackFixtures.h"
#include "PlaybackPosition.h"
#include "TriggerSearch.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace varnelta;
using namespace playbacktest;

namespace {

class RecordingChanges : public ::testing::Test {
protected:
    QString write(const char* name, const QByteArray& bytes)
    {
        const QString p = m_dir.filePath(QLatin1String(name));
        writeFile(p, bytes);
        return p;
    }
    static void append(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static void cutTo(const QString& path, qint64 size) { ASSERT_TRUE(QFile::resize(path, size)); }
    // Plays from the start at "Ｘ 1000" as the window does (the first-screen load of the open, then
    // the run: step, read the screen, stop at the end or when a read finds the file cut short).
    // Returns the offsets of the screens read.
    static std::vector<int64_t> play(TAnalyzerRecording& rec, std::vector<int>* got = nullptr)
    {
        TPlaybackPosition pos;
        pos.reset(rec.dataLength());
        pos.setSpeedIndex(5);
        pos.returnToStart();
        pos.start();
        std::vector<int64_t> offsets;
        for (int guard = 0; guard < 1000 && pos.running(); ++guard) {
            const TPlaybackStep s = pos.step(0);
            TScreenBytes screen;
            const int64_t n = rec.readScreen(s.screenOffset, screen);
            offsets.push_back(s.screenOffset);
            if (got)
                got->push_back(static_cast<int>(n));
            if (rec.takeCutShortNotice())
                break;
        }
        pos.stop();
        return offsets;
    }

    QTemporaryDir m_dir;
};

QByteArray okFile(int dataBytes, char sample = '\x40')
{
    return DlHeader().bytes() + QByteArray(dataBytes, sample);
}

}  // namespace

// Grown after the open: the length is the one the file had at the open, playback ends there and
// nothing beyond it is read; the next open takes the new length. A file a program still writes
// under its lock (the logger's run) is not opened at all.
TEST_F(RecordingChanges, AFileThatGrowsKeepsTheLengthItHadAtTheOpen)
{
    const QString p = write("growing.dat", okFile(6144));
    TAnalyzerRecording rec;
    ASSERT_EQ(rec.open(p).msgId, 0);
    append(p, QByteArray(4096, '\x7F'));
    EXPECT_EQ(rec.dataLength(), 6144);

    std::vector<int> got;
    const std::vector<int64_t> offsets = play(rec, &got);
    // The first-screen load at 0, the run from 0 by 2,000 bytes: 0, 2000, 4000, then the end lies
    // inside the next screen: the last full one, 4096.
    EXPECT_EQ(offsets, (std::vector<int64_t>{0, 0, 2000, 4000, 4096}));
    EXPECT_EQ(got, (std::vector<int>{2048, 2048, 2048, 2048, 2048}));
    TScreenBytes s;
    EXPECT_EQ(rec.readScreen(6144, s), 0) << "the grown part is not read";
    EXPECT_EQ(s[0], 0);
    EXPECT_FALSE(rec.cutShort());

    ASSERT_EQ(rec.open(p).msgId, 0);
    EXPECT_EQ(rec.dataLength(), 6144 + 4096);
    ASSERT_EQ(rec.readScreen(6144, s), 2048);
    EXPECT_EQ(s[0], 0x7F);

    const QString live = write("live", okFile(4096));
    HeldFile writer(live);
    ASSERT_TRUE(writer.isHeld());
    TAnalyzerRecording other;
    EXPECT_EQ(other.open(live).msgId, kAnaMsgLocked);
    EXPECT_FALSE(other.isOpen());
}

// Cut short after the open, at an odd byte inside the second screen: the screen reads only the
// whole records still there (the rest zeros, counted as no data), the cut is told once, playback
// stops on that screen, reads past the new end give nothing, and a trigger search ends at the new
// end instead of taking the zeros for a falling edge.
TEST_F(RecordingChanges, AFileCutShortIsToldOnceAndNothingPastItsEndReadsAsSamples)
{
    const QString p = write("cut.dat", okFile(8192));
    TAnalyzerRecording rec;
    ASSERT_EQ(rec.open(p).msgId, 0);
    TScreenBytes s;
    ASSERT_EQ(rec.readScreen(2048, s), 2048);
    EXPECT_FALSE(rec.cutShort());

    cutTo(p, 72 + 3001);
    EXPECT_EQ(rec.dataLength(), 8192) << "the length of the open stays";
    EXPECT_EQ(rec.readScreen(0, s), 2048);
    EXPECT_FALSE(rec.takeCutShortNotice()) << "nothing of the first screen is missing";
    ASSERT_EQ(rec.readScreen(2048, s), 952) << "476 whole records are left of the second screen";
    EXPECT_EQ(s[951], 0x40);
    EXPECT_EQ(s[952], 0) << "half a record is no sample";
    EXPECT_TRUE(rec.cutShort());
    EXPECT_TRUE(rec.takeCutShortNotice());
    EXPECT_FALSE(rec.takeCutShortNotice()) << "told once";
    EXPECT_EQ(rec.readScreen(4096, s), 0);

    ASSERT_EQ(rec.open(p).msgId, 0);
    EXPECT_FALSE(rec.cutShort()) << "a new open starts afresh";
    EXPECT_EQ(rec.dataLength(), 3000);
    ASSERT_EQ(rec.open(write("cut2.dat", okFile(8192))).msgId, 0);
    cutTo(rec.path(), 72 + 3000);
    std::vector<int> got;
    EXPECT_EQ(play(rec, &got), (std::vector<int64_t>{0, 0, 2000})) << "playback stops at the cut";
    EXPECT_EQ(got, (std::vector<int>{2048, 2048, 1000}));

    ASSERT_EQ(rec.open(write("cut3.dat", okFile(8192))).msgId, 0);
    cutTo(rec.path(), 72 + 3000);
    std::vector<uint16_t> buffer;
    const TScanResult r = scanForCrossing(rec, {0, kEdgeFall, 0x20}, 1, 0, nullptr, buffer);
    EXPECT_EQ(r.outcome, TScanOutcome::EndOfData);
    EXPECT_EQ(r.crossingSample, -1);
    EXPECT_TRUE(rec.cutShort());

    // Cut inside the header: nothing reads, nothing breaks.
    ASSERT_EQ(rec.open(write("cut4.dat", okFile(8192))).msgId, 0);
    cutTo(rec.path(), 40);
    EXPECT_EQ(rec.readScreen(0, s), 0);
    EXPECT_TRUE(rec.takeCutShortNotice());
    EXPECT_EQ(rec.kind(), RecordingKind::Logger);
}

// A folder the user may only read (checked without root's privileges): opening and reading need
// nothing more; what would write there fails with its message and changes nothing: the recovery
// of an unfinished file (957, the system's reason) and a CSV output beside the recording.
TEST_F(RecordingChanges, AReadOnlyFolderOpensAndRefusesOnlyWhatMustWrite)
{
    const QString folder = m_dir.filePath(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString rec1 = folder + QStringLiteral("/run.dat");
    writeFile(rec1, okFile(4096, '\x55'));
    DlHeader unfinished;
    unfinished.status = "IR";
    const QString bare = folder + QStringLiteral("/cut");
    writeFile(bare, unfinished.bytes() + QByteArray(4096, '\x55'));
    const QString app = m_dir.filePath(QStringLiteral("app"));
    ASSERT_TRUE(QDir().mkpath(app));
    for (const QString& f : {rec1, bare})
        ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);

    const int rc = unprivileged::runUnprivileged(m_dir.path(), [&] {
        TAnalyzerRecording rec;
        if (rec.open(rec1).msgId != 0)
            return false;
        TScreenBytes s;
        if (rec.readScreen(2048, s) != 2048 || s[0] != 0x55 || rec.cutShort())
            return false;

        const TRecoverResult r = recoverRecording(bare, app);
        if (r.msgId != kRecMsgNotChanged || r.detail.isEmpty() || r.historyWritten)
            return false;
        if (!QFileInfo(bare).isFile() || QFileInfo::exists(bare + QStringLiteral(".dat")))
            return false;

        const TAnalyzerCsvInput in = analyzerCsvInput(rec, 0, s, 0, nullptr);
        const TOutputResult csv = WriteCsvFile(folder + QStringLiteral("/out.csv"), in, rec.path());
        if (csv.status != OutputStatus::WriteFailed || csv.error.isEmpty())
            return false;
        return QDir(folder).entryList(QDir::Files | QDir::Hidden).size() == 2;
    });
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    if (rc == unprivileged::kNoUser)
        GTEST_SKIP() << "no unprivileged user to run the check as";
    EXPECT_EQ(rc, 0);
}
