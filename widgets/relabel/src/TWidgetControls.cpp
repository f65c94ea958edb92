/*
 * Finds widgets and actions by object name below one root and reads or changes their captions,
 * tooltips and combo box entries. Apart from SetImageList(), the operations look the name up
 * afresh through Find() and cast the result to the Qt class they need, so an unknown name and a
 * wrong type end alike: false, -1 or an empty string. Image lists are stored by combo name and
 * wait there until ReplaceItems() rebuilds that combo. Combo boxes are changed with their signals
 * blocked, so slots connected to them do not run.
 */
#include "relabel/TWidgetControls.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

// Climbs the ancestors instead of testing the direct parent, because QTabWidget keeps its pages
// inside an internal stacked widget.
QTabWidget* TabWidgetOf(QWidget* page, int* index)
{
    for (QWidget* w = page->parentWidget(); w; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            *index = tabs->indexOf(page);
            // A tab widget further out does not know the page itself and answers -1, so the climb
            // goes on.
            if (*index >= 0)
                return tabs;
        }
    }
    return nullptr;
}

}  // namespace

TWidgetControls::TWidgetControls(QWidget* root) : m_Root(root) {}

void TWidgetControls::SetImageList(const QString& comboName, QList<QIcon> icons)
{
    m_ImageLists.insert(comboName, std::move(icons));
}

QObject* TWidgetControls::Find(const QString& name) const
{
    if (!m_Root || name.isEmpty())
        return nullptr;
    // findChild() searches descendants only, so the root has to be compared separately.
    if (m_Root->objectName() == name)
        return m_Root.data();
    return m_Root->findChild<QObject*>(name);
}

bool TWidgetControls::SetCaption(const QString& name, TCtrlKind kind, const QString& text)
{
    QObject* obj = Find(name);
    if (!obj)
        return false;
    switch (kind) {
    case TCtrlKind::Window:
        if (auto* w = qobject_cast<QWidget*>(obj); w && w->isWindow()) {
            w->setWindowTitle(text);
            return true;
        }
        return false;
    case TCtrlKind::Label:
        if (auto* l = qobject_cast<QLabel*>(obj)) {
            l->setText(text);
            return true;
        }
        return false;
    case TCtrlKind::Button:
    // Both kinds go through QAbstractButton, so a push button is also accepted as a CheckBox and
    // the other way round.
    case TCtrlKind::CheckBox:
        if (auto* b = qobject_cast<QAbstractButton*>(obj)) {
            b->setText(text);
            return true;
        }
        return false;
    case TCtrlKind::GroupBox:
        if (auto* g = qobject_cast<QGroupBox*>(obj)) {
            g->setTitle(text);
            return true;
        }
        return false;
    case TCtrlKind::MenuItem:
        if (auto* m = qobject_cast<QMenu*>(obj)) {
            m->setTitle(text);
            return true;
        }
        if (auto* a = qobject_cast<QAction*>(obj)) {
            a->setText(text);
            return true;
        }
        return false;
    case TCtrlKind::TabSheet:
        if (auto* page = qobject_cast<QWidget*>(obj); page && !page->isWindow()) {
            // The title is kept on the page too, and the call succeeds even when no tab widget
            // holds the page.
            page->setWindowTitle(text);
            int index = -1;
            if (QTabWidget* tabs = TabWidgetOf(page, &index))
                tabs->setTabText(index, text);
            return true;
        }
        return false;
    }
    return false;
}

bool TWidgetControls::SetHint(const QString& name, const QString& text)
{
    QObject* obj = Find(name);
    if (auto* w = qobject_cast<QWidget*>(obj)) {
        w->setToolTip(text);
        return true;
    }
    if (auto* a = qobject_cast<QAction*>(obj)) {
        a->setToolTip(text);
        return true;
    }
    return false;
}

int TWidgetControls::ItemCount(const QString& name) const
{
    auto* c = qobject_cast<QComboBox*>(Find(name));
    // -1 means there is no such combo box; an existing empty one gives 0.
    return c ? c->count() : -1;
}

QString TWidgetControls::ItemText(const QString& name, int index) const
{
    auto* c = qobject_cast<QComboBox*>(Find(name));
    return c ? c->itemText(index) : QString();
}

bool TWidgetControls::SetItemText(const QString& name, int index, const QString& text)
{
    auto* c = qobject_cast<QComboBox*>(Find(name));
    if (!c || index < 0 || index >= c->count())
        return false;
    const QSignalBlocker block(c);
    c->setItemText(index, text);
    return true;
}

bool TWidgetControls::ReplaceItems(const QString& name, const QStringList& items,
                                   const std::vector<int>& pictures)
{
    auto* c = qobject_cast<QComboBox*>(Find(name));
    if (!c)
        return false;
    QList<QIcon> icons = m_ImageLists.value(name);
    // Without a registered list the present icons serve as one, picture k being the icon of old
    // entry k. They must be collected before clear() drops them.
    if (icons.isEmpty())
        for (int i = 0; i < c->count(); ++i)
            icons << c->itemIcon(i);
    const int selected = c->currentIndex();
    const QSignalBlocker block(c);
    c->clear();
    for (int i = 0; i < items.size(); ++i) {
        const size_t p = static_cast<size_t>(i);
        // With pictures {2, 0} and three items, the items get icon 2, icon 0 and, for want of an
        // entry, -1, which means no icon.
        const int picture = p < pictures.size() ? pictures[p] : -1;
        if (picture >= 0 && picture < icons.size())
            c->addItem(icons[picture], items[i]);
        else
            c->addItem(items[i]);
    }
    // Adding the first item to an empty combo selects it, so the old index is set again: 1 stays
    // 1, while 3 in a new list of three becomes -1.
    c->setCurrentIndex(selected < c->count() ? selected : -1);
    return true;
}

int TWidgetControls::ItemIndex(const QString& name) const
{
    auto* c = qobject_cast<QComboBox*>(Find(name));
    return c ? c->currentIndex() : -1;
}

bool TWidgetControls::SetItemIndex(const QString& name, int index)
{
    auto* c = qobject_cast<QComboBox*>(Find(name));
    // -1 is allowed and clears the selection.
    if (!c || index < -1 || index >= c->count())
        return false;
    const QSignalBlocker block(c);
    c->setCurrentIndex(index);
    return true;
}
