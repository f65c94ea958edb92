// The maintenance tool: offset adjustment and factory reset of the measuring unit.
#include <QApplication>
#include <cstdio>

#include "DeviceLink.h"
#include "DialogLANG.h"
#include "QtUiServices.h"
#include "UtilProgram.h"
#include "frmMainte.h"
#include "SystemInfo.h"

int main(int argc, char** argv)
{
    if (varnelta::asksForVersion(argc, argv)) {
        std::printf("%s\n", qPrintable(varnelta::versionLine(QStringLiteral("ZELK72P_Util"))));
        return 0;
    }
    QApplication app(argc, argv);
    // The desktop entry this program belongs to (its icon and name in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.varnelta.ZELK72P_Util"));
    QApplication::setApplicationName(QStringLiteral("VARNELTA"));
    varnelta::TQtUiServices ui;
    varnelta::maintenance::UtilHooks hooks;
    hooks.selectLanguage = [&ui](const QString& appPath) {
        varnelta::runLanguageDialogIfNeeded(appPath, varnelta::SettingsProgram::Maintenance, &ui);
    };
    hooks.onWindow = [&ui](varnelta::maintenance::TfrmMainteBase& w) { ui.setParent(&w); };
    return varnelta::maintenance::runUtilProgram(QApplication::arguments(), ui, varnelta::deviceLibraryLink(), hooks);
}
