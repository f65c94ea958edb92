// The spectrum of one oscilloscope frame: the samples converted for the spectrum (CALC_VOLTAGE),
// both channels' spectra in dB (TRPMFFT::CALC_FFT) and, when the band filter applies, the
// filtered signals back in counts (CALC_FILTERCOUNT) for drawing beside or instead of the raw
// traces.
#ifndef VARNELTA_FRAME_SPECTRUM_H
#define VARNELTA_FRAME_SPECTRUM_H

#include "RPMFFT.h"
#include "ScopeSettings.h"
#include "ScopeTables.h"

#include <array>
#include <cstdint>
#include <span>

namespace varnelta {

struct TFrameSpectrum {
    bool bValid = false;  // the arrays hold the spectra of a received waveform
    TFFTArrays arrays;    // gFFTIn1/2, gFFTdB1/2 and, with arrays.bIFFTValid, gIFFTOut1/2
    TFFTband band;        // the frequency-cursor band (lower, upper bin)
    std::array<int32_t, kSamplesPerBlock> gIFFTCnt1{};  // filtered signal in counts
    std::array<int32_t, kSamplesPerBlock> gIFFTCnt2{};
};

// What the spectrum views ask of each frame: on while the FFT viewer or the spectrogram is open;
// the request carries the window kind, the two cursor bins and the filter of the FFT viewer
// (iInputDevice and iMode are taken from the frame's settings).
struct TSpectrumRequest {
    bool bOn = false;
    TFFTRequest fft;
    // The main window's IFFT waveform selector shows the filtered waveform instead of the raw
    // one: while the filter runs, MAX .. AVG read "---".
    bool bFilteredShown = false;
};

// One computation for a frame: with `convert` (acquisition running) the samples are converted
// into arrays.gFFTIn1/2 first, otherwise the input of the previous computation is used again.
// Then CALC_FFT and, when it filtered, the counts of the filtered signals.
void ComputeFrameSpectrum(const TScopeSettings& s, std::span<const uint16_t> raw1,
                          std::span<const uint16_t> raw2, const TFFTRequest& request, bool convert,
                          TFrameSpectrum& out);

// The filtered traces are available for drawing: the filter ran on this spectrum.
inline bool filteredTracesAvailable(const TFrameSpectrum& sp)
{
    return sp.bValid && sp.arrays.bIFFTValid;
}

}  // namespace varnelta

#endif
