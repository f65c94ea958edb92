/*
 * Checks exporting, importing and saving settings at exit by two things: the message returned and
 * the bytes left on disk. Files live in a temporary folder, and a HeldFile plays another holder of
 * the same file until it is released or goes out of scope. Messages are compared by kind, id and
 * detail together, because one id serves several outcomes: 102 arrives as Info when the file was
 * written, as Alert when it is held and as Error when the write fails.
 */
#include "FileLock.h"
#include "PrmExchange.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace varnelta;
using Kind = PrmMessage::Kind;

using testfiles::readAll;
using testfiles::writeFile;

TEST(PrmExchange, ExportWritesTheLanguageLineAndReportsCompletion)
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath("20261215031500.osc");
    TPrmRecord rec;
    rec.m_LocaleKind = "Japanese";
    rec.m_iSensor = 5;
    EXPECT_EQ(exportPrmFile(file, rec), (PrmMessage{Kind::Info, 102, {}}));
    EXPECT_EQ(readAll(file), formatPrmFile(rec));
    EXPECT_TRUE(readAll(file).startsWith("Japanese\r\n"));
}

TEST(PrmExchange, ExportToAHeldFileWritesNothing)
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath("held.osc");
    writeFile(file, "previous");
    HeldFile other(file);
    ASSERT_TRUE(other.isHeld());
    EXPECT_EQ(exportPrmFile(file, TPrmRecord()), (PrmMessage{Kind::Alert, 102, {}}));
    EXPECT_EQ(readAll(file), "previous");
}

TEST(PrmExchange, ExportFailureIsReportedNotClaimedAsDone)
{
    QTemporaryDir tmp;
    const PrmMessage m = exportPrmFile(tmp.filePath("no/such/dir/x.osc"), TPrmRecord());
    // A folder that does not exist is a failed write with its reason, not a file held elsewhere.
    EXPECT_EQ(m.kind, Kind::Error);
    EXPECT_EQ(m.id, 102);
    // The expected reason is taken from strerror at run time, so the check does not depend on the
    // language of the system's messages.
    EXPECT_EQ(m.detail, QString::fromLocal8Bit(std::strerror(ENOENT)));
}

TEST(PrmExchange, ImportAppliesLinesButNeverTheLanguage)
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath("in.osc");
    TPrmRecord exported;
    exported.m_LocaleKind = "Japanese";
    exported.cmbSamp = 12;
    exported.cmbTrigCH = 3;
    // Both flags go into the file as 1; auxFlagsFromLayout then yields 0, 0, 1 in the order FFT,
    // XY, spectrogram.
    exported.m_PosTbl.iFFT = 1;
    exported.m_PosTbl.iSpec = 1;
    ASSERT_TRUE(WritePrmFile(file, exported));

    TPrmRecord live;
    live.m_LocaleKind = "English";
    const PrmImportResult r = importPrmFile(file, live, {.superUser = false});
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.message, (PrmMessage{Kind::Info, 103, {}}));
    EXPECT_EQ(live.m_LocaleKind, "English");
    EXPECT_EQ(live.cmbSamp, 12);
    EXPECT_EQ(live.cmbTrigCH, 2) << "EXT2 becomes EXT without super-user mode";
    EXPECT_EQ(auxFlagsFromLayout(live.m_PosTbl), (TAuxWindowFlags{0, 0, 1})) << "the spectrogram wins";
    EXPECT_TRUE(QFile::exists(file));
}

TEST(PrmExchange, ImportOfAHeldOrDamagedFile)
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath("in.osc");
    TPrmRecord exported;
    exported.cmbSamp = 12;
    exported.m_iSensor = 3;
    ASSERT_TRUE(WritePrmFile(file, exported));
    {
        // The hold must end with this block, because the damaged copy is written to the same path
        // further down.
        HeldFile other(file);
        TPrmRecord live;
        const PrmImportResult r = importPrmFile(file, live, {});
        EXPECT_EQ(r.result, 105);
        EXPECT_EQ(r.message, (PrmMessage{Kind::Error, 105, {}}));
        EXPECT_EQ(live, TPrmRecord()) << "nothing applied";
    }
    // The import fills a record by reference, so it needs an lvalue; the dereferenced temporary
    // lives until the end of this statement.
    EXPECT_EQ(importPrmFile(tmp.filePath("gone.osc"), *std::make_unique<TPrmRecord>(), {}).result, 105);

    QByteArray text = readAll(file);
    // A replace without a match changes nothing, and the import would then succeed. If a written
    // value on these eight lines changes, the pattern has to follow.
    text.replace("\r\n3\r\n3\r\n0\r\n0\r\n0\r\n0\r\n6\r\n4\r\n", "\r\nx\r\n3\r\n0\r\n0\r\n0\r\n0\r\n6\r\n4\r\n");
    writeFile(file, text); // line 113 is no number
    TPrmRecord live;
    const PrmImportResult r = importPrmFile(file, live, {});
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.message, (PrmMessage{Kind::Error, 104, {}}));
    EXPECT_EQ(live.cmbSamp, 12) << "lines before the bad line stay applied";
    EXPECT_EQ(live.m_iSensor, 0) << "lines after it are not";
    EXPECT_TRUE(QFile::exists(file));
}

TEST(PrmExchange, SaveAtExit)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("PRM.vqz");
    TPrmRecord rec;
    rec.m_LocaleKind = "English";
    // Success here is an empty message, unlike an export, which reports Info 102.
    EXPECT_EQ(savePrmFileAtExit(path, rec), PrmMessage{});
    EXPECT_EQ(readAll(path), formatPrmFile(rec));

    rec.cmbSamp = 7;
    HeldFile other(path);
    EXPECT_EQ(savePrmFileAtExit(path, rec), (PrmMessage{Kind::Alert, 5, {}}));
    // Without the release the load below would fail with 6 instead of reading the old contents.
    other.release();
    TPrmRecord read;
    ASSERT_TRUE(LoadPrmFile(path, 0, read, {}).prmFRight);
    EXPECT_EQ(read.cmbSamp, 0) << "the held file was left as it was";
}
