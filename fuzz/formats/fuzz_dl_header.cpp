// Feeds arbitrary bytes to the logger data file reader as a whole file and checks what must hold
// for every input: a file that opens has a sane data area, every header value lies within its
// check, reads never go past the data, and a header that is written again reads back the same.
#include "DlFile.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace varnelta;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    if (bytes.size() >= kDlHeaderSize) {
        ZELK72PARAM rec;
        const DlField bad = parseDlHeader(bytes.constData(), &rec);
        if (bad == DlField::None) {
            require(rec.SampleTime >= 0 && rec.SampleTime < kDlSampleIndexCount);
            require(rec.MesTime >= 0 && rec.MesTime <= 0xFFFFFFFFLL);
            require(rec.VRange[0] >= 0 && rec.VRange[0] < 8 && rec.VRange[1] >= 0 && rec.VRange[1] < 8);
            require(rec.Offset[0] >= -12 && rec.Offset[0] < 256);
            require(rec.Offset[1] >= -12 && rec.Offset[1] < 256);
            require(rec.TrigSetting >= 0 && rec.TrigSetting < 5);
            require(rec.Probe[0] >= 0 && rec.Probe[0] < 3 && rec.Probe[1] >= 0 && rec.Probe[1] < 3);
            require(isDlEndStatus(rec.strMesStop));
            require(rec.TrigStartLevel.size() <= kDlTrigLevelWidth);
            // What the writer accepts of it is written and reads back to the same record.
            QByteArray again;
            if (formatDlHeader(rec, &again).ok) {
                require(again.size() == kDlHeaderSize);
                ZELK72PARAM back;
                require(parseDlHeader(again.constData(), &back) == DlField::None);
                // The kind code is the reader's first test, not a field check: the writer always
                // writes "DL".
                ZELK72PARAM expected = rec;
                expected.strCode = "DL";
                require(back == expected);
            }
        }
    }

    QBuffer buf;
    buf.setData(bytes);
    if (!buf.open(QIODevice::ReadOnly))
        std::abort();
    DlReader reader;
    const DlOpenResult r = reader.openDevice(&buf);
    require(r.msgId == 0 || r.msgId == 700 || r.msgId == 730 || r.msgId == 731);
    require(reader.isOpen() == (r.msgId == 0));
    if (r.msgId == 0) {
        const int64_t length = reader.dataLength();
        require(length > 0 && length % 2 == 0 && length <= bytes.size() - kDlHeaderSize);
        require(isDlPlayableStatus(reader.param().strMesStop));
        require(r.shortData == (length <= kDlScreenBytes));
        QByteArray out;
        require(reader.readPairs(0, INT64_MAX, &out) == reader.pairCount());
        require(out == bytes.mid(kDlHeaderSize, length));
        const int64_t mid = reader.pairCount() / 2;
        require(reader.readPairs(mid, 3, &out) == qMin<int64_t>(3, reader.pairCount() - mid));
        require(out == bytes.mid(kDlHeaderSize + mid * 2, out.size()));
        require(reader.readPairs(reader.pairCount(), 1, &out) == 0);
        require(reader.readPairs(INT64_MAX, INT64_MAX, &out) == 0);
    } else {
        QByteArray out;
        require(reader.readPairs(0, 1, &out) == -1);
    }
    return 0;
}
