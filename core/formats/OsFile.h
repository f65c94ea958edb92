#pragma once
// The point-data file (".rep", kind code "OS"): a 26-byte header in the pre-trigger file's layout
// followed by one screen of 1,024 records (CH1 byte, CH2 byte), 2,074 bytes in all. The main
// program writes it from the stopped oscilloscope; the Point Detector reads it.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <span>

class QIODevice;

namespace varnelta {

inline constexpr int kOsHeaderSize = 26;
inline constexpr int kOsPairSize = 2;               // CH1 byte, then CH2 byte
inline constexpr int kOsScreenSamples = 1024;       // samples per channel the writer stores
inline constexpr int kOsScreenBytes = kOsScreenSamples * kOsPairSize;   // 2,048
inline constexpr int kOsFileSize = kOsHeaderSize + kOsScreenBytes;      // 2,074
inline constexpr int kOsSampleIndexCount = 23;      // oscilloscope time bases 0..22
// Offset-knob tops are written as 12..267 and kept in the record minus 12 (0..255).
inline constexpr int kOsOffsetBias = 12;

// The header record, with the fields the reader keeps (the analyzers' pre-trigger record).
// Offset is the knob top minus 12, as the reader stores it; the writer adds the 12 again.
struct TPointDataParam {
    QByteArray strCode = "OS";
    int32_t SampleTime = 0;                 // time-base index 0..22
    int64_t MesTime = kOsScreenSamples;     // samples per channel
    std::array<int32_t, 2> VRangeIdx{};     // 0..7 per channel
    std::array<int32_t, 2> Offset{};        // knob top - 12 per channel
    int32_t TrigCh = 0;                     // 0 CH1, 1 CH2, 2 EXT, 3 EXT2
    int32_t TrigEdge = 0;                   // 0 rise, 1 fall, 2 both
    int32_t Ch1Coupling = 0;                // 0 DC, 1 AC
    int32_t Ch2Coupling = 0;
    std::array<int32_t, 2> ProbeIdx{};      // 0 "1:1", 1 "10:1", 2 "100:1"
    int64_t ActuallySize = 0;               // data-area length (even), set by the reader

    bool operator==(const TPointDataParam&) const = default;
};

// ---- Writing --------------------------------------------------------------------------------

struct OsWriteResult {
    bool ok = false;
    QString error;
};

// The 26 header bytes of rec (WriteRepHeader). Refuses (ok false, *out untouched) a value the
// main program never writes: time-base index above 22, range above 7, knob top outside 12..267,
// trigger channel above 3, edge above 2, coupling above 1, probe above 2, a sample count beyond
// 8 digits.
OsWriteResult formatOsHeader(const TPointDataParam& rec, QByteArray* out);

// The 2,048 data bytes (WriteRepData): byte 2i is the low byte of raw1[i], byte 2i + 1 that of
// raw2[i], for i = 0 .. 1,023. Empty when either channel has fewer than 1,024 samples.
QByteArray formatOsData(std::span<const uint16_t> raw1, std::span<const uint16_t> raw2);

// The whole file's 2,074 bytes: header (rec with MesTime 1,024) and data. Refuses (ok false,
// *out untouched) what formatOsHeader refuses and channels of fewer than 1,024 samples.
OsWriteResult formatOsFile(const TPointDataParam& rec, std::span<const uint16_t> raw1,
                           std::span<const uint16_t> raw2, QByteArray* out);

// The whole file written to a temporary file renamed over path, so a failed write leaves any
// previous file whole.
OsWriteResult writeOsFile(const QString& path, const TPointDataParam& rec,
                          std::span<const uint16_t> raw1, std::span<const uint16_t> raw2);

// ---- Reading --------------------------------------------------------------------------------

// Message ids of the reader's refusals (MSGE%.4d).
enum OsMessage : int {
    kOsMsgNone = 0,
    kOsMsgWrongKind = 700,   // kind code other than "OS" ("DL" and "PT" included)
    kOsMsgIllegal = 730,     // shorter than its header, or a header field fails its check
    kOsMsgEmpty = 731,       // file of size 0, or a data area of length 0
    kOsMsgLocked = 732,      // another program holds the file
    kOsMsgNotFound = 734,
};

// Header fields in the order the reader checks them; the first that fails is reported.
enum class OsField {
    None, SampleTime, MesTime, VRange1, VRange2, Offset1, Offset2, TrigCh, TrigEdge, Ch1Coupling,
    Ch2Coupling, Probe1, Probe2,
};

// Checks the 26 header bytes (kind code included) field by field in the reader's order and fills
// *rec (ActuallySize untouched). Returns the first field that fails, OsField::None when all pass.
OsField parseOsHeader(const char* header, TPointDataParam* rec);

struct OsOpenResult {
    int msgId = kOsMsgNone;   // 0 when the file can be shown
    OsField failedField = OsField::None;
};

// Reads a point-data file. Only its first screen is ever shown; a data area shorter than a screen
// is no error (the rest of the screen shows zeros).
class OsReader {
public:
    // Opens path read-only. Refusals in order: missing 734, held by another program or unreadable
    // 732, size 0 731, kind code not "OS" 700, shorter than the header 730, data area 0 731,
    // header field 730. The file is read whole and closed again.
    OsOpenResult open(const QString& path);
    // The same checks on an open, readable, random-access device.
    OsOpenResult openDevice(QIODevice* dev);
    void close();
    bool isOpen() const { return m_open; }

    const TPointDataParam& param() const { return m_param; }
    // Data-area length in bytes (even; an odd last byte is not a record).
    int64_t dataLength() const { return m_param.ActuallySize; }

    // The screen: the first 1,024 records of the data area, zeros after its end (all zeros when
    // no file is open).
    const std::array<uint16_t, kOsScreenSamples>& ch1() const { return m_ch1; }
    const std::array<uint16_t, kOsScreenSamples>& ch2() const { return m_ch2; }

private:
    OsOpenResult check(QIODevice* dev);

    bool m_open = false;
    TPointDataParam m_param;
    std::array<uint16_t, kOsScreenSamples> m_ch1{};
    std::array<uint16_t, kOsScreenSamples> m_ch2{};
};

} // namespace varnelta
