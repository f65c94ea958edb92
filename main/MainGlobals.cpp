#include "MainGlobals.h"

namespace varnelta::mainwin {

std::atomic<bool> gbDlgOpen{false};
std::atomic<bool> gbEdgeBusy{false};
std::atomic<int> gbFFTWnd{0};
std::atomic<int> gbXYWnd{0};
std::atomic<int> gbSpectroWnd{0};
int gOsKind = 2;
int gCpuCount = 1;

}  // namespace varnelta::mainwin
