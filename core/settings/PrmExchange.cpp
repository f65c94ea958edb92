#include "PrmExchange.h"

#include "FileLock.h"

namespace varnelta {

PrmMessage exportPrmFile(const QString& file, const TPrmRecord& rec)
{
    if (chkFileLock(file, 1))
        return {PrmMessage::Kind::Alert, 102, {}};
    QString error;
    if (!WritePrmFile(file, rec, &error))
        return {PrmMessage::Kind::Error, 102, error};
    return {PrmMessage::Kind::Info, 102, {}};
}

PrmImportResult importPrmFile(const QString& file, TPrmRecord& rec, const PrmReadOptions& opt)
{
    PrmImportResult r;
    if (chkFileReadLock(file)) {
        r.result = 105;
        r.message = {PrmMessage::Kind::Error, 105, {}};
        return r;
    }
    const PrmLoadResult load = LoadPrmFile(file, 1, rec, opt);
    if (!load.prmFRight) {
        r.result = 1;
        r.message = {PrmMessage::Kind::Error, load.errMsg, {}};
        return r;
    }
    r.result = 0;
    r.message = {PrmMessage::Kind::Info, 103, {}};
    return r;
}

PrmMessage savePrmFileAtExit(const QString& path, const TPrmRecord& rec)
{
    if (chkFileLock(path, 1))
        return {PrmMessage::Kind::Alert, 5, {}};
    QString error;
    if (!WritePrmFile(path, rec, &error))
        return {PrmMessage::Kind::Alert, 5, error};
    return {};
}

} // namespace varnelta
