// The main program's spectrum source: frames of the acquisition cycle. DispFFT shows a frame's
// spectrum in the FFT viewer; for the FFT trigger it gives the band the frame's spectrum was
// computed with, whether the frame's waveform differs from the last one the trigger saw, and the
// frame's CSV lines (waveform and spectrum) for a repeat capture.
#pragma once

#include "AcquisitionCycle.h"
#include "SpectrumSource.h"

#include <array>

namespace varnelta {

class TfrmFFTViewer;

class TScopeFrameSource : public TSpectrumSource {
public:
    // Becomes the viewer's source; the viewer must outlive it or be given another.
    explicit TScopeFrameSource(TfrmFFTViewer& viewer);

    // A frame with a valid spectrum into the viewer (other frames change nothing).
    void DispFFT(const TScopeFrame& frame);

    const TFFTArrays* spectra() const override;
    int displayedChannels() const override;
    double hzPerBin() const override;
    TFFTband computedBand() const override;
    bool takeWaveChanged() override;
    std::optional<TWaveCsvInput> captureInput() const override;

private:
    TfrmFFTViewer& m_viewer;
    const TScopeFrame* m_frame = nullptr;  // the frame being shown, during DispFFT only
    bool m_bHaveLast = false;
    std::array<uint16_t, kSamplesPerBlock> m_last1{}, m_last2{};
};

}  // namespace varnelta
