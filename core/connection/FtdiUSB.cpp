/*
 * Turns command strings into lines, passes them to the device link and keeps the results in the
 * shared connection state. An exchange that expects a reply clears its buffer first, so a command
 * too long to send leaves zeros there, not an older reply. Opening also drains leftover bytes,
 * using the same query and read routines as the purge before a command, under one recursive lock.
 * The util variant makes the same exchanges on buffers of its own.
 */
#include "FtdiUSB.h"

#include "CommandSet.h"
#include "locale/MsgIds.h"

#include <algorithm>
#include <cstring>

namespace varnelta {

namespace {
// Empty queries in a row that end a purge; bytes found in between start the count again.
constexpr int kPurgeIdlePolls = 10;
// A unit that keeps streaming would hold a purge forever: it gives up after this much.
constexpr uint64_t kPurgeMaxBytes = 4u * 1024 * 1024;
// Counts reads, not bytes: at 65,536 bytes a read, the open-time purge takes at most 655,360 bytes
// before it gives up.
constexpr int kOpenPurgeMaxReads = 10;
}  // namespace

void TConnectionState::reset()
{
    // gRcvBuf and gRcvCount are cleared below, so a reader that holds the queue must finish with
    // them first.
    RcvQueueLock lk(rcvQueueMutex);
    gFtHandle = nullptr;
    std::memset(gCmdBuf, 0, sizeof gCmdBuf);
    std::memset(gAckBuf, 0, sizeof gAckBuf);
    std::memset(gDataBuf, 0, sizeof gDataBuf);
    std::memset(gRawCH1, 0, sizeof gRawCH1);
    std::memset(gRawCH2, 0, sizeof gRawCH2);
    std::memset(gRcvBuf, 0, sizeof gRcvBuf);
    gDataStat = 0;
    gRcvCount = 0;
    gFtStatus = 0;
    gbComErr = false;
    gbLinkLost = false;
    gbReadErr = false;
    gbOpenPurgeErr = false;
    gbThreadRun = false;
}

QString disconnectMessageId(const TConnectionState& st, bool preTriggerMode)
{
    // Tested first because the open sets this flag without touching gbLinkLost; the next test
    // would otherwise answer NotConnected.
    if (st.gbOpenPurgeErr)
        return MsgIds::UsbCommunicationError;
    if (!st.gbLinkLost)
        return MsgIds::NotConnected;
    if (preTriggerMode)
        return MsgIds::PreTrigKeepPowerOn;
    return MsgIds::UsbDisconnected;
}

int buildCommandLine(const QString& s, uint8_t* buf, int bufSize)
{
    // The carriage return needs a place too: 1,024 characters give a line of 1,025 bytes, which
    // fills kCmdBufSize exactly.
    if (s.size() > kMaxCommandChars || s.size() + 1 > bufSize)
        return -1;
    const int n = static_cast<int>(s.size());
    for (int i = 0; i < n; ++i)
        buf[i] = static_cast<uint8_t>(s[i].unicode() & 0xFF);
    buf[n] = 13;
    return n + 1;
}

namespace {
// Zeroes the command buffer and builds the line; -1 when the string is too long to send.
int prepareLine(const QString& s, uint8_t* cmdBuf)
{
    std::memset(cmdBuf, 0, kCmdBufSize);
    return buildCommandLine(s, cmdBuf, kCmdBufSize);
}

// Splits a data block into the two channels' raw sample arrays.
void splitBlock(const uint8_t* block, uint16_t* ch1, uint16_t* ch2)
{
    // CH1's samples fill the first kSamplesPerBlock bytes and CH2's follow directly. Widening from
    // an unsigned byte keeps each value within 0..255.
    for (int i = 0; i < kSamplesPerBlock; ++i) {
        ch1[i] = block[i];
        ch2[i] = block[kSamplesPerBlock + i];
    }
}

// Ends at the first zero or carriage return, so "OK", 13, 0 gives "OK". Each byte becomes the
// character of the same code, with no multi-byte decoding.
QString ackText(const uint8_t* buf, int size)
{
    QString text;
    for (int i = 0; i < size; ++i) {
        const uint8_t b = buf[i];
        if (b == 0 || b == 13)
            break;
        text.append(QChar(static_cast<char16_t>(b)));
    }
    return text;
}
}  // namespace

// TFtdiUSB ---------------------------------------------------------------------------------------

TFtdiUSB::TFtdiUSB(TConnectionState& state, IDeviceLink& link) : m_st(state), m_link(link) {}

TRcvQueueCount TFtdiUSB::pollRcvQueue()
{
    // The purges call this with the lock already held, which works only because the mutex is
    // recursive.
    RcvQueueLock lk(m_st.rcvQueueMutex);
    uint32_t n = 0;
    TRcvQueueCount r;
    r.status = m_link.queueStatus(m_st.gFtHandle, &n);
    // A failed query counts as an empty queue. The purges ignore the status, so they run out of
    // idle polls instead of acting on a stale count.
    r.count = r.status == FT_OK ? n : 0;
    m_st.gRcvCount = r.count;
    return r;
}

TRcvRead TFtdiUSB::takeRcvQueue(uint32_t n)
{
    RcvQueueLock lk(m_st.rcvQueueMutex);
    // With 100,000 bytes waiting, one call takes 65,536 and leaves 34,464 for the next.
    n = std::min<uint32_t>(n, kRcvBufSize);
    uint32_t got = 0;
    const FT_STATUS st = m_link.read(m_st.gFtHandle, m_st.gRcvBuf, n, &got);
    m_st.gFtStatus = static_cast<int32_t>(st);
    // Only ever set here: a later good read does not clear it.
    if (st != FT_OK)
        m_st.gbReadErr = true;
    TRcvRead r;
    r.status = static_cast<int32_t>(st);
    r.bytes = m_st.gRcvBuf;
    // Keeps the count within the part of gRcvBuf that was asked for, whatever the driver reports.
    r.count = std::min(got, n);
    return r;
}

int TFtdiUSB::Open_USB_Device()
{
    FT_HANDLE h = m_st.gFtHandle;
    const int st = m_link.open(&h);
    // Must be stored before the purge, whose queries and reads take the handle from the state.
    m_st.gFtHandle = h;
    // A failed purge does not change the return value: the caller gets 0 and has to look at
    // gbOpenPurgeErr as well.
    if (st == 0 && !PurgeInValidData_at_FTOpen())
        m_st.gbOpenPurgeErr = true;
    return st;
}

int TFtdiUSB::Close_USB_Device()
{
    m_link.close();
    return 0;
}

TAck TFtdiUSB::COMMAND_SEND(const QString& S, bool bCntLong)
{
    TAck a;
    std::memset(m_st.gAckBuf, 0, sizeof m_st.gAckBuf);
    const int len = prepareLine(S, m_st.gCmdBuf);
    // Too long to send: the status stays at its default of -1 and gbComErr is left alone, since no
    // exchange took place.
    if (len < 0)
        return a;
    a.status = m_link.sendCmdAdv(m_st.gCmdBuf, len, m_st.gAckBuf, bCntLong);
    if (a.status != 0) {
        m_st.gbComErr = true;
        return a;
    }
    a.text = ackText(m_st.gAckBuf, kAckBufSize);
    return a;
}

int32_t TFtdiUSB::COMMAND_SEND_noACK(const QString& S)
{
    const int len = prepareLine(S, m_st.gCmdBuf);
    if (len < 0)
        return -1;
    // A failure is reported by the return value only; gbComErr is not set.
    return m_link.sendOnly(m_st.gCmdBuf, len);
}

int32_t TFtdiUSB::DataGet(const QString& S, bool copySamples)
{
    std::memset(m_st.gDataBuf, 0, sizeof m_st.gDataBuf);
    const int len = prepareLine(S, m_st.gCmdBuf);
    if (len < 0)
        return -1;
    const int32_t st = m_link.getData(m_st.gCmdBuf, len, m_st.gDataBuf);
    if (st != 0) {
        m_st.gbComErr = true;
        return st;
    }
    // The last byte of the block, index 2048, is its status. With a value other than 1 the raw
    // arrays keep the earlier samples while the function still returns 0, so callers need
    // gDataStat to tell the cases apart.
    m_st.gDataStat = m_st.gDataBuf[kDataBlockSize - 1];
    if (m_st.gDataStat == 1 && copySamples)
        splitBlock(m_st.gDataBuf, m_st.gRawCH1, m_st.gRawCH2);
    return st;
}

void TFtdiUSB::PurgeInValidData()
{
    // Held over the whole drain, so no other reader can take the bytes between a query and its
    // read.
    RcvQueueLock lk(m_st.rcvQueueMutex);
    int idle = 0;
    uint64_t purged = 0;
    // At 65,536 bytes a read, the byte limit is reached after 64 full reads.
    while (idle < kPurgeIdlePolls && purged < kPurgeMaxBytes) {
        QueryRcvQueue();
        if (m_st.gRcvCount == 0) {
            ++idle;
            continue;
        }
        const uint32_t got = ReadRcvQueue(m_st.gRcvCount);
        // A read that fails or brings nothing would repeat forever against a queue that reports
        // bytes it cannot deliver: stop draining; the next exchange shows whether the link holds.
        if (m_st.gFtStatus != 0 || got == 0)
            return;
        purged += got;
        idle = 0;
    }
}

bool TFtdiUSB::PurgeInValidData_at_FTOpen()
{
    RcvQueueLock lk(m_st.rcvQueueMutex);
    int idle = 0;
    int reads = 0;
    while (idle < kPurgeIdlePolls) {
        QueryRcvQueue();
        if (m_st.gRcvCount == 0) {
            ++idle;
            continue;
        }
        ReadRcvQueue(m_st.gRcvCount);
        // Failed reads count too, so the loop ends even when nothing can be fetched. Nine reads
        // followed by ten empty queries return true; a tenth read returns false at once, without
        // another look at the queue.
        if (++reads >= kOpenPurgeMaxReads)
            return false;
        idle = 0;
    }
    return true;
}

// Maintenance tool variant -------------------------------------------------------------------------

namespace util {

TFtdiUSB::TFtdiUSB(std::function<void(const QString&)> ackSink, IDeviceLink& link)
    : m_ackSink(std::move(ackSink)), m_link(link)
{
}

int TFtdiUSB::Open_USB_Device()
{
    return m_link.open(&m_handle);
}

int TFtdiUSB::Close_USB_Device()
{
    m_link.close();
    return 0;
}

void TFtdiUSB::COMMAND_SEND(const QString& S)
{
    try {
        std::memset(m_ackBuf, 0, sizeof m_ackBuf);
        const int len = prepareLine(S, m_cmdBuf);
        // A command that is too long is dropped silently: no call to the sink and no error flag.
        if (len < 0)
            return;
        const int32_t st = m_link.sendCmd(m_cmdBuf, len, m_ackBuf);
        if (st != 0) {
            m_bUSBErr = true;
            return;
        }
        // Inside the try block, so an exception thrown by the sink also ends up in m_bUSBErr
        // instead of reaching the caller.
        if (m_ackSink)
            m_ackSink(ackText(m_ackBuf, kAckBufSize));
    } catch (...) {
        m_bUSBErr = true;
    }
}

void TFtdiUSB::COMMAND_SEND_noACK(const QString& S)
{
    const int len = prepareLine(S, m_cmdBuf);
    if (len >= 0)
        m_link.sendOnly(m_cmdBuf, len);
}

void TFtdiUSB::DataGet(const QString& S)
{
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    const int len = prepareLine(S, m_cmdBuf);
    if (len < 0)
        return;
    m_link.getData(m_cmdBuf, len, m_dataBuf);  // status ignored: the block is shown as it came
    // The block's status byte is not checked either. If the fetch brought nothing, the zeros set
    // above replace the earlier samples.
    splitBlock(m_dataBuf, m_RawCH1, m_RawCH2);
}

void TFtdiUSB::propSetCom(int n)
{
    if (n < 0 || n >= kUtilCommandCount)
        return;
    const QString text = QLatin1String(kUtilCommandTable[static_cast<size_t>(n)]);
    // The range test comes first because n may lie beyond the commands sendMethodOf is asked
    // about; such entries go out with acknowledge.
    if (n < kCommandCount && sendMethodOf(n) == SendMethod::NoAck)
        COMMAND_SEND_noACK(text);
    else
        COMMAND_SEND(text);
}

}  // namespace util

}  // namespace varnelta
