#include "platform/ReplacementFile.h"

#include "platform/Cp1252.h"
#include "platform/Descriptor.h"
#include "platform/FileCopy.h"
#include "platform/FilePermissions.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace platform {

namespace {

// What the tests make link(2) and renameat2(RENAME_NOREPLACE) fail with; 0: the system's answer.
std::atomic<int> failedLink{0};
std::atomic<int> failedRename{0};

int linkFile(const char* from, const char* to)
{
    if (const int error = failedLink.load()) {
        errno = error;
        return -1;
    }
    return ::link(from, to);
}

int renameNoReplace(const char* from, const char* to)
{
    if (const int error = failedRename.load()) {
        errno = error;
        return -1;
    }
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

// Whether link(2) or a rename without replacing failed because the file system cannot do it at all
// (no hard links, no such rename: some network and FAT mounts, an older kernel), not because of
// the names. EOPNOTSUPP is ENOTSUP on Linux.
bool notSupportedHere(int error)
{
    switch (error) {
    case EPERM:
    case EOPNOTSUPP:
    case ENOSYS:
    case EINVAL:
    case EXDEV:
        return true;
    default:
        return false;
    }
}

} // namespace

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

bool ReplacementFile::takeAccessOf(const QString& database)
{
    m_accessOf = QFileInfo(database).absoluteFilePath();
    if (m_fd < 0 || m_failed)
        return false;
    const std::optional<DatabaseAccess> access = DatabaseAccess::of(m_accessOf);
    if (!access)
        return true;
    const QString refused = giveGroup(m_path, *access, m_accessOf, m_target);
    if (refused.isEmpty())
        return true;
    // Nothing failed yet: commit would fail so, and the caller chooses whether to go on.
    m_errno = EPERM;
    m_error = refused;
    return false;
}

bool ReplacementFile::giveAccess()
{
    const std::optional<DatabaseAccess> access =
        m_accessOf.isEmpty() ? std::nullopt : DatabaseAccess::of(m_accessOf);
    if (access) {
        const QString refused = platform::giveAccess(m_path, *access, m_accessOf, m_target);
        if (refused.isEmpty())
            return true;
        m_errno = EPERM;
        m_error = refused;
        return false;
    }
    if (::chmod(QFile::encodeName(m_path).constData(), S_IRUSR | S_IWUSR) != 0) {
        fail(QStringLiteral("Impossibile riservare al proprietario ") + m_target, errno);
        return false;
    }
    return true;
}

ReplacementFile::Failure ReplacementFile::commit(bool waitForDisk)
{
    return finish(true, waitForDisk);
}

ReplacementFile::Failure ReplacementFile::commitNew()
{
    return finish(false, true);
}

ReplacementFile::Failure ReplacementFile::finish(bool replace, bool waitForDisk)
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
    // Without its access the file would shut out those who open the database, or open to others
    // what is its owner's: the target then stays as it was.
    if (!giveAccess())
        return Failure::Permissions;
    const QByteArray from = QFile::encodeName(m_path);
    const QByteArray to = QFile::encodeName(m_target);
    if (replace) {
        // rename(2), not QFile::rename, which refuses to replace a file that exists.
        if (std::rename(from.constData(), to.constData()) != 0) {
            fail(QStringLiteral("Impossibile sostituire ") + m_target, errno);
            return Failure::Rename;
        }
        m_committed = true;
        return Failure::None;
    }
    // A second name that fails where one stands, then the first one goes; a file system without
    // hard links renames without replacing instead, and one that can do neither (some network and
    // FAT mounts) has the file made in its place exclusively.
    int error = 0;
    if (linkFile(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
    } else if (error = errno; notSupportedHere(error)) {
        if (renameNoReplace(from.constData(), to.constData()) == 0)
            error = 0;
        else if (error = errno; notSupportedHere(error))
            return makeInPlace(waitForDisk);
    }
    if (error != 0) {
        if (error == EEXIST)
            return Failure::Taken;
        fail(QStringLiteral("Impossibile creare ") + m_target, error);
        return Failure::Rename;
    }
    m_committed = true;
    return Failure::None;
}

ReplacementFile::Failure ReplacementFile::makeInPlace(bool waitForDisk)
{
    const QByteArray from = QFile::encodeName(m_path);
    const QByteArray to = QFile::encodeName(m_target);
    // The access the file was given (above), which it passes on.
    struct stat made {};
    if (::lstat(from.constData(), &made) != 0) {
        fail(QStringLiteral("Impossibile creare ") + m_target, errno);
        return Failure::Rename;
    }
    // A file that carries nothing but its access (the workstations' lock file) is made with it, as
    // far as the umask lets: another workstation that opens it at once finds it open. One that
    // carries bytes stays its owner's until it has its group.
    const mode_t atFirst = m_written ? mode_t(S_IRUSR | S_IWUSR) : mode_t(made.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO));
    Descriptor placed(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, atFirst));
    if (!placed.isOpen()) {
        if (errno == EEXIST)
            return Failure::Taken;
        fail(QStringLiteral("Impossibile creare ") + m_target, errno);
        return Failure::Rename;
    }
    // Made here a moment ago and not whole: it goes.
    const auto discard = [&](Failure failure) {
        placed.reset();
        ::unlink(to.constData());
        return failure;
    };
    // Its access, as the file was given it: the database's (through the one routine that gives it,
    // which takes a file system that keeps no modes as it is where the bits already serve), or
    // its owner's alone.
    const std::optional<DatabaseAccess> access =
        m_accessOf.isEmpty() ? std::nullopt : DatabaseAccess::of(m_accessOf);
    if (access) {
        const QString refused = platform::giveAccess(placed.get(), *access, m_accessOf, m_target);
        if (!refused.isEmpty()) {
            m_failed = true;
            m_errno = EPERM;
            m_error = refused;
            return discard(Failure::Permissions);
        }
    }
    // Then the bytes, copied from the file (none in a lock file).
    const auto copied = [&]() -> int {
        struct stat now {};
        if (!access && (::fstat(placed.get(), &now) != 0 || ((now.st_mode & 07777) != (made.st_mode & 07777)
                                                             && ::fchmod(placed.get(), made.st_mode & 07777) != 0)))
            return errno;
        Descriptor source(::open(from.constData(), O_RDONLY | O_CLOEXEC));
        struct stat written {};
        if (!source.isOpen() || ::fstat(source.get(), &written) != 0)
            return errno;
        if (const int error = FileCopy::copy(source.get(), placed.get(), written.st_size))
            return error;
        if (m_written && waitForDisk && ::fdatasync(placed.get()) != 0)
            return errno;
        return 0;
    }();
    if (copied != 0) {
        fail(QStringLiteral("Impossibile creare ") + m_target, copied);
        return discard(Failure::Rename);
    }
    placed.reset();
    ::unlink(from.constData());
    m_committed = true;
    return Failure::None;
}

void ReplacementFile::failPlacementForTests(int linkError, int renameError)
{
    failedLink.store(linkError);
    failedRename.store(renameError);
}

WriteResult writeFileWhole(const QString& target, const QByteArray& bytes, bool waitForDisk)
{
    ReplacementFile file(target, QLatin1Char('.') + QFileInfo(target).fileName() + QLatin1Char('-'));
    if (file.write(bytes) && file.commit(waitForDisk) == ReplacementFile::Failure::None)
        return {};
    return {false, file.errorString(), file.systemError()};
}

} // namespace platform
