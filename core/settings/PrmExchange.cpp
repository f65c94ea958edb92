#include "PrmExchange.h"

#include "FileLock.h"
#include "locale/MsgIds.h"

namespace varnelta {

namespace {

// Tests the lock of path (creating it when missing), then writes the record. The message for a
// file another program holds, for a failed write (a file that cannot even be opened or created
// is a failed write too, with the system's reason), or done (Kind::None when nothing is to be
// said).
PrmMessage writeUnlessHeld(const QString& path, const TPrmRecord& rec, PrmMessage held, PrmMessage failed,
                           PrmMessage done)
{
    switch (fileLockState(path, 1, &failed.detail)) {
    case FileLockState::Held:
        return held;
    case FileLockState::OpenFailed:
        return failed;
    case FileLockState::Free:
        break;
    }
    if (!WritePrmFile(path, rec, &failed.detail))
        return failed;
    return done;
}

} // namespace

PrmMessage exportPrmFile(const QString& file, const TPrmRecord& rec)
{
    return writeUnlessHeld(file, rec, {PrmMessage::Kind::Alert, MsgIds::SettingsExportFileHeld.number(), {}},
                           {PrmMessage::Kind::Error, MsgIds::SettingsExportFileHeld.number(), {}},
                           {PrmMessage::Kind::Info, MsgIds::SettingsExported.number(), {}});
}

PrmImportResult importPrmFile(const QString& file, TPrmRecord& rec, const PrmReadOptions& opt)
{
    PrmImportResult r;
    if (chkFileReadLock(file)) {
        r.result = 105;
        r.message = {PrmMessage::Kind::Error, MsgIds::SettingsImportFileHeld.number(), {}};
        return r;
    }
    const PrmLoadResult load = LoadPrmFile(file, 1, rec, opt);
    if (!load.prmFRight) {
        r.result = 1;
        r.message = {PrmMessage::Kind::Error, load.errMsg, {}};
        return r;
    }
    r.result = 0;
    r.message = {PrmMessage::Kind::Info, MsgIds::SettingsImported.number(), {}};
    return r;
}

PrmMessage savePrmFileAtExit(const QString& path, const TPrmRecord& rec)
{
    return writeUnlessHeld(path, rec, {PrmMessage::Kind::Alert, MsgIds::SettingsHeldAtExit.number(), {}},
                           {PrmMessage::Kind::Alert, MsgIds::SettingsHeldAtExit.number(), {}}, {});
}

} // namespace varnelta
