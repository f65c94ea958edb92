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

void TfrmMain::connectSignals()
{

    connect(m_ui.btnRun, &QPushButton::clicked, this, &TfrmMain::btnRunClick);
    connect(m_ui.btnStop, &QPushButton::clicked, this, &TfrmMain::btnStopClick);
    connect(m_ui.btnCal, &QPushButton::clicked, this, &TfrmMain::btnCalClick);
    connect(m_ui.btnAutoScale, &QPushButton::clicked, this, &TfrmMain::btnAutoScaleClick);
    connect(m_ui.btnExp, &QPushButton::clicked, this, &TfrmMain::btnExpClick);
    connect(m_ui.btnImp, &QPushButton::clicked, this, &TfrmMain::btnImpClick);
    connect(m_ui.btnCh1Disp, &QPushButton::clicked, this, &TfrmMain::dispButtonClick);
    connect(m_ui.btnCh2Disp, &QPushButton::clicked, this, &TfrmMain::dispButtonClick);

    connect(m_ui.cmbSamp, &QComboBox::activated, this, &TfrmMain::cmbSampSelect);
    connect(m_ui.cmbCh1V, &QComboBox::activated, this, [this](int i) { cmbVSelect(0, i); });
    connect(m_ui.cmbCh2V, &QComboBox::activated, this, [this](int i) { cmbVSelect(1, i); });
    connect(m_ui.cmbACDC1, &QComboBox::activated, this, [this](int i) { cmbACDCSelect(0, i); });
    connect(m_ui.cmbACDC2, &QComboBox::activated, this, [this](int i) { cmbACDCSelect(1, i); });
    connect(m_ui.cmbProbeScale1, &QComboBox::activated, this, [this](int i) { cmbProbeScaleSelect(0, i); });
    connect(m_ui.cmbProbeScale2, &QComboBox::activated, this, [this](int i) { cmbProbeScaleSelect(1, i); });
    connect(m_ui.cmbAttachSensor, &QComboBox::activated, this, &TfrmMain::cmbAttachSensorSelect);
    connect(m_ui.cmbTrigKind, &QComboBox::activated, this, &TfrmMain::cmbTrigKindSelect);
    connect(m_ui.cmbCurDispCH, &QComboBox::activated, this, &TfrmMain::cmbCurDispCHSelect);
    connect(m_ui.cmbCurDispPat, &QComboBox::activated, this, &TfrmMain::SetLCursor);

    connect(m_ui.mnuOscillo, &QAction::triggered, this, [this] {
        mnuOscilloClick();
        m_ui.mnuOscillo->setChecked(m_set.m_iMode == kModeScope);
    });
    connect(m_ui.mnuExit, &QAction::triggered, this, &TfrmMain::close);
    const auto setDispCH = [this](int n) {
        if (m_cycle.uiBusy()) return;
        propDispWave(n);
        QThread::msleep(50);
    };
    connect(m_ui.mnuDispCh1, &QAction::triggered, this, [setDispCH] { setDispCH(0); });
    connect(m_ui.mnuDispCh2, &QAction::triggered, this, [setDispCH] { setDispCH(1); });
    connect(m_ui.mnuDispBoth, &QAction::triggered, this, [setDispCH] { setDispCH(2); });
    connect(m_ui.mnuAMNone, &QAction::triggered, this, [this] { propAutoMeasure(3); });
    connect(m_ui.mnuAMCH1, &QAction::triggered, this, [this] { propAutoMeasure(0); CALCULATION(); });
    connect(m_ui.mnuAMCH2, &QAction::triggered, this, [this] { propAutoMeasure(1); CALCULATION(); });
    connect(m_ui.mnuAMBoth, &QAction::triggered, this, [this] { propAutoMeasure(2); CALCULATION(); });
    // The Calculation menu's windows, CSV, snapshot and point data (frmMainAnalysis.cpp).
    auto* analysis = new TMainAnalysis(this, m_svc, m_ui, m_cycle, [this] { return msgBoxes(); });
    connect(analysis, &TMainAnalysis::waveViewChanged, this, &TfrmMain::setWaveView);
    connect(m_ui.mnuOfsResetCH1, &QAction::triggered, this, [this] { offsetReset(0); });
    connect(m_ui.mnuOfsResetCH2, &QAction::triggered, this, [this] { offsetReset(1); });
    connect(m_ui.mnuResetAll, &QAction::triggered, this, &TfrmMain::mnuResetAllClick);

    connect(m_ui.PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        CALCULATION();
        if (m_set.m_iMode == kModeScope && index >= 0 && index <= 1) m_view.m_ActiveTab = index;
    });

    connect(m_screen, &TScopeScreen::recomputeRequested, this, &TfrmMain::CALCULATION);
    connect(m_screen, &TScopeScreen::trigLevelMoved, this, [this](int) { CALCULATION(); });
    connect(m_screen, &TScopeScreen::offsetMoved, this, [this](int) { CALCULATION(); });
    connect(m_screen, &TScopeScreen::cursorMoved, this, &TfrmMain::CALCULATION);
    connect(m_screen, &TScopeScreen::trigTimeMoved, this, [this](int) { CALCULATION(); });
}

}  // namespace varnelta::mainwin
