#pragma once
// The logger data file (kind code "DL"): a 72-byte header followed by the sample stream, one byte
// per sample, CH1 and CH2 alternating (CH1 first). The main program writes it during a logger run;
// the analyzers read it.

#include "locale/MsgIds.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <array>
#include <cstdint>

class QIODevice;

namespace varnelta {

inline constexpr int kDlHeaderSize = 72;
inline constexpr int kDlStatusOffset = 70;
// One record of the data area: the CH1 byte, then the CH2 byte.
inline constexpr int kDlPairSize = 2;
// Sampling indexes 0..17, measurement patterns 0..3 as written (the reader accepts 0..4).
inline constexpr int kDlSampleIndexCount = 18;
inline constexpr int kDlTrigLevelWidth = 20;
// Offset-knob tops are written as 12..267 and kept in the record minus 12 (0..255).
inline constexpr int kDlOffsetBias = 12;

// The end-status codes a reader accepts, in the order it tests them. The first five can be played.
inline constexpr std::array<const char*, 11> kDlEndStatusCodes = {
    "OK", "TR", "TE", "IR", "OV", "OS", "OF", "CO", "CP", "CQ", "CR"};
bool isDlEndStatus(const QByteArray& code);
bool isDlPlayableStatus(const QByteArray& code);

// Sample period in microseconds of a logger sampling index 0..17 (0 for any other index).
double dlSamplePeriodUs(int sampleTime);

// The logger header record. Field names are the analyzer's; Offset is the knob top minus 12, as
// the reader stores it, and the writer adds the 12 again. MesUnitCode is the raw unit digit
// (0 ms, 1 s, 2 min, 3 h, 9 none); MesUnit and MesUnitDouble are what the reader derives from it.
struct ZELK72PARAM {
    int64_t ActuallySize = 0;     // data-area length in bytes (even), set by the reader
    QByteArray strCode = "DL";
    int32_t SampleTime = 0;
    int64_t MesTime = 1;
    int32_t MesUnitCode = 0;
    double MesUnitDouble = 0.0;   // microseconds per unit of MesTime; 0 for an unknown digit
    QString MesUnit;              // " mSec", " Sec", " Min", " Hour", " --"; empty when unknown
    std::array<int32_t, 2> VRange{};
    std::array<int32_t, 2> Offset{};
    int32_t TrigSetting = 0;
    int32_t TrigStartEdge = 0;
    int32_t TrigStartCh = 0;
    QString TrigStartLevel;
    int32_t TrigEndEdge = 0;
    int32_t TrigEndCh = 0;
    QString TrigEndLevel;
    int32_t Ch1Coupling = 0;
    int32_t Ch2Coupling = 0;
    std::array<int32_t, 2> Probe{};
    QByteArray strMesStop;
    // Kept for the analyzer's displays; never read from or written to a file.
    QString MesStopFg;
    std::array<int32_t, 2> Trig{};
    int32_t iDevice = 0;
    std::array<long double, 2> VReso{0.001L, 0.001L};

    bool operator==(const ZELK72PARAM&) const = default;
};

// ---- Writing --------------------------------------------------------------------------------

struct DlWriteResult {
    bool ok = false;
    QString error;   // what was wrong, for a log or a message detail
};

// The 72 header bytes of rec, end status rec.strMesStop. Refuses (ok false, *out untouched) any
// field the main program never writes: sampling index above 17, a unit digit other than 0-3 or 9,
// range above 7, knob top outside 12..267, pattern above 3, edge above 2, channel above 3,
// coupling above 1, probe above 2, a measurement time beyond 8 digits, an unknown end status.
DlWriteResult formatDlHeader(const ZELK72PARAM& rec, QByteArray* out);

// A whole data file (header with rec's end status, then samples), written to a temporary file and
// renamed into place: a failed write leaves any previous file whole.
DlWriteResult writeDlFile(const QString& path, const ZELK72PARAM& rec, const QByteArray& samples);

// Writes the header of a new run at the start of an open, writable device with the end status
// "IR" (interrupted), which the end of the run overwrites with its real status.
DlWriteResult writeDlRunHeader(QIODevice& dev, const ZELK72PARAM& rec);

// At the end of a run: overwrites the two end-status letters of an existing data file in place and
// touches nothing else. Refuses a file that is shorter than the header or not of kind "DL", and a
// code that is not an end status.
DlWriteResult rewriteDlEndStatus(const QString& path, const QByteArray& code);

// ---- Reading --------------------------------------------------------------------------------

// Message ids of the reader's refusals (MSGE%.4d) and of its short-data notice.
enum DlMessage : int {
    kDlMsgNone = 0,
    kDlMsgNotPlayable = MsgIds::RecordingNotPlayable.number(),  // kind code not "DL", or an end status that cannot be played
    kDlMsgIllegal = MsgIds::RecordingFormatIllegal.number(),    // shorter than its header, or a header field fails its check
    kDlMsgEmpty = MsgIds::RecordingEmpty.number(),              // file of size 0, or a data area of length 0
    kDlMsgLocked = MsgIds::RecordingHeld.number(),              // another program holds the file
    kDlMsgShort = MsgIds::RecordingTooShort.number(),           // notice only: a data area of one screen or less
    kDlMsgNotFound = MsgIds::RecordingNotFound.number(),
};

// Header fields in the order the reader checks them; the first that fails is reported.
enum class DlField {
    None, SampleTime, MesTime, MesUnit, VRange1, VRange2, Offset1, Offset2, TrigSetting,
    TrigStartEdge, TrigStartCh, TrigEndEdge, TrigEndCh, Ch1Coupling, Ch2Coupling, Probe1, Probe2,
    EndStatus,
};

// Checks the 72 header bytes (kind code included) field by field in the reader's order and fills
// *rec (ActuallySize untouched). Returns the first field that fails, DlField::None when all pass.
DlField parseDlHeader(const char* header, ZELK72PARAM* rec);

// Bytes of one screen (1,024 records); a data area this long or shorter is "short".
inline constexpr int64_t kDlScreenBytes = 2048;

struct DlOpenResult {
    int msgId = kDlMsgNone;         // 0 when the file can be played
    DlField failedField = DlField::None;
    bool shortData = false;         // data area of kDlScreenBytes or less (notice kDlMsgShort)
};

// Reads a logger data file: the header checks in the analyzer's order, then reads of sample pairs
// that never go past the data area, whose length comes from the file size alone.
class DlReader {
public:
    // Opens path read-only and keeps it open until close() or another open. Refusals in order:
    // missing 734, held by another program 732, size 0 731, kind code not "DL" 700, shorter than
    // the header 730, data area 0 731, header field 730, unplayable end status 700.
    DlOpenResult open(const QString& path);
    // The same checks on an open, readable, random-access device the caller keeps alive.
    DlOpenResult openDevice(QIODevice* dev);
    void close();
    bool isOpen() const { return m_dev != nullptr; }

    const ZELK72PARAM& param() const { return m_param; }
    // Data-area length in bytes (even) and in records.
    int64_t dataLength() const { return m_param.ActuallySize; }
    int64_t pairCount() const { return m_param.ActuallySize / kDlPairSize; }

    // Reads up to count records starting at record index first into out (CH1, CH2 interleaved,
    // 2 bytes each; out is resized to what was read). Returns the records read: fewer than count
    // at the end of the data, 0 at or beyond it; -1 when no file is open, first or count is
    // negative, or the device fails.
    int64_t readPairs(int64_t first, int64_t count, QByteArray* out);

private:
    DlOpenResult check();

    QFile m_file;
    QIODevice* m_dev = nullptr;
    ZELK72PARAM m_param;
};

} // namespace varnelta
