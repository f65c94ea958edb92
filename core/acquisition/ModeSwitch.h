// The program's mode switch without any window: what is asked (TModeRequest), what the switch
// decided for the window to show (TModeView), and the rate rules between the oscilloscope time
// base and the logger's sampling index that a switch applies. TAcquisitionCycle::switchMode runs
// the switch.
#ifndef VARNELTA_MODE_SWITCH_H
#define VARNELTA_MODE_SWITCH_H

#include "CommandSet.h"
#include "Measure.h"
#include "ScopeSettings.h"

#include <QString>

#include <optional>

namespace varnelta {

// Logger sampling index and rate rules ----------------------------------------------------------

constexpr int kLogSampCount = 18;  // "10us" .. "5s": the rate codes of time bases 9..26

// The unit's rate code of a sampling index (the code table of the time bases, index + 9).
int logSampCode(int idx);
// The logger index chosen on entering logger mode from the oscilloscope time base (index - 9,
// or 0), and the oscilloscope time base a logger index selects (index + 9, at most 22).
int logSampIdxOfTimeBase(int sampRate);
int timeBaseOfLogSampIdx(int logIdx);
// Oscilloscope to logger with a time base faster than 100 KSa/s (rate code below 0x20): MSGI0202.
bool scopeTooFastForLogger(int sampRate);
// Logger to oscilloscope with a logger rate slower than 5 Sa/s (rate code above 0x35): MSGI0106.
bool loggerTooSlowForScope(int logIdx);

// The sampling rate fitted into the pre-trigger range (rate codes 0x10..0x35, 2 MSa/s to 5 Sa/s)
// when pre-trigger mode is chosen. From the oscilloscope or pre-trigger mode the time base is
// fitted (MSGI0300 / MSGI0301). From logger mode the rate is the logger's: the time base with the
// sampling index's code, or, for a code above 0x35, MSGI0301 with the logger entry and the time
// base of code 0x35. msgId is empty when nothing had to change.
struct TPreTrigRateFit {
    int timeBase = 0;     // m_iSampRate
    int logSampIdx = 0;   // m_icmbLogSamp
    QString msgId;
};
TPreTrigRateFit fitPreTriggerRate(bool fromLogger, int timeBase, int logSampIdx);

// The switch ------------------------------------------------------------------------------------

struct TModeRequest {
    int mode = kModeScope;      // kModeScope, kModeLogger or kModePreTrigger
    // A mode menu command: ignored while a user command runs (and, for the oscilloscope, while a
    // measurement thread runs); the rate rules and their messages apply; back in the oscilloscope
    // the roll display is evaluated again.
    bool menuCommand = false;
    // Pre-trigger mode found at connection: PK, PL and OL were sent by the connect sequence; no
    // PS, MW, MP or PT now.
    bool resumed = false;
    int logSampIdx = 0;         // the logger tab's sampling index
    int attachedSensor = 0;     // the sensor chosen in the sensor list (the other modes use the probe)
};

// What the window shows after a switch. The mode, timer, sensor, automatic measurement and the
// commands are done when the window gets it.
struct TModeView {
    bool accepted = false;      // false: a menu command ignored; nothing changed
    int mode = kModeScope;      // the mode entered
    int previous = kModeScope;  // the mode left
    bool leftPreTrigger = false;  // pre-trigger mode was left (PS sent): its progress and buttons go
    int intervalMs = 0;         // the graph timer's interval now
    QString alertMsgId;         // the rate rule's message, shown as an information alert before the switch

    ScopeMode buttons = kModeScope;   // button group shown: oscilloscope, logger (record / interrupt), none (pre-trigger)
    ScopeMode tabs = kModeScope;      // tab set shown, by mode
    ScopeMode modeMenu = kModeScope;  // the mode menu item checked
    bool knobPictures = true;   // knob pictures and the selector lists usable
    bool maintenanceMenus = true;  // print, calculation, display, measurement, reset, language, point data
    bool printMenu = false;     // of those, print: only while the oscilloscope is stopped
    bool scopeTimeBaseList = true; // the time-base list shown (otherwise the logger's interval list)
    bool cursors = true;        // the remembered cursor pattern (otherwise none)
    bool edgeButtonsVisible = true;
    bool edgeButtonsEnabled = true;
    bool inputSelectors = true; // voltage range and coupling usable (probe ratio only with the probe)
    std::optional<bool> sensorList;  // the sensor list shown or hidden; unset: left as it is
    bool closeAnalysisWindows = false;
    bool preTrigCaution = false;
    bool selectorsChanged = false;  // the listed sensor applied again: the range lists are rebuilt
    int dispWave = -1;          // display to apply (0..2, kDispLockedValue), -1: unchanged
    int autoMeasure = -1;       // the automatic measurement now in effect, -1: unchanged
    int autoMeasureBk = kMeasNone;  // the choice kept for the oscilloscope
    int logSampIdx = -1;        // the logger tab's sampling index chosen, -1: unchanged
    PreTrigStatus preTrig;      // pre-trigger mode: the first PL reply (the resumed one at connection)
    RollChange roll = RollChange::None;  // back in the oscilloscope: the trigger-time knob moves
};

// The controls a mode shows (buttons, tabs, menus, lists, edge buttons, caution), accepted, with
// mode and previous mode set; the rest of the switch fills in what it did.
TModeView modeLookOf(int mode, int previous);

}  // namespace varnelta

#endif
