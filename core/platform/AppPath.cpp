/*
 * Finds the folder a program keeps its files in, along with the executable's folder and the
 * installed data folder, and tests whether a folder can be written. The choice falls through from
 * the command line to the environment and then to the kind of installation, with an empty result
 * at one stage meaning "try the next". homeOptionValue() and stripHomeOption() read the same
 * option separately, so a change to its syntax has to be made in both.
 */
#include "AppPath.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtGlobal>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef VARNELTA_BIN_TO_DATADIR
#define VARNELTA_BIN_TO_DATADIR "../share/varnelta"
#endif

namespace varnelta {

namespace {

const QString kHomeOption = QStringLiteral("--home");

// Finds the value of --home in args (skipping argv[0]); null string when absent.
QString homeOptionValue(const QStringList& args)
{
    QString value;
    for (int i = 1; i < args.size(); ++i) {
        // The last option wins. A "--home" with nothing after it changes nothing, while "--home="
        // sets an empty value, which the caller treats as no option.
        const QString& a = args.at(i);
        if (a == kHomeOption) {
            if (i + 1 < args.size())
                value = args.at(i + 1);
            // Steps over the value, so a folder name that looks like an option is not read as one.
            ++i;
        } else if (a.startsWith(kHomeOption + QLatin1Char('='))) {
            value = a.mid(kHomeOption.size() + 1);
        }
    }
    return value;
}

} // namespace

QString withTrailingSlash(const QString& dir)
{
    QString d = dir;
    // Stops at one character so that the root "/" survives; "/a//" becomes "/a/". An empty name
    // also becomes "/".
    while (d.size() > 1 && d.endsWith(QLatin1Char('/')))
        d.chop(1);
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}

QString executableDir()
{
    std::error_code ec;
    // The link names the real executable even when the program was started through a symbolic
    // link. The current folder stands in if it cannot be read.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return withTrailingSlash(QDir::currentPath());
    return withTrailingSlash(QString::fromStdString(exe.parent_path().string()));
}

QString installedDataDir(const QString& exeDir)
{
    // The relative part is resolved as text: "/usr/bin/" gives "/usr/share/varnelta".
    const QString dir = QDir::cleanPath(withTrailingSlash(exeDir) + QStringLiteral(VARNELTA_BIN_TO_DATADIR));
    return QFileInfo(dir).isDir() ? withTrailingSlash(dir) : QString();
}

QString userProgramDir()
{
    QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return withTrailingSlash(QDir::cleanPath(config + QStringLiteral("/varnelta")));
}

QString resolveAppPath(const QStringList& args, const QString& exeDir)
{
    QString dir = homeOptionValue(args);
    if (dir.isEmpty()) {
        const char* env = std::getenv("VARNELTA_HOME");
        if (env && *env)
            dir = QString::fromLocal8Bit(env);
    }
    if (dir.isEmpty())
        dir = installedDataDir(exeDir).isEmpty() ? exeDir : userProgramDir();
    // A relative folder is under the current one, also one whose name starts with ":" (which
    // QDir would take for a built-in resource path).
    if (!dir.startsWith(QLatin1Char('/')))
        dir = QDir::currentPath() + QLatin1Char('/') + dir;
    return withTrailingSlash(QDir::cleanPath(dir));
}

QString initAppPath(const QStringList& args)
{
    const QString path = resolveAppPath(args, executableDir());
    QDir().mkpath(path);
    return path;
}

QStringList stripHomeOption(const QStringList& args)
{
    QStringList out;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // Index 0 is the program name and is kept whatever it says. The option's value goes with
        // it.
        if (i > 0 && a == kHomeOption) {
            ++i;
            continue;
        }
        if (i > 0 && a.startsWith(kHomeOption + QLatin1Char('=')))
            continue;
        out << a;
    }
    return out;
}

bool isFolderWritable(const QString& dir)
{
    QTemporaryFile probe(withTrailingSlash(dir) + QStringLiteral(".writetest-XXXXXX"));
    if (!probe.open())
        return false;
    // The flush pushes the byte out of Qt's buffer, so a write error such as a full disk shows
    // here.
    const bool wrote = probe.write("0", 1) == 1 && probe.flush();
    probe.close();
    return wrote && probe.remove();
}

} // namespace varnelta
