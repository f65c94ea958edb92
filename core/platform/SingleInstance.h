#pragma once
// Single-instance guard by mutex name.
//
// Programs that must not run twice (or that exclude each other, like the main program and the
// maintenance tool, which share one name) take a lock named after their mutex name. The lock is a
// QLockFile in the user's runtime folder (XDG_RUNTIME_DIR; VARNELTA_RUNTIME_DIR overrides it, so
// tests can use a folder of their own). The lock goes with the process: it is released when the
// guard is destroyed, and a lock left behind by a crashed process is found stale and taken over.

#include <QString>

#include <memory>

class QLockFile;

namespace varnelta {

// The name the programs that open the unit share (the main program, the maintenance tool and the
// command-line tool exclude each other).
inline constexpr const char* kUnitMutexName = "ZELK72P HOBRIN TALVE";

class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const QString& mutexName);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // Takes the lock without waiting. False when another live process holds the name
    // (or the lock file cannot be created).
    bool tryAcquire();
    bool isAcquired() const { return m_acquired; }
    void release();

    // Path of the lock file used for a mutex name.
    static QString lockFilePath(const QString& mutexName);

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};

} // namespace varnelta
