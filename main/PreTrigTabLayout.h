// Controls of the pre-trigger mode, created under their names: the start, interrupt and read-out
// buttons in the right-hand panel (where the oscilloscope's run and stop buttons are) and the
// gauges of the "Pre-Trigger" tab. The mode's behaviour is in PreTrigTabBinder.cpp; its rules and
// engines are in core (core/pretrigger).
#pragma once

#include "PreTrigPolling.h"
#include "PreTrigReadout.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace varnelta::mainwin {

struct MainControls;

struct PreTrigControls {
    QPushButton *btnPreTStart = nullptr, *btnPreTInterr = nullptr, *btnPreTRead = nullptr;
    QLabel *lblPreTMsg1 = nullptr, *lblPreTMsg2 = nullptr;  // the two disconnect notes
    QProgressBar *Gauge1 = nullptr, *Gauge2 = nullptr;      // pre- and post-trigger progress, 0..100
    QProgressBar* GaugePreTrig = nullptr;                   // pages read out, 0..32
};

// Builds the buttons on the client area and the gauges on the tab; finds the notes the layout made
// and gives the caution label (client area) room for its text.
void buildPreTrigControls(MainControls& ui, PreTrigControls& c);

}  // namespace varnelta::mainwin
