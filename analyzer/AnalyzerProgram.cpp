/*
 * Supplies the fixed records that tell the two analyzer programs apart and builds the open dialog
 * from such a record. Each record is a function-local static, built at the first call and shared
 * by reference afterwards.
 */
#include "AnalyzerProgram.h"

#include "FileDialogs.h"

namespace varnelta::analyzer {

const TAnalyzerProgram& dataAnalyzerProgram()
{
    // The values are positional and must keep the field order of TAnalyzerProgram; most are
    // strings, so a swap would compile unnoticed.
    static const TAnalyzerProgram prog{
        TProgramKind::Analyzer,
        QStringLiteral("VARNELTA Waveform Analyzer"),
        QStringLiteral("VARNELTA Data Analyzer"),
        QStringLiteral("CAPT0007"),
        QStringLiteral("CAPT0008"),
        QStringLiteral("DLGF0001"),
        {QStringLiteral("*.ptr")},
        QStringLiteral("DLGT0001"),
        QStringLiteral("dat"),
        SettingsProgram::Analyzer,
        QStringLiteral("param.vqz"),
        QStringLiteral("ex_param.vqz"),
        QStringLiteral("VARNELTA"),
    };
    return prog;
}

const TAnalyzerProgram& pointDetectorProgram()
{
    static const TAnalyzerProgram prog{
        TProgramKind::PointDetector,
        QStringLiteral("VARNELTA Point Detector"),
        QStringLiteral("VARNELTA Point Detector"),
        QStringLiteral("CAPK0001"),
        QStringLiteral("CAPK0001"),
        QStringLiteral("DLGF0006"),
        {},
        QStringLiteral("DLGT0001"),
        QStringLiteral("rep"),
        SettingsProgram::PointDetector,
        QStringLiteral("paramPD.vqz"),
        QStringLiteral("ex_paramPD.vqz"),
        QStringLiteral("VARNELTA - Point Detector"),
    };
    return prog;
}

FileDialogSpec analyzerOpenDialog(const TAnalyzerProgram& prog, const MsgLookup& lookup)
{
    // The main program's open dialog of kind 1 carries the data-file texts (DLGF0001, DLGT0001).
    FileDialogSpec s = OpenDlgBoxInit(kOpenDataFile, lookup);
    // Only a program with other text ids replaces the dialog's texts, as the Point Detector does
    // with DLGF0006. Without a lookup, or when it finds an empty text, the text from
    // OpenDlgBoxInit stays.
    if (prog.openFilterId != QLatin1String("DLGF0001") || prog.openTitleId != QLatin1String("DLGT0001")) {
        const QString f = lookup ? lookup(prog.openFilterId) : QString();
        const QString t = lookup ? lookup(prog.openTitleId) : QString();
        if (!f.isEmpty()) s.filter = f;
        if (!t.isEmpty()) s.title = t;
    }
    // "data file|*.dat" -> "data file|*.dat;*.ptr": the first filter lists every kind the program reads.
    QStringList parts = s.filter.split(QLatin1Char('|'));
    // Descriptions and patterns alternate, so parts[1] is the first filter's pattern list; later
    // filters stay as they are. A text without a bar has no pattern part and is left alone, and a
    // pattern already listed is not added twice.
    if (parts.size() >= 2) {
        for (const QString& p : prog.extraPatterns)
            if (!parts[1].split(QLatin1Char(';')).contains(p)) parts[1] += QLatin1Char(';') + p;
        s.filter = parts.join(QLatin1Char('|'));
    }
    s.filterIndex = 1;
    s.initialDir = QStringLiteral("./");
    s.mustExist = false;  // a missing file is the window's own message (MsgIds::RecordingNotFound)
    return s;
}

}  // namespace varnelta::analyzer
