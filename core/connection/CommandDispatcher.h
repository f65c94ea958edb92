// The main form's command dispatcher propSetCom and the fixed command sequences built on it
// (connect, presence check, oscilloscope set-up, mode switches, auto scale, timer-tick requests).
// Everything runs on the main thread; waits go through an injectable function so that the main
// window can keep its event loop alive and tests can run without real delays.
#ifndef VARNELTA_COMMAND_DISPATCHER_H
#define VARNELTA_COMMAND_DISPATCHER_H

#include "CommandSet.h"
#include "FtdiUSB.h"

#include <functional>

namespace varnelta {

class TCommandDispatcher {
public:
    TCommandDispatcher(TFtdiUSB& usb, TScopeSettings& scope, TLoggerParams& logger,
                       TPreTrigParams& preTrig);

    // Builds command n from the current settings, clears gbComErr, purges the receive queue,
    // sends by the command's method, and turns a failed exchange into a lost link when no
    // measurement thread runs. Numbers outside 0..31 are ignored.
    void propSetCom(int n);
    void SetpropSetCom(int n) { propSetCom(n); }
    // A command without acknowledge (LR, LS) while the logger's stream thread owns the receive
    // queue: sent without the purge, which would take the stream's bytes away from that thread.
    // gbComErr tells whether the write failed.
    void sendStreamCommand(int n);

    // Main form's switch to disconnected (shows the message and closes the window).
    std::function<void()> onLinkLost;
    // Declares the link lost, once: sets gbLinkLost and calls onLinkLost the first time only. The
    // dispatcher does it for a failed exchange while no measurement thread runs; a measurement
    // engine whose exchange failed on its thread does it once that thread has ended.
    void declareLinkLost();
    // Waits the given milliseconds; the default sleeps the calling thread.
    std::function<void(int ms)> wait;
    // Fields of the hidden test page, for MX.
    TTestCommandFields m_testFields;

    // The acknowledge of the last exchange that brought one (m_strAck).
    const QString& ack() const { return m_strAck; }
    TFtdiUSB& usb() { return m_usb; }
    // The pre-trigger values PG is built from (the read-out sets the page number).
    TPreTrigParams& preTrigParams() { return m_preTrig; }

    // Fixed sequences ---------------------------------------------------------------------------

    enum class ConnectOutcome {
        Scope,       // MW, presence check done; run the oscilloscope set-up
        PreTrigger,  // the unit holds or records a pre-trigger record; its settings were read back
        LinkLost,    // the MG exchange failed
    };
    struct ConnectResult {
        ConnectOutcome outcome = ConnectOutcome::LinkLost;
        int unitMode = kUnitModeFailed;
        bool online = false;  // presence check passed (Scope outcome)
        ReflectResult readBack;  // PK applied (PreTrigger outcome)
    };
    // LS; wait 500 ms; MG; mode 6 -> PK applied to the settings (only with readBackPreTrigger:
    // a program that cannot resume the record sends nothing more); otherwise MW and the presence
    // check. The oscilloscope set-up (or the pre-trigger resume) is the caller's next step.
    ConnectResult connectSequence(IReflectView* view = nullptr, bool readBackPreTrigger = true);

    // MV up to seven times, 500 ms apart, while the first acknowledge byte is not "Y"; the
    // seventh MV counts as offline without its reply being examined.
    bool presenceCheck();

    // MO, OT, OR (only when online), then the commands of the trigger kind: AUTO or NORMAL
    // queue OR as a plain command for the next tick; SINGLE sends OS and OT at once.
    void oscilloscopeSetup(bool online);
    void applyTriggerKindCommands(bool online);

    // Mode switches: the command part of each. enterScopeMode: MW and the set-up.
    void enterScopeMode(bool online);
    // MW, ML.
    void enterLoggerMode(bool online);
    // MW, MP, PT unless the settings were read back at connection; PL; OL. Returns the PL reply.
    PreTrigStatus enterPreTriggerMode(bool online, bool settingsReadBack);

    struct AutoScaleResult {
        int msSent = 0;
        bool applied = false;  // a reply began with "Y" and its body was applied
        ReflectResult reflect;
    };
    // Mode 8: MW, MS (retried as MW, MS up to 5 times while the reply does not start with "Y"),
    // apply the body, back to mode 2 and the oscilloscope set-up. Offline nothing is sent.
    AutoScaleResult autoScale(bool online, IReflectView* view = nullptr);
    // The exchange alone (MS with its retries and the application), as in doAutoScale.
    AutoScaleResult doAutoScale(IReflectView* view = nullptr);

    // Timer tick: the requested settings commands of the current mode, each request cleared.
    struct SentRequests {
        bool settings = false;  // MO / ML / MP
        bool trigger = false;   // OT / PT
        bool simple = false;    // the queued plain command
    };
    SentRequests sendPendingRequests();
    // Oscilloscope tick without an armed single capture: OG when running, and once more while
    // m_iRollF is 1 (clearing it), so that blocks fetched after entering roll are dropped.
    void fetchScopeBlocks(bool running);

    // Closing the main form while connected: MW unless in pre-trigger mode (a capture in the
    // unit goes on) or after a bulk-read error; then the unit is closed.
    void exitSequence(bool online);

    // The connection's flags as the workers of a run read and set them (atomic; any thread).
    bool comErr() const { return m_usb.state().gbComErr.load(); }
    void setComErr(bool failed) { m_usb.state().gbComErr = failed; }
    bool readErr() const { return m_usb.state().gbReadErr.load(); }
    // A logger or pre-trigger thread owns the link while this is set.
    void setThreadRun(bool running) { m_usb.state().gbThreadRun = running; }

private:
    bool linkLost() const { return m_usb.state().gbLinkLost.load(); }

    TFtdiUSB& m_usb;
    TScopeSettings& m_scope;
    TLoggerParams& m_logger;
    TPreTrigParams& m_preTrig;
    QString m_strAck;
};

}  // namespace varnelta

#endif
