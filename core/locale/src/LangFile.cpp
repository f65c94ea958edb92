// Language files are INI files read with inih. Debian's libinih is built with a 200-byte line
// buffer, inline ';' comments, continuation lines and ':' as a second separator; a language file
// has long lines (a Japanese message easily passes 200 bytes), ';' inside texts, ':' inside texts
// and no continuation lines. The line reader below therefore hands inih every line that inih reads
// the same way as the format wants, and replaces each line it would misread by a stand-in key
// (or section) whose real text the handler takes from a side table.
#include "locale/LangFile.h"

#include <ini.h>

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace {

constexpr char kStandIn = '\x01';  // first character of a stand-in key or section name

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The file's text as UTF-8 without byte-order mark and without control characters other than
// tab and line ends, so that no real key or section can look like a stand-in.
std::string NormalisedText(const QByteArray& data)
{
    QString text;
    if (data.startsWith("\xFF\xFE")) {
        QStringDecoder dec(QStringConverter::Utf16LE);
        text = dec(QByteArrayView(data).sliced(2));
    } else if (data.startsWith("\xFE\xFF")) {
        QStringDecoder dec(QStringConverter::Utf16BE);
        text = dec(QByteArrayView(data).sliced(2));
    } else {
        QByteArrayView body(data);
        if (data.startsWith("\xEF\xBB\xBF"))
            body = body.sliced(3);
        text = QString::fromUtf8(body);  // invalid sequences become U+FFFD
    }
    std::string out = text.toStdString();
    std::erase_if(out, [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7F;
    });
    return out;
}

}  // namespace

struct TLangFileBuilder {
    TLangFile file;
    std::string text;
    size_t pos = 0;
    // Lines inih would misread: for a key line the key and value, for a section line the name.
    std::vector<std::pair<std::string, std::string>> standIns;
    std::string line;  // the line handed to inih

    bool NextLine(std::string_view& out)
    {
        if (pos >= text.size())
            return false;
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        out = std::string_view(text).substr(pos, end - pos);
        pos = end;
        if (pos < text.size() && text[pos] == '\r') {
            ++pos;
            if (pos < text.size() && text[pos] == '\n')
                ++pos;
        } else if (pos < text.size()) {
            ++pos;  // '\n'
        }
        return true;
    }

    std::string StandIn(std::string first, std::string second, bool section)
    {
        standIns.emplace_back(std::move(first), std::move(second));
        std::string id = kStandIn + std::to_string(standIns.size() - 1);
        return section ? "[" + id + "]" : id + "=";
    }

    // What inih gets for one line of the file; `room` is the length inih can take.
    std::string ForInih(std::string_view raw, size_t room)
    {
        const std::string_view s = Trim(raw);  // also stops inih's continuation lines
        if (s.empty() || s.front() == ';' || s.front() == '#')
            return {};
        const bool fits = s.size() <= room && s.find(';') == std::string_view::npos;
        if (s.front() == '[') {
            const size_t close = s.find(']');
            if (close == std::string_view::npos)
                return {};
            const std::string_view name = s.substr(1, close - 1);
            // inih keeps section names shorter than 50 bytes
            if (fits && name.size() < 48)
                return std::string(s);
            return StandIn(std::string(name), {}, true);
        }
        const size_t eq = s.find('=');
        if (eq == std::string_view::npos)
            return {};  // not an entry
        const std::string_view key = Trim(s.substr(0, eq));
        if (key.empty())
            return {};
        if (fits && key.find(':') == std::string_view::npos)
            return std::string(s);
        return StandIn(std::string(key), std::string(Trim(s.substr(eq + 1))), false);
    }

    static char* Reader(char* str, int num, void* stream)
    {
        auto* self = static_cast<TLangFileBuilder*>(stream);
        std::string_view raw;
        if (num < 2 || !self->NextLine(raw))
            return nullptr;
        self->line = self->ForInih(raw, static_cast<size_t>(num) - 2);
        if (self->line.size() > static_cast<size_t>(num) - 1)
            self->line.clear();  // cannot happen: stand-ins are short
        std::memcpy(str, self->line.data(), self->line.size());
        str[self->line.size()] = '\0';
        return str;
    }

    static int Handler(void* user, const char* section, const char* name, const char* value)
    {
        auto* self = static_cast<TLangFileBuilder*>(user);
        std::string sec = section;
        std::string key = name;
        std::string val = value;
        if (!sec.empty() && sec.front() == kStandIn)
            sec = self->standIns.at(std::stoul(sec.substr(1))).first;
        if (!key.empty() && key.front() == kStandIn) {
            const auto& entry = self->standIns.at(std::stoul(key.substr(1)));
            key = entry.first;
            val = entry.second;
        }
        if (sec.empty() || key.empty())
            return 1;  // entries before the first section are not part of any section
        self->Add(QString::fromStdString(sec), QString::fromStdString(key),
                  QString::fromStdString(val));
        return 1;
    }

    void Add(const QString& sec, QString key, QString value)
    {
        auto& sections = file.m_Sections;
        TLangSection* target = nullptr;
        if (!sections.empty() && sections.back().name == sec)
            target = &sections.back();
        for (size_t i = 0; !target && i < sections.size(); ++i)
            if (sections[i].name == sec)
                target = &sections[i];
        if (!target)
            target = &sections.emplace_back(sec);
        target->Add(std::move(key), std::move(value));
    }
};

bool TLangSection::HasKey(QStringView key) const
{
    return m_First.contains(key.toString());
}

std::optional<QString> TLangSection::Value(QStringView key) const
{
    const auto it = m_First.constFind(key.toString());
    if (it == m_First.constEnd())
        return std::nullopt;
    return m_Entries[static_cast<size_t>(*it)].value;
}

std::optional<QString> TLangSection::ValueAt(int index) const
{
    if (index < 0 || index >= KeyCount())
        return std::nullopt;
    return m_Entries[static_cast<size_t>(index)].value;
}

void TLangSection::Add(QString key, QString value)
{
    if (!m_First.contains(key))
        m_First.insert(key, KeyCount());
    m_Entries.push_back({std::move(key), std::move(value)});
}

TLangFile TLangFile::FromBytes(const QByteArray& data)
{
    TLangFileBuilder builder;
    builder.text = NormalisedText(data);
    ini_parse_stream(&TLangFileBuilder::Reader, &builder, &TLangFileBuilder::Handler, &builder);
    return std::move(builder.file);
}

TLangFile TLangFile::Load(const QString& path)
{
    if (path.isEmpty())
        return {};
    std::error_code ec;
    const std::filesystem::path fsPath(QFile::encodeName(path).toStdString());
    if (!std::filesystem::is_regular_file(fsPath, ec))
        return {};  // a folder, a pipe or a device is no language file
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // What the file holds, up to the limit (a buffer of the limit itself would be 16 MiB).
    return FromBytes(f.read(std::min(f.size(), kMaxFileBytes)));
}

const TLangSection* TLangFile::Section(QStringView name) const
{
    for (const auto& s : m_Sections)
        if (s.name == name)
            return &s;
    return nullptr;
}

QString LangText(const QString& value)
{
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
        return value.mid(1, value.size() - 2);
    return value;
}

QStringList LangItems(const QString& value)
{
    QStringList items;
    const qsizetype n = value.size();
    if (n == 0)
        return items;
    qsizetype i = 0;
    for (;;) {
        while (i < n && (value[i] == u' ' || value[i] == u'\t'))
            ++i;
        QString item;
        if (i < n && value[i] == u'"') {
            ++i;
            while (i < n) {
                if (value[i] == u'"') {
                    if (i + 1 < n && value[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += value[i++];
            }
            // anything between the closing quote and the comma belongs to the item
            const qsizetype comma = value.indexOf(u',', i);
            const qsizetype end = comma < 0 ? n : comma;
            item += value.mid(i, end - i).trimmed();
            i = end;
        } else {
            const qsizetype comma = value.indexOf(u',', i);
            const qsizetype end = comma < 0 ? n : comma;
            item = value.mid(i, end - i).trimmed();
            i = end;
        }
        items << item;
        if (i < n && value[i] == u',') {
            ++i;
            continue;
        }
        break;
    }
    return items;
}
