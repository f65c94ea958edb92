/*
 * Keeps the message texts of one program and overlays them with those of the language file that
 * the settings file names. SetLangTable builds a table with a slot for each possible id, then
 * copies the ids that have a built-in text into the compact list that lookups scan. GetLangFile
 * overwrites texts in that list but adds no ids, so SetLangTable has to run first. LookupMsg hands
 * out references into the list, which hold until the list is rebuilt or cleared.
 */
#include "locale/TLocale.h"

#include "AppPath.h"
#include "FileLock.h"
#include "locale/LangFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <filesystem>
#include <system_error>

namespace {

struct TGroup {
    const char* prefix;
    int slotCount;
};

// Groups in the order in which they occupy the fixed table.
constexpr TGroup kGroups[] = {
    {"MSGI", 1000}, {"MSGE", 1000}, {"CAPT", 10}, {"DLGF", 10}, {"DLGT", 10},
    {"MHIS", 10},   {"MHIC", 10},   {"MHIE", 10}, {"CAPK", 10},  // CAPK: Point Detector only
};

// CAPK is left out by stopping one group short, so it has to stay the last entry of kGroups.
int GroupCount(TProgramKind program)
{
    const int all = static_cast<int>(std::size(kGroups));
    return program == TProgramKind::PointDetector ? all : all - 1;
}

// Slot of an id in the fixed table, -1 when the id cannot exist in this program.
int SlotOf(const char* id, TProgramKind program)
{
    // The offset grows by the size of each group passed over, so "CAPT0003" skips MSGI and MSGE
    // and lands in slot 1000 + 1000 + 3 = 2003.
    int offset = 0;
    for (int g = 0; g < GroupCount(program); ++g) {
        const TGroup& group = kGroups[g];
        if (qstrncmp(id, group.prefix, 4) == 0) {
            const QByteArray digits = QByteArray(id + 4);
            bool ok = false;
            const int n = digits.toInt(&ok);
            // Four digits are required and the number must fit the group: "MSGI12" is too short,
            // and "CAPT0010" is past the ten slots 0 to 9.
            if (!ok || digits.size() != 4 || n < 0 || n >= group.slotCount)
                return -1;
            return offset + n;
        }
        offset += group.slotCount;
    }
    return -1;
}

const QString& EmptyText()
{
    static const QString empty;
    return empty;
}

QString WithSeparator(const QString& folder)
{
    if (folder.isEmpty())
        return QStringLiteral("./");
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool IsRegularFile(const QString& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(QFile::encodeName(path).toStdString(), ec);
}

// First line of the settings file: the language name (UTF-8, or a single-byte text).
QString FirstLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray line = f.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    QStringDecoder utf8(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8(line);
    // Asked after the assignment above, which is what runs the conversion. A lone byte E9 is not
    // valid UTF-8, for instance, and is read as a Latin-1 letter; being stateless, the decoder
    // also reports a sequence cut off at the end.
    if (utf8.hasError())
        name = QString::fromLatin1(line);
    return name;
}

}  // namespace

TLocale::TLocale(TProgramKind program) : m_Program(program) {}

TLocale::~TLocale() = default;

int TLocale::SlotCount() const
{
    int n = 0;
    for (int g = 0; g < GroupCount(m_Program); ++g)
        n += kGroups[g].slotCount;
    return n;
}

unsigned TLocale::ProgramMarker(TProgramKind program)
{
    switch (program) {
    case TProgramKind::Main: return TBuiltinMsg::kM;
    case TProgramKind::Analyzer: return TBuiltinMsg::kA;
    case TProgramKind::PointDetector: return TBuiltinMsg::kP;
    case TProgramKind::Maintenance: return TBuiltinMsg::kU;
    }
    return 0;
}

void TLocale::SetLangTable()
{
    gTBLMESSAGE.clear();
    gTBLMESSAGE.reserve(static_cast<size_t>(SlotCount()));
    // Same group order and sizes as in SlotOf, so the slot of an id is its index here. The -1
    // marks an id without a built-in text, 0 one that has it.
    for (int g = 0; g < GroupCount(m_Program); ++g)
        for (int n = 0; n < kGroups[g].slotCount; ++n)
            gTBLMESSAGE.push_back({MsgId(kGroups[g].prefix, n), QString(), -1});
    m_iDefNum = 0;

    const unsigned marker = ProgramMarker(m_Program);
    for (const TBuiltinMsg& b : BuiltinTexts()) {
        if (!(b.programs & marker))
            continue;
        const int slot = SlotOf(b.id, m_Program);
        if (slot < 0)
            continue;
        TLangMsg& m = gTBLMESSAGE[static_cast<size_t>(slot)];
        if (m.iDefined != 0)
            ++m_iDefNum;  // an id is counted once even if the list named it twice
        m.Msg = QString::fromUtf8(b.text);
        m.iDefined = 0;
    }

    // The list is rebuilt from the built-in texts, so replacements from an earlier language file
    // are gone afterwards.
    gTblFastMsg.clear();
    gTblFastMsg.reserve(static_cast<size_t>(m_iDefNum));
    for (const TLangMsg& m : gTBLMESSAGE)
        if (m.iDefined == 0)
            gTblFastMsg.push_back({m.ID, m.Msg});
}

void TLocale::ClearTable()
{
    gTblFastMsg.clear();
}

const QString& TLocale::LookupMsg(QStringView id) const
{
    for (const TFastMsg& m : gTblFastMsg)
        if (m.ID == id)
            return m.Msg;
    return EmptyText();
}

const QString& TLocale::LookupMsg(const char* id) const
{
    // The temporary string need only last for the scan, since the returned reference points into
    // the list or at the static empty text.
    return LookupMsg(QString::fromLatin1(id ? id : ""));
}

const QString& TLocale::LookupMsg(TMsgId id) const
{
    return LookupMsg(QStringView(id.toString()));
}

void TLocale::ReplaceFromSection(const TLangSection& section)
{
    // Only ids with a built-in text can be replaced; keys are compared as written.
    QHash<QString, size_t> slot;
    // Maps ids to positions, which stay valid because the loop below changes texts but never the
    // size of the list.
    for (size_t i = 0; i < gTblFastMsg.size(); ++i)
        slot.insert(gTblFastMsg[i].ID, i);
    for (const TLangEntry& e : section.Entries()) {
        const auto it = slot.constFind(e.key);
        // The text is fetched by key, not taken from the entry, so a key listed twice stores the
        // same text both times.
        if (it != slot.constEnd())
            gTblFastMsg[*it].Msg = LangText(section.Value(e.key).value_or(QString()));
    }
}

void TLocale::ReplaceTexts(const TLangFile& file)
{
    if (const TLangSection* msg = file.Section(u"MSG"))
        ReplaceFromSection(*msg);
    // Applied after MSG, so for an id present in both sections the header text stays.
    if (m_Program == TProgramKind::Analyzer || m_Program == TProgramKind::PointDetector)
        if (const TLangSection* header = file.Section(u"MSG_HEADERINFO"))
            ReplaceFromSection(*header);
}

// Every return before the replacement leaves the texts as they were. *pbPrmFRight is only ever set
// to false, on a refusal, so the caller has to preset it; a missing settings file or an unknown
// language gives English without touching it.
TParamFiles TLocale::GetLangFile(const QString& appPath, bool* pbPrmFRight)
{
    const TParamFiles english{QString(), false, QStringLiteral("English")};
    const bool analyzer =
        m_Program == TProgramKind::Analyzer || m_Program == TProgramKind::PointDetector;
    auto refuse = [&](bool emptyResult) {
        if (pbPrmFRight)
            *pbPrmFRight = false;
        return emptyResult ? TParamFiles{} : english;
    };

    const QString folder = WithSeparator(appPath);
    const QString settings = folder + SettingsFileName(m_Program);
    if (!QFileInfo::exists(settings))
        return english;
    // another program holds it, or it cannot be opened for reading and writing
    if (!IsRegularFile(settings) || varnelta::chkFileLock(settings, 0))
        return refuse(m_Program == TProgramKind::Maintenance);

    const QString name = FirstLine(settings);
    if (name.isEmpty())
        return english;
    const QString path = LangFilePath(folder, name);
    if (path.isEmpty() || !IsRegularFile(path))
        return english;  // the next save writes "English"
    // a language file only has to be readable (an installed one may be read-only)
    if (analyzer && varnelta::chkFileReadLock(path))
        return refuse(false);

    ReplaceTexts(TLangFile::Load(path));
    return {path, true, name};
}

QString TLocale::SettingsFileName(TProgramKind program)
{
    switch (program) {
    case TProgramKind::Main: return QStringLiteral("PRM.vqz");
    case TProgramKind::Analyzer: return QStringLiteral("param.vqz");
    case TProgramKind::PointDetector: return QStringLiteral("paramPD.vqz");
    case TProgramKind::Maintenance: return QStringLiteral("PRMMainte.vqz");
    }
    return {};
}

QString TLocale::LangFilePath(const QString& appPath, const QString& name)
{
    // The name comes from a file the user can edit: it must stay a file name inside Lang/.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return {};
    return LangFolder(appPath) + name + QStringLiteral(".lang");
}

QString TLocale::LangFolder(const QString& appPath)
{
    // applicationDirPath needs an application object, so without one the given folder is the sole
    // candidate.
    if (!QCoreApplication::instance())
        return WithSeparator(appPath) + QStringLiteral("Lang/");
    return LangFolder(appPath, QCoreApplication::applicationDirPath());
}

QString TLocale::LangFolder(const QString& appPath, const QString& exeDir)
{
    const QString own = WithSeparator(appPath) + QStringLiteral("Lang/");
    if (QFileInfo(own).isDir())
        return own;
    // A program folder given with --home, or the per-user folder of an installed program, may
    // hold only the settings: the language files next to the program (build tree) or those of
    // its installation serve it then.
    const QString beside = WithSeparator(exeDir) + QStringLiteral("Lang/");
    if (QFileInfo(beside).isDir())
        return beside;
    const QString data = varnelta::installedDataDir(exeDir);
    if (!data.isEmpty() && QFileInfo(data + QStringLiteral("Lang/")).isDir())
        return data + QStringLiteral("Lang/");
    // No candidate exists; callers still get a path, and their own file checks find nothing there.
    return own;
}

QStringList TLocale::LangNames(const QString& appPath)
{
    const QDir dir(LangFolder(appPath));
    QStringList names;
    const auto files = dir.entryList({QStringLiteral("*.lang")},
                                     QDir::Files | QDir::CaseSensitive, QDir::Name);
    for (const QString& file : files) {
        const QString name = file.chopped(5);
        // Leaves out names that GetLangFile would refuse later, such as one with a backslash where
        // the file system permits it.
        if (!LangFilePath(appPath, name).isEmpty())
            names << name;
    }
    return names;
}

// Pads to the four digits SlotOf insists on: MsgId("MSGE", 12) gives "MSGE0012".
QString MsgId(const char* prefix, int number)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(number, 4, 10, QChar(u'0'));
}
