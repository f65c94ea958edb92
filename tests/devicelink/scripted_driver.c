/* The scripted bridge driver: every call is forwarded to the state library. Built several
   times; a variant compiled with OMIT_<name> does not export that call. */
#include "scripted_driver.h"

/* Passes each exported call on to the sd_ function of the same name and returns its status
   unchanged. No state is kept here, so the script and the record survive while this library is
   unloaded and loaded again. The constructor and destructor report those two events, which lets a
   test count them. Default visibility keeps the names findable through dlsym even when the build
   hides symbols. */
#define SD_EXPORT __attribute__((visibility("default")))

/* Runs before dlopen returns, so a load is counted even if no driver call follows it. */
__attribute__((constructor)) static void sdLoaded(void) { sd_note_load(); }
/* Runs when dlclose drops the last reference, or at process exit if the library is still loaded. */
__attribute__((destructor)) static void sdUnloaded(void) { sd_note_unload(); }

#ifndef OMIT_FT_Open
SD_EXPORT FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle) {
  return sd_FT_Open(deviceNumber, handle);
}
#endif
#ifndef OMIT_FT_OpenEx
SD_EXPORT FT_STATUS FT_OpenEx(void* arg, uint32_t flags, FT_HANDLE* handle) {
  return sd_FT_OpenEx(arg, flags, handle);
}
#endif
#ifndef OMIT_FT_ListDevices
SD_EXPORT FT_STATUS FT_ListDevices(void* arg1, void* arg2, uint32_t flags) {
  return sd_FT_ListDevices(arg1, arg2, flags);
}
#endif
#ifndef OMIT_FT_Close
SD_EXPORT FT_STATUS FT_Close(FT_HANDLE h) { return sd_FT_Close(h); }
#endif
#ifndef OMIT_FT_ResetDevice
SD_EXPORT FT_STATUS FT_ResetDevice(FT_HANDLE h) { return sd_FT_ResetDevice(h); }
#endif
#ifndef OMIT_FT_Purge
SD_EXPORT FT_STATUS FT_Purge(FT_HANDLE h, uint32_t mask) { return sd_FT_Purge(h, mask); }
#endif
#ifndef OMIT_FT_SetTimeouts
SD_EXPORT FT_STATUS FT_SetTimeouts(FT_HANDLE h, uint32_t readMs, uint32_t writeMs) {
  return sd_FT_SetTimeouts(h, readMs, writeMs);
}
#endif
#ifndef OMIT_FT_SetLatencyTimer
SD_EXPORT FT_STATUS FT_SetLatencyTimer(FT_HANDLE h, uint8_t ms) {
  return sd_FT_SetLatencyTimer(h, ms);
}
#endif
#ifndef OMIT_FT_SetUSBParameters
SD_EXPORT FT_STATUS FT_SetUSBParameters(FT_HANDLE h, uint32_t inSize, uint32_t outSize) {
  return sd_FT_SetUSBParameters(h, inSize, outSize);
}
#endif
#ifndef OMIT_FT_Write
SD_EXPORT FT_STATUS FT_Write(FT_HANDLE h, void* buf, uint32_t len, uint32_t* written) {
  return sd_FT_Write(h, buf, len, written);
}
#endif
#ifndef OMIT_FT_Read
SD_EXPORT FT_STATUS FT_Read(FT_HANDLE h, void* buf, uint32_t len, uint32_t* got) {
  return sd_FT_Read(h, buf, len, got);
}
#endif
#ifndef OMIT_FT_GetQueueStatus
SD_EXPORT FT_STATUS FT_GetQueueStatus(FT_HANDLE h, uint32_t* rxBytes) {
  return sd_FT_GetQueueStatus(h, rxBytes);
}
#endif
