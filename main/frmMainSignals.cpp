// Binding of the controls, menus, timer and screen signals to the handlers of the main window.
#include "frmMain.h"
#include "frmMainAnalysis.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>

#include "MainGlobals.h"
#include "ScopeScreen.h"

namespace varnelta::mainwin {

// Connects buttons, menu actions, tabs and screen signals to the window's handlers, and creates
// the analysis object that other methods later look up with findChild. The controls and m_screen
// must exist before it runs. Most screen signals lead to CALCULATION, so a moved knob or cursor
// refreshes the readings.
void TfrmMain::connectSignals()
{

    connect(m_ui.btnRun, &QPushButton::clicked, this, &TfrmMain::btnRunClick);
    connect(m_ui.btnStop, &QPushButton::clicked, this, &TfrmMain::btnStopClick);
    connect(m_ui.btnCal, &QPushButton::clicked, this, &TfrmMain::btnCalClick);
    connect(m_ui.btnAutoScale, &QPushButton::clicked, this, &TfrmMain::btnAutoScaleClick);

    connect(m_ui.mnuOscillo, &QAction::triggered, this, [this] {
        mnuOscilloClick();
        // A click toggles a checkable action even if the mode switch is refused, so the mark is
        // set again from the mode in force.
        m_ui.mnuOscillo->setChecked(m_set.m_iMode == kModeScope);
    });
    connect(m_ui.mnuExit, &QAction::triggered, this, &TfrmMain::close);
    // The Calculation menu's windows, CSV, snapshot and point data (frmMainAnalysis.cpp).
    auto* analysis = new TMainAnalysis(this, m_svc, m_ui, m_cycle, [this] { return msgBoxes(); });
    connect(analysis, &TMainAnalysis::waveViewChanged, this, &TfrmMain::setWaveView);

    connect(m_ui.PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        CALCULATION();
        // Just the two scope tabs are remembered, so propTabs can reopen the last one after
        // another mode.
        if (m_set.m_iMode == kModeScope && index >= 0 && index <= 1) m_view.m_ActiveTab = index;
    });

    connect(m_screen, &TScopeScreen::recomputeRequested, this, &TfrmMain::CALCULATION);
    connect(m_screen, &TScopeScreen::trigLevelMoved, this, [this](int) { CALCULATION(); });
    connect(m_screen, &TScopeScreen::offsetMoved, this, [this](int) { CALCULATION(); });
    connect(m_screen, &TScopeScreen::cursorMoved, this, &TfrmMain::CALCULATION);
    connect(m_screen, &TScopeScreen::trigTimeMoved, this, [this](int) { CALCULATION(); });
}

}  // namespace varnelta::mainwin
