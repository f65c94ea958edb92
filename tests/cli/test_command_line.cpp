// Reading varnelta's command line: the program's own words before the command, each command's
// options and operands, and the refusals in the tool's words; then the program itself for the
// usage, help, version and unknown-command answers with their exit statuses.
#include <gtest/gtest.h>

#include <QProcess>

#include "CommandLine.h"

using namespace varnelta::cli;

namespace {

// Decodes as UTF-8, so a case can be written as plain literals; the empty list gives an empty
// QStringList, the "no arguments" case.
QStringList words(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* w : list) out << QString::fromUtf8(w);
    return out;
}

// The parser learns its options from the caller. A name in this set takes its value after "=" or
// from the next word, whatever that word looks like, so "--home --x" stores "--x" under "home".
const std::set<QString> kValued{QStringLiteral("rate"), QStringLiteral("time"), QStringLiteral("home"), QStringLiteral("from")};
// A flag is stored with an empty string as its value, so its presence has to be tested by key:
// "--rate=" leaves an empty value too.
const std::set<QString> kFlags{QStringLiteral("overwrite"), QStringLiteral("help")};

TEST(CommandLine, OptionsAndOperands)
{
    struct Case {
        QStringList args;
        QMap<QString, QString> options;
        QStringList operands;
    };
    const Case cases[] = {
        {words({"--rate", "3", "out"}), {{"rate", "3"}}, words({"out"})},
        {words({"--rate=3", "out"}), {{"rate", "3"}}, words({"out"})},
        {words({"a", "--overwrite", "b"}), {{"overwrite", ""}}, words({"a", "b"})},  // operands keep their order
        {words({"--time", "5s", "--time", "7s", "out"}), {{"time", "7s"}}, words({"out"})},  // the last one wins
        {words({"--home", "--x", "out"}), {{"home", "--x"}}, words({"out"})},  // a value may look like an option
        {words({"--from", "-5", "f"}), {{"from", "-5"}}, words({"f"})},
        {words({"--rate=", "out"}), {{"rate", ""}}, words({"out"})},
        {words({"--", "--rate", "-"}), {}, words({"--rate", "-"})},  // "--" ends the options
        {words({"-", "out"}), {}, words({"-", "out"})},               // "-" alone is an operand
        {words({}), {}, words({})},
    };
    for (const Case& c : cases) {
        // The same two sets serve every case; the joined words in the failure message tell which
        // case broke.
        const TParsedArgs a = parseArgs(c.args, kValued, kFlags);
        EXPECT_EQ(a.error, QString()) << c.args.join(' ').toStdString();
        EXPECT_EQ(a.options, c.options) << c.args.join(' ').toStdString();
        EXPECT_EQ(a.operands, c.operands) << c.args.join(' ').toStdString();
    }
}

// Parsing stops at the first bad word. In "--bogus --rate" the second option also lacks its value,
// yet the error names --bogus. Options and operands are not checked after a refusal.
TEST(CommandLine, RefusalsNameTheFirstWrongWord)
{
    struct Case {
        QStringList args;
        const char* error;
    };
    const Case cases[] = {
        {words({"--bogus", "out"}), "unknown option --bogus"},
        {words({"out", "--rate"}), "option --rate needs a value"},
        {words({"--overwrite=yes", "out"}), "option --overwrite takes no value"},
        {words({"--bogus", "--rate"}), "unknown option --bogus"},          // the first one in order
        {words({"--overwrite=1", "--bogus"}), "option --overwrite takes no value"},
        {words({"--rate", "1", "--time"}), "option --time needs a value"},
    };
    for (const Case& c : cases) {
        const TParsedArgs a = parseArgs(c.args, kValued, kFlags);
        EXPECT_EQ(a.error, QString::fromLatin1(c.error)) << c.args.join(' ').toStdString();
    }
}

// The first word is the program's own name and is skipped. Once a command is found, the words
// behind it pass through untouched, so "log --help" is a Command with "--help" as its argument and
// not Help.
TEST(CommandLine, ProgramWordsBeforeTheCommand)
{
    using Action = TProgramLine::Action;
    struct Case {
        QStringList args;
        Action action;
        // Holds the offending word when the action is Unknown. A misspelt command such as "bogus"
        // still parses as Command, because this step does not check command names.
        const char* command;
        QStringList commandArgs;
    };
    const Case cases[] = {
        {words({"varnelta"}), Action::Usage, "", {}},
        {words({"varnelta", "--help"}), Action::Help, "", {}},
        {words({"varnelta", "-h"}), Action::Help, "", {}},
        {words({"varnelta", "--version"}), Action::Version, "", {}},
        {words({"varnelta", "log", "--help"}), Action::Command, "log", words({"--help"})},
        {words({"varnelta", "log", "--version"}), Action::Command, "log", words({"--version"})},
        {words({"varnelta", "search", "f.dat", "--level", "9"}), Action::Command, "search", words({"f.dat", "--level", "9"})},
        {words({"varnelta", "bogus", "x"}), Action::Command, "bogus", words({"x"})},
        {words({"varnelta", "--bogus", "log"}), Action::Unknown, "--bogus", {}},
    };
    for (const Case& c : cases) {
        const TProgramLine line = parseProgramLine(c.args);
        EXPECT_EQ(line.action, c.action) << c.args.join(' ').toStdString();
        EXPECT_EQ(line.command, QString::fromLatin1(c.command)) << c.args.join(' ').toStdString();
        EXPECT_EQ(line.args, c.commandArgs) << c.args.join(' ').toStdString();
    }
}

// The limit is on length: 18 digits pass and 19 are refused, although 1234567890123456789 would
// still fit in a signed 64-bit integer. Refusal is an empty optional, which keeps it apart from a
// valid 0.
TEST(CommandLine, CountsAreDecimalDigitsOnly)
{
    EXPECT_EQ(parseCount(QStringLiteral("0")), 0);
    EXPECT_EQ(parseCount(QStringLiteral("9999999")), 9999999);
    EXPECT_EQ(parseCount(QStringLiteral("123456789012345678")), 123456789012345678LL);
    for (const char* bad : {"", "-1", "+1", "1.0", "1e3", "0x10", " 1", "1234567890123456789"})
        EXPECT_EQ(parseCount(QString::fromLatin1(bad)), std::nullopt) << bad;
}

// The exit code stays -1 when the program does not start, crashes or runs past the time limit, so
// it cannot be mistaken for the expected 0 or 2.
struct Answer {
    int exitCode = -1;
    QString out;
    QString err;
};

Answer runProgram(const QStringList& args)
{
    QProcess p;
    // The path macro must expand to a string literal, as QStringLiteral accepts nothing else.
    // QProcess supplies the program name itself, so args starts with the first real word.
    p.start(QStringLiteral(VARNELTA_CLI_PATH), args);
    Answer a;
    // exitCode() means something only after a normal exit, hence the check of exitStatus() first.
    if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit) a.exitCode = p.exitCode();
    a.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    a.err = QString::fromLocal8Bit(p.readAllStandardError());
    return a;
}

TEST(CommandLine, ProgramAnswers)
{
    // The usage text printed here on stderr becomes the reference that the later checks compare
    // with.
    const Answer none = runProgram({});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_TRUE(none.err.startsWith(QStringLiteral("Usage: varnelta COMMAND [OPTIONS]\n"))) << none.err.toStdString();

    for (const char* help : {"--help", "-h"}) {
        const Answer a = runProgram({QString::fromLatin1(help)});
        EXPECT_EQ(a.exitCode, 0) << help;
        // Help is the same text as the usage answer, but on stdout and with status 0, because it
        // was asked for.
        EXPECT_EQ(a.out, none.err) << help;
        EXPECT_TRUE(a.err.isEmpty()) << help;
    }

    const Answer version = runProgram({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // The version macro must be a string literal too, so that the three pieces join into one.
    EXPECT_EQ(version.out, QStringLiteral("varnelta " VARNELTA_PROJECT_VERSION "\n"));

    const Answer unknown = runProgram({QStringLiteral("bogus")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err, QStringLiteral("varnelta: unknown command 'bogus'\n") + none.err);

    // A wrong option before the command gets the unknown-command wording, as the parser hands both
    // over as a word in the command's place.
    const Answer unknownOption = runProgram({QStringLiteral("--bogus")});
    EXPECT_EQ(unknownOption.exitCode, 2);
    EXPECT_EQ(unknownOption.err, QStringLiteral("varnelta: unknown command '--bogus'\n") + none.err);

    // A command's own refusal: exit status 2 and the option named.
    const Answer badOption = runProgram({QStringLiteral("info"), QStringLiteral("--bogus"), QStringLiteral("f.dat")});
    EXPECT_EQ(badOption.exitCode, 2);
    EXPECT_TRUE(badOption.err.contains(QStringLiteral("unknown option --bogus"))) << badOption.err.toStdString();
}

}  // namespace
