/*
 * Makes or finds a per-user folder under the temporary path and vouches for it before handing out
 * its name. Both path and existing build the name with folderPath and pass it to check; path first
 * tries to create the folder and can report why it failed, existing drops the reason.
 */
#include "platform/PrivateTempFolder.h"

#include "platform/Descriptor.h"
#include "platform/FilePermissions.h"
#include "platform/SystemError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

QString folderPath()
{
    return QDir::tempPath() + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral("-user-")
        + QString::number(::geteuid());
}

// The folder at path opened without following a link, proved this user's and closed to others.
// "" where it is, else why not.
QString check(const QString& path)
{
    const Descriptor dir(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.isOpen()) {
        // Copied at once, since later calls may overwrite errno.
        const int error = errno;
        if (error == ELOOP || error == ENOTDIR)
            return QStringLiteral("al posto della cartella %1 c'è un collegamento simbolico o un file").arg(path);
        return QStringLiteral("la cartella %1 non si apre (%2)").arg(path, systemErrorText(error));
    }
    struct stat info {};
    // Owner and mode are read and changed through the descriptor, not the path, so they concern
    // the very folder that was opened, even if the name is replaced meanwhile.
    if (::fstat(dir.get(), &info) != 0)
        return QStringLiteral("la cartella %1 non si legge (%2)").arg(path, systemErrorText(errno));
    if (info.st_uid != ::geteuid())
        return QStringLiteral("la cartella %1 è dell'utente %2").arg(path, userName(info.st_uid));
    // 077 selects the rights of group and others: 0755 leaves 055 and is tightened to 0700, while
    // 0700 leaves 0 and needs no change.
    if ((info.st_mode & 077) != 0 && ::fchmod(dir.get(), 0700) != 0)
        return QStringLiteral("la cartella %1 è aperta ad altri utenti e non si può chiudere (%2)")
            .arg(path, systemErrorText(errno));
    return {};
}

} // namespace

QString PrivateTempFolder::path(QString* error)
{
    const QString path = folderPath();
    // EEXIST is no failure here: whatever already bears the name is judged by check.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = QStringLiteral("la cartella %1 non si crea (%2)").arg(path, systemErrorText(errno));
        return {};
    }
    const QString why = check(path);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return {};
    }
    return path;
}

QString PrivateTempFolder::existing()
{
    const QString path = folderPath();
    return check(path).isEmpty() ? path : QString();
}

} // namespace platform
