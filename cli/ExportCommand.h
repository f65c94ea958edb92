// `varnelta export FILE OUTPUT`: a logger or pre-trigger recording into CSV, WAV or a sigrok
// session through core/export, with progress on stderr when it is a terminal.
#ifndef VARNELTA_CLI_EXPORT_COMMAND_H
#define VARNELTA_CLI_EXPORT_COMMAND_H

#include <QStringList>

namespace varnelta::cli {

extern const char* const kExportUsage;
int runExportCommand(const QStringList& args);

}  // namespace varnelta::cli

#endif
