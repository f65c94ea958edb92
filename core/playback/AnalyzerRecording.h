#pragma once
// A recorded file opened for the analyzer: a logger file ("DL") or a pre-trigger file ("PT"),
// checked field by field with the message id of the first refusal, held open read-only with a
// shared lock while it is on display, read one screen (2,048 bytes) at a time or in large blocks
// for the trigger search. It also derives the time axis and the header read-out texts the window
// shows. Offsets and lengths are 64-bit byte positions in the data area (after the header).

#include "AnalyzerTexts.h"
#include "DlFile.h"
#include "OsFile.h"
#include "PtFile.h"
#include "locale/MsgIds.h"

#include <QFile>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>

class TLocale;

namespace varnelta {

// One screen as read from the data area: 1,024 records of CH1, CH2 bytes.
using TScreenBytes = std::array<uint8_t, kAnalyzerScreenBytes>;

// Message ids of the open (MSGE%.4d) and the short-data notice.
enum AnalyzerMessage : int {
    kAnaMsgNone = 0,
    kAnaMsgNotPlayable = MsgIds::RecordingNotPlayable.number(),  // kind code not "DL"/"PT", or an unplayable logger end status
    kAnaMsgIllegal = MsgIds::RecordingFormatIllegal.number(),    // shorter than its header, or a header field fails its check
    kAnaMsgEmpty = MsgIds::RecordingEmpty.number(),              // size 0, or a data area of length 0
    kAnaMsgLocked = MsgIds::RecordingHeld.number(),              // held by another program, or not a readable regular file
    kAnaMsgShort = MsgIds::RecordingTooShort.number(),           // notice: a data area of one screen (2,048 bytes) or less
    kAnaMsgNotFound = MsgIds::RecordingNotFound.number(),        // no file of that name
};

struct TRecordingOpenResult {
    int msgId = kAnaMsgNone;   // 0: the file is open and on display
    QString failedField;       // with 730 for a header field: which one ("SampleTime", ...)
    bool shortData = false;    // open, but at most one screen: notice 733, nothing to play
};

// Which files an open accepts: the Data Analyzer's recordings ("DL", "PT"), or the Point
// Detector's point-data files (kind "OS" only, read as a pre-trigger file: m_iMode 1).
enum class RecordingSource : int { Recorded = 0, PointData = 1 };

// The read-out texts of a recording (Info tab, settings bar, time axis), for one sensor.
struct THeaderInfo {
    std::array<QString, 9> lblTime;   // time-axis labels lblTime1 .. lblTime9, left to right
    // Info tab (all "--" where a field does not apply).
    QString lblHdrMeasStat;           // end status text (logger), "--" (pre-trigger)
    QString lblHdrCh1Pos, lblHdrCh2Pos;
    QString lblHdrSampleTime;         // "10us (100 KSa/s)"
    QString lblHdrMesTime;            // = lblTime[8]
    QString lblHdrTrigSetting;
    QString lblHdrStartCh, lblHdrStartEdge, lblHdrStartLevel;
    QString lblHdrEndCh, lblHdrEndEdge, lblHdrEndLevel;
    // Settings bar.
    QString lblTimeDiv;               // "500us/div"
    QString lblSample;                // "10us"
    QString lblCh1Div, lblCh2Div;     // "10mV/div"
    QString lblCh1Att, lblCh2Att;     // "1:1", "10:1", "100:1"
    QString lblCh1Cpl, lblCh2Cpl;     // "DC", "AC"
};

// The texts of the no-file state (settings bar and Info tab).
THeaderInfo noFileHeaderInfo();

class TAnalyzerRecording {
public:
    TAnalyzerRecording() = default;
    ~TAnalyzerRecording() { close(); }
    TAnalyzerRecording(const TAnalyzerRecording&) = delete;
    TAnalyzerRecording& operator=(const TAnalyzerRecording&) = delete;

    // Closes any file open before, then opens path and checks it in this order: missing 734;
    // not a regular file, unreadable, or held by another program (an exclusive lock) 732; size 0
    // 731; kind code not "DL" or "PT" 700; shorter than its header 730; data area 0 731 (an odd
    // last byte is dropped first); a header field out of its range, or any character that is not
    // an upper-case hexadecimal digit, 730; a logger end status that cannot be played 700.
    // Every open reads a fresh header record. On success the file stays open read-only with a
    // shared lock (so a program writing it with an exclusive lock is refused, and it is refused
    // to such a program) until close() or the next open; the time axis is derived.
    // With RecordingSource::PointData any kind code but "OS" ("DL" and "PT" too) is refused with
    // 700, the header is checked as a pre-trigger header, and a data area of one screen or less
    // opens without the notice 733 (shortData false in the result).
    TRecordingOpenResult open(const QString& path,
                              RecordingSource source = RecordingSource::Recorded);
    void close();
    bool isPointData() const { return m_pointData; }
    bool isOpen() const { return m_file.isOpen(); }

    RecordingKind kind() const { return m_kind; }
    int headerLength() const;
    // Data-area length in bytes: file size minus header, even (FileSize / ActuallySize).
    int64_t dataLength() const { return m_dataLength; }
    // At most one screen of data: nothing to play, no trigger search (notice 733).
    bool shortData() const { return m_dataLength <= kAnalyzerScreenBytes; }
    const QString& path() const { return m_path; }
    QString fileName() const;   // without folder, for the window caption
    // Message id of the window caption: "CAPT0007" (logger), "CAPT0008" (pre-trigger) or
    // "CAPK0001" (point data).
    const char* captionId() const;

    // The header records as read (logger: MesTime and MesUnit replaced by the axis duration for
    // any end status other than "OK"; pre-trigger: the axis unit in axisUnit()).
    const ZELK72PARAM& loggerParam() const { return m_dl; }
    const TPreTPARAM& preTriggerParam() const { return m_pt; }

    // Per channel (0 CH1, 1 CH2), whichever kind is open.
    int rangeIndex(int ch) const;
    int offset(int ch) const;        // knob top minus 12 (0..255); the zero line is 255 - offset
    int zeroLevel(int ch) const { return 255 - offset(ch); }
    int probeIndex(int ch) const;
    int coupling(int ch) const;

    // Sampling index and its table entry (logger or pre-trigger table).
    int sampleTime() const;
    double samplePeriodUs() const;
    double sampleRateHz() const;
    // FFT bin width: sample rate / 1,024.
    double binWidthHz() const { return sampleRateHz() / kAnalyzerScreenSamples; }

    // Probe lock: a probe of 10:1 or 100:1 on either channel forces the attached sensor to 0
    // (probe) and locks the sensor selector.
    bool probeLocked() const;
    // The sensor the displays use: 0 when probe-locked; an index outside 0-6 also gives 0.
    int effectiveSensor(int sensor) const;

    // Duration of the time axis in microseconds and its unit text (" Sec", ...).
    double axisDurationUs() const { return m_durationUs; }
    const QString& axisUnit() const { return m_axisUnit; }

    // The read-out texts for an attached sensor; message texts (status, trigger pattern, channel,
    // edge) come from `locale`.
    THeaderInfo headerInfo(int sensor, const TLocale& locale) const;

    // Reads the screen that starts at byteOffset (rounded down to even, so channels never swap)
    // into out; what lies beyond the data area (or beyond the end of a file cut short since the
    // open, on whole records) reads as zeros. Returns the data bytes read (0 .. 2,048, even), -1
    // when no file is open or the read fails.
    int64_t readScreen(int64_t byteOffset, TScreenBytes& out) const;
    // Reads up to n bytes of the data area from byteOffset into buf, never past its end. Returns
    // the bytes read (fewer at the end, 0 at or beyond it), -1 when no file is open, byteOffset or
    // n is negative, or the read fails. Safe to call from another thread while the window reads
    // (positioned reads; nothing here moves), as long as the recording stays open meanwhile.
    int64_t readData(int64_t byteOffset, void* buf, int64_t n) const;

    // The file was cut short under the analyzer: a read inside the data area as it was at the
    // open found its end earlier. Reads go on giving only what is still there (a screen reads as
    // zeros beyond it, which are no samples). A file that grows after the open keeps the length
    // it had then. Cleared by the next open.
    bool cutShort() const { return m_cutShort.load(); }
    // True once after the file was found cut short (the notice MSGE0960 is due), then false until
    // the next open finds it cut short again.
    bool takeCutShortNotice();

private:
    void deriveTimeAxis();
    // Positioned read of the file (header included), n bytes or fewer at its end.
    int64_t readRaw(int64_t fileOffset, void* buf, int64_t n) const;

    QFile m_file;
    QString m_path;
    RecordingKind m_kind = RecordingKind::Logger;
    bool m_pointData = false;
    int64_t m_dataLength = 0;
    ZELK72PARAM m_dl;
    TPreTPARAM m_pt;
    double m_durationUs = 0;
    QString m_axisUnit;
    // Set by reads, also from a search on another thread.
    mutable std::atomic<bool> m_cutShort{false};
    bool m_cutShortTold = false;
};

} // namespace varnelta
