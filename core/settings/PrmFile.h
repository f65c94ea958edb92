#pragma once
// The main program's settings file "PRM.vqz" and its export copies "*.osc".
//
// Format: text, lines ended by CR LF, exactly 124 lines numbered 0 to 123. Line 0 is the language
// name (UTF-8); lines 1 to 123 are signed decimal integers, the meaning of each given by its
// number. tblPrmRange guards every checked line: a value below its minimum or above its maximum is
// replaced by the minimum (not by the nearer bound), on reading and on writing.
//
// TPrmRecord holds the file as one named field per line, named after the main form's fields and
// controls the line belongs to. The window maps the record to its controls; this library knows
// nothing of windows.

#include "CursorPos.h"
#include "WindowLayout.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace varnelta {

constexpr int kPrmLineCount = 124;

// One entry of the range table: flag 0 = range-checked, -1 = not checked.
struct TPrmRange {
    int32_t flag;
    int32_t min;
    int32_t max;
};

// Range table, indexed by line number (lines 0 and 105..112 are not checked).
extern const std::array<TPrmRange, kPrmLineCount> tblPrmRange;

// Default texts of lines 1..123 (index 0 is unused: the language line is chosen by the user).
extern const std::array<const char*, kPrmLineCount> tblPrmDefault;

// The range rule: a checked value outside [min, max] becomes min; unchecked lines pass unchanged.
int32_t prmRangeRule(int line, int32_t value);

// A knob position in form coordinates.
struct TKnobPos {
    int32_t left = 0;
    int32_t top = 0;
    bool operator==(const TKnobPos&) const = default;
};

// The FFT settings the file keeps (m_fftInfo, part of the FFT viewer's TFFTViewInfo).
struct TPrmFFTInfo {
    int32_t iFunc = 0;        // 48 window function
    int32_t iFilterOn = 0;    // 49 IFFT filter on
    int32_t iTrigPos = 11;    // 50 FFT trigger position (m_iTrigPos)
    int32_t iTrigON = 0;      // 51 FFT trigger on (m_bTrigOn)
    int32_t iTrigCH = 0;      // 101 FFT trigger channel (m_iFFTTrigCH)
    int32_t iTrigMode = 0;    // 115 FFT trigger mode (always applied as 0)
    int32_t iAgeIdx = 0;      // 116 averaging index: m_iAgeNum 10, 20, 50, 100
    int32_t iFilterType = 0;  // 117 IFFT filter type
    int32_t iZoom = 0;        // 118 zoom
    int32_t idBMaxIdx = 6;    // 119 dB scale maximum index
    int32_t idBMinIdx = 4;    // 120 dB scale minimum index
    bool operator==(const TPrmFFTInfo&) const = default;
};

// Indexes into TPrmRecord::m_KnobInfoTbl (the main form's TKnobInfoTbl, 28 values).
enum PrmKnobInfo {
    kPrmKnobCH1 = 0,      // 8 values: (left, top) of imgX1, imgX2, imgY1, imgY2 for CH1
    kPrmKnobCH2 = 8,      // the same for CH2
    kPrmKnobTrigLV = 16,  // trigger level knob (left, top) of CH1, then of CH2
    kPrmKnobStaLV = 20,   // start trigger level knob, CH1 then CH2
    kPrmKnobStoLV = 24,   // stop trigger level knob, CH1 then CH2
    kPrmKnobInfoCount = 28
};


// The settings file, one named field per line. A new record holds the default lines after the
// range rule (what a freshly written settings file gives).
struct TPrmRecord {
    TPrmRecord();

    QString m_LocaleKind;  // 0 language name

    int32_t imgOfsCH1Top;    // 1 top of CH1 offset knob (also m_PreOfsPos.CH1)
    int32_t imgOfsCH2Top;    // 2 top of CH2 offset knob
    int32_t imgTrigTLeft;    // 3 left of trigger-time knob (roll: 512 - m_RpBk + left of ImgGraph - 5)
    int32_t imgTrigLVTop;    // 4 top of trigger level knob
    int32_t imgY1Top;        // 5 cursor knob tops and lefts
    int32_t imgY2Top;        // 6
    int32_t imgX1Left;       // 7
    int32_t imgX2Left;       // 8
    int32_t cmbSamp;         // 9 time base index m_iSampRate
    int32_t cmbCh1V;         // 10 CH1 range index
    int32_t cmbCh2V;         // 11 CH2 range index
    int32_t cmbACDC1;        // 12 CH1 coupling index
    int32_t cmbACDC2;        // 13 CH2 coupling index
    int32_t cmbTrigKind;     // 14 trigger kind index
    int32_t cmbTrigCH;       // 15 trigger channel index (3 = EXT2 only in super-user mode)
    int32_t m_iLCursorInfo;  // 16 cursor display pattern
    int32_t cmbCurDispCH;    // 17 cursor display channel index
    int32_t m_iTrigEdge[4];  // 18..21 trigger edge of CH1, CH2, EXT, EXT2
    TInGraphPos m_tblCurPos;  // 22..25 cursor values
    int32_t m_iOfsPos[2];    // 26, 27 offset values
    int32_t m_iLVPos;        // 28 trigger level of the selected trigger channel
    int32_t m_iTrigT;        // 29 trigger position (written; on reading the knob decides)
    int32_t cmbProbeScale1;  // 30 probe indexes
    int32_t cmbProbeScale2;  // 31
    TKnobPos fftKnob[4];     // 32..39 FFT viewer ImgFFTX1, ImgFFTX2, ImgFFTY1, ImgFFTY2
    TKnobPos specKnob[4];    // 40..47 spectrogram ImgFFTX1, ImgFFTX2, ImgFFTY1, ImgFFTY2
    TPrmFFTInfo m_fftInfo;   // 48..51, 101, 115..120
    int32_t m_KnobInfoTbl[kPrmKnobInfoCount];  // 52..71, 85..88, 97..100
    int32_t m_iDispWave;       // 72 displayed waveform
    int32_t m_ActiveTab;       // 73 oscilloscope tab (0 Measurement, 1 Markers)
    int32_t cmbDAQPat;         // 74 logging pattern index
    int32_t txtMeasTime;       // 75 measurement time number
    int32_t cmbMeasTimeU;      // 76 measurement time unit index
    int32_t cmbStartTCH;       // 77 start trigger channel index
    int32_t ChkSetStaLimit;    // 78 start-trigger time limit on ("1"/"0")
    int32_t txtMeasTimeSta;    // 79 start-trigger time limit number
    int32_t cmbStaLimTimeU;    // 80 start-trigger limit unit index
    int32_t m_iTrigStaEdge[4]; // 81..84 start trigger edges
    int32_t cmbStopTCH;        // 89 stop trigger channel index
    int32_t ChkSetStoLimit;    // 90 stop-trigger time limit on: always written "0", never applied
    int32_t txtMeasTimeSto;    // 91 stop-trigger limit number: written, never applied
    int32_t cmbStoLimTimeU;    // 92 stop-trigger limit unit: written, never applied
    int32_t m_iTrigStoEdge[4]; // 93..96 stop trigger edges
    TLocationInfo m_PosTbl;    // 102..112 window flags and positions
    int32_t m_iAutoMeasure;    // 113 automatic measurement
    int32_t m_iSensor;         // 114 attached sensor
    int32_t m_chkRepMode;      // 121 logger repetition mode ("1"/"0")
    int32_t cmbTrigSet;        // 122 trigger configuration index
    int32_t rdbWaveView;       // 123 waveform view: 0 rdbRawW, 1 rdbIFFTW, 2 rdbBothW

    bool operator==(const TPrmRecord&) const = default;
};

// The field of a line (1..123).
int32_t& prmField(TPrmRecord& rec, int line);
int32_t prmField(const TPrmRecord& rec, int line);

// A text field's number (txtMeasTime, txtMeasTimeSta, txtMeasTimeSto): text that is not an
// integer gives 1.
int32_t prmTextNumber(const QString& text);

// A strict decimal integer: an optional sign and digits within 32 bits, nothing else (no blanks).
// False for anything else. The line rule of every settings file of the suite.
bool parsePrmInt(const QByteArray& s, int32_t* out);

// Options of reading.
struct PrmReadOptions {
    bool superUser = false;  // m_bSuperU: EXT2 (trigger channel 3) allowed
};

// Applies one line (1..123) to the record with the rules of reading: the range rule, EXT2 becomes
// EXT without super-user mode (lines 15, 77, 89), lines 90..92 are not applied, line 115 is
// always 0. Lines outside 1..123 are ignored.
void applyPrmLine(TPrmRecord& rec, int line, int32_t value, const PrmReadOptions& opt);

// The file text: 124 lines, CR LF. Checked lines are written after the range rule except lines
// 32..47, 50 and 122, which are written as they are; line 90 is always "0"; lines 51, 78, 90 and
// 121 are "1" for any non-zero value, else "0". Line breaks in the language name are dropped.
QByteArray formatPrmFile(const TPrmRecord& rec);

// Writes the file: the text goes to a temporary file in the same folder that is then renamed over
// the target, so a failed write (full disk, I/O error) leaves the previous file untouched.
// False with a reason in *error on failure.
bool WritePrmFile(const QString& path, const TPrmRecord& rec, QString* error = nullptr);

// Result of reading a settings text.
struct PrmParseResult {
    bool ok = false;        // 124 lines, every integer line valid
    int appliedLines = 0;   // lines 1..n applied (lines before a bad line stay applied)
    int badLine = -1;       // first line that is not an integer; -1 when the line count was wrong
    int lineCount = 0;      // lines found
};

// Largest file the reader accepts; a longer file is damaged (a valid one is about 1 KB).
constexpr qint64 kPrmMaxFileSize = 64 * 1024;

// Reads a settings file of at most kPrmMaxFileSize bytes: false when it cannot be read or is
// longer (a damaged file).
bool readPrmFileText(const QString& path, QByteArray* text);

// Splits a settings text into lines (CR LF, LF or CR end a line; a final line break does not
// start another line).
QList<QByteArray> splitPrmLines(const QByteArray& text);

// Parses the text and applies lines 1..123 in order (ReadPrmFile without the file). Mode 0 also
// stores the language line into m_LocaleKind; an import (mode 1) never touches it.
PrmParseResult parsePrmText(const QByteArray& text, int mode, TPrmRecord& rec, const PrmReadOptions& opt);

// Outcome of LoadPrmFile.
struct PrmLoadResult {
    bool fileFound = false;
    bool prmFRight = true;  // m_bPrmFRight: false when held or damaged
    int errMsg = 0;         // message id for SendErrMsg: 6 held, 101 damaged settings, 104 damaged import
    bool deleted = false;   // the damaged settings file was deleted (mode 0)
    PrmParseResult parse;
};

// LoadPrmFile(path, mode): mode 0 = the settings file at start-up, mode 1 = an import file.
// A missing file changes nothing. Mode 0 tests the lock first (held: errMsg 6). Before reading,
// the time base index becomes 0. A damaged file (not 124 lines, a line not an integer) gives
// errMsg 101 (mode 0; the file is deleted so the next start writes a new one) or 104 (mode 1; the
// file stays). Lines applied before a bad line stay applied.
PrmLoadResult LoadPrmFile(const QString& path, int mode, TPrmRecord& rec, const PrmReadOptions& opt);

} // namespace varnelta
