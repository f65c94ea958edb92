// Triggering and auto scale: the source lists, the edge remembered per source, the edge
// buttons, the trigger information labels and the auto-scale exchange with its retries.
#include "frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "MainGlobals.h"
#include "MainServices.h"
#include "ScopeScreen.h"

namespace varnelta::mainwin {

void TfrmMain::SetTrigCH()
{
    for (QComboBox* box : {m_ui.cmbTrigCH}) {
        int idx = box->currentIndex();
        if (idx == kTrigEXT2 && !m_set.m_bSuperU) idx = kTrigEXT;
        const QSignalBlocker block(box);
        box->clear();
        box->addItems({QStringLiteral("CH1"), QStringLiteral("CH2"), QStringLiteral("EXT")});
        if (m_set.m_bSuperU) box->addItem(QStringLiteral("EXT2"));
        box->setCurrentIndex(std::max(idx, 0));
    }
}

void TfrmMain::setTrigEdgeProp(int source, int edge)
{
    source = std::clamp(source, 0, 3);
    m_screen->knob(kKnobTrigLV)->setVisible(source <= kTrigCH2 && m_set.m_iMode != kModeLogger);
    QPushButton* const buttons[3] = {m_ui.btnRise, m_ui.btnFall, m_ui.btnBoth};
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker block(buttons[i]);
        buttons[i]->setChecked(i == edge);
    }
    m_set.m_iTrigEdge[source] = edge;
}

void TfrmMain::propTEdgeVisible(bool b)
{
    for (QPushButton* btn : {m_ui.btnRise, m_ui.btnFall, m_ui.btnBoth}) btn->setVisible(b);
}

void TfrmMain::propTEdgeEnable(bool b)
{
    for (QPushButton* btn : {m_ui.btnRise, m_ui.btnFall, m_ui.btnBoth}) btn->setEnabled(b);
}

void TfrmMain::SetTrigInfo()
{
    // Oscilloscope and pre-trigger mode; the logger has its own; during auto scale the reply's
    // final step calls it again once the mode is back.
    if (m_set.m_iMode == kModeLogger) {
        m_logTab->SetLogTrigInfo();
        return;
    }
    if (m_set.m_iMode != kModeScope && m_set.m_iMode != kModePreTrigger) return;
    m_ui.lblTrigCh1K->show();
    m_ui.lblTrigKind_PreT->show();
    const int s = std::clamp(m_set.m_icmbTrigCH, 0, 3);
    const int e = m_set.m_iTrigEdge[s];
    m_ui.lblTrigCh1T->setText(QLatin1String(kTriggerSourceNames[s]));
    m_ui.lblTrigCh1K->setText(e >= 0 && e <= 2 ? QLatin1String(kTriggerEdgeNames[e]) : QString());
    const bool channel = s <= kTrigCH2;
    if (channel) m_set.m_iTrigLVtbl.m_iLVPos[s] = m_screen->knobs().propTrigLVtop();
    setTrigEdgeProp(s, e);
    m_ui.lblTrigCh1V->setVisible(channel);
    m_ui.lblTrigCh1V_PreT->setVisible(channel);
    m_ui.lblTrigKind_PreT->setText(m_ui.lblTrigCh1K->text());
    m_ui.lblTrigCh1T_PreT->setText(m_ui.lblTrigCh1T->text());
}

void TfrmMain::edgeButtonClick(int edge)
{
    const TBusyGuard busy(gbEdgeBusy);
    if (!busy.acquired()) return;
    QPushButton* const buttons[3] = {m_ui.btnRise, m_ui.btnFall, m_ui.btnBoth};
    {
        const QSignalBlocker block(buttons[edge]);
        buttons[edge]->setChecked(true);
    }
    CALCULATION();
    m_set.selectTriggerEdge(edge);  // requests OT unless in roll display
    settingsChanged();
    m_ui.lblTrigCh1K->setText(QLatin1String(kTriggerEdgeNames[edge]));
    m_ui.lblTrigKind_PreT->setText(m_ui.lblTrigCh1K->text());
    setTrigEdgeProp(m_set.m_icmbTrigCH, edge);
}

void TfrmMain::cmbTrigCHSelect(int index)
{
    const bool sendsOT = m_set.triggerChangeSendsOT();
    const int s = m_set.selectTriggerSource(index);
    if (sendsOT) m_ui.cmbTrigCH->setEnabled(false);
    if (m_ui.cmbTrigCH->currentIndex() != s) {
        const QSignalBlocker block(m_ui.cmbTrigCH);
        m_ui.cmbTrigCH->setCurrentIndex(s);
    }
    m_screen->triggerSourceChanged();
    SetTrigInfo();
    CALCULATION();
    settingsChanged();
}

// Applies the fields of a settings reply to the window: lists, knobs and labels.
class TfrmMain::ReflectView : public IReflectView {
public:
    explicit ReflectView(TfrmMain& w) : m_w(w) {}
    void timeBaseApplied(int index, RollChange roll) override
    {
        const QSignalBlocker block(m_w.m_ui.cmbSamp);
        m_w.m_ui.cmbSamp->setCurrentIndex(index);
        m_w.m_ui.lblMsgDown->setText(QLatin1String(timeBase(index).rateLabel));
        m_w.applyRollToKnob(roll);
    }
    void couplingApplied(int) override
    {
        const QSignalBlocker b1(m_w.m_ui.cmbACDC1), b2(m_w.m_ui.cmbACDC2);
        m_w.m_ui.cmbACDC1->setCurrentIndex(m_w.m_set.m_icmbACDC1);
        m_w.m_ui.cmbACDC2->setCurrentIndex(m_w.m_set.m_icmbACDC2);
    }
    void rangeApplied(int ch, int index) override
    {
        QComboBox* box = ch == 0 ? m_w.m_ui.cmbCh1V : m_w.m_ui.cmbCh2V;
        const QSignalBlocker block(box);
        box->setCurrentIndex(index);
    }
    void offsetApplied(int ch, int code) override
    {
        // The settings reply carries the sent form 255 - position.
        m_w.m_screen->applyOffsetPos(ch, std::clamp(255 - code, 0, 255));
    }
    void triggerApplied(int source, int edge) override
    {
        const QSignalBlocker block(m_w.m_ui.cmbTrigCH);
        m_w.m_ui.cmbTrigCH->setCurrentIndex(source);
        m_w.m_ui.lblTrigCh1K->setText(QLatin1String(kTriggerEdgeNames[std::clamp(edge, 0, 2)]));
        m_w.m_ui.lblTrigKind_PreT->setText(m_w.m_ui.lblTrigCh1K->text());
        m_w.setTrigEdgeProp(source, edge);
    }
    void triggerKindApplied(int kind) override
    {
        const QSignalBlocker block(m_w.m_ui.cmbTrigKind);
        m_w.m_ui.cmbTrigKind->setCurrentIndex(kind);
    }
    void levelApplied(int ch, int value) override
    {
        TScopeKnobs& k = m_w.m_screen->knobs();
        const int left = k.knobFixedPos(kKnobTrigLV);
        k.RecTrigPos(kLevelTrig, ch, left, topOfLevel(std::clamp(value, 0, 255)));
        if (m_w.m_set.m_icmbTrigCH == ch) k.SetTrigPos(kLevelTrig, ch);
        m_w.m_screen->syncKnobs();
    }
    void probeApplied(int ch, int probe) override
    {
        QComboBox* box = ch == 0 ? m_w.m_ui.cmbProbeScale1 : m_w.m_ui.cmbProbeScale2;
        const QSignalBlocker block(box);
        box->setCurrentIndex(probe);
        m_w.refreshSelectorsFromSettings();
    }
    void finalSteps() override
    {
        m_w.CALCULATION();
        m_w.SetTrigInfo();
    }

private:
    TfrmMain& m_w;
};

TAcquisitionCycle::ConnectOutcome TfrmMain::connectWithReadBack()
{
    // The settings of a pre-trigger record found at connection are applied like a settings reply.
    ReflectView view(*this);
    return m_cycle.connectAtStartup(&view);
}

void TfrmMain::btnAutoScaleClick()
{
    if (m_cycle.uiBusy()) return;
    // MW, MS with its retries (MW before each retry), the reply applied to the window through
    // the reflect view, back to oscilloscope mode and its set-up.
    ReflectView view(*this);
    m_cycle.autoScale(&view);
    if (m_bDestroyed || m_bClosing) return;
    SetTrigInfo();
    CALCULATION();
    settingsChanged();
}

}  // namespace varnelta::mainwin
