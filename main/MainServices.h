// What the main window needs from outside: the message table, the user-interface services
// (message boxes and file dialogs; a scripted implementation in tests), the link to the unit and
// the start-up windows. The program fills it with the real ones, tests with scripted ones.
#pragma once

#include <QString>
#include <QStringList>

#include "locale/TLocale.h"

class QWidget;

namespace varnelta {
class IDeviceLink;
class TUiServices;
}  // namespace varnelta

namespace varnelta::mainwin {

class MainServices {
public:
    MainServices(TUiServices& ui, IDeviceLink& link);
    virtual ~MainServices();

    TUiServices& ui() { return m_ui; }
    IDeviceLink& link() { return m_link; }
    TLocale& locale() { return m_locale; }
    // The program folder (settings files, Lang folder, default data folder), ending in '/';
    // empty when the program has none (the window then reads and writes no settings file).
    const QString& programFolder() const { return m_programFolder; }
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }

    // Text of a message id from the message table.
    QString lookupMsg(const QString& id) const;
    // Builds the message table with the language named in the settings file; returns the
    // language name. *prmFRight becomes false when the settings file is held by another program.
    QString loadLanguage(const QString& appPath, bool* prmFRight);
    // Path of the language file in use (empty: built-in English texts).
    const QString& langFilePath() const { return m_langPath; }
    // Relabels the main window's controls from the language file.
    virtual void relabel(QWidget* window);
    // Names of the language files in the Lang folder.
    QStringList languageNames(const QString& appPath) const;

    // Splash window during start-up: progress 0..3000 and a message line.
    virtual void splashShow(const QString& versionText);
    virtual void splashProgress(int value, const QString& message);
    virtual void splashClose();

    // Tests make the fixed waits of the start-up and connect sequences instant.
    bool fastWaits = false;

private:
    TUiServices& m_ui;
    IDeviceLink& m_link;
    TLocale m_locale;
    QString m_langPath;
    QString m_programFolder;
};

}  // namespace varnelta::mainwin
