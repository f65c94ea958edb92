/*
 * Converts header numbers to and from fixed-width hexadecimal, and texts to and from zero-padded
 * bytes; a number that cannot be formatted gives an empty array, and one that cannot be parsed
 * gives -1.
 */
#include "HeaderField.h"

namespace varnelta {

QByteArray formatHexField(int64_t value, int width)
{
    if (width < 1 || width > kMaxHexFieldWidth || value < 0)
        return {};
    // Bits left above the field's 4 * width would be lost: 256 in width 2 leaves 1 and is refused,
    // while 255 leaves 0 and becomes FF.
    if (value >> (4 * width) != 0)
        return {};
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out(width, '0');
    for (int i = width - 1; i >= 0; --i) {
        out[i] = digits[value & 0xF];
        value >>= 4;
    }
    return out;
}

int64_t parseHexField(const char* data, int width)
{
    if (width < 0 || width > kMaxHexFieldWidth)
        return -1;
    int64_t value = 0;
    for (int i = 0; i < width; ++i) {
        const char c = data[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

QByteArray formatTextField(const QString& text, int width)
{
    QByteArray out(width > 0 ? width : 0, '\0');
    const qsizetype n = qMin<qsizetype>(text.size(), out.size());
    for (qsizetype i = 0; i < n; ++i)
        out[i] = static_cast<char>(text.at(i).unicode() & 0xFF);
    return out;
}

QString parseTextField(const char* data, int width)
{
    // A text that fills its field has no 0 byte, so width must end the scan.
    int n = 0;
    while (n < width && data[n] != '\0')
        ++n;
    return QString::fromLatin1(data, n);
}

} // namespace varnelta
