/*
 * Pins down the fixed-width fields of a file header: numbers as upper-case hex digits and text as
 * one byte per character. Each test calls a format or parse function directly with literal input,
 * and no state is carried between tests. Formatting signals a refusal with an empty array, parsing
 * with -1.
 */
#include "HeaderField.h"

#include <QChar>

#include <gtest/gtest.h>

using namespace varnelta;

TEST(HeaderField, FormatsUpperCaseZeroPadded)
{
    EXPECT_EQ(formatHexField(0, 1), "0");
    EXPECT_EQ(formatHexField(0xB, 1), "B");
    EXPECT_EQ(formatHexField(0x1F, 2), "1F");
    EXPECT_EQ(formatHexField(0x8B, 3), "08B");
    EXPECT_EQ(formatHexField(0xBEEF, 8), "0000BEEF");
    EXPECT_EQ(formatHexField(0xFFFFFFFFLL, 8), "FFFFFFFF");
}

TEST(HeaderField, RefusesWhatDoesNotFitTheField)
{
    // One digit holds at most 0xF and eight at most 0xFFFFFFFF, so the first value past each limit
    // is refused, not cut. Widths outside 1 to 8 are refused as well.
    EXPECT_EQ(formatHexField(0x10, 1), QByteArray());
    EXPECT_EQ(formatHexField(0x100, 2), QByteArray());
    EXPECT_EQ(formatHexField(0x100000000LL, 8), QByteArray());
    EXPECT_EQ(formatHexField(-1, 2), QByteArray());
    EXPECT_EQ(formatHexField(1, 0), QByteArray());
    EXPECT_EQ(formatHexField(1, 9), QByteArray());
}

TEST(HeaderField, ParsesUpperCaseOnlyIn64Bits)
{
    EXPECT_EQ(parseHexField("10B", 3), 267);
    EXPECT_EQ(parseHexField("0000BEEF", 8), 48879);
    EXPECT_EQ(parseHexField("FFFFFFFF", 8), 4294967295LL);
    EXPECT_EQ(parseHexField("80000000", 8), 2147483648LL);
    EXPECT_EQ(parseHexField("9", 1), 9);
    EXPECT_EQ(parseHexField("whatever", 0), 0);
    // Only the given width is read.
    EXPECT_EQ(parseHexField("12Z", 2), 0x12);
}

TEST(HeaderField, AnyOtherCharacterParsesAsMinusOne)
{
    EXPECT_EQ(parseHexField("ff", 2), -1);
    EXPECT_EQ(parseHexField("0a", 2), -1);
    EXPECT_EQ(parseHexField(" 1", 2), -1);
    EXPECT_EQ(parseHexField("-1", 2), -1);
    EXPECT_EQ(parseHexField("G", 1), -1);
    // The literal is split because "\01" would be read as a single octal escape instead of a zero
    // byte followed by '1'.
    EXPECT_EQ(parseHexField("\0" "1", 2), -1);
    EXPECT_EQ(parseHexField("123456789", 9), -1);
}

TEST(HeaderField, TextFieldsKeepTheLowByteAndPadWithZero)
{
    EXPECT_EQ(formatTextField("1.5V", 6), QByteArray("1.5V\0\0", 6));
    EXPECT_EQ(formatTextField("abcdefgh", 4), "abcd");
    // U+3042 keeps only its low byte 0x42, and a zero fills the second place.
    EXPECT_EQ(formatTextField(QString(QChar(0x3042)), 2), QByteArray("\x42\0", 2));
    EXPECT_EQ(formatTextField("", 3), QByteArray("\0\0\0", 3));
}

TEST(HeaderField, TextFieldEndsAtTheFirstZeroByte)
{
    EXPECT_EQ(parseTextField("12mV\0\0xx", 8), "12mV");
    EXPECT_EQ(parseTextField("abcdef", 4), "abcd");
    EXPECT_EQ(parseTextField("\xB5V\0", 3), QString(QChar(0xB5)) + "V");
    EXPECT_EQ(parseTextField("\0abc", 4), "");
}
