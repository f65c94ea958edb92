// The Data Analyzer: replays, searches and measures recorded logger and pre-trigger files.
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
    return varnelta::analyzer::runAnalyzerProgram(varnelta::analyzer::dataAnalyzerProgram(), QApplication::arguments(),
                                                  ui, hooks);
}
