/*
 * Shows message boxes, file dialogs and folder dialogs with Qt, translating between the program's
 * own enums and FileDialogSpec and Qt's types. Each call blocks in a modal dialog until the user
 * answers, and each dialog takes m_parent as its parent; that pointer reads as null once the
 * window is destroyed. qtNameFilters prepares the filter string for fileDialog, while toButton
 * maps the default answer for message, which maps the clicked button back itself.
 */
#include "QtUiServices.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace varnelta {

// Walks the pieces in pairs: "data file|*.dat; *.txt" splits into two parts and gives "data file
// (*.dat *.txt)". A last description without a pattern is dropped, and an empty filter yields an
// empty list.
QStringList qtNameFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        // Passing both texts to one arg() call fills the places in a single pass, so a "%2" inside
        // a description stays as typed.
        out << QStringLiteral("%1 (%2)").arg(parts.at(i).trimmed(), patterns.join(QLatin1Char(' ')));
    }
    return out;
}

namespace {

QMessageBox::StandardButton toButton(MsgAnswer a)
{
    switch (a) {
    case MsgAnswer::Ok:
        return QMessageBox::Ok;
    case MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    case MsgAnswer::Yes:
        return QMessageBox::Yes;
    case MsgAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

} // namespace

MsgAnswer TQtUiServices::message(MsgIcon icon, const QString& caption, const QString& text,
                                 MsgButtons buttons, MsgAnswer defaultAnswer)
{
    QMessageBox box(m_parent);
    box.setObjectName(QStringLiteral("msgBox"));
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        // Esc and closing the window now count as Cancel; the YesNo case does the same with No.
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    }
    // button() is null when the default is not among the buttons shown, for example Yes on an Ok
    // box; Qt then picks the default.
    if (box.button(toButton(defaultAnswer)))
        box.setDefaultButton(toButton(defaultAnswer));
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked)
        return defaultAnswer;
    switch (box.standardButton(clicked)) {
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    default:
        return defaultAnswer;
    }
}

std::optional<QString> TQtUiServices::fileDialog(const FileDialogSpec& spec)
{
    QFileDialog dlg(m_parent, spec.title);
    dlg.setObjectName(QStringLiteral("fileDialog"));
    const bool save = spec.mode == FileDialogSpec::Mode::Save;
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : (spec.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    // Qt's option is phrased the other way round, hence the negation.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !spec.confirmOverwrite);
    dlg.setDirectory(QDir(spec.initialDir).absolutePath());
    const QStringList filters = qtNameFilters(spec.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // filterIndex counts from 1, so 2 selects list entry 1; 0 or an index past the end falls
        // back to the first filter.
        dlg.selectNameFilter(filters.value(spec.filterIndex - 1, filters.first()));
    }
    if (!spec.defaultExt.isEmpty())
        dlg.setDefaultSuffix(spec.defaultExt);
    if (!spec.fileName.isEmpty())
        dlg.selectFile(spec.fileName);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return files.first();
}

std::optional<QString> TQtUiServices::folderDialog(const QString& title, const QString& startDir)
{
    // Qt reports a cancelled folder dialog as an empty string, which becomes nullopt below.
    const QString dir = QFileDialog::getExistingDirectory(m_parent, title, startDir);
    if (dir.isEmpty())
        return std::nullopt;
    return dir;
}

} // namespace varnelta
