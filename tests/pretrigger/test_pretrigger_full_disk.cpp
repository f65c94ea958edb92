// A pre-trigger read-out on a disk that runs full, made to order with a file size limit
// (RLIMIT_FSIZE): the read-out ends as a file error with its message, never as a finish; no file
// that looks complete is left (the record goes to a temporary file that replaces the chosen one
// only when all 32 pages are in), a file the user had under that name stays as it was, and the
// record stays in the unit to be read again.
#include "FileSizeLimit.h"
#include "PreTrigPolling.h"
#include "PreTrigTestSession.h"
#include "PreTrigReadout.h"
#include "PtFile.h"
#include "sim_api.h"

#include "AcquisitionCycle.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>

using namespace varnelta;

namespace {

constexpr int kPageBytes = 32768;

// The unit session of PreTrigTestSession.h with a record captured and held by the unit.
class PreTrigFullDisk : public pretrig_test::PreTrigSessionTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PreTrigSessionTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(armComplete());
        target = dir.filePath("record.ptr");
    }

    // A read-out into target under a limit of `limitBytes` for every file this process writes.
    TPreTReadResult readOutLimited(rlim_t limitBytes, int* finishedCalls)
    {
        TPreTDataGet r(disp, false);
        TPreTReadResult end;
        r.onFinished = [&](const TPreTReadResult& res) {
            end = res;
            ++*finishedCalls;
        };
        FileSizeLimit limit(limitBytes);
        EXPECT_TRUE(limit.active());
        const TPreTReadResult started = r.start(target);
        if (started.end != TPreTReadEnd::Started)
            return started;
        pretrig_test::waitEnded(r, 30000);
        EXPECT_FALSE(r.running());
        return end;
    }
    static QByteArray readAll(const QString& path) { return test_basics::readAll(path); }

    QString target;
};

}  // namespace

// The disk fills after five pages and a bit (the sixth page does not fit), or before the header
// (which then fails with the first page): a file error with "MSGE0904", nothing read after the
// page that failed, no file left beside a file the user had, and no PS (the unit keeps its
// record). Afterwards, with room again, the same record reads out whole.
TEST_F(PreTrigFullDisk, AFullDiskEndsTheReadOutAsAFileErrorAndLeavesNoFileThatLooksComplete)
{
    struct Case {
        const char* what;
        rlim_t limit;
        bool previousFile;
        int pagesRead;
    } cases[] = {
        {"full after five pages", 26 + 5 * kPageBytes + 100, false, 5},
        {"full after five pages, a file of the user's there", 26 + 5 * kPageBytes + 100, true, 5},
        {"no room for the header", 20, false, 0},
    };
    const QByteArray previous = "the user's earlier file";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(target);
        if (c.previousFile) {
            ASSERT_TRUE(test_basics::writeAll(target, previous));
        }
        sim().log(true);
        int finished = 0;
        const TPreTReadResult r = readOutLimited(c.limit, &finished);
        EXPECT_EQ(r.end, TPreTReadEnd::FileError) << r.detail.toStdString();
        EXPECT_EQ(r.msgId, QStringLiteral("MSGE0904"));
        EXPECT_FALSE(r.detail.isEmpty()) << "the system's reason";
        EXPECT_EQ(r.pagesRead, c.pagesRead);
        EXPECT_EQ(finished, 1);
        if (c.previousFile)
            EXPECT_EQ(readAll(target), previous);
        else
            EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(files().size(), c.previousFile ? 1 : 0) << files().join(' ').toStdString();

        const std::string log = sim().log();
        EXPECT_NE(log.find("PK\n"), std::string::npos);
        EXPECT_EQ(log.find("PS\n"), std::string::npos) << "the record stays in the unit";
        const std::string failed = QString::asprintf("PG%.2X\n", c.pagesRead).toStdString();
        const std::string after = QString::asprintf("PG%.2X\n", c.pagesRead + 1).toStdString();
        EXPECT_NE(log.find(failed), std::string::npos) << "the page that did not fit was read";
        EXPECT_EQ(log.find(after), std::string::npos) << "nothing read after it";
        EXPECT_EQ(linkLost, 0);
        EXPECT_FALSE(st.gbThreadRun.load());
    }

    // The unit still holds the record: a read-out with room writes it whole.
    disp.propSetCom(kCmdPL);
    EXPECT_TRUE(disp.ack().startsWith(QStringLiteral("Y4"))) << disp.ack().toStdString();
    int finished = 0;
    const TPreTReadResult again = readOutLimited(RLIM_INFINITY, &finished);
    EXPECT_EQ(again.end, TPreTReadEnd::Finished) << again.detail.toStdString();
    EXPECT_EQ(QFile(target).size(), 26 + 32 * kPageBytes);
}
