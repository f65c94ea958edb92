/*
 * Lends one acquisition frame at a time to the FFT viewer. DispFFT sets the frame pointer and
 * calls showSpectrum(), during which the viewer can read the frame through the getters. Outside
 * that call the getters report that there is nothing to show.
 */
#include "ScopeFrameSource.h"

#include "FFTViewer.h"
#include "ScopeTables.h"

#include <cstring>

namespace varnelta {

TScopeFrameSource::TScopeFrameSource(TfrmFFTViewer& viewer) : m_viewer(viewer)
{
    m_viewer.setSource(this);
}

void TScopeFrameSource::DispFFT(const TScopeFrame& f)
{
    if (!f.bSpectrum || !f.spectrum.bValid)
        return;
    // The frame is borrowed, not copied, so the pointer is cleared before returning; otherwise a
    // later query could read a frame that is gone.
    m_frame = &f;
    m_viewer.showSpectrum();
    m_frame = nullptr;
}

const TFFTArrays* TScopeFrameSource::spectra() const
{
    return m_frame ? &m_frame->spectrum.arrays : nullptr;
}

int TScopeFrameSource::displayedChannels() const
{
    return m_frame ? m_frame->settings.m_iDispWave : -1;
}

double TScopeFrameSource::hzPerBin() const
{
    return m_frame ? timeBase(m_frame->settings.m_iSampRate).sampleRate / kFFTPoints : 0;
}

TFFTband TScopeFrameSource::computedBand() const
{
    return m_frame ? m_frame->spectrum.band : TFFTband{};
}

// Asking also stores the waveform, so a second call for the same frame answers false. The first
// frame counts as changed; a call without a frame leaves the stored waveform alone.
bool TScopeFrameSource::takeWaveChanged()
{
    if (!m_frame)
        return false;
    const TScopeFrame& f = *m_frame;
    const bool changed = !m_bHaveLast || std::memcmp(m_last1.data(), f.gRawCH1.data(), sizeof m_last1) != 0 ||
                         std::memcmp(m_last2.data(), f.gRawCH2.data(), sizeof m_last2) != 0;
    m_last1 = f.gRawCH1;
    m_last2 = f.gRawCH2;
    m_bHaveLast = true;
    return changed;
}

std::optional<TWaveCsvInput> TScopeFrameSource::captureInput() const
{
    if (!m_frame)
        return std::nullopt;
    const TScopeFrame& f = *m_frame;
    return waveCsvInput(f.settings, f.gRawCH1, f.gRawCH2, f.spectrum.arrays, true, true);
}

}  // namespace varnelta
