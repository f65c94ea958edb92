#pragma once
// Processor count, free disk space, operating-system class, super-user switch and version text.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace varnelta {

// Number of processors: the environment variable NUMBER_OF_PROCESSORS when it holds a positive
// integer, else std::thread::hardware_concurrency(), at least 1.
int cpuCount();

// Free bytes available to this user on the file system holding path (std::filesystem::space);
// nullopt when it cannot be determined.
std::optional<std::uint64_t> freeDiskSpace(const QString& path);

// Operating-system class of the program: always 2 on this platform.
constexpr int kOsKind = 2;

// The super-user switch text: VARNELTA_SUPERUSER_SWITCH when set and not empty, else "-pkYoz".
QString superUserSwitch();

// True when the first argument after the program name (args[0]) equals the switch exactly
// (case-sensitive). Pass the arguments with the --home option stripped (stripHomeOption).
bool isSuperUserArg(const QStringList& args);

// "major.minor.release" of this build (the CMake project version).
QString versionNumberText();

// "Version " + the number text; "Version 0.0.1" when numbers is empty (no version compiled in).
QString versionText();
QString versionText(const QString& numbers);

// True when an argument after the program name is "--version": the program then prints its
// version line and ends before it opens a window (also on a machine without a display).
bool asksForVersion(int argc, const char* const* argv);

// "<program> <major.minor.release>", the line "--version" prints.
QString versionLine(const QString& program);

} // namespace varnelta
