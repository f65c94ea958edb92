// The maintenance procedures on the simulated unit under faults, one run per fault position: an
// offset adjustment of three ranges (directly and through the worker thread) and a factory
// reset, with the unit unplugged after every driver call of the undisturbed sequence, and with a
// garbled, a too long and a short answer at every reply.
//
// Each run must show exactly one message, send nothing after the exchange that failed, end
// within its time bound, and leave the unit's memory whole. The unit stores trims only on MT
// (all 16 at once) and its factory data only at the last TL step, so after a run every range
// holds either its trim from before the run or the new one, and the rule is all or nothing: the
// new trims of all adjusted ranges once the unit has taken the MT, the old ones of every range
// otherwise. A factory reset leaves either the old trims or the factory data, whole.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AdjustProcedure.h"
#include "DeviceLink.h"
#include "FactoryReset.h"
#include "SimControl.h"
#include "UnitPort.h"

using namespace varnelta;
using namespace varnelta::maintenance;
using varnelta::maintenance::testing::Sim;

namespace {

using Trims = std::array<int, kAdjustRangeCount>;

// What the unit holds before every run, written into its state file; the factory data differ
// from the stored trims in every range.
constexpr Trims kOldStored = {3, -2, 5, 1, -4, 2, 0, 7, -3, 4, -1, 6, 2, -5, 1, 3};
constexpr Trims kFactory = {1, 1, -1, 2, 0, -2, 1, 0, 2, -1, 0, 1, -2, 1, 0, -1};

// Administrator run over CH1:20mV, CH1:1V and CH2:100mV. The inputs are at 0 V without noise
// and these ranges carry an offset error, which the unit's adjustment trims away exactly.
// The unit's clock runs so fast that its working time after OJ is nothing: every answer is
// queued by the time it is polled, and the count of driver calls does not vary.
constexpr const char* kSignals =
    "ch1=dc:0;ch2=dc:0;noise=0;timescale=1000000000;ofserr1.1=9;ofserr1.6=-6;ofserr2.3=12";
constexpr std::array<int, 3> kAdjusted = {1, 6, 11};

Trims newTrims()
{
    Trims t = kOldStored;
    t[1] = 9;
    t[6] = -6;
    t[11] = 12;
    return t;
}

TAdjustVRng adjustedRanges()
{
    std::array<bool, kAdjustRangeCount> checked{};
    for (int r : kAdjusted)
        checked[static_cast<size_t>(r)] = true;
    return TAdjustVRng::fromChecked(checked);
}

// The commands of the undisturbed adjustment: per range MO 10 0 h h 00 00, the channel's OT,
// OR, the administrator's order; then the store.
const QStringList kAdjustSequence = {"MO100110000", "OT200000", "OR", "OJ5", "MO100660000", "OT200000", "OR",
                                     "OJ5",         "MO100330000", "OT600000", "OR", "OJA", "MW", "MT"};
const QStringList kResetSequence = {"TI", "TL", "TL", "TL", "TL", "TL", "TL", "TL", "TL"};

// Driver calls of the undisturbed sequences. The device library writes a command in one call
// and then reads its acknowledge one byte at a time, a queue query and a read per byte: "Y\r"
// costs 1 + 2 x 2 = 5 calls, "Y0\r" 7. The adjustment: 3 x (MO 5 + OT 5 + OR 5 + OJ 7) + MW 5
// + MT 5 = 76; the factory reset: TI 5 + 8 x TL 7 = 61.
constexpr int kAdjustDriverCalls = 76;
constexpr int kResetDriverCalls = 61;
// The calls from a command's write to the end of its acknowledge: MT's "Y\r" and TL's "Y8\r".
constexpr int kMtExchangeCalls = 5;
constexpr int kLastTlExchangeCalls = 7;

// A run's time bound. A run takes milliseconds; one that waits on the library's per-byte
// time-out (4 s or 60 s) is too slow, and one that has not ended at kHangBound ends the program.
constexpr double kSlowBoundSeconds = 3.0;
constexpr std::chrono::seconds kHangBound{30};

// Ends the program when a run has not ended within the bound: a hang fails the test instead of
// holding it until the test driver's time-out.
class Deadline {
public:
    Deadline(std::chrono::seconds bound, std::string what)
        : m_thread([this, bound, what = std::move(what)] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_ended.wait_for(lock, bound, [this] { return m_done; })) {
                  std::fprintf(stderr, "FAILED: %s did not end within %lld s\n", what.c_str(),
                               static_cast<long long>(bound.count()));
                  std::fflush(stderr);
                  std::_Exit(EXIT_FAILURE);
              }
          })
    {
    }
    ~Deadline()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread;
};

// The device library as the tool uses it, with every exchange noted: its command and status.
class RecordingLink : public IDeviceLink {
public:
    struct Exchange {
        QString command;
        int32_t status = 0;
    };
    std::vector<Exchange> exchanges;

    int32_t open(FT_HANDLE* handle) override { return m_real.open(handle); }
    int32_t close() override { return m_real.close(); }
    int32_t sendOnly(const uint8_t* cmd, int32_t len) override { return note(cmd, len, m_real.sendOnly(cmd, len)); }
    int32_t sendCmd(const uint8_t* cmd, int32_t len, uint8_t* reply) override
    {
        return note(cmd, len, m_real.sendCmd(cmd, len, reply));
    }
    int32_t sendCmdAdv(const uint8_t* cmd, int32_t len, uint8_t* reply, bool longWait) override
    {
        return note(cmd, len, m_real.sendCmdAdv(cmd, len, reply, longWait));
    }
    int32_t getData(const uint8_t* cmd, int32_t len, uint8_t* data) override
    {
        return note(cmd, len, m_real.getData(cmd, len, data));
    }
    FT_STATUS queueStatus(FT_HANDLE h, uint32_t* rxBytes) override { return m_real.queueStatus(h, rxBytes); }
    FT_STATUS read(FT_HANDLE h, void* buf, uint32_t len, uint32_t* got) override
    {
        return m_real.read(h, buf, len, got);
    }

    QStringList commands() const
    {
        QStringList out;
        for (const Exchange& e : exchanges)
            out << e.command;
        return out;
    }

private:
    int32_t note(const uint8_t* cmd, int32_t len, int32_t status)
    {
        QByteArray text(reinterpret_cast<const char*>(cmd), len);
        while (text.endsWith('\r'))
            text.chop(1);
        exchanges.push_back({QString::fromLatin1(text), status});
        return status;
    }

    IDeviceLink& m_real = deviceLibraryLink();
};

// The tool's port; arms a fault just before the command of the given number (0-based), so that
// the fault meets that command's answer. Waits take no time.
class FaultPort : public TUtilUnitPort {
public:
    explicit FaultPort(IDeviceLink& link) : TUtilUnitPort(link) { waitFunction = [](int) {}; }
    int armAt = -1;
    std::function<void()> arm;
    QString sendCommand(const QString& S) override
    {
        if (m_sent++ == armAt && arm)
            arm();
        return TUtilUnitPort::sendCommand(S);
    }

private:
    int m_sent = 0;
};

class MessageView : public IAdjustView {
public:
    std::vector<TMainteMessage> messages;
    void ShowMessage(const TMainteMessage& m) override { messages.push_back(m); }
};

// The unit's memory as its state file holds it. whole: the format line and every stored and
// factory trim are there and are numbers.
struct UnitMemory {
    bool whole = false;
    Trims stored{};
    Trims factory{};
};

void writeMemory(const QString& path, const Trims& stored, const Trims& factory)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QTextStream out(&f);
    out << "format=1\n";
    for (int p = 0; p < kAdjustRangeCount; ++p)
        out << "offsets.stored." << p << '=' << stored[static_cast<size_t>(p)] << '\n'
            << "offsets.factory." << p << '=' << factory[static_cast<size_t>(p)] << '\n';
}

UnitMemory readMemory(const QString& path)
{
    UnitMemory m;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return m;
    std::map<QString, QString> keys;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (line.startsWith(QLatin1Char('#')) || eq <= 0)
            continue;
        keys[line.left(eq)] = line.mid(eq + 1);
    }
    if (keys[QStringLiteral("format")] != QLatin1String("1"))
        return m;
    const auto value = [&](const char* kind, int p, int& out) {
        const auto it = keys.find(QStringLiteral("offsets.%1.%2").arg(QLatin1String(kind)).arg(p));
        bool ok = false;
        if (it != keys.end())
            out = it->second.toInt(&ok);
        return ok;
    };
    for (int p = 0; p < kAdjustRangeCount; ++p)
        if (!value("stored", p, m.stored[static_cast<size_t>(p)]) || !value("factory", p, m.factory[static_cast<size_t>(p)]))
            return m;
    m.whole = true;
    return m;
}

std::string show(const QStringList& l)
{
    return l.join(QLatin1Char(',')).toStdString();
}

// One run of a sequence and what it left.
struct RunRecord {
    std::vector<TMainteMessage> messages;
    TAdjustResult adjust;
    TFactoryResetResult reset;
    std::vector<int> gauge;  // the factory reset's progress digits
    std::vector<RecordingLink::Exchange> exchanges;
    QStringList unitLog;     // the commands the unit received
    double seconds = 0.0;
    UnitMemory memory;       // after powering the unit on again
};

enum class Through { Procedure, Worker };

class MainteFaults : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Sim& sim = Sim::get();
    std::optional<std::string> savedStatePath;

    void SetUp() override
    {
        ASSERT_TRUE(sim.reset && sim.unplugAfter && sim.garbledReplies && sim.longReplies && sim.shortReplies);
        if (const char* s = std::getenv("VARNELTA_SIM_STATE"))
            savedStatePath = s;
        setenv("VARNELTA_SIM_STATE", statePath().toLocal8Bit().constData(), 1);
        setenv("VARNELTA_SIM", kSignals, 1);
    }
    void TearDown() override
    {
        unsetenv("VARNELTA_SIM");
        if (savedStatePath)
            setenv("VARNELTA_SIM_STATE", savedStatePath->c_str(), 1);
        else
            unsetenv("VARNELTA_SIM_STATE");
        sim.unplugAfter(-1);
        sim.reset();
    }
    QString statePath() const { return dir.filePath(QStringLiteral("unit.state")); }

    // Powers the unit on with the old trims, runs `body` on an open port with `fault` armed
    // (after the port is open), then powers the unit on again and reads its memory.
    RunRecord run(const std::string& what, const std::function<void(FaultPort&)>& fault,
            const std::function<void(FaultPort&, RunRecord&)>& body)
    {
        RunRecord out;
        writeMemory(statePath(), kOldStored, kFactory);
        sim.unplugAfter(-1);
        sim.reset();
        RecordingLink link;
        FaultPort port(link);
        EXPECT_EQ(port.open(), 0) << what;
        sim.takeLog();
        link.exchanges.clear();
        fault(port);
        const auto start = std::chrono::steady_clock::now();
        {
            Deadline guard(kHangBound, what);
            body(port, out);
        }
        out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        out.exchanges = link.exchanges;
        out.unitLog = sim.takeLog();
        port.close();
        sim.unplugAfter(-1);
        sim.reset();  // the unit powers on from its memory
        out.memory = readMemory(statePath());
        return out;
    }

    RunRecord adjust(Through how, const std::string& what, const std::function<void(FaultPort&)>& fault)
    {
        return run(what, fault, [how](FaultPort& port, RunRecord& out) {
            MessageView view;
            std::atomic<bool> stop{false};
            if (how == Through::Procedure) {
                out.adjust = runAdjustment(adjustedRanges(), true, port, view, stop);
            } else {
                std::atomic<bool> running{false};
                TAdjustOfs worker(adjustedRanges(), true, port, view, stop, running);
                worker.workerWait = [](int) {};
                QEventLoop loop;
                QObject::connect(&worker, &TAdjustOfs::finished, &loop, &QEventLoop::quit);
                worker.start();
                loop.exec();
                EXPECT_FALSE(running);
                out.adjust = worker.result();
            }
            out.messages = view.messages;
        });
    }

    RunRecord factoryReset(const std::string& what, const std::function<void(FaultPort&)>& fault)
    {
        return run(what, fault, [](FaultPort& port, RunRecord& out) {
            out.reset = runFactoryReset(port, [&](int d) { out.gauge.push_back(d); });
            out.messages = {out.reset.message};
        });
    }

    static std::function<void(FaultPort&)> unpluggedAfter(Sim& sim, int calls)
    {
        return [&sim, calls](FaultPort&) { sim.unplugAfter(calls); };
    }
};

// Checks common to every run: one message, the time bound, the memory whole with its factory
// data untouched, and the exchanges: those before the last one went through, and the unit
// received exactly what was sent (the last command missing only when its write failed).
void checkRun(const RunRecord& r, const std::string& what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(r.messages.size(), 1u);
    EXPECT_LT(r.seconds, kSlowBoundSeconds);
    EXPECT_TRUE(r.memory.whole);
    ASSERT_FALSE(r.exchanges.empty());
    for (size_t i = 0; i + 1 < r.exchanges.size(); ++i)
        EXPECT_EQ(r.exchanges[i].status, 0) << "exchange " << i << " failed and more followed";
    QStringList sent;
    for (const auto& e : r.exchanges)
        sent << e.command;
    const bool lastFailed = r.exchanges.back().status != 0;
    EXPECT_TRUE(r.unitLog == sent || (lastFailed && r.unitLog == sent.mid(0, sent.size() - 1)))
        << "sent " << show(sent) << " / unit got " << show(r.unitLog);
}

// Unplugged ------------------------------------------------------------------------------------

class AdjustUnplugged : public MainteFaults, public ::testing::WithParamInterface<Through> {};

TEST_P(AdjustUnplugged, AfterEveryDriverCall)
{
    int storedUnheard = 0;
    for (int k = 0; k <= kAdjustDriverCalls; ++k) {
        const std::string what = "adjustment unplugged after driver call " + std::to_string(k);
        SCOPED_TRACE(what);
        const RunRecord r = adjust(GetParam(), what, unpluggedAfter(sim, k));
        checkRun(r, what);
        ASSERT_FALSE(r.messages.empty());
        EXPECT_EQ(r.memory.factory, kFactory);
        if (k == kAdjustDriverCalls) {
            // The whole sequence went through before the unplug.
            EXPECT_EQ(r.messages[0].id, QStringLiteral("MSGI0503"));
            EXPECT_FALSE(r.messages[0].error);
            EXPECT_EQ(r.adjust.outcome, TAdjustOutcome::Finished);
            EXPECT_TRUE(r.adjust.stored);
            EXPECT_EQ(r.unitLog, kAdjustSequence);
            EXPECT_EQ(r.exchanges.back().status, 0);
            EXPECT_EQ(r.memory.stored, newTrims());
            break;
        }
        EXPECT_EQ(r.messages[0].id, QStringLiteral("MSGE0500"));
        EXPECT_TRUE(r.messages[0].error);
        EXPECT_EQ(r.adjust.outcome, TAdjustOutcome::Failed);
        EXPECT_TRUE(r.adjust.m_bE500);
        EXPECT_FALSE(r.adjust.stored);
        EXPECT_NE(r.exchanges.back().status, 0) << "the run ended at the exchange that failed";
        EXPECT_EQ(r.unitLog, kAdjustSequence.mid(0, r.unitLog.size()));
        // The unit stores on MT only: once MT reached it, all new trims; before, all old.
        if (r.unitLog.contains(QStringLiteral("MT"))) {
            ++storedUnheard;
            EXPECT_EQ(r.memory.stored, newTrims());
        } else {
            EXPECT_EQ(r.memory.stored, kOldStored);
        }
    }
    EXPECT_EQ(storedUnheard, kMtExchangeCalls - 1)
        << "unplugged while MT's answer was read: stored, reported as the failure it looked like";
}

INSTANTIATE_TEST_SUITE_P(Through, AdjustUnplugged, ::testing::Values(Through::Procedure, Through::Worker),
                         [](const auto& info) {
                             return std::string(info.param == Through::Procedure ? "Procedure" : "Worker");
                         });

TEST_F(MainteFaults, FactoryResetUnpluggedAfterEveryDriverCall)
{
    int restoredUnheard = 0;
    for (int k = 0; k <= kResetDriverCalls; ++k) {
        const std::string what = "factory reset unplugged after driver call " + std::to_string(k);
        SCOPED_TRACE(what);
        const RunRecord r = factoryReset(what, unpluggedAfter(sim, k));
        checkRun(r, what);
        EXPECT_EQ(r.memory.factory, kFactory);
        if (k == kResetDriverCalls) {
            EXPECT_EQ(r.reset.outcome, TFactoryResetOutcome::Done);
            EXPECT_EQ(r.reset.message.id, QStringLiteral("MSGI0501"));
            EXPECT_EQ(r.gauge, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
            EXPECT_EQ(r.unitLog, kResetSequence);
            EXPECT_EQ(r.memory.stored, kFactory);
            break;
        }
        EXPECT_EQ(r.reset.outcome, TFactoryResetOutcome::LinkFailed);
        EXPECT_EQ(r.reset.message.id, QStringLiteral("MSGE0504"));
        EXPECT_TRUE(r.reset.message.error);
        EXPECT_FALSE(r.reset.m_bForceExit);
        EXPECT_NE(r.exchanges.back().status, 0);
        EXPECT_EQ(r.unitLog, kResetSequence.mid(0, r.unitLog.size()));
        // The unit takes the factory data at its eighth TL, all at once.
        if (r.unitLog.size() == kResetSequence.size()) {
            ++restoredUnheard;
            EXPECT_EQ(r.memory.stored, kFactory);
        } else {
            EXPECT_EQ(r.memory.stored, kOldStored);
        }
    }
    EXPECT_EQ(restoredUnheard, kLastTlExchangeCalls - 1);
}

// Garbled, too long and short answers ------------------------------------------------------------

enum class Reply { Garbled, Long, Short };

const char* name(Reply f)
{
    return f == Reply::Garbled ? "garbled" : f == Reply::Long ? "long" : "short";
}

std::function<void(FaultPort&)> replyFault(Sim& sim, Reply f, int at)
{
    return [&sim, f, at](FaultPort& port) {
        port.armAt = at;
        port.arm = [&sim, f] {
            if (f == Reply::Garbled)
                sim.garbledReplies(1);
            else if (f == Reply::Long)
                sim.longReplies(1);
            else
                sim.shortReplies(1);
        };
    };
}

// What a run with one bad answer must end in, worked out from the commands' roles: the answers
// to MO, OT, OR and MW carry nothing the procedure reads, and the unit did take the command, so
// a garbled or short one leaves the run to finish and store. An answer too long fails the link
// at that command. A garbled or short answer to OJ cannot be read ("Y" without its number): an
// E500 that stores nothing, since MT would store whatever that range got. A bad answer to MT
// comes after the unit stored: the run says it failed, the unit holds the new trims.
struct AdjustExpect {
    QString message;
    int lastSent;  // index of the last command sent
    bool storedNew;
};

AdjustExpect expectedAdjust(Reply f, int at)
{
    const int last = static_cast<int>(kAdjustSequence.size()) - 1;
    const QString& cmd = kAdjustSequence[at];
    const bool order = cmd.startsWith(QLatin1String("OJ"));
    if (f == Reply::Long)
        return {QStringLiteral("MSGE0500"), at, cmd == QLatin1String("MT")};
    if (order)
        return {QStringLiteral("MSGE0500"), at, false};
    if (cmd == QLatin1String("MT"))
        return {QStringLiteral("MSGE0500"), last, true};
    return {QStringLiteral("MSGI0503"), last, true};
}

class AdjustBadReply : public MainteFaults, public ::testing::WithParamInterface<Through> {};

TEST_P(AdjustBadReply, AtEveryReply)
{
    for (Reply f : {Reply::Garbled, Reply::Long, Reply::Short}) {
        for (int at = 0; at < static_cast<int>(kAdjustSequence.size()); ++at) {
            const std::string what = std::string("adjustment, ") + name(f) + " answer to command " + std::to_string(at) +
                                     " (" + kAdjustSequence[at].toStdString() + ")";
            SCOPED_TRACE(what);
            const AdjustExpect want = expectedAdjust(f, at);
            const RunRecord r = adjust(GetParam(), what, replyFault(sim, f, at));
            checkRun(r, what);
            ASSERT_FALSE(r.messages.empty());
            EXPECT_EQ(r.messages[0].id, want.message);
            EXPECT_EQ(r.messages[0].error, want.message.startsWith(QLatin1String("MSGE")));
            EXPECT_EQ(r.unitLog, kAdjustSequence.mid(0, want.lastSent + 1));
            EXPECT_EQ(r.memory.stored, want.storedNew ? newTrims() : kOldStored);
            EXPECT_EQ(r.memory.factory, kFactory);
            EXPECT_EQ(r.adjust.stored, want.message == QLatin1String("MSGI0503")) << "stored only when it says so";
            EXPECT_EQ(r.adjust.outcome == TAdjustOutcome::Finished, want.message == QLatin1String("MSGI0503"));
            EXPECT_EQ(r.exchanges.back().status != 0, f == Reply::Long);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Through, AdjustBadReply, ::testing::Values(Through::Procedure, Through::Worker),
                         [](const auto& info) {
                             return std::string(info.param == Through::Procedure ? "Procedure" : "Worker");
                         });

// The factory reset with one bad answer. TI's answer is not read: the reset goes on. A garbled
// TL answer is a refusal (MSGE0504, the tool must be restarted); a too long one fails the link
// (MSGE0504). A short TL answer keeps its "Y" and loses the digit: the reset polls on and the
// unit, at its end, answers "Y8" again. The unit holds the factory data once it has had eight
// TL, whatever the tool heard.
TEST_F(MainteFaults, FactoryResetBadReplyAtEveryReply)
{
    const int tlCount = static_cast<int>(kResetSequence.size()) - 1;
    for (Reply f : {Reply::Garbled, Reply::Long, Reply::Short}) {
        for (int at = 0; at < static_cast<int>(kResetSequence.size()); ++at) {
            const std::string what =
                std::string("factory reset, ") + name(f) + " answer to command " + std::to_string(at);
            SCOPED_TRACE(what);
            const RunRecord r = factoryReset(what, replyFault(sim, f, at));
            checkRun(r, what);
            EXPECT_EQ(r.memory.factory, kFactory);
            if (at == 0 && f != Reply::Long) {
                EXPECT_EQ(r.reset.outcome, TFactoryResetOutcome::Done);
                EXPECT_EQ(r.reset.message.id, QStringLiteral("MSGI0501"));
                EXPECT_EQ(r.unitLog, kResetSequence);
                EXPECT_EQ(r.memory.stored, kFactory);
                continue;
            }
            if (f == Reply::Short) {
                std::vector<int> gauge{1, 2, 3, 4, 5, 6, 7, 8};
                gauge[static_cast<size_t>(at - 1)] = 0;  // the digit went missing
                if (at == tlCount)
                    gauge.push_back(8);  // asked once more
                EXPECT_EQ(r.gauge, gauge);
                EXPECT_EQ(r.reset.outcome, TFactoryResetOutcome::Done);
                EXPECT_EQ(r.reset.message.id, QStringLiteral("MSGI0501"));
                EXPECT_EQ(r.unitLog.size(), at == tlCount ? tlCount + 2 : tlCount + 1);
                EXPECT_EQ(r.memory.stored, kFactory);
                continue;
            }
            EXPECT_EQ(r.reset.message.id, QStringLiteral("MSGE0504"));
            EXPECT_TRUE(r.reset.message.error);
            EXPECT_EQ(r.reset.outcome, f == Reply::Long ? TFactoryResetOutcome::LinkFailed : TFactoryResetOutcome::Refused);
            EXPECT_EQ(r.reset.m_bForceExit, f == Reply::Garbled);
            EXPECT_EQ(r.unitLog, kResetSequence.mid(0, at + 1)) << "nothing after the bad answer";
            EXPECT_EQ(r.memory.stored, at == tlCount ? kFactory : kOldStored);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
