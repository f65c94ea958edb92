#include "FileLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

namespace varnelta {

namespace {

int openLocked(const QString& path, int flags, mode_t perms, int lockOp = LOCK_EX)
{
    const QByteArray native = path.toLocal8Bit();
    if (native.isEmpty())
        return -1;
    int fd;
    do {
        fd = ::open(native.constData(), flags | O_CLOEXEC, perms);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    int rc;
    do {
        rc = ::flock(fd, lockOp | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

FileLockState fileLockState(const QString& path, int mode, QString* reason)
{
    const QByteArray native = path.toLocal8Bit();
    if (native.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("no file name");
        return FileLockState::OpenFailed;
    }
    const int flags = mode == 1 ? (O_RDWR | O_CREAT) : O_RDWR;
    int fd;
    do {
        fd = ::open(native.constData(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(errno));
        return FileLockState::OpenFailed;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    const int err = errno;
    ::close(fd);
    if (rc != 0) {
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(err));
        return err == EWOULDBLOCK ? FileLockState::Held : FileLockState::OpenFailed;
    }
    return FileLockState::Free;
}

bool chkFileLock(const QString& path, int mode)
{
    const int flags = mode == 1 ? (O_RDWR | O_CREAT) : O_RDWR;
    const int fd = openLocked(path, flags, 0666);
    if (fd < 0)
        return true;
    ::close(fd); // closing the only descriptor drops the lock
    return false;
}

bool chkFileReadLock(const QString& path)
{
    const int fd = openLocked(path, O_RDONLY, 0, LOCK_SH);
    if (fd < 0)
        return true;
    ::close(fd);
    return false;
}

HeldFile::HeldFile(const QString& path) { hold(path); }

HeldFile::~HeldFile() { release(); }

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
