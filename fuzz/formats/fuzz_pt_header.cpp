// Feeds arbitrary bytes to the pre-trigger data file reader as a whole file and checks what must
// hold for every input: a file that opens has a sane data area, every header value lies within
// its check, reads never go past the data, and a header that is written again reads back the same.
#include "FuzzInput.h"
#include "DataAreaChecks.h"
#include "PtFile.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace varnelta;

using fuzzinput::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzinput::bytesOf(data, size);

    if (bytes.size() >= kPtHeaderSize) {
        TPreTPARAM rec;
        if (parsePtHeader(bytes.constData(), &rec) == PtField::None) {
            require(rec.SampleTime >= 0 && rec.SampleTime < kPtSampleIndexCount);
            require(rec.MesTime >= 0);
            require(rec.VRangeIdx[0] >= 0 && rec.VRangeIdx[0] < 8);
            require(rec.VRangeIdx[1] >= 0 && rec.VRangeIdx[1] < 8);
            require(rec.Offset[0] >= -kPtOffsetBias && rec.Offset[0] < 256);
            require(rec.Offset[1] >= -kPtOffsetBias && rec.Offset[1] < 256);
            require(rec.TrigCh >= 0 && rec.TrigCh < 4 && rec.TrigEdge >= 0 && rec.TrigEdge < 3);
            require(rec.Ch1Coupling >= 0 && rec.Ch1Coupling < 2 && rec.Ch2Coupling >= 0 && rec.Ch2Coupling < 2);
            require(rec.ProbeIdx[0] >= 0 && rec.ProbeIdx[0] < 3 && rec.ProbeIdx[1] >= 0 && rec.ProbeIdx[1] < 3);
            // Every header the reader accepts, the writer writes, and it reads back the same
            // (the kind code is the reader's first test, not a field check).
            QByteArray again;
            require(formatPtHeader(rec, &again).ok);
            require(again.size() == kPtHeaderSize);
            TPreTPARAM back;
            require(parsePtHeader(again.constData(), &back) == PtField::None);
            TPreTPARAM expected = rec;
            expected.strCode = "PT";
            require(back == expected);
        }
    }

    QBuffer buf;
    PtReader reader;
    fuzzchecks::checkDataArea(reader, buf, bytes, kPtHeaderSize, kPtScreenBytes);
    return 0;
}
