/*
 * Implements the search and measure commands, which run the Data Analyzer's playback code on a
 * recorded file without a window. Both take the same path: parse the options, check their ranges,
 * open the recording in a playback session, then drive that session and print what it yields. The
 * search receives its results through a view that the session calls during each tick, while the
 * measurement reads the session's current frame once. Results go to stdout and problems to stderr.
 * The exit code is 0 for success or help, 1 when the recording or the run fails, and 2 for wrong
 * usage.
 */
#include "AnalyzeCommands.h"

#include "AnalyzerRecording.h"
#include "CommandLine.h"
#include "InfoCommand.h"
#include "PlaybackSession.h"
#include "ScreenMeasure.h"
#include "StopSignals.h"
#include "TriggerSearch.h"
#include "locale/TLocale.h"
#include "locale/MsgIds.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <string_view>

namespace varnelta::cli {

// The limits and defaults in this text are written out by hand, so they must be changed together
// with the checks in runSearchCommand.
const char* const kSearchUsage =
    "Usage: varnelta search FILE --level 0-256 [--channel ch1|ch2] [--edge rise|fall|both]\n"
    "                            [--mode auto|single] [--count N] [--from BYTE]\n"
    "Searches a recorded file for trigger crossings as the Data Analyzer does. Prints one line per\n"
    "trigger: 'screen OFFSET sample INDEX' (the data offset in bytes of the screen shown for it, the\n"
    "crossing at its centre column, and the sample index of the crossing), then 'end of data', or in\n"
    "single mode 'count reached' after N triggers (default 9999). The search starts at byte --from\n"
    "of the data area (default 0) and needs 512 samples before a crossing.\n";

const char* const kMeasureUsage =
    "Usage: varnelta measure FILE --at BYTE [--sensor 0-6] [--fft]\n"
    "Prints the measurements of the screen (1,024 samples) at data offset BYTE of a recorded file as\n"
    "the Data Analyzer shows them for both channels: MAX, MIN, P-P, MEAN, AVG and, with --fft, FPEAK\n"
    "and FFTMAX.\n";

// Returns the exit code 2 itself, so that a caller can report and leave in one return statement.
int usageError(const QString& problem, const char* command)
{
    std::fprintf(stderr, "varnelta: %s\nTry 'varnelta %s --help'.\n", problem.toLocal8Bit().constData(),
                 command);
    return 2;
}

// A returned value means the command is finished and is its exit code; nullopt means that parsing
// succeeded and the caller goes on with *out. Help is tested before the parse error and the
// operand count, so "search --help" without a FILE prints the usage and gives 0.
std::optional<int> parseFileCommand(const QStringList& args, const std::set<QString>& valued,
                                    const std::set<QString>& flags, const char* usage,
                                    const char* command, TParsedArgs* out)
{
    std::set<QString> allFlags = flags;
    allFlags.insert(QStringLiteral("help"));
    *out = parseArgs(args, valued, allFlags);
    if (out->has(QStringLiteral("help"))) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (!out->error.isEmpty())
        return usageError(out->error, command);
    if (out->operands.size() != 1)
        return usageError(QStringLiteral("give exactly one FILE"), command);
    return std::nullopt;
}

namespace {

// A msgId of 0 stands for success. Otherwise the refusal is worded from the given table, so the
// caller has only to return its exit code.
bool reportOpen(const QString& path, const TRecordingOpenResult& r, const TLocale& table)
{
    if (r.msgId != 0) {
        std::fprintf(stderr, "varnelta: %s: %s\n", path.toLocal8Bit().constData(),
                     refusal(table, r.msgId, r.failedField).toLocal8Bit().constData());
        return false;
    }
    return true;
}

}  // namespace

bool openRecording(const QString& path, TAnalyzerRecording& rec, const TLocale& table, RecordingSource source)
{
    return reportOpen(path, rec.open(path, source), table);
}

bool openRecording(const QString& path, TPlaybackSession& session, const TLocale& table)
{
    return reportOpen(path, session.open(path), table);
}

namespace {

// The position in names is the value handed on to the session, so the order of each list matters:
// with rise, fall, both, the text "FALL" is lowered and gives 1. An unknown word gives nullopt.
std::optional<int> choice(const QString& text, const QStringList& names)
{
    const int i = names.indexOf(text.toLower());
    return i >= 0 ? std::optional<int>(i) : std::nullopt;
}

// Prints a line per trigger as the search finds it and keeps the step that ended the run.
struct SearchOutput : IPlaybackView {
    // Frames without a search step are passed over, so last keeps the most recent step even if
    // other frames follow it.
    void frameReady(const TPlaybackFrame& f) override
    {
        if (!f.hasSearchStep)
            return;
        last = f.searchStep;
        if (last.kind == TSearchStepResult::Found) {
            std::printf("screen %lld sample %lld\n", static_cast<long long>(last.screenOffset),
                        static_cast<long long>(last.crossingSample));
            // Flushed per line so that a program reading through a pipe sees each trigger while
            // the search is still running.
            std::fflush(stdout);
        }
    }
    void notice(const char* msgId) override
    {
        // Compares the text of the ids; comparing the two char pointers would only compare
        // addresses.
        if (std::string_view(msgId) == MsgIds::RecordingCutShort.code)
            cutShort = true;
    }
    TSearchStepResult last;
    bool cutShort = false;
};

}  // namespace

int runSearchCommand(const QStringList& args)
{
    const QString kLevel = QStringLiteral("level"), kChannel = QStringLiteral("channel"),
                  kEdge = QStringLiteral("edge"), kMode = QStringLiteral("mode"),
                  kCount = QStringLiteral("count"), kFrom = QStringLiteral("from");
    TParsedArgs a;
    if (const auto end = parseFileCommand(args, {kLevel, kChannel, kEdge, kMode, kCount, kFrom}, {},
                                          kSearchUsage, "search", &a))
        return *end;
    const std::optional<qint64> level = parseCount(a.value(kLevel));
    if (!level || *level > kTrigLevelMax)
        return usageError(QStringLiteral("--level must be 0 to 256"), "search");
    const auto channel = choice(a.has(kChannel) ? a.value(kChannel) : QStringLiteral("ch1"),
                                {QStringLiteral("ch1"), QStringLiteral("ch2")});
    const auto edge = choice(a.has(kEdge) ? a.value(kEdge) : QStringLiteral("rise"),
                             {QStringLiteral("rise"), QStringLiteral("fall"), QStringLiteral("both")});
    const auto mode = choice(a.has(kMode) ? a.value(kMode) : QStringLiteral("auto"),
                             {QStringLiteral("auto"), QStringLiteral("single")});
    if (!channel || !edge || !mode)
        return usageError(QStringLiteral("--channel ch1|ch2, --edge rise|fall|both, --mode auto|single"),
                          "search");
    // The default goes through the same range check below as a given count.
    const std::optional<qint64> count =
        a.has(kCount) ? parseCount(a.value(kCount)) : std::optional<qint64>(kTrigCountDefault);
    if (!count || *count < 1 || *count > kTrigCountMax)
        return usageError(QStringLiteral("--count must be 1 to 9999999"), "search");
    const std::optional<qint64> from = a.has(kFrom) ? parseCount(a.value(kFrom)) : std::optional<qint64>(0);
    if (!from)
        return usageError(QStringLiteral("--from must be a byte offset"), "search");

    // Loaded only once the option values have passed, since the usage errors above are fixed
    // English texts and need no table.
    TLocale locale(TProgramKind::Analyzer);
    locale.SetLangTable();
    TPlaybackSession session;
    if (!openRecording(a.operands[0], session, locale))
        return 1;
    const TAnalyzerRecording& rec = session.recording();
    if (rec.shortData()) {
        std::fprintf(stderr, "varnelta: %s: %s\n", a.operands[0].toLocal8Bit().constData(),
                     refusal(locale, kAnaMsgShort, QString()).toLocal8Bit().constData());
        return 1;
    }
    // An offset equal to the length is accepted: with 4,096 bytes of data, 4096 passes and 4097 is
    // refused. This can be tested only now, as the length is known only after opening.
    if (*from > rec.dataLength())
        return usageError(QStringLiteral("--from lies beyond the data (%1 bytes)").arg(rec.dataLength()),
                          "search");

    SearchOutput out;
    // Registered before the first screen is shown and the run starts, so that the steps and
    // notices of the run reach out.
    session.addView(&out);
    session.setTriggerChannel(*channel);
    session.setTriggerEdge(*edge);
    session.setTriggerMode(*mode);
    session.applyCounterText(QString::number(*count));
    session.setTriggerLevel(*channel, static_cast<int>(*level));
    session.showScreenAt(*from);
    session.setSearchOn(true);
    std::atomic<bool> stop{false};
    // The callback only sets the flag; tick gets its address, and a search ended that way is
    // reported below as Cancelled.
    StopSignals stopSignals([&] { stop.store(true); });
    session.runStop();
    // Steps of 64 MiB, so that SIGINT and SIGTERM are seen between them.
    constexpr int64_t kStepBudget = int64_t{64} << 20;
    // No event loop is running in this command, so pending Qt events get their turn here, once
    // before each step.
    while (session.running()) {
        QCoreApplication::processEvents();
        session.tick(kStepBudget, &stop);
    }
    // Tested before the last step, so a recording that was cut short gives 1 even if the search
    // also reached its count or the end of the data. Trigger lines already printed stay valid
    // output.
    if (out.cutShort) {
        std::fprintf(stderr, "varnelta: %s: %s\n", a.operands[0].toLocal8Bit().constData(),
                     locale.LookupMsg(MsgIds::RecordingCutShort).toLocal8Bit().constData());
        return 1;
    }
    switch (out.last.kind) {
    case TSearchStepResult::Found:
        // A run that ends on a trigger is a success only if the count was reached; otherwise it
        // falls to the read failure after the switch.
        if (out.last.countReached) {
            std::printf("count reached\n");
            return 0;
        }
        break;
    case TSearchStepResult::EndOfData:
        std::printf("end of data\n");
        return 0;
    case TSearchStepResult::Cancelled:
        std::fprintf(stderr, "varnelta: search stopped\n");
        return 1;
    case TSearchStepResult::Pending:
    case TSearchStepResult::ReadError:
        break;
    }
    std::fprintf(stderr, "varnelta: %s: the file could not be read\n",
                 a.operands[0].toLocal8Bit().constData());
    return 1;
}

int runMeasureCommand(const QStringList& args)
{
    const QString kAt = QStringLiteral("at"), kSensor = QStringLiteral("sensor"), kFft = QStringLiteral("fft");
    TParsedArgs a;
    if (const auto end = parseFileCommand(args, {kAt, kSensor}, {kFft}, kMeasureUsage, "measure", &a))
        return *end;
    const std::optional<qint64> at = parseCount(a.value(kAt));
    if (!at)
        return usageError(QStringLiteral("--at BYTE is needed"), "measure");
    const std::optional<qint64> sensor = a.has(kSensor) ? parseCount(a.value(kSensor)) : std::optional<qint64>(0);
    // Valid values run from 0 to kAnalyzerSensorCount - 1; the range in the message is fixed text
    // and must follow that constant.
    if (!sensor || *sensor >= kAnalyzerSensorCount)
        return usageError(QStringLiteral("--sensor must be 0 to 6"), "measure");

    TLocale locale(TProgramKind::Analyzer);
    locale.SetLangTable();
    TPlaybackSession session;
    // Sensor, menu and spectrum are chosen before showScreenAt, so that the one frame read below
    // is made with them.
    session.setSensor(static_cast<int>(*sensor));
    session.setMeasureMenu(AnalyzerMeasureMenu::Both);
    if (a.has(kFft))
        session.setSpectrum(true, TFFTRequest{});
    if (!openRecording(a.operands[0], session, locale))
        return 1;
    const TAnalyzerRecording& rec = session.recording();
    // Unlike the search's --from, an offset equal to the length is refused, because a screen needs
    // data at its start: with 4,096 bytes, 4095 is the highest accepted value.
    if (*at >= rec.dataLength())
        return usageError(QStringLiteral("--at lies beyond the data (%1 bytes)").arg(rec.dataLength()),
                          "measure");
    session.showScreenAt(*at);
    // A reference into the session, so the session must outlive its use.
    const TPlaybackFrame& f = session.frame();
    if (f.readError) {
        std::fprintf(stderr, "varnelta: %s: the file could not be read\n", a.operands[0].toLocal8Bit().constData());
        return 1;
    }
    const TScreenMeasureTexts& t = f.measurements;
    // Indexed by the label number in the loop below, so it needs kAnalyzerMeasureLabelCount
    // entries in the order of the labels.
    static const char* const kNames[] = {"MAX", "MIN", "P-P", "MEAN", "AVG", "FPEAK", "FFTMAX"};
    // Prints the offset the frame reports, not the one asked for, so the output names the screen
    // that was really measured.
    std::printf("screen: %lld\n", static_cast<long long>(f.screenOffset));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kAnalyzerMeasureLabelCount; ++i) {
            const QString& text = t.ch[static_cast<size_t>(ch)].labels[static_cast<size_t>(i)];
            // Labels without text are left out rather than printed as a name with no value.
            if (!text.isEmpty())
                std::printf("CH%d %s: %s\n", ch + 1, kNames[i], text.toUtf8().constData());
        }
    return 0;
}

}  // namespace varnelta::cli
