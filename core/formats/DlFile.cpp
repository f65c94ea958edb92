/*
 * Converts logger headers between a ZELK72PARAM and 72 fixed-position bytes, and writes and reads
 * the files that carry them. One table of field positions serves both directions, so moving a
 * field there moves it for formatDlHeader and parseDlHeader alike. A run calls writeDlRunHeader
 * first and rewriteDlEndStatus last, while writeDlFile produces a finished recording at once. On
 * the reading side, open and openDevice both go through check, which fills m_param only after the
 * whole header passes; readPairs then takes its bounds from that record.
 */
#include "DlFile.h"

#include "HeaderField.h"
#include "RecordedData.h"
#include "SafeWrite.h"

#include <QIODevice>

#include <unistd.h>

namespace varnelta {

namespace {

// Byte layout of the header: offset and width of each field.
struct FieldPos {
    int offset;
    int width;
};
// The fields adjoin without gaps and fill the 72 bytes exactly: kEndLevel, at 46 with width 20,
// ends where kCpl1 starts, at 66. Changing one width shifts every later offset.
constexpr FieldPos kCode{0, 2}, kSampleTime{2, 2}, kMesTime{4, 8}, kMesUnit{12, 1},
    kVRange1{13, 1}, kVRange2{14, 1}, kOffset1{15, 3}, kOffset2{18, 3}, kTrigSetting{21, 1},
    kStartEdge{22, 1}, kStartCh{23, 1}, kStartLevel{24, kDlTrigLevelWidth}, kEndEdge{44, 1},
    kEndCh{45, 1}, kEndLevel{46, kDlTrigLevelWidth}, kCpl1{66, 1}, kCpl2{67, 1}, kProbe1{68, 1},
    kProbe2{69, 1}, kStatus{kDlStatusOffset, 2};

constexpr double kPeriodsUs[kDlSampleIndexCount] = {
    10, 20, 50, 100, 200, 500, 1e3, 2e3, 5e3, 1e4, 2e4, 5e4, 1e5, 2e5, 5e5, 1e6, 2e6, 5e6};

// Unit digit → (text, microseconds per unit); false for a digit without meaning.
bool unitOf(int64_t code, QString* text, double* us)
{
    switch (code) {
    case 0: *text = QStringLiteral(" mSec"); *us = 1e3; return true;
    case 1: *text = QStringLiteral(" Sec"); *us = 1e6; return true;
    case 2: *text = QStringLiteral(" Min"); *us = 6e7; return true;
    case 3: *text = QStringLiteral(" Hour"); *us = 3.6e9; return true;
    case 9: *text = QStringLiteral(" --"); *us = 1.0; return true;
    default: return false;
    }
}

int64_t hexAt(const char* header, FieldPos f) { return parseHexField(header + f.offset, f.width); }

// Places value at f in header, or records why it cannot be written.
void putHex(QByteArray& header, FieldPos f, int64_t value, int64_t maxValue, const char* name,
            QString* error)
{
    // The first error sticks and later calls do nothing, so the message names the earliest bad
    // field in header order.
    if (!error->isEmpty())
        return;
    // The limit can be tighter than the width: sampling index 18 would fit two digits as
    // hexadecimal 12 but exceeds 17. Negative values come back empty from formatHexField and end
    // in the same error.
    const QByteArray digits = value <= maxValue ? formatHexField(value, f.width) : QByteArray();
    if (digits.isEmpty()) {
        *error = QStringLiteral("%1 %2 cannot be written").arg(QLatin1String(name)).arg(value);
        return;
    }
    header.replace(f.offset, f.width, digits);
}

void putText(QByteArray& header, FieldPos f, const QString& text)
{
    header.replace(f.offset, f.width, formatTextField(text, f.width));
}

DlWriteResult failure(const QString& why) { return {false, why}; }

} // namespace

bool isDlEndStatus(const QByteArray& code)
{
    for (const char* c : kDlEndStatusCodes)
        if (code == c)
            return true;
    return false;
}

bool isDlPlayableStatus(const QByteArray& code)
{
    return code == "OK" || code == "TR" || code == "TE" || code == "IR" || code == "OF";
}

double dlSamplePeriodUs(int sampleTime)
{
    return sampleTime >= 0 && sampleTime < kDlSampleIndexCount ? kPeriodsUs[sampleTime] : 0.0;
}

// ---- Writing --------------------------------------------------------------------------------

DlWriteResult formatDlHeader(const ZELK72PARAM& rec, QByteArray* out)
{
    QByteArray h(kDlHeaderSize, '\0');
    QString error;
    h.replace(kCode.offset, kCode.width, "DL");
    putHex(h, kSampleTime, rec.SampleTime, kDlSampleIndexCount - 1, "sampling index", &error);
    putHex(h, kMesTime, rec.MesTime, 0xFFFFFFFFLL, "measurement time", &error);
    // putHex below only knows an upper limit, and its 9 would let the meaningless digits 4 to 8
    // through.
    if (error.isEmpty() && rec.MesUnitCode != 9 && (rec.MesUnitCode < 0 || rec.MesUnitCode > 3))
        error = QStringLiteral("unit digit %1 cannot be written").arg(rec.MesUnitCode);
    putHex(h, kMesUnit, rec.MesUnitCode, 9, "unit digit", &error);
    putHex(h, kVRange1, rec.VRange[0], 7, "CH1 range", &error);
    putHex(h, kVRange2, rec.VRange[1], 7, "CH2 range", &error);
    // The record keeps the knob top minus 12; a negative knob top is refused as negative.
    putHex(h, kOffset1, rec.Offset[0] < 0 ? -1 : rec.Offset[0] + int64_t{kDlOffsetBias}, 267,
           "CH1 offset", &error);
    // A record value of 0 is written as 00C and 255 as 10B. Passing -1 for negatives matters
    // because -5 plus 12 gives 7, which would otherwise be written as a normal number; widening to
    // 64 bits keeps the addition from overflowing.
    putHex(h, kOffset2, rec.Offset[1] < 0 ? -1 : rec.Offset[1] + int64_t{kDlOffsetBias}, 267,
           "CH2 offset", &error);
    putHex(h, kTrigSetting, rec.TrigSetting, 3, "logging pattern", &error);
    putHex(h, kStartEdge, rec.TrigStartEdge, 2, "start edge", &error);
    putHex(h, kStartCh, rec.TrigStartCh, 3, "start channel", &error);
    putText(h, kStartLevel, rec.TrigStartLevel);
    putHex(h, kEndEdge, rec.TrigEndEdge, 2, "stop edge", &error);
    putHex(h, kEndCh, rec.TrigEndCh, 3, "stop channel", &error);
    putText(h, kEndLevel, rec.TrigEndLevel);
    putHex(h, kCpl1, rec.Ch1Coupling, 1, "CH1 coupling", &error);
    putHex(h, kCpl2, rec.Ch2Coupling, 1, "CH2 coupling", &error);
    putHex(h, kProbe1, rec.Probe[0], 2, "CH1 probe", &error);
    putHex(h, kProbe2, rec.Probe[1], 2, "CH2 probe", &error);
    if (error.isEmpty() && !isDlEndStatus(rec.strMesStop))
        error = QStringLiteral("end status \"%1\" cannot be written")
                    .arg(QString::fromLatin1(rec.strMesStop));
    if (!error.isEmpty())
        return failure(error);
    // The status check above guarantees two letters, so this replacement keeps the header at 72
    // bytes. *out is assigned only after it, leaving the caller's buffer alone on failure.
    h.replace(kStatus.offset, kStatus.width, rec.strMesStop);
    *out = h;
    return {true, {}};
}

DlWriteResult writeDlFile(const QString& path, const ZELK72PARAM& rec, const QByteArray& samples)
{
    QByteArray data;
    const DlWriteResult r = formatDlHeader(rec, &data);
    if (!r.ok)
        return r;
    data += samples;
    QString error;
    if (!writeFileReplacing(path, data, &error))
        return failure(error);
    return {true, {}};
}

DlWriteResult writeDlRunHeader(QIODevice& dev, const ZELK72PARAM& rec)
{
    ZELK72PARAM started = rec;
    // Interrupted until the run ends and writes its real status over it: a file left by a crash
    // or a power cut reads as interrupted, its time axis from the data it holds.
    started.strMesStop = "IR";
    QByteArray header;
    const DlWriteResult r = formatDlHeader(started, &header);
    if (!r.ok)
        return r;
    // Written at the device's current position, so the caller must have it at offset 0; a partial
    // write counts as failure.
    if (dev.write(header) != header.size())
        return failure(dev.errorString());
    return {true, {}};
}

DlWriteResult rewriteDlEndStatus(const QString& path, const QByteArray& code)
{
    // Each accepted code is two letters, so together with the size check below, the write at
    // offset 70 covers bytes 70 and 71 and cannot lengthen the file.
    if (!isDlEndStatus(code))
        return failure(QStringLiteral("\"%1\" is not an end status").arg(QString::fromLatin1(code)));
    QFile f(path);
    // ReadWrite keeps the contents: only the two letters are replaced.
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return failure(f.errorString());
    if (f.size() < kDlHeaderSize)
        return failure(QStringLiteral("%1 is shorter than a data file header").arg(path));
    if (f.read(2) != "DL")
        return failure(QStringLiteral("%1 is not a logger data file").arg(path));
    // flush hands the bytes from QFile's buffer to the system, which has to happen before fsync
    // can push them to storage.
    if (!f.seek(kDlStatusOffset) || f.write(code) != code.size() || !f.flush())
        return failure(f.errorString());
    if (::fsync(f.handle()) != 0)
        return failure(QStringLiteral("%1 could not be synchronised").arg(path));
    f.close();
    if (f.error() != QFileDevice::NoError)
        return failure(f.errorString());
    return {true, {}};
}

// ---- Reading --------------------------------------------------------------------------------

DlField parseDlHeader(const char* header, ZELK72PARAM* rec)
{
    // The limit is exclusive here but inclusive in putHex, hence 268 against 267 for the offsets.
    // A malformed field arrives as -1 and fails the lower test.
    const auto in = [&](FieldPos f, int64_t below, int64_t* v) {
        *v = hexAt(header, f);
        return *v >= 0 && *v < below;
    };
    int64_t v = 0;
    rec->strCode = QByteArray(header, 2);
    if (!in(kSampleTime, kDlSampleIndexCount, &v)) return DlField::SampleTime;
    rec->SampleTime = static_cast<int32_t>(v);
    v = hexAt(header, kMesTime);
    if (v < 0) return DlField::MesTime;
    rec->MesTime = v;
    v = hexAt(header, kMesUnit);
    if (v < 0) return DlField::MesUnit;
    rec->MesUnitCode = static_cast<int32_t>(v);
    // A digit without a unit is accepted; the unit then stays unknown.
    if (!unitOf(v, &rec->MesUnit, &rec->MesUnitDouble)) {
        // unitOf did not touch these, and rec may carry values from earlier use.
        rec->MesUnit.clear();
        rec->MesUnitDouble = 0.0;
    }
    if (!in(kVRange1, 8, &v)) return DlField::VRange1;
    rec->VRange[0] = static_cast<int32_t>(v);
    if (!in(kVRange2, 8, &v)) return DlField::VRange2;
    rec->VRange[1] = static_cast<int32_t>(v);
    if (!in(kOffset1, 268, &v)) return DlField::Offset1;
    rec->Offset[0] = static_cast<int32_t>(v) - kDlOffsetBias;
    if (!in(kOffset2, 268, &v)) return DlField::Offset2;
    rec->Offset[1] = static_cast<int32_t>(v) - kDlOffsetBias;
    // Pattern 4 is accepted here although formatDlHeader stops at 3, so such a record can be read
    // but not written back.
    if (!in(kTrigSetting, 5, &v)) return DlField::TrigSetting;
    rec->TrigSetting = static_cast<int32_t>(v);
    if (!in(kStartEdge, 3, &v)) return DlField::TrigStartEdge;
    rec->TrigStartEdge = static_cast<int32_t>(v);
    if (!in(kStartCh, 4, &v)) return DlField::TrigStartCh;
    rec->TrigStartCh = static_cast<int32_t>(v);
    rec->TrigStartLevel = parseTextField(header + kStartLevel.offset, kStartLevel.width);
    if (!in(kEndEdge, 3, &v)) return DlField::TrigEndEdge;
    rec->TrigEndEdge = static_cast<int32_t>(v);
    if (!in(kEndCh, 4, &v)) return DlField::TrigEndCh;
    rec->TrigEndCh = static_cast<int32_t>(v);
    rec->TrigEndLevel = parseTextField(header + kEndLevel.offset, kEndLevel.width);
    if (!in(kCpl1, 2, &v)) return DlField::Ch1Coupling;
    rec->Ch1Coupling = static_cast<int32_t>(v);
    if (!in(kCpl2, 2, &v)) return DlField::Ch2Coupling;
    rec->Ch2Coupling = static_cast<int32_t>(v);
    if (!in(kProbe1, 3, &v)) return DlField::Probe1;
    rec->Probe[0] = static_cast<int32_t>(v);
    if (!in(kProbe2, 3, &v)) return DlField::Probe2;
    rec->Probe[1] = static_cast<int32_t>(v);
    // A failure here or earlier returns with the preceding fields already stored in rec, so its
    // contents count only when the result is None.
    const QByteArray status(header + kStatus.offset, kStatus.width);
    if (!isDlEndStatus(status)) return DlField::EndStatus;
    rec->strMesStop = status;
    return DlField::None;
}

DlOpenResult DlReader::open(const QString& path)
{
    // Closing first means a refused open leaves the reader closed, not still on the previous file.
    close();
    const int refused = openRecordedFile(path, m_file);
    if (refused != 0)
        return {refused, DlField::None, false};
    m_dev = &m_file;
    const DlOpenResult r = check();
    if (r.msgId != kDlMsgNone)
        close();
    return r;
}

DlOpenResult DlReader::openDevice(QIODevice* dev)
{
    close();
    // check and readPairs depend on size and seek, which sequential devices such as sockets do not
    // offer; an unopened device is not readable and is refused here as well.
    if (!dev || !dev->isReadable() || dev->isSequential())
        return {kDlMsgIllegal, DlField::None, false};
    m_dev = dev;
    const DlOpenResult r = check();
    if (r.msgId != kDlMsgNone)
        close();
    return r;
}

void DlReader::close()
{
    m_dev = nullptr;
    // Only a file opened by path is closed here. A device passed to openDevice is merely forgotten
    // and stays open for its owner.
    if (m_file.isOpen())
        m_file.close();
    m_param = ZELK72PARAM();
}

DlOpenResult DlReader::check()
{
    const int64_t size = m_dev->size();
    if (size <= 0)
        return {kDlMsgEmpty, DlField::None, false};
    // The kind code is tested before the length, so a 10-byte file with other letters is reported
    // as not playable, not as illegal.
    if (!m_dev->seek(0) || m_dev->read(2) != "DL")
        return {kDlMsgNotPlayable, DlField::None, false};
    const int64_t length = dataAreaLength(size, kDlHeaderSize);
    if (length < 0)
        return {kDlMsgIllegal, DlField::None, false};
    if (length == 0)
        return {kDlMsgEmpty, DlField::None, false};
    QByteArray header(kDlHeaderSize, '\0');
    if (!m_dev->seek(0) || m_dev->read(header.data(), kDlHeaderSize) != kDlHeaderSize)
        return {kDlMsgIllegal, DlField::None, false};
    ZELK72PARAM rec;
    const DlField bad = parseDlHeader(header.constData(), &rec);
    if (bad != DlField::None)
        return {kDlMsgIllegal, bad, false};
    if (!isDlPlayableStatus(rec.strMesStop))
        return {kDlMsgNotPlayable, DlField::None, false};
    // parseDlHeader leaves the length alone, so it is set here, before the record is copied to
    // m_param.
    rec.ActuallySize = length;
    m_param = rec;
    // Short data is still a success: 2,048 bytes, or 1,024 pairs, set the flag and 2,050 do not.
    return {kDlMsgNone, DlField::None, length <= kDlScreenBytes};
}

int64_t DlReader::readPairs(int64_t first, int64_t count, QByteArray* out)
{
    // With 2,048 pairs on file, asking for 100 from index 2,000 yields 48.
    return readDataPairs(m_dev, kDlHeaderSize, pairCount(), first, count, out);
}

} // namespace varnelta
