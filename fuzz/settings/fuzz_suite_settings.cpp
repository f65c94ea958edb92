// Feeds arbitrary bytes to the reader of the suite's own settings "varnelta.ini" and checks what
// must hold for every input: the live view's span stays within 1 s .. 24 h, and what is written
// from the values reads back to the same values.
#include "FuzzInput.h"
#include "SuiteSettings.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace varnelta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text = fuzzinput::bytesOf(data, size);
    const TSuiteSettings s = parseSuiteSettings(text);
    if (s.loggerViewSpanSeconds < 1 || s.loggerViewSpanSeconds > 86400)
        std::abort();
    // A text without the section gives the defaults.
    if (!text.contains("LoggerView") && !(s == TSuiteSettings{}))
        std::abort();
    if (!(parseSuiteSettings(formatSuiteSettings(s)) == s))
        std::abort();
    return 0;
}
