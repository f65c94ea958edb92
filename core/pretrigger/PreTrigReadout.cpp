/*
 * Copies the unit's stored pre-trigger record page by page into a file. start() makes the checks,
 * asks for the settings and opens the writer on the owner's thread, and only then launches
 * Execute(). That sends each page request back on the owner's thread and drains the receive queue
 * itself through readPage(). The outcome gathers in m_result, and threadFinished() turns it into a
 * committed or a dropped file before onFinished hears of it.
 */
#include "PreTrigReadout.h"

#include "FileLock.h"
#include "PreTrigPolling.h"
#include "locale/MsgIds.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>

namespace varnelta {

namespace {
constexpr int kQueueIdleMs = 1;   // pause while a page's next bytes are on their way
const QString kMsgLocked = MsgIds::ReadoutFileHeld;
const QString kMsgReadOut = MsgIds::ReadoutDisconnected;
const QString kMsgFileError = MsgIds::ReadoutFileNotWritten;
} // namespace

TPreTDataGet::TPreTDataGet(TCommandDispatcher& disp, bool superUser, QObject* parent)
    : TUnitWorker(disp.usb().state(), parent), m_disp(disp), m_superUser(superUser)
{
}

// Execute() works on this class's members, so the thread has to end here, while they still exist.
TPreTDataGet::~TPreTDataGet() { stopAndWait(); }

TPreTReadResult TPreTDataGet::start(const QString& path)
{
    TPreTReadResult r;
    r.path = path;
    // Refused before m_path, m_writer or m_result is touched, since the running read-out still
    // uses them.
    if (running()) {
        r.end = TPreTReadEnd::FileError;
        r.detail = QStringLiteral("a read-out is running");
        return r;
    }
    // The file test creates a missing file; one that was not there is removed again when the
    // read-out does not complete.
    const bool existed = QFileInfo::exists(path);
    if (chkFileLock(path, 1)) {
        r.end = TPreTReadEnd::FileLocked;
        r.msgId = kMsgLocked;
        return r;
    }
    m_createdTarget = !existed;
    m_path = path;
    m_disp.preTrigParams().m_iPreTIdx = 0;

    // The settings are fetched before the thread exists, so the writer has its header before the
    // first page is appended.
    m_disp.propSetCom(kCmdPK);
    if (m_st.gbComErr) {
        dropFile();
        r.end = TPreTReadEnd::LinkLost;
        return r;
    }
    TPreTPARAM header;
    if (!preTParamFromSettings(QStringView(m_disp.ack()).mid(1), m_superUser, &header)) {
        dropFile();
        r.end = TPreTReadEnd::BadSettings;
        r.detail = m_disp.ack();
        return r;
    }
    const PtWriteResult w = m_writer.begin(path, header);
    if (!w.ok) {
        dropFile();
        r.end = TPreTReadEnd::FileError;
        r.msgId = kMsgFileError;
        r.detail = w.error;
        return r;
    }
    // Both are reset before the thread starts, because Execute() writes them from then on; r stays
    // a separate result for the caller.
    gbReadOutErr = false;
    m_result = TPreTReadResult();
    m_result.path = path;
    if (!startThread([this] { Execute(); })) {
        dropFile();
        r.end = TPreTReadEnd::FileError;
        r.msgId = kMsgFileError;
        r.detail = QStringLiteral("no thread for the read-out");
        return r;
    }
    r.end = TPreTReadEnd::Started;
    return r;
}

// Serves the failures in start() after the file test and the unsuccessful ends in
// threadFinished(). Clearing m_createdTarget keeps a later call from removing a file that this
// read-out did not make.
void TPreTDataGet::dropFile()
{
    m_writer.abandon();
    // Only the empty file the file test made goes; a file of the user's stays as it was.
    if (m_createdTarget) {
        const QFileInfo info(m_path);
        if (info.isFile() && info.size() == 0)
            QFile::remove(m_path);
        m_createdTarget = false;
    }
}

// The time-out measures silence, not the whole page: lastProgress moves on whenever bytes arrive,
// so at 3,000 ms a page coming in pieces 2,000 ms apart still completes. A stop request leaves
// gbReadOutErr clear, which is how Execute() tells it from a failure.
bool TPreTDataGet::readPage(int page)
{
    using Clock = std::chrono::steady_clock;
    m_page.clear();
    auto lastProgress = Clock::now();
    TFtdiUSB& usb = m_disp.usb();
    while (m_page.size() < kPtPageBytes) {
        if (gbMeasEnd) {
            m_result.end = TPreTReadEnd::Canceled;
            return false;
        }
        uint32_t got = 0;
        {
            // Count and read share one lock, so no other holder of the mutex can take bytes in
            // between; it is released before the pause below.
            RcvQueueLock lock(m_st.rcvQueueMutex);
            const TRcvQueueCount waiting = usb.pollRcvQueue();
            if (!waiting.ok()) {
                gbReadOutErr = true;
                m_result.detail = QStringLiteral("the receive queue failed at page %1").arg(page);
                return false;
            }
            // Exactly the rest of this page: bytes beyond it are not part of the record.
            const uint32_t want = std::min<uint32_t>(waiting.count,
                                                     static_cast<uint32_t>(kPtPageBytes - m_page.size()));
            // With 100 bytes missing and 300 waiting, 100 are taken and 200 stay queued.
            if (want > 0) {
                const TRcvRead rd = usb.takeRcvQueue(want);
                got = rd.count;
                if (!rd.ok()) {
                    gbReadOutErr = true;
                    m_result.detail = QStringLiteral("the read failed at page %1").arg(page);
                    return false;
                }
                m_page.append(reinterpret_cast<const char*>(rd.bytes), static_cast<qsizetype>(got));
            }
        }
        if (got > 0) {
            lastProgress = Clock::now();
            continue;
        }
        if (Clock::now() - lastProgress >= std::chrono::milliseconds(m_pageTimeoutMs)) {
            gbReadOutErr = true;
            m_result.detail = QStringLiteral("page %1 stopped after %2 of %3 bytes")
                                  .arg(page).arg(m_page.size()).arg(kPtPageBytes);
            return false;
        }
        pauseMs(kQueueIdleMs);
    }
    return true;
}

void TPreTDataGet::Execute()
{
    // Holds unless something fails: each early exit from the loop leaves a different end in its
    // place.
    m_result.end = TPreTReadEnd::Finished;
    for (int page = 0; page < m_uiMaxIdx; ++page) {
        bool sent = false;
        // sent is filled through a reference, so runOnOwner() must not return before the lambda
        // has run. The page number has to be stored before PG, which takes it from there.
        runOnOwner([&] {
            if (page == 0 && onProgress)
                onProgress(0, m_uiMaxIdx);   // SetMaxVal
            m_disp.preTrigParams().m_iPreTIdx = page;
            m_disp.propSetCom(kCmdPG);
            sent = !m_st.gbComErr;
        });
        if (!sent) {
            gbReadOutErr = true;
            m_result.detail = QStringLiteral("PG could not be sent for page %1").arg(page);
        }
        // After a failed PG the test stops at gbReadOutErr, so no time-out is spent on bytes that
        // were not requested.
        if (gbReadOutErr || !readPage(page)) {
            if (gbReadOutErr)
                m_result.end = TPreTReadEnd::ReadError;
            break;
        }
        const PtWriteResult w = m_writer.append(m_page);
        if (!w.ok) {
            m_result.end = TPreTReadEnd::FileError;
            m_result.detail = w.error;
            break;
        }
        // Counts only pages the writer accepted: a failure at page index 5 leaves 5.
        m_result.pagesRead = page + 1;
        runOnOwner([&] {
            if (onProgress)
                onProgress(page + 1, m_uiMaxIdx);
        });
    }
    // The end runs on the owner's thread with no measurement thread counted as running, so the
    // commands it sends take the dispatcher's normal link-lost path.
    m_st.gbThreadRun = false;
}

// PS goes out after a complete read even if the commit fails; a canceled or failed read sends none
// here.
void TPreTDataGet::threadFinished()
{
    TPreTReadResult& r = m_result;
    if (r.end == TPreTReadEnd::Finished) {
        // DATAGETFin; the file is renamed into place before anything reports a finish.
        const PtWriteResult w = m_writer.commit();
        if (w.ok) {
            m_createdTarget = false;
        } else {
            // Changing the end here lets the tests below drop the file and set the message as for
            // a failed append.
            r.end = TPreTReadEnd::FileError;
            r.detail = w.error;
        }
        m_disp.propSetCom(kCmdPS);
    }
    if (r.end != TPreTReadEnd::Finished)
        dropFile();
    if (r.end == TPreTReadEnd::ReadError)
        r.msgId = kMsgReadOut;   // DisconnectedMsg
    if (r.end == TPreTReadEnd::FileError)
        r.msgId = kMsgFileError;
    // Called last, so the listener finds both the file and m_result settled.
    if (onFinished)
        onFinished(r);
}

} // namespace varnelta
