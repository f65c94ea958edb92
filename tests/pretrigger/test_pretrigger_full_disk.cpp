// A pre-trigger read-out on a disk that runs full, made to order with a file size limit
// (RLIMIT_FSIZE): the read-out ends as a file error with its message, never as a finish; no file
// that looks complete is left (the record goes to a temporary file that replaces the chosen one
// only when all 32 pages are in), a file the user had under that name stays as it was, and the
// record stays in the unit to be read again.
#include "FileSizeLimit.h"
#include "PreTrigPolling.h"
#include "PreTrigReadout.h"
#include "PtFile.h"
#include "sim_api.h"

#include "AcquisitionCycle.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <string>

using namespace varnelta;

namespace {

int gArgc = 1;
char gArg0[] = "test_pretrigger_full_disk";
char* gArgv[] = {gArg0, nullptr};

constexpr const char* kInputs = "ch1=sine:1000:1.0;ch2=square:500:0.5;noise=0";
constexpr double kFrozen = 1e-9;
constexpr double kRecordSeconds = 2 * 2.62144;   // 524,288 samples at 100 kSa/s
constexpr int kPageBytes = 32768;

class PreTrigFullDisk : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance())
            new QCoreApplication(gArgc, gArgv);
    }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        sim().SimPowerCycle();
        ASSERT_EQ(sim().SimConfigure(kInputs), 0);
        ASSERT_EQ(sim().SimSetTimeScale(kFrozen), 0);
        ASSERT_EQ(usb.Open_USB_Device(), 0);
        scope.DoResetAll();
        scope.setTimeBase(9);   // 100 kSa/s
        scope.m_icmbCh1VIdx = 6;
        scope.m_icmbCh2VIdx = 5;
        scope.m_iOfsPos[0] = 255 - 0x80;
        scope.m_iOfsPos[1] = 255 - 0xA0;
        scope.m_icmbTrigCH = kTrigCH1;
        scope.m_iTrigEdge[kTrigCH1] = kEdgeRise;
        scope.m_icmbTrigKind = kTrigNormal;
        disp.wait = [](int) {};
        disp.onLinkLost = [this] { ++linkLost; };
        disp.enterPreTriggerMode(true, false);
        ASSERT_FALSE(st.gbComErr.load());
        // A record captured and held by the unit.
        disp.propSetCom(kCmdPR);
        ASSERT_EQ(disp.ack(), QStringLiteral("Y"));
        sim().SimAdvanceTime(kRecordSeconds + 0.01);
        target = dir.filePath("record.ptr");
    }
    void TearDown() override
    {
        usb.Close_USB_Device();
        sim().SimPowerCycle();
    }
    static SimApi& sim() { return SimApi::get(); }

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
        QEventLoop loop;
        QObject::connect(&r, &TUnitWorker::ended, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        if (r.running())
            loop.exec();
        EXPECT_FALSE(r.running());
        return end;
    }
    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    QString target;
    TConnectionState st;
    TFtdiUSB usb{st};
    TScopeSettings scope;
    TLoggerParams loggerParams;
    TPreTrigParams preTrigParams;
    TCommandDispatcher disp{usb, scope, loggerParams, preTrigParams};
    int linkLost = 0;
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
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(previous);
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
