// The program entry of the analyzer programs, callable from tests with scripted services: single
// instance by the program's mutex name, the language choice at the first start, the splash, the
// main window (its FormCreate may find the start impossible), the message loop.
#pragma once

#include <QStringList>

#include <functional>

#include "DefaultSettings.h"

namespace varnelta {
class TUiServices;
}

namespace varnelta::analyzer {

struct TAnalyzerProgram;
class TForm1;

struct AnalyzerHooks {
    // Called with the main window after a successful FormCreate, before the message loop runs.
    std::function<void(TForm1&)> onWindow;
    // Runs the message loop; the program uses QApplication::exec.
    std::function<int()> exec;
    // Shown when the program's settings file is missing, before the splash (the program: the
    // modal language dialog, which writes the file). Unset: no dialog.
    std::function<void(const QString& appPath, SettingsProgram program)> selectLanguage;
    // Show the splash window (the program does; tests may leave it out). Without it the version
    // text goes into the caption at once.
    bool splash = false;
};

// The file named on the command line: the first argument after the program name that is not an
// option ("--home DIR" and arguments starting with '-' are skipped; after "--" every argument
// counts), made absolute against the current folder. Empty when there is none.
QString commandLineFile(const QStringList& args);

// A file named on the command line is opened as File > Open opens the name its dialog gives, once
// the window is up (after the splash, when there is one).
// Returns the message loop's result; 1 when the main window found the start impossible (its
// message has been shown); 0 for a second instance.
int runAnalyzerProgram(const TAnalyzerProgram& program, const QStringList& args, TUiServices& ui,
                       const AnalyzerHooks& hooks);

// The desktop program: message boxes and dialogs over Qt, the language dialog, the splash. The
// QApplication must exist.
int runDesktopAnalyzer(const TAnalyzerProgram& program);

// The modal language dialog of the program entry (writes the settings file with the choice).
void showAnalyzerLanguageDialog(const QString& appPath, SettingsProgram program, TUiServices& ui);

}  // namespace varnelta::analyzer
