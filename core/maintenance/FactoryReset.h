// Return of the unit to its factory data: TI, then TL until the unit answers "Y8", showing the
// progress digit of every answer. The loop has a time limit, so a unit that never finishes ends
// in the failure message instead of a window that can never close.
#ifndef VARNELTA_MAINTE_FACTORY_RESET_H
#define VARNELTA_MAINTE_FACTORY_RESET_H

#include <functional>

#include "AdjustProcedure.h"
#include "UnitPort.h"

namespace varnelta::maintenance {

constexpr int kFactoryResetPollWaitMs = 500;
// 60 polls of 500 ms: half a minute, far beyond the seconds the unit needs.
constexpr int kFactoryResetMaxPolls = 60;
constexpr int kFactoryResetGaugeMax = 8;

enum class TFactoryResetOutcome { Done, LinkFailed, Refused, TimedOut };

struct TFactoryResetResult {
    TFactoryResetOutcome outcome = TFactoryResetOutcome::LinkFailed;
    int polls = 0;             // TL commands sent
    bool m_bForceExit = false; // the unit refused (an answer not starting with "Y")
    TMainteMessage message;    // MSGI0501 when done, MSGE0504 otherwise
};

// setGauge receives the progress digit of every TL answer (0 when it is no digit).
TFactoryResetResult runFactoryReset(IUnitPort& port, const std::function<void(int digit)>& setGauge,
                                    int maxPolls = kFactoryResetMaxPolls);

}  // namespace varnelta::maintenance

#endif
