#pragma once
// The point-data file (".rep", kind code "OS"): a 26-byte header in the pre-trigger file's layout
// followed by one screen of 1,024 records (CH1 byte, CH2 byte), 2,074 bytes in all. The main
// program writes it from the stopped oscilloscope; the Point Detector reads it.

#include "PtFile.h"
#include "locale/MsgIds.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <span>

class QIODevice;

namespace varnelta {

inline constexpr int kOsHeaderSize = kPtHeaderSize;
inline constexpr int kOsPairSize = 2;               // CH1 byte, then CH2 byte
inline constexpr int kOsScreenSamples = 1024;       // samples per channel the writer stores
inline constexpr int kOsScreenBytes = kOsScreenSamples * kOsPairSize;   // 2,048
inline constexpr int kOsFileSize = kOsHeaderSize + kOsScreenBytes;      // 2,074

// The header is the pre-trigger file's (PtFile.h) with the kind code "OS": the same record
// TPreTPARAM (strCode "OS", MesTime 1,024), the same fields and the same checks.
TPreTPARAM pointDataRecord();

// ---- Writing --------------------------------------------------------------------------------

using OsWriteResult = PtWriteResult;

// The 26 header bytes of rec (WriteRepHeader): formatPtHeader's bytes under the kind code "OS",
// with its refusals (ok false, *out untouched).
OsWriteResult formatOsHeader(const TPreTPARAM& rec, QByteArray* out);

// The 2,048 data bytes (WriteRepData): byte 2i is the low byte of raw1[i], byte 2i + 1 that of
// raw2[i], for i = 0 .. 1,023. Empty when either channel has fewer than 1,024 samples.
QByteArray formatOsData(std::span<const uint16_t> raw1, std::span<const uint16_t> raw2);

// The whole file's 2,074 bytes: header (rec with MesTime 1,024) and data. Refuses (ok false,
// *out untouched) what formatOsHeader refuses and channels of fewer than 1,024 samples.
OsWriteResult formatOsFile(const TPreTPARAM& rec, std::span<const uint16_t> raw1,
                           std::span<const uint16_t> raw2, QByteArray* out);

// The whole file written to a temporary file renamed over path, so a failed write leaves any
// previous file whole.
OsWriteResult writeOsFile(const QString& path, const TPreTPARAM& rec,
                          std::span<const uint16_t> raw1, std::span<const uint16_t> raw2);

// ---- Reading --------------------------------------------------------------------------------

// Message ids of the reader's refusals (MSGE%.4d).
enum OsMessage : int {
    kOsMsgNone = 0,
    kOsMsgWrongKind = MsgIds::RecordingNotPlayable.number(),  // kind code other than "OS" ("DL" and "PT" included)
    kOsMsgIllegal = MsgIds::RecordingFormatIllegal.number(),  // shorter than its header, or a header field fails its check
    kOsMsgEmpty = MsgIds::RecordingEmpty.number(),            // file of size 0, or a data area of length 0
    kOsMsgLocked = MsgIds::RecordingHeld.number(),            // another program holds the file
    kOsMsgNotFound = MsgIds::RecordingNotFound.number(),
};

struct OsOpenResult {
    int msgId = kOsMsgNone;   // 0 when the file can be shown
    PtField failedField = PtField::None;   // the header checks are the pre-trigger file's
};

// Reads a point-data file. Only its first screen is ever shown; a data area shorter than a screen
// is no error (the rest of the screen shows zeros).
class OsReader {
public:
    // Opens path read-only. Refusals in order: missing 734, held by another program or unreadable
    // 732, size 0 731, kind code not "OS" 700, shorter than the header 730, data area 0 731,
    // header field 730. The header and the first screen are read and the file closed again.
    OsOpenResult open(const QString& path);
    // The same checks on an open, readable, random-access device.
    OsOpenResult openDevice(QIODevice* dev);
    void close();
    bool isOpen() const { return m_open; }

    const TPreTPARAM& param() const { return m_param; }
    // Data-area length in bytes (even; an odd last byte is not a record).
    int64_t dataLength() const { return m_length; }

    // The screen: the first 1,024 records of the data area, zeros after its end (all zeros when
    // no file is open).
    const std::array<uint16_t, kOsScreenSamples>& ch1() const { return m_ch1; }
    const std::array<uint16_t, kOsScreenSamples>& ch2() const { return m_ch2; }

private:
    OsOpenResult check(QIODevice* dev);

    bool m_open = false;
    TPreTPARAM m_param;
    int64_t m_length = 0;
    std::array<uint16_t, kOsScreenSamples> m_ch1{};
    std::array<uint16_t, kOsScreenSamples> m_ch2{};
};

} // namespace varnelta
