// Process-wide user-interface state of the main program. Everything here is used on the main
// thread; flags are atomic so that worker threads may read them without a data race.
#pragma once

#include <atomic>

namespace varnelta::mainwin {

extern std::atomic<bool> gbDlgOpen;   // a file dialog object exists
extern std::atomic<bool> gbEdgeBusy;  // an edge button handler is running
extern std::atomic<int> gbFFTWnd;     // FFT viewer switched on
extern std::atomic<int> gbXYWnd;      // X-Y view switched on
extern std::atomic<int> gbSpectroWnd; // spectrogram switched on
extern int gOsKind;                   // operating-system class, 2 on this platform
extern int gCpuCount;                 // number of processors

}  // namespace varnelta::mainwin
