#pragma once
// The pre-trigger data file (kind code "PT"): a 26-byte header followed by the unit's record as it
// was read out, page 0 to 31, each 32,768 bytes of CH1 and CH2 samples alternating (CH1 first):
// 1,048,576 data bytes, 524,288 samples per channel with the trigger point at sample 262,144. The
// main program writes it at the read-out; the analyzers read it.

#include "locale/MsgIds.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class QIODevice;
class QSaveFile;

namespace varnelta {

inline constexpr int kPtHeaderSize = 26;
inline constexpr int32_t kPtSamplesPerChannel = 524288;   // "00080000" in every file written
inline constexpr int kPtPageCount = 32;
inline constexpr int kPtPageBytes = 32768;
inline constexpr int64_t kPtDataBytes = int64_t{kPtPageCount} * kPtPageBytes;   // 1,048,576
// Sampling indexes 0..22 (the oscilloscope time bases, 100 MSa/s .. 5 Sa/s).
inline constexpr int kPtSampleIndexCount = 23;
// Offset-knob tops are written as they are (the reader takes 0..267) and kept minus 12.
inline constexpr int kPtOffsetBias = 12;

// Sample period in microseconds of a pre-trigger sampling index 0..22 (0 for any other index).
double ptSamplePeriodUs(int sampleTime);

// The pre-trigger header record. Field names are the analyzer's; Offset is the knob top minus 12,
// as the reader stores it, and the writer adds the 12 again. iDevice and VReso are kept for the
// analyzer's displays and never read from or written to a file.
struct TPreTPARAM {
    QByteArray strCode = "PT";
    int32_t SampleTime = 0;
    int32_t MesTime = kPtSamplesPerChannel;
    std::array<int32_t, 2> VRangeIdx{};
    std::array<int32_t, 2> Offset{};
    int32_t TrigCh = 0;     // 0 CH1, 1 CH2, 2 EXT, 3 EXT2
    int32_t TrigEdge = 0;   // 0 rise, 1 fall, 2 both
    int32_t Ch1Coupling = 0;  // 0 DC, 1 AC
    int32_t Ch2Coupling = 0;
    std::array<int32_t, 2> ProbeIdx{};
    int32_t iDevice = 0;
    std::array<long double, 2> VReso{0.001L, 0.001L};

    bool operator==(const TPreTPARAM&) const = default;
};

// ---- Writing --------------------------------------------------------------------------------

struct PtWriteResult {
    bool ok = false;
    QString error;   // what was wrong, for a log or a message detail
};

// The 26 header bytes of rec. Refuses (ok false, *out untouched) any field the reader would refuse
// or that does not fit its width: sampling index above 22, a negative sample count, range above 7,
// knob top outside 0..267, channel above 3, edge above 2, coupling above 1, probe above 2.
PtWriteResult formatPtHeader(const TPreTPARAM& rec, QByteArray* out);

// A whole file (header, then data), written to a temporary file and renamed into place: a failed
// write leaves any previous file whole.
PtWriteResult writePtFile(const QString& path, const TPreTPARAM& rec, const QByteArray& data);

// The file of a read-out, written as the pages come: the header at begin(), the pages in order,
// and at commit() the finished file replaces path. Until then everything goes to a temporary
// file in the target's folder, so a read-out that fails or is abandoned leaves no file that
// looks complete and leaves a previous file of that name whole.
class PtFileWriter {
public:
    PtFileWriter();
    ~PtFileWriter();   // abandons an uncommitted file
    PtFileWriter(const PtFileWriter&) = delete;
    PtFileWriter& operator=(const PtFileWriter&) = delete;

    // Starts the temporary file with rec's header. Refuses a header formatPtHeader refuses and a
    // folder where no file can be created.
    PtWriteResult begin(const QString& path, const TPreTPARAM& rec);
    // Appends data bytes; refuses what would take the data area beyond 1,048,576 bytes.
    PtWriteResult append(const QByteArray& bytes);
    // Data bytes appended so far.
    int64_t dataWritten() const { return m_written; }
    // With exactly 1,048,576 data bytes: flushed, synchronised and renamed over the target.
    // Anything else is refused and the temporary file removed.
    PtWriteResult commit();
    // Removes the temporary file; the target is not touched.
    void abandon();
    bool isOpen() const { return m_file != nullptr; }

private:
    std::unique_ptr<QSaveFile> m_file;
    int64_t m_written = 0;
};

// ---- Reading --------------------------------------------------------------------------------

// Message ids of the reader's refusals (MSGE%.4d) and of its short-data notice.
enum PtMessage : int {
    kPtMsgNone = 0,
    kPtMsgNotPlayable = MsgIds::RecordingNotPlayable.number(),  // kind code not "PT"
    kPtMsgIllegal = MsgIds::RecordingFormatIllegal.number(),    // shorter than its header, or a header field fails its check
    kPtMsgEmpty = MsgIds::RecordingEmpty.number(),              // file of size 0, or a data area of length 0
    kPtMsgLocked = MsgIds::RecordingHeld.number(),              // another program holds the file
    kPtMsgShort = MsgIds::RecordingTooShort.number(),           // notice only: a data area of one screen or less
    kPtMsgNotFound = MsgIds::RecordingNotFound.number(),
};

// Header fields in the order the reader checks them; the first that fails is reported.
enum class PtField {
    None, SampleTime, MesTime, VRange1, VRange2, Offset1, Offset2, TrigCh, TrigEdge, Ch1Coupling,
    Ch2Coupling, Probe1, Probe2,
};

// Checks the 26 header bytes (kind code included) field by field in the reader's order and fills
// *rec. Returns the first field that fails, PtField::None when all pass. The sample count is a
// 32-bit signed number: eight digits above 7FFFFFFF read as negative and fail.
PtField parsePtHeader(const char* header, TPreTPARAM* rec);

// Bytes of one screen (1,024 records); a data area this long or shorter is "short".
inline constexpr int64_t kPtScreenBytes = 2048;

struct PtOpenResult {
    int msgId = kPtMsgNone;   // 0 when the file can be played
    PtField failedField = PtField::None;
    bool shortData = false;   // data area of kPtScreenBytes or less (notice kPtMsgShort)
};

// Reads a pre-trigger data file: the header checks in the analyzer's order, then reads of sample
// pairs that never go past the data area, whose length comes from the file size alone.
class PtReader {
public:
    // Opens path read-only and keeps it open until close() or another open. Refusals in order:
    // missing 734, held by another program 732, size 0 731, kind code not "PT" 700, shorter than
    // the header 730, data area 0 731, header field 730.
    PtOpenResult open(const QString& path);
    // The same checks on an open, readable, random-access device the caller keeps alive.
    PtOpenResult openDevice(QIODevice* dev);
    void close();
    bool isOpen() const { return m_dev != nullptr; }

    const TPreTPARAM& param() const { return m_param; }
    // Data-area length in bytes (even) and in records.
    int64_t dataLength() const { return m_length; }
    int64_t pairCount() const { return m_length / 2; }

    // Reads up to count records starting at record index first into out (CH1, CH2 interleaved);
    // returns the records read, 0 at or beyond the end, -1 when no file is open, first or count is
    // negative, or the device fails.
    int64_t readPairs(int64_t first, int64_t count, QByteArray* out);

private:
    PtOpenResult check();

    QFile m_file;
    QIODevice* m_dev = nullptr;
    TPreTPARAM m_param;
    int64_t m_length = 0;
};

} // namespace varnelta
