/*
 * Opens recorded files for the readers and does the arithmetic on their 2-byte records.
 * openRecordedFile asks chkFileReadLock about the path and then opens it; openRecordedFileShared
 * opens first and then checks and locks the descriptor itself. dataAreaLength gives the length
 * from which a reader derives the pair count that bounds readDataPairs.
 */
#include "RecordedData.h"

#include "FileLock.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnelta {

namespace {
constexpr int kMsgLocked = 732;
constexpr int kMsgNotFound = 734;
} // namespace

int64_t dataAreaLength(int64_t fileSize, int headerSize)
{
    // Behind a 26-byte header, 2,075 bytes leave 2,049, cut to 2,048.
    int64_t length = fileSize - headerSize;
    if (length > 0 && length % kRecordPairSize != 0)
        length -= 1;
    return length;
}

int openRecordedFile(const QString& path, QFile& file)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return kMsgNotFound;
    if (chkFileReadLock(path))
        return kMsgLocked;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return kMsgLocked;
    return 0;
}

int openRecordedFileShared(const QString& path, QFile& file)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK so that opening a FIFO does not wait for a writer; cleared again below.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? kMsgNotFound : kMsgLocked;
    struct stat st {};
    int refused = 0;
    // Asking the descriptor, not the path, makes the type check and the lock apply to the very
    // file that was opened.
    if (::fstat(fd, &st) != 0)
        refused = kMsgLocked;
    else if (S_ISDIR(st.st_mode))
        refused = kMsgNotFound;
    else if (!S_ISREG(st.st_mode) || ::flock(fd, LOCK_SH | LOCK_NB) != 0)
        refused = kMsgLocked;
    else {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
            refused = kMsgLocked;
    }
    // AutoCloseHandle hands the descriptor to file, so closing file also releases the lock.
    if (refused == 0
        && file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return 0;
    ::close(fd);
    // refused is still 0 here when only file.open() failed, which is reported as 732.
    return refused != 0 ? refused : kMsgLocked;
}

int64_t readDataPairs(QIODevice* dev, int headerSize, int64_t pairCount, int64_t first,
                      int64_t count, QByteArray* out)
{
    out->clear();
    if (!dev || first < 0 || count < 0)
        return -1;
    const int64_t available = pairCount - first;
    if (available <= 0 || count == 0)
        return 0;
    const int64_t n = qMin(count, available);
    if (!dev->seek(headerSize + first * kRecordPairSize))
        return -1;
    out->resize(static_cast<qsizetype>(n * kRecordPairSize));
    const int64_t got = dev->read(out->data(), out->size());
    if (got < 0) {
        out->clear();
        return -1;
    }
    // A read that ends inside a record loses the half: 2,047 bytes give 1,023 records.
    const int64_t pairs = got / kRecordPairSize;
    out->resize(static_cast<qsizetype>(pairs * kRecordPairSize));
    return pairs;
}

} // namespace varnelta
