// What the data-logger and pre-trigger tab binders ask of the main window: the parts of the
// oscilloscope screen they do not own (value labels, knob pictures, edge buttons, the displayed
// waveforms, the time-base list, the trigger information), the file dialog, the notice of a
// changed setting and the one mode switch (the cycle's switchMode shown by the window).
#pragma once

#include <QString>

namespace varnelta::mainwin {

class IMainTabHost {
public:
    virtual ~IMainTabHost() = default;

    // A save dialog of a file kind (FileDialogs.h) proposing `name`; empty: cancelled.
    virtual QString saveFileName(int kind, const QString& name) = 0;
    // The value labels computed again from the settings (and the screen told of the change).
    virtual void recalculateLabels() = 0;
    // A setting changed: the frame on the screen is drawn again.
    virtual void settingChanged() = 0;
    // The knob pictures and the selectors beside the screen, enabled or not.
    virtual void setKnobPicturesEnabled(bool on) = 0;
    // The oscilloscope's edge buttons shown or hidden.
    virtual void setEdgeButtonsVisible(bool on) = 0;
    // The displayed waveforms (kDispLockedValue: none can be chosen).
    virtual void showDispWave(int n) = 0;
    // The time-base list fitted into the mode's range, with its rate text.
    virtual void refillTimeBases() = 0;
    // The trigger labels and the trigger channel's edge of the oscilloscope.
    virtual void showTrigInfo() = 0;
    // The cycle's switch into a ScopeMode and what it decided, on the screen. menuCommand: the
    // user chose the mode in the menu; resumed: the unit was found in that mode at connection.
    virtual void switchMode(int mode, bool menuCommand, bool resumed) = 0;
    // The window is closing: nothing more is shown.
    virtual bool closing() const = 0;
};

}  // namespace varnelta::mainwin
