// A logger data file left by a run that did not end (the program killed, a crash, a power cut):
// the run creates its file without extension and with the end status "IR", and gives it the
// ".dat" name and its real status only at its end. Recovering such a file cuts a last odd byte
// (not a whole sample pair), gives it the ".dat" name the run would have given it (never over an
// existing file) and appends the run's history line with the status "IR".
#ifndef VARNELTA_LOGGER_RECOVER_H
#define VARNELTA_LOGGER_RECOVER_H

#include "locale/MsgIds.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace varnelta {

// Message ids of a recovery (MSGE%.4d).
enum RecoverMessage : int {
    kRecMsgHeld = MsgIds::RecordingHeld.number(),                  // a program holds the file (a run still writing it)
    kRecMsgNotFound = MsgIds::RecordingNotFound.number(),
    kRecMsgNotUnfinished = MsgIds::RecoverNotUnfinished.number(),  // not a logger file left by a run that did not end
    kRecMsgNameTaken = MsgIds::RecoverNameTaken.number(),          // a file of the ".dat" name exists
    kRecMsgNotChanged = MsgIds::RecoverNotChanged.number(),        // the file could not be cut or renamed (detail: the system's reason)
};

// What a file left by a run looks like: kind "DL" with every header field valid and the end status
// "IR", under a name without extension or with a data area cut at an odd byte, and held by no
// program (a run still writing it holds it).
bool isUnfinishedRecording(const QString& path);

struct TRecoverResult {
    int msgId = 0;             // 0: recovered
    QString detail;            // the system's reason with 957
    QString path;              // the recovered file
    int64_t samples = 0;       // samples per channel in it
    double durationSeconds = 0;
    bool cutOddByte = false;
    bool historyWritten = false;   // the line went into DLSYS.log of appPath
};

// Recovers path; appPath is the program folder of the history file "DLSYS.log" (empty: no line).
// Nothing is changed unless every check passes.
TRecoverResult recoverRecording(const QString& path, const QString& appPath,
                                const QDateTime& now = QDateTime::currentDateTime());

}  // namespace varnelta

#endif
