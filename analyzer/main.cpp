// The Data Analyzer: replays, searches and measures recorded logger and pre-trigger files.
#include <QApplication>
#include <cstdio>

#include "AnalyzerEntry.h"
#include "AnalyzerProgram.h"
#include "SystemInfo.h"

int main(int argc, char** argv)
{
    if (varnelta::asksForVersion(argc, argv)) {
        std::printf("%s\n", qPrintable(varnelta::versionLine(QStringLiteral("ZELK72P_Analyzer"))));
        return 0;
    }
    QApplication app(argc, argv);
    return varnelta::analyzer::runDesktopAnalyzer(varnelta::analyzer::dataAnalyzerProgram());
}
