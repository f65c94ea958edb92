/*
 * Converts between oscilloscope time bases and logger sampling indices, which share one rate-code
 * table at an offset of 9, and derives what a mode shows. Everything is computed from the
 * arguments; no state is kept and no command is sent. fitPreTriggerRate builds on the conversions
 * and the rate check, while modeLookOf returns a view for its caller to complete.
 */
#include "ModeSwitch.h"

#include "ScopeTables.h"
#include "locale/MsgIds.h"

#include <algorithm>

namespace varnelta {

int logSampCode(int idx)
{
    return rateCode(std::clamp(idx, 0, kLogSampCount - 1) + 9);
}

int logSampIdxOfTimeBase(int sampRate)
{
    // Time bases 0 to 8 all give index 0, so the way back differs: 4 gives 0, which returns as 9.
    return std::clamp(sampRate - 9, 0, kLogSampCount - 1);
}

int timeBaseOfLogSampIdx(int logIdx)
{
    return std::clamp(logIdx + 9, 0, kTimeBaseCount - 1);
}

bool scopeTooFastForLogger(int sampRate)
{
    return rateCode(std::clamp(sampRate, 0, kTimeBaseCount - 1)) < 0x20;
}

bool loggerTooSlowForScope(int logIdx)
{
    return logSampCode(logIdx) > 0x35;
}

TPreTrigRateFit fitPreTriggerRate(bool fromLogger, int timeBase, int logSampIdx)
{
    TPreTrigRateFit fit;
    fit.logSampIdx = std::clamp(logSampIdx, 0, kLogSampCount - 1);
    if (!fromLogger) {
        fit.timeBase = fitPreTriggerTimeBase(timeBase, &fit.msgId);
        return fit;
    }
    // Tested before the plain conversion, whose clamp would pair index 17 with time base 22 and
    // give no message. Here the index becomes 13, so both name one rate.
    if (loggerTooSlowForScope(fit.logSampIdx)) {
        fit.msgId = MsgIds::RateFittedToMinimum;
        fit.timeBase = kTimeBaseCount - 1;
        fit.logSampIdx = logSampIdxOfTimeBase(fit.timeBase);
        return fit;
    }
    fit.timeBase = timeBaseOfLogSampIdx(fit.logSampIdx);
    return fit;
}

TModeView modeLookOf(int mode, int previous)
{
    TModeView v;
    v.accepted = true;
    v.mode = mode;
    v.previous = previous;
    v.buttons = v.tabs = v.modeMenu = static_cast<ScopeMode>(mode);
    const bool scope = mode == kModeScope;
    v.knobPictures = mode != kModePreTrigger;
    v.maintenanceMenus = scope;
    v.scopeTimeBaseList = mode != kModeLogger;
    v.cursors = scope;
    v.edgeButtonsVisible = mode != kModeLogger;
    v.edgeButtonsEnabled = scope;  // pre-trigger mode shows the source's edge, not to be changed
    v.inputSelectors = scope;
    v.preTrigCaution = mode == kModePreTrigger;
    return v;
}

}  // namespace varnelta
