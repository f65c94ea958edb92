// `varnelta search FILE ...` and `varnelta measure FILE --at BYTE`: the Data Analyzer's trigger
// search and screen measurements on a recorded file ("DL" or "PT"), through core/playback.
#ifndef VARNELTA_CLI_ANALYZE_COMMANDS_H
#define VARNELTA_CLI_ANALYZE_COMMANDS_H

#include <QStringList>

namespace varnelta::cli {

extern const char* const kSearchUsage;
extern const char* const kMeasureUsage;

int runSearchCommand(const QStringList& args);
int runMeasureCommand(const QStringList& args);

}  // namespace varnelta::cli

#endif
