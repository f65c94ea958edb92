// Feeds arbitrary bytes as a file on disk to the main program's import of settings and to its
// read of "PRM.vqz" at start-up, and checks what must hold for every input: an import is applied
// or refused as damaged with its message, never touches the language, leaves every checked line
// within its range (also the lines applied before a bad one) and EXT2 only to the super-user; what
// was imported exports and imports again to the same record; the start-up read agrees with the
// import on what is damaged, deletes a damaged file and keeps a sound one, and takes its language
// from the first line.
#include "FuzzInput.h"
#include "PrmExchange.h"
#include "ScratchFiles.h"

#include <QByteArray>

#include <cstdint>

using namespace varnelta;
using fuzzinput::require;

namespace {

struct Setup {
    fuzzscratch::ScratchDir dir;
    fuzzscratch::ScratchFile file{dir.file("import.osc")};
    QString exported = dir.qfile("exported.osc");
    TPrmRecord defaults;   // built once: a record's defaults are parsed from their texts
    TPrmRecord start = [] {
        TPrmRecord r;
        r.m_LocaleKind = QStringLiteral("Marker");
        return r;
    }();
};


void requireInRange(const TPrmRecord& rec, bool superUser)
{
    for (int line = 1; line < kPrmLineCount; ++line) {
        const TPrmRange& range = tblPrmRange[static_cast<size_t>(line)];
        const int32_t v = prmField(rec, line);
        require(range.flag != 0 || (v >= range.min && v <= range.max));
    }
    if (!superUser)
        for (const int line : {15, 77, 89})
            require(prmField(rec, line) != 3);
}

} // namespace

VARNELTA_FUZZ_SETUP(Setup)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup& s = fuzzinput::setup<Setup>();
    const QByteArray bytes = s.file.takeInput(data, size);
    const PrmReadOptions opt{.superUser = (size & 1) != 0};

    TPrmRecord rec = s.start;
    const PrmImportResult imp = importPrmFile(s.file.qpath(), rec, opt);
    require(imp.result == 0 || imp.result == 1);
    require(imp.message == (imp.result == 0 ? PrmMessage{PrmMessage::Kind::Info, 103, {}}
                                              : PrmMessage{PrmMessage::Kind::Error, 104, {}}));
    require(rec.m_LocaleKind == s.start.m_LocaleKind);
    requireInRange(rec, opt.superUser);

    if (imp.result == 0) {
        require(exportPrmFile(s.exported, rec) == (PrmMessage{PrmMessage::Kind::Info, 102, {}}));
        require(fuzzscratch::readWhole(s.exported.toStdString()).startsWith("Marker\r\n"));
        TPrmRecord again = s.start;
        require(importPrmFile(s.exported, again, opt).result == 0);
        require(again == rec);
    }

    // The same bytes as the settings file at start-up.
    TPrmRecord boot = s.defaults;
    const PrmLoadResult load = LoadPrmFile(s.file.qpath(), 0, boot, opt);
    require(load.fileFound && load.prmFRight == (imp.result == 0));
    requireInRange(boot, opt.superUser);
    if (!load.prmFRight) {
        require(load.errMsg == 101 && load.deleted && !fuzzscratch::exists(s.file.path()));
        return 0;
    }
    require(fuzzscratch::exists(s.file.path()));
    qsizetype end = 0;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    require(boot.m_LocaleKind == QString::fromUtf8(bytes.left(end)));
    return 0;
}
