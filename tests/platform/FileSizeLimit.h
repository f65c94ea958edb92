// A full disk made to order: limits the size of every file this process writes (RLIMIT_FSIZE)
// for the lifetime of the object. A write that would take a file beyond the limit writes what
// fits and the next one fails with EFBIG (SIGXFSZ is ignored meanwhile, so the process goes on),
// as a disk that runs full does. Needs no root and no file system of its own. The limit is
// inherited by child processes: start them with applyInChild() instead to limit only them.
#pragma once

#include <csignal>

#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &m_old) != 0)
            return;
        rlimit lower = m_old;
        lower.rlim_cur = bytes;
        m_active = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~FileSizeLimit() { release(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Lifts the limit before the end of the scope.
    void release()
    {
        if (m_active)
            ::setrlimit(RLIMIT_FSIZE, &m_old);
        m_active = false;
        if (m_oldHandler != SIG_ERR)
            std::signal(SIGXFSZ, m_oldHandler);
        m_oldHandler = SIG_ERR;
    }
    bool active() const { return m_active; }

    // For a child process between fork and exec (async-signal-safe calls only).
    static void applyInChild(rlim_t bytes)
    {
        struct sigaction ign {};
        ign.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ign, nullptr);
        rlimit l{};
        if (::getrlimit(RLIMIT_FSIZE, &l) == 0) {
            l.rlim_cur = bytes;
            ::setrlimit(RLIMIT_FSIZE, &l);
        }
    }

private:
    rlimit m_old{};
    bool m_active = false;
    void (*m_oldHandler)(int) = SIG_ERR;
};
