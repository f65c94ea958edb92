// A logger measurement: the data file (or, in repetition mode, a folder with a file per run), the
// stream thread TDataGetThread that moves the unit's bytes from the driver's receive queue through
// a ring of five 64 KiB buffers into the file, the one-second monitor, the end rules with their end
// statuses, the leftover-data file and the history file. GUI-free: the main window, the
// command-line tool and the tests drive the same object.
//
// Threads: the object lives on the thread that owns the command dispatcher (the user-interface
// thread, which must run an event loop while a measurement runs). The stream thread never sends a
// command and never calls the view; what it needs done there (LR, the end handlers, the first-data
// caption, the history line) it hands to the owner's thread and waits for it (TUnitWorker).
#ifndef VARNELTA_LOGGER_RUN_H
#define VARNELTA_LOGGER_RUN_H

#include "CommandDispatcher.h"
#include "DlFile.h"
#include "FileLock.h"
#include "LoggerLiveView.h"
#include "LoggerRunFlags.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace varnelta {

// Measurement patterns (m_iMeasPat), derived from the logging pattern and the start-trigger limit.
enum MeasPat : int {
    kMeasPatTime = 0,           // no trigger: the measurement time
    kMeasPatStartLimited = 1,   // start trigger with its waiting limit, then the measurement time
    kMeasPatStart = 2,          // start trigger, then the measurement time
    kMeasPatStop = 4,           // from the start until the stop trigger
    kMeasPatStartStopLimited = 6,
    kMeasPatStartStop = 8,
};

// The values of a measurement, fixed when it starts (the logger tab's model makes them).
struct TLoggerPlan {
    int iLogSampIdx = 0;          // sampling index 0..17
    int iMeasPat = kMeasPatTime;  // m_iMeasPat
    int32_t iMeasTimeMs = 1000;   // m_MeasTime
    int32_t iStaLimSec = 0;       // m_iDLStaLimTime: start-trigger waiting limit
    int32_t iStoLimSec = 86400;   // m_iDLStoLimTime: 86,400 for stop-trigger measurements
    uint32_t uiSendSamp = 0;      // m_uiFPGASendSamp: samples per channel the unit sends
    uint32_t uiSendLim = 0;       // m_uiFPGASendLim
    bool bRepMode = false;        // m_chkRepMode
    ZELK72PARAM header;           // the header written at the start of every data file
};

// Bytes the disk must offer for a measurement: the stop-trigger limit for stop-trigger patterns,
// the expected size otherwise (2 bytes per sample pair).
uint64_t loggerNeededBytes(const TLoggerPlan& plan);
// The disk check: 0, 206 (not enough room) or 208 (less than 100 MB free).
int loggerDiskCheck(uint64_t neededBytes, uint64_t freeBytes);
// propLoggerAge: the repetition file number 1..8 (above 8 gives 1, 0 and below give 8).
int clampLoggerAge(int v);
// Seconds of silence that end a stop-trigger run: 4, 8 at index 16, 20 at index 17.
int loggerDataWaitMax(int sampIdx);

// Local time as the run labels show it: " : yyyy/MM/dd/ hh:mm:ss".
QString loggerTimeLabel(const QDateTime& t);

enum class LogMsgKind { Error, Warning, Information };

// Counters of the running measurement, as the window shows them.
struct TLoggerProgress {
    int64_t elapsedMs = 0;     // gLogElapsedMs
    int64_t bytes = 0;         // bytes received in this run
    int64_t expectedBytes = 0; // 2 x samples per channel
    int staWaitSec = 0;        // seconds waited for the start trigger
    bool started = false;      // data has arrived
    int fileNumber = 0;        // repetition file number of the run, 0 in single mode
};

// One finished data file.
struct TLoggerFileResult {
    QByteArray endStatus;      // "OK", "TE", "TR", "IR", "OV", "OS", "CO", "CP", "CQ", "CR"
    QString path;              // the file as it is now (with ".dat" unless the rename failed)
    bool renamed = true;       // false: the data stayed under the name without extension
    int64_t bytes = 0;         // bytes received
    int64_t expectedBytes = 0;
    int64_t dmpBytes = 0;      // bytes kept in the leftover file
    QString dmpPath;           // the leftover file when it was kept
    QString error;             // a write error of the data file (the run then ended "CR")
    // What the end status cannot say, for the user: "MSGE0901" when the data file could not be
    // written (error says why), else "MSGE0902" when the data stayed under the name without
    // extension (its argument: path), else empty.
    QString msgId;
};

// The window's look during and after a run (ILoggerView::MeasCtrlState).
enum LogCtrlLook { kLookMeasuring = 0, kLookIdle = 1 };

// What the window shows; every call comes on the owner's thread.
class ILoggerView {
public:
    virtual ~ILoggerView() = default;
    virtual void UpDateDisp(int /*value*/) {}  // status line: kStatReady, kStatRec, kStatCollapse, ...
    // LogCtrlLook: measuring (graph timer off, tab and mode menu disabled) or idle (graph timer on).
    virtual void MeasCtrlState(int /*kind*/) {}
    // Texts of lblLogStartV and lblLogEndV.
    virtual void runTimes(const QString& /*start*/, const QString& /*end*/) {}
    virtual void setRecEnabled(bool) {}
    virtual void setLogStopEnabled(bool) {}
    virtual void setRepModeEnabled(bool) {}
    virtual void showMessage(LogMsgKind, const QString& /*msgId*/) {}
    virtual void collapseNotice() {}   // lblMsgDown := the text of MsgIds::LoggerCollapsed
    virtual void reapplyPattern() {}   // propcmbDAQPat := the selected logging pattern
    virtual void progress(const TLoggerProgress&) {}
    virtual void fileFinished(const TLoggerFileResult&) {}
    virtual void measurementEnded() {}  // no further run follows; the stream thread has ended
};

// What the stream thread asks of the measurement that owns it. Every call runs on the owner's
// thread while the stream thread waits for it (the last one after the join).
class ILoggerStreamOwner {
public:
    // LR and the monitor; a run whose LT failed gets gbComErr instead.
    virtual void beginStream() = 0;
    // The first data of the run has arrived: the caption.
    virtual void UpdateCaption() = 0;
    // The end handlers, by what ended the run.
    virtual void LogEndBySize() = 0;
    virtual void LogEndByTrigger() = 0;
    virtual void LogEndByTimeOver() = 0;
    virtual void MeasInterrpt() = 0;
    virtual void LogEndWriteError() = 0;
    // The data file of the run is closed: the result for the window, then the end of the run
    // (in repetition mode the next file opens and its LT goes out).
    virtual void fileDone(const TLoggerFileResult& res) = 0;
    // A next file was prepared but no further run follows.
    virtual void discardPreparedFile() = 0;
    // The stream thread has ended and been joined.
    virtual void threadEnded() = 0;

protected:
    ~ILoggerStreamOwner() = default;
};

// What the stream thread works on, fixed for the measurement; the owner keeps every part alive
// while the thread runs.
struct TLoggerStreamTarget {
    TFtdiUSB& usb;
    TLoggerRunFlags& flags;
    const TLoggerPlan& plan;
    QFile& file;                 // the data file of the run, open with its header
    HeldFile& held;              // released when the file is complete
    const QString& nonExtName;   // the data file's name without extension (read at its end)
    TLiveFeed& live;
    QString historyPath;         // DLSYS.log
};

class TDataGetThread;

class TLoggerRun : public QObject, private ILoggerStreamOwner {
    Q_OBJECT
public:
    // appPath: the program folder (history file, leftover files).
    TLoggerRun(TCommandDispatcher& disp, const QString& appPath, QObject* parent = nullptr);
    ~TLoggerRun() override;

    void setView(ILoggerView* view) { m_view = view ? view : &m_noView; }
    // Monitor interval (1,000 ms); tests shorten it together with the unit's time scale.
    void setMonitorIntervalMs(int ms);
    // The pause before LT (1,000 ms); the default keeps the event loop running.
    void setStartWait(std::function<void(int ms)> wait) { m_startWait = std::move(wait); }

    // Record button after the tab's checks, single mode: the chosen file (empty: cancelled, 0).
    // Checks the file and its twin without extension (732), the disk (206, 208), creates the file
    // without extension with its header (91 on failure) and starts. Returns 0 or the message id.
    int startSingle(const TLoggerPlan& plan, const QString& chosenPath);
    // Record button, repetition mode: 214 for a measurement time under 5 s without trigger; a
    // folder named by the local time inside parentFolder (216 when it cannot be made), file 1 there
    // and the start. Returns 0 or the message id.
    int startRepetition(const TLoggerPlan& plan, const QString& parentFolder);

    // Interrupt button: ends the run with "IR", no further repetition. Honoured at any moment of
    // a run, the start wait before LT included: the run then goes through its start and ends "IR"
    // at once (file completed, history line).
    void btnLogStopClick();
    // Closing the program during a run: "IR" without window updates; returns true once the stream
    // thread has ended (the owner's events keep running meanwhile). During the start wait the
    // start sequence is further down the owner's stack and has still to send LT: the run is then
    // only marked, false is returned, and the caller closes again on startSequenceDone() (the unit
    // must stay open under the start sequence).
    bool closeDuringRun();

    // A measurement is under way: from the start wait of its first run to the end of its stream.
    bool running() const;
    // The pause before LT is being waited (the owner's events run meanwhile).
    bool inStartWait() const { return m_bInStartWait; }

Q_SIGNALS:
    // The start of a run (the wait, LT, the stream thread) is over; emitted after every start.
    void startSequenceDone();

public:
    bool closing() const { return m_flags.closing(); }
    const QString& dataFileName() const { return m_sDLFName; }   // m_sDLFName
    const QString& selectedFolder() const { return m_SelFolderN; }
    int loggerAge() const { return m_iLoggerAge; }
    TLoggerProgress progress() const;
    // The end status of the last finished file (empty before the first).
    QByteArray lastEndStatus() const { return m_lastResult.endStatus; }
    const TLoggerFileResult& lastResult() const { return m_lastResult; }
    // The plan of the run under way (or of the last one).
    const TLoggerPlan& plan() const { return m_plan; }
    // What the stream writes, summarised for a live view (started afresh with every run).
    TLiveFeed& liveFeed() { return m_live; }

private:
    int prepareFile(const QString& chosenPath);
    int SaveMeasPrm_R(int iGen);
    void ExeMeasStart();
    void ExeMeasNext();
    void sendLT();
    void setMtimer(bool on);
    void TimerLoggerMoniTimer();
    void emitProgress();
    void threadEnded() override;
    void releaseThread();
    ILoggerView& view();
    void collapse(const char* code);
    void endLook();

    // The stream thread's calls and the end handlers (owner's thread).
    void beginStream() override;
    void UpdateCaption() override;
    void LogEndBySize() override;
    void LogEndByTrigger() override;
    void LogEndByTimeOver() override;
    void MeasInterrpt() override;
    void LogEndWriteError() override;
    void fileDone(const TLoggerFileResult& res) override;
    void discardPreparedFile() override;
    void LogFinished();
    void LogEndLinkLost();
    void NextLogStart();
    void drainLeftovers();

    TCommandDispatcher& m_disp;
    QString m_appPath;
    ILoggerView m_noView;
    ILoggerView* m_view = &m_noView;
    std::function<void(int)> m_startWait;
    QTimer TimerLoggerMoni;

    TLoggerPlan m_plan;
    QString m_sDLFName;
    QString m_sDLNonExtFName;
    QString m_SelFolderN;
    int m_iLoggerAge = 1;
    bool m_bMeasCancel = false;
    std::atomic<bool> m_chkRepMode{false};
    TLoggerFileResult m_lastResult;
    bool m_bStartComErr = false;  // LT failed: the run ends "CR" at once
    bool m_bThreadEnded = false;  // the stream thread has ended; the object goes next
    bool m_bInStartWait = false;  // inside the pause before LT (owner's thread only)
    QFile gDataFile;              // the data file being written (by the stream thread while it runs)
    TLiveFeed m_live;
    HeldFile m_held;              // keeps other programs from reading a file still being written

    // Shared with the stream thread (declared before it, so that it outlives the thread).
    TLoggerRunFlags m_flags;
    std::unique_ptr<TDataGetThread> m_thread;
};

}  // namespace varnelta

#endif
