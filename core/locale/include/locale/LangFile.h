// Reader of language files: INI sections and keys in file order.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

struct TLangEntry {
    QString key;
    QString value;  // as written, surrounding white space removed
};

class TLangSection {
public:
    explicit TLangSection(QString sectionName = {}) : name(std::move(sectionName)) {}

    QString name;

    // Entries in file order; a key written twice appears twice.
    const std::vector<TLangEntry>& Entries() const { return m_Entries; }
    int KeyCount() const { return static_cast<int>(m_Entries.size()); }
    bool HasKey(QStringView key) const;
    // Value of the first entry with this key (exact, case-sensitive), nullopt when there is none.
    std::optional<QString> Value(QStringView key) const;
    // Value of the i-th key (0-based) in file order, nullopt past the end.
    std::optional<QString> ValueAt(int index) const;

    void Add(QString key, QString value);

private:
    std::vector<TLangEntry> m_Entries;
    QHash<QString, int> m_First;  // key -> index of its first entry
};

// A parsed language file. Never fails: unreadable parts are left out.
//  - encodings: UTF-8 (with or without byte-order mark), UTF-16 with byte-order mark; bytes that
//    are not valid UTF-8 become U+FFFD;
//  - a line is "[section]", "key=value", or a comment starting with ';' or '#'; other lines are
//    ignored; white space around lines, keys and values is dropped; a ';' inside a value is text;
//    lines may be of any length;
//  - a section written twice continues the first one.
class TLangFile {
public:
    static TLangFile FromBytes(const QByteArray& data);
    // Reads at most kMaxFileBytes of a regular file; anything else gives an empty file.
    static TLangFile Load(const QString& path);

    const TLangSection* Section(QStringView name) const;
    const std::vector<TLangSection>& Sections() const { return m_Sections; }
    bool IsEmpty() const { return m_Sections.empty(); }

    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

private:
    friend struct TLangFileBuilder;
    std::vector<TLangSection> m_Sections;
};

// A text value: a value enclosed in one pair of double quotes loses them, so that a text can
// keep leading or trailing spaces.
QString LangText(const QString& value);

// An item list: items separated by commas; an item may be enclosed in double quotes (then it may
// hold commas, and "" stands for one quote); white space around unquoted items is dropped.
// An empty value is an empty list.
QStringList LangItems(const QString& value);
