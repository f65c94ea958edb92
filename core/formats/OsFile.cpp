#include "OsFile.h"

#include "FileLock.h"
#include "HeaderField.h"
#include "SafeWrite.h"

#include <QFileInfo>
#include <QIODevice>

namespace varnelta {

namespace {

struct FieldPos {
    int offset;
    int width;
};
constexpr FieldPos kSampleTime{2, 2}, kMesTime{4, 8}, kVRange1{12, 1}, kVRange2{13, 1},
    kOffset1{14, 3}, kOffset2{17, 3}, kTrigCh{20, 1}, kTrigEdge{21, 1}, kCpl1{22, 1},
    kCpl2{23, 1}, kProbe1{24, 1}, kProbe2{25, 1};

// Places value at f in header, or records why it cannot be written.
void putHex(QByteArray& header, FieldPos f, int64_t value, int64_t maxValue, const char* name,
            QString* error)
{
    if (!error->isEmpty())
        return;
    const QByteArray digits = value <= maxValue ? formatHexField(value, f.width) : QByteArray();
    if (digits.isEmpty()) {
        *error = QStringLiteral("%1 %2 cannot be written").arg(QLatin1String(name)).arg(value);
        return;
    }
    header.replace(f.offset, f.width, digits);
}

} // namespace

// ---- Writing --------------------------------------------------------------------------------

OsWriteResult formatOsHeader(const TPointDataParam& rec, QByteArray* out)
{
    QByteArray h(kOsHeaderSize, '\0');
    QString error;
    h.replace(0, 2, "OS");
    putHex(h, kSampleTime, rec.SampleTime, kOsSampleIndexCount - 1, "time-base index", &error);
    putHex(h, kMesTime, rec.MesTime, 0xFFFFFFFFLL, "sample count", &error);
    putHex(h, kVRange1, rec.VRangeIdx[0], 7, "CH1 range", &error);
    putHex(h, kVRange2, rec.VRangeIdx[1], 7, "CH2 range", &error);
    // The record keeps the knob top minus 12; a negative knob top is refused as negative.
    putHex(h, kOffset1, rec.Offset[0] < 0 ? -1 : rec.Offset[0] + int64_t{kOsOffsetBias}, 267,
           "CH1 offset", &error);
    putHex(h, kOffset2, rec.Offset[1] < 0 ? -1 : rec.Offset[1] + int64_t{kOsOffsetBias}, 267,
           "CH2 offset", &error);
    putHex(h, kTrigCh, rec.TrigCh, 3, "trigger channel", &error);
    putHex(h, kTrigEdge, rec.TrigEdge, 2, "trigger edge", &error);
    putHex(h, kCpl1, rec.Ch1Coupling, 1, "CH1 coupling", &error);
    putHex(h, kCpl2, rec.Ch2Coupling, 1, "CH2 coupling", &error);
    putHex(h, kProbe1, rec.ProbeIdx[0], 2, "CH1 probe", &error);
    putHex(h, kProbe2, rec.ProbeIdx[1], 2, "CH2 probe", &error);
    if (!error.isEmpty())
        return {false, error};
    *out = h;
    return {true, {}};
}

QByteArray formatOsData(std::span<const uint16_t> raw1, std::span<const uint16_t> raw2)
{
    if (raw1.size() < kOsScreenSamples || raw2.size() < kOsScreenSamples)
        return {};
    QByteArray data(kOsScreenBytes, '\0');
    for (int i = 0; i < kOsScreenSamples; ++i) {
        data[2 * i] = static_cast<char>(raw1[static_cast<size_t>(i)] & 0xFF);
        data[2 * i + 1] = static_cast<char>(raw2[static_cast<size_t>(i)] & 0xFF);
    }
    return data;
}

OsWriteResult formatOsFile(const TPointDataParam& rec, std::span<const uint16_t> raw1,
                           std::span<const uint16_t> raw2, QByteArray* out)
{
    TPointDataParam written = rec;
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

OsWriteResult writeOsFile(const QString& path, const TPointDataParam& rec,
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

OsField parseOsHeader(const char* header, TPointDataParam* rec)
{
    const auto in = [&](FieldPos f, int64_t below, int64_t* v) {
        *v = parseHexField(header + f.offset, f.width);
        return *v >= 0 && *v < below;
    };
    int64_t v = 0;
    rec->strCode = QByteArray(header, 2);
    if (!in(kSampleTime, kOsSampleIndexCount, &v)) return OsField::SampleTime;
    rec->SampleTime = static_cast<int32_t>(v);
    v = parseHexField(header + kMesTime.offset, kMesTime.width);
    if (v < 0) return OsField::MesTime;
    rec->MesTime = v;
    if (!in(kVRange1, 8, &v)) return OsField::VRange1;
    rec->VRangeIdx[0] = static_cast<int32_t>(v);
    if (!in(kVRange2, 8, &v)) return OsField::VRange2;
    rec->VRangeIdx[1] = static_cast<int32_t>(v);
    if (!in(kOffset1, 268, &v)) return OsField::Offset1;
    rec->Offset[0] = static_cast<int32_t>(v) - kOsOffsetBias;
    if (!in(kOffset2, 268, &v)) return OsField::Offset2;
    rec->Offset[1] = static_cast<int32_t>(v) - kOsOffsetBias;
    if (!in(kTrigCh, 4, &v)) return OsField::TrigCh;
    rec->TrigCh = static_cast<int32_t>(v);
    if (!in(kTrigEdge, 3, &v)) return OsField::TrigEdge;
    rec->TrigEdge = static_cast<int32_t>(v);
    if (!in(kCpl1, 2, &v)) return OsField::Ch1Coupling;
    rec->Ch1Coupling = static_cast<int32_t>(v);
    if (!in(kCpl2, 2, &v)) return OsField::Ch2Coupling;
    rec->Ch2Coupling = static_cast<int32_t>(v);
    if (!in(kProbe1, 3, &v)) return OsField::Probe1;
    rec->ProbeIdx[0] = static_cast<int32_t>(v);
    if (!in(kProbe2, 3, &v)) return OsField::Probe2;
    rec->ProbeIdx[1] = static_cast<int32_t>(v);
    return OsField::None;
}

OsOpenResult OsReader::open(const QString& path)
{
    close();
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return {kOsMsgNotFound, OsField::None};
    if (chkFileReadLock(path))
        return {kOsMsgLocked, OsField::None};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {kOsMsgLocked, OsField::None};
    return check(&file);
}

OsOpenResult OsReader::openDevice(QIODevice* dev)
{
    close();
    if (!dev || !dev->isReadable() || dev->isSequential())
        return {kOsMsgIllegal, OsField::None};
    return check(dev);
}

void OsReader::close()
{
    m_open = false;
    m_param = TPointDataParam();
    m_ch1.fill(0);
    m_ch2.fill(0);
}

OsOpenResult OsReader::check(QIODevice* dev)
{
    const int64_t size = dev->size();
    if (size <= 0)
        return {kOsMsgEmpty, OsField::None};
    if (!dev->seek(0) || dev->read(2) != "OS")
        return {kOsMsgWrongKind, OsField::None};
    int64_t length = size - kOsHeaderSize;
    if (length % 2 != 0)
        length -= 1;   // the last byte of an odd data area is not a whole record
    if (length < 0)
        return {kOsMsgIllegal, OsField::None};
    if (length == 0)
        return {kOsMsgEmpty, OsField::None};
    QByteArray header(kOsHeaderSize, '\0');
    if (!dev->seek(0) || dev->read(header.data(), kOsHeaderSize) != kOsHeaderSize)
        return {kOsMsgIllegal, OsField::None};
    TPointDataParam rec;
    const OsField bad = parseOsHeader(header.constData(), &rec);
    if (bad != OsField::None)
        return {kOsMsgIllegal, bad};
    rec.ActuallySize = length;
    // Only the first screen is ever shown; whatever follows it is not read.
    const int64_t want = qMin<int64_t>(length, kOsScreenBytes);
    QByteArray data(static_cast<qsizetype>(want), '\0');
    const int64_t got = dev->read(data.data(), want);
    if (got < 0)
        return {kOsMsgIllegal, OsField::None};
    const int64_t pairs = got / kOsPairSize;
    for (int64_t i = 0; i < pairs; ++i) {
        m_ch1[static_cast<size_t>(i)] = static_cast<uint8_t>(data[static_cast<qsizetype>(2 * i)]);
        m_ch2[static_cast<size_t>(i)] =
            static_cast<uint8_t>(data[static_cast<qsizetype>(2 * i + 1)]);
    }
    m_param = rec;
    m_open = true;
    return {kOsMsgNone, OsField::None};
}

} // namespace varnelta
