/*
 * Computes the spectrum of one stored screen and prints it as text, by driving the Point
 * Detector's analysis object without its window. The options are checked before the file is
 * opened, then the screen bytes, the cursor columns and the window kind are put into the analysis
 * in the order the redraw would use. The levels come back as a vector, whose index becomes the
 * frequency column.
 */
#include "SpectrumCommand.h"

#include "AnalyzeCommands.h"
#include "PointDetector.h"
#include "locale/TLocale.h"

#include <cstdio>

namespace varnelta::cli {

const char* const kSpectrumUsage =
    "Usage: varnelta spectrum FILE.rep --from X1 --to X2 --window NAME [--channel ch1|ch2]\n"
    "                         [--sensor 0-6]\n"
    "Prints the spectrum of a point-data file between the cursor columns X1 and X2 (0-1023) as the\n"
    "Point Detector computes it with its analysis on: the screen weighted by the window NAME (None,\n"
    "Hanning, Hamming, Blackman, Blackman-Harris) over that range, 1,024 points. One line per bin\n"
    "0-511: the frequency in Hz and the level in dB.\n";

int runSpectrumCommand(const QStringList& args)
{
    const QString kFrom = QStringLiteral("from"), kTo = QStringLiteral("to"),
                  kWindow = QStringLiteral("window"), kChannel = QStringLiteral("channel"),
                  kSensor = QStringLiteral("sensor");
    TParsedArgs a;
    if (const auto end = parseFileCommand(args, {kFrom, kTo, kWindow, kChannel, kSensor}, {},
                                          kSpectrumUsage, "spectrum", &a))
        return *end;
    // Parsed before the options are known to be present; the values are used only after both tests
    // below have passed. 1023 is accepted and 1024 refused. The order of the two columns is not
    // checked here.
    const std::optional<qint64> x1 = parseCount(a.value(kFrom));
    const std::optional<qint64> x2 = parseCount(a.value(kTo));
    if (!a.has(kFrom) || !a.has(kTo) || !x1 || !x2 || *x1 >= kAnalyzerScreenSamples
        || *x2 >= kAnalyzerScreenSamples)
        return usageError(QStringLiteral("--from and --to must be columns 0 to 1023"), "spectrum");
    const int window = pointDetectorWindowKind(a.value(kWindow));
    if (window < 0)
        return usageError(QStringLiteral("--window must be None, Hanning, Hamming, Blackman or "
                                         "Blackman-Harris"),
                          "spectrum");
    const QString channelText = a.has(kChannel) ? a.value(kChannel).toLower() : QStringLiteral("ch1");
    if (channelText != QStringLiteral("ch1") && channelText != QStringLiteral("ch2"))
        return usageError(QStringLiteral("--channel must be ch1 or ch2"), "spectrum");
    const int channel = channelText == QStringLiteral("ch2") ? 1 : 0;
    // A missing option gives sensor 0, while an unreadable number gives an empty value and is
    // refused.
    const std::optional<qint64> sensor =
        a.has(kSensor) ? parseCount(a.value(kSensor)) : std::optional<qint64>(0);
    if (!sensor || *sensor >= kAnalyzerSensorCount)
        return usageError(QStringLiteral("--sensor must be 0 to 6"), "spectrum");

    // Loaded before the file is opened, because openRecording is handed this table.
    TLocale locale(TProgramKind::PointDetector);
    locale.SetLangTable();
    TAnalyzerRecording rec;
    if (!openRecording(a.operands[0], rec, locale, RecordingSource::PointData))
        return 1;
    TScreenBytes screen;
    if (rec.readScreen(0, screen) < 0) {
        std::fprintf(stderr, "varnelta: %s: the file could not be read\n",
                     a.operands[0].toLocal8Bit().constData());
        return 1;
    }
    const int s = rec.effectiveSensor(static_cast<int>(*sensor));

    // As the window does: analysis "ON", the window kind chosen in the FFT viewer, the cursors of
    // the cursor channel, a redraw (range and buffer), then the long spectrum.
    TPointAnalysis analysis;
    analysis.memuRepeat1024Click();
    analysis.selectedMado = window;
    TAnalyzerCurPos cur{};
    // The cursors go into row 0 because channel 0 is passed as the cursor channel below. The
    // channel asked for does not matter until DispFFT_LONG.
    cur[0][kCurX1] = static_cast<int32_t>(*x1);
    cur[0][kCurX2] = static_cast<int32_t>(*x2);
    analysis.UpdateAnalysisArea(cur, 0, screen, rec);
    // Has to follow UpdateAnalysisArea, which prepares the range and buffer it works on; the
    // display step then takes repeatAreaSize from the same object.
    if (!analysis.CALC_FFT_LONG(rec, s, screen, window)) {
        std::fprintf(stderr, "varnelta: the spectrum could not be computed\n");
        return 1;
    }
    const double binWidth = analysis.fftBinWidthHz(rec.sampleRateHz());
    const std::vector<double> dB = analysis.DispFFT_LONG(channel, true, analysis.repeatAreaSize);
    // QString::number formats in the C locale: "." under every locale.
    QByteArray out;
    // Bin k lies at k times the bin width: with a width of 100.5 Hz, bin 3 is printed as 301.500.
    for (size_t k = 0; k < dB.size(); ++k) {
        out += QString::number(double(k) * binWidth, 'f', 3).toLatin1();
        out += ' ';
        out += QString::number(dB[k], 'f', 3).toLatin1();
        out += '\n';
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    // Flushed here so that a write error, such as a full disk, shows up in the exit status and
    // does not pass unseen at program end.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace varnelta::cli
