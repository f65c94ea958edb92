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
    // The desktop entry this program belongs to (its icon and name in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.varnelta.ZELK72P_Analyzer"));
    return varnelta::analyzer::runDesktopAnalyzer(varnelta::analyzer::dataAnalyzerProgram());
}
