#include "OutputFile.h"

#include "FileLock.h"
#include "SafeWrite.h"

#include <QFileInfo>

namespace varnelta::output_detail {

TOutputResult checkTarget(const QString& path, int lockedMsgId)
{
    TOutputResult r;
    r.path = path;
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        // Mode 0 opens the existing file without emptying it: the test never touches the data.
        QString reason;
        if (info.isDir() || fileLockState(path, 0, &reason) != FileLockState::Free) {
            r.status = OutputStatus::Locked;
            r.msgId = lockedMsgId;
            r.error = info.isDir() ? QStringLiteral("%1 is a folder").arg(path) : reason;
            return r;
        }
    }
    r.status = OutputStatus::Written;
    return r;
}

TOutputResult writeTarget(const QString& path, const QByteArray& data)
{
    TOutputResult r;
    r.path = path;
    if (!writeFileReplacing(path, data, &r.error)) {
        r.status = OutputStatus::WriteFailed;
        return r;
    }
    r.status = OutputStatus::Written;
    return r;
}

} // namespace varnelta::output_detail
