/*
 * Converts a TPreTPARAM to and from the 26 header characters, and writes and reads the files that
 * carry them. One table of field positions serves formatPtHeader and parsePtHeader, so both find a
 * field at the same place. A file is written in one go by writePtFile, or in steps by
 * PtFileWriter: begin, append as often as needed, then commit. PtReader checks size, kind code and
 * header before it accepts a file, and after that serves sample pairs through readDataPairs.
 */
#include "PtFile.h"

#include "HeaderField.h"
#include "RecordedData.h"
#include "SafeWrite.h"

#include <QIODevice>
#include <QSaveFile>

namespace varnelta {

namespace {

// Byte layout of the header: offset and width of each field.
struct FieldPos {
    int offset;
    int width;
};
// The fields follow each other without gaps: 2 + 2 + 8 + 1 + 1 + 3 + 3 and six single digits make
// the 26 bytes of kPtHeaderSize.
constexpr FieldPos kCode{0, 2}, kSampleTime{2, 2}, kMesTime{4, 8}, kVRange1{12, 1},
    kVRange2{13, 1}, kOffset1{14, 3}, kOffset2{17, 3}, kTrigCh{20, 1}, kTrigEdge{21, 1},
    kCpl1{22, 1}, kCpl2{23, 1}, kProbe1{24, 1}, kProbe2{25, 1};

// Indexed by SampleTime. The array size is fixed, so an entry left out would not fail to compile
// but leave 0 at the end.
constexpr double kPeriodsUs[kPtSampleIndexCount] = {
    0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500,
    1e3,  2e3,  5e3,  1e4, 2e4, 5e4, 1e5, 2e5};

// Knob tops the reader accepts: below 268.
constexpr int64_t kMaxKnobTop = 267;

PtWriteResult failure(const QString& why) { return {false, why}; }

} // namespace

double ptSamplePeriodUs(int sampleTime)
{
    // A caller that divides by the period has to rule out the 0.0 of an unknown index first.
    return sampleTime >= 0 && sampleTime < kPtSampleIndexCount ? kPeriodsUs[sampleTime] : 0.0;
}

// ---- Writing --------------------------------------------------------------------------------

PtWriteResult formatPtHeader(const TPreTPARAM& rec, QByteArray* out)
{
    struct Value {
        FieldPos pos;
        int64_t value;
        int64_t max;
        const char* name;
    };
    // The record keeps the knob top minus 12; a knob top below 0 is refused as negative.
    const auto knobTop = [](int32_t ofs) { return ofs < -kPtOffsetBias ? -1 : int64_t{ofs} + kPtOffsetBias; };
    // Each max is the largest value parsePtHeader accepts; its bounds are exclusive, hence 7 here
    // and 8 there. For the knob, a kept offset of -12 gives 0 and 255 gives 267, while -13 gives
    // -1.
    const Value values[] = {
        {kSampleTime, rec.SampleTime, kPtSampleIndexCount - 1, "sampling index"},
        {kMesTime, rec.MesTime, INT32_MAX, "sample count"},
        {kVRange1, rec.VRangeIdx[0], 7, "CH1 range"},
        {kVRange2, rec.VRangeIdx[1], 7, "CH2 range"},
        {kOffset1, knobTop(rec.Offset[0]), kMaxKnobTop, "CH1 offset"},
        {kOffset2, knobTop(rec.Offset[1]), kMaxKnobTop, "CH2 offset"},
        {kTrigCh, rec.TrigCh, 3, "trigger channel"},
        {kTrigEdge, rec.TrigEdge, 2, "trigger edge"},
        {kCpl1, rec.Ch1Coupling, 1, "CH1 coupling"},
        {kCpl2, rec.Ch2Coupling, 1, "CH2 coupling"},
        {kProbe1, rec.ProbeIdx[0], 2, "CH1 probe"},
        {kProbe2, rec.ProbeIdx[1], 2, "CH2 probe"},
    };
    QByteArray h(kPtHeaderSize, '\0');
    // The kind code written is "PT" whatever rec.strCode holds.
    h.replace(kCode.offset, kCode.width, "PT");
    for (const Value& v : values) {
        // The field width alone is no sufficient limit: a range of 9 fits one hex digit but is
        // above 7. Too large a value therefore gets empty digits and is refused below, like one
        // formatHexField returns nothing for.
        const QByteArray digits = v.value <= v.max ? formatHexField(v.value, v.pos.width) : QByteArray();
        if (digits.isEmpty())
            return failure(QStringLiteral("%1 %2 cannot be written").arg(QLatin1String(v.name)).arg(v.value));
        h.replace(v.pos.offset, v.pos.width, digits);
    }
    *out = h;
    return {true, {}};
}

PtWriteResult writePtFile(const QString& path, const TPreTPARAM& rec, const QByteArray& data)
{
    QByteArray bytes;
    // The header is formatted first, so a refused record never reaches the file system.
    const PtWriteResult r = formatPtHeader(rec, &bytes);
    if (!r.ok)
        return r;
    bytes += data;
    QString error;
    if (!writeFileReplacing(path, bytes, &error))
        return failure(error);
    return {true, {}};
}

PtFileWriter::PtFileWriter() = default;

PtFileWriter::~PtFileWriter() { abandon(); }

PtWriteResult PtFileWriter::begin(const QString& path, const TPreTPARAM& rec)
{
    // Any file in progress is dropped before the new header is checked, so a refused begin() also
    // leaves the writer closed.
    abandon();
    QByteArray header;
    const PtWriteResult r = formatPtHeader(rec, &header);
    if (!r.ok)
        return r;
    auto file = std::make_unique<QSaveFile>(path);
    // Never written in place: a read-out that fails must not leave a file that looks whole.
    file->setDirectWriteFallback(false);
    if (!file->open(QIODevice::WriteOnly))
        return failure(file->errorString());
    if (file->write(header) != header.size()) {
        const QString why = file->errorString();
        file->cancelWriting();
        return failure(why);
    }
    // The member takes the file over only once the header is in it, so isOpen() implies a written
    // header.
    m_file = std::move(file);
    m_written = 0;
    return {true, {}};
}

PtWriteResult PtFileWriter::append(const QByteArray& bytes)
{
    if (!m_file)
        return failure(QStringLiteral("no read-out file is open"));
    // Checked before writing, so a refused block changes neither the file nor the count. 32 pages
    // of 32,768 bytes reach the limit exactly; one more byte is refused.
    if (m_written + bytes.size() > kPtDataBytes)
        return failure(QStringLiteral("%1 data bytes would exceed the record").arg(m_written + bytes.size()));
    if (m_file->write(bytes) != bytes.size())
        return failure(m_file->errorString());
    m_written += bytes.size();
    return {true, {}};
}

PtWriteResult PtFileWriter::commit()
{
    if (!m_file)
        return failure(QStringLiteral("no read-out file is open"));
    if (m_written != kPtDataBytes) {
        // Copied because abandon() sets m_written to 0 before the message is built.
        const qint64 written = m_written;
        abandon();
        return failure(QStringLiteral("%1 of %2 data bytes read").arg(written).arg(kPtDataBytes));
    }
    // QSaveFile::commit flushes, synchronises and renames; on failure the target stays as it was.
    const bool ok = m_file->commit();
    // The error text has to be fetched before reset() destroys the QSaveFile.
    const QString why = m_file->errorString();
    m_file.reset();
    m_written = 0;
    if (!ok)
        return failure(why);
    return {true, {}};
}

// With no file open this only zeroes the count, so begin() and the destructor call it
// unconditionally.
void PtFileWriter::abandon()
{
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();   // an uncommitted QSaveFile removes its temporary file
    }
    m_written = 0;
}

// ---- Reading --------------------------------------------------------------------------------

PtField parsePtHeader(const char* header, TPreTPARAM* rec)
{
    const auto field = [&](FieldPos f) { return parseHexField(header + f.offset, f.width); };
    // The limit below is exclusive, and *out is left alone when the value fails.
    const auto in = [&](FieldPos f, int64_t below, int32_t* out) {
        const int64_t v = field(f);
        if (v < 0 || v >= below)
            return false;
        *out = static_cast<int32_t>(v);
        return true;
    };
    // The kind code is copied without a comparison; PtReader::check has tested it before calling.
    // When a later field fails, *rec stays partly filled.
    rec->strCode = QByteArray(header, 2);
    if (!in(kSampleTime, kPtSampleIndexCount, &rec->SampleTime)) return PtField::SampleTime;
    // 32-bit signed: a value above 7FFFFFFF is negative.
    if (!in(kMesTime, int64_t{INT32_MAX} + 1, &rec->MesTime)) return PtField::MesTime;
    if (!in(kVRange1, 8, &rec->VRangeIdx[0])) return PtField::VRange1;
    if (!in(kVRange2, 8, &rec->VRangeIdx[1])) return PtField::VRange2;
    if (!in(kOffset1, kMaxKnobTop + 1, &rec->Offset[0])) return PtField::Offset1;
    // The digits "10B" are 267 and become 255; "000" becomes -12.
    rec->Offset[0] -= kPtOffsetBias;
    if (!in(kOffset2, kMaxKnobTop + 1, &rec->Offset[1])) return PtField::Offset2;
    rec->Offset[1] -= kPtOffsetBias;
    if (!in(kTrigCh, 4, &rec->TrigCh)) return PtField::TrigCh;
    if (!in(kTrigEdge, 3, &rec->TrigEdge)) return PtField::TrigEdge;
    if (!in(kCpl1, 2, &rec->Ch1Coupling)) return PtField::Ch1Coupling;
    if (!in(kCpl2, 2, &rec->Ch2Coupling)) return PtField::Ch2Coupling;
    if (!in(kProbe1, 3, &rec->ProbeIdx[0])) return PtField::Probe1;
    if (!in(kProbe2, 3, &rec->ProbeIdx[1])) return PtField::Probe2;
    return PtField::None;
}

PtOpenResult PtReader::open(const QString& path)
{
    // Closing first means that a refused open also gives up the file that was open before.
    close();
    const int refused = openRecordedFile(path, m_file);
    if (refused != 0)
        return {refused, PtField::None, false};
    m_dev = &m_file;
    const PtOpenResult r = check();
    if (r.msgId != kPtMsgNone)
        close();
    return r;
}

PtOpenResult PtReader::openDevice(QIODevice* dev)
{
    close();
    // The checks need size() and seek(), which a sequential device cannot serve.
    if (!dev || !dev->isReadable() || dev->isSequential())
        return {kPtMsgIllegal, PtField::None, false};
    m_dev = dev;
    const PtOpenResult r = check();
    if (r.msgId != kPtMsgNone)
        close();
    return r;
}

void PtReader::close()
{
    // A device given to openDevice() is only forgotten, not closed; it belongs to the caller.
    m_dev = nullptr;
    if (m_file.isOpen())
        m_file.close();
    m_param = TPreTPARAM();
    m_length = 0;
}

PtOpenResult PtReader::check()
{
    const int64_t size = m_dev->size();
    if (size <= 0)
        return {kPtMsgEmpty, PtField::None, false};
    // The kind code is tested before the header length: a 10-byte file starting with "DL" is not
    // playable, one starting with "PT" is illegal.
    if (!m_dev->seek(0) || m_dev->read(2) != "PT")
        return {kPtMsgNotPlayable, PtField::None, false};
    // With the 26-byte header, a size of 25 gives -1 (illegal), 26 gives 0 and 27 also gives 0
    // (both empty).
    const int64_t length = dataAreaLength(size, kPtHeaderSize);
    if (length < 0)
        return {kPtMsgIllegal, PtField::None, false};
    if (length == 0)
        return {kPtMsgEmpty, PtField::None, false};
    QByteArray header(kPtHeaderSize, '\0');
    if (!m_dev->seek(0) || m_dev->read(header.data(), kPtHeaderSize) != kPtHeaderSize)
        return {kPtMsgIllegal, PtField::None, false};
    // Parsed into a local record, so m_param changes only when every field has passed.
    TPreTPARAM rec;
    const PtField bad = parsePtHeader(header.constData(), &rec);
    if (bad != PtField::None)
        return {kPtMsgIllegal, bad, false};
    m_param = rec;
    m_length = length;
    // Exactly 2,048 data bytes still count as short; 2,050 do not.
    return {kPtMsgNone, PtField::None, length <= kPtScreenBytes};
}

int64_t PtReader::readPairs(int64_t first, int64_t count, QByteArray* out)
{
    // With no file open m_dev is null, which readDataPairs answers with -1.
    return readDataPairs(m_dev, kPtHeaderSize, pairCount(), first, count, out);
}

} // namespace varnelta
