#pragma once
// Numbers of the CSV files: printf-style "%.Nf" and "%d" with "." as the decimal point whatever
// the locale (std::to_chars never consults it). A decimal comma would split every number into two
// columns of a comma-separated file.

#include <QByteArray>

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

} // namespace varnelta
