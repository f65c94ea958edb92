// The Point Detector: shows one point-data screen (".rep") with the windowed analysis of the
// stretch between the X cursors and its spectrum.
#include <QApplication>

#include "AnalyzerEntry.h"
#include "AnalyzerProgram.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return varnelta::analyzer::runDesktopAnalyzer(varnelta::analyzer::pointDetectorProgram());
}
