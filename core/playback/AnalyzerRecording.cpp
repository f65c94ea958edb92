/*
 * Holds one recorded file open under a shared lock and turns its header and data area into
 * read-out texts and sample bytes. open() discards the previous state, picks a reader, copies the
 * checked header record into m_dl or m_pt and then derives the time axis. Afterwards m_kind tells
 * the accessors which of the two records to use, and headerInfo() builds its texts through them.
 * Data reads pass from readScreen() to readData(), which keeps them inside the data area, and on
 * to readRaw(), which does the positioned read. A read that finds the file shortened sets
 * m_cutShort, which stays set until close().
 */
#include "AnalyzerRecording.h"

#include "Measure.h"
#include "RecordedData.h"
#include "RecordedFileKind.h"
#include "ScopeTables.h"
#include "locale/TLocale.h"
#include "locale/MsgIds.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <unistd.h>

namespace varnelta {

namespace {

const char* dlFieldName(DlField f)
{
    // Indexed by the enumerator's value without a bounds check, so the order must follow DlField
    // exactly; entry 0 is the empty name.
    static constexpr const char* kNames[] = {
        "", "SampleTime", "MesTime", "MesUnit", "VRange1", "VRange2", "Offset1", "Offset2",
        "TrigSetting", "TrigStartEdge", "TrigStartCh", "TrigEndEdge", "TrigEndCh", "Ch1Coupling",
        "Ch2Coupling", "Probe1", "Probe2", "EndStatus"};
    return kNames[static_cast<int>(f)];
}

const char* ptFieldName(PtField f)
{
    // Same rule as for the logger names: a field added to PtField needs its name at the same
    // position here.
    static constexpr const char* kNames[] = {
        "", "SampleTime", "MesTime", "VRangeIdx1", "VRangeIdx2", "Offset1", "Offset2", "TrigCh",
        "TrigEdge", "Ch1Coupling", "Ch2Coupling", "ProbeIdx1", "ProbeIdx2"};
    return kNames[static_cast<int>(f)];
}

// Status text id of a playable logger end status.
const char* statusTextId(const QByteArray& code)
{
    // Any code outside these five gives null, and headerInfo() then leaves the status at "--".
    if (code == "OK") return MsgIds::EndedTimeFinished.code;
    if (code == "TR") return MsgIds::EndedByTrigger.code;
    if (code == "IR") return MsgIds::EndedInterrupted.code;
    if (code == "OF") return MsgIds::EndedTimeLimit.code;
    if (code == "TE") return MsgIds::EndedMaxSize.code;
    return nullptr;
}

QString msgId(const char* group, int number)
{
    // Pads the number to four digits: "MHIS" with 4 gives "MHIS0004".
    return QString::asprintf("%s%.4d", group, number);
}

} // namespace

THeaderInfo noFileHeaderInfo()
{
    // The nine lblTime labels are not set here and stay empty. headerInfo() starts from this
    // record too, so a field it does not fill keeps its dashes.
    THeaderInfo h;
    const QString dash = QStringLiteral("--");
    for (QString* s : {&h.lblHdrMeasStat, &h.lblHdrCh1Pos, &h.lblHdrCh2Pos, &h.lblHdrSampleTime,
                       &h.lblHdrMesTime, &h.lblHdrTrigSetting, &h.lblHdrStartCh,
                       &h.lblHdrStartEdge, &h.lblHdrStartLevel, &h.lblHdrEndCh, &h.lblHdrEndEdge,
                       &h.lblHdrEndLevel, &h.lblCh1Att, &h.lblCh1Cpl, &h.lblCh2Att, &h.lblCh2Cpl})
        *s = dash;
    h.lblCh1Div = h.lblCh2Div = QStringLiteral("--V/div");
    h.lblTimeDiv = QStringLiteral("--S/div");
    h.lblSample = QStringLiteral("--S");
    return h;
}

TRecordingOpenResult TAnalyzerRecording::open(const QString& path, RecordingSource source)
{
    // Closing first means that a refused open leaves no file on display, not the previous one.
    close();
    TRecordingOpenResult r;
    r.msgId = openRecordedFileShared(path, m_file);
    if (r.msgId != 0)
        return r;
    m_path = path;
    char code[2] = {0, 0};
    const int64_t codeBytes = readRaw(0, code, 2);
    // The two bytes only choose the reader. A short or failed read passes an empty view, and
    // whatever is not recognised as pre-trigger goes to DlReader, whose check decides the message.
    const bool preTrigger =
        recordedFileKindOf(QByteArrayView(code, codeBytes == 2 ? 2 : 0)) == RecordedFileKind::PreTrigger;
    // The readers check the header on the open handle: a fresh record every time.
    const auto check = [&](auto& reader, auto fieldName, RecordingKind kind, auto& param) {
        // Members are assigned only when the reader accepts the file; on a refusal only the
        // message id and the field name leave this lambda.
        const auto o = reader.openDevice(&m_file);
        r.msgId = o.msgId;
        r.failedField = QLatin1String(fieldName(o.failedField));
        if (o.msgId == 0) {
            m_kind = kind;
            param = reader.param();
            m_dataLength = reader.dataLength();
        }
    };
    // Point data ignores the kind found above and leaves the check to OsReader. Its record goes
    // into m_pt with kind PreTrigger, so the accessors need no third case; m_pointData keeps the
    // difference.
    if (source == RecordingSource::PointData) {
        OsReader reader;
        check(reader, ptFieldName, RecordingKind::PreTrigger, m_pt);
        m_pointData = r.msgId == 0;
    } else if (preTrigger) {
        PtReader reader;
        check(reader, ptFieldName, RecordingKind::PreTrigger, m_pt);
    } else {
        DlReader reader;
        check(reader, dlFieldName, RecordingKind::Logger, m_dl);
    }
    if (r.msgId != 0) {
        // Gives up the shared lock and clears m_path, which was set before the checks.
        close();
        return r;
    }
    // Needs m_kind, the header record and m_dataLength, so it can run only after a successful
    // check.
    deriveTimeAxis();
    r.shortData = shortData() && !m_pointData;
    return r;
}

void TAnalyzerRecording::deriveTimeAxis()
{
    if (m_kind == RecordingKind::Logger) {
        if (m_dl.strMesStop == "OK") {
            // A recording that ran its full time is as long as its header says: the count times
            // the microseconds in one unit.
            m_durationUs = static_cast<double>(m_dl.MesTime) * m_dl.MesUnitDouble;
            m_axisUnit = m_dl.MesUnit;
            return;
        }
        // Any other playable status: the duration of the data actually recorded.
        m_durationUs = static_cast<double>(m_dataLength / 2) * samplePeriodUs();
        // A record is two bytes, one per channel. With a 10 us period, 4,096 data bytes are 2,048
        // samples or 20,480 us, which scales to 20.48 " mSec"; MesTime then becomes 20 while
        // m_durationUs keeps the exact length.
        const TScaledDuration d = scaleDuration(m_durationUs);
        m_dl.MesUnit = d.unit;
        m_dl.MesTime = static_cast<int64_t>(std::trunc(d.value));
        m_axisUnit = d.unit;
        return;
    }
    // In a pre-trigger header MesTime counts samples, so the period turns it into a duration. The
    // record itself is left as read.
    m_durationUs = static_cast<double>(m_pt.MesTime) * samplePeriodUs();
    m_axisUnit = scaleDuration(m_durationUs).unit;
}

// Puts every member back to its initial value, so nothing from one recording shows in the next.
// Clearing both cut-short flags lets the next file give its own notice.
void TAnalyzerRecording::close()
{
    if (m_file.isOpen())
        m_file.close();   // also releases the shared lock
    m_path.clear();
    m_kind = RecordingKind::Logger;
    m_pointData = false;
    m_dataLength = 0;
    m_dl = ZELK72PARAM();
    m_pt = TPreTPARAM();
    m_durationUs = 0;
    m_axisUnit.clear();
    m_cutShort = false;
    m_cutShortTold = false;
}

int TAnalyzerRecording::headerLength() const
{
    // Also the file position where the data area starts; readData() adds it to each offset.
    return m_kind == RecordingKind::Logger ? kDlHeaderSize : kPtHeaderSize;
}

QString TAnalyzerRecording::fileName() const { return QFileInfo(m_path).fileName(); }

const char* TAnalyzerRecording::captionId() const
{
    // Has to be asked before m_kind, because point data is held as PreTrigger and would get that
    // caption.
    if (m_pointData)
        return "CAPK0001";
    return m_kind == RecordingKind::Logger ? "CAPT0007" : "CAPT0008";
}

int TAnalyzerRecording::rangeIndex(int ch) const
{
    // Any ch other than 1 means CH1, which keeps the array index at 0 or 1. With no file open, the
    // value comes from the default logger record.
    const int c = ch == 1 ? 1 : 0;
    return m_kind == RecordingKind::Logger ? m_dl.VRange[c] : m_pt.VRangeIdx[c];
}

int TAnalyzerRecording::offset(int ch) const
{
    const int c = ch == 1 ? 1 : 0;
    return m_kind == RecordingKind::Logger ? m_dl.Offset[c] : m_pt.Offset[c];
}

int TAnalyzerRecording::probeIndex(int ch) const
{
    const int c = ch == 1 ? 1 : 0;
    return m_kind == RecordingKind::Logger ? m_dl.Probe[c] : m_pt.ProbeIdx[c];
}

int TAnalyzerRecording::coupling(int ch) const
{
    if (m_kind == RecordingKind::Logger)
        return ch == 1 ? m_dl.Ch2Coupling : m_dl.Ch1Coupling;
    return ch == 1 ? m_pt.Ch2Coupling : m_pt.Ch1Coupling;
}

int TAnalyzerRecording::sampleTime() const
{
    return m_kind == RecordingKind::Logger ? m_dl.SampleTime : m_pt.SampleTime;
}

double TAnalyzerRecording::samplePeriodUs() const
{
    // An index outside the table gives a period of 0, and so a duration of 0 where the duration is
    // derived from it.
    const TSamplingEntry* e = samplingEntry(m_kind, sampleTime());
    return e ? e->periodUs : 0.0;
}

double TAnalyzerRecording::sampleRateHz() const
{
    const TSamplingEntry* e = samplingEntry(m_kind, sampleTime());
    return e ? e->rateHz : 0.0;
}

bool TAnalyzerRecording::probeLocked() const
{
    return isOpen() && (probeIndex(0) > 0 || probeIndex(1) > 0);
}

int TAnalyzerRecording::effectiveSensor(int sensor) const
{
    // The range test comes along with the probe lock, so callers can use the result as a table
    // index.
    if (sensor < 0 || sensor >= kAnalyzerSensorCount || probeLocked())
        return 0;
    return sensor;
}

THeaderInfo TAnalyzerRecording::headerInfo(int sensorIn, const TLocale& locale) const
{
    if (!isOpen())
        return noFileHeaderInfo();
    const int sensor = effectiveSensor(sensorIn);
    THeaderInfo h = noFileHeaderInfo();
    const QLocale c = QLocale::c();

    // Time axis.
    const bool okStatus = m_kind == RecordingKind::Logger && m_dl.strMesStop == "OK";
    // The axis has eight divisions between nine labels. For 2 s, an "OK" logger file picks a unit
    // per label, so the second reads "250.00 mSec"; other logger files share one unit and read
    // "0.25 Sec". A pre-trigger axis has its zero at the fifth label and runs from "-1.00 Sec" to
    // "1.00 Sec".
    const TScaledDuration scaled = scaleDuration(m_durationUs);
    for (int i = 1; i <= 9; ++i) {
        QString& label = h.lblTime[static_cast<size_t>(i - 1)];
        if (okStatus)
            label = formatTimeText(m_durationUs * (i - 1) / 8.0);
        else if (m_kind == RecordingKind::Logger)
            label = formatFixed(scaled.value * (i - 1) / 8.0, 2, c) + scaled.unit;
        else
            label = formatFixed(scaled.value * (i - 5) / 8.0, 2, c) + scaled.unit;
    }

    // Info tab.
    if (m_kind == RecordingKind::Logger) {
        if (const char* id = statusTextId(m_dl.strMesStop))
            h.lblHdrMeasStat = locale.LookupMsg(id);
    }
    for (int ch = 0; ch < 2; ++ch) {
        // Full scale over the graph steps gives the value of one step, and 127 - offset counts the
        // steps from the middle. An offset of 127 gives 0 in any range, and 100 gives 27 steps
        // above it.
        const double pos = sensorFullScale(sensor, rangeIndex(ch)) / (kAnalyzerGraphHeight - 1)
                           * (127 - offset(ch)) * sensorProbeFactor(sensor, probeIndex(ch));
        (ch == 0 ? h.lblHdrCh1Pos : h.lblHdrCh2Pos) = formatValueText(pos, sensor);
    }
    // Without a table entry the three sampling texts keep their "--" forms.
    if (const TSamplingEntry* e = samplingEntry(m_kind, sampleTime())) {
        h.lblHdrSampleTime = QStringLiteral("%1 (%2)").arg(QLatin1String(e->periodText),
                                                         QLatin1String(e->rateText));
        h.lblTimeDiv = QLatin1String(e->divText);
        h.lblSample = QLatin1String(e->periodText);
    }
    // Taken from the last label, so for a pre-trigger file it is the time from the zero label to
    // the right edge, half the duration.
    h.lblHdrMesTime = h.lblTime[8];
    if (m_kind == RecordingKind::Logger) {
        const int pattern = m_dl.TrigSetting;
        // Pattern 4 shows both trigger blocks; it has no text of its own and reads as pattern 3.
        h.lblHdrTrigSetting = locale.LookupMsg(msgId("MHIS", std::min(pattern, 3) + 1));
        // Pattern 1 fills the start block, 2 the end block, 3 and 4 both; with 0 both blocks keep
        // their dashes.
        if (pattern == 1 || pattern == 3 || pattern == 4) {
            h.lblHdrStartCh = locale.LookupMsg(msgId("MHIC", m_dl.TrigStartCh + 1));
            h.lblHdrStartEdge = locale.LookupMsg(msgId("MHIE", m_dl.TrigStartEdge + 1));
            h.lblHdrStartLevel = formatLevelText(m_dl.TrigStartLevel, sensor);
        }
        if (pattern == 2 || pattern == 3 || pattern == 4) {
            h.lblHdrEndCh = locale.LookupMsg(msgId("MHIC", m_dl.TrigEndCh + 1));
            h.lblHdrEndEdge = locale.LookupMsg(msgId("MHIE", m_dl.TrigEndEdge + 1));
            h.lblHdrEndLevel = formatLevelText(m_dl.TrigEndLevel, sensor);
        }
    }

    // Settings bar.
    for (int ch = 0; ch < 2; ++ch) {
        (ch == 0 ? h.lblCh1Div : h.lblCh2Div) =
            divisionText(sensor, rangeIndex(ch), probeIndex(ch));
        (ch == 0 ? h.lblCh1Att : h.lblCh2Att) =
            QLatin1String(kProbeLabels[static_cast<size_t>(sensor == 0 ? probeIndex(ch) : 0)]);
        (ch == 0 ? h.lblCh1Cpl : h.lblCh2Cpl) =
            coupling(ch) == 0 ? QStringLiteral("DC") : QStringLiteral("AC");
    }
    return h;
}

int64_t TAnalyzerRecording::readScreen(int64_t byteOffset, TScreenBytes& out) const
{
    out.fill(0);
    if (!isOpen())
        return -1;
    // Clearing the lowest bit turns 2,049 into 2,048, so a CH1 byte always comes first; a negative
    // offset reads from the start.
    const int64_t at = byteOffset < 0 ? 0 : byteOffset & ~int64_t{1};
    int64_t got = readData(at, out.data(), kAnalyzerScreenBytes);
    // A file cut short at an odd byte: half a record is no sample.
    if (got > 0 && got % 2 != 0)
        out[static_cast<size_t>(--got)] = 0;
    return got;
}

int64_t TAnalyzerRecording::readData(int64_t byteOffset, void* buf, int64_t n) const
{
    if (!isOpen() || byteOffset < 0 || n < 0)
        return -1;
    if (byteOffset >= m_dataLength)
        return 0;
    // With 5,000 data bytes, a request for 2,048 at 4,096 is cut to 904. Only fewer than those 904
    // means a shortened file; reaching the normal end does not, nor does a failed read.
    const int64_t want = std::min(n, m_dataLength - byteOffset);
    const int64_t got = readRaw(headerLength() + byteOffset, buf, want);
    if (got >= 0 && got < want)
        m_cutShort = true;
    return got;
}

bool TAnalyzerRecording::takeCutShortNotice()
{
    // m_cutShort is not cleared here, so cutShort() goes on answering true after the notice was
    // taken.
    if (!m_cutShort || m_cutShortTold)
        return false;
    m_cutShortTold = true;
    return true;
}

int64_t TAnalyzerRecording::readRaw(int64_t fileOffset, void* buf, int64_t n) const
{
    const int fd = m_file.handle();
    if (fd < 0)
        return -1;
    auto* out = static_cast<char*>(buf);
    int64_t done = 0;
    while (done < n) {
        // pread takes its own position and leaves the file's alone, so reads from two threads do
        // not disturb each other. It may return less than asked, hence the loop.
        const ssize_t got = ::pread(fd, out + done, static_cast<size_t>(n - done),
                                    static_cast<off_t>(fileOffset + done));
        if (got < 0) {
            // A signal arriving before any byte was read is no failure; the same piece is asked
            // for again.
            if (errno == EINTR)
                continue;
            // An error discards the count of bytes already read in earlier rounds.
            return -1;
        }
        if (got == 0)
            break;   // the file was cut short since it was opened
        done += got;
    }
    return done;
}

} // namespace varnelta
