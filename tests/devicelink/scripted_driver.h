/* A scripted bridge driver for the device library's tests.
 *
 * libvqz_scripted_driver*.so exports the twelve driver calls (some variants leave one out) and
 * forwards them to this state library, which the test program links directly. The state thus
 * outlives every dlopen/dlclose of the driver, and the test scripts replies and faults and
 * reads back what the driver saw.
 */
#ifndef VQZ_SCRIPTED_DRIVER_H
#define VQZ_SCRIPTED_DRIVER_H

#include <stdint.h>

#include "ft_driver.h"

#ifdef __cplusplus
extern "C" {
#endif

enum sd_call {
  SD_OPEN, SD_OPENEX, SD_LIST, SD_CLOSE, SD_RESET, SD_PURGE, SD_SETTIMEOUTS, SD_SETLATENCY,
  SD_SETUSB, SD_WRITE, SD_READ, SD_QUEUE, SD_CALL_COUNT
};

/* What the driver saw since the last sd_reset. */
typedef struct sd_record {
  int calls[SD_CALL_COUNT];
  int loads;             /* times the driver library was loaded */
  int unloads;           /* times it was unloaded */
  int openIndex;         /* device index of the last FT_Open */
  uint32_t purgeMask;    /* mask of the last FT_Purge */
  uint32_t readTimeout, writeTimeout;
  uint32_t usbIn, usbOut;
  uint8_t latency;
  uint32_t lastReadLen;  /* length asked by the last FT_Read */
  int handleMismatches;  /* calls made with a handle other than the one FT_Open gave */
} sd_record;

/* Clears the script, the queues and the record. */
void sd_reset(void);
const sd_record* sd_get_record(void);
/* The handle FT_Open hands out. */
FT_HANDLE sd_handle(void);

/* Script. */
void sd_set_open_status(FT_STATUS st);
void sd_fail_purges(int count, FT_STATUS st);
/* The bytes become readable after `pollsBefore` further FT_GetQueueStatus calls that report
   nothing of them; chunks are released one after another in the order queued. */
void sd_queue_reply(const uint8_t* bytes, uint32_t len, uint32_t pollsBefore);
/* FT_GetQueueStatus fails with `st` on its call number `atPoll` (1 = next call). */
void sd_fail_poll(int atPoll, FT_STATUS st);
/* The next FT_Read fails with `st`. */
void sd_fail_read(FT_STATUS st);
/* The next `count` FT_Read calls succeed but deliver no byte. */
void sd_short_reads(int count);

/* Bytes written with FT_Write, all calls together. */
uint32_t sd_written_size(void);
const uint8_t* sd_written_bytes(void);
/* Bytes readable now (released, not yet read). */
uint32_t sd_rx_size(void);

/* Called by the driver library. */
void sd_note_load(void);
void sd_note_unload(void);
FT_STATUS sd_FT_Open(int deviceNumber, FT_HANDLE* handle);
FT_STATUS sd_FT_OpenEx(void* arg, uint32_t flags, FT_HANDLE* handle);
FT_STATUS sd_FT_ListDevices(void* arg1, void* arg2, uint32_t flags);
FT_STATUS sd_FT_Close(FT_HANDLE h);
FT_STATUS sd_FT_ResetDevice(FT_HANDLE h);
FT_STATUS sd_FT_Purge(FT_HANDLE h, uint32_t mask);
FT_STATUS sd_FT_SetTimeouts(FT_HANDLE h, uint32_t readMs, uint32_t writeMs);
FT_STATUS sd_FT_SetLatencyTimer(FT_HANDLE h, uint8_t ms);
FT_STATUS sd_FT_SetUSBParameters(FT_HANDLE h, uint32_t inSize, uint32_t outSize);
FT_STATUS sd_FT_Write(FT_HANDLE h, void* buf, uint32_t len, uint32_t* written);
FT_STATUS sd_FT_Read(FT_HANDLE h, void* buf, uint32_t len, uint32_t* got);
FT_STATUS sd_FT_GetQueueStatus(FT_HANDLE h, uint32_t* rxBytes);

#ifdef __cplusplus
}
#endif

#endif
