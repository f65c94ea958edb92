// Scratch files for the fuzz targets whose reader takes a path: one folder per process, made once
// (under $VARNELTA_FUZZ_SCRATCH when set, else /dev/shm when it exists, so nothing touches a disk),
// and files in it rewritten in place for every input. A file the reader deleted or renamed away is
// made again at the next input.
#pragma once

#include "FuzzInput.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzzscratch {

using fuzzinput::require;

// The folder of this process, removed with its contents at exit.
class ScratchDir {
public:
    ScratchDir()
    {
        const char* given = std::getenv("VARNELTA_FUZZ_SCRATCH");
        const char* base = given && *given ? given : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string templ = std::string(base) + "/varnelta-fuzz-XXXXXX";
        if (!mkdtemp(templ.data()))
            std::abort();
        m_path = templ;
    }
    ~ScratchDir()
    {
        nftw(m_path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
             FTW_DEPTH | FTW_PHYS);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const char* name) const { return m_path + "/" + name; }
    QString qfile(const char* name) const { return QString::fromStdString(file(name)); }

private:
    std::string m_path;
};

// One file at a fixed path, kept open for writing; rewrite() replaces its contents. When the path
// no longer names the file held open (the reader removed or renamed it), it is created again.
class ScratchFile {
public:
    explicit ScratchFile(std::string path) : m_path(std::move(path)) { reopen(); }
    ~ScratchFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    void rewrite(const uint8_t* data, size_t size)
    {
        struct stat byPath {}, held {};
        if (::stat(m_path.c_str(), &byPath) != 0 || ::fstat(m_fd, &held) != 0 || byPath.st_ino != held.st_ino ||
            byPath.st_dev != held.st_dev)
            reopen();
        require(::ftruncate(m_fd, 0) == 0);
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(m_fd, data + done, size - done, static_cast<off_t>(done));
            require(n > 0);
            done += static_cast<size_t>(n);
        }
    }
    void rewrite(const QByteArray& bytes)
    {
        rewrite(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
    }
    // The input as the file's new contents; its bytes for the target's checks.
    QByteArray takeInput(const uint8_t* data, size_t size)
    {
        const QByteArray bytes = fuzzinput::bytesOf(data, size);
        rewrite(bytes);
        return bytes;
    }

    const std::string& path() const { return m_path; }
    QString qpath() const { return QString::fromStdString(m_path); }

private:
    void reopen()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        require(m_fd >= 0);
    }

    std::string m_path;
    int m_fd = -1;
};

// The whole contents of a file, or nothing when it cannot be read.
inline QByteArray readWhole(const std::string& path)
{
    QByteArray out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    ::close(fd);
    return out;
}

inline bool exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace fuzzscratch
