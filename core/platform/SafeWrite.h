#pragma once
// Replacing a file without ever leaving it half written.

#include <QByteArray>
#include <QString>

namespace varnelta {

// Writes data to a temporary file in the target's folder and renames it over the target, so a
// failed write (full disk, I/O error) leaves the previous file whole. When the folder admits no
// new file but the target itself is writable, the target is rewritten in place. False with the
// reason in *error on failure.
bool writeFileReplacing(const QString& path, const QByteArray& data, QString* error = nullptr);

} // namespace varnelta
