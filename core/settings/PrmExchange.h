#pragma once
// Export and import of the settings (btnExpClick / btnImpClick without the window): which file
// test, which write or read, and which message the window then shows. The window does the rest
// (busy flag, graph timer, file dialogs, StoreWindowLayout before an export, refreshing the
// oscilloscope after an import).

#include "PrmFile.h"

namespace varnelta {

// A message for the window's message boxes: kind selects SendInfoMsg (Info, "MSGI%.4d"),
// SendErrMsg (Error, "MSGE%.4d"), SendAlertMsg (Alert, "MSGE%.4d") or SendInfoAlertMsg.
struct PrmMessage {
    enum class Kind { None, Info, Error, Alert, InfoAlert };
    Kind kind = Kind::None;
    int id = 0;
    QString detail;  // the system's reason when a write or read failed, for the message text
    bool operator==(const PrmMessage&) const = default;
};

// Export to a file the user chose: held by another program -> Alert 102, nothing written;
// written -> Info 102 ("Export completion"); a failed write -> Error 102 with the reason
// (the previous contents of the file stay).
PrmMessage exportPrmFile(const QString& file, const TPrmRecord& rec);

// Result of an import: 0 applied (message Info 103, "Import completion"; the window refreshes
// and requests the acquisition and trigger commands), 1 damaged file (message Error 104; lines
// before the bad one stay applied), 105 the file is held by another program or cannot be read
// (message Error 105, nothing applied). The language line is never imported.
struct PrmImportResult {
    int result = 1;
    PrmMessage message;
};
PrmImportResult importPrmFile(const QString& file, TPrmRecord& rec, const PrmReadOptions& opt);

// At a connected close: held by another program -> Alert 5 and nothing written; a failed write
// -> Alert 5 with the reason (the previous settings file stays whole); else no message.
PrmMessage savePrmFileAtExit(const QString& path, const TPrmRecord& rec);

} // namespace varnelta
