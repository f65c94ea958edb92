// `varnelta search FILE ...` and `varnelta measure FILE --at BYTE`: the Data Analyzer's trigger
// search and screen measurements on a recorded file ("DL" or "PT"), through core/playback.
#ifndef VARNELTA_CLI_ANALYZE_COMMANDS_H
#define VARNELTA_CLI_ANALYZE_COMMANDS_H

#include "AnalyzerRecording.h"
#include "CommandLine.h"

#include <QStringList>

#include <optional>
#include <set>

namespace varnelta {
class TPlaybackSession;
}

namespace varnelta::cli {

// Shared by the commands on recorded files.
// A wrong command line: the problem and a pointer to --help on stderr; exit status 2.
int usageError(const QString& problem, const char* command);
// Parses the command line of a command with one FILE operand. Returns the exit status when the
// command ends here (--help 0, a bad line 2), nothing when it goes on.
std::optional<int> parseFileCommand(const QStringList& args, const std::set<QString>& valued,
                                    const std::set<QString>& flags, const char* usage,
                                    const char* command, TParsedArgs* out);
// Opens FILE as the analyzer (or, with PointData, the Point Detector) does; prints the refusal
// and returns false when it cannot be shown.
bool openRecording(const QString& path, TAnalyzerRecording& rec, const TLocale& table,
                   RecordingSource source = RecordingSource::Recorded);
// The same for a recording opened into a playback session.
bool openRecording(const QString& path, TPlaybackSession& session, const TLocale& table);

extern const char* const kSearchUsage;
extern const char* const kMeasureUsage;

int runSearchCommand(const QStringList& args);
int runMeasureCommand(const QStringList& args);

}  // namespace varnelta::cli

#endif
