// The analyzer programs' FFT viewer without the window: the cursor readout texts (the frequency
// form switches strictly above 1,000 Hz and 1,000,000 Hz, so exactly 1000 Hz still reads in Hz),
// and which spectrogram strips a redraw of the main window feeds.
#ifndef VARNELTA_ANALYZER_FFT_VIEW_H
#define VARNELTA_ANALYZER_FFT_VIEW_H

#include <QString>

namespace varnelta {

// "%.3f MHz" of hz / 10^6 above 1,000,000 Hz, "%.3f KHz" of hz / 1000 above 1,000 Hz, else
// "%.3f Hz".
QString AnalyzerFFTFrequencyText(double hz);

// The six readouts of the two cursor pairs: frequencies of the bins under the frequency knobs
// (the chart's value rounded to the nearest bin, as the band filter takes it; left of bin 0 reads
// 0) and their distance, levels under the level knobs and
// their distance ("dBV" for the voltage probe, "dB" for every sensor).
struct TAnalyzerFFTReadouts {
    QString x1, x2, dx, y1, y2, dy;
};
TAnalyzerFFTReadouts AnalyzerFFTReadouts(double bin1, double bin2, double hzPerBin,
                                         double level1, double level2, int sensor);

// The strips a spectrum of the screen on display feeds (propSpectDraw's argument): 0 CH1, 1 CH2,
// 2 both, -1 none. Only spectra of played screens are fed: while playback runs, or when a slider
// move loads a screen while stopped; a redraw for another reason (first screen of a file, a
// window-kind change, a channel choice) adds no row.
int AnalyzerSpectroFeed(bool ch1Shown, bool ch2Shown, bool running, bool sliderMove);

}  // namespace varnelta

#endif
