// The simulated unit's driver and control calls, resolved with dlopen from the library that
// VARNELTA_FTD2XX names, the same instance the device library loads.
#pragma once

#include <dlfcn.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ft_driver.h"
#include "sim_control.h"

// Loads the simulated unit's shared library and holds a typed pointer for each driver and control
// call the tests use. The first get() runs load(), which opens the library and fills the pointers
// through resolve(). A missing path, library or symbol throws, so whoever gets the object can call
// its pointers without null checks. log() and logLines() copy the unit's command log out through
// SimCommandLog.
struct SimApi {
  void* lib = nullptr;
// decltype takes the exact signature from the headers; the leading :: is needed because the member
// has the same name as the function. A call added here also needs its SIM_RESOLVE line in load(),
// or its pointer stays null.
#define SIM_FN(name) decltype(&::name) name = nullptr
  SIM_FN(FT_Open);
  SIM_FN(FT_OpenEx);
  SIM_FN(FT_ListDevices);
  SIM_FN(FT_Close);
  SIM_FN(FT_ResetDevice);
  SIM_FN(FT_Purge);
  SIM_FN(FT_SetTimeouts);
  SIM_FN(FT_SetLatencyTimer);
  SIM_FN(FT_SetUSBParameters);
  SIM_FN(FT_Write);
  SIM_FN(FT_Read);
  SIM_FN(FT_GetQueueStatus);
  SIM_FN(SimConfigure);
  SIM_FN(SimSetTimeScale);
  SIM_FN(SimAdvanceTime);
  SIM_FN(SimCommandLog);
  SIM_FN(SimDriverCalls);
  SIM_FN(SimFaultUnplugAfter);
  SIM_FN(SimFaultReplyDelay);
  SIM_FN(SimFaultLongReplies);
  SIM_FN(SimFaultGarbledReplies);
  SIM_FN(SimFaultNthReply);
  SIM_FN(SimFaultShortReplies);
  SIM_FN(SimFaultStream);
  SIM_FN(SimFaultPreTrigPage);
  SIM_FN(SimFaultPreTrigStall);
  SIM_FN(SimFaultPreTrigProgress);
  SIM_FN(SimFaultPreTrigSettings);
  SIM_FN(SimReset);
  SIM_FN(SimPowerCycle);
#undef SIM_FN

  // Loaded once per process and never unloaded, so the unit's state outlives device-library
  // open/close cycles.
  static SimApi& get() {
    // If load() throws, the static does not count as initialised and the next get() tries again.
    static SimApi api = load();
    return api;
  }

  // The command log as lines.
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // A final newline adds no empty line: "LS\nMG\n" gives two entries, an empty log none.
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  std::vector<std::string> logLines(bool clear = false) const { return lines(log(clear)); }

  std::string log(bool clear = false) const {
    // The first call has no buffer and only asks for the length; the extra byte holds the
    // terminating NUL, which resize() then drops. Only the second call may clear, or the text
    // would be gone before it is copied.
    std::string text(SimCommandLog(nullptr, 0, 0) + 1, '\0');
    size_t n = SimCommandLog(text.data(), text.size(), clear ? 1 : 0);
    text.resize(n);
    return text;
  }

 private:
  template <typename F>
  static void resolve(void* lib, F& fn, const char* name) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    if (!fn) throw std::runtime_error(std::string("simulated unit lacks ") + name);
  }

  static SimApi load() {
    const char* path = std::getenv("VARNELTA_FTD2XX");
    if (!path) throw std::runtime_error("VARNELTA_FTD2XX is not set");
    SimApi a;
    // RTLD_LOCAL keeps the library's symbols out of the global lookup, so they are reached only
    // through this handle.
    a.lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!a.lib) throw std::runtime_error(std::string("cannot load ") + path + ": " + dlerror());
#define SIM_RESOLVE(name) resolve(a.lib, a.name, #name)
    SIM_RESOLVE(FT_Open);
    SIM_RESOLVE(FT_OpenEx);
    SIM_RESOLVE(FT_ListDevices);
    SIM_RESOLVE(FT_Close);
    SIM_RESOLVE(FT_ResetDevice);
    SIM_RESOLVE(FT_Purge);
    SIM_RESOLVE(FT_SetTimeouts);
    SIM_RESOLVE(FT_SetLatencyTimer);
    SIM_RESOLVE(FT_SetUSBParameters);
    SIM_RESOLVE(FT_Write);
    SIM_RESOLVE(FT_Read);
    SIM_RESOLVE(FT_GetQueueStatus);
    SIM_RESOLVE(SimConfigure);
    SIM_RESOLVE(SimSetTimeScale);
    SIM_RESOLVE(SimAdvanceTime);
    SIM_RESOLVE(SimCommandLog);
    SIM_RESOLVE(SimDriverCalls);
    SIM_RESOLVE(SimFaultUnplugAfter);
    SIM_RESOLVE(SimFaultReplyDelay);
    SIM_RESOLVE(SimFaultLongReplies);
    SIM_RESOLVE(SimFaultGarbledReplies);
    SIM_RESOLVE(SimFaultNthReply);
    SIM_RESOLVE(SimFaultShortReplies);
    SIM_RESOLVE(SimFaultStream);
    SIM_RESOLVE(SimFaultPreTrigPage);
    SIM_RESOLVE(SimFaultPreTrigStall);
    SIM_RESOLVE(SimFaultPreTrigProgress);
    SIM_RESOLVE(SimFaultPreTrigSettings);
    SIM_RESOLVE(SimReset);
    SIM_RESOLVE(SimPowerCycle);
#undef SIM_RESOLVE
    return a;
  }
};
