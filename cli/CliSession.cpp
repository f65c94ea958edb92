/*
 * Prepares what a unit command needs. open() finds the program folder, takes the lock, loads the
 * message texts and then the settings; the folder must come first, because the language file and
 * the settings file are both looked up with it. The first failure ends it with a reason in *error.
 * The free functions turn message ids into text and write errors to stderr.
 */
#include "CliSession.h"

#include "AppPath.h"
#include "PrmFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace varnelta::cli {

namespace {

// The settings record of the program folder: the file when there is one, else the defaults.
bool readSettings(const QString& path, TPrmRecord* rec, QString* problem)
{
    QByteArray text;
    if (QFile::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.size() > kPrmMaxFileSize) {
            *problem = QStringLiteral("the settings file %1 cannot be read").arg(path);
            return false;
        }
        text = f.readAll();
    } else {
        // Without a file the default text is built in the file's own form, English first and then
        // table entries 1 to kPrmLineCount - 1, so defaults and files go through the same parser.
        text = "English\r\n";
        for (int line = 1; line < kPrmLineCount; ++line)
            text += QByteArray(tblPrmDefault[static_cast<size_t>(line)]) + "\r\n";
    }
    const PrmParseResult r = parsePrmText(text, 0, *rec, PrmReadOptions{});
    if (!r.ok) {
        *problem = QStringLiteral("the settings file %1 is damaged (line %2)").arg(path).arg(r.badLine);
        return false;
    }
    return true;
}

}  // namespace

// Gives the guard its name; the lock is not tried until open().
TCliSession::TCliSession() : m_guard(QString::fromLatin1(kUnitMutexName)) {}

bool TCliSession::open(const QString& home, QString* error)
{
    QStringList appArgs{QCoreApplication::applicationFilePath()};
    if (!home.isEmpty())
        appArgs << QStringLiteral("--home") << home;
    m_programFolder = initAppPath(appArgs);
    if (!m_guard.tryAcquire()) {
        *error = QStringLiteral("another program is using the unit (the main program, the maintenance tool or "
                                "another varnelta); it must end first");
        return false;
    }
    m_locale.SetLangTable();
    m_locale.GetLangFile(m_programFolder, nullptr);
    TPrmRecord rec;
    if (!readSettings(m_programFolder + TLocale::SettingsFileName(TProgramKind::Main), &rec, error))
        return false;
    // Reached only with a record that parsed whole, so a damaged file leaves scope, knobs, view
    // and logger as they were.
    applyPrmRecord(rec, scope, knobs, view, logger, false);
    return true;
}

QString msgText(const TLocale& table, const QString& id)
{
    const QString& t = table.LookupMsg(QStringView(id));
    return t.isEmpty() ? id : t;
}

QString errText(const TLocale& table, int id)
{
    return msgText(table, MsgId("MSGE", id));
}

void printError(const QString& text)
{
    std::fprintf(stderr, "varnelta: %s\n", text.toLocal8Bit().constData());
}

}  // namespace varnelta::cli
