// Which analysis windows are open, as the Calculation menu switches them: the FFT viewer and the
// spectrogram exclude each other, the X-Y view is independent, "None" closes all three and is
// checked exactly when none is open. The main window applies the result to its menu checks, the
// windows' visibility, the settings file's position entries (iFFT, iSpec, iXY) and the
// spectrum request of the acquisition cycle.
#ifndef VARNELTA_ANALYSIS_MENUS_H
#define VARNELTA_ANALYSIS_MENUS_H

namespace varnelta {

struct TAnalysisMenus {
    bool fft = false;      // gbFFTWnd, mnuFFT
    bool spectro = false;  // gbSpectroWnd, mnuSpectro
    bool xy = false;       // gbXYWnd, mnuXY

    bool calcNone() const { return !fft && !spectro && !xy; }  // mnuCalcNone checked
    bool spectrumNeeded() const { return fft || spectro; }     // frames compute the spectra

    // The menu items; each is ignored (returns false) while another menu action runs or when
    // the unit is not connected. Opening the FFT viewer closes the spectrogram and the other way
    // round.
    bool mnuFFTClick(bool busy, bool online);
    bool mnuSpectroClick(bool busy, bool online);
    bool mnuXYClick(bool busy, bool online);
    // "None" (online): everything closed.
    bool mnuCalcNoneClick(bool online);
    // The user closed a window by its frame: only its mark is cleared.
    void fftClosed() { fft = false; }
    void spectroClosed() { spectro = false; }
    void xyClosed() { xy = false; }
};

}  // namespace varnelta

#endif
