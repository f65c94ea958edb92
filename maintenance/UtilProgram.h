// The program entry of the maintenance tool, callable from tests with scripted services.
#pragma once

#include "SingleInstance.h"

#include <QStringList>

#include <functional>

namespace varnelta {
class IDeviceLink;
class TUiServices;
}  // namespace varnelta

namespace varnelta::maintenance {

class TfrmMainteBase;

// The single-instance name the tool shares with the main program: either refuses to start
// while the other runs.
inline constexpr const char* kUtilMutexName = kUnitMutexName;

struct UtilHooks {
    // Shows the language selection when the settings file is missing.
    std::function<void(const QString& appPath)> selectLanguage;
    // Called with the window after its creation, before the message loop runs.
    std::function<void(TfrmMainteBase&)> onWindow;
    // Runs the message loop; the program uses QApplication::exec.
    std::function<int()> exec;
};

// Single instance, language choice at the first start, message table, unit, window, message
// loop. args: the command line as QCoreApplication::arguments() gives it.
int runUtilProgram(const QStringList& args, TUiServices& ui, IDeviceLink& link, const UtilHooks& hooks);

}  // namespace varnelta::maintenance
