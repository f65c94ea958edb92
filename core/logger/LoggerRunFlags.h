// The counters and flags a logger measurement shares between its owner's thread (the monitor
// timer, the buttons, the start of a run, the end handlers) and its stream thread, with the
// transitions each side makes. Every member is atomic; each is written by one side in a given
// phase of a run (the end handlers write while the stream thread waits for them), so no lock is
// needed. The member names are those of the program's shared variables.
#ifndef VARNELTA_LOGGER_RUN_FLAGS_H
#define VARNELTA_LOGGER_RUN_FLAGS_H

#include <atomic>
#include <cstdint>

namespace varnelta {

// Why the stream thread ends a run for time: the measurement time is over ("OV"), or the wait for
// the start trigger passed its limit ("OS").
enum class LogTimeOver : int { None = 0, MeasTime = 1, StartWait = 2 };

class TLoggerRunFlags {
public:
    // ---- Owner's thread -----------------------------------------------------------------------

    // The start of a measurement (its first run): not closing.
    void beginMeasurement() { gbClosing = false; }
    // A run is about to start: uninterrupted from here on, the start wait included, so that an
    // interrupt given during the wait is kept.
    void armRun() { gbLogInterrupt = false; }
    // After LT: the values the run's plan fixes, every counter from zero, no data yet.
    void beginRun(int32_t pat, int32_t measTimeMs, int32_t staLimSec, int64_t stoLimMs)
    {
        gLogMeasTimeMs = measTimeMs;
        gLogStaLimSec = staLimSec;
        gLogStoLimMs = stoLimMs;
        gLogPat = pat;
        gbLogStarted = false;
        gLogStopSec = 0;
        gLogStaWaitSec = 0;
        gLogElapsedMs = 0;
        gLogIdleSec = 0;
    }
    // The monitor starts: the measuring time counts from here.
    void restartElapsed() { gLogElapsedMs = 0; }
    // One tick of the monitor, intervalMs after the last.
    void monitorTick(int intervalMs)
    {
        gbMoniTick = true;
        const int pat = gLogPat;
        const bool started = gbLogStarted;
        if (pat == 0 || pat == 3 || pat == 4 || ((pat == 1 || pat == 2 || pat == 6 || pat == 8) && started))
            gLogElapsedMs += intervalMs;
        if ((pat == 1 || pat == 6) && !started)
            ++gLogStaWaitSec;
        if (gbLogStopped)
            ++gLogStopSec;
        else
            gLogStopSec = 0;
        if (!gbLogDataNow)
            ++gLogIdleSec;
        gbMoniTick = false;
    }
    // The interrupt button.
    void requestInterrupt() { gbLogInterrupt = true; }
    // Closing the program during a run: interrupted, and no window updates from here on.
    void requestClose()
    {
        gbClosing = true;
        gbLogInterrupt = true;
    }
    // An end handler has ended the run: the stream thread leaves its loop.
    void endRun() { gbMeasEnd = true; }

    // ---- Stream thread ------------------------------------------------------------------------

    // The stream of a run begins.
    void streamStarted()
    {
        gbLogStopped = false;
        gbMeasEnd = false;
    }
    // A poll found the queue empty: in a stop-trigger pattern, a stream that had data has stopped.
    void pollEmpty()
    {
        if (gbLogStarted && gLogPat > 2)
            gbLogStopped = true;
        gbLogDataNow = false;
    }
    // The first data of the run has arrived (after the owner has shown it).
    void markStarted() { gbLogStarted = true; }
    // A poll brought data.
    void pollData()
    {
        if (gLogPat > 2) {
            gbLogStopped = false;
            gLogStopSec = 0;
        }
        gbLogDataNow = true;
        gLogIdleSec = 0;
    }
    // Between two runs of a repetition: no data now.
    void clearDataNow() { gbLogDataNow = false; }
    // The stream of a run is over.
    void streamOver() { gLogIdleSec = 0; }

    // ---- Either side --------------------------------------------------------------------------

    bool endRequested() const { return gbMeasEnd; }
    bool interrupted() const { return gbLogInterrupt; }
    bool closing() const { return gbClosing; }
    bool started() const { return gbLogStarted; }
    int32_t pattern() const { return gLogPat; }
    int64_t elapsedMs() const { return gLogElapsedMs; }
    int32_t staWaitSec() const { return gLogStaWaitSec; }
    int32_t measTimeMs() const { return gLogMeasTimeMs; }
    int64_t stoLimMs() const { return gLogStoLimMs; }
    int32_t idleSec() const { return gLogIdleSec; }
    int32_t stopSec() const { return gLogStopSec; }

    // A stop-trigger run whose stream has stayed silent for waitMaxSec monitor ticks ends "TR".
    bool stopTriggerSilent(int waitMaxSec) const { return gLogPat >= 3 && gLogStopSec >= waitMaxSec; }
    // The time rules, with the run's measurement time: past it and 10 ticks without data, or past
    // the start-trigger limit and 2 ticks without data.
    LogTimeOver timeOver(int32_t measTimeMs) const
    {
        const int pat = gLogPat;
        const bool started = gbLogStarted;
        if (pat == 0 || (started && pat <= 2)) {
            if (gLogElapsedMs > measTimeMs && gLogIdleSec > 10)
                return LogTimeOver::MeasTime;
        } else if (!started && (pat == 1 || pat == 6)) {
            if (gLogStaWaitSec > gLogStaLimSec && gLogIdleSec > 2)
                return LogTimeOver::StartWait;
        }
        return LogTimeOver::None;
    }

private:
    std::atomic<int64_t> gLogElapsedMs{0};   // measuring time, advanced by the monitor
    std::atomic<int32_t> gLogStaWaitSec{0};  // ticks waited for the start trigger
    std::atomic<int32_t> gLogMeasTimeMs{0};
    std::atomic<int32_t> gLogStaLimSec{0};   // start-trigger limit (patterns 1 and 6), else 0
    std::atomic<int64_t> gLogStoLimMs{0};    // stop-trigger limit (patterns 3 and above), else 0
    std::atomic<int32_t> gLogPat{0};         // the measurement pattern of the run
    std::atomic<bool> gbLogStarted{false};   // data has arrived in this run
    std::atomic<bool> gbLogStopped{false};   // the stream of a stop-trigger run has gone silent
    std::atomic<bool> gbLogDataNow{false};   // the last poll found data
    std::atomic<int32_t> gLogIdleSec{0};     // ticks since the last poll that found data
    std::atomic<int32_t> gLogStopSec{0};     // ticks during which gbLogStopped was set
    std::atomic<bool> gbMoniTick{false};     // a monitor tick is being processed
    std::atomic<bool> gbMeasEnd{false};      // an end handler has ended the run
    std::atomic<bool> gbLogInterrupt{false}; // the interrupt button, or closing
    std::atomic<bool> gbClosing{false};      // the program is closing during the run
};

}  // namespace varnelta

#endif
