#include "OutputCommands.h"

#include "FileDialogs.h"

#include <QDir>

namespace varnelta {

namespace {

constexpr int kMsgCsvDone = 100;
constexpr int kMsgSnapshotDone = 101;
constexpr int kMsgPointDataDone = 105;
constexpr int kMsgCsvLocked = 103;   // shown as a warning

// The save dialog of a kind; nullopt when the user cancels.
std::optional<QString> askPath(TMessageBoxes& boxes, const MsgLookup& lookup, int kind,
                               const QDateTime& now)
{
    return boxes.ui().fileDialog(SaveDlgBoxInit(kind, lookup, now));
}

TOutputResult cancelled()
{
    TOutputResult r;
    r.status = OutputStatus::Cancelled;
    return r;
}

} // namespace

void reportOutput(TMessageBoxes& boxes, const TOutputResult& r, int completionMsgId)
{
    switch (r.status) {
    case OutputStatus::Written:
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
    case OutputStatus::Refused:
    case OutputStatus::WriteFailed:
        boxes.ui().message(MsgIcon::Error, boxes.caption(),
                           QDir::toNativeSeparators(r.path) + QLatin1Char('\n') + r.error,
                           MsgButtons::Ok, MsgAnswer::Ok);
        return;
    case OutputStatus::Cancelled:
        return;
    }
}

TOutputResult CSVoutMain(TMessageBoxes& boxes, const MsgLookup& lookup, const TWaveCsvInput& in,
                         bool repeatTriggerHasFolder, const QDateTime& now)
{
    const std::optional<QString> path = askPath(boxes, lookup, kSaveCSV, now);
    if (!path)
        return cancelled();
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
    const TOutputResult r =
        CaptureSnapshot(*path, choice, windows, confirmReplaceBy(boxes.ui(), boxes.caption()));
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
    if (chosenPath)
        *chosenPath = *path;
    const TOutputResult r = SavePointData(*path, param, raw1, raw2, waveReceived);
    reportOutput(boxes, r, kMsgPointDataDone);
    return r;
}

} // namespace varnelta
