// Feeds arbitrary bytes to the reader of the analyzers' "ex_param.vqz" / "ex_paramPD.vqz" and
// checks what must hold for every input: every selector index lies within its list, every window
// position is 0 or passes the position checks for the screen, and what is written from the
// values reads back to the same values. The first six bytes give the screen (width, height, main
// window width); the rest is the file.
#include "FuzzInput.h"
#include "AnalyzerSettings.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace varnelta;

namespace {

using fuzzinput::require;
using fuzzinput::within;

int word(const uint8_t* p) { return (p[0] | (p[1] << 8)) & 0x1FFF; }  // 0 .. 8191 pixels

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    const TAnalyzerScreen screen{word(data), word(data + 2), word(data + 4)};
    const QByteArray text = fuzzinput::bytesOf(data, size, 6);

    const TAnalyzerExParam ex = parseAnalyzerExParam(text, screen);
    require(within(ex.deviceIndex, 0, 6) && within(ex.WindowFunc, 0, 4) && within(ex.Filter, 0, 1));
    require(within(ex.MinCmbIndex, 0, 6) && within(ex.MaxCmbIndex, 0, 6));
    const int right = screen.width - 20;
    require(ex.MainLeft == 0 || within(ex.MainLeft, 20 - screen.mainWidth, right));
    require(ex.FFTLeft == 0 || within(ex.FFTLeft, 20, right));
    require(ex.XYLeft == 0 || within(ex.XYLeft, 20, right));
    for (const int32_t top : {ex.MainTop, ex.FFTTop, ex.XYTop})
        require(top == 0 || within(top, 0, screen.height - 30));

    const QByteArray again = formatAnalyzerExParam(ex);
    require(again.startsWith("[Window state]\r\n") && again.endsWith("\r\n"));
    require(parseAnalyzerExParam(again, screen) == ex);
    return 0;
}
