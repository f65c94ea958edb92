// The program entry of the analyzer programs, callable from tests with scripted services: single
// instance by the program's mutex name, the main window, the message loop.
#pragma once

#include <QStringList>

#include <functional>

namespace varnelta {
class TUiServices;
}

namespace varnelta::analyzer {

struct TAnalyzerProgram;
class TForm1;

struct AnalyzerHooks {
    // Called with the main window after it was created and before the message loop runs.
    std::function<void(TForm1&)> onWindow;
    // Runs the message loop; the program uses QApplication::exec.
    std::function<int()> exec;
};

int runAnalyzerProgram(const TAnalyzerProgram& program, const QStringList& args, TUiServices& ui,
                       const AnalyzerHooks& hooks);

}  // namespace varnelta::analyzer
