// Feeds arbitrary bytes as a logger file left by a run that did not end (a name without extension
// in a program folder) to the recovery, and checks what must hold for every input: only a "DL"
// file whose end status is "IR" is recovered, it is then the same bytes under the ".dat" name
// without a last odd byte, with the samples the file holds, and the history file gains its line;
// anything else is left exactly as it was.
#include "FuzzInput.h"
#include "LoggerHistory.h"
#include "LoggerRecover.h"
#include "ScratchFiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <unistd.h>

using namespace varnelta;
using fuzzinput::require;

namespace {

struct Setup {
    fuzzscratch::ScratchDir dir;
    fuzzscratch::ScratchFile file{dir.file("run")};
    std::string dat = dir.file("run.dat");
    std::string history = dir.file("DLSYS.log");
    QString folder = QString::fromStdString(dir.path());
    QDateTime now{QDate(2024, 1, 2), QTime(3, 4, 5)};
};


constexpr int64_t kHeader = 72;

} // namespace

VARNELTA_FUZZ_SETUP(Setup)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup& s = fuzzinput::setup<Setup>();
    ::unlink(s.dat.c_str());
    ::unlink(s.history.c_str());
    const QByteArray bytes = s.file.takeInput(data, size);

    const bool looksUnfinished = isUnfinishedRecording(s.file.qpath());
    const TRecoverResult r = recoverRecording(s.file.qpath(), s.folder, s.now);
    require(r.msgId == 0 || r.msgId == kRecMsgNotUnfinished);
    require(looksUnfinished == (r.msgId == 0));
    if (r.msgId != 0) {
        require(fuzzscratch::readWhole(s.file.path()) == bytes);
        require(!fuzzscratch::exists(s.dat) && !fuzzscratch::exists(s.history));
        return 0;
    }
    const int64_t n = static_cast<int64_t>(size);
    require(n >= kHeader && bytes.startsWith("DL") && bytes.mid(70, 2) == "IR");
    require(r.path == QString::fromStdString(s.dat) && !fuzzscratch::exists(s.file.path()));
    const int64_t dataBytes = (n - kHeader) & ~int64_t{1};
    require(r.cutOddByte == ((n - kHeader) % 2 != 0));
    require(r.samples == dataBytes / 2);
    require(std::isfinite(r.durationSeconds) && r.durationSeconds >= 0);
    require(fuzzscratch::readWhole(s.dat) == bytes.left(kHeader + dataBytes));
    require(r.historyWritten);
    QStringList lines;
    require(decodeHistory(fuzzscratch::readWhole(s.history), &lines));
    require(lines.size() == 1 && lines[0].startsWith(QStringLiteral("run.dat,IR,")) &&
            lines[0].endsWith(QStringLiteral(",2024/01/02 03:04:05")));
    return 0;
}
