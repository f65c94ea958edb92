// The command-line tool: logger measurements on a machine without a desktop, and the headers of
// recorded files, through the programs' own engines.
#include "AnalyzeCommands.h"
#include "CommandLine.h"
#include "ExportCommand.h"
#include "RecoverCommand.h"
#include "InfoCommand.h"
#include "LogCommand.h"
#include "PreTriggerCommand.h"
#include "SpectrumCommand.h"
#include "SystemInfo.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
// Shared by the help, usage and unknown-command paths. Nothing ties this text to the comparisons
// in main, so a command added there needs its entry here too.
const char* const kUsage =
    "Usage: varnelta COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  log OUTPUT     record the unit's data-logger stream into OUTPUT.dat\n"
    "  pretrigger arm|status|read OUTPUT|stop\n"
    "                 a pre-trigger capture in the unit, step by step\n"
    "  info FILE      print the header of a recorded file\n"
    "  search FILE    find trigger crossings in a recorded file\n"
    "  measure FILE   the measurements of one screen of a recorded file\n"
    "  spectrum FILE  the windowed spectrum of a point-data file between two columns\n"
    "  export FILE OUTPUT\n"
    "                 a recording into CSV, WAV or a sigrok session\n"
    "  recover FILE   a logger data file left by a run that did not end\n"
    "\n"
    "'varnelta COMMAND --help' tells more; 'varnelta --version' prints the version.\n";
}

// The exit status is 0 for help and version, 2 for a command line that names no known command, and
// otherwise whatever the command's function returns.
int main(int argc, char** argv)
{
    // Must exist before arguments() is called, which reads the list from the application object.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("varnelta"));
    const varnelta::cli::TProgramLine line = varnelta::cli::parseProgramLine(QCoreApplication::arguments());
    using Action = varnelta::cli::TProgramLine::Action;
    // Help that was asked for goes to stdout, so it can be piped; the same text as an error goes
    // to stderr and leaves stdout empty.
    switch (line.action) {
    case Action::Usage:
        std::fputs(kUsage, stderr);
        return 2;
    case Action::Help:
        std::fputs(kUsage, stdout);
        return 0;
    case Action::Version:
        std::printf("%s\n", qPrintable(varnelta::versionLine(QStringLiteral("varnelta"))));
        return 0;
    // Both go on to the name comparisons, so an unknown name gets its message from the end of
    // main.
    case Action::Unknown:
    case Action::Command:
        break;
    }
    const QString& command = line.command;
    const QStringList& args = line.args;
    // The comparison is exact and case-sensitive: "Log" does not match.
    if (command == QStringLiteral("log"))
        return varnelta::cli::runLogCommand(args);
    if (command == QStringLiteral("pretrigger"))
        return varnelta::cli::runPreTriggerCommand(args);
    if (command == QStringLiteral("info"))
        return varnelta::cli::runInfoCommand(args);
    if (command == QStringLiteral("search"))
        return varnelta::cli::runSearchCommand(args);
    if (command == QStringLiteral("measure"))
        return varnelta::cli::runMeasureCommand(args);
    if (command == QStringLiteral("spectrum"))
        return varnelta::cli::runSpectrumCommand(args);
    if (command == QStringLiteral("export"))
        return varnelta::cli::runExportCommand(args);
    if (command == QStringLiteral("recover"))
        return varnelta::cli::runRecoverCommand(args);
    // Reached when no name matched: for "foo" it prints "varnelta: unknown command 'foo'", then
    // the usage text. The name is converted to the local 8-bit encoding for the terminal, and the
    // temporary bytes live until the call returns.
    std::fprintf(stderr, "varnelta: unknown command '%s'\n%s", command.toLocal8Bit().constData(), kUsage);
    return 2;
}
