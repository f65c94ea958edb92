/*
 * Turns an export request into one finished file. exportRecording opens the recording, settles
 * range, scales and rate in a TExportJob, turns away what cannot work, then hands the job and a
 * TExportFile to the writer of the chosen format. The job is shared by all steps: forEachBlock
 * advances its workDone and the writers its bytesOut, which together feed the progress call.
 * TExportFile has to go through open, filling and commit in that order, and every return before
 * commit leaves the removal of the temporary file to its destructor. The helpers for names, times
 * and scales depend on no running export.
 */
#include "RecordingExport.h"

#include "ExportWriters.h"
#include "FileLock.h"
#include "ScreenMeasure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace varnelta {

namespace {

QString systemError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

TExportResult refused(int msgId, const QString& detail = {})
{
    TExportResult r;
    r.status = ExportStatus::Refused;
    r.msgId = msgId;
    r.detail = detail;
    return r;
}

// C++ division rounds toward zero, so a negative inexact quotient is lowered by one: floorDiv(-7,
// 2) gets -3 with remainder -1 and gives -4. Times before the trigger are negative and need this.
int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Rounds up by flooring the negated value: ceilDiv(7, 2) is -floorDiv(-7, 2) = 4, and ceilDiv(-7,
// 2) is -3.
int64_t ceilDiv(int64_t a, int64_t b)
{
    return -floorDiv(-a, b);
}

// Nanoseconds of a time in seconds, clamped far beyond any recording.
int64_t secondsToNs(double s)
{
    constexpr double kLimit = 4.0e18;
    const double ns = std::round(s * 1e9);
    // The negated comparison also catches NaN, which would otherwise reach the integer cast, where
    // the result is undefined. The limit lies below the int64_t maximum of about 9.22e18, so
    // adding a record index afterwards cannot overflow.
    if (!(ns > -kLimit))
        return static_cast<int64_t>(-kLimit);
    if (!(ns < kLimit))
        return static_cast<int64_t>(kLimit);
    return static_cast<int64_t>(ns);
}

} // namespace

// ---- Names --------------------------------------------------------------------------------------

std::optional<ExportFormat> exportFormatOfName(const QString& name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("csv"))
        return ExportFormat::Csv;
    if (n == QLatin1String("wav"))
        return ExportFormat::Wav;
    if (n == QLatin1String("sr"))
        return ExportFormat::Sigrok;
    return std::nullopt;
}

std::optional<ExportFormat> exportFormatOfPath(const QString& path)
{
    // suffix() is what follows the last dot, so "run.1.wav" counts as WAV.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return std::nullopt;
    return exportFormatOfName(suffix);
}

const char* exportFormatExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Csv: return "csv";
    case ExportFormat::Wav: return "wav";
    case ExportFormat::Sigrok: return "sr";
    }
    return "";
}

// ---- Times and scales ---------------------------------------------------------------------------

int64_t exportPeriodNs(const TAnalyzerRecording& rec)
{
    // Rounded rather than truncated, since the product of two doubles can land just under the
    // whole number: 9.999... must become 10.
    return std::llround(rec.samplePeriodUs() * 1000.0);
}

int64_t exportTimeZeroRecord(const TAnalyzerRecording& rec)
{
    // Point data counts its time from the first record even in a pre-trigger recording.
    if (rec.kind() == RecordingKind::PreTrigger && !rec.isPointData())
        return rec.preTriggerParam().MesTime / 2;
    return 0;
}

std::optional<TExportRange> exportRangeForSeconds(const TAnalyzerRecording& rec, std::optional<double> from,
                                                  std::optional<double> to)
{
    const int64_t records = rec.dataLength() / 2;
    const int64_t period = exportPeriodNs(rec);
    const int64_t zero = exportTimeZeroRecord(rec);
    if (period <= 0 || records <= 0)
        return std::nullopt;
    int64_t first = 0;
    int64_t last = records - 1;
    // The start rounds up and the end rounds down, so that no record outside the asked times gets
    // in. With a period of 1000 ns and time 0 at record 500, -1500 ns gives -1 and record 499, and
    // 2500 ns gives 2 and record 502: four records. Both ends are then clamped to the data.
    if (from)
        first = std::max<int64_t>(first, zero + ceilDiv(secondsToNs(*from), period));
    if (to)
        last = std::min<int64_t>(last, zero + floorDiv(secondsToNs(*to), period));
    if (first > last)
        return std::nullopt;
    return TExportRange{first, last - first + 1};
}

TExportChannelScale exportChannelScale(const TAnalyzerRecording& rec, int sensor, int ch)
{
    TExportChannelScale s;
    s.zero = rec.zeroLevel(ch);
    // One count above the zero line, as the cursor read-outs convert a row.
    s.perCount = analyzerRowValue(rec, sensor, ch, s.zero + 1);
    s.unit = sensorUnits(rec.effectiveSensor(sensor)).large;
    return s;
}

QByteArray exportNumberText(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 10);
    char* end = r.ptr;
    // Zeros are trimmed only behind a point, so those of a whole number stay: "0.0003125000"
    // becomes "0.0003125", and "100.0000000000" shrinks to "100." and then "100".
    const char* point = static_cast<const char*>(std::memchr(buf, '.', static_cast<size_t>(end - buf)));
    if (point) {
        while (end > point && end[-1] == '0')
            --end;
        if (end - 1 == point)
            --end;
    }
    QByteArray text(buf, static_cast<qsizetype>(end - buf));
    // A tiny negative value such as -1e-12 rounds to "-0.0000000000" and is trimmed to "-0".
    if (text == "-0")
        text = "0";
    return text;
}

// ---- The temporary target -----------------------------------------------------------------------

namespace export_detail {

TExportFile::~TExportFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // m_temp is set only after open() created the file, so a failed open() never removes a file
    // that belongs to someone else.
    if (!m_committed && !m_temp.isEmpty())
        ::unlink(QFile::encodeName(m_temp).constData());
}

bool TExportFile::open(const QString& target, QString* error)
{
    m_target = target;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = target + QStringLiteral(".part-%1")
                                          .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        // O_EXCL makes the call fail if the name exists, so nothing is overwritten; only that case
        // (EEXIST) draws another random name, any other error ends the attempts. The name sits
        // beside the target because rename() cannot cross file systems.
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temp = name;
            return true;
        }
        if (errno != EEXIST) {
            *error = systemError(errno);
            return false;
        }
    }
    *error = QStringLiteral("no free temporary name beside %1").arg(target);
    return false;
}

bool TExportFile::write(const char* data, int64_t n, QString* error)
{
    while (n > 0) {
        // write() may take fewer bytes than offered; the loop goes on with the rest. One call is
        // offered at most 1 GiB.
        const ssize_t w = ::write(m_fd, data, static_cast<size_t>(std::min<int64_t>(n, int64_t{1} << 30)));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            *error = systemError(errno);
            return false;
        }
        data += w;
        n -= w;
        m_size += w;
    }
    return true;
}

void TExportFile::closeDescriptor()
{
    // m_temp stays set, so the destructor still removes the file and commit() can reopen it by
    // name.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool TExportFile::commit(QString* error)
{
    const QByteArray temp = QFile::encodeName(m_temp);
    // After closeDescriptor() the file is opened again by name, which also reaches a file that
    // libzip has renamed there. Reading access is enough for fsync.
    if (m_fd < 0) {
        m_fd = ::open(temp.constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) {
            *error = systemError(errno);
            return false;
        }
    }
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    if (::fsync(m_fd) != 0) {
        *error = systemError(errno);
        return false;
    }
    // Bytes that libzip wrote never passed through write(), so the size is taken from the file
    // itself.
    struct stat st {};
    if (::fstat(m_fd, &st) == 0)
        m_size = st.st_size;
    const int closed = ::close(m_fd);
    // Cleared before the result is looked at: a second close by the destructor could hit a
    // descriptor number reused elsewhere.
    m_fd = -1;
    if (closed != 0) {
        *error = systemError(errno);
        return false;
    }
    if (::rename(temp.constData(), QFile::encodeName(m_target).constData()) != 0) {
        *error = systemError(errno);
        return false;
    }
    // From here the temporary name is gone and the destructor has nothing to remove. Syncing the
    // folder makes the new name itself durable; its outcome does not change the result, as the
    // target is already in place.
    m_committed = true;
    const int dir = ::open(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

BlockEnd forEachBlock(const TExportJob& job, int64_t first, int64_t count,
                      const std::function<bool(const uint8_t*, int64_t, int64_t)>& sink)
{
    std::vector<uint8_t> buf(static_cast<size_t>(kBlockRecords * 2));
    int64_t done = 0;
    while (done < count) {
        if (job.cancelled())
            return BlockEnd::Cancelled;
        // The last block may be shorter: 150000 records come as 65536, 65536 and 18928. A record
        // is two bytes, hence the doubled offsets and lengths.
        const int64_t n = std::min(kBlockRecords, count - done);
        const int64_t index = first + done;
        const int64_t got = job.rec->readData(index * 2, buf.data(), n * 2);
        // A short read counts as a failure, so a sink never sees stale bytes from the block
        // before.
        if (got != n * 2)
            return BlockEnd::ReadFailed;
        if (!sink(buf.data(), n, index))
            return BlockEnd::SinkFailed;
        // Counted after the sink has run, so the progress call reports bytesOut with this block
        // included.
        done += n;
        job.workDone += n;
        if (job.progress)
            job.progress({job.workDone, job.totalWork, job.bytesOut});
    }
    return job.cancelled() ? BlockEnd::Cancelled : BlockEnd::Done;
}

} // namespace export_detail

// ---- The export ---------------------------------------------------------------------------------

TExportResult exportRecording(const TExportRequest& request, const std::atomic<bool>* cancel,
                              const TExportProgressFn& progress)
{
    using namespace export_detail;

    TAnalyzerRecording rec;
    const TRecordingOpenResult o = rec.open(request.source);
    if (o.msgId != 0) {
        TExportResult r = refused(o.msgId);
        r.failedField = o.failedField;
        return r;
    }

    // Never over the recording itself (nor through another name of it).
    const QFileInfo target(request.target);
    // The canonical path of a missing file is empty, so the comparison makes sense only for a
    // target that exists.
    if (target.exists()) {
        if (target.canonicalFilePath() == QFileInfo(request.source).canonicalFilePath())
            return refused(kExpMsgSameFile);
        if (fileLockState(request.target, 0) == FileLockState::Held)
            return refused(kExpMsgTargetHeld);
    }

    TExportJob job;
    job.rec = &rec;
    const int64_t records = rec.dataLength() / 2;
    job.first = std::max<int64_t>(0, request.range.first);
    // A negative count runs to the end, and a longer one is cut. Of 1000 records, first 900 with
    // count 500 gives 100; first 1200 gives -200 and is refused below.
    job.count = request.range.count < 0 ? records - job.first
                                        : std::min(request.range.count, records - job.first);
    if (job.count <= 0)
        return refused(kExpMsgEmptyRange);
    job.channel = {request.channels != ExportChannels::Ch2, request.channels != ExportChannels::Ch1};
    for (int ch = 0; ch < 2; ++ch) {
        const auto c = static_cast<size_t>(ch);
        // Each count is one byte, so 256 conversions per channel cover every sample and a writer
        // can look values up instead of converting each one.
        job.scale[c] = exportChannelScale(rec, request.sensor, ch);
        for (int s = 0; s < 256; ++s)
            job.value[c][static_cast<size_t>(s)] = analyzerRowValue(rec, request.sensor, ch, s);
    }
    job.periodNs = exportPeriodNs(rec);
    job.zeroRecord = exportTimeZeroRecord(rec);
    job.rateHz = rec.sampleRateHz();
    // At least 1, because the sigrok writer steps through the records by this amount and would
    // never finish with 0.
    job.sigrokChunkSamples = std::max<int64_t>(1, request.sigrokChunkSamples);
    job.cancel = cancel;
    job.progress = progress;
    // The sigrok writer reads the range again for each channel: 1000 records of both channels make
    // 2000.
    job.totalWork = request.format == ExportFormat::Sigrok ? job.count * job.channelCount() : job.count;

    // The last refusals come before the temporary file is made. Both writers put the rate down as
    // a whole number of hertz.
    if (request.format != ExportFormat::Csv && job.rateHz < 1.0)
        return refused(kExpMsgRateTooLow);
    // The RIFF size field has 32 bits and leaves out its own first 8 bytes, so the file may hold
    // up to 4294967295 + 8 bytes.
    if (request.format == ExportFormat::Wav && wavFileSize(job) > 0xFFFFFFFFull + 8)
        return refused(kExpMsgWavTooLarge);

    TExportFile out;
    QString error;
    if (!out.open(request.target, &error))
        return refused(kExpMsgWriteFailed, error);

    BlockEnd end = BlockEnd::Done;
    switch (request.format) {
    case ExportFormat::Csv: end = writeCsv(job, out, &error); break;
    case ExportFormat::Wav: end = writeWav(job, out, &error); break;
    case ExportFormat::Sigrok: end = writeSigrok(job, out, &error); break;
    }

    TExportResult r;
    r.records = job.count;
    // The records are reset to 0 in every case but Done, since the unfinished file is dropped when
    // out goes out of scope.
    switch (end) {
    case BlockEnd::Cancelled:
        r.status = ExportStatus::Cancelled;
        r.records = 0;
        return r;
    case BlockEnd::ReadFailed:
        r.status = ExportStatus::Failed;
        r.msgId = kExpMsgReadFailed;
        r.records = 0;
        return r;
    case BlockEnd::SinkFailed:
        r.status = ExportStatus::Failed;
        r.msgId = kExpMsgWriteFailed;
        r.detail = error;
        r.records = 0;
        return r;
    case BlockEnd::Done:
        break;
    }
    // A cancel that came during the last block still leaves nothing behind.
    if (job.cancelled()) {
        r.status = ExportStatus::Cancelled;
        r.records = 0;
        return r;
    }
    if (!out.commit(&error)) {
        r.status = ExportStatus::Failed;
        r.msgId = kExpMsgWriteFailed;
        r.detail = error;
        r.records = 0;
        return r;
    }
    r.status = ExportStatus::Written;
    // Valid only after commit(): for a sigrok session this is the compressed size, whereas
    // job.bytesOut counts the floats before compression.
    r.bytesOut = out.size();
    return r;
}

} // namespace varnelta
