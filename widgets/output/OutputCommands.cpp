/*
 * Runs the three export commands, which share one shape: ask for a path, return Cancelled at once
 * if there is none, write the file, report the result and return it to the caller. The same
 * TMessageBoxes object opens the save dialog and shows the outcome, so a scripted UI service can
 * drive a whole command. reportOutput is where a status is turned into a message.
 */
#include "OutputCommands.h"

#include "FileDialogs.h"

#include <QDir>

namespace varnelta {

namespace {

constexpr int kMsgCsvDone = 100;
constexpr int kMsgSnapshotDone = 101;
constexpr int kMsgPointDataDone = 105;
constexpr int kMsgCsvLocked = 103;   // shown as a warning
constexpr int kMsgKeptNothingWritten = 902;  // MSGI: replacing declined, nothing written
constexpr int kMsgWriteFailed = 905;
constexpr int kMsgNoWaveform = 906;
constexpr int kMsgRefused = 907;

// The file concerned and the reason, each on a line of its own below the message.
QString fileAndReason(const TOutputResult& r)
{
    QString detail = QDir::toNativeSeparators(r.path);
    if (!r.error.isEmpty())
        detail += QLatin1Char('\n') + r.error;
    return detail;
}

// The save dialog of a kind; nullopt when the user cancels.
std::optional<QString> askPath(TMessageBoxes& boxes, const MsgLookup& lookup, int kind,
                               const QDateTime& now)
{
    return boxes.ui().fileDialog(SaveDlgBoxInit(kind, lookup, now));
}

// For a cancelled save dialog. The commands return this directly, because passing it to
// reportOutput would show the message for a declined replace.
TOutputResult cancelled()
{
    TOutputResult r;
    r.status = OutputStatus::Cancelled;
    return r;
}

} // namespace

void reportOutput(TMessageBoxes& boxes, const TOutputResult& r, int completionMsgId)
{
    // There is no default label, so a status added to OutputStatus later would show nothing until
    // it gets a case here.
    switch (r.status) {
    case OutputStatus::Written:
        // An id of 0 silences success only; the failures below are still shown.
        if (completionMsgId > 0)
            boxes.SendInfoMsg(completionMsgId);
        return;
    case OutputStatus::Locked:
        if (r.msgId == kMsgCsvLocked)
            boxes.SendAlertMsg(r.msgId);
        else
            boxes.SendErrMsg(r.msgId);
        return;
    case OutputStatus::NoWaveform:
        boxes.SendErrMsg(kMsgNoWaveform);
        return;
    case OutputStatus::Refused:
        boxes.SendErrMsg(kMsgRefused, fileAndReason(r));
        return;
    case OutputStatus::WriteFailed:
        boxes.SendErrMsg(kMsgWriteFailed, fileAndReason(r));
        return;
    case OutputStatus::Cancelled:
        // Only a declined replace gets here (a cancelled save dialog reports nothing).
        boxes.SendInfoMsg(kMsgKeptNothingWritten);
        return;
    }
}

TOutputResult CSVoutMain(TMessageBoxes& boxes, const MsgLookup& lookup, const TWaveCsvInput& in,
                         bool repeatTriggerHasFolder, const QDateTime& now)
{
    const std::optional<QString> path = askPath(boxes, lookup, kSaveCSV, now);
    if (!path)
        return cancelled();
    // The result is returned whether or not a message was shown, so the caller can still act on
    // its status.
    const TOutputResult r = WriteWaveCsv(*path, CsvVariant::Screen, in);
    // While the repeat trigger saves its own files no message interrupts it.
    reportOutput(boxes, r, repeatTriggerHasFolder ? 0 : kMsgCsvDone);
    return r;
}

TOutputResult SnapshotMain(TMessageBoxes& boxes, const MsgLookup& lookup, const TtblSubWChk& choice,
                           const TSnapshotWindows& windows, const QDateTime& now)
{
    const std::optional<QString> path = askPath(boxes, lookup, kSaveSnapshot, now);
    if (!path)
        return cancelled();
    // The replace question is asked during the capture, through the same boxes. A No comes back as
    // a Cancelled result and is reported, unlike a cancelled save dialog, which has already
    // returned above.
    const TOutputResult r =
        CaptureSnapshot(*path, choice, windows, confirmReplaceBy(boxes));
    reportOutput(boxes, r, kMsgSnapshotDone);
    return r;
}

TOutputResult PointDetectorExport(TMessageBoxes& boxes, const MsgLookup& lookup,
                                  const TPreTPARAM& param, std::span<const uint16_t> raw1,
                                  std::span<const uint16_t> raw2, bool waveReceived,
                                  QString* chosenPath, const QDateTime& now)
{
    const std::optional<QString> path = askPath(boxes, lookup, kSavePointData, now);
    if (!path)
        return cancelled();
    // Set before the file is written, so the caller gets the chosen name even if saving then
    // fails. After a cancelled dialog *chosenPath keeps its old value.
    if (chosenPath)
        *chosenPath = *path;
    const TOutputResult r = SavePointData(*path, param, raw1, raw2, waveReceived);
    reportOutput(boxes, r, kMsgPointDataDone);
    return r;
}

} // namespace varnelta
