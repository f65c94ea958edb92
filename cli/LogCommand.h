// `varnelta log`: a logger measurement without a window, through the same settings model,
// measurement engine and file writer as the main program's "Data Logger" tab.
#ifndef VARNELTA_CLI_LOG_COMMAND_H
#define VARNELTA_CLI_LOG_COMMAND_H

#include <QStringList>

namespace varnelta::cli {

// args: the arguments after "log". Returns the process exit status.
int runLogCommand(const QStringList& args);
extern const char* const kLogUsage;

}  // namespace varnelta::cli

#endif
