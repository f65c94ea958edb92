#include "LoggerRun.h"

#include "AcquisitionCycle.h"
#include "FileLock.h"
#include "LoggerHistory.h"
#include "SystemInfo.h"
#include "UnitWorker.h"
#include "locale/MsgIds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <chrono>
#include <cstring>
#include <thread>

namespace varnelta {

namespace {

constexpr int kRingCount = 5;
constexpr int kRingSize = 65536;
constexpr int kMonitorMs = 1000;
constexpr int kStartWaitMs = 1000;
// A poll that found the queue empty waits this long before the next: the bridge delivers in
// packets a few milliseconds apart, the driver buffers far more than one pause brings at any rate
// the unit has, and a thread that never pauses would keep a core busy for 200 KB/s.
constexpr auto kEmptyPollPause = std::chrono::milliseconds(1);
// Leftovers: the drain ends after 10,000 consecutive empty polls or once the queue has stayed
// empty for 200 ms (longer than any latency timer of the bridge), with caps in bytes and time so
// that a unit that keeps sending cannot hold the window.
constexpr int kDrainEmptyPolls = 10000;
constexpr auto kDrainPollPause = std::chrono::microseconds(10);
constexpr auto kDrainQuiet = std::chrono::milliseconds(200);
constexpr int kDrainGarbageLimit = 65535;
constexpr auto kDrainMaxTime = std::chrono::seconds(3);
constexpr int64_t kDrainMaxBytes = 16 * 1024 * 1024;
constexpr int kRepetitionMinMs = 5000;
// The longest time received data waits in the ring before it is written to the data file.
constexpr auto kFileFlushInterval = std::chrono::milliseconds(500);

constexpr int kMsgInternal = MsgIds::LoggerInternalError.number();
constexpr int kMsgDiskShort = MsgIds::LoggerDiskTooSmall.number();
constexpr int kMsgDiskUnder100MB = MsgIds::LoggerDiskBelow100MB.number();
constexpr int kMsgRepShort = MsgIds::LoggerRepetitionTooShort.number();
constexpr int kMsgFolder = MsgIds::LoggerFolderNotMade.number();
constexpr int kMsgLocked = MsgIds::RecordingHeld.number();

QString msgE(int id)
{
    return QStringLiteral("MSGE%1").arg(id, 4, 10, QLatin1Char('0'));
}

QString withoutExtension(const QString& path)
{
    const QFileInfo fi(path);
    const QString suffix = fi.suffix();
    if (suffix.isEmpty())
        return path;
    return path.left(path.size() - suffix.size() - 1);
}

// The lock test of a file the run is going to create or replace, without creating anything.
bool fileHeldOrUnusable(const QString& path)
{
    if (QFileInfo::exists(path))
        return fileLockState(path, 0) != FileLockState::Free;
    // A file that does not exist yet: the folder must admit a new file.
    const QFileInfo fi(path);
    return !fi.absoluteDir().exists() || !QFileInfo(fi.absolutePath()).isWritable();
}

}  // namespace

uint64_t loggerNeededBytes(const TLoggerPlan& plan)
{
    const bool stopTrigger = plan.iMeasPat > 2;
    return 2ull * (stopTrigger ? plan.uiSendLim : plan.uiSendSamp);
}

int loggerDiskCheck(uint64_t b, uint64_t f)
{
    constexpr uint64_t kKiB = 1024, kMiB = 1024 * 1024;
    if (f < kKiB)
        return b < f ? kMsgDiskUnder100MB : kMsgDiskShort;
    if (f < kMiB)
        return b / kKiB < f / kKiB ? kMsgDiskUnder100MB : kMsgDiskShort;
    const uint64_t bm = b / kMiB, fm = f / kMiB;
    if (fm <= 100)
        return bm < fm ? kMsgDiskUnder100MB : kMsgDiskShort;
    return bm <= fm ? 0 : kMsgDiskShort;
}

int clampLoggerAge(int v)
{
    if (v > 8)
        return 1;
    if (v <= 0)
        return 8;
    return v;
}

int loggerDataWaitMax(int sampIdx)
{
    if (sampIdx == 16)
        return 8;
    if (sampIdx >= 17)
        return 20;
    return 4;
}

QString loggerTimeLabel(const QDateTime& t)
{
    return QStringLiteral(" : ") + t.toString(QStringLiteral("yyyy/MM/dd/ hh:mm:ss"));
}

// ---- The stream thread ------------------------------------------------------------------------

class TDataGetThread : public TUnitWorker {
public:
    TDataGetThread(const TLoggerStreamTarget& target, ILoggerStreamOwner& owner)
        : TUnitWorker(target.usb.state(), nullptr), m_t(target), m_owner(owner), m_flags(target.flags),
          m_usb(target.usb), m_ring(kRingCount * kRingSize)
    {
    }
    ~TDataGetThread() override { stopAndWait(); }

    bool start() { return startThread([this] { Execute(); }); }

    // Read by the owner for progress and the end handlers (which run while this thread waits).
    std::atomic<bool> m_bCollapse{false};
    std::atomic<int64_t> m_uiMaxSize{0};
    std::atomic<int64_t> m_uiTotal{0};
    int32_t m_iMeasTime = 0;
    int m_iTimeovPat = 0;
    int m_iDataWaitMax = 4;
    QByteArray LBuffer = "OK";
    int64_t m_iGarbSize = 0;
    QString m_dmpPath;
    QString m_writeError;

    // FlushRing, also called by the owner's end handlers while this thread waits for them.
    void FlushRing()
    {
        closeCurrentBuffer();
        while (m_iFixedIdx != m_iwpBufIdx)
            writeFixedBuffer();
    }

    // At most kFileFlushInterval after the last time: the closed buffers and what the buffer being
    // filled holds go to the file, so that a process killed meanwhile (or a power cut after the
    // system has written its cache) leaves that data behind, on whole sample pairs.
    void flushIfDue()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastFileFlush < kFileFlushInterval)
            return;
        m_lastFileFlush = now;
        while (m_iFixedIdx != m_iwpBufIdx)
            writeFixedBuffer();
        const int from = m_writtenIdx == m_gRingWr ? m_writtenOfs : 0;
        if (m_iBufOfs > from) {
            writePairs(m_ring.data() + static_cast<ptrdiff_t>(m_gRingWr) * kRingSize + from, m_iBufOfs - from);
            m_writtenIdx = m_gRingWr;
            m_writtenOfs = m_iBufOfs;
        }
    }

    // The end of a run: a last odd byte kept back from the file goes in now, so that the finished
    // file holds every byte received.
    void writeCarry()
    {
        if (m_hasCarry)
            writeAll(&m_carry, 1);
        m_hasCarry = false;
    }

private:
    void Execute();
    bool runOnce();  // one measurement; false when no further run follows
    void DATA_GET();
    void resetRun();
    void closeCurrentBuffer()
    {
        m_ringLen[static_cast<size_t>(m_gRingWr)] = m_iBufOfs;
        m_iBufOfs = 0;
        m_gRingWr = (m_gRingWr + 1) % kRingCount;
        m_iwpBufIdx = m_gRingWr;
    }
    void writeFixedBuffer()
    {
        const int len = m_ringLen[static_cast<size_t>(m_iFixedIdx)];
        // A buffer partly written while it was being filled goes on from there.
        const int from = m_writtenIdx == m_iFixedIdx ? m_writtenOfs : 0;
        if (len > from)
            writePairs(m_ring.data() + static_cast<ptrdiff_t>(m_iFixedIdx) * kRingSize + from, len - from);
        if (m_writtenIdx == m_iFixedIdx)
            m_writtenIdx = -1;
        m_ringLen[static_cast<size_t>(m_iFixedIdx)] = 0;
        m_iFixedIdx = (m_iFixedIdx + 1) % kRingCount;
    }
    // Appends bytes to the file so that its data area ends on a whole sample pair: a last odd byte
    // waits for the next write (or the end of the run).
    void writePairs(const char* p, int len)
    {
        if (len <= 0)
            return;
        if (m_hasCarry) {
            const char pair[2] = {m_carry, *p};
            writeAll(pair, 2);
            ++p;
            --len;
            m_hasCarry = false;
        }
        if (len % 2 != 0) {
            m_carry = p[len - 1];
            m_hasCarry = true;
            --len;
        }
        writeAll(p, len);
    }
    // A write the system takes only in part (a disk that has just run full) goes on with the
    // rest, so that the failure comes with its reason. After a failure the data area is cut back
    // to whole sample pairs: a last odd byte is no sample of both channels.
    void writeAll(const char* p, int len)
    {
        if (len <= 0 || !m_writeError.isEmpty())
            return;
        QFile& f = m_t.file;
        while (len > 0) {
            const qint64 n = f.write(p, len);
            if (n <= 0) {
                m_writeError = f.errorString().isEmpty() ? QStringLiteral("write failed") : f.errorString();
                const qint64 size = f.size();
                if (size > kDlHeaderSize && (size - kDlHeaderSize) % kDlPairSize != 0)
                    f.resize(size - 1);
                return;
            }
            p += n;
            len -= static_cast<int>(n);
        }
    }

    // The end of the stream thread, on the owner's thread after the join.
    void threadFinished() override { m_owner.threadEnded(); }

    const TLoggerStreamTarget m_t;
    ILoggerStreamOwner& m_owner;
    TLoggerRunFlags& m_flags;
    TFtdiUSB& m_usb;

    std::vector<char> m_ring;
    std::array<int, kRingCount> m_ringLen{};
    int m_gRingWr = 0;
    int m_iBufOfs = 0;
    int m_iFixedIdx = 0;
    int m_iwpBufIdx = 0;
    // The buffer already partly in the file (-1: none) and how much of it.
    int m_writtenIdx = -1;
    int m_writtenOfs = 0;
    // A last odd byte kept back from the file.
    bool m_hasCarry = false;
    char m_carry = 0;
    std::chrono::steady_clock::time_point m_lastFileFlush;
};

void TDataGetThread::resetRun()
{
    m_uiMaxSize = 0;
    m_uiTotal = 0;
    m_iMeasTime = 0;
    m_iDataWaitMax = 4;
    m_iGarbSize = 0;
    m_dmpPath.clear();
    m_iBufOfs = 0;
    m_iFixedIdx = 0;
    m_iwpBufIdx = 0;
    m_gRingWr = 0;
    m_ringLen.fill(0);
    m_writtenIdx = -1;
    m_writtenOfs = 0;
    m_hasCarry = false;
    LBuffer = "OK";
    m_flags.clearDataNow();
}

void TDataGetThread::Execute()
{
    while (runOnce())
        resetRun();
    m_st.gbThreadRun = false;
}

bool TDataGetThread::runOnce()
{
    TLoggerRunFlags& f = m_flags;
    f.streamStarted();
    m_st.gbThreadRun = true;
    m_uiMaxSize = 2 * static_cast<int64_t>(m_t.plan.uiSendSamp);
    m_iMeasTime = f.measTimeMs();
    m_iDataWaitMax = loggerDataWaitMax(m_t.plan.iLogSampIdx);
    m_uiTotal = 0;
    m_iTimeovPat = 0;
    m_bCollapse = false;
    m_writeError.clear();
    m_lastFileFlush = std::chrono::steady_clock::now();

    // History of earlier runs; a file that exists but cannot be read is left as it is.
    THistoryFile history(m_t.historyPath);
    history.load();

    ILoggerStreamOwner& owner = m_owner;
    runOnOwner([&owner] { owner.beginStream(); });

    if (m_st.gbComErr) {
        LBuffer = "CR";
        m_bCollapse = true;
    } else {
        for (;;) {
            if (f.endRequested())
                break;
            DATA_GET();
            flushIfDue();
            if (m_st.gbReadErr) {
                // A read error in the drain of an end handler comes after the run's data is
                // whole: the status that end gave stays. Only a read error while the stream runs
                // cuts the run.
                if (!f.endRequested()) {
                    LBuffer = "CR";
                    m_bCollapse = true;
                }
                break;
            }
            if (!m_writeError.isEmpty()) {
                LBuffer = "CR";
                m_bCollapse = true;
                runOnOwner([&owner] { owner.LogEndWriteError(); });
                break;
            }
            if (f.stopTriggerSilent(m_iDataWaitMax)) {
                FlushRing();
                runOnOwner([&owner] { owner.LogEndByTrigger(); });
            }
            if (f.interrupted()) {
                LBuffer = "IR";
                FlushRing();
                runOnOwner([&owner] { owner.MeasInterrpt(); });
                break;
            }
            if (f.endRequested())
                break;
            const LogTimeOver over = f.timeOver(m_iMeasTime);
            if (over != LogTimeOver::None) {
                m_iTimeovPat = static_cast<int>(over);
                runOnOwner([&owner] { owner.LogEndByTimeOver(); });
                break;
            }
        }
    }
    // Whatever the ring still holds belongs in the file, however the loop ended.
    FlushRing();
    writeCarry();

    // The end status, then the file is closed.
    TLoggerFileResult res;
    // A file that stopped taking data ends "IR": what it holds is a whole recording of the time
    // before the failure, whose time axis comes from its length, so the analyzer plays it; the
    // write-failure message says why it ended. ("CR" would make the analyzer refuse it.)
    if (!m_writeError.isEmpty())
        LBuffer = "IR";
    QFile& file = m_t.file;
    if (!file.flush() && m_writeError.isEmpty())
        m_writeError = file.errorString();
    if (!file.seek(kDlStatusOffset) || file.write(LBuffer.constData(), 2) != 2) {
        if (m_writeError.isEmpty())
            m_writeError = file.errorString();
    }
    file.close();
    m_t.held.release();

    res.endStatus = LBuffer;
    res.bytes = m_uiTotal;
    res.expectedBytes = m_uiMaxSize;
    res.dmpBytes = m_iGarbSize;
    res.dmpPath = m_dmpPath;
    res.error = m_writeError;

    // The extension, given at the end; an existing file of that name is never replaced.
    const QString nonExtName = m_t.nonExtName;
    const QString finalName = nonExtName + QStringLiteral(".dat");
    res.path = nonExtName;
    res.renamed = false;
    if (QFile::rename(nonExtName, finalName)) {
        res.path = finalName;
        res.renamed = true;
    }
    if (!res.error.isEmpty())
        res.msgId = MsgIds::LoggerFileNotWritten;
    else if (!res.renamed)
        res.msgId = MsgIds::LoggerDataKeptWithoutExtension;

    runOnOwner([&, res] {
        // The clock is read here, on the owner's thread, like every other reading of local time.
        history.append(historyLine(QFileInfo(finalName).fileName(), LBuffer, f.pattern(), m_iMeasTime,
                                   f.elapsedMs(), res.bytes, res.expectedBytes, res.dmpBytes,
                                   QDateTime::currentDateTime()));
        history.save();
        owner.fileDone(res);
    });
    m_st.gbThreadRun = false;
    f.streamOver();

    // In repetition mode the end handler has already opened the next file and sent its LT. That
    // run goes ahead even when the interrupt button came meanwhile: it then ends "IR" at once
    // instead of leaving a file that never got its data, end status or extension.
    const bool nextPrepared = file.isOpen();
    const bool more = nextPrepared && !m_st.gbReadErr && !m_st.gbComErr && !m_bCollapse && m_iTimeovPat == 0 &&
                      res.error.isEmpty();
    if (nextPrepared && !more)
        runOnOwner([&owner] { owner.discardPreparedFile(); });
    return more;
}

void TDataGetThread::DATA_GET()
{
    TLoggerRunFlags& f = m_flags;
    uint32_t n = 0;
    const char* got = nullptr;  // where the bytes read went in the ring
    {
        RcvQueueLock lk(m_st.rcvQueueMutex);
        const TRcvQueueCount waiting = m_usb.pollRcvQueue();
        if (!waiting.ok()) {
            m_st.gbReadErr = true;
            return;
        }
        if (waiting.count == 0) {
            f.pollEmpty();
        } else {
            const TRcvRead rd = m_usb.takeRcvQueue(std::min<uint32_t>(waiting.count, kRcvBufSize));
            n = rd.count;
            if (m_st.gbReadErr)
                return;
            // Only what was actually read counts and is kept.
            if (m_iBufOfs + static_cast<int>(n) > kRingSize)
                closeCurrentBuffer();
            char* dst = m_ring.data() + static_cast<ptrdiff_t>(m_gRingWr) * kRingSize + m_iBufOfs;
            std::memcpy(dst, rd.bytes, n);
            got = dst;
            m_iBufOfs += static_cast<int>(n);
        }
    }
    if (n == 0) {
        std::this_thread::sleep_for(kEmptyPollPause);
        return;
    }
    m_t.live.feed(reinterpret_cast<const uint8_t*>(got), n);
    m_uiTotal += n;
    if (m_iFixedIdx != m_iwpBufIdx)
        writeFixedBuffer();
    ILoggerStreamOwner& owner = m_owner;
    if (!f.started()) {
        runOnOwner([&owner] { owner.UpdateCaption(); });
        f.markStarted();
    }
    f.pollData();
    if (m_uiTotal >= m_uiMaxSize) {
        FlushRing();
        runOnOwner([&owner] { owner.LogEndBySize(); });
    }
}

// ---- The measurement --------------------------------------------------------------------------

TLoggerRun::TLoggerRun(TCommandDispatcher& disp, const QString& appPath, QObject* parent)
    : QObject(parent), m_disp(disp), m_appPath(appPath), m_startWait(waitWithEvents)
{
    TimerLoggerMoni.setInterval(kMonitorMs);
    connect(&TimerLoggerMoni, &QTimer::timeout, this, [this] { TimerLoggerMoniTimer(); });
}

TLoggerRun::~TLoggerRun()
{
    if (m_thread)
        closeDuringRun();
}

void TLoggerRun::setMonitorIntervalMs(int ms)
{
    TimerLoggerMoni.setInterval(std::max(1, ms));
}

bool TLoggerRun::running() const
{
    return m_thread != nullptr || m_bInStartWait;
}

ILoggerView& TLoggerRun::view()
{
    // Closing during a run ends it without touching the window.
    return m_flags.closing() ? m_noView : *m_view;
}

TLoggerProgress TLoggerRun::progress() const
{
    TLoggerProgress p;
    p.elapsedMs = m_flags.elapsedMs();
    p.staWaitSec = m_flags.staWaitSec();
    p.started = m_flags.started();
    p.fileNumber = m_plan.bRepMode ? clampLoggerAge(m_iLoggerAge - 1) : 0;
    p.expectedBytes = 2 * static_cast<int64_t>(m_plan.uiSendSamp);
    if (m_thread)
        p.bytes = m_thread->m_uiTotal;
    return p;
}

int TLoggerRun::prepareFile(const QString& chosenPath)
{
    m_sDLFName = chosenPath;
    m_sDLNonExtFName = withoutExtension(chosenPath);
    if (fileHeldOrUnusable(m_sDLFName) || fileHeldOrUnusable(m_sDLNonExtFName))
        return kMsgLocked;
    // Nothing of the user's is touched before every check has passed.
    const QString folder = QFileInfo(m_sDLFName).absolutePath();
    const auto freeBytes = freeDiskSpace(folder);
    const int disk = loggerDiskCheck(loggerNeededBytes(m_plan), freeBytes.value_or(0));
    if (disk != 0)
        return disk;

    if (QFileInfo::exists(m_sDLFName) && !QFile::remove(m_sDLFName))
        return kMsgLocked;
    gDataFile.setFileName(m_sDLNonExtFName);
    // Unbuffered: every write reaches the system at once, whole sample pairs only (the stream
    // thread keeps a last odd byte back), so a process killed during the run leaves a data area
    // of whole pairs behind.
    if (!gDataFile.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered)) {
        return kMsgInternal;
    }
    const DlWriteResult w = writeDlRunHeader(gDataFile, m_plan.header);
    if (!w.ok || !gDataFile.flush()) {
        gDataFile.close();
        QFile::remove(m_sDLNonExtFName);
        return kMsgInternal;
    }
    // Held while recording, so that the analyzers refuse a file still being written.
    m_held.hold(m_sDLNonExtFName);
    return 0;
}

int TLoggerRun::SaveMeasPrm_R(int iGen)
{
    m_bMeasCancel = false;
    return prepareFile(QDir(m_SelFolderN).filePath(QStringLiteral("%1.dat").arg(iGen)));
}

int TLoggerRun::startSingle(const TLoggerPlan& plan, const QString& chosenPath)
{
    if (m_thread)
        return 0;
    m_plan = plan;
    m_plan.bRepMode = false;
    m_chkRepMode = false;
    if (chosenPath.isEmpty()) {
        m_bMeasCancel = true;
        return 0;
    }
    m_bMeasCancel = false;
    const int r = prepareFile(chosenPath);
    if (r != 0)
        return r;
    ExeMeasStart();
    return 0;
}

int TLoggerRun::startRepetition(const TLoggerPlan& plan, const QString& parentFolder)
{
    if (m_thread)
        return 0;
    m_plan = plan;
    m_plan.bRepMode = true;
    if (m_plan.iMeasPat == kMeasPatTime && m_plan.iMeasTimeMs < kRepetitionMinMs)
        return kMsgRepShort;
    if (parentFolder.isEmpty())
        return kMsgFolder;
    const QString folder =
        QDir(parentFolder).filePath(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    if (!QDir().mkpath(folder))
        return kMsgFolder;
    m_SelFolderN = folder;
    m_chkRepMode = true;
    m_iLoggerAge = 1;
    const int r = SaveMeasPrm_R(m_iLoggerAge);
    if (r != 0) {
        m_chkRepMode = false;
        return r;
    }
    ExeMeasStart();
    m_iLoggerAge = clampLoggerAge(m_iLoggerAge + 1);
    view().setRepModeEnabled(false);
    return 0;
}

void TLoggerRun::sendLT()
{
    // The measurement counts as running from here on, so that a failed LT ends this run with "CR"
    // and its message rather than closing the program as a lost link.
    m_disp.setThreadRun(true);
    m_disp.propSetCom(kCmdLT);
    m_bStartComErr = m_disp.comErr();
}

void TLoggerRun::ExeMeasNext()
{
    // A new run starts uninterrupted; from here on the interrupt button is live (it is enabled
    // below), so its flag is never cleared after the wait, which would drop an interrupt given
    // during the wait.
    m_flags.armRun();
    // The live view starts afresh with the run (the stream is not feeding it now: before the first
    // run it has not begun, between two runs it waits for this thread).
    m_live.start();
    const bool waits = !(m_plan.iMeasPat == kMeasPatTime || m_plan.iMeasPat == kMeasPatStop);
    view().UpDateDisp(waits ? kStatWaiting : kStatRec);
    view().MeasCtrlState(kLookMeasuring);
    const QDateTime now = QDateTime::currentDateTime();
    if (m_plan.iMeasPat == kMeasPatTime)
        view().runTimes(loggerTimeLabel(now), loggerTimeLabel(now.addMSecs(m_plan.iMeasTimeMs)));
    else if (m_plan.iMeasPat == 3 || m_plan.iMeasPat == kMeasPatStop)
        view().runTimes(loggerTimeLabel(now), loggerTimeLabel(now.addSecs(m_plan.iStoLimSec)));
    else
        view().runTimes(QStringLiteral(" : After trigger"), QStringLiteral(" : After trigger"));
    view().setRecEnabled(false);
    view().setLogStopEnabled(true);
    if (m_startWait) {
        m_bInStartWait = true;
        m_startWait(kStartWaitMs);
        m_bInStartWait = false;
    }
    sendLT();

    m_flags.beginRun(m_plan.iMeasPat, m_plan.iMeasTimeMs,
                     (m_plan.iMeasPat == kMeasPatStartLimited || m_plan.iMeasPat == kMeasPatStartStopLimited)
                         ? m_plan.iStaLimSec
                         : 0,
                     m_plan.iMeasPat >= 3 ? int64_t(m_plan.iStoLimSec) * 1000 : 0);
}

void TLoggerRun::ExeMeasStart()
{
    // Closing (or an interrupt) during the start wait below marks the run; it still starts and
    // then ends "IR" at once.
    m_flags.beginMeasurement();
    ExeMeasNext();
    m_bThreadEnded = false;
    const TLoggerStreamTarget target{m_disp.usb(), m_flags, m_plan, gDataFile, m_held, m_sDLNonExtFName, m_live,
                                     QDir(m_appPath).filePath(QStringLiteral("DLSYS.log"))};
    m_thread = std::make_unique<TDataGetThread>(target, static_cast<ILoggerStreamOwner&>(*this));
    // Once the thread has ended and its end has run, the object goes on the next turn of the
    // event loop (not inside its own signal).
    connect(m_thread.get(), &TUnitWorker::ended, this, [this] { releaseThread(); }, Qt::QueuedConnection);
    if (!m_thread->start()) {
        m_disp.setThreadRun(false);
        discardPreparedFile();
        m_thread.reset();
        view().MeasCtrlState(kLookIdle);
        view().UpDateDisp(kStatReady);
        view().showMessage(LogMsgKind::Error, msgE(kMsgInternal));
    }
    Q_EMIT startSequenceDone();
}

void TLoggerRun::setMtimer(bool on)
{
    if (on) {
        m_flags.restartElapsed();
        TimerLoggerMoni.start();
    } else {
        TimerLoggerMoni.stop();
    }
}

void TLoggerRun::TimerLoggerMoniTimer()
{
    m_flags.monitorTick(kMonitorMs);
    emitProgress();
}

void TLoggerRun::emitProgress()
{
    view().progress(progress());
}

void TLoggerRun::btnLogStopClick()
{
    view().setLogStopEnabled(false);
    setMtimer(false);
    m_flags.requestInterrupt();
    m_chkRepMode = false;
}

bool TLoggerRun::closeDuringRun()
{
    m_flags.requestClose();
    m_chkRepMode = false;
    setMtimer(false);
    if (m_bInStartWait)
        return false;
    // The stream thread still hands its last steps to this thread, which serves them meanwhile.
    if (m_thread)
        m_thread->waitForEnd();
    m_thread.reset();
    m_disp.setThreadRun(false);
    return true;
}

void TLoggerRun::beginStream()
{
    if (m_bStartComErr) {
        // LT failed: the run cannot start; it ends "CR" and the link message follows.
        m_disp.setComErr(true);
        return;
    }
    m_disp.sendStreamCommand(kCmdLR);
    if (!m_disp.comErr())
        setMtimer(true);
}

void TLoggerRun::fileDone(const TLoggerFileResult& res)
{
    m_lastResult = res;
    view().fileFinished(res);
    if (m_disp.readErr()) {
        LogEndLinkLost();
    } else {
        LogFinished();
        if (m_disp.comErr())
            LogEndLinkLost();
    }
}

void TLoggerRun::threadEnded()
{
    m_bThreadEnded = true;
}

void TLoggerRun::releaseThread()
{
    if (!m_thread || !m_bThreadEnded)
        return;
    m_thread.reset();
    view().measurementEnded();
}

// ---- End handlers (owner's thread, the stream thread waiting) -----------------------------------

void TLoggerRun::UpdateCaption()
{
    view().UpDateDisp(kStatRec);
    const QDateTime now = QDateTime::currentDateTime();
    if (m_plan.iMeasPat == kMeasPatStartLimited || m_plan.iMeasPat == kMeasPatStart)
        view().runTimes(loggerTimeLabel(now), loggerTimeLabel(now.addMSecs(m_flags.measTimeMs())));
    else if (m_plan.iMeasPat == kMeasPatStartStopLimited || m_plan.iMeasPat == kMeasPatStartStop)
        view().runTimes(loggerTimeLabel(now), loggerTimeLabel(now.addMSecs(m_flags.stoLimMs())));
}

void TLoggerRun::collapse(const char* code)
{
    setMtimer(false);
    m_flags.endRun();
    if (code)
        m_thread->LBuffer = code;
    view().UpDateDisp(kStatCollapse);
    view().collapseNotice();
    view().setLogStopEnabled(false);
    m_thread->m_bCollapse = true;
}

void TLoggerRun::endLook()
{
    if (m_flags.closing())
        return;
    if (m_chkRepMode) {
        view().setLogStopEnabled(false);
    } else {
        view().MeasCtrlState(kLookIdle);
        view().reapplyPattern();
    }
}

void TLoggerRun::LogEndBySize()
{
    TDataGetThread& t = *m_thread;
    const int64_t total = t.m_uiTotal, maxSize = t.m_uiMaxSize;
    if (m_flags.pattern() <= 2 && t.m_iMeasTime > 120000 &&
        0.9 * t.m_iMeasTime > double(m_flags.elapsedMs() + 1000)) {
        collapse("CO");
        return;
    }
    if (total > maxSize) {
        collapse("CP");
        return;
    }
    setMtimer(false);
    m_disp.sendStreamCommand(kCmdLS);
    m_flags.endRun();
    drainLeftovers();
    if (t.m_bCollapse) {
        collapse(nullptr);
        return;
    }
    endLook();
    const int pat = m_flags.pattern();
    t.LBuffer = (pat == 4 || pat == 6 || pat == 8) ? "TE" : "OK";
    view().UpDateDisp(kStatReady);
}

void TLoggerRun::LogEndByTrigger()
{
    setMtimer(false);
    m_disp.sendStreamCommand(kCmdLS);
    m_flags.endRun();
    endLook();
    view().UpDateDisp(kStatReady);
    m_thread->LBuffer = "TR";
}

void TLoggerRun::LogEndByTimeOver()
{
    setMtimer(false);
    m_disp.sendStreamCommand(kCmdLS);
    m_flags.endRun();
    if (!m_flags.closing())
        view().MeasCtrlState(kLookIdle);
    view().UpDateDisp(kStatTimeOver);
    view().reapplyPattern();
    m_thread->LBuffer = m_thread->m_iTimeovPat == 2 ? "OS" : "OV";
}

void TLoggerRun::MeasInterrpt()
{
    m_disp.sendStreamCommand(kCmdLS);
    drainLeftovers();
    if (!m_flags.closing()) {
        view().MeasCtrlState(kLookIdle);
        view().UpDateDisp(kStatReady);
        view().reapplyPattern();
    }
}

void TLoggerRun::LogEndWriteError()
{
    // The file cannot take the stream (disk full, drive removed): stop the unit; the file ends "IR"
    // with the write-failure message.
    setMtimer(false);
    m_disp.sendStreamCommand(kCmdLS);
    m_flags.endRun();
    m_chkRepMode = false;
    if (!m_flags.closing()) {
        view().MeasCtrlState(kLookIdle);
        view().UpDateDisp(kStatReady);
        view().reapplyPattern();
    }
}

void TLoggerRun::LogFinished()
{
    TDataGetThread& t = *m_thread;
    if (t.m_bCollapse) {
        if (t.m_writeError.isEmpty())
            view().showMessage(LogMsgKind::Information, MsgIds::LoggerFinished);
        return;
    }
    setMtimer(false);
    m_flags.endRun();
    const bool comErr = m_disp.comErr();
    if (m_chkRepMode && t.m_iTimeovPat == 0) {
        view().setRecEnabled(false);
        view().setLogStopEnabled(true);
        if (!comErr && !m_flags.closing())
            NextLogStart();
    } else {
        view().showMessage(LogMsgKind::Information, MsgIds::LoggerFinished);
        view().setRepModeEnabled(true);
        if (!m_chkRepMode)
            view().setRecEnabled(true);
    }
}

void TLoggerRun::discardPreparedFile()
{
    gDataFile.close();
    m_held.release();
    QFile::remove(m_sDLNonExtFName);
}

void TLoggerRun::LogEndLinkLost()
{
    setMtimer(false);
    m_flags.endRun();
    view().setLogStopEnabled(false);
    view().showMessage(LogMsgKind::Error, MsgIds::LoggerCancelledDisconnected);
}

void TLoggerRun::NextLogStart()
{
    view().setLogStopEnabled(false);
    const int r = SaveMeasPrm_R(m_iLoggerAge);
    if (r != 0) {
        view().showMessage(LogMsgKind::Error, msgE(r));
        view().MeasCtrlState(kLookIdle);
        view().UpDateDisp(kStatReady);
        view().reapplyPattern();
        view().setRecEnabled(true);
        view().setRepModeEnabled(true);
        view().setLogStopEnabled(false);
        m_chkRepMode = false;
    } else {
        ExeMeasNext();
        m_iLoggerAge = clampLoggerAge(m_iLoggerAge + 1);
    }
    if (m_chkRepMode)
        view().setLogStopEnabled(true);
    Q_EMIT startSequenceDone();
}

void TLoggerRun::drainLeftovers()
{
    TDataGetThread& t = *m_thread;
    TFtdiUSB& usb = m_disp.usb();
    TConnectionState& st = usb.state();
    const QString path = QDir(m_appPath).filePath(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".dmp"));
    QFile dmp(path);
    const bool opened = dmp.open(QIODevice::WriteOnly | QIODevice::Truncate);
    int64_t read = 0;
    int empty = 0;
    auto lastData = std::chrono::steady_clock::now();
    const auto until = lastData + kDrainMaxTime;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (empty >= kDrainEmptyPolls || now - lastData >= kDrainQuiet || read >= kDrainMaxBytes || now >= until)
            break;
        uint32_t n = 0;
        {
            RcvQueueLock lk(st.rcvQueueMutex);
            // A queue that cannot be queried is a lost link, as it is in the stream's polls (a
            // failed read has set gbReadErr itself): the run ends with the link message instead
            // of reporting a finish while the unit is gone.
            const TRcvQueueCount waiting = usb.pollRcvQueue();
            if (!waiting.ok()) {
                st.gbReadErr = true;
                break;
            }
            if (waiting.count > 0) {
                const TRcvRead rd = usb.takeRcvQueue(std::min<uint32_t>(waiting.count, kRcvBufSize));
                n = rd.count;
                if (!rd.ok())
                    break;
                if (opened && n > 0)
                    dmp.write(reinterpret_cast<const char*>(rd.bytes), n);
            }
        }
        if (n == 0) {
            ++empty;
            std::this_thread::sleep_for(kDrainPollPause);
            continue;
        }
        empty = 0;
        lastData = std::chrono::steady_clock::now();
        read += n;
        if (!m_flags.interrupted()) {
            t.LBuffer = "CQ";
            t.m_bCollapse = true;
            t.m_iGarbSize += n;
            if (t.m_iGarbSize > kDrainGarbageLimit)
                break;
        }
    }
    if (opened)
        dmp.close();
    if (read == 0 || m_flags.interrupted() || !opened) {
        QFile::remove(path);
        t.m_iGarbSize = 0;
    } else {
        t.m_dmpPath = path;
    }
}

}  // namespace varnelta
