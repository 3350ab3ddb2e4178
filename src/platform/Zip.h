#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Zip archives through libzip, which lives in a plugin beside the executable (quorva-zip.so, see
// platform/ZipArchives.h) loaded the first time an archive is read or written. Failures are
// reported by the return value and a message in *error (when given; in Italian, for the callers'
// messages), never by a half-written target file; a plugin that cannot be loaded is such a failure:
// "il componente degli archivi zip non è installato o non può essere caricato".
namespace Zip {

// Deflate level of the archives written: zip's own default, which gives an archive about 1 % larger
// than the highest level's in about three fifths of its time.
constexpr int DefaultLevel = 6;

// Called with the fraction done (0 to 1) on the thread that writes, a few dozen times at most.
using Progress = std::function<void(double)>;

struct Entry {
    QString name;   // the name stored in the archive
    QString file;   // the file whose bytes it holds
};

// Writes an archive holding the entries. The archive is first written to a temporary file beside
// archivePath and then renamed over it, so an archive that stood at archivePath is replaced only
// by a complete new one and is kept when writing fails. The archive is readable by its owner
// only: the program's archives hold its database.
// The temporary file is named partialPrefix followed by six letters or digits, and while libzip
// writes it, its bytes lie in a file of that name followed by "." and six letters or digits: what
// a process killed half-way leaves, which a caller's own prefix lets it know again.
bool writeArchive(const QString& archivePath, const QList<Entry>& entries, QString* error = nullptr,
                  const Progress& progress = {}, int level = DefaultLevel,
                  const QString& partialPrefix = QStringLiteral(".zip-"));
// The same, each file stored under its bare file name (no folders).
bool writeArchive(const QString& archivePath, const QStringList& files, QString* error = nullptr);

// The entry names of the archive, in the order stored (folders included, names as stored).
// False when the file cannot be read as a zip archive.
bool entryNames(const QString& archivePath, QStringList& names, QString* error = nullptr);

struct Extraction {
    enum class Failure {
        None,
        Unreadable,   // not a zip archive, or it cannot be read
        NotFound,     // no entry of that name
        TooLarge,     // the entry declares more than the caller's limit
        WrongKind,    // the entry does not begin with the bytes the caller expects
        NoSpace,      // the target's file system has not the room for the entry
        Damaged,      // the bytes do not match the entry (CRC, more or fewer than declared)
        WriteError,   // the target cannot be written
        Unavailable,  // the plugin that reads archives cannot be loaded
    };
    Failure failure = Failure::None;
    QString error;   // why, in Italian (a write failure reaches the user)
    bool ok() const { return failure == Failure::None; }
};

// Extracts one entry to targetPath: the bytes are written to a temporary file beside targetPath
// and renamed over it only after the whole entry has been read and checked (size and CRC). On
// failure targetPath is as it was. An entry is refused before a byte is written when it declares
// more than maxSize bytes or more than the target's file system has free, or when its first bytes
// are not header (the mark of the kind of file expected; empty: any); reading stops at the size it
// declares, so an entry that expands beyond it never fills the disk.
Extraction extractEntry(const QString& archivePath, const QString& entryName, const QString& targetPath,
                        qint64 maxSize, const QByteArray& header = {});

} // namespace Zip
} // namespace platform
