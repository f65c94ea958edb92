/*
 * Takes one frame through voltage conversion, the transform and, after filtering, the return to
 * counts, with all results left in the caller's record.
 */
#include "FrameSpectrum.h"

#include "Measure.h"

namespace varnelta {

void ComputeFrameSpectrum(const TScopeSettings& s, std::span<const uint16_t> raw1,
                          std::span<const uint16_t> raw2, const TFFTRequest& request, bool convert,
                          TFrameSpectrum& out)
{
    // The first call converts even without convert, because no earlier input exists to reuse.
    if (convert || !out.bValid)
        CALC_VOLTAGE(s, raw1, raw2, out.arrays);
    TFFTRequest r = request;
    r.iInputDevice = s.m_iSensor;
    r.iMode = s.m_iMode;
    TRPMFFT fft(FFTProgram::Main);
    out.band = fft.CALC_FFT(r, out.arrays);
    // Without filtering the count arrays keep their old contents, so check filteredTracesAvailable
    // before drawing them.
    if (out.arrays.bIFFTValid)
        CALC_FILTERCOUNT(s, out.arrays, out.gIFFTCnt1, out.gIFFTCnt2);
    out.bValid = true;
}

}  // namespace varnelta
