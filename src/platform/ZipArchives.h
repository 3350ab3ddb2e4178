#pragma once

// The zip work of platform/Zip and of the package of platform/DocxPackage, through libzip. It does
// the zip work alone; its callers keep the rest (the temporary file and its rename, the limits, the
// free space, the texts).

#include "platform/Zip.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct zip;
struct zip_file;

namespace platform {

// Why libzip failed: its own error code, and the system's error number when the system failed
// (0 otherwise).
struct ZipFailure {
    int zip = 0;
    int system = 0;
};

// An archive open for reading. Entries are told by their index, from 0 to entryCount() - 1.
class ZipReader {
public:
    explicit ZipReader(::zip* archive);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    qint64 entryCount();
    // The entry's name as stored; null when it cannot be read.
    QString name(qint64 index);
    // The entry's name and the size it declares once extracted; false when either cannot be read.
    bool stat(qint64 index, QString* name, quint64* size);
    // The index of the entry of exactly that name; -1 when there is none.
    qint64 indexOf(const QString& name);
    // Opens the entry for read(), closing the one open before; false when it cannot be opened.
    bool open(qint64 index);
    // Up to size bytes of the open entry into data: their number, 0 at its end, -1 on a failure
    // (a CRC that does not match the bytes read is found at the end).
    qint64 read(char* data, qint64 size);
    // Why the last open() or read() failed.
    ZipFailure failure() const { return m_last; }

private:
    void closeEntry();

    ::zip* m_archive;
    ::zip_file* m_entry = nullptr;
    ZipFailure m_last;
};

namespace ZipArchives {

using FileEntry = Zip::Entry;   // its file given by its absolute path
using Progress = Zip::Progress;

// The archive file, its consistency checked; null when it cannot be read as a zip archive
// (*failure says why).
std::unique_ptr<ZipReader> openFile(const QString& path, ZipFailure* failure);
// An archive held in memory, as sound archives written in streaming form are (sizes after the
// data): every entry is still checked against its CRC as it is read. The bytes must outlive
// the reader. Null when they are no zip archive.
std::unique_ptr<ZipReader> openBytes(const QByteArray& bytes, ZipFailure* failure);
// Writes an archive of the files to path, over what it held, each entry deflated at the level.
// An archive without entries leaves no file at path. False when it cannot be written.
bool writeFile(const QString& path, const QList<FileEntry>& entries, int level, const Progress& progress,
               ZipFailure* failure);
// The bytes of an archive of the named parts, in their order; empty when it cannot be made.
QByteArray writeBytes(const std::vector<std::pair<QString, QByteArray>>& parts);

} // namespace ZipArchives
} // namespace platform
