#pragma once
// The file dialogs of the main program, by kind: filter and title texts come from the message
// table (DLGF / DLGT ids), the initial folder is "./" and filter 1 is selected.
//
// Open kinds: 1 data file (not used), 2 export file (import).
// Save kinds: 1 JPEG snapshot, 2 CSV output, 3 logger data file, 4 export, 5 pre-trigger data
// file, 6 point-data file. Any other kind gives an unconfigured dialog (configured == false).
// Save dialogs propose the local time "yyyymmddhhnnss" as the file name.

#include "UiServices.h"

#include <QDateTime>

namespace varnelta {

// Dialog kinds by name.
enum OpenDialogKind { kOpenDataFile = 1, kOpenExportFile = 2 };
enum SaveDialogKind { kSaveSnapshot = 1, kSaveCSV = 2, kSaveLoggerData = 3, kSaveExport = 4, kSavePreTrigData = 5,
                      kSavePointData = 6 };

FileDialogSpec OpenDlgBoxInit(int iKind, const MsgLookup& lookup);
FileDialogSpec SaveDlgBoxInit(int iKind, const MsgLookup& lookup,
                              const QDateTime& now = QDateTime::currentDateTime());

// The file name a save dialog proposes: local time as "yyyymmddhhnnss" (year, month, day,
// hour, minute, second).
QString proposedFileName(const QDateTime& now = QDateTime::currentDateTime());

} // namespace varnelta
