// The kind of a recorded file from its first bytes.

#include "RecordedFileKind.h"

#include <QByteArray>

#include <gtest/gtest.h>

using namespace varnelta;

TEST(RecordedFileKind, TellsTheKindFromTheFirstTwoBytes)
{
    struct Case {
        QByteArray head;
        RecordedFileKind kind;
    };
    // Two bytes are enough to decide, so a bare "DL" is already a logger file, while one byte
    // stays Unknown. Case and position count: "pt00" and " DL" match nothing. The zero bytes need
    // an explicit length, as a C string would end at the first.
    const Case cases[] = {
        {QByteArray("DL0000000000A1"), RecordedFileKind::Logger},
        {QByteArray("PT00"), RecordedFileKind::PreTrigger},
        {QByteArray("OS00"), RecordedFileKind::PointData},
        {QByteArray("DL"), RecordedFileKind::Logger},
        {QByteArray("PT"), RecordedFileKind::PreTrigger},
        {QByteArray("OS"), RecordedFileKind::PointData},
        {QByteArray(), RecordedFileKind::Unknown},
        {QByteArray("P"), RecordedFileKind::Unknown},
        {QByteArray("D"), RecordedFileKind::Unknown},
        {QByteArray("pt00"), RecordedFileKind::Unknown},
        {QByteArray("XY00"), RecordedFileKind::Unknown},
        {QByteArray(" DL"), RecordedFileKind::Unknown},
        {QByteArray("\0\0", 2), RecordedFileKind::Unknown},
    };
    // The head is printed as hex so that zero bytes stay visible in a failure message.
    for (const Case& c : cases)
        EXPECT_EQ(recordedFileKindOf(c.head), c.kind) << c.head.toHex().constData();
}
