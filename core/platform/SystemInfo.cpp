/*
 * Answers separate questions about the machine, the command line and the build, each function
 * working without shared state. Environment variables are read again at each call, and a set but
 * empty one counts as unset.
 */
#include "SystemInfo.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

namespace varnelta {

int cpuCount()
{
    const char* env = std::getenv("NUMBER_OF_PROCESSORS");
    if (env && *env) {
        bool ok = false;
        // Spaces around the number are accepted, so " 8 " gives 8; "0", "-2" and "four" fall
        // through to the hardware count.
        const int n = QString::fromLocal8Bit(env).trimmed().toInt(&ok);
        if (ok && n > 0)
            return n;
    }
    const unsigned hw = std::thread::hardware_concurrency();
    // The library returns 0 when it cannot tell.
    return hw > 0 ? static_cast<int>(hw) : 1;
}

std::optional<std::uint64_t> freeDiskSpace(const QString& path)
{
    std::error_code ec;
    const auto info = std::filesystem::space(std::filesystem::path(path.toStdString()), ec);
    // Uses the space open to ordinary users, which can be less than the total free space. The
    // library marks an unknown figure with -1.
    if (ec || info.available == static_cast<std::uintmax_t>(-1))
        return std::nullopt;
    return static_cast<std::uint64_t>(info.available);
}

QString superUserSwitch()
{
    const char* env = std::getenv("VARNELTA_SUPERUSER_SWITCH");
    if (env && *env)
        return QString::fromLocal8Bit(env);
    return QStringLiteral("-pkYoz");
}

bool isSuperUserArg(const QStringList& args)
{
    return args.size() > 1 && args.at(1) == superUserSwitch();
}

QString versionNumberText()
{
#if defined(VARNELTA_VERSION_MAJOR) && defined(VARNELTA_VERSION_MINOR) && defined(VARNELTA_VERSION_PATCH)
    // The "+ 0" makes each macro an integer expression, which also compiles when the macro is
    // defined as nothing.
    return QStringLiteral("%1.%2.%3")
        .arg(VARNELTA_VERSION_MAJOR + 0)
        .arg(VARNELTA_VERSION_MINOR + 0)
        .arg(VARNELTA_VERSION_PATCH + 0);
#else
    return QString();
#endif
}

QString versionText(const QString& numbers)
{
    return QStringLiteral("Version ") + (numbers.isEmpty() ? QStringLiteral("0.0.1") : numbers);
}

QString versionText() { return versionText(versionNumberText()); }

bool asksForVersion(int argc, const char* const* argv)
{
    // Works on the plain argument array, so it can run before a Qt application object exists.
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "--version") == 0)
            return true;
    return false;
}

QString versionLine(const QString& program)
{
    return program + QLatin1Char(' ') + versionNumberText();
}

} // namespace varnelta
