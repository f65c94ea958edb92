// The language files shipped in lang/: English.lang gives back the built-in texts, Japanese.lang
// translates every key of it, and both fit the windows' control tables.
#include "LocaleTestUtil.h"
#include "locale/Relabel.h"
#include "locale/TLocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace {

// The macro has to expand to a string literal, because QStringLiteral builds the QString from it
// at compile time; without the definition this line does not compile.
const QString kLangDir = QStringLiteral(VARNELTA_LANG_SOURCE_DIR);

// Gives the raw bytes rather than a parsed file, so a caller can also check the encoding. A file
// that can't be opened is reported as a test failure, but the function still returns: readAll on
// the unopened file yields an empty array, and the caller goes on with that.
QByteArray ReadShipped(const QString& name)
{
    QFile f(kLangDir + u'/' + name + QStringLiteral(".lang"));
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing " << name.toStdString();
    return f.readAll();
}

// Ids whose built-in text differs between programs: a language file can hold only one of them.
std::set<QString> VariantIds()
{
    // Holds the text met first for an id. Comparing later entries with that one is enough: if two
    // texts of an id differ, at least one of them differs from the first.
    std::map<QString, QString> first;
    std::set<QString> variants;
    for (const TBuiltinMsg& b : TLocale::BuiltinTexts()) {
        const QString id = QString::fromLatin1(b.id);
        // emplace leaves an existing entry alone and returns its iterator, so it->second is still
        // the first text when fresh is false. For CAPT0003, "FFT viewer" meets "FFT Viewer" and
        // the id becomes a variant.
        const auto [it, fresh] = first.emplace(id, QString::fromUtf8(b.text));
        if (!fresh && it->second != QString::fromUtf8(b.text))
            variants.insert(id);
    }
    return variants;
}

}  // namespace

TEST(ShippedLanguageFiles, EnglishHoldsEveryBuiltinText)
{
    // Both sections are gathered in one set, so an id that stands in MSG and again in
    // MSG_HEADERINFO counts as a duplicate too.
    const TLangFile english = TLangFile::FromBytes(ReadShipped("English"));
    std::set<QString> inFile;
    for (const char* sec : {"MSG", "MSG_HEADERINFO"})
        if (const TLangSection* s = english.Section(QString::fromLatin1(sec)))
            for (const TLangEntry& e : s->Entries()) {
                EXPECT_TRUE(inFile.insert(e.key).second) << "twice: " << e.key.toStdString();
            }
    std::set<QString> builtin;
    for (const TBuiltinMsg& b : TLocale::BuiltinTexts())
        builtin.insert(QString::fromLatin1(b.id));
    // Comparing whole sets works in both directions: it finds a built-in id that the file lacks as
    // well as a file key that no program knows.
    EXPECT_EQ(inFile, builtin);
}

TEST(ShippedLanguageFiles, EnglishRoundTripsToTheBuiltinTexts)
{
    // Ids with differing texts are left out of the comparison below, since the one text in the
    // file can't match all the programs.
    const std::set<QString> variants = VariantIds();
    for (auto program : {TProgramKind::Main, TProgramKind::Analyzer, TProgramKind::PointDetector,
                         TProgramKind::Maintenance}) {
        SCOPED_TRACE(static_cast<int>(program));
        TProgramFolder folder;
        folder.Settings(TLocale::SettingsFileName(program).toUtf8(), "English");
        folder.Language("English", ReadShipped("English"));
        // This table never sees the language file and serves as the reference for the loaded one.
        // Both are built for the same program, so equal indexes mean equal ids.
        TLocale builtin(program);
        builtin.SetLangTable();
        TLocale loaded(program);
        loaded.SetLangTable();
        bool right = true;
        // Without this check the test could pass on nothing: if the file were not found, the
        // loaded table would still hold its built-in texts and the comparison would succeed.
        ASSERT_TRUE(loaded.GetLangFile(folder.Path(), &right).bExist);
        EXPECT_TRUE(right);
        // The loop uses one index for both tables, so their sizes must agree before it starts.
        ASSERT_EQ(loaded.gTblFastMsg.size(), builtin.gTblFastMsg.size());
        for (size_t i = 0; i < builtin.gTblFastMsg.size(); ++i) {
            const TFastMsg& b = builtin.gTblFastMsg[i];
            if (variants.count(b.ID))
                continue;
            EXPECT_EQ(loaded.gTblFastMsg[i].Msg, b.Msg) << b.ID.toStdString();
        }
    }
}

TEST(ShippedLanguageFiles, JapaneseTranslatesEveryKeyInTheSameOrder)
{
    const TLangFile english = TLangFile::FromBytes(ReadShipped("English"));
    // The raw bytes are kept because decoding hides their errors: fromUtf8 turns an invalid
    // sequence into U+FFFD, which the check below looks for.
    const QByteArray jaBytes = ReadShipped("Japanese");
    const TLangFile japanese = TLangFile::FromBytes(jaBytes);
    EXPECT_FALSE(QString::fromUtf8(jaBytes).contains(QChar::ReplacementCharacter));
    // An empty English file would let the loop run zero times, and the key comparisons would then
    // prove nothing.
    ASSERT_FALSE(english.IsEmpty());
    int translated = 0;
    for (const TLangSection& en : english.Sections()) {
        const TLangSection* ja = japanese.Section(en.name);
        ASSERT_TRUE(ja) << en.name.toStdString();
        // Equal counts are required first, because entries are paired by position and ja is read
        // with an index bounded by the English count.
        ASSERT_EQ(ja->KeyCount(), en.KeyCount()) << en.name.toStdString();
        for (int i = 0; i < en.KeyCount(); ++i) {
            const TLangEntry& e = en.Entries()[static_cast<size_t>(i)];
            const TLangEntry& j = ja->Entries()[static_cast<size_t>(i)];
            EXPECT_EQ(j.key, e.key) << en.name.toStdString();
            EXPECT_FALSE(LangText(j.value).isEmpty()) << e.key.toStdString();
            // The prefix also matches MSG_HEADERINFO, so both message sections are exempt from the
            // length check.
            if (!en.name.startsWith(u"MSG")) {  // window sections: lists keep their length
                EXPECT_EQ(LangItems(j.value).size(), LangItems(e.value).size())
                    << e.key.toStdString();
            }
            // The comparison adds 1 for a value that differs from the English one and 0 for an
            // equal one. Equal values are allowed singly; the total of at least 201 catches a
            // Japanese file that is largely a copy.
            translated += j.value != e.value;
        }
    }
    EXPECT_GT(translated, 200);
}

// The project's own ids (MSGI0900-MSGI0999, MSGE0900-MSGE0999) are in both shipped files: the
// English file with the built-in text, the Japanese file with a Japanese text that keeps the
// same %1, %2 places.
TEST(ShippedLanguageFiles, ProjectIdsAreInBothFiles)
{
    const TLangFile english = TLangFile::FromBytes(ReadShipped("English"));
    const TLangFile japanese = TLangFile::FromBytes(ReadShipped("Japanese"));
    const TLangSection* en = english.Section(u"MSG");
    const TLangSection* ja = japanese.Section(u"MSG");
    ASSERT_TRUE(en && ja);
    // Collects each % that is followed by a digit, with that digit: "%2 of %1" gives {"%1", "%2"}.
    // As a set it ignores order and repetition, so a translation may rearrange its places. In
    // "100%" the bounds test stops the read past the end, and nothing is recorded.
    const auto places = [](const QString& text) {
        std::set<QString> found;
        for (qsizetype i = text.indexOf(u'%'); i >= 0; i = text.indexOf(u'%', i + 1))
            if (i + 1 < text.size() && text.at(i + 1).isDigit())
                found.insert(text.mid(i, 2));
        return found;
    };
    // Filled while the loop runs over the built-in list. The loop can't notice an id that has
    // vanished from that list, so the fixed ids at the end are looked up here.
    std::set<QString> own;
    for (const TBuiltinMsg& b : TLocale::BuiltinTexts()) {
        const QString id = QString::fromLatin1(b.id);
        if (!(id.startsWith(u"MSGI09") || id.startsWith(u"MSGE09")))
            continue;
        own.insert(id);
        SCOPED_TRACE(b.id);
        const QString text = QString::fromUtf8(b.text);
        const std::optional<QString> e = en->Value(id);
        const std::optional<QString> j = ja->Value(id);
        ASSERT_TRUE(e.has_value());
        ASSERT_TRUE(j.has_value());
        // If programs had different texts for one of these ids, this would fail for one of them,
        // because the file holds a single text. These ids therefore need the same text in each
        // program that has them.
        EXPECT_EQ(LangText(*e), text);
        const QString jText = LangText(*j);
        // A button caption that Japanese programs write in Latin letters too.
        const bool sameInBoth = text == QStringLiteral("OK");
        if (!sameInBoth) {
            EXPECT_NE(jText, text);
            // Kana and the common ideographs lie above U+3000, so a single such character is
            // enough to show that the text is not just altered Latin text.
            EXPECT_TRUE(std::any_of(jText.begin(), jText.end(), [](QChar c) { return c.unicode() >= 0x3000; }))
                << jText.toStdString();
        }
        EXPECT_EQ(places(jText), places(text)) << jText.toStdString();
    }
    // The block holds the texts that this system adds: messages of the data logger and the
    // pre-trigger read-out, the snapshot, the output and print reports, the PDF file, the
    // maintenance tool's unknown answer, the language dialog and the details of a recovered recording.
    for (const char* id : {"MSGI0900", "MSGI0901", "MSGI0902", "MSGI0903", "MSGI0904", "MSGE0900", "MSGE0901",
                           "MSGE0902", "MSGE0903", "MSGE0904", "MSGE0905", "MSGE0906", "MSGE0907", "MSGE0908",
                           "MSGE0909", "MSGE0910", "MSGE0911", "MSGE0912", "MSGE0913", "MSGE0914",
                           "MSGI0968"})
        EXPECT_TRUE(own.count(QString::fromLatin1(id))) << id;
}

TEST(ShippedLanguageFiles, FitTheWindowTables)
{
    for (const char* lang : {"English", "Japanese"}) {
        SCOPED_TRACE(lang);
        const TLangFile f = TLangFile::FromBytes(ReadShipped(QString::fromLatin1(lang)));
        // A missing section gives -1, which can't be mistaken for a section with no keys and fails
        // each check below.
        const auto count = [&](const char* sec) {
            const TLangSection* s = f.Section(QString::fromLatin1(sec));
            return s ? s->KeyCount() : -1;
        };
        EXPECT_EQ(count("MAIN_MEAS_TAB"), 12);
        EXPECT_EQ(count("MAIN_INFO_TAB"), 12);
        EXPECT_EQ(count("FFT_FORM"), 5);
        EXPECT_EQ(count("PRTPREVIEW_FORM"), 6);
        EXPECT_EQ(count("SNAPSHOT_FORM"), 7);
        EXPECT_GE(count("MAIN_SENSOR"), 7);

        // every program's menu sequence ends on its language menu
        const char* const mainMenu[] = {
            "mnuMode", "mnuOscillo", "mnuLogger", "mnuPrint", "mnuPrtNormal", "mnuPrtInverse",
            "mnuPreT", "mnuPointDetector", "mnuExit", "mnuDisp", "mnuDispCh1", "mnuDispCh2",
            "mnuDispBoth", "mnuAutoM", "mnuAMNone", "mnuAMCH1", "mnuAMCH2", "mnuAMBoth",
            "mnuCalcW", "mnuCalcNone", "mnuFFT", "mnuXY", "mnuSpectro", "mnuReset", "mnuOfs",
            "mnuOfsResetCH1", "mnuOfsResetCH2", "mnuResetAll", "mnuLang"};
        const char* const analyzerMenu[] = {
            "menuDataFile", "menuFileOpen", "mnuPrint", "mnuExit", "mnuPrtNormal",
            "mnuPrtInverse", "mnuCSV", "menuWavDisp", "mnuDispCh1", "mnuDispCh2", "mnuDispBoth",
            "menuAutoMeasure", "mnuAMNone", "mnuAMCh1", "mnuAMCh2", "mnuAMBoth", "menuWavCalc",
            "mnuWCNone", "mnuFFT1", "mnuXY1", "mnuLang", "menuRepeatAnalysis"};
        const QString language = LangText(*f.Section(u"MAIN_MENU")->Value(u"MNUL0001"));
        const QString analysis = LangText(*f.Section(u"MAIN_MENU")->Value(u"MNUK0001"));
        TFakeControls m;
        // The controls are added under the names that the relabelling looks up, and their captions
        // are read back by the same names.
        for (const char* n : mainMenu)
            m.Add(n, TCtrlKind::MenuItem);
        relabel::SetLangMenu(m, f, TProgramKind::Main);
        EXPECT_EQ(m.Caption("mnuLang"), language);
        EXPECT_EQ(m.Caption("mnuResetAll"),
                  LangText(*f.Section(u"MAIN_MENU")->Value(u"MNUR0005")));
        for (auto program : {TProgramKind::Analyzer, TProgramKind::PointDetector}) {
            // New controls for each program keep captions set in the first pass from satisfying
            // the checks of the second.
            TFakeControls a;
            for (const char* n : analyzerMenu)
                a.Add(n, TCtrlKind::MenuItem);
            relabel::SetLangMenu(a, f, program);
            EXPECT_EQ(a.Caption("mnuXY1"), LangText(*f.Section(u"MAIN_MENU")->Value(u"MNUC0004")));
            EXPECT_EQ(a.Caption("mnuLang"), language);
            // The repeat-analysis entry gets its text for the point detector alone. For the
            // Analyzer the control must still show "old", the caption it had before relabelling.
            EXPECT_EQ(a.Caption("menuRepeatAnalysis"),
                      program == TProgramKind::PointDetector ? analysis : QStringLiteral("old"));
        }
    }
}
