#include "FileHeld.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace locale_detail {

bool FileHeld(const QString& path, bool readOnlyIsFree)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: a pipe put where a file is expected must not stop the program
    constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = ::open(name.constData(), O_RDWR | kFlags);
    if (fd < 0 && readOnlyIsFree && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(name.constData(), O_RDONLY | kFlags);
    if (fd < 0)
        return true;
    bool held = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        held = errno == EWOULDBLOCK;  // a file system without locks cannot report a holder
    ::close(fd);                      // also releases the test lock
    return held;
}

}  // namespace locale_detail
