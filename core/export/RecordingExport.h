#pragma once
// Export of a recorded file ("DL" logger data or "PT" pre-trigger data) into formats other
// programs read: CSV text (time and the channels in volts), WAV audio (the samples as recorded,
// 8-bit unsigned) and sigrok sessions (a zip holding the channels as 32-bit floats in volts).
//
// One engine for `varnelta export`, the Data Analyzer's File > Export recording... and the tests.
// The recording is opened as the analyzer opens it (every header check, the same refusals) and
// read in blocks, so memory stays flat whatever its size. The output goes to a temporary file in
// the target's folder that is renamed over the target only once it is whole; a cancelled or failed
// export leaves no new file and an earlier file of that name untouched. Values are converted as
// the analyzer's read-outs convert rows (analyzerRowValue): range, offset, probe and sensor.

#include "AnalyzerRecording.h"
#include "locale/MsgIds.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace varnelta {

enum class ExportFormat { Csv, Wav, Sigrok };
enum class ExportChannels { Ch1 = 0, Ch2 = 1, Both = 2 };

// "csv", "wav", "sr" (any case); nothing for another name.
std::optional<ExportFormat> exportFormatOfName(const QString& name);
// The format a file name's extension names (".csv", ".wav", ".sr"); nothing for another one.
std::optional<ExportFormat> exportFormatOfPath(const QString& path);
// "csv", "wav", "sr".
const char* exportFormatExtension(ExportFormat format);

// Records (sample pairs) of the data area: first and how many; count -1 runs to the end.
struct TExportRange {
    int64_t first = 0;
    int64_t count = -1;
};

// Message ids of the export (MSGE%.4d), besides the reader's refusals (700, 730-734).
enum ExportMessage : int {
    kExpMsgRateTooLow = MsgIds::ExportRateTooLow.number(),    // WAV and sigrok sessions need 1 Sa/s or more: CSV can
    kExpMsgSameFile = MsgIds::ExportIntoItself.number(),      // the target is the recording itself
    kExpMsgWriteFailed = MsgIds::ExportWriteFailed.number(),  // the target could not be written (detail: the system's reason)
    kExpMsgEmptyRange = MsgIds::ExportEmptyRange.number(),    // the range holds no samples
    kExpMsgWavTooLarge = MsgIds::ExportWavTooLarge.number(),  // more than a WAV file's 4 GB
    kExpMsgReadFailed = MsgIds::ExportReadFailed.number(),    // the recording could not be read to the end
    kExpMsgTargetHeld = MsgIds::ExportTargetHeld.number(),    // another program holds the target
};

struct TExportRequest {
    QString source;   // the recording
    QString target;   // the file to make
    ExportFormat format = ExportFormat::Csv;
    ExportChannels channels = ExportChannels::Both;
    TExportRange range;
    int sensor = 0;   // attached sensor 0-6 (the probe lock applies as in the analyzer)
    // sigrok sessions: samples per channel in one member ("analog-1-K-1", "-2", ...), split as
    // libsigrok writes large captures. Tests make it small.
    int64_t sigrokChunkSamples = int64_t{1} << 26;
};

struct TExportProgress {
    int64_t records = 0;        // records done
    int64_t totalRecords = 0;   // records to do
    int64_t bytesOut = 0;       // bytes made so far (uncompressed for sigrok sessions)
};
// Called on the exporting thread after every block.
using TExportProgressFn = std::function<void(const TExportProgress&)>;

enum class ExportStatus {
    Written,     // the target is complete under its name
    Refused,     // nothing started: the recording, the range, the rate or the target refused it
    Cancelled,   // the cancel flag was set: nothing left behind
    Failed,      // reading or writing failed: nothing left behind
};

struct TExportResult {
    ExportStatus status = ExportStatus::Refused;
    int msgId = 0;          // MSGE%.4d of a refusal or failure; 0 when written or cancelled
    QString failedField;    // with 730: the header field that failed
    QString detail;         // the system's reason of a failed write, for the detail line
    int64_t records = 0;    // records written
    int64_t bytesOut = 0;   // size of the file made
    bool ok() const { return status == ExportStatus::Written; }
};

// Exports request.range of request.source. cancel (may be null) is read after every block;
// progress (may be empty) is called after every block on this thread.
TExportResult exportRecording(const TExportRequest& request, const std::atomic<bool>* cancel = nullptr,
                              const TExportProgressFn& progress = {});

// ---- Times and scales of a recording --------------------------------------------------------

// Sample period in nanoseconds (10 ns .. 5 s: whole numbers in every table entry).
int64_t exportPeriodNs(const TAnalyzerRecording& rec);
// The record at time 0: the trigger point of a pre-trigger record (the centre of its samples),
// 0 for a logger recording.
int64_t exportTimeZeroRecord(const TAnalyzerRecording& rec);
// The records whose time in seconds (from the start, pre-trigger: from the trigger) lies between
// from and to, both included; an open end runs to the start or end of the data. Nothing when no
// record lies between them.
std::optional<TExportRange> exportRangeForSeconds(const TAnalyzerRecording& rec, std::optional<double> from,
                                                  std::optional<double> to);

// What a count of a channel means: value = (count - zero) x perCount, in unit.
struct TExportChannelScale {
    double perCount = 0;   // volts (G for the accelerometers) per count
    int zero = 0;          // the count of 0 V (255 - offset)
    const char* unit = "V";
};
TExportChannelScale exportChannelScale(const TAnalyzerRecording& rec, int sensor, int ch);

// A value as the exported files write it: fixed point, at most ten decimals, trailing zeros and a
// trailing point dropped ("0.0003125", "-1.25", "0"); "." whatever the locale.
QByteArray exportNumberText(double v);

} // namespace varnelta
