// A pre-trigger capture and read-out against the simulated unit with the link failing on purpose:
// the start (PL, PR), the polling thread to the held record, the read-out of its 32 pages and PS,
// once with the unit unplugged after each driver call and once with each reply garbled, long or
// short. Every sequence is bounded in time, reports its end once, sends nothing after a declared
// loss, leaves either no file or the whole record, and the unit keeps its record.
#include "PreTrigPolling.h"
#include "PreTrigTestSession.h"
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

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>

using namespace varnelta;

namespace {

// The unit session of PreTrigTestSession.h: CH1 a 1 kHz sine through the trigger level, CH2 a
// square; the unit's clock stands still and the test moves it a second per poll, so that every
// sequence makes the same driver calls.
constexpr double kSecondsPerPoll = 1.0;
constexpr int kDeadlineMs = 15000;
constexpr int kPageTimeoutMs = 150;  // a short page waits this long
constexpr qsizetype kWholeFile = 26 + 1048576;

// How one sequence ended.
struct SeqOutcome {
    bool ended = true;           // every thread ended within the deadline
    QString stage;               // "start", "poll", "read" or "done"
    int linkLost = 0;            // the dispatcher's lost-link path
    QStringList messages;        // the sequence's own messages (MSGE0600, MSGE0301, MSGE0903)
    TPreTReadEnd readEnd = TPreTReadEnd::Canceled;
    QByteArray file;             // record.dat, when one is there
    QStringList folder;
    bool prSent = false;         // the unit received PR
    bool lossDeclared = false;
    unsigned long callsAtLoss = 0, callsAfter = 0;
    unsigned long callsAtPoll = 0, callsAtRead = 0;   // where polling and the read-out began
    std::string sentAfterLoss;
    std::string sent;            // the command lines of a sequence that reported no end
    QString unitState;           // PL after the sequence, the unit plugged in again
};

class PreTrigLinkFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_basics::ensureCoreApplication(); }
    void TearDown() override
    {
        sim().SimFaultUnplugAfter(-1);
        sim().SimPowerCycle();
    }
    static SimApi& sim() { return SimApi::get(); }

    static bool waitEnded(TUnitWorker& w) { return pretrig_test::waitEnded(w, kDeadlineMs); }

    // Capture, poll and read out in a session of its own (the unit switched on afresh, in
    // pre-trigger mode); `arm` sets the fault once the session stands.
    SeqOutcome runOnce(const std::function<void()>& arm)
    {
        SeqOutcome out;
        QTemporaryDir dir;
        EXPECT_TRUE(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("record.dat"));
        pretrig_test::PreTrigSession session;
        EXPECT_NO_FATAL_FAILURE(session.open());
        TConnectionState& st = session.st;
        TFtdiUSB& usb = session.usb;
        TCommandDispatcher& disp = session.disp;

        std::string sentBefore;
        // Once an end is reported the unit is plugged in again, so that anything sent later would
        // reach it and show in its command log.
        const auto declared = [&] {
            if (out.lossDeclared)
                return;
            out.lossDeclared = true;
            out.callsAtLoss = sim().SimDriverCalls();
            sim().SimFaultUnplugAfter(-1);
            sentBefore = sim().log(true);
        };
        disp.onLinkLost = [&] {
            ++out.linkLost;
            declared();
        };
        sim().log(true);
        arm();

        const auto finish = [&](const char* stage) {
            out.stage = QString::fromLatin1(stage);
            QCoreApplication::processEvents();
            out.callsAfter = sim().SimDriverCalls();
            const std::string tail = sim().log(true);
            (out.lossDeclared ? out.sentAfterLoss : sentBefore) += tail;
            out.prSent = sentBefore.find("PR\n") != std::string::npos;
            if (!out.lossDeclared)
                out.sent = sentBefore;
            QFile f(target);
            if (f.open(QIODevice::ReadOnly))
                out.file = f.readAll();
            out.folder = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
            // The unit again, plugged in: what it holds now.
            sim().SimFaultUnplugAfter(-1);
            st.gbComErr = false;
            disp.propSetCom(kCmdPL);
            out.unitState = st.gbComErr ? QString() : disp.ack().left(2);
            usb.Close_USB_Device();
        };

        const TPreTrigStart start = startPreTrigCapture(disp);
        if (!start.started) {
            if (!start.msgId.isEmpty()) {
                out.messages << start.msgId;
                declared();
            }
            finish("start");
            return out;
        }

        TPreTrigPollEnd pollEnd = TPreTrigPollEnd::Stopped;
        out.callsAtPoll = sim().SimDriverCalls();
        {
            TPreTrigPol pol(disp);
            pol.setIntervalMs(1);
            pol.onPolled = [](const TPreTrigView&) { sim().SimAdvanceTime(kSecondsPerPoll); };
            pol.onFinished = [&](TPreTrigPollEnd e, const TPreTrigView&) { pollEnd = e; };
            EXPECT_TRUE(pol.start());
            out.ended = waitEnded(pol);
            if (!out.ended) {
                sim().SimFaultUnplugAfter(-1);
                pol.requestStop();
            }
        }
        if (pollEnd != TPreTrigPollEnd::Complete || !out.ended) {
            finish("poll");
            return out;
        }

        out.callsAtRead = sim().SimDriverCalls();
        TPreTDataGet reader(disp, false);
        reader.setPageTimeoutMs(kPageTimeoutMs);
        reader.onFinished = [&](const TPreTReadResult& r) {
            out.readEnd = r.end;
            if (!r.msgId.isEmpty()) {
                out.messages << r.msgId;
                declared();
            } else if (r.end == TPreTReadEnd::BadSettings) {
                out.messages << QStringLiteral("MSGE0903");   // what the window says for it
                declared();
            }
        };
        const TPreTReadResult started = reader.start(target);
        if (started.end != TPreTReadEnd::Started) {
            reader.onFinished(started);
            finish("read");
            return out;
        }
        out.ended = waitEnded(reader);
        if (!out.ended) {
            sim().SimFaultUnplugAfter(-1);
            reader.requestStop();
            waitEnded(reader);
        }
        finish(out.readEnd == TPreTReadEnd::Finished ? "done" : "read");
        return out;
    }

    // What every sequence must leave: one reported end, nothing tried after it, the whole record
    // or no file at all, and the unit's record kept wherever the unit took the start.
    void checkOutcome(const SeqOutcome& o, bool fired, bool pagesIntact)
    {
        ASSERT_TRUE(o.ended) << "a thread did not end within " << kDeadlineMs << " ms";
        const int reports = o.linkLost + static_cast<int>(o.messages.size());
        if (o.stage == u"done") {
            EXPECT_EQ(o.folder, QStringList{"record.dat"});
            ASSERT_EQ(o.file.size(), kWholeFile) << "a file under the chosen name is the whole record";
            EXPECT_TRUE(o.file.left(26) == m_clean.left(26)) << "the record's header";
            if (pagesIntact)
                checkTriggerAtTheCentre(o.file);
            EXPECT_LE(reports, 1) << "only PS after the whole record can fail";
        } else {
            EXPECT_TRUE(o.folder.isEmpty()) << o.folder.join(' ').toStdString();
            EXPECT_EQ(reports, 1) << "linkLost " << o.linkLost << ", messages " << o.messages.join(' ').toStdString();
        }
        if (o.lossDeclared) {
            EXPECT_EQ(o.callsAfter, o.callsAtLoss) << "driver calls after the end was reported";
            EXPECT_EQ(o.sentAfterLoss, "") << "commands after the end was reported";
        }
        if (!fired && o.stage == u"done") {
            EXPECT_EQ(reports, 0);
        }
        // The unit's record: a capture it took goes on (or is held) whatever the PC did.
        if (o.prSent) {
            EXPECT_NE(o.unitState, QStringLiteral("Y0")) << "the unit lost its record";
            EXPECT_FALSE(o.unitState.isEmpty());
        }
        if (o.stage == u"read" || o.stage == u"done") {
            EXPECT_EQ(o.unitState, QStringLiteral("Y4")) << "the held record is still there";
        }
    }

    // CH1 crosses the trigger level upwards at the record's centre, sample 262,144.
    static void checkTriggerAtTheCentre(const QByteArray& file)
    {
        constexpr qsizetype kCentreByte = 26 + 2 * 262144;
        EXPECT_LT(static_cast<uint8_t>(file[kCentreByte - 2]), 0x80) << "CH1 before the trigger";
        EXPECT_GE(static_cast<uint8_t>(file[kCentreByte]), 0x80) << "CH1 at the trigger";
    }

    QByteArray m_clean;
};

}  // namespace

// Unplugged right after driver call k: every call of the start, of the first two polls, of PK
// with the first page and of the last page with PS; a stride through the other polls and pages,
// whose calls repeat those (a page is a purge, PG and its reads, some 14 calls; the whole
// sequence some 660, each sequence making a record of 1 MiB).
TEST_F(PreTrigLinkFaults, UnpluggedAfterEveryDriverCall)
{
    unsigned long base = 0;
    const SeqOutcome clean = runOnce([&] { base = sim().SimDriverCalls(); });
    ASSERT_EQ(clean.stage, QStringLiteral("done"));
    ASSERT_EQ(clean.file.size(), kWholeFile);
    m_clean = clean.file;
    checkOutcome(clean, false, true);
    const unsigned long n = clean.callsAfter - base;
    const unsigned long poll = clean.callsAtPoll - base, read = clean.callsAtRead - base;
    ASSERT_GT(n, 100u);
    ASSERT_LT(poll, read);
    const unsigned long pollEvery = poll + 2 * (read - poll) / 7 + 2;  // about two polls
    constexpr unsigned long kFirstPage = 40, kLastPage = 28, kStride = 7;
    std::vector<unsigned long> ks;
    for (unsigned long k = 0; k <= n; ++k) {
        const bool every = k < pollEvery || (k >= read && k < read + kFirstPage) || k + kLastPage >= n;
        if (every || k % kStride == 0)
            ks.push_back(k);
    }
    std::map<QString, int> stages;
    for (const unsigned long k : ks) {
        SCOPED_TRACE(testing::Message() << "unplugged after call " << k << " of " << n);
        const SeqOutcome o = runOnce([k] { sim().SimFaultUnplugAfter(static_cast<int>(k)); });
        const bool fired = k < n;
        checkOutcome(o, fired, true);
        if (HasFatalFailure())
            return;
        if (o.stage != u"done" || fired) {
            EXPECT_EQ(o.linkLost + (o.readEnd == TPreTReadEnd::ReadError ? 1 : 0), 1)
                << "the link's loss: the dispatcher's path, or MSGE0301 for a page";
        }
        ++stages[o.stage];
    }
    for (const char* s : {"start", "poll", "read", "done"})
        EXPECT_GT(stages[QString::fromLatin1(s)], 0) << s;
    std::cout << "[ campaign ] " << ks.size() << " sequences over " << n << " driver calls: " << stages["start"]
              << " ended in the start, " << stages["poll"] << " polling, " << stages["read"] << " reading, "
              << stages["done"] << " with the whole record\n";
}

// Each reply of the sequence garbled, long or short: one reported end with its message, or the
// whole record; the unit keeps what it holds. A garbled page is taken as it comes (the unit's
// pages carry no check), so only the file's size and place are checked then.
TEST_F(PreTrigLinkFaults, GarbledLongOrShortReplies)
{
    const SeqOutcome clean = runOnce([] {});
    ASSERT_EQ(clean.stage, QStringLiteral("done"));
    m_clean = clean.file;
    // The replies of a clean sequence, in order: its command lines that answer.
    std::vector<std::string> replies;
    for (const std::string& line : SimApi::lines(clean.sent))
        if (line != "LR" && line != "LS" && line != "MK")
            replies.push_back(line);
    ASSERT_GT(replies.size(), 34u) << "PL, PR, polls, PK, 32 pages, PS";
    std::map<std::string, int> ends;
    for (size_t r = 0; r < replies.size(); ++r) {
        for (const int kind : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "reply " << r << " (" << replies[r] << "), fault kind " << kind);
            const SeqOutcome o = runOnce([r, kind] { sim().SimFaultNthReply(static_cast<int>(r), kind); });
            const bool pageGarbled = kind == 1 && replies[r].rfind("PG", 0) == 0;
            checkOutcome(o, true, !pageGarbled);
            if (HasFatalFailure())
                return;
            ++ends[replies[r].substr(0, 2) + " kind " + std::to_string(kind) + ": " + o.stage.toStdString() +
                   (o.messages.isEmpty() ? std::string() : " " + o.messages.join(' ').toStdString()) +
                   (o.linkLost ? " link lost" : "")];
        }
    }
    for (const auto& [what, times] : ends)
        std::cout << "[ campaign ] " << times << " x " << what << "\n";
}
