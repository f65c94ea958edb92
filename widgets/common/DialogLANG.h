#pragma once
// Language selection dialog, shown at a program's first start (when its settings file does not
// exist yet): lists the language files in the "Lang" folder of the program folder and writes the
// program's settings file with the chosen language on its first line, then the default lines.
// Closing it any other way than with SELECT writes nothing.

#include "DefaultSettings.h"
#include "UiServices.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace varnelta {

class TDialogLANG : public QDialog {
    Q_OBJECT
public:
    // appPath: the program folder (ending in '/'); program: whose settings file is written.
    // ui: where a write failure is reported (may be null: the reason stays in lastError()).
    TDialogLANG(const QString& appPath, SettingsProgram program, TUiServices* ui = nullptr,
                QWidget* parent = nullptr);

    QString m_strLang;  // the chosen language name
    QString m_AppPath;  // the program folder

    // Fills cmbLang with the names of the "*.lang" files of searchDir (without extension, in
    // name order); "English" alone when the folder is missing or holds none. Selects the first.
    void SearchLangFile(const QString& searchDir);

    // Writes the settings file (language line + default lines). False on failure (lastError()).
    bool WritePrmF();

    QString settingsFilePath() const;
    QString lastError() const { return m_lastError; }
    bool fileWritten() const { return m_written; }

    QComboBox* cmbLang = nullptr;
    QPushButton* btnSelect = nullptr;

public slots:
    void btnSelectClick();

protected:
    void showEvent(QShowEvent* e) override;  // FormShow: lists the languages

private:
    // The text of a message id in the chosen language (built-in English without its file).
    QString tableText(const char* id) const;

    SettingsProgram m_program;
    TUiServices* m_ui;
    QString m_lastError;
    bool m_written = false;
};

// Program start-up: when the program's settings file does not exist in appPath, shows the
// language dialog modally. True when a new settings file was written.
bool runLanguageDialogIfNeeded(const QString& appPath, SettingsProgram program, TUiServices* ui = nullptr);

} // namespace varnelta
