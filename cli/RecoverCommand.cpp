/*
 * Repairs one logger file left by an unfinished run and reports what was done. The program folder
 * is settled first because the recovery appends to the history file there, and the message table
 * is loaded before the recovery so that a refusal can be worded. The recovery itself happens in a
 * single call; the rest turns its result into lines and an exit status.
 */
#include "RecoverCommand.h"

#include "AnalyzeCommands.h"
#include "AppPath.h"
#include "CommandLine.h"
#include "InfoCommand.h"
#include "LoggerRecover.h"
#include "locale/TLocale.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace varnelta::cli {

const char* const kRecoverUsage =
    "Usage: varnelta recover [--home DIR] FILE\n"
    "Recovers a logger data file left by a run that did not end (the program killed, a crash, a\n"
    "power cut): such a file has no extension (or a data area cut at an odd byte) and the end status\n"
    "IR. The last odd byte is cut, the file gets the .dat name the run would have given it (never\n"
    "over an existing file), and the run's line with the status IR is appended to DLSYS.log in the\n"
    "program folder. Prints the file, its samples per channel and their duration.\n";

int runRecoverCommand(const QStringList& args)
{
    const QString kHome = QStringLiteral("home");
    TParsedArgs a;
    // A value here means the command is already over, and it is the exit status.
    if (const auto end = parseFileCommand(args, {kHome}, {}, kRecoverUsage, "recover", &a))
        return *end;
    // initAppPath takes a list shaped like the process's own arguments, program path first, so one
    // is rebuilt with just the --home option.
    QStringList appArgs{QCoreApplication::applicationFilePath()};
    if (a.has(kHome))
        appArgs << QStringLiteral("--home") << a.value(kHome);
    const QString programFolder = initAppPath(appArgs);

    TLocale locale(TProgramKind::Analyzer);
    locale.SetLangTable();
    const QString file = QFileInfo(a.operands[0]).absoluteFilePath();
    const TRecoverResult r = recoverRecording(file, programFolder);
    // Zero stands for success; another id ends the command before result lines are printed.
    if (r.msgId != 0) {
        QString text = refusal(locale, r.msgId, QString());
        if (!r.detail.isEmpty())
            text += QStringLiteral(" (%1)").arg(r.detail);
        std::fprintf(stderr, "varnelta: %s: %s\n", a.operands[0].toLocal8Bit().constData(), text.toLocal8Bit().constData());
        return 1;
    }
    std::printf("file: %s\nstatus: IR\nsamples per channel: %lld\nduration: %s s\n", r.path.toLocal8Bit().constData(),
                static_cast<long long>(r.samples), QByteArray::number(r.durationSeconds, 'g', 12).constData());
    if (r.cutOddByte)
        std::printf("cut: 1 byte (not a whole sample pair)\n");
    // A failed history entry is a warning and leaves the exit status at 0, since the data file has
    // been recovered by then.
    if (r.historyWritten)
        std::printf("history: %sDLSYS.log\n", programFolder.toLocal8Bit().constData());
    else
        std::fprintf(stderr, "varnelta: the history file in %s could not be written\n", programFolder.toLocal8Bit().constData());
    return 0;
}

}  // namespace varnelta::cli
