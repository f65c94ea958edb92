// `varnelta info FILE`: the header of a recorded file ("DL" logger data, "PT" pre-trigger data,
// "OS" point data) as "field: value" lines, through the same readers as the analyzer programs.
#ifndef VARNELTA_CLI_INFO_COMMAND_H
#define VARNELTA_CLI_INFO_COMMAND_H

#include <QString>
#include <QStringList>

namespace varnelta::cli {

int runInfoCommand(const QStringList& args);
extern const char* const kInfoUsage;

// The lines printed for a file, and the problem when it cannot be read (empty lines then).
struct TInfoResult {
    QStringList lines;
    QString error;
};
TInfoResult describeRecordedFile(const QString& path);

}  // namespace varnelta::cli

#endif
