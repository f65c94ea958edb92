// The analyzer window's texts: the language file read at start-up, the relabelling of the window
// from its main-window sections (the tables are core/locale's, by program kind) and the Language
// menu, whose choice takes effect at the next start. The window hands this class a few functions
// (TAnalyzerLanguageView).
#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "UiServices.h"
#include "locale/TLocale.h"

class QMenu;
class QWidget;
class TLangFile;

namespace varnelta::analyzer {

// What the binder reads from the window and asks of it.
struct TAnalyzerLanguageView {
    QWidget* window = nullptr;                          // relabelled by its controls' names
    std::function<int()> sensor;                        // the attached sensor (its units' texts)
    std::function<void(const TLangFile&)> relabelViewers;  // the viewers' own sections
    std::function<void()> textsChanged;                 // header read-out or caption anew
    std::function<void(const QString& id, MsgIcon icon)> messageBox;
};

class TAnalyzerLanguageBinder : public QObject {
    Q_OBJECT
public:
    // locale: the window's message table (the language file's texts go into it); mnuLang: the
    // Language menu, filled by buildLanguageMenu.
    TAnalyzerLanguageBinder(TAnalyzerLanguageView view, QMenu* mnuLang, TProgramKind program, TLocale& locale,
                            QObject* parent = nullptr);

    // The language named in the program's settings file in folder: its texts into the message
    // table and onto the window. False when the settings or the language file is held by another
    // program (the start is impossible).
    bool loadLanguageFile(const QString& folder);
    // MAIN_MENU .. MAIN_CTRL_PNL, the viewers' sections, then the window's own texts anew.
    void relabelWindow(const TLangFile& file);
    // One checkable item per language file in folder, the current one checked; the menu hidden
    // without any.
    void buildLanguageMenu(const QString& folder);
    // A Language menu item: the name kept for the settings file, MsgIds::LanguageChanged shown.
    void MenuItemClick(const QString& name);

    const QString& localeKind() const { return m_kind; }
    const QString& localePath() const { return m_path; }

private:
    TAnalyzerLanguageView m_view;
    QMenu* m_menu = nullptr;
    TProgramKind m_program;
    TLocale& m_locale;
    bool m_bLangClick = false;                     // a Language menu click is being served
    QString m_kind = QStringLiteral("English");   // the language chosen
    QString m_path;                                // the language file in use, empty without one
};

}  // namespace varnelta::analyzer
