#include "platform/Zip.h"

#include "platform/ReplacementFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <zip.h>

#include <memory>

namespace platform::Zip {

namespace {

// Room left on the disk beyond an extracted entry, so that an extraction never fills it to the last byte.
constexpr zip_uint64_t FreeSpaceReserve = 16 * 1024 * 1024;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// libzip's own texts are English: a failure of the system is told by its number, in Italian,
// anything else by libzip's code.
QString errorText(zip_error_t* e)
{
    if (zip_error_system_type(e) == ZIP_ET_SYS && zip_error_code_system(e) != 0)
        return systemErrorText(zip_error_code_system(e));
    return QStringLiteral("errore dell'archivio zip %1").arg(zip_error_code_zip(e));
}

QString archiveError(zip_t* za)
{
    return errorText(zip_get_error(za));
}

QString openError(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = errorText(&e);
    zip_error_fini(&e);
    return text;
}

void reportProgress(zip_t*, double fraction, void* state)
{
    (*static_cast<const Progress*>(state))(fraction);
}

} // namespace

bool writeArchive(const QString& archivePath, const QList<Entry>& entries, QString* error, const Progress& progress,
                  int level)
{
    ReplacementFile temp(archivePath, QStringLiteral(".zip-"));
    if (!temp.isValid()) {
        setError(error, temp.errorString());
        return false;
    }
    const QByteArray tempName = QFile::encodeName(temp.path());

    int code = 0;
    zip_t* za = zip_open(tempName.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        setError(error, openError(code));
        return false;
    }
    for (const Entry& entry : entries) {
        const QFileInfo info(entry.file);
        if (!info.isFile()) {
            setError(error, QStringLiteral("il file da archiviare %1 non esiste").arg(entry.file));
            zip_discard(za);
            return false;
        }
        zip_source_t* src = zip_source_file(za, QFile::encodeName(info.absoluteFilePath()).constData(), 0, -1);
        if (!src) {
            setError(error, archiveError(za));
            zip_discard(za);
            return false;
        }
        const zip_int64_t index = zip_file_add(za, entry.name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            setError(error, archiveError(za));
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
        // libzip's own default is the highest level, several times slower for next to nothing.
        if (zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                     static_cast<zip_uint32_t>(level)) != 0) {
            setError(error, archiveError(za));
            zip_discard(za);
            return false;
        }
    }
    if (progress)
        zip_register_progress_callback_with_state(za, 0.01, reportProgress, nullptr, const_cast<Progress*>(&progress));
    if (zip_close(za) != 0) {
        setError(error, archiveError(za));
        zip_discard(za);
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
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) {
        setError(error, openError(code));
        return false;
    }
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        names << (name ? QString::fromUtf8(name) : QString());
    }
    zip_discard(za);
    return true;
}

Extraction extractEntry(const QString& archivePath, const QString& entryName, const QString& targetPath, qint64 maxSize)
{
    using Failure = Extraction::Failure;
    const auto fail = [](Failure failure, const QString& text) { return Extraction{failure, text}; };

    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za)
        return fail(Failure::Unreadable, openError(code));
    const std::unique_ptr<zip_t, decltype(&zip_discard)> archive(za, &zip_discard);

    const QByteArray name = entryName.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(za, name.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return fail(Failure::NotFound, QStringLiteral("il file %1 non è nell'archivio").arg(entryName));
    // What the entry declares decides before anything is written: an archive a few kilobytes long
    // can declare, and expand to, more than any disk holds.
    if (st.size > static_cast<zip_uint64_t>(maxSize)) {
        return fail(Failure::TooLarge,
                    QStringLiteral("il file %1 dell'archivio occupa %2 byte una volta estratto, più dei %3 ammessi")
                        .arg(entryName).arg(st.size).arg(maxSize));
    }
    const QString folder = QFileInfo(targetPath).absolutePath();
    const QStorageInfo storage(folder);
    if (!storage.isValid() || st.size + FreeSpaceReserve > static_cast<zip_uint64_t>(storage.bytesAvailable())) {
        return fail(Failure::NoSpace, QStringLiteral("spazio libero insufficiente in %1 per %2 byte")
                                          .arg(folder).arg(st.size));
    }

    zip_file_t* zf = zip_fopen(za, name.constData(), 0);
    if (!zf)
        return fail(Failure::Damaged, archiveError(za));
    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entry(zf, &zip_fclose);

    // Owner-only from its creation: the entry is never readable by others on its way in.
    ReplacementFile out(targetPath, QStringLiteral(".unzip-"));
    if (!out.isValid())
        return fail(Failure::WriteError, out.errorString());
    zip_uint64_t total = 0;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t got = zip_fread(zf, buffer, sizeof buffer);
        if (got < 0)   // also a CRC mismatch at the end of the entry
            return fail(Failure::Damaged, errorText(zip_file_get_error(zf)));
        if (got == 0)
            break;
        total += static_cast<zip_uint64_t>(got);
        if (total > st.size)
            return fail(Failure::Damaged, QStringLiteral("il file %1 dell'archivio è più lungo di quanto dichiara").arg(entryName));
        if (!out.write(buffer, got))
            return fail(Failure::WriteError, out.errorString());
    }
    if (total != st.size)
        return fail(Failure::Damaged, QStringLiteral("il file %1 dell'archivio è più corto di quanto dichiara").arg(entryName));
    if (out.commit() != ReplacementFile::Failure::None)
        return fail(Failure::WriteError, out.errorString());
    return {};
}

} // namespace platform::Zip
