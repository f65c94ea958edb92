/*
 * Builds and writes a program's first settings file: the chosen language on line one, then the
 * default lines for that program. The line list is kept apart from the writing, so it never
 * includes the language line.
 */
#include "DefaultSettings.h"

#include "PrmFile.h"
#include "SafeWrite.h"


namespace varnelta {

QString settingsFileName(SettingsProgram program)
{
    switch (program) {
    case SettingsProgram::Main:
        return QStringLiteral("PRM.vqz");
    case SettingsProgram::Analyzer:
        return QStringLiteral("param.vqz");
    case SettingsProgram::PointDetector:
        return QStringLiteral("paramPD.vqz");
    case SettingsProgram::Maintenance:
        return QStringLiteral("PRMMainte.vqz");
    }
    return {};
}

QStringList defaultSettingsLines(SettingsProgram program)
{
    QStringList lines;
    switch (program) {
    case SettingsProgram::Main:
        // Starts at entry 1 because the language line takes the place of entry 0.
        for (int line = 1; line < kPrmLineCount; ++line)
            lines << QString::fromLatin1(tblPrmDefault[static_cast<size_t>(line)]);
        break;
    case SettingsProgram::Analyzer:
    case SettingsProgram::PointDetector:
        for (int i = 0; i < 16; ++i)
            lines << QStringLiteral("0");
        lines << QStringLiteral("1");
        for (int i = 0; i < 3; ++i)
            lines << QStringLiteral("0");
        break;
    case SettingsProgram::Maintenance:
        break;
    }
    return lines;
}

bool writeDefaultSettingsFile(const QString& path, const QString& language, SettingsProgram program,
                              QString* error)
{
    QString lang = language;
    lang.remove(QLatin1Char('\r'));
    lang.remove(QLatin1Char('\n'));
    QByteArray text = lang.toUtf8() + "\r\n";
    for (const QString& l : defaultSettingsLines(program))
        text += l.toLatin1() + "\r\n";

    return writeFileReplacing(path, text, error);
}

} // namespace varnelta
