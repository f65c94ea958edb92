// Feeds arbitrary bytes to the point-data file reader as a whole file and checks what must hold
// for every input: a file that opens has a sane data area and its screen is the data area's first
// records (zeros after its end), and a header that is written again reads back the same. (The
// field checks themselves are the pre-trigger header's, fuzzed with it.)
#include "FuzzInput.h"
#include "OsFile.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace varnelta;

namespace {

using fuzzinput::require;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzinput::bytesOf(data, size);

    if (bytes.size() >= kOsHeaderSize) {
        TPreTPARAM rec;
        if (parsePtHeader(bytes.constData(), &rec) == PtField::None) {
            // What the writer accepts of it is written under "OS" and reads back the same.
            QByteArray again;
            if (formatOsHeader(rec, &again).ok) {
                require(again.size() == kOsHeaderSize && again.startsWith("OS"));
                TPreTPARAM back;
                require(parsePtHeader(again.constData(), &back) == PtField::None);
                TPreTPARAM expected = rec;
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
