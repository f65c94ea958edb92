// The main program: digital storage oscilloscope on the measuring unit.
#include <QApplication>
#include <cstdio>

#include "DeviceLink.h"
#include "MainServices.h"
#include "ProgramEntry.h"
#include "QtUiServices.h"
#include "StartupWindows.h"
#include "frmMain.h"
#include "SystemInfo.h"

int main(int argc, char** argv)
{
    if (varnelta::asksForVersion(argc, argv)) {
        std::printf("%s\n", qPrintable(varnelta::versionLine(QStringLiteral("ZELK72P"))));
        return 0;
    }
    QApplication app(argc, argv);
    // The desktop entry this program belongs to (its icon and name in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.varnelta.ZELK72P"));
    varnelta::TQtUiServices ui;
    varnelta::mainwin::ProgramHooks hooks;
    hooks.makeServices = [](varnelta::TUiServices& u) -> varnelta::mainwin::MainServices* {
        return new varnelta::mainwin::QtMainServices(u, varnelta::deviceLibraryLink());
    };
    hooks.selectLanguage = [&ui](const QString& appPath) { varnelta::mainwin::showLanguageSelection(appPath, ui); };
    hooks.onWindow = [&ui](varnelta::mainwin::TfrmMain& w) { ui.setParent(&w); };
    return varnelta::mainwin::runMainProgram(QApplication::arguments(), ui, hooks);
}
