// The sigrok session writer: a zip archive (libzip) with the members "version" ("2"), "metadata"
// (an INI text: sigrok version, sample rate, the analog channels and their names) and one member
// per channel and chunk, "analog-1-K-C", holding the channel's values as little-endian 32-bit
// floats in volts. Members are made while libzip compresses them: each is a source that reads
// its records from the recording block by block, so memory stays flat.
#include "ExportWriters.h"

#include <QFile>

#include <zip.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace varnelta::export_detail {

namespace {

static_assert(std::endian::native == std::endian::little, "the members hold little-endian floats");

// Deflate level of the channel members: the fastest, since a session is bound by the compressor
// and quantised values compress well at any level.
constexpr zip_uint32_t kCompressionLevel = 1;

// What the sources report back when they stop the archive.
struct TArchiveState {
    BlockEnd end = BlockEnd::Done;
};

// One channel member: records [first, first + count) of channel ch as floats.
class TMemberSource {
public:
    TMemberSource(const TExportJob& job, TArchiveState& state, int ch, int64_t first, int64_t count)
        : m_job(job), m_state(state), m_ch(ch), m_first(first), m_count(count)
    {
        zip_error_init(&m_error);
        for (size_t s = 0; s < 256; ++s)
            m_table[s] = static_cast<float>(job.value[static_cast<size_t>(ch)][s]);
    }
    ~TMemberSource() { zip_error_fini(&m_error); }

    static zip_int64_t callback(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        return static_cast<TMemberSource*>(self)->serve(data, len, cmd);
    }

private:
    zip_int64_t serve(void* data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            m_done = 0;
            m_floats.clear();
            m_pos = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return read(static_cast<char*>(data), len);
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = static_cast<zip_uint64_t>(m_count) * sizeof(float);
            st->mtime = std::time(nullptr);
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, len);
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    zip_int64_t read(char* out, zip_uint64_t len)
    {
        zip_uint64_t given = 0;
        while (given < len) {
            const size_t left = m_floats.size() * sizeof(float) - m_pos;
            if (left == 0) {
                if (m_done == m_count)
                    break;
                if (!refill())
                    return -1;
                continue;
            }
            const size_t n = static_cast<size_t>(std::min<zip_uint64_t>(left, len - given));
            std::memcpy(out + given, reinterpret_cast<const char*>(m_floats.data()) + m_pos, n);
            m_pos += n;
            given += n;
        }
        return static_cast<zip_int64_t>(given);
    }

    // The next block of records converted to floats; false (and the archive's end) on a cancel
    // or a failed read.
    bool refill()
    {
        if (m_job.cancelled()) {
            m_state.end = BlockEnd::Cancelled;
            zip_error_set(&m_error, ZIP_ER_CANCELLED, 0);
            return false;
        }
        const int64_t n = std::min(kBlockRecords, m_count - m_done);
        m_raw.resize(static_cast<size_t>(2 * n));
        const int64_t index = m_first + m_done;
        if (m_job.rec->readData(2 * index, m_raw.data(), 2 * n) != 2 * n) {
            m_state.end = BlockEnd::ReadFailed;
            zip_error_set(&m_error, ZIP_ER_READ, 0);
            return false;
        }
        m_floats.resize(static_cast<size_t>(n));
        for (int64_t i = 0; i < n; ++i)
            m_floats[static_cast<size_t>(i)] = m_table[m_raw[static_cast<size_t>(2 * i + m_ch)]];
        m_pos = 0;
        m_done += n;
        m_job.workDone += n;
        m_job.bytesOut += n * static_cast<int64_t>(sizeof(float));
        if (m_job.progress)
            m_job.progress({m_job.workDone, m_job.totalWork, m_job.bytesOut});
        return true;
    }

    const TExportJob& m_job;
    TArchiveState& m_state;
    int m_ch;
    int64_t m_first, m_count;
    int64_t m_done = 0;
    std::array<float, 256> m_table{};
    std::vector<uint8_t> m_raw;
    std::vector<float> m_floats;
    size_t m_pos = 0;
    zip_error_t m_error;
};

// The rate as libsigrok writes it: "100 kHz", "2 MHz", "500 Hz".
QByteArray samplerateText(double rateHz)
{
    const auto hz = static_cast<uint64_t>(std::llround(rateHz));
    if (hz >= 1000000000 && hz % 1000000000 == 0)
        return QByteArray::number(static_cast<qulonglong>(hz / 1000000000)) + " GHz";
    if (hz >= 1000000 && hz % 1000000 == 0)
        return QByteArray::number(static_cast<qulonglong>(hz / 1000000)) + " MHz";
    if (hz >= 1000 && hz % 1000 == 0)
        return QByteArray::number(static_cast<qulonglong>(hz / 1000)) + " kHz";
    return QByteArray::number(static_cast<qulonglong>(hz)) + " Hz";
}

QString zipErrorText(zip_t* za)
{
    return QString::fromLocal8Bit(zip_strerror(za));
}

} // namespace

BlockEnd writeSigrok(const TExportJob& job, TExportFile& out, QString* error)
{
    // libzip writes the archive under the temporary name itself (through a file of its own that it
    // renames there when the archive is whole).
    out.closeDescriptor();
    int zerr = 0;
    zip_t* za = zip_open(QFile::encodeName(out.tempPath()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, zerr);
        *error = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return BlockEnd::SinkFailed;
    }

    QByteArray metadata = "[global]\nsigrok version=0.5.2\n\n[device 1]\nsamplerate=" + samplerateText(job.rateHz)
                          + "\ntotal analog=" + QByteArray::number(job.channelCount()) + '\n';
    int k = 0;
    for (int ch = 0; ch < 2; ++ch)
        if (job.channel[static_cast<size_t>(ch)])
            metadata += "analog" + QByteArray::number(++k) + "=CH" + QByteArray::number(ch + 1) + '\n';
    static const char kVersion[] = "2";

    TArchiveState state;
    std::vector<std::unique_ptr<TMemberSource>> sources;
    const auto fail = [&](const QString& why) {
        *error = why;
        zip_discard(za);
        return BlockEnd::SinkFailed;
    };
    const auto addBuffer = [&](const char* name, const char* data, size_t size) {
        zip_source_t* src = zip_source_buffer(za, data, size, 0);
        if (!src)
            return false;
        if (zip_file_add(za, name, src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            return false;
        }
        return true;
    };
    if (!addBuffer("version", kVersion, 1) || !addBuffer("metadata", metadata.constData(), size_t(metadata.size())))
        return fail(zipErrorText(za));

    k = 0;
    for (int ch = 0; ch < 2; ++ch) {
        if (!job.channel[static_cast<size_t>(ch)])
            continue;
        ++k;
        int chunk = 0;
        for (int64_t first = 0; first < job.count; first += job.sigrokChunkSamples) {
            const int64_t n = std::min(job.sigrokChunkSamples, job.count - first);
            sources.push_back(std::make_unique<TMemberSource>(job, state, ch, job.first + first, n));
            zip_error_t e;
            zip_error_init(&e);
            zip_source_t* src = zip_source_function_create(&TMemberSource::callback, sources.back().get(), &e);
            zip_error_fini(&e);
            if (!src)
                return fail(zipErrorText(za));
            const QByteArray name = "analog-1-" + QByteArray::number(k) + '-' + QByteArray::number(++chunk);
            const zip_int64_t idx = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8);
            if (idx < 0) {
                zip_source_free(src);
                return fail(zipErrorText(za));
            }
            zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, kCompressionLevel);
        }
    }

    if (zip_close(za) != 0) {
        const QString why = zipErrorText(za);
        zip_discard(za);
        if (state.end != BlockEnd::Done)
            return state.end;
        *error = why;
        return BlockEnd::SinkFailed;
    }
    return job.cancelled() ? BlockEnd::Cancelled : BlockEnd::Done;
}

} // namespace varnelta::export_detail
