#include "AnalyzerLanguageBinder.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "TWidgetControls.h"
#include "UiServices.h"
#include "locale/LangFile.h"
#include "locale/Relabel.h"

namespace varnelta::analyzer {

TAnalyzerLanguageBinder::TAnalyzerLanguageBinder(TAnalyzerLanguageView view, QMenu* mnuLang, TProgramKind program,
                                                 TLocale& locale, QObject* parent)
    : QObject(parent), m_view(std::move(view)), m_menu(mnuLang), m_program(program), m_locale(locale)
{
}

bool TAnalyzerLanguageBinder::loadLanguageFile(const QString& folder)
{
    bool prmRight = true;
    const TParamFiles lang = m_locale.GetLangFile(folder, &prmRight);
    if (!prmRight) return false;
    if (!lang.LocaleKind.isEmpty()) m_kind = lang.LocaleKind;
    m_path = lang.bExist ? lang.path : QString();
    if (lang.bExist) relabelWindow(TLangFile::Load(lang.path));
    return true;
}

void TAnalyzerLanguageBinder::relabelWindow(const TLangFile& file)
{
    TWidgetControls controls(m_view.window);
    relabel::RelabelMainWindow(controls, file, m_program, m_locale, m_view.sensor());
    m_view.relabelViewers(file);
    // The Info tab's trigger setting and measurement status come from the message table.
    m_view.textsChanged();
}

void TAnalyzerLanguageBinder::buildLanguageMenu(const QString& folder)
{
    const QStringList names = TLocale::LangNames(folder);
    m_menu->clear();
    if (names.isEmpty()) {
        m_menu->menuAction()->setVisible(false);
        return;
    }
    m_menu->menuAction()->setVisible(true);
    auto* group = new QActionGroup(m_menu);
    for (const QString& name : names) {
        QAction* a = m_menu->addAction(name);
        a->setObjectName(QStringLiteral("mnu") + name);
        a->setCheckable(true);
        a->setChecked(name == m_kind);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, name] { MenuItemClick(name); });
    }
}

void TAnalyzerLanguageBinder::MenuItemClick(const QString& name)
{
    // A click while the previous one is still served (its message box open) is ignored.
    if (m_bLangClick) return;
    m_bLangClick = true;
    m_kind = name;
    for (QAction* a : m_menu->actions()) a->setChecked(a->text() == name);
    // The language takes effect at the next start; the name is saved with the settings at close.
    m_view.messageBox(MsgIds::LanguageChanged, MsgIcon::Information);
    m_bLangClick = false;
}

}  // namespace varnelta::analyzer
