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
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(prefix) + QStringLiteral("[A-Za-z0-9]{6}")));
    int removed = 0;
    const QStringList names =
        QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (pattern.match(name).hasMatch() && removeIfAbandoned(folder, name) == Outcome::Removed)
            ++removed;
    }
    return removed;
}

StagingFolder::Outcome StagingFolder::removeIfAbandoned(const QString& folder, const QString& name,
                                                        const std::function<bool(const QString&)>& clean, int* error)
{
    const Descriptor parent(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.isOpen())
        return Outcome::NotAbandoned;
    const QByteArray bare = QFile::encodeName(name);
    const Descriptor dir(openFolder(parent.get(), bare.constData()));
    if (!dir.isOpen())
        return Outcome::NotAbandoned;   // a link put there, no longer a folder, or closed to this user
    // A folder whose lock cannot be taken belongs to a run that is still going.
    if (::flock(dir.get(), LOCK_EX | LOCK_NB) != 0)
        return Outcome::NotAbandoned;
    if (clean && !clean(QDir(folder).filePath(name)))
        return Outcome::Kept;
    int stays = removeContents(dir.get());
    if (!stays && ::unlinkat(parent.get(), bare.constData(), AT_REMOVEDIR) != 0)
        stays = errno;
    if (!stays)
        return Outcome::Removed;
    if (error)
        *error = stays;
    return Outcome::Left;
}

int StagingFolder::removeFolder(const QString& folder, const QString& name)
{
    const Descriptor parent(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.isOpen())
        return errno;
    const QByteArray bare = QFile::encodeName(name);
    const Descriptor dir(openFolder(parent.get(), bare.constData()));
    if (!dir.isOpen())
        return errno;
    if (const int stays = removeContents(dir.get()))
        return stays;
    return ::unlinkat(parent.get(), bare.constData(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

} // namespace platform
