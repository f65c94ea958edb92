// What feeds the FFT viewer: the spectra on display, which channels show, the bin width, and -
// for the FFT trigger of the main program - the band the spectrum was computed with, whether its
// waveform is new, and its CSV lines for a repeat capture. The viewer reads its source when it is
// told to show (TfrmFFTViewer::showSpectrum) and tells the source through its signals which
// settings changed. The main program's source is TScopeFrameSource (frames of the acquisition
// cycle); the analyzers' is the window's screen spectrum.
#pragma once

#include "RPMFFT.h"
#include "WaveCsv.h"

#include <optional>

namespace varnelta {

class TSpectrumSource {
public:
    virtual ~TSpectrumSource() = default;
    // Both channels' spectra on display (bins 0..511 of gFFTdB1/2); nullptr while there are none.
    virtual const TFFTArrays* spectra() const = 0;
    // Channels displayed: 0 CH1, 1 CH2, 2 both, -1 none.
    virtual int displayedChannels() const = 0;
    // Hz per bin of the spectra on display; 0 leaves the chart's as it is.
    virtual double hzPerBin() const { return 0; }

    // FFT trigger inputs (main program). The band the spectrum was computed with.
    virtual TFFTband computedBand() const { return {}; }
    // Whether the waveform of the spectrum on display differs from the one this was last asked
    // for (asked once per spectrum while the trigger is on).
    virtual bool takeWaveChanged() { return true; }
    // The CSV lines of the spectrum on display for a repeat capture (none: no capture).
    virtual std::optional<TWaveCsvInput> captureInput() const { return std::nullopt; }
};

}  // namespace varnelta
