/*
 * Turns the words of an export command into a TExportRequest, runs it and reports the outcome. The
 * whole command line is checked before the recording is opened, so a wrong line ends with status 2
 * and a refused, failed or stopped export with 1. The recording is first opened briefly to turn
 * the seconds into a sample range; exportRecording then works from the path. While it runs, its
 * progress callback both redraws the terminal line and lets stop signals through to the flag it
 * was given.
 */
#include "ExportCommand.h"

#include "AnalyzeCommands.h"
#include "CommandLine.h"
#include "InfoCommand.h"
#include "RecordingExport.h"
#include "StopSignals.h"
#include "locale/TLocale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace varnelta::cli {

const char* const kExportUsage =
    "Usage: varnelta export FILE OUTPUT [--format csv|wav|sr] [--from SECONDS] [--to SECONDS]\n"
    "                               [--channels ch1|ch2|both] [--sensor 0-6]\n"
    "Writes a logger or pre-trigger recording into OUTPUT:\n"
    "  csv  a header line, then one line per sample: the time in seconds (pre-trigger: from the\n"
    "       trigger) and the channels in volts, '.' as the decimal point, CR LF line ends;\n"
    "  wav  8-bit unsigned PCM at the recording's sampling rate, the samples as recorded, with\n"
    "       the volts per count and the zero level of each channel in its INFO comment;\n"
    "  sr   a sigrok session (sigrok-cli, PulseView) with the channels in volts.\n"
    "The format follows OUTPUT's extension when --format is not given. --from and --to choose the\n"
    "samples whose time lies between them (both included). Volts are converted as the Data\n"
    "Analyzer's read-outs convert them (range, offset, probe and --sensor, default 0). The file is\n"
    "written under a temporary name and renamed into place when it is whole; SIGINT or SIGTERM\n"
    "stops the export and leaves no file.\n";

namespace {

std::optional<double> parseSeconds(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);   // C locale: "." whatever the user's locale
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

void fail(const QString& file, const QString& text)
{
    std::fprintf(stderr, "varnelta: %s: %s\n", file.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}

// Percent done and the output rate, on one line of the terminal.
class ProgressLine {
public:
    explicit ProgressLine(bool tty) : m_tty(tty) { m_clock.start(); }
    void show(const TExportProgress& p)
    {
        // The first report prints at once, later ones only when 100 ms have gone by since the last
        // print. When stderr is no terminal nothing is printed and m_shown stays false, so clear()
        // prints nothing either.
        if (!m_tty || (m_shown && m_clock.elapsed() - m_last < 100))
            return;
        m_last = m_clock.elapsed();
        // Taken as at least 1 ms, so the rates never divide by zero. They are averages since the
        // object was made: 5000000 bytes after 2000 ms show as 2.5 MB/s.
        const double seconds = std::max<double>(m_clock.elapsed(), 1) / 1000.0;
        // Integer division rounds down, so 2 of 3 records show as 66. A total of zero shows 0
        // instead of dividing by it.
        const int percent = p.totalRecords > 0 ? static_cast<int>(100 * p.records / p.totalRecords) : 0;
        std::fprintf(stderr, "\r%3d %%  %.1f MB/s  %.2f M samples/s   ", percent,
                     static_cast<double>(p.bytesOut) / 1e6 / seconds, static_cast<double>(p.records) / 1e6 / seconds);
        std::fflush(stderr);
        m_shown = true;
    }
    void clear()
    {
        // Blanks out the progress text and returns the cursor to the start of the line, so the
        // message that follows does not run into its remains.
        if (m_shown)
            std::fprintf(stderr, "\r%60s\r", "");
        m_shown = false;
    }

private:
    bool m_tty;
    bool m_shown = false;
    // Reading of m_clock, in milliseconds, at the last print.
    qint64 m_last = 0;
    QElapsedTimer m_clock;
};

}  // namespace

int runExportCommand(const QStringList& args)
{
    const QString kFormat = QStringLiteral("format"), kFrom = QStringLiteral("from"), kTo = QStringLiteral("to"),
                  kChannels = QStringLiteral("channels"), kSensor = QStringLiteral("sensor");
    const TParsedArgs a = parseArgs(args, {kFormat, kFrom, kTo, kChannels, kSensor}, {QStringLiteral("help")});
    if (a.has(QStringLiteral("help"))) {
        std::fputs(kExportUsage, stdout);
        return 0;
    }
    if (!a.error.isEmpty())
        return usageError(a.error, "export");
    if (a.operands.size() != 2)
        return usageError(QStringLiteral("give FILE and OUTPUT"), "export");
    const QString file = a.operands[0];
    const QString output = a.operands[1];

    TExportRequest req;
    req.source = file;
    req.target = output;
    // A given --format decides alone: "out.dat --format wav" is accepted, while a wrong name is
    // refused even if OUTPUT ends in .csv.
    const std::optional<ExportFormat> format =
        a.has(kFormat) ? exportFormatOfName(a.value(kFormat)) : exportFormatOfPath(output);
    if (!format)
        return usageError(a.has(kFormat) ? QStringLiteral("--format takes csv, wav or sr")
                                         : QStringLiteral("give --format, or an OUTPUT ending in .csv, .wav or .sr"),
                          "export");
    req.format = *format;
    if (a.has(kChannels)) {
        const QString c = a.value(kChannels).toLower();
        if (c == QLatin1String("ch1"))
            req.channels = ExportChannels::Ch1;
        else if (c == QLatin1String("ch2"))
            req.channels = ExportChannels::Ch2;
        else if (c == QLatin1String("both"))
            req.channels = ExportChannels::Both;
        else
            return usageError(QStringLiteral("--channels takes ch1, ch2 or both"), "export");
    }
    std::optional<double> from, to;
    // The value is assigned inside the condition. Without the option the right side is not
    // evaluated and from stays empty, which leaves that end of the range to exportRangeForSeconds.
    if (a.has(kFrom) && !(from = parseSeconds(a.value(kFrom))))
        return usageError(QStringLiteral("--from takes a time in seconds"), "export");
    if (a.has(kTo) && !(to = parseSeconds(a.value(kTo))))
        return usageError(QStringLiteral("--to takes a time in seconds"), "export");
    // parseCount lets no sign through, so only the upper bound needs a check, and after it the
    // cast to int loses nothing.
    const std::optional<qint64> sensor = a.has(kSensor) ? parseCount(a.value(kSensor)) : std::optional<qint64>(0);
    if (!sensor || *sensor >= kAnalyzerSensorCount)
        return usageError(QStringLiteral("--sensor must be 0 to 6"), "export");
    req.sensor = static_cast<int>(*sensor);

    TLocale locale(TProgramKind::Analyzer);
    locale.SetLangTable();
    {
        // This block ends the life of rec before the export starts; only the range is carried out
        // of it. A file that cannot be shown is refused here, before exportRecording is called
        // with the target.
        TAnalyzerRecording rec;
        if (!openRecording(file, rec, locale))
            return 1;
        const std::optional<TExportRange> range = exportRangeForSeconds(rec, from, to);
        if (!range) {
            fail(file, refusal(locale, kExpMsgEmptyRange, QString()));
            return 1;
        }
        req.range = *range;
    }

    std::atomic<bool> stop{false};
    // The handler holds a reference to stop, so stop must be declared first; it is then destroyed
    // after stopSignals.
    StopSignals stopSignals([&stop] { stop.store(true); });
    ProgressLine line(::isatty(STDERR_FILENO) == 1);
    // processEvents must run on each report, also when show() prints nothing. Without it a signal
    // would not set stop while the export runs, and the export would go on to its end.
    const TExportResult r = exportRecording(req, &stop, [&](const TExportProgress& p) {
        QCoreApplication::processEvents();   // the stop signals arrive through the event loop
        line.show(p);
    });
    // Must come before any result is printed, as the progress line has no line end of its own.
    line.clear();
    switch (r.status) {
    case ExportStatus::Written:
        std::printf("file: %s\nformat: %s\nsamples: %lld\nbytes: %lld\n", output.toLocal8Bit().constData(),
                    exportFormatExtension(req.format), static_cast<long long>(r.records),
                    static_cast<long long>(r.bytesOut));
        return 0;
    case ExportStatus::Cancelled:
        std::fprintf(stderr, "varnelta: export stopped; %s was not written\n", output.toLocal8Bit().constData());
        return 1;
    case ExportStatus::Refused:
    case ExportStatus::Failed: {
        QString text = refusal(locale, r.msgId, r.failedField);
        if (!r.detail.isEmpty())
            text += QStringLiteral(" (%1)").arg(r.detail);
        // The message names the file it is about: OUTPUT when writing failed, when both paths are
        // the same file or when the target is held, otherwise the recording.
        fail(r.msgId == kExpMsgWriteFailed || r.msgId == kExpMsgSameFile || r.msgId == kExpMsgTargetHeld ? output : file,
             text);
        return 1;
    }
    }
    return 1;
}

}  // namespace varnelta::cli
