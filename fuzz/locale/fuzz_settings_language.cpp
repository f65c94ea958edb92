// Feeds arbitrary bytes as every program's settings file ("PRM.vqz", "param.vqz", "paramPD.vqz",
// the maintenance tool's "PRMMainte.vqz") in a program folder to the read of its language at
// start-up, and checks what must hold for every input: the file is never taken as held, a
// language file is read only when the first line names one in the folder's "Lang" (whose texts
// then replace the built-in ones), and anything else falls back to English with the built-in
// texts.
#include "FuzzInput.h"
#include "ScratchFiles.h"
#include "locale/TLocale.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using fuzzinput::require;

namespace {

constexpr std::array<TProgramKind, 4> kPrograms = {TProgramKind::Main, TProgramKind::Analyzer,
                                                   TProgramKind::PointDetector, TProgramKind::Maintenance};
// The two languages of the folder and the text each gives the message every program has.
constexpr std::array<const char*, 2> kLanguages = {"English", "Deutsch"};
const char* const kProbeId = "MSGE0001";

struct Setup {
    fuzzscratch::ScratchDir dir;
    fuzzscratch::ScratchFile settings{dir.file("PRM.vqz")};
    std::array<std::vector<TFastMsg>, 4> builtin;
    std::array<QString, 4> builtinProbe;
    // One message table per program, kept between inputs; put back to the built-in texts after
    // an input that read a language file.
    std::array<TLocale, 4> locales{TLocale(TProgramKind::Main), TLocale(TProgramKind::Analyzer),
                                   TLocale(TProgramKind::PointDetector), TLocale(TProgramKind::Maintenance)};

    Setup()
    {
        // One file under every program's name.
        for (const char* name : {"param.vqz", "paramPD.vqz", "PRMMainte.vqz"})
            require(::link(settings.path().c_str(), dir.file(name).c_str()) == 0);
        require(::mkdir(dir.file("Lang").c_str(), 0755) == 0);
        for (const char* lang : kLanguages) {
            fuzzscratch::ScratchFile f(dir.file("Lang/") + lang + ".lang");
            f.rewrite(QByteArray("[MSG]\r\n") + kProbeId + "=text of " + lang + "\r\n");
        }
        for (size_t p = 0; p < kPrograms.size(); ++p) {
            TLocale& t = locales[p];
            t.SetLangTable();
            builtin[p] = t.gTblFastMsg;
            builtinProbe[p] = t.LookupMsg(kProbeId);
            require(!builtinProbe[p].isEmpty());
        }
    }
};


// The first line of the bytes (after UTF-8 byte-order marks) is exactly name.
bool firstLineIs(const QByteArray& bytes, const QByteArray& name)
{
    QByteArray text = bytes;
    while (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    if (!text.startsWith(name))
        return false;
    return text.size() == name.size() || text[name.size()] == '\r' || text[name.size()] == '\n';
}

} // namespace

VARNELTA_FUZZ_SETUP(Setup)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup& s = fuzzinput::setup<Setup>();
    const QByteArray bytes = s.settings.takeInput(data, size);
    const QString folder = QString::fromStdString(s.dir.path());

    for (size_t p = 0; p < kPrograms.size(); ++p) {
        TLocale& locale = s.locales[p];
        bool right = true;
        const TParamFiles r = locale.GetLangFile(folder, &right);
        require(right);
        require(locale.gTblFastMsg.size() == s.builtin[p].size());
        if (!r.bExist) {
            require(r.path.isEmpty() && r.LocaleKind == QLatin1String("English"));
            require(locale.LookupMsg(kProbeId) == s.builtinProbe[p]);
            continue;
        }
        bool named = false;
        for (const char* lang : kLanguages) {
            if (r.LocaleKind != QLatin1String(lang))
                continue;
            named = true;
            require(firstLineIs(bytes, lang));
            require(r.path == folder + QStringLiteral("/Lang/") + r.LocaleKind + QStringLiteral(".lang"));
            require(locale.LookupMsg(kProbeId) == QStringLiteral("text of ") + r.LocaleKind);
        }
        require(named);
        locale.gTblFastMsg = s.builtin[p];
    }
    return 0;
}
