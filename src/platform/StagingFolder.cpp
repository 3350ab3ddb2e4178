#include "platform/StagingFolder.h"

#include "platform/Descriptor.h"
#include "platform/SystemError.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// The folder name at, relative to the folder open on at, opened only if it is a folder and not a
// link to one.
int openFolder(int at, const char* name)
{
    return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Empties the folder open on dir without following a link: a link is removed as a link, and a
// folder inside is opened the same way and emptied in turn. 0, or the system's reason why
// something stays (the first met).
int removeContents(int dir)
{
    const int listing = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
    DIR* entries = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!entries) {
        const int error = errno;
        if (listing >= 0)
            ::close(listing);
        return error;
    }
    QByteArrayList names;
    while (const dirent* e = ::readdir(entries)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names << QByteArray(e->d_name);
    }
    ::closedir(entries);

    int stays = 0;
    for (const QByteArray& name : std::as_const(names)) {
        struct stat info;
        int error = 0;
        if (::fstatat(dir, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            error = errno;
        } else if (S_ISDIR(info.st_mode)) {
            const Descriptor inner(openFolder(dir, name.constData()));
            if (!inner.isOpen())
                error = errno;
            else if (!(error = removeContents(inner.get())) && ::unlinkat(dir, name.constData(), AT_REMOVEDIR) != 0)
                error = errno;
        } else if (::unlinkat(dir, name.constData(), 0) != 0) {
            error = errno;
        }
        if (!stays)
            stays = error;
    }
    return stays;
}

} // namespace

StagingFolder::StagingFolder(const QString& folder, const QString& prefix)
    : m_dir(folder + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"))
{
    if (!m_dir.isValid()) {
        const int error = systemErrorIn(m_dir.errorString());
        m_error = error ? systemErrorText(error) : QStringLiteral("la cartella non si crea");
        return;
    }
    const QByteArray path = QFile::encodeName(m_dir.path());
    Descriptor fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.isOpen() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        m_error = systemErrorText(errno);
        return;
    }
    // Held, and still the folder just made: a cleanup at another start of the program may have
    // taken it in the moment between its making and its lock.
    struct stat held;
    struct stat named;
    if (::fstat(fd.get(), &held) != 0 || ::lstat(path.constData(), &named) != 0 || held.st_dev != named.st_dev
        || held.st_ino != named.st_ino) {
        m_error = systemErrorText(ENOENT);
        return;
    }
    m_lock = std::move(fd);
}

StagingFolder::~StagingFolder()
{
    // Removed while still held (the lock goes after this body), so that no cleanup works on it
    // at the same time.
    m_dir.remove();
}

int StagingFolder::removeAbandoned(const QString& folder, const QString& prefix)
{
    int removed = 0;
    removeAbandoned(folder, prefix, {}, [&removed](const QString&) { ++removed; });
    return removed;
}

QList<StagingFolder::Left> StagingFolder::removeAbandoned(const QString& folder, const QString& prefix,
                                                          const std::function<bool(const QString&)>& clean,
                                                          const std::function<void(const QString&)>& removed)
{
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(prefix) + QStringLiteral("[A-Za-z0-9]{6}")));
    const Descriptor parent(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.isOpen())
        return {};
    QList<Left> left;
    const QStringList names =
        QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!pattern.match(name).hasMatch())
            continue;
        const QByteArray bare = QFile::encodeName(name);
        const Descriptor dir(openFolder(parent.get(), bare.constData()));
        if (!dir.isOpen())
            continue;   // a link put there since the listing, no longer a folder, or closed to this user
        // A folder whose lock cannot be taken belongs to a run that is still going.
        if (::flock(dir.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        const QString path = QDir(folder).filePath(name);
        if (clean && !clean(path))
            continue;
        int error = removeContents(dir.get());
        if (!error && ::unlinkat(parent.get(), bare.constData(), AT_REMOVEDIR) != 0)
            error = errno;
        if (error)
            left.append({path, error});
        else if (removed)
            removed(path);
    }
    return left;
}

} // namespace platform
