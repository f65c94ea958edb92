// The Data Analyzer: replays, searches and measures recorded logger and pre-trigger files.
#include <QApplication>

#include "AnalyzerEntry.h"
#include "AnalyzerProgram.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return varnelta::analyzer::runDesktopAnalyzer(varnelta::analyzer::dataAnalyzerProgram());
}
