// A main window on the simulated unit in a temporary program folder, with scripted dialogs.
#pragma once

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "DeviceLink.h"
#include "MainServices.h"
#include "UiServices.h"
#include "frmMain.h"

namespace varnelta::mainwin::testing {

// The control calls of the simulated unit, reached with dlopen on the driver the device library
// loads.
struct Sim {
    static Sim& get();
    int (*configure)(const char*) = nullptr;
    size_t (*commandLog)(char*, size_t, int) = nullptr;
    void (*unplugAfter)(int) = nullptr;
    void (*garbled)(int) = nullptr;
    void (*stream)(int) = nullptr;
    void (*reset)() = nullptr;
    // Command lines received since the last call (the log is emptied).
    QStringList takeLog();
};

class MainWinFixture {
public:
    // writeSettings: put a settings file with the default lines into the program folder first.
    explicit MainWinFixture(bool writeSettings = true, IDeviceLink* link = nullptr);
    ~MainWinFixture();

    // Creates the window, shows it and waits until it has connected (or closed).
    bool start(bool superUser = false);
    TfrmMain& w() { return *m_w; }
    TScriptedUiServices& ui() { return m_ui; }
    QString home() const { return m_dir.path() + QLatin1Char('/'); }
    QString prmPath() const { return home() + QStringLiteral("PRM.vqz"); }
    QStringList messageTexts() const;
    void closeWindow();

private:
    QTemporaryDir m_dir;
    TScriptedUiServices m_ui;
    std::unique_ptr<MainServices> m_svc;
    std::unique_ptr<TfrmMain> m_w;
};

// Count of lines starting with a command code.
int countCommand(const QStringList& log, const QString& code);

}  // namespace varnelta::mainwin::testing
