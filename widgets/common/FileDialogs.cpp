/*
 * Turns a dialog kind number into a filled-in description of a file dialog; no dialog is opened
 * here. Both entry functions set the mode and its safety flag, then pass the text ids of the kind
 * to one shared helper. That helper asks the caller's lookup for each text and falls back to a
 * built-in English one.
 */
#include "FileDialogs.h"

namespace varnelta {

namespace {

// Built-in texts, used when no lookup is given or it has no text for the id.
QString fallbackText(const QString& id)
{
    // Ids missing from this table give an empty string, so a new kind needs its filter and title
    // added here to have a text without a lookup.
    static const struct {
        const char* id;
        const char* text;
    } kTexts[] = {
        {"DLGF0001", "data file|*.dat"},
        {"DLGF0002", "export file|*.osc"},
        {"DLGF0003", "JPEG file|*.jpg"},
        {"DLGF0004", "csv file|*.csv"},
        {"DLGF0005", "pre-trigger data file|*.dat"},
        {"DLGF0006", "point detector data file|*.rep"},
        {"DLGT0001", "Select file"},
        {"DLGT0002", "Select file"},
        {"DLGT0003", "Save file"},
        {"DLGT0004", "Save file"},
        {"DLGT0005", "Save file"},
        {"DLGT0006", "Export configuration"},
    };
    for (const auto& t : kTexts)
        if (id == QLatin1String(t.id))
            return QString::fromLatin1(t.text);
    return {};
}

// An empty lookup is never called, and an empty answer counts as no text, so both end at the
// built-in table.
QString textOf(const MsgLookup& lookup, const QString& id)
{
    QString t = lookup ? lookup(id) : QString();
    return t.isEmpty() ? fallbackText(id) : t;
}

// The only place that sets the configured flag, so a kind without a case in the switches below
// keeps the flag's initial value.
void configure(FileDialogSpec& s, const MsgLookup& lookup, const char* filterId, const char* titleId,
               const char* ext)
{
    s.configured = true;
    s.filter = textOf(lookup, QString::fromLatin1(filterId));
    s.title = textOf(lookup, QString::fromLatin1(titleId));
    s.defaultExt = QString::fromLatin1(ext);
}

} // namespace

QString proposedFileName(const QDateTime& now)
{
    // "HH" is the 24-hour form and "mm" the minutes, while "MM" is the month: 14:07:09 ends the
    // name in "140709". Fixed widths make names sort by time.
    return now.toString(QStringLiteral("yyyyMMddHHmmss"));
}

FileDialogSpec OpenDlgBoxInit(int iKind, const MsgLookup& lookup)
{
    FileDialogSpec s;
    s.mode = FileDialogSpec::Mode::Open;
    s.kind = iKind;
    s.mustExist = true;
    switch (iKind) {
    case 1:
        configure(s, lookup, "DLGF0001", "DLGT0001", "");
        break;
    case 2:
        configure(s, lookup, "DLGF0002", "DLGT0002", "");
        break;
    default:
        break;
    }
    return s;
}

FileDialogSpec SaveDlgBoxInit(int iKind, const MsgLookup& lookup, const QDateTime& now)
{
    FileDialogSpec s;
    s.mode = FileDialogSpec::Mode::Save;
    s.kind = iKind;
    s.confirmOverwrite = true;
    switch (iKind) {
    case 1:
        configure(s, lookup, "DLGF0003", "DLGT0003", "jpg");   // the pictures are JPEG files
        break;
    case 2:
        configure(s, lookup, "DLGF0004", "DLGT0004", "csv");
        break;
    case 3:
        configure(s, lookup, "DLGF0001", "DLGT0005", "dat");
        break;
    case 4:
        configure(s, lookup, "DLGF0002", "DLGT0006", "osc");
        break;
    case 5:
        configure(s, lookup, "DLGF0005", "DLGT0005", "ptr");
        break;
    case 6:
        configure(s, lookup, "DLGF0006", "DLGT0005", "rep");
        break;
    default:
        // Returns before a name is proposed, so an unknown kind carries no file name.
        return s;
    }
    s.fileName = proposedFileName(now);
    return s;
}

} // namespace varnelta
