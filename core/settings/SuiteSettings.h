#pragma once
// The suite's own settings, in "varnelta.ini" in the program folder beside the programs' settings
// files (whose layouts are fixed): what the programs offer beyond those files. Read with inih,
// written whole through a temporary file; a missing, unreadable or damaged file gives the
// defaults, and a key that is missing or out of range gives its default alone.
//
//   [LoggerView]
//   Enabled=1        live view of a logger run on (1) or off (0)
//   SpanSeconds=10   the time span of its chart

#include <QString>

namespace varnelta {

inline constexpr const char* kSuiteSettingsFile = "varnelta.ini";

struct TSuiteSettings {
    bool loggerViewEnabled = true;
    int loggerViewSpanSeconds = 10;
    bool operator==(const TSuiteSettings&) const = default;
};

TSuiteSettings parseSuiteSettings(const QByteArray& text);
QByteArray formatSuiteSettings(const TSuiteSettings& s);

// The file in `folder` (the program folder).
TSuiteSettings loadSuiteSettings(const QString& folder);
bool saveSuiteSettings(const QString& folder, const TSuiteSettings& s, QString* error = nullptr);

} // namespace varnelta
