/*
 * Switches groups of menu entries on and off, the two show methods being built from the smaller
 * setters. A submenu is greyed through its menuAction, the entry seen in the parent menu.
 */
#include "AnalyzerMenus.h"

#include <QAction>
#include <QMenu>

#include "AnalyzerWindowLayout.h"

namespace varnelta::analyzer {

AnalyzerMenuControls AnalyzerMenuControls::of(const Form1Controls& c)
{
    // Positional: the values must follow the field order of AnalyzerMenuControls. The five menus
    // share one pointer type, so two swapped menus would still compile.
    return {c.menuDataFile, c.mnuPrint, c.menuWavDisp, c.menuAutoMeasure, c.menuWavCalc, c.menuFileOpen, c.mnuCSV};
}

void TAnalyzerMenus::setFile(bool on)
{
    m_c.file->menuAction()->setEnabled(on);
    m_c.open->setEnabled(on);
}

void TAnalyzerMenus::setFileMenu(bool on)
{
    m_c.file->menuAction()->setEnabled(on);
}

void TAnalyzerMenus::setOutput(bool on)
{
    setPrintCsv(on);
    setWave(on);
}

void TAnalyzerMenus::setPrintCsv(bool on)
{
    m_c.print->menuAction()->setEnabled(on);
    m_c.csv->setEnabled(on);
}

void TAnalyzerMenus::setWave(bool on)
{
    m_c.wave->menuAction()->setEnabled(on);
}

void TAnalyzerMenus::setCalc(bool on)
{
    m_c.calc->menuAction()->setEnabled(on);
}

void TAnalyzerMenus::showFileOpened()
{
    setOutput(true);
    m_c.measure->menuAction()->setEnabled(true);
    setCalc(true);
}

void TAnalyzerMenus::showNoFile()
{
    m_c.file->setEnabled(true);
    setFile(true);
    setOutput(false);
    m_c.measure->menuAction()->setEnabled(false);
    setCalc(false);
}

}  // namespace varnelta::analyzer
