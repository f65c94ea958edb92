/*
 * Checks how language file bytes become sections and entries, and how a raw value becomes a text
 * or an item list. The reader tests parse a byte string with FromBytes, or a file with Load, and
 * look at the result by name or by position. Positions matter as much as names, because a caller
 * can address entries by their index. The value tests call LangText and LangItems directly,
 * without a file.
 */
#include "LocaleTestUtil.h"
#include "locale/LangFile.h"

#include <gtest/gtest.h>

namespace {

// Gives a marker text instead of failing, so a failed comparison shows whether the section or the
// key was missing. Names pass through Latin-1, so a key outside it cannot be asked for here.
QString Val(const TLangFile& f, const char* sec, const char* key)
{
    const TLangSection* s = f.Section(QString::fromLatin1(sec));
    if (!s)
        return QStringLiteral("<no section>");
    return s->Value(QString::fromLatin1(key)).value_or(QStringLiteral("<no key>"));
}

}  // namespace

// The entry ahead of the first heading belongs to no section and is dropped, as are lines starting
// with ; or #. Blanks around key and value go too: "m = 3 " is read as key m with value 3. Index 2
// is the last of three entries, so 3 and -1 both give no value.
TEST(LangFileReader, KeepsSectionsAndKeysInFileOrder)
{
    const TLangFile f = TLangFile::FromBytes("; comment\n"
                                             "orphan=before any section\n"
                                             "[B]\n"
                                             "z=1\n"
                                             "a=2\n"
                                             "# another comment\n"
                                             "m = 3 \n"
                                             "[A]\n"
                                             "k=v\n");
    ASSERT_EQ(f.Sections().size(), 2u);
    EXPECT_EQ(f.Sections()[0].name, "B");
    EXPECT_EQ(f.Sections()[1].name, "A");
    const TLangSection* b = f.Section(u"B");
    ASSERT_TRUE(b);
    ASSERT_EQ(b->KeyCount(), 3);
    EXPECT_EQ(b->Entries()[0].key, "z");
    EXPECT_EQ(b->Entries()[1].key, "a");
    EXPECT_EQ(b->Entries()[2].key, "m");
    EXPECT_EQ(*b->ValueAt(2), "3");
    EXPECT_FALSE(b->ValueAt(3));
    EXPECT_FALSE(b->ValueAt(-1));
    EXPECT_FALSE(f.Section(u"b"));  // section names are compared as written
}

// Lines that the stock INI reader would split, cut or join differently from the format.
TEST(LangFileReader, LinesAreReadWholeAndLiterally)
{
    // Far longer than a usual line buffer, with a second equals sign at the end: neither the
    // length nor that sign may cut the value.
    const QByteArray longValue(5000, 'x');
    // The character takes three bytes in UTF-8, so a line cut at an arbitrary byte could split one
    // and spoil the text.
    const QByteArray longJapanese = QString(300, QChar(0x30C6)).toUtf8();  // 900 bytes
    const QByteArray longSection = "S" + QByteArray(80, 's');
    const TLangFile f = TLangFile::FromBytes(
        "[MSG]\n"
        "LONG=" + longValue + "=tail\n"
        "JP=" + longJapanese + "\n"
        "SEMI=Hello ; world ;\n"
        "COLON=a: b\n"
        "key:with:colons=value\n"
        "  INDENTED=leading blanks are not a continuation\n"
        "    continued text without equals sign\n"
        "EQ=a=b=c\n"
        "TAB=\tx\t\n"
        "=no key\n"
        "no equals sign\n"
        "[" + longSection + "]\n"
        "K=in long section\n"
        "[semi;colon]\n"
        "K=in semicolon section\n");
    EXPECT_EQ(Val(f, "MSG", "LONG"), QString::fromLatin1(longValue + "=tail"));
    EXPECT_EQ(Val(f, "MSG", "JP"), QString(300, QChar(0x30C6)));
    EXPECT_EQ(Val(f, "MSG", "SEMI"), "Hello ; world ;");
    EXPECT_EQ(Val(f, "MSG", "COLON"), "a: b");
    EXPECT_EQ(Val(f, "MSG", "key:with:colons"), "value");
    EXPECT_EQ(Val(f, "MSG", "INDENTED"), "leading blanks are not a continuation");
    EXPECT_EQ(Val(f, "MSG", "EQ"), "a=b=c");
    EXPECT_EQ(Val(f, "MSG", "TAB"), "x");
    const TLangSection* msg = f.Section(u"MSG");
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->KeyCount(), 8);  // the indented text and the line without key add nothing
    EXPECT_EQ(Val(f, QString::fromLatin1(longSection).toLatin1().constData(), "K"),
              "in long section");
    EXPECT_EQ(Val(f, "semi;colon", "K"), "in semicolon section");
}

// The two bytes of "K=" count towards the length, so a 190-byte line holds a 188-byte value. A
// reader that splits a line at some length in this range would give a third entry or a shortened
// value, and one that swallows the line end would lose NEXT.
TEST(LangFileReader, LinesAroundTheReaderBufferSize)
{
    for (int length = 190; length <= 210; ++length) {
        const QByteArray line = "K=" + QByteArray(length - 2, 'v');
        const TLangFile f = TLangFile::FromBytes("[S]\n" + line + "\nNEXT=n\n");
        const TLangSection* s = f.Section(u"S");
        ASSERT_TRUE(s) << length;
        EXPECT_EQ(s->KeyCount(), 2) << length;
        EXPECT_EQ(*s->Value(u"K"), QString(length - 2, u'v')) << length;
        EXPECT_EQ(*s->Value(u"NEXT"), "n") << length;
    }
}

// The same small section in different line ends and encodings; apart from the two cases with
// damaged bytes, the value has to come out identical.
TEST(LangFileReader, LineEndsAndEncodings)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString expected;  // value of [S] K
    };
    const QString text = QString::fromUtf8("Größe 測定");
    // Both arrays start with their byte order mark, which is what tells the two orders apart.
    QByteArray utf16le("\xFF\xFE", 2), utf16be("\xFE\xFF", 2);
    // Splits each UTF-16 unit into two bytes: "[" is 0x005B, stored as 5B 00 in little endian and
    // 00 5B in big endian.
    for (QChar c : QStringLiteral("[S]\r\nK=") + text + "\r\n") {
        const char16_t u = c.unicode();
        utf16le.append(char(u & 0xFF)).append(char(u >> 8));
        utf16be.append(char(u >> 8)).append(char(u & 0xFF));
    }
    // In the invalid case FF can never occur in UTF-8 and C3 lacks its second byte, so each turns
    // into one U+FFFD. The last case passes its length, 13, because the array would otherwise end
    // at the NUL; its literal is split before "c" so that the hex escape does not take that letter
    // in.
    const Case cases[] = {
        {"LF", "[S]\nK=" + text.toUtf8() + "\n", text},
        {"CRLF", "[S]\r\nK=" + text.toUtf8() + "\r\n", text},
        {"CR", "[S]\rK=" + text.toUtf8() + "\r", text},
        {"no final line end", "[S]\nK=" + text.toUtf8(), text},
        {"UTF-8 BOM", "\xEF\xBB\xBF[S]\nK=" + text.toUtf8(), text},
        {"UTF-16LE", utf16le, text},
        {"UTF-16BE", utf16be, text},
        {"invalid UTF-8", QByteArray("[S]\nK=a\xFF\xC3z\n"), QString::fromUtf8("a\uFFFD\uFFFDz")},
        {"NUL and control bytes", QByteArray("[S]\nK=a\0b\x01\x1B" "c\n", 13), "abc"},
    };
    for (const Case& c : cases) {
        const TLangFile f = TLangFile::FromBytes(c.bytes);
        EXPECT_EQ(Val(f, "S", "K"), c.expected) << c.what;
    }
}

// The second [S] adds to the first, giving A=1, B=2, A=3. Lookup by name finds the first A, but
// the repeated key still takes up a position, so index 2 gives 3 and the count is three. Key names
// are case-sensitive.
TEST(LangFileReader, RepeatedSectionsContinueAndFirstKeyWins)
{
    const TLangFile f = TLangFile::FromBytes("[S]\nA=1\n[T]\nX=x\n[S]\nB=2\nA=3\n");
    const TLangSection* s = f.Section(u"S");
    ASSERT_TRUE(s);
    EXPECT_EQ(f.Sections().size(), 2u);
    EXPECT_EQ(s->KeyCount(), 3);
    EXPECT_EQ(*s->Value(u"A"), "1");
    EXPECT_EQ(*s->ValueAt(2), "3");
    EXPECT_TRUE(s->HasKey(u"B"));
    EXPECT_FALSE(s->HasKey(u"a"));
}

TEST(LangFileReader, JunkAndEmptyInputGiveNoCrash)
{
    // None of these holds an entry of a section: no section at all. A valid section after
    // them is read as if they were not there.
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("\n\n\n"), QByteArray("["), QByteArray("[]\n=\n"),
          QByteArray("[S"), QByteArray(300000, '['), QByteArray(300000, '=')}) {
        SCOPED_TRACE(bytes.left(8).toStdString());
        EXPECT_TRUE(TLangFile::FromBytes(bytes).Sections().empty());
        // The added line break ends the junk line first, so the heading starts a line of its own.
        const TLangFile then = TLangFile::FromBytes(bytes + "\n[After]\nKey=value\n");
        ASSERT_EQ(then.Sections().size(), 1u);
        EXPECT_EQ(Val(then, "After", "Key"), "value");
    }
    // Bytes of every value, in a scrambled order: whatever they give, the section after them
    // keeps its own entry.
    QByteArray junk;
    // 7919 is odd, so its multiples run through the full 256 byte values before repeating.
    for (int i = 0; i < 70000; ++i)
        junk.append(char((i * 7919) % 256));
    const TLangFile f = TLangFile::FromBytes(junk + "\n[After]\nKey=value\n");
    // A heading without entries leaves no section behind, hence at least one key in each.
    for (const auto& s : f.Sections())
        EXPECT_GE(s.KeyCount(), 1);
    EXPECT_EQ(Val(f, "After", "Key"), "value");
}

// An empty path, a missing file and a folder each give an empty result rather than an error, so a
// caller can go on without a language file.
TEST(LangFileReader, LoadReadsRegularFilesOnly)
{
    TProgramFolder folder;
    EXPECT_TRUE(TLangFile::Load(QString()).IsEmpty());
    EXPECT_TRUE(TLangFile::Load(folder.Lang("missing")).IsEmpty());
    EXPECT_TRUE(TLangFile::Load(folder.Path() + "Lang").IsEmpty());
    folder.Language("X", "[S]\nK=v\n");
    EXPECT_EQ(Val(TLangFile::Load(folder.Lang("X")), "S", "K"), "v");
}

// Quotes go only if the text both starts and ends with one and these are two different characters;
// a lone quote stays. Blanks inside the pair are kept. The value "a","b" loses just its outer
// quotes and becomes a","b, which is why lists need LangItems instead.
TEST(LangFileValues, TextLosesOnePairOfQuotes)
{
    EXPECT_EQ(LangText("\" padded \""), " padded ");
    EXPECT_EQ(LangText("\"\""), "");
    EXPECT_EQ(LangText("\""), "\"");
    EXPECT_EQ(LangText("say \"hi\""), "say \"hi\"");
    EXPECT_EQ(LangText("\"a\",\"b\""), "a\",\"b");
    EXPECT_EQ(LangText("plain"), "plain");
}

// Commas split only outside quotes, and a doubled quote inside quotes stands for one. Blanks
// around an item go unless they are quoted. Empty items count, so "a," has two, yet an empty value
// has none. An open quote runs to the end of the value, and text after a closing quote is joined
// on.
TEST(LangFileValues, ItemLists)
{
    struct Case {
        const char* value;
        QStringList items;
    };
    const Case cases[] = {
        {"", {}},
        {"CH1,CH2", {"CH1", "CH2"}},
        {"\"INVISIBLE\",\"X ONLY\",\"Y ONLY\",\"BOTH\"", {"INVISIBLE", "X ONLY", "Y ONLY", "BOTH"}},
        {"X ONLY, Y ONLY ,BOTH", {"X ONLY", "Y ONLY", "BOTH"}},
        {"\"a,b\",c", {"a,b", "c"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"ms,,min,hour", {"ms", "", "min", "hour"}},
        {"a,", {"a", ""}},
        {",", {"", ""}},
        {"\"unterminated, still one", {"unterminated, still one"}},
        {"\"q\"tail,z", {"qtail", "z"}},
        {"\" spaced \" , x", {" spaced ", "x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LangItems(QString::fromUtf8(c.value)), c.items) << c.value;
}
