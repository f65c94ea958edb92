#pragma once
// UI services over QMessageBox and QFileDialog, for users.

#include "UiServices.h"

#include <QPointer>
#include <QWidget>

namespace varnelta {

class TQtUiServices : public TUiServices {
public:
    // parent: the window the dialogs are modal to (may be null, may be set later).
    explicit TQtUiServices(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    MsgAnswer message(MsgIcon icon, const QString& caption, const QString& text, MsgButtons buttons,
                      MsgAnswer defaultAnswer) override;
    std::optional<QString> fileDialog(const FileDialogSpec& spec) override;
    std::optional<QString> folderDialog(const QString& title, const QString& startDir) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace varnelta
