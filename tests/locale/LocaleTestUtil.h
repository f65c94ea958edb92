// Helpers of the message-table tests: a program folder of its own and a recording stand-in for a
// window's controls.
#pragma once

#include "locale/Relabel.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <vector>

// Truncation makes a second call with the same path replace the earlier content. A file that
// cannot be opened ends the whole test process through qFatal, since results without the fixture
// would mean nothing.
inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Without the Text flag the bytes land as given, so line ends and encodings under test reach
    // the disk unchanged.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

// A temporary program folder with a Lang sub-folder.
class TProgramFolder {
public:
    // The sub-folder has to exist before Language() is called, because opening a QFile for writing
    // creates no folders.
    TProgramFolder() { QDir(m_Dir.path()).mkdir(QStringLiteral("Lang")); }
    // Ends in a slash, so File() and Lang() can append a name directly.
    QString Path() const { return m_Dir.path() + u'/'; }
    QString File(const QString& name) const { return Path() + name; }
    QString Lang(const QString& name) const { return Path() + "Lang/" + name + ".lang"; }
    // Writes three CRLF lines, the caller's text first: "Test" becomes "Test", "0", "0".
    void Settings(const QString& fileName, const QByteArray& firstLine)
    {
        WriteBytes(File(fileName), firstLine + "\r\n0\r\n0\r\n");
    }
    void Language(const QString& name, const QByteArray& text) { WriteBytes(Lang(name), text); }

private:
    // Deletes the folder when the object goes, so paths handed out are good only during its
    // lifetime.
    QTemporaryDir m_Dir;
};

// Records what the relabelling does to a window's controls.
class TFakeControls : public IControlByName {
public:
    // Serves captioned controls and item lists alike. For a list the kind is mere filler, so the
    // list flag has to be tested before the kind.
    struct Control {
        TCtrlKind kind = TCtrlKind::Label;
        bool list = false;
        QString caption;
        QString hint;
        QStringList items;
        std::vector<int> pictures;
        int index = -1;
    };
    std::map<QString, Control> controls;
    // Counts successful SetCaption, SetItemText and ReplaceItems calls, even if the text stays the
    // same. Hints and selection changes are not counted.
    int calls = 0;  // calls that changed something

    // The default caption "old" lets a test see that a control was left alone.
    void Add(const QString& name, TCtrlKind kind, const QString& caption = QStringLiteral("old"))
    {
        controls[name] = Control{kind, false, caption, {}, {}, {}, -1};
    }
    void AddList(const QString& name, const QStringList& items, int index = 0)
    {
        controls[name] = Control{TCtrlKind::Label, true, {}, {}, items, {}, index};
    }
    QString Caption(const QString& name) const { return controls.at(name).caption; }
    QStringList Items(const QString& name) const { return controls.at(name).items; }

    bool SetCaption(const QString& name, TCtrlKind kind, const QString& text) override
    {
        auto it = controls.find(name);
        if (it == controls.end() || it->second.list)
            return false;
        const auto button = [](TCtrlKind k) {
            return k == TCtrlKind::Button || k == TCtrlKind::CheckBox;
        };
        // Button and check box stand in for each other; other kinds must match exactly, so a group
        // box caption is refused by a label.
        if (it->second.kind != kind && !(button(it->second.kind) && button(kind)))
            return false;
        it->second.caption = text;
        ++calls;
        return true;
    }
    bool SetHint(const QString& name, const QString& text) override
    {
        auto it = controls.find(name);
        if (it == controls.end())
            return false;
        it->second.hint = text;
        return true;
    }
    // Null means an unknown name or a control that is no list; the query and change methods below
    // rely on this one check.
    Control* List(const QString& name)
    {
        auto it = controls.find(name);
        return it == controls.end() || !it->second.list ? nullptr : &it->second;
    }
    const Control* List(const QString& name) const
    {
        auto it = controls.find(name);
        return it == controls.end() || !it->second.list ? nullptr : &it->second;
    }
    int ItemCount(const QString& name) const override
    {
        const Control* c = List(name);
        // -1 tells a missing list from an empty one, which gives 0.
        return c ? static_cast<int>(c->items.size()) : -1;
    }
    QString ItemText(const QString& name, int index) const override
    {
        const Control* c = List(name);
        return c && index >= 0 && index < c->items.size() ? c->items[index] : QString();
    }
    bool SetItemText(const QString& name, int index, const QString& text) override
    {
        Control* c = List(name);
        if (!c || index < 0 || index >= c->items.size())
            return false;
        c->items[index] = text;
        ++calls;
        return true;
    }
    bool ReplaceItems(const QString& name, const QStringList& items,
                      const std::vector<int>& pictures) override
    {
        Control* c = List(name);
        if (!c)
            return false;
        c->items = items;
        c->pictures = pictures;
        // A selection past the new end is cleared: index 3 with two new items becomes -1, while
        // index 1 stays.
        if (c->index >= items.size())
            c->index = -1;
        ++calls;
        return true;
    }
    int ItemIndex(const QString& name) const override
    {
        const Control* c = List(name);
        return c ? c->index : -1;
    }
    bool SetItemIndex(const QString& name, int index) override
    {
        Control* c = List(name);
        // -1 is accepted and clears the selection.
        if (!c || index < -1 || index >= c->items.size())
            return false;
        c->index = index;
        return true;
    }
};
