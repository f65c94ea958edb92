/*
 * Lets the user pick a language when a program has no settings file yet, and creates that file
 * from the choice. Showing the dialog fills the list from the language folder; the SELECT click
 * stores the chosen name, writes the file and closes the dialog either way. The stored name drives
 * both the written file and the language of the error message, so it has to be set before either
 * is produced. The caller learns the outcome from the written flag, not from the dialog's result
 * code.
 */
#include "DialogLANG.h"

#include "locale/LangFile.h"
#include "locale/TLocale.h"
#include "locale/MsgIds.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace varnelta {

// Only builds the widgets; the list stays empty until the dialog is shown. The window flags ask
// for a title bar without the usual system buttons, and SELECT is the default button, so Enter
// triggers it.
TDialogLANG::TDialogLANG(const QString& appPath, SettingsProgram program, TUiServices* ui, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_AppPath(appPath), m_program(program), m_ui(ui)
{
    setObjectName(QStringLiteral("DialogLANG"));
    setWindowTitle(QStringLiteral("Select setup language"));
    setModal(true);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("imgIcon"));
    const QIcon appIcon = QApplication::windowIcon().isNull()
                              ? style()->standardIcon(QStyle::SP_ComputerIcon)
                              : QApplication::windowIcon();
    icon->setPixmap(appIcon.pixmap(32, 32));

    auto* label1 = new QLabel(QStringLiteral("Select the language for this"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    auto* label2 = new QLabel(QStringLiteral("application from the choices below"), this);
    label2->setObjectName(QStringLiteral("Label2"));

    cmbLang = new QComboBox(this);
    cmbLang->setObjectName(QStringLiteral("cmbLang"));
    cmbLang->setEditable(false);
    cmbLang->setMinimumWidth(200);

    btnSelect = new QPushButton(QStringLiteral("SELECT"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnSelect->setDefault(true);
    btnSelect->setAutoDefault(true);
    connect(btnSelect, &QPushButton::clicked, this, &TDialogLANG::btnSelectClick);

    auto* texts = new QVBoxLayout;
    texts->addWidget(label1);
    texts->addWidget(label2);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmbLang, 1);
    bottom->addWidget(btnSelect);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    // Ties the window to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Builds a temporary table on every call, which is acceptable because it is needed only for the
// failure message. The built-in texts must be set first, since the language file is laid over
// them.
QString TDialogLANG::tableText(const char* id) const
{
    // The program's message table does not exist yet: its built-in texts, replaced from the
    // chosen language's file when there is one.
    TProgramKind kind = TProgramKind::Main;
    switch (m_program) {
    case SettingsProgram::Main: kind = TProgramKind::Main; break;
    case SettingsProgram::Analyzer: kind = TProgramKind::Analyzer; break;
    case SettingsProgram::PointDetector: kind = TProgramKind::PointDetector; break;
    case SettingsProgram::Maintenance: kind = TProgramKind::Maintenance; break;
    }
    TLocale table(kind);
    table.SetLangTable();
    const QString langFile = TLocale::LangFilePath(m_AppPath, m_strLang);
    if (!langFile.isEmpty() && QFileInfo::exists(langFile))
        table.ReplaceTexts(TLangFile::Load(langFile));
    return table.LookupMsg(id);
}

QString TDialogLANG::settingsFilePath() const
{
    return QDir(m_AppPath).filePath(settingsFileName(m_program));
}

void TDialogLANG::SearchLangFile(const QString& searchDir)
{
    cmbLang->clear();
    const QDir dir(searchDir);
    if (dir.exists()) {
        // The name becomes both the list entry and the stored language, so only the last suffix is
        // cut: "a.b.lang" is listed as "a.b".
        const QFileInfoList files =
            dir.entryInfoList({QStringLiteral("*.lang")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& f : files)
            cmbLang->addItem(f.completeBaseName());
    }
    if (cmbLang->count() == 0)
        cmbLang->addItem(QStringLiteral("English"));
    cmbLang->setCurrentIndex(0);
}

// Uses m_strLang as it stands, so a caller other than the button has to set it first. The error
// text and flag always describe the latest attempt.
bool TDialogLANG::WritePrmF()
{
    m_lastError.clear();
    m_written = writeDefaultSettingsFile(settingsFilePath(), m_strLang, m_program, &m_lastError);
    return m_written;
}

void TDialogLANG::btnSelectClick()
{
    m_strLang = cmbLang->currentText();
    if (WritePrmF()) {
        accept();
        return;
    }
    // Both values go into one arg() call, so a "%2" inside the path is not taken for a
    // placeholder. The message text is joined on afterwards and is not scanned for placeholders
    // either.
    if (m_ui)
        m_ui->message(MsgIcon::Error, windowTitle(),
                      tableText(MsgIds::LanguageSettingsNotWritten.code) + QStringLiteral("\n%1\n%2").arg(QDir::toNativeSeparators(settingsFilePath()), m_lastError));
    reject();
}

// The list is rebuilt on each show event, which also puts the selection back to the first entry.
void TDialogLANG::showEvent(QShowEvent* e)
{
    SearchLangFile(TLocale::LangFolder(m_AppPath));
    QDialog::showEvent(e);
    if (QScreen* screen = this->screen()) {
        const QRect avail = screen->availableGeometry();
        // Subtracting the dialog's own centre gives its top left corner: with a screen centre of
        // (959, 539) and a 300 x 100 dialog, (959 - 149, 539 - 49) = (810, 490).
        move(avail.center() - rect().center());
    }
}

// False covers three cases: the file was already there, the dialog was dismissed, or writing
// failed.
bool runLanguageDialogIfNeeded(const QString& appPath, SettingsProgram program, TUiServices* ui)
{
    if (QFile::exists(QDir(appPath).filePath(settingsFileName(program))))
        return false;
    TDialogLANG dlg(appPath, program, ui);
    dlg.exec();
    return dlg.fileWritten();
}

} // namespace varnelta
