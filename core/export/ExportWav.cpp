// The WAV writer: RIFF "WAVE" with a PCM "fmt " chunk (8-bit unsigned, one channel per exported
// channel, the recording's sampling rate), a "LIST" "INFO" chunk that names the program ("ISFT")
// and says in a comment ("ICMT") what a count means per channel, then the "data" chunk: the
// samples byte for byte as recorded (both channels: the data area itself).
#include "ExportWriters.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace varnelta::export_detail {

namespace {

void putU16(QByteArray& b, uint32_t v)
{
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}

void putU32(QByteArray& b, uint64_t v)
{
    for (int i = 0; i < 4; ++i)
        b += char((v >> (8 * i)) & 0xFF);
}

// An INFO sub-chunk: id, size, the text and its terminating zero, padded to an even size.
QByteArray infoChunk(const char* id, const QByteArray& text)
{
    QByteArray b(id, 4);
    const QByteArray body = text + '\0';
    putU32(b, static_cast<uint64_t>(body.size()));
    b += body;
    if (body.size() % 2)
        b += '\0';
    return b;
}

// "CH1: 0.0003125 V per count, zero at count 128; CH2: ..." for the exported channels.
QByteArray scaleComment(const TExportJob& job)
{
    QByteArray text;
    for (int ch = 0; ch < 2; ++ch) {
        const auto c = static_cast<size_t>(ch);
        if (!job.channel[c])
            continue;
        if (!text.isEmpty())
            text += "; ";
        text += "CH" + QByteArray::number(ch + 1) + ": " + exportNumberText(job.scale[c].perCount) + ' '
                + job.scale[c].unit + " per count, zero at count " + QByteArray::number(job.scale[c].zero);
    }
    return text;
}

QByteArray listChunk(const TExportJob& job)
{
    QByteArray body = "INFO";
    body += infoChunk("ISFT", "VARNELTA");
    body += infoChunk("ICMT", scaleComment(job));
    QByteArray b = "LIST";
    putU32(b, static_cast<uint64_t>(body.size()));
    return b + body;
}

uint64_t dataBytes(const TExportJob& job)
{
    return static_cast<uint64_t>(job.count) * static_cast<uint64_t>(job.channelCount());
}

} // namespace

uint64_t wavFileSize(const TExportJob& job)
{
    const uint64_t data = dataBytes(job);
    return 12 + 24 + static_cast<uint64_t>(listChunk(job).size()) + 8 + data + (data % 2);
}

BlockEnd writeWav(const TExportJob& job, TExportFile& out, QString* error)
{
    const uint32_t channels = static_cast<uint32_t>(job.channelCount());
    const auto rate = static_cast<uint32_t>(std::llround(job.rateHz));
    const uint64_t data = dataBytes(job);

    QByteArray head = "RIFF";
    putU32(head, wavFileSize(job) - 8);
    head += "WAVE";
    head += "fmt ";
    putU32(head, 16);
    putU16(head, 1);                  // PCM
    putU16(head, channels);
    putU32(head, rate);
    putU32(head, uint64_t{rate} * channels);   // bytes per second
    putU16(head, channels);           // bytes per frame
    putU16(head, 8);                  // bits per sample
    head += listChunk(job);
    head += "data";
    putU32(head, data);
    if (!out.write(head.constData(), head.size(), error))
        return BlockEnd::SinkFailed;
    job.bytesOut += head.size();

    const bool both = job.channel[0] && job.channel[1];
    const int pick = job.channel[0] ? 0 : 1;
    std::vector<char> mono(both ? 0 : static_cast<size_t>(kBlockRecords));
    const BlockEnd end = forEachBlock(job, job.first, job.count, [&](const uint8_t* pairs, int64_t n, int64_t) {
        if (both) {
            if (!out.write(reinterpret_cast<const char*>(pairs), 2 * n, error))
                return false;
            job.bytesOut += 2 * n;
            return true;
        }
        for (int64_t i = 0; i < n; ++i)
            mono[static_cast<size_t>(i)] = static_cast<char>(pairs[2 * i + pick]);
        if (!out.write(mono.data(), n, error))
            return false;
        job.bytesOut += n;
        return true;
    });
    if (end != BlockEnd::Done)
        return end;
    if (data % 2) {
        const char pad = 0;
        if (!out.write(&pad, 1, error))
            return BlockEnd::SinkFailed;
        job.bytesOut += 1;
    }
    return BlockEnd::Done;
}

} // namespace varnelta::export_detail
