// The connection object over the device library and the process-wide connection state it
// shares with the main form, the logger thread and the pre-trigger read-out.
#ifndef VARNELTA_FTDIUSB_H
#define VARNELTA_FTDIUSB_H

#include "DeviceLink.h"
#include "ScopeTables.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace varnelta {

constexpr int kCmdBufSize = 1025;
constexpr int kAckBufSize = 1025;
constexpr int kDataBlockSize = 2049;
constexpr int kRcvBufSize = 65536;
constexpr int kMaxCommandChars = 1024;  // a longer command string is not sent

// The connection state of the main program: the process-wide buffers and flags of the connection
// (names kept), owned by the program (one object per connection) and shared with the logger's
// and the pre-trigger read-out's thread. Flags are atomic; the receive queue and gRcvBuf are used
// under rcvQueueMutex only; the rest belongs to the thread that sends (the user-interface thread).
struct TConnectionState {
    FT_HANDLE gFtHandle = nullptr;              // written by the open, used for the direct calls
    uint8_t gCmdBuf[kCmdBufSize] = {};          // command line being sent
    uint8_t gAckBuf[kAckBufSize] = {};          // acknowledge as received, carriage return included
    uint8_t gDataBuf[kDataBlockSize] = {};      // last data block
    uint16_t gRawCH1[kSamplesPerBlock] = {};    // raw samples 0..255 of CH1
    uint16_t gRawCH2[kSamplesPerBlock] = {};
    int32_t gDataStat = 0;                      // status byte of the last block fetched
    uint8_t gRcvBuf[kRcvBufSize] = {};          // target of the bulk read
    uint32_t gRcvCount = 0;                     // queue length of the last queue query
    int32_t gFtStatus = 0;                      // status of the last bulk read

    std::atomic<bool> gbComErr{false};        // the last exchange failed
    std::atomic<bool> gbLinkLost{false};      // the link was declared lost
    std::atomic<bool> gbReadErr{false};       // a bulk read returned a nonzero status
    std::atomic<bool> gbOpenPurgeErr{false};  // opened, but the unit kept sending during the purge
    std::atomic<bool> gbThreadRun{false};     // a logger or pre-trigger thread is running

    // The receive queue has one reader at a time: the purge before every command and the
    // logger's stream reads (its own thread). Hold this lock across a query, the read and the use
    // of gRcvBuf; the queue routines and the purges take it themselves as well.
    std::recursive_mutex rcvQueueMutex;

    // Back to the state of a new connection (buffers zero, flags clear).
    void reset();
};
using RcvQueueLock = std::lock_guard<std::recursive_mutex>;

// Message shown when the main form switches to disconnected, by precedence: the open-time purge
// failed ("MSGE0004"), the unit was never reached ("MSGE0001"), pre-trigger mode ("MSGI0305",
// an information), otherwise "MSGE0002".
QString disconnectMessageId(const TConnectionState& st, bool preTriggerMode);

// Builds a command line in a buffer: low bytes of the string's code units, then a carriage
// return. Returns the length to send, or -1 when the string is longer than 1,024 characters.
int buildCommandLine(const QString& s, uint8_t* buf, int bufSize);

// What one command exchange gave: the device library's status (or -1 when the command was not
// sent: too long) and the acknowledge text without its carriage return (empty on failure).
struct TAck {
    int32_t status = -1;
    QString text;
    bool ok() const { return status == 0; }
};

// What one query of the receive queue found: the driver's status and the bytes waiting (0 when
// the query failed).
struct TRcvQueueCount {
    FT_STATUS status = FT_OK;
    uint32_t count = 0;
    bool ok() const { return status == FT_OK; }
};

// What one read of the receive queue gave: the driver's status (nonzero: gbReadErr is set) and the
// bytes read. They lie in the connection's receive buffer: valid while rcvQueueMutex is held, until
// the next read.
struct TRcvRead {
    int32_t status = 0;
    const uint8_t* bytes = nullptr;
    uint32_t count = 0;
    bool ok() const { return status == 0; }
};

// The main program's connection object over a connection state.
class TFtdiUSB {
public:
    explicit TFtdiUSB(TConnectionState& state, IDeviceLink& link = deviceLibraryLink());

    int Open_USB_Device();
    int Close_USB_Device();
    // A command with acknowledge; a failed exchange sets gbComErr.
    TAck COMMAND_SEND(const QString& S, bool bCntLong);
    // A command without acknowledge; returns the library status (-1: too long, not sent).
    int32_t COMMAND_SEND_noACK(const QString& S);
    // A data block into gDataBuf and gDataStat; with status 1 and copySamples the samples go to
    // gRawCH1/gRawCH2 (a roll switch drops blocks by passing false). Returns the library status.
    int32_t DataGet(const QString& S, bool copySamples = true);
    void PurgeInValidData();
    bool PurgeInValidData_at_FTOpen();

    // FT_GetQueueStatus: the status and the bytes waiting, also left in gRcvCount (0 when the
    // query failed).
    TRcvQueueCount pollRcvQueue();
    // FT_Read into gRcvBuf of at most n bytes, capped at the buffer's 65,536; the status also goes
    // to gFtStatus, a nonzero one sets gbReadErr.
    TRcvRead takeRcvQueue(uint32_t n);
    // pollRcvQueue's status.
    FT_STATUS QueryRcvQueue() { return pollRcvQueue().status; }
    // takeRcvQueue's count.
    uint32_t ReadRcvQueue(uint32_t n) { return takeRcvQueue(n).count; }

    TConnectionState& state() { return m_st; }
    IDeviceLink& link() { return m_link; }

private:
    TConnectionState& m_st;
    IDeviceLink& m_link;
};

namespace util {

// The maintenance tool's connection object: no purges, 60 s per acknowledge byte, an error flag
// that stays set, and raw arrays of its own that DataGet always fills.
class TFtdiUSB {
public:
    // ackSink receives the acknowledge text for the active maintenance window's m_strAck.
    explicit TFtdiUSB(std::function<void(const QString&)> ackSink,
                      IDeviceLink& link = deviceLibraryLink());

    int Open_USB_Device();
    int Close_USB_Device();
    void COMMAND_SEND(const QString& S);
    void COMMAND_SEND_noACK(const QString& S);
    void DataGet(const QString& S);
    // The tool's propSetCom: sends entry n (0..33) of the tool's command table, with
    // acknowledge (MG, MW, MT, TI, TL, MR and the rest), without for LR, LS, PG and MK.
    void propSetCom(int n);

    std::atomic<bool> m_bUSBErr{false};
    uint16_t m_RawCH1[kSamplesPerBlock] = {};
    uint16_t m_RawCH2[kSamplesPerBlock] = {};
    FT_HANDLE m_handle = nullptr;

private:
    std::function<void(const QString&)> m_ackSink;
    IDeviceLink& m_link;
    uint8_t m_cmdBuf[kCmdBufSize] = {};
    uint8_t m_ackBuf[kAckBufSize] = {};
    uint8_t m_dataBuf[kDataBlockSize] = {};
};

}  // namespace util

}  // namespace varnelta

#endif
