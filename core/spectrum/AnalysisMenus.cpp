/*
 * Switches the three analysis marks on menu clicks and returns whether the click was accepted; a
 * refused click changes no mark.
 */
#include "AnalysisMenus.h"

namespace varnelta {

bool TAnalysisMenus::mnuFFTClick(bool busy, bool online)
{
    if (busy || !online)
        return false;
    fft = !fft;
    if (fft)
        spectro = false;
    return true;
}

bool TAnalysisMenus::mnuSpectroClick(bool busy, bool online)
{
    if (busy || !online)
        return false;
    spectro = !spectro;
    if (spectro)
        fft = false;
    return true;
}

bool TAnalysisMenus::mnuXYClick(bool busy, bool online)
{
    if (busy || !online)
        return false;
    xy = !xy;
    return true;
}

bool TAnalysisMenus::mnuCalcNoneClick(bool online)
{
    // Unlike the three toggles, this one takes no busy state, so a running menu action does not
    // block it.
    if (!online)
        return false;
    fft = spectro = xy = false;
    return true;
}

}  // namespace varnelta
