// Replies of any content for the MG, OP and PL readers.
#include "FuzzInput.h"
#include "CommandSet.h"

#include <cstdint>
#include <cstdlib>

using namespace varnelta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString ack = fuzzinput::latin1Of(data, size);
    const int mode = readModeReply(ack, false);
    if (mode < 0 || mode > 9)
        std::abort();
    // With true as the second argument, the same text must give kUnitModeFailed whatever it holds.
    if (readModeReply(ack, true) != kUnitModeFailed)
        std::abort();
    // No result is checked here; the call just has to return for any text.
    readSingleCaptureReply(ack);

    const PreTrigStatus st = readPreTrigStatus(ack);
    if (st.progressByte < 0 || st.progressByte > 255 || st.state.size() > 2)
        std::abort();
    TPreTrigProgress p;
    // The same percentage goes into one object three times, so the 0 to 100 range must also hold
    // on repeated updates.
    for (int i = 0; i < 3; ++i) {
        const int v = p.update(st.percent());
        if (v < 0 || v > 100)
            std::abort();
    }
    return 0;
}
