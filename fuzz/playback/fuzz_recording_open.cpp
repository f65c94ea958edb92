// Feeds arbitrary bytes as a file on disk to the analyzers' open of a recording, once as the Data
// Analyzer opens it ("DL" or "PT") and once as the Point Detector opens a point-data file ("OS"),
// and checks what must hold for every input: the open gives one of its refusals or a file whose
// data area is the file after its header without a last odd byte, screens and block reads give
// exactly the file's bytes (zeros after the end of a screen) and never go past the data area, and
// the read-out texts and time axis of an open file are sound.
#include "FuzzInput.h"
#include "AnalyzerRecording.h"
#include "ScratchFiles.h"
#include "locale/TLocale.h"

#include <QByteArray>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

using namespace varnelta;
using fuzzinput::require;

namespace {

struct Setup {
    fuzzscratch::ScratchDir dir;
    fuzzscratch::ScratchFile file{dir.file("recording")};
    TLocale analyzer{TProgramKind::Analyzer};
    TLocale pointDetector{TProgramKind::PointDetector};
    Setup()
    {
        analyzer.SetLangTable();
        pointDetector.SetLangTable();
    }
};


// The screen and block reads against the file's own bytes at the data area's start.
void checkReads(const TAnalyzerRecording& rec, const QByteArray& bytes, int header, uint8_t pick)
{
    const int64_t length = rec.dataLength();
    const int64_t offsets[] = {0, 1, length / 2, length - 1, length, length + 3, int64_t{pick} * 7};
    TScreenBytes screen;
    for (const int64_t at : offsets) {
        screen.fill(0xA5);
        const int64_t n = rec.readScreen(at, screen);
        const int64_t from = at - (at % 2);
        const int64_t expected = std::clamp<int64_t>(length - from, 0, kAnalyzerScreenBytes);
        require(n == expected);
        for (int64_t i = 0; i < kAnalyzerScreenBytes; ++i) {
            const uint8_t want = i < n ? static_cast<uint8_t>(bytes[static_cast<qsizetype>(header + from + i)]) : 0;
            require(screen[static_cast<size_t>(i)] == want);
        }
    }
    std::array<uint8_t, 96> block;
    for (const int64_t at : offsets) {
        const int64_t n = rec.readData(at, block.data(), int64_t{block.size()});
        require(n == std::clamp<int64_t>(length - at, 0, int64_t{block.size()}));
        require(n == 0 || std::memcmp(block.data(), bytes.constData() + header + at, static_cast<size_t>(n)) == 0);
    }
    require(rec.readData(-1, block.data(), 1) == -1 && rec.readData(0, block.data(), -1) == -1);
}

void checkOpen(TAnalyzerRecording& rec, const QString& path, const QByteArray& bytes, RecordingSource source,
               const TLocale& locale, uint8_t pick)
{
    const TRecordingOpenResult r = rec.open(path, source);
    require(r.msgId == kAnaMsgNone || r.msgId == kAnaMsgNotPlayable || r.msgId == kAnaMsgIllegal ||
            r.msgId == kAnaMsgEmpty);
    require(rec.isOpen() == (r.msgId == kAnaMsgNone));
    require(r.failedField.isEmpty() || r.msgId == kAnaMsgIllegal);
    if (r.msgId != kAnaMsgNone) {
        TScreenBytes screen;
        require(rec.readScreen(0, screen) == -1);
        return;
    }
    const bool pointData = source == RecordingSource::PointData;
    const QByteArray kind = bytes.left(2);
    require(pointData ? kind == "OS" : (kind == "DL" || kind == "PT"));
    require(rec.isPointData() == pointData);
    const int header = kind == "DL" ? 72 : 26;
    require(rec.headerLength() == header);
    const int64_t length = rec.dataLength();
    require(length > 0 && length == ((bytes.size() - header) & ~int64_t{1}));
    require(r.shortData == (!pointData && length <= kAnalyzerScreenBytes));

    require(rec.samplePeriodUs() > 0 && std::isfinite(rec.samplePeriodUs()) && rec.sampleRateHz() > 0);
    require(std::isfinite(rec.axisDurationUs()) && rec.axisDurationUs() >= 0);
    for (int ch = 0; ch < 2; ++ch) {
        require(rec.rangeIndex(ch) >= 0 && rec.rangeIndex(ch) < 8);
        require(rec.offset(ch) >= -12 && rec.offset(ch) <= 255);   // knob tops 0 .. 267, kept minus 12
        require(rec.probeIndex(ch) >= 0 && rec.probeIndex(ch) < 3);
    }
    const int sensor = pick % 9 - 1;   // -1 .. 7: one outside the list at each end
    const int used = rec.effectiveSensor(sensor);
    require(used >= 0 && used <= 6 && (!rec.probeLocked() || used == 0));
    const THeaderInfo info = rec.headerInfo(sensor, locale);
    require(info.lblHdrMesTime == info.lblTime[8]);
    for (const QString& t : info.lblTime)
        require(!t.isEmpty());
    checkReads(rec, bytes, header, pick);
}

} // namespace

VARNELTA_FUZZ_SETUP(Setup)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup& s = fuzzinput::setup<Setup>();
    const QByteArray bytes = s.file.takeInput(data, size);
    const uint8_t pick = size > 0 ? data[size - 1] : 0;
    TAnalyzerRecording rec;
    checkOpen(rec, s.file.qpath(), bytes, RecordingSource::Recorded, s.analyzer, pick);
    checkOpen(rec, s.file.qpath(), bytes, RecordingSource::PointData, s.pointDetector, pick);
    return 0;
}
