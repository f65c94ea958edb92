// Feeds arbitrary bytes to the point-data file reader as a whole file and checks what must hold
// for every input: a file that opens has a sane data area and its screen is the data area's first
// records (zeros after its end), every header value lies within its check, and a header that is
// written again reads back the same.
#include "OsFile.h"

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

    if (bytes.size() >= kOsHeaderSize) {
        TPointDataParam rec;
        if (parseOsHeader(bytes.constData(), &rec) == OsField::None) {
            require(rec.SampleTime >= 0 && rec.SampleTime < kOsSampleIndexCount);
            require(rec.MesTime >= 0 && rec.MesTime <= 0xFFFFFFFFLL);
            for (int ch = 0; ch < 2; ++ch) {
                require(rec.VRangeIdx[ch] >= 0 && rec.VRangeIdx[ch] < 8);
                require(rec.Offset[ch] >= -kOsOffsetBias && rec.Offset[ch] < 256);
                require(rec.ProbeIdx[ch] >= 0 && rec.ProbeIdx[ch] < 3);
            }
            require(rec.TrigCh >= 0 && rec.TrigCh < 4 && rec.TrigEdge >= 0 && rec.TrigEdge < 3);
            require(rec.Ch1Coupling >= 0 && rec.Ch1Coupling < 2);
            require(rec.Ch2Coupling >= 0 && rec.Ch2Coupling < 2);
            // What the writer accepts of it is written and reads back to the same record. The
            // kind code is the reader's first test, not a field check: the writer writes "OS".
            QByteArray again;
            if (formatOsHeader(rec, &again).ok) {
                require(again.size() == kOsHeaderSize);
                TPointDataParam back;
                require(parseOsHeader(again.constData(), &back) == OsField::None);
                TPointDataParam expected = rec;
                expected.strCode = "OS";
                require(back == expected);
            }
        }
    }

    QBuffer buf;
    buf.setData(bytes);
    if (!buf.open(QIODevice::ReadOnly))
        std::abort();
    OsReader reader;
    const OsOpenResult r = reader.openDevice(&buf);
    require(r.msgId == 0 || r.msgId == 700 || r.msgId == 730 || r.msgId == 731);
    require(reader.isOpen() == (r.msgId == 0));
    if (r.msgId == 0) {
        const int64_t length = reader.dataLength();
        require(length > 0 && length % 2 == 0 && length <= bytes.size() - kOsHeaderSize);
        require(bytes.startsWith("OS"));
        for (int i = 0; i < kOsScreenSamples; ++i) {
            const bool inData = int64_t{2} * i + 1 < length;
            const int at = kOsHeaderSize + 2 * i;
            require(reader.ch1()[i] == (inData ? static_cast<uint8_t>(bytes[at]) : 0));
            require(reader.ch2()[i] == (inData ? static_cast<uint8_t>(bytes[at + 1]) : 0));
        }
    } else {
        require(reader.ch1()[0] == 0 && reader.ch2()[kOsScreenSamples - 1] == 0);
    }
    return 0;
}
