// The program entry of the main program, callable from tests with scripted services.
#pragma once

#include "SingleInstance.h"

#include <QStringList>

#include <functional>

namespace varnelta {
class TUiServices;
class IDeviceLink;
}  // namespace varnelta

namespace varnelta::mainwin {

class MainServices;
class TfrmMain;

// The single-instance name shared with the maintenance tool.
inline constexpr const char* kMainMutexName = kUnitMutexName;

struct ProgramHooks {
    // Creates the services (the program: real dialogs and splash; tests: scripted ones).
    std::function<MainServices*(TUiServices& ui)> makeServices;
    // Called with the main window after it was created and before the message loop runs.
    std::function<void(TfrmMain&)> onWindow;
    // Runs the message loop; the program uses QApplication::exec.
    std::function<int()> exec;
    // Shows the language selection when the settings file is missing; true when a file was written.
    std::function<void(const QString& appPath)> selectLanguage;
};

// Single instance, language choice at the first start, main window, message loop.
// args: the command line as QCoreApplication::arguments() gives it.
int runMainProgram(const QStringList& args, TUiServices& ui, const ProgramHooks& hooks);

}  // namespace varnelta::mainwin
