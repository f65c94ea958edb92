/*
 * Checks how language file sections are turned into captions, list items and selections of a
 * window. A test fills a TFakeControls with named controls, parses a small section, runs one
 * relabel function and reads the controls back; "old" marks a caption that was not touched. The
 * sections follow different rules: some go by entry position, some by key name, some demand an
 * exact number of keys, and an empty value may be skipped or may end the work. The expected values
 * pin those differences, so changing one rule for all sections breaks tests here.
 */
#include "LocaleTestUtil.h"
#include "locale/Relabel.h"

#include <gtest/gtest.h>

namespace {

TLangFile File(const char* text)
{
    return TLangFile::FromBytes(QByteArray(text));
}

// The order is what counts: captions are handed out along this list, whichever key they come from.
// A complete section fills the 29 places as 9 MNUT, 4 MNUW, 5 MNUA, 5 MNUC, 5 MNUR and 1 MNUL.
const char* const kMainMenu[] = {
    "mnuMode",    "mnuOscillo", "mnuLogger",  "mnuPrint",    "mnuPrtNormal",     "mnuPrtInverse",
    "mnuPreT",    "mnuPointDetector", "mnuExit", "mnuDisp",  "mnuDispCh1",       "mnuDispCh2",
    "mnuDispBoth", "mnuAutoM",  "mnuAMNone",  "mnuAMCH1",    "mnuAMCH2",         "mnuAMBoth",
    "mnuCalcW",   "mnuCalcNone", "mnuFFT",    "mnuXY",       "mnuSpectro",       "mnuReset",
    "mnuOfs",     "mnuOfsResetCH1", "mnuOfsResetCH2", "mnuResetAll", "mnuLang"};

// Has 22 places: 7 MNUF, 4 MNUW, 5 MNUA, 4 MNUC, then the language item and, last, the analysis
// item that only the point detector fills.
const char* const kAnalyzerMenu[] = {
    "menuDataFile", "menuFileOpen", "mnuPrint",  "mnuExit",         "mnuPrtNormal", "mnuPrtInverse",
    "mnuCSV",       "menuWavDisp",  "mnuDispCh1", "mnuDispCh2",     "mnuDispBoth",  "menuAutoMeasure",
    "mnuAMNone",    "mnuAMCh1",     "mnuAMCh2",  "mnuAMBoth",       "menuWavCalc",  "mnuWCNone",
    "mnuFFT1",      "mnuXY1",       "mnuLang",   "menuRepeatAnalysis"};

// Takes the array by reference so that its size is deduced; each item starts with the caption
// "old".
template <size_t N>
TFakeControls Menu(const char* const (&names)[N])
{
    TFakeControls w;
    for (const char* n : names)
        w.Add(n, TCtrlKind::MenuItem);
    return w;
}

// "[MAIN_MENU]" with the keys scheme0001..scheme000count, each value "<scheme><n>".
std::string Keys(const char* scheme, int count, int skip = 0)
{
    // Builds the key lines alone; the heading comes from Section(). With a count of 9 and a skip
    // of 5, MNUT0004=MNUT4 is followed directly by MNUT0006=MNUT6. The default skip of 0 leaves
    // nothing out, as n starts at 1.
    std::string s;
    for (int n = 1; n <= count; ++n)
        if (n != skip)
            s += std::string(scheme) + QString::asprintf("%.4d", n).toStdString() + "=" + scheme +
                 std::to_string(n) + "\n";
    return s;
}

TLangFile Section(const std::string& name, const std::string& body)
{
    return TLangFile::FromBytes(QByteArray::fromStdString("[" + name + "]\n" + body));
}

// Reads the captions in the order of the names, ready to be compared as a whole with the result of
// Expect().
std::vector<QString> Captions(const TFakeControls& w, std::span<const char* const> names)
{
    std::vector<QString> out;
    for (const char* n : names)
        out.push_back(w.Caption(n));
    return out;
}

// Fills up with "old" to the given size, so a comparison also proves that the controls behind the
// last expected text were left alone. The size has to be that of the menu, or the two vectors
// differ in length.
std::vector<QString> Expect(std::initializer_list<const char*> texts, size_t size)
{
    std::vector<QString> out;
    for (const char* t : texts)
        out.push_back(QString::fromUtf8(t));
    out.resize(size, QStringLiteral("old"));
    return out;
}

}  // namespace

// ---- Menu sequences --------------------------------------------------------------------------

TEST(RelabelMenu, MainProgramCompleteSection)
{
    // The section has exactly as many captions as the menu has items. The items checked are mostly
    // the first or last of a key group, where a shift by one would show.
    TFakeControls w = Menu(kMainMenu);
    relabel::SetLangMenu(w, Section("MAIN_MENU", Keys("MNUT", 9) + Keys("MNUW", 4) +
                                                     Keys("MNUA", 5) + Keys("MNUC", 5) +
                                                     Keys("MNUR", 5) + "MNUL0001=Lang\n"),
                         TProgramKind::Main);
    EXPECT_EQ(w.Caption("mnuMode"), "MNUT1");
    EXPECT_EQ(w.Caption("mnuExit"), "MNUT9");
    EXPECT_EQ(w.Caption("mnuDisp"), "MNUW1");
    EXPECT_EQ(w.Caption("mnuAMBoth"), "MNUA5");
    EXPECT_EQ(w.Caption("mnuSpectro"), "MNUC5");
    EXPECT_EQ(w.Caption("mnuResetAll"), "MNUR5");
    EXPECT_EQ(w.Caption("mnuLang"), "Lang");
}

// A scheme ends at its first missing number and the next one goes on at the place reached, not at
// its usual start. With MNUT0005 gone, four captions are set and MNUW1 lands on the fifth item,
// mnuPrtNormal. In total 24 of the 29 items change, and "Lang" ends up on mnuReset, the 24th.
TEST(RelabelMenu, MissingKeyShiftsEveryLaterCaption)
{
    TFakeControls w = Menu(kMainMenu);
    relabel::SetLangMenu(w, Section("MAIN_MENU", Keys("MNUT", 9, 5) + Keys("MNUW", 4) +
                                                     Keys("MNUA", 5) + Keys("MNUC", 5) +
                                                     Keys("MNUR", 5) + "MNUL0001=Lang\n"),
                         TProgramKind::Main);
    // MNUT0006..9 are never read once MNUT0005 is missing
    EXPECT_EQ(Captions(w, kMainMenu),
              Expect({"MNUT1", "MNUT2", "MNUT3", "MNUT4", "MNUW1", "MNUW2", "MNUW3", "MNUW4",
                      "MNUA1", "MNUA2", "MNUA3", "MNUA4", "MNUA5", "MNUC1", "MNUC2", "MNUC3",
                      "MNUC4", "MNUC5", "MNUR1", "MNUR2", "MNUR3", "MNUR4", "MNUR5", "Lang"},
                     29));
    EXPECT_EQ(w.Caption("mnuPrtNormal"), "MNUW1");
    EXPECT_EQ(w.Caption("mnuReset"), "Lang");
}

TEST(RelabelMenu, FullTableEndsTheRoutineAndEmptyValuesStillAdvance)
{
    TFakeControls w = Menu(kMainMenu);
    std::string body = Keys("MNUT", 30) + Keys("MNUW", 2) + "MNUL0001=Lang\n";
    // Empties the second value but keeps its key. The 14 characters replaced are the whole entry
    // without its line end.
    body.replace(body.find("MNUT0002=MNUT2"), 14, "MNUT0002=");
    // The parsed file is a temporary that lives until the end of this statement, so the section
    // taken from it may be used in the call but not kept. The limit of 0 does not stop MNUT, which
    // supplies 30 keys for 29 places; the result is the index after the last place.
    const int end = relabel::MenuSequence(
        w, *Section("MAIN_MENU", body).Section(u"MAIN_MENU"), kMainMenu,
        std::vector<relabel::TMenuScheme>{{"MNUT", 0}, {"MNUW", 0}},
        std::vector<const char*>{"MNUL0001"});
    EXPECT_EQ(end, 29);
    EXPECT_EQ(w.Caption("mnuOscillo"), "old");  // empty value: caption kept, index advanced
    EXPECT_EQ(w.Caption("mnuLogger"), "MNUT3");
    EXPECT_EQ(w.Caption("mnuLang"), "MNUT29");  // not "Lang", not MNUW
}

// MNUT, MNUR and MNUK entries are present on purpose and must leave no trace in the Data Analyzer.
// The complete case sets 7 + 4 + 5 + 4 + 1 = 21 captions, so the last of the 22 items stays "old".
TEST(RelabelMenu, AnalyzerSchemesLimitCalculationToFourKeys)
{
    const std::string rest = Keys("MNUW", 4) + Keys("MNUA", 5) + Keys("MNUC", 5) +
                             Keys("MNUR", 5) + "MNUL0001=Lang\nMNUK0001=Analysis\n";
    {
        TFakeControls w = Menu(kAnalyzerMenu);
        relabel::SetLangMenu(w, Section("MAIN_MENU", Keys("MNUT", 9) + Keys("MNUF", 7) + rest),
                             TProgramKind::Analyzer);
        EXPECT_EQ(Captions(w, kAnalyzerMenu),
                  Expect({"MNUF1", "MNUF2", "MNUF3", "MNUF4", "MNUF5", "MNUF6", "MNUF7", "MNUW1",
                          "MNUW2", "MNUW3", "MNUW4", "MNUA1", "MNUA2", "MNUA3", "MNUA4", "MNUA5",
                          "MNUC1", "MNUC2", "MNUC3", "MNUC4", "Lang"},
                         22));  // MNUC0005 is not read; no Analysis menu in the Data Analyzer
    }
    {
        // MNUF0003 missing: the File sequence ends there, the next scheme goes on at mnuPrint
        TFakeControls w = Menu(kAnalyzerMenu);
        // Two File captions instead of seven move the rest up by five: 16 captions are set, "Lang"
        // falls on mnuAMBoth and the last six items stay "old".
        relabel::SetLangMenu(w, Section("MAIN_MENU", Keys("MNUF", 7, 3) + rest),
                             TProgramKind::Analyzer);
        EXPECT_EQ(Captions(w, kAnalyzerMenu),
                  Expect({"MNUF1", "MNUF2", "MNUW1", "MNUW2", "MNUW3", "MNUW4", "MNUA1", "MNUA2",
                          "MNUA3", "MNUA4", "MNUA5", "MNUC1", "MNUC2", "MNUC3", "MNUC4", "Lang"},
                         22));
    }
}

// The four schemes fill 20 places here as well, because MNUC0005 is ignored. The language and
// analysis items take the next two places in that order. Without MNUL0001 no place is held free
// for it, so "Analysis" moves up onto mnuLang and the last item keeps its caption.
TEST(RelabelMenu, PointDetectorAddsAnalysisMenu)
{
    const std::string complete =
        Keys("MNUF", 7) + Keys("MNUW", 4) + Keys("MNUA", 5) + Keys("MNUC", 5);
    {
        TFakeControls w = Menu(kAnalyzerMenu);
        relabel::SetLangMenu(w,
                             Section("MAIN_MENU", complete + "MNUL0001=Lang\nMNUK0001=Analysis\n"),
                             TProgramKind::PointDetector);
        EXPECT_EQ(w.Caption("mnuXY1"), "MNUC4");
        EXPECT_EQ(w.Caption("mnuLang"), "Lang");
        EXPECT_EQ(w.Caption("menuRepeatAnalysis"), "Analysis");
    }
    {
        TFakeControls w = Menu(kAnalyzerMenu);
        relabel::SetLangMenu(w, Section("MAIN_MENU", complete + "MNUK0001=Analysis\n"),
                             TProgramKind::PointDetector);
        EXPECT_EQ(w.Caption("mnuLang"), "Analysis");
        EXPECT_EQ(w.Caption("menuRepeatAnalysis"), "old");
    }
}

// Here the language text goes straight to mnuLang instead of along the menu order, so the MNUT0001
// entry changes nothing. The empty CAPT0002 leaves Label2 alone without stopping CAPT0003.
TEST(RelabelMenu, MaintenanceToolReadsOnlyTheLanguageItem)
{
    TFakeControls w = Menu(kMainMenu);
    w.Add("Label1", TCtrlKind::Label);
    w.Add("Label2", TCtrlKind::Label);
    w.Add("Label3", TCtrlKind::Label);
    relabel::SetLangMainte(w, File("[MAIN_MENU]\nMNUT0001=Mode\nMNUL0001=Sprache\n"
                                   "[MAINTE_FORM]\nCAPT0001=Abgleich\nCAPT0002=\nCAPT0003=Werk\n"));
    EXPECT_EQ(w.Caption("mnuMode"), "old");
    EXPECT_EQ(w.Caption("mnuLang"), "Sprache");
    EXPECT_EQ(w.Caption("Label1"), "Abgleich");
    EXPECT_EQ(w.Caption("Label2"), "old");
    EXPECT_EQ(w.Caption("Label3"), "Werk");
}

// ---- Positional sections and exact key counts ------------------------------------------------

TEST(RelabelSections, MeasurementTabNeedsExactlyTwelveKeys)
{
    // The n-th entry of the section belongs to the n-th label listed here, whatever its key is
    // called; the third, Label7, gets the empty value below.
    const char* const labels[] = {"Label1",  "Label5",  "Label7",  "Label14",
                                  "Label16", "Label21", "Label20", "Label23",
                                  "Label24", "Label25", "Label26", "Label27"};
    // One key fewer and one key more than needed: in both cases the whole section is ignored, so
    // no call may change anything.
    for (int keys : {11, 12, 13}) {
        TFakeControls w;
        for (const char* l : labels)
            w.Add(l, TCtrlKind::Label);
        std::string body;
        for (int i = 1; i <= keys; ++i)
            body += "K" + std::to_string(i) + "=" + (i == 3 ? "" : "V" + std::to_string(i)) + "\n";
        relabel::SetLangTabMeas(w, Section("MAIN_MEAS_TAB", body), TProgramKind::Main);
        if (keys != 12) {
            EXPECT_EQ(w.calls, 0) << keys;
            continue;
        }
        EXPECT_EQ(w.Caption("Label1"), "V1");
        EXPECT_EQ(w.Caption("Label7"), "old");  // empty value: skipped, later keys still apply
        EXPECT_EQ(w.Caption("Label14"), "V4");
        EXPECT_EQ(w.Caption("Label27"), "V12");
    }
}

// Unlike the measurement tab, the print preview ends at the first empty value. The third entry is
// empty, so the captions behind it, such as the one for btnBack, stay "old" although the file has
// texts for them.
TEST(RelabelSections, FirstEmptyValueStopsPrintPreviewAndSnapshot)
{
    TFakeControls w;
    w.Add("GroupBox1", TCtrlKind::GroupBox);
    for (const char* b : {"btnPrint", "btnCancel", "btnBack", "btnNext"})
        w.Add(b, TCtrlKind::Button);
    w.Add("lblComment", TCtrlKind::Label);
    relabel::SetLangPrtPreview(w, File("[PRTPREVIEW_FORM]\nA=Seite\nB=Drucken\nC=\nD=Zurück\n"
                                       "E=Weiter\nF=Kommentar\n"));
    EXPECT_EQ(w.Caption("GroupBox1"), "Seite");
    EXPECT_EQ(w.Caption("btnPrint"), "Drucken");
    EXPECT_EQ(w.Caption("btnBack"), "old");
    EXPECT_EQ(w.Caption("lblComment"), "old");

    TFakeControls s;
    s.Add("frmSnapMenu", TCtrlKind::Window);
    for (const char* l : {"Label1", "Label2", "lblSpectro", "lblColor", "lblMono"})
        s.Add(l, TCtrlKind::Label);
    s.Add("btnCancel", TCtrlKind::Button);
    // Seven entries are needed here, from the window title to the button.
    relabel::SetLangSnapMenu(s, File("[SNAPSHOT_FORM]\n1=Snap\n2=a\n3=b\n4=c\n5=d\n6=e\n7=Close\n"));
    EXPECT_EQ(s.Caption("frmSnapMenu"), "Snap");
    EXPECT_EQ(s.Caption("lblMono"), "e");
    EXPECT_EQ(s.Caption("btnCancel"), "Close");
    // The copy takes the call count along, so an equal count afterwards shows that the six-key
    // section changed nothing.
    TFakeControls s6 = s;
    relabel::SetLangSnapMenu(s6, File("[SNAPSHOT_FORM]\n1=X\n2=a\n3=b\n4=c\n5=d\n6=e\n"));
    EXPECT_EQ(s6.calls, s.calls);  // 6 keys: nothing changes
}

// SetCaption refuses the first text because the control is registered as a label. That refusal
// must not end the sequence or shift it: btnPrint still gets the second value, "b". Four further
// controls do not exist on this window at all.
TEST(RelabelSections, ControlsOfAnotherKindOrMissingAreLeftAlone)
{
    TFakeControls w;
    w.Add("GroupBox1", TCtrlKind::Label);  // not a group box on this window
    w.Add("btnPrint", TCtrlKind::Button);
    relabel::SetLangPrtPreview(w, File("[PRTPREVIEW_FORM]\n1=a\n2=b\n3=c\n4=d\n5=e\n6=f\n"));
    EXPECT_EQ(w.Caption("GroupBox1"), "old");
    EXPECT_EQ(w.Caption("btnPrint"), "b");
}

TEST(RelabelSections, FFTFormInMainProgramAndSpectrogram)
{
    // Builds a fresh window for each case, so captions and the call count start from known values.
    // The list has six entries with the third one selected.
    auto viewer = [] {
        TFakeControls w;
        w.Add("frmFFTViewer", TCtrlKind::Window, "FFT viewer");
        w.Add("Label1", TCtrlKind::Label, "WINDOW");
        w.Add("btnTrigger", TCtrlKind::Button, "TRIGGER");
        w.Add("Label5", TCtrlKind::Label, "ZOOM");
        w.AddList("cmbWndFunc",
                  {"None", "Hanning", "Hamming", "Blackman", "Blackman-Harris", "flat top"}, 2);
        return w;
    };
    // Five entries, the exact number the main program asks for. The list value has two items for a
    // list of six: they replace the first and the last, while the four window names between them
    // stay as they are.
    const char* complete =
        "[FFT_FORM]\nCAPT0001=FFT\nCAPT0002=Fenster\nCAPT0003=Ausl\nCAPT0004=Lupe\n"
        "CAPT0005=\"Keine\",\"Flat-Top\"\n";
    TFakeControls w = viewer();
    relabel::SetLangFFTViewer(w, File(complete), TProgramKind::Main);
    EXPECT_EQ(w.Caption("frmFFTViewer"), "FFT");
    EXPECT_EQ(w.Caption("Label1"), "Fenster");
    EXPECT_EQ(w.Caption("btnTrigger"), "TRIGGER");  // key 3 is not applied
    EXPECT_EQ(w.Caption("Label5"), "Lupe");
    EXPECT_EQ(w.Items("cmbWndFunc"),
              QStringList({"Keine", "Hanning", "Hamming", "Blackman", "Blackman-Harris", "Flat-Top"}));
    // Changing item texts must not move the user's selection.
    EXPECT_EQ(w.ItemIndex("cmbWndFunc"), 2);

    // A sixth entry is enough to have the whole section ignored.
    TFakeControls six = viewer();
    relabel::SetLangFFTViewer(six, File((std::string(complete) + "EXTRA=x\n").c_str()),
                              TProgramKind::Main);
    EXPECT_EQ(six.calls, 0);

    // The empty second value ends the work after the title, so neither the fourth caption nor the
    // list in the fifth entry is applied. The key names are arbitrary here, which shows that the
    // main program goes by position.
    TFakeControls stop = viewer();
    relabel::SetLangFFTViewer(
        stop, File("[FFT_FORM]\n1=FFT\n2=\n3=x\n4=Lupe\n5=a,b\n"), TProgramKind::Main);
    EXPECT_EQ(stop.Caption("frmFFTViewer"), "FFT");
    EXPECT_EQ(stop.Caption("Label5"), "ZOOM");
    EXPECT_EQ(stop.Items("cmbWndFunc")[0], "None");

    // The spectrogram takes just the list from the same section; its title and labels keep their
    // own texts.
    TFakeControls spectro = viewer();
    relabel::SetLangSpectrogram(spectro, File(complete));
    EXPECT_EQ(spectro.Caption("frmFFTViewer"), "FFT viewer");
    EXPECT_EQ(spectro.Caption("Label1"), "WINDOW");
    EXPECT_EQ(spectro.Items("cmbWndFunc")[5], "Flat-Top");

    // The analyzer looks captions up by key name: the two entries are in reverse order, yet each
    // reaches its own control. It also does without the exact number of keys, since two are
    // enough.
    TFakeControls analyzer = viewer();
    relabel::SetLangFFTViewer(analyzer, File("[FFT_FORM]\nCAPT0002=Fenster\nCAPT0001=FFT\n"),
                              TProgramKind::Analyzer);
    EXPECT_EQ(analyzer.Caption("frmFFTViewer"), "FFT");
    EXPECT_EQ(analyzer.Caption("Label1"), "Fenster");
    EXPECT_EQ(analyzer.Items("cmbWndFunc")[0], "None");
}

// ---- Item lists ---------------------------------------------------------------------------

TEST(RelabelLists, MarkerTabListsWithQuotesAndCommas)
{
    // The labels are listed in the order of the first ten entries: entry 1 goes to Label3, entry 7
    // to Label11 and entry 10 to lblTrigCh1T.
    TFakeControls w;
    for (const char* l : {"Label3", "Label4", "Label8", "Label12", "Label9", "Label10", "Label11",
                          "Label17", "Label18", "lblTrigCh1T"})
        w.Add(l, TCtrlKind::Label);
    // Two items, the second selected. The quoted comma in CMBCH must not split its first item, or
    // the count would be three and the list would be turned down.
    w.AddList("cmbCurDispCH", {"CH1", "CH2"}, 1);
    w.AddList("cmbCurDispPat", {"INVISIBLE", "X ONLY", "Y ONLY", "BOTH"}, 3);
    const relabel::TMakerTabLists lists = relabel::SetLangTabMaker(
        w, File("[MAIN_MAKER_TAB]\n1=X1\n2=X2\n3=dX\n4=Frq\n5=Y1\n6=Y2\n7=dY\n8=L17\n9=L18\n"
                "10=Trig\n11=a\n12=b\n"
                "CMBCH=\"Kanal 1, links\",Kanal 2\n"
                "CMBPAT=Aus,\"X, nur\",Y\n"
                "TRIGNAME=CH1,CH2,EXT\n"
                "TRIGMODE=AUTO,NORMAL\n"),
        TProgramKind::Main);
    EXPECT_EQ(w.Caption("Label3"), "X1");
    EXPECT_EQ(w.Caption("Label11"), "dY");
    EXPECT_EQ(w.Caption("Label17"), "old");  // keys 8 and 9 apply to nothing
    EXPECT_EQ(w.Caption("lblTrigCh1T"), "Trig");
    EXPECT_EQ(w.Items("cmbCurDispCH"), QStringList({"Kanal 1, links", "Kanal 2"}));
    EXPECT_EQ(w.ItemIndex("cmbCurDispCH"), 1);
    // three items for a four-item list: not applied
    EXPECT_EQ(w.Items("cmbCurDispPat"), QStringList({"INVISIBLE", "X ONLY", "Y ONLY", "BOTH"}));
    // The trigger lists are not written to a control but returned to the caller. TRIGNAME has
    // three items and is handed back; the two items of TRIGMODE do not fit, so that member stays
    // empty.
    ASSERT_TRUE(lists.trigNames);
    EXPECT_EQ(*lists.trigNames, QStringList({"CH1", "CH2", "EXT"}));
    EXPECT_FALSE(lists.trigModes);
}

TEST(RelabelLists, LoggerTab)
{
    // Entries 1 to 7 go to the labels by position, while group boxes and lists are found by key
    // name.
    TFakeControls w;
    for (const char* l : {"Label2", "Label13", "Label6", "Label30", "Label29", "Label28", "Label22"})
        w.Add(l, TCtrlKind::Label);
    w.Add("grpDAQTSta", TCtrlKind::GroupBox);
    w.Add("grpDAQTEnd", TCtrlKind::GroupBox);
    w.AddList("cmbDAQPat", {"p0", "p1", "p2", "p3"}, 2);
    w.AddList("cmbTrigSet", {"s0", "s1"}, 0);
    // One CMBTIMEUNIT value serves three lists. The measuring time takes its four items; the two
    // limit lists have no "ms" and take the last three. The empty second item keeps the text "sec"
    // in each of them.
    w.AddList("cmbMeasTimeU", {"ms", "sec", "min", "hour"});
    w.AddList("cmbStaLimTimeU", {"sec", "min", "hour"});
    w.AddList("cmbStoLimTimeU", {"sec", "min", "hour"});
    w.AddList("cmbStartTCH", {"CH1", "CH2", "EXT"});
    w.AddList("cmbStopTCH", {"CH1", "CH2", "EXT"});
    // The trailing comma in CMBTRIGSET makes a second, empty item, so the count matches the
    // two-item list and the value is accepted.
    relabel::SetLangTabLogger(
        w, File("[MAIN_LOGGER_TAB]\n1=Muster\n2=Trigger\n3=Zeit\n4=Kanal\n5=Limit\n6=Kanal\n"
                "7=Limit\nLBLG0001=Start\nLBLG0002=Ende\n"
                "CMBTRIGPAT=keiner,Start,Ende,\"Start, Ende\"\nCMBTRIGSET=Start,\n"
                "CMBTIMEUNIT=ms,,Min,Std\nCMBTRIGCH=K1,K2,EXT,X\n"));
    EXPECT_EQ(w.Caption("Label2"), "Muster");
    EXPECT_EQ(w.Caption("Label22"), "Limit");
    EXPECT_EQ(w.Caption("grpDAQTSta"), "Start");
    EXPECT_EQ(w.Caption("grpDAQTEnd"), "Ende");
    EXPECT_EQ(w.Items("cmbDAQPat"), QStringList({"keiner", "Start", "Ende", "Start, Ende"}));
    // Replacing the items has to hand over the picture numbers too, one per item and starting at 0
    // for this list. The list checked next uses 1 and 2 instead.
    EXPECT_EQ(w.controls["cmbDAQPat"].pictures, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(w.ItemIndex("cmbDAQPat"), 2);
    EXPECT_EQ(w.Items("cmbTrigSet"), QStringList({"Start", "s1"}));  // empty item keeps its text
    EXPECT_EQ(w.controls["cmbTrigSet"].pictures, (std::vector<int>{1, 2}));
    EXPECT_EQ(w.Items("cmbMeasTimeU"), QStringList({"ms", "sec", "Min", "Std"}));
    EXPECT_EQ(w.Items("cmbStaLimTimeU"), QStringList({"sec", "Min", "Std"}));
    EXPECT_EQ(w.Items("cmbStoLimTimeU"), QStringList({"sec", "Min", "Std"}));
    EXPECT_EQ(w.Items("cmbStartTCH"), QStringList({"CH1", "CH2", "EXT"}));  // 4 items for 3
}

TEST(RelabelLists, SensorSelector)
{
    // Five names, while a complete section supplies seven, so relabelling may have to lengthen the
    // list and not just change its texts.
    const QStringList builtin{"Probe", "Accelerometer 4G", "Accelerometer 12G", "MIC Lo", "MIC Hi"};
    {
        TFakeControls w;
        w.AddList("cmbAttachSensor", builtin, 3);
        // Eight entries are given and the first seven are used. The selection moves from 3 to 0,
        // unlike the other lists in these tests, which keep theirs.
        relabel::SetLangSensor(w, File("[MAIN_SENSOR]\na=P\nb=A1\nc=A2\nd=A3\ne=A4\nf=M1\ng=M2\nh=x\n"),
                               TProgramKind::Main);
        EXPECT_EQ(w.Items("cmbAttachSensor"), QStringList({"P", "A1", "A2", "A3", "A4", "M1", "M2"}));
        EXPECT_EQ(w.ItemIndex("cmbAttachSensor"), 0);
    }
    {
        TFakeControls w;  // a short section replaces only the names it has
        w.AddList("cmbAttachSensor", builtin, 3);
        // The empty second value keeps the built-in name, and the three names without an entry
        // stay as well.
        relabel::SetLangSensor(w, File("[MAIN_SENSOR]\na=Sonde\nb=\n"), TProgramKind::Main);
        EXPECT_EQ(w.Items("cmbAttachSensor"),
                  QStringList({"Sonde", "Accelerometer 4G", "Accelerometer 12G", "MIC Lo", "MIC Hi"}));
        EXPECT_EQ(w.ItemIndex("cmbAttachSensor"), 0);
    }
    {
        TFakeControls w;  // no section: the selection still goes to item 0
        w.AddList("cmbAttachSensor", builtin, 3);
        relabel::SetLangSensor(w, File("[MSG]\n"), TProgramKind::Main);
        EXPECT_EQ(w.Items("cmbAttachSensor"), builtin);
        EXPECT_EQ(w.ItemIndex("cmbAttachSensor"), 0);
    }
    {
        TFakeControls w;
        w.AddList("cmbAttachedSensor", builtin, 0);
        w.Add("lblAttachedSensor", TCtrlKind::Label);
        // The last argument picks the sensor to select, counted from 0. Index 5 does not exist in
        // the five built-in names, so the items have to be replaced before the selection is set;
        // SetItemIndex would refuse it otherwise. The label then shows the name of that item,
        // "M1".
        relabel::SetLangSensor(w, File("[MAIN_SENSOR]\na=P\nb=A1\nc=A2\nd=A3\ne=A4\nf=M1\ng=M2\n"),
                               TProgramKind::Analyzer, 5);
        EXPECT_EQ(w.ItemIndex("cmbAttachedSensor"), 5);
        EXPECT_EQ(w.Caption("lblAttachedSensor"), "M1");
    }
}

// ---- Analyzer main window --------------------------------------------------------------------

TEST(RelabelAnalyzer, TabsInfoAndControlPanel)
{
    // One window holds the controls of three relabel functions, which run in turn below on the
    // same language file.
    TFakeControls w;
    for (const char* t : {"TabMeasurement", "TabMarkers", "TabInfo", "TabSheet1"})
        w.Add(t, TCtrlKind::TabSheet);
    for (const char* l : {"Label19", "Label20", "Label10", "Label2", "Label33", "Label15", "Label13",
                          "Label14", "Label16", "Label17", "Label18", "Label35", "Label1",
                          "lblTrigSearch", "Label3", "Label7", "Label8", "Label9", "Label12",
                          "Label11"})
        w.Add(l, TCtrlKind::Label);
    w.Add("CheckBox1", TCtrlKind::CheckBox);
    w.Add("chkTrigDisp", TCtrlKind::CheckBox);
    w.Add("Button2", TCtrlKind::Button);
    w.AddList("cmbTrig", {"CH1", "CH2"}, 1);
    w.AddList("cmbTrigEdge", {"RISE", "FALL", "BOTH"}, 2);
    w.AddList("cmbTrigMode", {"AUTO", "SINGLE"}, 0);
    // The tab keys skip from PCTB0004 to PCTB0007. The last is the fifth entry but names the Info
    // tab, so the analyzer finds tabs by key and not by position. "Debug" must not reach
    // TabSheet1.
    const TLangFile f = File(
        "[MAIN_PCTAB]\nPCTB0001=Messung\nPCTB0002=Cursor\nPCTB0003=Logger\nPCTB0004=Debug\n"
        "PCTB0007=Info\n"
        "[MAIN_INFO_TAB]\n1=a\n2=b\n3=c\n4=d\n5=e\n6=f\n7=g\n8=h\n9=i\n10=j\n11=k\n"
        "[MAIN_CTRL_PNL]\n1=Tempo\n2=Box\n3=Suche\n4=Zeigen\n5=Kanal\n6=Flanke\n7=Modus\n"
        "8=Zaehler\n9=Fest\n10=L11\n11=ZURUECK\nCMBTRIGCH=K1,K2\nCMBTRIGEDGE=auf,ab\n"
        "CMBTRIGMODE=AUTO,EINZEL\n");
    relabel::SetLangPCTab(w, f, TProgramKind::Analyzer);
    relabel::SetLangTabInfo(w, f);
    relabel::SetLangPnlCtrl(w, f);
    EXPECT_EQ(w.Caption("TabMeasurement"), "Messung");
    EXPECT_EQ(w.Caption("TabMarkers"), "Cursor");
    EXPECT_EQ(w.Caption("TabInfo"), "Info");
    EXPECT_EQ(w.Caption("TabSheet1"), "old");
    EXPECT_EQ(w.Caption("Label19"), "old");  // 11 keys: the Info labels stay in English
    EXPECT_EQ(w.Caption("Label1"), "Tempo");
    EXPECT_EQ(w.Caption("CheckBox1"), "Box");
    // The button text is the eleventh entry of the control panel; the list keys follow after it.
    EXPECT_EQ(w.Caption("Button2"), "ZURUECK");
    EXPECT_EQ(w.Items("cmbTrig"), QStringList({"K1", "K2"}));
    EXPECT_EQ(w.ItemIndex("cmbTrig"), 1);
    // Two items for a list of three: the list is left whole rather than changed in part. The mode
    // list has two of two and is accepted.
    EXPECT_EQ(w.Items("cmbTrigEdge"), QStringList({"RISE", "FALL", "BOTH"}));
    EXPECT_EQ(w.Items("cmbTrigMode"), QStringList({"AUTO", "EINZEL"}));
}

// Runs the way from the settings file to the window: the first line of the settings names the
// language, GetLangFile finds its file in the Lang folder, and that path is loaded and applied.
TEST(RelabelMainWindow, WholeWindowAndPreTriggerNotes)
{
    TProgramFolder folder;
    folder.Settings("PRM.vqz", "Test");
    // In the main program the tabs go by position: the sixth entry reaches tabPreT, and the empty
    // second one is skipped without ending the sequence.
    folder.Language("Test", "[MSG]\nMSGI0355=Kabel\nMSGI0356=\n"
                            "[MAIN_PCTAB]\n1=Messung\n2=\n3=Logger\n4=a\n5=b\n6=Pre\n7=x\n"
                            "[MAIN_PRETRIG_TAB]\n1=not read\n");
    TLocale locale(TProgramKind::Main);
    locale.SetLangTable();
    const TParamFiles p = locale.GetLangFile(folder.Path(), nullptr);
    // The path is used below, so the test ends here if no language file was found.
    ASSERT_TRUE(p.bExist);
    TFakeControls w;
    for (const char* t : {"TabMeasurement", "TabMarkers", "TabLogM", "TabSheet1", "tabAdjust", "tabPreT"})
        w.Add(t, TCtrlKind::TabSheet);
    for (const char* l : {"lblPreTMsg1", "lblPreTMsg2", "lblPreT_Caution"})
        w.Add(l, TCtrlKind::Label);
    // Starts without a selection. The file has no sensor section, yet item 0 has to be selected
    // afterwards.
    w.AddList("cmbAttachSensor", {"Probe"}, -1);
    relabel::RelabelMainWindow(w, TLangFile::Load(p.path), TProgramKind::Main, locale);
    EXPECT_EQ(w.Caption("TabMeasurement"), "Messung");
    EXPECT_EQ(w.Caption("TabMarkers"), "old");
    EXPECT_EQ(w.Caption("tabPreT"), "Pre");
    // The three notes show three cases: a text from the file is shown, an empty text leaves the
    // caption as it was, and an id the file does not have falls back to the built-in English text.
    EXPECT_EQ(w.Caption("lblPreTMsg1"), "Kabel");
    EXPECT_EQ(w.Caption("lblPreTMsg2"), "old");
    EXPECT_EQ(w.Caption("lblPreT_Caution"),
              "The setting such as the voltage range reflects the setting of oscilloscope mode");
    EXPECT_EQ(w.ItemIndex("cmbAttachSensor"), 0);
}
