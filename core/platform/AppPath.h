#pragma once
// Program folder (gAppPath) and the writability test of that folder.
//
// The program folder is where every settings and language file of a program lives. It is the
// folder of the executable, unless the command line carries "--home DIR" (or "--home=DIR") or the
// environment variable VARNELTA_HOME names another folder (the command line wins). Tests and
// installed copies use this to get a writable folder of their own.

#include <QString>
#include <QStringList>

namespace varnelta {

// The program folder of this process, always ending in '/'. Empty until initAppPath() ran.
extern QString gAppPath;

// Resolves the program folder from the arguments (argv[0] first, as QCoreApplication::arguments()
// gives them) and the environment, creates a --home/VARNELTA_HOME folder that does not exist yet,
// stores the result in gAppPath and returns it. Relative folders are made absolute.
QString initAppPath(const QStringList& args);

// The same resolution without side effects on gAppPath or the file system.
// exeDir: folder of the executable (used when neither option nor environment names one).
QString resolveAppPath(const QStringList& args, const QString& exeDir);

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
