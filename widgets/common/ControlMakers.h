#pragma once
// Small makers of named controls at fixed positions, for the windows whose layouts are written out
// in code (the control names are the ones tests and the language files look up).

#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace varnelta::controls {

// The client area of a fixed-size window: named "ClientArea", black with white texts.
inline void blackClientArea(QWidget* client, int width, int height)
{
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(width, height);
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    client->setPalette(pal);
}

// A label in `colour` with the given alignment.
inline QLabel* label(QWidget* parent, const char* name, const QString& text, QRect r, const QColor& colour = Qt::white,
                     Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(r);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    l->setAlignment(align);
    return l;
}

// A selector that never takes the keyboard focus (the windows are worked with the mouse).
inline QComboBox* combo(QWidget* parent, const char* name, const QStringList& items, QRect r)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setGeometry(r);
    c->setFocusPolicy(Qt::NoFocus);
    return c;
}

inline QAction* action(QMenu* menu, const char* name, const QString& text, bool checkable = false,
                       const QKeySequence& key = {})
{
    auto* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    a->setCheckable(checkable);
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
}

// A menu whose menu-bar entry is named after it with "Action" appended.
inline QMenu* submenu(QWidget* parent, const char* name, const QString& title)
{
    auto* m = new QMenu(title, parent);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name) + QLatin1String("Action"));
    return m;
}

// The status bar of the main windows: a grey panel across the client area's bottom rows with an
// 18-pixel icon panel ("StatIcon") and the hint text panel ("StatText").
struct StatusBarParts {
    QWidget* bar = nullptr;
    QLabel* icon = nullptr;
    QLabel* text = nullptr;
};

inline StatusBarParts statusBar(QWidget* parent, const char* name, QRect r)
{
    StatusBarParts s;
    s.bar = new QWidget(parent);
    s.bar->setObjectName(QLatin1String(name));
    s.bar->setGeometry(r);
    s.bar->setAutoFillBackground(true);
    QPalette sp = s.bar->palette();
    sp.setColor(QPalette::Window, QColor(212, 208, 200));
    sp.setColor(QPalette::WindowText, Qt::black);
    s.bar->setPalette(sp);
    s.icon = new QLabel(s.bar);
    s.icon->setObjectName(QStringLiteral("StatIcon"));
    s.icon->setGeometry(2, 1, 18, 18);
    s.text = new QLabel(s.bar);
    s.text->setObjectName(QStringLiteral("StatText"));
    s.text->setGeometry(24, 1, r.width() - 28, 18);
    return s;
}

}  // namespace varnelta::controls
