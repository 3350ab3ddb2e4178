#include "platform/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <zip.h>

#include <cstdio>

namespace platform::Zip {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString archiveError(zip_t* za)
{
    return QString::fromLocal8Bit(zip_strerror(za));
}

QString openError(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

} // namespace

bool writeArchive(const QString& archivePath, const QStringList& files, QString* error)
{
    const QFileInfo target(archivePath);
    // The temporary file sits in the target's folder so that the final rename stays on one file
    // system and replaces the old archive in one step.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.zip-XXXXXX"));
    temp.setAutoRemove(true);
    if (!temp.open()) {
        setError(error, QStringLiteral("cannot create a file in %1: %2").arg(target.absolutePath(), temp.errorString()));
        return false;
    }
    const QByteArray tempName = QFile::encodeName(temp.fileName());
    temp.close();

    int code = 0;
    zip_t* za = zip_open(tempName.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        setError(error, openError(code));
        return false;
    }
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.isFile()) {
            setError(error, QStringLiteral("file not found: %1").arg(file));
            zip_discard(za);
            return false;
        }
        zip_source_t* src = zip_source_file(za, QFile::encodeName(info.absoluteFilePath()).constData(), 0, -1);
        if (!src) {
            setError(error, archiveError(za));
            zip_discard(za);
            return false;
        }
        if (zip_file_add(za, info.fileName().toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            setError(error, archiveError(za));
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
    }
    if (zip_close(za) != 0) {
        setError(error, archiveError(za));
        zip_discard(za);
        return false;
    }
    // libzip writes nothing for an archive without entries; the caller asked for an archive all the same.
    if (!QFileInfo::exists(temp.fileName())) {
        setError(error, QStringLiteral("empty archive"));
        return false;
    }
    if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        setError(error, QStringLiteral("cannot replace %1").arg(archivePath));
        return false;
    }
    temp.setAutoRemove(false);   // renamed away: nothing left to remove
    return true;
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

bool extractEntry(const QString& archivePath, const QString& entryName, const QString& targetPath, QString* error)
{
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) {
        setError(error, openError(code));
        return false;
    }
    const QByteArray name = entryName.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(za, name.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        setError(error, QStringLiteral("entry not found: %1").arg(entryName));
        zip_discard(za);
        return false;
    }
    zip_file_t* zf = zip_fopen(za, name.constData(), 0);
    if (!zf) {
        setError(error, archiveError(za));
        zip_discard(za);
        return false;
    }
    QSaveFile out(targetPath);
    bool ok = out.open(QIODevice::WriteOnly);
    if (!ok)
        setError(error, out.errorString());
    zip_uint64_t total = 0;
    char buffer[64 * 1024];
    while (ok) {
        const zip_int64_t got = zip_fread(zf, buffer, sizeof buffer);
        if (got < 0) {   // also a CRC mismatch at the end of the entry
            setError(error, QString::fromLocal8Bit(zip_file_strerror(zf)));
            ok = false;
            break;
        }
        if (got == 0)
            break;
        total += static_cast<zip_uint64_t>(got);
        if (out.write(buffer, got) != got) {
            setError(error, out.errorString());
            ok = false;
        }
    }
    zip_fclose(zf);
    zip_discard(za);
    if (ok && total != st.size) {
        setError(error, QStringLiteral("entry shorter than stored: %1").arg(entryName));
        ok = false;
    }
    if (!ok) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        setError(error, out.errorString());
        return false;
    }
    return true;
}

} // namespace platform::Zip
