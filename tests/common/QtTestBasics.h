// What the tests that drive threads and files through Qt need around their checks: the program's
// QCoreApplication (made once, for event loops and queued calls), a file's whole contents, a small
// file written in one go and the files a folder holds.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <string>

namespace test_basics {

// Makes the program's QCoreApplication unless there is one, under the program's own name.
inline void ensureCoreApplication()
{
    if (QCoreApplication::instance())
        return;
    static std::string arg0;
    arg0 = program_invocation_short_name;
    static char* argv[] = {arg0.data(), nullptr};
    static int argc = 1;
    new QCoreApplication(argc, argv);
}

// The whole file, or nothing when it cannot be read.
inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes `bytes` as the whole file; false when it could not be opened or written.
inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The files in `folder`, hidden ones too, by name.
inline QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace test_basics
