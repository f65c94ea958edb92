#include "SafeWrite.h"

#include <QSaveFile>

namespace varnelta {

bool writeFileReplacing(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace varnelta
