#pragma once
// The main program's export commands from the save dialog to the last message: the CSV button's
// CSVoutMain, the snapshot's SnapshotMain and the point-data menu item. The window keeps its own
// part around them (busy flag, graph timer stopped and restarted, the snapshot dialog shown first,
// SetTrigInfo before a snapshot); the files themselves are written by core/output.

#include "OutputResult.h"
#include "PointData.h"
#include "SnapshotCapture.h"
#include "UiServices.h"
#include "WaveCsv.h"

#include <QDateTime>

namespace varnelta {

// Shows the outcome of an export: on Written the completion message completionMsgId
// ("MSGI%.4d"; 0 shows none); Locked shows its msgId, MSGE0103 as a warning and any other as an
// error; WriteFailed (MSGE0905) and Refused (MSGE0907) show an error with the file and the reason,
// NoWaveform MSGE0906 (no completion message follows any of them); Cancelled, which only a
// declined replace of an existing file reaches, shows MSGI0902: nothing was written. A cancelled
// save dialog is not reported at all (the commands return before reporting).
void reportOutput(TMessageBoxes& boxes, const TOutputResult& result, int completionMsgId);

// CSVoutMain: the CSV save dialog (kind 2); with a chosen path the screen variant is written and
// reported, "MSGI0100" unless the FFT viewer's repeat trigger has a storage folder. A cancelled
// dialog writes and shows nothing (status Cancelled).
TOutputResult CSVoutMain(TMessageBoxes& boxes, const MsgLookup& lookup, const TWaveCsvInput& in,
                         bool repeatTriggerHasFolder,
                         const QDateTime& now = QDateTime::currentDateTime());

// SnapshotMain: the snapshot save dialog (kind 1); with a chosen path the pictures are captured
// (an existing companion picture only after a Yes to the question) and reported, "MSGI0101" on
// success.
TOutputResult SnapshotMain(TMessageBoxes& boxes, const MsgLookup& lookup, const TtblSubWChk& choice,
                           const TSnapshotWindows& windows,
                           const QDateTime& now = QDateTime::currentDateTime());

// mnuPointDetectorClick: the point-data save dialog (kind 6); with a chosen path the file is
// written and reported, "MSGI0105" on success. *chosenPath (when given) receives the name the
// user chose, for the window's own point-data name field.
TOutputResult PointDetectorExport(TMessageBoxes& boxes, const MsgLookup& lookup,
                                  const TPreTPARAM& param, std::span<const uint16_t> raw1,
                                  std::span<const uint16_t> raw2, bool waveReceived,
                                  QString* chosenPath = nullptr,
                                  const QDateTime& now = QDateTime::currentDateTime());

} // namespace varnelta
