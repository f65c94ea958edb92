#pragma once
// File-lock test and held files.
//
// A program keeps an exclusive flock() on every file it holds open (settings file, data file being
// written) through a HeldFile. chkFileLock() tries to open a file and take that lock without
// waiting, so it reports a file that another of our programs holds, or one that cannot be opened.
// flock() locks belong to an open file: a program that holds a file through a HeldFile must
// release it before it tests or rewrites that file itself.

#include <QString>

namespace varnelta {

// True when the file cannot be used: the open fails or another open file holds its lock.
// mode 0: open an existing file for reading and writing (a missing file gives true).
// mode 1: create the file when it does not exist. An existing file is not emptied (the writers
//         replace it completely), so testing a file never loses its contents.
// The file is closed again at once.
bool chkFileLock(const QString& path, int mode);

// The same test, telling a file another open file holds (Held) from one that cannot be opened or
// created at all (OpenFailed: a missing folder, no permission, a directory); *reason gets the
// system's words for either.
enum class FileLockState { Free, Held, OpenFailed };
FileLockState fileLockState(const QString& path, int mode, QString* reason = nullptr);

// True when the file cannot be opened for reading or another open file holds its lock (the
// reading side of the test: a file another program is writing through a HeldFile is refused).
bool chkFileReadLock(const QString& path);

// Keeps an exclusive flock() on a file for as long as the object lives (or until release()).
class HeldFile {
public:
    HeldFile() = default;
    // Holds path at once; check isHeld().
    explicit HeldFile(const QString& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&& other) noexcept;

    // Opens an existing file read-only and takes the lock without waiting. False when the file is
    // missing, cannot be opened or is held elsewhere; a file held before is released first.
    bool hold(const QString& path);
    void release();
    bool isHeld() const { return m_fd >= 0; }
    const QString& path() const { return m_path; }

private:
    int m_fd = -1;
    QString m_path;
};

} // namespace varnelta
