#pragma once

#include "platform/Errore.h"

#include <QFile>
#include <QString>

namespace platform {

// Reads a Windows-1252 text file one line at a time, so that a file of any size takes only a
// buffer and one line of memory. A line ends with CR LF, CR alone or LF alone; the last line may
// lack its end. A line longer than the limit is refused instead of
// being gathered whole: Errore 7, as memory would run out.
//
//     LineReader file(path);          // Errore 53 when it cannot be read
//     QString line;
//     while (file.next(line)) ...
class LineReader {
public:
    static constexpr qsizetype DefaultMaxLength = 1 << 20;

    explicit LineReader(const QString& path, qsizetype maxLength = DefaultMaxLength);

    // The next line without its end, decoded into line's own memory when it can (a loop that
    // reads into one QString allocates nothing per line); false at the end of the file.
    // Errore 57 for a read error.
    bool next(QString& line);
    // Number of the line last returned (from 1).
    qint64 lineNumber() const { return m_line; }

private:
    bool fill();

    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_maxLength;
    qint64 m_line = 0;
    bool m_eof = false;
    bool m_skipLf = false;   // the previous line ended with CR: an LF right after belongs to it
};

} // namespace platform
