#include "RecoveryOffer.h"

#include <QFileInfo>

#include "LoggerRecover.h"
#include "locale/MsgIds.h"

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

QString fileToOpen(const QString& chosen, bool fromCommandLine, const TAnalyzerProgram& program, TMessageBoxes& msg,
                   const QString& appPath)
{
    QString path = chosen;
    // A logger file left by a run that did not end: recovered (or opened as it is) on request.
    const TRecoveryOffer offer =
        program.kind == TProgramKind::PointDetector ? TRecoveryOffer() : offerRecovery(path, msg, appPath);
    if (offer.outcome == RecoveryOutcome::Failed) return {};
    if (offer.outcome != RecoveryOutcome::NotNeeded) path = offer.path;
    else if (QFileInfo(path).suffix().isEmpty() && !(fromCommandLine && QFileInfo(path).isFile()))
        path += QLatin1Char('.') + program.defaultExt;
    if (!QFileInfo::exists(path)) {
        msg.SendMsg(MsgIcon::Error, MsgIds::RecordingNotFound);
        return {};
    }
    return path;
}

}  // namespace varnelta::analyzer
