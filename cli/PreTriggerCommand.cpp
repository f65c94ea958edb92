/*
 * Carries out one step of a capture that lives in the unit: arm, status, read or stop. Arguments
 * and the output name are checked before the connection, and connecting then tells whether the
 * unit already holds a capture, which decides what each action may do. Status and read ask the
 * unit for its state first, and read hands over to readOut, which waits in the event loop. Once
 * connected, the four actions meet again at the single FormDestroy at the end, with their result
 * in rc.
 */
#include "PreTriggerCommand.h"

#include "AcquisitionCycle.h"
#include "CommandLine.h"
#include "CliSession.h"
#include "PreTrigPolling.h"
#include "PreTrigReadout.h"
#include "ScopeTables.h"
#include "StopSignals.h"
#include "locale/MsgIds.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace varnelta::cli {

const char* const kPreTriggerUsage =
    "Usage: varnelta pretrigger arm|status|read OUTPUT|stop [--home DIR]\n"
    "A pre-trigger capture runs in the unit by itself; each step may be a process of its own.\n"
    "\n"
    "  arm          send the pre-trigger settings of the settings file (time base, ranges,\n"
    "               offsets, coupling, probes, trigger) and start a capture\n"
    "  status       print the capture's state (idle, pre-trigger, waiting, post-trigger,\n"
    "               complete) and its percent\n"
    "  read OUTPUT  read the complete record out of the unit into OUTPUT (\".ptr\" is added when\n"
    "               OUTPUT has no extension), as the main program's read-out does\n"
    "  stop         end the capture and return the unit to the oscilloscope\n"
    "\n"
    "  --home DIR   program folder (settings file)\n"
    "  --overwrite  read: replace an existing OUTPUT file\n"
    "  --help       this text\n";

namespace {

// States other than Y1 to Y4, an empty text included, read as idle.
QString stateName(const QString& state)
{
    if (state == QStringLiteral("Y1"))
        return QStringLiteral("pre-trigger");
    if (state == QStringLiteral("Y2"))
        return QStringLiteral("waiting");
    if (state == QStringLiteral("Y3"))
        return QStringLiteral("post-trigger");
    if (state == QStringLiteral("Y4"))
        return QStringLiteral("complete");
    return QStringLiteral("idle");
}

// PL while the unit is in pre-trigger mode: its state and progress.
PreTrigStatus queryStatus(TAcquisitionCycle& cycle, bool* ok)
{
    // The answer is taken from the dispatcher's last acknowledgement, so no other command may come
    // between sending and reading. When ok comes back false the link failed and the returned
    // status says nothing about the unit.
    cycle.dispatcher().propSetCom(kCmdPL);
    *ok = !cycle.connection().gbComErr && !cycle.connection().gbLinkLost;
    return readPreTrigStatus(cycle.dispatcher().ack());
}

// Reads the record into output and returns the exit status. The reader can finish or refuse within
// start(), or go on through events; both ways end in the same result variable, which the switch
// then words.
int readOut(TAcquisitionCycle& cycle, const QString& output, const TLocale& table)
{
    TPreTDataGet reader(cycle.dispatcher(), cycle.settings().m_bSuperU);
    const bool tty = ::isatty(STDERR_FILENO) == 1;
    reader.onProgress = [tty](int pages, int max) {
        if (tty) {
            std::fprintf(stderr, "\rreading page %d of %d", pages, max);
            std::fflush(stderr);
        }
    };
    TPreTReadResult result;
    // Replaces the "Started" result with the final one and ends the exec() below. The captured
    // result is a local of this function, valid because the function stays in that loop until
    // then.
    reader.onFinished = [&result, tty](const TPreTReadResult& r) {
        if (tty)
            std::fprintf(stderr, "\r%-40s\r", "");
        result = r;
        QCoreApplication::quit();
    };
    // Declared after the reader, so it is destroyed first and its handler does not outlive what it
    // refers to.
    StopSignals stop([&reader] { reader.requestStop(); });
    result = reader.start(output);
    // The loop is entered for Started alone; other results are already final, and there would be
    // nothing left to end the loop.
    if (result.end == TPreTReadEnd::Started)
        QCoreApplication::exec();
    switch (result.end) {
    case TPreTReadEnd::Finished:
        std::printf("file: %s\npages: %d\n", result.path.toLocal8Bit().constData(), result.pagesRead);
        return 0;
    case TPreTReadEnd::BadSettings:
        printError(QStringLiteral("the unit's settings answer (PK) could not be read; nothing was read"));
        return 1;
    case TPreTReadEnd::Canceled:
        printError(QStringLiteral("the read-out was stopped; no file was written"));
        return 1;
    // The remaining ends go on to the message text below, where an empty message id gets a general
    // sentence and the detail is added in brackets.
    default:
        break;
    }
    QString text = result.msgId.isEmpty() ? QStringLiteral("the read-out failed") : msgText(table, result.msgId);
    if (!result.detail.isEmpty())
        text += QStringLiteral(" (%1)").arg(result.detail);
    printError(text);
    return 1;
}

}  // namespace

int runPreTriggerCommand(const QStringList& args)
{
    const TParsedArgs a = parseArgs(args, {QStringLiteral("home")}, {QStringLiteral("help"), QStringLiteral("overwrite")});
    if (a.has(QStringLiteral("help"))) {
        std::fputs(kPreTriggerUsage, stdout);
        return 0;
    }
    static const QStringList kActions{QStringLiteral("arm"), QStringLiteral("status"), QStringLiteral("read"),
                                      QStringLiteral("stop")};
    // value(0) gives an empty string when there are no operands, and that fails the list test
    // below instead of reading past the end.
    const QString action = a.operands.value(0);
    // The action itself counts as an operand, so read needs two. "status out.ptr" is refused as
    // well as a plain "read".
    const int wanted = action == QStringLiteral("read") ? 2 : 1;
    if (!a.error.isEmpty() || !kActions.contains(action) || a.operands.size() != wanted) {
        printError(a.error.isEmpty() ? QStringLiteral("give arm, status, read OUTPUT or stop") : a.error);
        std::fputs("Try 'varnelta pretrigger --help'.\n", stderr);
        return 2;
    }
    QString output;
    if (action == QStringLiteral("read")) {
        output = QFileInfo(a.operands[1]).absoluteFilePath();
        // An extension already given is kept: "rec" becomes "rec.ptr", "rec.bin" stays. The
        // existence check must follow, since it has to see the final name.
        if (QFileInfo(output).suffix().isEmpty())
            output += QStringLiteral(".ptr");
        if (QFileInfo::exists(output) && !a.has(QStringLiteral("overwrite"))) {
            printError(QStringLiteral("%1 exists; give --overwrite to replace it").arg(output));
            return 2;
        }
    }

    TCliSession session;
    QString problem;
    if (!session.open(a.value(QStringLiteral("home")), &problem)) {
        printError(problem);
        return 1;
    }
    TAcquisitionCycle cycle(deviceLibraryLink());
    cycle.settings() = session.scope;
    const auto outcome = cycle.connectAtStartup();
    // A held capture is a normal outcome here, being what status, read and stop work on; other
    // failures to get online end the command.
    if (outcome != TAcquisitionCycle::ConnectOutcome::Online &&
        outcome != TAcquisitionCycle::ConnectOutcome::PreTriggerHeld) {
        printError(QStringLiteral("the unit is not connected (%1)")
                       .arg(msgText(session.texts(), disconnectMessageId(cycle.connection(), false))));
        if (cycle.unitOpen())
            cycle.FormDestroy();
        return 1;
    }
    // Keeps the timer from firing while readOut runs the event loop.
    cycle.TimerGraph().stop();
    const bool held = outcome == TAcquisitionCycle::ConnectOutcome::PreTriggerHeld;
    int rc = 0;

    if (action == QStringLiteral("status")) {
        bool ok = true;
        // PL is sent only when a capture is held. Otherwise the default status is printed, with
        // the percent set to 0.
        const PreTrigStatus st = held ? queryStatus(cycle, &ok) : PreTrigStatus{};
        if (!ok) {
            printError(msgText(session.texts(), MsgIds::UsbDisconnected));
            rc = 1;
        } else {
            std::printf("state: %s\npercent: %d\n", stateName(st.state).toLocal8Bit().constData(),
                        held ? st.percent() : 0);
        }
    } else if (action == QStringLiteral("arm")) {
        // Arming over a held capture is refused, so its record is not lost by mistake.
        if (held) {
            printError(QStringLiteral("the unit holds a capture already; read it out or stop it first"));
            rc = 1;
        } else {
            QString notice;
            TScopeSettings& s = cycle.settings();
            // The time base is fitted before the mode is entered and the capture started, so the
            // unit gets the fitted value. s refers to the cycle's settings, and the "armed" line
            // below therefore names the fitted time base, not the one in the settings file.
            s.setTimeBase(fitPreTriggerTimeBase(s.m_iSampRate, &notice));
            if (!notice.isEmpty())
                std::fprintf(stderr, "varnelta: %s\n", msgText(session.texts(), notice).toLocal8Bit().constData());
            cycle.dispatcher().enterPreTriggerMode(true, false);
            const TPreTrigStart start = startPreTrigCapture(cycle.dispatcher());
            if (!start.started) {
                // A failed start without a message id is reported as a lost connection.
                printError(start.msgId.isEmpty() ? msgText(session.texts(), MsgIds::UsbDisconnected) : msgText(session.texts(), start.msgId));
                rc = 1;
            } else {
                std::printf("armed: %s\n", timeBaseLabels().value(s.m_iSampRate).toLocal8Bit().constData());
            }
        }
    } else if (action == QStringLiteral("read")) {
        bool ok = true;
        const PreTrigStatus st = held ? queryStatus(cycle, &ok) : PreTrigStatus{};
        // Y4 is the one state that can be read out. A capture still in Y1, Y2 or Y3 is refused
        // with its state in the message, and a unit holding nothing is refused as well.
        if (!held || st.state != QStringLiteral("Y4")) {
            printError(QStringLiteral("the unit holds no complete record (state: %1)").arg(stateName(st.state)));
            rc = 1;
        } else {
            rc = readOut(cycle, output, session.texts());
        }
    } else {  // stop
        // With nothing held there is nothing to send, and stop still succeeds. When a capture is
        // held, PS goes first and the mode is changed before FormDestroy, which acts on it.
        if (held) {
            cycle.dispatcher().propSetCom(kCmdPS);
            // Back to the oscilloscope: the close sends MW.
            cycle.settings().m_iMode = kModeScope;
        }
        std::printf("state: idle\n");
    }
    cycle.FormDestroy();
    return rc;
}

}  // namespace varnelta::cli
