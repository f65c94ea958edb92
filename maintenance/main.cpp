// The maintenance tool: offset adjustment and factory reset of the measuring unit.
#include <QApplication>

#include "DeviceLink.h"
#include "DialogLANG.h"
#include "QtUiServices.h"
#include "UtilProgram.h"
#include "frmMainte.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VARNELTA"));
    varnelta::TQtUiServices ui;
    varnelta::maintenance::UtilHooks hooks;
    hooks.selectLanguage = [&ui](const QString& appPath) {
        varnelta::runLanguageDialogIfNeeded(appPath, varnelta::SettingsProgram::Maintenance, &ui);
    };
    hooks.onWindow = [&ui](varnelta::maintenance::TfrmMainteBase& w) { ui.setParent(&w); };
    return varnelta::maintenance::runUtilProgram(QApplication::arguments(), ui, varnelta::deviceLibraryLink(), hooks);
}
