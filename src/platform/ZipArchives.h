#pragma once

// The zip work of platform/Zip and of the package of platform/DocxPackage, through libzip. It does
// the zip work alone; its callers keep the rest (the temporary file and its rename, the limits, the
// free space, the texts). libzip, with what it stands on (OpenSSL's libcrypto, libbz2), lives in a
// plugin beside the executable, quorva-zip.so (src/platform/zip), loaded the first time an archive
// or a document is read or written: the start of the program reads none and never maps them.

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

// Why libzip failed: its own error code, and the system's error number when the system failed
// (0 otherwise); or that the plugin could not be loaded.
struct ZipFailure {
    int zip = 0;
    int system = 0;
    bool unavailable = false;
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

namespace ZipArchives {

// The plugin's file, beside the executable (see Plugins.h).
inline constexpr char PluginFile[] = "quorva-zip.so";

// Whether the plugin is there and loads (the first call loads it; a failed load is not tried
// again). Without it every function below fails, its failure unavailable.
bool available();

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

// What the plugin offers: the functions above, each as the plugin does it.
class ZipEngine {
public:
    virtual ~ZipEngine() = default;
    virtual std::unique_ptr<ZipReader> openFile(const QString& path, ZipFailure* failure) = 0;
    virtual std::unique_ptr<ZipReader> openBytes(const QByteArray& bytes, ZipFailure* failure) = 0;
    virtual bool writeFile(const QString& path, const QList<ZipArchives::FileEntry>& entries, int level,
                           const ZipArchives::Progress& progress, ZipFailure* failure) = 0;
    virtual QByteArray writeBytes(const std::vector<std::pair<QString, QByteArray>>& parts) = 0;
};

} // namespace platform

#define QUORVA_ZIP_IID "kr.quorva.ZipEngine/1"
Q_DECLARE_INTERFACE(platform::ZipEngine, QUORVA_ZIP_IID)
