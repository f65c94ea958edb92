// The main program's settings file as the window uses it: read at start-up, applied to the
// settings and knobs, collected from them for writing (close, export), exported to and imported
// from a file the user chooses, and the file dialogs of the window. The files themselves are read
// and written by core/settings; this binder owns the record last read and the export and import
// buttons.
#pragma once

#include <QString>

#include <atomic>
#include <functional>

#include "PrmFile.h"
#include "UiServices.h"

class QPushButton;

namespace varnelta {
class TAcquisitionCycle;
class TScopeScreen;
struct PrmMessage;
struct TLoggerSettings;
struct TMainViewPrm;
}  // namespace varnelta

namespace varnelta::mainwin {

class MainServices;
struct MainControls;
class TScopeSettingsBinder;

struct SettingsFileControls {
    QPushButton *btnExp = nullptr, *btnImp = nullptr;
    QPushButton *btnSnap = nullptr, *btnCSV = nullptr;  // disabled after an import: the screen is not the capture

    static SettingsFileControls of(const MainControls& ui);
};

// What the settings file needs of the window around it.
struct SettingsFileHooks {
    std::function<TMessageBoxes()> boxes;
    // The analysis windows' lines of a record applied.
    std::function<void(const TPrmRecord&)> restoreAnalysis;
    // Before a record is collected: the window's position into the view, the logger tab's edits
    // into its settings, the analysis windows' places and state into the record.
    std::function<void(TPrmRecord&)> beforeCollect;
    // After an import: the selectors, knobs and labels show what is in force.
    std::function<void()> refreshAfterSettings;
    // After a whole import: the windows at their stored places.
    std::function<void()> restoreWindowLayout;
    std::function<void()> settingsChanged;
};

class TSettingsFileBinder {
public:
    // Binds the export and import buttons.
    TSettingsFileBinder(const SettingsFileControls& c, MainServices& svc, TAcquisitionCycle& cycle,
                        TScopeScreen& screen, TMainViewPrm& view, TLoggerSettings& log, TScopeSettingsBinder& selectors,
                        SettingsFileHooks hooks);

    // Reads the settings file at start-up and applies it. False when it is damaged (reported):
    // the program does not start. A missing file leaves the defaults.
    bool LoadPrmFile(const QString& path);
    void applyPrmRecord(const TPrmRecord& r, bool takeLanguage);
    TPrmRecord collectPrmRecord();
    // The record last read or imported (window places, lines other windows own).
    TPrmRecord& prm() { return m_prm; }

    // A settings file's message in a message box of its kind.
    void showPrmMessage(const PrmMessage& m);
    // An open (save false) or save dialog of the given kind; empty when cancelled.
    QString fileDialog(bool save, int kind, const QString& proposedName);
    bool dialogOpen() const { return m_dialogOpen; }

    // User actions.
    void btnExpClick();
    void btnImpClick();

private:
    SettingsFileControls m_c;
    MainServices& m_svc;
    TAcquisitionCycle& m_cycle;
    TScopeScreen& m_screen;
    TMainViewPrm& m_view;
    TLoggerSettings& m_log;
    TScopeSettingsBinder& m_selectors;
    SettingsFileHooks m_hooks;
    TPrmRecord m_prm;
    std::atomic<bool> m_dialogOpen{false};  // a file dialog is open
};

}  // namespace varnelta::mainwin
