/*
 * Hands out a text file line by line from a buffer that holds only unread bytes plus one read's
 * worth. next() scans that buffer for a CR or LF and calls fill() when it finds none; m_pos marks
 * the first byte not yet returned, and m_skipLf carries a CR across calls so its LF is not taken
 * for an empty line.
 */
#include "platform/LineReader.h"

#include "platform/Cp1252.h"
#include "platform/SystemError.h"

namespace platform {

namespace {
constexpr qsizetype Chunk = 64 * 1024;
}

LineReader::LineReader(const QString& path, qsizetype maxLength) : m_file(path), m_maxLength(maxLength)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw Errore(Errore::FileNonTrovato, QStringLiteral("Impossibile trovare il file %1").arg(path));
}

// Appends the next chunk to what is left in the buffer; false when nothing more came.
bool LineReader::fill()
{
    if (m_eof)
        return false;
    // Dropping the consumed bytes moves the data, so next() must take its start pointer afresh
    // after each fill.
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype had = m_buffer.size();
    m_buffer.resize(had + Chunk);
    const qint64 got = m_file.read(m_buffer.data() + had, Chunk);
    if (got < 0) {
        m_buffer.resize(had);
        throw Errore(Errore::ErroreIO, QStringLiteral("Errore di I/O sul dispositivo durante la lettura di %1: %2")
                                           .arg(m_file.fileName(), fileErrorText(m_file)));
    }
    m_buffer.resize(had + got);
    if (got == 0)
        m_eof = true;
    return got > 0;
}

bool LineReader::next(QString& line)
{
    qsizetype scanned = 0;   // bytes of the current line already looked at
    for (;;) {
        // A CR can be the last byte of one chunk and its LF the first of the next, so the flag
        // stays set until a byte is there to test.
        if (m_skipLf && m_pos < m_buffer.size()) {
            if (m_buffer.at(m_pos) == '\n')
                ++m_pos;
            m_skipLf = false;
        }
        const char* start = m_buffer.constData() + m_pos;
        const qsizetype available = m_buffer.size() - m_pos;
        for (qsizetype i = scanned; i < available; ++i) {
            const char c = start[i];
            if (c == '\r' || c == '\n') {
                // Leaving the loop here reaches the throw below, since available exceeds i; a line
                // of exactly m_maxLength bytes still passes.
                if (i > m_maxLength)
                    break;
                Cp1252::decodeInto(start, i, line);
                m_pos += i + 1;
                m_skipLf = (c == '\r');
                ++m_line;
                return true;
            }
        }
        scanned = available;
        if (scanned > m_maxLength) {
            throw Errore(7, QStringLiteral("Riga %1 del file %2 più lunga di %3 caratteri")
                                 .arg(m_line + 1)
                                 .arg(m_file.fileName())
                                 .arg(m_maxLength));
        }
        if (!fill()) {
            m_skipLf = false;
            // Nothing left means the file ended right after a line end, or was empty, so no extra
            // blank line is returned.
            if (m_buffer.size() - m_pos == 0)
                return false;
            Cp1252::decodeInto(m_buffer.constData() + m_pos, m_buffer.size() - m_pos, line);
            m_pos = m_buffer.size();
            ++m_line;
            return true;
        }
        // fill() moved the unread bytes to the front; scanned still counts from the line's start.
    }
}

} // namespace platform
