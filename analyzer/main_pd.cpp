// The Point Detector: shows one point-data screen (".rep") with the windowed analysis of the
// stretch between the X cursors and its spectrum.
#include <QApplication>

#include "AnalyzerEntry.h"
#include "AnalyzerProgram.h"
#include "QtUiServices.h"
#include "Unit1.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    varnelta::TQtUiServices ui;
    varnelta::analyzer::AnalyzerHooks hooks;
    hooks.onWindow = [&ui](varnelta::analyzer::TForm1& w) { ui.setParent(&w); };
    hooks.selectLanguage = [&ui](const QString& appPath, varnelta::SettingsProgram program) {
        varnelta::analyzer::showAnalyzerLanguageDialog(appPath, program, ui);
    };
    hooks.splash = true;
    return varnelta::analyzer::runAnalyzerProgram(varnelta::analyzer::pointDetectorProgram(), QApplication::arguments(),
                                                  ui, hooks);
}
