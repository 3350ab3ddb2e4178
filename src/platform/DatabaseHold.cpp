// The hold on a database file: every lock of the engine held by a descriptor of its own, for work
// that replaces the file.

#include "platform/DatabaseFile.h"
#include "platform/DatabaseFileImpl.h"

#include "platform/DatabaseError.h"
#include "platform/DatabaseWait.h"
#include "platform/Descriptor.h"
#include "platform/Errore.h"
#include "platform/FileCopy.h"
#include "platform/FilePermissions.h"
#include "platform/SystemError.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace platform::DatabaseFile {

using namespace detail;

// Every lock that the engine takes on a database file, held for writing through a descriptor of our
// own (Hold). Open file description locks: they conflict with the engine's POSIX locks whoever holds
// them, this process's connections too, and only the close of this descriptor lets them go.
class Hold::Lock {
    // SQLite's locks on a database file (os_unix.c): a reader takes a read lock on the pending
    // byte, then on the shared range, and lets the pending byte go; a writer takes the reserved
    // byte, then the pending byte, then the whole shared range for writing. The three lie side by
    // side past the first gigabyte of the file, where the engine reads and writes no page.
    static constexpr off_t PendingByte = 0x40000000;
    static constexpr off_t EngineLockSize = 1 + 1 + 510;

public:
    // Tried once; throws Errore: the held-file one while any connection holds any of the locks,
    // FileNonTrovato for a missing file, PermessoNegato where this user may not open it to write.
    explicit Lock(const QString& path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC))
    {
        if (!m_fd.isOpen()) {
            const int error = errno;
            if (error == ENOENT)
                throw Errore(Errore::FileNonTrovato, QStringLiteral("Impossibile trovare il file del database '%1'.").arg(path));
            // Locks that keep readers out are write locks, taken only on a file open to write.
            QString why = systemErrorText(error);
            if (error == EACCES) {
                const FileRights opening = openingOf(path, true);
                if (!opening.allowed)
                    why = opening.why + QStringLiteral("; può aprirlo in scrittura ") + opening.who;
            }
            throw Errore(Errore::PermessoNegato,
                         QStringLiteral("Impossibile bloccare il file del database '%1' per sostituirlo: questo utente non "
                                        "può aprirlo in scrittura (%2).")
                             .arg(path, why));
        }
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = PendingByte;
        lock.l_len = EngineLockSize;
        int rc;
        while ((rc = ::fcntl(m_fd.get(), F_OFD_SETLK, &lock)) != 0 && errno == EINTR) {
        }
        if (rc != 0) {
            const int error = errno;
            if (error == EAGAIN || error == EACCES)
                throw engineError(Errore::Fallimento, SQLITE_BUSY, {});
            throw Errore(Errore::Fallimento, QStringLiteral("Impossibile bloccare il file del database '%1': %2.")
                                                 .arg(path, systemErrorText(error)));
        }
    }
    int descriptor() const { return m_fd.get(); }

private:
    Descriptor m_fd;
};

namespace {

// Leaves the file as a database that lies whole in its own bytes, through a connection that waits
// for the others (wait) and is closed again: a hot journal rolled back by the exclusive lock that
// every write takes, a database in write-ahead mode turned to a rollback journal, its log folded
// into the file and gone with its index. Throws Errore as the engine refuses.
void settle(const QString& path, DatabaseWait& wait)
{
    Handle handle = openFile(path, SQLITE_OPEN_READWRITE);
    sqlite3* h = handle.get();
    wait.install(h);
    // Reading the header (inside BEGIN) is what tells the journal mode.
    run(h, "BEGIN EXCLUSIVE");
    const bool writeAhead = journalMode(h) == QLatin1String("wal");
    run(h, "COMMIT");
    if (!writeAhead)
        return;
    // Leaving the mode folds the log into the file, as the last connection's close does, and
    // removes it and its index; the engine allows it only to the one connection left, and refuses
    // at once, without its busy handler, while others stay.
    for (int tries = 0;; ++tries) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(h, "PRAGMA journal_mode=DELETE", -1, &stmt, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt);
        const QString mode = rc == SQLITE_ROW
            ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))).toLower()
            : QString();
        sqlite3_finalize(stmt);
        if (mode == QLatin1String("delete"))
            return;
        // The engine answers with the mode it keeps when others stay.
        const bool held = rc == SQLITE_ROW || (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
        if (!held)
            throw engineError(Errore::Fallimento, h);
        if (!wait.again(tries))
            throw engineError(Errore::Fallimento, SQLITE_BUSY, {});
    }
}

// Whether the file still lies whole in its own bytes as settle left it, asked under the engine's
// locks, where no connection is in the middle of anything: in rollback-journal mode, no write-ahead
// log beside it (the engine reads one wherever it lies) and no journal of a write that died (the
// engine takes one whose first byte is 0 for none). Another program may have written between the
// two (a write that died, a change of mode).
bool stillSettled(int fd, const QString& path)
{
    char header[20];
    const ssize_t n = ::pread(fd, header, sizeof header, 0);
    if (n == ssize_t(sizeof header) && (header[18] == 2 || header[19] == 2))
        return false;
    if (QFileInfo::exists(path + QStringLiteral("-wal")))
        return false;
    QFile journal(path + QStringLiteral("-journal"));
    char first = 0;
    return !journal.open(QIODevice::ReadOnly) || journal.read(&first, 1) != 1 || first == 0;
}

struct CopyReport {
    const Progress* progress;
    qint64 size;
};

void reportCopied(qint64 copied, void* context)
{
    const auto* report = static_cast<const CopyReport*>(context);
    if (*report->progress && report->size > 0)
        (*report->progress)(double(copied) / double(report->size));
}

} // namespace

Hold::Hold(const QString& path, WaitWatch* watch)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        throw Errore(Errore::FileNonTrovato, QStringLiteral("Impossibile trovare il file del database '%1'.").arg(path));
    const QString file = info.absoluteFilePath();
    DatabaseWait wait(waitMs());
    wait.setWatch(watch);
    // Each settling may wait anew for a connection that holds the file: the whole is bounded too.
    const QDeadlineTimer whole(qint64(waitMs()) * 2);
    // The engine settles the file under its own locks, which it must let go before ours can be
    // taken; what another program did in between is seen under ours, and settled again.
    for (int tries = 0;; ++tries) {
        settle(file, wait);
        try {
            auto lock = std::make_unique<Lock>(file);
            if (stillSettled(lock->descriptor(), file)) {
                m_lock = std::move(lock);
                break;
            }
        } catch (const Errore& e) {
            if (!heldElsewhere(e))
                throw;
        }
        if (whole.hasExpired() || !wait.again(tries))
            throw engineError(Errore::Fallimento, SQLITE_BUSY, {});
    }
    handOver(watch);
}

Hold::Hold(const QString& path, AsItLies) : m_lock(std::make_unique<Lock>(QFileInfo(path).absoluteFilePath())) {}

Hold::~Hold() = default;

void Hold::copy(const QString& target, const Progress& progress)
{
    if (!m_lock)
        throw Errore(Errore::Fallimento, QStringLiteral("Il database non è più trattenuto."));
    Replacement replacement(target);
    // Read through the hold's own descriptor: nothing is opened on the held file, and what is
    // closed is the copy's.
    const Descriptor out(::open(QFile::encodeName(replacement.path()).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    struct stat held {};
    if (!out.isOpen() || ::fstat(m_lock->descriptor(), &held) != 0)
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile copiare il database in '%1': %2.")
                                             .arg(target, systemErrorText(errno)));
    const CopyReport report{&progress, qint64(held.st_size)};
    if (const int error = FileCopy::copy(m_lock->descriptor(), out.get(), held.st_size, FileCopy::Method::CopyFileRange,
                                         reportCopied, const_cast<CopyReport*>(&report))) {
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile copiare il database in '%1': %2.")
                                             .arg(target, systemErrorText(error)));
    }
    if (held.st_size == 0 && progress)
        progress(1.0);
    replacement.commit();
}

void Hold::release()
{
    m_lock.reset();
}

} // namespace platform::DatabaseFile
