// The "control by name" interface over a tree of Qt widgets: a control is the QObject whose
// objectName is the name (the root itself included), so every window relabels itself from the
// language file with the engine of core/locale.
#pragma once

#include "locale/Relabel.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QObject;

class TWidgetControls : public IControlByName {
public:
    explicit TWidgetControls(QWidget* root);

    // Pictures of a selector whose items are replaced with picture indexes (an image list).
    // Without one, the selector's current item icons serve as the list.
    void SetImageList(const QString& comboName, QList<QIcon> icons);

    // Kinds: Window - a window's title; Label - QLabel; Button and CheckBox - QAbstractButton;
    // GroupBox - QGroupBox title; MenuItem - QAction text or QMenu title; TabSheet - the tab text
    // of a page of a QTabWidget (also kept as the page's window title, for a page that is
    // currently out of its tab widget).
    bool SetCaption(const QString& name, TCtrlKind kind, const QString& text) override;
    // Tool tip of a widget or action.
    bool SetHint(const QString& name, const QString& text) override;

    // Selectors are QComboBox; item changes and selections made here emit no signals, as a
    // relabelling is no user choice.
    int ItemCount(const QString& name) const override;
    QString ItemText(const QString& name, int index) const override;
    bool SetItemText(const QString& name, int index, const QString& text) override;
    bool ReplaceItems(const QString& name, const QStringList& items,
                      const std::vector<int>& pictures) override;
    int ItemIndex(const QString& name) const override;
    bool SetItemIndex(const QString& name, int index) override;

    QObject* Find(const QString& name) const;

private:
    QPointer<QWidget> m_Root;
    QHash<QString, QList<QIcon>> m_ImageLists;
};
