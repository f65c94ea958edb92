/* The USB bridge driver calls the device library and the main program use.
 * Any shared library exporting these twelve functions can serve as the driver:
 * the simulated unit (libftd2xx_sim.so), the libftdi1 driver (libftd2xx_ftdi.so)
 * or the bridge vendor's own library. Status 0 is success; any other value is a
 * driver-specific failure that callers pass on unchanged.
 */
#ifndef VARNELTA_FT_DRIVER_H
#define VARNELTA_FT_DRIVER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* FT_HANDLE;
typedef uint32_t FT_STATUS;

#define FT_OK 0u
#define FT_PURGE_RX 1u
#define FT_PURGE_TX 2u

/* Status values the project's own drivers use; any nonzero value means failure. */
#define FT_INVALID_HANDLE 1u
#define FT_DEVICE_NOT_FOUND 2u
#define FT_DEVICE_NOT_OPENED 3u
#define FT_IO_ERROR 4u
#define FT_INVALID_PARAMETER 6u
#define FT_OTHER_ERROR 18u

FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle);
FT_STATUS FT_OpenEx(void* arg, uint32_t flags, FT_HANDLE* handle);
FT_STATUS FT_ListDevices(void* arg1, void* arg2, uint32_t flags);
FT_STATUS FT_Close(FT_HANDLE h);
FT_STATUS FT_ResetDevice(FT_HANDLE h);
FT_STATUS FT_Purge(FT_HANDLE h, uint32_t mask);
FT_STATUS FT_SetTimeouts(FT_HANDLE h, uint32_t readMs, uint32_t writeMs);
FT_STATUS FT_SetLatencyTimer(FT_HANDLE h, uint8_t ms);
FT_STATUS FT_SetUSBParameters(FT_HANDLE h, uint32_t inSize, uint32_t outSize);
FT_STATUS FT_Write(FT_HANDLE h, void* buf, uint32_t len, uint32_t* written);
FT_STATUS FT_Read(FT_HANDLE h, void* buf, uint32_t len, uint32_t* got);
FT_STATUS FT_GetQueueStatus(FT_HANDLE h, uint32_t* rxBytes);

/* Pointer types, in the order the device library resolves them. */
typedef FT_STATUS (*PFN_FT_Write)(FT_HANDLE, void*, uint32_t, uint32_t*);
typedef FT_STATUS (*PFN_FT_Read)(FT_HANDLE, void*, uint32_t, uint32_t*);
typedef FT_STATUS (*PFN_FT_Open)(int, FT_HANDLE*);
typedef FT_STATUS (*PFN_FT_OpenEx)(void*, uint32_t, FT_HANDLE*);
typedef FT_STATUS (*PFN_FT_ListDevices)(void*, void*, uint32_t);
typedef FT_STATUS (*PFN_FT_Close)(FT_HANDLE);
typedef FT_STATUS (*PFN_FT_ResetDevice)(FT_HANDLE);
typedef FT_STATUS (*PFN_FT_Purge)(FT_HANDLE, uint32_t);
typedef FT_STATUS (*PFN_FT_SetTimeouts)(FT_HANDLE, uint32_t, uint32_t);
typedef FT_STATUS (*PFN_FT_GetQueueStatus)(FT_HANDLE, uint32_t*);
typedef FT_STATUS (*PFN_FT_SetLatencyTimer)(FT_HANDLE, uint8_t);
typedef FT_STATUS (*PFN_FT_SetUSBParameters)(FT_HANDLE, uint32_t, uint32_t);

#ifdef __cplusplus
}
#endif

#endif
