// The trigger search panel's handlers: the window's part of each (slider selection, other
// controls, cursor read-outs, the read buffer, menus) around TTriggerSearchBinder, which owns the
// panel's controls and talks to the session.
#include "Unit1.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QSlider>

#include "TriggerSearchBinder.h"

namespace varnelta::analyzer {

void TForm1::searchStepShown(const TPlaybackFrame& f)
{
    // The screen of a trigger has been drawn already.
    switch (f.searchStep.kind) {
    case TSearchStepResult::Found:
        setSliderSelectionEnd(f.sliderSelectionEnd);
        if (m_trigger->searchStepShown(f)) {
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
    m_trigger->showFixed();
}

void TForm1::ResetTriggerCounters()
{
    // The session restarts the counts with the open and the return to start.
    m_trigger->showCount();
}

void TForm1::placeTrigKnob()
{
    m_trigger->placeKnob();
}

void TForm1::colourTrigChannel()
{
    m_trigger->colourChannel();
}

void TForm1::setTrigSearchCheckEnabled(bool on)
{
    m_trigger->setCheckEnabled(on);
}

void TForm1::chkTrigSerchClick()
{
    if (m_bResetting) return;
    setSliderSelectionEnd(m_c.TrackBar1->value());
    const bool on = m_trigger->checkClicked();
    UpDateCtrls();
    RefreshCursorReadouts(m_iSensor);
    if (!on) {
        readScreenAt(m_session.position().offsetByte());
        m_c.menuWavDisp->menuAction()->setEnabled(true);
    }
}

void TForm1::cmbTrigSelect(int index)
{
    m_trigger->channelSelected(index);
    UpDateCtrls();
    placeTrigKnob();
    colourTrigChannel();
    RefreshCursorReadouts(m_iSensor);
}

void TForm1::cmbTrigEdgeSelect(int index)
{
    m_trigger->edgeSelected(index);
}

void TForm1::cmbTrigModeSelect(int index)
{
    m_trigger->modeSelected(index);
    UpDateCtrls();
}

void TForm1::Edit2Exit()
{
    m_trigger->counterEdited();
    UpDateCtrls();
}

void TForm1::UpDateCtrlsTrigger()
{
    m_trigger->refresh();
}

}  // namespace varnelta::analyzer
