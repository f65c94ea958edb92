#include "RecoveryOffer.h"

#include <QFileInfo>

#include "LoggerRecover.h"

namespace varnelta::analyzer {

TRecoveryOffer offerRecovery(const QString& chosen, TMessageBoxes& msg, const QString& appPath)
{
    TRecoveryOffer o;
    if (chosen.isEmpty() || !isUnfinishedRecording(chosen))
        return o;
    if (msg.ask(MsgIds::RecoverQuestion, MsgButtons::YesNo, MsgAnswer::Yes) != MsgAnswer::Yes) {
        o.outcome = RecoveryOutcome::Declined;
        o.path = chosen;
        return o;
    }
    const TRecoverResult r = recoverRecording(chosen, appPath);
    if (r.msgId != 0) {
        msg.SendErrMsg(r.msgId, r.detail);
        o.outcome = RecoveryOutcome::Failed;
        return o;
    }
    // The recovered file, its samples per channel and its length, on the line below the message.
    msg.SendInfoMsg(MsgIds::RecordingRecovered, msg.text(MsgIds::RecoveredFileSummary)
                             .arg(QFileInfo(r.path).fileName(), QString::number(r.samples),
                                  QString::number(r.durationSeconds, 'g', 12)));
    o.outcome = RecoveryOutcome::Recovered;
    o.path = r.path;
    return o;
}

}  // namespace varnelta::analyzer
