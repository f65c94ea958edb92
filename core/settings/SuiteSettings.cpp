/*
 * Reads and writes the small INI file of suite-wide options. Loading starts from a default
 * TSuiteSettings and has inih call onEntry for the entries it finds; a field is overwritten only
 * by an acceptable value, so whatever is missing or refused keeps its default. Saving builds the
 * text anew from the struct, so other keys and comments in the file are not carried over.
 */
#include "SuiteSettings.h"

#include "SafeWrite.h"

#include <QDir>
#include <QFile>

#include <ini.h>

#include <cstring>
#include <optional>
#include <string>

namespace varnelta {

namespace {

constexpr qint64 kMaxFileSize = 64 * 1024;  // far beyond what the file ever holds
constexpr int kMaxSpanSeconds = 86400;

std::optional<int> parseInt(const char* v)
{
    try {
        size_t used = 0;
        const std::string s(v);
        const int n = std::stoi(s, &used, 10);
        // "10s" stops after 2 of 3 characters and is refused; text without a number, or one too
        // large for an int, makes std::stoi throw and ends in the same empty result.
        if (used != s.size())
            return std::nullopt;
        return n;
    } catch (...) {
        return std::nullopt;
    }
}

int onEntry(void* user, const char* section, const char* name, const char* value)
{
    auto& s = *static_cast<TSuiteSettings*>(user);
    if (std::strcmp(section, "LoggerView") != 0)
        return 1;
    const std::optional<int> n = parseInt(value);
    if (!n)
        return 1;
    if (std::strcmp(name, "Enabled") == 0 && (*n == 0 || *n == 1))
        s.loggerViewEnabled = *n == 1;
    else if (std::strcmp(name, "SpanSeconds") == 0 && *n >= 1 && *n <= kMaxSpanSeconds)
        s.loggerViewSpanSeconds = *n;
    // Non-zero tells inih that the entry was handled; a refused value is skipped and not reported
    // as an error.
    return 1;
}

QString filePath(const QString& folder)
{
    return QDir(folder).filePath(QString::fromLatin1(kSuiteSettingsFile));
}

}  // namespace

TSuiteSettings parseSuiteSettings(const QByteArray& text)
{
    TSuiteSettings s;
    const std::string copy(text.constData(), size_t(text.size()));  // zero-terminated, no NUL inside matters
    // The return value is not used, so entries already passed to onEntry count even if inih
    // reports a malformed line.
    ini_parse_string(copy.c_str(), onEntry, &s);
    return s;
}

QByteArray formatSuiteSettings(const TSuiteSettings& s)
{
    return QByteArray("[LoggerView]\n") + "Enabled=" + (s.loggerViewEnabled ? "1" : "0") + "\n" +
           "SpanSeconds=" + QByteArray::number(s.loggerViewSpanSeconds) + "\n";
}

TSuiteSettings loadSuiteSettings(const QString& folder)
{
    QFile f(filePath(folder));
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileSize)
        return {};
    return parseSuiteSettings(f.read(kMaxFileSize));
}

bool saveSuiteSettings(const QString& folder, const TSuiteSettings& s, QString* error)
{
    return writeFileReplacing(filePath(folder), formatSuiteSettings(s), error);
}

}  // namespace varnelta
