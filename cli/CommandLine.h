// GNU-style options of the command-line tool: "--name value", "--name=value", "--flag", and the
// operands that are left.
#ifndef VARNELTA_CLI_ARGS_H
#define VARNELTA_CLI_ARGS_H

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>

namespace varnelta::cli {

struct TParsedArgs {
    QMap<QString, QString> options;  // name without dashes -> value ("" for a flag)
    QStringList operands;
    QString error;                   // first problem found; empty when the line is good
    bool has(const QString& name) const { return options.contains(name); }
    QString value(const QString& name) const { return options.value(name); }
};

// Parses args (without the program and subcommand names). valued: options that take a value;
// flags: options without one. "--" ends the options.
TParsedArgs parseArgs(const QStringList& args, const std::set<QString>& valued, const std::set<QString>& flags);

// A non-negative decimal integer that fits in 64 bits, nothing else.
std::optional<qint64> parseCount(const QString& text);

}  // namespace varnelta::cli

#endif
