/*
 * Orders the reset once, then polls in a loop with four exits: the poll limit, a failed link, an
 * answer without a leading "Y", or "Y8". The result starts out as a failure, so only the last exit
 * replaces the message.
 */
#include "FactoryReset.h"

#include "CommandSet.h"
#include "locale/MsgIds.h"

namespace varnelta::maintenance {

TFactoryResetResult runFactoryReset(IUnitPort& port, const std::function<void(int digit)>& setGauge, int maxPolls)
{
    TFactoryResetResult r;
    const TMainteMessage failed{MsgIds::FactoryResetFailed, true, {}};
    r.message = failed;
    port.sendCommand(QLatin1String(kUtilCommandTable[kUtilCmdTI]));
    if (port.linkFailed())
        return r;
    while (true) {
        if (r.polls >= maxPolls) {
            r.outcome = TFactoryResetOutcome::TimedOut;
            return r;
        }
        ++r.polls;
        const QString ack = port.sendCommand(QLatin1String(kUtilCommandTable[kUtilCmdTL]));
        if (port.linkFailed()) {
            r.outcome = TFactoryResetOutcome::LinkFailed;
            return r;
        }
        if (setGauge)
            setGauge(factoryResetDigit(ack));
        // Waits before judging the answer, so a refusal and the final "Y8" are also held for 500
        // ms after the gauge shows them.
        port.wait(kFactoryResetPollWaitMs);
        if (!ack.startsWith(QLatin1Char('Y'))) {
            r.outcome = TFactoryResetOutcome::Refused;
            r.m_bForceExit = true;
            return r;
        }
        if (isFactoryResetDone(ack)) {
            r.outcome = TFactoryResetOutcome::Done;
            r.message = {MsgIds::FactoryResetDone, false, {}};
            return r;
        }
    }
}

}  // namespace varnelta::maintenance
