// Process-wide state of the main program, used on the main thread.
#pragma once

namespace varnelta::mainwin {

// Operating-system class, 2 on this platform (set at creation). The pre-trigger mode polls a
// capture with its thread unless it is 0, where the timer poller runs instead (tests set it).
extern int gOsKind;

}  // namespace varnelta::mainwin
