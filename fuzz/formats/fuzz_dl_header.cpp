// Feeds arbitrary bytes to the logger data file reader as a whole file and checks what must hold
// for every input: a file that opens has a sane data area, every header value lies within its
// check, reads never go past the data, and a header that is written again reads back the same.
#include "FuzzInput.h"
#include "DataAreaChecks.h"
#include "DlFile.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace varnelta;

using fuzzinput::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzinput::bytesOf(data, size);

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
    DlReader reader;
    const DlOpenResult r = fuzzchecks::checkDataArea(reader, buf, bytes, kDlHeaderSize, kDlScreenBytes);
    if (r.msgId == 0)
        require(isDlPlayableStatus(reader.param().strMesStop));
    return 0;
}
