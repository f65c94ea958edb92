// Settings answers of any content for the pre-trigger read-out, which turns the answer into the
// header of the file it writes: an answer it accepts gives a header within every field's check,
// that the writer writes and the reader reads back to the same record.
#include "FuzzInput.h"
#include "PreTrigPolling.h"
#include "PtFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace varnelta;

namespace {

using fuzzinput::require;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool superUser = (data[0] & 1) != 0;
    const QString answer = fuzzinput::latin1Of(data, size, 1);
    TPreTPARAM rec;
    rec.SampleTime = 7;   // a refused answer leaves the record untouched
    const TPreTPARAM before = rec;
    if (!preTParamFromSettings(answer, superUser, &rec)) {
        require(rec == before);
        return 0;
    }
    require(rec.SampleTime >= 0 && rec.SampleTime < kPtSampleIndexCount);
    require(rec.MesTime == kPtSamplesPerChannel);
    for (int ch = 0; ch < 2; ++ch) {
        const size_t c = static_cast<size_t>(ch);
        require(rec.VRangeIdx[c] >= 0 && rec.VRangeIdx[c] < 8);
        require(rec.Offset[c] >= -kPtOffsetBias && rec.Offset[c] < 256);
        require(rec.ProbeIdx[c] >= 0 && rec.ProbeIdx[c] < 3);
    }
    require(rec.TrigCh >= 0 && rec.TrigCh <= (superUser ? 3 : 2));
    require(rec.TrigEdge >= 0 && rec.TrigEdge < 3);
    require((rec.Ch1Coupling == 0 || rec.Ch1Coupling == 1) && (rec.Ch2Coupling == 0 || rec.Ch2Coupling == 1));

    QByteArray header;
    require(formatPtHeader(rec, &header).ok && header.size() == kPtHeaderSize);
    TPreTPARAM back;
    require(parsePtHeader(header.constData(), &back) == PtField::None);
    require(back == rec);
    return 0;
}
