#pragma once
// Texts shared by the CSV files of the programs: numbers printed as printf's "%.Nf" and "%d" with
// "." as the decimal point whatever the locale (std::to_chars never consults it; a decimal comma
// would split every number into two columns), the waveform columns of the header, and the lines
// joined with CR LF.

#include <QByteArray>
#include <QList>

#include <charconv>

namespace varnelta {

// "%.Nf" of v, rounded from its exact binary value as printf does.
inline void appendFixed(QByteArray& out, long double v, int decimals)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    out.append(buf, r.ptr - buf);
}

// "%d" of v.
inline void appendInt(QByteArray& out, int v)
{
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr - buf);
}

// The header's time and waveform columns: "Time[t]," then, for the displayed channels,
// "CH1[coordinate value],CH2[coordinate value],CH1[u1],CH2[u2]" (both),
// "CH1[coordinate value],CH1[u1]" (CH1) or "CH2[coordinate value],CH2[u2]" (CH2).
inline QByteArray csvWaveHeader(const QByteArray& timeUnit, bool ch1, bool ch2,
                                const QByteArray& unit1, const QByteArray& unit2)
{
    QByteArray header = "Time[" + timeUnit + "],";
    if (ch1 && ch2)
        header += "CH1[coordinate value],CH2[coordinate value],CH1[" + unit1 + "],CH2[" + unit2
                  + "]";
    else if (ch1)
        header += "CH1[coordinate value],CH1[" + unit1 + "]";
    else
        header += "CH2[coordinate value],CH2[" + unit2 + "]";
    return header;
}

// The file's bytes: every line ended by CR LF.
inline QByteArray csvJoinLines(const QList<QByteArray>& lines)
{
    QByteArray text;
    for (const QByteArray& l : lines) {
        text.append(l);
        text.append("\r\n");
    }
    return text;
}

} // namespace varnelta
