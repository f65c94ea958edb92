/*
 * Puts the texts of a language file on the windows of the programs, reaching each control by name
 * through IControlByName. The SetLang functions each look up a section and apply it by entry order
 * (ByPosition, MenuSequence), by named keys (NamedCaption, NamedList), or both; SetLangTabPreTrig
 * takes its texts from TLocale instead. An absent section changes no captions, and an empty text
 * normally leaves the existing one in place. RelabelMainWindow runs the functions that belong to
 * one program's main window; those for secondary windows are called on their own. Nothing is
 * remembered between calls, so the same window can be relabelled again with another file.
 */
#include "locale/Relabel.h"
#include "locale/MsgIds.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace relabel {

namespace {

// The pointer refers into the TLangFile and must not outlive it. Null means the file has no
// section of exactly this name, which callers treat as nothing to change.
const TLangSection* Find(const TLangFile& file, QStringView sec)
{
    return file.Section(sec);
}

QString Name(const char* name)
{
    return QString::fromLatin1(name);
}

// A caption from a named key, when the key exists and its text is not empty.
void NamedCaption(IControlByName& target, const TLangSection& section, const char* key,
                  const char* control, TCtrlKind kind)
{
    // Value() gives the first entry when a key is repeated, whereas positional reading counts
    // every repetition as an entry of its own. A text that is only a pair of quotes becomes empty
    // here and leaves the caption alone.
    if (const auto value = section.Value(QString::fromLatin1(key))) {
        const QString text = LangText(*value);
        if (!text.isEmpty())
            target.SetCaption(Name(control), kind, text);
    }
}

// A missing key and a list of the wrong length both come back as nullopt, so callers change a
// combo box only with a full list. Single items of a full list may still be empty.
std::optional<QStringList> NamedList(const TLangSection& section, const char* key, int count)
{
    if (const auto value = section.Value(QString::fromLatin1(key)))
        return ExactItems(*value, count);
    return std::nullopt;
}

// Both programs use the same control names and section layouts below; only SetLangMenu tells them
// apart.
bool IsAnalyzer(TProgramKind program)
{
    return program == TProgramKind::Analyzer || program == TProgramKind::PointDetector;
}

// Applies a section that must have exactly entries.size() keys.
int ExactByPosition(IControlByName& target, const TLangSection* section,
                    std::span<const TPosEntry> entries, TEmptyValue empty)
{
    // With one key missing or added, every later text would land on the wrong control, so a
    // section of another length is refused as a whole. A table of 12 entries, for instance, is not
    // applied at all from a section of 11 keys.
    if (!section || section->KeyCount() != static_cast<int>(entries.size()))
        return 0;
    return ByPosition(target, *section, entries, empty);
}

// Key 5 of "FFT_FORM": the names of window functions 0 and 5 ("None" and "flat top").
void WindowFunctionNames(IControlByName& target, const TLangSection& section)
{
    // Index 4 is the fifth entry of the section, whatever its key is called.
    const auto value = section.ValueAt(4);
    if (!value || LangText(*value).isEmpty())
        return;  // the first empty value stops
    // The raw value goes in, not the LangText result. For "A","B" LangText would strip the
    // outermost quotes and leave A","B, which splits into A" and B; LangItems removes the quotes
    // item by item.
    if (const auto items = ExactItems(*value, 2)) {
        const QString combo = QStringLiteral("cmbWndFunc");
        if (!(*items)[0].isEmpty())
            target.SetItemText(combo, 0, (*items)[0]);
        if (!(*items)[1].isEmpty())
            target.SetItemText(combo, 5, (*items)[1]);
    }
}

}  // namespace

// ---- Engine ----------------------------------------------------------------------------------

int ByPosition(IControlByName& target, const TLangSection& section,
               std::span<const TPosEntry> entries, TEmptyValue empty)
{
    // The shorter side sets the limit: surplus keys are ignored and controls without a key keep
    // their caption. ValueAt(i) therefore always holds a value in the loop.
    const int n = std::min(section.KeyCount(), static_cast<int>(entries.size()));
    for (int i = 0; i < n; ++i) {
        const QString text = LangText(*section.ValueAt(i));
        if (text.isEmpty()) {
            // Captions set before the empty entry stay. With four entries and an empty second
            // text, the first control is changed and 1 is returned, so a caller comparing with 4
            // sees that the run was cut short.
            if (empty == TEmptyValue::Stop)
                return i;
            continue;
        }
        const TPosEntry& e = entries[static_cast<size_t>(i)];
        // A null name marks an entry that takes up a position without having a control. It still
        // counts, and under Stop its text must not be empty.
        if (e.name)
            target.SetCaption(Name(e.name), e.kind, text);
    }
    // Under Skip this counts the entries read, empty ones included, not the captions set.
    return n;
}

std::optional<QStringList> ExactItems(const QString& value, int count)
{
    // The count is strict in both directions. "A,B," yields three items, the last one empty, and
    // is refused where two are wanted; an empty value yields none.
    QStringList items = LangItems(value);
    if (items.size() != count)
        return std::nullopt;
    return items;
}

void SetItems(IControlByName& target, const QString& combo, const QStringList& items,
              int firstItem)
{
    // Changes item texts in place and never adds items: texts that would fall at or past the item
    // count are dropped. A negative count makes the index test fail for every item, so nothing is
    // touched.
    const int count = target.ItemCount(combo);
    for (int i = 0; i < items.size(); ++i) {
        const int index = firstItem + i;
        if (!items[i].isEmpty() && index < count)
            target.SetItemText(combo, index, items[i]);
    }
}

void ReplaceItems(IControlByName& target, const QString& combo, const QStringList& items,
                  const std::vector<int>& pictures)
{
    // Unlike SetItems, this hands over a whole new list, which may be longer or shorter than the
    // present one. A negative count means there is no list to replace.
    const int count = target.ItemCount(combo);
    if (count < 0)
        return;
    // Empty texts must be filled from the old items before the list is replaced, since the old
    // texts are read from the control itself. An empty text beyond the old count has nothing to
    // fall back on and stays empty.
    QStringList texts = items;
    for (int i = 0; i < texts.size(); ++i)
        if (texts[i].isEmpty() && i < count)
            texts[i] = target.ItemText(combo, i);
    target.ReplaceItems(combo, texts, pictures);
}

int MenuSequence(IControlByName& target, const TLangSection& section,
                 std::span<const char* const> menuTable, std::span<const TMenuScheme> schemes,
                 std::span<const char* const> trailingKeys)
{
    // One index runs through all schemes and trailing keys, so the place of a text depends on how
    // many entries were found before it, not on its number. If the first scheme has 9 entries,
    // number 1 of the second scheme goes to table index 9.
    const int size = static_cast<int>(menuTable.size());
    int index = 0;
    auto caption = [&](const QString& value) {
        const QString text = LangText(value);
        if (index < size && !text.isEmpty())
            target.SetCaption(Name(menuTable[static_cast<size_t>(index)]), TCtrlKind::MenuItem,
                              text);
        // An empty text also uses up its table slot; otherwise all later captions would move up by
        // one item.
        ++index;
    };
    for (const TMenuScheme& scheme : schemes) {
        // A maxN of 0 means no limit of its own; 9999 is the last number that fits the four digits
        // of a message id.
        for (int n = 1; n <= 9999 && (scheme.maxN == 0 || n <= scheme.maxN); ++n) {
            const auto value = section.Value(MsgId(scheme.format, n));
            // The first gap in the numbering ends the scheme: with 1, 2 and 4 present, 4 is never
            // read. The missing number takes no slot, and the next scheme continues at the current
            // index.
            if (!value)
                break;
            caption(*value);
            if (index >= size)
                return index;  // the whole table is captioned: nothing more is read
        }
    }
    // A missing trailing key takes no slot either, so a later key moves into its place.
    for (const char* key : trailingKeys)
        if (const auto value = section.Value(QString::fromLatin1(key)))
            caption(*value);
    return index;
}

// ---- Main windows ------------------------------------------------------------------------------

void SetLangMenu(IControlByName& target, const TLangFile& file, TProgramKind program,
                 QStringView sec)
{
    const TLangSection* section = Find(file, sec);
    if (!section)
        return;
    // The order must follow the language file: all MNUT entries, then MNUW, MNUA, MNUC and MNUR,
    // and MNUL0001 last. The table has 29 names, so the schemes must supply 28 entries for
    // MNUL0001 to reach "mnuLang"; a new menu item needs both a name here and an entry at the
    // matching place in the file.
    static constexpr const char* kMainMenu[] = {
        "mnuMode",       "mnuOscillo",    "mnuLogger",      "mnuPrint",       "mnuPrtNormal",
        "mnuPrtInverse", "mnuPreT",       "mnuPointDetector", "mnuExit",      "mnuDisp",
        "mnuDispCh1",    "mnuDispCh2",    "mnuDispBoth",    "mnuAutoM",       "mnuAMNone",
        "mnuAMCH1",      "mnuAMCH2",      "mnuAMBoth",      "mnuCalcW",       "mnuCalcNone",
        "mnuFFT",        "mnuXY",         "mnuSpectro",     "mnuReset",       "mnuOfs",
        "mnuOfsResetCH1", "mnuOfsResetCH2", "mnuResetAll",  "mnuLang"};
    static constexpr TMenuScheme kMainSchemes[] = {
        {"MNUT", 0}, {"MNUW", 0}, {"MNUA", 0}, {"MNUC", 0}, {"MNUR", 0}};
    static constexpr const char* kMainTrailing[] = {"MNUL0001"};

    static constexpr const char* kAnalyzerMenu[] = {
        "menuDataFile", "menuFileOpen",    "mnuPrint",    "mnuExit",    "mnuPrtNormal",
        "mnuPrtInverse", "mnuCSV",         "menuWavDisp", "mnuDispCh1", "mnuDispCh2",
        "mnuDispBoth",  "menuAutoMeasure", "mnuAMNone",   "mnuAMCh1",   "mnuAMCh2",
        "mnuAMBoth",    "menuWavCalc",     "mnuWCNone",   "mnuFFT1",    "mnuXY1",
        "mnuLang",      "menuRepeatAnalysis"};
    // MNUC stops at 4 because the table has four names for it, "menuWavCalc" to "mnuXY1". A fifth
    // entry would otherwise put its text on "mnuLang".
    static constexpr TMenuScheme kAnalyzerSchemes[] = {
        {"MNUF", 0}, {"MNUW", 0}, {"MNUA", 0}, {"MNUC", 4}};
    static constexpr const char* kAnalyzerTrailing[] = {"MNUL0001"};
    static constexpr const char* kDetectorTrailing[] = {"MNUL0001", "MNUK0001"};

    switch (program) {
    case TProgramKind::Main:
        MenuSequence(target, *section, kMainMenu, kMainSchemes, kMainTrailing);
        break;
    case TProgramKind::Analyzer:
        // The first 21 names end with "mnuLang"; the last one, "menuRepeatAnalysis", is captioned
        // only in the Point Detector, through MNUK0001.
        MenuSequence(target, *section, std::span(kAnalyzerMenu).first(21), kAnalyzerSchemes,
                     kAnalyzerTrailing);
        break;
    case TProgramKind::PointDetector:
        MenuSequence(target, *section, kAnalyzerMenu, kAnalyzerSchemes, kDetectorTrailing);
        break;
    case TProgramKind::Maintenance:
        NamedCaption(target, *section, "MNUL0001", "mnuLang", TCtrlKind::MenuItem);
        break;
    }
}

// Renames the sensor list and then sets the selection, in that order so that the index applies to
// the new list. The selection is set even when the section is missing or empty.
void SetLangSensor(IControlByName& target, const TLangFile& file, TProgramKind program,
                   int currentSensor, QStringView sec)
{
    constexpr int kSensors = 7;
    const QString combo =
        IsAnalyzer(program) ? QStringLiteral("cmbAttachedSensor") : QStringLiteral("cmbAttachSensor");
    const int count = target.ItemCount(combo);
    const TLangSection* section = Find(file, sec);
    const int keys = section ? std::min(section->KeyCount(), kSensors) : 0;
    if (count >= 0 && keys > 0) {
        // A complete section gives all seven names; a shorter one replaces only the names it has.
        const int size = std::max(keys, std::min(count, kSensors));
        QStringList items;
        // With seven items in the combo box and three keys in the section, size is 7: items 0 to 2
        // come from the file and 3 to 6 are read back from the control. An empty text within the
        // keys is filled the same way.
        for (int i = 0; i < size; ++i) {
            const QString text = i < keys ? LangText(*section->ValueAt(i)) : QString();
            items << ((text.isEmpty() && i < count) ? target.ItemText(combo, i) : text);
        }
        target.ReplaceItems(combo, items, {});
    }
    if (IsAnalyzer(program)) {
        target.SetItemIndex(combo, currentSensor);
        // The index is read back from the control instead of using currentSensor, so the label
        // shows what is really selected. This also carries a newly translated name over to the
        // label.
        const QString text = target.ItemText(combo, target.ItemIndex(combo));
        if (!text.isEmpty())
            target.SetCaption(QStringLiteral("lblAttachedSensor"), TCtrlKind::Label, text);
    } else {
        target.SetItemIndex(combo, 0);
    }
}

void SetLangPCTab(IControlByName& target, const TLangFile& file, TProgramKind program,
                  QStringView sec)
{
    const TLangSection* section = Find(file, sec);
    if (!section)
        return;
    // The analyzer programs pick their three tabs by key, so other keys in the section do no harm.
    // The main program goes by order and needs its six tab texts first.
    if (IsAnalyzer(program)) {
        NamedCaption(target, *section, "PCTB0001", "TabMeasurement", TCtrlKind::TabSheet);
        NamedCaption(target, *section, "PCTB0002", "TabMarkers", TCtrlKind::TabSheet);
        NamedCaption(target, *section, "PCTB0007", "TabInfo", TCtrlKind::TabSheet);
        return;
    }
    if (program != TProgramKind::Main)
        return;
    static constexpr TPosEntry kTabs[] = {
        {"TabMeasurement", TCtrlKind::TabSheet}, {"TabMarkers", TCtrlKind::TabSheet},
        {"TabLogM", TCtrlKind::TabSheet},        {"TabSheet1", TCtrlKind::TabSheet},
        {"tabAdjust", TCtrlKind::TabSheet},      {"tabPreT", TCtrlKind::TabSheet}};
    ByPosition(target, *section, kTabs, TEmptyValue::Skip);
}

void SetLangTabMeas(IControlByName& target, const TLangFile& file, TProgramKind program,
                    QStringView sec)
{
    static constexpr TPosEntry kMain[] = {
        {"Label1", TCtrlKind::Label},  {"Label5", TCtrlKind::Label},  {"Label7", TCtrlKind::Label},
        {"Label14", TCtrlKind::Label}, {"Label16", TCtrlKind::Label}, {"Label21", TCtrlKind::Label},
        {"Label20", TCtrlKind::Label}, {"Label23", TCtrlKind::Label}, {"Label24", TCtrlKind::Label},
        {"Label25", TCtrlKind::Label}, {"Label26", TCtrlKind::Label}, {"Label27", TCtrlKind::Label}};
    static constexpr TPosEntry kAnalyzer[] = {
        {"Label28", TCtrlKind::Label}, {"Label29", TCtrlKind::Label}, {"Label22", TCtrlKind::Label},
        {"Label31", TCtrlKind::Label}, {"Label32", TCtrlKind::Label}, {"Label30", TCtrlKind::Label},
        {"Label21", TCtrlKind::Label}, {"Label23", TCtrlKind::Label}, {"Label24", TCtrlKind::Label},
        {"Label25", TCtrlKind::Label}, {"Label26", TCtrlKind::Label}, {"Label27", TCtrlKind::Label}};
    // The two tables cannot be shared, because the same label name has a different role in each
    // program: "Label20" is a measurement label in the main program but belongs to the information
    // tab in the analyzer programs. Maintenance has no such tab here and is left alone.
    if (program == TProgramKind::Main)
        ExactByPosition(target, Find(file, sec), kMain, TEmptyValue::Skip);
    else if (IsAnalyzer(program))
        ExactByPosition(target, Find(file, sec), kAnalyzer, TEmptyValue::Skip);
}

// Captions the cursor labels and combo boxes, and in the main program also returns the trigger
// names and modes, which are not applied here but left to the caller. In the other programs, or
// without the section, both lists stay unset.
TMakerTabLists SetLangTabMaker(IControlByName& target, const TLangFile& file,
                               TProgramKind program, QStringView sec)
{
    TMakerTabLists lists;
    const TLangSection* section = Find(file, sec);
    if (!section)
        return lists;
    if (IsAnalyzer(program)) {
        static constexpr TPosEntry kCursor[] = {
            {"lblL1", TCtrlKind::Label},   {"lblL2", TCtrlKind::Label}, {"lblDX", TCtrlKind::Label},
            {"lblFreq", TCtrlKind::Label}, {"lblL3", TCtrlKind::Label}, {"lblL4", TCtrlKind::Label},
            {"lblDY", TCtrlKind::Label}};
        // The section mixes positional labels with the named key CMBCH, and ByPosition counts
        // both. The seven label keys must therefore come first: with only six, the CMBCH list
        // would become the caption of "lblDY".
        ByPosition(target, *section, kCursor, TEmptyValue::Skip);
        if (const auto items = NamedList(*section, "CMBCH", 2))
            ReplaceItems(target, QStringLiteral("cmbCursor"), *items);
        return lists;
    }
    if (program != TProgramKind::Main)
        return lists;
    // Keys 8, 9, 11 and 12 name labels the main window does not have: read, applied to nothing.
    static constexpr TPosEntry kCursor[] = {
        {"Label3", TCtrlKind::Label},  {"Label4", TCtrlKind::Label},  {"Label8", TCtrlKind::Label},
        {"Label12", TCtrlKind::Label}, {"Label9", TCtrlKind::Label},  {"Label10", TCtrlKind::Label},
        {"Label11", TCtrlKind::Label}, {nullptr, TCtrlKind::Label},   {nullptr, TCtrlKind::Label},
        {"lblTrigCh1T", TCtrlKind::Label}, {nullptr, TCtrlKind::Label}, {nullptr, TCtrlKind::Label}};
    // All twelve label keys must precede the named lists, including those without a control,
    // because they hold the positions of the ones after them; "lblTrigCh1T" is reached only as key
    // 10.
    ByPosition(target, *section, kCursor, TEmptyValue::Skip);
    if (const auto items = NamedList(*section, "CMBCH", 2))
        SetItems(target, QStringLiteral("cmbCurDispCH"), *items);
    if (const auto items = NamedList(*section, "CMBPAT", 4))
        SetItems(target, QStringLiteral("cmbCurDispPat"), *items);
    // Each list is set only when it has exactly three items, so the caller can keep its own texts
    // for the one that is missing.
    lists.trigNames = NamedList(*section, "TRIGNAME", 3);
    lists.trigModes = NamedList(*section, "TRIGMODE", 3);
    return lists;
}

void SetLangTabLogger(IControlByName& target, const TLangFile& file, QStringView sec)
{
    const TLangSection* section = Find(file, sec);
    if (!section)
        return;
    static constexpr TPosEntry kLabels[] = {
        {"Label2", TCtrlKind::Label},  {"Label13", TCtrlKind::Label}, {"Label6", TCtrlKind::Label},
        {"Label30", TCtrlKind::Label}, {"Label29", TCtrlKind::Label}, {"Label28", TCtrlKind::Label},
        {"Label22", TCtrlKind::Label}};
    // The seven label texts must be the first keys of the section; the group captions and lists
    // below are found by key and may follow in any order.
    ByPosition(target, *section, kLabels, TEmptyValue::Skip);
    NamedCaption(target, *section, "LBLG0001", "grpDAQTSta", TCtrlKind::GroupBox);
    NamedCaption(target, *section, "LBLG0002", "grpDAQTEnd", TCtrlKind::GroupBox);
    if (const auto items = NamedList(*section, "CMBTRIGPAT", 4))
        ReplaceItems(target, QStringLiteral("cmbDAQPat"), *items, {0, 1, 2, 3});
    if (const auto items = NamedList(*section, "CMBTRIGSET", 2))
        ReplaceItems(target, QStringLiteral("cmbTrigSet"), *items, {1, 2});
    // One list of four units serves three selectors. The first takes all four texts, the two
    // time-limit selectors the last three.
    if (const auto units = NamedList(*section, "CMBTIMEUNIT", 4)) {
        SetItems(target, QStringLiteral("cmbMeasTimeU"), *units);
        // the time-limit selectors have no millisecond unit
        const QStringList noMs = units->mid(1);
        SetItems(target, QStringLiteral("cmbStaLimTimeU"), noMs);
        SetItems(target, QStringLiteral("cmbStoLimTimeU"), noMs);
    }
    if (const auto channels = NamedList(*section, "CMBTRIGCH", 3)) {
        SetItems(target, QStringLiteral("cmbStartTCH"), *channels);
        SetItems(target, QStringLiteral("cmbStopTCH"), *channels);
    }
}

// These notes come from the message table, so the language file must already have been read into
// the TLocale; otherwise the built-in English texts appear.
void SetLangTabPreTrig(IControlByName& target, const TLocale& locale)
{
    static constexpr std::array<std::pair<const char*, const char*>, 3> kNotes{{
        {"lblPreTMsg1", MsgIds::PreTrigNoteUsbCable.code}, {"lblPreTMsg2", MsgIds::PreTrigNotePowerOn.code}, {"lblPreT_Caution", MsgIds::PreTrigNoteSettings.code}}};
    for (const auto& [label, id] : kNotes) {
        // The text is empty when the program has no built-in text for the id; the label then keeps
        // its caption.
        const QString& text = locale.LookupMsg(id);
        if (!text.isEmpty())
            target.SetCaption(Name(label), TCtrlKind::Label, text);
    }
}

void SetLangTabInfo(IControlByName& target, const TLangFile& file, QStringView sec)
{
    static constexpr TPosEntry kInfo[] = {
        {"Label19", TCtrlKind::Label}, {"Label20", TCtrlKind::Label}, {"Label10", TCtrlKind::Label},
        {"Label2", TCtrlKind::Label},  {"Label33", TCtrlKind::Label}, {"Label15", TCtrlKind::Label},
        {"Label13", TCtrlKind::Label}, {"Label14", TCtrlKind::Label}, {"Label16", TCtrlKind::Label},
        {"Label17", TCtrlKind::Label}, {"Label18", TCtrlKind::Label}, {"Label35", TCtrlKind::Label}};
    // All twelve keys must be present, but an empty text skips just its own label.
    ExactByPosition(target, Find(file, sec), kInfo, TEmptyValue::Skip);
}

void SetLangPnlCtrl(IControlByName& target, const TLangFile& file, QStringView sec)
{
    const TLangSection* section = Find(file, sec);
    if (!section)
        return;
    static constexpr TPosEntry kPanel[] = {
        {"Label1", TCtrlKind::Label},       {"CheckBox1", TCtrlKind::CheckBox},
        {"lblTrigSearch", TCtrlKind::Label}, {"chkTrigDisp", TCtrlKind::CheckBox},
        {"Label3", TCtrlKind::Label},       {"Label7", TCtrlKind::Label},
        {"Label8", TCtrlKind::Label},       {"Label9", TCtrlKind::Label},
        {"Label12", TCtrlKind::Label},      {"Label11", TCtrlKind::Label},
        {"Button2", TCtrlKind::Button}};
    // The eleven captions go by order, so the three combo box lists must stand after them in the
    // section.
    ByPosition(target, *section, kPanel, TEmptyValue::Skip);
    // item texts change, the selections stay
    if (const auto items = NamedList(*section, "CMBTRIGCH", 2))
        SetItems(target, QStringLiteral("cmbTrig"), *items);
    if (const auto items = NamedList(*section, "CMBTRIGEDGE", 3))
        SetItems(target, QStringLiteral("cmbTrigEdge"), *items);
    if (const auto items = NamedList(*section, "CMBTRIGMODE", 2))
        SetItems(target, QStringLiteral("cmbTrigMode"), *items);
}

TMakerTabLists RelabelMainWindow(IControlByName& target, const TLangFile& file,
                                 TProgramKind program, const TLocale& locale, int currentSensor)
{
    // Maintenance has its own small set of controls and returns before any of the shared steps,
    // with both lists unset.
    if (program == TProgramKind::Maintenance) {
        SetLangMainte(target, file);
        return {};
    }
    SetLangMenu(target, file, program);
    SetLangSensor(target, file, program, currentSensor);
    SetLangPCTab(target, file, program);
    SetLangTabMeas(target, file, program);
    // The lists are kept until the remaining steps are done and then passed on to the caller, who
    // has to apply them.
    TMakerTabLists lists = SetLangTabMaker(target, file, program);
    if (program == TProgramKind::Main) {
        SetLangTabLogger(target, file);
        SetLangTabPreTrig(target, locale);
    } else {
        SetLangTabInfo(target, file);
        SetLangPnlCtrl(target, file);
    }
    return lists;
}

// ---- Secondary windows ---------------------------------------------------------------------

void SetLangFFTViewer(IControlByName& target, const TLangFile& file, TProgramKind program,
                      QStringView sec)
{
    const TLangSection* section = Find(file, sec);
    if (!section)
        return;
    // The analyzer programs read two named keys, with no demand on the number of keys and no
    // window function names.
    if (IsAnalyzer(program)) {
        NamedCaption(target, *section, "CAPT0001", "frmFFTViewer", TCtrlKind::Window);
        NamedCaption(target, *section, "CAPT0002", "Label1", TCtrlKind::Label);
        return;
    }
    // key 3 (the trigger button) is read and not applied
    static constexpr TPosEntry kViewer[] = {{"frmFFTViewer", TCtrlKind::Window},
                                            {"Label1", TCtrlKind::Label},
                                            {nullptr, TCtrlKind::Button},
                                            {"Label5", TCtrlKind::Label}};
    if (section->KeyCount() != 5)
        return;
    // A result of 4 means that none of the first four texts was empty. If one is, the captions
    // before it stay changed, but the window function names are not read.
    if (ByPosition(target, *section, kViewer, TEmptyValue::Stop) == 4)
        WindowFunctionNames(target, *section);
}

void SetLangSpectrogram(IControlByName& target, const TLangFile& file, QStringView sec)
{
    const TLangSection* section = Find(file, sec);
    if (!section || section->KeyCount() != 5)
        return;
    // No entry has a control, so ByPosition changes nothing here and serves purely as a check that
    // the first four texts are filled. Only the window function names from key 5 are applied.
    static constexpr TPosEntry kReadOnly[] = {{nullptr, TCtrlKind::Window},
                                              {nullptr, TCtrlKind::Label},
                                              {nullptr, TCtrlKind::Button},
                                              {nullptr, TCtrlKind::Label}};
    if (ByPosition(target, *section, kReadOnly, TEmptyValue::Stop) == 4)
        WindowFunctionNames(target, *section);
}

void SetLangPrtPreview(IControlByName& target, const TLangFile& file, QStringView sec)
{
    static constexpr TPosEntry kPreview[] = {
        {"GroupBox1", TCtrlKind::GroupBox}, {"btnPrint", TCtrlKind::Button},
        {"btnCancel", TCtrlKind::Button},   {"btnBack", TCtrlKind::Button},
        {"btnNext", TCtrlKind::Button},     {"lblComment", TCtrlKind::Label}};
    // The section must have exactly six keys. Reading ends at the first empty text, so buttons and
    // labels after it keep their captions.
    ExactByPosition(target, Find(file, sec), kPreview, TEmptyValue::Stop);
}

void SetLangSnapMenu(IControlByName& target, const TLangFile& file, QStringView sec)
{
    static constexpr TPosEntry kSnap[] = {
        {"frmSnapMenu", TCtrlKind::Window}, {"Label1", TCtrlKind::Label},
        {"Label2", TCtrlKind::Label},       {"lblSpectro", TCtrlKind::Label},
        {"lblColor", TCtrlKind::Label},     {"lblMono", TCtrlKind::Label},
        {"btnCancel", TCtrlKind::Button}};
    // Needs exactly seven keys, and an empty text ends the run, as in the print preview.
    ExactByPosition(target, Find(file, sec), kSnap, TEmptyValue::Stop);
}

// The two sections are independent: either may be missing without affecting the other. All keys
// are looked up by name, so their order and number do not matter.
void SetLangMainte(IControlByName& target, const TLangFile& file)
{
    if (const TLangSection* menu = Find(file, u"MAIN_MENU"))
        NamedCaption(target, *menu, "MNUL0001", "mnuLang", TCtrlKind::MenuItem);
    if (const TLangSection* form = Find(file, u"MAINTE_FORM")) {
        NamedCaption(target, *form, "CAPT0001", "Label1", TCtrlKind::Label);
        NamedCaption(target, *form, "CAPT0002", "Label2", TCtrlKind::Label);
        NamedCaption(target, *form, "CAPT0003", "Label3", TCtrlKind::Label);
    }
}

}  // namespace relabel
