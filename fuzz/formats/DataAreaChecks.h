// What must hold for a recorded-file reader ("DL", "PT") over any input: the open gives one of
// the reader's refusals or a sane data area, and reads of sample pairs never go past it. Shared
// by the fuzz targets of both readers.
#pragma once

#include "FuzzInput.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace fuzzchecks {

using fuzzinput::require;

// Opens bytes as an in-memory file with reader and checks the open and the reads. Returns the
// open's result for the target's own checks; the reader stays open on success.
template <typename Reader>
auto checkDataArea(Reader& reader, QBuffer& buf, const QByteArray& bytes, int headerSize,
                   int64_t screenBytes)
{
    buf.setData(bytes);
    if (!buf.open(QIODevice::ReadOnly))
        std::abort();
    const auto r = reader.openDevice(&buf);
    require(r.msgId == 0 || r.msgId == 700 || r.msgId == 730 || r.msgId == 731);
    require(reader.isOpen() == (r.msgId == 0));
    QByteArray out;
    if (r.msgId != 0) {
        require(reader.readPairs(0, 1, &out) == -1);
        return r;
    }
    const int64_t length = reader.dataLength();
    require(length > 0 && length % 2 == 0 && length <= bytes.size() - headerSize);
    require(r.shortData == (length <= screenBytes));
    require(reader.readPairs(0, INT64_MAX, &out) == reader.pairCount());
    require(out == bytes.mid(headerSize, length));
    const int64_t mid = reader.pairCount() / 2;
    require(reader.readPairs(mid, 3, &out) == qMin<int64_t>(3, reader.pairCount() - mid));
    require(out == bytes.mid(headerSize + mid * 2, out.size()));
    require(reader.readPairs(reader.pairCount(), 1, &out) == 0);
    require(reader.readPairs(INT64_MAX, INT64_MAX, &out) == 0);
    return r;
}

} // namespace fuzzchecks
