#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Zip archives through libzip. Failures are reported by the return value and a message in *error
// (when given), never by a half-written target file.
namespace Zip {

// Writes an archive holding each listed file under its bare file name (no folders). The archive
// is first written to a temporary file beside archivePath and then renamed over it, so an archive
// that stood at archivePath is replaced only by a complete new one and is kept when writing fails.
bool writeArchive(const QString& archivePath, const QStringList& files, QString* error = nullptr);

// The entry names of the archive, in the order stored (folders included, names as stored).
// False when the file cannot be read as a zip archive.
bool entryNames(const QString& archivePath, QStringList& names, QString* error = nullptr);

// Extracts one entry to targetPath: the bytes are written to a temporary file beside targetPath
// and renamed over it only after the whole entry has been read and checked (size and CRC). On
// failure targetPath is as it was.
bool extractEntry(const QString& archivePath, const QString& entryName, const QString& targetPath,
                  QString* error = nullptr);

} // namespace Zip
} // namespace platform
