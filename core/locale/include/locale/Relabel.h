// Relabelling of windows from the sections of a language file, written once against the
// "control by name" interface that every window of the suite implements (see widgets/relabel/
// for the Qt Widgets one).
#pragma once

#include "locale/LangFile.h"
#include "locale/TLocale.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <span>
#include <vector>

// What a control named in a window's control table must be for its caption to be set.
enum class TCtrlKind {
    Window,    // the window itself: its title
    Label,     // a static text
    Button,    // a push, check or radio button
    CheckBox,  // a check box (also any other button)
    GroupBox,  // a group box title
    MenuItem,  // a menu or menu item
    TabSheet,  // a page of a tab control: its tab text
};

// Finds controls of one window by name and changes their texts. Every call returns false and
// changes nothing when the control does not exist or is not of the kind asked for.
class IControlByName {
public:
    virtual ~IControlByName() = default;

    virtual bool SetCaption(const QString& name, TCtrlKind kind, const QString& text) = 0;
    virtual bool SetHint(const QString& name, const QString& text) = 0;

    // List controls (selectors): items, their texts and the selected index.
    virtual int ItemCount(const QString& name) const = 0;  // -1: no list control of that name
    virtual QString ItemText(const QString& name, int index) const = 0;
    virtual bool SetItemText(const QString& name, int index, const QString& text) = 0;
    // Replaces all items; pictures[i] is the picture index of item i (-1 or missing: none).
    // The selected index is kept when it still exists.
    virtual bool ReplaceItems(const QString& name, const QStringList& items,
                              const std::vector<int>& pictures) = 0;
    virtual int ItemIndex(const QString& name) const = 0;  // -1: none selected or no control
    virtual bool SetItemIndex(const QString& name, int index) = 0;
};

namespace relabel {

// ---- Engine ----------------------------------------------------------------------------------

// One entry of a control table taken by position. A null name reads the key and applies it to
// nothing (it still counts for the position).
struct TPosEntry {
    const char* name;
    TCtrlKind kind;
};

enum class TEmptyValue {
    Skip,  // an empty value leaves its control and the next keys still apply
    Stop,  // the first empty value ends the relabelling
};

// Applies the section's keys 1..entries.size(), in file order whatever their names, to the
// entries. Returns the number of keys that existed.
int ByPosition(IControlByName& target, const TLangSection& section,
               std::span<const TPosEntry> entries, TEmptyValue empty);

// Items of a list value when it has exactly `count` items, otherwise nullopt.
std::optional<QStringList> ExactItems(const QString& value, int count);

// Sets items[i] as the text of combo item firstItem + i; an empty item leaves its combo item.
void SetItems(IControlByName& target, const QString& combo, const QStringList& items,
              int firstItem = 0);

// Replaces all items of the combo; an empty item keeps the old text at that index.
void ReplaceItems(IControlByName& target, const QString& combo, const QStringList& items,
                  const std::vector<int>& pictures = {});

// A menu table relabelled by sequences of named keys: for each scheme, keys scheme%.4d with
// n = 1, 2, ... (up to maxN when it is not 0) while the section has them, each one captioning the
// item at the running index, which then advances; the sequences end once the last item of the
// table has been captioned. Then each of the trailing keys present captions the item at the
// running index and advances it. Returns the final running index.
struct TMenuScheme {
    const char* format;  // e.g. "MNUT"
    int maxN;            // 0: no limit
};
int MenuSequence(IControlByName& target, const TLangSection& section,
                 std::span<const char* const> menuTable, std::span<const TMenuScheme> schemes,
                 std::span<const char* const> trailingKeys);

// ---- Main windows (main program, Data Analyzer, Point Detector) -----------------------------

// "MAIN_MENU": the program's menu table and key schemes.
void SetLangMenu(IControlByName& target, const TLangFile& file, TProgramKind program,
                 QStringView sec = u"MAIN_MENU");
// "MAIN_SENSOR": the first 7 keys become the sensor selector's items. The main program then
// selects item 0; the analyzer programs select currentSensor and copy its text to the sensor label.
void SetLangSensor(IControlByName& target, const TLangFile& file, TProgramKind program,
                   int currentSensor = 0, QStringView sec = u"MAIN_SENSOR");
// "MAIN_PCTAB": tab texts (main program: the first 6 keys by position; analyzer programs:
// PCTB0001, PCTB0002, PCTB0007).
void SetLangPCTab(IControlByName& target, const TLangFile& file, TProgramKind program,
                  QStringView sec = u"MAIN_PCTAB");
// "MAIN_MEAS_TAB": exactly 12 keys, the measurement-value labels of both channels.
void SetLangTabMeas(IControlByName& target, const TLangFile& file, TProgramKind program,
                    QStringView sec = u"MAIN_MEAS_TAB");

// "MAIN_MAKER_TAB": cursor labels and selectors. The trigger name and mode lists of the main
// program's section are applied to no control; they are returned (when they have 3 items each)
// for a window that wants to use them.
struct TMakerTabLists {
    std::optional<QStringList> trigNames;
    std::optional<QStringList> trigModes;
};
TMakerTabLists SetLangTabMaker(IControlByName& target, const TLangFile& file,
                               TProgramKind program, QStringView sec = u"MAIN_MAKER_TAB");

// Main program only.
void SetLangTabLogger(IControlByName& target, const TLangFile& file,
                      QStringView sec = u"MAIN_LOGGER_TAB");
// Reads no key: the three pre-trigger notes take MSGI0355..MSGI0357.
void SetLangTabPreTrig(IControlByName& target, const TLocale& locale);

// Analyzer programs only.
void SetLangTabInfo(IControlByName& target, const TLangFile& file,
                    QStringView sec = u"MAIN_INFO_TAB");
void SetLangPnlCtrl(IControlByName& target, const TLangFile& file,
                    QStringView sec = u"MAIN_CTRL_PNL");

// All sections of a main window in start-up order: main program "MAIN_MENU", "MAIN_SENSOR",
// "MAIN_PCTAB", "MAIN_MEAS_TAB", "MAIN_MAKER_TAB", "MAIN_LOGGER_TAB", "MAIN_PRETRIG_TAB";
// analyzer programs "MAIN_MENU", "MAIN_SENSOR", "MAIN_PCTAB", "MAIN_MEAS_TAB",
// "MAIN_MAKER_TAB", "MAIN_INFO_TAB", "MAIN_CTRL_PNL". Maintenance tool: see SetLangMainte.
TMakerTabLists RelabelMainWindow(IControlByName& target, const TLangFile& file,
                                 TProgramKind program, const TLocale& locale,
                                 int currentSensor = 0);

// ---- Secondary windows ---------------------------------------------------------------------

// "FFT_FORM" of the FFT viewer. Main program: exactly 5 keys by position (caption, "WINDOW"
// label, one key not applied, "ZOOM" label, the 2 window-function names for items 0 and 5);
// the first empty value stops. Analyzer programs: the named keys CAPT0001 (caption) and
// CAPT0002 (label).
void SetLangFFTViewer(IControlByName& target, const TLangFile& file, TProgramKind program,
                      QStringView sec = u"FFT_FORM");
// "FFT_FORM" of the spectrogram: the same rules, only the window-function names apply.
void SetLangSpectrogram(IControlByName& target, const TLangFile& file,
                        QStringView sec = u"FFT_FORM");
// "PRTPREVIEW_FORM": exactly 6 keys by position; the first empty value stops.
void SetLangPrtPreview(IControlByName& target, const TLangFile& file,
                       QStringView sec = u"PRTPREVIEW_FORM");
// "SNAPSHOT_FORM": exactly 7 keys by position; the first empty value stops.
void SetLangSnapMenu(IControlByName& target, const TLangFile& file,
                     QStringView sec = u"SNAPSHOT_FORM");
// Maintenance windows: "MAIN_MENU" key MNUL0001 (language menu) and "MAINTE_FORM" keys
// CAPT0001..CAPT0003 (the three gauge labels).
void SetLangMainte(IControlByName& target, const TLangFile& file);

}  // namespace relabel
