// The file that a path names, symbolic links followed.

#include "platform/DatabaseFile.h"

#include "platform/Errore.h"
#include "platform/SystemError.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace platform::DatabaseFile {

namespace {

// The first folder on the way to absolute (a path where nothing stands) that is a symbolic link to
// nothing, as a shared folder behind a link is while it is not mounted; empty where there is none
// and the path merely leads where nothing stands.
QString folderLinkToNothing(const QString& absolute)
{
    QString folder;
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        folder += QLatin1Char('/') + parts.at(i);
        const QByteArray name = QFile::encodeName(folder);
        struct stat entry {};
        if (::lstat(name.constData(), &entry) != 0)
            return {};
        struct stat target {};
        if (S_ISLNK(entry.st_mode) && ::stat(name.constData(), &target) != 0 && errno == ENOENT)
            return folder;
    }
    return {};
}

} // namespace

QString fileNamed(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QByteArray name = QFile::encodeName(absolute);
    if (char* real = ::realpath(name.constData(), nullptr)) {
        const QString named = QFile::decodeName(real);
        std::free(real);
        return named;
    }
    const int error = errno;
    struct stat link {};
    const bool isLink = ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode);
    if (error == ENOENT && !isLink) {
        const QString folder = folderLinkToNothing(absolute);
        if (folder.isEmpty())
            return absolute;
        throw Errore(Errore::FileNonTrovato,
                     QStringLiteral("La cartella '%1' è un collegamento simbolico a '%2', dove non c'è nessuna cartella: "
                                    "il file '%3' non si può raggiungere.")
                         .arg(folder, QFile::symLinkTarget(folder), absolute));
    }
    if (error == ELOOP) {
        throw Errore(Errore::FileNonTrovato,
                     QStringLiteral("Il percorso '%1' passa per collegamenti simbolici che rimandano l'uno all'altro senza "
                                    "fine: non indica nessun file.")
                         .arg(absolute));
    }
    if (error == ENOENT) {
        throw Errore(Errore::FileNonTrovato,
                     QStringLiteral("Il file '%1' è un collegamento simbolico a '%2', dove non c'è nessun file.")
                         .arg(absolute, QFile::symLinkTarget(absolute)));
    }
    throw Errore(Errore::PermessoNegato,
                 QStringLiteral("Impossibile raggiungere il file indicato da '%1': %2.").arg(absolute, systemErrorText(error)));
}

QString fileNamedOrAsIs(const QString& path)
{
    try {
        return fileNamed(path);
    } catch (const Errore&) {
        return path;
    }
}

} // namespace platform::DatabaseFile
