/*
 * Decides from name, lock, length and header whether a recording was left without its proper end,
 * and finishes such a file in place. Both public functions rest on the same examination, whose
 * zero message id means recoverable. Recovery then takes the lock, cuts an odd byte, renames and
 * releases, in that order, and derives the sample figures and the history line from the header and
 * the corrected length.
 */
#include "LoggerRecover.h"

#include "DlFile.h"
#include "FileLock.h"
#include "LoggerHistory.h"
#include "LoggerRun.h"
#include "LoggerSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace varnelta {

namespace {

struct TUnfinished {
    int msgId = 0;
    ZELK72PARAM header;
    int64_t size = 0;
};

TUnfinished examine(const QString& path)
{
    TUnfinished u;
    const QFileInfo fi(path);
    if (!fi.exists() || fi.isDir()) {
        u.msgId = kRecMsgNotFound;
        return u;
    }
    // A run still in progress also shows "IR" and no extension, so the lock is what tells it from
    // an abandoned file.
    if (fileLockState(path, 0) == FileLockState::Held) {
        u.msgId = kRecMsgHeld;
        return u;
    }
    QFile f(path);
    if (!fi.isFile() || !f.open(QIODevice::ReadOnly)) {
        u.msgId = kRecMsgNotUnfinished;
        return u;
    }
    u.size = f.size();
    const QByteArray head = f.read(kDlHeaderSize);
    // Counted after the header: 7 data bytes are odd, 6 are not. A name with an extension passes
    // only when odd, so a file already recovered is not accepted again.
    const bool odd = (u.size - kDlHeaderSize) % 2 != 0;
    // The header check leaves the kind code to the reader: another kind is no logger file.
    if (head.size() != kDlHeaderSize || !head.startsWith("DL")
        || parseDlHeader(head.constData(), &u.header) != DlField::None || u.header.strMesStop != "IR"
        || (!fi.suffix().isEmpty() && !odd))
        u.msgId = kRecMsgNotUnfinished;
    return u;
}

// Measurement time in ms of a header (0 without one: the stop-trigger patterns).
int64_t measTimeMs(const ZELK72PARAM& h)
{
    static constexpr int64_t kUnitMs[] = {1, 1000, 60000, 3600000};
    if (h.MesUnitCode < 0 || h.MesUnitCode > 3)
        return 0;
    // For example, MesTime 5 with unit code 2 gives 5 * 60000 = 300000 ms.
    return h.MesTime * kUnitMs[h.MesUnitCode];
}

}  // namespace

bool isUnfinishedRecording(const QString& path)
{
    return examine(path).msgId == 0;
}

TRecoverResult recoverRecording(const QString& path, const QString& appPath, const QDateTime& now)
{
    TRecoverResult r;
    const TUnfinished u = examine(path);
    if (u.msgId != 0) {
        r.msgId = u.msgId;
        return r;
    }
    const QFileInfo fi(path);
    const QString target = fi.suffix().isEmpty() ? path + QStringLiteral(".dat") : path;
    // Tested before the lock and the cut, so a taken name leaves the source file as it was.
    if (target != path && QFileInfo::exists(target)) {
        r.msgId = kRecMsgNameTaken;
        return r;
    }

    // Held while it changes, so that no analyzer opens it half done.
    HeldFile hold;
    if (!hold.hold(path)) {
        r.msgId = kRecMsgHeld;
        return r;
    }
    int64_t size = u.size;
    // If the rename below fails after this cut, the file still has no extension and "IR", so a
    // later attempt accepts it.
    if ((size - kDlHeaderSize) % 2 != 0) {
        QFile f(path);
        if (!f.resize(size - 1)) {
            r.msgId = kRecMsgNotChanged;
            r.detail = f.errorString();
            return r;
        }
        --size;
        r.cutOddByte = true;
    }
    if (target != path) {
        // Never over a file that appeared meanwhile.
        if (::renameat2(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD,
                        QFile::encodeName(target).constData(), RENAME_NOREPLACE) != 0) {
            r.msgId = errno == EEXIST ? kRecMsgNameTaken : kRecMsgNotChanged;
            r.detail = QString::fromLocal8Bit(std::strerror(errno));
            return r;
        }
    }
    hold.release();

    const ZELK72PARAM& h = u.header;
    const int64_t bytes = size - kDlHeaderSize;
    r.path = target;
    // Two bytes make one sample per channel: 6 data bytes give 3 samples.
    r.samples = bytes / 2;
    const double periodUs = dlSamplePeriodUs(h.SampleTime);
    r.durationSeconds = static_cast<double>(r.samples) * periodUs / 1e6;

    if (!appPath.isEmpty()) {
        const int measPat = measPatOf(h.TrigSetting, false);
        const int64_t measMs = measTimeMs(h);
        // Both counts are per channel, hence the doubling to compare with bytes.
        const int64_t expected = measPat > kMeasPatStart ? 2 * int64_t{logStopTriggerSampleLimit(h.SampleTime)}
                                                         : 2 * logSamplesForMs(h.SampleTime, measMs);
        const auto elapsedMs = static_cast<int64_t>(std::llround(static_cast<double>(r.samples) * periodUs / 1000.0));
        THistoryFile history(QDir(appPath).filePath(QStringLiteral("DLSYS.log")));
        history.load();
        history.append(historyLine(QFileInfo(target).fileName(), "IR", measPat, measMs, elapsedMs, bytes, expected, 0,
                                   now));
        // A failed save shows only in historyWritten; msgId stays 0 because the file itself is
        // recovered.
        r.historyWritten = history.save();
    }
    return r;
}

}  // namespace varnelta
