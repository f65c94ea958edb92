// The read-out of the unit's pre-trigger record into a "PT" file without a window: the checks and
// the header before the thread (PreTrigoutMain), the thread TPreTDataGet that reads the 32 pages,
// and its end (DATAGETFin, DisconnectedMsg).
#ifndef VARNELTA_PRETRIG_READOUT_H
#define VARNELTA_PRETRIG_READOUT_H

#include "CommandDispatcher.h"
#include "UnitWorker.h"
#include "PtFile.h"

#include <QString>

#include <functional>

namespace varnelta {

// How a read-out ended, with the message the window shows for it.
enum class TPreTReadEnd {
    Started,      // start(): the thread runs; the end follows through onFinished
    Finished,     // the whole record is in the file; PS sent ("FINISH", propPreTStatus 3)
    FileLocked,   // the chosen file is held by another program or cannot be made: MSGE0300
    BadSettings,  // the unit's settings answer (PK) does not parse: nothing read, no file
    FileError,    // the file could not be written or completed (detail says why): MSGE0904,
                  // no file
    ReadError,    // the receive queue failed, a page did not come in time, or PG could not be
                  // sent: MSGE0301, no file
    Canceled,     // stopped by request (closing the program): no file
    LinkLost,     // the PK exchange failed: the dispatcher's link-lost path has run
};

struct TPreTReadResult {
    TPreTReadEnd end = TPreTReadEnd::Canceled;
    QString msgId;       // "MSGE0300", "MSGE0301", "MSGE0904" or empty
    QString path;        // the file chosen (m_sPreTFName)
    QString detail;      // a file error's reason, a time-out's page
    int pagesRead = 0;   // pages in the file when the read-out ended
};

class TPreTDataGet : public TUnitWorker {
    Q_OBJECT
public:
    static constexpr int m_uiMaxIdx = kPtPageCount;
    static constexpr int64_t m_uiMaxSize = kPtDataBytes;

    // superUser: an EXT2 trigger in the settings answer is accepted. PG takes its page number
    // m_iPreTIdx from the dispatcher's pre-trigger values.
    TPreTDataGet(TCommandDispatcher& disp, bool superUser, QObject* parent = nullptr);
    ~TPreTDataGet() override;

    // GaugePreTrig on the owner's thread: (0, 32) at the start (SetMaxVal), then pages done.
    std::function<void(int pages, int max)> onProgress;
    std::function<void(const TPreTReadResult&)> onFinished;

    // A page whose bytes stop coming for this long ends the read-out with MSGE0301 (default
    // 3,000 ms; a page normally takes a few tens of milliseconds).
    void setPageTimeoutMs(int ms) { m_pageTimeoutMs = ms; }

    // PreTrigoutMain after the save dialog: the file test (MSGE0300), PK and the header, the file
    // started under a temporary name, then the thread. Returns Started, or the end when nothing
    // was started (onFinished is not called then).
    TPreTReadResult start(const QString& path);

    const TPreTReadResult& result() const { return m_result; }

protected:
    void threadFinished() override;

private:
    void Execute();
    // One page into m_page: exactly kPtPageBytes bytes; false on a queue error, a time-out or a
    // stop request (m_result says which).
    bool readPage(int page);
    void dropFile();

    TCommandDispatcher& m_disp;
    bool m_superUser;
    int m_pageTimeoutMs = 3000;
    PtFileWriter m_writer;
    QByteArray m_page;
    QString m_path;                 // m_sPreTFName
    bool m_createdTarget = false;   // the file test made an empty file that was not there before
    TPreTReadResult m_result;
    std::atomic<bool> gbReadOutErr{false};
};

} // namespace varnelta

#endif
