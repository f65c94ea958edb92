/*
 * Checks how TLocale builds its message table for each of four programs and how a language file
 * then changes it. SetLangTable fills the table with built-in texts, GetLangFile takes a language
 * name from the first line of the program's settings file and lays that file's texts over the
 * table, and LookupMsg reads the result. SetLangTable therefore comes before the other two. The
 * fixture tests write settings and language files into a temporary program folder, and some of
 * them lock a file to see how each program reacts. The last tests cover the list of languages and
 * the choice of the Lang folder.
 */
#include "LocaleTestUtil.h"
#include "locale/TLocale.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <set>

namespace {

// Each call gives a table with built-in texts only, so loops that make a new one per case carry
// nothing over from an earlier language file.
std::unique_ptr<TLocale> MakeBuilt(TProgramKind program)
{
    auto t = std::make_unique<TLocale>(program);
    t->SetLangTable();
    return t;
}

// Holds an exclusive lock on a file for its lifetime, as another program holding it open would.
class THeldFile {
public:
    // The file must exist already, as open is called without O_CREAT. flock ties the lock to this
    // open file description, so another open of the same file conflicts with it even inside this
    // process; that is why one test process can play both programs. LOCK_NB makes a lock that is
    // already taken a test failure instead of a hang.
    explicit THeldFile(const QString& path)
        : m_Fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC))
    {
        if (m_Fd < 0 || ::flock(m_Fd, LOCK_EX | LOCK_NB) != 0)
            ADD_FAILURE() << "cannot hold " << path.toStdString();
    }
    ~THeldFile()
    {
        // Closing the descriptor also releases the lock, so a file is free again once the holder
        // leaves its scope.
        if (m_Fd >= 0)
            ::close(m_Fd);
    }

private:
    int m_Fd;
};

// slotCount counts all numbered places of a table, filled or not; defined counts those that have a
// built-in text in that program.
struct TProgramCase {
    TProgramKind program;
    int slotCount;
    int defined;
};

}  // namespace

TEST(LocaleTable, SlotsAndDefinedTextsPerProgram)
{
    // The message list's texts of each program, then the program's own ids of the 0900 blocks
    // (main program: 5 MSGI, 14 MSGE; analyzers: 2 MSGI, 8 MSGE; maintenance tool: 2 MSGE; the
    // Data Analyzer's export and recovery: 19 MSGI, 10 MSGE; the main program's live view of a
    // logger run: 5 MSGI, 1 MSGE).
    const TProgramCase cases[] = {{TProgramKind::Main, 2060, 135 + 19 + 6},
                                  {TProgramKind::Analyzer, 2060, 133 + 10 + 29},
                                  {TProgramKind::PointDetector, 2070, 136 + 10},
                                  {TProgramKind::Maintenance, 2060, 132 + 2}};
    // The slots are 1000 MSGI, 1000 MSGE and 60 for the smaller groups, 2060 together; the point
    // detector adds ten CAPK slots. MSGE0015 is thus slot 1000 + 15 = 1015. The defined counts
    // come to 160 for the main program, 172 for the Analyzer, 146 for the point detector and 134
    // for the maintenance tool.
    for (const auto& c : cases) {
        auto t = MakeBuilt(c.program);
        SCOPED_TRACE(static_cast<int>(c.program));
        // Has to stop the test on a mismatch, since the checks below index fixed slots up to 2059.
        ASSERT_EQ(static_cast<int>(t->gTBLMESSAGE.size()), c.slotCount);
        EXPECT_EQ(t->m_iDefNum, c.defined);
        ASSERT_EQ(static_cast<int>(t->gTblFastMsg.size()), c.defined);
        // group order, "%.4d" numbering
        EXPECT_EQ(t->gTBLMESSAGE[0].ID, "MSGI0000");
        EXPECT_EQ(t->gTBLMESSAGE[999].ID, "MSGI0999");
        EXPECT_EQ(t->gTBLMESSAGE[1000].ID, "MSGE0000");
        EXPECT_EQ(t->gTBLMESSAGE[2000].ID, "CAPT0000");
        EXPECT_EQ(t->gTBLMESSAGE[2059].ID, "MHIE0009");
        if (c.slotCount == 2070) {
            EXPECT_EQ(t->gTBLMESSAGE[2069].ID, "CAPK0009");
        }
        // the lookup table holds the defined slots in slot order
        size_t fast = 0;
        // The flag reads the other way round from its name: 0 marks a slot with a text and -1 an
        // unused one. The cursor moves on for defined slots alone, so the lookup table must list
        // them without gaps and in the same order.
        for (const TLangMsg& m : t->gTBLMESSAGE) {
            if (m.iDefined != 0) {
                EXPECT_EQ(m.iDefined, -1);
                EXPECT_TRUE(m.Msg.isEmpty());
                continue;
            }
            ASSERT_LT(fast, t->gTblFastMsg.size());
            EXPECT_EQ(t->gTblFastMsg[fast].ID, m.ID);
            EXPECT_EQ(t->gTblFastMsg[fast].Msg, m.Msg);
            ++fast;
        }
    }
}

TEST(LocaleTable, TextsDifferBetweenPrograms)
{
    // One id with the text expected from each of the four programs. The comparison is exact, so
    // CAPT0003 tells "FFT viewer" from the maintenance tool's "FFT Viewer".
    struct Row {
        const char* id;
        const char* main;
        const char* analyzer;
        const char* detector;
        const char* maintenance;
    };
    const Row rows[] = {
        {"MSGI0150", "RUN", "RUN", "RUN", "RUN"},
        {"MSGI0105", "Point detector data was output", "", "", ""},
        {"MSGI0503", "", "", "", "The automatic offset adjustment was finished"},
        {"MSGI0705", "The trigger retrieval ended", "The trigger retrieval ended",
         "The trigger retrieval ended", ""},
        {"MSGE0700", "", "The selected file cannot be playing because the selected file is collapsd",
         "The selected file cannot be playing because the selected file is collapsd", ""},
        {"CAPT0003", "FFT viewer", "FFT viewer", "FFT viewer", "FFT Viewer"},
        {"CAPT0005", "X-Y viewer", "X-Y viewer", "X-Y viewer", "X-Y Viewer"},
        {"CAPT0007", "", "VARNELTA - Waveform Analyzer", "VARNELTA - Waveform Analyzer",
         "VARNELTA - Waveform Analyzer"},
        {"CAPT0009", "", "", "VARNELTA - Maintenance", "VARNELTA - Maintenance"},
        {"DLGF0006", "point detector data file|*.rep", "", "point detector data file|*.rep", ""},
        {"MHIS0004", "", "Start && end trigger", "Start && end trigger", ""},
        {"CAPK0001", "", "", "VARNELTA - Point Detector", ""},
        {"MSGI0252", "The maximum measurement time : ", "The maximum measurement time : ",
         "The maximum measurement time : ", "The maximum measurement time : "},
        {"MSGE0015", "", "", "", ""},  // no program has a built-in text for it
    };
    auto main = MakeBuilt(TProgramKind::Main);
    auto analyzer = MakeBuilt(TProgramKind::Analyzer);
    auto detector = MakeBuilt(TProgramKind::PointDetector);
    auto mainte = MakeBuilt(TProgramKind::Maintenance);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(main->LookupMsg(r.id), QString::fromUtf8(r.main));
        EXPECT_EQ(analyzer->LookupMsg(r.id), QString::fromUtf8(r.analyzer));
        EXPECT_EQ(detector->LookupMsg(r.id), QString::fromUtf8(r.detector));
        EXPECT_EQ(mainte->LookupMsg(r.id), QString::fromUtf8(r.maintenance));
    }
}

TEST(LocaleTable, LookupIsExactAndCaseSensitive)
{
    auto t = MakeBuilt(TProgramKind::Main);
    // The id can be given as a narrow string or as UTF-16, and both forms must find the same
    // entry.
    EXPECT_EQ(t->LookupMsg("CAPT0001"), "VARNELTA");
    EXPECT_EQ(t->LookupMsg(u"CAPT0001"), "VARNELTA");
    EXPECT_TRUE(t->LookupMsg("capt0001").isEmpty());
    // One digit too few and one too many: neither a shorter nor a longer id may match by its
    // common beginning.
    EXPECT_TRUE(t->LookupMsg("CAPT001").isEmpty());
    EXPECT_TRUE(t->LookupMsg("CAPT00010").isEmpty());
    EXPECT_TRUE(t->LookupMsg("").isEmpty());
    // The cast makes this a const char* argument. A null id is answered like an unknown one, with
    // an empty text.
    EXPECT_TRUE(t->LookupMsg(static_cast<const char*>(nullptr)).isEmpty());
    // The number is padded with zeros to four digits, so 6 becomes "0006" and 104 becomes "0104".
    EXPECT_EQ(MsgId("MSGE", 6), "MSGE0006");
    EXPECT_EQ(MsgId("MSGI", 104), "MSGI0104");
    t->ClearTable();
    EXPECT_TRUE(t->LookupMsg("CAPT0001").isEmpty());
}

TEST(LocaleTable, EachInstanceAnswersFromItsOwnTable)
{
    // No process-wide table: two instances of different programs each answer from their own.
    TLocale first(TProgramKind::Analyzer);
    first.SetLangTable();
    TLocale second(TProgramKind::PointDetector);
    second.SetLangTable();
    EXPECT_TRUE(first.LookupMsg("CAPK0001").isEmpty());
    EXPECT_EQ(second.LookupMsg("CAPK0001"), "VARNELTA - Point Detector");
}

TEST(LocaleTable, BuiltinListHasNoIdTwiceInOneProgram)
{
    // The markers are bits, and one entry can carry several of them. An id may therefore appear
    // more than once in the list, as long as no program's bit is set in two of its entries;
    // otherwise the text for that program would be ambiguous.
    for (unsigned marker : {TBuiltinMsg::kM, TBuiltinMsg::kA, TBuiltinMsg::kP, TBuiltinMsg::kU}) {
        // Holds std::string so that ids are compared by content, not by the address of their
        // characters.
        std::set<std::string> seen;
        for (const TBuiltinMsg& b : TLocale::BuiltinTexts())
            if (b.programs & marker) {
                EXPECT_TRUE(seen.insert(b.id).second) << b.id;
            }
    }
}

// ---- GetLangFile ------------------------------------------------------------------------------

class LocaleLangFile : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so files written by one test are not
    // seen by the next.
    TProgramFolder folder;
};

TEST_F(LocaleLangFile, NoSettingsFileGivesEnglish)
{
    auto t = MakeBuilt(TProgramKind::Main);
    // Starts as true in these tests, and GetLangFile clears it when a file is held. A missing
    // settings file is a normal case and leaves it true.
    bool right = true;
    const TParamFiles r = t->GetLangFile(folder.Path(), &right);
    EXPECT_EQ(r.LocaleKind, "English");
    EXPECT_FALSE(r.bExist);
    EXPECT_TRUE(r.path.isEmpty());
    EXPECT_TRUE(right);
}

TEST_F(LocaleLangFile, EmptyFirstLineOrMissingLanguageFileGivesEnglish)
{
    // Two ways to end up without a language file: no name at all, and a name with no file behind
    // it. Neither counts as an error, and the built-in texts stay in place.
    for (const QByteArray& first : {QByteArray(), QByteArray("Klingon")}) {
        folder.Settings("PRM.vqz", first);
        auto t = MakeBuilt(TProgramKind::Main);
        bool right = true;
        const TParamFiles r = t->GetLangFile(folder.Path(), &right);
        EXPECT_EQ(r.LocaleKind, "English") << first.constData();
        EXPECT_FALSE(r.bExist);
        EXPECT_TRUE(right);
        EXPECT_EQ(t->LookupMsg("MSGI0150"), "RUN");
    }
}

TEST_F(LocaleLangFile, ReplacesOnlyBuiltinIdsAsWritten)
{
    folder.Settings("PRM.vqz", "Test");
    folder.Language("Test", "[MSG]\r\n"
                            "MSGI0151=HALT\r\n"
                            "msgi0150=run\r\n"         // other case: ignored
                            "MSGI0171=no built-in\r\n"  // no built-in text: cannot be set
                            "MSGI0152=\r\n"             // empty value empties the text
                            "MSGI0252=\"Longest time : \"\r\n"
                            "MSGI0153=first\r\n"
                            "MSGI0153=second\r\n"
                            "MHIS0001=not read by the main program\r\n"
                            "[MSG_HEADERINFO]\r\n"
                            "MSGI0154=not in MSG\r\n");
    auto t = MakeBuilt(TProgramKind::Main);
    bool right = true;
    const TParamFiles r = t->GetLangFile(folder.Path(), &right);
    EXPECT_TRUE(r.bExist);
    EXPECT_EQ(r.LocaleKind, "Test");
    EXPECT_EQ(r.path, folder.Lang("Test"));
    EXPECT_TRUE(right);
    EXPECT_EQ(t->LookupMsg("MSGI0151"), "HALT");
    EXPECT_EQ(t->LookupMsg("MSGI0150"), "RUN");
    EXPECT_TRUE(t->LookupMsg("MSGI0171").isEmpty());
    EXPECT_TRUE(t->LookupMsg("MSGI0152").isEmpty());
    // The quotes are removed but the blank before the closing one stays, which lets a text end in
    // a space.
    EXPECT_EQ(t->LookupMsg("MSGI0252"), "Longest time : ");
    // With a key given twice, the first value wins.
    EXPECT_EQ(t->LookupMsg("MSGI0153"), "first");
    // The main program takes texts from MSG alone, so this id keeps its built-in text although
    // MSG_HEADERINFO offers another.
    EXPECT_EQ(t->LookupMsg("MSGI0154"), "After capture of the screen, the image can be saved");
    EXPECT_EQ(t->m_iDefNum, 135 + 19 + 6);  // unchanged by the language file
}

TEST_F(LocaleLangFile, AnalyzerProgramsAlsoReadHeaderInfo)
{
    // All three programs get the same bytes, so a difference in the result can come only from the
    // program kind.
    const QByteArray lang = "[MSG]\nMHIC0001=Kanal 1\n[MSG_HEADERINFO]\nMHIE0001=steigend\n";
    struct Case {
        TProgramKind program;
        const char* settings;
        const char* edge;
    };
    const Case cases[] = {{TProgramKind::Analyzer, "param.vqz", "steigend"},
                          {TProgramKind::PointDetector, "paramPD.vqz", "steigend"},
                          {TProgramKind::Main, "PRM.vqz", ""}};
    for (const Case& c : cases) {
        folder.Settings(c.settings, "Deutsch");
        folder.Language("Deutsch", lang);
        auto t = MakeBuilt(c.program);
        bool right = true;
        EXPECT_TRUE(t->GetLangFile(folder.Path(), &right).bExist);
        EXPECT_EQ(t->LookupMsg("MHIE0001"), QString::fromUtf8(c.edge));
        if (c.program != TProgramKind::Main) {
            EXPECT_EQ(t->LookupMsg("MHIC0001"), "Kanal 1");
        }
    }
}

TEST_F(LocaleLangFile, HeldSettingsFileDependsOnProgram)
{
    struct Case {
        TProgramKind program;
        const char* settings;
        const char* kind;  // expected language name
    };
    const Case cases[] = {{TProgramKind::Main, "PRM.vqz", "English"},
                          {TProgramKind::Analyzer, "param.vqz", "English"},
                          {TProgramKind::PointDetector, "paramPD.vqz", "English"},
                          {TProgramKind::Maintenance, "PRMMainte.vqz", ""}};
    folder.Language("Test", "[MSG]\nMSGI0150=GO\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // The settings file is written before the lock is taken, and the holder is destroyed at
        // the end of each pass, before the next case.
        folder.Settings(c.settings, "Test");
        THeldFile held(folder.File(c.settings));
        auto t = MakeBuilt(c.program);
        bool right = true;
        const TParamFiles r = t->GetLangFile(folder.Path(), &right);
        // This flag separates a held file from a missing one: both give bExist false, but a
        // missing language file leaves the flag true. The language file is present here, so
        // falling back to the built-in text is due to the lock on the settings.
        EXPECT_FALSE(right);
        EXPECT_FALSE(r.bExist);
        EXPECT_TRUE(r.path.isEmpty());
        EXPECT_EQ(r.LocaleKind, QString::fromUtf8(c.kind));
        EXPECT_EQ(t->LookupMsg("MSGI0150"), "RUN");
    }
}

TEST_F(LocaleLangFile, HeldLanguageFileStopsOnlyTheAnalyzerPrograms)
{
    folder.Language("Test", "[MSG]\nMSGI0150=GO\n");
    // One lock spans the whole loop, so all four programs meet the same held file while their
    // settings files stay free.
    THeldFile held(folder.Lang("Test"));
    for (auto program : {TProgramKind::Main, TProgramKind::Analyzer, TProgramKind::PointDetector,
                         TProgramKind::Maintenance}) {
        folder.Settings(TLocale::SettingsFileName(program).toUtf8(), "Test");
        auto t = MakeBuilt(program);
        bool right = true;
        const TParamFiles r = t->GetLangFile(folder.Path(), &right);
        // The two analyzer programs refuse the held file, clear the flag and keep "RUN". The main
        // program and the maintenance tool read it in spite of the lock and show "GO".
        const bool analyzer =
            program == TProgramKind::Analyzer || program == TProgramKind::PointDetector;
        EXPECT_EQ(right, !analyzer);
        EXPECT_EQ(r.bExist, !analyzer);
        EXPECT_EQ(t->LookupMsg("MSGI0150"), analyzer ? "RUN" : "GO");
    }
}

TEST_F(LocaleLangFile, ReadOnlyLanguageFileIsNotHeld)
{
    folder.Settings("param.vqz", "Test");
    folder.Language("Test", "[MSG]\nMSGI0150=GO\n");
    // Takes away write permission without any lock. An analyzer program must not mistake the
    // refused write access for a file held by another program.
    QFile::setPermissions(folder.Lang("Test"), QFile::ReadOwner);
    // Root opens a read-only file for writing all the same: the check runs as an ordinary user.
    const int result = unprivileged::runUnprivileged(folder.Path(), [&] {
        auto t = MakeBuilt(TProgramKind::Analyzer);
        bool right = true;  // cleared when the file is refused
        const bool exist = t->GetLangFile(folder.Path(), &right).bExist;
        return exist && right && t->LookupMsg("MSGI0150") == "GO";
    });
    if (result == unprivileged::kNoUser)
        GTEST_SKIP() << "running as root and cannot become an ordinary user: a read-only file "
                        "is no different for root";
    EXPECT_EQ(result, 0) << "the read-only language file must be read, found and not held";
}

TEST_F(LocaleLangFile, LanguageNameStaysInsideTheLangFolder)
{
    // a name from the settings file must not reach files outside Lang/
    WriteBytes(folder.File("Evil.lang"), "[MSG]\nMSGI0150=EVIL\n");
    for (const QByteArray& name : {QByteArray("../Evil"), QByteArray("..\\Evil"),
                                   QByteArray("/etc/passwd")}) {
        folder.Settings("PRM.vqz", name);
        auto t = MakeBuilt(TProgramKind::Main);
        // The flag argument is optional; null is passed where the test has no use for it.
        const TParamFiles r = t->GetLangFile(folder.Path(), nullptr);
        EXPECT_FALSE(r.bExist) << name.constData();
        EXPECT_EQ(r.LocaleKind, "English");
        EXPECT_EQ(t->LookupMsg("MSGI0150"), "RUN");
    }
}

TEST_F(LocaleLangFile, FirstLineEncodingsAndProgramFolderWithoutSeparator)
{
    folder.Language(QString::fromUtf8("Français"), "[MSG]\nMSGI0151=ARRÊT\n");
    // The literals are split after \xA7 and \xBF because a hex escape takes in all the hex digits
    // that follow: the "a" of "ais" and the "F" of "Fran" would otherwise become part of the
    // number. The second case checks that a byte order mark does not end up in the language name.
    for (const QByteArray& first : {QByteArray("Fran\xC3\xA7" "ais"),            // UTF-8
                                    QByteArray("\xEF\xBB\xBF" "Fran\xC3\xA7" "ais")}) {  // BOM
        folder.Settings("PRM.vqz", first);
        auto t = MakeBuilt(TProgramKind::Main);
        QString app = folder.Path();
        // Removes the trailing separator, so GetLangFile has to add it itself before it can reach
        // Lang.
        app.chop(1);
        const TParamFiles r = t->GetLangFile(app, nullptr);
        EXPECT_TRUE(r.bExist);
        EXPECT_EQ(r.LocaleKind, QString::fromUtf8("Français"));
        EXPECT_EQ(t->LookupMsg("MSGI0151"), QString::fromUtf8("ARRÊT"));
    }
}

TEST_F(LocaleLangFile, LanguageFileThatIsAFolderGivesEnglish)
{
    // A folder with a fitting name exists at the path but can't be read as a file, so finding the
    // name is not enough to accept the language.
    QDir(folder.Path() + "Lang").mkdir("Odd.lang");
    folder.Settings("PRM.vqz", "Odd");
    auto t = MakeBuilt(TProgramKind::Main);
    const TParamFiles r = t->GetLangFile(folder.Path(), nullptr);
    EXPECT_FALSE(r.bExist);
    EXPECT_EQ(r.LocaleKind, "English");
}

TEST_F(LocaleLangFile, LangNamesListsOnlyLanguageFiles)
{
    // Created in reverse order to show that the list is sorted and not in order of creation.
    folder.Language("Japanese", "");
    folder.Language("English", "");
    WriteBytes(folder.Path() + "Lang/notes.txt", "");
    // The suffix is matched with its case, so "Upper.LANG" is left out, as is the folder
    // "Dir.lang" below.
    WriteBytes(folder.Path() + "Lang/Upper.LANG", "");
    QDir(folder.Path() + "Lang").mkdir("Dir.lang");
    EXPECT_EQ(TLocale::LangNames(folder.Path()), QStringList({"English", "Japanese"}));
    TProgramFolder empty;
    EXPECT_TRUE(TLocale::LangNames(empty.Path()).isEmpty());
    // A program folder that doesn't exist gives an empty list, just like one without language
    // files.
    EXPECT_TRUE(TLocale::LangNames(empty.Path() + "missing/").isEmpty());
}

TEST(LocaleLangFolder, OwnFolderFirstThenBesideTheProgramThenTheInstallation)
{
    // prefix/usr/bin holds the program, prefix/usr/share/varnelta/Lang the installed files; the
    // build tree's bin folder holds its own Lang; home is a program folder without Lang.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path() + u'/';
    // mkpath creates the parent folders too. "home" and "bare/bin" are left without a Lang folder
    // on purpose, for the cases that must look further.
    for (const char* dir : {"usr/bin", "usr/share/varnelta/Lang", "build/bin/Lang", "home", "own/Lang", "bare/bin"})
        ASSERT_TRUE(QDir().mkpath(root + dir));
    struct Case {
        const char* appPath;
        const char* exeDir;
        const char* expected;
    };
    // The first case has an installed Lang as well, and the program folder's own still wins. For
    // "usr/bin/" the installed folder is reached one level up, under share, and the expected path
    // has no ".." left in it. The last case returns "home/Lang/" although that folder doesn't
    // exist, so a caller can't take the result as proof that it does. All results end in a
    // separator.
    const Case cases[] = {
        {"own/", "usr/bin/", "own/Lang/"},                            // the program folder's own
        {"home/", "usr/bin/", "usr/share/varnelta/Lang/"},            // installed
        {"home/", "build/bin/", "build/bin/Lang/"},                   // build tree
        {"home/", "bare/bin/", "home/Lang/"},                         // neither: the program folder's
    };
    for (const Case& c : cases)
        EXPECT_EQ(TLocale::LangFolder(root + c.appPath, root + c.exeDir), root + c.expected) << c.appPath << " " << c.exeDir;
}
