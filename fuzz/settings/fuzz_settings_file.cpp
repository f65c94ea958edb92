// Feeds arbitrary bytes to the settings-file reader, in both modes and with and without the
// super-user rules, and checks what must hold for every input.
#include "FuzzInput.h"
#include "PrmFile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace varnelta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text = fuzzinput::bytesOf(data, size);
    for (int mode = 0; mode < 2; ++mode) {
        TPrmRecord rec;
        const PrmParseResult r = parsePrmText(text, mode, rec, {.superUser = mode == 1});
        if (r.ok != (r.appliedLines == kPrmLineCount - 1))
            std::abort();
        // Every applied checked line holds a value within its range.
        for (int line = 1; line < kPrmLineCount; ++line) {
            const TPrmRange& range = tblPrmRange[static_cast<size_t>(line)];
            const int32_t v = prmField(rec, line);
            if (range.flag == 0 && (v < range.min || v > range.max))
                std::abort();
        }
        // What was read is written as 124 lines again and reads back to the same record.
        if (r.ok) {
            const QByteArray again = formatPrmFile(rec);
            TPrmRecord back;
            if (!parsePrmText(again, mode, back, {.superUser = mode == 1}).ok)
                std::abort();
            if (!(back == rec))
                std::abort();
        }
    }
    return 0;
}
