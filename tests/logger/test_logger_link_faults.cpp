// A logger run against the simulated unit with its link failing on purpose: the unit unplugged
// after each driver call of a run (start, stream, end, leftover drain), and each reply of a run
// garbled, long or short. Every run is bounded in time, must end in the lost-link path at most
// once, must send nothing after it, and must leave a data file that says what it holds.
#include "AcquisitionCycle.h"
#include "LoggerTestSession.h"
#include "DlFile.h"
#include "LoggerHistory.h"
#include "LoggerRun.h"
#include "sim_api.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <iostream>
#include <map>
#include <string>
#include <vector>

using namespace varnelta;

namespace {

// DC inputs: CH1 reads kDc1, CH2 kDc2 (LoggerTestSession.h).
using logger_test::kDc1;
using logger_test::kDc2;
constexpr int kRate1k = 6;            // 1 KSa/s
constexpr int kTickMs = 20;           // the monitor's "second"; the unit runs 50 times faster
constexpr uint32_t kSamples = 1000;   // one second
constexpr int kWholeRunBytes = 2000;  // two bytes a sample
constexpr int kRunDeadlineMs = 15000; // a run far beyond this hangs
const QString kLinkLostMsg = QStringLiteral("MSGE0212");
const QString kFinishedMsg = QStringLiteral("MSGI0200");

// What a run asks of its window (LoggerTestSession.h).
using logger_test::RecordingView;

// The main window's side of the dispatcher's lost-link path.
class DisconnectView : public ICycleView {
public:
    void disconnected(const QString& id) override
    {
        messages.push_back(id);
        if (onMessage)
            onMessage(id);
    }
    QStringList messages;
    std::function<void(const QString&)> onMessage;
};

// What one run left behind.
struct RunOutcome {
    bool ended = false;
    QStringList messages;        // the logger's
    QStringList disconnects;     // the dispatcher's lost-link path
    std::vector<TLoggerFileResult> files;
    QByteArray file;             // the data file as the run left it
    QStringList folder;          // every file in the run's folder
    QStringList history;
    unsigned long calls = 0;     // driver calls of the run
    bool lossDeclared = false;
    unsigned long callsAtLoss = 0;
    unsigned long callsAfterLoss = 0;
    std::string sentAfterLoss;   // command lines the unit received after the loss was declared
    std::string sent;            // the command lines of a run whose link held
};

class LoggerLinkFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_basics::ensureCoreApplication(); }
    void TearDown() override
    {
        sim().SimFaultUnplugAfter(-1);
        sim().SimReset();
    }
    static SimApi& sim() { return SimApi::get(); }

    // One run of a second at 1 KSa/s into <folder>/run.dat in a session of its own (the unit at
    // power-on, connected, in logger mode); `arm` sets the fault once the session stands.
    RunOutcome runOnce(const std::function<void()>& arm)
    {
        RunOutcome out;
        QTemporaryDir home;
        EXPECT_TRUE(home.isValid());
        std::unique_ptr<TAcquisitionCycle> cycle;
        DisconnectView cycleView;
        logger_test::connectDcSession(cycle, &cycleView);
        if (!cycle)
            return out;
        const TLoggerPlan p = logger_test::enterLoggerMode(*cycle, {kRate1k, 0, kMeasPatTime, 1000, kSamples, 0}, kTickMs);

        RecordingView view;
        auto run = logger_test::newRun(*cycle, home.path(), view, kTickMs);

        sim().log(true);
        const unsigned long base = sim().SimDriverCalls();
        // Once the loss is declared the unit is plugged in again, so that anything sent later
        // would reach it and show in its command log.
        const auto declared = [&](const QString& id) {
            if (id == kFinishedMsg || out.lossDeclared)
                return;
            out.lossDeclared = true;
            out.callsAtLoss = sim().SimDriverCalls();
            sim().SimFaultUnplugAfter(-1);
            sim().log(true);
        };
        view.onMessage = declared;
        cycleView.onMessage = declared;
        arm();

        EXPECT_EQ(run->startSingle(p, home.filePath(QStringLiteral("run"))), 0);
        out.ended = logger_test::waitEnded(view, kRunDeadlineMs);
        if (!out.ended) {
            // A hang: let the run go so that the campaign reports it instead of hanging too.
            sim().SimFaultUnplugAfter(-1);
            run->btnLogStopClick();
        }
        QCoreApplication::processEvents();
        out.calls = sim().SimDriverCalls() - base;
        out.callsAfterLoss = sim().SimDriverCalls();
        (out.lossDeclared ? out.sentAfterLoss : out.sent) = sim().log();
        out.messages = view.messageList();
        out.disconnects = cycleView.messages;
        out.files = view.files;
        run.reset();
        sim().SimFaultUnplugAfter(-1);
        cycle->FormDestroy();
        cycle.reset();

        out.file = test_basics::readAll(home.filePath(QStringLiteral("run.dat")));
        out.folder = test_basics::filesIn(home.path());
        out.history = logger_test::historyIn(home.path());
        return out;
    }

    // What every run must leave, however it ended: one finished file whose end status says what
    // it holds (a whole second "OK", anything less "CR"), data on whole pairs exactly as the unit
    // sent them, a history line with that status, nothing under the name without extension and no
    // leftover file. Returns the end status.
    static QByteArray checkFile(const RunOutcome& o)
    {
        EXPECT_EQ(o.files.size(), 1u);
        EXPECT_EQ(o.folder, (QStringList{"DLSYS.log", "run.dat"}));
        if (o.file.size() < 72) {
            ADD_FAILURE() << "no data file header";
            return {};
        }
        const QByteArray status = o.file.mid(70, 2);
        const QByteArray data = o.file.mid(72);
        if (!o.files.empty()) {
            EXPECT_EQ(o.files[0].endStatus, status);
        }
        EXPECT_EQ(data.size() % 2, 0) << "data area on whole sample pairs";
        for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
            if (static_cast<uint8_t>(data[i]) != kDc1 || static_cast<uint8_t>(data[i + 1]) != kDc2) {
                ADD_FAILURE() << "sample pair " << i / 2 << " is not what the unit sent";
                break;
            }
        }
        ZELK72PARAM rec;
        EXPECT_EQ(parseDlHeader(o.file.constData(), &rec), DlField::None) << "a header the analyzer reads whole";
        if (status == "OK") {
            EXPECT_EQ(data.size(), kWholeRunBytes) << "\"OK\" on a run that did not complete";
        } else {
            EXPECT_EQ(status, "CR") << "a run cut by the link ends as a link error";
            EXPECT_LT(data.size(), kWholeRunBytes) << "a whole second marked as cut, which the analyzer refuses";
        }
        if (o.history.isEmpty()) {
            ADD_FAILURE() << "no history line";
        } else {
            EXPECT_TRUE(o.history.constLast().startsWith(QStringLiteral("run.dat,") + QString::fromLatin1(status) + u','))
                << o.history.constLast().toStdString();
        }
        return status;
    }

    // The analyzer's reader: a whole run opens and plays; a run cut by the link is refused as not
    // playable (MSGE0700), or as empty (MSGE0731) without data, with its header intact.
    static void checkReader(const RunOutcome& o, const QByteArray& status)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("copy.dat"));
        ASSERT_TRUE(test_basics::writeAll(path, o.file));
        DlReader reader;
        const DlOpenResult r = reader.open(path);
        if (status == "OK") {
            ASSERT_EQ(r.msgId, kDlMsgNone);
            EXPECT_EQ(reader.pairCount(), kWholeRunBytes / 2);
            QByteArray pairs;
            EXPECT_EQ(reader.readPairs(0, kWholeRunBytes / 2, &pairs), kWholeRunBytes / 2);
            EXPECT_TRUE(pairs == o.file.mid(72));
        } else {
            // A run cut before its first data has an empty data area, refused as such first.
            EXPECT_EQ(r.msgId, o.file.size() == 72 ? kDlMsgEmpty : kDlMsgNotPlayable);
            EXPECT_EQ(r.failedField, DlField::None);
        }
    }

    // A run whose link failed: the loss declared once (the logger's MSGE0212 or the dispatcher's
    // disconnect, never both), at most the end's MSGI0200 beside it, nothing tried afterwards.
    static void checkLinkLost(const RunOutcome& o)
    {
        const int lost = static_cast<int>(o.messages.count(kLinkLostMsg) + o.disconnects.size());
        EXPECT_EQ(lost, 1) << "messages: " << o.messages.join(' ').toStdString()
                           << " disconnects: " << o.disconnects.join(' ').toStdString();
        for (const QString& m : o.messages)
            EXPECT_TRUE(m == kLinkLostMsg || m == kFinishedMsg) << m.toStdString();
        EXPECT_TRUE(o.lossDeclared);
        EXPECT_EQ(o.callsAfterLoss, o.callsAtLoss) << "driver calls after the loss was declared";
        EXPECT_EQ(o.sentAfterLoss, "") << "commands after the loss was declared";
    }
};

}  // namespace

// The unit unplugged right after driver call k of a run, for every call of the start (LT with its
// purge and acknowledge, LR, the first polls of the stream) and a stride through the rest: the
// stream's polls and the leftover drain take a few thousand calls that differ only in when they
// come (the drain alone polls for 200 ms), and a run reaching the drain takes that long. Around
// the end of the data (the last polls, LS, the first drain polls) every call is taken again.
TEST_F(LoggerLinkFaults, UnpluggedAfterEveryDriverCallOfARun)
{
    const RunOutcome clean = runOnce([] {});
    ASSERT_TRUE(clean.ended);
    ASSERT_EQ(checkFile(clean), "OK");
    ASSERT_EQ(clean.messages, QStringList{kFinishedMsg});
    const unsigned long n = clean.calls;
    ASSERT_GT(n, 30u) << "a run talks to the unit";

    constexpr unsigned long kHead = 48;     // the start and the first polls, every call
    constexpr unsigned long kStrideRuns = 40;
    constexpr unsigned long kAroundEnd = 48;
    std::map<unsigned long, QByteArray> statusAt;
    int cut = 0, lostAfterData = 0, undisturbed = 0;
    const auto unplugAfter = [&](unsigned long k) {
        if (statusAt.count(k))
            return;
        SCOPED_TRACE(testing::Message() << "unplugged after call " << k << " of " << n);
        const RunOutcome o = runOnce([k] { sim().SimFaultUnplugAfter(static_cast<int>(k)); });
        ASSERT_TRUE(o.ended) << "the run did not end within " << kRunDeadlineMs << " ms";
        const QByteArray status = checkFile(o);
        checkReader(o, status);
        statusAt[k] = status;
        if (o.calls <= k) {
            // The whole run came before the unplug.
            ++undisturbed;
            EXPECT_EQ(status, "OK");
            EXPECT_EQ(o.messages, QStringList{kFinishedMsg});
            EXPECT_TRUE(o.disconnects.isEmpty());
            return;
        }
        checkLinkLost(o);
        ++(status == "OK" ? lostAfterData : cut);
    };
    for (unsigned long k = 0; k <= std::min(kHead, n); ++k) {
        unplugAfter(k);
        if (HasFatalFailure())
            return;
    }
    const unsigned long stride = std::max(1ul, (n - std::min(kHead, n)) / kStrideRuns);
    for (unsigned long k = kHead + stride; k <= n; k += stride) {
        unplugAfter(k);
        if (HasFatalFailure())
            return;
    }
    // The first stride point after which the data was whole: every call before it back to the
    // previous stride point (at most kAroundEnd of them).
    for (const auto& [k, status] : statusAt) {
        if (status != "OK" || k <= kHead)
            continue;
        for (unsigned long j = k > kAroundEnd ? k - kAroundEnd : 0; j < k; ++j) {
            unplugAfter(j);
            if (HasFatalFailure())
                return;
        }
        break;
    }
    EXPECT_GT(cut, 0) << "runs cut before their data was whole";
    EXPECT_GT(lostAfterData, 0) << "runs whose link went after the data was whole";
    std::cout << "[ campaign ] " << statusAt.size() << " runs over " << n << " driver calls: " << cut
              << " cut, " << lostAfterData << " lost after the data, " << undisturbed << " undisturbed\n";
}

// Each reply of a run garbled, long or short. A run has one reply, LT's acknowledge, which the
// start does not examine: garbled or short, the unit has still taken LT, and the run records its
// whole second and ends "OK". Longer than the 40 characters the device library reads, it is a
// failed exchange: the start cannot go on, the run ends "CR" without data, with the link message
// after the end's.
TEST_F(LoggerLinkFaults, GarbledLongOrShortRepliesLoseNothing)
{
    const RunOutcome clean = runOnce([] {});
    ASSERT_EQ(checkFile(clean), "OK");
    // The commands of a run that answer: all but LR and LS.
    int replies = 0;
    for (const std::string& line : SimApi::lines(clean.sent))
        if (line != "LR" && line != "LS")
            ++replies;
    ASSERT_GE(replies, 1);
    for (int r = 0; r < replies; ++r) {
        for (const int kind : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "reply " << r << ", fault kind " << kind);
            const RunOutcome o = runOnce([r, kind] { sim().SimFaultNthReply(r, kind); });
            ASSERT_TRUE(o.ended);
            const QByteArray status = checkFile(o);
            checkReader(o, status);
            EXPECT_TRUE(o.disconnects.isEmpty());
            if (kind == 2) {
                EXPECT_EQ(status, "CR");
                EXPECT_EQ(o.file.size(), 72);
                EXPECT_EQ(o.messages, (QStringList{kFinishedMsg, kLinkLostMsg}));
                EXPECT_EQ(o.callsAfterLoss, o.callsAtLoss) << "driver calls after the loss was declared";
            } else {
                EXPECT_EQ(status, "OK");
                EXPECT_EQ(o.messages, QStringList{kFinishedMsg});
            }
        }
    }
}
