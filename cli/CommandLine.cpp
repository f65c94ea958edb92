/*
 * Reads the command line in two passes, each with its own QCommandLineParser. parseProgramLine
 * handles the words up to the command and hands the rest on as they are; parseArgs then reads such
 * a rest against the option names it is given. When that parser refuses a line, firstProblem walks
 * the words again to phrase the error, so its rules on dashes, '=' and values must stay in step
 * with the parser's.
 */
#include "CommandLine.h"

#include <QCommandLineParser>

namespace varnelta::cli {

namespace {

const QString kDoubleDash = QStringLiteral("--");

// The option a word names: without its dashes and without "=value".
QString optionName(const QString& word)
{
    QString name = word.startsWith(kDoubleDash) ? word.mid(2) : word.mid(1);
    if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq >= 0) name.truncate(eq);
    return name;
}

// Why the parser refused the line: the first word, in order, that is wrong, in the tool's words.
QString firstProblem(const QStringList& args, const std::set<QString>& valued, const std::set<QString>& flags)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == kDoubleDash) break;
        if (!a.startsWith(QLatin1Char('-')) || a == QStringLiteral("-")) continue;
        const QString name = optionName(a);
        const bool inlineValue = a.contains(QLatin1Char('='));
        if (valued.count(name)) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) return QStringLiteral("option --%1 needs a value").arg(name);
                // Steps over the value word, so that in "--from -5" the -5 is not reported as an
                // unknown option.
                ++i;
            }
        } else if (flags.count(name)) {
            if (inlineValue) return QStringLiteral("option --%1 takes no value").arg(name);
        } else {
            return QStringLiteral("unknown option --%1").arg(name);
        }
    }
    // Left for a line the parser refused although this walk found no wrong word.
    return QStringLiteral("the command line cannot be read");
}

}  // namespace

TProgramLine parseProgramLine(const QStringList& args)
{
    TProgramLine line;
    QCommandLineParser parser;
    // "-h" and "--help" alike; everything from the command on is the command's.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    if (!parser.parse(args)) {
        line.action = TProgramLine::Action::Unknown;
        // value(1) is the first word after the program name, or an empty string when there is
        // none.
        line.command = args.value(1);
        return line;
    }
    // Help wins when --version is given as well. With neither option and no command, the action
    // keeps its initial Usage.
    if (parser.isSet(help)) {
        line.action = TProgramLine::Action::Help;
    } else if (parser.isSet(version)) {
        line.action = TProgramLine::Action::Version;
    } else if (!parser.positionalArguments().isEmpty()) {
        line.action = TProgramLine::Action::Command;
        // For "varnelta measure F --at 5" the list is measure, F, --at, 5; takeFirst moves measure
        // into command and leaves the other three as args.
        line.args = parser.positionalArguments();
        line.command = line.args.takeFirst();
    }
    return line;
}

TParsedArgs parseArgs(const QStringList& args, const std::set<QString>& valued, const std::set<QString>& flags)
{
    QCommandLineParser parser;
    // A command's options are long options; "-x" is read as "--x".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QString& name : valued) parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    for (const QString& name : flags) parser.addOption(QCommandLineOption(name));

    TParsedArgs out;
    // The parser skips the first word, the program's name.
    if (!parser.parse(QStringList{QStringLiteral("varnelta")} + args)) {
        // Options and operands are still empty here, so after an error the caller cannot tell
        // whether --help was on the line too.
        out.error = firstProblem(args, valued, flags);
        return out;
    }
    // A repeated option is listed once per use, but value() returns its last value each time. A
    // flag gets an empty string, so ask has() about it, not value().
    for (const QString& name : parser.optionNames())
        out.options.insert(name, valued.count(name) ? parser.value(name) : QString());
    out.operands = parser.positionalArguments();
    return out;
}

std::optional<qint64> parseCount(const QString& text)
{
    // The cap counts leading zeros too. The largest result, 999999999999999999, fits in qint64, so
    // the sum below needs no overflow check; "042" runs through 0, 4 and 42.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 v = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

}  // namespace varnelta::cli
