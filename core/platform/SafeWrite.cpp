#include "SafeWrite.h"

#include <QSaveFile>

namespace varnelta {

bool writeFileReplacing(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    // The data sits in the device's buffer until flushed; commit() does not notice when that
    // flush fails (full disk, file-size limit), so flush first and check it.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush()
        || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace varnelta
