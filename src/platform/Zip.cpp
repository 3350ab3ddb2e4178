#include "platform/Zip.h"

#include "platform/ReplacementFile.h"
#include "platform/ZipArchives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <memory>

namespace platform::Zip {

namespace {

// Room left on the disk beyond an extracted entry, so that an extraction never fills it to the last byte.
constexpr quint64 FreeSpaceReserve = 16 * 1024 * 1024;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// libzip's own texts are English: a failure of the system is told by its number, in Italian,
// anything else by libzip's code.
QString errorText(const ZipFailure& f)
{
    if (f.unavailable)
        return QStringLiteral("il componente degli archivi zip non è installato o non può essere caricato");
    if (f.system != 0)
        return systemErrorText(f.system);
    return QStringLiteral("errore dell'archivio zip %1").arg(f.zip);
}

} // namespace

bool writeArchive(const QString& archivePath, const QList<Entry>& entries, QString* error, const Progress& progress,
                  int level, const QString& partialPrefix)
{
    QList<ZipArchives::FileEntry> files;
    for (const Entry& entry : entries) {
        const QFileInfo info(entry.file);
        if (!info.isFile()) {
            setError(error, QStringLiteral("il file da archiviare %1 non esiste").arg(entry.file));
            return false;
        }
        files.append({entry.name, info.absoluteFilePath()});
    }
    ReplacementFile temp(archivePath, partialPrefix);
    if (!temp.isValid()) {
        setError(error, temp.errorString());
        return false;
    }
    ZipFailure failure;
    if (!ZipArchives::writeFile(temp.path(), files, level, progress, &failure)) {
        setError(error, errorText(failure));
        return false;
    }
    // libzip writes nothing for an archive without entries; the caller asked for an archive all the same.
    if (!QFileInfo::exists(temp.path())) {
        setError(error, QStringLiteral("nessun file da archiviare"));
        return false;
    }
    if (temp.commit() != ReplacementFile::Failure::None) {
        setError(error, temp.errorString());
        return false;
    }
    return true;
}

bool writeArchive(const QString& archivePath, const QStringList& files, QString* error)
{
    QList<Entry> entries;
    for (const QString& file : files)
        entries.append({QFileInfo(file).fileName(), file});
    return writeArchive(archivePath, entries, error);
}

bool entryNames(const QString& archivePath, QStringList& names, QString* error)
{
    names.clear();
    ZipFailure failure;
    const std::unique_ptr<ZipReader> archive = ZipArchives::openFile(archivePath, &failure);
    if (!archive) {
        setError(error, errorText(failure));
        return false;
    }
    const qint64 n = archive->entryCount();
    for (qint64 i = 0; i < n; ++i)
        names << archive->name(i);
    return true;
}

Extraction extractEntry(const QString& archivePath, const QString& entryName, const QString& targetPath, qint64 maxSize,
                        const QByteArray& header)
{
    using Failure = Extraction::Failure;
    const auto fail = [](Failure failure, const QString& text) { return Extraction{failure, text}; };

    ZipFailure failure;
    const std::unique_ptr<ZipReader> archive = ZipArchives::openFile(archivePath, &failure);
    if (!archive)
        return fail(failure.unavailable ? Failure::Unavailable : Failure::Unreadable, errorText(failure));

    const qint64 index = archive->indexOf(entryName);
    QString storedName;
    quint64 size = 0;
    if (index < 0 || !archive->stat(index, &storedName, &size))
        return fail(Failure::NotFound, QStringLiteral("il file %1 non è nell'archivio").arg(entryName));
    // What the entry declares decides before anything is written: an archive a few kilobytes long
    // can declare, and expand to, more than any disk holds.
    if (size > static_cast<quint64>(maxSize)) {
        return fail(Failure::TooLarge,
                    QStringLiteral("il file %1 dell'archivio occupa %2 byte una volta estratto, più dei %3 ammessi")
                        .arg(entryName).arg(size).arg(maxSize));
    }
    const QString folder = QFileInfo(targetPath).absolutePath();
    const QStorageInfo storage(folder);
    if (!storage.isValid() || size + FreeSpaceReserve > static_cast<quint64>(storage.bytesAvailable())) {
        return fail(Failure::NoSpace, QStringLiteral("spazio libero insufficiente in %1 per %2 byte")
                                          .arg(folder).arg(size));
    }

    if (!archive->open(index))
        return fail(Failure::Damaged, errorText(archive->failure()));

    // The first bytes tell the kind of file before anything is written: an entry of another kind,
    // as long as the disk allows, is never written out only to be refused.
    char buffer[64 * 1024];
    qint64 got = 0;
    while (got < header.size()) {
        const qint64 more = archive->read(buffer + got, header.size() - got);
        if (more < 0)
            return fail(Failure::Damaged, errorText(archive->failure()));
        if (more == 0)
            break;
        got += more;
    }
    if (!QByteArrayView(buffer, got).startsWith(header))
        return fail(Failure::WrongKind, QStringLiteral("il file %1 dell'archivio non è del tipo atteso").arg(entryName));

    // Owner-only from its creation: the entry is never readable by others on its way in.
    ReplacementFile out(targetPath, QStringLiteral(".unzip-"));
    if (!out.isValid())
        return fail(Failure::WriteError, out.errorString());
    quint64 total = 0;
    // The buffer holds the header's bytes already, when there are any.
    for (;; got = 0) {
        if (got == 0) {
            got = archive->read(buffer, sizeof buffer);
            if (got < 0)   // also a CRC mismatch at the end of the entry
                return fail(Failure::Damaged, errorText(archive->failure()));
            if (got == 0)
                break;
        }
        total += static_cast<quint64>(got);
        if (total > size)
            return fail(Failure::Damaged, QStringLiteral("il file %1 dell'archivio è più lungo di quanto dichiara").arg(entryName));
        if (!out.write(buffer, got))
            return fail(Failure::WriteError, out.errorString());
    }
    if (total != size)
        return fail(Failure::Damaged, QStringLiteral("il file %1 dell'archivio è più corto di quanto dichiara").arg(entryName));
    if (out.commit() != ReplacementFile::Failure::None)
        return fail(Failure::WriteError, out.errorString());
    return {};
}

} // namespace platform::Zip
