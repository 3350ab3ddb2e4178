#pragma once

// What the plugin that holds libzip offers the program (see platform/Zip and the package of
// platform/DocxPackage). Header only: the plugin knows nothing else of the program, and the program
// nothing of libzip. The plugin does the zip work alone; the program keeps the rest (the temporary
// file and its rename, the limits, the free space, the texts).

#include "platform/Zip.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// The plugin's file, beside the executable (see Plugins.h).
inline constexpr char ZipPluginFile[] = "quorva-zip.so";

// Why libzip failed: its own error code, and the system's error number when the system failed
// (0 otherwise).
struct ZipFailure {
    int zip = 0;
    int system = 0;
};

// An archive open for reading. Entries are told by their index, from 0 to entryCount() - 1.
class ZipReader {
public:
    virtual ~ZipReader() = default;
    virtual qint64 entryCount() = 0;
    // The entry's name as stored; null when it cannot be read.
    virtual QString name(qint64 index) = 0;
    // The entry's name and the size it declares once extracted; false when either cannot be read.
    virtual bool stat(qint64 index, QString* name, quint64* size) = 0;
    // The index of the entry of exactly that name; -1 when there is none.
    virtual qint64 indexOf(const QString& name) = 0;
    // Opens the entry for read(), closing the one open before; false when it cannot be opened.
    virtual bool open(qint64 index) = 0;
    // Up to size bytes of the open entry into data: their number, 0 at its end, -1 on a failure
    // (a CRC that does not match the bytes read is found at the end).
    virtual qint64 read(char* data, qint64 size) = 0;
    // Why the last open() or read() failed.
    virtual ZipFailure failure() const = 0;
};

class ZipArchives {
public:
    using FileEntry = Zip::Entry;   // its file given by its absolute path
    using Progress = Zip::Progress;

    virtual ~ZipArchives() = default;
    // The archive file, its consistency checked; null when it cannot be read as a zip archive
    // (*failure says why).
    virtual std::unique_ptr<ZipReader> openFile(const QString& path, ZipFailure* failure) = 0;
    // An archive held in memory, as sound archives written in streaming form are (sizes after the
    // data): every entry is still checked against its CRC as it is read. The bytes must outlive
    // the reader. Null when they are no zip archive.
    virtual std::unique_ptr<ZipReader> openBytes(const QByteArray& bytes, ZipFailure* failure) = 0;
    // Writes an archive of the files to path, over what it held, each entry deflated at the level.
    // An archive without entries leaves no file at path. False when it cannot be written.
    virtual bool writeFile(const QString& path, const QList<FileEntry>& entries, int level,
                           const Progress& progress, ZipFailure* failure) = 0;
    // The bytes of an archive of the named parts, in their order; empty when it cannot be made.
    virtual QByteArray writeBytes(const std::vector<std::pair<QString, QByteArray>>& parts) = 0;
};

} // namespace platform

#define QUORVA_ZIPARCHIVES_IID "kr.quorva.ZipArchives/1"
Q_DECLARE_INTERFACE(platform::ZipArchives, QUORVA_ZIPARCHIVES_IID)
