// What every command that talks to the unit does first: the program folder, the single-instance
// lock shared with the programs, the message texts in the settings file's language, and the
// settings file read into the models (never rewritten by the tool).
#ifndef VARNELTA_CLI_SESSION_H
#define VARNELTA_CLI_SESSION_H

#include "LoggerSettings.h"
#include "PrmMainMap.h"
#include "ScopeKnobs.h"
#include "ScopeSettings.h"
#include "SingleInstance.h"
#include "locale/TLocale.h"

#include <QString>

namespace varnelta::cli {

class TCliSession {
public:
    TCliSession();
    // home: the --home folder, or empty. False with the reason in *error (printed by the caller).
    bool open(const QString& home, QString* error);

    TScopeSettings scope;
    TScopeKnobs knobs{scope};
    TMainViewPrm view;
    TLoggerSettings logger;

    // The message table in the settings file's language (built-in texts before open()).
    const TLocale& texts() const { return m_locale; }
    // The program folder (--home, VARNELTA_HOME, ...), ending in '/'; empty before open().
    const QString& programFolder() const { return m_programFolder; }

private:
    SingleInstanceGuard m_guard;
    TLocale m_locale{TProgramKind::Main};
    QString m_programFolder;
};

// A message id's text in table (the id itself when there is none).
QString msgText(const TLocale& table, const QString& id);
// The same for "MSGE%.4d" of a number.
QString errText(const TLocale& table, int id);
// "varnelta: " and the text on stderr.
void printError(const QString& text);

}  // namespace varnelta::cli

#endif
