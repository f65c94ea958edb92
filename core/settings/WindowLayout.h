#pragma once
// Window layout records of the main program: positions and "on" flags of the main window and the
// three auxiliary windows (FFT viewer, X-Y view, spectrogram), and the rules that restore them.
// Only numbers here; the main window moves, shows and closes the real windows.

#include <cstdint>

namespace varnelta {

// m_PosTbl and TBkPos::m_BkPos. iFFT, iXY and iSpec are 0/1 flags: the window is on.
struct TLocationInfo {
    int32_t iMainLeft = 0;
    int32_t iMainTop = 0;
    int32_t iFFT = 0;
    int32_t iFFTLeft = 0;
    int32_t iFFTTop = 0;
    int32_t iXY = 0;
    int32_t iXYLeft = 0;
    int32_t iXYTop = 0;
    int32_t iSpec = 0;
    int32_t iSpecLeft = 0;
    int32_t iSpecTop = 0;
    bool operator==(const TLocationInfo&) const = default;
};

// gbFFTWnd, gbXYWnd, gbSpectroWnd: the auxiliary window is switched on (menu checked).
struct TAuxWindowFlags {
    int gbFFTWnd = 0;
    int gbXYWnd = 0;
    int gbSpectroWnd = 0;
    bool operator==(const TAuxWindowFlags&) const = default;
};

// The flags a settings file sets when it is read: the spectrogram wins over the FFT viewer.
TAuxWindowFlags auxFlagsFromLayout(const TLocationInfo& pos);

// StoreWindowLayout: the places of all four windows (flags of places ignored) with the "on" flags
// of the auxiliary windows from gbFFTWnd, gbXYWnd, gbSpectroWnd. (The caller also sets the FFT
// trigger mode m_fftInfo.iTrigMode to 0.)
TLocationInfo storeWindowLayout(const TLocationInfo& places, const TAuxWindowFlags& on);

// Current geometry of a window and the screen it is placed on.
struct TWindowGeometry {
    int left = 0, top = 0, width = 0, height = 0;
};
struct TPoint {
    int x = 0, y = 0;
    bool operator==(const TPoint&) const = default;
};

// True when a stored position (left, top) is not usable for a window of that geometry: the window
// is currently off the screen to the left or top, or the stored place would leave less than 20
// pixels of it on the screen horizontally or put it below or above the screen.
bool isStoredPositionInvalid(int left, int top, const TWindowGeometry& current, int screenWidth,
                             int screenHeight);

// Where RestoreWindowLayout puts a window: (0, 0) for an invalid stored position; otherwise the
// stored left, and the stored top with a top below 1 made 0 and limited to screen height - 50.
TPoint restoredWindowPosition(int left, int top, const TWindowGeometry& current, int screenWidth,
                              int screenHeight);

// What RestoreWindowLayout does to the auxiliary windows (menus and windows), decided from the
// stored flags and which windows are showing now. The flags in *pos that the rules reset
// (iXY, iFFT, iSpec) are updated.
struct TAuxWindowPlan {
    TAuxWindowFlags flags;    // the new gbFFTWnd, gbXYWnd, gbSpectroWnd
    bool showXY = false;      // show the X-Y view (else close it when showing)
    bool showSpec = false;    // show the spectrogram
    bool showFFT = false;     // show the FFT viewer
    bool mnuXY = false;       // check states of the calculation menu items
    bool mnuFFT = false;
    bool mnuSpectro = false;
    bool mnuCalcNone = false;
    bool prtSpec = false;     // m_bprtSpec: the printed report includes the spectrogram
};
TAuxWindowPlan planAuxWindows(TLocationInfo& pos, bool fftShowing, bool specShowing);

// Window positions kept around snapshots and printing.
class TBkPos {
public:
    TLocationInfo m_BkPos;

    // Zeroes the record (the caller clears status panel 1).
    void InitPos() { m_BkPos = {}; }

    // Stores the main window's place and, for each auxiliary window that is on, flag 1 and its
    // place. current holds the places of all windows (its flags are ignored).
    void SavePos(const TLocationInfo& current, const TAuxWindowFlags& on);

    // The windows to put back: the main window always, an auxiliary window when its stored flag
    // is 1 (read the flags and places of m_BkPos).
    const TLocationInfo& RestorePos() const { return m_BkPos; }
};

} // namespace varnelta
