// Command lines of any content (words separated by newlines) for the command-line tool's readers
// (the program's words before the command, a command's options and operands, counts) and for the
// programs' own reading of "--home": a command's words reach it untouched, a line that reads
// holds only the options it was given, "--home" never survives its removal, and the program folder
// is an absolute path without empty or "." parts, the executable's folder when no "--home" is
// given.
#include "FuzzInput.h"
#include "AppPath.h"
#include "CommandLine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace varnelta;
using namespace varnelta::cli;

namespace {

using fuzzinput::require;

// sub holds words of all in their order.
bool isSubsequence(const QStringList& sub, const QStringList& all)
{
    qsizetype i = 0;
    for (const QString& w : all)
        if (i < sub.size() && sub[i] == w)
            ++i;
    return i == sub.size();
}

void checkCount(const QString& text)
{
    const std::optional<qint64> v = parseCount(text);
    const std::string s = text.toStdString();
    bool digits = !s.empty();
    for (const char c : s)
        digits = digits && c >= '0' && c <= '9';
    int64_t expected = 0;
    const bool fits = digits && std::from_chars(s.data(), s.data() + s.size(), expected).ec == std::errc{};
    if (v)
        require(digits && fits && *v == expected);
    else
        require(!fits || s.size() > 18);   // up to 18 digits every count reads
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::unsetenv("VARNELTA_HOME");   // the folder then comes from the line alone
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzzinput::utf8Of(data, size);
    const QStringList words = text.split(QLatin1Char('\n'));
    const QStringList line = QStringList{QStringLiteral("varnelta")} + words;

    const TProgramLine program = parseProgramLine(line);
    if (program.action == TProgramLine::Action::Command) {
        // (A lone "-" as the command, an unknown one, lets the parser still take a later "--".)
        const qsizetype rest = program.args.size();
        require(rest < words.size());
        if (program.command != QLatin1String("-")) {
            require(words.mid(words.size() - rest) == program.args);
            require(words[words.size() - rest - 1] == program.command);
        }
    } else if (program.action != TProgramLine::Action::Unknown) {
        require(program.command.isEmpty() && program.args.isEmpty());
    }

    static const std::set<QString> valued{QStringLiteral("level"), QStringLiteral("from"), QStringLiteral("home")};
    static const std::set<QString> flags{QStringLiteral("help"), QStringLiteral("fft")};
    const TParsedArgs a = parseArgs(words, valued, flags);
    if (!a.error.isEmpty()) {
        require(a.options.isEmpty() && a.operands.isEmpty());
    } else {
        for (auto it = a.options.cbegin(); it != a.options.cend(); ++it) {
            require(valued.count(it.key()) || flags.count(it.key()));
            require(!flags.count(it.key()) || it.value().isEmpty());
        }
        require(isSubsequence(a.operands, words));
    }
    for (const QString& w : words.mid(0, 4))
        checkCount(w);

    const QStringList stripped = stripHomeOption(line);
    require(stripped.value(0) == line[0] && isSubsequence(stripped, line));
    for (qsizetype i = 1; i < stripped.size(); ++i)
        require(stripped[i] != QLatin1String("--home") && !stripped[i].startsWith(QLatin1String("--home=")));

    const QString folder = resolveAppPath(line, QStringLiteral("/opt/varnelta-fuzz/bin/"));
    require(folder.startsWith(QLatin1Char('/')) && folder.endsWith(QLatin1Char('/')));
    require(!folder.contains(QLatin1String("//")) && !folder.contains(QLatin1String("/./")));
    if (stripped.size() == line.size())
        require(folder == QLatin1String("/opt/varnelta-fuzz/bin/"));
    return 0;
}
