/* Device library of the VARNELTA measuring unit: the only code that opens the unit.
 *
 * Status codes of every export:
 *   0       success
 *   1       a needed driver entry point is missing (driver not found or incomplete)
 *   2..97   the bridge driver's own status of the call that failed, passed through
 *   98      the unit was opened but purging its queues failed five times
 *   99      time-out: no byte or not enough bytes in the allowed time, or an
 *           acknowledge longer than 40 bytes before its carriage return
 *   VQZ_STATUS_CMD_TOO_LONG  a command longer than the function's copy buffer, a
 *           negative length, or a missing command, reply or data buffer; nothing is sent
 * Byte buffers always belong to the caller. An acknowledge writes at most 41 bytes (40 and its
 * carriage return) into the reply buffer. Not thread-safe: one exchange at a time.
 */
#ifndef ZELK72P_H
#define ZELK72P_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VQZ_STATUS_OK 0
#define VQZ_STATUS_NO_DRIVER 1
#define VQZ_STATUS_PURGE_FAILED 98
#define VQZ_STATUS_TIMEOUT 99
#define VQZ_STATUS_CMD_TOO_LONG 97

/* Copy-buffer sizes: the longest command each export accepts. */
#define VQZ_SENDCMD_MAX 1025
#define VQZ_SENDONLY_MAX 100
#define VQZ_GETDATA_MAX 20

/* Sizes of the blocks the unit answers to the data command. */
#define VQZ_DATA_BLOCK 2049
#define VQZ_DATA_BLOCK_OLD 2048

int32_t VqzUsbOpen(void** handle);
int32_t VqzUsbClose(void);
int32_t VqzUsbSendOnly(const uint8_t* cmd, int32_t len);
int32_t VqzUsbSendCmd(const uint8_t* cmd, int32_t len, uint8_t* reply);
int32_t VqzUsbSendCmd_Adv(const uint8_t* cmd, int32_t len, uint8_t* reply, uint8_t longWait);
int32_t VqzUsbGetData(const uint8_t* cmd, int32_t len, uint8_t* data);
int32_t VqzUsbGetData_old(const uint8_t* cmd, int32_t len, uint8_t* data);

#ifdef __cplusplus
}
#endif

#endif
