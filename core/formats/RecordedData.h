#pragma once
// The data area every recorded format shares ("DL", "PT"): one 2-byte record per sample point (the
// CH1 byte, then the CH2 byte) after a fixed-length header. Its length comes from the file size
// alone, and reads never go past it.

#include <QByteArray>
#include <QString>

#include <cstdint>

class QFile;
class QIODevice;

namespace varnelta {

// One record of the data area: the CH1 byte, then the CH2 byte.
inline constexpr int kRecordPairSize = 2;

// Length of the data area of a file of fileSize bytes behind a header of headerSize bytes: the
// rest of the file without a last odd byte (not a whole record). Negative when the file is
// shorter than its header.
int64_t dataAreaLength(int64_t fileSize, int headerSize);

// Opens path for a reader: read-only and unbuffered (every read asks the file itself, so a file
// that shrinks while open gives what is really left). Returns 0, or the refusal's message id:
// 734 when the file is missing (or a folder), 732 when another program holds it or it cannot be
// opened.
int openRecordedFile(const QString& path, QFile& file);

// Opens path for a reader that keeps it on display: a regular file only (a folder is "missing",
// a FIFO or device is refused with 732 without blocking), read-only, unbuffered, with a shared
// flock() held for as long as file stays open, so a program that writes the file under an
// exclusive lock refuses it and is refused by it. Needs no write access. Returns 0, 734 or 732.
int openRecordedFileShared(const QString& path, QFile& file);

// Reads up to count records starting at record index first of a data area of pairCount records
// behind a header of headerSize bytes into out (resized to what was read). Returns the records
// read: fewer than count at the end of the data, 0 at or beyond it; -1 when dev is null, first or
// count is negative, or the device fails. A file cut short since it was opened gives the whole
// records that are still there.
int64_t readDataPairs(QIODevice* dev, int headerSize, int64_t pairCount, int64_t first,
                      int64_t count, QByteArray* out);

} // namespace varnelta
