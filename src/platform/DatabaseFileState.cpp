/*
 * Reads the database, its journal and its log one after another, each by stat and then by its
 * leading bytes. A step that fails ends that file's reading and leaves the remaining fields at
 * their defaults, so failures compare too.
 */
#include "platform/DatabaseFileState.h"

#include "platform/Descriptor.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The database header is 100 bytes; the log's 32.
constexpr qsizetype DatabaseHeader = 100;
constexpr qsizetype LogHeader = 32;

} // namespace

DatabaseFileState::File DatabaseFileState::read(const QString& path, qsizetype headBytes)
{
    File file;
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return file;
    file.present = true;
    file.device = info.st_dev;
    file.inode = info.st_ino;
    file.size = info.st_size;
    file.writtenSeconds = info.st_mtim.tv_sec;
    file.writtenNanoseconds = info.st_mtim.tv_nsec;
    // O_NONBLOCK keeps the open from hanging on a FIFO with no writer.
    const Descriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.isOpen())
        return file;
    file.head.resize(headBytes);
    ssize_t n;
    while ((n = ::pread(fd.get(), file.head.data(), size_t(headBytes), 0)) < 0 && errno == EINTR) {
    }
    // Cut to what was read: 40 bytes of a 40-byte database, none on error. The uninitialised rest
    // would make equal files differ.
    file.head.resize(n > 0 ? qsizetype(n) : 0);
    return file;
}

DatabaseFileState DatabaseFileState::of(const QString& path)
{
    DatabaseFileState state;
    state.m_database = read(path, DatabaseHeader);
    state.m_journal = read(path + QStringLiteral("-journal"), DatabaseHeader);
    state.m_log = read(path + QStringLiteral("-wal"), LogHeader);
    return state;
}

} // namespace platform
