// `varnelta recover FILE`: a logger data file left by a run that did not end, through
// core/logger's recovery.
#ifndef VARNELTA_CLI_RECOVER_COMMAND_H
#define VARNELTA_CLI_RECOVER_COMMAND_H

#include <QStringList>

namespace varnelta::cli {

extern const char* const kRecoverUsage;
int runRecoverCommand(const QStringList& args);

}  // namespace varnelta::cli

#endif
