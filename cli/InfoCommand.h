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

// The refusal of a recorded-file reader as a sentence: the message table's text (MSGE%.4d of
// msgId), and the header field when one failed.
QString refusal(int msgId, const QString& field);

}  // namespace varnelta::cli

#endif
