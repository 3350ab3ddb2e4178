#include "platform/ReplacementFile.h"

#include "platform/Cp1252.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {

// The target is the name itself, never what a link under it names: the rename replaces the link,
// so that no link planted in the folder can send a write to a file elsewhere.
ReplacementFile::ReplacementFile(const QString& target, const QString& prefix)
    : m_target(QFileInfo(target).absoluteFilePath())
    , m_folder(QFileInfo(m_target).absolutePath())
{
    QByteArray name = QFile::encodeName(m_folder + QLatin1Char('/') + prefix) + "XXXXXX";
    // mkostemp makes the file 0600 whatever the umask: never readable by others, also while it is
    // being written.
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0) {
        fail(QStringLiteral("Impossibile creare un file nella cartella ") + m_folder, errno);
        return;
    }
    m_path = QFile::decodeName(name);
}

ReplacementFile::~ReplacementFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
}

void ReplacementFile::fail(const QString& what, int error)
{
    m_failed = true;
    m_errno = error;
    m_error = what + QStringLiteral(": ") + systemErrorText(error);
}

bool ReplacementFile::write(const char* data, qint64 size)
{
    if (m_failed || m_fd < 0 || m_committed)
        return false;
    m_written = true;
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(QStringLiteral("Impossibile scrivere ") + m_target, n < 0 ? errno : ENOSPC);
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool ReplacementFile::writeText(QStringView text)
{
    constexpr qsizetype Piece = 16 * 1024;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype n = qMin(Piece, text.size() - at);
        // The two halves of a character beyond 16 bits stay in one piece, to become one byte.
        if (at + n < text.size() && text.at(at + n - 1).isHighSurrogate())
            ++n;
        if (!write(Cp1252::encode(text.mid(at, n).toString())))
            return false;
        at += n;
    }
    return true;
}

ReplacementFile::Failure ReplacementFile::commit(bool waitForDisk)
{
    if (m_committed)
        return Failure::None;
    if (m_fd < 0)
        return Failure::Create;
    if (m_failed)
        return Failure::Write;
    // What was written here reaches the disk first: a failure reported late is seen now, while the
    // previous file is still in place.
    if (m_written && waitForDisk && ::fdatasync(m_fd) != 0) {
        fail(QStringLiteral("Impossibile scrivere ") + m_target, errno);
        return Failure::Write;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && m_written) {
        fail(QStringLiteral("Impossibile scrivere ") + m_target, errno);
        return Failure::Write;
    }
    const QByteArray from = QFile::encodeName(m_path);
    const QByteArray to = QFile::encodeName(m_target);
    mode_t mode = S_IRUSR | S_IWUSR;
    bool ownerOnly = true;
    struct stat replaced;
    // The name itself, never what a link under it names (the link is replaced).
    if (m_access == Access::AsReplaced && ::lstat(to.constData(), &replaced) == 0 && S_ISREG(replaced.st_mode)) {
        // Without its group, those who open the file through the group would be shut out: the
        // target then stays as it was. The group first: a change of group may clear mode bits.
        if (::chown(from.constData(), uid_t(-1), replaced.st_gid) != 0) {
            fail(QStringLiteral("Impossibile dare a ") + m_target + QStringLiteral(" il gruppo del file che sostituisce"),
                 errno);
            return Failure::Permissions;
        }
        mode = replaced.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
        ownerOnly = false;
    }
    if (::chmod(from.constData(), mode) != 0) {
        fail((ownerOnly ? QStringLiteral("Impossibile riservare al proprietario ")
                                            : QStringLiteral("Impossibile dare i permessi del file sostituito a "))
                 + m_target,
             errno);
        return Failure::Permissions;
    }
    // rename(2), not QFile::rename, which refuses to replace a file that exists.
    if (std::rename(from.constData(), to.constData()) != 0) {
        fail(QStringLiteral("Impossibile sostituire ") + m_target, errno);
        return Failure::Rename;
    }
    m_committed = true;
    return Failure::None;
}

WriteResult writeFileWhole(const QString& target, const QByteArray& bytes, bool waitForDisk)
{
    ReplacementFile file(target, QLatin1Char('.') + QFileInfo(target).fileName() + QLatin1Char('-'));
    if (file.write(bytes) && file.commit(waitForDisk) == ReplacementFile::Failure::None)
        return {};
    return {false, file.errorString(), file.systemError()};
}

} // namespace platform
