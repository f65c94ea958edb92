/*
 * Writes and reads recordings that hold one screen of 1,024 sample pairs. formatOsFile joins the
 * results of formatOsHeader and formatOsData, and writeOsFile puts them on disk. The header goes
 * through the formatter and parser of the PT format, with the kind code replaced after formatting.
 * Reading copies the samples into m_ch1 and m_ch2, so nothing depends on the file or device once
 * open or openDevice returns.
 */
#include "OsFile.h"

#include "RecordedData.h"
#include "SafeWrite.h"

#include <QFile>
#include <QIODevice>

namespace varnelta {

TPreTPARAM pointDataRecord()
{
    TPreTPARAM rec;
    rec.strCode = "OS";
    rec.MesTime = kOsScreenSamples;
    return rec;
}

// ---- Writing --------------------------------------------------------------------------------

OsWriteResult formatOsHeader(const TPreTPARAM& rec, QByteArray* out)
{
    QByteArray h;
    const OsWriteResult r = formatPtHeader(rec, &h);
    if (!r.ok)
        return r;
    h.replace(0, 2, "OS");
    *out = h;
    return r;
}

QByteArray formatOsData(std::span<const uint16_t> raw1, std::span<const uint16_t> raw2)
{
    // An empty result means too few samples; longer spans are accepted and cut at 1,024.
    if (raw1.size() < kOsScreenSamples || raw2.size() < kOsScreenSamples)
        return {};
    QByteArray data(kOsScreenBytes, '\0');
    for (int i = 0; i < kOsScreenSamples; ++i) {
        // Pair i occupies bytes 2i and 2i + 1, CH1 first, and only the low byte survives: 0x1A3 is
        // stored as A3.
        data[2 * i] = static_cast<char>(raw1[static_cast<size_t>(i)] & 0xFF);
        data[2 * i + 1] = static_cast<char>(raw2[static_cast<size_t>(i)] & 0xFF);
    }
    return data;
}

OsWriteResult formatOsFile(const TPreTPARAM& rec, std::span<const uint16_t> raw1,
                           std::span<const uint16_t> raw2, QByteArray* out)
{
    TPreTPARAM written = rec;
    // Set on a copy, so the header states 1,024 whatever MesTime the caller's record holds.
    written.MesTime = kOsScreenSamples;
    QByteArray bytes;
    const OsWriteResult r = formatOsHeader(written, &bytes);
    if (!r.ok)
        return r;
    const QByteArray data = formatOsData(raw1, raw2);
    if (data.isEmpty())
        return {false, QStringLiteral("a channel holds fewer than 1,024 samples")};
    *out = bytes + data;
    return {true, {}};
}

OsWriteResult writeOsFile(const QString& path, const TPreTPARAM& rec,
                          std::span<const uint16_t> raw1, std::span<const uint16_t> raw2)
{
    QByteArray bytes;
    const OsWriteResult r = formatOsFile(rec, raw1, raw2, &bytes);
    if (!r.ok)
        return r;
    QString error;
    if (!writeFileReplacing(path, bytes, &error))
        return {false, error};
    return {true, {}};
}

// ---- Reading --------------------------------------------------------------------------------

OsOpenResult OsReader::open(const QString& path)
{
    close();
    // The file can be local because check copies everything it needs; it closes when this returns.
    QFile file;
    const int refused = openRecordedFile(path, file);
    if (refused != 0)
        return {refused, PtField::None};
    return check(&file);
}

OsOpenResult OsReader::openDevice(QIODevice* dev)
{
    close();
    if (!dev || !dev->isReadable() || dev->isSequential())
        return {kOsMsgIllegal, PtField::None};
    return check(dev);
}

void OsReader::close()
{
    m_open = false;
    m_param = TPreTPARAM();
    m_length = 0;
    // check relies on these zeros: it fills only the pairs it read, so a shorter recording leaves
    // the rest at 0.
    m_ch1.fill(0);
    m_ch2.fill(0);
}

OsOpenResult OsReader::check(QIODevice* dev)
{
    const int64_t size = dev->size();
    if (size <= 0)
        return {kOsMsgEmpty, PtField::None};
    if (!dev->seek(0) || dev->read(2) != "OS")
        return {kOsMsgWrongKind, PtField::None};
    const int64_t length = dataAreaLength(size, kOsHeaderSize);
    if (length < 0)
        return {kOsMsgIllegal, PtField::None};
    if (length == 0)
        return {kOsMsgEmpty, PtField::None};
    QByteArray header(kOsHeaderSize, '\0');
    if (!dev->seek(0) || dev->read(header.data(), kOsHeaderSize) != kOsHeaderSize)
        return {kOsMsgIllegal, PtField::None};
    TPreTPARAM rec;
    const PtField bad = parsePtHeader(header.constData(), &rec);
    if (bad != PtField::None)
        return {kOsMsgIllegal, bad};
    // Only the first screen is ever shown; whatever follows it is not read.
    QByteArray data;
    const int64_t pairs = readDataPairs(dev, kOsHeaderSize, length / kRecordPairSize, 0,
                                        kOsScreenSamples, &data);
    if (pairs < 0)
        return {kOsMsgIllegal, PtField::None};
    for (int64_t i = 0; i < pairs; ++i) {
        // The cast through uint8_t keeps bytes above 127 positive where char is signed: C8 becomes
        // 200, not -56.
        m_ch1[static_cast<size_t>(i)] = static_cast<uint8_t>(data[static_cast<qsizetype>(2 * i)]);
        m_ch2[static_cast<size_t>(i)] =
            static_cast<uint8_t>(data[static_cast<qsizetype>(2 * i + 1)]);
    }
    m_param = rec;
    // This is the full data length, which may exceed the 1,024 pairs copied above.
    m_length = length;
    m_open = true;
    return {kOsMsgNone, PtField::None};
}

} // namespace varnelta
