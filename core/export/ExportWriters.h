#pragma once
// Internal to varnelta_export: the parts the three writers share (the temporary target file, the
// block reader with its cancel flag and progress) and the writers themselves.

#include "RecordingExport.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace varnelta::export_detail {

// Records read per block: 128 KiB of the data area.
inline constexpr int64_t kBlockRecords = 64 * 1024;

// A file made beside the target under a name of its own ("<target>.part-XXXXXXXX", created
// exclusively) and renamed over the target by commit() once it is whole and synchronised. Until
// then, and whenever commit() is not reached, the destructor removes it: the target and any
// earlier file of that name stay as they were.
class TExportFile {
public:
    TExportFile() = default;
    ~TExportFile();
    TExportFile(const TExportFile&) = delete;
    TExportFile& operator=(const TExportFile&) = delete;

    // Creates the temporary file. False with the system's reason.
    bool open(const QString& target, QString* error);
    // Appends n bytes (every byte or false with the reason).
    bool write(const char* data, int64_t n, QString* error);
    // Closes the descriptor without committing (a writer that fills the path itself, as libzip
    // does, takes over from here).
    void closeDescriptor();
    // Synchronises the file at tempPath(), renames it over the target, synchronises the folder.
    bool commit(QString* error);
    const QString& tempPath() const { return m_temp; }
    int64_t size() const { return m_size; }

private:
    int m_fd = -1;
    QString m_temp;
    QString m_target;
    bool m_committed = false;
    int64_t m_size = 0;
};

// Everything a writer needs besides its format.
struct TExportJob {
    const TAnalyzerRecording* rec = nullptr;
    int64_t first = 0;                  // first record
    int64_t count = 0;                  // records to write
    std::array<bool, 2> channel{true, true};
    std::array<TExportChannelScale, 2> scale{};
    // The value of every count 0..255 per channel, from the analyzer's conversion.
    std::array<std::array<double, 256>, 2> value{};
    int64_t periodNs = 0;
    int64_t zeroRecord = 0;             // record at time 0
    double rateHz = 0;
    int64_t sigrokChunkSamples = 0;
    const std::atomic<bool>* cancel = nullptr;
    TExportProgressFn progress;
    // Progress: records to read in all (a sigrok session reads them once per channel), records
    // read and bytes made so far (the writers add theirs).
    int64_t totalWork = 0;
    mutable int64_t workDone = 0;
    mutable int64_t bytesOut = 0;

    int channelCount() const { return int(channel[0]) + int(channel[1]); }
    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
};

enum class BlockEnd { Done, Cancelled, ReadFailed, SinkFailed };

// Reads records [first, first + count) of the job's recording block by block and hands each
// block (CH1, CH2 interleaved) to sink with its first record index; checks the cancel flag before
// every block. A sink returns false to stop (SinkFailed).
BlockEnd forEachBlock(const TExportJob& job, int64_t first, int64_t count,
                      const std::function<bool(const uint8_t* pairs, int64_t records, int64_t index)>& sink);

// The writers: the whole file into out (opened, not committed). On failure *error gets the reason
// and the result says why (Cancelled, ReadFailed, SinkFailed for a failed write).
BlockEnd writeCsv(const TExportJob& job, TExportFile& out, QString* error);
BlockEnd writeWav(const TExportJob& job, TExportFile& out, QString* error);
BlockEnd writeSigrok(const TExportJob& job, TExportFile& out, QString* error);

// Bytes of a WAV file of the job's records and channels (to refuse one beyond 4 GB up front).
uint64_t wavFileSize(const TExportJob& job);

} // namespace varnelta::export_detail
