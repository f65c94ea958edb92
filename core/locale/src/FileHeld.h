// Private lock test of the message table. core/platform has the program-wide chkFileLock; this
// small one keeps the message table free of other libraries.
#pragma once

#include <QString>

namespace locale_detail {

// True when the file cannot be opened for reading and writing, or another process holds an
// exclusive lock on it. With readOnlyIsFree, a file that may only be read counts as free as long
// as no one holds it.
bool FileHeld(const QString& path, bool readOnlyIsFree);

}  // namespace locale_detail
