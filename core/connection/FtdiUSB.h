// The connection object over the device library and the process-wide connection state it
// shares with the main form, the logger thread and the pre-trigger read-out.
#ifndef VARNELTA_FTDIUSB_H
#define VARNELTA_FTDIUSB_H

#include "DeviceLink.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace varnelta {

constexpr int kCmdBufSize = 1025;
constexpr int kAckBufSize = 1025;
constexpr int kDataBlockSize = 2049;
constexpr int kSamplesPerBlock = 1024;
constexpr int kRcvBufSize = 65536;
constexpr int kMaxCommandChars = 1024;  // a longer command string is not sent

// Process-wide state of the main program's connection.
extern FT_HANDLE gFtHandle;                  // written by the open, used for the direct calls
extern uint8_t gCmdBuf[kCmdBufSize];         // command line being sent
extern uint8_t gAckBuf[kAckBufSize];         // acknowledge as received, carriage return included
extern uint8_t gDataBuf[kDataBlockSize];     // last data block
extern uint16_t gRawCH1[kSamplesPerBlock];   // raw samples 0..255 of CH1
extern uint16_t gRawCH2[kSamplesPerBlock];
extern int32_t gDataStat;                    // status byte of the last block fetched
extern uint8_t gRcvBuf[kRcvBufSize];         // target of the bulk read
extern uint32_t gRcvCount;                   // queue length of the last queue query
extern int32_t gFtStatus;                    // status of the last bulk read

extern std::atomic<bool> gbComErr;        // the last exchange failed
extern std::atomic<bool> gbLinkLost;      // the link was declared lost
extern std::atomic<bool> gbReadErr;       // a bulk read returned a nonzero status
extern std::atomic<bool> gbOpenPurgeErr;  // opened, but the unit kept sending during the purge
extern std::atomic<bool> gbThreadRun;     // a logger or pre-trigger thread is running

// The receive queue has one reader at a time: the purge before every command (main thread) and
// the logger's stream reads (its own thread). Hold this lock across a query, the read and the use
// of gRcvBuf; QueryRcvQueue, ReadRcvQueue and the purges take it themselves as well.
std::recursive_mutex& rcvQueueMutex();
using RcvQueueLock = std::lock_guard<std::recursive_mutex>;

// FT_GetQueueStatus(gFtHandle, gRcvCount); returns the driver status. A failed query leaves
// gRcvCount at 0.
FT_STATUS QueryRcvQueue();
// FT_Read(gFtHandle, gRcvBuf, n) with n capped at the buffer's 65,536 bytes; the status goes to
// gFtStatus, a nonzero one sets gbReadErr. Returns the count read.
uint32_t ReadRcvQueue(uint32_t n);

// Resets the process-wide buffers and flags (start of a program run, and between tests).
void resetConnectionState();

// Message shown when the main form switches to disconnected, by precedence: the open-time purge
// failed ("MSGE0004"), the unit was never reached ("MSGE0001"), pre-trigger mode ("MSGI0305",
// an information), otherwise "MSGE0002".
QString disconnectMessageId(bool preTriggerMode);

// Builds a command line in a buffer: low bytes of the string's code units, then a carriage
// return. Returns the length to send, or -1 when the string is longer than 1,024 characters.
int buildCommandLine(const QString& s, uint8_t* buf, int bufSize);

// The main program's connection object. m_strAck and m_iRollF are fields of the main form: the
// object writes the acknowledge text into the first and reads the second.
class TFtdiUSB {
public:
    TFtdiUSB(QString& strAck, const int& iRollF, IDeviceLink& link = deviceLibraryLink());
    ~TFtdiUSB();

    int Open_USB_Device();
    int Close_USB_Device();
    void COMMAND_SEND(const QString& S, bool bCntLong);
    void COMMAND_SEND_noACK(const QString& S);
    void DataGet(const QString& S);
    void PurgeInValidData();
    bool PurgeInValidData_at_FTOpen();

    const QString& ack() const { return m_strAck; }
    IDeviceLink& link() { return m_link; }

private:
    QString& m_strAck;
    const int& m_iRollF;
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
