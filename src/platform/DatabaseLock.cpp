#include "platform/DatabaseLock.h"

#include "platform/ReplacementFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

#include <chrono>
#include <thread>
#include <utility>

namespace platform {

namespace {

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
    const QByteArray lockPath = QFile::encodeName(lockFilePath(databasePath));
    Descriptor fd(::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    const int notMade = fd.isOpen() ? 0 : errno;
    if (!fd.isOpen())   // a read-only folder may still hold a lock file we can lock
        fd.reset(::open(lockPath.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.isOpen()) {
        // With no lock file there, what stands in the way is why it could not be made (a folder
        // that may not be written), not that it is missing.
        const bool missing = errno == ENOENT;
        m_error = (missing ? QStringLiteral("Impossibile creare il file di blocco '%1': %2.")
                           : QStringLiteral("Impossibile aprire il file di blocco '%1': %2."))
                      .arg(QFile::decodeName(lockPath), systemErrorText(missing ? notMade : errno));
        return;
    }
    if (const int err = lockNow(fd.get(), mode == Mode::Exclusive ? LOCK_EX : LOCK_SH)) {
        if (err == EWOULDBLOCK) {
            m_outcome = Outcome::InUse;
            m_error = mode == Mode::Exclusive
                ? QStringLiteral("Il database '%1' è in uso da un'altra postazione: non si può aprire in modo "
                                 "esclusivo.")
                      .arg(databasePath)
                : QStringLiteral("Il database '%1' è in uso da un'altra postazione, che lo ha aperto in modo "
                                 "esclusivo.")
                      .arg(databasePath);
            return;
        }
        m_error = QStringLiteral("Impossibile bloccare '%1': %2.").arg(QFile::decodeName(lockPath), systemErrorText(err));
        return;
    }
    m_fd = std::move(fd);
    m_outcome = Outcome::Held;
}

QString DatabaseLock::lockFilePath(const QString& databasePath)
{
    return databasePath + QStringLiteral(".lck");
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
