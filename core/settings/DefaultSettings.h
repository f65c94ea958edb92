#pragma once
// The settings file each program writes at its first start, when the language dialog has asked
// for the language: the language name on the first line, then the program's default lines.

#include <QString>
#include <QStringList>

namespace varnelta {

enum class SettingsProgram {
    Main,           // "PRM.vqz": the 123 default lines of the settings file
    Analyzer,       // "param.vqz": sixteen "0", one "1", three "0"
    PointDetector,  // "paramPD.vqz": as the Data Analyzer
    Maintenance     // "PRMMainte.vqz": the language line only
};

// File name of the program's settings file in its program folder.
QString settingsFileName(SettingsProgram program);

// The default lines that follow the language line.
QStringList defaultSettingsLines(SettingsProgram program);

// Creates (or replaces) the settings file: the language name, then the default lines, CR LF
// after each. Written to a temporary file and renamed into place. False with the reason in
// *error when the file cannot be written.
bool writeDefaultSettingsFile(const QString& path, const QString& language, SettingsProgram program,
                              QString* error = nullptr);

} // namespace varnelta
