/*
 * Runs an export as a chain of steps, each able to end it with its own status: waveform check,
 * bytes built in memory, probe of an existing target, replacement of the file.
 */
#include "OutputFile.h"

#include "FileLock.h"
#include "SafeWrite.h"

#include <QFileInfo>

namespace varnelta::output_detail {

TOutputResult writeExport(const QString& path, bool waveReceived, int lockedMsgId,
                          const MakeBytes& make)
{
    TOutputResult r;
    r.path = path;
    if (!waveReceived) {
        r.status = OutputStatus::NoWaveform;
        r.error = QStringLiteral("no waveform has been received");
        return r;
    }
    QByteArray bytes;
    if (!make(&bytes, &r.error)) {
        r.status = OutputStatus::Refused;
        return r;
    }
    const QFileInfo info(path);
    // A link whose target is missing fails exists(), so isSymLink() sends it to the probe too.
    if (info.exists() || info.isSymLink()) {
        // Mode 0 opens the existing file without emptying it: the test never touches the data.
        QString reason;
        // The folder test comes first, so a folder skips the lock probe.
        if (info.isDir() || fileLockState(path, 0, &reason) != FileLockState::Free) {
            r.status = OutputStatus::Locked;
            r.msgId = lockedMsgId;
            r.error = info.isDir() ? QStringLiteral("%1 is a folder").arg(path) : reason;
            return r;
        }
    }
    if (!writeFileReplacing(path, bytes, &r.error)) {
        r.status = OutputStatus::WriteFailed;
        return r;
    }
    r.status = OutputStatus::Written;
    return r;
}

} // namespace varnelta::output_detail
