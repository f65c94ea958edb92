// The trigger search panel: check box, channel, edge and mode selectors, the counter box with its
// "Fixed" indicator, the trigger knob, and the search step the playback timer runs while the
// search is on. The search itself is TTriggerSearch (core/playback).
#include "Unit1.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>

#include "AnalyzerGraph.h"
#include "KnobImage.h"

namespace varnelta::analyzer {

namespace {

// Bytes of the data area one search step scans at most, so that a tick stays short and the
// window answers between two ticks even in a long stretch without any trigger: 24 MiB take about
// one display frame (16 ms) at the scan's 1.5 GB/s, so the window keeps the engine's speed.
constexpr int64_t kSearchBudgetBytes = 24 * kTriggerScanSliceBytes;
const QColor kSkyBlue(166, 202, 240);

QString colourSheet(const QColor& c)
{
    return QStringLiteral("color: %1;").arg(c.name());
}

}  // namespace

void TForm1::searchBranch()
{
    const int ch = m_search.channel();
    const TSearchStepResult r = m_search.searchStep(m_rec, m_pos, CurPos[size_t(ch)][kCurTrigLevel], kSearchBudgetBytes);
    switch (r.kind) {
    case TSearchStepResult::Found:
        readScreenAt(r.screenOffset);
        Draw(true);
        setSliderSelectionEnd(m_pos.sliderForOffset(m_pos.offsetByteCurr()));
        if (m_search.mode() == kTrigModeSingle) m_c.lblTrigSerched->setText(m_search.searchedCountText());
        if (r.countReached) {
            m_c.Label12->setEnabled(true);
            showFixed();
            UpDateCtrlsT();
            m_c.mnuPrint->menuAction()->setEnabled(true);
            m_c.mnuCSV->setEnabled(true);
            m_c.menuWavDisp->menuAction()->setEnabled(true);
        }
        break;
    case TSearchStepResult::Pending:
        setSliderSelectionEnd(m_pos.sliderForOffset(m_pos.offsetByte()));
        break;
    case TSearchStepResult::EndOfData:
    case TSearchStepResult::Cancelled:
    case TSearchStepResult::ReadError:
        m_c.menuDataFile->menuAction()->setEnabled(true);
        break;
    }
    if (r.stopPlayback && m_pos.running()) m_pos.stop();
}

void TForm1::showFixed()
{
    // Highlighted: opaque with its red background; otherwise transparent.
    const bool lit = m_search.fixedHighlighted();
    m_c.Label12->setAutoFillBackground(lit);
    m_c.Label12->setStyleSheet(lit ? QStringLiteral("color: white; background: rgb(240,0,0);")
                                   : QStringLiteral("color: white; background: transparent;"));
}

void TForm1::ResetTriggerCounters()
{
    m_search.resetCounters();
    m_c.lblTrigSerched->setText(m_search.searchedCountText());
    showFixed();
}

void TForm1::placeTrigKnob()
{
    const int level = CurPos[size_t(m_search.channel())][kCurTrigLevel];
    m_c.imgTrig->placeCentre(kGraphTop + kGraphH - level - 1);
}

void TForm1::colourTrigChannel()
{
    const QColor c = m_search.channel() == 1 ? kSkyBlue : graph_colour::kCH1;
    m_c.cmbTrig->setStyleSheet(selectorSheet(c));
    m_c.lblTrig->setStyleSheet(colourSheet(c));
    m_c.lblTrigVal->setStyleSheet(colourSheet(c));
}

void TForm1::chkTrigSerchClick()
{
    if (m_bResetting) return;
    m_search.unhighlightFixed();
    showFixed();
    setSliderSelectionEnd(m_c.TrackBar1->value());
    TrigSerchFg = m_c.chkTrigSerch->isChecked();
    m_search.setEdge(m_c.cmbTrigEdge->currentIndex());
    UpDateCtrls();
    RefreshCursorReadouts(m_iSensor);
    m_search.markFresh();
    if (!TrigSerchFg) {
        // Back to the screen last shown.
        m_pos.setOffsetByte(m_pos.offsetByteCurr());
        readScreenAt(m_pos.offsetByte());
        m_c.menuWavDisp->menuAction()->setEnabled(true);
        if (m_pos.offsetByteCurr() != 0) {
            const int p = m_pos.sliderForOffset(m_pos.offsetByteCurr());
            moveSliderByProgram(p);
            setSliderSelectionEnd(p);
        }
    }
}

void TForm1::cmbTrigSelect(int index)
{
    m_search.setChannel(index);
    UpDateCtrls();
    placeTrigKnob();
    colourTrigChannel();
    RefreshCursorReadouts(m_iSensor);
}

void TForm1::cmbTrigEdgeSelect(int index)
{
    m_search.setEdge(index);
}

void TForm1::cmbTrigModeSelect(int index)
{
    m_search.setMode(index);
    showFixed();
    UpDateCtrls();
}

void TForm1::Edit2Exit()
{
    const QString text = m_search.applyCounterText(m_c.Edit2->text());
    if (m_c.Edit2->text() != text) m_c.Edit2->setText(text);
    UpDateCtrls();
}

void TForm1::UpDateCtrlsTrigger()
{
    {
        const QSignalBlocker b1(m_c.cmbTrig), b2(m_c.cmbTrigEdge), b3(m_c.cmbTrigMode), b4(m_c.chkTrigSerch);
        m_c.cmbTrig->setCurrentIndex(m_search.channel());
        m_c.cmbTrigEdge->setCurrentIndex(m_search.edge());
        m_c.cmbTrigMode->setCurrentIndex(m_search.mode());
        m_c.chkTrigSerch->setChecked(TrigSerchFg);
    }
    const bool stopped = !running() || m_pos.sliderMovePending();
    const bool sel = stopped && TrigSerchFg;
    for (QWidget* w : {static_cast<QWidget*>(m_c.Label3), static_cast<QWidget*>(m_c.Label7),
                       static_cast<QWidget*>(m_c.Label8), static_cast<QWidget*>(m_c.cmbTrigEdge),
                       static_cast<QWidget*>(m_c.cmbTrigMode)})
        w->setEnabled(sel);
    m_c.cmbTrig->setEnabled(sel && dispstatus.CH1 && dispstatus.CH2);
    const bool single = TrigSerchFg && m_search.mode() == kTrigModeSingle;
    m_c.Label9->setEnabled(single && stopped);
    m_c.Label12->setEnabled(single);
    m_c.Edit2->setEnabled(single && stopped);
    m_c.lblTrigSerched->setEnabled(single);
    m_search.applyControlState(TrigSerchFg);
    m_c.lblTrigSerched->setText(m_search.searchedCountText());
    m_c.imgTrig->setVisible(TrigSerchFg);
    placeTrigKnob();
    colourTrigChannel();
}

}  // namespace varnelta::analyzer
