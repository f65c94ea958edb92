/*
 * Shows the trigger source and edge on the controls and hands the user's choices to the settings'
 * select methods. The hooks then have the derived labels and the screen refreshed, while
 * setTrigEdgeProp checks the matching button and stores the edge under its source. SetTrigInfo
 * rebuilds the information labels from the stored values, copying the measurement tab's texts to
 * the pre-trigger tab. The recompute and settingsChanged hooks are called unchecked and must be
 * set; loggerTrigInfo may be empty.
 */
#include "TriggerBinder.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "AcquisitionCycle.h"
#include "ScopeScreen.h"
#include "ScopeSettings.h"
#include "MainLayout.h"

namespace varnelta::mainwin {

TriggerControls TriggerControls::of(const MainControls& ui)
{
    TriggerControls c;
    c.cmbTrigCH = ui.cmbTrigCH;
    c.btnRise = ui.btnRise;
    c.btnFall = ui.btnFall;
    c.btnBoth = ui.btnBoth;
    c.lblTrigCh1T = ui.lblTrigCh1T;
    c.lblTrigCh1K = ui.lblTrigCh1K;
    c.lblTrigCh1V = ui.lblTrigCh1V;
    c.lblTrigCh1T_PreT = ui.lblTrigCh1T_PreT;
    c.lblTrigKind_PreT = ui.lblTrigKind_PreT;
    c.lblTrigCh1V_PreT = ui.lblTrigCh1V_PreT;
    return c;
}

TTriggerBinder::TTriggerBinder(const TriggerControls& c, TScopeSettings& settings, TScopeScreen& screen,
                               TriggerHooks hooks)
    : m_c(c), m_set(settings), m_screen(screen), m_hooks(std::move(hooks))
{
    QObject::connect(m_c.btnRise, &QPushButton::clicked, m_c.btnRise, [this] { edgeButtonClick(kEdgeRise); });
    QObject::connect(m_c.btnFall, &QPushButton::clicked, m_c.btnFall, [this] { edgeButtonClick(kEdgeFall); });
    QObject::connect(m_c.btnBoth, &QPushButton::clicked, m_c.btnBoth, [this] { edgeButtonClick(kEdgeBoth); });
    // The activated signal comes from user choices only, so setting the index from code does not
    // lead back into cmbTrigCHSelect.
    QObject::connect(m_c.cmbTrigCH, &QComboBox::activated, m_c.cmbTrigCH, [this](int i) { cmbTrigCHSelect(i); });
}

void TTriggerBinder::SetTrigCH()
{
    QComboBox* box = m_c.cmbTrigCH;
    // Read before clear() resets it. If EXT2 was selected and m_bSuperU is now off, that entry is
    // not added again, so EXT takes its place; an empty box gives -1, which ends as 0, CH1.
    int idx = box->currentIndex();
    if (idx == kTrigEXT2 && !m_set.m_bSuperU) idx = kTrigEXT;
    const QSignalBlocker block(box);
    box->clear();
    box->addItems({QStringLiteral("CH1"), QStringLiteral("CH2"), QStringLiteral("EXT")});
    if (m_set.m_bSuperU) box->addItem(QStringLiteral("EXT2"));
    box->setCurrentIndex(std::max(idx, 0));
}

void TTriggerBinder::setTrigEdgeProp(int source, int edge)
{
    // Keeps the index inside m_iTrigEdge: a source of 5 is handled as 3.
    source = std::clamp(source, 0, 3);
    m_screen.knob(kKnobTrigLV)->setVisible(source <= kTrigCH2 && m_set.m_iMode != kModeLogger);
    QPushButton* const buttons[3] = {m_c.btnRise, m_c.btnFall, m_c.btnBoth};
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker block(buttons[i]);
        buttons[i]->setChecked(i == edge);
    }
    m_set.m_iTrigEdge[source] = edge;
}

void TTriggerBinder::propTEdgeVisible(bool b)
{
    for (QPushButton* btn : {m_c.btnRise, m_c.btnFall, m_c.btnBoth}) btn->setVisible(b);
}

void TTriggerBinder::propTEdgeEnable(bool b)
{
    for (QPushButton* btn : {m_c.btnRise, m_c.btnFall, m_c.btnBoth}) btn->setEnabled(b);
}

void TTriggerBinder::showEdgeLabel(int edge)
{
    // The clamp keeps the table index valid, so an edge of -1 shows the first name.
    m_c.lblTrigCh1K->setText(QLatin1String(kTriggerEdgeNames[static_cast<size_t>(std::clamp(edge, 0, 2))]));
    m_c.lblTrigKind_PreT->setText(m_c.lblTrigCh1K->text());
}

void TTriggerBinder::SetTrigInfo()
{
    // Oscilloscope and pre-trigger mode; the logger has its own; during auto scale the reply's
    // final step calls it again once the mode is back.
    if (m_set.m_iMode == kModeLogger) {
        if (m_hooks.loggerTrigInfo) m_hooks.loggerTrigInfo();
        return;
    }
    if (m_set.m_iMode != kModeScope && m_set.m_iMode != kModePreTrigger) return;
    m_c.lblTrigCh1K->show();
    m_c.lblTrigKind_PreT->show();
    const int s = std::clamp(m_set.m_icmbTrigCH, int(kTrigCH1), int(kTrigEXT2));
    const int e = m_set.m_iTrigEdge[s];
    m_c.lblTrigCh1T->setText(QLatin1String(kTriggerSourceNames[s]));
    // Unlike showEdgeLabel, an edge outside the known range gives an empty text here, not the
    // nearest name.
    m_c.lblTrigCh1K->setText(e >= kEdgeRise && e <= kEdgeBoth ? QLatin1String(kTriggerEdgeNames[e]) : QString());
    const bool channel = s <= kTrigCH2;
    // The position goes from the knob to the settings, so the knob must already stand at the
    // selected channel's level when this runs. External sources leave the table alone.
    if (channel) m_set.m_iTrigLVtbl.m_iLVPos[s] = m_screen.knobs().propTrigLVtop();
    setTrigEdgeProp(s, e);
    m_c.lblTrigCh1V->setVisible(channel);
    m_c.lblTrigCh1V_PreT->setVisible(channel);
    m_c.lblTrigKind_PreT->setText(m_c.lblTrigCh1K->text());
    m_c.lblTrigCh1T_PreT->setText(m_c.lblTrigCh1T->text());
}

// Stores the edge under the given source but does not write m_icmbTrigCH, so a later showSource
// goes back to the source the settings hold.
void TTriggerBinder::showTrigger(int source, int edge)
{
    {
        const QSignalBlocker block(m_c.cmbTrigCH);
        m_c.cmbTrigCH->setCurrentIndex(source);
    }
    showEdgeLabel(edge);
    setTrigEdgeProp(source, edge);
}

void TTriggerBinder::showSource()
{
    const QSignalBlocker block(m_c.cmbTrigCH);
    m_c.cmbTrigCH->setCurrentIndex(m_set.m_icmbTrigCH);
}

void TTriggerBinder::setSourceEnabled(bool on)
{
    m_c.cmbTrigCH->setEnabled(on);
}

void TTriggerBinder::edgeButtonClick(int edge)
{
    const TBusyGuard busy(m_edgeBusy);
    if (!busy.acquired()) return;
    QPushButton* const buttons[3] = {m_c.btnRise, m_c.btnFall, m_c.btnBoth};
    {
        const QSignalBlocker block(buttons[edge]);
        // A click can toggle a checkable button off; checking it again keeps the chosen edge lit
        // when the user clicks the one already active.
        buttons[edge]->setChecked(true);
    }
    m_hooks.recompute();
    m_set.selectTriggerEdge(edge);  // requests OT unless in roll display
    m_hooks.settingsChanged();
    showEdgeLabel(edge);
    // Only the selected source's entry changes; the other sources keep their edges, which
    // SetTrigInfo shows when they are selected.
    setTrigEdgeProp(m_set.m_icmbTrigCH, edge);
}

void TTriggerBinder::cmbTrigCHSelect(int index)
{
    // Asked before selectTriggerSource, so the answer belongs to the state in which the user made
    // the choice.
    const bool sendsOT = m_set.triggerChangeSendsOT();
    const int s = m_set.selectTriggerSource(index);
    // This handler does not enable the list again; that takes a call to setSourceEnabled(true).
    if (sendsOT) m_c.cmbTrigCH->setEnabled(false);
    // The settings may return a source other than the one picked, and the list then follows them.
    if (m_c.cmbTrigCH->currentIndex() != s) {
        const QSignalBlocker block(m_c.cmbTrigCH);
        m_c.cmbTrigCH->setCurrentIndex(s);
    }
    // Comes before SetTrigInfo, which copies the level knob's position into the new channel's
    // entry; a knob still standing at the old source's level would overwrite it.
    m_screen.triggerSourceChanged();
    SetTrigInfo();
    m_hooks.recompute();
    m_hooks.settingsChanged();
}

}  // namespace varnelta::mainwin
