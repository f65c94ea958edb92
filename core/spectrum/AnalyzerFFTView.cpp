/*
 * Turns cursor bins and levels into readout texts and picks the spectrogram strips that a redraw
 * feeds. Frequencies pass through FFTCursorFrequencyHz before formatting, and levels go straight
 * to FFTLevelText.
 */
#include "AnalyzerFFTView.h"

#include "FFTViewRules.h"

#include <cmath>

namespace varnelta {

QString AnalyzerFFTFrequencyText(double hz)
{
    if (hz > 1000000.0)
        return QString::asprintf("%.3f MHz", hz / 1000000.0);
    if (hz > 1000.0)
        return QString::asprintf("%.3f KHz", hz / 1000.0);
    return QString::asprintf("%.3f Hz", hz);
}

TAnalyzerFFTReadouts AnalyzerFFTReadouts(double bin1, double bin2, double hzPerBin,
                                         double level1, double level2, int sensor)
{
    const double f1 = FFTCursorFrequencyHz(std::round(bin1), hzPerBin);
    const double f2 = FFTCursorFrequencyHz(std::round(bin2), hzPerBin);
    TAnalyzerFFTReadouts r;
    r.x1 = AnalyzerFFTFrequencyText(f1);
    r.x2 = AnalyzerFFTFrequencyText(f2);
    // The distance uses the rounded and clamped frequencies, so it agrees with the two readouts:
    // bins -3 and 10.4 at 100 Hz per bin read 0 and 1000 Hz, distance 1000.000 Hz.
    r.dx = AnalyzerFFTFrequencyText(std::fabs(f1 - f2));
    r.y1 = FFTLevelText(level1, sensor);
    r.y2 = FFTLevelText(level2, sensor);
    r.dy = FFTLevelText(std::fabs(level1 - level2), sensor);
    return r;
}

int AnalyzerSpectroFeed(bool ch1Shown, bool ch2Shown, bool running, bool sliderMove)
{
    if (!running && !sliderMove)
        return -1;
    if (ch1Shown && ch2Shown)
        return 2;
    if (ch1Shown)
        return 0;
    return ch2Shown ? 1 : -1;
}

}  // namespace varnelta
