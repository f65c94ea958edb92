// Recovery of logger files left by a run that did not end: which files qualify (kind, status "IR",
// no extension or an odd data area, not held), what recovery does (cuts the odd byte, the ".dat"
// name never over an existing file, the history line), and that a refusal changes nothing.
#include "DlFile.h"
#include "FileLock.h"
#include "LoggerHistory.h"
#include "LoggerRecover.h"
#include "PtFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace varnelta;

namespace {

const QDateTime kNow(QDate(2026, 1, 2), QTime(3, 4, 5));

class Recover : public ::testing::Test {
protected:
    // A logger file as a run leaves it: 1 ms per sample, 60 s, the given status and data bytes.
    QString unfinished(const char* name, qsizetype dataBytes, const char* status = "IR", int pattern = 0)
    {
        ZELK72PARAM rec;
        rec.SampleTime = 6;
        rec.MesTime = pattern < 2 ? 60 : 0;
        rec.MesUnitCode = pattern < 2 ? 1 : 9;
        rec.TrigSetting = pattern;
        rec.Offset = {127, 127};
        rec.strMesStop = status;
        const QString p = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(writeDlFile(p, rec, QByteArray(dataBytes, '\x80')).ok);
        return p;
    }
    QStringList history()
    {
        QFile f(dir.filePath(QStringLiteral("home/DLSYS.log")));
        QStringList l;
        if (f.open(QIODevice::ReadOnly))
            decodeHistory(f.readAll(), &l);
        return l;
    }
    QString home() const { return dir.filePath(QStringLiteral("home")); }
    void SetUp() override { ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("home"))); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(Recover, AFileCutAtAnOddByteGetsItsNameAndHistoryLine)
{
    const QString p = unfinished("run", 2001);
    EXPECT_TRUE(isUnfinishedRecording(p));
    const TRecoverResult r = recoverRecording(p, home(), kNow);
    ASSERT_EQ(r.msgId, 0) << r.detail.toStdString();
    EXPECT_EQ(r.path, p + QStringLiteral(".dat"));
    EXPECT_FALSE(QFile::exists(p));
    EXPECT_EQ(QFileInfo(r.path).size(), 72 + 2000);
    EXPECT_TRUE(r.cutOddByte);
    EXPECT_EQ(r.samples, 1000);
    EXPECT_DOUBLE_EQ(r.durationSeconds, 1.0);
    EXPECT_TRUE(r.historyWritten);
    // Pattern 0, 60,000 ms, 1,000 ms of data, 2,000 of 120,000 bytes (60 s at 1 ms, two channels).
    EXPECT_EQ(history(), QStringList{QStringLiteral("run.dat,IR,0,60000,1000,2000,120000,0,2026/01/02 03:04:05")});
    // The header is as the run wrote it; the analyzers read it as interrupted.
    DlReader reader;
    ASSERT_EQ(reader.open(r.path).msgId, 0);
    EXPECT_EQ(reader.param().strMesStop, "IR");
    EXPECT_EQ(reader.pairCount(), 1000);
    // Done once: the recovered file no longer qualifies.
    EXPECT_FALSE(isUnfinishedRecording(r.path));
    EXPECT_EQ(recoverRecording(r.path, home(), kNow).msgId, kRecMsgNotUnfinished);
    EXPECT_EQ(history().size(), 1);
}

TEST_F(Recover, WholePairsOrAnExtensionKeepTheirBytes)
{
    struct Case {
        const char* name;
        qsizetype bytes;
        const char* recovered;
        bool cut;
    } cases[] = {
        {"even", 3000, "even.dat", false},     // no extension: renamed only
        {"odd.dat", 3001, "odd.dat", true},    // the ".dat" name already: cut in place
        {"run.x", 41, "run.x", true},          // another extension is kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRecoverResult r = recoverRecording(unfinished(c.name, c.bytes), home(), kNow);
        ASSERT_EQ(r.msgId, 0);
        EXPECT_EQ(QFileInfo(r.path).fileName(), QLatin1String(c.recovered));
        EXPECT_EQ(r.cutOddByte, c.cut);
        EXPECT_EQ(QFileInfo(r.path).size(), 72 + c.bytes / 2 * 2);
    }
    EXPECT_EQ(history().size(), 3);
}

TEST_F(Recover, AStopTriggerRunExpectsItsSampleLimit)
{
    const TRecoverResult r = recoverRecording(unfinished("stop", 20, "IR", 2), home(), kNow);
    ASSERT_EQ(r.msgId, 0);
    // Pattern 4, no measurement time, 86,400 s at 1 ms: 86,400,000 samples of two bytes.
    EXPECT_EQ(history(), QStringList{QStringLiteral("stop.dat,IR,4,0,10,20,172800000,0,2026/01/02 03:04:05")});
}

TEST_F(Recover, RefusalsChangeNothing)
{
    const QString ok = unfinished("ok", 2001, "OK");
    const QString done = unfinished("done.dat", 2000);
    const QString taken = unfinished("taken", 2001);
    {
        QFile f(taken + QStringLiteral(".dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    const QString held = unfinished("held", 2001);
    HeldFile holder(held);
    ASSERT_TRUE(holder.isHeld());
    TPreTPARAM pt;
    const QString ptFile = dir.filePath(QStringLiteral("pt"));
    ASSERT_TRUE(writePtFile(ptFile, pt, QByteArray(2001, '\x10')).ok);
    // A run's file under another kind code: every field but the kind reads as a logger header.
    const QString otherKind = unfinished("other", 2001);
    {
        QFile f(otherKind);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.write("XX"), 2);
    }
    QFile shortFile(dir.filePath(QStringLiteral("short")));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write("DL06");
    shortFile.close();

    struct Case {
        QString path;
        int msgId;
    } cases[] = {
        {ok, kRecMsgNotUnfinished},
        {done, kRecMsgNotUnfinished},
        {taken, kRecMsgNameTaken},
        {held, kRecMsgHeld},
        {ptFile, kRecMsgNotUnfinished},
        {otherKind, kRecMsgNotUnfinished},
        {shortFile.fileName(), kRecMsgNotUnfinished},
        {dir.filePath(QStringLiteral("missing")), kRecMsgNotFound},
        {dir.path(), kRecMsgNotFound},
    };
    const QStringList before = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    QList<qint64> sizes;
    for (const QString& f : before)
        sizes << QFileInfo(dir.filePath(f)).size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // A file whose ".dat" name is taken is still one left by a run.
        EXPECT_EQ(isUnfinishedRecording(c.path), c.msgId == kRecMsgNameTaken);
        EXPECT_EQ(recoverRecording(c.path, home(), kNow).msgId, c.msgId);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), before);
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_EQ(QFileInfo(dir.filePath(before[i])).size(), sizes[i]) << before[i].toStdString();
    EXPECT_TRUE(history().isEmpty());
}
