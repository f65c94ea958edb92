// The named message ids: each names an id of the built-in table and of every shipped language
// file, no id has two names, and a name's parts are its code's group and digits.
#include "locale/LangFile.h"
#include "locale/MsgIds.h"
#include "locale/TLocale.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <map>
#include <set>

namespace {

// The macro has to expand to a quoted path, as QStringLiteral takes nothing else; without it the
// test does not compile.
const QString kLangDir = QStringLiteral(VARNELTA_LANG_SOURCE_DIR);

}  // namespace

TEST(NamedMsgIds, EveryNameHasABuiltinText)
{
    // The check runs one way: a built-in id without a name is no failure.
    std::set<QString> builtin;
    for (const TBuiltinMsg& b : TLocale::BuiltinTexts())
        builtin.insert(QString::fromLatin1(b.id));
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_GT(std::size(MsgIds::kAll), 100u);
    for (const TMsgId id : MsgIds::kAll)
        EXPECT_TRUE(builtin.count(id.toString())) << id.code;
}

TEST(NamedMsgIds, EveryNameIsInEveryShippedLanguageFile)
{
    const QStringList files = QDir(kLangDir).entryList({QStringLiteral("*.lang")}, QDir::Files);
    // Stops here if the folder is wrong, since an empty file list would pass unnoticed.
    ASSERT_GE(files.size(), 2);  // English and Japanese at least
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile f(kLangDir + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const TLangFile file = TLangFile::FromBytes(f.readAll());
        const TLangSection* msg = file.Section(u"MSG");
        ASSERT_TRUE(msg);
        // Asks for presence alone, so an entry with an empty text passes.
        for (const TMsgId id : MsgIds::kAll)
            EXPECT_TRUE(msg->Value(id.toString()).has_value()) << id.code;
    }
}

TEST(NamedMsgIds, NoIdHasTwoNames)
{
    std::set<QString> seen;
    // insert() reports false in second when the id is already in the set, which is the sign of a
    // second name.
    for (const TMsgId id : MsgIds::kAll)
        EXPECT_TRUE(seen.insert(id.toString()).second) << id.code;
}

// Leading zeros drop out of the number: MSGE0005 gives group E and number 5, MSGI0000 gives 0.
TEST(NamedMsgIds, GroupAndNumberAreTheCodesParts)
{
    struct Case {
        TMsgId id;
        const char* code;
        char group;
        int number;
    };
    const Case cases[] = {
        {MsgIds::SearchFoundNoTrigger, "MSGI0705", 'I', 705},
        {MsgIds::SettingsHeldAtExit, "MSGE0005", 'E', 5},
        {MsgIds::LoadingConfiguration, "MSGI0000", 'I', 0},
        {MsgIds::PdfNotWritten, "MSGE0908", 'E', 908},
        {MsgIds::AdjustFailed, "MSGE0500", 'E', 500},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.id.code, c.code);
        EXPECT_EQ(c.id.group(), c.group) << c.code;
        EXPECT_EQ(c.id.number(), c.number) << c.code;
        EXPECT_EQ(c.id.toString(), QString::fromLatin1(c.code));
        EXPECT_TRUE(QString::fromLatin1(c.code) == c.id);
        EXPECT_FALSE(QStringLiteral("MSGI0001") == c.id);
    }
    // Evaluated while compiling, so number() and group() have to stay constexpr.
    static_assert(MsgIds::RecordingCutShort.number() == 960);
    static_assert(MsgIds::RecordingCutShort.group() == 'E');
}

TEST(NamedMsgIds, TheTableLooksANameUpAsItsCode)
{
    TLocale locale(TProgramKind::Analyzer);
    locale.SetLangTable();
    EXPECT_EQ(locale.LookupMsg(MsgIds::SearchFoundNoTrigger), QStringLiteral("The trigger retrieval ended"));
    // Compares two lookups rather than a fixed text, so rewording the message does not break the
    // test.
    EXPECT_EQ(locale.LookupMsg(MsgIds::RecordingCutShort), locale.LookupMsg("MSGE0960"));
}
