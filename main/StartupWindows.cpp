/*
 * Shows and closes the splash window, relabels a window from the language file and starts the
 * language dialog. Progress and close calls do nothing while no splash exists.
 */
#include "StartupWindows.h"

#include <QLabel>
#include <QProgressBar>

#include "DialogLANG.h"
#include "Splash.h"
#include "locale/LangFile.h"
#include "locale/Relabel.h"
#include "TWidgetControls.h"

namespace varnelta::mainwin {

QtMainServices::~QtMainServices()
{
    splashClose();
}

void QtMainServices::relabel(QWidget* window)
{
    // Without a language file, or with an empty one, the window keeps the texts it already has.
    if (langFilePath().isEmpty()) return;
    const TLangFile file = TLangFile::Load(langFilePath());
    if (file.IsEmpty()) return;
    TWidgetControls controls(window);
    relabel::RelabelMainWindow(controls, file, TProgramKind::Main, locale());
}

void QtMainServices::splashShow(const QString& versionText)
{
    if (!m_splash) {
        m_splash = new TfrmSplash(TfrmSplash::Variant::Main, [this](const QString& id) { return lookupMsg(id); }, versionText);
        // Closing deletes the window, and the QPointer then turns null by itself, so a later
        // splashShow builds a new one.
        m_splash->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_splash->showSplash();
}

void QtMainServices::splashProgress(int value, const QString& message)
{
    if (!m_splash) return;
    if (m_splash->lblMsg->text() != message) m_splash->setMessage(message);
    if (m_splash->ProgressBar1) m_splash->ProgressBar1->setValue(value);
}

void QtMainServices::splashClose()
{
    if (m_splash) m_splash->close();
}

void showLanguageSelection(const QString& appPath, TUiServices& ui)
{
    runLanguageDialogIfNeeded(appPath, SettingsProgram::Main, &ui);
}

}  // namespace varnelta::mainwin
