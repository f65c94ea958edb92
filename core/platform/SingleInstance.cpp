#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <cstdlib>

namespace varnelta {

namespace {

QString runtimeDir()
{
    const char* env = std::getenv("VARNELTA_RUNTIME_DIR");
    if (env && *env)
        return QString::fromLocal8Bit(env);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

} // namespace

QString SingleInstanceGuard::lockFilePath(const QString& mutexName)
{
    // Mutex names contain spaces and may contain any character: keep the letters and digits for
    // readability and add a hash of the full name so different names never share a file.
    QString readable;
    for (const QChar c : mutexName) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            readable += c;
        else if (!readable.endsWith(QLatin1Char('_')))
            readable += QLatin1Char('_');
    }
    const QByteArray hash =
        QCryptographicHash::hash(mutexName.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QDir(runtimeDir()).filePath(QStringLiteral("varnelta-%1-%2.lock")
                                           .arg(readable.left(48), QString::fromLatin1(hash)));
}

SingleInstanceGuard::SingleInstanceGuard(const QString& mutexName)
    : m_lock(std::make_unique<QLockFile>(lockFilePath(mutexName)))
{
    // No age limit: a live holder keeps its lock however long it runs; only a lock whose process
    // has gone is stale.
    m_lock->setStaleLockTime(0);
}

SingleInstanceGuard::~SingleInstanceGuard() { release(); }

bool SingleInstanceGuard::tryAcquire()
{
    if (m_acquired)
        return true;
    QDir().mkpath(QFileInfo(m_lock->fileName()).absolutePath());
    m_acquired = m_lock->tryLock(0);
    return m_acquired;
}

void SingleInstanceGuard::release()
{
    if (m_acquired) {
        m_lock->unlock();
        m_acquired = false;
    }
}

} // namespace varnelta
