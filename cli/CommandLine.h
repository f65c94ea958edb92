// The command line of varnelta, read with QCommandLineParser: the program's own options and the
// command before everything that belongs to the command, and each command's GNU-style options
// ("--name value", "--name=value", "--flag", "--" ending the options) and the operands left.
#ifndef VARNELTA_CLI_COMMAND_LINE_H
#define VARNELTA_CLI_COMMAND_LINE_H

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>

namespace varnelta::cli {

// What the words before the command ask for.
struct TProgramLine {
    enum class Action {
        Usage,    // nothing given: the usage text on stderr, exit status 2
        Help,     // --help or -h: the usage text on stdout, exit status 0
        Version,  // --version: "varnelta <version>", exit status 0
        Command,  // run `command` with `args`
        Unknown,  // an option of none of these: "unknown command", exit status 2
    };
    Action action = Action::Usage;
    QString command;   // the command, or the unknown word
    QStringList args;  // everything after the command, untouched
};

// args: the whole command line with the program name first.
TProgramLine parseProgramLine(const QStringList& args);

struct TParsedArgs {
    QMap<QString, QString> options;  // name without dashes -> value ("" for a flag); the last one given wins
    QStringList operands;
    QString error;                   // first problem found; empty when the line is good
    bool has(const QString& name) const { return options.contains(name); }
    QString value(const QString& name) const { return options.value(name); }
};

// Parses a command's arguments (without the program and command names). valued: options that
// take a value; flags: options without one. "--" ends the options; "-" alone is an operand.
TParsedArgs parseArgs(const QStringList& args, const std::set<QString>& valued, const std::set<QString>& flags);

// A non-negative decimal integer that fits in 64 bits, nothing else.
std::optional<qint64> parseCount(const QString& text);

}  // namespace varnelta::cli

#endif
