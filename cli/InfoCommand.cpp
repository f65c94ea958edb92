/*
 * Describes a recorded file as text lines. The first two bytes choose one of three readers; its
 * open either gives the parameters, which are turned into lines, or a message number and a failed
 * field, which refusal() turns into one sentence. TInfoResult carries either the lines or the
 * error, so the command prints nothing on stdout for a file it cannot read. The pre-trigger and
 * point data readers share one parameter type and therefore the same line builder. No unit session
 * is opened, so the command does not need the lock.
 */
#include "InfoCommand.h"

#include "CommandLine.h"
#include "DlFile.h"
#include "LoggerSettings.h"
#include "OsFile.h"
#include "PtFile.h"
#include "RecordedFileKind.h"
#include "RecordingExport.h"
#include "locale/TLocale.h"

#include <QFile>

#include <cstdio>

namespace varnelta::cli {

const char* const kInfoUsage =
    "Usage: varnelta info FILE\n"
    "Prints the header of a recorded file (logger data \"DL\", pre-trigger data \"PT\", point data \"OS\")\n"
    "as 'field: value' lines, and its sample count. A damaged header gives an error naming the field.\n";

namespace {

// The numbers in a header index these lists, so the order of the names matters: coupling 1 is AC,
// edge 2 is both. Inserting a name in the middle would relabel existing recordings.
const QStringList kChannels{QStringLiteral("CH1"), QStringLiteral("CH2"), QStringLiteral("EXT"), QStringLiteral("EXT2")};
const QStringList kEdges{QStringLiteral("rise"), QStringLiteral("fall"), QStringLiteral("both")};
const QStringList kCoupling{QStringLiteral("DC"), QStringLiteral("AC")};
const QStringList kProbes{QStringLiteral("1:1"), QStringLiteral("10:1"), QStringLiteral("100:1")};
const QStringList kPatterns{QStringLiteral("no trigger"), QStringLiteral("start trigger"),
                            QStringLiteral("stop trigger"), QStringLiteral("start and stop trigger")};

// Keeps the raw number beside its name, and value() covers numbers outside the list: with
// kCoupling, 1 gives "1 (AC)" and 5 gives "5 (?)".
QString named(const QStringList& names, int v)
{
    return QStringLiteral("%1 (%2)").arg(v).arg(names.value(v, QStringLiteral("?")));
}

// None gives an empty string, which makes refusal() leave out the field part. The switch has no
// default, so a compiler can warn when a new DlField has no name here.
QString dlFieldName(DlField f)
{
    switch (f) {
    case DlField::SampleTime: return QStringLiteral("sampling index");
    case DlField::MesTime: return QStringLiteral("measurement time");
    case DlField::MesUnit: return QStringLiteral("measurement time unit");
    case DlField::VRange1: return QStringLiteral("CH1 range");
    case DlField::VRange2: return QStringLiteral("CH2 range");
    case DlField::Offset1: return QStringLiteral("CH1 offset");
    case DlField::Offset2: return QStringLiteral("CH2 offset");
    case DlField::TrigSetting: return QStringLiteral("logging pattern");
    case DlField::TrigStartEdge: return QStringLiteral("start trigger edge");
    case DlField::TrigStartCh: return QStringLiteral("start trigger channel");
    case DlField::TrigEndEdge: return QStringLiteral("stop trigger edge");
    case DlField::TrigEndCh: return QStringLiteral("stop trigger channel");
    case DlField::Ch1Coupling: return QStringLiteral("CH1 coupling");
    case DlField::Ch2Coupling: return QStringLiteral("CH2 coupling");
    case DlField::Probe1: return QStringLiteral("CH1 probe");
    case DlField::Probe2: return QStringLiteral("CH2 probe");
    case DlField::EndStatus: return QStringLiteral("end status");
    case DlField::None: break;
    }
    return QString();
}

// Names the failed field for both pre-trigger and point data files. MesTime is reported as a
// sample count here, unlike in logger files, where it is a measurement time.
QString ptFieldName(PtField f)
{
    switch (f) {
    case PtField::SampleTime: return QStringLiteral("sampling index");
    case PtField::MesTime: return QStringLiteral("sample count");
    case PtField::VRange1: return QStringLiteral("CH1 range");
    case PtField::VRange2: return QStringLiteral("CH2 range");
    case PtField::Offset1: return QStringLiteral("CH1 offset");
    case PtField::Offset2: return QStringLiteral("CH2 offset");
    case PtField::TrigCh: return QStringLiteral("trigger channel");
    case PtField::TrigEdge: return QStringLiteral("trigger edge");
    case PtField::Ch1Coupling: return QStringLiteral("CH1 coupling");
    case PtField::Ch2Coupling: return QStringLiteral("CH2 coupling");
    case PtField::Probe1: return QStringLiteral("CH1 probe");
    case PtField::Probe2: return QStringLiteral("CH2 probe");
    case PtField::None: break;
    }
    return QString();
}

// The caller adds the kind line before and the sample count after, as those differ between the two
// file kinds. The period is derived from the sampling index and printed with up to six significant
// digits.
void addPreTriggerFields(QStringList& out, const TPreTPARAM& p)
{
    out << QStringLiteral("sampling index: %1").arg(p.SampleTime)
        << QStringLiteral("sample period: %1 us").arg(ptSamplePeriodUs(p.SampleTime), 0, 'g', 6)
        << QStringLiteral("ch1 range: %1").arg(p.VRangeIdx[0]) << QStringLiteral("ch2 range: %1").arg(p.VRangeIdx[1])
        << QStringLiteral("ch1 offset: %1").arg(p.Offset[0]) << QStringLiteral("ch2 offset: %1").arg(p.Offset[1])
        << QStringLiteral("trigger channel: %1").arg(named(kChannels, p.TrigCh))
        << QStringLiteral("trigger edge: %1").arg(named(kEdges, p.TrigEdge))
        << QStringLiteral("ch1 coupling: %1").arg(named(kCoupling, p.Ch1Coupling))
        << QStringLiteral("ch2 coupling: %1").arg(named(kCoupling, p.Ch2Coupling))
        << QStringLiteral("ch1 probe: %1").arg(named(kProbes, p.ProbeIdx[0]))
        << QStringLiteral("ch2 probe: %1").arg(named(kProbes, p.ProbeIdx[1]));
}

// What a count means per channel, as the exported files state it (the probe sensor).
void addScaleLines(QStringList& out, const QString& path)
{
    // Opens the file a second time, now as the analyzer does, because the scale is computed from a
    // TAnalyzerRecording. If that is refused the lines are simply left out and the rest of the
    // description still stands.
    TAnalyzerRecording rec;
    if (rec.open(path).msgId != 0)
        return;
    for (int ch = 0; ch < 2; ++ch) {
        // The 0 is the sensor, the same default the export uses. Channels count from 0 here and
        // from 1 in the text.
        const TExportChannelScale s = exportChannelScale(rec, 0, ch);
        out << QStringLiteral("ch%1 volts per count: %2 %3")
                   .arg(ch + 1)
                   .arg(QString::fromLatin1(exportNumberText(s.perCount)), QLatin1String(s.unit))
            << QStringLiteral("ch%1 zero level: %2").arg(ch + 1).arg(s.zero);
    }
}

}  // namespace

// The refusal of a reader as a sentence: the message table's text, the field when one failed.
QString refusal(const TLocale& table, int msgId, const QString& field)
{
    // An id without a text in the table is shown itself, so the user never gets an empty reason.
    // That matters to describeRecordedFile as well, since an empty error there means success.
    QString text = table.LookupMsg(QStringView(MsgId("MSGE", msgId)));
    if (text.isEmpty())
        text = MsgId("MSGE", msgId);
    if (!field.isEmpty())
        text += QStringLiteral(" (header field: %1)").arg(field);
    return text;
}

TInfoResult describeRecordedFile(const QString& path, const TLocale& table)
{
    TInfoResult r;
    QByteArray kind;
    {
        // The block closes this handle before a reader opens the same path. A missing file is
        // reported at once; one that exists but cannot be opened leaves kind empty, and the reader
        // chosen below meets the problem again.
        QFile f(path);
        if (!f.exists()) {
            r.error = refusal(table, kDlMsgNotFound, QString());
            return r;
        }
        if (f.open(QIODevice::ReadOnly))
            kind = f.read(2);
    }
    const RecordedFileKind fileKind = recordedFileKindOf(kind);
    if (fileKind == RecordedFileKind::PreTrigger) {
        PtReader reader;
        const PtOpenResult o = reader.open(path);
        // Zero means the file was opened; any other number is a message id. The parameters are
        // read only after this check.
        if (o.msgId != 0) {
            r.error = refusal(table, o.msgId, ptFieldName(o.failedField));
            return r;
        }
        r.lines << QStringLiteral("kind: PT (pre-trigger data)");
        addPreTriggerFields(r.lines, reader.param());
        r.lines << QStringLiteral("samples per channel: %1").arg(reader.pairCount());
        // Closed first, because addScaleLines opens the path again by itself.
        reader.close();
        addScaleLines(r.lines, path);
        return r;
    }
    if (fileKind == RecordedFileKind::PointData) {
        OsReader reader;
        const OsOpenResult o = reader.open(path);
        if (o.msgId != 0) {
            r.error = refusal(table, o.msgId, ptFieldName(o.failedField));
            return r;
        }
        r.lines << QStringLiteral("kind: OS (point data)");
        addPreTriggerFields(r.lines, reader.param());
        // The data length covers both channels, so a length of 2000 is 1000 samples for each.
        // Point data gets no scale lines.
        r.lines << QStringLiteral("samples per channel: %1").arg(reader.dataLength() / 2);
        return r;
    }
    // Whatever is neither pre-trigger nor point data ends up here, so a file of an unknown kind is
    // judged by the logger reader's open and gets its message.
    DlReader reader;
    const DlOpenResult o = reader.open(path);
    if (o.msgId != 0) {
        r.error = refusal(table, o.msgId, dlFieldName(o.failedField));
        return r;
    }
    // A reference into the reader, so the lines below are all built before close().
    const ZELK72PARAM& p = reader.param();
    const TLogSampEntry& s = logSamp(p.SampleTime);
    // Unit code 9 replaces the time and its unit by a fixed text. The trigger lines look names up
    // without a "?", so an unknown channel or edge leaves a gap, and trimmed() removes blanks left
    // at the end. Channel 0 with edge 1 reads "CH1 fall" and then the level; with all three parts
    // empty only "start trigger:" remains.
    r.lines << QStringLiteral("kind: DL (logger data)")
            << QStringLiteral("sampling index: %1 (%2, %3)")
                   .arg(p.SampleTime)
                   .arg(QLatin1String(s.interval), QLatin1String(s.rateText))
            << (p.MesUnitCode == 9 ? QStringLiteral("measurement time: none (stop trigger)")
                                   : QStringLiteral("measurement time: %1%2").arg(p.MesTime).arg(p.MesUnit))
            << QStringLiteral("ch1 range: %1").arg(p.VRange[0]) << QStringLiteral("ch2 range: %1").arg(p.VRange[1])
            << QStringLiteral("ch1 offset: %1").arg(p.Offset[0]) << QStringLiteral("ch2 offset: %1").arg(p.Offset[1])
            << QStringLiteral("pattern: %1").arg(named(kPatterns, p.TrigSetting))
            << QStringLiteral("start trigger: %1 %2 %3")
                   .arg(kChannels.value(p.TrigStartCh), kEdges.value(p.TrigStartEdge), p.TrigStartLevel)
                   .trimmed()
            << QStringLiteral("stop trigger: %1 %2 %3")
                   .arg(kChannels.value(p.TrigEndCh), kEdges.value(p.TrigEndEdge), p.TrigEndLevel)
                   .trimmed()
            << QStringLiteral("ch1 coupling: %1").arg(named(kCoupling, p.Ch1Coupling))
            << QStringLiteral("ch2 coupling: %1").arg(named(kCoupling, p.Ch2Coupling))
            << QStringLiteral("ch1 probe: %1").arg(named(kProbes, p.Probe[0]))
            << QStringLiteral("ch2 probe: %1").arg(named(kProbes, p.Probe[1]))
            << QStringLiteral("end status: %1").arg(QString::fromLatin1(p.strMesStop))
            << QStringLiteral("samples per channel: %1").arg(reader.pairCount());
    reader.close();
    addScaleLines(r.lines, path);
    return r;
}

// Ends with 0 after printing the description or the help, 2 for a wrong command line and 1 for a
// file that cannot be described.
int runInfoCommand(const QStringList& args)
{
    const TParsedArgs a = parseArgs(args, {}, {QStringLiteral("help")});
    if (a.has(QStringLiteral("help"))) {
        std::fputs(kInfoUsage, stdout);
        return 0;
    }
    // One test serves both mistakes; a parse error takes precedence over the count of operands,
    // which means little once parsing has failed.
    if (!a.error.isEmpty() || a.operands.size() != 1) {
        std::fprintf(stderr, "varnelta: %s\nTry 'varnelta info --help'.\n",
                     (a.error.isEmpty() ? QStringLiteral("give exactly one FILE") : a.error).toLocal8Bit().constData());
        return 2;
    }
    TLocale locale(TProgramKind::Analyzer);
    locale.SetLangTable();
    // The locale is prepared first because the description takes its refusal texts from it.
    const TInfoResult r = describeRecordedFile(a.operands[0], locale);
    if (!r.error.isEmpty()) {
        std::fprintf(stderr, "varnelta: %s: %s\n", a.operands[0].toLocal8Bit().constData(),
                     r.error.toLocal8Bit().constData());
        return 1;
    }
    // Printed only after the error check, so a script reading stdout sees either a whole
    // description or nothing.
    std::printf("file: %s\n", a.operands[0].toLocal8Bit().constData());
    // The lines go out as UTF-8, while the path above uses the local encoding, the one in which a
    // terminal user typed it.
    for (const QString& l : r.lines)
        std::printf("%s\n", l.toUtf8().constData());
    return 0;
}

}  // namespace varnelta::cli
