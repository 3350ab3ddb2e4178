#include "platform/DatabaseLock.h"

#include "platform/DatabaseFile.h"
#include "platform/FilePermissions.h"
#include "platform/ReplacementFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

namespace platform {

namespace {

// How long a lock file that another user's start makes in place may take to be given its access:
// a few system calls, far longer under a heavy load.
constexpr int kMadeInPlaceWaits = 25;
constexpr std::chrono::milliseconds kMadeInPlaceWait{20};

// flock without waiting; 0, or the error number.
int lockNow(int fd, int how)
{
    while (::flock(fd, how | LOCK_NB) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

} // namespace

DatabaseLock::DatabaseLock(const QString& databasePath, Mode mode)
{
    const QString lockPath = lockFilePath(databasePath);
    // Its access is the database file's, which a link to it has not.
    const QString database = DatabaseFile::fileNamedOrAsIs(databasePath);
    const QByteArray lockName = QFile::encodeName(lockPath);
    Descriptor fd;
    int openError = 0;
    const auto openLock = [&](int flags) {
        fd.reset(::open(lockName.constData(), flags | O_CLOEXEC));
        openError = fd.isOpen() ? 0 : errno;
    };
    openLock(O_RDWR);
    // Made whole, with the database's access, beside it. Another workstation may make one at the
    // same moment: whichever stands first is the one every workstation opens.
    int notMade = 0;
    for (int attempt = 0; openError == ENOENT && attempt < 3; ++attempt) {
        ReplacementFile made(lockPath, QLatin1Char('.') + QFileInfo(lockPath).fileName() + QLatin1Char('-'));
        if (!made.isValid()) {
            notMade = made.systemError();
            break;
        }
        if (!made.takeAccessOf(database)) {
            m_error = made.errorString();
            return;
        }
        const ReplacementFile::Failure placed = made.commitNew();
        if (placed != ReplacementFile::Failure::None && placed != ReplacementFile::Failure::Taken) {
            // The refusal of the database's group is a sentence of its own; the others end here.
            m_error = made.errorString();
            if (!m_error.endsWith(QLatin1Char('.')))
                m_error += QLatin1Char('.');
            return;
        }
        openLock(O_RDWR);
    }
    struct stat lock;
    if (fd.isOpen() && ::fstat(fd.get(), &lock) == 0 && lock.st_uid == ::geteuid()) {
        // Its owner gives the database's access to a lock file that an earlier version left
        // under the umask. Where that fails the lock still serves this user, and the others are
        // told whose file stands in their way.
        if (const std::optional<DatabaseAccess> access = DatabaseAccess::of(database))
            giveAccess(lockPath, *access, database, lockPath);
    }
    // A read-only folder, or a lock file that this user may only read, may still be locked.
    const auto openAsAllowed = [&] {
        if (!fd.isOpen() && openError != ENOENT)
            openLock(O_RDONLY);
    };
    openAsAllowed();
    QString anotherUsers;
    if (!fd.isOpen() && openError == EACCES) {
        // One that another user's start has just made in place stands closed until its access is
        // given, a moment later (closedByAnotherUser waits for it): then it opens.
        anotherUsers = closedByAnotherUser(lockPath);
        if (anotherUsers.isEmpty()) {
            openLock(O_RDWR);
            openAsAllowed();
        }
    }
    if (!fd.isOpen()) {
        if (!anotherUsers.isEmpty()) {
            m_error = QStringLiteral("Impossibile aprire la base dati '%1': %2.").arg(databasePath, anotherUsers);
            return;
        }
        // With no lock file there, what stands in the way is why it could not be made (a folder
        // that may not be written), not that it is missing.
        const bool missing = openError == ENOENT && notMade != 0;
        m_error = (missing ? QStringLiteral("Impossibile creare il file di blocco '%1': %2.")
                           : QStringLiteral("Impossibile aprire il file di blocco '%1': %2."))
                      .arg(lockPath, systemErrorText(missing ? notMade : openError));
        return;
    }
    if (const int err = lockNow(fd.get(), mode == Mode::Exclusive ? LOCK_EX : LOCK_SH)) {
        if (err == EWOULDBLOCK) {
            m_outcome = Outcome::InUse;
            m_error = mode == Mode::Exclusive
                ? QStringLiteral("La base dati '%1' è in uso da un'altra postazione: non si può aprire in modo "
                                 "esclusivo.")
                      .arg(databasePath)
                : QStringLiteral("La base dati '%1' è in uso da un'altra postazione, che l'ha aperta in modo "
                                 "esclusivo.")
                      .arg(databasePath);
            return;
        }
        m_error = QStringLiteral("Impossibile bloccare '%1': %2.").arg(lockPath, systemErrorText(err));
        return;
    }
    m_fd = std::move(fd);
    m_outcome = Outcome::Held;
}

QString DatabaseLock::lockFilePath(const QString& databasePath)
{
    // Beside the file a symbolic link names: the workstations naming the link and those naming the
    // file take one lock.
    return DatabaseFile::fileNamedOrAsIs(databasePath) + QStringLiteral(".lck");
}

QString DatabaseLock::closedByAnotherUser(const QString& lockPath)
{
    const QByteArray name = QFile::encodeName(lockPath);
    struct stat lock;
    // Made in place by another user's start (ReplacementFile::commitNew, where the file system has
    // no hard links), under a umask that keeps others out, it stands closed until that start gives
    // it the database's access: closed to the others it is only once a while has passed.
    for (int attempt = 0;; ++attempt) {
        if (::stat(name.constData(), &lock) != 0 || lock.st_uid == ::geteuid()
            || ::faccessat(AT_FDCWD, name.constData(), R_OK, AT_EACCESS) == 0 || errno != EACCES)
            return {};
        if (attempt == kMadeInPlaceWaits)
            break;
        std::this_thread::sleep_for(kMadeInPlaceWait);
    }
    const QString owner = userName(lock.st_uid);
    return QStringLiteral("il file di blocco '%1' è dell'utente %2 e gli altri utenti non possono aprirlo: lo rende "
                          "accessibile il programma al prossimo avvio da parte di %2; altrimenti l'amministratore del "
                          "sistema può dargli i permessi della base dati, e quando nessuna postazione usa la base dati "
                          "può eliminarlo %3")
        .arg(lockPath, owner, removalOf(lockPath).who);
}

DatabaseLock::~DatabaseLock()
{
    release();
}

DatabaseLock::DatabaseLock(DatabaseLock&& other) noexcept
    : m_fd(std::move(other.m_fd)),
      m_outcome(std::exchange(other.m_outcome, Outcome::Failed)),
      m_error(std::move(other.m_error))
{
}

DatabaseLock& DatabaseLock::operator=(DatabaseLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::move(other.m_fd);
        m_outcome = std::exchange(other.m_outcome, Outcome::Failed);
        m_error = std::move(other.m_error);
    }
    return *this;
}

void DatabaseLock::release()
{
    if (m_fd.isOpen()) {
        ::flock(m_fd.get(), LOCK_UN);
        m_fd.reset();
    }
    if (m_outcome == Outcome::Held)
        m_outcome = Outcome::Failed;
}

FolderInUse::FolderInUse(const QString& folder)
{
    Descriptor fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isOpen())
        return;
    // Only a check holds the folder exclusively, for the moment it takes to ask: a start that
    // meets it waits for it a little.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int err = lockNow(fd.get(), LOCK_SH);
        if (err == 0) {
            m_fd = std::move(fd);
            return;
        }
        if (err != EWOULDBLOCK)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace platform
