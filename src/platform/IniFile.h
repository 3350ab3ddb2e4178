#pragma once

#include <QList>
#include <QString>

namespace platform {

// Private-profile files (Windows-1252, CR LF): section and key names without regard to case,
// values trimmed, a missing key gives the caller's default, a present-but-empty key gives "",
// values cut at 254 characters; a write changes one line in place (or adds the key or section)
// and keeps every other line as it was. A UTF-8 byte-order mark at the start (an editor's "save as
// UTF-8") is no part of the first line, and such a file is read and written as UTF-8. A written
// file is readable and writable by its owner only.
class IniFile {
public:
    static QString read(const QString& file, const QString& section, const QString& key,
                        const QString& defaultValue);
    // Creates the file, section or key when missing; false when the file cannot be written, and
    // then *why (when given) says why, in Italian, for the caller's message.
    static bool write(const QString& file, const QString& section, const QString& key,
                      const QString& value, QString* why = nullptr);

    struct Entry {
        QString section;
        QString key;
        QString value;
    };
    // The same for several keys, in one replacement of the file: every one is written or, when
    // the file cannot be written or a name is not valid, none is.
    static bool write(const QString& file, const QList<Entry>& entries, QString* why = nullptr);
};

} // namespace platform
