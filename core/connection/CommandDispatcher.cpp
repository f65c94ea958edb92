/*
 * Turns command numbers into exchanges with the USB unit and strings them into sequences for
 * connecting, changing mode, auto scale and closing. propSetCom does the work beneath them: it
 * builds the text from the shared settings, sends it by the command's method and keeps a
 * successful reply in m_strAck, which the next acknowledged command overwrites. A sequence
 * therefore has to read ack() before it sends on. gbComErr speaks for the latest exchange alone,
 * while gbLinkLost stays set, and the sequences test it between steps to stop early.
 */
#include "CommandDispatcher.h"

#include <chrono>
#include <thread>
#include <utility>

namespace varnelta {

namespace {
constexpr int kConnectWaitMs = 500;
constexpr int kPresenceTries = 7;
constexpr int kPresenceWaitMs = 500;
// Counts the MS sends, the first included: six MS with five MW between them.
constexpr int kAutoScaleTries = 6;
}  // namespace

TCommandDispatcher::TCommandDispatcher(TFtdiUSB& usb, TScopeSettings& scope, TLoggerParams& logger,
                                       TPreTrigParams& preTrig)
    : wait([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }),
      m_usb(usb),
      m_scope(scope),
      m_logger(logger),
      m_preTrig(preTrig)
{
}

void TCommandDispatcher::propSetCom(int n)
{
    if (n < 0 || n >= kCommandCount)
        return;
    TCommandContext ctx;
    ctx.scope = &m_scope;
    ctx.logger = &m_logger;
    ctx.preTrig = &m_preTrig;
    ctx.test = &m_testFields;
    const QString text = buildCommandText(n, ctx);

    TConnectionState& st = m_usb.state();
    // Cleared before sending so that the test at the end sees this exchange alone; the purge keeps
    // leftover bytes from being read as this command's reply.
    st.gbComErr = false;
    m_usb.PurgeInValidData();
    switch (sendMethodOf(n)) {
    case SendMethod::DataBlock:
        // Blocks fetched right after entering roll display are dropped (m_iRollF).
        m_usb.DataGet(text, m_scope.m_iRollF == 0);
        break;
    case SendMethod::NoAck:
        m_usb.COMMAND_SEND_noACK(text);
        break;
    case SendMethod::AckLong:
    case SendMethod::AckShort: {
        const TAck a = m_usb.COMMAND_SEND(text, sendMethodOf(n) == SendMethod::AckLong);
        if (a.ok())
            m_strAck = a.text;  // a failed exchange keeps the previous acknowledge
        break;
    }
    }

    if (!st.gbThreadRun && st.gbComErr)
        declareLinkLost();
}

void TCommandDispatcher::declareLinkLost()
{
    // Declared once: the disconnect handler closes the window and must not run again for the
    // commands a sequence may still issue before it returns.
    const bool already = m_usb.state().gbLinkLost.exchange(true);
    if (!already && onLinkLost)
        onLinkLost();
}

// Refuses commands that expect a reply, since reading one here would compete with the stream
// thread for the queue. A failed write only sets gbComErr and does not declare the link lost.
void TCommandDispatcher::sendStreamCommand(int n)
{
    if (n < 0 || n >= kCommandCount || sendMethodOf(n) != SendMethod::NoAck)
        return;
    TCommandContext ctx;
    ctx.scope = &m_scope;
    ctx.logger = &m_logger;
    m_usb.state().gbComErr = m_usb.COMMAND_SEND_noACK(buildCommandText(n, ctx)) != 0;
}

TCommandDispatcher::ConnectResult TCommandDispatcher::connectSequence(IReflectView* view, bool readBackPreTrigger)
{
    ConnectResult r;
    propSetCom(kCmdLS);
    wait(kConnectWaitMs);
    propSetCom(kCmdMG);
    // The error flag has to go in with the text: after a failed MG, ack() still holds an earlier
    // reply that could read as a valid mode.
    r.unitMode = readModeReply(ack(), m_usb.state().gbComErr);
    if (r.unitMode == kUnitModeFailed) {
        r.outcome = ConnectOutcome::LinkLost;
        return r;
    }
    if (r.unitMode == kUnitModePreTrigger) {
        r.outcome = ConnectOutcome::PreTrigger;
        r.online = true;
        if (!readBackPreTrigger)
            return r;
        propSetCom(kCmdPK);
        if (linkLost()) {
            r.outcome = ConnectOutcome::LinkLost;
            return r;
        }
        // reflectAutoScale skips the probe digits in mode 8, so that mode is swapped out for the
        // call and put back after it.
        const int savedMode = m_scope.m_iMode;
        if (m_scope.m_iMode == kModeAutoScale)
            m_scope.m_iMode = kModePreTrigger;  // the read-back carries the probe digits
        r.readBack = reflectAutoScale(QStringView(ack()).mid(1), m_scope, view);
        if (savedMode == kModeAutoScale)
            m_scope.m_iMode = savedMode;
        return r;
    }
    r.outcome = ConnectOutcome::Scope;
    propSetCom(kCmdMW);
    if (linkLost()) {
        r.outcome = ConnectOutcome::LinkLost;
        return r;
    }
    r.online = presenceCheck();
    if (linkLost())
        r.outcome = ConnectOutcome::LinkLost;
    return r;
}

bool TCommandDispatcher::presenceCheck()
{
    // Up to seven MV are sent but only six replies count, with a wait after each of the six, so a
    // silent unit costs 6 x 500 ms = 3 s plus the exchanges.
    for (int attempt = 1; attempt <= kPresenceTries; ++attempt) {
        propSetCom(kCmdMV);
        if (linkLost())
            return false;
        if (attempt == kPresenceTries)
            return false;  // the seventh reply is not examined
        // ack() would not do here: it keeps an older reply, such as the one to MW, when an
        // exchange brings none.
        if (readPresenceReply(m_usb.state().gAckBuf))
            return true;
        wait(kPresenceWaitMs);
    }
    return false;
}

void TCommandDispatcher::oscilloscopeSetup(bool online)
{
    if (m_scope.m_iSampRate > kTimeBaseCount - 1)
        m_scope.setTimeBase(kTimeBaseCount - 1);
    if (!online)
        return;
    for (int n : {kCmdMO, kCmdOT, kCmdOR}) {
        propSetCom(n);
        if (linkLost())
            return;
    }
    applyTriggerKindCommands(online);
}

void TCommandDispatcher::applyTriggerKindCommands(bool online)
{
    if (!online)
        return;
    if (m_scope.m_icmbTrigKind == kTrigSingle) {
        propSetCom(kCmdOS);
        if (!linkLost())
            propSetCom(kCmdOT);
    } else {
        m_scope.requestSimpleCommand(kCmdOR);
    }
}

void TCommandDispatcher::enterScopeMode(bool online)
{
    m_scope.m_iMode = kModeScope;
    if (online) {
        propSetCom(kCmdMW);
        if (linkLost())
            return;
    }
    oscilloscopeSetup(online);
}

void TCommandDispatcher::enterLoggerMode(bool online)
{
    m_scope.m_iMode = kModeLogger;
    if (!online)
        return;
    propSetCom(kCmdMW);
    if (!linkLost())
        propSetCom(kCmdML);
}

PreTrigStatus TCommandDispatcher::enterPreTriggerMode(bool online, bool settingsReadBack)
{
    m_scope.m_iMode = kModePreTrigger;
    PreTrigStatus st;
    if (!online)
        return st;
    if (!settingsReadBack) {
        for (int n : {kCmdMW, kCmdMP, kCmdPT}) {
            propSetCom(n);
            if (linkLost())
                return st;
        }
    }
    propSetCom(kCmdPL);
    if (linkLost())
        return st;
    // Must be read before OL goes out, because OL's acknowledge replaces the PL reply in m_strAck.
    st = readPreTrigStatus(ack());
    propSetCom(kCmdOL);
    return st;
}

TCommandDispatcher::AutoScaleResult TCommandDispatcher::doAutoScale(IReflectView* view)
{
    AutoScaleResult r;
    int failures = 0;
    for (;;) {
        propSetCom(kCmdMS);
        ++r.msSent;
        if (linkLost())
            return r;
        const QString& a = ack();
        // Both tests are needed: after a failed MS, the text may still be the "Y" reply of an
        // earlier command.
        if (!m_usb.state().gbComErr && a.startsWith(QLatin1Char('Y'))) {
            r.applied = true;
            r.reflect = reflectAutoScale(QStringView(a).mid(1), m_scope, view);
            return r;
        }
        if (++failures >= kAutoScaleTries)
            return r;
        propSetCom(kCmdMW);
        if (linkLost())
            return r;
    }
}

TCommandDispatcher::AutoScaleResult TCommandDispatcher::autoScale(bool online, IReflectView* view)
{
    AutoScaleResult r;
    if (!online)
        return r;
    // Mode 8 makes reflectAutoScale leave out the probe digits. Mode 2 is restored below even when
    // the link was lost; with the link up, the set-up then sends the newly applied settings to the
    // unit.
    m_scope.m_iMode = kModeAutoScale;
    propSetCom(kCmdMW);
    if (!linkLost())
        r = doAutoScale(view);
    m_scope.m_iMode = kModeScope;
    if (!linkLost())
        oscilloscopeSetup(online);
    return r;
}

TCommandDispatcher::SentRequests TCommandDispatcher::sendPendingRequests()
{
    SentRequests sent;
    switch (m_scope.m_iMode) {
    case kModeScope:
        if (m_scope.m_iM_ComF) {
            // Cleared before sending, so a request raised during the exchange stays for the next
            // tick. A failed exchange does not bring the request back, but requests not yet
            // reached when the link is lost stay set.
            m_scope.m_iM_ComF = 0;
            propSetCom(kCmdMO);
            sent.settings = true;
        }
        if (m_scope.m_iOTComF && !linkLost()) {
            m_scope.m_iOTComF = 0;
            propSetCom(kCmdOT);
            sent.trigger = true;
        }
        if (m_scope.m_iSimpleComF && !linkLost()) {
            m_scope.m_iSimpleComF = 0;
            // Taken out before the first send, so the follow-up goes out at most once; -1 means
            // there is none.
            const int next = std::exchange(m_scope.m_iSimpleComNext, -1);
            propSetCom(m_scope.m_iSimpleCom);
            if (next >= 0 && !linkLost())
                propSetCom(next);
            sent.simple = true;
        }
        break;
    case kModeLogger:
        if (m_scope.m_iM_ComF) {
            m_scope.m_iM_ComF = 0;
            propSetCom(kCmdML);
            sent.settings = true;
        }
        break;
    case kModePreTrigger:
        if (m_scope.m_iM_ComF) {
            m_scope.m_iM_ComF = 0;
            propSetCom(kCmdMP);
            sent.settings = true;
        }
        if (m_scope.m_iOTComF && !linkLost()) {
            m_scope.m_iOTComF = 0;
            propSetCom(kCmdPT);
            sent.trigger = true;
        }
        break;
    default:
        break;
    }
    return sent;
}

void TCommandDispatcher::exitSequence(bool online)
{
    if (!online)
        return;
    if (m_scope.m_iMode != kModePreTrigger && !m_usb.state().gbReadErr && !linkLost())
        propSetCom(kCmdMW);
    m_usb.Close_USB_Device();
}

void TCommandDispatcher::fetchScopeBlocks(bool running)
{
    // With m_iRollF at 1 a running tick sends OG twice, and both calls pass false to DataGet. The
    // flag is cleared only after the second, because propSetCom reads it while sending.
    if (running)
        propSetCom(kCmdOG);
    if (m_scope.m_iRollF == 1 && !linkLost()) {
        propSetCom(kCmdOG);
        m_scope.m_iRollF = 0;
    }
}

}  // namespace varnelta
