// The analyzer window's texts: relabelling from the language file's main-window sections (the
// tables are core/locale's, by program kind) and the Language menu.
#include "Unit1.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "FFTViewer.h"
#include "AppPath.h"
#include "TWidgetControls.h"
#include "UiServices.h"
#include "locale/LangFile.h"
#include "locale/Relabel.h"

namespace varnelta::analyzer {

void TForm1::relabelWindow(const TLangFile& file)
{
    TWidgetControls controls(this);
    relabel::RelabelMainWindow(controls, file, m_prog.kind, m_locale, m_iSensor);
    m_fftViewer->SetLangFFT(file, QStringLiteral("FFT_FORM"));
    // The Info tab's trigger setting and measurement status come from the message table.
    if (m_bFileLoaded) ShowHeaderInfo(m_iSensor);
    if (!m_bFileLoaded) setCaptionNoFile();
}

void TForm1::buildLanguageMenu()
{
    const QStringList names = TLocale::LangNames(gAppPath);
    m_c.mnuLang->clear();
    if (names.isEmpty()) {
        m_c.mnuLang->menuAction()->setVisible(false);
        return;
    }
    m_c.mnuLang->menuAction()->setVisible(true);
    auto* group = new QActionGroup(m_c.mnuLang);
    for (const QString& name : names) {
        QAction* a = m_c.mnuLang->addAction(name);
        a->setObjectName(QStringLiteral("mnu") + name);
        a->setCheckable(true);
        a->setChecked(name == m_LocaleKind);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, name] { MenuItemClick(name); });
    }
}

void TForm1::MenuItemClick(const QString& name)
{
    // A click while the previous one is still served (its message box open) is ignored.
    if (m_bLangClick) return;
    m_bLangClick = true;
    m_LocaleKind = name;
    for (QAction* a : m_c.mnuLang->actions()) a->setChecked(a->text() == name);
    // The language takes effect at the next start; the name is saved with the settings at close.
    SendMsgBox(TMessageBoxes::infoId(104), 0);
    m_bLangClick = false;
}

}  // namespace varnelta::analyzer
