// A logger run on a disk that runs full, made to order with a file size limit (RLIMIT_FSIZE): the
// run ends "IR" with the write-failure message, the unit is stopped, the data written before
// stays in the file on whole sample pairs under its ".dat" name where the analyzer plays it, the
// history line says "IR", and nothing reads as a finished measurement.
#include "AcquisitionCycle.h"
#include "LoggerTestSession.h"
#include "DlFile.h"
#include "FileSizeLimit.h"
#include "LoggerHistory.h"
#include "LoggerRun.h"
#include "QtTestBasics.h"
#include "RecordedData.h"
#include "sim_api.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

using namespace varnelta;

namespace {

// What the run asks of its window (LoggerTestSession.h).
using logger_test::RecordingView;

// DC inputs: CH1 reads kDc1, CH2 kDc2 (LoggerTestSession.h).
using logger_test::kDc1;
using logger_test::kDc2;
constexpr int kRate10 = 12;   // 10 Sa/s: 20 bytes a unit second
constexpr int kTickMs = 20;   // the monitor's "second": the unit runs 50 times faster
// An hour at 10 Sa/s: 36,000 samples per channel, 72,000 bytes expected; the disk fills long before.
constexpr int32_t kHourMs = 3600000;
constexpr uint32_t kHourSamples = 36000;

class LoggerFullDisk : public logger_test::DcSessionTest {
protected:
    std::unique_ptr<TLoggerRun> newRun(RecordingView& view)
    {
        return logger_test::newRun(*cycle, home.path(), view, kTickMs);
    }
    // A run of an hour without trigger at 10 Sa/s.
    TLoggerPlan hourPlan()
    {
        return logger_test::enterLoggerMode(*cycle, {kRate10, 0, kMeasPatTime, kHourMs, kHourSamples, 0}, kTickMs);
    }
    static bool waitEnded(RecordingView& view) { return logger_test::waitEnded(view, 60000); }
};

}  // namespace

// Room for 1,000 and for 1,001 data bytes after the 72-byte header: the write that reaches the
// limit is cut short by the system, the next one fails. Either way the file keeps 500 whole pairs
// (a last odd byte is not a sample pair and does not stay).
TEST_F(LoggerFullDisk, TheRunEndsCrWithTheWriteMessageAndKeepsWhatWasWrittenOnWholePairs)
{
    struct Case {
        const char* name;
        rlim_t dataRoom;
    } cases[] = {{"even", 1000}, {"odd", 1001}};
    int historyLines = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingView view;
        auto run = newRun(view);
        const QString bare = home.filePath(QString::fromLatin1(c.name));
        {
            FileSizeLimit limit(72 + c.dataRoom);
            ASSERT_TRUE(limit.active());
            ASSERT_EQ(run->startSingle(hourPlan(), bare), 0);
            ASSERT_TRUE(waitEnded(view));
        }

        ASSERT_EQ(view.files.size(), 1u);
        const TLoggerFileResult& r = view.files[0];
        EXPECT_EQ(r.endStatus, "IR");
        EXPECT_EQ(r.msgId, QStringLiteral("MSGE0901"));
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_TRUE(r.renamed);
        EXPECT_EQ(r.path, bare + QStringLiteral(".dat"));
        EXPECT_GE(r.bytes, 1000) << "more arrived than the disk took";
        EXPECT_EQ(r.expectedBytes, 72000);
        EXPECT_FALSE(QFile::exists(bare)) << "no twin without extension";

        const QByteArray bytes = readAll(bare + QStringLiteral(".dat"));
        ASSERT_EQ(bytes.size(), 72 + 1000);
        EXPECT_EQ(bytes.left(4), "DL0C");
        EXPECT_EQ(bytes.mid(70, 2), "IR");
        for (qsizetype i = 72; i < bytes.size(); i += 2) {
            ASSERT_EQ(static_cast<uint8_t>(bytes[i]), kDc1) << i;
            ASSERT_EQ(static_cast<uint8_t>(bytes[i + 1]), kDc2) << i + 1;
        }

        // The analyzer's reader: the header passes every field check and says "IR", the data
        // area is the 500 pairs written, and the analyzer opens it with those 500 samples.
        ZELK72PARAM rec;
        EXPECT_EQ(parseDlHeader(bytes.constData(), &rec), DlField::None);
        EXPECT_EQ(rec.strMesStop, "IR");
        EXPECT_EQ(dataAreaLength(bytes.size(), kDlHeaderSize), 1000);
        DlReader reader;
        EXPECT_EQ(reader.open(bare + QStringLiteral(".dat")).msgId, kDlMsgNone);

        // Never a finished measurement: no "measurement finished", no collapse, the unit stopped.
        EXPECT_TRUE(std::find(view.messages.begin(), view.messages.end(), "MSGI0200") == view.messages.end());
        EXPECT_EQ(view.collapseNotices, 0);
        EXPECT_EQ(view.status.back(), kStatReady);
        EXPECT_EQ(view.looks.back(), 1) << "the window is usable again";
        const auto log = sim().logLines();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "LS");
        EXPECT_FALSE(run->running());

        const QStringList h = history();
        ASSERT_EQ(h.size(), ++historyLines);
        const QString line = h.back();
        EXPECT_TRUE(line.startsWith(QStringLiteral("%1.dat,IR,0,3600000,").arg(QString::fromLatin1(c.name))))
            << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral(",%1,72000,0,").arg(r.bytes))) << line.toStdString();
    }
    EXPECT_TRUE(QDir(home.path()).entryList({QStringLiteral("*.dmp")}, QDir::Files).isEmpty());
}

// A disk without room for the header: nothing starts, error 91, no file is left and nothing is
// sent to the unit.
TEST_F(LoggerFullDisk, NoRoomForTheHeaderStartsNothingAndLeavesNoFile)
{
    RecordingView view;
    auto run = newRun(view);
    const TLoggerPlan plan = hourPlan();
    const QString chosen = home.filePath(QStringLiteral("none.dat"));
    int rc = 0;
    {
        FileSizeLimit limit(40);
        ASSERT_TRUE(limit.active());
        rc = run->startSingle(plan, chosen);
    }
    EXPECT_EQ(rc, 91);
    EXPECT_FALSE(run->running());
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("none"))));
    EXPECT_TRUE(sim().logLines().empty());
    EXPECT_TRUE(view.files.empty());
}
