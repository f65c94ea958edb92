// `varnelta info FILE`: the header of a recorded file ("DL" logger data, "PT" pre-trigger data,
// "OS" point data) as "field: value" lines, through the same readers as the analyzer programs.
#ifndef VARNELTA_CLI_INFO_COMMAND_H
#define VARNELTA_CLI_INFO_COMMAND_H

#include <QString>
#include <QStringList>

class TLocale;

namespace varnelta::cli {

int runInfoCommand(const QStringList& args);
extern const char* const kInfoUsage;

// The lines printed for a file, and the problem when it cannot be read (empty lines then).
struct TInfoResult {
    QStringList lines;
    QString error;
};
// table: the message table the refusals are worded from.
TInfoResult describeRecordedFile(const QString& path, const TLocale& table);

// The refusal of a recorded-file reader as a sentence: the message table's text (MSGE%.4d of
// msgId, the id itself when the table has no text), and the header field when one failed.
QString refusal(const TLocale& table, int msgId, const QString& field);

}  // namespace varnelta::cli

#endif
