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
#include "AnalyzerKnob.h"

namespace varnelta::analyzer {

namespace {

const QColor kSkyBlue(166, 202, 240);

QString colourSheet(const QColor& c)
{
    return QStringLiteral("color: %1;").arg(c.name());
}

}  // namespace

void TForm1::searchStepShown(const TPlaybackFrame& f)
{
    // The screen of a trigger has been drawn already.
    switch (f.searchStep.kind) {
    case TSearchStepResult::Found:
        setSliderSelectionEnd(f.sliderSelectionEnd);
        if (m_session.search().mode() == kTrigModeSingle) m_c.lblTrigSerched->setText(f.searchedCountText);
        if (f.searchStep.countReached) {
            m_c.Label12->setEnabled(true);
            showFixed();
            UpDateCtrlsT();
            m_c.mnuPrint->menuAction()->setEnabled(true);
            m_c.mnuCSV->setEnabled(true);
            m_c.menuWavDisp->menuAction()->setEnabled(true);
        }
        break;
    case TSearchStepResult::Pending:
        setSliderSelectionEnd(f.sliderSelectionEnd);
        break;
    case TSearchStepResult::EndOfData:
    case TSearchStepResult::Cancelled:
    case TSearchStepResult::ReadError:
        m_c.menuDataFile->menuAction()->setEnabled(true);
        break;
    }
}

void TForm1::showFixed()
{
    // Highlighted: opaque with its red background; otherwise transparent.
    const bool lit = m_session.search().fixedHighlighted();
    m_c.Label12->setAutoFillBackground(lit);
    m_c.Label12->setStyleSheet(lit ? QStringLiteral("color: white; background: rgb(240,0,0);")
                                   : QStringLiteral("color: white; background: transparent;"));
}

void TForm1::ResetTriggerCounters()
{
    // The session restarts the counts with the open and the return to start.
    m_c.lblTrigSerched->setText(m_session.search().searchedCountText());
    showFixed();
}

void TForm1::placeTrigKnob()
{
    const int level = CurPos[size_t(m_session.search().channel())][kCurTrigLevel];
    m_c.imgTrig->placeCentre(kGraphTop + kGraphH - level - 1);
}

void TForm1::colourTrigChannel()
{
    const QColor c = m_session.search().channel() == 1 ? kSkyBlue : graph_colour::kCH1;
    m_c.cmbTrig->setStyleSheet(selectorSheet(c));
    m_c.lblTrig->setStyleSheet(colourSheet(c));
    m_c.lblTrigVal->setStyleSheet(colourSheet(c));
}

void TForm1::chkTrigSerchClick()
{
    if (m_bResetting) return;
    setSliderSelectionEnd(m_c.TrackBar1->value());
    const bool on = m_c.chkTrigSerch->isChecked();
    m_session.setTriggerEdge(m_c.cmbTrigEdge->currentIndex());
    // Off: back to the screen last shown (the session moves the slider there).
    m_session.setSearchOn(on);
    showFixed();
    UpDateCtrls();
    RefreshCursorReadouts(m_iSensor);
    if (!on) {
        readScreenAt(m_session.position().offsetByte());
        m_c.menuWavDisp->menuAction()->setEnabled(true);
    }
}

void TForm1::cmbTrigSelect(int index)
{
    m_session.setTriggerChannel(index);
    UpDateCtrls();
    placeTrigKnob();
    colourTrigChannel();
    RefreshCursorReadouts(m_iSensor);
}

void TForm1::cmbTrigEdgeSelect(int index)
{
    m_session.setTriggerEdge(index);
}

void TForm1::cmbTrigModeSelect(int index)
{
    m_session.setTriggerMode(index);
    showFixed();
    UpDateCtrls();
}

void TForm1::Edit2Exit()
{
    const QString text = m_session.applyCounterText(m_c.Edit2->text());
    if (m_c.Edit2->text() != text) m_c.Edit2->setText(text);
    UpDateCtrls();
}

void TForm1::UpDateCtrlsTrigger()
{
    {
        const QSignalBlocker b1(m_c.cmbTrig), b2(m_c.cmbTrigEdge), b3(m_c.cmbTrigMode), b4(m_c.chkTrigSerch);
        m_c.cmbTrig->setCurrentIndex(m_session.search().channel());
        m_c.cmbTrigEdge->setCurrentIndex(m_session.search().edge());
        m_c.cmbTrigMode->setCurrentIndex(m_session.search().mode());
        m_c.chkTrigSerch->setChecked(m_session.searchOn());
    }
    const bool search = m_session.searchOn();
    const bool stopped = !running() || m_session.position().sliderMovePending();
    const bool sel = stopped && search;
    for (QWidget* w : {static_cast<QWidget*>(m_c.Label3), static_cast<QWidget*>(m_c.Label7),
                       static_cast<QWidget*>(m_c.Label8), static_cast<QWidget*>(m_c.cmbTrigEdge),
                       static_cast<QWidget*>(m_c.cmbTrigMode)})
        w->setEnabled(sel);
    m_c.cmbTrig->setEnabled(sel && dispstatus.CH1 && dispstatus.CH2);
    const bool single = search && m_session.search().mode() == kTrigModeSingle;
    m_c.Label9->setEnabled(single && stopped);
    m_c.Label12->setEnabled(single);
    m_c.Edit2->setEnabled(single && stopped);
    m_c.lblTrigSerched->setEnabled(single);
    m_session.refreshSearchPanel();
    m_c.lblTrigSerched->setText(m_session.search().searchedCountText());
    m_c.imgTrig->setVisible(search);
    placeTrigKnob();
    colourTrigChannel();
}

}  // namespace varnelta::analyzer
