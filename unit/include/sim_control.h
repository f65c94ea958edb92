/* Control calls of the simulated measuring unit (libftd2xx_sim.so), beside the twelve
 * bridge-driver calls. Tests reach them with dlopen/dlsym on the same library the device
 * library loaded, so they act on the unit the device library talks to.
 *
 * All calls are thread-safe. None of them opens or closes the device.
 */
#ifndef VARNELTA_SIM_CONTROL_H
#define VARNELTA_SIM_CONTROL_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Signals at the unit's inputs, in the syntax of the environment variable VARNELTA_SIM:
 * ';'-separated items
 *   ch1=KIND:FREQ_HZ:PEAK_V[:OFFSET_V]   KIND sine, square, triangle, dc or noise
 *   ch2=...                              (noise: PEAK_V is the rms value; dc: "dc:LEVEL_V")
 *   ext=ch1 | ch2 | square:FREQ_HZ | off, ext2=...   the digital trigger inputs
 *   noise=RMS_V                          noise added to both channels
 *   timescale=FACTOR                     the unit's clock runs FACTOR times faster
 *   ofserr1=COUNTS, ofserr2=COUNTS       offset error of a channel in counts, all ranges
 *   ofserr1.R=COUNTS                     ... of range R (0-7) only; -127..127, default 0
 * The signals start from the defaults (CH1 sine 1 kHz 1.0 V, CH2 square 500 Hz 0.5 V, EXT in
 * phase with CH1, EXT2 with CH2, 2 mV rms noise, time scale 1) and the items are applied on
 * top; NULL or "" gives the defaults. Items with bad values are skipped.
 * Returns the number of skipped items. */
int SimConfigure(const char* spec);

/* The unit's clock runs `factor` times faster than real time (factor > 0). Returns 0, or -1
 * for a bad factor (nothing changes). */
int SimSetTimeScale(double factor);

/* Offset error of a channel (0 CH1, 1 CH2) at range 0-7, or at every range with range -1, in
 * counts (-127..127): the zero row lies that much higher until the unit is trimmed. Returns 0,
 * or -1 for a bad argument (nothing changes). SimConfigure and SimReset set the errors again
 * from their text. */
int SimSetOffsetError(int channel, int range, int counts);

/* Moves the unit's clock forward by `seconds` at once, as if that time had passed. */
void SimAdvanceTime(double seconds);

/* Copies the command lines the unit received (without carriage returns, one per line, each
 * ended by '\n', oldest first) into buf as a NUL-terminated text, truncated to size - 1
 * characters. buf may be NULL when size is 0. With `clear` nonzero the log is emptied
 * afterwards. Returns the full length of the text (without the NUL). The log keeps the
 * latest 4,096 lines. */
size_t SimCommandLog(char* buf, size_t size, int clear);

/* The driver calls the unit has counted since power-on or SimReset (FT_Open included, unplugged
 * ones too): the calls that SimFaultUnplugAfter counts down. */
unsigned long SimDriverCalls(void);

/* Faults. A count of -1 applies the fault to every reply until SimReset; 0 switches it off. */

/* After `calls` more driver calls the unit is unplugged: every driver call fails with a
 * nonzero status, FT_Open too. -1 plugs it in again. */
void SimFaultUnplugAfter(int calls);
/* Every reply reaches the receive queue `ms` milliseconds after its command (0 = at once). */
void SimFaultReplyDelay(unsigned ms);
/* The next `count` acknowledges come with 48 extra characters before their carriage return;
 * data blocks come with 100 extra bytes. */
void SimFaultLongReplies(int count);
/* The next `count` replies are garbled: same length, acknowledge no longer starting with "Y"
 * (carriage return kept), data blocks scrambled. */
void SimFaultGarbledReplies(int count);
/* One reply only: after `skip` more replies (commands that answer nothing do not count), the
 * next one is garbled (kind 1, as above), long (kind 2, as SimFaultLongReplies) or short (kind 3:
 * an acknowledge keeps the first half of its text and its carriage return, "Y\r" becoming "\r"
 * and "Y1C8\r" "Y1\r"; a data block or page loses its second half). Kind 0 or a negative skip
 * switches it off. */
void SimFaultNthReply(int skip, int kind);
/* The next `count` replies come one byte short: an acknowledge loses the character before its
 * carriage return ("Y0" becomes "Y", "Y" becomes empty), a data block its last byte. */
void SimFaultShortReplies(int count);
/* With `on` nonzero the unit streams bytes without pause: every queue query or read finds 64
 * more bytes waiting. */
void SimFaultStream(int on);

/* Logger stream faults. Unplugging mid-stream is SimFaultUnplugAfter. */
/* The next logger run that completes its count (or meets its stop trigger) sends `count` more
 * bytes of the stream after it, then falls silent. 0 switches it off. */
void SimFaultLoggerExtraBytes(unsigned count);
/* The logger stream sends nothing for the next `seconds` of unit time; the samples due
 * meanwhile follow afterwards, none is lost. */
void SimFaultLoggerGap(double seconds);
/* With `on` nonzero the logger stream stops sending (as if the unit hung) until LS, SimReset
 * or a call with 0; the samples due meanwhile follow once it sends again. */
void SimFaultLoggerStall(int on);

/* Pre-trigger read-out faults. */
/* The next page read (`page` 0-31, or any page with -1) comes with `deltaBytes` more bytes
 * (positive: 0x55 bytes after the page) or fewer (negative: the page's last bytes are missing,
 * nothing follows). 0 switches it off. */
void SimFaultPreTrigPage(int page, int deltaBytes);
/* The next page read (`page` 0-31, or any page with -1) stops after `afterBytes` bytes; the
 * rest follows `ms` milliseconds of real time later. */
void SimFaultPreTrigStall(int page, unsigned afterBytes, unsigned ms);
/* The next `count` PL replies keep "Y" and the state digit, but their two progress digits are
 * not hexadecimal ("Y1G?", kind 1) or missing ("Y1", kind 2). Kind 0 or count 0 switches it
 * off. */
void SimFaultPreTrigProgress(int kind, int count);
/* The next `count` PK replies are cut short after ten characters of the settings (the trigger
 * code is the last one left), so they no longer parse as a whole. */
void SimFaultPreTrigSettings(int count);

/* Back to power-on: signals from VARNELTA_SIM (or the defaults), time scale, unit state,
 * queues, log and faults. The stored offset trims and a pre-trigger record in progress or held
 * are read again from the state file that VARNELTA_SIM_STATE names now (default:
 * $XDG_STATE_HOME/varnelta/sim_unit.state, or ~/.local/state/varnelta/sim_unit.state): this is
 * a program starting again, not the unit losing power. An open device stays open.
 * With VARNELTA_SIM_POWERCYCLE set (and not "0"), every power-on (the library's load, SimReset)
 * is a power cycle as below. */
void SimReset(void);

/* SimReset after switching the unit off: the pre-trigger record is lost (and removed from the
 * state file); the stored offset trims stay. */
void SimPowerCycle(void);

#ifdef __cplusplus
}
#endif

#endif
