#pragma once
// Program folder and the writability test of that folder.
//
// The program folder is where every settings file of a program lives (and its own language
// files, if it has a Lang folder). The command line's "--home DIR" (or "--home=DIR") names it, else
// the environment variable VARNELTA_HOME. Without either, a program run from the build tree uses
// the folder of its executable; an installed program, whose executable's folder is not the user's
// to write, uses the per-user folder $XDG_CONFIG_HOME/varnelta (~/.config/varnelta). A program
// counts as installed when the data folder of its installation (share/varnelta beside its bin
// folder) exists.

#include <QString>
#include <QStringList>

namespace varnelta {

// Resolves the program folder from the arguments (argv[0] first, as QCoreApplication::arguments()
// gives them) and the environment, creates a --home/VARNELTA_HOME folder that does not exist yet,
// and returns it, always ending in '/'. Relative folders are made absolute. Each program calls it
// once at start-up and hands the result to what reads or writes its files (its services, its
// windows, its context); no process-wide copy is kept.
QString initAppPath(const QStringList& args);

// The same resolution without creating the folder.
// exeDir: folder of the executable (used, or its installation's data folder looked for, when
// neither option nor environment names one).
QString resolveAppPath(const QStringList& args, const QString& exeDir);

// The data folder of the installation an executable in exeDir belongs to (share/varnelta, found
// from exeDir by the install layout), ending in '/'; empty when it does not exist, as for a program
// in the build tree.
QString installedDataDir(const QString& exeDir);

// The per-user program folder of an installed program: $XDG_CONFIG_HOME/varnelta/, or
// ~/.config/varnelta/ when that variable is unset or not an absolute path.
QString userProgramDir();

// The arguments with "--home DIR" / "--home=DIR" removed, so that the first remaining argument
// after the program name is the one the super-user switch is compared with.
QStringList stripHomeOption(const QStringList& args);

// Folder of the running executable (from /proc/self/exe), ending in '/'.
QString executableDir();

// True when a new file can be created, written and removed in dir (the folder must admit write
// access for the program to start).
bool isFolderWritable(const QString& dir);

// Makes sure a folder path ends in exactly one '/'.
QString withTrailingSlash(const QString& dir);

} // namespace varnelta
