// Feeds arbitrary bytes to the reader of the logger's history file "DLSYS.log", as bytes and as
// the file in a program folder, and checks what must hold for every input: only UTF-16 LE text
// with its byte-order mark (or an empty file) reads, the lines hold no line break, lines written
// read back the same, a file that read is kept with one more line after an append and a save, and
// a file that did not read is never overwritten.
#include "FuzzInput.h"
#include "LoggerHistory.h"
#include "ScratchFiles.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>

using namespace varnelta;
using fuzzinput::require;

namespace {

struct Setup {
    fuzzscratch::ScratchDir dir;
    fuzzscratch::ScratchFile file{dir.file("DLSYS.log")};
};


} // namespace

VARNELTA_FUZZ_SETUP(Setup)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup& s = fuzzinput::setup<Setup>();
    const QByteArray bytes = fuzzinput::bytesOf(data, size);

    QStringList lines;
    const bool text = decodeHistory(bytes, &lines);
    const bool utf16 = size == 0 || (size % 2 == 0 && data[0] == 0xFF && data[1] == 0xFE);
    require(text == utf16);
    if (!text)
        require(lines.isEmpty());
    qsizetype chars = 0;
    for (const QString& l : lines) {
        require(!l.contains(QLatin1Char('\n')));
        chars += l.size();
    }
    require(size == 0 || chars <= qsizetype(size - 2) / 2);
    if (text) {
        QStringList back;
        require(decodeHistory(encodeHistory(lines), &back) && back == lines);
    }

    // The file in its folder: load, append, save.
    s.file.rewrite(data, size);
    THistoryFile history(s.file.qpath());
    require(history.load() == text);
    const QString line = QStringLiteral("run.dat,OK,0,1000,1000,2000,2000,0,2024/01/02 03:04:05");
    history.append(line);
    const bool saved = history.save();
    const QByteArray after = fuzzscratch::readWhole(s.file.path());
    if (!text) {
        require(!saved && after == bytes);
        return 0;
    }
    require(saved);
    QStringList kept;
    require(decodeHistory(after, &kept));
    QStringList expected = lines;
    expected.append(line);
    while (expected.size() > kHistoryMaxLines)
        expected.removeFirst();
    require(kept == expected);
    return 0;
}
