/*
 * Keeps a text log of finished runs as UTF-16 lines. load fills the list, append adds to it and
 * save writes the whole list back, so load has to come first or the earlier lines are replaced by
 * the new ones alone.
 */
#include "LoggerHistory.h"

#include "SafeWrite.h"

#include <QFile>
#include <QFileInfo>

namespace varnelta {

QString historyLine(const QString& fileName, const QByteArray& status, int measPat, int64_t measTimeMs,
                    int64_t elapsedMs, int64_t received, int64_t expected, int64_t dmpBytes, const QDateTime& when)
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9")
        .arg(fileName, QString::fromLatin1(status))
        .arg(measPat)
        .arg(measTimeMs)
        .arg(elapsedMs)
        .arg(received)
        .arg(expected)
        .arg(dmpBytes)
        .arg(when.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
}

QByteArray encodeHistory(const QStringList& lines)
{
    QByteArray out("\xFF\xFE", 2);
    // The last line gets its CR LF too; an empty list gives just the two-byte mark.
    const QString text = lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    out.reserve(2 + text.size() * 2);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Low byte first: 'A' (U+0041) becomes 41 00.
        out.append(static_cast<char>(u & 0xFF));
        out.append(static_cast<char>(u >> 8));
    }
    return out;
}

bool decodeHistory(const QByteArray& bytes, QStringList* lines)
{
    lines->clear();
    // An empty file counts as a history without lines, unlike one that lacks the mark.
    if (bytes.isEmpty())
        return true;
    if (bytes.size() < 2 || static_cast<uint8_t>(bytes[0]) != 0xFF || static_cast<uint8_t>(bytes[1]) != 0xFE ||
        bytes.size() % 2 != 0)
        return false;
    QString text;
    text.reserve((bytes.size() - 2) / 2);
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
        text.append(QChar(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                                (static_cast<uint8_t>(bytes[i + 1]) << 8))));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    *lines = text.split(QLatin1Char('\n'));
    // The closing line end leaves an empty piece: "a\nb\n" splits into "a", "b" and "".
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast();
    return true;
}

bool THistoryFile::load()
{
    m_lines.clear();
    m_unreadable = false;
    if (!QFileInfo::exists(m_path))
        return true;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly) || !decodeHistory(f.readAll(), &m_lines)) {
        m_lines.clear();
        // Makes save refuse, so a later append cannot overwrite contents that were not understood.
        m_unreadable = true;
        return false;
    }
    return true;
}

void THistoryFile::append(const QString& line)
{
    m_lines.append(line);
    // A loop, because load does not trim and may bring in more lines than the limit.
    while (m_lines.size() > kHistoryMaxLines)
        m_lines.removeFirst();
}

bool THistoryFile::save(QString* error) const
{
    if (m_unreadable) {
        if (error)
            *error = QStringLiteral("the history file could not be read and is left as it is");
        return false;
    }
    return writeFileReplacing(m_path, encodeHistory(m_lines), error);
}

}  // namespace varnelta
