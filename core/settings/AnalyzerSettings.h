#pragma once
// The Data Analyzer's two settings files in its program folder.
//
// "param.vqz": 21 text lines ended by CR LF. Line 1 is the language name (UTF-8, read by the
// message table, not here); lines 2-21 are decimal integers or Booleans (written -1 / 0). An
// integer line that is not a number reads as 0; a Boolean line reads "0" as false, any other
// integer as true, "True" / "False" in any case; anything else makes the file damaged. Cursor and
// trigger-level values are clamped to the knobs' travel on reading and again on writing.
//
// "ex_param.vqz": an INI file with the sections "Window state", "Attached device" and
// "FFT viewer" (window positions, attached sensor, FFT viewer settings).
//
// Both files are written to a temporary file that is renamed over the old one, so a crash or a
// full disk never leaves a half-written file (which the next start would find damaged and
// delete).

#include "AnalyzerCursors.h"
#include "PrmExchange.h"

#include <QString>

#include <cstdint>

namespace varnelta {

inline constexpr int kAnalyzerParamLineCount = 21;

// Travel of the knobs stored in "param.vqz": columns -1 .. 1023, rows 0 .. 257.
inline constexpr int32_t kAnaParamColumnMin = -1;
inline constexpr int32_t kAnaParamColumnMax = 1023;
inline constexpr int32_t kAnaParamRowMin = 0;
inline constexpr int32_t kAnaParamRowMax = 257;
inline constexpr int32_t kAnaParamSpeedMax = 5;
inline constexpr int32_t kAnaParamCountMax = 9999999;

// "param.vqz", one field per line. A new record holds the lines of a fresh default file.
struct TAnalyzerParam {
    QString m_LocaleKind = QStringLiteral("English");  // 1 language name (written only)
    TAnalyzerCurPos CurPos{};       // 2-5 CH1 X1, X2, Y1, Y2; 6-9 CH2; 11, 12 trigger levels
    int32_t CursorCH = 0;           // 10 cursor channel 0-1
    int32_t TrigCH = 0;             // 13 trigger channel 0-1
    int32_t TrigModeKind = 0;       // 14 trigger mode 0-2
    bool TrigSerchFg = false;       // 15 trigger search on (written; never read: off at start)
    bool TrigDispFg = false;        // 16
    int32_t speedIndex = 0;         // 17 speed selector index 0-5
    int32_t TrigCount = 1;          // 18 counter limit 1-9,999,999
    int32_t TrigKind = 0;           // 19 trigger edge 0-2
    bool dispCH1 = false;           // 20 dispstatus.CH1
    bool dispCH2 = false;           // 21 dispstatus.CH2

    bool operator==(const TAnalyzerParam&) const = default;
};

// The Boolean rule of the file: "0" false, any other integer true, "True" / "False" (any case);
// false for anything else.
bool parseParamBool(const QByteArray& s, bool* out);

// Clamps every field to the range the file keeps (the rule of reading and of writing).
void clampAnalyzerParam(TAnalyzerParam& rec);

// Reads the text of "param.vqz" into rec (ReadPrmFile): true when lines 1-21 exist and every
// Boolean line converts; lines after the 21st are ignored. On false rec is left unchanged and
// *badLine (when given) gets the first line (1-based) that failed, or 0 when lines were missing.
// The language line is not read; line 15 is not read (trigger search starts off).
bool ReadPrmFile(const QByteArray& text, TAnalyzerParam& rec, int* badLine = nullptr);

// The file text: 21 lines, CR LF, values clamped, Booleans -1 / 0, line breaks in the language
// name dropped.
QByteArray formatAnalyzerParam(const TAnalyzerParam& rec);

// Outcome of LoadParamFile.
struct TAnalyzerParamLoad {
    bool ok = true;          // false: the start fails (after the window shows errMsg)
    bool fileFound = false;  // false: the form's built-in settings stay
    int errMsg = 0;          // "MSGE%.4d" error box: 6 held by another program, 101 damaged
    bool deleted = false;    // the damaged file was deleted (the next start asks for the language)
    int badLine = -1;        // with 101: first failing line, 0 when lines were missing
};

// LoadParamFile at start-up: a missing file changes nothing (ok); a file another program holds
// gives 6 and is left alone; an empty, unreadable or damaged file gives 101 and is deleted;
// otherwise rec gets the file's values (ok).
TAnalyzerParamLoad LoadParamFile(const QString& path, TAnalyzerParam& rec);

// SaveParamFile at close: clamps rec (the clamped values stay in the record), then, unless an
// existing file is held by another program (Alert 5, nothing written), replaces the file. A failed
// write gives Alert 5 with the reason and leaves the previous file whole. Kind None when written.
PrmMessage SaveParamFile(const QString& path, TAnalyzerParam& rec);

// ---- "ex_param.vqz" ----------------------------------------------------------------------------

// The values of "ex_param.vqz" under their key names. WindowFunc, Filter, MinCmbIndex and
// MaxCmbIndex are m_fftInfo's iFunc, iFilterType, idBMinIdx and idBMaxIdx; deviceIndex is the
// attached sensor (propSensor).
struct TAnalyzerExParam {
    int32_t MainLeft = 0;
    int32_t MainTop = 0;
    int32_t FFTLeft = 0;
    int32_t FFTTop = 0;
    int32_t XYLeft = 0;
    int32_t XYTop = 0;
    int32_t deviceIndex = 0;  // 0-6
    int32_t WindowFunc = 0;   // 0-4
    int32_t Filter = 0;       // 0 band-pass, 1 band-stop
    int32_t MinCmbIndex = 0;  // 0-6
    int32_t MaxCmbIndex = 4;  // 0-6

    bool operator==(const TAnalyzerExParam&) const = default;
};

// Screen size and main window width (pixels) for the position checks after reading.
struct TAnalyzerScreen {
    int width = 0;
    int height = 0;
    int mainWidth = 0;
};

// Parses the INI text: each section is looked for among the first three sections of the text by
// its exact name; a section not found keeps the defaults, a missing key or a value that is not an
// integer takes its default, an integer outside its range becomes 0. Then the position checks:
// MainLeft below 20 - main width or above screen width - 20 -> 0; FFTLeft and XYLeft below 20 or
// above screen width - 20 -> 0; each top below 0 or above screen height - 30 -> 0.
TAnalyzerExParam parseAnalyzerExParam(const QByteArray& text, const TAnalyzerScreen& screen);

// LoadExParamFile: false when the file does not exist (ex gets the defaults; the window centres
// the main window); otherwise ex gets the parsed values and true (an unreadable file reads as
// empty: the defaults).
bool LoadExParamFile(const QString& path, const TAnalyzerScreen& screen, TAnalyzerExParam& ex);

// The INI text: the three sections with every key, CR LF.
QByteArray formatAnalyzerExParam(const TAnalyzerExParam& ex);

// SaveExParamFile: replaces the file through a temporary file. False with the reason in *error
// on failure (the previous file stays whole).
bool SaveExParamFile(const QString& path, const TAnalyzerExParam& ex, QString* error = nullptr);

} // namespace varnelta
