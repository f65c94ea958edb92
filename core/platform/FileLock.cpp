/*
 * Tests and holds flock() locks without ever waiting for one. openLocked() does the opening and
 * locking for both uses: the test functions close the descriptor at once, while HeldFile keeps it,
 * because the lock lasts as long as the open file. A test result therefore describes only that
 * moment, and another program may take the lock right after it.
 */
#include "FileLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

namespace varnelta {

namespace {

// Opens path and takes the lock without waiting; -1 on failure, with the failing call's errno in
// *err (EWOULDBLOCK: another open file holds the lock; 0 for an empty name).
int openLocked(const QString& path, int flags, mode_t perms, int lockOp = LOCK_EX, int* err = nullptr)
{
    const QByteArray native = path.toLocal8Bit();
    if (native.isEmpty()) {
        if (err)
            *err = 0;
        return -1;
    }
    int fd;
    do {
        // O_CLOEXEC keeps a program started from this one from inheriting the descriptor, which
        // would keep the lock alive after it is closed here.
        fd = ::open(native.constData(), flags | O_CLOEXEC, perms);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (err)
            *err = errno;
        return -1;
    }
    int rc;
    do {
        rc = ::flock(fd, lockOp | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved before close(), which may overwrite errno.
        if (err)
            *err = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

FileLockState fileLockState(const QString& path, int mode, QString* reason)
{
    int err = 0;
    // The permissions matter only when mode 1 creates the file, and the process's umask reduces
    // them.
    const int fd = openLocked(path, mode == 1 ? (O_RDWR | O_CREAT) : O_RDWR, 0666, LOCK_EX, &err);
    if (fd >= 0) {
        ::close(fd);  // closing the only descriptor drops the lock
        return FileLockState::Free;
    }
    if (reason)
        *reason = err ? QString::fromLocal8Bit(std::strerror(err)) : QStringLiteral("no file name");
    return err == EWOULDBLOCK ? FileLockState::Held : FileLockState::OpenFailed;
}

bool chkFileLock(const QString& path, int mode)
{
    return fileLockState(path, mode) != FileLockState::Free;
}

bool chkFileReadLock(const QString& path)
{
    // A shared lock lets several readers test at the same moment without refusing each other, yet
    // still fails against the exclusive lock of a HeldFile.
    const int fd = openLocked(path, O_RDONLY, 0, LOCK_SH);
    if (fd < 0)
        return true;
    ::close(fd);
    return false;
}

HeldFile::HeldFile(const QString& path) { hold(path); }

HeldFile::~HeldFile() { release(); }

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
HeldFile::HeldFile(HeldFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path))
{
}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

bool HeldFile::hold(const QString& path)
{
    // Must come first: a second open of the same file would be refused by the lock this object
    // already has. After a failed call nothing is held.
    release();
    const int fd = openLocked(path, O_RDONLY, 0);
    if (fd < 0)
        return false;
    m_fd = fd;
    m_path = path;
    return true;
}

void HeldFile::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_path.clear();
}

} // namespace varnelta
