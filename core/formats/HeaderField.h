#pragma once
// Fields of the recorded-file headers ("DL", "PT", "OS"): fixed-width upper-case hexadecimal
// numbers and fixed-width one-byte-per-character texts. Every recorded format formats and parses
// its header through these helpers.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace varnelta {

// Widest numeric header field any recorded format uses ("%.8x").
inline constexpr int kMaxHexFieldWidth = 8;

// Formats value as exactly width upper-case hexadecimal digits, zero-padded ("%.2X" and so on).
// Empty when width is not 1..kMaxHexFieldWidth or the value is negative or needs more digits than
// the field holds: a field that grows would move every field after it.
QByteArray formatHexField(int64_t value, int width);

// Parses width bytes at data as upper-case hexadecimal, most significant first, in 64 bits.
// -1 when any byte is not one of "0123456789ABCDEF" (lower case, blanks and zero bytes included)
// or width is negative or above kMaxHexFieldWidth; a field of width 0 is 0.
int64_t parseHexField(const char* data, int width);

// A text field of exactly width bytes: the low byte of each character, cut at width, the rest 0.
QByteArray formatTextField(const QString& text, int width);

// The text of a text field: its bytes up to the first 0 byte, one character per byte.
QString parseTextField(const char* data, int width);

} // namespace varnelta
