/*
 * Turns one command line into one logger recording. The options are laid over the settings read
 * from the program folder, the result is checked, and then the unit is connected and the Qt event
 * loop carries the run until the view calls quit. Refusals that need no unit come before the
 * connection, so they have nothing to close; after it, the exits close the unit through
 * FormDestroy. ConsoleView keeps the file result the writer reports, and the summary on stdout and
 * the exit status are taken from that copy once the loop has ended.
 */
#include "LogCommand.h"

#include "AcquisitionCycle.h"
#include "CommandLine.h"
#include "CliSession.h"
#include "LoggerRun.h"
#include "LoggerSettings.h"
#include "AppPath.h"
#include "StopSignals.h"
#include "locale/MsgIds.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace varnelta::cli {

const char* const kLogUsage =
    "Usage: varnelta log [OPTIONS] OUTPUT\n"
    "Records the unit's data-logger stream into OUTPUT.dat (OUTPUT ending in .dat is kept as it is)\n"
    "and appends the run to DLSYS.log in the program folder.\n"
    "\n"
    "Settings not given come from the settings file PRM.vqz in the program folder; ranges, offsets,\n"
    "coupling and probes always do, as in the main program.\n"
    "\n"
    "  --home DIR                 program folder (settings file, history file)\n"
    "  --rate INDEX               sampling index 0 (100 KSa/s) .. 17 (0.2 Sa/s)\n"
    "  --time N[ms|s|min|h]       measurement time (a number without unit is seconds)\n"
    "  --pattern 0-3              0 no trigger, 1 start trigger, 2 stop trigger, 3 both;\n"
    "                             without it, --start and --stop choose the pattern\n"
    "  --start SRC:EDGE:LEVEL     start trigger: SRC ch1|ch2|ext, EDGE rise|fall|both, LEVEL 0-255\n"
    "  --stop SRC:EDGE:LEVEL      stop trigger, the same way\n"
    "  --start-limit SECONDS      give up when no start trigger comes within this time\n"
    "  --overwrite                replace an existing OUTPUT file\n"
    "  --help                     this text\n"
    "\n"
    "SIGINT or SIGTERM interrupts the measurement as the interrupt button does (status IR, the file\n"
    "completed). Exit status 0 for the end statuses OK, TE and TR; 1 for any other end or error;\n"
    "2 for a wrong command line or settings that had to be corrected.\n";

namespace {

void err(const QString& text)
{
    printError(text);
}

// SRC:EDGE:LEVEL.
bool parseTrigger(const QString& text, int* src, int* edge, int* level)
{
    // Lower case first, so "CH2:Fall:100" is accepted and gives src 1, edge 1, level 100. Empty
    // parts are kept by the split: "ch1::5" has three parts and is refused because the empty edge
    // is not in the list.
    const QStringList p = text.toLower().split(QLatin1Char(':'));
    if (p.size() != 3)
        return false;
    static const QStringList kSrc{QStringLiteral("ch1"), QStringLiteral("ch2"), QStringLiteral("ext")};
    static const QStringList kEdge{QStringLiteral("rise"), QStringLiteral("fall"), QStringLiteral("both")};
    *src = static_cast<int>(kSrc.indexOf(p[0]));
    *edge = static_cast<int>(kEdge.indexOf(p[1]));
    // src and edge are already written here and can be -1, so the outputs are usable only after a
    // return of true.
    const auto lv = parseCount(p[2]);
    if (*src < 0 || *edge < 0 || !lv || *lv > 255)
        return false;
    *level = static_cast<int>(*lv);
    return true;
}

// N[ms|s|min|h] into the edit text and the unit index of the tab (0 ms, 1 sec, 2 min, 3 hour).
bool parseTime(const QString& text, QString* number, int* unit)
{
    // "ms" has to stand before "s": "500ms" also ends in "s", and would then leave "500m" as the
    // number. With this order it gives 500 and unit 0, while a plain "90" matches no suffix and
    // keeps unit 1, seconds.
    static const std::pair<const char*, int> kUnits[] = {{"ms", 0}, {"min", 2}, {"s", 1}, {"h", 3}};
    QString t = text.trimmed().toLower();
    *unit = 1;
    for (const auto& [suffix, idx] : kUnits) {
        if (t.endsWith(QLatin1String(suffix))) {
            t.chop(static_cast<qsizetype>(std::strlen(suffix)));
            *unit = idx;
            break;
        }
    }
    // The unit has been stored by now even if the number is refused. The caller gives up on false,
    // so a half-changed pair does not reach a run.
    const auto n = parseCount(t);
    if (!n || *n < 1 || *n > 99999999)
        return false;
    *number = QString::number(*n);
    return true;
}

QString endStatusMeaning(const QByteArray& s)
{
    static const QMap<QByteArray, QString> kMeaning{
        {"OK", QStringLiteral("the expected data arrived")},
        {"TE", QStringLiteral("the size limit was reached before the stop trigger")},
        {"TR", QStringLiteral("the stream stopped after the stop trigger")},
        {"IR", QStringLiteral("interrupted")},
        {"OV", QStringLiteral("time over: no data after the measurement time")},
        {"OS", QStringLiteral("no start trigger within the waiting limit")},
        {"CO", QStringLiteral("collapse: the data arrived too early")},
        {"CP", QStringLiteral("collapse: more data than expected")},
        {"CQ", QStringLiteral("collapse: data still arrived after the end")},
        {"CR", QStringLiteral("the link or the data file failed while recording")},
    };
    // A status outside the table, an empty one included, reads as "unknown".
    return kMeaning.value(s, QStringLiteral("unknown"));
}

// The run's view on a terminal. Progress and messages go to stderr, which leaves stdout to the
// result lines. The message table is held by reference and must outlive the view.
class ConsoleView : public ILoggerView {
public:
    ConsoleView(bool tty, const TLocale& table) : m_tty(tty), m_table(table) {}
    void UpDateDisp(int v) override { m_status = statusTextOf(v); }
    void showMessage(LogMsgKind kind, const QString& id) override
    {
        if (id == MsgIds::LoggerFinished)
            return;  // the end status says it
        // The progress line has no newline of its own; without this the message would be written
        // over it and leave its tail visible.
        clearLine();
        std::fprintf(stderr, "varnelta: %s%s\n", kind == LogMsgKind::Error ? "error: " : "",
                     msgText(m_table, id).toLocal8Bit().constData());
    }
    void collapseNotice() override {}
    void progress(const TLoggerProgress& p) override
    {
        // Without a terminal the rewritten line would only fill a redirected stderr with carriage
        // returns.
        if (!m_tty)
            return;
        QString line = QStringLiteral("%1  %2 s  %3 bytes").arg(m_status, -10).arg(p.elapsedMs / 1000).arg(p.bytes);
        // Multiplied before the division, which is a whole-number one: 512 of 2048 bytes gives 25,
        // while dividing first would give 0. The test above also keeps a zero expectation out of
        // the divisor.
        if (p.expectedBytes > 0)
            line += QStringLiteral(" of %1 (%2 %)").arg(p.expectedBytes).arg(100 * p.bytes / p.expectedBytes);
        // The return to column 0 lets the next call overwrite this line, and the padding to 70
        // columns wipes what a longer earlier line left behind.
        std::fprintf(stderr, "\r%-70s", line.toLocal8Bit().constData());
        std::fflush(stderr);
        m_lineShown = true;
    }
    void fileFinished(const TLoggerFileResult& r) override { result = r; }
    // Ends the exec() in runLogCommand. A quit before exec() has started has no effect, which is
    // why the caller tests running() first.
    void measurementEnded() override
    {
        clearLine();
        QCoreApplication::quit();
    }
    void clearLine()
    {
        if (m_lineShown)
            std::fprintf(stderr, "\r%-70s\r", "");
        m_lineShown = false;
    }

    // Holds its default values until fileFinished is called; runLogCommand reads it after the
    // loop.
    TLoggerFileResult result;

private:
    bool m_tty;
    const TLocale& m_table;
    bool m_lineShown = false;
    QString m_status;
};

}  // namespace

int runLogCommand(const QStringList& args)
{
    // The first list names the options that take a value, the second the plain switches.
    const TParsedArgs a = parseArgs(args,
                                    {QStringLiteral("home"), QStringLiteral("rate"), QStringLiteral("time"),
                                     QStringLiteral("pattern"), QStringLiteral("start"), QStringLiteral("stop"),
                                     QStringLiteral("start-limit")},
                                    {QStringLiteral("help"), QStringLiteral("overwrite")});
    if (a.has(QStringLiteral("help"))) {
        std::fputs(kLogUsage, stdout);
        return 0;
    }
    // A parse error is reported in preference to a wrong number of operands.
    if (!a.error.isEmpty() || a.operands.size() != 1) {
        err(a.error.isEmpty() ? QStringLiteral("give exactly one OUTPUT file") : a.error);
        std::fputs("Try 'varnelta log --help'.\n", stderr);
        return 2;
    }

    // SIGINT and SIGTERM from here on: before the run they end the command without recording;
    // from the run's start wait on they interrupt the run as the interrupt button does.
    bool stopRequested = false;
    // Both variables are declared before the handler because it refers to them. While this pointer
    // is null a signal just sets the flag, which is looked at once more before the run starts.
    TLoggerRun* liveRun = nullptr;
    StopSignals stop([&] {
        stopRequested = true;
        if (liveRun && liveRun->running())
            liveRun->btnLogStopClick();
    });

    TCliSession session;
    QString problem;
    if (!session.open(a.value(QStringLiteral("home")), &problem)) {
        err(problem);
        return 1;
    }
    // References, so the options below change the session's own models, the ones checkForStart and
    // the plan work from.
    TScopeSettings& scope = session.scope;
    TLoggerSettings& ls = session.logger;

    // Options over the settings file.
    if (a.has(QStringLiteral("rate"))) {
        const auto r = parseCount(a.value(QStringLiteral("rate")));
        if (!r || *r >= kLogSampCount) {
            err(QStringLiteral("--rate takes a sampling index 0..17"));
            return 2;
        }
        ls.m_icmbLogSamp = static_cast<int>(*r);
    }
    if (a.has(QStringLiteral("time"))) {
        if (!parseTime(a.value(QStringLiteral("time")), &ls.m_strMeasTime, &ls.m_icmbMeasTimeU)) {
            err(QStringLiteral("--time takes a whole number of 1 or more with ms, s, min or h"));
            return 2;
        }
    }
    // Edge and level are stored per source. "--start ch2:fall:100" selects source 1 and sets entry
    // 1 of the start edges and start levels to 1 and 100; the other sources keep the values of the
    // settings file. parseTrigger has limited src to 0..2, so it can serve as the index.
    for (const bool isStart : {true, false}) {
        const QString name = isStart ? QStringLiteral("start") : QStringLiteral("stop");
        if (!a.has(name))
            continue;
        int src = 0, edge = 0, level = 0;
        if (!parseTrigger(a.value(name), &src, &edge, &level)) {
            err(QStringLiteral("--%1 takes SRC:EDGE:LEVEL with SRC ch1|ch2|ext, EDGE rise|fall|both, LEVEL 0-255")
                    .arg(name));
            return 2;
        }
        if (isStart) {
            ls.m_icmbStartTCH = src;
            scope.m_iTrigStaEdge[static_cast<size_t>(src)] = edge;
            scope.m_iTrigLVtbl.m_iStaLVPos[static_cast<size_t>(src)] = level;
        } else {
            ls.m_icmbStopTCH = src;
            scope.m_iTrigStoEdge[static_cast<size_t>(src)] = edge;
            scope.m_iTrigLVtbl.m_iStoLVPos[static_cast<size_t>(src)] = level;
        }
    }
    // An explicit pattern wins over the one derived from the triggers: with "--pattern 0 --start
    // ..." the trigger values are stored but the pattern stays 0.
    if (a.has(QStringLiteral("pattern"))) {
        const auto p = parseCount(a.value(QStringLiteral("pattern")));
        if (!p || *p > 3) {
            err(QStringLiteral("--pattern takes 0, 1, 2 or 3"));
            return 2;
        }
        ls.m_icmbDAQPat = static_cast<int>(*p);
    } else if (a.has(QStringLiteral("start")) || a.has(QStringLiteral("stop"))) {
        // Start counts 1 and stop counts 2, so both together give 3. With neither option the
        // pattern of the settings file stands.
        ls.m_icmbDAQPat = (a.has(QStringLiteral("start")) ? 1 : 0) + (a.has(QStringLiteral("stop")) ? 2 : 0);
    }
    if (a.has(QStringLiteral("start-limit"))) {
        const auto s = parseCount(a.value(QStringLiteral("start-limit")));
        if (!s || *s < 1) {
            err(QStringLiteral("--start-limit takes a whole number of seconds, 1 or more"));
            return 2;
        }
        // The limit needs its check mark, its text and its unit together. Its unit list starts at
        // seconds, so 0 here is not the milliseconds that 0 means for the measurement time.
        ls.m_bChkSetStaLimit = true;
        ls.m_strMeasTimeSta = QString::number(*s);
        ls.m_icmbStaLimTimeU = 0;
    }

    // The record button's checks, with the tab's messages.
    const TStartCheck check = ls.checkForStart();
    // Alerts are printed and do not stop the command by themselves.
    for (const int id : check.alerts)
        std::fprintf(stderr, "varnelta: warning: %s\n", errText(session.texts(), id).toLocal8Bit().constData());
    // A corrected time ends the command, since going on would record for a time other than the one
    // asked for. This is tested before the error, so the correction is what gets reported when
    // both are set.
    if (check.corrected) {
        err(QStringLiteral("the measurement time was corrected to %1 (unit %2); nothing was recorded")
                .arg(ls.m_strMeasTime)
                .arg(QStringList{QStringLiteral("ms"), QStringLiteral("s"), QStringLiteral("min"), QStringLiteral("h")}
                         .value(ls.m_icmbMeasTimeU)));
        return 2;
    }
    if (check.error != 0) {
        err(errText(session.texts(), check.error));
        return 2;
    }

    // The test ignores case: "run.DAT" is kept, "run.txt" becomes "run.txt.dat". The existence
    // check comes afterwards so that it looks at the completed name.
    QString output = QFileInfo(a.operands[0]).absoluteFilePath();
    if (!output.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive))
        output += QStringLiteral(".dat");
    if (QFileInfo::exists(output) && !a.has(QStringLiteral("overwrite"))) {
        err(QStringLiteral("%1 exists; give --overwrite to replace it").arg(output));
        return 2;
    }

    // The settings are copied into the cycle before it connects; from here on the cycle's copy
    // counts, and changes to scope would no longer reach it.
    TAcquisitionCycle cycle(deviceLibraryLink());
    cycle.settings() = scope;
    const auto outcome = cycle.connectAtStartup();
    if (outcome != TAcquisitionCycle::ConnectOutcome::Online) {
        err(outcome == TAcquisitionCycle::ConnectOutcome::PreTriggerHeld
                ? QStringLiteral("the unit holds a pre-trigger record; read it out or stop it first")
                : QStringLiteral("the unit is not connected (%1)")
                      .arg(msgText(session.texts(), disconnectMessageId(cycle.connection(), false))));
        // A refused outcome can still leave the unit open, as when it answers that it holds a
        // pre-trigger record.
        if (cycle.unitOpen())
            cycle.FormDestroy();
        return 1;
    }
    // Stopped before events are processed below, where the timer could otherwise fire in the
    // middle of the recording.
    cycle.TimerGraph().stop();
    ls.fillLoggerParams(cycle.loggerParams());
    cycle.dispatcher().enterLoggerMode(true);
    const TLoggerPlan plan = makeLoggerPlan(ls, cycle.settings());

    // stderr is tested, not stdout, because the progress line goes there; the result can be piped
    // while progress stays visible.
    const bool tty = ::isatty(STDERR_FILENO) == 1;
    ConsoleView console(tty, session.texts());
    TLoggerRun run(cycle.dispatcher(), session.programFolder());
    run.setView(&console);
    QCoreApplication::processEvents();  // a signal already given is seen now
    if (stopRequested) {
        err(QStringLiteral("interrupted before the measurement started; nothing was recorded"));
        cycle.FormDestroy();
        return 1;
    }
    // Set before startSingle so that a signal during the start already reaches the run.
    liveRun = &run;
    const int rc = run.startSingle(plan, output);
    if (rc != 0) {
        liveRun = nullptr;
        err(errText(session.texts(), rc));
        cycle.FormDestroy();
        return 1;
    }
    // A run that is over when startSingle returns has used up its quit; entering exec() then would
    // wait without end.
    if (run.running())
        QCoreApplication::exec();
    // Cleared before the unit is closed, so a late signal no longer touches the run.
    liveRun = nullptr;
    cycle.FormDestroy();

    const TLoggerFileResult& r = console.result;
    std::printf("file: %s\nstatus: %s\nbytes: %lld\nexpected: %lld\n", r.path.toLocal8Bit().constData(),
                r.endStatus.constData(), static_cast<long long>(r.bytes), static_cast<long long>(r.expectedBytes));
    if (!r.dmpPath.isEmpty())
        std::printf("leftover: %s (%lld bytes)\n", r.dmpPath.toLocal8Bit().constData(),
                    static_cast<long long>(r.dmpBytes));
    if (!r.error.isEmpty())
        err(QStringLiteral("%1 (%2: %3)").arg(msgText(session.texts(), r.msgId), r.path, r.error));
    if (!r.renamed)
        err(msgText(session.texts(), MsgIds::LoggerDataKeptWithoutExtension).arg(r.path));
    const bool good = r.endStatus == "OK" || r.endStatus == "TE" || r.endStatus == "TR";
    if (!good)
        err(QStringLiteral("the measurement ended with status %1: %2")
                .arg(QString::fromLatin1(r.endStatus), endStatusMeaning(r.endStatus)));
    // A good end status is not enough: a file that kept its name without the extension also gives
    // exit status 1.
    return good && r.renamed ? 0 : 1;
}

}  // namespace varnelta::cli
