// Checks of file permissions that root would bypass (root reads and writes anything): run as the
// unprivileged user "nobody" in a child process when the tests run as root, so that they test
// the permissions instead of passing whatever the code does.
#pragma once

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <functional>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace unprivileged {

constexpr uid_t kNobody = 65534;
constexpr int kNoUser = 77;  // exit code of a child that could not drop its privileges

inline bool isRoot() { return ::geteuid() == 0; }

// Gives `path` and everything below it to nobody, so that only the permission bits decide.
inline bool giveToNobody(const QString& path)
{
    auto own = [](const QString& p) {
        return ::chown(QFile::encodeName(p).constData(), kNobody, kNobody) == 0;
    };
    bool ok = own(path);
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ok = own(it.next()) && ok;
    return ok;
}

// Runs `check` without root's privileges: directly for an ordinary user, else as nobody in a
// child process after giving `folder` (and all in it) to nobody. 0 when the check held, 1 when
// it did not, kNoUser when there was no way to drop the privileges, anything else when the
// child died.
inline int runUnprivileged(const QString& folder, const std::function<bool()>& check)
{
    if (!isRoot())
        return check() ? 0 : 1;
    if (!giveToNobody(folder))
        return kNoUser;
    const pid_t pid = ::fork();
    if (pid < 0)
        return kNoUser;
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(kNoUser);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace unprivileged
