// The logger's history file "DLSYS.log" in the program folder: one line per finished run, text in
// UTF-16 little endian with a byte-order mark, lines ended by CR LF, at most 10,000 lines (the
// oldest goes when an append makes it longer).
#ifndef VARNELTA_LOGGER_HISTORY_H
#define VARNELTA_LOGGER_HISTORY_H

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace varnelta {

inline constexpr int kHistoryMaxLines = 10000;

// "name,status,pattern,measurement ms,elapsed ms,bytes received,bytes expected,leftover bytes,
// yyyy/MM/dd hh:mm:ss"; counts in 64 bits (runs reach 2 GB).
QString historyLine(const QString& fileName, const QByteArray& status, int measPat, int64_t measTimeMs,
                    int64_t elapsedMs, int64_t received, int64_t expected, int64_t dmpBytes, const QDateTime& when);

class THistoryFile {
public:
    explicit THistoryFile(QString path) : m_path(std::move(path)) {}
    // Reads the lines of an existing file. A file that exists but cannot be read (or is not
    // UTF-16 text) is not used and will not be overwritten: this run's line is then lost.
    bool load();
    void append(const QString& line);
    // Writes the lines through a temporary file and a rename. False when it could not be written
    // or the file was not readable at load.
    bool save(QString* error = nullptr) const;
    const QStringList& lines() const { return m_lines; }

private:
    QString m_path;
    QStringList m_lines;
    bool m_unreadable = false;
};

// The file's bytes for a list of lines, and the lines of such bytes (false: not UTF-16 LE text).
QByteArray encodeHistory(const QStringList& lines);
bool decodeHistory(const QByteArray& bytes, QStringList* lines);

}  // namespace varnelta

#endif
