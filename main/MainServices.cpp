/*
 * Holds the message table and the path of the language file in use, and gives the window hooks
 * empty default bodies that a subclass can override.
 */
#include "MainServices.h"

#include "UiServices.h"

namespace varnelta::mainwin {

MainServices::MainServices(TUiServices& ui, IDeviceLink& link) : m_ui(ui), m_link(link), m_locale(TProgramKind::Main)
{
    m_locale.SetLangTable();
}

MainServices::~MainServices() = default;

QString MainServices::lookupMsg(const QString& id) const
{
    return m_locale.LookupMsg(QStringView(id));
}

QString MainServices::loadLanguage(const QString& appPath, bool* prmFRight)
{
    const TParamFiles files = m_locale.GetLangFile(appPath, prmFRight);
    // The path is kept only if the file exists; TMainPrint::preview skips the language file when
    // it is empty.
    m_langPath = files.bExist ? files.path : QString();
    return files.LocaleKind.isEmpty() ? QStringLiteral("English") : files.LocaleKind;
}

void MainServices::relabel(QWidget*) {}

QStringList MainServices::languageNames(const QString& appPath) const
{
    return TLocale::LangNames(appPath);
}

void MainServices::splashShow(const QString&) {}
void MainServices::splashProgress(int, const QString&) {}
void MainServices::splashClose() {}

}  // namespace varnelta::mainwin
