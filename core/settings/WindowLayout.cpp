/*
 * Moves the window flags between the stored layout record and the live "on" flags, decides where a
 * window may be put back, and plans which auxiliary windows open. Storing works on a copy of the
 * record, while planning writes corrected flags back into the caller's. When flags are read or
 * planned, a spectrogram flag of 1 beats the FFT viewer; storing copies the flags as given.
 */
#include "WindowLayout.h"

#include <algorithm>

namespace varnelta {

TAuxWindowFlags auxFlagsFromLayout(const TLocationInfo& pos)
{
    TAuxWindowFlags f;
    f.gbFFTWnd = pos.iFFT;
    f.gbXYWnd = pos.iXY;
    f.gbSpectroWnd = pos.iSpec;
    if (pos.iSpec == 1)
        f.gbFFTWnd = 0;
    return f;
}

TLocationInfo storeWindowLayout(const TLocationInfo& places, const TAuxWindowFlags& on)
{
    TLocationInfo pos = places;
    pos.iFFT = on.gbFFTWnd;
    pos.iXY = on.gbXYWnd;
    pos.iSpec = on.gbSpectroWnd;
    return pos;
}

bool isStoredPositionInvalid(int left, int top, const TWindowGeometry& current, int screenWidth,
                             int screenHeight)
{
    const int w = current.width, h = current.height;
    // With a width of 300 on a 1920-pixel screen, a stored left is accepted from -279 to 1899.
    return current.left <= -w || current.top <= -h || left <= 20 - w || top <= -h ||
           left >= screenWidth - 20 || top >= screenHeight;
}

TPoint restoredWindowPosition(int left, int top, const TWindowGeometry& current, int screenWidth,
                              int screenHeight)
{
    if (isStoredPositionInvalid(left, top, current, screenWidth, screenHeight))
        return {0, 0};
    int t = top < 1 ? 0 : top;
    // A top near the lower edge passes the check above but is pulled up: on 1080 rows a stored
    // 1079 becomes 1030.
    t = std::min(t, screenHeight - 50);
    return {left, t};
}

TAuxWindowPlan planAuxWindows(TLocationInfo& pos, bool fftShowing, bool specShowing)
{
    TAuxWindowPlan p;
    if (pos.iXY == 1) {
        p.flags.gbXYWnd = 1;
        p.showXY = true;
        p.mnuXY = true;
    } else {
        pos.iXY = 0;
    }

    if (pos.iSpec == 1) {
        p.flags.gbSpectroWnd = 1;
        // The losing flag is cleared only while its window is showing. Otherwise the record can
        // keep both at 1, and the spectrogram wins again at the next restore.
        if (fftShowing)
            pos.iFFT = 0;
        p.showSpec = true;
        p.mnuSpectro = true;
        p.prtSpec = true;
    } else if (pos.iFFT == 1) {
        p.flags.gbFFTWnd = 1;
        if (specShowing)
            pos.iSpec = 0;
        p.showFFT = true;
        p.mnuFFT = true;
    } else {
        pos.iFFT = 0;
        pos.iSpec = 0;
    }
    p.mnuCalcNone = !p.mnuXY && !p.mnuFFT && !p.mnuSpectro;
    return p;
}

void TBkPos::SavePos(const TLocationInfo& current, const TAuxWindowFlags& on)
{
    m_BkPos.iMainLeft = current.iMainLeft;
    m_BkPos.iMainTop = current.iMainTop;
    // A window that is off leaves its entry untouched, so a flag saved earlier stays 1 unless
    // InitPos zeroes the record first.
    if (on.gbFFTWnd == 1) {
        m_BkPos.iFFT = 1;
        m_BkPos.iFFTLeft = current.iFFTLeft;
        m_BkPos.iFFTTop = current.iFFTTop;
    }
    if (on.gbXYWnd == 1) {
        m_BkPos.iXY = 1;
        m_BkPos.iXYLeft = current.iXYLeft;
        m_BkPos.iXYTop = current.iXYTop;
    }
    if (on.gbSpectroWnd == 1) {
        m_BkPos.iSpec = 1;
        m_BkPos.iSpecLeft = current.iSpecLeft;
        m_BkPos.iSpecTop = current.iSpecTop;
    }
}

} // namespace varnelta
