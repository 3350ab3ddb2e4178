#include "platform/DatabaseLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>

#include <utility>

namespace platform {

DatabaseLock::DatabaseLock(const QString& databasePath, Mode mode)
{
    const QByteArray lockPath = QFile::encodeName(databasePath + QStringLiteral(".lck"));
    Descriptor fd(::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (!fd.isOpen())   // a read-only folder may still hold a lock file we can lock
        fd.reset(::open(lockPath.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.isOpen()) {
        m_error = QStringLiteral("Could not create or open the lock file '%1': %2.")
                      .arg(QFile::decodeName(lockPath), QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    const int how = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int rc;
    do {
        rc = ::flock(fd.get(), how);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            m_outcome = Outcome::InUse;
            m_error = mode == Mode::Exclusive
                ? QStringLiteral("Could not use '%1'; file already in use.").arg(databasePath)
                : QStringLiteral("The database engine cannot open the file '%1'. It is already "
                                 "opened exclusively by another user.")
                      .arg(databasePath);
            return;
        }
        m_error = QStringLiteral("Could not lock '%1': %2.")
                      .arg(QFile::decodeName(lockPath), QString::fromLocal8Bit(std::strerror(err)));
        return;
    }
    m_fd = std::move(fd);
    m_outcome = Outcome::Held;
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

} // namespace platform
