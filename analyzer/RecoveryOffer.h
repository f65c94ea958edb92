// The Data Analyzer's File > Open meeting a logger file left by a run that did not end (core/logger
// LoggerRecover.h): it asks whether to recover it (RecoverQuestion), recovers it as `varnelta recover`
// does and says so (RecordingRecovered with the file, its samples and duration), or opens the file as it is
// when the user declines.
#pragma once

#include <QString>

#include "AnalyzerProgram.h"
#include "UiServices.h"

namespace varnelta::analyzer {

enum class RecoveryOutcome {
    NotNeeded,   // not such a file: the open goes on as usual
    Recovered,   // recovered: open `path`, the recovered file
    Declined,    // the user declined: open `path`, the file as chosen
    Failed,      // the recovery failed and its error was shown: the open ends
};

struct TRecoveryOffer {
    RecoveryOutcome outcome = RecoveryOutcome::NotNeeded;
    QString path;
};

// chosen: the name from the open dialog, as given; appPath: the program folder (history file).
TRecoveryOffer offerRecovery(const QString& chosen, TMessageBoxes& msg, const QString& appPath);

// The file File > Open opens for the name chosen (in the dialog, or on the command line when
// fromCommandLine): in the Data Analyzer a logger file left by a run that did not end is offered
// for recovery; the default extension is added to a name without one, except to an existing file
// named on the command line. Empty when nothing is to be opened: the recovery failed (its error
// shown) or the file does not exist (MSGE0734 shown).
QString fileToOpen(const QString& chosen, bool fromCommandLine, const TAnalyzerProgram& program, TMessageBoxes& msg,
                   const QString& appPath);

}  // namespace varnelta::analyzer
